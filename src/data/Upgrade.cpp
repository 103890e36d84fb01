#include "data/Upgrade.h"

#include "data/Database.h"
#include "data/Dominio.h"
#include "data/ProtocolCodes.h"
#include "data/SavedQueries.h"
#include "data/Schema.h"
#include "data/SqlValues.h"
#include "data/UnionProtocolo.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace ubrenova {

namespace {

bool existe(const Database& db, const QString& nombre)
{
    return ExisteObjeto(db, nombre);
}

bool tieneColumna(const Database& db, const QString& tabla, const QString& columna)
{
    return ColumnasDe(db, tabla).contains(columna, Qt::CaseInsensitive);
}

// Whether the saved query is there with exactly this version's text (regional separator included).
bool vistaAlDia(const Database& db, const VistaGuardada& vista)
{
    return VistaConTexto(db, vista.nombre, vista.crear());
}

// A saved query is dropped and created anew whenever its text differs from this version's; an
// opening that finds them current writes nothing (it works on a full disk).
void recrearVista(const Database& db, const VistaGuardada& vista)
{
    if (vistaAlDia(db, vista)) return;
    Transaccion tx(db);
    if (ExisteObjeto(db, vista.nombre))
        EjecutarConsulta(db, QStringLiteral("DROP VIEW IF EXISTS ") + vista.nombre);
    EjecutarConsulta(db, vista.crear());
    MarcarVista(db, vista.nombre, vista.crear());
    tx.confirmar();
}

// Objects the program never makes can only have come from outside (an archive, another tool):
// triggers, which would run on the program's own writes, and tables, indexes or triggers under
// the names of the saved queries, which would stand in for them in every report.
void quitarObjetosAjenos(const Database& db)
{
    QStringList nombres;
    for (const VistaGuardada& v :
         {vistas::vProtocolos(QStringLiteral(".")), vistas::vMastitis(), vistas::vDescartes(),
          vistas::vHistorial(), vistas::vHistorial14(), vistas::vConsumos()})
        nombres << v.nombre;
    QList<QPair<QString, QString>> ajenos;
    for (const ObjetoDeBase& o : ObjetosDeBase(db))
        if (o.tipo != QStringLiteral("view") &&
            (o.tipo == QStringLiteral("trigger") || nombres.contains(o.nombre, Qt::CaseInsensitive)))
            ajenos.append({o.tipo == QStringLiteral("virtual") ? QStringLiteral("table") : o.tipo, o.nombre});
    if (ajenos.isEmpty()) return;
    Transaccion tx(db);
    for (const auto& [tipoObjeto, nombre] : ajenos) {
        QString comillas = nombre;
        comillas.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        EjecutarConsulta(db, QStringLiteral("DROP %1 IF EXISTS \"%2\"").arg(tipoObjeto.toUpper(), comillas));
    }
    tx.confirmar();
}

// Whether the table has every one of the columns (a column definition's first word is its name).
bool tieneColumnas(const Database& db, const QString& tabla, const QStringList& columnas)
{
    const QStringList hay = ColumnasDe(db, tabla);
    for (const QString& c : columnas)
        if (!hay.contains(c.section(QLatin1Char(' '), 0, 0), Qt::CaseInsensitive)) return false;
    return true;
}

// Adds the columns the table lacks, so a step that an older program left half done is finished;
// returns the names of the columns it added.
QStringList agregarColumnas(const Database& db, const QString& tabla, const QStringList& columnas)
{
    const QStringList hay = ColumnasDe(db, tabla);
    QStringList agregadas;
    for (const QString& c : columnas) {
        const QString nombre = c.section(QLatin1Char(' '), 0, 0);
        if (hay.contains(nombre, Qt::CaseInsensitive)) continue;
        EjecutarConsulta(db, QStringLiteral("ALTER TABLE ") + tabla + QStringLiteral(" ADD COLUMN ") + c);
        agregadas << nombre;
    }
    return agregadas;
}

// A step that adds columns: nothing to do when they are all there; otherwise the missing ones are
// added in one transaction.
void pasoColumnas(const Database& db, const QString& tabla, const QStringList& columnas)
{
    if (tieneColumnas(db, tabla, columnas)) return;
    Transaccion tx(db);
    agregarColumnas(db, tabla, columnas);
    tx.confirmar();
}

QString col(const char* nombre, const char* tipoColumna)
{
    return QString::fromLatin1(nombre) + QLatin1Char(' ') + QString::fromLatin1(tipoColumna);
}

void pasoEnfermedades(const Database& db)
{
    if (existe(db, QStringLiteral("Enfermedades"))) return;
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("CREATE TABLE Enfermedades (") + col("EnfermedadID", tipo::Clave) +
                             QStringLiteral(", ") + col("EnfermedadNombre", tipo::Texto) +
                             QStringLiteral(")"));
    for (const QString& nombre :
         {QStringLiteral("Ret. Placenta"), QStringLiteral("Metritis"), QStringLiteral("Renga"),
          QStringLiteral("Infecciosa"), QStringLiteral("Diarrea"), QStringLiteral("Digestiva"),
          QStringLiteral("Cesárea")})
        EjecutarConsulta(db, QStringLiteral("INSERT INTO Enfermedades (EnfermedadNombre) VALUES (?)"),
                         {nombre});
    tx.confirmar();
}

