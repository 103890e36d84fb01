/*
 * Turns a report template and its data sets into finished pages, and draws them on screen, to PDF
 * or to a printer. Preparar hands the template to Armado, which may first lay it out again for a
 * narrower page. Armado then stacks the page header, each section's bands and the summary down the
 * pages, expanding [expressions] as it goes. Each page becomes a flat list of Elemento plus a
 * scale; DibujarPagina paints one list, and ExportarPdf and Imprimir loop it over the pages.
 */
#include "platform/ui/report/Reporte.h"

#include "platform/Formato.h"
#include "platform/MemTable.h"

#include <QDate>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace ubrenova::ui::reporte {

QFont FuenteQt(const Fuente& f); // ReporteGrafico.cpp shares it
void DibujarGrafico(QPainter& p, const Elemento& e);

// Converts points to pixels at 96 per inch and rounds: 9 pt gives 12 px, and nothing goes below 1
// px.
QFont FuenteQt(const Fuente& f)
{
    QFont q(f.familia);
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.puntos * 96.0 / 72.0))));
    q.setBold(f.negrita);
    q.setUnderline(f.subrayado);
    return q;
}

// Looks in the page header, then in each section's header, data band and footer in turn, then in
// the summary, and returns the first text with that name, or null.
Texto* Plantilla::buscarTexto(const QString& nombre)
{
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

// Returns a page's non-empty texts in reading order: texts whose tops differ by at most 2 px count
// as one line and go left to right, the rest top to bottom; an out-of-range page gives an empty
// list.
QStringList Preparado::textos(int pagina) const
{
    QList<const Elemento*> e;
    for (const Elemento& x : paginas.value(pagina).elementos)
        if (x.tipo == Elemento::Tipo::Texto && !x.texto.isEmpty()) e << &x;
    std::stable_sort(e.begin(), e.end(), [](const Elemento* a, const Elemento* b) {
        if (std::abs(a->r.top() - b->r.top()) > 2) return a->r.top() < b->r.top();
        return a->r.left() < b->r.left();
    });
    QStringList r;
    for (const Elemento* x : e)
        r << x->texto;
    return r;
}

QSizeF TamanoPagina(QPageSize::PageSizeId papel, QPageLayout::Orientation orientacion)
{
    QSizeF mm = QPageSize(papel).size(QPageSize::Millimeter);
    // Qt gives the sheet upright; it is turned when the orientation asked for disagrees, so A4
    // landscape 210 × 297 becomes 297 × 210 before conversion to pixels.
    if ((orientacion == QPageLayout::Landscape) != (mm.width() > mm.height())) mm.transpose();
    return mm * kPixelesPorMm;
}

namespace {

// A marker for the page count, left in texts during layout and replaced in armar() once the last
// page exists.
const QString kTotalPaginas = QStringLiteral("\x01TP\x01");
// Room kept free at the side of a text's box, so that what the PDF or the printer measures a bit
// wider than the screen still fits; and the smallest type a text is shrunk to.
constexpr double kHolgura = 1;
constexpr double kPuntosMinimos = 4;

// A value a spreadsheet cell holds as itself (a number or a day), not as text.
bool esCelda(const QVariant& v)
{
    // Numbers, dates and date-times that are not null count; anything else, strings included, does
    // not.
    const int tipo = v.metaType().id();
    return !v.isNull() && (EsNumero(v) || tipo == QMetaType::QDate || tipo == QMetaType::QDateTime);
}

// The widest right edge of the template's objects: the width it was drawn for.
double AnchoDisenio(const Plantilla& p)
{
    // Hidden texts do not count; lines count both ends, so a line drawn leftwards still reaches
    // its right end. An empty template gives 0.
    double ancho = 0;
    const auto banda = [&](const Banda& b) {
        for (const Texto& t : b.textos)
            if (t.visible) ancho = std::max(ancho, t.r.right());
        for (const Linea& l : b.lineas)
            ancho = std::max({ancho, l.l.x1(), l.l.x2()});
        for (const Grafico& g : b.graficos)
            ancho = std::max(ancho, g.r.right());
    };
    if (p.encabezadoPagina) banda(*p.encabezadoPagina);
    if (p.piePagina) banda(*p.piePagina);
    for (const Seccion& s : p.secciones) {
        if (s.encabezado) banda(*s.encabezado);
        banda(s.datos);
        if (s.pie) banda(*s.pie);
    }
    if (p.resumen) banda(*p.resumen);
    return ancho;
}

Banda PieNumerado(double ancho)
{
    Banda b;
    b.nombre = QStringLiteral("PageFooter1");
    b.alto = 20;
    Texto t;
    t.nombre = QStringLiteral("NumeroPagina");
    // [<Page>] becomes the current page and [TotalPages#] the marker that armar() later swaps for
    // the total.
    t.texto = QStringLiteral("Página [<Page>] de [TotalPages#]");
    t.r = QRectF(0, 6, ancho, 14);
    t.alineacion = Qt::AlignRight | Qt::AlignTop;
    b.textos << t;
    return b;
}

// Lays out one report: it is built with the template and data, then armar() is called once. It
// works on its own copy of the template, so reacomodar() can move objects without touching the
// caller's.
class Armado
{
public:
    Armado(const Plantilla& p, const Conjuntos& d, const Variables& v)
        : plantilla_(p), datos_(d), variables_(v)
    {
        r_.tamano = TamanoPagina(p.papel, p.orientacion);
        r_.orientacion = p.orientacion;
        r_.papel = p.papel;
        // The width between the side margins in report pixels; for example, A4 portrait with 20 mm
        // margins gives (210 − 40) × kPixelesPorMm.
        const double util = r_.tamano.width() - (p.margenesMm.left() + p.margenesMm.right()) * kPixelesPorMm;
        const double disenio = AnchoDisenio(p);
        if (util > 0 && disenio > util + 0.5) {
            // Narrower than drawn for: the same type on narrower columns; scaled down only as far as
            // the widest words still need.
            const double logrado = reacomodar(util, disenio);
            // Only what reacomodar() could not absorb is scaled: 500 reached for 400 usable gives
            // escala 0.8.
            if (logrado > util + 0.5) r_.escala = util / logrado;
        }
        const double e = r_.escala;
        // Positions are kept in unscaled units because DibujarPagina scales the painter by escala;
        // dividing the margins keeps them at their millimetre size on paper.
        izquierda_ = p.margenesMm.left() * kPixelesPorMm / e;
        arriba_ = p.margenesMm.top() * kPixelesPorMm / e;
        const double derecha = (r_.tamano.width() - p.margenesMm.right() * kPixelesPorMm) / e;
        pie_ = plantilla_.piePagina ? *plantilla_.piePagina : PieNumerado(derecha - izquierda_);
        // Bands may fill down to abajo_; the footer takes the pie_.alto below it.
        abajo_ = (r_.tamano.height() - p.margenesMm.bottom() * kPixelesPorMm) / e - pie_.alto;
    }

    // Each section places its header once, its data band once per row, then its footer; the row
    // and origin are set before each, so expressions and elements know where they stand.
    Preparado armar()
    {
        nuevaPagina();
        for (const Seccion& s : plantilla_.secciones) {
            seccion_ = &s;
            filas_ = filasDe(s.datos.datos);
            fila_ = -1;
            origen_ = Elemento::Origen::Otra;
            if (s.encabezado) colocar(*s.encabezado);
            for (int f : filas_) {
                fila_ = f;
                origen_ = Elemento::Origen::Datos;
                colocar(s.datos);
            }
            fila_ = filas_.isEmpty() ? -1 : filas_.first();
            origen_ = Elemento::Origen::Otra;
            if (s.pie) colocar(*s.pie);
        }
        seccion_ = nullptr;
        origen_ = Elemento::Origen::Otra;
        if (plantilla_.resumen) colocar(*plantilla_.resumen);
        cerrarPagina();
        const QString total = QString::number(r_.paginas.size());
        for (Pagina& pg : r_.paginas)
            for (Elemento& e : pg.elementos)
                e.texto.replace(kTotalPaginas, total);
        return r_;
    }

private:
    // Lays the template out again on `util` pixels of width at the same type size: every column of
    // data narrows towards the widest word it has to show (its texts then take more lines), the
    // room between and around the columns in proportion, and everything else across the page with
    // them. Returns the width reached (more than `util` only when the words alone need more).
    double reacomodar(double util, double disenio)
    {
        // One data text's span from a to b, and the narrowest it may become: its widest word over
        // all rows plus the side room, never more than its drawn width.
        struct Columna
        {
            double a, b, minimo;
        };
        static const QRegularExpression espacios(QStringLiteral("\\s+"));
        QList<Columna> columnas;
        for (const Seccion& s : plantilla_.secciones) {
            seccion_ = &s;
            const QList<int> filas = filasDe(s.datos.datos);
            for (const Texto& t : s.datos.textos) {
                if (!t.visible || t.r.width() <= 0) continue;
                const QFontMetricsF fm(FuenteQt(t.fuente));
                double palabra = 0;
                for (int f : filas) {
                    // fila_ and seccion_ are set so that expandir() sees each row's values exactly
                    // as during layout.
                    fila_ = f;
                    for (const QString& w : expandir(t).split(espacios, Qt::SkipEmptyParts))
                        palabra = std::max(palabra, fm.horizontalAdvance(w));
                }
                columnas << Columna{t.r.left(), t.r.right(), std::min(t.r.width(), palabra + kHolgura + 1)};
            }
        }
        seccion_ = nullptr;
        fila_ = -1;
        // The edges of all data columns, plus 0 and disenio, cut the design width into pieces;
        // edges closer than 0.01 merge.
        QList<double> cortes{0, disenio};
        for (const Columna& c : columnas)
            cortes << std::clamp(c.a, 0.0, disenio) << std::clamp(c.b, 0.0, disenio);
        std::sort(cortes.begin(), cortes.end());
        cortes.erase(std::unique(cortes.begin(), cortes.end(),
                                 [](double x, double y) { return std::abs(x - y) < 0.01; }),
                     cortes.end());
        const qsizetype n = cortes.size() - 1;
        QList<double> largo(n), minimo(n, 0.0);
        double sumaMinimos = 0, sumaHolguras = 0;
        for (qsizetype j = 0; j < n; ++j) {
            largo[j] = cortes[j + 1] - cortes[j];
            // A piece inside a column gets the column's minimum in proportion to its share, and
            // the largest claim wins. For example, with design 600, usable 400 and one column from
            // 100 to 300 needing 80, the pieces are 100, 200 and 300 with minima 0, 80 and 0.
            for (const Columna& c : columnas)
                if (c.a <= cortes[j] + 0.01 && c.b >= cortes[j + 1] - 0.01 && c.b - c.a > 0)
                    minimo[j] = std::max(minimo[j], c.minimo * largo[j] / (c.b - c.a));
            sumaMinimos += minimo[j];
            sumaHolguras += largo[j] - minimo[j];
        }
        // g is the share of each piece's slack that is kept: (400 − 80) / 520 ≈ 0.615 in that
        // example, giving pieces of about 61.5, 153.8 and 184.6 that sum to 400. At 0, everything
        // is at its minimum and the result exceeds util.
        const double g = sumaHolguras > 0 ? std::clamp((util - sumaMinimos) / sumaHolguras, 0.0, 1.0) : 0.0;
        QList<double> nuevos{0};
        for (qsizetype j = 0; j < n; ++j)
            nuevos << nuevos.last() + minimo[j] + g * (largo[j] - minimo[j]);
        // Maps an old x to the new one by linear interpolation within its piece; points past
        // disenio keep their distance beyond the new right edge.
        const auto x = [&](double v) {
            for (qsizetype j = 0; j < n; ++j)
                if (v <= cortes[j + 1] + 0.01)
                    return largo[j] > 0 ? nuevos[j] + (std::max(v, cortes[j]) - cortes[j]) *
                                                          (nuevos[j + 1] - nuevos[j]) / largo[j]
                                        : nuevos[j];
            return nuevos.last() + (v - disenio);
        };
        const auto banda = [&](Banda& b) {
            for (Texto& t : b.textos)
                t.r.setCoords(x(t.r.left()), t.r.top(), x(t.r.right()), t.r.bottom());
            for (Linea& l : b.lineas)
                l.l = QLineF(x(l.l.x1()), l.l.y1(), x(l.l.x2()), l.l.y2());
            for (Grafico& gr : b.graficos)
                gr.r.setCoords(x(gr.r.left()), gr.r.top(), x(gr.r.right()), gr.r.bottom());
        };
        if (plantilla_.encabezadoPagina) banda(*plantilla_.encabezadoPagina);
        if (plantilla_.piePagina) banda(*plantilla_.piePagina);
        for (Seccion& s : plantilla_.secciones) {
            if (s.encabezado) banda(*s.encabezado);
            banda(s.datos);
            if (s.pie) banda(*s.pie);
        }
        if (plantilla_.resumen) banda(*plantilla_.resumen);
        return nuevos.last();
    }

    // A data set's explicit row list wins; with none, all rows of its table in order; a name with
    // no table gives no rows.
    QList<int> filasDe(const QString& conjunto) const
    {
        const Conjunto c = datos_.value(conjunto);
        if (!c.filas.isEmpty() || !c.tabla) return c.filas;
        QList<int> todas;
        for (int i = 0; i < c.tabla->filas(); ++i)
            todas << i;
        return todas;
    }

    void nuevaPagina()
    {
        if (!r_.paginas.isEmpty()) cerrarPagina();
        r_.paginas.append(Pagina());
        y_ = arriba_;
        vacia_ = true;
        if (plantilla_.encabezadoPagina) {
            const Elemento::Origen origen = origen_;
            origen_ = Elemento::Origen::EncabezadoPagina;
            colocarEn(*plantilla_.encabezadoPagina, altoDe(*plantilla_.encabezadoPagina));
            origen_ = origen;
        }
        // Reset after the header, so a page holding only its header still counts as empty for
        // colocar().
        vacia_ = true;
    }

    // The page footer sits at the foot of the page, below the room the bands may take.
    void cerrarPagina()
    {
        const Elemento::Origen origen = origen_;
        origen_ = Elemento::Origen::PiePagina;
        y_ = abajo_;
        colocarEn(pie_, pie_.alto);
        origen_ = origen;
    }

    QString evaluar(const QString& token, const QString& formato) const
    {
        return FormatoValor(valorDe(token), formato);
    }

    // The value of one [expression]: a day, a number, a text, or empty when nothing answers to it.
    QVariant valorDe(const QString& token) const
    {
        // Accepted forms: Set."Field" for a field, COUNT(band) for a data band's row count, and
        // SUM(<Set."Field">, band) for a total over that band's rows.
        static const QRegularExpression campo(QStringLiteral("^(\\w+)\\.\"([^\"]+)\"$"));
        static const QRegularExpression cuenta(QStringLiteral("^COUNT\\((\\w+)\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression suma(
            QStringLiteral("^SUM\\(<(\\w+)\\.\"([^\"]+)\">\\s*,\\s*(\\w+)\\)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QString t = token.trimmed();
        if (t.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0) return QDate::currentDate();
        // The page being laid out is the last one, so its 1-based number is the count so far.
        if (t == QStringLiteral("<Page>")) return static_cast<int>(r_.paginas.size());
        if (t == QStringLiteral("TotalPages#")) return kTotalPaginas;
        if (const auto m = cuenta.match(t); m.hasMatch())
            return static_cast<int>(filasDeBanda(m.captured(1)).size());
        if (const auto m = suma.match(t); m.hasMatch()) {
            const Conjunto c = datos_.value(m.captured(1));
            double total = 0;
            // The band's row numbers are read from the named set's table; a set without a table
            // sums to 0.
            if (c.tabla)
                for (int f : filasDeBanda(m.captured(3)))
                    total += c.tabla->valor(f, m.captured(2)).toDouble();
            return total;
        }
        if (const auto m = campo.match(t); m.hasMatch()) {
            const Conjunto c = datos_.value(m.captured(1));
            if (!c.tabla) return {};
            // The current row applies only to fields of the section's own data set; any other set
            // answers from its first row, or from row -1 when it has none.
            int f = fila_;
            if (!seccion_ || seccion_->datos.datos != m.captured(1)) {
                const QList<int> filas = filasDe(m.captured(1));
                f = filas.isEmpty() ? -1 : filas.first();
            }
            return c.tabla->valor(f, m.captured(2));
        }
        for (auto it = variables_.cbegin(); it != variables_.cend(); ++it)
            if (it.key().compare(t, Qt::CaseInsensitive) == 0) return it.value();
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
        // Each bracketed expression, with no brackets inside, is replaced by its formatted value;
        // the text around it is copied as is, and a lone [ or ] stays literal.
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

    static double altoCon(const Fuente& f, const Texto& t, const QString& texto)
    {
        const QFontMetricsF fm(FuenteQt(f));
        // One line that fits, the common case, needs no layout.
        if (!texto.contains(QLatin1Char('\n')) && fm.horizontalAdvance(texto) <= t.r.width() - kHolgura)
            return fm.height() + 2;
        // Wrapped layout in a box kept kHolgura narrower, at least 1 pixel wide and practically
        // unlimited in height; 2 pixels are added, as in the one-line case.
        const QRectF b = fm.boundingRect(QRectF(0, 0, std::max(1.0, t.r.width() - kHolgura), 1e6),
                                         Qt::TextWordWrap | t.alineacion, texto);
        return b.height() + 2;
    }

    // A text grows downwards with its lines when it asks to, and on every line of data (the row
    // grows with it); elsewhere it keeps its box.
    static bool crece(const Banda& b, const Texto& t) { return t.crece || !b.datos.isEmpty(); }

    // The type a text is drawn in so that it shows whole: the template's, smaller only when a word
    // is wider than the box (words are never broken), or when the lines of a text that cannot grow
    // do not fit its box.
    static Fuente ajustada(const Texto& t, const QString& texto, bool puedeCrecer)
    {
        // The template's type is kept when the text is one line that fits and, if the box cannot
        // grow, fits its height as well.
        if (!texto.contains(QLatin1Char('\n')) &&
            QFontMetricsF(FuenteQt(t.fuente)).horizontalAdvance(texto) <= t.r.width() - kHolgura &&
            (puedeCrecer || altoCon(t.fuente, t, texto) <= t.r.height() + 2))
            return t.fuente;
        static const QRegularExpression espacios(QStringLiteral("\\s+"));
        const QStringList palabras = texto.split(espacios, Qt::SkipEmptyParts);
        const double ancho = t.r.width() - kHolgura;
        Fuente f = t.fuente;
        // Otherwise the type drops a quarter point at a time until the widest word fits (and, for
        // a fixed box, the height does too) or kPuntosMinimos is reached; from 8 pt that is at
        // most 16 steps.
        while (f.puntos > kPuntosMinimos) {
            const QFontMetricsF fm(FuenteQt(f));
            double palabra = 0;
            for (const QString& w : palabras)
                palabra = std::max(palabra, fm.horizontalAdvance(w));
            const bool cabe = palabra <= ancho && (puedeCrecer || altoCon(f, t, texto) <= t.r.height() + 2);
            if (cabe) break;
            f.puntos = std::max(kPuntosMinimos, f.puntos - 0.25);
        }
        return f;
    }

    double altoTexto(const Texto& t, const QString& texto) const
    {
        return altoCon(ajustada(t, texto, true), t, texto);
    }

    double altoDe(const Banda& b) const
    {
        double alto = b.alto;
        for (const Texto& t : b.textos) {
            if (!crece(b, t) || !t.visible) continue;
            // A growing text keeps the room below it: a 20-pixel band with a text from 2 to 16
            // whose lines need 30 grows to 2 + 30 + 4 = 36.
            alto = std::max(alto, t.r.top() + altoTexto(t, expandir(t)) + (b.alto - t.r.bottom()));
        }
        return alto;
    }

    void colocar(const Banda& b)
    {
        const double alto = altoDe(b);
        // A band that does not fit starts a new page unless the page is still empty, so a band
        // taller than a page is placed anyway.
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
            static const QRegularExpression sola(QStringLiteral("^\\s*\\[([^\\[\\]]+)\\]\\s*$"));
            Elemento e;
            e.tipo = Elemento::Tipo::Texto;
            e.origen = origen_;
            e.texto = expandir(t);
            // A text that is a single expression also keeps the raw value, with its format, when
            // that value is a number or a date, so exports can write a real cell; a null value
            // shows siNulo when one is given.
            if (const auto m = sola.match(t.texto); m.hasMatch()) {
                const QVariant v = valorDe(m.captured(1));
                if (esCelda(v)) {
                    e.valor = v;
                    e.formato = t.formato;
                } else if (v.isNull() && !t.siNulo.isEmpty()) {
                    e.texto = t.siNulo;
                }
            }
            e.r = t.r.translated(izquierda_, y_);
            // The type is fitted to the expanded text, and a growing box is stretched to fit its
            // lines but never shrunk below the template's height.
            e.fuente = ajustada(t, e.texto, crece(b, t));
            if (crece(b, t)) e.r.setHeight(std::max(t.r.height(), altoCon(e.fuente, t, e.texto)));
            e.alineacion = t.alineacion;
            pg.elementos << e;
            if (t.marco) {
                Elemento m;
                m.tipo = Elemento::Tipo::Marco;
                m.origen = origen_;
                m.r = e.r;
                pg.elementos << m;
            }
        }
        for (const Linea& l : b.lineas) {
            Elemento e;
            e.tipo = Elemento::Tipo::Linea;
            e.origen = origen_;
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
            e.origen = origen_;
            e.r = g.r.translated(izquierda_, y_);
            e.grafico = g;
            // Chart labels and values are read now from every row of the chart's data set, so the
            // page holds its chart's data itself.
            const Conjunto c = datos_.value(g.datos);
            if (c.tabla)
                for (int f : filasDe(g.datos)) {
                    e.etiquetas << FormatoValor(c.tabla->valor(f, g.campoEtiqueta));
                    const QVariant v = c.tabla->valor(f, g.campoValor);
                    // A row without a value has no bar (the chart marks it), never a bar at 0.
                    e.valores << (v.isNull() ? std::nan("") : v.toDouble());
                }
            pg.elementos << e;
        }
        y_ += alto;
    }

    Plantilla plantilla_; // laid out again when the page is narrower than the template
    const Conjuntos& datos_;
    const Variables& variables_;
    Preparado r_;
    // The section and row that field expressions read from; null and -1 outside a section's rows.
    const Seccion* seccion_ = nullptr;
    QList<int> filas_;
    int fila_ = -1;
    Banda pie_;
    Elemento::Origen origen_ = Elemento::Origen::Otra;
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
    // escala below 1 shrinks the unscaled layout to fit the sheet; 0.8 draws a 500-pixel-wide
    // layout in 400.
    p.scale(r.escala, r.escala);
    for (const Elemento& e : r.paginas.value(pagina).elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Texto:
            if (!resaltar.isEmpty() && e.texto.contains(resaltar, Qt::CaseInsensitive))
                p.fillRect(e.r, QColor(255, 255, 0, 160));
            p.setPen(Qt::black);
            p.setFont(FuenteQt(e.fuente));
            // Word wrap matches how altoCon() measured the text, so the drawn lines match the
            // laid-out height.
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
        case Elemento::Tipo::Grafico:
            DibujarGrafico(p, e);
            break;
        }
    }
    p.restore();
}

void ExportarPdf(const Preparado& r, const QString& ruta, const QString& titulo)
{
    // Written beside its destination and put in place whole: a failure leaves any earlier file as
    // it was, never half a report.
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) throw std::runtime_error("No se pudo crear el archivo PDF.");
    {
        // QPdfWriter and QPainter live in this block so the PDF is finished before commit(); a
        // throw inside it discards the temporary file.
        QPdfWriter pdf(&archivo);
        pdf.setTitle(titulo);
        pdf.setCreator(QStringLiteral("UbreNova"));
        // 96 dots per inch matches the report pixels, so pages are drawn without further scaling.
        pdf.setResolution(96);
        pdf.setPageLayout(QPageLayout(QPageSize(r.papel), r.orientacion, QMarginsF(0, 0, 0, 0)));
        QPainter p;
        if (!p.begin(&pdf)) throw std::runtime_error("No se pudo crear el archivo PDF.");
        for (int i = 0; i < r.paginas.size(); ++i) {
            if (i > 0) pdf.newPage();
            DibujarPagina(p, r, i);
        }
        if (!p.end()) throw std::runtime_error("No se pudo escribir el archivo PDF.");
    }
    if (!archivo.commit()) throw std::runtime_error("No se pudo escribir el archivo PDF.");
}

bool Imprimir(const Preparado& r, QPrinter& impresora, int desde, int hasta)
{
    // The sheet is the one the report was laid out on (the page setup's choice).
    impresora.setFullPage(true);
    impresora.setPageLayout(QPageLayout(QPageSize(r.papel), r.orientacion, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&impresora)) return false;
    // Report pixels are 1/96 inch; at 600 dpi each one becomes 6.25 device dots.
    const double escala = impresora.resolution() / 96.0;
    // desde and hasta are 1-based and inclusive; hasta below 0 means the last page, and a larger
    // hasta stops at the last page.
    const int ultima =
        hasta < 0 ? static_cast<int>(r.paginas.size()) : std::min<int>(hasta, r.paginas.size());
    // With desde 0 and hasta 2, pages 1 and 2 are drawn from indices 0 and 1; a new sheet is
    // started before every page but the first.
    for (int i = std::max(1, desde); i <= ultima; ++i) {
        if (i > std::max(1, desde)) impresora.newPage();
        p.save();
        p.scale(escala, escala);
        DibujarPagina(p, r, i - 1);
        p.restore();
    }
    return p.end() && impresora.printerState() != QPrinter::Error;
}

} // namespace ubrenova::ui::reporte
