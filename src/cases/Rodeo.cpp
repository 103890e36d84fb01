#include "cases/Rodeo.h"

#include "data/AvisoCambios.h"
#include "data/Database.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QSqlQuery>

namespace ubrenova {

namespace {

const QString kColumnas = QStringLiteral("SELECT RPID, RPRP, RPLitros, RPCronica, RPRechazo, "
                                         "RPUbreDesprendida, RPPerdidoDI, RPPerdidoDD, RPPerdidoTI, "
                                         "RPPerdidoTD, RPBajaFecha, RPBajaCondicion, RPBajaMotivo FROM RPs ");

Vaca leer(const QSqlQuery& q)
{
    Vaca v;
    v.id = q.value(0).toLongLong();
    v.rp = q.value(1).toString();
    v.litros = q.value(2);
    v.cronica = q.value(3).toInt() != 0;
    v.rechazo = q.value(4).toInt() != 0;
    v.ubreDesprendida = q.value(5).toInt() != 0;
    for (int i = 0; i < 4; ++i)
        v.perdido[i] = q.value(6 + i).toInt() != 0;
    v.bajaFecha = FechaDe(q.value(10));
    v.bajaCondicion = q.value(11).toString();
    v.bajaMotivo = q.value(12).toString();
    return v;
}

QVariant texto(const QString& t)
{
    return t.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}
QVariant marca(const QString& t)
{
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

void registrarCuartos(const Database& db, qint64 vaca, const QDate& hoy,
                      const std::array<QString, 4>& cambios)
{
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO CuartosPerdidos (CuartoPerdidoRPID, CuartoPerdidoFecha, CuartoPerdidoDI, "
                       "CuartoPerdidoDD, CuartoPerdidoTI, CuartoPerdidoTD) VALUES (?, ?, ?, ?, ?, ?)"),
        {vaca, Dia(hoy), marca(cambios[0]), marca(cambios[1]), marca(cambios[2]), marca(cambios[3])});
}

std::array<QString, 4> altas(const std::array<bool, 4>& perdido)
{
    std::array<QString, 4> r;
    for (int i = 0; i < 4; ++i)
        if (perdido[i]) r[i] = QStringLiteral("Alta");
    return r;
}

qint64 insertar(const Database& db, const Vaca& v)
{
    return Insertar(
        db,
        QStringLiteral(
            "INSERT INTO RPs (RPRP, RPLitros, RPCronica, RPRechazo, RPUbreDesprendida, RPPerdidoDI, "
            "RPPerdidoDD, RPPerdidoTI, RPPerdidoTD, RPBajaFecha, RPBajaCondicion, RPBajaMotivo) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {v.rp, v.litros.isValid() ? v.litros : QVariant(QMetaType(QMetaType::Int)), v.cronica, v.rechazo,
         v.ubreDesprendida, v.perdido[0], v.perdido[1], v.perdido[2], v.perdido[3], Dia(v.bajaFecha),
         texto(v.bajaCondicion), texto(v.bajaMotivo)});
}

} // namespace

QList<Vaca> ListarVacas(const Database& db, bool ocultarBajas, bool soloCuartosPerdidos)
{
    QString sql = kColumnas;
    QStringList donde;
    if (ocultarBajas) donde << QStringLiteral("RPBajaFecha IS NULL");
    if (soloCuartosPerdidos)
        donde << QStringLiteral("(RPPerdidoDI OR RPPerdidoDD OR RPPerdidoTI OR RPPerdidoTD)");
    if (!donde.isEmpty())
        sql += QStringLiteral("WHERE ") + donde.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
    sql += QStringLiteral("ORDER BY ") + expr::ClaveOrden(QStringLiteral("RPRP")) +
           QStringLiteral(", RPRP, RPID");
    QSqlQuery q = AbrirConsulta(db, sql);
    QList<Vaca> r;
    while (q.next())
        r.append(leer(q));
    return r;
}

std::optional<Vaca> LeerVaca(const Database& db, qint64 id)
{
    QSqlQuery q = AbrirConsulta(db, kColumnas + QStringLiteral("WHERE RPID = ?"), {id});
    if (!q.next()) return std::nullopt;
    return leer(q);
}

bool ExisteRP(const Database& db, const QString& rp)
{
    return ValorUnico(db,
                      QStringLiteral("SELECT COUNT(*) FROM RPs WHERE ") +
                          expr::Plegado(QStringLiteral("RPRP")) + QStringLiteral(" = ") +
                          expr::Plegado(QStringLiteral("?")),
                      {rp})
               .toInt() > 0;
}

std::optional<Vaca> BuscarVacaPorRP(const Database& db, const QString& rp)
{
    QSqlQuery q = AbrirConsulta(db,
                                kColumnas + QStringLiteral("WHERE ") + expr::Plegado(QStringLiteral("RPRP")) +
                                    QStringLiteral(" = ") + expr::Plegado(QStringLiteral("?")) +
                                    QStringLiteral(" ORDER BY RPBajaFecha IS NOT NULL, RPID DESC"),
                                {rp});
    if (!q.next()) return std::nullopt;
    return leer(q);
}

qint64 AgregarVacaRodeo(const Database& db, const Vaca& v, const QDate& hoy)
{
    Transaccion tx(db);
    const qint64 id = insertar(db, v);
    registrarCuartos(db, id, hoy, altas(v.perdido));
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
    return id;
}

void ModificarVaca(const Database& db, const Vaca& nueva, const Vaca& anterior, const QDate& hoy)
{
    Transaccion tx(db);
    const bool baja = nueva.bajaFecha.isValid();
    EjecutarConsulta(
        db,
        QStringLiteral(
            "UPDATE RPs SET RPCronica = ?, RPRechazo = ?, RPUbreDesprendida = ?, RPPerdidoDI = ?, "
            "RPPerdidoDD = ?, RPPerdidoTI = ?, RPPerdidoTD = ?, RPBajaFecha = ?, RPBajaCondicion = ?, "
            "RPBajaMotivo = ? WHERE RPID = ?"),
        {nueva.cronica, nueva.rechazo, nueva.ubreDesprendida, nueva.perdido[0], nueva.perdido[1],
         nueva.perdido[2], nueva.perdido[3], Dia(nueva.bajaFecha),
         baja ? texto(nueva.bajaCondicion) : QVariant(QMetaType(QMetaType::QString)),
         baja ? texto(nueva.bajaMotivo) : QVariant(QMetaType(QMetaType::QString)), anterior.id});
    std::array<QString, 4> cambios;
    bool hubo = false;
    for (int i = 0; i < 4; ++i) {
        if (nueva.perdido[i] == anterior.perdido[i]) continue;
        // A quarter that becomes lost is logged "Alta"; one that stops being lost, "Baja".
        cambios[i] = nueva.perdido[i] ? QStringLiteral("Alta") : QStringLiteral("Baja");
        hubo = true;
    }
    if (hubo) registrarCuartos(db, anterior.id, hoy, cambios);
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
}

void AplicarCambioMultiple(const Database& db, qint64 vaca, const CambioMultiple& c, const QDate& hoy)
{
    Transaccion tx(db);
    QStringList sets;
    QVariantList p;
    const auto marcar = [&](bool tildado, const char* columna) {
        if (tildado) sets << QString::fromLatin1(columna) + QStringLiteral(" = 1");
    };
    marcar(c.cronica, "RPCronica");
    marcar(c.rechazo, "RPRechazo");
    marcar(c.ubreDesprendida, "RPUbreDesprendida");
    marcar(c.perdido[0], "RPPerdidoDI");
    marcar(c.perdido[1], "RPPerdidoDD");
    marcar(c.perdido[2], "RPPerdidoTI");
    marcar(c.perdido[3], "RPPerdidoTD");
    if (c.baja) {
        sets << QStringLiteral("RPBajaFecha = ?") << QStringLiteral("RPBajaMotivo = ?")
             << QStringLiteral("RPBajaCondicion = ?");
        p << Dia(c.bajaFecha) << texto(c.bajaMotivo) << texto(c.bajaCondicion);
    }
    if (!sets.isEmpty())
        EjecutarConsulta(db,
                         QStringLiteral("UPDATE RPs SET ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE RPID = ?"),
                         p << vaca);
    registrarCuartos(db, vaca, hoy, altas(c.perdido));
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
}

qint64 AltaVacaMultiple(const Database& db, const QString& rp, const CambioMultiple& c, const QDate& hoy)
{
    Vaca v;
    v.rp = rp;
    v.cronica = c.cronica;
    v.rechazo = c.rechazo;
    v.ubreDesprendida = c.ubreDesprendida;
    v.perdido = c.perdido;
    if (c.baja) {
        v.bajaFecha = c.bajaFecha;
        v.bajaCondicion = c.bajaCondicion;
        v.bajaMotivo = c.bajaMotivo;
    }
    return AgregarVacaRodeo(db, v, hoy);
}

int ContarCasosDeVaca(const Database& db, qint64 vaca)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis WHERE MastitisRPID = ?"), {vaca})
        .toInt();
}

void BorrarVaca(const Database& db, qint64 vaca)
{
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("DELETE FROM RPs WHERE RPID = ?"), {vaca});
    EjecutarConsulta(db,
                     QStringLiteral("DELETE FROM ProtocolosXMastitis WHERE ProtocoloXMastitisMastitisID IN "
                                    "(SELECT MastitisID FROM Mastitis WHERE MastitisRPID = ?)"),
                     {vaca});
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Mastitis WHERE MastitisRPID = ?"), {vaca});
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
}

QList<CambioCuarto> HistorialCuartosPerdidos(const Database& db, qint64 vaca)
{
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral("SELECT CuartoPerdidoFecha, CuartoPerdidoDI, CuartoPerdidoDD, CuartoPerdidoTI, "
                       "CuartoPerdidoTD FROM CuartosPerdidos WHERE CuartoPerdidoRPID = ? "
                       "ORDER BY CuartoPerdidoFecha, CuartoPerdidoID"),
        {vaca});
    QList<CambioCuarto> r;
    while (q.next())
        r.append(
            {FechaDe(q.value(0)),
             {q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()}});
    return r;
}

} // namespace ubrenova
