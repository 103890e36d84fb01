/*
 * Turns the cases read by LectorCasosIcar into one JSON collection streamed through EscritorJson.
 * EscribirDocumentoIcar opens the outer object and its "member" list, hands each case to
 * Documento::caso, and closes with a "view" holding the count. For each case, Documento works out
 * every product line's calendar and key once, then writes the program object: the animal, the
 * diagnosis, one course per line, and one treatment per due application. turnosPorDia_ is set at
 * the start of each case and read by every date written for it. ExportarIcar puts the same stream
 * into a QSaveFile that is committed only after the whole document is written.
 */
#include "icar/ExportacionIcar.h"

#include "data/Database.h"
#include "data/Dominio.h"
#include "data/Estado.h"
#include "data/Turnos.h"
#include "icar/CasosIcar.h"
#include "icar/EscritorJson.h"
#include "icar/IdentificadoresIcar.h"

#include <QSaveFile>

#include <cmath>

namespace ubrenova {

namespace {

const QString kPrograma = QStringLiteral("icarTreatmentProgramEventResource");
const QString kTratamiento = QStringLiteral("icarTreatmentEventResource");
// The national registry that numbers the veterinary products a farm buys.
const QString kEsquemaRegistro = QStringLiteral("ar.gob.senasa.productos-veterinarios");

// Indexed like c.cuartos: 0 front left, 1 front right, 2 rear left, 3 rear right. posiciones reads
// kPosiciones[i] for every set index, so it relies on cuartos having at most four entries.
const std::array<QString, 4> kPosiciones = {
    QStringLiteral("UdderFrontLeft"), QStringLiteral("UdderFrontRight"), QStringLiteral("UdderRearLeft"),
    QStringLiteral("UdderRearRight")};

// Grades 1 to 3 map to a severity word; any other grade gives an empty string, and diagnostico
// then leaves "severity" out.
QString severidad(int grado)
{
    switch (grado) {
    case 1:
        return QStringLiteral("Light");
    case 2:
        return QStringLiteral("Moderate");
    case 3:
        return QStringLiteral("Severe");
    default:
        return {};
    }
}

// Counts the quarters marked true. Zero makes dosis count one tube per application and leaves the
// positions list out.
int cantidadCuartos(const CasoIcar& c)
{
    return static_cast<int>(std::count(c.cuartos.begin(), c.cuartos.end(), true));
}

// Everything of one product line the document names, worked out once.
struct LineaCalculada
{
    // Points into the case's productos list, so a LineaCalculada is used only inside the caso call
    // that built it.
    const ProductoCaso* producto = nullptr;
    CalendarioLinea calendario;
    QString clave; // "caso/12/vinculo/7/producto/2"
};

// Lives for the whole export with the writer and the scheme; only turnosPorDia_ changes from case
// to case.
class Documento
{
public:
    Documento(EscritorJson& j, const QString& esquema) : j_(j), esquema_(esquema) {}