void pasoColumnasMastitis(const Database& db)
{
    pasoColumnas(db, QStringLiteral("Mastitis"),
                 {col("MastitisEnfermedadID", tipo::Entero), col("MastitisResultadoCultivo", tipo::Texto)});
}

// vHistorial and vHistorial14 are dropped together: when the first drop fails, the second is not
// tried, so vHistorial14 then stays as it is.
void pasoHistoriales(const Database& db)
{
    if (vistaAlDia(db, vistas::vHistorial()) && vistaAlDia(db, vistas::vHistorial14())) return;
    Transaccion tx(db);
    // The second is dropped only after the first: a missing vHistorial leaves vHistorial14 as it is.
    if (ExisteObjeto(db, QStringLiteral("vHistorial"))) {
        EjecutarConsulta(db, QStringLiteral("DROP VIEW vHistorial"));
        if (ExisteObjeto(db, QStringLiteral("vHistorial14")))
            EjecutarConsulta(db, QStringLiteral("DROP VIEW vHistorial14"));
    }
    for (const VistaGuardada& v : {vistas::vHistorial(), vistas::vHistorial14()})
        if (!ExisteObjeto(db, v.nombre)) {
            EjecutarConsulta(db, v.crear());
            MarcarVista(db, v.nombre, v.crear());
        }
    tx.confirmar();
}

void pasoNombresTurnos(const Database& db)
{
    const QStringList columnas = {col("EstadoTM", tipo::Texto), col("EstadoTI", tipo::Texto),
                                  col("EstadoTT", tipo::Texto)};
    if (tieneColumnas(db, QStringLiteral("Estado"), columnas)) return;
    Transaccion tx(db);
    // Only a column added now gets its default name: a name the farm already chose stays.
    const QStringList agregadas = agregarColumnas(db, QStringLiteral("Estado"), columnas);
    const QList<QPair<QString, QString>> nombres = {
        {QStringLiteral("EstadoTM"), QStringLiteral("Mañana")},
        {QStringLiteral("EstadoTI"), QStringLiteral("Intermedio")},
        {QStringLiteral("EstadoTT"), QStringLiteral("Tarde")}};
    for (const auto& [columna, nombre] : nombres)
        if (agregadas.contains(columna))
            EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET ") + columna + QStringLiteral(" = ?"),
                             {nombre});
    tx.confirmar();
}

void pasoColumnasPrevalencias(const Database& db)
{
    pasoColumnas(db, QStringLiteral("Prevalencias"),
                 {col("PrevalenciaVacasTratamiento", tipo::Entero), col("PrevalenciaFechaFin", tipo::Fecha),
                  col("PrevalenciaVacasSanas", tipo::Entero), col("PrevalenciaNuevos", tipo::Entero),
                  col("PrevalenciaEvaluacion", tipo::Entero)});
}

