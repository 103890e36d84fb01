/*
 * Lays out a report template against data sets and variables, then renders the result. Preparar
 * runs Armado, which walks each section (header band, one data band per row, footer) and then the
 * summary. Armado repeats the page header on every new page, starts a new page when a band doesn't
 * fit, and yields a Preparado of pages holding positioned texts, frames, lines and charts.
 * DibujarPagina paints one such page, and ExportarPdf, Imprimir and ExportarPlanilla all work from
 * the same Preparado. Positions are pixels of 1/96 inch, the resolution that FuenteQt, ExportarPdf
 * and Imprimir assume.
 */
#include "platform/report/Reporte.h"

#include "platform/Formato.h"
#include "platform/MemTable.h"

#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>

#include <xlsxwriter.h>

#include <cmath>
#include <stdexcept>

namespace ubrenova::ui::reporte {

QFont FuenteQt(const Fuente& f); // ReporteGrafico.cpp shares it
void DibujarGrafico(QPainter& p, const Elemento& e);

QFont FuenteQt(const Fuente& f)
{
    QFont q(f.familia);
    // Converts points to pixels at 96 per inch: 10 pt gives 13.33, rounded to 13 px, and never
    // less than 1.
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.puntos * 96.0 / 72.0))));
    q.setBold(f.negrita);
    q.setUnderline(f.subrayado);
    return q;
}

Texto* Plantilla::buscarTexto(const QString& nombre)
{
    // Search order is the page header, then each section's header, data and footer bands, then the
    // summary. The first exact name match is returned.
    const auto enBanda = [&](Banda& b) -> Texto* {
        for (Texto& t : b.textos)
            if (t.nombre == nombre) return &t;
        return nullptr;
    };
    if (encabezadoPagina)
        if (Texto* t = enBanda(*encabezadoPagina)) return t;
    for (Seccion& s : secciones) {
        if (s.encabezado)
            if (Texto* t = enBanda(*s.encabezado)) return t;
        if (Texto* t = enBanda(s.datos)) return t;
        if (s.pie)
            if (Texto* t = enBanda(*s.pie)) return t;
    }
    if (resumen)
        if (Texto* t = enBanda(*resumen)) return t;
    return nullptr;
}

void Plantilla::ocultar(const QString& nombre)
{
    if (Texto* t = buscarTexto(nombre)) t->visible = false;
}

QStringList Preparado::textos(int pagina) const
{
    QList<const Elemento*> e;
    // paginas.value gives an empty page for an out-of-range index, so the list is then empty.
    for (const Elemento& x : paginas.value(pagina).elementos)
        if (x.tipo == Elemento::Tipo::Texto && !x.texto.isEmpty()) e << &x;
    std::stable_sort(e.begin(), e.end(), [](const Elemento* a, const Elemento* b) {
        // Sorts into reading order: texts whose tops differ by 2 px or less count as one line (for
        // example, tops 100 and 101.5) and are ordered left to right.
        if (std::abs(a->r.top() - b->r.top()) > 2) return a->r.top() < b->r.top();
        return a->r.left() < b->r.left();
    });
    QStringList r;
    for (const Elemento* x : e) r << x->texto;
    return r;
}

namespace {

// Marker left in texts where the total page count goes, since that count is known only after
// layout; armar replaces it in every element.
const QString kTotalPaginas = QStringLiteral("\x01TP\x01");

class Armado
{
public:
    Armado(const Plantilla& p, const Conjuntos& d, const Variables& v) : plantilla_(p), datos_(d), variables_(v)
    {
        const QPageSize a4(QPageSize::A4);
        QSizeF mm = a4.size(QPageSize::Millimeter);
        // A4 is 210 x 297 mm; landscape swaps it to 297 x 210 before scaling to pixels.
        if (p.orientacion == QPageLayout::Landscape) mm.transpose();
        r_.tamano = mm * kPixelesPorMm;
        r_.orientacion = p.orientacion;
        izquierda_ = p.margenesMm.left() * kPixelesPorMm;
        arriba_ = p.margenesMm.top() * kPixelesPorMm;
        // abajo_ is the y that no band may pass: the page height less the bottom margin.
        abajo_ = r_.tamano.height() - p.margenesMm.bottom() * kPixelesPorMm;
    }

