/*
 * Streams the cases of a date range for the export from one joined query. Each case gives several
 * consecutive rows, one per protocol link and treatment row. siguiente folds them into one
 * CasoIcar, and leerFila adds the product lines of each row. The constructor reads one row ahead,
 * so hayFila_ tells whether a case waits. siguiente stops on the first row of the next case and
 * leaves it for the next call.
 */
#include "icar/CasosIcar.h"

#include "data/Database.h"
#include "data/Dominio.h"
#include "data/SqlValues.h"
#include "data/UnionProtocolo.h"

#include <QSqlError>

namespace ubrenova {

namespace {

// The joins are left joins, so a case without link, RP, bacteria or disease still gives one row,
// with nulls in those columns. The ORDER BY keeps each case's rows together, which the grouping
// loop in siguiente needs.
QString consultaCasos()
{
    return QStringLiteral(
               "SELECT Mastitis.MastitisID, RPs.RPRP, Mastitis.MastitisFecha, Mastitis.MastitisTurno, "
               "Mastitis.MastitisTurnos, Mastitis.MastitisCuartoDI, Mastitis.MastitisCuartoDD, "
               "Mastitis.MastitisCuartoTI, Mastitis.MastitisCuartoTD, Mastitis.MastitisGrado, "
               "Mastitis.MastitisResultadoCultivo, Mastitis.MastitisObservaciones, Bacterias.BacteriaNombre, "
               "Enfermedades.EnfermedadNombre, ProtocolosXMastitis.ProtocoloXMastitisID, "
               "ProtocolosXMastitis.ProtocoloXMastitisAltaManual, "
               "ProtocolosXMastitis.ProtocoloXMastitisAltaManualTurno, "
               "Tratamientos.TratamientoCantidad, Tratamientos.TratamientoDosis, "
               "Tratamientos.TratamientoFrecuencia, Tratamientos.TratamientoDescarte, "
               "Productos.ProductoNombre, Productos.ProductoTipo, Productos.ProductoSistema, "
               "Productos.ProductoRegistro, Productos.ProductoRetiroCarne, "
               "Tratamientos_1.TratamientoCantidad AS TratamientoCantidad2, "
               "Tratamientos_1.TratamientoDosis AS TratamientoDosis2, "
               "Tratamientos_1.TratamientoFrecuencia AS TratamientoFrecuencia2, "
               "Tratamientos_1.TratamientoDescarte AS TratamientoDescarte2, "
               "Productos_1.ProductoNombre AS ProductoNombre2, Productos_1.ProductoTipo AS ProductoTipo2, "
               "Productos_1.ProductoSistema AS ProductoSistema2, "
               "Productos_1.ProductoRegistro AS ProductoRegistro2, "
               "Productos_1.ProductoRetiroCarne AS ProductoRetiroCarne2 "
               "FROM Mastitis "
               "LEFT JOIN ProtocolosXMastitis ON Mastitis.MastitisID = "
               "ProtocolosXMastitis.ProtocoloXMastitisMastitisID") +
           sql::UnirTratamientosDeProtocolo(
               QStringLiteral("ProtocolosXMastitis.ProtocoloXMastitisProtocoloID")) +
           QStringLiteral(
               " LEFT JOIN RPs ON Mastitis.MastitisRPID = RPs.RPID "
               "LEFT JOIN Bacterias ON Mastitis.MastitisBacteriaID = Bacterias.BacteriaID "
               "LEFT JOIN Enfermedades ON Mastitis.MastitisEnfermedadID = Enfermedades.EnfermedadID "
               "WHERE Mastitis.MastitisFecha BETWEEN ? AND ? "
               "ORDER BY Mastitis.MastitisFecha, Mastitis.MastitisID, "
               "ProtocolosXMastitis.ProtocoloXMastitisID, "
               "TratamientosXProtocolo.TratamientoXProtocoloID");
}

// Positions in the SELECT list, in the same order. A column added or moved there must be added or
// moved here too.
enum Col {
    cId,
    cRP,
    cFecha,
    cTurno,
    cTurnos,
    cDI,
    cDD,
    cTI,
    cTD,
    cGrado,
    cCultivo,
    cObs,
    cBacteria,
    cEnfermedad,
    cVinculo,
    cAlta,
    cAltaTurno,
    cCant,
    cDosis,
    cFrec,
    cDesc,
    cProd,
    cTipo,
    cSistema,
    cRegistro,
    cCarne,
    cCant2,
    cDosis2,
    cFrec2,
    cDesc2,
    cProd2,
    cTipo2,
    cSistema2,
    cRegistro2,
    cCarne2
};

} // namespace

// BETWEEN includes both ends, so cases dated on desde and on hasta are read.
LectorCasosIcar::LectorCasosIcar(const Database& db, const QDate& desde, const QDate& hasta)
    : q_(AbrirConsultaCorrida(db, consultaCasos(), {Dia(desde), Dia(hasta)}))
{
    hayFila_ = q_.next();
}

void LectorCasosIcar::leerFila(CasoIcar& caso)
{
    const auto v = [&](int c) { return q_.value(c); };
    // Through the left join, every link and product column of such a row is null.
    if (v(cVinculo).isNull()) return; // a case without protocol: no product lines
    const qint64 vinculo = v(cVinculo).toLongLong();
    std::optional<AltaManual> alta;
    // An unreadable or null discharge date leaves alta empty. The same alta goes to both products
    // of the row.
    if (const QDate dia = FechaDe(v(cAlta)); dia.isValid()) alta = AltaManual{dia, v(cAltaTurno).toString()};
    const auto producto = [&](int cNombre, int cT, int cS, int cCa, int cF, int cDe, int cDo, int cR, int cM,
                              int orden) {
        ProductoCaso p;
        p.linea.nombre = v(cNombre).toString();
        p.linea.tipo = v(cT).toString();
        p.linea.sistema = v(cS).toInt() != 0;
        p.linea.cantidad = LeerEntero(v(cCa));
        p.linea.frecuencia = LeerEntero(v(cF));
        p.linea.descarte = LeerEntero(v(cDe));
        p.linea.dosis = v(cDo).toDouble();
        p.registro = v(cR).toString().trimmed();
        // A negative meat withdrawal reads as none: -3 becomes 0.
        p.retiroCarne = qMax(0, LeerEntero(v(cM)));
        p.alta = alta;
        p.vinculo = vinculo;
        p.orden = orden;
        return p;
    };
    // A null first product name means the row brought no first product, so no line is added for
    // it.
    if (!v(cProd).isNull())
        caso.productos.append(
            producto(cProd, cTipo, cSistema, cCant, cFrec, cDesc, cDosis, cRegistro, cCarne, 1));
    // As on the shift list, a second product counts only as an injectable.
    if (v(cTipo2).toString() == kTipoInyectable)
        caso.productos.append(
            producto(cProd2, cTipo2, cSistema2, cCant2, cFrec2, cDesc2, cDosis2, cRegistro2, cCarne2, 2));
}

bool LectorCasosIcar::siguiente(CasoIcar& caso)
{
    if (!hayFila_) return false;
    // Clears the previous case, so its products and fields never carry over.
    caso = CasoIcar();
    const auto v = [&](int c) { return q_.value(c); };
    caso.id = v(cId).toLongLong();
    caso.rp = v(cRP).toString();
    caso.dia = FechaDe(v(cFecha));
    caso.turno = v(cTurno).toString();
    caso.turnos = LeerEntero(v(cTurnos));
    caso.cuartos = {v(cDI).toInt() != 0, v(cDD).toInt() != 0, v(cTI).toInt() != 0, v(cTD).toInt() != 0};
    caso.grado = LeerEntero(v(cGrado));
    caso.resultadoCultivo = v(cCultivo).toString();
    caso.observaciones = v(cObs).toString();
    caso.bacteria = v(cBacteria).toString();
    caso.enfermedad = v(cEnfermedad).toString();
    // A protocol of several links or treatment rows gives the case several rows, one after another.
    do {
        leerFila(caso);
        hayFila_ = q_.next();
    } while (hayFila_ && q_.value(cId).toLongLong() == caso.id);
    // A failed fetch also makes next() false. The error is raised here rather than taken for the
    // end of the cases.
    if (q_.lastError().isValid()) throw DbError(q_.lastError().text());
    return true;
}

} // namespace ubrenova
