#include "platform/ui/Graficos.h"

#include "platform/Formato.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLocale>
#include <QPieSeries>
#include <QSet>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace ubrenova::ui {

namespace {

// The keys of the item data of the chart's own texts: a value label carries its bar and value, a
// category name its bar.
constexpr int kPosicion = 0;
constexpr int kValor = 1;
constexpr int kCategoria = 2;

// Whether the labels are being placed, so that the plot area changing meanwhile does not start again.
const char* const kUbicando = "ubrenovaUbicando";
const char* const kPasoEje = "ubrenovaPasoEje";     // the value axis' step, when its range is not fixed
const char* const kMaximoEje = "ubrenovaMaximoEje"; // its top before any room is made for the labels
const char* const kNombres = "ubrenovaNombres";     // the category names
const char* const kFuenteBase = "ubrenovaFuente";   // the type of the category names when they fit
const char* const kMargenes = "ubrenovaMargenes";   // the chart's margins before room is made for names
const char* const kFuenteValores = "ubrenovaFuenteValores"; // the type of the values when they fit

QFont fuente(double puntos, bool negrita = false)
{
    QFont f;
    if (puntos > 0) f.setPixelSize(std::max(1, static_cast<int>(std::lround(puntos * 96.0 / 72.0))));
    f.setBold(negrita);
    return f;
}

// The first section of a display format: decimals always shown, thousands grouped, and the
// literal text around the digits.
struct PartesFormato
{
    int decimales = 0;
    bool miles = false;
    QString prefijo, sufijo;
};

PartesFormato partes(const QString& formato)
{
    PartesFormato p;
    const QString s = formato.section(QLatin1Char(';'), 0, 0);
    p.miles = s.contains(QLatin1Char(','));
    const int punto = s.indexOf(QLatin1Char('.'));
    bool digitos = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            digitos = true;
            if (punto >= 0 && i > punto && c == QLatin1Char('0')) ++p.decimales;
        } else if (c != QLatin1Char(',') && c != QLatin1Char('.')) {
            (digitos ? p.sufijo : p.prefijo) += c;
        }
    }
    return p;
}

QAbstractBarSeries* serieDeBarras(const QChart* chart)
{
    for (QAbstractSeries* s : chart->series())
        if (auto* b = qobject_cast<QAbstractBarSeries*>(s)) return b;
    return nullptr;
}

QList<QGraphicsSimpleTextItem*> textosPropios(const QChart* chart, int clave)
{
    QList<QGraphicsSimpleTextItem*> r;
    for (QGraphicsItem* i : chart->childItems())
        if (auto* t = dynamic_cast<QGraphicsSimpleTextItem*>(i); t && t->data(clave).isValid()) r << t;
    return r;
}

QList<QGraphicsSimpleTextItem*> etiquetasDeValor(const QChart* chart)
{
    return textosPropios(chart, kPosicion);
}

// How many bars share one name (and one value) when even upright they do not fit: 1, every bar.
int cadaCuantas(double lugar, double alto)
{
    return std::max(1, static_cast<int>(std::ceil((alto + 1) / std::max(lugar, 0.5))));
}

