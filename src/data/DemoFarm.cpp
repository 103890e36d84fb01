/*
 * Fills an open database with a demonstration farm inside one transaction: it names the farm,
 * writes a catalogue of products, treatments and protocols, then the cows with their lost
 * quarters, then the cases, each linked to a protocol. Every random choice is drawn from one Azar
 * seeded with op.semilla, so a seed always gives the same farm, but moving or adding any draw
 * changes everything drawn after it. crearCatalogo hands back the protocol ids grouped by kind,
 * and the case loop picks from those groups. If anything throws before confirmar, the Transaccion
 * guard undoes all of it.
 */
#include "data/DemoFarm.h"

#include "data/Database.h"
#include "data/Dominio.h"
#include "data/ProtocolCodes.h"
#include "data/SqlValues.h"
#include "data/UnionProtocolo.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>

#include <cstring>

namespace ubrenova {

namespace {

// A small generator of our own, so the same seed gives the same farm on every platform.
class Azar
{
public:
    // The seed becomes the starting state through fixed 64-bit arithmetic that wraps on overflow,
    // so the same seed gives the same sequence on any platform.
    explicit Azar(quint64 semilla) : estado_(semilla * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
    quint64 siguiente()
    {
        // The state only steps by a fixed amount on each call; the value returned is a mixed copy
        // of it, so the state itself is never scrambled.
        quint64 z = (estado_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    int entre(int desde, int hasta) // both included
    {
        // The range holds hasta - desde + 1 values, so hasta must not be below desde. For example,
        // entre(1, 100) takes siguiente() % 100, which is 0 to 99, and adds 1 to give 1 to 100.
        return desde + static_cast<int>(siguiente() % static_cast<quint64>(hasta - desde + 1));
    }
    // True when the draw lands in the first porCiento of the 100 values. For example,
    // probabilidad(6) holds for draws 1 to 6.
    bool probabilidad(int porCiento) { return entre(1, 100) <= porCiento; }

private:
    quint64 estado_;
};

// A protocol as the case generator sees it: whether its cases get quarters, a grade and a culture,
// or a discharge date.
struct ProtocoloDemo
{
    qint64 id = 0;
    bool mastitis = true;
    bool abierto = false; // open-ended: withdrawal until a manual discharge
    bool conCuartos = true;
};

struct Catalogo
{
    // mastitis and otros hold the protocols written here, abiertos the system protocols read back
    // from the database, and cet the single culture protocol.
    QVector<ProtocoloDemo> mastitis, otros, abiertos;
    ProtocoloDemo cet;
};

// Products are inserted first, then treatments that refer to them by id, then protocols and their
// treatment links.
Catalogo crearCatalogo(const Database& db)
{
    struct P
    {
        const char* nombre;
        QString tipo;
        double precio;
    };
    const P productos[] = {
        {"Mastijet Forte", kTipoPomo, 950},
        {"Cefalexina intramamaria", kTipoPomo, 780},
        {"Ceftiofur pomo", kTipoPomo, 1100},
        {"Amoxicilina + Clavulánico", kTipoPomo, 890},
        {"Oxitetraciclina LA", kTipoInyectable, 35},
        {"Penicilina Estreptomicina", kTipoInyectable, 28},
        {"Flunixin meglumine", kTipoInyectable, 42},
        {"Enrofloxacina 10%", kTipoInyectable, 55},
        {"Descarte por antibiótico", kTipoDescarte, 0},
        {"Cultivo en tambo", kTipoCet, 1200},
    };
    QHash<QString, qint64> idProducto;
    for (const P& p : productos) {
        const QString nombre = QString::fromUtf8(p.nombre);
        // A price of 0 is stored as NULL, as for the discard product.
        idProducto[nombre] = Insertar(db,
                                      QStringLiteral("INSERT INTO Productos (ProductoNombre, ProductoTipo, "
                                                     "ProductoSistema, ProductoPrecio) VALUES (?, ?, 0, ?)"),
                                      {nombre, p.tipo, p.precio > 0 ? QVariant(p.precio) : QVariant()});
    }

    // Looks up the product's id by its exact name in productos. A name that is not there gives 0
    // from QHash::value.
    const auto tratamiento = [&](const char* producto, QVariant cantidad, QVariant dosis, QVariant frecuencia,
                                 int descarte) {
        return Insertar(
            db,
            QStringLiteral("INSERT INTO Tratamientos (TratamientoProductoID, TratamientoCantidad, "
                           "TratamientoDosis, TratamientoFrecuencia, TratamientoDescarte) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {idProducto.value(QString::fromUtf8(producto)), cantidad, dosis, frecuencia, descarte});
    };

    // The codes already in Protocolos are handed to AsignarCodigoProtocolo with each new mastitis
    // protocol's base code.
    QStringList codigos;
    {
        QSqlQuery q =
            AbrirConsulta(db, QStringLiteral("SELECT ProtocoloCodigo FROM Protocolos "
                                             "WHERE ProtocoloCodigo IS NOT NULL AND ProtocoloCodigo <> ''"));
        while (q.next())
            codigos << q.value(0).toString();
    }

    struct Def
    {
        const char* nombre;
        bool mastitis;
        const char* p1;
        QVariant c1, d1, f1;
        int desc1;
        const char* p2;
        QVariant c2, d2, f2;
        int desc2;
    };
    // An invalid QVariant fills the quantity, dose and frequency columns that a product without
    // dosing, or an unused second treatment, does not use.
    const QVariant nada;
    // Each p1 and p2 must match a name in productos character for character, because the treatment
    // lambda finds the product by name.
    const Def defs[] = {
        {"Mastijet 3 pomos", true, "Mastijet Forte", 3, 1, 2, 6, nullptr, nada, nada, nada, 0},
        {"Cefalexina 2 pomos", true, "Cefalexina intramamaria", 2, 1, 2, 8, nullptr, nada, nada, nada, 0},
        {"Ceftiofur con antiinflamatorio", true, "Ceftiofur pomo", 5, 1, 2, 6, "Flunixin meglumine", 3, 10, 2,
         4},
        {"Amoxicilina dosis única", true, "Amoxicilina + Clavulánico", 1, 1, 1, 6, nullptr, nada, nada, nada,
         0},
        {"Oxitetraciclina sistémica", true, "Oxitetraciclina LA", 3, 20, 2, 10, nullptr, nada, nada, nada, 0},
        {"Enrofloxacina con antiinflamatorio", true, "Enrofloxacina 10%", 3, 25, 2, 8, "Flunixin meglumine",
         2, 10, 2, 4},
        {"Descarte por antibiótico", false, "Descarte por antibiótico", nada, nada, nada, 6, nullptr, nada,
         nada, nada, 0},
        {"Cultivo en tambo", false, "Cultivo en tambo", nada, nada, nada, 2, nullptr, nada, nada, nada, 0},
        {"Penicilina no mastitis", false, "Penicilina Estreptomicina", 3, 15, 2, 8, nullptr, nada, nada, nada,
         0},
    };
    Catalogo cat;
    for (const Def& d : defs) {
        const qint64 t1 = tratamiento(d.p1, d.c1, d.d1, d.f1, d.desc1);
        QVariant t2;
        if (d.p2) t2 = tratamiento(d.p2, d.c2, d.d2, d.f2, d.desc2);
        QVariant codigo;
        if (d.mastitis)
            codigo = AsignarCodigoProtocolo(
                CodigoBaseProtocolo(QString::fromUtf8(d.p1), d.p2 ? QString::fromUtf8(d.p2) : QString()),
                codigos);
        const qint64 id =
            Insertar(db,
                     QStringLiteral("INSERT INTO Protocolos (ProtocoloNombre, ProtocoloMastitis, "
                                    "ProtocoloVisible, ProtocoloCodigo) VALUES (?, ?, 1, ?)"),
                     {QString::fromUtf8(d.nombre), d.mastitis ? 1 : 0, codigo});
        EjecutarConsulta(
            db,
            QStringLiteral("INSERT INTO TratamientosXProtocolo (TratamientoXProtocoloProtocoloID, "
                           "TratamientoXProtocoloTratamientoID, TratamientoXProtocoloTratamientoID2) "
                           "VALUES (?, ?, ?)"),
            {id, t1, t2.isValid() ? t2 : QVariant(QMetaType(QMetaType::LongLong))});
        // Every mastitis protocol gets quarters. The culture protocol keeps quarters but is held
        // apart. The other non-mastitis protocols get none, and their cases later get a disease id
        // instead.
        if (d.mastitis)
            cat.mastitis.append({id, true, false, true});
        else if (std::strcmp(d.p1, "Cultivo en tambo") == 0)
            cat.cet = {id, false, false, true};
        else
            cat.otros.append({id, false, false, false});
    }

    // The system protocols: permanent withdrawal and the three culture-and-wait ones.
    QSqlQuery q = AbrirConsulta(
        db, QStringLiteral("SELECT Protocolos.ProtocoloID, Protocolos.ProtocoloMastitis FROM Protocolos") +
                sql::UnirTratamientosDeProtocolo(QStringLiteral("Protocolos.ProtocoloID"),
                                                 {.segundoTratamiento = false}) +
                QStringLiteral(" WHERE Productos.ProductoSistema = 1 ORDER BY Protocolos.ProtocoloID"));
    // cat.abiertos holds whatever protocols on system products the database already has. Each one
    // is open-ended and uses quarters, and its mastitis flag comes from its own column.
    while (q.next())
        cat.abiertos.append({q.value(0).toLongLong(), q.value(1).toInt() != 0, true, true});
    return cat;
}

struct Vaca
{
    qint64 id;
    // The cow's leaving date. Cases drawn after it try to pick another cow.
    QDate baja; // invalid while in the herd
};

} // namespace

void LlenarTamboDemo(const Database& db, const OpcionesDemo& op)
{
    Azar azar(op.semilla);
    Transaccion tx(db);
    EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoTambo = ?, EstadoVO = ?"),
                     {QStringLiteral("Tambo de demostración"), op.vacas * 3 / 4});
    const Catalogo cat = crearCatalogo(db);

    // The demo covers dias days ending at op.hasta, both ends included. For example, anios 2 gives
    // 730 days, starting at hasta - 729.
    const int dias = qMax(1, op.anios * 365);
    const QDate inicio = op.hasta.addDays(-(dias - 1));

    SentenciaRepetida insVaca(
        db, QStringLiteral(
                "INSERT INTO RPs (RPRP, RPLitros, RPCronica, RPPerdidoDI, RPPerdidoDD, RPPerdidoTI, "
                "RPPerdidoTD, RPBajaFecha, RPBajaMotivo, RPRechazo, RPUbreDesprendida, RPBajaCondicion) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    SentenciaRepetida insLog(
        db, QStringLiteral("INSERT INTO CuartosPerdidos (CuartoPerdidoRPID, CuartoPerdidoFecha, "
                           "CuartoPerdidoDI, CuartoPerdidoDD, CuartoPerdidoTI, "
                           "CuartoPerdidoTD) VALUES (?, ?, ?, ?, ?, ?)"));
    const QStringList motivos = {QStringLiteral("Muerta"), QStringLiteral("Venta"),
                                 QStringLiteral("Transferida"), QStringLiteral("Otro")};
    QVector<Vaca> vacas;
    vacas.reserve(op.vacas);
    for (int i = 0; i < op.vacas; ++i) {
        bool perdido[4] = {false, false, false, false};
        // About 6% of cows lose one quarter, chosen among the four.
        if (azar.probabilidad(6)) perdido[azar.entre(0, 3)] = true;
        QDate baja;
        // About a quarter of the cows leave the herd, never within the first tenth of the span.
        // With 730 days, the leaving date falls 73 to 729 days after inicio.
        if (azar.probabilidad(25)) baja = inicio.addDays(azar.entre(dias / 10, dias - 1));
        const QVariant sinTexto(QMetaType(QMetaType::QString));
        // Animal numbers count up from 1000. Litres are 14 to 38, and about 3% of cows are
        // chronic. The reason and condition for leaving are typed null text when the cow stays.
        insVaca.ejecutar(
            {QString::number(1000 + i), azar.entre(14, 38), azar.probabilidad(3) ? 1 : 0, perdido[0] ? 1 : 0,
             perdido[1] ? 1 : 0, perdido[2] ? 1 : 0, perdido[3] ? 1 : 0, Dia(baja),
             baja.isValid() ? QVariant(QStringLiteral("Baja registrada en la demostración")) : sinTexto,
             azar.probabilidad(2) ? 1 : 0, azar.probabilidad(1) ? 1 : 0,
             baja.isValid() ? QVariant(motivos.at(azar.entre(0, 3))) : sinTexto});
        const qint64 id = insVaca.ultimaClave();
        vacas.append({id, baja});
        if (perdido[0] || perdido[1] || perdido[2] || perdido[3]) {
            // The lost-quarter record gets a date anywhere in the span, "Alta" for the lost
            // quarter and null text for the other three.
            QVariantList fila = {id, Dia(inicio.addDays(azar.entre(0, dias - 1)))};
            for (bool p : perdido)
                fila << (p ? QVariant(QStringLiteral("Alta")) : sinTexto);
            insLog.ejecutar(fila);
        }
    }

    SentenciaRepetida insCaso(
        db,
        QStringLiteral("INSERT INTO Mastitis (MastitisFecha, MastitisTurno, MastitisRPID, MastitisCuartoDI, "
                       "MastitisCuartoDD, MastitisCuartoTI, MastitisCuartoTD, MastitisGrado, MastitisTurnos, "
                       "MastitisBacteriaID, MastitisObservaciones, MastitisTurnoHora, MastitisEnfermedadID, "
                       "MastitisResultadoCultivo) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?)"));
    SentenciaRepetida insLink(db,
                              QStringLiteral("INSERT INTO ProtocolosXMastitis (ProtocoloXMastitisMastitisID, "
                                             "ProtocoloXMastitisProtocoloID, ProtocoloXMastitisAltaManual, "
                                             "ProtocoloXMastitisAltaManualTurno) VALUES (?, ?, ?, ?)"));
    const QStringList observaciones = {QString(),
                                       QString(),
                                       QString(),
                                       QStringLiteral("Revisar en el próximo ordeño"),
                                       QStringLiteral("Leche con grumos"),
                                       QStringLiteral("Vaca de alta producción")};
    // Typed nulls, so that empty integer and text columns are bound with their types.
    const QVariant nulo(QMetaType(QMetaType::LongLong));
    const QVariant nuloTexto(QMetaType(QMetaType::QString));

    const auto grabarCaso = [&](const Vaca& vaca, const QDate& fecha, const ProtocoloDemo& prot,
                                const bool cuartos[4]) {
        // About 45% of cases fall on the afternoon milking "T", which also sets the turn hour to
        // 0.5 instead of 0.0.
        const bool tarde = azar.probabilidad(45);
        QVariant grado = nulo, bacteria = nulo, enfermedad = nulo, cultivo = nuloTexto;
        if (prot.mastitis) {
            const int g = azar.entre(1, 100);
            // Draws 1 to 60 give grade 1, 61 to 90 grade 2, 91 to 98 grade 3, and 99 to 100 leave
            // the grade null.
            grado = g <= 60 ? 1 : g <= 90 ? 2 : g <= 98 ? 3 : nulo;
            // Only mastitis protocols that are not open-ended get a culture, about 35% of them.
            // Among those, 40% are "G +" with a bacteria id from 1 to 5, 25% are "G -" with 6 or
            // 7, 30% show no growth and 5% are contaminated.
            if (!prot.abierto && azar.probabilidad(35)) {
                const int r = azar.entre(1, 100);
                if (r <= 40) {
                    cultivo = QStringLiteral("G +");
                    bacteria = azar.entre(1, 5);
                } else if (r <= 65) {
                    cultivo = QStringLiteral("G -");
                    bacteria = azar.entre(6, 7);
                } else if (r <= 95) {
                    cultivo = QStringLiteral("Sin desarrollo");
                } else {
                    cultivo = QStringLiteral("Contaminada");
                }
            }
        } else if (!prot.conCuartos) {
            enfermedad = azar.entre(1, 7);
        }
        // Three of the six entries are null strings, which are stored as null text, so about half
        // the cases have no observation.
        const QString obs = observaciones.at(azar.entre(0, observaciones.size() - 1));
        insCaso.ejecutar({Dia(fecha), tarde ? QStringLiteral("T") : QStringLiteral("M"), vaca.id,
                          cuartos[0] ? 1 : 0, cuartos[1] ? 1 : 0, cuartos[2] ? 1 : 0, cuartos[3] ? 1 : 0,
                          grado, bacteria, obs.isNull() ? nuloTexto : QVariant(obs), tarde ? 0.5 : 0.0,
                          enfermedad, cultivo});
        const qint64 caso = insCaso.ultimaClave();
        QVariant alta = nulo, altaTurno = nuloTexto;
        // An open-ended case is discharged 3 to 15 days later, and only when that date is not
        // after hasta. Cases from more than 30 days before hasta are always discharged; more
        // recent ones only half the time, so some are still open when the demo ends.
        if (prot.abierto) {
            const QDate dAlta = fecha.addDays(azar.entre(3, 15));
            if (dAlta <= op.hasta && azar.probabilidad(fecha < op.hasta.addDays(-30) ? 100 : 50)) {
                alta = Dia(dAlta);
                altaTurno = azar.probabilidad(50) ? QStringLiteral("M") : QStringLiteral("T");
            }
        }
        insLink.ejecutar({caso, prot.id, alta, altaTurno});
    };

    // For example, 200 cows over 2 years give 200 * 2 * 2 / 3 = 266 cases, not counting
    // recurrences.
    const int casos = qMax(1, op.vacas * op.anios * 2 / 3);
    for (int n = 0; n < casos; ++n) {
        const QDate fecha = inicio.addDays(azar.entre(0, dias - 1));
        const Vaca* vaca = &vacas.at(azar.entre(0, vacas.size() - 1));
        // Up to five redraws replace a cow that left before the case date. After five, the last
        // cow drawn is kept even if it has already left.
        for (int intento = 0; intento < 5 && vaca->baja.isValid() && vaca->baja < fecha; ++intento)
            vaca = &vacas.at(azar.entre(0, vacas.size() - 1));

        // 80% of cases use mastitis protocols, 8% open-ended system ones, 4% the culture protocol
        // and 8% the others.
        const int tipo = azar.entre(1, 100);
        ProtocoloDemo prot;
        if (tipo <= 80)
            prot = cat.mastitis.at(azar.entre(0, cat.mastitis.size() - 1));
        else if (tipo <= 88)
            prot = cat.abiertos.at(azar.entre(0, cat.abiertos.size() - 1));
        else if (tipo <= 92)
            prot = cat.cet;
        else
            prot = cat.otros.at(azar.entre(0, cat.otros.size() - 1));

        bool cuartos[4] = {false, false, false, false};
        if (prot.conCuartos) {
            const int r = azar.entre(1, 100);
            // 75% of cases mark one quarter, 20% two, and 5% make three or four draws. Draws can
            // hit the same quarter twice, so fewer quarters may end up marked.
            const int cantidad = r <= 75 ? 1 : r <= 95 ? 2 : azar.entre(3, 4);
            for (int k = 0; k < cantidad; ++k)
                cuartos[azar.entre(0, 3)] = true;
        }
        grabarCaso(*vaca, fecha, prot, cuartos);

        // Some mastitis cases come back on the same quarter a few weeks later.
        if (prot.mastitis && !prot.abierto && azar.probabilidad(15)) {
            const QDate otra = fecha.addDays(azar.entre(6, 30));
            if (otra <= op.hasta)
                grabarCaso(*vaca, otra, cat.mastitis.at(azar.entre(0, cat.mastitis.size() - 1)), cuartos);
        }
    }
    // Only here does the whole demo become permanent. Any earlier throw leaves the database as it
    // was.
    tx.confirmar();
}

} // namespace ubrenova
