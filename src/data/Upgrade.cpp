#include "data/Upgrade.h"

#include "data/Database.h"
#include "data/ProtocolCodes.h"
#include "data/SavedQueries.h"
#include "data/Schema.h"

#include <QSqlQuery>
#include <QStringList>

namespace ubrenova {

namespace {

// A probe: whether the statement compiles and runs (a missing table or column makes it fail).
bool prueba(const Database& db, const QString& sql)
{
    try {
        AbrirConsulta(db, sql);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool existe(const Database& db, const QString& nombre)
{
    return prueba(db, QStringLiteral("SELECT * FROM ") + nombre + QStringLiteral(" LIMIT 0"));
}

bool tieneColumna(const Database& db, const QString& tabla, const QString& columna)
{
    return ColumnasDe(db, tabla).contains(columna, Qt::CaseInsensitive);
}

void intentar(const Database& db, const QString& sql)
{
    try {
        EjecutarConsulta(db, sql);
    } catch (const DbError&) {
    }
}

// A saved query is always dropped and created anew, so its text matches this version.
void recrearVista(const Database& db, const VistaGuardada& vista)
{
    Transaccion tx(db);
    intentar(db, QStringLiteral("DROP VIEW ") + vista.nombre);
    if (!existe(db, vista.nombre)) EjecutarConsulta(db, vista.crear());
    tx.confirmar();
}

void agregarColumnas(const Database& db, const QString& tabla, const QStringList& columnas)
{
    for (const QString& c : columnas)
        EjecutarConsulta(db, QStringLiteral("ALTER TABLE ") + tabla + QStringLiteral(" ADD COLUMN ") + c);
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
                             QStringLiteral(", ") + col("EnfermedadNombre", tipo::Texto) + QStringLiteral(")"));
    for (const QString& nombre :
         {QStringLiteral("Ret. Placenta"), QStringLiteral("Metritis"), QStringLiteral("Renga"),
          QStringLiteral("Infecciosa"), QStringLiteral("Diarrea"), QStringLiteral("Digestiva"),
          QStringLiteral("Cesárea")})
        EjecutarConsulta(db, QStringLiteral("INSERT INTO Enfermedades (EnfermedadNombre) VALUES (?)"), {nombre});
    tx.confirmar();
}

void pasoColumnasMastitis(const Database& db)
{
    if (tieneColumna(db, QStringLiteral("Mastitis"), QStringLiteral("MastitisEnfermedadID"))) return;
    Transaccion tx(db);
    agregarColumnas(db, QStringLiteral("Mastitis"),
                    {col("MastitisEnfermedadID", tipo::Entero), col("MastitisResultadoCultivo", tipo::Texto)});
    tx.confirmar();
}

// vHistorial and vHistorial14 are dropped together: when the first drop fails, the second is not
// tried, so vHistorial14 then stays as it is.
void pasoHistoriales(const Database& db)
{
    Transaccion tx(db);
    try {
        EjecutarConsulta(db, QStringLiteral("DROP VIEW vHistorial"));
        EjecutarConsulta(db, QStringLiteral("DROP VIEW vHistorial14"));
    } catch (const DbError&) {
    }
    for (const VistaGuardada& v : {vistas::vHistorial(), vistas::vHistorial14()})
        if (!existe(db, v.nombre)) EjecutarConsulta(db, v.crear());
    tx.confirmar();
}

void pasoNombresTurnos(const Database& db)
{
    if (tieneColumna(db, QStringLiteral("Estado"), QStringLiteral("EstadoTM"))) return;
    Transaccion tx(db);
    agregarColumnas(db, QStringLiteral("Estado"),
                    {col("EstadoTM", tipo::Texto), col("EstadoTI", tipo::Texto), col("EstadoTT", tipo::Texto)});
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoTM = ?"), {QStringLiteral("Mañana")});
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoTI = ?"), {QStringLiteral("Intermedio")});
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoTT = ?"), {QStringLiteral("Tarde")});
    tx.confirmar();
}

void pasoColumnasPrevalencias(const Database& db)
{
    if (tieneColumna(db, QStringLiteral("Prevalencias"), QStringLiteral("PrevalenciaVacasTratamiento"))) return;
    Transaccion tx(db);
    agregarColumnas(db, QStringLiteral("Prevalencias"),
                    {col("PrevalenciaVacasTratamiento", tipo::Entero), col("PrevalenciaFechaFin", tipo::Fecha),
                     col("PrevalenciaVacasSanas", tipo::Entero), col("PrevalenciaNuevos", tipo::Entero),
                     col("PrevalenciaEvaluacion", tipo::Entero)});
    tx.confirmar();
}

void pasoVacaParada(const Database& db)
{
    const QString donde = QStringLiteral(" WHERE ProductoNombre = 'Vaca parada' AND ProductoSistema");
    if (!ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Productos") + donde).toInt()) return;
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("UPDATE Productos SET ProductoNombre = 'Descarte permanente'") + donde);
    tx.confirmar();
}

void pasoSemillaCET(const Database& db)
{
    if (ValorUnico(db, QStringLiteral("SELECT COUNT(*) FROM Productos WHERE ProductoNombre = 'CET sin tratamiento' "
                                      "AND ProductoSistema = 1"))
            .toInt())
        return;
    Transaccion tx(db);
    for (const QString& nombre : {QStringLiteral("CET sin tratamiento"), QStringLiteral("CET gram-negativo"),
                                  QStringLiteral("CET sin desarrollo")}) {
        const qint64 producto = Insertar(db,
                                         QStringLiteral("INSERT INTO Productos (ProductoNombre, ProductoTipo, "
                                                        "ProductoSistema) VALUES (?, 'Descarte', 1)"),
                                         {nombre});
        const qint64 tratamiento = Insertar(
            db, QStringLiteral("INSERT INTO Tratamientos (TratamientoProductoID, TratamientoDescarte) VALUES (?, 1)"),
            {producto});
        const qint64 protocolo = Insertar(
            db, QStringLiteral("INSERT INTO Protocolos (ProtocoloMastitis, ProtocoloVisible) VALUES (1, 1)"));
        EjecutarConsulta(db,
                         QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                                        "TratamientoXProtocoloTratamientoID, TratamientoXProtocoloTratamientoID2) "
                                        "VALUES (?, ?, NULL)"),
                         {protocolo, tratamiento});
    }
    tx.confirmar();
}

void pasoColumnasRPs(const Database& db)
{
    if (tieneColumna(db, QStringLiteral("RPs"), QStringLiteral("RPRechazo"))) return;
    Transaccion tx(db);
    agregarColumnas(db, QStringLiteral("RPs"),
                    {col("RPRechazo", tipo::SiNo), col("RPUbreDesprendida", tipo::SiNo),
                     col("RPBajaCondicion", tipo::Texto)});
    tx.confirmar();
}

void pasoCuartosPerdidos(const Database& db)
{
    if (existe(db, QStringLiteral("CuartosPerdidos"))) return;
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("CREATE TABLE CuartosPerdidos (") +
                             QStringList{col("CuartoPerdidoID", tipo::Clave), col("CuartoPerdidoRPID", tipo::Entero),
                                         col("CuartoPerdidoFecha", tipo::Fecha), col("CuartoPerdidoDI", tipo::Texto),
                                         col("CuartoPerdidoDD", tipo::Texto), col("CuartoPerdidoTI", tipo::Texto),
                                         col("CuartoPerdidoTD", tipo::Texto)}
                                 .join(QStringLiteral(", ")) +
                             QStringLiteral(")"));
    tx.confirmar();
}

void pasoIndices(const Database& db)
{
    Transaccion tx(db);
    if (!IsIndexField(db, QStringLiteral("Mastitis"), QStringLiteral("MastitisRPID")))
        EjecutarConsulta(db, QStringLiteral("CREATE INDEX MastitisRPID ON Mastitis (MastitisRPID)"));
    // What a cow's case look-ups, a day's cases and the protocol links need to be quick.
    EjecutarConsulta(db, QStringLiteral("CREATE INDEX IF NOT EXISTS MastitisRPIDFecha ON Mastitis "
                                        "(MastitisRPID, MastitisFecha)"));
    EjecutarConsulta(db, QStringLiteral("CREATE INDEX IF NOT EXISTS MastitisFecha ON Mastitis (MastitisFecha)"));
    EjecutarConsulta(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ProtocoloXMastitisMastitisID ON "
                                        "ProtocolosXMastitis (ProtocoloXMastitisMastitisID)"));
    EjecutarConsulta(db, QStringLiteral("CREATE INDEX IF NOT EXISTS ProtocoloXMastitisProtocoloID ON "
                                        "ProtocolosXMastitis (ProtocoloXMastitisProtocoloID)"));
    EjecutarConsulta(db, QStringLiteral("CREATE INDEX IF NOT EXISTS TratamientoXProtocoloProtocoloID ON "
                                        "TratamientosXProtocolo (TratamientoXProtocoloProtocoloID)"));
    tx.confirmar();
}

