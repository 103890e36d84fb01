/*
 * Handles the treatment catalogue: typed numbers into stored values and back, the one insert and
 * update of a Tratamientos row, reads joined with the product, the inputs each product type opens,
 * the dialog's validation and the truncation of notes. InsertarTratamiento and
 * ActualizarTratamiento write without a transaction or a notice; the catalogue writes below wrap
 * them in a Transaccion and call AvisarCambio(Catalogo::Protocolos) after confirming. Every read
 * goes through kColumnasTratamiento and LeerFilaTratamiento, which must agree on column order.
 */
#include "catalogues/Tratamientos.h"

#include "data/NumeroTecleado.h"

#include "data/AvisoCambios.h"
#include "data/Database.h"
#include "data/Dominio.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>

namespace ubrenova {

// The user's locale is tried first; text it rejects gets a second try with the C locale's point
// separator. Empty text and text both reject give the same null QVariant typed as Double, so a bad
// entry is stored as NULL rather than refused here.
QVariant NumeroTecleado(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QVariant(QMetaType(QMetaType::Double));
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok) v = QLocale::c().toDouble(t, &ok);
    if (!ok) return QVariant(QMetaType(QMetaType::Double));
    return v;
}

// A null value shows as an empty input; any other goes through NumeroRegional.
QString NumeroParaEditar(const QVariant& valor)
{
    return valor.isNull() ? QString() : NumeroRegional(valor.toDouble());
}

namespace {

// Order matches both statements' columns: product, quantity, interval, withdrawal, dose, and notes
// only when present. ActualizarTratamiento appends the id after these for its WHERE.
QVariantList parametros(const ValoresTratamiento& v)
{
    QVariantList p{v.producto, v.cantidad, v.frecuencia, v.descarte, v.dosis};
    if (v.notas) p << *v.notas;
    return p;
}

} // namespace

// Two statements so that, without notas, the notes column is left out of the insert entirely;
// returns the new row's key.
qint64 InsertarTratamiento(const Database& db, const ValoresTratamiento& v)
{
    return Insertar(
        db,
        v.notas ? QStringLiteral("INSERT INTO Tratamientos (TratamientoProductoID, TratamientoCantidad, "
                                 "TratamientoFrecuencia, TratamientoDescarte, TratamientoDosis, "
                                 "TratamientoNotas) VALUES (?, ?, ?, ?, ?, ?)")
                : QStringLiteral("INSERT INTO Tratamientos (TratamientoProductoID, TratamientoCantidad, "
                                 "TratamientoFrecuencia, TratamientoDescarte, TratamientoDosis) "
                                 "VALUES (?, ?, ?, ?, ?)"),
        parametros(v));
}

// The notes assignment is added only when v.notas is set, so the parameter list has five or six
// values plus the id, and notes left unset keep their stored text.
void ActualizarTratamiento(const Database& db, const QVariant& id, const ValoresTratamiento& v)
{
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE Tratamientos SET TratamientoProductoID = ?, TratamientoCantidad = ?, "
                       "TratamientoFrecuencia = ?, TratamientoDescarte = ?, TratamientoDosis = ?") +
            (v.notas ? QStringLiteral(", TratamientoNotas = ?") : QString()) +
            QStringLiteral(" WHERE TratamientoID = ?"),
        parametros(v) << id);
}

// Nine columns; LeerFilaTratamiento reads them at desde to desde + 8 in exactly this order.
const QString kColumnasTratamiento = QStringLiteral(
    "Tratamientos.TratamientoID, Tratamientos.TratamientoProductoID, Productos.ProductoNombre, "
    "Productos.ProductoTipo, Tratamientos.TratamientoCantidad, Tratamientos.TratamientoFrecuencia, "
    "Tratamientos.TratamientoDescarte, Tratamientos.TratamientoDosis, Tratamientos.TratamientoNotas");

// desde lets the treatment columns start after leading columns of the caller's own, as the link
// key at index 0 in DetalleDeProtocolo. Product and the numbers stay QVariant so NULL survives;
// name, type and notes turn NULL into an empty string.
FilaTratamiento LeerFilaTratamiento(const QSqlQuery& q, int desde)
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

// Quantity NULL or 0 shows the name alone; a quantity of 3 shows the name followed by " x 3" in
// regional format.
QString FilaTratamiento::etiqueta() const
{
    if (!cantidad.isNull() && cantidad.toDouble() != 0)
        return nombreProducto + QStringLiteral(" x ") + NumeroRegional(cantidad.toDouble());
    return nombreProducto;
}

namespace {

// The LEFT JOIN keeps a treatment whose product row is missing, with an empty name and type.
const QString kTratamientos =
    QStringLiteral("SELECT ") + kColumnasTratamiento +
    QStringLiteral(" FROM Tratamientos LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = "
                   "Productos.ProductoID ");

// Always carries notas, so the catalogue writes the notes column on insert and update, even when
// empty.
ValoresTratamiento valores(const FilaTratamiento& t)
{
    return {t.producto, t.cantidad, t.frecuencia, t.descarte, t.dosis, t.notas};
}

} // namespace

// Sorted by expr::ClaveOrden of the product name, then by the name itself, then by key, so rows
// with equal names still come out in a fixed order.
QList<FilaTratamiento> ListarTratamientos(const Database& db)
{
    QSqlQuery q =
        AbrirConsulta(db, kTratamientos + QStringLiteral("ORDER BY ") +
                              expr::ClaveOrden(QStringLiteral("Productos.ProductoNombre")) +
                              QStringLiteral(", Productos.ProductoNombre, Tratamientos.TratamientoID"));
    QList<FilaTratamiento> r;
    while (q.next())
        r.append(LeerFilaTratamiento(q));
    return r;
}

