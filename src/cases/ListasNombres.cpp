/*
 * Describes the bacteria list and the disease list, and reads, adds, renames and deletes their
 * entries with SQL built from a descriptor's table and column names. Each write runs in its own
 * transaction and, only after confirmar, tells open windows about the change through AvisarCambio
 * with the list's catalogue. BorrarNombre does not itself call MotivoParaNoBorrarNombre: the
 * in-use check is a separate call.
 */
#include "cases/ListasNombres.h"

#include "data/Database.h"
#include "data/TextoEspanol.h"

#include <QSqlQuery>

namespace ubrenova {

const ListaNombres& ListaBacterias()
{
    // Built once on the first call and shared after that. Names are cut to 100 characters by
    // CortarTexto when written.
    static const ListaNombres l{
        QStringLiteral("Bacterias"),
        QStringLiteral("BacteriaID"),
        QStringLiteral("BacteriaNombre"),
        QStringLiteral("MastitisBacteriaID"),
        100,
        QStringLiteral("La bacteria está en uso en el historial. No es posible borrarla."),
        Catalogo::Bacterias};
    return l;
}

const ListaNombres& ListaEnfermedades()
{
    static const ListaNombres l{
        QStringLiteral("Enfermedades"),
        QStringLiteral("EnfermedadID"),
        QStringLiteral("EnfermedadNombre"),
        QStringLiteral("MastitisEnfermedadID"),
        50,
        QStringLiteral("La enfermedad está en uso en el historial. No es posible borrarla."),
        Catalogo::Enfermedades};
    return l;
}

// Table and column names come from the two fixed descriptors above, never from input.
QList<EntradaNombre> LeerLista(const Database& db, const ListaNombres& l)
{
    // Sorted first by expr::ClaveOrden of the name, then by the raw name, then by key, so entries
    // with equal sort keys keep a fixed order.
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4, %2, %1")
                                        .arg(l.clave, l.columna, l.tabla, expr::ClaveOrden(l.columna)));
    QList<EntradaNombre> r;
    while (q.next())
        r.append({q.value(0).toLongLong(), q.value(1).toString()});
    return r;
}

qint64 AgregarNombre(const Database& db, const ListaNombres& l, const QString& nombre)
{
    // A blank or whitespace-only name returns 0 and writes nothing; a name with text is stored as
    // typed, untrimmed.
    if (nombre.trimmed().isEmpty()) return 0;
    Transaccion tx(db);
    const qint64 id = Insertar(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(l.tabla, l.columna),
                               {CortarTexto(nombre, l.largo)});
    tx.confirmar();
    // Sent only after the commit, so a window that reloads on the notice sees the change.
    AvisarCambio(l.catalogo);
    return id;
}

void ModificarNombre(const Database& db, const ListaNombres& l, qint64 id, const QString& nombre)
{
    if (nombre.trimmed().isEmpty()) return;
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?").arg(l.tabla, l.columna, l.clave),
                     {CortarTexto(nombre, l.largo), id});
    tx.confirmar();
    AvisarCambio(l.catalogo);
}

std::optional<QString> MotivoParaNoBorrarNombre(const Database& db, const ListaNombres& l, qint64 id)
{
    // Counts the cases whose reference column holds this key. Any count above zero returns the
    // list's in-use message.
    if (ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis WHERE %1 = ?").arg(l.referencia), {id})
            .toInt() > 0)
        return l.mensajeEnUso;
    return std::nullopt;
}

void BorrarNombre(const Database& db, const ListaNombres& l, qint64 id)
{
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(l.tabla, l.clave), {id});
    tx.confirmar();
    AvisarCambio(l.catalogo);
}

} // namespace ubrenova
