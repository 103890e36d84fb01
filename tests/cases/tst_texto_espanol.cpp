#include "cases/Casos.h"
#include "cases/Rodeo.h"
#include "data/Database.h"
#include "data/SqlValues.h"
#include "data/TextoEspanol.h"
#include "reports/Historial.h"
#include "support/Fixture.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>

using namespace ubrenova;
using namespace ubrenova::prueba;

namespace {

QStringList rps(const QList<FilaHistorial>& filas)
{
    QStringList r;
    for (const FilaHistorial& f : filas)
        r << f.rp;
    return r;
}

FiltroHistorial periodo()
{
    FiltroHistorial f;
    f.desde = dia(0);
    f.hasta = dia(30);
    return f;
}

} // namespace

// RPs are looked up and sorted with every letter of Spanish: the queries and the windows agree.
class TstTextoEspanol : public QObject
{
    Q_OBJECT

private slots:
    void buscarRP_data()
    {
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("buscado");
        QTest::addColumn<bool>("encontrado");
        QTest::newRow("ñ minúscula") << "Ñandú"
                                     << "ñandú" << true;
        QTest::newRow("ñ mayúscula") << "ñandú"
                                     << "ÑANDÚ" << true;
        QTest::newRow("vocal acentuada") << "ÁRBOL"
                                         << "árbol" << true;
        QTest::newRow("todas") << "ÁÉÍÓÚÜÑ"
                               << "áéíóúüñ" << true;
        QTest::newRow("diéresis") << "pingüino"
                                  << "PINGÜINO" << true;
        QTest::newRow("ascii") << "Ab12"
                               << "aB12" << true;
        QTest::newRow("el acento cuenta") << "árbol"
                                          << "arbol" << false;
        QTest::newRow("la ñ no es n") << "Ñandú"
                                      << "nandú" << false;
    }

    void buscarRP()
    {
        QFETCH(QString, guardado);
        QFETCH(QString, buscado);
        QFETCH(bool, encontrado);
        BaseTemporal b;
        const qint64 vaca = AgregarVaca(b.db, guardado);
        AgregarVaca(b.db, QStringLiteral("otra"));
        CasoPrueba c(vaca, dia(1));
        c.di = true;
        c.protocolo = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 1);
        AgregarCaso(b.db, c);

        // Adding a cow refuses the number; case entry records on the existing cow.
        QCOMPARE(ExisteRP(b.db, buscado), encontrado);
        const std::optional<VacaEnRodeo> v = BuscarVacaEnRodeo(b.db, buscado);
        QCOMPARE(v.has_value(), encontrado);
        if (v) QCOMPARE(v->id, vaca);
        // The history's RP filter (and the command line's --rp) finds its case.
        FiltroHistorial f = periodo();
        f.rps = {QStringLiteral(" ") + buscado + QStringLiteral(" ")};
        QCOMPARE(ActualizarHistorial(b.db, f).size(), encontrado ? 1 : 0);
        // The windows compare the same way.
        QCOMPARE(MismoTexto(guardado, buscado), encontrado);
    }

    void ordenEspanol()
    {
        BaseTemporal b;
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 1);
        const QStringList cargadas = {"Zeta",  "árbol", "Ñandú", "nube",     "Oca",
                                      "abeja", "NZ9",   "Ñu",    "pingüino", "pinguz"};
        for (const QString& rp : cargadas) {
            CasoPrueba c(AgregarVaca(b.db, rp), dia(1));
            c.di = true;
            c.protocolo = p;
            AgregarCaso(b.db, c);
        }
        // An accented vowel sorts with its vowel, Ñ after every N and before O, case ignored.
        const QStringList esperado = {"abeja", "árbol", "nube",     "NZ9",    "Ñandú",
                                      "Ñu",    "Oca",   "pingüino", "pinguz", "Zeta"};

        QStringList rodeo;
        for (const Vaca& v : ListarVacas(b.db, false, false))
            rodeo << v.rp;
        QCOMPARE(rodeo, esperado);
        QStringList carga;
        for (const VacaEnRodeo& v : VacasEnRodeo(b.db))
            carga << v.rp;
        QCOMPARE(carga, esperado);
        QCOMPARE(rps(ActualizarHistorial(b.db, periodo())), esperado);

        QStringList enMemoria = cargadas;
        std::sort(enMemoria.begin(), enMemoria.end(),
                  [](const QString& x, const QString& y) { return CompararTexto(x, y) < 0; });
        QCOMPARE(enMemoria, esperado);
    }

    // The history sorts its rows itself: RPs equal in Spanish order but for accents or letter
    // case, several cases of a cow and a case whose cow is gone come in the engine's own order
    // by the Spanish key, the RP, the day and the case.
    void historialEnElOrdenDelMotor()
    {
        BaseTemporal b;
        const qint64 p = ProtocoloPomo(b.db, QStringLiteral("P"), 1, 1, 1);
        const QList<QPair<QString, int>> casos = {
            {"arbol", 3}, {"ÁRBOL", 1}, {"Árbol", 2}, {"árbol", 2}, {"Arbol", 5}, {"ARBOL", 4},
            {"ñu", 2},    {"Ñu", 1},    {"NU", 3},    {"nu", 3},    {"Ñu", 1},    {"", 2},
            {"b", 6},     {"B", 6},     {"arbol", 1}, {"Zz", 0},    {"ñu", 7},    {"ÑU", 6}};
        QHash<QString, qint64> vacas;
        for (const auto& [rp, d] : casos) {
            if (!vacas.contains(rp)) vacas.insert(rp, AgregarVaca(b.db, rp));
            CasoPrueba c(vacas.value(rp), dia(d));
            c.di = true;
            c.protocolo = p;
            AgregarCaso(b.db, c);
        }
        // A case of a cow no longer in the herd (an old file's leftover) has no RP.
        CasoPrueba huerfano(vacas.value(QStringLiteral("b")) + 1000, dia(4));
        huerfano.dd = true;
        huerfano.protocolo = p;
        AgregarCaso(b.db, huerfano);

        QSqlQuery q = AbrirConsulta(
            b.db,
            QStringLiteral(
                "SELECT MastitisID FROM vHistorial WHERE MastitisFecha BETWEEN ? AND ? ORDER BY ") +
                expr::ClaveOrden(QStringLiteral("RPRP")) +
                QStringLiteral(", RPRP, MastitisFecha, MastitisID"),
            {Dia(dia(0)), Dia(dia(30))});
        QList<qint64> delMotor;
        while (q.next())
            delMotor << q.value(0).toLongLong();
        QList<qint64> historial;
        for (const FilaHistorial& f : ActualizarHistorial(b.db, periodo()))
            historial << f.mastitisId;
        QCOMPARE(delMotor.size(), casos.size() + 1);
        QCOMPARE(historial, delMotor);
    }
};

QTEST_GUILESS_MAIN(TstTextoEspanol)
#include "tst_texto_espanol.moc"
