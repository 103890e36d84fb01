#pragma once

#include <QString>

namespace ubrenova {

class Database;

// Column types used by the schema. Days are Julian day numbers in DATE columns (read back by
// name as days), yes/no columns hold 1 or 0 and cannot be empty, and text compares without
// regard to letter case.
namespace tipo {
inline constexpr const char* Clave = "INTEGER PRIMARY KEY AUTOINCREMENT";
inline constexpr const char* Entero = "INTEGER";
inline constexpr const char* Real = "REAL";
inline constexpr const char* Fecha = "DATE";
inline constexpr const char* SiNo = "INTEGER NOT NULL DEFAULT 0";
inline constexpr const char* Texto = "TEXT COLLATE NOCASE";
} // namespace tipo

// Adds one of the system's discard products (kind "Descarte", one shift's withdrawal) with its
// treatment, its protocol and the link between them. A null `nombreProtocolo` leaves the protocol
// unnamed; its list name comes from the product.
void CrearDescarteDelSistema(const Database& db, const QString& producto, const QString& nombreProtocolo,
                             bool mastitis);

// Writes into a new, empty database the tables and rows that a freshly installed database file
// holds: the base tables, the one settings row, the permanent-withdrawal system product with its
// treatment, protocol and link, and a starter list of bacteria. The schema upgrade then brings
// it to the current version like any older file. One transaction: all or nothing.
void CrearArchivoInicial(const Database& db);

} // namespace ubrenova
