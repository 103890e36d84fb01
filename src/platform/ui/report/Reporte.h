#pragma once

#include <QLineF>
#include <QList>
#include <QMap>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <optional>

class QPainter;
class QPrinter;

namespace ubrenova::ui {
class MemTable;
}

// A small banded report engine. A template is a page header, sections (header, one master-data
// band per row of a dataset, footer) and a summary; its objects are texts, lines, frames and charts
// placed in report pixels (96 per inch) relative to their band. Texts carry literals and
// [expressions]: [VARIABLE], [dataset."field"], [Date], [<Page>], [TotalPages#],
// [COUNT(MasterData1)], [SUM(<dataset."field">,MasterData1)].
// Every page ends with its number ("Página n de m") under the bands. No text is ever cut: the
// texts of a line of data wrap and the line grows with them; elsewhere a text that does not fit its
// box is drawn in a smaller type, as is a word wider than its column. A template wider than the page
// chosen in the page setup keeps its type size: its columns narrow (their texts taking more lines),
// and it is scaled down only as far as its widest words still need.
namespace ubrenova::ui::reporte {

struct Fuente
{
    QString familia = QStringLiteral("Arial");
    double puntos = 8;
    bool negrita = false;
    bool subrayado = false;
};

struct Texto
{
    QString nombre;
    QRectF r;
    QString texto;
    Fuente fuente;
    Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop;
    bool crece = false; // grows downwards with its text (and the band with it)
    bool marco = false;
    QString formato; // display format of its values (see FormatoValor)
    QString siNulo;  // a text that is one [expression] shows this when the expression has no value
    bool visible = true;
};

struct Linea
{
    QLineF l;
    Qt::PenStyle estilo = Qt::SolidLine;
    double grosor = 1;
};

struct Grafico
{
    enum class Tipo { Barras, BarrasHorizontales, Torta };
    Tipo tipo = Tipo::Barras;
    QRectF r;
    QString titulo;
    QString datos; // dataset the values come from
    QString campoEtiqueta;
    QString campoValor;
    QString formatoValor; // value shown on each bar or slice
    bool leyenda = false;
    bool tresD = false;
    std::optional<double> minimo, maximo;
    QString tituloEje;
    QString formatoEje;
};

struct Banda
{
    QString nombre; // "MasterData1" for the first master band, as expressions name it
    double alto = 20;
    QString datos; // master bands: the dataset walked
    QList<Texto> textos;
    QList<Linea> lineas;
    QList<Grafico> graficos;
};

struct Seccion
{
    std::optional<Banda> encabezado;
    Banda datos;
    std::optional<Banda> pie;
};

struct Plantilla
{
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QPageSize::PageSizeId papel = QPageSize::A4;
    QMarginsF margenesMm{10, 10, 10, 10}; // left, top, right, bottom
    std::optional<Banda> encabezadoPagina;
    // Printed at the foot of every page; without one the page number "Página n de m" is.
    std::optional<Banda> piePagina;
    QList<Seccion> secciones;
    std::optional<Banda> resumen;

    Texto* buscarTexto(const QString& nombre);
    void ocultar(const QString& nombre);
};

struct Conjunto
{
    const MemTable* tabla = nullptr;
    QList<int> filas; // rows to print, in order; empty: every row in table order
};
using Conjuntos = QMap<QString, Conjunto>;
using Variables = QMap<QString, QVariant>;

struct Elemento
{
    enum class Tipo { Texto, Linea, Marco, Grafico };
    // The band it comes from: a spreadsheet keeps the page header once and leaves out the page
    // footer, and takes its columns from the master-data lines.
    enum class Origen { EncabezadoPagina, Datos, Otra, PiePagina };
    Tipo tipo = Tipo::Texto;
    Origen origen = Origen::Otra;
    QRectF r;
    QString texto;
    Fuente fuente;
    Qt::Alignment alineacion;
    QLineF linea;
    Qt::PenStyle estilo = Qt::SolidLine;
    double grosor = 1;
    Grafico grafico;
    QStringList etiquetas;
    QList<double> valores;
    // A text that shows one number or day: the value and its display format.
    QVariant valor;
    QString formato;
};

struct Pagina
{
    QList<Elemento> elementos;
};

struct Preparado
{
    QSizeF tamano; // page size in report pixels
    QPageLayout::Orientation orientacion = QPageLayout::Portrait;
    QPageSize::PageSizeId papel = QPageSize::A4;
    // Elements are placed on a page of tamano / escala; drawing scales them by escala.
    double escala = 1;
    QList<Pagina> paginas;
    QStringList textos(int pagina) const; // the page's texts, top to bottom and left to right
};

inline constexpr double kPixelesPorMm = 96.0 / 25.4;

// The size of a sheet of that paper in that orientation, in report pixels.
QSizeF TamanoPagina(QPageSize::PageSizeId papel, QPageLayout::Orientation orientacion);

Preparado Preparar(const Plantilla& plantilla, const Conjuntos& datos, const Variables& variables);
// Draws one page in report pixels; the painter's transform gives the scale.
void DibujarPagina(QPainter& p, const Preparado& r, int pagina, const QString& resaltar = QString());
// Whole or not at all: a failure (std::runtime_error) leaves the destination as it was.
void ExportarPdf(const Preparado& r, const QString& ruta, const QString& titulo);
void ExportarPlanilla(const Preparado& r, const QString& ruta); // throws std::runtime_error
// False when the printer refused the job.
bool Imprimir(const Preparado& r, QPrinter& impresora, int desde = 1, int hasta = -1);

} // namespace ubrenova::ui::reporte
