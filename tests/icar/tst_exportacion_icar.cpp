/*
 * Tests the treatment export in the ICAR exchange format. ArmarTambo builds a small farm of five
 * cases that each exercise a different mapping: two products, an intermediate shift, a permanent
 * discard discharged by hand, an open-ended culture discard and a case without protocol. Documento
 * writes the document into memory so the tests can parse it or compare it byte for byte. The
 * output is checked for its mapping, its stable identifiers, equality across both database engines
 * and validity against the published schemas through a Python validator. The command line, the
 * all-or-nothing file write and the desktop window are checked too. initTestCase must fix the time
 * zone first, because every timestamp carries the local offset.
 */
#include "app/ui/Ventanas.h"
#include "cli/ConsolaPrueba.h"
#include "data/DataModule.h"
#include "icar/ExportacionIcar.h"
#include "icar/IdentificadoresIcar.h"
#include "icar/ui/UExportacionIcar.h"
#include "support/Fixture.h"
#include "support/Gui.h"

#include <QBuffer>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>

#include <ctime>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

// The cases of the fixture, by RP.
struct Fixture
{
    // Ids of the cases AgregarCaso returned, kept for the identifier checks; each stays 0 until
    // ArmarTambo sets it.
    qint64 dosProductos = 0, intermedio = 0, permanente = 0, cultivo = 0, sinProtocolo = 0;
};

// Quarters and grades, a tube with a second injectable, a case on the intermediate shift, a
// permanent discard discharged by hand, an open-ended culture discard and a case without protocol.
Fixture ArmarTambo(const Database& db)
{
    Fixture f;
    // Turns on the intermediate shift used by case 102 and sets the establishment code. mapeo
    // expects the scheme "org.ubrenova.establecimiento.01-001-0-00042-00" derived from that code,
    // with its dots and slash shown there as hyphens.
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoPrefTurnoIntermedio = 1, "
                                        "EstadoCodigoEstablecimiento = '01.001.0.00042/00'"));
    const qint64 pomo = AgregarProducto(db, QStringLiteral("Mastipomo"), QStringLiteral("Pomo"));
    // The quotes in the name must survive JSON escaping; mapeo reads the name back unchanged.
    const qint64 inyectable =
        AgregarProducto(db, QStringLiteral("Penicilina \"LA\""), QStringLiteral("Inyectable"));
    // The tube's registration number comes out as the medicine's registeredIdentifier id.
    EjecutarConsulta(
        db, QStringLiteral("UPDATE Productos SET ProductoRegistro = '12.345' WHERE ProductoID = ?"), {pomo});
    // Gives the injectable a meat withdrawal. mapeo expects it to end on 2024-03-10, five days
    // after the last injection on 2024-03-05.
    EjecutarConsulta(db, QStringLiteral("UPDATE Productos SET ProductoRetiroCarne = 5 WHERE ProductoID = ?"),
                     {inyectable});
    const qint64 doble = AgregarProtocolo(db, QStringLiteral("Pomo + inyectable"), true,
                                          AgregarTratamiento(db, pomo, 3, 1, 2, 4),
                                          AgregarTratamiento(db, inyectable, 2, 2.5, 2, 4));
    const qint64 corto =
        AgregarProtocolo(db, QStringLiteral("Corto"), true, AgregarTratamiento(db, pomo, 2, 1, 1, 2));

    // Case 101: two quarters, grade 2 and the two-product protocol, at shift M of dia(0), which
    // comes out as 2024-03-04 in the document.
    CasoPrueba a(AgregarVaca(db, QStringLiteral("101")), dia(0), QStringLiteral("M"), 2);
    a.marcarCuartos(QStringLiteral("DI TD"));
    a.grado = 2;
    a.protocolo = doble;
    f.dosProductos = AgregarCaso(db, a);

    // Case 102 at the intermediate shift "I" of dia(1), mapped to 08:00 in mapeo.
    CasoPrueba b(AgregarVaca(db, QStringLiteral("102")), dia(1), QStringLiteral("I"), 3);
    b.marcarCuartos(QStringLiteral("DD"));
    b.grado = 3;
    b.protocolo = corto;
    f.intermedio = AgregarCaso(db, b);

    CasoPrueba c(AgregarVaca(db, QStringLiteral("103")), dia(2), QStringLiteral("M"), 2);
    c.marcarCuartos(QStringLiteral("DI DD"));
    c.grado = 1;
    // Case 103: permanent discard, discharged by hand at shift T of dia(6). Its discharge is the
    // only end its milk withdrawal gets.
    c.protocolo = ProtocoloDelSistema(db, QStringLiteral("Descarte permanente"));
    f.permanente = AgregarCaso(db, c);
    DarAltaManual(db, f.permanente, dia(6), QStringLiteral("T"));

    CasoPrueba d(AgregarVaca(db, QStringLiteral("104")), dia(3), QStringLiteral("T"), 2);
    d.marcarCuartos(QStringLiteral("TI"));
    // Case 104: culture discard without treatment and never discharged, so its withdrawal has no
    // end date.
    d.protocolo = ProtocoloDelSistema(db, QStringLiteral("CET sin tratamiento"));
    f.cultivo = AgregarCaso(db, d);

    // Case 105 sets no protocol; its observations become the member's remark.
    CasoPrueba e(AgregarVaca(db, QStringLiteral("105")), dia(4), QStringLiteral("T"), 2);
    e.marcarCuartos(QStringLiteral("TD"));
    e.observaciones = QStringLiteral("Ubre dura");
    f.sinProtocolo = AgregarCaso(db, e);
    EjecutarConsulta(
        db, QStringLiteral("INSERT INTO Bacterias (BacteriaNombre) VALUES ('Staphylococcus aureus')"));
    // Links case 105 to the bacterium with the highest BacteriaID, whose name mapeo expects as the
    // diagnosis description.
    EjecutarConsulta(db,
                     QStringLiteral("UPDATE Mastitis SET MastitisBacteriaID = (SELECT MAX(BacteriaID) FROM "
                                    "Bacterias) WHERE MastitisID = ?"),
                     {f.sinProtocolo});
    return f;
}

