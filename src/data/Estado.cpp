/*
 * Reads and writes the single settings row of table Estado. LeerEstado takes the first row it
 * finds. Both writers update every row inside a transaction and commit it. Only after the commit
 * do they announce a change to the Estado catalogue, so listeners that reread the settings see
 * committed values.
 */
#include "data/Estado.h"

#include "data/AvisoCambios.h"
#include "data/Database.h"

#include <QSqlQuery>

namespace ubrenova {

Estado LeerEstado(const Database& db)
{
    QSqlQuery q = AbrirConsulta(
        db, QStringLiteral("SELECT EstadoTambo, EstadoPrefTurnoIntermedio, EstadoTM, EstadoTI, "
                           "EstadoTT, EstadoSeparadorCSV, EstadoVO, EstadoCodigoEstablecimiento FROM Estado "
                           "LIMIT 1"));
    // With no row there is nothing to return, so callers get a DbError instead of default
    // settings.
    if (!q.next()) throw DbError(QStringLiteral("Falta la fila de configuración del tambo (tabla Estado)"));
    Estado e;
    e.tambo = q.value(0).toString();
    // Stored as an integer: any nonzero value is true.
    e.prefTurnoIntermedio = q.value(1).toInt() != 0;
    e.tm = q.value(2).toString();
    e.ti = q.value(3).toString();
    e.tt = q.value(4).toString();
    e.separadorCSV = q.value(5).toString();
    e.vo = q.value(6).toInt();
    e.codigoEstablecimiento = q.value(7).toString();
    return e;
}

void GuardarEstado(const Database& db, const Estado& e)
{
    Transaccion tx(db);
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE Estado SET EstadoTambo = ?, EstadoPrefTurnoIntermedio = ?, EstadoTM = ?, "
                       "EstadoTI = ?, EstadoTT = ?, EstadoSeparadorCSV = ?, EstadoCodigoEstablecimiento = ?"),
        {e.tambo, e.prefTurnoIntermedio ? 1 : 0, e.tm, e.ti, e.tt, e.separadorCSV, e.codigoEstablecimiento});
    tx.confirmar();
    // Open windows show the farm name and offer the shifts as they are now.
    AvisarCambio(Catalogo::Estado);
}

void GuardarVO(const Database& db, int vo)
{
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoVO = ?"), {vo});
    tx.confirmar();
    AvisarCambio(Catalogo::Estado);
}

QString NombreTurno(const Estado& e, const QString& letra)
{
    if (letra == QStringLiteral("M")) return e.tm;
    if (letra == QStringLiteral("I")) return e.ti;
    // Any letter other than "M" or "I", the empty string included, gives the name of shift T.
    return e.tt;
}

} // namespace ubrenova
