#pragma once

#include <QDate>
#include <QString>

class QIODevice;

namespace ubrenova {

class Database;

// The farm's cases of a period (by case day) written as one animal-data-exchange collection of
// treatment programs: per case the cow, the diagnosis with its quarters and grade, one course per
// product line of its protocol, one treatment per application the shift list has due, and the milk
// (and meat) withdrawals ending where the list ends them. The document is written case by case as
// the rows are read, never held whole. Returns the number of cases written; throws DbError when the
// database or the device fails.
qint64 EscribirDocumentoIcar(const Database& db, const QDate& desde, const QDate& hasta, QIODevice& destino);

// The same document in a file, complete or not at all: it is written beside `ruta` and renamed into
// place at the end, so a failure leaves any earlier file as it was. Throws DbError.
qint64 ExportarIcar(const Database& db, const QDate& desde, const QDate& hasta, const QString& ruta);

// The farm's identifier scheme under its current settings.
QString EsquemaDeAnimales(const Database& db);

} // namespace ubrenova