// Writes the export for desde..hasta into an in-memory buffer and returns its bytes, so tests
// compare documents without touching disk.
QByteArray Documento(const Database& db, const QDate& desde, const QDate& hasta)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    EscribirDocumentoIcar(db, desde, hasta, b);
    return b.data();
}

// Finds the member whose animal id equals rp. It returns an empty object when none does, which
// makes the later comparisons fail on missing keys.
QJsonObject CasoDe(const QJsonArray& miembros, const QString& rp)
{
    for (const QJsonValue& m : miembros)
        if (m[QStringLiteral("animal")][QStringLiteral("id")].toString() == rp) return m.toObject();
    return {};
}

// The string under clave for each element, in array order; an element without it gives an empty
// string.
QStringList Textos(const QJsonArray& lista, const QString& clave)
{
    QStringList r;
    for (const QJsonValue& v : lista)
        r << v[clave].toString();
    return r;
}

QStringList Posiciones(const QJsonValue& v)
{
    return Textos(v[QStringLiteral("positions")].toArray(), QStringLiteral("position"));
}

// The folder of the published exchange schemas: UBRENOVA_ESQUEMAS_ICAR in the environment, else
// beside the project.
QString CarpetaEsquemas()
{
    // Falls back to the folder given by the UBRENOVA_ESQUEMAS_ICAR build definition when the
    // environment variable is unset or empty.
    const QString entorno = qEnvironmentVariable("UBRENOVA_ESQUEMAS_ICAR");
    return entorno.isEmpty() ? QStringLiteral(UBRENOVA_ESQUEMAS_ICAR) : entorno;
}

