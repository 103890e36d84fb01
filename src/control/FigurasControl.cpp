/*
 * Computes the udder-health figures of test days from the stored cell-count results. DiasDeControl
 * finds the test days, and RecorrerControles reads the tests of the chosen days with each cow's
 * previous test. FigurasDeDias feeds each test to one AcumuladorFiguras per day, whose figuras()
 * turns the running counts and sums into percentages, the litre-weighted count and the mean linear
 * score. LineasFiguras and NotaPonderacion put a day's figures into the rows and the note that
 * reports show.
 */
#include "control/FigurasControl.h"

#include "data/Database.h"
#include "data/SqlValues.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace ubrenova {

// With no row in Estado, the defaults of AjustesControl are returned unchanged. A threshold of 0
// or below is ignored, while the goals are taken as stored.
AjustesControl LeerAjustesControl(const Database& db)
{
    AjustesControl a;
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT EstadoUmbralRCS, EstadoMetaNuevasInfecciones, "
                                                   "EstadoMetaCronicas FROM Estado"));
    if (!q.next()) return a;
    // A setting left empty keeps its usual value; a threshold must stay a real count.
    if (!q.value(0).isNull() && q.value(0).toInt() > 0) a.umbral = q.value(0).toInt();
    if (!q.value(1).isNull()) a.metaNuevasInfecciones = q.value(1).toDouble();
    if (!q.value(2).isNull()) a.metaCronicas = q.value(2).toDouble();
    return a;
}

double PuntajeLineal(int rcs)
{
    // For example 200 gives log2(2) + 3 = 4 and 400 gives 5; 0 is raised to 1, giving about -3.64.
    return std::log2(std::max(rcs, 1) / 100.0) + 3;
}

double UnDecimal(double porcentaje)
{
    // For example 12.345 becomes 123.45, rounds to 123 and returns 12.3.
    return std::round(porcentaje * 10) / 10;
}

namespace {

std::optional<double> porcentaje(int parte, int total)
{
    // A percentage of no cows has no value instead of a division by zero; 3 of 40 gives 7.5.
    if (total <= 0) return std::nullopt;
    return parte * 100.0 / total;
}

} // namespace

std::optional<double> FigurasControl::porcentajeSobreUmbral() const
{
    return porcentaje(sobreUmbral, controladas);
}

std::optional<double> FigurasControl::porcentajeNuevas() const
{
    return porcentaje(nuevas, bajoAntes);
}

std::optional<double> FigurasControl::porcentajeCronicas() const
{
    return porcentaje(cronicas, conAnterior);
}

QList<LineaFigura> LineasFiguras(const FigurasControl& f)
{
    // Keeps an empty percentage empty and rounds the others to one decimal; the counts become
    // values as they stand.
    const auto pct = [](std::optional<double> x) {
        return x ? std::optional<double>(UnDecimal(*x)) : std::nullopt;
    };
    return {
        {QStringLiteral("Vacas controladas"), f.controladas, 0},
        {QStringLiteral("Vacas sobre el umbral"), f.sobreUmbral, 0},
        {QStringLiteral("% sobre el umbral"), pct(f.porcentajeSobreUmbral()), 1},
        {QStringLiteral("Nuevas infecciones"), f.nuevas, 0},
        {QStringLiteral("% nuevas infecciones"), pct(f.porcentajeNuevas()), 1},
        {QStringLiteral("Crónicas"), f.cronicas, 0},
        {QStringLiteral("% crónicas"), pct(f.porcentajeCronicas()), 1},
        {QStringLiteral("Curadas"), f.curadas, 0},
        {QStringLiteral("Sin control anterior"), f.sinAnterior, 0},
        {QStringLiteral("RCS ponderado"), f.rcsPonderado, 0},
        {QStringLiteral("Puntaje lineal promedio"), f.puntajePromedio, 2},
    };
}

