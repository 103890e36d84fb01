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

#include <cmath>
#include <stdexcept>

namespace ubrenova::ui::reporte {

QFont FuenteQt(const Fuente& f); // ReporteGrafico.cpp shares it
void DibujarGrafico(QPainter& p, const Elemento& e);

QFont FuenteQt(const Fuente& f)
{
    QFont q(f.familia);
    q.setPixelSize(std::max(1, static_cast<int>(std::lround(f.puntos * 96.0 / 72.0))));
    q.setBold(f.negrita);
    q.setUnderline(f.subrayado);
    return q;
}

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
    if ((orientacion == QPageLayout::Landscape) != (mm.width() > mm.height())) mm.transpose();
    return mm * kPixelesPorMm;
}

namespace {

const QString kTotalPaginas = QStringLiteral("\x01TP\x01");

// A value a spreadsheet cell holds as itself (a number or a day), not as text.
bool esCelda(const QVariant& v)
{
    const int tipo = v.metaType().id();
    return !v.isNull() && (EsNumero(v) || tipo == QMetaType::QDate || tipo == QMetaType::QDateTime);
}

// The widest right edge of the template's objects: the width it was drawn for.
double AnchoDisenio(const Plantilla& p)
{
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
    t.texto = QStringLiteral("Página [<Page>] de [TotalPages#]");
    t.r = QRectF(0, 6, ancho, 14);
    t.alineacion = Qt::AlignRight | Qt::AlignTop;
    b.textos << t;
    return b;
}

class Armado
{
public:
    Armado(const Plantilla& p, const Conjuntos& d, const Variables& v)
        : plantilla_(p), datos_(d), variables_(v)
    {
        r_.tamano = TamanoPagina(p.papel, p.orientacion);
        r_.orientacion = p.orientacion;
        r_.papel = p.papel;
        const double util = r_.tamano.width() - (p.margenesMm.left() + p.margenesMm.right()) * kPixelesPorMm;
        const double disenio = AnchoDisenio(p);
        if (util > 0 && disenio > util + 0.5) r_.escala = util / disenio;
        const double e = r_.escala;
        izquierda_ = p.margenesMm.left() * kPixelesPorMm / e;
        arriba_ = p.margenesMm.top() * kPixelesPorMm / e;
        const double derecha = (r_.tamano.width() - p.margenesMm.right() * kPixelesPorMm) / e;
        pie_ = p.piePagina ? *p.piePagina : PieNumerado(derecha - izquierda_);
        abajo_ = (r_.tamano.height() - p.margenesMm.bottom() * kPixelesPorMm) / e - pie_.alto;
    }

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
        static const QRegularExpression campo(QStringLiteral("^(\\w+)\\.\"([^\"]+)\"$"));
        static const QRegularExpression cuenta(QStringLiteral("^COUNT\\((\\w+)\\)$"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression suma(
            QStringLiteral("^SUM\\(<(\\w+)\\.\"([^\"]+)\">\\s*,\\s*(\\w+)\\)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QString t = token.trimmed();
        if (t.compare(QStringLiteral("Date"), Qt::CaseInsensitive) == 0) return QDate::currentDate();
        if (t == QStringLiteral("<Page>")) return static_cast<int>(r_.paginas.size());
        if (t == QStringLiteral("TotalPages#")) return kTotalPaginas;
        if (const auto m = cuenta.match(t); m.hasMatch())
            return static_cast<int>(filasDeBanda(m.captured(1)).size());
        if (const auto m = suma.match(t); m.hasMatch()) {
            const Conjunto c = datos_.value(m.captured(1));
            double total = 0;
            if (c.tabla)
                for (int f : filasDeBanda(m.captured(3)))
                    total += c.tabla->valor(f, m.captured(2)).toDouble();
            return total;
        }
        if (const auto m = campo.match(t); m.hasMatch()) {
            const Conjunto c = datos_.value(m.captured(1));
            if (!c.tabla) return {};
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
        const QRectF b =
            fm.boundingRect(QRectF(0, 0, t.r.width(), 1e6), Qt::TextWordWrap | t.alineacion, texto);
        return b.height() + 2;
    }

    double altoDe(const Banda& b) const
    {
        double alto = b.alto;
        for (const Texto& t : b.textos) {
            if (!t.crece || !t.visible) continue;
            alto = std::max(alto, t.r.top() + altoTexto(t, expandir(t)) + (b.alto - t.r.bottom()));
        }
        return alto;
    }

    void colocar(const Banda& b)
    {
        const double alto = altoDe(b);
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
            if (const auto m = sola.match(t.texto); m.hasMatch()) {
                const QVariant v = valorDe(m.captured(1));
                if (esCelda(v)) {
                    e.valor = v;
                    e.formato = t.formato;
                }
            }
            e.r = t.r.translated(izquierda_, y_);
            if (t.crece) e.r.setHeight(std::max(t.r.height(), altoTexto(t, e.texto)));
            e.fuente = t.fuente;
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
            const Conjunto c = datos_.value(g.datos);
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
    p.scale(r.escala, r.escala);
    for (const Elemento& e : r.paginas.value(pagina).elementos) {
        switch (e.tipo) {
        case Elemento::Tipo::Texto:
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
        case Elemento::Tipo::Grafico:
            DibujarGrafico(p, e);
            break;
        }
    }
    p.restore();
}

void ExportarPdf(const Preparado& r, const QString& ruta, const QString& titulo)
{
    QPdfWriter pdf(ruta);
    pdf.setTitle(titulo);
    pdf.setCreator(QStringLiteral("UbreNova"));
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

void Imprimir(const Preparado& r, QPrinter& impresora, int desde, int hasta)
{
    // The sheet is the one the report was laid out on (the page setup's choice).
    impresora.setFullPage(true);
    impresora.setPageLayout(QPageLayout(QPageSize(r.papel), r.orientacion, QMarginsF(0, 0, 0, 0)));
    QPainter p;
    if (!p.begin(&impresora)) return;
    const double escala = impresora.resolution() / 96.0;
    const int ultima =
        hasta < 0 ? static_cast<int>(r.paginas.size()) : std::min<int>(hasta, r.paginas.size());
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
