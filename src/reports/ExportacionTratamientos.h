#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace ubrenova {

class Database;

// The treatments of a period written for the herd-management program.

struct EventoExportacion
{
    QString rp;
    QDate inicio;
    QString tipo;  // "20" start, "50" discharge
    QString dc305; // code, point and treated quarters; empty for a discharge
    QDate alta;    // start events: the discharge day
};
// Start and discharge events of mastitis treatments and of the permanent discard, by day and RP.
QList<EventoExportacion> EventosExportacion(const Database& db, const QDate& desde, const QDate& hasta);
// The file's text: five fields joined by the separator, days in the regional short format, CR LF;
// a DC305 longer than 8 characters is split over two lines (first 8; first 6 and the 9th and 10th).
QByteArray TextoExportacion(const QList<EventoExportacion>& eventos, const QString& separador);
// Writes the file beside `ruta` and renames it into place when complete, so a failure leaves any
// earlier file as it was. Throws DbError ("No se pudo escribir el archivo …: reason").
void EscribirExportacion(const QString& ruta, const QByteArray& texto);

} // namespace ubrenova
