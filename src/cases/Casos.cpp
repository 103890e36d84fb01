/*
 * Data access for mastitis cases: the lists the case-entry and correction windows offer, per-cow
 * and per-quarter checks, validation, and writing, correcting and deleting cases in Mastitis and
 * its ProtocolosXMastitis link. Reads share the SELECT texts kVacas and kCasosDelDia, whose column
 * positions the row readers leerVaca and leerCaso rely on. Each write runs inside a Transaccion
 * and first takes turns on the RP or the cows (TurnoDeRP, TurnoDeVaca), then reads the rows again.
 * A change made meanwhile by another PC throws CambioAjeno, and a failed validation throws
 * EscrituraRechazada. Shift count and shift hour are stored with each case.
 */
#include "cases/Casos.h"

#include "data/AvisoCambios.h"
#include "data/Concurrencia.h"
#include "data/Contadores.h"
#include "data/Database.h"
#include "data/Dominio.h"
#include "data/Estado.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "data/Turnos.h"

#include <QSqlQuery>

#include <algorithm>

namespace ubrenova {

namespace {

// Only cows with no cull date. The trailing space lets callers append "AND …" or "ORDER BY …", and
// the column order must match leerVaca.
const QString kVacas =
    QStringLiteral("SELECT RPID, RPRP, RPCronica, RPRechazo, RPUbreDesprendida, RPPerdidoDI, RPPerdidoDD, "
                   "RPPerdidoTI, RPPerdidoTD FROM RPs WHERE RPBajaFecha IS NULL ");

// perdido holds quarters DI, DD, TI, TD in that order, from columns 5 to 8.
VacaEnRodeo leerVaca(const QSqlQuery& q)
{
    VacaEnRodeo v;
    v.id = q.value(0).toLongLong();
    v.rp = q.value(1).toString();
    v.cronica = q.value(2).toInt() != 0;
    v.rechazo = q.value(3).toInt() != 0;
    v.ubreDesprendida = q.value(4).toInt() != 0;
    for (int i = 0; i < 4; ++i)
        v.perdido[i] = q.value(5 + i).toInt() != 0;
    return v;
}

// An explicitly typed null, for example nulo(QMetaType::Int), rather than an invalid QVariant, so
// the bound parameter still carries a type.
QVariant nulo(QMetaType::Type t)
{
    return QVariant(QMetaType(t));
}

// The LEFT JOINs keep a case whose cow, bacteria, disease or protocol row is missing; those
// columns then read as null or empty. The column positions are what leerCaso reads.
const QString kCasosDelDia = QStringLiteral(
    "SELECT Mastitis.MastitisID, Mastitis.MastitisFecha, Mastitis.MastitisTurno, RPs.RPRP, "
    "Mastitis.MastitisCuartoDI, "
    "Mastitis.MastitisCuartoDD, Mastitis.MastitisCuartoTI, Mastitis.MastitisCuartoTD, "
    "Mastitis.MastitisGrado, "
    "Mastitis.MastitisAviso7, Mastitis.MastitisAviso14, Mastitis.MastitisAviso21, "
    "vProtocolos.ProtocoloNombre, "
    "vProtocolos.ProtocoloMastitis, Mastitis.MastitisRPID, "
    "ProtocolosXMastitis.ProtocoloXMastitisProtocoloID, "
    "Mastitis.MastitisTurnos, Mastitis.MastitisObservaciones, Mastitis.MastitisTurnoHora, "
    "Mastitis.MastitisBacteriaID, "
    "Mastitis.MastitisEnfermedadID, Mastitis.MastitisResultadoCultivo, Bacterias.BacteriaNombre, "
    "Enfermedades.EnfermedadNombre "
    "FROM Mastitis LEFT JOIN RPs ON Mastitis.MastitisRPID = RPs.RPID "
    "LEFT JOIN Bacterias ON Bacterias.BacteriaID = Mastitis.MastitisBacteriaID "
    "LEFT JOIN Enfermedades ON Enfermedades.EnfermedadID = Mastitis.MastitisEnfermedadID "
    "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = ProtocolosXMastitis.ProtocoloXMastitisMastitisID "
    "LEFT JOIN vProtocolos ON ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = vProtocolos.ProtocoloID ");

// Grade, protocol id, shift count, shift hour, bacteria and disease stay QVariants, so a null
// remains different from 0.
FilaCasoDia leerCaso(const QSqlQuery& q)
{
    FilaCasoDia f;
    f.mastitisId = q.value(0).toLongLong();
    f.fecha = FechaDe(q.value(1));
    f.turno = q.value(2).toString();
    f.rp = q.value(3).toString();
    for (int i = 0; i < 4; ++i)
        f.cuartos[i] = q.value(4 + i).toInt() != 0;
    f.grado = q.value(8);
    for (int i = 0; i < 3; ++i)
        f.avisos[i] = q.value(9 + i).toInt() == 1;
    f.protocolo = q.value(12).toString();
    f.protocoloMastitis = q.value(13).toInt() != 0;
    f.rpid = q.value(14).toLongLong();
    f.protocoloId = q.value(15);
    f.turnos = q.value(16);
    f.observaciones = q.value(17).toString();
    f.turnoHora = q.value(18);
    f.bacteriaId = q.value(19);
    f.enfermedadId = q.value(20);
    f.resultadoCultivo = q.value(21).toString();
    f.bacteria = q.value(22).toString();
    f.enfermedad = q.value(23).toString();
    return f;
}

} // namespace

QList<VacaEnRodeo> VacasEnRodeo(const Database& db)
{
    // ClaveOrden orders first, then the raw RP, then RPID, so cows with equal sort keys still come
    // out in a fixed order.
    QSqlQuery q =
        AbrirConsulta(db, kVacas + QStringLiteral("ORDER BY ") + expr::ClaveOrden(QStringLiteral("RPRP")) +
                              QStringLiteral(", RPRP, RPID"));
    QList<VacaEnRodeo> r;
    while (q.next())
        r.append(leerVaca(q));
    return r;
}

std::optional<VacaEnRodeo> BuscarVacaEnRodeo(const Database& db, const QString& rp)
{
    // Letter case folded for every letter of Spanish; of two cows differing only in case (older
    // files may hold them), the one written exactly as typed wins.
    QSqlQuery q = AbrirConsulta(db,
                                kVacas + QStringLiteral("AND ") + expr::Plegado(QStringLiteral("RPRP")) +
                                    QStringLiteral(" = ") + expr::Plegado(QStringLiteral("?")) +
                                    QStringLiteral(" ORDER BY ") +
                                    db.dialecto().igualExacto(QStringLiteral("RPRP"), QStringLiteral("?")) +
                                    QStringLiteral(" DESC, RPID"),
                                {rp, rp});
    // When more than one cow matches, the ORDER BY decides which one is returned.
    if (!q.next()) return std::nullopt;
    return leerVaca(q);
}

std::optional<VacaEnRodeo> VacaPorId(const Database& db, qint64 rpid)
{
    // Unlike VacasEnRodeo and BuscarVacaEnRodeo, this does not filter on RPBajaFecha, so culled
    // cows are found too.
    QSqlQuery q = AbrirConsulta(db,
                                QStringLiteral("SELECT RPID, RPRP, RPCronica, RPRechazo, RPUbreDesprendida, "
                                               "RPPerdidoDI, RPPerdidoDD, RPPerdidoTI, RPPerdidoTD FROM RPs "
                                               "WHERE RPID = ?"),
                                {rpid});
    if (!q.next()) return std::nullopt;
    return leerVaca(q);
}

QStringList NotasDeVaca(const VacaEnRodeo& v)
{
    QStringList r;
    // Only these three flags become notes, in this fixed order; lost quarters are not listed.
    if (v.cronica) r << QStringLiteral("Crónica a MC");
    if (v.rechazo) r << QStringLiteral("Rechazo");
    if (v.ubreDesprendida) r << QStringLiteral("Ubre desprendida");
    return r;
}

QList<ProtocoloOfrecido> ProtocolosVisibles(const Database& db)
{
    // Mastitis protocols come first, then by name. The fourth value is the name in Protocolos, or
    // empty when the LEFT JOIN finds no row.
    QSqlQuery q = AbrirConsulta(
        db, QStringLiteral("SELECT vProtocolos.ProtocoloID, vProtocolos.ProtocoloNombre, "
                           "vProtocolos.ProtocoloMastitis, Protocolos.ProtocoloNombre FROM vProtocolos "
                           "LEFT JOIN Protocolos ON Protocolos.ProtocoloID = vProtocolos.ProtocoloID "
                           "WHERE vProtocolos.ProtocoloVisible "
                           "ORDER BY vProtocolos.ProtocoloMastitis DESC, ") +
                expr::ClaveOrden(QStringLiteral("vProtocolos.ProtocoloNombre")) +
                QStringLiteral(", vProtocolos.ProtocoloNombre"));
    QList<ProtocoloOfrecido> r;
    while (q.next())
        r.append(
            {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0, q.value(3).toString()});
    return r;
}

bool ChequeoEnCursoCarga(const Database& db, const Estado& estado, qint64 rpid, const QDate& fecha,
                         const QString& turno)
{
    // A negative id means no stored cow, so there is nothing in course and no query is run.
    if (rpid < 0) return false;
    return TratamientoEnCurso(db, rpid, fecha, TurnoHora(turno, CantidadTurnos(estado)));
}

QStringList ChequeoCuarto(const Database& db, const Estado& estado, qint64 rpid, const QDate& fecha,
                          const QString& turno, int cuarto)
{
    // An unknown cow or a quarter outside 0 to 3 gives no messages.
    if (rpid < 0 || cuarto < 0 || cuarto > 3) return {};
    // A treatment in course replaces every other message for that quarter.
    if (ChequeoEnCursoCarga(db, estado, rpid, fecha, turno))
        return {QStringLiteral("Tratamientos en curso, debe esperar para cargar un nuevo protocolo")};
    // Earlier cases of this cow with the given quarter ticked, dated from fecha minus 21 days on.
    // There is no upper bound, so cases dated after fecha appear too; each one becomes one line.
    QSqlQuery q = AbrirConsulta(
        db,
        QStringLiteral(
            "SELECT MastitisFecha, ProtocoloNombre FROM Mastitis LEFT JOIN ProtocolosXMastitis ON "
            "Mastitis.MastitisID = ProtocolosXMastitis.ProtocoloXMastitisMastitisID LEFT JOIN vProtocolos ON "
            "ProtocolosXMastitis.ProtocoloXMastitisProtocoloID = vProtocolos.ProtocoloID "
            "WHERE MastitisFecha >= ? AND %1 AND MastitisRPID = ?")
            .arg(QStringLiteral("MastitisCuarto") + kCuartos.at(cuarto)),
        {Dia(fecha.addDays(-21)), rpid});
    QStringList r;
    while (q.next())
        r << QStringLiteral("El cuarto %1 registra tratamientos anteriores del %2 con %3")
                 .arg(kCaptionsCuartos.at(cuarto), FechaDe(q.value(0)).toString(QStringLiteral("dd/MM/yyyy")),
                      q.value(1).toString());
    return r;
}

// The checks run in a fixed order and the first failure is returned: an empty RP, a treatment in
// course, no protocol, no shift, a lost quarter, then no quarter for a mastitis protocol.
std::optional<ErrorCaso> ValidarCaso(const Database& db, const Estado& estado, const CasoNuevo& c)
{
    using C = ErrorCaso::Campo;
    const QString rp = c.rp.trimmed();
    if (rp.isEmpty()) return ErrorCaso{C::RP, QStringLiteral("Debe cargar un RP para poder dar el alta.")};
    // The in-course check only applies to mastitis protocols and only when the RP already names a
    // living cow.
    if (c.protocolo && c.protocoloMastitis) {
        const std::optional<VacaEnRodeo> vaca = BuscarVacaEnRodeo(db, rp);
        if (vaca && ChequeoEnCursoCarga(db, estado, vaca->id, c.fecha, TurnoOTarde(c.turno)))
            return ErrorCaso{
                C::RP, QStringLiteral("Tratamiento en curso, debe esperar para cargar un nuevo protocolo.")};
    }
    if (!c.protocolo)
        return ErrorCaso{
            C::Protocolo,
            QStringLiteral("Debe seleccionar al menos un tratamiento a aplicar para poder cargar la vaca.")};
    if (c.turno.isEmpty())
        return ErrorCaso{C::Protocolo,
                         QStringLiteral("Debe seleccionar al menos un un turno para poder dar el alta.")};
    // The cow is looked up only when some quarter is ticked; a cow about to be created has no lost
    // quarters.
    if (std::any_of(c.cuartos.cbegin(), c.cuartos.cend(), [](bool b) { return b; }))
        if (const std::optional<VacaEnRodeo> vaca = BuscarVacaEnRodeo(db, rp))
            for (int i = 0; i < 4; ++i)
                if (c.cuartos[i] && vaca->perdido[i])
                    return ErrorCaso{
                        C::Cuartos,
                        QStringLiteral("El cuarto %1 de la vaca %2 está perdido: no puede tratarse.")
                            .arg(kCaptionsCuartos.at(i), vaca->rp)};
    const bool algunCuarto = c.cuartos[0] || c.cuartos[1] || c.cuartos[2] || c.cuartos[3];
    // A non-mastitis protocol may be recorded with no quarter ticked.
    if (c.protocoloMastitis && !algunCuarto)
        return ErrorCaso{
            C::Cuartos,
            QStringLiteral("Debe seleccionar al menos un cuarto a tratar para poder dar el alta.")};
    return std::nullopt;
}

namespace {

// Why the cow the window showed is no longer the one to record for: deleted or culled meanwhile.
QString motivoVacaAusente(const Database& db, qint64 vaca, const QString& rp)
{
    const QVariant baja =
        ValorUnico(db, QStringLiteral("SELECT RPBajaFecha FROM RPs WHERE RPID = ?"), {vaca});
    // No row at all means the cow was deleted. Otherwise it is assumed culled, since the caller
    // found it no longer listed as living.
    if (!baja.isValid())
        return QStringLiteral("Otro usuario borró la vaca RP %1 mientras usted cargaba el caso. "
                              "El caso no se guardó.")
            .arg(rp);
    return QStringLiteral("Otro usuario dio de baja la vaca RP %1 mientras usted cargaba el caso. "
                          "El caso no se guardó.")
        .arg(rp);
}

} // namespace

CasoGuardado GuardarCaso(const Database& db, const Estado& estado, const CasoNuevo& c)
{
    Transaccion tx(db);
    CasoGuardado r;
    const QString rp = c.rp.trimmed();
    // The RP's turn first (a cow two PCs create at once is created once), then the cow's (its
    // deletion, culling or another case for it waits, or is waited for).
    TurnoDeRP(db, rp);
    std::optional<VacaEnRodeo> vaca = BuscarVacaEnRodeo(db, rp);
    if (vaca) {
        TurnoDeVaca(db, vaca->id);
        // Read again after taking the cow's turn, because another PC may have culled it or changed
        // it while this one waited.
        vaca = BuscarVacaEnRodeo(db, rp);
    }
    // vacaVista > 0 means the window showed a specific cow. If the RP now leads elsewhere and that
    // cow is no longer living, the save stops. If it is still living, the save goes on with
    // whatever the RP finds now.
    if (c.vacaVista > 0 && (!vaca || vaca->id != c.vacaVista)) {
        const QVariant listada = ValorUnico(
            db, QStringLiteral("SELECT RPID FROM RPs WHERE RPID = ? AND RPBajaFecha IS NULL"), {c.vacaVista});
        if (!listada.isValid()) throw CambioAjeno(motivoVacaAusente(db, c.vacaVista, rp));
    }
    // Validated again inside the transaction, against the rows as they stand after the turns were
    // taken, before any insert.
    if (const std::optional<ErrorCaso> error = ValidarCaso(db, estado, c))
        throw EscrituraRechazada(error->mensaje);
    if (vaca) {
        r.rpid = vaca->id;
    } else {
        // A new cow is stored with only its RP; vacaNueva triggers the catalogue notice after the
        // commit.
        r.rpid = Insertar(db, QStringLiteral("INSERT INTO RPs (RPRP) VALUES (?)"), {rp});
        r.vacaNueva = true;
    }
    // The shift count in force now is stored with the case, so a later change in preferences
    // leaves its doses unchanged.
    const int turnos = CantidadTurnos(estado);
    // A ticked warning is stored as 1 and an unticked one as a typed null.
    const auto aviso = [](bool tildado) { return tildado ? QVariant(1) : nulo(QMetaType::Int); };
    r.mastitisId = Insertar(
        db,
        QStringLiteral("INSERT INTO Mastitis (MastitisFecha, MastitisTurno, MastitisTurnoHora, "
                       "MastitisTurnos, MastitisRPID, "
                       "MastitisCuartoDI, MastitisCuartoDD, MastitisCuartoTI, MastitisCuartoTD, "
                       "MastitisGrado, MastitisAviso7, "
                       "MastitisAviso14, MastitisAviso21, MastitisObservaciones, MastitisResultadoCultivo, "
                       "MastitisBacteriaID, "
                       "MastitisEnfermedadID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {Dia(c.fecha), c.turno, TurnoHora(c.turno, turnos), turnos, r.rpid, c.cuartos[0], c.cuartos[1],
         c.cuartos[2], c.cuartos[3], c.grado.isValid() ? c.grado : nulo(QMetaType::Int), aviso(c.avisos[0]),
         aviso(c.avisos[1]), aviso(c.avisos[2]), CortarTexto(c.observaciones, 255),
         c.resultadoCultivo.isValid() ? c.resultadoCultivo : nulo(QMetaType::QString),
         c.bacteria.isValid() ? c.bacteria : nulo(QMetaType::LongLong),
         c.enfermedad.isValid() ? c.enfermedad : nulo(QMetaType::LongLong)});
    // ValidarCaso has already rejected a case without a protocol, so value_or(0) does not supply 0
    // here.
    EjecutarConsulta(
        db,
        QStringLiteral(
            "INSERT INTO ProtocolosXMastitis (ProtocoloXMastitisMastitisID, ProtocoloXMastitisProtocoloID) "
            "VALUES (?, ?)"),
        {r.mastitisId, c.protocolo.value_or(0)});
    tx.confirmar();
    // The notice is sent only after the commit, and only when a cow was created.
    if (r.vacaNueva) AvisarCambio(Catalogo::Vacas);
    return r;
}

QList<FilaCasoDia> CasosDelTurno(const Database& db, const QDate& fecha, const QString& turno)
{
    QSqlQuery q = AbrirConsulta(db,
                                kCasosDelDia + QStringLiteral("WHERE MastitisFecha = ? AND MastitisTurno = ? "
                                                              "ORDER BY Mastitis.MastitisID"),
                                {Dia(fecha), turno});
    QList<FilaCasoDia> r;
    while (q.next())
        r.append(leerCaso(q));
    return r;
}

std::optional<FilaCasoDia> LeerCaso(const Database& db, qint64 mastitisId)
{
    QSqlQuery q =
        AbrirConsulta(db, kCasosDelDia + QStringLiteral("WHERE Mastitis.MastitisID = ?"), {mastitisId});
    if (!q.next()) return std::nullopt;
    return leerCaso(q);
}

QList<VacaEnRodeo> VacasParaCorreccion(const Database& db, const FilaCasoDia& caso)
{
    QList<VacaEnRodeo> r = VacasEnRodeo(db);
    // The case's own cow is added when it is no longer living, with only id and RP filled in, so
    // the correction can still show it.
    if (std::none_of(r.cbegin(), r.cend(), [&](const VacaEnRodeo& v) { return v.id == caso.rpid; })) {
        VacaEnRodeo propia;
        propia.id = caso.rpid;
        propia.rp = caso.rp;
        r.append(propia);
    }
    return r;
}

QList<ProtocoloOfrecido> ProtocolosParaCorreccion(const Database& db, const FilaCasoDia& caso)
{
    QList<ProtocoloOfrecido> r = ProtocolosVisibles(db);
    const qint64 propio = caso.protocoloId.toLongLong();
    // A case with no protocol row (null id) adds nothing; a hidden protocol is added with an empty
    // Protocolos name.
    if (!caso.protocoloId.isNull() &&
        std::none_of(r.cbegin(), r.cend(), [&](const ProtocoloOfrecido& p) { return p.id == propio; }))
        r.append({propio, caso.protocolo, caso.protocoloMastitis, QString()});
    return r;
}

std::optional<QString> ValidarCorreccion(const Correccion& c)
{
    // Zero means no protocol was chosen; this is the only check a correction gets here.
    if (c.protocolo == 0)
        return QStringLiteral("Debe seleccionar un protocolo para poder modificar el caso.");
    return std::nullopt;
}

namespace {

// Whether the stored case is still the one the user opened: every value the correction shows.
bool mismoCaso(const FilaCasoDia& a, const FilaCasoDia& b)
{
    // Numeric values are compared as long long, so the same number read with different QVariant
    // types still matches, while a null never equals 0.
    const auto clave = [](const QVariant& v) { return v.isNull() ? QVariant() : QVariant(v.toLongLong()); };
    return a.fecha == b.fecha && a.turno == b.turno && a.rpid == b.rpid && a.cuartos == b.cuartos &&
           clave(a.grado) == clave(b.grado) && a.avisos == b.avisos && a.observaciones == b.observaciones &&
           clave(a.protocoloId) == clave(b.protocoloId) && clave(a.bacteriaId) == clave(b.bacteriaId) &&
           clave(a.enfermedadId) == clave(b.enfermedadId) && a.resultadoCultivo == b.resultadoCultivo;
}

QString describirCaso(const FilaCasoDia& f)
{
    QStringList cuartos;
    for (int i = 0; i < 4; ++i)
        if (f.cuartos[i]) cuartos << kCaptionsCuartos.at(i);
    // Used in the CambioAjeno message; "ninguno" stands in when no quarter is ticked.
    return QStringLiteral("RP %1, %2 turno %3, cuartos %4, protocolo %5")
        .arg(f.rp, f.fecha.toString(QStringLiteral("dd/MM/yyyy")), f.turno,
             cuartos.isEmpty() ? QStringLiteral("ninguno") : cuartos.join(QStringLiteral(", ")), f.protocolo);
}

} // namespace

void CorregirCaso(const Database& db, const Estado& estado, const Correccion& c)
{
    Transaccion tx(db);
    // The concurrency check runs only when the window sent the case as it was first read; without
    // it the update is written directly.
    if (c.original) {
        // Both cows' turns, in one order for every PC.
        const qint64 a = std::min(c.original->rpid, c.rpid), b = std::max(c.original->rpid, c.rpid);
        TurnoDeVaca(db, a);
        if (b != a) TurnoDeVaca(db, b);
        const std::optional<FilaCasoDia> ahora = LeerCaso(db, c.mastitisId);
        if (!ahora)
            throw CambioAjeno(QStringLiteral("Otro usuario borró el caso mientras usted lo editaba. "
                                             "La corrección no se guardó."));
        if (!mismoCaso(*ahora, *c.original))
            throw CambioAjeno(QStringLiteral("Otro usuario modificó el caso mientras usted lo editaba. "
                                             "La corrección no se guardó. El caso tiene ahora: %1.")
                                  .arg(describirCaso(*ahora)));
    }
    // sets and p grow in step, and each "?" matches the next entry of p; the final WHERE id is
    // appended last.
    QStringList sets = {QStringLiteral("MastitisFecha = ?"),     QStringLiteral("MastitisTurno = ?"),
                        QStringLiteral("MastitisTurnoHora = ?"), QStringLiteral("MastitisCuartoDI = ?"),
                        QStringLiteral("MastitisCuartoDD = ?"),  QStringLiteral("MastitisCuartoTI = ?"),
                        QStringLiteral("MastitisCuartoTD = ?")};
    QVariantList p = {Dia(c.fecha), c.turno,      TurnoHora(c.turno, CantidadTurnos(estado)),
                      c.cuartos[0], c.cuartos[1], c.cuartos[2],
                      c.cuartos[3]};
    // With no grade given, the stored grade is left as it is.
    if (c.grado.isValid() && !c.grado.isNull()) {
        sets << QStringLiteral("MastitisGrado = ?");
        p << c.grado;
    }
    sets << QStringLiteral("MastitisAviso7 = ?") << QStringLiteral("MastitisAviso14 = ?")
         << QStringLiteral("MastitisAviso21 = ?");
    // Unlike GuardarCaso, the warnings are written as 1 or 0, and leerCaso reads both 0 and null
    // as false.
    for (bool a : c.avisos)
        p << (a ? 1 : 0);
    // Borrar writes bacteria 0 and an empty result, Fijar writes the given values (a null bacteria
    // becomes 0), and any other choice leaves both columns untouched.
    if (c.cultivo == Correccion::Cultivo::Borrar) {
        sets << QStringLiteral("MastitisBacteriaID = 0") << QStringLiteral("MastitisResultadoCultivo = ''");
    } else if (c.cultivo == Correccion::Cultivo::Fijar) {
        sets << QStringLiteral("MastitisBacteriaID = ?") << QStringLiteral("MastitisResultadoCultivo = ?");
        p << (c.bacteria.isValid() && !c.bacteria.isNull() ? c.bacteria : QVariant(0)) << c.resultadoCultivo;
    }
    sets << QStringLiteral("MastitisEnfermedadID = ?") << QStringLiteral("MastitisObservaciones = ?")
         << QStringLiteral("MastitisRPID = ?");
    // A missing disease is stored as 0, not null.
    p << (c.enfermedad.isValid() && !c.enfermedad.isNull() ? c.enfermedad : QVariant(0))
      << CortarTexto(c.observaciones, 255) << c.rpid;
    EjecutarConsulta(db,
                     QStringLiteral("UPDATE Mastitis SET ") + sets.join(QStringLiteral(", ")) +
                         QStringLiteral(" WHERE MastitisID = ?"),
                     p << c.mastitisId);
    // Only an existing link row is updated; a case with no ProtocolosXMastitis row gets none from
    // this.
    EjecutarConsulta(db,
                     QStringLiteral("UPDATE ProtocolosXMastitis SET ProtocoloXMastitisProtocoloID = ? "
                                    "WHERE ProtocoloXMastitisMastitisID = ?"),
                     {c.protocolo, c.mastitisId});
    tx.confirmar();
}

void BorrarCaso(const Database& db, qint64 mastitisId)
{
    // Both deletes share one transaction, so the case and its protocol link are committed
    // together.
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Mastitis WHERE MastitisID = ?"), {mastitisId});
    EjecutarConsulta(db,
                     QStringLiteral("DELETE FROM ProtocolosXMastitis WHERE ProtocoloXMastitisMastitisID = ?"),
                     {mastitisId});
    tx.confirmar();
}

} // namespace ubrenova
