/*
 * Reads and writes treatments, simple protocols and the rows linking treatments to protocols, all
 * through SQL helpers on the given Database. Every write calls AvisarCambio(Catalogo::Protocolos)
 * once its statement has run. The treatment reads share the kTratamientos SELECT and
 * leerTratamiento, which maps its nine columns starting at an offset. ValidarTratamientoSuelto
 * checks typed-in treatment fields before they become a FilaTratamiento.
 */
#include "catalogues/EditoresOcultos.h"

#include "catalogues/Protocolos.h"
#include "data/AvisoCambios.h"
#include "data/Database.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace ubrenova {

// Treatments and link rows are what protocols are made of: every write here tells the open windows
// that the protocols changed.

namespace {

// The LEFT JOIN keeps a treatment whose product row is missing, with a null product name and type.
// The trailing space lets a WHERE or ORDER BY clause be appended directly.
const QString kTratamientos = QStringLiteral(
    "SELECT Tratamientos.TratamientoID, Tratamientos.TratamientoProductoID, Productos.ProductoNombre, "
    "Productos.ProductoTipo, Tratamientos.TratamientoCantidad, Tratamientos.TratamientoFrecuencia, "
    "Tratamientos.TratamientoDescarte, Tratamientos.TratamientoDosis, Tratamientos.TratamientoNotas "
    "FROM Tratamientos LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = Productos.ProductoID ");

// Reads nine consecutive columns in kTratamientos order, starting at desde. DetalleDeProtocolo
// passes 1 because its link id takes column 0.
FilaTratamiento leerTratamiento(const QSqlQuery& q, int desde = 0)
{
    FilaTratamiento t;
    t.id = q.value(desde).toLongLong();
    t.producto = q.value(desde + 1);
    t.nombreProducto = q.value(desde + 2).toString();
    t.tipo = q.value(desde + 3).toString();
    t.cantidad = q.value(desde + 4);
    t.frecuencia = q.value(desde + 5);
    t.descarte = q.value(desde + 6);
    t.dosis = q.value(desde + 7);
    t.notas = q.value(desde + 8).toString();
    return t;
}

QVariantList valores(const FilaTratamiento& t)
{
    // The order matches the placeholders of both the INSERT and the UPDATE; ModificarTratamiento
    // appends the id for its WHERE.
    return {t.producto, t.cantidad, t.frecuencia, t.descarte, t.dosis, t.notas};
}

} // namespace

QString FilaTratamiento::etiqueta() const
{
    // A null or zero quantity gives the product name alone; any other quantity is appended after "
    // x " in regional number format.
    if (!cantidad.isNull() && cantidad.toDouble() != 0)
        return nombreProducto + QStringLiteral(" x ") + NumeroRegional(cantidad.toDouble());
    return nombreProducto;
}

QList<FilaTratamiento> ListarTratamientos(const Database& db)
{
    // Sorted by the sort key of the product name, then the name itself, then the ID, so treatments
    // of the same product keep a fixed order.
    QSqlQuery q =
        AbrirConsulta(db, kTratamientos + QStringLiteral("ORDER BY ") +
                              expr::ClaveOrden(QStringLiteral("Productos.ProductoNombre")) +
                              QStringLiteral(", Productos.ProductoNombre, Tratamientos.TratamientoID"));
    QList<FilaTratamiento> r;
    while (q.next())
        r.append(leerTratamiento(q));
    return r;
}

