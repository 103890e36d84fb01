/*
 * Reads, adds, edits, culls and deletes herd cows in the RPs table, and logs quarter changes in
 * CuartosPerdidos. All reads share one column list that leer decodes. Each write opens a
 * Transaccion, logs quarters through registrarCuartos, confirms, and then announces
 * Catalogo::Vacas. ModificarVaca and BorrarVaca take TurnoDeVaca inside the transaction, then
 * compare the stored row or case count with what the user saw, and throw before writing anything.
 * ModificacionMultiple resolves every typed number to a cow before writing, then inserts or
 * updates them all in one transaction.
 */
#include "cases/Rodeo.h"

#include "data/AvisoCambios.h"
#include "data/Concurrencia.h"
#include "data/Database.h"
#include "data/Dominio.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QSqlQuery>

#include <algorithm>

namespace ubrenova {

namespace {

// The column order fixes the indexes leer reads: 0 key, 1 number, 2 litres, 3 to 5 flags, 6 to 9
// quarters, 10 to 12 culling. The trailing space lets WHERE or ORDER BY be appended directly.
const QString kColumnas = QStringLiteral("SELECT RPID, RPRP, RPLitros, RPCronica, RPRechazo, "
                                         "RPUbreDesprendida, RPPerdidoDI, RPPerdidoDD, RPPerdidoTI, "
                                         "RPPerdidoTD, RPBajaFecha, RPBajaCondicion, RPBajaMotivo FROM RPs ");

// Maps one row in kColumnas order. Any nonzero integer becomes true, and the culling date goes
// through FechaDe.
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

// A null QString becomes a typed SQL NULL; an empty but non-null string is stored as empty text.
QVariant texto(const QString& t)
{
    return t.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}
// Unlike texto, this also turns an empty string into NULL, so a quarter with no change leaves its
// log column NULL.
QVariant marca(const QString& t)
{
    return t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
}

void registrarCuartos(const Database& db, qint64 vaca, const QDate& hoy,
                      const std::array<QString, 4>& cambios)
{
    // The log is of changes: a day when no quarter changed writes no row.
    if (std::all_of(cambios.cbegin(), cambios.cend(), [](const QString& c) { return c.isEmpty(); })) return;
    // Writes one row for the day, with each quarter column holding its change word or NULL.
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO CuartosPerdidos (CuartoPerdidoRPID, CuartoPerdidoFecha, CuartoPerdidoDI, "
                       "CuartoPerdidoDD, CuartoPerdidoTI, CuartoPerdidoTD) VALUES (?, ?, ?, ?, ?, ?)"),
        {vaca, Dia(hoy), marca(cambios[0]), marca(cambios[1]), marca(cambios[2]), marca(cambios[3])});
}

// Builds the log entry for a cow that starts with lost quarters: each lost quarter gets "Alta" and
// the rest stay empty, which is logged as NULL.
std::array<QString, 4> altas(const std::array<bool, 4>& perdido)
{
    std::array<QString, 4> r;
    for (int i = 0; i < 4; ++i)
        if (perdido[i]) r[i] = QStringLiteral("Alta");
    return r;
}

// Returns the new key from Insertar. Invalid litres are stored as an integer NULL, and the culling
// texts go through texto.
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

// The flags a multiple modification ticks are set, never cleared; with `baja`, the culling too.
void aplicarCambio(const Database& db, qint64 vaca, const CambioMultiple& c, const QDate& hoy)
{
    // Only a quarter that was not lost yet is logged as newly lost.
    std::array<bool, 4> nuevos = c.perdido;
    // When the cow cannot be read, every ticked quarter counts as newly lost.
    if (const std::optional<Vaca> antes = LeerVaca(db, vaca))
        for (int i = 0; i < 4; ++i)
            nuevos[i] = nuevos[i] && !antes->perdido[i];
    QStringList sets;
    QVariantList p;
    // A ticked flag adds a "= 1" assignment and an unticked one adds nothing, so no flag is ever
    // cleared here.
    const auto marcar = [&](bool tildado, const QString& columna) {
        if (tildado) sets << columna + QStringLiteral(" = 1");
    };
    marcar(c.cronica, QStringLiteral("RPCronica"));
    marcar(c.rechazo, QStringLiteral("RPRechazo"));
    marcar(c.ubreDesprendida, QStringLiteral("RPUbreDesprendida"));
    // The column name is RPPerdido joined with kCuartos' entry for that index, so the order of
    // kCuartos must match the order of c.perdido.
    for (int i = 0; i < 4; ++i)
        marcar(c.perdido[i], QStringLiteral("RPPerdido") + kCuartos.at(i));
    if (c.baja) {
        sets << QStringLiteral("RPBajaFecha = ?") << QStringLiteral("RPBajaMotivo = ?")
             << QStringLiteral("RPBajaCondicion = ?");
        // These values follow the order of the three placeholders just added; the key is appended
        // last for the WHERE clause.
        p << Dia(c.bajaFecha) << texto(c.bajaMotivo) << texto(c.bajaCondicion);
    }
    // With no flag ticked and no culling, no UPDATE runs. registrarCuartos still runs but writes
    // nothing when no quarter is new.
    if (!sets.isEmpty())
        EjecutarConsulta(db,
                         QStringLiteral("UPDATE RPs SET ") + sets.join(QStringLiteral(", ")) +
                             QStringLiteral(" WHERE RPID = ?"),
                         p << vaca);
    registrarCuartos(db, vaca, hoy, altas(nuevos));
}

// A cow added by a multiple modification starts with exactly the ticked flags and quarters and no
// litres. The culling fields are copied only when baja is set.
Vaca vacaNueva(const QString& rp, const CambioMultiple& c)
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
    return v;
}

} // namespace

