/*
 * Reads and writes the older protocol catalogue: Protocolos rows and their TratamientosXProtocolo
 * link rows, each link naming one catalogue treatment. Listing and single reads share one SELECT
 * text and one row reader, so the column order in kProtocolos must match the indexes leer uses.
 * Each write runs in its own Transaccion, confirms it, and only then calls
 * AvisarCambio(Catalogo::Protocolos). The two validators only look at their argument and write
 * nothing.
 */
#include "catalogues/ProtocolosOcultos.h"

#include "data/AvisoCambios.h"
#include "data/Database.h"

#include <QSqlQuery>

namespace ubrenova {

namespace {

// The trailing space lets callers append a WHERE or ORDER BY clause directly; leer reads these
// five columns by index 0 to 4 in this order.
const QString kProtocolos = QStringLiteral("SELECT ProtocoloID, ProtocoloNombre, ProtocoloMastitis, "
                                           "ProtocoloNotas, ProtocoloVisible FROM Protocolos ");

// Consumes the query to its end, one FilaProtocoloSimple per row; the mastitis and visible flags
// are stored as integers, and any non-zero value reads as true. No rows give an empty list.
QList<FilaProtocoloSimple> leer(QSqlQuery& q)
{
    QList<FilaProtocoloSimple> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0,
                  q.value(3).toString(), q.value(4).toInt() != 0});
    return r;
}

} // namespace

// A name of only spaces counts as empty; the notes may stay empty.
std::optional<QString> ValidarProtocoloSimple(const FilaProtocoloSimple& p)
{
    if (p.nombre.trimmed().isEmpty()) return QStringLiteral("Debe ingresar el nombre del protocolo.");
    return std::nullopt;
}

// Refuses both an invalid QVariant (nothing chosen) and a null one.
std::optional<QString> ValidarDetalle(const QVariant& tratamiento)
{
    if (!tratamiento.isValid() || tratamiento.isNull())
        return QStringLiteral("Debe seleccionar un tratamiento.");
    return std::nullopt;
}

QList<FilaProtocoloSimple> ListarProtocolosSimples(const Database& db)
{
    QSqlQuery q = AbrirConsulta(db, kProtocolos + QStringLiteral("ORDER BY ProtocoloID"));
    return leer(q);
}

// Filters by ProtocoloID, so at most one row is expected; an id with no row gives none.
std::optional<FilaProtocoloSimple> LeerProtocoloSimple(const Database& db, qint64 id)
{
    QSqlQuery q = AbrirConsulta(db, kProtocolos + QStringLiteral("WHERE ProtocoloID = ?"), {id});
    const QList<FilaProtocoloSimple> r = leer(q);
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

// The flags are written as 1 or 0; the returned key is the one Insertar reports for the new row.
qint64 AgregarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p)
{
    Transaccion tx(db);
    const qint64 id = Insertar(
        db,
        QStringLiteral(
            "INSERT INTO Protocolos (ProtocoloNombre, ProtocoloMastitis, ProtocoloNotas, ProtocoloVisible) "
            "VALUES (?, ?, ?, ?)"),
        {p.nombre, p.mastitis ? 1 : 0, p.notas, p.visible ? 1 : 0});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
    return id;
}

// Rewrites every column of the row p.id names, visibility included; an id with no row matches
// nothing and changes nothing.
void ModificarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p)
{
    Transaccion tx(db);
    EjecutarConsulta(
        db,
        QStringLiteral(
            "UPDATE Protocolos SET ProtocoloNombre = ?, ProtocoloMastitis = ?, ProtocoloNotas = ?, "
            "ProtocoloVisible = ? WHERE ProtocoloID = ?"),
        {p.nombre, p.mastitis ? 1 : 0, p.notas, p.visible ? 1 : 0, p.id});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

// The link rows are deleted first, in the same transaction as the protocol, so no link is left
// naming a missing protocol; the treatments themselves stay.
void BorrarProtocoloConDetalle(const Database& db, qint64 id)
{
    Transaccion tx(db);
    EjecutarConsulta(
        db, QStringLiteral("DELETE FROM TratamientosXProtocolo WHERE TratamientoXProtocoloProtocoloID = ?"),
        {id});
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Protocolos WHERE ProtocoloID = ?"), {id});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

// The LEFT JOINs keep a link row whose treatment or product is gone, with those columns NULL.
// Column 0 is the link key and kColumnasTratamiento follows, hence LeerFilaTratamiento(q, 1).
// Ordering by the link key lists treatments in the order they were added.
QList<FilaDetalle> DetalleDeProtocolo(const Database& db, qint64 protocolo)
{
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("SELECT TratamientosXProtocolo.TratamientoXProtocoloID, ") + kColumnasTratamiento +
            QStringLiteral(
                " FROM TratamientosXProtocolo "
                "LEFT JOIN Tratamientos ON TratamientosXProtocolo.TratamientoXProtocoloTratamientoID = "
                "Tratamientos.TratamientoID "
                "LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = Productos.ProductoID "
                "WHERE TratamientosXProtocolo.TratamientoXProtocoloProtocoloID = ? "
                "ORDER BY TratamientosXProtocolo.TratamientoXProtocoloID"),
        {protocolo});
    QList<FilaDetalle> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), LeerFilaTratamiento(q, 1)});
    return r;
}

// Nothing is checked here; ValidarDetalle is the check for the treatment.
qint64 AgregarDetalle(const Database& db, qint64 protocolo, qint64 tratamiento)
{
    Transaccion tx(db);
    const qint64 id =
        Insertar(db,
                 QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                                "TratamientoXProtocoloTratamientoID) VALUES (?, ?)"),
                 {protocolo, tratamiento});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
    return id;
}

// Points one existing link row at another treatment; the protocol it belongs to is unchanged.
void ModificarDetalle(const Database& db, qint64 vinculo, qint64 tratamiento)
{
    Transaccion tx(db);
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE TratamientosXProtocolo SET TratamientoXProtocoloTratamientoID = ? "
                       "WHERE TratamientoXProtocoloID = ?"),
        {tratamiento, vinculo});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

// Removes only the link; the treatment row stays in the catalogue.
void BorrarDetalle(const Database& db, qint64 vinculo)
{
    Transaccion tx(db);
    EjecutarConsulta(db,
                     QStringLiteral("DELETE FROM TratamientosXProtocolo WHERE TratamientoXProtocoloID = ?"),
                     {vinculo});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

} // namespace ubrenova