// Checks the document against the collection schema with the system's JSON-schema validator, every
// reference resolved from the local files. The validator's complaint, or empty when it accepts it.
QString Validar(const QString& documento)
{
    // Loads every JSON file under the folder into a store keyed by its file URI, so each $ref
    // resolves from disk. It then validates against the collection schema as Draft 7 with format
    // checks, prints up to five errors ordered by path and exits with 1 when there are any.
    static const char* const kGuion = R"(
import json, pathlib, sys
import jsonschema
carpeta = pathlib.Path(sys.argv[1]).resolve()
almacen = {}
for f in carpeta.rglob('*.json'):
    almacen[f.as_uri()] = json.loads(f.read_text(encoding='utf-8'))
raiz = carpeta / 'collections' / 'icarTreatmentProgramEventCollection.json'
esquema = almacen[raiz.as_uri()]
resolutor = jsonschema.RefResolver(base_uri=raiz.as_uri(), referrer=esquema, store=almacen)
validador = jsonschema.Draft7Validator(esquema, resolver=resolutor, format_checker=jsonschema.FormatChecker())
with open(sys.argv[2], encoding='utf-8') as d:
    doc = json.load(d)
errores = sorted(validador.iter_errors(doc), key=lambda e: list(e.path))
for e in errores[:5]:
    print('/'.join(str(p) for p in e.path), e.message)
sys.exit(1 if errores else 0)
)";
    QProcess p;
    // Runs the script with the schema folder and the document path as its two arguments.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kGuion), CarpetaEsquemas(), documento});
    // Waits up to 120000 ms, two minutes, before giving up with its own message.
    if (!p.waitForFinished(120000)) return QStringLiteral("el validador no terminó");
    // Any non-zero exit returns the combined output and error text. A missing jsonschema module
    // also ends here, as a failing check rather than a skip.
    if (p.exitCode() != 0)
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
    return {};
}

} // namespace

class TstExportacionIcar : public QObject
{
    Q_OBJECT

private slots:
    // Sets TZ and calls tzset() so local-time conversions use the Buenos Aires offset. That is why
    // every expected timestamp ends in -03:00; it must run before any document is written.
    void initTestCase()
    {
        // Fixed local time: the document carries the farm's UTC offset.
        qputenv("TZ", "America/Argentina/Buenos_Aires");
        tzset();
    }