// Filters are joined with AND. Rows are ordered by expr::ClaveOrden of the number, then the raw
// number, then the key, so cows sharing a number appear in key order.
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

// Both sides are compared through expr::Plegado. Culled cows count too, so a number held only by a
// culled cow still exists.
bool ExisteRP(const Database& db, const QString& rp)
{
    return ValorUnico(db,
                      QStringLiteral("SELECT COUNT(*) FROM RPs WHERE ") +
                          expr::Plegado(QStringLiteral("RPRP")) + QStringLiteral(" = ") +
                          expr::Plegado(QStringLiteral("?")),
                      {rp})
               .toInt() > 0;
}

// When several cows match the folded number, active ones (null culling date) come first, then the
// highest key. The result is the newest active cow, or a culled one only when none is active.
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

// The insert and the "Alta" rows for quarters that start lost are committed together, dated `hoy`.
qint64 AgregarVacaRodeo(const Database& db, const Vaca& v, const QDate& hoy)
{
    Transaccion tx(db);
    const qint64 id = insertar(db, v);
    registrarCuartos(db, id, hoy, altas(v.perdido));
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
    return id;
}

namespace {

// Every value of the cow the herd window shows and edits.
bool mismaVaca(const Vaca& a, const Vaca& b)
{
    // The key and litres are not compared. The culling texts are compared trimmed, so added
    // surrounding spaces do not count as another user's change.
    return a.rp == b.rp && a.cronica == b.cronica && a.rechazo == b.rechazo &&
           a.ubreDesprendida == b.ubreDesprendida && a.perdido == b.perdido && a.bajaFecha == b.bajaFecha &&
           a.bajaCondicion.trimmed() == b.bajaCondicion.trimmed() &&
           a.bajaMotivo.trimmed() == b.bajaMotivo.trimmed();
}

// Lists the cow's marks for the conflict message, joined by commas. For example, a chronic cow
// under rejection gives "Crónica a MC, Rechazo", and a cow with no marks gives "sin marcas".
QString describirVaca(const Vaca& v)
{
    QStringList r;
    if (v.cronica) r << QStringLiteral("Crónica a MC");
    if (v.rechazo) r << QStringLiteral("Rechazo");
    if (v.ubreDesprendida) r << QStringLiteral("Ubre desprendida");
    QStringList perdidos;
    for (int i = 0; i < 4; ++i)
        if (v.perdido[i]) perdidos << kCuartos.at(i);
    if (!perdidos.isEmpty())
        r << QStringLiteral("cuartos perdidos %1").arg(perdidos.join(QStringLiteral(", ")));
    if (v.bajaFecha.isValid())
        r << QStringLiteral("baja del %1 (%2)")
                 .arg(v.bajaFecha.toString(QStringLiteral("dd/MM/yyyy")), v.bajaCondicion.trimmed());
    return r.isEmpty() ? QStringLiteral("sin marcas") : r.join(QStringLiteral(", "));
}

} // namespace

