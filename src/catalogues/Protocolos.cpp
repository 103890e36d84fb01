/*
 * Lists protocols, each with its first and optional second treatment, derives their display texts,
 * decides which inputs each product type enables, and checks and saves what the protocol editor
 * returns. LeerProtocoloParaEditar turns a listed row into an EntradaProtocolo. GuardarProtocolo
 * later takes that same entry as `original` and compares it with a fresh read of the stored
 * protocol, so a change another user made in the meantime is refused instead of overwritten.
 * ValidarProtocolo and MotivoCodigoRepetido serve the dialog, and GuardarProtocolo repeats the
 * name and code checks inside its transaction. Every writer confirms its transaction before
 * raising the Protocolos change notice.
 */
#include "catalogues/Protocolos.h"

#include "data/NumeroTecleado.h"

#include "data/AvisoCambios.h"
#include "data/Concurrencia.h"
#include "data/Database.h"
#include "data/Dominio.h"
#include "data/UnionProtocolo.h"

#include <QSqlQuery>

namespace ubrenova {

QString FilaProtocolo::cNombre() const
{
    // A CET protocol that is not the system's has no first-treatment label.
    if (tipo == kTipoCet && !sistema) return {};
    if (tipo == kTipoDescarte) {
        if (producto1 == kDescartePermanente) return kDescartePermanente;
        // Example: descarte1 = 4 gives "4 turnos"; a NULL withdrawal gives " turnos".
        return (descarte1.isNull() ? QString() : descarte1.toString()) + QStringLiteral(" turnos");
    }
    return producto1;
}

QString FilaProtocolo::cMas() const
{
    // An id counts as filled only when it is not NULL and not 0.
    const auto lleno = [](const QVariant& v) { return !v.isNull() && v.toLongLong() != 0; };
    return lleno(tratamiento1) && lleno(tratamiento2) ? QStringLiteral("+") : QString();
}

QList<FilaProtocolo> ListarProtocolos(const Database& db)
{
    // The system's products show the kind of protocol they make: the permanent withdrawal a discard,
    // the others a culture and wait.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT Protocolos.ProtocoloID, Productos.ProductoSistema, Protocolos.ProtocoloMastitis, "
            "Protocolos.ProtocoloVisible, Tratamientos.TratamientoCantidad, "
            "Tratamientos.TratamientoDescarte, "
            "CASE WHEN Productos.ProductoSistema THEN (CASE WHEN Productos.ProductoNombre = ? "
            "THEN ? ELSE ? END) ELSE Productos.ProductoTipo END AS tipo, "
            "Productos.ProductoNombre, "
            "Tratamientos_1.TratamientoCantidad, Productos_1.ProductoTipo, Productos_1.ProductoNombre, "
            "Tratamientos_1.TratamientoDescarte, TratamientosXProtocolo.TratamientoXProtocoloTratamientoID, "
            "TratamientosXProtocolo.TratamientoXProtocoloTratamientoID2, Protocolos.ProtocoloNombre, "
            "Protocolos.ProtocoloCodigo "
            "FROM Protocolos") +
            sql::UnirTratamientosDeProtocolo(QStringLiteral("Protocolos.ProtocoloID")) +
            QStringLiteral(" ORDER BY Protocolos.ProtocoloMastitis DESC, Protocolos.ProtocoloVisible DESC, "
                           "Protocolos.ProtocoloID"),
        {kDescartePermanente, kTipoDescarte, kTipoCet});
    // The value indices below follow the SELECT's column order, 0 to 15.
    QList<FilaProtocolo> r;
    while (q.next()) {
        FilaProtocolo f;
        f.id = q.value(0).toLongLong();
        f.sistema = q.value(1).toInt() != 0;
        f.mastitis = q.value(2).toInt() != 0;
        f.visible = q.value(3).toInt() != 0;
        f.cantidad1 = q.value(4);
        f.descarte1 = q.value(5);
        f.tipo = q.value(6).toString();
        f.producto1 = q.value(7).toString();
        f.cantidad2 = q.value(8);
        f.tipo2 = q.value(9).toString();
        f.producto2 = q.value(10).toString();
        f.descarte2 = q.value(11);
        f.tratamiento1 = q.value(12);
        f.tratamiento2 = q.value(13);
        f.nombre = q.value(14).toString();
        f.codigo = q.value(15);
        r.append(f);
    }
    return r;
}