// Category names lie under their bars when they fit side by side. Otherwise the chart writes them
// itself, upright and whole, under the axis (the axis would cut them to "…" and drop the first and
// the last): in a smaller type when the bars are narrow, and when even that does not fit, one name
// every few bars. The chart's bottom margin makes room for them.
void nombrarCategorias(QChart* chart, QAbstractBarSeries* serie)
{
    if (serie->type() != QAbstractSeries::SeriesTypeBar) return;
    auto* categorias = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal, serie).value(0));
    const QStringList nombres = chart->property(kNombres).toStringList();
    if (!categorias || nombres.isEmpty()) return;
    const QFont base = chart->property(kFuenteBase).value<QFont>();
    const QMargins margenes = chart->property(kMargenes).value<QMargins>();
    const QRectF area = chart->plotArea();
    const double lugar = area.width() / nombres.size();
    double ancho = 0;
    for (const QString& c : nombres)
        ancho = std::max(ancho, QFontMetricsF(base).horizontalAdvance(c));
    QList<QGraphicsSimpleTextItem*> textos = textosPropios(chart, kCategoria);
    // The axis keeps some padding on either side of each name.
    if (ancho <= lugar - 12) {
        categorias->setLabelsVisible(true);
        for (QGraphicsSimpleTextItem* t : textos)
            t->hide();
        if (chart->margins() != margenes) chart->setMargins(margenes);
        return;
    }
    categorias->setLabelsVisible(false);
    QFont f = base;
    const int pixeles = QFontInfo(base).pixelSize();
    f.setPixelSize(std::clamp(static_cast<int>(lugar) - 3, std::min(8, pixeles), pixeles));
    const int k = cadaCuantas(lugar, QFontMetricsF(f).height());
    double largo = 0;
    for (int i = 0; i < nombres.size(); ++i) {
        QGraphicsSimpleTextItem* t = i < textos.size() ? textos.at(i) : nullptr;
        if (!t) {
            t = new QGraphicsSimpleTextItem(nombres.at(i), chart);
            t->setData(kCategoria, i);
            t->setBrush(categorias->labelsBrush());
            t->setRotation(-90);
            textos << t;
        }
        t->setFont(f);
        t->setVisible(i % k == 0);
        const QRectF b = t->boundingRect();
        const double x = chart->mapToPosition(QPointF(i, 0), serie).x();
        // Upright, reading upwards, its end just under the axis.
        t->setPos(x - b.height() / 2, area.bottom() + 6 + b.width());
        if (t->isVisible()) largo = std::max(largo, b.width());
    }
    QMargins conNombres = margenes;
    conNombres.setBottom(margenes.bottom() + static_cast<int>(std::ceil(largo)) + 4);
    if (chart->margins() != conNombres) chart->setMargins(conNombres);
}

void ubicarEtiquetas(QChart* chart)
{
    QAbstractBarSeries* serie = serieDeBarras(chart);
    const QList<QGraphicsSimpleTextItem*> etiquetas = etiquetasDeValor(chart);
    if (!serie || etiquetas.isEmpty() || chart->plotArea().isEmpty()) return;
    const bool horizontal = serie->type() == QAbstractSeries::SeriesTypeHorizontalBar;
    const QRectF area = chart->plotArea();
    const int n = serie->barSets().isEmpty() ? 0 : serie->barSets().first()->count();
    if (n == 0) return;
    const double lugar = (horizontal ? area.height() : area.width()) / n;
    const QFont base = chart->property(kFuenteValores).value<QFont>();
    double ancho = 0;
    for (QGraphicsSimpleTextItem* t : etiquetas)
        ancho = std::max(ancho, QFontMetricsF(base).horizontalAdvance(t->text()));
    // Values wider than their bar are written upwards, in a smaller type on narrow bars, and on bars
    // narrower than even that line, one value every few bars.
    const bool girar = !horizontal && ancho > lugar * 0.95;
    QFont f = base;
    if (girar) {
        const int pixeles = QFontInfo(base).pixelSize();
        f.setPixelSize(std::clamp(static_cast<int>(lugar) - 3, std::min(8, pixeles), pixeles));
    }
    const int k = horizontal ? 1 : cadaCuantas(lugar, QFontMetricsF(f).height());
    for (QGraphicsSimpleTextItem* t : etiquetas) {
        t->setFont(f);
        t->setVisible(t->data(kPosicion).toInt() % k == 0);
    }
    auto* ejeValores =
        qobject_cast<QValueAxis*>(chart->axes(horizontal ? Qt::Horizontal : Qt::Vertical, serie).value(0));
    const bool ajustable = ejeValores && chart->property(kPasoEje).isValid();
    const double paso = chart->property(kPasoEje).toDouble();
    if (ajustable) {
        const double techo = chart->property(kMaximoEje).toDouble();
        ejeValores->setRange(ejeValores->min(), techo);
        ejeValores->setTickCount(static_cast<int>(std::lround((techo - ejeValores->min()) / paso)) + 1);
    }
    for (int intento = 0; intento < 6; ++intento) {
        double exceso = 0;
        for (QGraphicsSimpleTextItem* t : etiquetas) {
            if (!t->isVisible()) continue;
            const int i = t->data(kPosicion).toInt();
            const double v = t->data(kValor).toDouble();
            const QRectF b = t->boundingRect();
            t->setRotation(girar ? -90 : 0);
            if (horizontal) {
                const QPointF p = chart->mapToPosition(QPointF(v, i), serie);
                t->setPos(p.x() + 3, p.y() - b.height() / 2);
                exceso = std::max(exceso, p.x() + 3 + b.width() - area.right());
            } else {
                const QPointF p = chart->mapToPosition(QPointF(i, v), serie);
                if (girar) {
                    t->setPos(p.x() - b.height() / 2, p.y() - 3);
                    exceso = std::max(exceso, area.top() - (p.y() - 3 - b.width()));
                } else {
                    t->setPos(p.x() - b.width() / 2, p.y() - b.height() - 1);
                    exceso = std::max(exceso, area.top() - (p.y() - b.height() - 1));
                }
            }
        }
        // A label that would leave the plot area makes room for itself, one round step at a time
        // (a fixed range stays as it is).
        if (exceso <= 0 || !ajustable) break;
        ejeValores->setMax(ejeValores->max() + paso);
        ejeValores->setTickCount(ejeValores->tickCount() + 1);
    }
}