void pasoVacaParada(const Database& db)
{
    const QString donde = QStringLiteral(" WHERE ProductoNombre = 'Vaca parada' AND ProductoSistema");
    if (!ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Productos") + donde).toInt()) return;
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("UPDATE Productos SET ProductoNombre = ") +
                             Texto2SQL(kDescartePermanente) + donde);
    tx.confirmar();
}

void pasoSemillaCET(const Database& db)
{
    if (ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Productos WHERE ProductoNombre = %1 "
                                      "AND ProductoSistema = 1")
                           .arg(Texto2SQL(kCetSinTratamiento)))
            .toInt())
        return;
    // The culture-and-wait products, each under a mastitis protocol of its own.
    Transaccion tx(db);
    for (const QString& nombre : {kCetSinTratamiento, kCetGramNegativo, kCetSinDesarrollo})
        CrearDescarteDelSistema(db, nombre, QString(), true);
    tx.confirmar();
}

void pasoColumnasRPs(const Database& db)
{
    pasoColumnas(db, QStringLiteral("RPs"),
                 {col("RPRechazo", tipo::SiNo), col("RPUbreDesprendida", tipo::SiNo),
                  col("RPBajaCondicion", tipo::Texto)});
}

void pasoCuartosPerdidos(const Database& db)
{
    if (existe(db, QStringLiteral("CuartosPerdidos"))) return;
    Transaccion tx(db);
    EjecutarConsulta(
        db, QStringLiteral("CREATE TABLE CuartosPerdidos (") +
                QStringList{col("CuartoPerdidoID", tipo::Clave), col("CuartoPerdidoRPID", tipo::Entero),
                            col("CuartoPerdidoFecha", tipo::Fecha), col("CuartoPerdidoDI", tipo::Texto),
                            col("CuartoPerdidoDD", tipo::Texto), col("CuartoPerdidoTI", tipo::Texto),
                            col("CuartoPerdidoTD", tipo::Texto)}
                    .join(QStringLiteral(", ")) +
                QStringLiteral(")"));
    tx.confirmar();
}

// The parlour list: the lines the milker ticked as applied, the phones paired to see the list and
// the one-time codes that pair them. Tokens and codes are kept only as hashes. Each table is
// created on its own, so a file interrupted between them is completed at the next opening.
void pasoSala(const Database& db)
{
    const auto tabla = [&](const QString& nombre, const QStringList& columnas, const QString& indice) {
        if (existe(db, nombre)) return;
        Transaccion tx(db);
        EjecutarConsulta(db, QStringLiteral("CREATE TABLE ") + nombre + QStringLiteral(" (") +
                                 columnas.join(QStringLiteral(", ")) + QStringLiteral(")"));
        if (!indice.isEmpty()) EjecutarConsulta(db, indice);
        tx.confirmar();
    };
    tabla(QStringLiteral("Aplicados"),
          {col("AplicadoID", tipo::Clave), col("AplicadoFecha", tipo::Fecha),
           col("AplicadoTurno", tipo::Texto), col("AplicadoMastitisID", tipo::Entero),
           col("AplicadoDetalle", tipo::Texto), col("AplicadoDispositivo", tipo::Texto),
           col("AplicadoMomento", tipo::Entero)},
          QStringLiteral("CREATE INDEX AplicadoFechaTurno ON Aplicados (AplicadoFecha, AplicadoTurno)"));
    tabla(QStringLiteral("DispositivosSala"),
          {col("DispositivoSalaID", tipo::Clave), col("DispositivoSalaNombre", tipo::Texto),
           col("DispositivoSalaHash", tipo::Texto), col("DispositivoSalaAlta", tipo::Entero),
           col("DispositivoSalaUltimoUso", tipo::Entero), col("DispositivoSalaRevocado", tipo::SiNo)},
          QStringLiteral("CREATE INDEX DispositivoSalaHash ON DispositivosSala (DispositivoSalaHash)"));
    tabla(QStringLiteral("CodigosSala"),
          {col("CodigoSalaID", tipo::Clave), col("CodigoSalaHash", tipo::Texto),
           col("CodigoSalaVence", tipo::Entero), col("CodigoSalaUsado", tipo::SiNo)},
          QString());
}