const QString kJoinProductos = QStringLiteral(
    "FROM Protocolos "
    "LEFT JOIN TratamientosXProtocolo ON Protocolos.ProtocoloID = TratamientosXProtocolo.TratamientoXProtocoloProtocoloID "
    "LEFT JOIN Tratamientos ON TratamientosXProtocolo.TratamientoXProtocoloTratamientoID = Tratamientos.TratamientoID "
    "LEFT JOIN Productos ON Tratamientos.TratamientoProductoID = Productos.ProductoID ");

void escribirCodigo(const Database& db, qint64 protocolo, const QString& codigo)
{
    EjecutarConsulta(db, QStringLiteral("UPDATE Protocolos SET ProtocoloCodigo = ? WHERE ProtocoloID = ?"),
                     {codigo, protocolo});
}

// Protocol codes and the export separator hang on one probe, so they are one transaction.
void pasoCodigosYSeparador(const Database& db)
{
    if (tieneColumna(db, QStringLiteral("Protocolos"), QStringLiteral("ProtocoloCodigo"))) return;
    Transaccion tx(db);
    agregarColumnas(db, QStringLiteral("Protocolos"), {col("ProtocoloCodigo", tipo::Texto)});

    QStringList dados;
    {
        QSqlQuery q = AbrirConsulta(
            db, QStringLiteral("SELECT Protocolos.ProtocoloID, Productos.ProductoNombre AS P1, "
                               "Productos_1.ProductoNombre AS P2 ") +
                    kJoinProductos +
                    QStringLiteral("LEFT JOIN Tratamientos AS Tratamientos_1 ON "
                                   "TratamientosXProtocolo.TratamientoXProtocoloTratamientoID2 = "
                                   "Tratamientos_1.TratamientoID "
                                   "LEFT JOIN Productos AS Productos_1 ON Tratamientos_1.TratamientoProductoID = "
                                   "Productos_1.ProductoID "
                                   "WHERE Protocolos.ProtocoloMastitis = 1 AND Productos.ProductoTipo <> 'Descarte' "
                                   "ORDER BY Protocolos.ProtocoloID"));
        QList<QPair<qint64, QString>> codigos;
        while (q.next()) {
            const QString base = CodigoBaseProtocolo(q.value(1).toString(), q.value(2).toString());
            codigos.append({q.value(0).toLongLong(), AsignarCodigoProtocolo(base, dados)});
        }
        q.finish();
        for (const auto& [id, codigo] : codigos) escribirCodigo(db, id, codigo);
    }
    {
        QSqlQuery q = AbrirConsulta(db, QStringLiteral("SELECT Protocolos.ProtocoloID, Productos.ProductoNombre ") +
                                            kJoinProductos +
                                            QStringLiteral("WHERE Productos.ProductoSistema = 1 AND "
                                                           "Productos.ProductoTipo = 'Descarte' "
                                                           "ORDER BY Protocolos.ProtocoloID"));
        QList<QPair<qint64, QString>> codigos;
        while (q.next()) {
            const QString nombre = q.value(1).toString();
            QString codigo = QStringLiteral("");
            if (nombre.compare(QStringLiteral("CET sin tratamiento"), Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("CETST");
            else if (nombre.compare(QStringLiteral("CET gram-negativo"), Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("CETGN");
            else if (nombre.compare(QStringLiteral("CET sin desarrollo"), Qt::CaseInsensitive) == 0)
                codigo = QStringLiteral("CETSD");
            codigos.append({q.value(0).toLongLong(), codigo});
        }
        q.finish();
        for (const auto& [id, codigo] : codigos) escribirCodigo(db, id, codigo);
    }

    agregarColumnas(db, QStringLiteral("Estado"), {col("EstadoSeparadorCSV", tipo::Texto)});
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoSeparadorCSV = ';'"));
    tx.confirmar();
}

} // namespace

void ActualizarEsquema(const Database& db, const QString& separadorDecimal)
{
    recrearVista(db, vistas::vProtocolos(separadorDecimal));
    pasoEnfermedades(db);
    pasoColumnasMastitis(db);
    recrearVista(db, vistas::vMastitis());
    recrearVista(db, vistas::vDescartes());
    pasoHistoriales(db);
    pasoNombresTurnos(db);
    pasoColumnasPrevalencias(db);
    pasoVacaParada(db);
    pasoSemillaCET(db);
    recrearVista(db, vistas::vConsumos());
    pasoColumnasRPs(db);
    pasoCuartosPerdidos(db);
    pasoIndices(db);
    pasoCodigosYSeparador(db);
}

} // namespace ubrenova
