#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace ubrenova {

class Database;

// The farm's cell-count settings: the threshold (thousands of cells per mL) at or above which a
// cow counts as infected, and the monthly goals drawn on the trend (in %).
struct AjustesControl
{
    int umbral = 200;
    double metaNuevasInfecciones = 5;
    double metaCronicas = 10;
};
AjustesControl LeerAjustesControl(const Database& db);

// A previous test counts for a cow's change of state only when it is at most this many days old.
inline constexpr int kDiasControlAnterior = 60;

// The linear score of one count (thousands of cells per mL): log2(SCC / 100) + 3. A count under
// one thousand (a reading of 0) is taken as one thousand, where the logarithm still has a value.
double PuntajeLineal(int rcs);

// A percentage as the reports show it: one decimal, halves away from zero.
double UnDecimal(double porcentaje);

// The udder-health figures of one test day.
struct FigurasControl
{
    QDate fecha;
    int umbral = 200;
    int controladas = 0;                   // cows with a count that day
    int sobreUmbral = 0;                   // at or above the threshold
    int nuevas = 0;                        // below at the previous test, at or above now
    int cronicas = 0;                      // at or above at both tests
    int curadas = 0;                       // at or above before, below now
    int sinAnterior = 0;                   // no test in the 60 days before
    int bajoAntes = 0;                     // below the threshold at the previous test
    int conAnterior = 0;                   // with a previous test
    int sinLitros = 0;                     // cows whose litres are missing
    std::optional<double> rcsPonderado;    // Σ SCC × litres / Σ litres; plain mean when unweighted
    bool ponderado = true;                 // false: litres were missing, the mean is unweighted
    std::optional<double> puntajePromedio; // mean linear score

    std::optional<double> porcentajeSobreUmbral() const; // of the cows tested
    std::optional<double> porcentajeNuevas() const;      // of the cows below the threshold before
    std::optional<double> porcentajeCronicas() const;    // of the cows with a previous test
};

// The figures as every report lists them, in order: the name shown and the value with its
// decimals (empty: no value, e.g. a percentage of no cows). Percentages have one decimal.
struct LineaFigura
{
    QString nombre;
    std::optional<double> valor;
    int decimales = 0;
};
QList<LineaFigura> LineasFiguras(const FigurasControl& f);
// What the report says under the herd's count when it could not weigh it by litres; empty when
// it did.
QString NotaPonderacion(const FigurasControl& f);

// What a cow's state is on a test day, against its previous test.
enum class EstadoVaca { Sana, NuevaInfeccion, Cronica, Curada, SinAnteriorSana, SinAnteriorAlta };
EstadoVaca ClasificarVaca(int rcs, std::optional<int> rcsAnterior, int umbral);

// Adds the cows of one test day, one at a time, and gives its figures: the one place that holds
// the figures' rules, for the window, the command line and the prints.
class AcumuladorFiguras
{
public:
    AcumuladorFiguras(const QDate& fecha, int umbral);
    // `litros` empty or not above 0: missing; `rcsAnterior` empty: no previous test that counts.
    void agregar(int rcs, std::optional<double> litros, std::optional<int> rcsAnterior);
    FigurasControl figuras() const;

private:
    FigurasControl f_;
    double sumaRcs_ = 0, sumaRcsLitros_ = 0, sumaLitros_ = 0, sumaPuntaje_ = 0;
};

// The test days on or before `hasta`, newest first, at most `cuantos`.
QList<QDate> DiasDeControl(const Database& db, const QDate& hasta, int cuantos);

// Walks the tests of each of `dias` with the cow's previous test that counts (the latest one of
// the 60 days before): `visitar(dia, rpid, rcs, litros, rcsAnterior)`, day by day, oldest first.
// One read of the tests from the first day's look-back to the last day.
using VisitaControl =
    std::function<void(const QDate&, qint64, int, std::optional<double>, std::optional<int>)>;
void RecorrerControles(const Database& db, const QList<QDate>& dias, const VisitaControl& visitar);

// The figures of each of `dias` (any order; returned oldest first), each against the cows' tests
// of the 60 days before it. One read of the tests from the first day's look-back to the last day.
QList<FigurasControl> FigurasDeDias(const Database& db, const QList<QDate>& dias, int umbral);
FigurasControl FigurasDelDia(const Database& db, const QDate& dia, int umbral);

} // namespace ubrenova