    void caso(const CasoIcar& c, bool intermedioTambo)
    {
        // Three shifts a day when IntermedioDelCaso says the case runs on the intermediate shift,
        // otherwise two. It is set before any date is written because every InicioDeTurno below
        // reads it.
        turnosPorDia_ = IntermedioDelCaso(c.turnos, intermedioTambo) ? 3 : 2;
        const GrillaCaso grilla{c.dia, c.turno, c.turnos, intermedioTambo};
        QList<LineaCalculada> lineas;
        // Each line's calendar is computed once here and reused by both the courses and the
        // treatments lists. The key, e.g. "caso/12/vinculo/7/producto/2", seeds the stable ids of
        // the line's applications.
        for (const ProductoCaso& p : c.productos)
            lineas.append(
                {&p, CalendarioDeLinea(grilla, p.linea, p.alta),
                 QStringLiteral("caso/%1/vinculo/%2/producto/%3").arg(c.id).arg(p.vinculo).arg(p.orden)});
        const QString claveCaso = QStringLiteral("caso/%1").arg(c.id);
        const DiaTurno inicio{c.dia, c.turno};

        // The writer emits sequentially, so the courses list is closed before the treatments list
        // opens, and all lines are walked twice.
        j_.abrirObjeto();
        j_.texto(QStringLiteral("resourceType"), kPrograma);
        j_.texto(QStringLiteral("id"), IdentificadorEstable(esquema_, claveCaso));
        j_.texto(QStringLiteral("eventDateTime"), InicioDeTurno(inicio, turnosPorDia_));
        animal(c);
        // Written only when the remark has non-blank text; the text goes out untrimmed.
        if (!c.observaciones.trimmed().isEmpty()) j_.texto(QStringLiteral("remark"), c.observaciones);
        diagnostico(c, claveCaso);
        j_.abrirLista(QStringLiteral("courses"));
        for (const LineaCalculada& l : lineas)
            curso(c, l, inicio);
        j_.cerrarLista();
        j_.abrirLista(QStringLiteral("treatments"));
        for (const LineaCalculada& l : lineas)
            for (const AplicacionDebida& a : l.calendario.aplicaciones)
                tratamiento(c, l, a);
        j_.cerrarLista();
        j_.cerrarObjeto();
    }

private:
    // The cow is its RP within the farm's scheme, repeated in the program and in each treatment.
    void animal(const CasoIcar& c)
    {
        j_.abrirObjeto(QStringLiteral("animal"));
        j_.texto(QStringLiteral("id"), c.rp);
        j_.texto(QStringLiteral("scheme"), esquema_);
        j_.cerrarObjeto();
    }

    void posiciones(const CasoIcar& c)
    {
        j_.abrirLista(QStringLiteral("positions"));
        for (size_t i = 0; i < c.cuartos.size(); ++i) {
            if (!c.cuartos[i]) continue;
            j_.abrirObjeto();
            j_.texto(QStringLiteral("position"), kPosiciones[i]);
            j_.cerrarObjeto();
        }
        j_.cerrarLista();
    }

    // Always exactly one diagnosis. A blank disease is named "Mastitis", the description prefers
    // the bacteria over the culture result, and the positions list is left out when no quarter is
    // marked.
    void diagnostico(const CasoIcar& c, const QString& claveCaso)
    {
        j_.abrirLista(QStringLiteral("diagnoses"));
        j_.abrirObjeto();
        j_.texto(QStringLiteral("id"),
                 IdentificadorEstable(esquema_, claveCaso + QStringLiteral("/diagnostico")));
        j_.texto(QStringLiteral("name"),
                 c.enfermedad.trimmed().isEmpty() ? QStringLiteral("Mastitis") : c.enfermedad.trimmed());
        const QString descripcion =
            !c.bacteria.trimmed().isEmpty() ? c.bacteria.trimmed() : c.resultadoCultivo.trimmed();
        if (!descripcion.isEmpty()) j_.texto(QStringLiteral("description"), descripcion);
        if (const QString s = severidad(c.grado); !s.isEmpty()) j_.texto(QStringLiteral("severity"), s);
        if (cantidadCuartos(c) > 0) posiciones(c);
        j_.cerrarObjeto();
        j_.cerrarLista();
    }

    // The registry identifier is added only when the product has a registro.
    void medicamento(const ProductoCaso& p)
    {
        j_.abrirObjeto(QStringLiteral("medicine"));
        j_.texto(QStringLiteral("name"), p.linea.nombre);
        if (!p.registro.isEmpty()) {
            j_.abrirObjeto(QStringLiteral("registeredIdentifier"));
            j_.texto(QStringLiteral("id"), p.registro);
            j_.texto(QStringLiteral("scheme"), kEsquemaRegistro);
            j_.cerrarObjeto();
        }
        j_.cerrarObjeto();
    }

    // Only tubes and injectables carry a medicine, a treatment count, an interval and a total
    // dose; other line types get just a procedure and withdrawals.
    static bool conMedicamento(const ProductoCaso& p)
    {
        return p.linea.tipo == kTipoPomo || p.linea.tipo == kTipoInyectable;
    }

    static QString procedimiento(const ProductoCaso& p)
    {
        if (p.linea.tipo == kTipoPomo) return QStringLiteral("Intramamario");
        if (p.linea.tipo == kTipoInyectable) return QStringLiteral("Inyectable");
        return p.linea.nombre; // a milk discard or a culture, named as the farm names it
    }