std::optional<ErrorTratamiento> ValidarTratamientoSuelto(const TratamientoTecleado& t)
{
    using C = ErrorTratamiento::Campo;
    const auto vacio = [](const QString& texto) { return texto.trimmed().isEmpty(); };
    const auto mayorQue = [](const QString& texto, double minimo, bool incluido) {
        const QVariant v = NumeroTecleado(texto);
        return !v.isNull() && (incluido ? v.toDouble() >= minimo : v.toDouble() > minimo);
    };
    // Fields are checked in a fixed order: product, quantity, frequency, dose, discard. Only the
    // first failure is returned, and a field is checked only while it is enabled.
    if (!t.producto.isValid() || t.producto.isNull())
        return ErrorTratamiento{C::Producto, QStringLiteral("Debe seleccionar un producto.")};
    if (t.cantidadHabilitada) {
        if (vacio(t.cantidad))
            return ErrorTratamiento{C::Cantidad, QStringLiteral("Debe cargar la cantidad.")};
        // The quantity must be strictly above 0, so "0" fails; text that NumeroTecleado cannot
        // read gives null and fails too.
        if (!mayorQue(t.cantidad, 0, false))
            return ErrorTratamiento{C::Cantidad,
                                    QStringLiteral("La cantidad debe ser un número mayor que cero.")};
    }
    if (t.frecuenciaHabilitada) {
        if (vacio(t.frecuencia))
            return ErrorTratamiento{C::Frecuencia, QStringLiteral("Debe cargar la frecuencia.")};
        // The frequency bound is inclusive: "1" passes and "0.5" fails.
        if (!mayorQue(t.frecuencia, 1, true))
            return ErrorTratamiento{C::Frecuencia,
                                    QStringLiteral("La frecuencia debe ser un número de turnos, mínimo 1.")};
    }
    if (t.dosisHabilitada) {
        if (vacio(t.dosis)) return ErrorTratamiento{C::Dosis, QStringLiteral("Debe cargar la dosis.")};
        if (!mayorQue(t.dosis, 0, false))
            return ErrorTratamiento{C::Dosis, QStringLiteral("La dosis debe ser un número mayor que cero.")};
    }
    if (t.descarteHabilitado) {
        if (vacio(t.descarte))
            return ErrorTratamiento{C::Descarte, QStringLiteral("Debe cargar el descarte.")};
        // The discard must be one to six digits after trimming: "7" passes, while "7.5", "-1" and
        // "1234567" fail.
        static const QRegularExpression entero(QStringLiteral("^\\d{1,6}$"));
        if (!entero.match(t.descarte.trimmed()).hasMatch())
            return ErrorTratamiento{C::Descarte,
                                    QStringLiteral("El descarte debe ser un número entero, sin decimales.")};
    }
    return std::nullopt;
}

std::optional<FilaTratamiento> LeerTratamiento(const Database& db, qint64 id)
{
    QSqlQuery q =
        AbrirConsulta(db, kTratamientos + QStringLiteral("WHERE Tratamientos.TratamientoID = ?"), {id});
    // Returns nullopt when no treatment has that id.
    if (!q.next()) return std::nullopt;
    return leerTratamiento(q);
}

qint64 AgregarTratamientoSuelto(const Database& db, const FilaTratamiento& t)
{
    const qint64 id = Insertar(
        db,
        QStringLiteral(
            "INSERT INTO Tratamientos (TratamientoProductoID, TratamientoCantidad, TratamientoFrecuencia, "
            "TratamientoDescarte, TratamientoDosis, TratamientoNotas) VALUES (?, ?, ?, ?, ?, ?)"),
        valores(t));
    AvisarCambio(Catalogo::Protocolos);
    return id;
}

void ModificarTratamiento(const Database& db, const FilaTratamiento& t)
{
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE Tratamientos SET TratamientoProductoID = ?, TratamientoCantidad = ?, "
                       "TratamientoFrecuencia = ?, TratamientoDescarte = ?, TratamientoDosis = ?, "
                       "TratamientoNotas = ? WHERE TratamientoID = ?"),
        valores(t) << t.id);
    AvisarCambio(Catalogo::Protocolos);
}

std::optional<QString> MotivoParaNoBorrarTratamiento(const Database& db, qint64 id)
{
    // A treatment is in use if any link names it in either of the two treatment columns.
    if (ValorUnico(
            db,
            QStringLiteral(
                "SELECT COUNT(*) FROM TratamientosXProtocolo WHERE TratamientoXProtocoloTratamientoID = ? "
                "OR TratamientoXProtocoloTratamientoID2 = ?"),
            {id, id})
            .toInt() > 0)
        return QStringLiteral("El tratamiento tiene protocolos asociados. No es posible borrarlo.");
    return std::nullopt;
}

void BorrarTratamiento(const Database& db, qint64 id)
{
    // Nothing here checks usage; MotivoParaNoBorrarTratamiento is the separate check.
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Tratamientos WHERE TratamientoID = ?"), {id});
    AvisarCambio(Catalogo::Protocolos);
}

QList<FilaProtocoloSimple> ListarProtocolosSimples(const Database& db)
{
    QSqlQuery q = AbrirConsulta(
        db, QStringLiteral("SELECT ProtocoloID, ProtocoloNombre, ProtocoloMastitis, ProtocoloNotas, "
                           "ProtocoloVisible FROM Protocolos ORDER BY ProtocoloID"));
    QList<FilaProtocoloSimple> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0,
                  q.value(3).toString(), q.value(4).toInt() != 0});
    return r;
}

