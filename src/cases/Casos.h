#pragma once

#include "data/Turnos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace ubrenova {

class Database;
struct Estado;

inline const QStringList kResultadosCultivo = {QStringLiteral("G -"), QStringLiteral("G +"),
                                               QStringLiteral("Sin desarrollo"),
                                               QStringLiteral("Contaminada")};
inline const QStringList kCaptionsCuartos = {QStringLiteral("D I"), QStringLiteral("D D"),
                                             QStringLiteral("T I"), QStringLiteral("T D")};

// A cow of the herd as case entry offers it (cows not culled).
struct VacaEnRodeo
{
    qint64 id = 0;
    QString rp;
    bool cronica = false, rechazo = false, ubreDesprendida = false;
    std::array<bool, 4> perdido{false, false, false, false};
};

QList<VacaEnRodeo> VacasEnRodeo(const Database& db); // by RP
// The listed cow with that RP (letter case ignored), if any.
std::optional<VacaEnRodeo> BuscarVacaEnRodeo(const Database& db, const QString& rp);
// The cow of that key, culled or not: a case's own cow, whatever number it shares with another.
std::optional<VacaEnRodeo> VacaPorId(const Database& db, qint64 rpid);
// The information lines shown when a cow is chosen: "Crónica a MC", "Rechazo", "Ubre desprendida".
QStringList NotasDeVaca(const VacaEnRodeo& v);

// A protocol offered for new cases: visible, mastitis protocols first, by display name.
struct ProtocoloOfrecido
{
    qint64 id = 0;
    QString nombre; // display name built from its products
    bool mastitis = false;
    QString nombreGuardado; // the protocol's own stored name
};
QList<ProtocoloOfrecido> ProtocolosVisibles(const Database& db);

// Whether the cow is under a mastitis treatment at that day and shift letter, with the farm's
// current number of shifts.
bool ChequeoEnCursoCarga(const Database& db, const Estado& estado, qint64 rpid, const QDate& fecha,
                         const QString& turno);
// The lines telling which earlier cases (from 21 days before the day on, any protocol) affected
// the quarter of that caption ("D I", ...), or the in-course line when a mastitis treatment runs.
QStringList ChequeoCuarto(const Database& db, const Estado& estado, qint64 rpid, const QDate& fecha,
                          const QString& turno, int cuarto);

// A case as case entry records it.
struct CasoNuevo
{
    QString rp; // the RP box's text
    QDate fecha;
    QString turno; // "M", "I", "T"; empty when no shift is chosen
    std::array<bool, 4> cuartos{false, false, false, false};
    QVariant grado;                                  // 1..3, or empty
    std::array<bool, 3> avisos{false, false, false}; // 7, 14, 21 days
    QString observaciones;
    std::optional<qint64> protocolo; // the first ticked protocol
    bool protocoloMastitis = false;
    QVariant resultadoCultivo; // only while the culture inputs are open
    QVariant bacteria;
    QVariant enfermedad; // only while the cause inputs are open
    // The listed cow the window showed for the RP when the user confirmed, or -1 when it showed
    // none: a cow deleted or culled meanwhile on another PC is not silently created again.
    qint64 vacaVista = -1;
};

struct ErrorCaso
{
    enum class Campo { RP, Protocolo, Cuartos };
    Campo campo;
    QString mensaje;
};
// The checks of a save, in order; the in-course check applies to the protocol that will be saved.
// A quarter the cow has lost is never recorded as treated.
std::optional<ErrorCaso> ValidarCaso(const Database& db, const Estado& estado, const CasoNuevo& c);

struct CasoGuardado
{
    qint64 mastitisId = 0;
    qint64 rpid = 0;
    bool vacaNueva = false;
};
// Records the case for the listed cow of that RP, creating the cow when none is listed; the cow,
// the case and its protocol link are written together or not at all. A new cow is announced to
// the open windows (AvisarCambio) once committed. The checks of ValidarCaso are made again inside
// the writing transaction, in the cow's turn, so that two PCs saving for the same cow (or the same
// new RP) at once give what one PC after the other would: a refused save throws
// EscrituraRechazada with the rule's message, and a cow the window showed that is gone or culled
// now throws CambioAjeno; nothing is written then.
CasoGuardado GuardarCaso(const Database& db, const Estado& estado, const CasoNuevo& c);

// The day's case list of one shift.
struct FilaCasoDia
{
    qint64 mastitisId = 0;
    QDate fecha;
    QString turno;
    QString rp;
    qint64 rpid = 0;
    QString protocolo;
    bool protocoloMastitis = false;
    QVariant protocoloId;
    std::array<bool, 4> cuartos{false, false, false, false};
    QVariant grado;
    std::array<bool, 3> avisos{false, false, false};
    QVariant turnos;
    QString observaciones;
    QVariant turnoHora;
    QVariant bacteriaId, enfermedadId;
    QString resultadoCultivo, bacteria, enfermedad;
};
QList<FilaCasoDia> CasosDelTurno(const Database& db, const QDate& fecha, const QString& turno);
std::optional<FilaCasoDia> LeerCaso(const Database& db, qint64 mastitisId);

// What a correction offers, so that accepting it never moves the case by accident: the cows of
// the herd and the case's own cow even when culled since; the visible protocols and the case's own
// protocol even when hidden now.
QList<VacaEnRodeo> VacasParaCorreccion(const Database& db, const FilaCasoDia& caso);
QList<ProtocoloOfrecido> ProtocolosParaCorreccion(const Database& db, const FilaCasoDia& caso);

// A correction of one recorded case.
struct Correccion
{
    qint64 mastitisId = 0;
    QDate fecha;
    QString turno;
    std::array<bool, 4> cuartos{false, false, false, false};
    QVariant grado; // empty: the stored grade stays
    std::array<bool, 3> avisos{false, false, false};
    enum class Cultivo { Borrar, Fijar, Mantener };
    Cultivo cultivo = Cultivo::Mantener;
    QVariant bacteria;        // with Fijar: the key, or 0
    QString resultadoCultivo; // with Fijar
    QVariant enfermedad;      // 0 when the cause inputs are covered
    QString observaciones;
    qint64 rpid = 0;
    qint64 protocolo = 0; // 0: none ticked
    // The case as the user saw it when the correction opened: the correction is written only if
    // the case is still so (else CambioAjeno). Without it the correction is written regardless.
    std::optional<FilaCasoDia> original;
};
// The message when the correction cannot be written: it needs a protocol.
std::optional<QString> ValidarCorreccion(const Correccion& c);
// Both updates (the case and its protocol link) together or not at all. The shift's fraction of
// the day follows the farm's current number of shifts. Throws CambioAjeno, writing nothing, when
// the case was deleted or changed since `original` was read.
void CorregirCaso(const Database& db, const Estado& estado, const Correccion& c);
// The case and its protocol link.
void BorrarCaso(const Database& db, qint64 mastitisId);

} // namespace ubrenova