// Milk recording: one row per cow and test day (somatic cells in thousands per mL, litres per
// day, fat and protein in %), one row per cow and day, plus the farm's threshold and goals.
void pasoControlLechero(const Database& db)
{
    if (!existe(db, QStringLiteral("Controles"))) {
        Transaccion tx(db);
        EjecutarConsulta(db,
                         QStringLiteral("CREATE TABLE Controles (") +
                             QStringList{col("ControlID", tipo::Clave), col("ControlRPID", tipo::Entero),
                                         col("ControlFecha", tipo::Fecha), col("ControlRCS", tipo::Entero),
                                         col("ControlLitros", tipo::Real), col("ControlGrasa", tipo::Real),
                                         col("ControlProteina", tipo::Real)}
                                 .join(QStringLiteral(", ")) +
                             QStringLiteral(")"));
        EjecutarConsulta(
            db,
            QStringLiteral("CREATE UNIQUE INDEX ControlRPIDFecha ON Controles (ControlRPID, ControlFecha)"));
        EjecutarConsulta(db, QStringLiteral("CREATE INDEX ControlFecha ON Controles (ControlFecha)"));
        tx.confirmar();
    }
    const QStringList columnas = {
        col("EstadoUmbralRCS", tipo::Entero), col("EstadoMetaNuevasInfecciones", tipo::Real),
        col("EstadoMetaCronicas", tipo::Real), col("EstadoColumnasControl", tipo::Texto)};
    if (tieneColumnas(db, QStringLiteral("Estado"), columnas)) return;
    Transaccion tx(db);
    // Only a column added now gets its default: a value the farm already chose stays.
    const QStringList agregadas = agregarColumnas(db, QStringLiteral("Estado"), columnas);
    const QList<QPair<QString, QVariant>> valores = {{QStringLiteral("EstadoUmbralRCS"), 200},
                                                     {QStringLiteral("EstadoMetaNuevasInfecciones"), 5.0},
                                                     {QStringLiteral("EstadoMetaCronicas"), 10.0}};
    for (const auto& [columna, valor] : valores)
        if (agregadas.contains(columna))
            EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET ") + columna + QStringLiteral(" = ?"),
                             {valor});
    tx.confirmar();
}

// What a standard animal-data export names besides the record itself: the establishment's official
// code (the farm's own identifier scheme), and per product its registration number and its meat
// withdrawal in days.
void pasoIntercambioAnimal(const Database& db)
{
    pasoColumnas(db, QStringLiteral("Estado"), {col("EstadoCodigoEstablecimiento", tipo::Texto)});
    pasoColumnas(db, QStringLiteral("Productos"),
                 {col("ProductoRegistro", tipo::Texto), col("ProductoRetiroCarne", tipo::Entero)});
}

void pasoIndices(const Database& db)
{
    // What a cow's case look-ups, a day's cases and the protocol links need to be quick.
    const QList<QPair<QString, QString>> indices = {
        {QStringLiteral("MastitisRPIDFecha"), QStringLiteral("Mastitis (MastitisRPID, MastitisFecha)")},
        {QStringLiteral("MastitisFecha"), QStringLiteral("Mastitis (MastitisFecha)")},
        {QStringLiteral("ProtocoloXMastitisMastitisID"),
         QStringLiteral("ProtocolosXMastitis (ProtocoloXMastitisMastitisID)")},
        {QStringLiteral("ProtocoloXMastitisProtocoloID"),
         QStringLiteral("ProtocolosXMastitis (ProtocoloXMastitisProtocoloID)")},
        {QStringLiteral("TratamientoXProtocoloProtocoloID"),
         QStringLiteral("TratamientosXProtocolo (TratamientoXProtocoloProtocoloID)")},
        // The figures of a day find the late manual discharges and the cases of an odd number of
        // shifts a day without reading the whole history.
        {QStringLiteral("ProtocoloXMastitisAltaManual"),
         QStringLiteral("ProtocolosXMastitis (ProtocoloXMastitisAltaManual)")},
        {QStringLiteral("MastitisTurnos"), QStringLiteral("Mastitis (MastitisTurnos)")},
        // The open-ended cases still running on a day: by protocol, undischarged or discharged later.
        {QStringLiteral("ProtocoloXMastitisProtocoloAlta"),
         QStringLiteral("ProtocolosXMastitis (ProtocoloXMastitisProtocoloID, ProtocoloXMastitisAltaManual)")},
    };
    const bool faltaRPID = !IsIndexField(db, QStringLiteral("Mastitis"), QStringLiteral("MastitisRPID"));
    QList<QPair<QString, QString>> faltan;
    for (const auto& i : indices)
        if (!ExisteIndice(db, i.first)) faltan << i;
    if (!faltaRPID && faltan.isEmpty()) return;
    Transaccion tx(db);
    if (faltaRPID)
        EjecutarConsulta(db, QStringLiteral("CREATE INDEX MastitisRPID ON Mastitis (MastitisRPID)"));
    for (const auto& [nombre, sobre] : faltan)
        EjecutarConsulta(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ") + nombre + QStringLiteral(" ON ") +
                                 sobre);
    tx.confirmar();
}