void ModificarVaca(const Database& db, const Vaca& nueva, const Vaca& anterior, const QDate& hoy)
{
    Transaccion tx(db);
    // Taken inside the transaction before the row is read, so the comparison below sees the row as
    // it stands in this cow's turn.
    TurnoDeVaca(db, anterior.id);
    const std::optional<Vaca> ahora = LeerVaca(db, anterior.id);
    if (!ahora)
        throw CambioAjeno(QStringLiteral("Otro usuario borró la vaca RP %1 mientras usted la editaba. "
                                         "Los cambios no se guardaron.")
                              .arg(anterior.rp));
    if (!mismaVaca(*ahora, anterior))
        throw CambioAjeno(QStringLiteral("Otro usuario modificó la vaca RP %1 mientras usted la editaba. "
                                         "Los cambios no se guardaron. La vaca tiene ahora: %2.")
                              .arg(anterior.rp, describirVaca(*ahora)));
    // The number and litres are not updated here. The culling texts are kept only with a valid
    // date, so clearing the date also sets condition and reason to NULL.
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
    // Each quarter whose lost flag differs from `anterior` is logged. Because `anterior` was just
    // checked against the stored row, these are the real changes.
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

std::optional<QString> ValidarBaja(const Vaca& v)
{
    // A culling date with an empty condition is refused; a condition that holds only spaces passes
    // this check.
    if (v.bajaFecha.isValid() && v.bajaCondicion.isEmpty())
        return QStringLiteral("Debe ingresar un motivo para la baja.");
    return std::nullopt;
}

std::optional<QString> MotivoParaNoAgregarVaca(const Database& db, const QString& rp)
{
    if (rp.trimmed().isEmpty()) return QStringLiteral("Falta el RP.");
    // A culled cow's number may be given to a new cow, as case entry does.
    const std::optional<Vaca> v = BuscarVacaPorRP(db, rp);
    // BuscarVacaPorRP puts active cows first, so a culled result means no active cow has this
    // number.
    if (v && !v->bajaFecha.isValid()) return QStringLiteral("El RP %1 ya existe.").arg(rp);
    return std::nullopt;
}

QString AvisoRPRepetido(const Database& db, const Vaca& v)
{
    // Looks for a different cow with the same folded number, preferring active cows and then the
    // newest. Returns an empty string when there is none, otherwise a line giving the state of
    // both cows.
    QSqlQuery q =
        AbrirConsulta(db,
                      kColumnas + QStringLiteral("WHERE ") + expr::Plegado(QStringLiteral("RPRP")) +
                          QStringLiteral(" = ") + expr::Plegado(QStringLiteral("?")) +
                          QStringLiteral(" AND RPID <> ? ORDER BY RPBajaFecha IS NOT NULL, RPID DESC"),
                      {v.rp, v.id});
    if (!q.next()) return {};
    const Vaca otra = leer(q);
    const auto estado = [](const Vaca& x) {
        return x.bajaFecha.isValid() ? QStringLiteral("dada de baja el %1")
                                           .arg(x.bajaFecha.toString(QStringLiteral("dd/MM/yyyy")))
                                     : QStringLiteral("en el rodeo");
    };
    return QStringLiteral("Se muestra la vaca %1; hay otra con el RP %2, %3.")
        .arg(estado(v), v.rp, estado(otra));
}

// Works in two passes. First each line is resolved to a target without writing, and darAlta
// decides whether an unknown number becomes a new cow. Then one transaction inserts or updates
// every target, so a failing write leaves nothing written.
QList<VacaModificada> ModificacionMultiple(const Database& db, const QStringList& lineas,
                                           const QList<QPair<qint64, QString>>& mostradas,
                                           const CambioMultiple& c, const QDate& hoy,
                                           const std::function<bool(const QString& rp)>& darAlta)
{
    struct Destino
    {
        QString rp;
        qint64 id = 0;      // 0: a cow added by this list
        bool nueva = false; // the line that adds it
    };
    // Matches numbers with MismoTexto; 0 means no match.
    const auto buscar = [](const QList<QPair<qint64, QString>>& vacas, const QString& rp) -> qint64 {
        for (const auto& [id, numero] : vacas)
            if (MismoTexto(numero, rp)) return id;
        return 0;
    };
    // A number that names an active and a culled cow names the active one, shown or not.
    const auto activa = [&](const QString& rp) -> qint64 {
        const std::optional<Vaca> v = BuscarVacaPorRP(db, rp);
        return v && !v->bajaFecha.isValid() ? v->id : 0;
    };
    QList<Destino> destinos;
    QStringList aceptadas;
    for (const QString& linea : lineas) {
        const QString rp = linea.trimmed();
        if (rp.isEmpty()) continue;
        // Resolution order: an active cow with that number, then a cow the window showed with it,
        // then any cow with it. For example, a number shown as a culled cow but now also held by
        // an active cow resolves to the active cow.
        qint64 id = activa(rp);
        if (id == 0) id = buscar(mostradas, rp);
        if (id == 0)
            if (const std::optional<Vaca> v = BuscarVacaPorRP(db, rp)) id = v->id;
        // A number already accepted as new earlier in the list is not offered to darAlta again.
        // Its later line targets the cow that the first line adds.
        const bool yaAceptada = std::any_of(aceptadas.cbegin(), aceptadas.cend(),
                                            [&](const QString& otro) { return MismoTexto(otro, rp); });
        if (id != 0 || yaAceptada) {
            destinos.append({rp, id, false});
            continue;
        }
        // Numbers that darAlta refuses are skipped.
        if (!darAlta(rp)) continue;
        aceptadas.append(rp);
        destinos.append({rp, 0, true});
    }
    // With no targets, no transaction opens and no notice is sent.
    if (destinos.isEmpty()) return {};

    Transaccion tx(db);
    QList<VacaModificada> r;
    QList<QPair<qint64, QString>> agregadas;
    for (const Destino& d : destinos) {
        if (d.nueva) {
            const qint64 id = insertar(db, vacaNueva(d.rp, c));
            registrarCuartos(db, id, hoy, altas(c.perdido));
            agregadas.append({id, d.rp});
            r.append({id, true});
            continue;
        }
        // A repeated new number still has id 0 here and is found among the cows added earlier in
        // this loop. Its quarters are already set, so aplicarCambio logs nothing new for it.
        const qint64 id = d.id != 0 ? d.id : buscar(agregadas, d.rp);
        aplicarCambio(db, id, c, hoy);
        r.append({id, false});
    }
    tx.confirmar();
    if (!r.isEmpty()) AvisarCambio(Catalogo::Vacas);
    return r;
}

int ContarCasosDeVaca(const Database& db, qint64 vaca)
{
    return ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Mastitis WHERE MastitisRPID = ?"), {vaca})
        .toInt();
}

void BorrarVaca(const Database& db, qint64 vaca, std::optional<int> casosConfirmados)
{
    // With casosConfirmados set, the case count the user confirmed is checked again in the cow's
    // turn. A different count throws CasosCambiados with the new count and deletes nothing.
    // Without it, the cow is deleted whatever its cases are.
    Transaccion tx(db);
    TurnoDeVaca(db, vaca);
    if (casosConfirmados) {
        const int casos = ContarCasosDeVaca(db, vaca);
        if (casos != *casosConfirmados)
            throw CasosCambiados(QStringLiteral("Otro usuario modificó los casos de la vaca mientras usted "
                                                "confirmaba: tiene ahora %1 registros de mastitis, no %2. "
                                                "La vaca no se eliminó.")
                                     .arg(casos)
                                     .arg(*casosConfirmados),
                                 casos);
    }
    EjecutarConsulta(db, QStringLiteral("DELETE FROM RPs WHERE RPID = ?"), {vaca});
    // The protocol links are deleted before their cases because the subquery finds them through
    // the Mastitis rows.
    EjecutarConsulta(db,
                     QStringLiteral("DELETE FROM ProtocolosXMastitis WHERE ProtocoloXMastitisMastitisID IN "
                                    "(SELECT MastitisID FROM Mastitis WHERE MastitisRPID = ?)"),
                     {vaca});
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Mastitis WHERE MastitisRPID = ?"), {vaca});
    // Its test-day results go with it, as its cases do: nothing else could ever show them again.
    EjecutarConsulta(db, QStringLiteral("DELETE FROM Controles WHERE ControlRPID = ?"), {vaca});
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
}

QList<CambioCuarto> HistorialCuartosPerdidos(const Database& db, qint64 vaca)
{
    // Returns the log oldest first, with ties broken by log key. NULL quarter columns are read as
    // empty strings.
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