    Preparado armar()
    {
        nuevaPagina();
        for (const Seccion& s : plantilla_.secciones) {
            seccion_ = &s;
            filas_ = filasDe(s.datos.datos);
            fila_ = -1;
            // The section header is placed with fila_ at -1, so fields of the section's own data
            // set come out empty there.
            if (s.encabezado) colocar(*s.encabezado);
            for (int f : filas_) {
                fila_ = f;
                colocar(s.datos);
            }
            // The footer reads the section's first row, or no row when the section has none.
            fila_ = filas_.isEmpty() ? -1 : filas_.first();
            if (s.pie) colocar(*s.pie);
        }
        // With no current section, fields in the summary resolve to the first row of their data
        // set.
        seccion_ = nullptr;
        if (plantilla_.resumen) colocar(*plantilla_.resumen);
        // Only now is the page count final; with three pages, every marker becomes "3".
        const QString total = QString::number(r_.paginas.size());
        for (Pagina& pg : r_.paginas)
            for (Elemento& e : pg.elementos) e.texto.replace(kTotalPaginas, total);
        return r_;
    }

private:
    QList<int> filasDe(const QString& conjunto) const
    {
        const Conjunto c = datos_.value(conjunto);
        // An explicit row list in the data set wins; otherwise every row of its table is used, in
        // table order. An unknown set name gives no rows.
        if (!c.filas.isEmpty() || !c.tabla) return c.filas;
        QList<int> todas;
        for (int i = 0; i < c.tabla->filas(); ++i) todas << i;
        return todas;
    }

    void nuevaPagina()
    {
        r_.paginas.append(Pagina());
        y_ = arriba_;
        vacia_ = true;
        if (plantilla_.encabezadoPagina) {
            // colocarEn is used instead of colocar so that the header itself can never trigger
            // another new page.
            colocarEn(*plantilla_.encabezadoPagina, altoDe(*plantilla_.encabezadoPagina));
        }
        // The page stays marked empty after its header, so the next band is placed on it even when
        // it is taller than the space left, instead of opening page after page.
        vacia_ = true;
    }