// The catalogue's protocols with their first product (and, with `segundo`, their second one).
QString desdeProtocolos(bool segundo)
{
    return QStringLiteral("FROM Protocolos") +
           sql::UnirTratamientosDeProtocolo(QStringLiteral("Protocolos.ProtocoloID"),
                                            {.segundoTratamiento = segundo, .segundoProducto = segundo});
}

void escribirCodigo(const Database& db, qint64 protocolo, const QString& codigo)
{
    EjecutarConsulta(db, QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = ? WHERE ProtocoloID = ?"),
                     {codigo, protocolo});
}

// The protocol code column, with the codes of every existing protocol.
void asignarCodigos(const Database& db)
{
    agregarColumnas(db, QStringLiteral("Protocolos"), {col("ProtocoloCodigo", tipo::Texto)});

    QStringList dados;
    {
        QSqlQuery q = AbrirConsulta(
            db, QStringLiteral("SELECT Protocolos.ProtocoloID, Productos.ProductoNombre AS P1, "
                               "Productos_1.ProductoNombre AS P2 ") +
                    desdeProtocolos(true) +
                    QStringLiteral(" WHERE Protocolos.ProtocoloMastitis = 1 AND Productos.ProductoTipo <> %1 "
                                   "ORDER BY Protocolos.ProtocoloID")
                        .arg(Texto2SQL(kTipoDescarte)));
        QList<QPair<qint64, QString>> codigos;
        while (q.next()) {
            const QString base = CodigoBaseProtocolo(q.value(1).toString(), q.value(2).toString());
            codigos.append({q.value(0).toLongLong(), AsignarCodigoProtocolo(base, dados)});
        }
        q.finish();
        for (const auto& [id, codigo] : codigos)
            escribirCodigo(db, id, codigo);
    }
    {
        QSqlQuery q = AbrirConsulta(
            db, QStringLiteral("SELECT Protocolos.ProtocoloID, Productos.ProductoNombre ") +
                    desdeProtocolos(false) +
                    QStringLiteral(" WHERE Productos.ProductoSistema = 1 AND Productos.ProductoTipo = %1 "
                                   "ORDER BY Protocolos.ProtocoloID")
                        .arg(Texto2SQL(kTipoDescarte)));
        QList<QPair<qint64, QString>> codigos;
        while (q.next()) {
            const QString nombre = q.value(1).toString();
            QString codigo = QStringLiteral("");
            if (nombre.compare(kCetSinTratamiento, Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("CETST");
            else if (nombre.compare(kCetGramNegativo, Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("CETGN");
            else if (nombre.compare(kCetSinDesarrollo, Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("CETSD");
            codigos.append({q.value(0).toLongLong(), codigo});
        }
        q.finish();
        for (const auto& [id, codigo] : codigos)
            escribirCodigo(db, id, codigo);
    }
}

// Protocol codes and the export separator were added together; an older program may have left
// one without the other, so each is added where it is missing, in one transaction.
void pasoCodigosYSeparador(const Database& db)
{
    const bool hayCodigo = tieneColumna(db, QStringLiteral("Protocolos"), QStringLiteral("ProtocoloCodigo"));
    const bool haySeparador =
        tieneColumna(db, QStringLiteral("Estado"), QStringLiteral("EstadoSeparadorCSV"));
    if (hayCodigo && haySeparador) return;
    Transaccion tx(db);
    if (!hayCodigo) asignarCodigos(db);
    if (!haySeparador) {
        agregarColumnas(db, QStringLiteral("Estado"), {col("EstadoSeparadorCSV", tipo::Texto)});
        EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoSeparadorCSV = ';'"));
    }
    tx.confirmar();
}

// A case without any protocol link (left by old files) gets the link the program itself writes for
// a case recorded with no protocol: protocol 0. Every figure reads both alike (no protocol, no
// discharge day); with the link, the figures of a day find such a case through the link index
// instead of walking the whole history, and a correction of the case has a link to update.
void pasoVinculosFaltantes(const Database& db)
{
    const QString sinVinculo =
        QStringLiteral("FROM Mastitis WHERE NOT EXISTS (SELECT 1 FROM ProtocolosXMastitis "
                       "WHERE ProtocolosXMastitis.ProtocoloXMastitisMastitisID = Mastitis.MastitisID)");
    if (ValorUnico(db, QStringLiteral("SELECT EXISTS (SELECT 1 ") + sinVinculo + QStringLiteral(")"))
            .toInt() == 0)
        return;
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("INSERT INTO ProtocolosXMastitis (ProtocoloXMastitisMastitisID, "
                                        "ProtocoloXMastitisProtocoloID) SELECT MastitisID, 0 ") +
                             sinVinculo);
    tx.confirmar();
}

// The steps in the order they run. A step's revision goes up whenever what it does changes; a new
// step is added with its own name. Both go into the schema's mark, so a farm marked by a version
// with other steps is checked step by step again.
struct Paso
{
    const char* nombre;
    int revision;
    void (*hacer)(const Database& db, const QString& separadorDecimal);
};

const std::vector<Paso>& pasos()
{
    static const std::vector<Paso> p = {
        {"objetos ajenos", 1, [](const Database& db, const QString&) { quitarObjetosAjenos(db); }},
        {"vProtocolos", 1,
         [](const Database& db, const QString& separador) {
             // The views of a server are shared by every PC: the separator is each connection's own.
             FijarSeparadorDeSesion(db, separador);
             recrearVista(db, vistas::vProtocolos(db.dialecto().separadorEnVistas(separador)));
         }},
        {"enfermedades", 1, [](const Database& db, const QString&) { pasoEnfermedades(db); }},
        {"columnas de los casos", 1, [](const Database& db, const QString&) { pasoColumnasMastitis(db); }},
        {"vMastitis", 1, [](const Database& db, const QString&) { recrearVista(db, vistas::vMastitis()); }},
        {"vDescartes", 1, [](const Database& db, const QString&) { recrearVista(db, vistas::vDescartes()); }},
        {"historiales", 1, [](const Database& db, const QString&) { pasoHistoriales(db); }},
        {"nombres de los turnos", 1, [](const Database& db, const QString&) { pasoNombresTurnos(db); }},
        {"columnas de las prevalencias", 1,
         [](const Database& db, const QString&) { pasoColumnasPrevalencias(db); }},
        {"vaca parada", 1, [](const Database& db, const QString&) { pasoVacaParada(db); }},
        {"semilla CET", 1, [](const Database& db, const QString&) { pasoSemillaCET(db); }},
        {"vConsumos", 1, [](const Database& db, const QString&) { recrearVista(db, vistas::vConsumos()); }},
        {"columnas de las vacas", 1, [](const Database& db, const QString&) { pasoColumnasRPs(db); }},
        {"cuartos perdidos", 1, [](const Database& db, const QString&) { pasoCuartosPerdidos(db); }},
        {"sala", 1, [](const Database& db, const QString&) { pasoSala(db); }},
        {"control lechero", 1, [](const Database& db, const QString&) { pasoControlLechero(db); }},
        {"intercambio animal", 1, [](const Database& db, const QString&) { pasoIntercambioAnimal(db); }},
        {"indices", 1, [](const Database& db, const QString&) { pasoIndices(db); }},
        {"vinculos faltantes", 1, [](const Database& db, const QString&) { pasoVinculosFaltantes(db); }},
        {"codigos y separador", 1, [](const Database& db, const QString&) { pasoCodigosYSeparador(db); }},
    };
    return p;
}

// The saved queries as this version makes them for the regional separator.
QList<VistaGuardada> vistasVigentes(const Database& db, const QString& separadorDecimal)
{
    return {vistas::vProtocolos(db.dialecto().separadorEnVistas(separadorDecimal)),
            vistas::vMastitis(),
            vistas::vDescartes(),
            vistas::vHistorial(),
            vistas::vHistorial14(),
            vistas::vConsumos()};
}

struct Catalogo
{
    QStringList objetos;            // "type name definition" of every object but the saved queries
    QHash<QString, QString> vistas; // lower-case name -> definition
    QString marca;
    bool disparadores = false;
};

Catalogo leerCatalogo(const Database& db)
{
    Catalogo c;
    QSqlQuery q = AbrirConsulta(db, db.dialecto().consultaCatalogo());
    while (q.next()) {
        const QString tipoObjeto = q.value(0).toString();
        if (tipoObjeto == QStringLiteral("marca")) {
            c.marca = q.value(2).toString();
        } else if (tipoObjeto == QStringLiteral("view")) {
            c.vistas.insert(q.value(1).toString().toLower(), q.value(2).toString());
        } else {
            if (tipoObjeto == QStringLiteral("trigger")) c.disparadores = true;
            c.objetos << tipoObjeto + QLatin1Char(' ') + q.value(1).toString() + QLatin1Char(' ') +
                             q.value(2).toString();
        }
    }
    c.objetos.sort();
    return c;
}

// A saved query's text is long and read at every opening: it goes into the digest as a short sum
// of its own (FNV-1a), the same on every machine.
quint64 resumen(QStringView texto)
{
    quint64 h = 14695981039346656037ull;
    for (const QChar c : texto) {
        h ^= c.unicode();
        h *= 1099511628211ull;
    }
    return h;
}

// The digest of this version's steps, of the tables and indexes the database has, and of each saved
// query: the text this version makes it from and what the catalogue shows of it (on a server, the
// digest of its translation), so that a saved query another version made again is noticed without
// translating any text.
QByteArray huellaEsquema(const Database& db, const Catalogo& c, const QString& separadorDecimal)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(QByteArrayLiteral("UbreNova " UBRENOVA_VERSION "\n"));
    for (const Paso& p : pasos())
        h.addData(QStringLiteral("paso %1 %2\n").arg(QString::fromUtf8(p.nombre)).arg(p.revision).toUtf8());
    for (const QString& o : c.objetos)
        h.addData((o + QLatin1Char('\n')).toUtf8());
    for (const VistaGuardada& v : vistasVigentes(db, separadorDecimal))
        h.addData(QStringLiteral("view %1 %2 %3\n")
                      .arg(v.nombre)
                      .arg(resumen(v.crear()), 16, 16, QLatin1Char('0'))
                      .arg(resumen(c.vistas.value(v.nombre.toLower())), 16, 16, QLatin1Char('0'))
                      .toUtf8());
    return h.result();
}

} // namespace

bool EsquemaAlDia(const Database& db, const QString& separadorDecimal)
{
    const Catalogo c = leerCatalogo(db);
    // Triggers are never the program's: the step that removes them has to run.
    if (c.marca.isEmpty() || c.disparadores) return false;
    return c.marca == db.dialecto().marcaDeEsquema(huellaEsquema(db, c, separadorDecimal));
}

void OlvidarEsquemaAlDia(const Database& db)
{
    db.dialecto().quitarMarcaDeEsquema(db);
}

void ActualizarEsquema(const Database& db, const QString& separadorDecimal)
{
    for (const Paso& p : pasos())
        p.hacer(db, separadorDecimal);
    // Every step is done: the mark lets the next opening see so in one look. A mark that cannot be
    // written (a full disk) only means the next opening checks the steps again.
    try {
        const Catalogo c = leerCatalogo(db);
        const QByteArray h = huellaEsquema(db, c, separadorDecimal);
        if (c.marca != db.dialecto().marcaDeEsquema(h)) db.dialecto().marcarEsquema(db, h);
    } catch (const DbError&) {
    }
}

} // namespace ubrenova
