#pragma once

#include <QStringList>

namespace ubrenova {

class Database;

// What the open database lacks of the schema this version builds (a fresh file brought up to
// date): each table as a real table with every one of its columns, and each saved query as a
// view. Names are compared without regard to letter case. Empty when nothing is missing; otherwise
// one line per gap ("tabla Bacterias", "columna Mastitis.MastitisTurnoHora", "vista vHistorial").
QStringList FaltasDeEsquema(const Database& db);

// The farm's own tables (in the order a new file creates them) and saved queries, as this version
// builds them.
QStringList TablasVigentes();
// Every table and index of the open file as the engine keeps its definition ("table Mastitis
// CREATE TABLE ..."), sorted, blanks folded; DefinicionesVigentes() gives the same for the schema
// this version builds. Equal lists: the file's schema is the program's own, constraints included.
QStringList DefinicionesDe(const Database& db);
QStringList DefinicionesVigentes();
QStringList VistasVigentes();

} // namespace ubrenova
