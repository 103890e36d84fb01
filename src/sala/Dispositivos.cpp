/*
 * Pairs phones with the parlour list and keeps track of them. A short random code is made on the
 * desktop with a deadline. The phone spends that code once to get a long random token, which it
 * then presents on every request. The database never stores a code or a token in the clear, only
 * their SHA-256 hex hashes. A token's lookup, its last-use stamp and revocation all key on that
 * hash.
 */
#include "sala/Dispositivos.h"

#include "data/Database.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QSqlQuery>

namespace ubrenova {

namespace {

// Letters and digits that cannot be mistaken for one another when typed from the screen.
const QString kAlfabetoCodigo = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
constexpr int kLargoCodigo = 8;
constexpr int kBytesToken = 32;

// Each of the kLargoCodigo characters is drawn on its own and uniformly from kAlfabetoCodigo,
// using the system generator.
QString codigoAlAzar()
{
    QString c;
    for (int i = 0; i < kLargoCodigo; ++i)
        c += kAlfabetoCodigo.at(QRandomGenerator::system()->bounded(kAlfabetoCodigo.size()));
    return c;
}

// The 32 random bytes are filled as eight 32-bit words. Base64url without padding turns them into
// 43 characters that can go in a URL as they are.
QString tokenAlAzar()
{
    QByteArray b(kBytesToken, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(b.data()), kBytesToken / 4);
    return QString::fromLatin1(b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The column order must match kColumnas. Times are stored as seconds since the epoch. A NULL last
// use leaves ultimoUso invalid.
Dispositivo leer(const QSqlQuery& q)
{
    Dispositivo d;
    d.id = q.value(0).toLongLong();
    d.nombre = q.value(1).toString();
    d.alta = QDateTime::fromSecsSinceEpoch(q.value(2).toLongLong());
    if (!q.value(3).isNull()) d.ultimoUso = QDateTime::fromSecsSinceEpoch(q.value(3).toLongLong());
    d.revocado = q.value(4).toInt() != 0;
    return d;
}

const QString kColumnas =
    QStringLiteral("SELECT DispositivoSalaID, DispositivoSalaNombre, DispositivoSalaAlta, "
                   "DispositivoSalaUltimoUso, DispositivoSalaRevocado FROM DispositivosSala");

} // namespace

QString HashSecreto(const QString& secreto)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(secreto.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Expired codes are deleted and the new one is inserted in the same transaction. Codes whose
// deadline is still to come, or equals `ahora`, are kept.
CodigoEmparejar NuevoCodigo(const Database& db, const QDateTime& ahora)
{
    CodigoEmparejar c{codigoAlAzar(), ahora.addSecs(kMinutosCodigo * 60)};
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("DELETE FROM CodigosSala WHERE CodigoSalaVence < ?"),
                     {ahora.toSecsSinceEpoch()});
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO CodigosSala (CodigoSalaHash, CodigoSalaVence, CodigoSalaUsado) "
                       "VALUES (?, ?, 0)"),
        {HashSecreto(c.codigo), c.vence.toSecsSinceEpoch()});
    tx.confirmar();
    return c;
}

// Both name checks run before the transaction opens. The name is measured after simplified()
// collapses its spaces, so "  Ana   1 " counts as 5 characters.
QString Emparejar(const Database& db, const QString& codigo, const QString& nombre, const QDateTime& ahora)
{
    const QString n = nombre.simplified();
    if (n.isEmpty()) throw DbError(QStringLiteral("Escriba un nombre para este teléfono."));
    if (n.size() > 40) throw DbError(QStringLiteral("El nombre del teléfono admite hasta 40 letras."));
    Transaccion tx(db);
    // The typed code is trimmed and upper-cased before hashing, so "abcd2345 " finds the code made
    // as "ABCD2345". A code stays good through the very second it expires.
    const QVariant id =
        ValorUnico(db,
                   QStringLiteral("SELECT CodigoSalaID FROM CodigosSala WHERE CodigoSalaHash = ? "
                                  "AND CodigoSalaUsado = 0 AND CodigoSalaVence >= ?"),
                   {HashSecreto(codigo.trimmed().toUpper()), ahora.toSecsSinceEpoch()});
    if (!id.isValid())
        throw DbError(QStringLiteral("El código de emparejamiento no es válido, ya se usó o venció: pida uno "
                                     "nuevo en la PC."));
    // Spending the code and recording the device happen in one transaction. If either step throws,
    // confirmar is not reached and the code can still be used.
    EjecutarConsulta(db, QStringLiteral("UPDATE CodigosSala SET CodigoSalaUsado = 1 WHERE CodigoSalaID = ?"),
                     {id});
    const QString token = tokenAlAzar();
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO DispositivosSala (DispositivoSalaNombre, DispositivoSalaHash, "
                       "DispositivoSalaAlta, DispositivoSalaRevocado) VALUES (?, ?, ?, 0)"),
        {n, HashSecreto(token), ahora.toSecsSinceEpoch()});
    tx.confirmar();
    return token;
}

std::optional<Dispositivo> DispositivoDeToken(const Database& db, const QString& token)
{
    // An empty token returns at once without querying, so it can never match a stored hash.
    if (token.isEmpty()) return std::nullopt;
    QSqlQuery q = AbrirConsulta(db,
                                kColumnas + QStringLiteral(" WHERE DispositivoSalaHash = ? AND "
                                                           "DispositivoSalaRevocado = 0"),
                                {HashSecreto(token)});
    if (!q.next()) return std::nullopt;
    return leer(q);
}

void AnotarUso(const Database& db, const Dispositivo& d, const QDateTime& ahora)
{
    // Writes are throttled. A last use at 10:00:30 with ahora at 10:01:10 (40 s) writes nothing. A
    // clock that went backwards gives a negative gap and also writes nothing.
    if (d.ultimoUso.isValid() && d.ultimoUso.secsTo(ahora) < 60) return;
    Transaccion tx(db);
    EjecutarConsulta(
        db,
        QStringLiteral(
            "UPDATE DispositivosSala SET DispositivoSalaUltimoUso = ? WHERE DispositivoSalaID = ?"),
        {ahora.toSecsSinceEpoch(), d.id});
    tx.confirmar();
}

QList<Dispositivo> ListarDispositivos(const Database& db)
{
    // Revoked devices are listed too, ordered by id, which is also the order they were paired in.
    QSqlQuery q = AbrirConsulta(db, kColumnas + QStringLiteral(" ORDER BY DispositivoSalaID"));
    QList<Dispositivo> r;
    while (q.next())
        r.append(leer(q));
    return r;
}

void RevocarDispositivo(const Database& db, qint64 id)
{
    Transaccion tx(db);
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE DispositivosSala SET DispositivoSalaRevocado = 1 WHERE DispositivoSalaID = ?"),
        {id});
    tx.confirmar();
}

} // namespace ubrenova
