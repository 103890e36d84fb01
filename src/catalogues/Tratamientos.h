#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class QSqlQuery;

namespace ubrenova {

class Database;

// A treatment: one product with its quantity, interval (shifts), withdrawal (shifts) and dose.
// Protocols are made of treatments; the older catalogue edits them on their own.

// --- the numbers of a treatment as the editors show and take them ---------------------------------

// A number typed in an editor, with the regional or the point decimal separator; empty: NULL.
QVariant NumeroTecleado(const QString& texto);
// A stored number as an editor shows it: regional format, NULL as empty.
QString NumeroParaEditar(const QVariant& valor);

// --- the one place a treatment row is written ------------------------------------------------------

// A treatment row's values as written. Without `notas` the notes stay as they are (NULL on a new row):
// the protocol editor has no notes input.
struct ValoresTratamiento
{
    QVariant producto, cantidad, frecuencia, descarte, dosis;
    std::optional<QString> notas;
};
// Neither tells the open windows: the caller does, once its whole operation is written.
qint64 InsertarTratamiento(const Database& db, const ValoresTratamiento& v);
void ActualizarTratamiento(const Database& db, const QVariant& id, const ValoresTratamiento& v);

// --- the older treatment catalogue -----------------------------------------------------------------

struct FilaTratamiento
{
    qint64 id = 0;
    QVariant producto;
    QString nombreProducto, tipo;
    QVariant cantidad, frecuencia, descarte, dosis;
    QString notas;
    QString etiqueta() const; // product name, or name + " x " + quantity when the quantity is not 0
};

// The treatment columns LeerFilaTratamiento reads, for a statement joining Tratamientos with Productos.
extern const QString kColumnasTratamiento;
FilaTratamiento LeerFilaTratamiento(const QSqlQuery& q, int desde = 0);

// Every treatment, by product name.
QList<FilaTratamiento> ListarTratamientos(const Database& db);
std::optional<FilaTratamiento> LeerTratamiento(const Database& db, qint64 id);

// The inputs a product's type opens: a tube takes quantity and interval, an injectable also its dose;
// any typed product its withdrawal. A quantity, interval or dose the type locks is emptied (it does
// not apply and would be saved otherwise); until a product is chosen the withdrawal is only locked.
struct CamposTratamiento
{
    bool cantidad = false, frecuencia = false, dosis = false, descarte = false;
    bool vaciarCantidad = false, vaciarFrecuencia = false, vaciarDosis = false;
};
CamposTratamiento CamposPorTipo(const QString& tipo);

// A treatment as its dialog takes it: the texts typed and which inputs the product's type opens.
struct TratamientoTecleado
{
    QVariant producto;
    QString cantidad, frecuencia, dosis, descarte;
    bool cantidadHabilitada = true, frecuenciaHabilitada = true, dosisHabilitada = true,
         descarteHabilitado = true;
};
struct ErrorTratamiento
{
    enum class Campo { Producto, Cantidad, Frecuencia, Dosis, Descarte };
    Campo campo;
    QString mensaje;
};
// The dialog's checks, in the order of its inputs; a locked input is never checked. Quantity and
// dose are numbers above zero, the interval a number of at least one shift, the withdrawal a
// whole number.
std::optional<ErrorTratamiento> ValidarTratamientoSuelto(const TratamientoTecleado& t);

// Notes are shown (in lists and in the dialog's box) by their first 100 characters only.
QString NotasVisibles(const QString& notas);
// The notes to write after an edit: when the user left the visible part as it was, notes longer
// than what the box shows keep their hidden end.
QString NotasEditadas(const QString& editadas, const QString& guardadas);

qint64 AgregarTratamientoSuelto(const Database& db, const FilaTratamiento& t);
void ModificarTratamiento(const Database& db, const FilaTratamiento& t);
// A treatment that a protocol uses, as first or as second treatment, cannot be deleted.
std::optional<QString> MotivoParaNoBorrarTratamiento(const Database& db, qint64 id);
void BorrarTratamiento(const Database& db, qint64 id);

} // namespace ubrenova
