#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

// The older editors keep treatments as a catalogue of their own and build protocols from any
// number of them (one link row per treatment).
struct FilaTratamiento
{
    qint64 id = 0;
    QVariant producto;
    QString nombreProducto, tipo;
    QVariant cantidad, frecuencia, descarte, dosis;
    QString notas;
    QString etiqueta() const; // product name, or name + " x " + quantity when the quantity is not 0
};

QList<FilaTratamiento> ListarTratamientos(const Database& db);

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
std::optional<FilaTratamiento> LeerTratamiento(const Database& db, qint64 id);
qint64 AgregarTratamientoSuelto(const Database& db, const FilaTratamiento& t);
void ModificarTratamiento(const Database& db, const FilaTratamiento& t);
// A treatment that a protocol uses, as first or as second treatment, cannot be deleted.
std::optional<QString> MotivoParaNoBorrarTratamiento(const Database& db, qint64 id);
void BorrarTratamiento(const Database& db, qint64 id);

struct FilaProtocoloSimple
{
    qint64 id = 0;
    QString nombre;
    bool mastitis = false;
    QString notas;
    bool visible = true;
};

QList<FilaProtocoloSimple> ListarProtocolosSimples(const Database& db);
qint64 AgregarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p);
void ModificarProtocoloSimple(const Database& db, const FilaProtocoloSimple& p);
// A protocol that a recorded case uses cannot be deleted here either.
std::optional<QString> MotivoParaNoBorrarProtocoloSimple(const Database& db, qint64 id);
// The protocol and its link rows: all or nothing.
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
