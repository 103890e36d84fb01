#pragma once

// Two milk-recording test days of a dozen cows, every kind of change of state among them.

#include "data/Database.h"
#include "data/SqlValues.h"
#include "support/Fixture.h"

#include <QDate>
#include <QHash>

namespace ubrenova::prueba {

inline const QDate kPrimero(2024, 5, 2); // first test day
inline const QDate kSegundo(2024, 6, 1); // second test day, 30 days later
inline const QDate kViejo(2024, 3, 25);  // 68 days before the second: too old to count
inline const QDate kLimite(2024, 4, 2);  // exactly 60 days before the second: still counts

inline void control(const Database& db, qint64 vaca, const QDate& fecha, int rcs, const QVariant& litros)
{
    EjecutarConsulta(
        db,
        QStringLiteral("INSERT INTO Controles (ControlRPID, ControlFecha, ControlRCS, ControlLitros) "
                       "VALUES (?, ?, ?, ?)"),
        {vaca, Dia(fecha), rcs, litros});
}

inline const QVariant kSinLitros = QVariant(QMetaType(QMetaType::Double));

// Thirteen cows over two test days (threshold 200). On the second day:
//   A 100 -> 300   below -> above: new infection
//   B 250 -> 400   above -> above: chronic
//   C 500 -> 150   above -> below: cured
//   D   - -> 250   first tested (above)
//   E 800 (68 days before) -> 120: the old test does not count, no previous test
//   F  50 -> 50    below both times
//   G 200 -> 200   at the threshold both times: chronic
//   H 199 -> 200   new infection at the threshold
//   I 300 -> 199   cured just under it
//   J  80 -> 1000  new infection, litres missing on the second day
//   K 150 -> 100   below both times
//   L 1000 -> -    not tested on the second day
//   M 400 (exactly 60 days before) -> 300: chronic
inline QHash<QString, qint64> armar(const Database& db)
{
    QHash<QString, qint64> v;
    for (const char* rp : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M"})
        v.insert(QString::fromLatin1(rp), AgregarVaca(db, QString::fromLatin1(rp)));
    struct Fila
    {
        const char* rp;
        int antes;
        double litrosAntes;
        int ahora;
        double litrosAhora;
    };
    const Fila filas[] = {{"A", 100, 20, 300, 20}, {"B", 250, 10, 400, 10}, {"C", 500, 25, 150, 25},
                          {"D", -1, 0, 250, 30},   {"E", -1, 0, 120, 15},   {"F", 50, 40, 50, 40},
                          {"G", 200, 20, 200, 20}, {"H", 199, 20, 200, 20}, {"I", 300, 20, 199, 20},
                          {"J", 80, 15, 1000, -1}, {"K", 150, 30, 100, 30}, {"L", 1000, 5, -1, 0},
                          {"M", -1, 0, 300, 25}};
    for (const Fila& f : filas) {
        const qint64 id = v.value(QString::fromLatin1(f.rp));
        if (f.antes >= 0) control(db, id, kPrimero, f.antes, f.litrosAntes);
        if (f.ahora >= 0)
            control(db, id, kSegundo, f.ahora, f.litrosAhora < 0 ? kSinLitros : QVariant(f.litrosAhora));
    }
    control(db, v.value(QStringLiteral("E")), kViejo, 800, 18);
    control(db, v.value(QStringLiteral("M")), kLimite, 400, 25);
    return v;
}

} // namespace ubrenova::prueba