void alCambiarArea(QChart* chart)
{
    if (chart->property(kUbicando).toBool()) return;
    chart->setProperty(kUbicando, true);
    if (QAbstractBarSeries* serie = serieDeBarras(chart)) nombrarCategorias(chart, serie);
    ubicarEtiquetas(chart);
    chart->setProperty(kUbicando, false);
}

void armarTorta(QChart* chart, const DatosGrafico& d)
{
    auto* serie = new QPieSeries();
    double total = 0;
    for (double v : d.valores)
        total += v;
    const QString formato = d.formatoValor.isEmpty() ? QStringLiteral("##0.# %") : d.formatoValor;
    for (int i = 0; i < d.valores.size(); ++i) {
        const QString nombre = d.etiquetas.value(i).trimmed();
        QPieSlice* s = serie->append(nombre, d.valores.at(i));
        const double porcentaje = total > 0 ? d.valores.at(i) * 100.0 / total : 0;
        // The name travels with its share, so slices of equal share can be told apart.
        s->setLabel(nombre + QStringLiteral(": ") + FormatoValor(porcentaje, formato).trimmed());
        s->setLabelVisible(d.valores.at(i) > 0);
        s->setColor(ColorPaleta(i));
        s->setBorderColor(Qt::white);
        if (d.puntos > 0) s->setLabelFont(fuente(d.puntos));
    }
    chart->addSeries(serie);
    chart->legend()->setVisible(d.leyenda);
    chart->legend()->setAlignment(Qt::AlignBottom);
    const QList<QLegendMarker*> marcas = chart->legend()->markers(serie);
    for (int i = 0; i < marcas.size(); ++i)
        marcas.at(i)->setLabel(d.etiquetas.value(i).trimmed());
    if (d.puntos > 0) chart->legend()->setFont(fuente(d.puntos));
}