ProductosDeProtocolo ProductosParaProtocolo(const Database& db, bool mastitis, bool nuevo)
{
    ProductosDeProtocolo r;
    // For mastitis, tubes and injectables are offered, system products included. Otherwise every
    // type except tube is offered (untyped included), and system products only when the protocol
    // is not new. The second product is always an injectable.
    r.primero = mastitis ? ProductosDeTipo(db, {kTipoPomo, kTipoInyectable})
                         : ProductosDeTipo(db, {kTipoPomo}, !nuevo, true);
    r.segundo = ProductosDeTipo(db, {kTipoInyectable});
    return r;
}

bool SegundoProductoQuitable(EntradaProtocolo::Modo)
{
    // The mode is ignored: every mode allows taking the second product out.
    return true;
}

Habilitacion HabilitaCampos(const QString& tipo)
{
    // Starts from Habilitacion's defaults; a type matching none of the branches keeps them
    // unchanged.
    Habilitacion h;
    if (tipo == kTipoPomo) {
        h.dosis = false;
        // A tube's dose is locked and shown as "1".
        h.dosisFija = QStringLiteral("1");
    } else if (tipo == kTipoDescarte) {
        // A discard locks quantity, interval and dose, empties only the first two, and allows no
        // second product.
        h.cantidad = h.frecuencia = h.dosis = false;
        h.vaciarCantidad = h.vaciarFrecuencia = true;
        h.segundo = false;
    } else if (tipo == kTipoCet) {
        h.cantidad = h.frecuencia = h.dosis = false;
        h.vaciarCantidad = h.vaciarFrecuencia = h.vaciarDosis = true;
    }
    return h;
}

bool IntervaloFijoPorCantidad(const QString& tipo, const QString& cantidad)
{
    // This is an exact text match: "1" qualifies, but "01" or " 1" do not.
    return tipo == kTipoPomo && cantidad == QStringLiteral("1");
}

namespace {

// Applications and shifts are whole numbers of at least 1 ("0", "0,5" or "1.5" would leave the case
// without its lines on the treatment list, or with another count than the one typed); the dose
// takes the regional decimal separator.
const ReglaNumero kCantidad{
    ClaseNumero::Entero, 1, true,
    QStringLiteral("La cantidad debe ser un número entero de aplicaciones, mínimo 1.")};
// This differs from kIntervalo only in the final period; it is used for the second treatment.
const ReglaNumero kIntervalo{ClaseNumero::Entero, 1, true,
                             QStringLiteral("Debe cargar el intervalo, mínímo 1 turno.")};
const ReglaNumero kIntervalo2{ClaseNumero::Entero, 1, true,
                              QStringLiteral("Debe cargar el intervalo, mínimo 1 turno")};
const ReglaNumero kDescarte{ClaseNumero::Entero, 1, true,
                            QStringLiteral("Debe cargar el descarte, mínimo 1 turno.")};
const ReglaNumero kDosis{ClaseNumero::Decimal, 0, false,
                         QStringLiteral("La dosis debe ser un número mayor que cero, con coma decimal.")};

bool vacio(const QString& texto)
{
    // A text made only of spaces counts as empty.
    return texto.trimmed().isEmpty();
}

} // namespace

std::optional<ErrorProtocolo> ValidarProtocolo(const EntradaProtocolo& e)
{
    using C = ErrorProtocolo::Campo;
    const TratamientoEditado& a = e.primero;
    // The first product is checked before any number box, so it is always the first error
    // reported.
    if (a.producto.isNull() || !a.producto.isValid())
        return ErrorProtocolo{C::Producto1, QStringLiteral("Debe seleccionar un producto.")};
    // Each number box in order: first the empty box with its own message, then the rule.
    const auto revisar = [](const TratamientoEditado& t, C cantidad, C frecuencia, C dosis, C descarte,
                            const ReglaNumero& intervalo) -> std::optional<ErrorProtocolo> {
        // The entries hold references to the treatment's texts and to the rules; they live only
        // for this one call of `revisar`.
        const struct
        {
            bool habilitado;
            const QString& texto;
            C campo;
            QString falta;
            const ReglaNumero& regla;
        } cajas[] = {
            {t.cantidadHabilitada, t.cantidad, cantidad, QStringLiteral("Debe cargar la cantidad."),
             kCantidad},
            {t.frecuenciaHabilitada, t.frecuencia, frecuencia, intervalo.mensaje, intervalo},
            {t.dosisHabilitada, t.dosis, dosis, QStringLiteral("Debe cargar la dosis."), kDosis},
            {t.descarteHabilitado, t.descarte, descarte, kDescarte.mensaje, kDescarte},
        };
        for (const auto& c : cajas) {
            // A locked input is skipped whatever text it holds.
            if (!c.habilitado) continue;
            // For interval and withdrawal, the empty-box message is the rule's own message.
            if (vacio(c.texto)) return ErrorProtocolo{c.campo, c.falta};
            if (std::optional<QString> error = ErrorNumero(c.texto, c.regla))
                return ErrorProtocolo{c.campo, *error};
        }
        return std::nullopt;
    };
    if (auto error = revisar(a, C::Cantidad1, C::Frecuencia1, C::Dosis1, C::Descarte1, kIntervalo))
        return error;
    const TratamientoEditado& b = e.segundo;
    // The second treatment is checked only when a second product is chosen.
    if (!b.producto.isNull() && b.producto.isValid())
        if (auto error = revisar(b, C::Cantidad2, C::Frecuencia2, C::Dosis2, C::Descarte2, kIntervalo2))
            return error;
    // The name is how the lists and the user tell protocols apart.
    if (vacio(e.nombre))
        return ErrorProtocolo{C::Nombre, QStringLiteral("Debe cargar el nombre del protocolo.")};
    return std::nullopt;
}

