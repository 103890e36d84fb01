/*
 * Holds the table of command-line commands, each pairing a name with the function that runs it and
 * the help text shown for it, and builds the general and per-command help from that table. The
 * table is assembled once, on the first call to Comandos. Every lookup, the list of names and the
 * general help walk it in the same order, so the help lists commands in table order. BuscarComando
 * hands out pointers into that single list; they stay valid because the list is never changed
 * after it is built.
 */
#include "cli/Comandos.h"

#include "cli/CommandsCases.h"
#include "cli/CommandsControl.h"
#include "cli/CommandsData.h"
#include "cli/CommandsIcar.h"
#include "cli/CommandsReports.h"
#include "cli/CommandsSchedule.h"
#include "data/Conexion.h"
#include "data/DataModule.h"

#include <QDir>

namespace ubrenova::cli {

namespace {

// Help lines for --desde and --hasta, shared by historial, consumos, eficacia, cultivos,
// enfermedades, exportar and icar; each line is indented two spaces and padded so its description
// starts in the same column as the per-command option texts.
const QString kPeriodo = QStringLiteral("  --desde aaaa-mm-dd    primer día del período\n"
                                        "  --hasta aaaa-mm-dd    último día del período\n");
// Help line for --tipo, appended after kPeriodo in historial and consumos and placed first in
// consumo-mensual, which takes no period.
const QString kTipo = QStringLiteral("  --tipo TIPO           todos (si se omite), mastitis o no-mastitis\n");

// Builds the list by aggregate initialization, so each entry's six values must follow the field
// order of Comando: name, function, one-line summary, usage, options text, example. Swapping two
// of the strings still compiles but shows the wrong help.
QList<Comando> armarComandos()
{
    // Commands without options give an empty options text, written either as {} or as QString().
    // The control entry takes its usage and options from UsoControl and OpcionesControl, called
    // here while the list is built. Every summary starts in lowercase because AyudaGeneral prints
    // it as written after the name, while AyudaComando capitalizes it.
    return {
        {QStringLiteral("init"),
         ComandoInit,
         QStringLiteral("crea una base de datos nueva (error si ya existe)"),
         QStringLiteral("init"),
         {},
         QStringLiteral("ubrenova-cli --db /tmp/tambo.db init")},
        {QStringLiteral("upgrade"),
         ComandoUpgrade,
         QStringLiteral("abre una base existente y la actualiza revisando cada paso, aunque ya esté al día"),
         QStringLiteral("upgrade"),
         {},
         QStringLiteral("ubrenova-cli upgrade")},
        {QStringLiteral("sql"), ComandoSql,
         QStringLiteral("ejecuta una sola consulta de lectura y muestra sus filas"),
         QStringLiteral("sql [--limite SEGUNDOS] \"SELECT ...\""),
         QStringLiteral(
             "  CONSULTA              una sola consulta SELECT; las que escriben, VACUUM, ATTACH y\n"
             "                        PRAGMA se rechazan; en un servidor, también las que llaman a\n"
             "                        funciones que afectan a otras sesiones (pg_sleep, "
             "pg_advisory_lock...)\n"
             "  --limite SEGUNDOS     tiempo máximo de la consulta, de 1 a 3600 (30 si se omite)\n"),
         QStringLiteral("ubrenova-cli sql \"SELECT RPRP FROM RPs ORDER BY RPRP\"")},
        {QStringLiteral("demo"), ComandoDemo,
         QStringLiteral("crea un tambo de demostración (la misma semilla da el mismo tambo)"),
         QStringLiteral("demo --vacas N --anios A [--semilla S] [--hasta aaaa-mm-dd]"),
         QStringLiteral("  --vacas N             vacas del rodeo, de 1 a 100000 (300 si se omite)\n"
                        "  --anios A             años de casos, de 1 a 50 (2 si se omite)\n"
                        "  --semilla S           semilla del azar (1 si se omite)\n"
                        "  --hasta aaaa-mm-dd    último día de la historia (hoy si se omite)\n"),
         QStringLiteral("ubrenova-cli --db /tmp/demo.db demo --vacas 3000 --anios 10")},
        {QStringLiteral("contadores"), ComandoContadores,
         QStringLiteral("vacas en tratamiento, casos nuevos de los 15 días siguientes y vacas a descontar"),
         QStringLiteral("contadores --fecha aaaa-mm-dd [--ventana 14|21]"),
         QStringLiteral("  --fecha aaaa-mm-dd    el día de los contadores\n"
                        "  --ventana 14|21       días hacia atrás que separan un caso nuevo de una\n"
                        "                        recidiva (14 si se omite)\n"),
         QStringLiteral("ubrenova-cli contadores --fecha 2026-01-01")},
        {QStringLiteral("tratamientos"), ComandoTratamientos,
         QStringLiteral("la lista de tratamientos de un turno"),
         QStringLiteral(
             "tratamientos [--fecha aaaa-mm-dd] --turno M|I|T [--aplicar] [--verificar-alta] [--ocultar-cet] "
             "[--pdf ARCHIVO] [--imprimir [IMPRESORA]] [--completo]"),
         QStringLiteral("  --fecha aaaa-mm-dd    el día de la lista (hoy si se omite)\n"
                        "  --turno M|I|T         mañana, intermedio (si el tambo lo ordeña) o tarde\n"
                        "  --aplicar             sólo las líneas \"Aplicar\"\n"
                        "  --verificar-alta      sólo las líneas \"Verificar\"\n"
                        "  --ocultar-cet         oculta las esperas de cultivo\n"
                        "  --pdf ARCHIVO         escribe la lista impresa, como el \"Reporte\" de la\n"
                        "                        ventana, en un PDF (entero o nada)\n"
                        "  --imprimir [IMPRESORA]\n"
                        "                        la imprime, en la impresora predeterminada del sistema\n"
                        "                        si no se nombra otra\n"
                        "  --completo            con el diseño del \"Reporte completo\" (apaisado, con\n"
                        "                        alta, cultivo, bacteria y enfermedad)\n"),
         QStringLiteral("ubrenova-cli tratamientos --fecha 2026-01-01 --turno M")},
        {QStringLiteral("caso"), ComandoCaso,
         QStringLiteral("registra un caso nuevo, como la carga de casos, y muestra sus claves"),
         QStringLiteral(
             "caso --rp RP --fecha aaaa-mm-dd --turno M|I|T --protocolo NOMBRE [--cuartos \"DI DD TI TD\"] "
             "[--grado 1|2|3] [--observaciones TEXTO]"),
         QStringLiteral(
             "  --rp RP               la vaca; si no está en el rodeo se agrega\n"
             "  --fecha aaaa-mm-dd    el día del caso\n"
             "  --turno M|I|T         el turno del caso\n"
             "  --protocolo NOMBRE    el protocolo, con el nombre que muestra la carga de casos\n"
             "  --cuartos CUARTOS     los cuartos afectados: DI, DD, TI y TD separados por espacios\n"
             "                        (obligatorio con un protocolo de mastitis)\n"
             "  --grado 1|2|3         el grado de la mastitis\n"
             "  --observaciones TEXTO las observaciones del caso\n"),
         QStringLiteral("ubrenova-cli caso --rp 1203 --fecha 2026-01-10 --turno M --protocolo "
                        "\"Descarte permanente\"")},
        {QStringLiteral("alta"), ComandoAlta,
         QStringLiteral("registra el alta manual de un descarte hasta el alta"),
         QStringLiteral("alta --id ProtocoloXMastitisID --fecha aaaa-mm-dd --turno M|I|T [--reemplazar]"),
         QStringLiteral(
             "  --id N                la línea del tratamiento (ProtocoloXMastitisID de la lista)\n"
             "  --fecha aaaa-mm-dd    el día del alta (no antes del caso)\n"
             "  --turno M|I|T         el turno del alta\n"
             "  --reemplazar          cambia un alta ya registrada\n"),
         QStringLiteral("ubrenova-cli alta --id 42 --fecha 2026-01-10 --turno T")},
        {QStringLiteral("no-aplicados"), ComandoNoAplicados,
         QStringLiteral("las aplicaciones de un período que nadie marcó como aplicadas en la sala"),
         QStringLiteral("no-aplicados --desde aaaa-mm-dd --hasta aaaa-mm-dd"),
         QStringLiteral("  --desde aaaa-mm-dd    primer día\n"
                        "  --hasta aaaa-mm-dd    último día (los turnos que aún no empezaron no cuentan)\n"),
         QStringLiteral("ubrenova-cli no-aplicados --desde 2026-01-01 --hasta 2026-01-31")},
        {QStringLiteral("emparejar-sala"), ComandoEmparejarSala,
         QStringLiteral("un código nuevo para emparejar un teléfono con la lista en la sala de ordeño"),
         QStringLiteral("emparejar-sala"),
         QStringLiteral("  (el código sirve una sola vez y vence a los pocos minutos)\n"),
         QStringLiteral("ubrenova-cli emparejar-sala")},
        {QStringLiteral("dispositivos-sala"), ComandoDispositivosSala,
         QStringLiteral("los teléfonos emparejados con la lista en la sala de ordeño"),
         QStringLiteral("dispositivos-sala"), QString(), QStringLiteral("ubrenova-cli dispositivos-sala")},
        {QStringLiteral("revocar-sala"), ComandoRevocarSala,
         QStringLiteral("da de baja un teléfono emparejado: deja de ver la lista al instante"),
         QStringLiteral("revocar-sala --id N"),
         QStringLiteral("  --id N                el teléfono (DispositivoSalaID de dispositivos-sala)\n"),
         QStringLiteral("ubrenova-cli revocar-sala --id 3")},
        {QStringLiteral("control"), ComandoControl,
         QStringLiteral(
             "el control lechero: importar un día de control, sus cifras de células y las vacas a mirar"),
         UsoControl(), OpcionesControl(),
         QStringLiteral("ubrenova-cli control importar --archivo control-marzo.csv --vista-previa")},
        {QStringLiteral("historial"), ComandoHistorial, QStringLiteral("historial de casos de un período"),
         QStringLiteral(
             "historial --desde D --hasta H [--tipo TIPO] [--ocultar-bajas] [--contar] [--mas-de N] "
             "[--rp RP]..."),
         kPeriodo + kTipo +
             QStringLiteral("  --ocultar-bajas       sin las vacas dadas de baja\n"
                            "  --contar              cuenta los tratamientos registrados de cada caso\n"
                            "  --mas-de N            sólo las vacas con más de N casos\n"
                            "  --rp RP               sólo esa vaca; se repite para varias\n"),
         QStringLiteral("ubrenova-cli historial --desde 2025-01-01 --hasta 2025-12-31 --rp 1203 --rp 877")},
        {QStringLiteral("prevalencia"), ComandoPrevalencia,
         QStringLiteral("prevalencia e incidencia de 15 días"),
         QStringLiteral("prevalencia --inicio D --vo N [--ventana 14|21] [--guardar]"),
         QStringLiteral("  --inicio aaaa-mm-dd   el día de inicio\n"
                        "  --vo N                vacas en ordeño ese día\n"
                        "  --ventana 14|21       días hacia atrás de la evaluación (14 si se omite)\n"
                        "  --guardar             guarda el resultado en el registro de prevalencias\n"),
         QStringLiteral("ubrenova-cli prevalencia --inicio 2026-01-01 --vo 250")},
        {QStringLiteral("consumos"), ComandoConsumos, QStringLiteral("consumo de medicamentos de un período"),
         QStringLiteral("consumos --desde D --hasta H [--tipo TIPO]"), kPeriodo + kTipo,
         QStringLiteral("ubrenova-cli consumos --desde 2025-01-01 --hasta 2025-06-30 --tipo mastitis")},
        {QStringLiteral("consumo-mensual"), ComandoConsumoMensual,
         QStringLiteral("consumo de medicamentos de los últimos seis meses"),
         QStringLiteral("consumo-mensual [--tipo TIPO] [--hoy aaaa-mm-dd]"),
         kTipo + QStringLiteral(
                     "  --hoy aaaa-mm-dd      cuenta los seis meses enteros anteriores a su mes (hoy si\n"
                     "                        se omite)\n"),
         QStringLiteral("ubrenova-cli consumo-mensual --hoy 2026-01-15")},
        {QStringLiteral("eficacia"), ComandoEficacia,
         QStringLiteral("curados, recidivas y costo por protocolo"),
         QStringLiteral("eficacia --desde D --hasta H [--dias 21|14]"),
         kPeriodo + QStringLiteral(
                        "  --dias 21|14          días después del tratamiento para contar una cura (21 si\n"
                        "                        se omite)\n"),
         QStringLiteral("ubrenova-cli eficacia --desde 2025-01-01 --hasta 2025-12-31")},
        {QStringLiteral("cultivos"), ComandoCultivos,
         QStringLiteral("casos por resultado de cultivo y por bacteria"),
         QStringLiteral("cultivos --desde D --hasta H"), kPeriodo,
         QStringLiteral("ubrenova-cli cultivos --desde 2025-01-01 --hasta 2025-12-31")},
        {QStringLiteral("enfermedades"), ComandoEnfermedades, QStringLiteral("casos por enfermedad"),
         QStringLiteral("enfermedades --desde D --hasta H"), kPeriodo,
         QStringLiteral("ubrenova-cli enfermedades --desde 2025-01-01 --hasta 2025-12-31")},
        {QStringLiteral("exportar"), ComandoExportar,
         QStringLiteral("exportación de tratamientos para el software de gestión"),
         QStringLiteral("exportar --desde D --hasta H [--salida ARCHIVO]"),
         kPeriodo + QStringLiteral(
                        "  --salida ARCHIVO      el archivo a escribir (la salida estándar si se omite);\n"
                        "                        no puede ser la base ni una carpeta\n"),
         QStringLiteral("ubrenova-cli exportar --desde 2026-01-01 --hasta 2026-01-31 --salida enero.txt")},
        {QStringLiteral("icar"), ComandoIcar,
         QStringLiteral("casos y tratamientos en el formato de intercambio ICAR (JSON)"),
         QStringLiteral("icar --desde D --hasta H [--salida ARCHIVO]"),
         kPeriodo +
             QStringLiteral(
                 "  --salida ARCHIVO      el archivo a escribir, completo o nada (la salida\n"
                 "                        estándar si se omite); no puede ser la base ni una carpeta\n"),
         QStringLiteral("ubrenova-cli icar --desde 2026-01-01 --hasta 2026-01-31 --salida enero.json")},
        {QStringLiteral("backup"), ComandoBackup,
         QStringLiteral("copia de seguridad, como Sistema > Copia de seguridad > Guardar"),
         QStringLiteral("backup --salida ARCHIVO.ubrenova"),
         QStringLiteral("  --salida ARCHIVO      el archivo de la copia\n"),
         QStringLiteral("ubrenova-cli backup --salida /media/usb/tambo.ubrenova")},
        {QStringLiteral("restore"), ComandoRestore,
         QStringLiteral("recupera una copia de seguridad (en un archivo, guarda la base actual como .bak)"),
         QStringLiteral("restore --archivo ARCHIVO.ubrenova"),
         QStringLiteral(
             "  --archivo ARCHIVO     la copia a recuperar; se comprueba y actualiza aparte antes\n"
             "                        de reemplazar la base (en el servidor, en una sola transacción\n"
             "                        y sin .bak)\n"),
         QStringLiteral("ubrenova-cli restore --archivo /media/usb/tambo.ubrenova")},
        {QStringLiteral("migrar"), ComandoMigrar,
         QStringLiteral("copia el tambo entero a otra base de datos, un archivo o una base del servidor"),
         QStringLiteral("migrar --a DESTINO [--reemplazar]"),
         QStringLiteral(
             "  --a DESTINO           el archivo o la dirección del servidor que recibe el tambo; una\n"
             "                        base del servidor vacía recibe primero las tablas del tambo\n"
             "  --reemplazar          reemplaza el tambo que el destino ya tenga (sin esta opción un\n"
             "                        destino con un tambo se rechaza)\n"),
         QStringLiteral("ubrenova-cli migrar --a \"postgresql://servidor/tambo?user=juan\"")},
    };
}

} // namespace

// The one shared command table; callers receive a reference to it, not a copy.
const QList<Comando>& Comandos()
{
    // A function-local static is built on the first call, with initialization the language makes
    // thread-safe, and lives until the program ends; later calls return the same object without
    // rebuilding it.
    static const QList<Comando> lista = armarComandos();
    return lista;
}

// Linear search in table order; the comparison is exact and case-sensitive, so "Init" finds
// nothing and the result is nullptr, which the caller must check.
const Comando* BuscarComando(const QString& nombre)
{
    for (const Comando& c : Comandos())
        if (c.nombre == nombre) return &c;
    return nullptr;
}

// The names in table order, fit to pass as the list of valid names to NombreCercano or
// MensajeDesconocido.
QStringList NombresDeComandos()
{
    QStringList r;
    for (const Comando& c : Comandos())
        r << c.nombre;
    return r;
}

QString TextoVersion()
{
    // UBRENOVA_VERSION must be defined as a string literal at build time, because QStringLiteral
    // accepts only a literal; the result is the program name, a space and that version.
    return QStringLiteral("ubrenova-cli ") + QStringLiteral(UBRENOVA_VERSION);
}

// Only the last line depends on archivoBase; everything else comes from fixed text and the command
// table, and no database is opened to build it.
QString AyudaGeneral(const QString& archivoBase)
{
    // The introduction fixes the output format the table-printing commands follow: tab-separated
    // text, aaaa-mm-dd dates, dot decimals, 1/0 for yes/no and an empty field for NULL.
    QString t = QStringLiteral(
        "Uso: ubrenova-cli [--db BASE] COMANDO [opciones]\n"
        "Trabaja sin ventanas sobre la base de datos del tambo de UbreNova. Las tablas salen como texto\n"
        "separado por tabuladores (días aaaa-mm-dd, decimales con punto, sí/no como 1/0, vacío para\n"
        "NULL); un error sale en una línea por la salida de errores, con código 1.\n"
        "\n"
        "Comandos:\n");
    // leftJustified pads each name to 18 characters without cutting longer ones, so the summaries
    // start in one column; the longest name, "dispositivos-sala" with 17 characters, still gets
    // one space before its summary.
    for (const Comando& c : Comandos())
        t += QStringLiteral("  %1%2\n").arg(c.nombre.leftJustified(18), c.resumen);
    t += QStringLiteral(
        "\n"
        "Opciones:\n"
        "  --db BASE         trabaja sobre esa base en lugar de la habitual: un archivo, o una base de\n"
        "                    datos de un servidor PostgreSQL con una dirección como\n"
        "                    postgresql://servidor[:puerto]/base?user=usuario&sslmode=require (la\n"
        "                    contraseña, si el servidor la pide, va en ~/.pgpass o en PGPASSWORD)\n"
        "  -h, --help        muestra esta ayuda; COMANDO --help muestra las opciones del comando\n"
        "  -V, --version     muestra la versión\n"
        "\n"
        "Base de datos:\n");
    // ReglaCarpetaBase supplies the lines on where the usual database is kept; the line after it
    // names the one in use.
    t += ReglaCarpetaBase();
    // A server address is shown through DescribirDestino rather than as typed, while a file path
    // is shown with the platform's separators, so on Windows forward slashes print as backslashes.
    t += QStringLiteral("  En uso: %1\n")
             .arg(EsDireccionServidor(archivoBase) ? DescribirDestino(archivoBase)
                                                   : QDir::toNativeSeparators(archivoBase));
    return t;
}

QString AyudaComando(const Comando& c)
{
    // The summary gets its first letter upper-cased and a period added, turning "historial de
    // casos de un período" into "Historial de casos de un período."; the usage line puts the
    // global --db option before the command's own.
    QString t = QStringLiteral("Uso: ubrenova-cli [--db BASE] %1\n%2.\n")
                    .arg(c.uso, c.resumen.at(0).toUpper() + c.resumen.mid(1));
    // An empty options text prints "(ninguna)" under the heading instead of leaving it bare.
    t += QStringLiteral("\nOpciones:\n") +
         (c.opciones.isEmpty() ? QStringLiteral("  (ninguna)\n") : c.opciones);
    // The example is printed alone on an indented line, exactly as written in the table.
    t += QStringLiteral("\nEjemplo:\n  %1\n").arg(c.ejemplo);
    return t;
}

} // namespace ubrenova::cli