void armarBarras(QChart* chart, const DatosGrafico& datos)
{
    const bool horizontal = datos.tipo == DatosGrafico::Tipo::BarrasHorizontales;
    // Horizontal bars read from the top down, in the order of the table they come with: the axis
    // puts its first category at the bottom.
    DatosGrafico d = datos;
    if (horizontal) {
        std::reverse(d.etiquetas.begin(), d.etiquetas.end());
        std::reverse(d.valores.begin(), d.valores.end());
    }
    auto* set = new QBarSet(d.titulo);
    for (double v : d.valores)
        *set << (std::isnan(v) ? 0.0 : v); // no value: no bar, and "—" in place of its value
    set->setColor(ColorPaleta(d.color));
    set->setBorderColor(ColorPaleta(d.color).darker(130));
    QAbstractBarSeries* serie = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalBarSeries())
                                           : static_cast<QAbstractBarSeries*>(new QBarSeries());
    serie->append(set);
    serie->setLabelsVisible(false); // the values are written by the chart's own text items
    chart->addSeries(serie);
    chart->legend()->setVisible(false);

    auto* categorias = new QBarCategoryAxis();
    const QStringList nombres = EtiquetasLegibles(d.etiquetas);
    categorias->append(nombres);
    chart->setProperty(kNombres, nombres);
    auto* valores = new QValueAxis();
    const PartesFormato f = partes(d.formatoEje);
    QLocale region;
    if (!f.miles) region.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(region);
    chart->setLocalizeNumbers(true);
    valores->setLabelFormat(f.prefijo + QStringLiteral("%.") + QString::number(f.decimales) +
                            QLatin1Char('f') + f.sufijo);
    double menor = 0, mayor = 0;
    for (double v : d.valores) {
        if (std::isnan(v)) continue;
        menor = std::min(menor, v);
        mayor = std::max(mayor, v);
    }
    const double pasoMinimo = std::pow(10.0, -f.decimales);
    if (d.minimo && d.maximo) {
        const EscalaEje e = EscalaRedonda(*d.minimo, *d.maximo, pasoMinimo);
        valores->setRange(*d.minimo, *d.maximo);
        valores->setTickCount(
            std::max(2, static_cast<int>(std::lround((*d.maximo - *d.minimo) / e.paso)) + 1));
    } else {
        // Some room above the highest bar for its value.
        const EscalaEje e = EscalaRedonda(d.minimo.value_or(menor), mayor > 0 ? mayor * 1.08 : 0, pasoMinimo);
        valores->setRange(e.minimo, e.maximo);
        valores->setTickCount(e.marcas());
        chart->setProperty(kPasoEje, e.paso);
        chart->setProperty(kMaximoEje, e.maximo);
    }
    if (!d.tituloEje.isEmpty()) valores->setTitleText(d.tituloEje);
    if (d.puntos > 0) {
        categorias->setLabelsFont(fuente(d.puntos));
        valores->setLabelsFont(fuente(d.puntos));
        valores->setTitleFont(fuente(d.puntos));
    }
    chart->addAxis(categorias, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(valores, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    chart->setProperty(kFuenteBase, categorias->labelsFont());
    chart->setProperty(kFuenteValores, fuente(d.puntos));
    chart->setProperty(kMargenes, QVariant::fromValue(chart->margins()));
    serie->attachAxis(categorias);
    serie->attachAxis(valores);

    for (int i = 0; i < d.valores.size(); ++i) {
        // A figure without a value has no bar and says so, so that it is not read as a zero.
        const bool sinValor = std::isnan(d.valores.at(i));
        auto* t = new QGraphicsSimpleTextItem(
            sinValor ? QStringLiteral("—") : FormatoValor(d.valores.at(i), d.formatoValor).trimmed(), chart);
        t->setData(kPosicion, i);
        t->setData(kValor, sinValor ? 0.0 : d.valores.at(i));
        t->setFont(fuente(d.puntos));
        t->setBrush(Qt::black);
        t->setZValue(10);
    }
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart] { alCambiarArea(chart); });
}

} // namespace

QColor ColorPaleta(int posicion)
{
    // Ten hues far apart from one another, then again.
    static const QColor paleta[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e),
                                    QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
                                    QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                    QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
                                    QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf)};
    constexpr int n = sizeof(paleta) / sizeof(paleta[0]);
    return paleta[((posicion % n) + n) % n];
}