namespace {

// The editor has no notes input: the treatment's notes are left as they are.
ValoresTratamiento valores(const TratamientoEditado& t)
{
    // The typed texts are turned into numbers by NumeroTecleado; the std::nullopt in last place is
    // the untouched notes.
    return {t.producto,
            NumeroTecleado(t.cantidad),
            NumeroTecleado(t.frecuencia),
            NumeroTecleado(t.descarte),
            NumeroTecleado(t.dosis),
            std::nullopt};
}

bool elegido(const QVariant& v)
{
    return v.isValid() && !v.isNull();
}

} // namespace

std::optional<QString> MotivoCodigoRepetido(const Database& db, const EntradaProtocolo& e)
{
    // An empty or blank code never conflicts.
    const QString codigo = e.codigo.trimmed();
    if (codigo.isEmpty()) return std::nullopt;
    QSqlQuery q =
        AbrirConsulta(db,
                      QStringLiteral("SELECT ProtocoloNombre FROM Protocolos WHERE ProtocoloCodigo = ? "
                                     "AND ProtocoloID <> ? ORDER BY ProtocoloID"),
                      {codigo, e.protocoloId.isValid() ? e.protocoloId.toLongLong() : qint64(-1)});
    // Ordered by id, so the message names the oldest protocol holding the code.
    if (!q.next()) return std::nullopt;
    return QStringLiteral("El nombre abreviado \"%1\" ya lo usa el protocolo \"%2\": la exportación no "
                          "podría distinguirlos. Elija otro.")
        .arg(codigo, q.value(0).toString());
}

namespace {

bool mismoTratamiento(const TratamientoEditado& a, const TratamientoEditado& b)
{
    // Ids are compared as integers, and unset or NULL ids as one empty value, so the same id held
    // in different integer types still matches.
    const auto clave = [](const QVariant& v) { return elegido(v) ? QVariant(v.toLongLong()) : QVariant(); };
    // The texts are compared exactly as read, without trimming.
    return clave(a.id) == clave(b.id) && clave(a.producto) == clave(b.producto) && a.cantidad == b.cantidad &&
           a.dosis == b.dosis && a.frecuencia == b.frecuencia && a.descarte == b.descarte;
}

bool mismoProtocolo(const EntradaProtocolo& a, const EntradaProtocolo& b)
{
    // The second treatment counts only when `a` has one, and the modes must already be equal.
    const bool segundo = a.modo == EntradaProtocolo::Modo::ConSegundo;
    return a.modo == b.modo && a.nombre.trimmed() == b.nombre.trimmed() &&
           a.codigo.trimmed() == b.codigo.trimmed() && a.mastitis == b.mastitis && a.visible == b.visible &&
           mismoTratamiento(a.primero, b.primero) && (!segundo || mismoTratamiento(a.segundo, b.segundo));
}

QString describirTratamiento(const TratamientoEditado& t)
{
    // Example: "cantidad 3, intervalo 2, dosis 1, descarte 6 turnos".
    return QStringLiteral("cantidad %1, intervalo %2, dosis %3, descarte %4 turnos")
        .arg(t.cantidad, t.frecuencia, t.dosis, t.descarte);
}

// The protocol as stored now, the way the editor reads it; empty when it was deleted.
std::optional<EntradaProtocolo> protocoloGuardado(const Database& db, qint64 id)
{
    // This reads the whole protocol list and keeps the row with this id.
    for (const FilaProtocolo& f : ListarProtocolos(db))
        if (f.id == id) return LeerProtocoloParaEditar(db, f);
    return std::nullopt;
}

} // namespace

