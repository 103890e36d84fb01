#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

inline const QStringList kTiposProducto = {QStringLiteral("Pomo"), QStringLiteral("Inyectable"),
                                           QStringLiteral("Descarte"), QStringLiteral("CET")};
inline const QString kDescartePermanente = QStringLiteral("Descarte permanente");

struct Producto
{
    qint64 id = 0;
    QString nombre;
    QString tipo;
    bool sistema = false;
    QVariant precio;
};

// Every product, by name.
QList<Producto> ListarProductos(const Database& db);
// Products of the given types (empty: all), by name then type; `incluirSistema` false leaves the
// system's pseudo-products out.
QList<Producto> ProductosDeTipo(const Database& db, const QStringList& tipos, bool incluirSistema = true,
                                bool excluirTipos = false);
std::optional<Producto> LeerProducto(const Database& db, qint64 id);

// The name is stored as typed; an empty (blank) name is refused by the dialog, not here.
qint64 AgregarProducto(const Database& db, const QString& nombre, const QString& tipo);
void ModificarProducto(const Database& db, qint64 id, const QString& nombre, const QString& tipo);
void FijarPrecioProducto(const Database& db, qint64 id, const QVariant& precio);

// Why a product cannot be deleted (a system product, or one that a treatment uses), if it cannot.
std::optional<QString> MotivoParaNoBorrarProducto(const Database& db, qint64 id);
void BorrarProducto(const Database& db, qint64 id);

} // namespace ubrenova