qint64 AgregarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p)
{
    // The booleans are written as 1 or 0.
    const qint64 id = Insertar(
        db,
        QStringLiteral(
            "INSERT INTO Protocolos (ProtocoloNombre, ProtocoloMastitis, ProtocoloNotas, ProtocoloVisible) "
            "VALUES (?, ?, ?, ?)"),
        {p.nombre, p.mastitis ? 1 : 0, p.notas, p.visible ? 1 : 0});
    AvisarCambio(Catalogo::Protocolos);
    return id;
}

void ModificarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p)
{
    EjecutarConsulta(
        db,
        QStringLiteral(
            "UPDATE Protocolos SET ProtocoloNombre = ?, ProtocoloMastitis = ?, ProtocoloNotas = ?, "
            "ProtocoloVisible = ? WHERE ProtocoloID = ?"),
        {p.nombre, p.mastitis ? 1 : 0, p.notas, p.visible ? 1 : 0, p.id});
    AvisarCambio(Catalogo::Protocolos);
}

std::optional<QString> MotivoParaNoBorrarProtocoloSimple(const Database& db, qint64 id)
{
    // Only references from ProtocolosXMastitis block the delete; the protocol's own treatment
    // links do not.
    if (ValorUnico(db,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM ProtocolosXMastitis WHERE ProtocoloXMastitisProtocoloID = ?"),
                   {id})
            .toInt() > 0)
        return QStringLiteral("El protocolo seleccionado está en uso, no se puede eliminar");
    return std::nullopt;
}

void BorrarProtocoloConDetalle(const Database& db, qint64 id)
{
    // The links are deleted before the protocol, inside one transaction. If either delete throws,
    // confirmar and AvisarCambio are never reached.
    Transaccion tx(db);
    EjecutarConsulta(
        db, QStringLiteral("DELETE FROM TratamientosXProtocolo WHERE TratamientoXProtocoloProtocoloID = ?"),
        {id});
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Protocolos WHERE ProtocoloID = ?"), {id});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

QList<FilaDetalle> DetalleDeProtocolo(const Database& db, qint64 protocolo)
{
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT TratamientosXProtocolo.TratamientoXProtocoloID, Tratamientos.TratamientoID, "
            "Tratamientos.TratamientoProductoID, Productos.ProductoNombre, Productos.ProductoTipo, "
            "Tratamientos.TratamientoCantidad, Tratamientos.TratamientoFrecuencia, "
            "Tratamientos.TratamientoDescarte, "
            "Tratamientos.TratamientoDosis, Tratamientos.TratamientoNotas FROM TratamientosXProtocolo "
            "LEFT JOIN Tratamientos ON TratamientosXProtocolo.TratamientoXProtocoloTratamientoID = "
            "Tratamientos.TratamientoID "
            "LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = Productos.ProductoID "
            "WHERE TratamientosXProtocolo.TratamientoXProtocoloProtocoloID = ? "
            "ORDER BY TratamientosXProtocolo.TratamientoXProtocoloID"),
        {protocolo});
    QList<FilaDetalle> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), leerTratamiento(q, 1)});
    return r;
}

qint64 AgregarDetalle(const Database& db, qint64 protocolo, qint64 tratamiento)
{
    const qint64 id =
        Insertar(db,
                 QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                                "TratamientoXProtocoloTratamientoID) VALUES (?, ?)"),
                 {protocolo, tratamiento});
    AvisarCambio(Catalogo::Protocolos);
    return id;
}

void ModificarDetalle(const Database& db, qint64 vinculo, qint64 tratamiento)
{
    // Points an existing link at another treatment; the protocol it belongs to stays the same.
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE TratamientosXProtocolo SET TratamientoXProtocoloTratamientoID = ? "
                       "WHERE TratamientoXProtocoloID = ?"),
        {tratamiento, vinculo});
    AvisarCambio(Catalogo::Protocolos);
}

void BorrarDetalle(const Database& db, qint64 vinculo)
{
    // Removes only the link; the treatment itself stays.
    EjecutarConsulta(db,
                     QStringLiteral("DELETE FROM TratamientosXProtocolo WHERE TratamientoXProtocoloID = ?"),
                     {vinculo});
    AvisarCambio(Catalogo::Protocolos);
}

} // namespace ubrenova