    // Tubes: one per treated quarter (at least one); injectables: the dose in millilitres.
    void dosis(const CasoIcar& c, const ProductoCaso& p, int aplicaciones, const QString& clave)
    {
        const bool pomo = p.linea.tipo == kTipoPomo;
        // Tube, 3 quarters, 4 applications: 3 × 4 = 12 XTU; a tube with no quarter marked counts 1
        // per application. Injectable of 10 ml over 3 applications: 30 MLT. An injectable dose of
        // 0 or less writes no object, while a tube always writes one.
        const double cantidad = (pomo ? qMax(1, cantidadCuartos(c)) : p.linea.dosis) * aplicaciones;
        if (!pomo && cantidad <= 0) return;
        j_.abrirObjeto(clave);
        j_.numero(QStringLiteral("doseQuantity"), cantidad);
        j_.texto(QStringLiteral("doseUnits"), pomo ? QStringLiteral("XTU") : QStringLiteral("MLT"));
        j_.cerrarObjeto();
    }

    // Milk until the shift the list stops discarding (none while a discard waits for its manual
    // discharge), and meat for the product's days after the application.
    void retiros(const LineaCalculada& l, const std::optional<DiaTurno>& desdeCarne)
    {
        j_.abrirLista(QStringLiteral("withdrawals"));
        // A milk withdrawal appears when the list ends the discard or the discard waits for
        // discharge; it gets an endDate only in the first case.
        if (l.calendario.finDescarte || l.calendario.hastaAlta) {
            j_.abrirObjeto();
            j_.texto(QStringLiteral("productType"), QStringLiteral("Milk"));
            if (l.calendario.finDescarte)
                j_.texto(QStringLiteral("endDate"), InicioDeTurno(*l.calendario.finDescarte, turnosPorDia_));
            j_.cerrarObjeto();
        }
        // Meat goes only when a starting shift is given and the product has positive meat days; it
        // ends at the same hour that many days later.
        if (desdeCarne && l.producto->retiroCarne > 0) {
            j_.abrirObjeto();
            j_.texto(QStringLiteral("productType"), QStringLiteral("Meat"));
            j_.texto(QStringLiteral("endDate"),
                     InicioDeTurnoMasDias(*desdeCarne, turnosPorDia_, l.producto->retiroCarne));
            j_.cerrarObjeto();
        }
        j_.cerrarLista();
    }

    void curso(const CasoIcar& c, const LineaCalculada& l, const DiaTurno& inicio)
    {
        const ProductoCaso& p = *l.producto;
        const CalendarioLinea& cal = l.calendario;
        j_.abrirObjeto();
        j_.texto(QStringLiteral("startDate"), InicioDeTurno(inicio, turnosPorDia_));
        // A course with applications ends at its last one; a discard or a culture at the last shift
        // the list shows it; an open-ended discard has no end yet.
        std::optional<DiaTurno> fin = cal.ultimo;
        // When there are applications, the last one's shift replaces cal.ultimo as the end.
        if (!cal.aplicaciones.isEmpty()) fin = cal.aplicaciones.last().turno;
        // An open-ended discard (hastaAlta), or a line with no known end, writes no endDate.
        if (fin && !cal.hastaAlta) j_.texto(QStringLiteral("endDate"), InicioDeTurno(*fin, turnosPorDia_));
        if (conMedicamento(p)) medicamento(p);
        j_.texto(QStringLiteral("procedure"), procedimiento(p));
        if (conMedicamento(p)) {
            j_.entero(QStringLiteral("numberOfTreatments"), cal.aplicaciones.size());
            // The interval is frecuencia (at least 1) times 24 / turnosPorDia, rounded. For
            // example, 2 on a three-shift grid gives lround(16.0) = 16; on a two-shift grid it
            // gives 24.
            j_.entero(QStringLiteral("treatmentInterval"),
                      std::lround(qMax(1, p.linea.frecuencia) * 24.0 / turnosPorDia_));
            if (!cal.aplicaciones.isEmpty())
                dosis(c, p, static_cast<int>(cal.aplicaciones.size()), QStringLiteral("totalDose"));
        }
        j_.texto(QStringLiteral("planOrActual"), QStringLiteral("Plan"));
        // Meat withdrawal counts from the course's last application; a line with no applications
        // gets none.
        retiros(l, cal.aplicaciones.isEmpty() ? std::nullopt : std::optional(cal.aplicaciones.last().turno));
        j_.cerrarObjeto();
    }

