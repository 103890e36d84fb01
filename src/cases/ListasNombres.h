#pragma once

#include "data/AvisoCambios.h"

#include <QList>
#include <QString>

#include <optional>

namespace ubrenova {

class Database;

// The two short lists cases take names from: bacteria found by a culture, diseases behind a
// non-mastitis treatment. Cases keep only the key, so a renamed entry is renamed everywhere.
struct ListaNombres
{
    QString tabla;      // "Bacterias"
    QString clave;      // "BacteriaID"
    QString columna;    // "BacteriaNombre"
    QString referencia; // the Mastitis column that points to it
    int largo;          // longest name the column holds
    QString mensajeEnUso;
    Catalogo catalogo; // what open windows are told when the list changes
};

const ListaNombres& ListaBacterias();
const ListaNombres& ListaEnfermedades();

struct EntradaNombre
{
    qint64 id = 0;
    QString nombre;
};

QList<EntradaNombre> LeerLista(const Database& db, const ListaNombres& lista); // by name
// Names are stored as typed; a blank name changes nothing (returns 0 / does nothing).
qint64 AgregarNombre(const Database& db, const ListaNombres& lista, const QString& nombre);
void ModificarNombre(const Database& db, const ListaNombres& lista, qint64 id, const QString& nombre);
// The in-use message when a recorded case refers to the entry.
std::optional<QString> MotivoParaNoBorrarNombre(const Database& db, const ListaNombres& lista, qint64 id);
void BorrarNombre(const Database& db, const ListaNombres& lista, qint64 id);

} // namespace ubrenova
