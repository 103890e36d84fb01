/*
 * Reads, checks and writes rows of the Productos table. Every reader appends to one SELECT of
 * seven columns and sends the rows through `leer`, which maps them by position. The writers first
 * turn the dialog's official data into values for the database (an empty registration or a
 * withdrawal of 0 becomes NULL). They then write inside a Transaccion and, except for the price
 * setter, raise a Productos change notice after confirming. The `Motivo…` functions return a
 * refusal message, or nothing when the action is allowed, and do not write anything.
 */
#include "catalogues/Productos.h"

#include "data/AvisoCambios.h"
#include "data/Database.h"
#include "data/TextoEspanol.h"

#include <QSqlQuery>

namespace ubrenova {

namespace {

// The column order here is the order `leer` reads by index (0 to 6). The trailing space lets
// callers append WHERE or ORDER BY directly.
const QString kColumnas =
    QStringLiteral("SELECT ProductoID, ProductoNombre, ProductoTipo, ProductoSistema, ProductoPrecio, "
                   "ProductoRegistro, ProductoRetiroCarne FROM Productos ");

// Fills each Producto by aggregate order: id, name, type, system flag, price, registration,
// withdrawal. The price stays a QVariant so that a NULL price remains NULL, while a NULL
// withdrawal reads as 0, the struct's "none given".
QList<Producto> leer(QSqlQuery& q)
{
    QList<Producto> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                  q.value(3).toInt() != 0, q.value(4), q.value(5).toString(), q.value(6).toInt()});
    return r;
}

// NULL for what was not given, so that the export leaves it out.
QVariant registro(const DatosOficialesProducto& o)
{
    const QString r = o.registro.trimmed();
    // Example: "  " becomes a NULL string and " AB1 " is stored as "AB1".
    return r.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(r);
}

// Runs before any transaction is opened, so an out-of-range value throws before anything is
// written. Example: 0 becomes a NULL int, 30 is stored as 30, and 366 (or -1) throws.
QVariant retiroCarne(const DatosOficialesProducto& o)
{
    if (o.retiroCarne < 0 || o.retiroCarne > kMaxRetiroCarne)
        throw DbError(QStringLiteral("El retiro de carne debe ser de 0 a %1 días.").arg(kMaxRetiroCarne));
    return o.retiroCarne > 0 ? QVariant(o.retiroCarne) : QVariant(QMetaType(QMetaType::Int));
}

} // namespace

QList<Producto> ListarProductos(const Database& db)
{
    // Raw name and id follow the sort key so that rows with equal keys still come out in a fixed
    // order.
    QSqlQuery q = AbrirConsulta(db, kColumnas + QStringLiteral("ORDER BY ") +
                                        expr::ClaveOrden(QStringLiteral("ProductoNombre")) +
                                        QStringLiteral(", ProductoNombre, ProductoID"));
    return leer(q);
}

QList<Producto> ProductosDeTipo(const Database& db, const QStringList& tipos, bool incluirSistema,
                                bool excluirTipos)
{
    // "1 = 1" lets every filter below begin with AND, whichever of them apply.
    QString sql = kColumnas + QStringLiteral("WHERE 1 = 1 ");
    QVariantList p;
    // With no types given there is no type filter, and excluirTipos has no effect.
    if (!tipos.isEmpty()) {
        QStringList marcas;
        for (const QString& t : tipos) {
            marcas << QStringLiteral("?");
            p << t;
        }
        // NOT IN never matches a NULL type, so the IS NULL branch keeps untyped products in the
        // list. Example with two types: "AND (ProductoTipo IS NULL OR ProductoTipo NOT IN (?, ?))
        // ".
        sql += excluirTipos ? QStringLiteral("AND (ProductoTipo IS NULL OR ProductoTipo NOT IN (")
                            : QStringLiteral("AND (ProductoTipo IN (");
        sql += marcas.join(QStringLiteral(", ")) + QStringLiteral(")) ");
    }
    if (!incluirSistema) sql += QStringLiteral("AND NOT ProductoSistema ");
    sql += QStringLiteral("ORDER BY ") + expr::ClaveOrden(QStringLiteral("ProductoNombre")) +
           QStringLiteral(", ProductoNombre, ProductoTipo, ProductoID");
    QSqlQuery q = AbrirConsulta(db, sql, p);
    return leer(q);
}

