#pragma once

#include "data/Concurrencia.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace ubrenova {

class Database;

inline const QStringList kMotivosBaja = {QString(), QStringLiteral("Muerta"), QStringLiteral("Venta"),
                                         QStringLiteral("Transferida"), QStringLiteral("Otro")};

// A cow of the herd, as the herd window lists and edits it.
struct Vaca
{
    qint64 id = 0;
    QString rp;
    QVariant litros;
    bool cronica = false, rechazo = false, ubreDesprendida = false;
    std::array<bool, 4> perdido{false, false, false, false}; // DI, DD, TI, TD
    QDate bajaFecha;                                         // invalid while the cow is in the herd
    QString bajaCondicion; // "Muerta", "Venta", "Transferida", "Otro" or empty
    QString bajaMotivo;    // observations of the culling
};

// Cows by RP; optionally without the culled ones and/or only those with a lost quarter.
QList<Vaca> ListarVacas(const Database& db, bool ocultarBajas, bool soloCuartosPerdidos);
std::optional<Vaca> LeerVaca(const Database& db, qint64 id);
// Whether a cow (culled or not) has that RP, letter case ignored.
bool ExisteRP(const Database& db, const QString& rp);
// The cow with that RP, letter case ignored, culled or not; of several, one still in the herd
// first, then the newest.
std::optional<Vaca> BuscarVacaPorRP(const Database& db, const QString& rp);

// The message when the cow is culled without a reason ("Muerta", "Venta", ...).
std::optional<QString> ValidarBaja(const Vaca& v);
// Why a cow with that RP cannot be added: the RP is blank, or a cow still in the herd already has
// it, letter case ignored. A culled cow's number may be given again, as case entry does.
std::optional<QString> MotivoParaNoAgregarVaca(const Database& db, const QString& rp);
// When another cow has the same RP (a culled one and its successor in the herd): which of the two
// this one is and what the other is; else empty.
QString AvisoRPRepetido(const Database& db, const Vaca& v);

// Every write below tells the open windows that the cows changed (AvisarCambio), once it is
// committed.

// Adds a cow and, when it has lost quarters, its first lost-quarter log row ("Alta" for each lost
// quarter): all or nothing. Returns the new key.
qint64 AgregarVacaRodeo(const Database& db, const Vaca& v, const QDate& hoy);
// Saves the cow, only if it is still as `anterior` (read when the user started editing) says:
// else throws CambioAjeno, with the cow's current values, and writes nothing. A cow not culled has no culling
// date, reason or observations. When a lost quarter changed, a log row says which ("Baja" regained... see
// CuartosPerdidos). All or nothing.
void ModificarVaca(const Database& db, const Vaca& nueva, const Vaca& anterior, const QDate& hoy);

// What a multiple modification adds to each listed cow: the ticked flags (never clears one) and,
// when `baja`, the culling.
struct CambioMultiple
{
    bool cronica = false, rechazo = false, ubreDesprendida = false;
    std::array<bool, 4> perdido{false, false, false, false};
    bool baja = false;
    QDate bajaFecha;
    QString bajaCondicion, bajaMotivo;
};
// A cow a multiple modification wrote, in the order of the RP list; `nueva` when it added it.
struct VacaModificada
{
    qint64 id = 0;
    bool nueva = false;
};
// Applies the change to each cow the RP list names, one line each: lines are trimmed and blank ones
// skipped. A number names, letter case ignored, the cow in the herd with it, else the first of
// `mostradas` (the cows the user sees, {key, RP}, in the order shown) with it, else any cow with
// it (BuscarVacaPorRP); a number of no cow becomes a new cow, with the change, when `darAlta(rp)`
// says so. Every question is asked
// before anything is written; a number repeated after its new cow was accepted names that cow.
// Then the whole list is written in one transaction: all the cows or none. Each write logs the
// ticked lost quarters the cow had not lost yet ("Alta"), as a new cow does; none, no log row.
QList<VacaModificada> ModificacionMultiple(const Database& db, const QStringList& lineas,
                                           const QList<QPair<qint64, QString>>& mostradas,
                                           const CambioMultiple& c, const QDate& hoy,
                                           const std::function<bool(const QString& rp)>& darAlta);

int ContarCasosDeVaca(const Database& db, qint64 vaca);
// The number of cases changed between the question and the deletion (another PC recorded or
// deleted one); nothing was deleted. `casos` is the number now.
class CasosCambiados : public CambioAjeno
{
public:
    CasosCambiados(const QString& mensaje, int casos) : CambioAjeno(mensaje), casos(casos) {}
    int casos;
};
// The cow, its cases, their protocol links and its test-day results: all or nothing. Its
// lost-quarter log stays. With
// `casosConfirmados` (the number the user was told), deletes only if the cow has exactly that
// many cases, else throws CasosCambiados.
void BorrarVaca(const Database& db, qint64 vaca, std::optional<int> casosConfirmados = std::nullopt);

struct CambioCuarto
{
    QDate fecha;
    std::array<QString, 4> cuartos; // "Alta", "Baja" or empty
};
QList<CambioCuarto> HistorialCuartosPerdidos(const Database& db, qint64 vaca);

} // namespace ubrenova
