/*
 * Test support for the database: UBRENOVA_PRUEBA_MOTOR selects the engine. For the server engine
 * the private server's settings are loaded, each BaseVaciaEnServidor creates a uniquely named
 * PostgreSQL database, and its destructor drops that database. BaseTemporal connects to that
 * server database or to a file in its own folder, creating the database if it is missing. The
 * remaining helpers insert rows with plain SQL so tests can build products, treatments, protocols,
 * cows and cases, and find system protocols; dia(n) gives fixed dates counted from 4 March 2024.
 */
#include "support/Fixture.h"

#include "data/DataModule.h"
#include "data/Turnos.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace ubrenova::prueba {

bool PruebaEnServidor()
{
    // Only the exact value "servidor" selects the server engine; unset or any other value means
    // the file database.
    return qEnvironmentVariable("UBRENOVA_PRUEBA_MOTOR") == QStringLiteral("servidor");
}

namespace {

// The private server CTest started for the tests (scripts/servidor-prueba ctest-iniciar), when no
// other was named: its address and folder become this process's, as scripts/test would export them.
// A test of the server engine without any server is skipped (exit code 77 for CTest), saying why.
const bool kServidorDePrueba = [] {
    // Runs during static initialization, before any test. Settings are read only when no server
    // address is set but a settings file is named: each line of the form export
    // UBRENOVA_PRUEBA_NAME='value' sets that variable, other lines are ignored, and an unreadable
    // file is skipped.
    if (qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR") &&
        !qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_ARCHIVO_SERVIDOR")) {
        QFile f(qEnvironmentVariable("UBRENOVA_PRUEBA_ARCHIVO_SERVIDOR"));
        if (f.open(QIODevice::ReadOnly)) {
            static const QRegularExpression linea(
                QStringLiteral("^export (UBRENOVA_PRUEBA_[A-Z_]+)='(.*)'$"));
            for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                const QRegularExpressionMatch m = linea.match(l.trimmed());
                if (m.hasMatch()) qputenv(m.captured(1).toUtf8().constData(), m.captured(2).toUtf8());
            }
        }
    }
    // Exit code 77 is CTest's skip code, so a server-engine run with no server counts as skipped,
    // not failed.
    if (PruebaEnServidor() && qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR")) {
        std::fputs("Prueba del motor servidor saltada: no hay servidor PostgreSQL de prueba (ejecute ctest, "
                   "scripts/test, o antes eval \"$(bash scripts/servidor-prueba iniciar)\").\n",
                   stderr);
        std::exit(77);
    }
    return true;
}();

// The private server's maintenance database, as scripts/servidor-prueba prints it.
QString direccionAdministracion()
{
    const QString d = qEnvironmentVariable("UBRENOVA_PRUEBA_SERVIDOR");
    if (d.isEmpty())
        qFatal("Esta prueba usa el servidor PostgreSQL de prueba: ejecute scripts/test, o antes "
               "eval \"$(bash scripts/servidor-prueba iniciar)\"");
    return d;
}

void administrar(const QString& sql)
{
    Database db;
    db.abrir(direccionAdministracion());
    EjecutarConsulta(db, kSqlNativo + sql);
}

} // namespace

BaseVaciaEnServidor::BaseVaciaEnServidor()
{
    static int contador = 0;
    // Process id plus a per-process counter, such as prueba_4321_1 and then prueba_4321_2, keeps
    // parallel test processes and several bases in one process apart; a leftover database with the
    // same name is dropped first.
    nombre_ = QStringLiteral("prueba_%1_%2").arg(QCoreApplication::applicationPid()).arg(++contador);
    administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre_);
    administrar(QStringLiteral("CREATE DATABASE ") + nombre_);
    direccion = direccionAdministracion();
    // The new address keeps the maintenance address's options and swaps only its "postgres"
    // database path for the new name.
    direccion.replace(QStringLiteral(":///postgres?"), QStringLiteral(":///") + nombre_ + QLatin1Char('?'));
}

BaseVaciaEnServidor::~BaseVaciaEnServidor()
{
    // To look at a failed test's database afterwards.
    if (qEnvironmentVariableIsSet("UBRENOVA_PRUEBA_CONSERVAR")) return;
    // Errors are swallowed because the destructor must not throw; WITH (FORCE) drops the database
    // even while connections remain.
    try {
        administrar(QStringLiteral("DROP DATABASE IF EXISTS ") + nombre_ + QStringLiteral(" WITH (FORCE)"));
    } catch (const DbError&) {
    }
}

BaseTemporal::BaseTemporal()
{
    if (PruebaEnServidor()) {
        servidor.emplace();
        // servidor belongs to BaseTemporal and emplace creates the server database; otherwise the
        // database is a file inside carpeta.
        archivo = servidor->direccion;
    } else {
        archivo = carpeta.filePath(QStringLiteral("ubrenova.db"));
    }
    QString detalle;
    // SiFalta::Crear creates the missing database; on failure the whole test aborts with
    // ConectaBase's detail.
    if (!ConectaBase(db, archivo, SiFalta::Crear, &detalle))
        qFatal("No se pudo crear la base de prueba: %s", qPrintable(detalle));
}

QDate dia(int n)
{
    return QDate(2024, 3, 4).addDays(n);
}