std::optional<Producto> LeerProducto(const Database& db, qint64 id)
{
    QSqlQuery q = AbrirConsulta(db, kColumnas + QStringLiteral("WHERE ProductoID = ?"), {id});
    const QList<Producto> r = leer(q);
    // No matching row gives nullopt; otherwise the first row read is returned.
    if (r.isEmpty()) return std::nullopt;
    return r.first();
}

std::optional<QString> ValidarNombreProducto(const QString& nombre)
{
    // A name of only spaces counts as blank.
    if (nombre.trimmed().isEmpty()) return QStringLiteral("Debe ingresar el nombre del producto.");
    return std::nullopt;
}

qint64 AgregarProducto(const Database& db, const QString& nombre, const QString& tipo,
                       const DatosOficialesProducto& oficiales)
{
    const QVariant dias = retiroCarne(oficiales);
    Transaccion tx(db);
    // ProductoSistema is written as 0, so products added here are never system products.
    const qint64 id =
        Insertar(db,
                 QStringLiteral("INSERT INTO Productos (ProductoNombre, ProductoTipo, ProductoSistema, "
                                "ProductoRegistro, ProductoRetiroCarne) VALUES (?, ?, 0, ?, ?)"),
                 {nombre, tipo, registro(oficiales), dias});
    tx.confirmar();
    AvisarCambio(Catalogo::Productos);
    return id;
}

void ModificarProducto(const Database& db, qint64 id, const QString& nombre, const QString& tipo,
                       const DatosOficialesProducto& oficiales)
{
    const QVariant dias = retiroCarne(oficiales);
    Transaccion tx(db);
    // The system flag and the price are left as they were; the price changes only through
    // FijarPrecioProducto.
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE Productos SET ProductoNombre = ?, ProductoTipo = ?, ProductoRegistro = ?, "
                       "ProductoRetiroCarne = ? WHERE ProductoID = ?"),
        {nombre, tipo, registro(oficiales), dias, id});
    tx.confirmar();
    AvisarCambio(Catalogo::Productos);
}

// Unlike the other writers, this one raises no Productos change notice.
void FijarPrecioProducto(const Database& db, qint64 id, const QVariant& precio)
{
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("UPDATE Productos SET ProductoPrecio = ? WHERE ProductoID = ?"),
                     {precio, id});
    tx.confirmar();
}

std::optional<QString> MotivoParaBloquearProductos(const QString& nombreActual)
{
    // This is an exact comparison with the stored name, with no trimming or case folding.
    if (nombreActual == kDescartePermanente)
        return QStringLiteral("El producto \"%1\" está definido por el sistema, no se puede modificar")
            .arg(kDescartePermanente);
    return std::nullopt;
}

std::optional<QString> MotivoParaNoModificarProducto(bool sistema)
{
    if (sistema) return QStringLiteral("Producto predeterminado. No es posible editarlo.");
    return std::nullopt;
}

std::optional<QString> MotivoParaNoBorrarProducto(const Database& db, qint64 id)
{
    // An id with no row passes the system check and goes on to the usage count.
    const std::optional<Producto> p = LeerProducto(db, id);
    if (p && p->sistema) return QStringLiteral("Producto predeterminado. No es posible borrarlo.");
    if (ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Tratamientos WHERE TratamientoProductoID = ?"),
                   {id})
            .toInt() > 0)
        return QStringLiteral("El producto tiene tratamientos asociados. No es posible borrarlo.");
    return std::nullopt;
}

// Deletes without checking; the refusals are in MotivoParaNoBorrarProducto.
void BorrarProducto(const Database& db, qint64 id)
{
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Productos WHERE ProductoID = ?"), {id});
    tx.confirmar();
    AvisarCambio(Catalogo::Productos);
}

} // namespace ubrenova