    // The period dia(0)..dia(10) covers all five cases, so the document must hold five treatment
    // program events and report totalItems 5.
    void mapeo()
    {
        BaseTemporal b;
        const Fixture f = ArmarTambo(b.db);
        const QByteArray texto = Documento(b.db, dia(0), dia(10));
        QJsonParseError error;
        const QJsonObject doc = QJsonDocument::fromJson(texto, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        const QJsonArray miembros = doc[QStringLiteral("member")].toArray();
        QCOMPARE(Textos(miembros, QStringLiteral("resourceType")),
                 QStringList(5, QStringLiteral("icarTreatmentProgramEventResource")));
        QCOMPARE(doc[QStringLiteral("view")][QStringLiteral("totalItems")].toInt(), 5);
        const QString esquema = QStringLiteral("org.ubrenova.establecimiento.01-001-0-00042-00");

        // Tube on two quarters plus a second injectable, grade 2, recorded at the morning of day 0.
        const QJsonObject a = CasoDe(miembros, QStringLiteral("101"));
        QCOMPARE(a[QStringLiteral("animal")][QStringLiteral("scheme")].toString(), esquema);
        // The event id must be the stable identifier of the scheme and "caso/<case id>", which
        // ties it to the case row rather than to the export run.
        QCOMPARE(a[QStringLiteral("id")].toString(),
                 IdentificadorEstable(esquema, QStringLiteral("caso/%1").arg(f.dosProductos)));
        QCOMPARE(a[QStringLiteral("eventDateTime")].toString(), QStringLiteral("2024-03-04T00:00:00-03:00"));
        const QJsonValue diagA = a[QStringLiteral("diagnoses")][0];
        QCOMPARE(diagA[QStringLiteral("name")].toString(), QStringLiteral("Mastitis"));
        // Grades map to severities: 2 is Moderate here, 3 Severe for case 102 and 1 Light for case
        // 103.
        QCOMPARE(diagA[QStringLiteral("severity")].toString(), QStringLiteral("Moderate"));
        // DI maps to UdderFrontLeft, TD to UdderRearRight and, for case 102, DD to
        // UdderFrontRight.
        QCOMPARE(Posiciones(diagA), QStringList({"UdderFrontLeft", "UdderRearRight"}));
        const QJsonArray cursosA = a[QStringLiteral("courses")].toArray();
        QCOMPARE(cursosA.size(), 2);
        QCOMPARE(cursosA[0][QStringLiteral("startDate")].toString(),
                 QStringLiteral("2024-03-04T00:00:00-03:00"));
        QCOMPARE(cursosA[0][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-06T00:00:00-03:00"));
        QCOMPARE(cursosA[0][QStringLiteral("numberOfTreatments")].toInt(), 3);
        QCOMPARE(cursosA[0][QStringLiteral("treatmentInterval")].toInt(), 24);
        QCOMPARE(cursosA[1][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-05T00:00:00-03:00"));
        const QJsonArray tratA = a[QStringLiteral("treatments")].toArray();
        // Tube applications at shifts 0, 2 and 4; injectable at 0 and 2.
        QCOMPARE(Textos(tratA, QStringLiteral("eventDateTime")),
                 QStringList({"2024-03-04T00:00:00-03:00", "2024-03-05T00:00:00-03:00",
                              "2024-03-06T00:00:00-03:00", "2024-03-04T00:00:00-03:00",
                              "2024-03-05T00:00:00-03:00"}));
        QCOMPARE(Textos(tratA, QStringLiteral("resourceType")),
                 QStringList(5, QStringLiteral("icarTreatmentEventResource")));
        const QJsonValue tubo = tratA[0];
        QCOMPARE(tubo[QStringLiteral("medicine")][QStringLiteral("name")].toString(),
                 QStringLiteral("Mastipomo"));
        QCOMPARE(
            tubo[QStringLiteral("medicine")][QStringLiteral("registeredIdentifier")][QStringLiteral("id")]
                .toString(),
            QStringLiteral("12.345"));
        // The tube's dose is given in XTU and carries the case's positions; the injectable below
        // uses MLT and has no positions.
        QCOMPARE(tubo[QStringLiteral("dose")][QStringLiteral("doseQuantity")].toDouble(), 2.0);
        QCOMPARE(tubo[QStringLiteral("dose")][QStringLiteral("doseUnits")].toString(), QStringLiteral("XTU"));
        QCOMPARE(Posiciones(tubo), QStringList({"UdderFrontLeft", "UdderRearRight"}));
        // The list verifies the tube's cow at the morning of day 4 (withdrawal 4 after the last
        // application) and the injectable's at the morning of day 3.
        const QJsonArray retiroTubo = tubo[QStringLiteral("withdrawals")].toArray();
        // The tube withdraws milk only, while the injectable lists Milk then Meat, in that order.
        QCOMPARE(retiroTubo.size(), 1);
        QCOMPARE(retiroTubo[0][QStringLiteral("productType")].toString(), QStringLiteral("Milk"));
        QCOMPARE(retiroTubo[0][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-08T00:00:00-03:00"));
        const QJsonValue inyeccion = tratA[4];
        QCOMPARE(inyeccion[QStringLiteral("medicine")][QStringLiteral("name")].toString(),
                 QStringLiteral("Penicilina \"LA\""));
        QCOMPARE(inyeccion[QStringLiteral("dose")][QStringLiteral("doseQuantity")].toDouble(), 2.5);
        QCOMPARE(inyeccion[QStringLiteral("dose")][QStringLiteral("doseUnits")].toString(),
                 QStringLiteral("MLT"));
        QVERIFY(!inyeccion.toObject().contains(QStringLiteral("positions")));
        const QJsonArray retiroIny = inyeccion[QStringLiteral("withdrawals")].toArray();
        QCOMPARE(Textos(retiroIny, QStringLiteral("productType")), QStringList({"Milk", "Meat"}));
        QCOMPARE(retiroIny[0][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-07T00:00:00-03:00"));
        QCOMPARE(retiroIny[1][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-10T00:00:00-03:00"));
        // The injectable course's total is its two applications of 2.5 each, giving 5.0.
        QCOMPARE(cursosA[1][QStringLiteral("totalDose")][QStringLiteral("doseQuantity")].toDouble(), 5.0);

        // Intermediate shift, three a day: applications at "I" and "T" of day 1, verify at "I" of
        // day 2 (withdrawal 2 after the last).
        const QJsonObject bI = CasoDe(miembros, QStringLiteral("102"));
        // The intermediate shift of 2024-03-05 is stamped 08:00, and its afternoon application
        // 16:00.
        QCOMPARE(bI[QStringLiteral("eventDateTime")].toString(), QStringLiteral("2024-03-05T08:00:00-03:00"));
        QCOMPARE(bI[QStringLiteral("diagnoses")][0][QStringLiteral("severity")].toString(),
                 QStringLiteral("Severe"));
        QCOMPARE(Posiciones(bI[QStringLiteral("diagnoses")][0]), QStringList({"UdderFrontRight"}));
        const QJsonArray tratB = bI[QStringLiteral("treatments")].toArray();
        QCOMPARE(Textos(tratB, QStringLiteral("eventDateTime")),
                 QStringList({"2024-03-05T08:00:00-03:00", "2024-03-05T16:00:00-03:00"}));
        QCOMPARE(tratB[1][QStringLiteral("withdrawals")][0][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-06T08:00:00-03:00"));

        // Permanent discard, grade 1, discharged by hand at the afternoon of day 6: that ends its milk.
        const QJsonObject c = CasoDe(miembros, QStringLiteral("103"));
        QCOMPARE(c[QStringLiteral("diagnoses")][0][QStringLiteral("severity")].toString(),
                 QStringLiteral("Light"));
        // A permanent discard has a course named after its protocol but no treatments. Its milk
        // withdrawal ends at the manual discharge on 2024-03-10.
        QVERIFY(c[QStringLiteral("treatments")].toArray().isEmpty());
        const QJsonValue cursoC = c[QStringLiteral("courses")][0];
        QCOMPARE(cursoC[QStringLiteral("procedure")].toString(), QStringLiteral("Descarte permanente"));
        QCOMPARE(cursoC[QStringLiteral("withdrawals")][0][QStringLiteral("endDate")].toString(),
                 QStringLiteral("2024-03-10T12:00:00-03:00"));
        // The culture discard waits for its discharge: milk withdrawn, no end yet.
        const QJsonValue cursoD = CasoDe(miembros, QStringLiteral("104"))[QStringLiteral("courses")][0];
        QCOMPARE(cursoD[QStringLiteral("withdrawals")][0][QStringLiteral("productType")].toString(),
                 QStringLiteral("Milk"));
        // Neither the withdrawal nor the course of the undischarged culture discard may carry an
        // endDate.
        QVERIFY(!cursoD[QStringLiteral("withdrawals")][0].toObject().contains(QStringLiteral("endDate")));
        QVERIFY(!cursoD.toObject().contains(QStringLiteral("endDate")));

        // No protocol: the diagnosis alone, with the culture's bacteria and the observations.
        const QJsonObject e = CasoDe(miembros, QStringLiteral("105"));
        QCOMPARE(e[QStringLiteral("diagnoses")][0][QStringLiteral("description")].toString(),
                 QStringLiteral("Staphylococcus aureus"));
        // Without a protocol the diagnosis has no severity, and the case has neither courses nor
        // treatments.
        QVERIFY(!e[QStringLiteral("diagnoses")][0].toObject().contains(QStringLiteral("severity")));
        QCOMPARE(e[QStringLiteral("remark")].toString(), QStringLiteral("Ubre dura"));
        QVERIFY(e[QStringLiteral("courses")].toArray().isEmpty());
        QVERIFY(e[QStringLiteral("treatments")].toArray().isEmpty());
    }

    // Checks that two writes of the same period are byte-identical and that a period selects cases
    // by case day. dia(1)..dia(2) keeps only cases 102 and 103, and 102's member must match its
    // member in the full export. A period with no cases, dia(20)..dia(30), gives an empty member
    // list.
    void periodoEIdentificadoresEstables()
    {
        BaseTemporal b;
        ArmarTambo(b.db);
        const QByteArray todo = Documento(b.db, dia(0), dia(10));
        QCOMPARE(Documento(b.db, dia(0), dia(10)), todo);
        const QJsonArray dos = QJsonDocument::fromJson(Documento(b.db, dia(1), dia(2)))
                                   .object()[QStringLiteral("member")]
                                   .toArray();
        QCOMPARE(dos.size(), 2);
        // The same case carries the same identifiers in any export it appears in.
        const QJsonArray todos = QJsonDocument::fromJson(todo).object()[QStringLiteral("member")].toArray();
        QCOMPARE(CasoDe(dos, QStringLiteral("102")), CasoDe(todos, QStringLiteral("102")));
        const QJsonArray nada = QJsonDocument::fromJson(Documento(b.db, dia(20), dia(30)))
                                    .object()[QStringLiteral("member")]
                                    .toArray();
        QVERIFY(nada.isEmpty());
    }

    // The same farm on the file engine gives byte for byte the same document.
    void mismoDocumentoEnAmbosMotores()
    {
        // Runs only on the server engine: the same farm is then built a second time in a fresh
        // file database, and both documents must match byte for byte.
        if (!PruebaEnServidor()) QSKIP("Se compara con el archivo en la corrida del motor servidor.");
        BaseTemporal servidor;
        ArmarTambo(servidor.db);
        QTemporaryDir carpeta;
        Database archivo;
        QVERIFY(ConectaBase(archivo, carpeta.filePath(QStringLiteral("tambo.db")), SiFalta::Crear));
        ArmarTambo(archivo);
        QCOMPARE(Documento(servidor.db, dia(0), dia(10)), Documento(archivo, dia(0), dia(10)));
    }

    void validaContraLosEsquemas()
    {
        // Without the schema folder the check is skipped rather than failed, naming the folder
        // looked in.
        if (!QFileInfo::exists(CarpetaEsquemas() + QStringLiteral("/collections")))
            QSKIP(
                qPrintable(QStringLiteral("No están los esquemas ICAR ADE 1.3.2 en %1 (indique la carpeta en "
                                          "UBRENOVA_ESQUEMAS_ICAR): no se valida el documento.")
                               .arg(CarpetaEsquemas())));
        BaseTemporal b;
        ArmarTambo(b.db);
        const QString ruta = b.carpeta.filePath(QStringLiteral("icar.json"));
        ExportarIcar(b.db, dia(0), dia(10), ruta);
        QCOMPARE(Validar(ruta), QString());
        // A document that breaks the standard is refused: the check can fail.
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray malo = f.readAll();
        // Case 101 is the only one whose severity is "Moderate". Swapping it for a value outside
        // the standard must make the validator refuse the document and name the bad value.
        malo.replace("\"Moderate\"", "\"Moderada\"");
        const QString rutaMala = b.carpeta.filePath(QStringLiteral("malo.json"));
        QFile m(rutaMala);
        QVERIFY(m.open(QIODevice::WriteOnly));
        m.write(malo);
        m.close();
        QVERIFY(Validar(rutaMala).contains(QStringLiteral("Moderada")));
    }

    // ubrenova-cli icar writes the same document, to standard output or to a file, never over the
    // database.
    void lineaDeOrdenes()
    {
        // The command-line period 2024-03-04..2024-03-14 equals dia(0)..dia(10), so standard
        // output must equal Documento plus one trailing newline. Written with --salida, the file
        // has no newline.
        BaseTemporal b;
        ArmarTambo(b.db);
        const QByteArray esperado = Documento(b.db, dia(0), dia(10));
        const QStringList periodo = {"icar", "--desde", "2024-03-04", "--hasta", "2024-03-14"};
        const ResultadoCli pantalla = Cli(b.archivo, periodo);
        QCOMPARE(pantalla.codigo, 0);
        QCOMPARE(pantalla.salida.toUtf8(), esperado + '\n');
        const QString ruta = b.carpeta.filePath(QStringLiteral("cli.json"));
        QCOMPARE(Cli(b.archivo, periodo + QStringList{"--salida", ruta}).codigo, 0);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), esperado);
        // A folder given as output is refused with exit code 1.
        const ResultadoCli carpeta = Cli(b.archivo, periodo + QStringList{"--salida", b.carpeta.path()});
        QCOMPARE(carpeta.codigo, 1);
        QVERIFY(carpeta.error.contains(QStringLiteral("es una carpeta")));
        // The database-file check runs only off the server engine, where b.archivo is the farm's
        // file.
        if (!PruebaEnServidor()) {
            const ResultadoCli base = Cli(b.archivo, periodo + QStringList{"--salida", b.archivo});
            QCOMPARE(base.codigo, 1);
            QVERIFY(base.error.contains(QStringLiteral("es el archivo de la base de datos del tambo")));
        }
        // A period that ends before it starts is refused with exit code 1.
        const ResultadoCli alReves =
            Cli(b.archivo, {"icar", "--desde", "2024-03-14", "--hasta", "2024-03-04"});
        QCOMPARE(alReves.codigo, 1);
    }

    // Checks that a failed export leaves an earlier file as it was: the inner scope closes the
    // first file, so "anterior" is written before the export runs.
    void archivoCompletoONada()
    {
        BaseTemporal b;
        ArmarTambo(b.db);
        const QString ruta = b.carpeta.filePath(QStringLiteral("icar.json"));
        {
            QFile previo(ruta);
            QVERIFY(previo.open(QIODevice::WriteOnly));
            previo.write("anterior");
        }
        // A failing read leaves the earlier file as it was.
        EjecutarConsulta(b.db,
                         QStringLiteral("ALTER TABLE Productos RENAME COLUMN ProductoRegistro TO Otro"));
        // Renaming the registration column makes the export's read throw DbError partway.
        QVERIFY_THROWS_EXCEPTION(DbError, ExportarIcar(b.db, dia(0), dia(10), ruta));
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("anterior"));
    }

    void ventana()
    {
        // The window is exercised only on the file engine, under a full application environment.
        if (PruebaEnServidor()) QSKIP("La ventana se prueba con el archivo.");
        EntornoGui g;
        ArmarTambo(g.db());
        QAction* menu = g.principal->accion(QStringLiteral("actExportacionIcar"));
        QVERIFY(menu);
        QCOMPARE(menu->text(), QStringLiteral("Exportación ICAR…"));
        // The menu action exists before the windows are registered; registering them is what makes
        // it enabled.
        ui::RegistrarVentanas(*g.principal);
        QVERIFY(menu->isEnabled());
        menu->trigger();
        ui::TFExportacionIcar* w = nullptr;
        // Triggering the action opens the form asynchronously, so QTRY_VERIFY polls until it
        // appears.
        QTRY_VERIFY((w = ui::FindForm<ui::TFExportacionIcar>()));
        QVERIFY(
            w->lblEsquema->text().contains(QStringLiteral("org.ubrenova.establecimiento.01-001-0-00042-00")));
        w->dtpDesde->setDate(dia(0));
        w->dtpHasta->setDate(dia(10));
        const QString ruta = g.carpeta.filePath(QStringLiteral("desde-la-ventana.json"));
        // Pre-answers the file dialog with ruta, so clicking export writes there without user
        // input.
        ui::Dialogs::ResponderArchivo(ruta);
        QTest::mouseClick(w->butExportar, Qt::LeftButton);
        QFile f(ruta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The desktop writes the same document as the command line.
        QCOMPARE(f.readAll(), Documento(g.db(), dia(0), dia(10)));
        // The final message counts the five cases and shows the path with the platform's native
        // separators.
        QCOMPARE(
            TextosMostrados().last(),
            QStringLiteral("Exportación finalizada: 5 casos en %1.").arg(QDir::toNativeSeparators(ruta)));
        // The database itself is never the output.
        w->exportar(g.db().archivo());
        QCOMPARE(TextosMostrados().last(),
                 QStringLiteral("%1 es el archivo de la base de datos del tambo: elija otro nombre.")
                     .arg(g.db().archivo()));
        // A period that ends before it starts is refused.
        w->dtpHasta->setDate(dia(-1));
        w->exportar(ruta);
        QCOMPARE(TextosMostrados().last(), QStringLiteral("La fecha \"Hasta\" es anterior a \"Desde\"."));
    }
};

// A full GUI main, because the window test opens the export form.
QTEST_MAIN(TstExportacionIcar)
#include "tst_exportacion_icar.moc"