qint64 GuardarProtocolo(const Database& db, const EntradaProtocolo& e,
                        const std::optional<EntradaProtocolo>& original)
{
    // The transaction comes first, so the checks below see the same data the writes change.
    Transaccion tx(db);
    if (vacio(e.nombre)) throw DbError(QStringLiteral("Debe cargar el nombre del protocolo."));
    // Checked again here: a code taken since the dialog checked it is refused.
    if (const std::optional<QString> repetido = MotivoCodigoRepetido(db, e)) throw DbError(*repetido);
    // The conflict check runs only when editing with a loaded original; new protocols skip it.
    if (original && e.modo != EntradaProtocolo::Modo::Nuevo) {
        const std::optional<EntradaProtocolo> ahora = protocoloGuardado(db, e.protocoloId.toLongLong());
        if (!ahora)
            throw CambioAjeno(QStringLiteral("Otro usuario borró el protocolo mientras usted lo editaba. "
                                             "Los cambios no se guardaron."));
        if (!mismoProtocolo(*ahora, *original)) {
            // Example: "X (cantidad 3, intervalo 2, dosis 1, descarte 6 turnos) + (…), oculto".
            QString actual =
                QStringLiteral("%1 (%2)").arg(ahora->nombre.trimmed(), describirTratamiento(ahora->primero));
            if (ahora->modo == EntradaProtocolo::Modo::ConSegundo)
                actual += QStringLiteral(" + (%1)").arg(describirTratamiento(ahora->segundo));
            if (!ahora->visible) actual += QStringLiteral(", oculto");
            throw CambioAjeno(QStringLiteral("Otro usuario modificó el protocolo mientras usted lo editaba. "
                                             "Los cambios no se guardaron. El protocolo tiene ahora: %1.")
                                  .arg(actual));
        }
    }
    // Whether a second product is chosen now, whatever the mode was when the protocol was loaded.
    const bool conSegundo = elegido(e.segundo.producto);
    qint64 protocolo = 0;
    if (e.modo == EntradaProtocolo::Modo::Nuevo) {
        // Treatments are inserted before the link row, which needs their ids; without a second
        // one, its link column gets a typed NULL.
        const qint64 t1 = InsertarTratamiento(db, valores(e.primero));
        protocolo = Insertar(
            db,
            QStringLiteral("INSERT INTO Protocolos (ProtocoloNombre, ProtocoloMastitis, ProtocoloVisible, "
                           "ProtocoloCodigo) VALUES (?, ?, ?, ?)"),
            {e.nombre.trimmed(), e.mastitis ? 1 : 0, e.visible ? 1 : 0, e.codigo.trimmed()});
        const QVariant t2 = conSegundo ? QVariant(InsertarTratamiento(db, valores(e.segundo)))
                                       : QVariant(QMetaType(QMetaType::LongLong));
        EjecutarConsulta(
            db,
            QStringLiteral(
                "INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                "TratamientoXProtocoloTratamientoID, TratamientoXProtocoloTratamientoID2) VALUES (?, ?, ?)"),
            {protocolo, t1, t2});
    } else {
        protocolo = e.protocoloId.toLongLong();
        // Updates the first treatment row in place, by the id read when editing began.
        ActualizarTratamiento(db, e.primero.id, valores(e.primero));
        EjecutarConsulta(
            db,
            QStringLiteral(
                "UPDATE Protocolos SET ProtocoloNombre = ?, ProtocoloMastitis = ?, ProtocoloVisible = ?, "
                "ProtocoloCodigo = ? WHERE ProtocoloID = ?"),
            {e.nombre.trimmed(), e.mastitis ? 1 : 0, e.visible ? 1 : 0, e.codigo.trimmed(), protocolo});
        // Three edit cases: a second treatment kept is updated, one removed is unlinked, and one
        // added is inserted and linked. With none before and none now, nothing is written for it.
        if (conSegundo && e.modo == EntradaProtocolo::Modo::ConSegundo) {
            ActualizarTratamiento(db, e.segundo.id, valores(e.segundo));
        } else if (e.modo == EntradaProtocolo::Modo::ConSegundo) {
            // The second product was taken out: the protocol keeps only its first treatment (the
            // treatment row itself stays, as when a protocol is deleted).
            EjecutarConsulta(
                db,
                QStringLiteral("UPDATE TratamientosXProtocolo SET TratamientoXProtocoloTratamientoID2 "
                               "= NULL WHERE TratamientoXProtocoloProtocoloID = ?"),
                {protocolo});
        } else if (conSegundo) {
            // The link row is assumed to exist already, as GuardarProtocolo creates it together
            // with the protocol.
            const qint64 t2 = InsertarTratamiento(db, valores(e.segundo));
            EjecutarConsulta(
                db,
                QStringLiteral("UPDATE TratamientosXProtocolo SET TratamientoXProtocoloTratamientoID2 = ? "
                               "WHERE TratamientoXProtocoloProtocoloID = ?"),
                {t2, protocolo});
        }
    }
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
    return protocolo;
}

