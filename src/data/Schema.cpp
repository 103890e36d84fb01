/*
 * Builds the table definitions of a new database and fills it with its first rows. col joins a
 * column name and a type from tipo, tabla wraps such columns in a CREATE TABLE statement, and
 * CrearArchivoInicial runs the ten statements, then the settings row, the permanent withdrawal and
 * the bacteria list, under one Transaccion confirmed at the end. CrearDescarteDelSistema chains
 * four inserts, each using the key the previous one returned, so a product, its treatment, a
 * protocol and the link between them are written together.
 */
#include "data/Schema.h"

#include "data/Database.h"
#include "data/Dominio.h"

#include <QStringList>

namespace ubrenova {

namespace {

// The type texts in tipo are plain ASCII, so Latin-1 decoding reads them unchanged.
QString t(const char* s)
{
    return QString::fromLatin1(s);
}

// Joins the column definitions with commas: tabla("Bacterias", {col("BacteriaID", Clave),
// col("BacteriaNombre", Texto)}) gives "CREATE TABLE Bacterias (BacteriaID INTEGER PRIMARY KEY
// AUTOINCREMENT, BacteriaNombre TEXT COLLATE NOCASE)".
QString tabla(const QString& nombre, const QStringList& columnas)
{
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(nombre, columnas.join(QStringLiteral(", ")));
}

// One column definition is the name, a space and the type: col("RPLitros", Entero) is "RPLitros
// INTEGER".
QString col(const char* nombre, const char* tipoColumna)
{
    return QString::fromLatin1(nombre) + QLatin1Char(' ') + t(tipoColumna);
}

} // namespace

void CrearDescarteDelSistema(const Database& db, const QString& producto, const QString& nombreProtocolo,
                             bool mastitis)
{
    // The product goes first because the treatment row needs its key; ProductoSistema 1 marks it
    // as one of the system's products.
    const qint64 idProducto = Insertar(
        db,
        QStringLiteral(
            "INSERT INTO Productos (ProductoNombre, ProductoTipo, ProductoSistema) VALUES (?, ?, 1)"),
        {producto, kTipoDescarte});
    // TratamientoDescarte is set to 1, and the treatment's other columns stay empty.
    const qint64 tratamiento = Insertar(
        db,
        QStringLiteral("INSERT INTO Tratamientos (TratamientoProductoID, TratamientoDescarte) VALUES (?, 1)"),
        {idProducto});
    // The protocol is visible in lists, and ProtocoloMastitis gets 1 or 0, the only values a SiNo
    // column holds.
    const qint64 protocolo = Insertar(
        db,
        QStringLiteral("INSERT INTO Protocolos (ProtocoloNombre, ProtocoloMastitis, ProtocoloVisible) "
                       "VALUES (?, ?, 1)"),
        {nombreProtocolo, mastitis ? 1 : 0});
    // The link names the protocol and its treatment and leaves the second treatment slot NULL.
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                       "TratamientoXProtocoloTratamientoID, TratamientoXProtocoloTratamientoID2) "
                       "VALUES (?, ?, NULL)"),
        {protocolo, tratamiento});
}