QString NotaPonderacion(const FigurasControl& f)
{
    // No note when the count was weighted or when no cow was tested, since then there is no
    // unweighted figure to explain.
    if (f.ponderado || f.controladas == 0) return {};
    const QString vacas =
        f.sinLitros == 1 ? QStringLiteral("1 vaca") : QStringLiteral("%1 vacas").arg(f.sinLitros);
    return QStringLiteral("RCS sin ponderar: faltan los litros de %1; es el promedio simple de las vacas "
                          "controladas.")
        .arg(vacas);
}

EstadoVaca ClasificarVaca(int rcs, std::optional<int> rcsAnterior, int umbral)
{
    // With a threshold of 200, a cow at 150 before and 250 now is a new infection, 250 and 250 is
    // chronic, and 250 then 150 is cured; 200 itself counts as high.
    const bool alta = rcs >= umbral;
    if (!rcsAnterior) return alta ? EstadoVaca::SinAnteriorAlta : EstadoVaca::SinAnteriorSana;
    const bool altaAntes = *rcsAnterior >= umbral;
    if (altaAntes) return alta ? EstadoVaca::Cronica : EstadoVaca::Curada;
    return alta ? EstadoVaca::NuevaInfeccion : EstadoVaca::Sana;
}

AcumuladorFiguras::AcumuladorFiguras(const QDate& fecha, int umbral)
{
    f_.fecha = fecha;
    f_.umbral = umbral;
}

void AcumuladorFiguras::agregar(int rcs, std::optional<double> litros, std::optional<int> rcsAnterior)
{
    // Every cow counts as tested and is compared with the threshold whether or not it has a
    // previous test; its state only decides which change count grows.
    ++f_.controladas;
    if (rcs >= f_.umbral) ++f_.sobreUmbral;
    switch (ClasificarVaca(rcs, rcsAnterior, f_.umbral)) {
    case EstadoVaca::NuevaInfeccion:
        ++f_.nuevas;
        break;
    case EstadoVaca::Cronica:
        ++f_.cronicas;
        break;
    case EstadoVaca::Curada:
        ++f_.curadas;
        break;
    case EstadoVaca::SinAnteriorSana:
    case EstadoVaca::SinAnteriorAlta:
        ++f_.sinAnterior;
        break;
    case EstadoVaca::Sana:
        break;
    }
    // Only cows with a previous test enter the denominators of the chronic and new-infection
    // percentages.
    if (rcsAnterior) {
        ++f_.conAnterior;
        if (*rcsAnterior < f_.umbral) ++f_.bajoAntes;
    }
    sumaRcs_ += rcs;
    sumaPuntaje_ += PuntajeLineal(rcs);
    // A zero or negative litre reading counts as missing, and the cow then enters only the plain
    // sums.
    if (litros && *litros > 0) {
        sumaRcsLitros_ += rcs * *litros;
        sumaLitros_ += *litros;
    } else {
        ++f_.sinLitros;
    }
}

FigurasControl AcumuladorFiguras::figuras() const
{
    FigurasControl f = f_;
    // With no cows, the count and score stay empty and ponderado stays true, so no note is shown.
    if (f.controladas == 0) return f;
    // Weighting by the litres of only some cows would tilt the herd's figure towards them: with
    // any cow's litres missing, the plain mean of every cow is given instead, marked as such.
    f.ponderado = f.sinLitros == 0 && sumaLitros_ > 0;
    // Two cows at 100 with 20 L and 300 with 10 L give (2000 + 3000) / 30 ≈ 166.7 weighted. Had
    // either lacked litres, the result would be the plain (100 + 300) / 2 = 200.
    f.rcsPonderado = f.ponderado ? sumaRcsLitros_ / sumaLitros_ : sumaRcs_ / f.controladas;
    f.puntajePromedio = sumaPuntaje_ / f.controladas;
    return f;
}

