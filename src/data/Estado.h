#pragma once

#include <QString>

namespace ubrenova {

class Database;

// The farm's settings: the one row of table Estado, read live by every screen.
struct Estado
{
    QString tambo;                    // farm name
    bool prefTurnoIntermedio = false; // an intermediate milking shift exists
    QString tm, ti, tt;               // display names of the shifts M, I, T
    QString separadorCSV;             // field separator of the treatment export
    QString codigoEstablecimiento;    // official code of the establishment: the farm's identifier scheme
    int vo = 0;                       // cows in milk (edited by the prevalence window)
};

// Throws DbError when the row cannot be read.
Estado LeerEstado(const Database& db);
// Writes every setting but the cow count; both tell the open windows (and, on a server, the other
// PCs) that the settings changed.
void GuardarEstado(const Database& db, const Estado& e);
void GuardarVO(const Database& db, int vo);

// The display name of a shift letter ("M", "I", "T") under these settings.
QString NombreTurno(const Estado& e, const QString& letra);

} // namespace ubrenova
