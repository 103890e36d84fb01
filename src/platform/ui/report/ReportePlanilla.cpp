// A prepared report written to a spreadsheet: its texts in rows and columns, numbers and days as such.
#include "platform/ui/Planilla.h"
#include "platform/ui/report/Reporte.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace ubrenova::ui::reporte {

namespace {

// Texts whose left edges lie this close share a column.
constexpr double kTolerancia = 6;

struct Celda
{
    QVariant valor;
    QString formato;
    bool negrita = false;
};

// The texts that go into the sheet: the page header of the first page only, no page footers. With
// `vacios`, also the empty ones (a column of the report is a column of the sheet even when none of
// its cells holds anything).
QList<QList<const Elemento*>> TextosDeLaPlanilla(const Preparado& r, bool vacios = false)
{
    QList<QList<const Elemento*>> paginas;
    for (int i = 0; i < r.paginas.size(); ++i) {
        QList<const Elemento*> textos;
        for (const Elemento& e : r.paginas.at(i).elementos) {
            if (e.tipo != Elemento::Tipo::Texto || (e.texto.isEmpty() && !vacios)) continue;
            if (e.origen == Elemento::Origen::PiePagina) continue;
            if (e.origen == Elemento::Origen::EncabezadoPagina && i > 0) continue;
            textos << &e;
        }
        std::stable_sort(textos.begin(), textos.end(),
                         [](const Elemento* a, const Elemento* b) { return a->r.top() < b->r.top(); });
        paginas << textos;
    }
    return paginas;
}

// The columns are the left edges of the master-data texts (of every text when there are no lines).
struct Columnas
{
    QList<double> inicios;

    explicit Columnas(const QList<QList<const Elemento*>>& paginas)
    {
        QList<double> izquierdas;
        const auto juntar = [&](bool soloDatos) {
            for (const auto& pagina : paginas)
                for (const Elemento* e : pagina)
                    if (!soloDatos || e->origen == Elemento::Origen::Datos) izquierdas << e->r.left();
        };
        juntar(true);
        if (izquierdas.isEmpty()) juntar(false);
        std::sort(izquierdas.begin(), izquierdas.end());
        for (double x : izquierdas)
            if (inicios.isEmpty() || x - inicios.last() > kTolerancia) inicios << x;
    }

    // The column of a text: the one whose edge it shares; else, as it reads on the page, the column
    // where its right end lies when it is right-aligned, or where it starts.
    int de(const Elemento& e) const
    {
        for (int c = 0; c < inicios.size(); ++c)
            if (std::abs(e.r.left() - inicios.at(c)) <= kTolerancia) return c;
        const double x =
            e.alineacion.testFlag(Qt::AlignRight) ? e.r.right() - kTolerancia : e.r.left() + kTolerancia;
        int c = 0;
        while (c + 1 < inicios.size() && inicios.at(c + 1) <= x)
            ++c;
        return c;
    }
};

} // namespace

void ExportarPlanilla(const Preparado& r, const QString& ruta)
{
    const QList<QList<const Elemento*>> paginas = TextosDeLaPlanilla(r);
    // Every master-data text object marks its column, empty or not: a value never slides under
    // another column's title because the columns to its left were empty.
    const Columnas columnas(TextosDeLaPlanilla(r, true));

    // Texts whose tops lie within 2 pixels make one line of the sheet.
    QList<QList<const Elemento*>> lineas;
    for (const auto& pagina : paginas) {
        double filaY = -1e9;
        for (const Elemento* e : pagina) {
            if (e->r.top() - filaY > 2) {
                lineas.append(QList<const Elemento*>());
                filaY = e->r.top();
            }
            lineas.last() << e;
        }
    }

    QMap<std::pair<int, int>, Celda> celdas;
    for (int fila = 0; fila < lineas.size(); ++fila) {
        QList<const Elemento*> linea = lineas.at(fila);
        std::stable_sort(linea.begin(), linea.end(),
                         [](const Elemento* a, const Elemento* b) { return a->r.left() < b->r.left(); });
        for (const Elemento* e : linea) {
            // A second text of the line in a taken column goes to the next free cell on its right.
            int columna = columnas.de(*e);
            while (celdas.contains({fila, columna}))
                ++columna;
            celdas.insert({fila, columna}, {e->valor.isValid() ? e->valor : QVariant(e->texto), e->formato,
                                            e->fuente.negrita});
        }
    }

    EscritorPlanilla planilla(ruta);
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        planilla.escribir(it.key().first, it.key().second, it->valor, it->formato, it->negrita);
    planilla.cerrar();
}

} // namespace ubrenova::ui::reporte
