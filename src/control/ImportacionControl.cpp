/*
 * Turns a read test-day file into changes to the stored results. PrepararImportacion matches each
 * row to a cow by its folded RP and to any result already stored for that cow and day. It then
 * gives each row an action: add, replace, leave unchanged, unknown cow or rejected.
 * ImportarControles repeats that preview inside a transaction, can create the unknown cows, and
 * writes through two LoteDeFilas batches, one deleting replaced results and one inserting. It then
 * remembers the column mapping and announces the change. LeerArchivoDelTambo reads a file with the
 * mapping remembered from the last import.
 */
#include "control/ImportacionControl.h"

#include "data/AvisoCambios.h"
#include "data/Concurrencia.h"
#include "data/Database.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace ubrenova {

namespace {

// A stored result as read for comparison: its row id and the values that may be empty.
struct Existente
{
    qint64 id = 0;
    std::optional<int> rcs;
    std::optional<double> litros, grasa, proteina;
};

std::optional<double> real(const QVariant& v)
{
    if (v.isNull()) return std::nullopt;
    return v.toDouble();
}

QVariant valorReal(const std::optional<double>& v)
{
    // An empty value becomes a null QVariant of type double, not an invalid one.
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

bool igual(const std::optional<double>& a, const std::optional<double>& b)
{
    // Two empty values are equal; two present values are equal when they differ by less than 1e-9.
    if (a.has_value() != b.has_value()) return false;
    return !a || std::abs(*a - *b) < 1e-9;
}

// Every cow by its folded RP: of several with one number, the one still in the herd, then the
// newest, as a look-up by RP finds it elsewhere.
QHash<QString, qint64> vacasPorRP(const Database& db)
{
    QHash<QString, qint64> r;
    QHash<QString, bool> enRodeo;
    QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT RPID, RPRP, RPBajaFecha FROM RPs ORDER BY RPID"));
    while (q.next()) {
        const QString rp = PlegarTexto(q.value(1).toString().trimmed());
        const bool activa = q.value(2).isNull();
        // Rows come by ascending RPID, so a later cow replaces an earlier one with the same folded
        // RP unless the earlier is in the herd and the later has left. Example: id 5 active and id
        // 9 gone keeps 5; both active keeps 9.
        if (r.contains(rp) && enRodeo.value(rp) && !activa) continue;
        r[rp] = q.value(0).toLongLong();
        enRodeo[rp] = activa;
    }
    return r;
}

quint64 claveDia(qint64 rpid, const QDate& fecha)
{
    // Packs the cow id above the day's Julian number into one hash key for a cow and day.
    return (static_cast<quint64>(rpid) << 24) ^ static_cast<quint64>(fecha.toJulianDay());
}

// The results already stored on the file's days, by cow and day.
QHash<quint64, Existente> existentes(const Database& db, const QSet<qint64>& dias)
{
    QHash<quint64, Existente> r;
    // One query per distinct day of the file's accepted rows.
    for (const qint64 dia : dias) {
        QSqlQuery q =
            AbrirConsulta(db,
                          QStringLiteral("SELECT ControlID, ControlRPID, ControlRCS, ControlLitros, "
                                         "ControlGrasa, ControlProteina FROM Controles WHERE "
                                         "ControlFecha = ?"),
                          {dia});
        while (q.next()) {
            Existente e;
            e.id = q.value(0).toLongLong();
            if (!q.value(2).isNull()) e.rcs = q.value(2).toInt();
            e.litros = real(q.value(3));
            e.grasa = real(q.value(4));
            e.proteina = real(q.value(5));
            r.insert(claveDia(q.value(1).toLongLong(), QDate::fromJulianDay(dia)), e);
        }
    }
    return r;
}

// One statement for many rows: `inicio`, then `fila` once per row joined by `union`, then `fin`.
// Rows wait until a batch is full or terminar() is called.
class LoteDeFilas
{
public:
    static constexpr int kFilas = 250;
    LoteDeFilas(const Database& db, const QString& inicio, const QString& fila, const QString& union_,
                const QString& fin)
        : db_(db), inicio_(inicio), fila_(fila), union_(union_), fin_(fin)
    {
    }
    void agregar(const QVariantList& valores)
    {
        pendientes_ << valores;
        // Reaching kFilas sends the batch at once, so at most kFilas rows ever wait.
        if (++filas_ == kFilas) terminar();
    }
    void terminar()
    {
        if (filas_ == 0) return;
        // A full batch always has the same text, so it is prepared once and reused; a shorter
        // final batch is built and run once for its own size. Example: 600 rows run the full
        // statement twice and a 100-row statement once.
        if (filas_ == kFilas) {
            if (!lleno_) lleno_.emplace(db_, texto(kFilas));
            lleno_->ejecutar(pendientes_);
        } else {
            EjecutarConsulta(db_, texto(filas_), pendientes_);
        }
        pendientes_.clear();
        filas_ = 0;
    }

private:
    QString texto(int filas) const
    {
        QStringList partes;
        for (int i = 0; i < filas; ++i)
            partes << fila_;
        // Three insert rows give "INSERT ... VALUES (?, ?, ?, ?, ?, ?), (...), (...)"; three
        // deletes give "DELETE ... IN (?, ?, ?)".
        return inicio_ + partes.join(union_) + fin_;
    }
    const Database& db_;
    QString inicio_, fila_, union_, fin_;
    QVariantList pendientes_;
    int filas_ = 0;
    std::optional<SentenciaRepetida> lleno_;
};

bool mismoResultado(const ArchivoControl& a, const FilaControl& f, const Existente& e)
{
    // The count is always compared; litres, fat and protein are compared only when the file has
    // that column, since a missing column keeps the stored value on replacement.
    return f.rcs == e.rcs && (!a.tiene(CampoControl::Litros) || igual(f.litros, e.litros)) &&
           (!a.tiene(CampoControl::Grasa) || igual(f.grasa, e.grasa)) &&
           (!a.tiene(CampoControl::Proteina) || igual(f.proteina, e.proteina));
}

} // namespace

void ExigirImportable(const ArchivoControl& a)
{
    // Unrecognised columns are reported by name first, then a file with no acceptable row; either
    // one stops the import before any write.
    if (!a.faltantes.isEmpty()) {
        QStringList nombres;
        for (const CampoControl c : a.faltantes)
            nombres << NombreCampo(c);
        throw ArchivoRechazado(
            QStringLiteral(
                "No se reconocen las columnas de: %1. Indique qué columna del archivo es cada una.")
                .arg(nombres.join(QStringLiteral(", "))));
    }
    if (a.aceptadas() == 0)
        throw ArchivoRechazado(
            QStringLiteral("Ninguna fila del archivo se puede importar: no se guardó nada."));
}

QString NombreAccion(AccionControl a)
{
    switch (a) {
    case AccionControl::Agregar:
        return QStringLiteral("Agregar");
    case AccionControl::Reemplazar:
        return QStringLiteral("Reemplazar");
    case AccionControl::SinCambios:
        return QStringLiteral("Sin cambios");
    case AccionControl::VacaNueva:
        return QStringLiteral("Vaca no encontrada");
    case AccionControl::Rechazada:
        return QStringLiteral("Rechazada");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

int VistaPreviaControl::cuenta(AccionControl a) const
{
    int n = 0;
    for (const FilaPrevia& f : filas)
        n += f.accion == a ? 1 : 0;
    return n;
}

VistaPreviaControl PrepararImportacion(const Database& db, const ArchivoControl& archivo)
{
    VistaPreviaControl v;
    const QHash<QString, qint64> vacas = vacasPorRP(db);
    QSet<qint64> dias;
    for (const FilaControl& f : archivo.filas)
        if (f.motivo.isEmpty()) dias.insert(f.fecha.toJulianDay());
    const QHash<quint64, Existente> guardados = existentes(db, dias);
    QHash<quint64, int> vistas;       // cow and day -> the file line that brought it
    QHash<QString, int> vistasNuevas; // folded RP of a new cow and day -> line
    QSet<QString> nuevas;
    for (const FilaControl& f : archivo.filas) {
        FilaPrevia p;
        p.fila = f;
        if (!f.motivo.isEmpty()) {
            p.accion = AccionControl::Rechazada;
            v.filas << p;
            continue;
        }
        const QString rp = PlegarTexto(f.rp);
        p.rpid = vacas.value(rp, 0);
        // A value of 0 means the key was not seen yet; the first line that brings a key is kept,
        // and later ones are told apart by it.
        int anterior = 0;
        if (p.rpid == 0) {
            // An unknown cow has no id yet, so its key is the folded RP and the day's Julian
            // number joined by '|'.
            const QString clave = rp + QLatin1Char('|') + QString::number(f.fecha.toJulianDay());
            anterior = vistasNuevas.value(clave, 0);
            if (anterior == 0) vistasNuevas.insert(clave, f.linea);
        } else {
            const quint64 clave = claveDia(p.rpid, f.fecha);
            anterior = vistas.value(clave, 0);
            if (anterior == 0) vistas.insert(clave, f.linea);
        }
        if (anterior != 0) {
            p.accion = AccionControl::Rechazada;
            p.fila.motivo =
                QStringLiteral("La vaca ya tiene ese día en la fila %1 del archivo").arg(anterior);
            p.fila.rcs.reset();
        } else if (p.rpid == 0) {
            p.accion = AccionControl::VacaNueva;
            // Each unknown RP is listed once, as the file first writes it, even across several
            // days.
            if (!nuevas.contains(rp)) {
                nuevas.insert(rp);
                v.vacasNoEncontradas << f.rp;
            }
        } else if (const auto e = guardados.constFind(claveDia(p.rpid, f.fecha)); e != guardados.cend()) {
            // The stored values stay in the preview to show beside the new ones, and to fill the
            // fields the file does not bring when replacing.
            p.controlId = e->id;
            p.rcsAnterior = e->rcs;
            p.litrosAnterior = e->litros;
            p.grasaAnterior = e->grasa;
            p.proteinaAnterior = e->proteina;
            p.accion = mismoResultado(archivo, f, *e) ? AccionControl::SinCambios : AccionControl::Reemplazar;
        } else {
            p.accion = AccionControl::Agregar;
        }
        v.filas << p;
    }
    return v;
}

ResultadoImportacion ImportarControles(const Database& db, const ArchivoControl& archivo, bool crearVacas,
                                       const QString& columnasARecordar)
{
    // Throws before the transaction starts when the file cannot be imported at all.
    ExigirImportable(archivo);
    ResultadoImportacion r;
    Transaccion tx(db);
    // Read again inside the transaction: what another PC wrote since the preview counts.
    VistaPreviaControl v = PrepararImportacion(db, archivo);
    QHash<QString, qint64> creadas;
    if (crearVacas) {
        for (const QString& rp : std::as_const(v.vacasNoEncontradas)) {
            TurnoDeRP(db, rp);
            // A cow with that RP may have been created since the preview. The look-up prefers one
            // still in the herd, then the newest, as vacasPorRP does, and reuses it without
            // counting it as created.
            const QVariant ya = ValorUnico(db,
                                           QStringLiteral("SELECT RPID FROM RPs WHERE ") +
                                               expr::Plegado(QStringLiteral("RPRP")) + QStringLiteral(" = ") +
                                               expr::Plegado(QStringLiteral("?")) +
                                               QStringLiteral(" ORDER BY RPBajaFecha IS NOT NULL, RPID DESC"),
                                           {rp});
            if (ya.isValid()) {
                // Keyed by the folded RP, the same key the loop below uses to find it.
                creadas.insert(PlegarTexto(rp), ya.toLongLong());
            } else {
                creadas.insert(PlegarTexto(rp),
                               Insertar(db, QStringLiteral("INSERT INTO RPs (RPRP) VALUES (?)"), {rp}));
                ++r.vacasCreadas;
            }
        }
    }
    // Rows travel in batches of many to a statement: a server answers each statement over the
    // network, and a test day of a large farm is tens of thousands of rows.
    LoteDeFilas agregar(db,
                        QStringLiteral("INSERT INTO Controles (ControlRPID, ControlFecha, ControlRCS, "
                                       "ControlLitros, ControlGrasa, ControlProteina) VALUES "),
                        QStringLiteral("(?, ?, ?, ?, ?, ?)"), QStringLiteral(", "), QString());
    LoteDeFilas borrar(db, QStringLiteral("DELETE FROM Controles WHERE ControlID IN ("), QStringLiteral("?"),
                       QStringLiteral(", "), QStringLiteral(")"));
    const auto campo = [&](CampoControl c, const std::optional<double>& delArchivo,
                           const std::optional<double>& anterior) {
        // A replaced result takes the fields the file brings; the others keep their values.
        return valorReal(archivo.tiene(c) ? delArchivo : anterior);
    };
    for (FilaPrevia& p : v.filas) {
        const FilaControl& f = p.fila;
        switch (p.accion) {
        case AccionControl::Rechazada:
            ++r.rechazadas;
            continue;
        case AccionControl::SinCambios:
            ++r.sinCambios;
            continue;
        case AccionControl::VacaNueva:
            if (!crearVacas) {
                ++r.omitidas;
                continue;
            }
            // The created or found cow's id; the row is then handled as an ordinary addition.
            p.rpid = creadas.value(PlegarTexto(f.rp));
            [[fallthrough]];
        case AccionControl::Agregar:
            agregar.agregar({p.rpid, Dia(f.fecha), *f.rcs, valorReal(f.litros), valorReal(f.grasa),
                             valorReal(f.proteina)});
            ++r.agregadas;
            break;
        case AccionControl::Reemplazar:
            // Written again whole: the old row goes before the new one takes its cow and day.
            borrar.agregar({p.controlId});
            agregar.agregar({p.rpid, Dia(f.fecha), *f.rcs,
                             campo(CampoControl::Litros, f.litros, p.litrosAnterior),
                             campo(CampoControl::Grasa, f.grasa, p.grasaAnterior),
                             campo(CampoControl::Proteina, f.proteina, p.proteinaAnterior)});
            ++r.reemplazadas;
            break;
        }
    }
    // The rows still waiting in the batches are sent here, the deletes before the inserts.
    borrar.terminar();
    agregar.terminar();
    // An empty text leaves the remembered mapping as it was.
    if (!columnasARecordar.isEmpty())
        EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoColumnasControl = ?"),
                         {columnasARecordar});
    // The change is announced only after the commit succeeds.
    tx.confirmar();
    AvisarCambio(Catalogo::Vacas);
    return r;
}

QString ColumnasRecordadas(const Database& db)
{
    return ValorUnico(db, QStringLiteral("SELECT EstadoColumnasControl FROM Estado")).toString();
}

ArchivoControl LeerArchivoDelTambo(const Database& db, const QString& ruta, OpcionesLectura opciones)
{
    // A mapping the caller gives is used on its own, with no fallback.
    if (!opciones.mapeo.isEmpty()) return LeerArchivoControlDe(ruta, opciones);
    try {
        opciones.mapeo = LeerMapeo(ColumnasRecordadas(db));
        return LeerArchivoControlDe(ruta, opciones);
    } catch (const ArchivoRechazado&) {
        // With no remembered mapping, the failure is the file's own and goes up. Otherwise the
        // file is read again below with its columns recognised anew, as a remembered mapping may
        // not fit this file.
        if (opciones.mapeo.isEmpty()) throw;
    }
    opciones.mapeo.clear();
    return LeerArchivoControlDe(ruta, opciones);
}

} // namespace ubrenova
