#include "data/Concurrencia.h"

#include "data/TextoEspanol.h"

#include <QCryptographicHash>

namespace ubrenova {

namespace {

// Two spaces of keys, so that a cow's key and an RP's digest never meet. A shared key between two
// different cows (a digest collision) only makes one wait for the other.
constexpr int kEspacioVaca = 7301;
constexpr int kEspacioRP = 7302;

void turno(const Database& db, int espacio, qint32 clave)
{
    // Empty on a file: BEGIN IMMEDIATE already holds the whole of it.
    const QString turno = db.dialecto().turnoDeClave();
    if (!turno.isEmpty()) EjecutarConsulta(db, turno, {espacio, clave});
}

} // namespace

void TurnoDeVaca(const Database& db, qint64 rpid)
{
    turno(db, kEspacioVaca, static_cast<qint32>(rpid & 0x7fffffff));
}

void TurnoDeRP(const Database& db, const QString& rp)
{
    const QByteArray h =
        QCryptographicHash::hash(PlegarTexto(rp.trimmed()).toUtf8(), QCryptographicHash::Sha256);
    quint32 clave = 0;
    for (int i = 0; i < 4; ++i)
        clave = (clave << 8) | static_cast<unsigned char>(h.at(i));
    turno(db, kEspacioRP, static_cast<qint32>(clave & 0x7fffffffu));
}

} // namespace ubrenova