// None when no treatment has that key.
std::optional<FilaTratamiento> LeerTratamiento(const Database& db, qint64 id)
{
    QSqlQuery q =
        AbrirConsulta(db, kTratamientos + QStringLiteral("WHERE Tratamientos.TratamientoID = ?"), {id});
    if (!q.next()) return std::nullopt;
    return LeerFilaTratamiento(q);
}

// A tube opens quantity and interval and empties dose; an injectable opens all four; any other
// non-empty type opens only the withdrawal and empties the other three. An empty type locks all
// four and empties three, but the withdrawal is never emptied since there is no flag for it.
CamposTratamiento CamposPorTipo(const QString& tipo)
{
    CamposTratamiento c;
    const bool pomo = tipo == kTipoPomo, inyectable = tipo == kTipoInyectable;
    c.cantidad = c.frecuencia = pomo || inyectable;
    c.dosis = inyectable;
    c.descarte = !tipo.isEmpty();
    c.vaciarCantidad = !c.cantidad;
    c.vaciarFrecuencia = !c.frecuencia;
    c.vaciarDosis = !c.dosis;
    return c;
}

// Checks run product, quantity, interval, dose, withdrawal, and the first failure is returned.
// Each open input is first checked for empty text, then against its numeric rule.
std::optional<ErrorTratamiento> ValidarTratamientoSuelto(const TratamientoTecleado& t)
{
    using C = ErrorTratamiento::Campo;
    const auto vacio = [](const QString& texto) { return texto.trimmed().isEmpty(); };
    // Applications and shifts are whole numbers; the dose takes the regional decimal separator.
    const auto regla = [](C campo, const QString& texto) -> std::optional<ErrorTratamiento> {
        static const ReglaNumero cantidad{
            ClaseNumero::Entero, 1, true,
            QStringLiteral("La cantidad debe ser un número entero de aplicaciones, mínimo 1.")};
        static const ReglaNumero frecuencia{
            ClaseNumero::Entero, 1, true,
            QStringLiteral("La frecuencia debe ser un número de turnos, mínimo 1.")};
        static const ReglaNumero dosis{ClaseNumero::Decimal, 0, false,
                                       QStringLiteral("La dosis debe ser un número mayor que cero.")};
        static const ReglaNumero descarte{
            ClaseNumero::Entero, 0, true,
            QStringLiteral("El descarte debe ser un número entero, sin decimales.")};
        // Any field other than the first three falls to the withdrawal rule; regla is only called
        // for the four numeric fields.
        const ReglaNumero& r = campo == C::Cantidad     ? cantidad
                               : campo == C::Frecuencia ? frecuencia
                               : campo == C::Dosis      ? dosis
                                                        : descarte;
        if (std::optional<QString> error = ErrorNumero(texto, r)) return ErrorTratamiento{campo, *error};
        return std::nullopt;
    };
    // The product is checked even when every input is locked.
    if (!t.producto.isValid() || t.producto.isNull())
        return ErrorTratamiento{C::Producto, QStringLiteral("Debe seleccionar un producto.")};
    if (t.cantidadHabilitada) {
        if (vacio(t.cantidad))
            return ErrorTratamiento{C::Cantidad, QStringLiteral("Debe cargar la cantidad.")};
        if (auto error = regla(C::Cantidad, t.cantidad)) return error;
    }
    if (t.frecuenciaHabilitada) {
        if (vacio(t.frecuencia))
            return ErrorTratamiento{C::Frecuencia, QStringLiteral("Debe cargar la frecuencia.")};
        if (auto error = regla(C::Frecuencia, t.frecuencia)) return error;
    }
    if (t.dosisHabilitada) {
        if (vacio(t.dosis)) return ErrorTratamiento{C::Dosis, QStringLiteral("Debe cargar la dosis.")};
        if (auto error = regla(C::Dosis, t.dosis)) return error;
    }
    if (t.descarteHabilitado) {
        if (vacio(t.descarte))
            return ErrorTratamiento{C::Descarte, QStringLiteral("Debe cargar el descarte.")};
        if (auto error = regla(C::Descarte, t.descarte)) return error;
    }
    return std::nullopt;
}

// Cuts through CortarTexto at 100 characters.
QString NotasVisibles(const QString& notas)
{
    return CortarTexto(notas, 100);
}

// With 150 stored characters the box shows the first 100; left unchanged it returns all 150, while
// any change returns only the edited text, dropping the hidden 50.
QString NotasEditadas(const QString& editadas, const QString& guardadas)
{
    return editadas == NotasVisibles(guardadas) ? guardadas : editadas;
}

// Treatments are what protocols are made of: every write of the catalogue tells the open windows that
// the protocols changed.

qint64 AgregarTratamientoSuelto(const Database& db, const FilaTratamiento& t)
{
    // The notice follows confirmar, once the row is written.
    Transaccion tx(db);
    const qint64 id = InsertarTratamiento(db, valores(t));
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
    return id;
}

void ModificarTratamiento(const Database& db, const FilaTratamiento& t)
{
    Transaccion tx(db);
    ActualizarTratamiento(db, t.id, valores(t));
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

// Counts link rows naming the treatment in either treatment column; any count above zero gives the
// refusal.
std::optional<QString> MotivoParaNoBorrarTratamiento(const Database& db, qint64 id)
{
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

// Deletes without checking links itself; MotivoParaNoBorrarTratamiento is that check.
void BorrarTratamiento(const Database& db, qint64 id)
{
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Tratamientos WHERE TratamientoID = ?"), {id});
    tx.confirmar();
    AvisarCambio(Catalogo::Protocolos);
}

} // namespace ubrenova