    QString evaluar(const QString& token, const QString& formato) const
    {
        static const QRegularExpression campo(QStringLiteral("^(\\w+)\\.\"([^\"]+)\"$"));
        static const QRegularExpression cuenta(QStringLiteral("^COUNT\\((\\w+)\\)$"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression suma(QStringLiteral("^SUM\\(<(\\w+)\\.\"([^\"]+)\">\\s*,\\s*(\\w+)\\)$"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Tokens are tried in this order: Date, <Page>, TotalPages#, COUNT, SUM, a set."field"
        // reference, then a variable matched by name without regard to case. Anything else gives
        // empty text.
        const QString t = token.trimmed();
        if (t.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0)
            return FormatoValor(QDate::currentDate(), formato);
        // <Page> is evaluated during layout, so the number of pages created so far equals the
        // current page number.
        if (t == QStringLiteral("<Page>")) return QString::number(r_.paginas.size());
        if (t == QStringLiteral("TotalPages#")) return kTotalPaginas;
        // The argument of COUNT, and the last argument of SUM, name a data band rather than a data
        // set; the rows used are those of that band's section.
        if (const auto m = cuenta.match(t); m.hasMatch()) return FormatoValor(filasDeBanda(m.captured(1)).size(), formato);
        // For example, SUM(<Set."Field">, Band) adds Field of data set Set over the rows of band
        // Band's section, reading each value as a number.
        if (const auto m = suma.match(t); m.hasMatch()) {
            const Conjunto c = datos_.value(m.captured(1));
            double total = 0;
            if (c.tabla)
                for (int f : filasDeBanda(m.captured(3))) total += c.tabla->valor(f, m.captured(2)).toDouble();
            return FormatoValor(total, formato);
        }
        if (const auto m = campo.match(t); m.hasMatch()) {
            const Conjunto c = datos_.value(m.captured(1));
            if (!c.tabla) return {};
            int f = fila_;
            // Outside the section that iterates this data set, a field reads the set's first row.
            if (!seccion_ || seccion_->datos.datos != m.captured(1)) {
                const QList<int> filas = filasDe(m.captured(1));
                f = filas.isEmpty() ? -1 : filas.first();
            }
            return FormatoValor(c.tabla->valor(f, m.captured(2)), formato);
        }
        for (auto it = variables_.cbegin(); it != variables_.cend(); ++it)
            if (it.key().compare(t, Qt::CaseInsensitive) == 0) return FormatoValor(it.value(), formato);
        return {};
    }

    QList<int> filasDeBanda(const QString& banda) const
    {
        for (const Seccion& s : plantilla_.secciones)
            if (s.datos.nombre.compare(banda, Qt::CaseInsensitive) == 0) return filasDe(s.datos.datos);
        return {};
    }

    QString expandir(const Texto& t) const
    {
        // Each [..] without nested brackets is replaced by its value, and the text between is
        // kept: "Page [<Page>] of [TotalPages#]" gives "Page 2 of " followed by the marker.
        static const QRegularExpression expresion(QStringLiteral("\\[([^\\[\\]]+)\\]"));
        QString salida;
        qsizetype desde = 0;
        auto it = expresion.globalMatch(t.texto);
        while (it.hasNext()) {
            const auto m = it.next();
            salida += t.texto.mid(desde, m.capturedStart() - desde);
            salida += evaluar(m.captured(1), t.formato);
            desde = m.capturedEnd();
        }
        return salida + t.texto.mid(desde);
    }

    double altoTexto(const Texto& t, const QString& texto) const
    {
        const QFontMetricsF fm(FuenteQt(t.fuente));
        // The text is measured with word wrap in the text's own width and an effectively unbounded
        // height, plus 2 px.
        const QRectF b = fm.boundingRect(QRectF(0, 0, t.r.width(), 1e6), Qt::TextWordWrap | t.alineacion, texto);
        return b.height() + 2;
    }

    double altoDe(const Banda& b) const
    {
        double alto = b.alto;
        for (const Texto& t : b.textos) {
            if (!t.crece || !t.visible) continue;
            // The band grows so that each growing text fits while keeping the space below it. A
            // band 20 high with a text from 2 to 18 that needs 40 grows to 2 + 40 + 2 = 44.
            alto = std::max(alto, t.r.top() + altoTexto(t, expandir(t)) + (b.alto - t.r.bottom()));
        }
        return alto;
    }

    void colocar(const Banda& b)
    {
        const double alto = altoDe(b);
        // A band that doesn't fit starts a new page, unless the page is still empty; then it is
        // placed anyway.
        if (y_ + alto > abajo_ && !vacia_) nuevaPagina();
        colocarEn(b, alto);
        vacia_ = false;
    }

    void colocarEn(const Banda& b, double alto)
    {
        Pagina& pg = r_.paginas.last();
        const double crecimiento = alto - b.alto;
        for (const Texto& t : b.textos) {
            if (!t.visible) continue;
            Elemento e;
            e.tipo = Elemento::Tipo::Texto;
            e.texto = expandir(t);
            e.r = t.r.translated(izquierda_, y_);
            // A growing text takes the measured height but never less than its designed height;
            // its frame, if any, copies this rectangle.
            if (t.crece) e.r.setHeight(std::max(t.r.height(), altoTexto(t, e.texto)));
            e.fuente = t.fuente;
            e.alineacion = t.alineacion;
            pg.elementos << e;
            if (t.marco) {
                Elemento m;
                m.tipo = Elemento::Tipo::Marco;
                m.r = e.r;
                pg.elementos << m;
            }
        }
        for (const Linea& l : b.lineas) {
            Elemento e;
            e.tipo = Elemento::Tipo::Linea;
            // Lines at the foot of a band follow it when it grows.
            const double dy = l.l.y1() >= b.alto - 2 ? crecimiento : 0;
            e.linea = l.l.translated(izquierda_, y_ + dy);
            e.estilo = l.estilo;
            e.grosor = l.grosor;
            pg.elementos << e;
        }
        for (const Grafico& g : b.graficos) {
            Elemento e;
            e.tipo = Elemento::Tipo::Grafico;
            e.r = g.r.translated(izquierda_, y_);
            e.grafico = g;
            const Conjunto c = datos_.value(g.datos);
            // Charts take one label and one value per row of their data set. Labels use
            // FormatoValor without a format, and values are read as numbers.
            if (c.tabla)
                for (int f : filasDe(g.datos)) {
                    e.etiquetas << FormatoValor(c.tabla->valor(f, g.campoEtiqueta));
                    e.valores << c.tabla->valor(f, g.campoValor).toDouble();
                }
            pg.elementos << e;
        }
        y_ += alto;
    }

    const Plantilla& plantilla_;
    const Conjuntos& datos_;
    const Variables& variables_;
    Preparado r_;
    const Seccion* seccion_ = nullptr;
    QList<int> filas_;
    int fila_ = -1;
    double izquierda_ = 0, arriba_ = 0, abajo_ = 0, y_ = 0;
    bool vacia_ = true;
};

} // namespace

Preparado Preparar(const Plantilla& plantilla, const Conjuntos& datos, const Variables& variables)
{
    return Armado(plantilla, datos, variables).armar();
}

void DibujarPagina(QPainter& p, const Preparado& r, int pagina, const QString& resaltar)
{
    p.save();
    p.fillRect(QRectF(QPointF(0, 0), r.tamano), Qt::white);
    for (const Elemento& e : r.paginas.value(pagina).elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Texto:
            // Texts containing the search string, in any letter case, get a translucent yellow
            // fill behind them.
            if (!resaltar.isEmpty() && e.texto.contains(resaltar, Qt::CaseInsensitive))
                p.fillRect(e.r, QColor(255, 255, 0, 160));
            p.setPen(Qt::black);
            p.setFont(FuenteQt(e.fuente));
            p.drawText(e.r, static_cast<int>(e.alineacion) | Qt::TextWordWrap, e.texto);
            break;
        case Elemento::Tipo::Linea:
            p.setPen(QPen(Qt::black, e.grosor, e.estilo));
            p.drawLine(e.linea);
            break;
        case Elemento::Tipo::Marco:
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(e.r);
            break;
        case Elemento::Tipo::Grafico: DibujarGrafico(p, e); break;
        }
    }
    // save and restore leave the painter's pen, brush and font as the caller had them.
    p.restore();
}

void ExportarPdf(const Preparado& r, const QString& ruta, const QString& titulo)
{
    QPdfWriter pdf(ruta);
    pdf.setTitle(titulo);
    pdf.setCreator(QStringLiteral("UbreNova"));
    // At 96 dpi, one layout pixel is one PDF unit. Margins are zero because element positions
    // already include the template's margins.
    pdf.setResolution(96);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), r.orientacion, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&pdf)) throw std::runtime_error("No se pudo crear el archivo PDF.");
    for (int i = 0; i < r.paginas.size(); ++i) {
        if (i > 0) pdf.newPage();
        DibujarPagina(p, r, i);
    }
    if (!p.end()) throw std::runtime_error("No se pudo escribir el archivo PDF.");
}

