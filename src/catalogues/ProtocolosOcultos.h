#pragma once

#include "catalogues/Tratamientos.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

// The older protocol editor builds protocols from any number of catalogue treatments (one link row
// per treatment). Every write here tells the open windows that the protocols changed.

struct FilaProtocoloSimple
{
    qint64 id = 0;
    QString nombre;
    bool mastitis = false;
    QString notas;
    bool visible = true; // a new protocol shows in case entry
};

// A protocol needs a name; a link row a treatment. The dialogs ask for them before anything is written.
std::optional<QString> ValidarProtocoloSimple(const FilaProtocoloSimple& p);
std::optional<QString> ValidarDetalle(const QVariant& tratamiento);

QList<FilaProtocoloSimple> ListarProtocolosSimples(const Database& db);
std::optional<FilaProtocoloSimple> LeerProtocoloSimple(const Database& db, qint64 id);
qint64 AgregarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p);
void ModificarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p);
// The protocol and its link rows: all or nothing. (A protocol in use cannot be deleted:
// MotivoProtocoloEnUso says so.)
void BorrarProtocoloConDetalle(const Database& db, qint64 id);

struct FilaDetalle
{
    qint64 id = 0; // link row
    FilaTratamiento tratamiento;
};
QList<FilaDetalle> DetalleDeProtocolo(const Database& db, qint64 protocolo);
qint64 AgregarDetalle(const Database& db, qint64 protocolo, qint64 tratamiento);
void ModificarDetalle(const Database& db, qint64 vinculo, qint64 tratamiento);
void BorrarDetalle(const Database& db, qint64 vinculo);

} // namespace ubrenova