    void tratamiento(const CasoIcar& c, const LineaCalculada& l, const AplicacionDebida& a)
    {
        const ProductoCaso& p = *l.producto;
        j_.abrirObjeto();
        j_.texto(QStringLiteral("resourceType"), kTratamiento);
        j_.texto(QStringLiteral("id"),
                 IdentificadorEstable(esquema_, l.clave + QStringLiteral("/aplicacion/%1").arg(a.numero)));
        j_.texto(QStringLiteral("eventDateTime"), InicioDeTurno(a.turno, turnosPorDia_));
        animal(c);
        medicamento(p);
        j_.texto(QStringLiteral("procedure"), procedimiento(p));
        // The dose of this single application.
        dosis(c, p, 1, QStringLiteral("dose"));
        // Only tubes list the treated quarters.
        if (p.linea.tipo == kTipoPomo && cantidadCuartos(c) > 0) posiciones(c);
        retiros(l, a.turno);
        j_.cerrarObjeto();
        // Flushing after each treatment keeps the buffer to about one treatment's bytes. A refused
        // write shows up in j.error(), which the export loop checks after each case.
        j_.vaciar();
    }

    EscritorJson& j_;
    QString esquema_;
    int turnosPorDia_ = 2;
};

} // namespace

// Reads only the first Estado row. An empty table gives the scheme built from empty strings,
// "org.ubrenova.tambo".
QString EsquemaDeAnimales(const Database& db)
{
    QSqlQuery q =
        AbrirConsulta(db, QStringLiteral("SELECT EstadoCodigoEstablecimiento, EstadoTambo FROM Estado"));
    if (!q.next()) return EsquemaDelTambo(QString(), QString());
    return EsquemaDelTambo(q.value(0).toString(), q.value(1).toString());
}

qint64 EscribirDocumentoIcar(const Database& db, const QDate& desde, const QDate& hasta, QIODevice& destino)
{
    const Estado estado = LeerEstado(db);
    const QString esquema = EsquemaDelTambo(estado.codigoEstablecimiento, estado.tambo);
    const bool intermedio = estado.prefTurnoIntermedio;
    EscritorJson j(destino);
    Documento documento(j, esquema);
    qint64 casos = 0;
    j.abrirObjeto();
    j.abrirLista(QStringLiteral("member"));
    LectorCasosIcar lector(db, desde, hasta);
    CasoIcar c;
    while (lector.siguiente(c)) {
        documento.caso(c, intermedio);
        ++casos;
        // Stops reading cases once the device has refused a write. The count already includes the
        // case being written.
        if (j.error()) break;
    }
    j.cerrarLista();
    j.abrirObjeto(QStringLiteral("view"));
    j.entero(QStringLiteral("totalItems"), casos);
    j.cerrarObjeto();
    j.cerrarObjeto();
    // Sends the closing bytes; a refusal throws with the device's error string.
    if (!j.vaciar())
        throw DbError(QStringLiteral("No se pudo escribir el documento: %1").arg(destino.errorString()));
    return casos;
}

qint64 ExportarIcar(const Database& db, const QDate& desde, const QDate& hasta, const QString& ruta)
{
    // QSaveFile writes to a temporary file and replaces ruta only on commit. If
    // EscribirDocumentoIcar throws, f is destroyed uncommitted and the temporary file is
    // discarded.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly))
        throw DbError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, f.errorString()));
    const qint64 casos = EscribirDocumentoIcar(db, desde, hasta, f);
    if (!f.commit())
        throw DbError(QStringLiteral("No se pudo escribir el archivo %1: %2").arg(ruta, f.errorString()));
    return casos;
}

} // namespace ubrenova