QList<QDate> DiasDeControl(const Database& db, const QDate& hasta, int cuantos)
{
    // One index look-up per day: the newest day before the last one found.
    QList<QDate> dias;
    // Starts the day after hasta, so the strict comparison can still find hasta itself. Each found
    // day becomes the next upper bound, and the walk stops when no earlier day exists or cuantos
    // days are found.
    QVariant tope = Dia(hasta.addDays(1));
    while (dias.size() < cuantos) {
        const QVariant v = ValorUnico(
            db, QStringLiteral("SELECT MAX(ControlFecha) FROM Controles WHERE ControlFecha < ?"), {tope});
        if (v.isNull() || !v.isValid()) break;
        const QDate d = FechaDe(v);
        dias.append(d);
        tope = Dia(d);
    }
    return dias;
}

void RecorrerControles(const Database& db, const QList<QDate>& dias, const VisitaControl& visitar)
{
    if (dias.isEmpty()) return;
    QList<QDate> orden = dias;
    std::sort(orden.begin(), orden.end());
    const QSet<qint64> elegidos = [&] {
        QSet<qint64> s;
        for (const QDate& d : orden)
            s.insert(d.toJulianDay());
        return s;
    }();
    struct Ultimo
    {
        qint64 dia;
        int rcs;
    };
    // Each cow's latest test so far; the tests come day by day, and a cow has one a day.
    QHash<qint64, Ultimo> ultimo;
    QSqlQuery q = AbrirConsultaCorrida(
        db,
        QStringLiteral("SELECT ControlFecha, ControlRPID, ControlRCS, ControlLitros FROM Controles "
                       "WHERE ControlFecha BETWEEN ? AND ? AND ControlRCS IS NOT NULL ORDER BY ControlFecha"),
        {Dia(orden.front().addDays(-kDiasControlAnterior)), Dia(orden.back())});
    while (q.next()) {
        const qint64 dia = FechaDe(q.value(0)).toJulianDay();
        const qint64 rpid = q.value(1).toLongLong();
        const int rcs = q.value(2).toInt();
        // Tests on days not chosen are not visited, but they still update the cow's latest test
        // below.
        if (elegidos.contains(dia)) {
            std::optional<int> anterior;
            const auto it = ultimo.constFind(rpid);
            // The cow's latest test is always from an earlier day, because it is recorded only
            // after this visit. A test older than kDiasControlAnterior days leaves the cow without
            // a previous test.
            if (it != ultimo.cend() && dia - it->dia <= kDiasControlAnterior) anterior = it->rcs;
            const QVariant l = q.value(3);
            visitar(QDate::fromJulianDay(dia), rpid, rcs,
                    l.isNull() ? std::nullopt : std::optional<double>(l.toDouble()), anterior);
        }
        ultimo.insert(rpid, {dia, rcs});
    }
}

QList<FigurasControl> FigurasDeDias(const Database& db, const QList<QDate>& dias, int umbral)
{
    QList<QDate> orden = dias;
    std::sort(orden.begin(), orden.end());
    // Repeated days are dropped so each day has one accumulator, and the result comes out oldest
    // first.
    orden.erase(std::unique(orden.begin(), orden.end()), orden.end());
    QList<AcumuladorFiguras> acumuladores;
    QHash<qint64, qsizetype> posicion;
    for (const QDate& d : orden) {
        posicion.insert(d.toJulianDay(), acumuladores.size());
        acumuladores.append(AcumuladorFiguras(d, umbral));
    }
    RecorrerControles(
        db, orden,
        [&](const QDate& dia, qint64, int rcs, std::optional<double> litros, std::optional<int> anterior) {
            // Every visited day is one of orden, so its position is always in the hash.
            acumuladores[posicion.value(dia.toJulianDay())].agregar(rcs, litros, anterior);
        });
    QList<FigurasControl> r;
    for (const AcumuladorFiguras& a : acumuladores)
        r.append(a.figuras());
    return r;
}

FigurasControl FigurasDelDia(const Database& db, const QDate& dia, int umbral)
{
    return FigurasDeDias(db, {dia}, umbral).value(0, AcumuladorFiguras(dia, umbral).figuras());
}

} // namespace ubrenova
