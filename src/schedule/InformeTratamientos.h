#pragma once

#include "data/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace ubrenova {

struct Estado;

// One line of the shift treatment list.
struct LineaInforme
{
    QString rp;
    QString detalle;               // the instruction for the selected shift
    QString obs;                   // the case's observations
    QVariant protocoloXMastitisID; // only on until-discharge lines (the "Alta" button acts on it)
    QVariant mastitisID;           // the case the line is about
    QDate fechaAlta;               // the case's discharge day, when it has one
    QString tipo;                  // the first product's type
    QString resultadoCultivo;
    QString bacteria;
    QString enfermedad;
};

struct FiltrosInforme
{
    bool aplicar = false;       // only "Aplicar…" lines
    bool verificarAlta = false; // only "Verificar…" lines
    bool ocultarCET = false;    // hide culture-wait lines
};

// The list for one day and one milking shift ("M", "I" or "T"), under the farm's settings: what to
// apply to which cow and quarters, whose milk to discard, who to verify for discharge, which
// culture waits, and the 7/14/21-day reminders at the end. Nothing is stored.
QList<LineaInforme> GenerarReporte(const Database& db, const Estado& estado, const QDate& fecha,
                                   const QString& turno, const FiltrosInforme& filtros = {});

// Removes the lines the checked filters hide.
void AplicarFiltros(QList<LineaInforme>& lineas, const FiltrosInforme& filtros);

// Whether the cow has a case whose span, from its day and shift to its discharge day, covers the
// shift that follows the selected one.
bool ChequeoEnCurso(const Database& db, const Estado& estado, qint64 rpid, const QDate& fecha,
                    const QString& turno);

// The cows (RP, in the list's order) with a treatment in course on `dia` recorded under another
// number of shifts a day than `turnosPorDia`: those a change of the intermediate shift concerns.
// Each keeps its own schedule; the farm is told who they are.
QStringList VacasConOtrosTurnos(const Database& db, const QDate& dia, int turnosPorDia);

// What to do when the link already has a manual discharge: refuse, replace it, or replace only
// the discharge the user saw (none, or that day) and refuse any other.
enum class AltaPrevia { Rechazar, Reemplazar, ReemplazarVista };

// The link already has a manual discharge and the caller did not ask to replace it.
class AltaYaRegistrada : public DbError
{
public:
    using DbError::DbError;
};

// Records the manual discharge ("Alta") of one treatment link at a day and shift ("M", "I", "T").
// Only an until-discharge link (permanent discard or one of the system's culture-wait products)
// is discharged, never before its case's day and shift, and an earlier discharge stays unless
// `previa` says to replace it. Throws DbError with the reason (AltaYaRegistrada for the last rule)
// and writes nothing when a rule is not met.
// With ReemplazarVista, `altaVista` is the discharge day the user saw on the line (invalid: none);
// a different one stored meanwhile by another PC throws CambioAjeno. The checks run inside the
// writing transaction, in the cow's turn.
void RegistrarAltaManual(const Database& db, qint64 protocoloXMastitisID, const QDate& fecha,
                         const QString& turno, AltaPrevia previa = AltaPrevia::Rechazar,
                         const QDate& altaVista = QDate());
// Why the link cannot be discharged at that day and shift, by every rule above but the one about an
// earlier discharge; none when it can. Asked before the user is asked to confirm.
std::optional<QString> MotivoParaNoDarAlta(const Database& db, qint64 protocoloXMastitisID,
                                           const QDate& fecha, const QString& turno);

} // namespace ubrenova
