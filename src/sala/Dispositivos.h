#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace ubrenova {

class Database;

// How long a pairing code shown on the desktop (or printed by the parlour server) stays good.
inline constexpr int kMinutosCodigo = 5;

// A one-time pairing code, in the clear only here, once: the database keeps its hash.
struct CodigoEmparejar
{
    QString codigo;
    QDateTime vence;
};

// A phone paired to the parlour list.
struct Dispositivo
{
    qint64 id = 0;
    QString nombre;
    QDateTime alta;
    QDateTime ultimoUso; // invalid until it first reads the list
    bool revocado = false;
};

// Makes a new one-time code valid for kMinutosCodigo minutes from `ahora`; the codes that expired
// are forgotten.
CodigoEmparejar NuevoCodigo(const Database& db, const QDateTime& ahora);

// Pairs a phone: spends the code (good once, before it expires) and records the device under
// `nombre`. Returns the device's long random token, which only the phone keeps (the database keeps
// its hash). Throws DbError with the reason, writing nothing, for an unknown, spent or expired code
// or an empty name.
QString Emparejar(const Database& db, const QString& codigo, const QString& nombre, const QDateTime& ahora);

// The paired, not revoked device the token belongs to.
std::optional<Dispositivo> DispositivoDeToken(const Database& db, const QString& token);
// Notes that the device read the list (shown on the desktop), at most once a minute.
void AnotarUso(const Database& db, const Dispositivo& d, const QDateTime& ahora);

QList<Dispositivo> ListarDispositivos(const Database& db);
// The device's token stops working at once (its row stays, marked, for the record).
void RevocarDispositivo(const Database& db, qint64 id);

// The hash the database keeps of a token or a code.
QString HashSecreto(const QString& secreto);

} // namespace ubrenova