qint64 AgregarProducto(const Database& db, const QString& nombre, const QString& tipo, bool sistema,
                       const QVariant& precio)
{
    return Insertar(
        db,
        QStringLiteral("INSERT INTO Productos (ProductoNombre, ProductoTipo, ProductoSistema, "
                       "ProductoPrecio) VALUES (?, ?, ?, ?)"),
        {nombre, tipo, sistema ? 1 : 0, precio.isValid() ? precio : QVariant(QMetaType(QMetaType::Double))});
}

qint64 AgregarTratamiento(const Database& db, qint64 producto, const QVariant& cantidad,
                          const QVariant& dosis, const QVariant& frecuencia, const QVariant& descarte)
{
    // Each missing amount becomes a typed Double null rather than an untyped value.
    const auto v = [](const QVariant& x) { return x.isValid() ? x : QVariant(QMetaType(QMetaType::Double)); };
    return Insertar(
        db,
        QStringLiteral(
            "INSERT INTO Tratamientos (TratamientoProductoID, TratamientoCantidad, "
            "TratamientoDosis, TratamientoFrecuencia, TratamientoDescarte) VALUES (?, ?, ?, ?, ?)"),
        {producto, v(cantidad), v(dosis), v(frecuencia), v(descarte)});
}

qint64 AgregarProtocolo(const Database& db, const QString& nombre, bool mastitis, qint64 tratamiento1,
                        std::optional<qint64> tratamiento2, bool visible)
{
    const qint64 id = Insertar(db,
                               QStringLiteral("INSERT INTO Protocolos (ProtocoloNombre, ProtocoloMastitis, "
                                              "ProtocoloVisible) VALUES (?, ?, ?)"),
                               {nombre, mastitis ? 1 : 0, visible ? 1 : 0});
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                       "TratamientoXProtocoloTratamientoID, TratamientoXProtocoloTratamientoID2) "
                       "VALUES (?, ?, ?)"),
        {id, tratamiento1,
         tratamiento2 ? QVariant(*tratamiento2) : QVariant(QMetaType(QMetaType::LongLong))});
    return id;
}

qint64 AgregarVaca(const Database& db, const QString& rp, const QVariant& litros)
{
    return Insertar(db, QStringLiteral("INSERT INTO RPs (RPRP, RPLitros) VALUES (?, ?)"), {rp, litros});
}

qint64 AgregarCaso(const Database& db, const CasoPrueba& c)
{
    const qint64 id = Insertar(
        db,
        QStringLiteral("INSERT INTO Mastitis (MastitisFecha, MastitisTurno, MastitisRPID, MastitisCuartoDI, "
                       "MastitisCuartoDD, MastitisCuartoTI, MastitisCuartoTD, MastitisGrado, MastitisTurnos, "
                       "MastitisObservaciones, MastitisTurnoHora) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {c.fecha.toJulianDay(), c.turno, c.vaca, c.di ? 1 : 0, c.dd ? 1 : 0, c.ti ? 1 : 0, c.td ? 1 : 0,
         c.grado.isValid() ? c.grado : QVariant(QMetaType(QMetaType::Int)), c.turnos, c.observaciones,
         TurnoHora(c.turno, c.turnos)});
    // The protocol link is written only when the case names a protocol.
    if (c.protocolo)
        EjecutarConsulta(db,
                         QStringLiteral("INSERT INTO ProtocolosXMastitis (ProtocoloXMastitisMastitisID, "
                                        "ProtocoloXMastitisProtocoloID) VALUES (?, ?)"),
                         {id, *c.protocolo});
    return id;
}

void DarAltaManual(const Database& db, qint64 mastitisId, const QDate& fecha, const QString& turno)
{
    // Sets the date (as a Julian day) and the shift on the case's protocol link; a case with no
    // link has no row to update.
    EjecutarConsulta(
        db,
        QStringLiteral("UPDATE ProtocolosXMastitis SET ProtocoloXMastitisAltaManual = ?, "
                       "ProtocoloXMastitisAltaManualTurno = ? WHERE ProtocoloXMastitisMastitisID = ?"),
        {fecha.toJulianDay(), turno, mastitisId});
}

qint64 ProtocoloDelSistema(const Database& db, const QString& producto)
{
    const QVariant id =
        ValorUnico(db,
                   QStringLiteral("SELECT TratamientoXProtocoloProtocoloID FROM TratamientosXProtocolo "
                                  "JOIN Tratamientos ON TratamientoXProtocoloTratamientoID = TratamientoID "
                                  "JOIN Productos ON TratamientoProductoID = ProductoID "
                                  "WHERE ProductoSistema = 1 AND ProductoNombre = ?"),
                   {producto});
    // Aborts the test when no system product has that name, since every caller needs the protocol.
    if (!id.isValid()) qFatal("Falta el protocolo del sistema %s", qPrintable(producto));
    return id.toLongLong();
}

qint64 ProtocoloPomo(const Database& db, const QString& producto, int cantidad, int frecuencia, int descarte,
                     const QVariant& precio)
{
    const qint64 p = AgregarProducto(db, producto, QStringLiteral("Pomo"), false, precio);
    // Dose is fixed at 1; the product is of type "Pomo" and not a system one, and the mastitis
    // protocol shares its name and has one treatment.
    const qint64 t = AgregarTratamiento(db, p, cantidad, 1, frecuencia, descarte);
    return AgregarProtocolo(db, producto, true, t);
}

} // namespace ubrenova::prueba