QStringList EtiquetasLegibles(const QStringList& nombres, int maximoCaracteres)
{
    QStringList cortos;
    for (const QString& nombre : nombres) {
        QString t = nombre.simplified();
        const int espacio = t.indexOf(QLatin1Char(' '));
        if (t.size() > maximoCaracteres && espacio > 1) t = t.left(1) + QStringLiteral(".") + t.mid(espacio);
        cortos << t;
    }
    // A shortening that two different names share is undone for both.
    for (int i = 0; i < cortos.size(); ++i)
        for (int j = i + 1; j < cortos.size(); ++j)
            if (cortos.at(i) == cortos.at(j) && nombres.at(i).simplified() != nombres.at(j).simplified()) {
                cortos[i] = nombres.at(i).simplified();
                cortos[j] = nombres.at(j).simplified();
            }
    // An axis takes each name once: repeated ones are numbered, and an empty one still takes a place.
    QStringList r;
    QSet<QString> usados;
    for (QString t : cortos) {
        if (t.isEmpty()) t = QStringLiteral(" ");
        QString u = t;
        for (int k = 2; usados.contains(u); ++k)
            u = t + QStringLiteral(" (%1)").arg(k);
        usados.insert(u);
        r << u;
    }
    return r;
}

int EscalaEje::marcas() const
{
    return std::max(2, static_cast<int>(std::lround((maximo - minimo) / paso)) + 1);
}

EscalaEje EscalaRedonda(double minimo, double maximo, double pasoMinimo)
{
    EscalaEje e;
    if (!(maximo > minimo)) maximo = minimo + std::max(pasoMinimo, 1.0);
    const double bruto = (maximo - minimo) / 5;
    const double potencia = std::pow(10.0, std::floor(std::log10(bruto)));
    e.paso = 10 * potencia;
    for (double m : {1.0, 2.0, 5.0})
        if (m * potencia >= bruto * (1 - 1e-9)) {
            e.paso = m * potencia;
            break;
        }
    e.paso = std::max(e.paso, pasoMinimo);
    e.minimo = std::floor(minimo / e.paso + 1e-9) * e.paso;
    e.maximo = std::ceil(maximo / e.paso - 1e-9) * e.paso;
    if (e.maximo <= e.minimo) e.maximo = e.minimo + e.paso;
    return e;
}

QChart* ArmarGrafico(const DatosGrafico& d)
{
    auto* chart = new QChart();
    chart->setTitle(d.titulo);
    chart->setAnimationOptions(QChart::NoAnimation);
    if (d.puntos > 0) chart->setTitleFont(fuente(d.puntos + 2, true));
    if (d.tipo == DatosGrafico::Tipo::Torta)
        armarTorta(chart, d);
    else
        armarBarras(chart, d);
    return chart;
}

void AjustarGrafico(QChart* chart)
{
    // Again while the room made for the names changes the plot area.
    for (int vez = 0; vez < 3; ++vez) {
        if (chart->layout()) chart->layout()->activate();
        alCambiarArea(chart);
    }
}

QStringList TextosDeValores(const QChart* chart)
{
    QList<QGraphicsSimpleTextItem*> t = etiquetasDeValor(chart);
    std::sort(t.begin(), t.end(),
              [](auto* a, auto* b) { return a->data(kPosicion).toInt() < b->data(kPosicion).toInt(); });
    QStringList r;
    for (QGraphicsSimpleTextItem* x : t)
        r << x->text();
    // Horizontal bars were laid out from the last value up.
    if (const QAbstractBarSeries* serie = serieDeBarras(chart);
        serie && serie->type() == QAbstractSeries::SeriesTypeHorizontalBar)
        std::reverse(r.begin(), r.end());
    return r;
}

QChartView* NuevaVistaGrafico(QWidget* padre)
{
    auto* v = new QChartView(new QChart(), padre);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumHeight(180);
    return v;
}

void MostrarGrafico(QChartView* vista, const DatosGrafico& datos)
{
    QChart* anterior = vista->chart();
    vista->setChart(ArmarGrafico(datos));
    delete anterior;
}

} // namespace ubrenova::ui
