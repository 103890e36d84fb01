/*
 * Fills the Controles table with monthly test-day results for every cow in RPs, derived only from
 * the cow's id and the month offset, so the same cows always give the same rows. Values are
 * collected four per row into multi-row INSERT statements inside one transaction. Each statement
 * holds as many rows as the dialect's bound-value limit allows, and any remainder is written at
 * the end before the commit.
 */
#include "ControlesDemo.h"

#include "data/Database.h"
#include "data/Dialecto.h"
#include "data/SqlValues.h"

#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace ubrenova {

namespace {

// Scrambles a 64-bit value with add, xor-shift and multiply steps; it is deterministic, so a given
// cow and month always draw the same number.
quint64 mezcla(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

} // namespace

qint64 LlenarControlesDemo(const Database& db, const QDate& hasta, int anios)
{
    std::vector<qint64> vacas;
    QSqlQuery q = AbrirConsultaCorrida(db, QStringLiteral("SELECT RPID FROM RPs ORDER BY RPID"));
    while (q.next())
        vacas.push_back(q.value(0).toLongLong());
    // Tests fall on the 5th of each month; with anios = 10, m runs 119 down to 0 and m = 0 is
    // hasta's own month.
    const int meses = anios * 12;
    const QDate ultimo(hasta.year(), hasta.month(), 5);
    constexpr int kColumnas = 4;
    // Four bound values per row, so a dialect limit of 1000 values gives 250 rows per statement.
    const qsizetype porSentencia = db.dialecto().valoresPorSentencia() / kColumnas;
    const QString fila = QStringLiteral("(?, ?, ?, ?)");
    qint64 total = 0;
    Transaccion tx(db);
    QVariantList valores;
    qsizetype filas = 0;
    // Writes the pending rows as one INSERT and resets the buffer; it does nothing when no row is
    // pending.
    const auto volcar = [&] {
        if (filas == 0) return;
        QStringList marcas(filas, fila);
        EjecutarConsulta(db,
                         QStringLiteral("INSERT INTO Controles (ControlRPID, ControlFecha, ControlRCS, "
                                        "ControlLitros) VALUES ") +
                             marcas.join(QStringLiteral(", ")),
                         valores);
        total += filas;
        valores.clear();
        filas = 0;
    };
    for (int m = meses - 1; m >= 0; --m) {
        const QDate dia = ultimo.addMonths(-m);
        const QVariant d = Dia(dia);
        for (const qint64 vaca : vacas) {
            const quint64 h = mezcla(static_cast<quint64>(vaca) * 1000003ULL + static_cast<quint64>(m));
            // An infection lasts a season: the same draw for three months running.
            const quint64 episodio =
                mezcla(static_cast<quint64>(vaca) * 7919ULL + static_cast<quint64>(m / 3));
            // About 18 in 100 episode draws mark the cow infected for that three-month block of m.
            const bool infectada = episodio % 100 < 18;
            // Infected counts fall in 200..1999 and healthy ones in 15..194, so the two ranges
            // never overlap.
            const int rcs = infectada ? 200 + static_cast<int>(h % 1800) : 15 + static_cast<int>(h % 180);
            // Bits above the 20th give the litres, from 8.0 to 37.9 in steps of 0.1.
            const double litros = 8 + static_cast<double>((h >> 20) % 300) / 10;
            valores << vaca << d << rcs << litros;
            if (++filas == porSentencia) volcar();
        }
    }
    // Flushes the last partial batch; with no cows, nothing is written and 0 is returned.
    volcar();
    tx.confirmar();
    return total;
}

} // namespace ubrenova