EntradaProtocolo LeerProtocoloParaEditar(const Database& db, const FilaProtocolo& fila)
{
    EntradaProtocolo e;
    e.protocoloId = fila.id;
    e.nombre = fila.nombre;
    e.mastitis = fila.mastitis;
    e.visible = fila.visible;
    // The code is loaded only for mastitis protocols; for others it reads as empty.
    if (fila.mastitis) e.codigo = fila.codigo.toString();
    const auto leer = [&](const QVariant& id, TratamientoEditado& t) {
        QSqlQuery q = AbrirConsulta(
            db,
            QStringLiteral("SELECT TratamientoProductoID, TratamientoCantidad, TratamientoDosis, "
                           "TratamientoFrecuencia, TratamientoDescarte, ProductoTipo FROM Tratamientos "
                           "LEFT JOIN Productos ON TratamientoProductoID = ProductoID "
                           "WHERE TratamientoID = ?"),
            {id});
        // A missing treatment row leaves `t` untouched and returns false.
        if (!q.next()) return false;
        t.id = id;
        t.producto = q.value(0);
        // NumeroParaEditar gives each stored number back as the text the editor shows.
        t.cantidad = NumeroParaEditar(q.value(1));
        t.dosis = NumeroParaEditar(q.value(2));
        t.frecuencia = NumeroParaEditar(q.value(3));
        t.descarte = NumeroParaEditar(q.value(4));
        t.tipo = q.value(5).toString();
        return true;
    };
    // The first read's result is ignored: if the row is missing, the first treatment stays at its
    // defaults.
    leer(fila.tratamiento1, e.primero);
    const bool tieneSegundo = elegido(fila.tratamiento2) && leer(fila.tratamiento2, e.segundo);
    // Never Nuevo: a second treatment exists only when its id is set and its row was found.
    e.modo = tieneSegundo ? EntradaProtocolo::Modo::ConSegundo : EntradaProtocolo::Modo::SinSegundo;
    return e;
}

std::optional<QString> MotivoParaNoModificarProtocolo(const FilaProtocolo& fila)
{
    // The message uses the row's display name, such as the permanent withdrawal or "N turnos".
    if (fila.sistema)
        return QStringLiteral("El protocolo \"%1\" está definido por el sistema, no se puede modificar.")
            .arg(fila.cNombre());
    return std::nullopt;
}

std::optional<QString> MotivoParaNoBorrarProtocolo(const Database& db, const FilaProtocolo& fila)
{
    // The system check comes before the database lookup.
    if (fila.sistema)
        return QStringLiteral("El protocolo \"%1\" está definido por el sistema, no se puede eliminar.")
            .arg(fila.cNombre());
    return MotivoProtocoloEnUso(db, fila.id);
}

std::optional<QString> MotivoProtocoloEnUso(const Database& db, qint64 id)
{
    // The protocol counts as in use when any row of ProtocolosXMastitis points to it.
    if (ValorUnico(db,
                   QStringLiteral(
                       "SELECT COUNT(*) FROM ProtocolosXMastitis WHERE ProtocoloXMastitisProtocoloID = ?"),
                   {id})
            .toInt() > 0)
        return QStringLiteral("El protocolo seleccionado está en uso, no se puede eliminar");
    return std::nullopt;
}

void BorrarProtocolo(const Database& db, qint64 id)
{
    Transaccion tx(db);
    // The protocol row and its link rows go in one transaction; the treatment rows are not
    // deleted.
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Protocolos WHERE ProtocoloID = ?"), {id});
    EjecutarConsulta(
        db, QStringLiteral("DELETE FROM TratamientosXProtocolo WHERE TratamientoXProtocoloProtocoloID = ?"),
        {id});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

void CambiarVisibilidadProtocolo(const Database& db, qint64 id, bool visible)
{
    Transaccion tx(db);
    // Stored as 1 or 0, the same encoding GuardarProtocolo writes.
    EjecutarConsulta(db, QStringLiteral("UPDATE Protocolos SET ProtocoloVisible = ? WHERE ProtocoloID = ?"),
                     {visible ? 1 : 0, id});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

} // namespace ubrenova