void ExportarPlanilla(const Preparado& r, const QString& ruta)
{
    // Text items only: each distinct line of the pages becomes a row, each distinct left edge a column.
    QList<double> izquierdas;
    for (const Pagina& pg : r.paginas)
        for (const Elemento& e : pg.elementos)
            if (e.tipo == Elemento::Tipo::Texto) izquierdas << std::round(e.r.left() / 4) * 4;
    std::sort(izquierdas.begin(), izquierdas.end());
    izquierdas.erase(std::unique(izquierdas.begin(), izquierdas.end()), izquierdas.end());

    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    if (!libro) throw std::runtime_error("No se pudo crear el archivo de la planilla.");
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    int fila = 0;
    for (const Pagina& pg : r.paginas) {
        QList<const Elemento*> textos;
        for (const Elemento& e : pg.elementos)
            if (e.tipo == Elemento::Tipo::Texto && !e.texto.isEmpty()) textos << &e;
        std::stable_sort(textos.begin(), textos.end(),
                         [](const Elemento* a, const Elemento* b) { return a->r.top() < b->r.top(); });
        double filaY = -1e9;
        for (const Elemento* e : textos) {
            // A new row starts when a text's top is more than 2 px below the first top of the
            // current row.
            if (e->r.top() - filaY > 2) {
                if (filaY > -1e9) ++fila;
                filaY = e->r.top();
            }
            const int col = static_cast<int>(izquierdas.indexOf(std::round(e->r.left() / 4) * 4));
            worksheet_write_string(hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(std::max(0, col)),
                                   e->texto.toUtf8().constData(), e->fuente.negrita ? negrita : nullptr);
        }
        // Each page closes its last row, so the next page starts on a fresh row; a page without
        // texts leaves one blank row.
        ++fila;
    }
    if (workbook_close(libro) != LXW_NO_ERROR) throw std::runtime_error("No se pudo escribir el archivo de la planilla.");
}

void Imprimir(const Preparado& r, QPrinter& impresora, int desde, int hasta)
{
    // The printer uses the full page because element positions already include the margins.
    impresora.setFullPage(true);
    impresora.setPageOrientation(r.orientacion);
    QPainter p;
    // If the printer can't be opened, nothing is printed and no error is raised.
    if (!p.begin(&impresora)) return;
    // Scales layout pixels to the printer's resolution: at 600 dpi, the factor is 6.25.
    const double escala = impresora.resolution() / 96.0;
    // desde and hasta are 1-based and inclusive. A negative hasta means the last page, and desde
    // below 1 means the first: 0 to 3 of 5 pages prints pages 1 to 3.
    const int ultima = hasta < 0 ? static_cast<int>(r.paginas.size()) : std::min<int>(hasta, r.paginas.size());
    for (int i = std::max(1, desde); i <= ultima; ++i) {
        if (i > std::max(1, desde)) impresora.newPage();
        p.save();
        p.scale(escala, escala);
        DibujarPagina(p, r, i - 1);
        p.restore();
    }
    p.end();
}

} // namespace ubrenova::ui::reporte
