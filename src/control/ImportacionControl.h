#pragma once

#include "control/LecturaControl.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ubrenova {

class Database;

// What the import does with one row of the file.
enum class AccionControl {
    Agregar,    // a new test day of the cow
    Reemplazar, // the cow already has a result that day, with other values
    SinCambios, // the cow already has that very result that day
    VacaNueva,  // no cow has that RP: created first, or skipped
    Rechazada   // its reason is in fila.motivo
};
QString NombreAccion(AccionControl a); // "Agregar", "Reemplazar", ...

struct FilaPrevia
{
    FilaControl fila;
    AccionControl accion = AccionControl::Rechazada;
    qint64 rpid = 0;                // the cow; 0 for a new one
    qint64 controlId = 0;           // the result replaced or left as it is
    std::optional<int> rcsAnterior; // the count the replaced result had
    std::optional<double> litrosAnterior, grasaAnterior, proteinaAnterior; // and its other fields
};

// What an import would do, before anything is written.
struct VistaPreviaControl
{
    QList<FilaPrevia> filas;        // in the file's order
    QStringList vacasNoEncontradas; // RPs of no cow, each once, in the file's order
    int cuenta(AccionControl a) const;
};

// Matches each accepted row with its cow (by RP, letter case ignored; of several, the one in the
// herd, then the newest) and with what the cow already has that day. A second row of the same cow
// and day is refused. Writes nothing.
VistaPreviaControl PrepararImportacion(const Database& db, const ArchivoControl& archivo);

struct ResultadoImportacion
{
    int agregadas = 0, reemplazadas = 0, sinCambios = 0, rechazadas = 0;
    int vacasCreadas = 0;
    int omitidas = 0; // rows of cows not found, when they are not created
};

// Throws ArchivoRechazado when the file lacks a required column (naming them) or has no row that
// can be imported.
void ExigirImportable(const ArchivoControl& archivo);

// Writes the file in one transaction: results added or replaced, with the new cows first when
// `crearVacas` (added as case entry adds them, by RP alone), else their rows left out. A field the
// file does not bring keeps the value a replaced result had. A file with required columns missing
// or with no row to import is refused whole, writing nothing. `columnasARecordar`, when not empty,
// becomes the farm's column mapping in the same transaction.
ResultadoImportacion ImportarControles(const Database& db, const ArchivoControl& archivo, bool crearVacas,
                                       const QString& columnasARecordar = QString());

// The column mapping the farm chose last; empty when none.
QString ColumnasRecordadas(const Database& db);

// Reads the file at `ruta`; without a mapping in `opciones`, with the farm's remembered one, or,
// when that does not fit this file, with the names recognised alone.
ArchivoControl LeerArchivoDelTambo(const Database& db, const QString& ruta, OpcionesLectura opciones);

} // namespace ubrenova
