#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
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

// Every write below tells the open windows that the cows changed (AvisarCambio), once it is
// committed.

// Adds a cow and its first lost-quarter log row ("Alta" for each lost quarter, empty otherwise;
// written even when no quarter is lost): all or nothing. Returns the new key.
qint64 AgregarVacaRodeo(const Database& db, const Vaca& v, const QDate& hoy);
// Saves the cow; a cow not culled has no culling date, reason or observations. When a lost
// quarter changed, a log row says which ("Baja" regained... see CuartosPerdidos). All or nothing.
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
void AplicarCambioMultiple(const Database& db, qint64 vaca, const CambioMultiple& c, const QDate& hoy);
qint64 AltaVacaMultiple(const Database& db, const QString& rp, const CambioMultiple& c, const QDate& hoy);

int ContarCasosDeVaca(const Database& db, qint64 vaca);
// The cow, its cases and their protocol links: all or nothing. Its lost-quarter log stays.
void BorrarVaca(const Database& db, qint64 vaca);

struct CambioCuarto
{
    QDate fecha;
    std::array<QString, 4> cuartos; // "Alta", "Baja" or empty
};
QList<CambioCuarto> HistorialCuartosPerdidos(const Database& db, qint64 vaca);

} // namespace ubrenova