void CrearArchivoInicial(const Database& db)
{
    using namespace tipo;
    // Ten tables, each with its key column filled by the engine. Every yes/no column gets 0 when
    // an insert leaves it out.
    const QStringList ddl = {
        tabla(QStringLiteral("Mastitis"),
              {col("MastitisID", Clave), col("MastitisFecha", Fecha), col("MastitisTurno", Texto),
               col("MastitisRPID", Entero), col("MastitisCuartoDI", SiNo), col("MastitisCuartoDD", SiNo),
               col("MastitisCuartoTI", SiNo), col("MastitisCuartoTD", SiNo), col("MastitisGrado", Entero),
               col("MastitisAviso", Entero), col("MastitisNotas", Texto), col("MastitisAviso7", Entero),
               col("MastitisAviso14", Entero), col("MastitisAviso21", Entero), col("MastitisTurnos", Entero),
               col("MastitisBacteriaID", Entero), col("MastitisObservaciones", Texto),
               col("MastitisTurnoHora", Real)}),
        tabla(QStringLiteral("RPs"),
              {col("RPID", Clave), col("RPRP", Texto), col("RPLitros", Entero), col("RPCronica", SiNo),
               col("RPPerdidoDI", SiNo), col("RPPerdidoDD", SiNo), col("RPPerdidoTI", SiNo),
               col("RPPerdidoTD", SiNo), col("RPBajaFecha", Fecha), col("RPBajaMotivo", Texto)}),
        tabla(QStringLiteral("Productos"),
              {col("ProductoID", Clave), col("ProductoNombre", Texto), col("ProductoTipo", Texto),
               col("ProductoSistema", SiNo), col("ProductoPrecio", Real)}),
        tabla(QStringLiteral("Tratamientos"),
              {col("TratamientoID", Clave), col("TratamientoProductoID", Entero),
               col("TratamientoCantidad", Real), col("TratamientoDosis", Real),
               col("TratamientoFrecuencia", Entero), col("TratamientoDescarte", Entero),
               col("TratamientoNotas", Texto)}),
        tabla(QStringLiteral("Protocolos"),
              {col("ProtocoloID", Clave), col("ProtocoloNombre", Texto), col("ProtocoloMastitis", SiNo),
               col("ProtocoloNotas", Texto), col("ProtocoloVisible", SiNo)}),
        tabla(QStringLiteral("TratamientosXProtocolo"),
              {col("TratamientoXProtocoloID", Clave), col("TratamientoXProtocoloProtocoloID", Entero),
               col("TratamientoXProtocoloTratamientoID", Entero),
               col("TratamientoXProtocoloTratamientoID2", Entero)}),
        tabla(QStringLiteral("ProtocolosXMastitis"),
              {col("ProtocoloXMastitisID", Clave), col("ProtocoloXMastitisMastitisID", Entero),
               col("ProtocoloXMastitisProtocoloID", Entero), col("ProtocoloXMastitisAltaManual", Fecha),
               col("ProtocoloXMastitisAltaManualTurno", Texto)}),
        tabla(QStringLiteral("Estado"),
              {col("EstadoTambo", Texto), col("EstadoPrefTurnoIntermedio", SiNo), col("EstadoVO", Entero)}),
        tabla(QStringLiteral("Prevalencias"),
              {col("PrevalenciaID", Clave), col("PrevalenciaFecha", Fecha),
               col("PrevalenciaPrevalencia", Real), col("PrevalenciaIncidencia", Real),
               col("PrevalenciaVO", Entero)}),
        tabla(QStringLiteral("Bacterias"), {col("BacteriaID", Clave), col("BacteriaNombre", Texto)}),
    };

    // The tables are created before any insert, since each INSERT below needs its table to exist.
    Transaccion tx(db);
    for (const QString& sentencia : ddl)
        EjecutarConsulta(db, sentencia);

    // The single settings row holds a default farm name, with the intermediate-shift preference
    // and EstadoVO both at 0.
    EjecutarConsulta(db,
                     QStringLiteral("INSERT INTO Estado (EstadoTambo, EstadoPrefTurnoIntermedio, EstadoVO) "
                                    "VALUES (?, 0, 0)"),
                     {QStringLiteral("Mi tambo")});

    // The permanent withdrawal: milk discarded until the user discharges the cow. Its protocol is
    // not a mastitis protocol, so the treatment export does not list it twice.
    CrearDescarteDelSistema(db, kDescartePermanente, kDescartePermanente, false);

    // The names are inserted one by one in this order, and each BacteriaID comes from the key
    // column.
    const QStringList bacterias = {
        QStringLiteral("Staphylococcus aureus"),
        QStringLiteral("Staphylococcus coagulasa negativos"),
        QStringLiteral("Streptococcus agalactiae"),
        QStringLiteral("Streptococcus dysgalactiae"),
        QStringLiteral("Streptococcus uberis"),
        QStringLiteral("Escherichia coli"),
        QStringLiteral("Klebsiella spp."),
        QStringLiteral("Enterococcus spp."),
        QStringLiteral("Corynebacterium bovis"),
        QStringLiteral("Mycoplasma spp."),
        QStringLiteral("Pseudomonas spp."),
        QStringLiteral("Trueperella pyogenes"),
        QStringLiteral("Levaduras"),
        QStringLiteral("Prototheca spp."),
    };
    for (const QString& b : bacterias)
        EjecutarConsulta(db, QStringLiteral("INSERT INTO Bacterias (BacteriaNombre) VALUES (?)"), {b});

    // The transaction is confirmed only after the last bacteria row, so every step above is in the
    // same commit.
    tx.confirmar();
}

} // namespace ubrenova
