#pragma once

#include "data/Dominio.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

struct Producto
{
    qint64 id = 0;
    QString nombre;
    QString tipo;
    bool sistema = false;
    QVariant precio;
    // What other systems are told of it (the ICAR export): its official registration number and its
    // meat withdrawal in days (0: none given).
    QString registro;
    int retiroCarne = 0;
};

// A product's official data, as the product dialog edits it.
struct DatosOficialesProducto
{
    QString registro;    // stored trimmed; empty: none
    int retiroCarne = 0; // days, 0 to kMaxRetiroCarne; 0: none
};
inline constexpr int kMaxRetiroCarne = 365;

// Every product, by name.
QList<Producto> ListarProductos(const Database& db);
// Products of the given types (empty: all), by name then type; `incluirSistema` false leaves the
// system's pseudo-products out.
QList<Producto> ProductosDeTipo(const Database& db, const QStringList& tipos, bool incluirSistema = true,
                                bool excluirTipos = false);
std::optional<Producto> LeerProducto(const Database& db, qint64 id);

// A product needs a name: a blank one is refused (the dialog asks for it before anything is written).
std::optional<QString> ValidarNombreProducto(const QString& nombre);
// The name is stored as typed.
qint64 AgregarProducto(const Database& db, const QString& nombre, const QString& tipo,
                       const DatosOficialesProducto& oficiales = {});
void ModificarProducto(const Database& db, qint64 id, const QString& nombre, const QString& tipo,
                       const DatosOficialesProducto& oficiales = {});
void FijarPrecioProducto(const Database& db, qint64 id, const QVariant& precio);

// Why the product list's buttons (Agregar included) do nothing while this product is the current row:
// the permanent withdrawal is the system's own.
std::optional<QString> MotivoParaBloquearProductos(const QString& nombreActual);
// Why a product cannot be modified: the system's products are fixed.
std::optional<QString> MotivoParaNoModificarProducto(bool sistema);
// Why a product cannot be deleted (a system product, or one that a treatment uses), if it cannot.
std::optional<QString> MotivoParaNoBorrarProducto(const Database& db, qint64 id);
void BorrarProducto(const Database& db, qint64 id);

} // namespace ubrenova
