#pragma once

// Running ubrenova-cli from a test, and comparing what two copies of one farm print.

#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QtTest>

namespace ubrenova::prueba {

struct ResultadoCli
{
    int codigo = -1;
    QString salida;
    QString error;
    QStringList lineas() const { return salida.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
};

inline QString ProgramaCli()
{
    return qEnvironmentVariable("UBRENOVA_BIN_DIR") + QStringLiteral("/ubrenova-cli");
}

// Starts `ubrenova-cli --db base args...` without waiting for it.
inline void IniciarCli(QProcess& p, const QString& base, const QStringList& args)
{
    p.start(ProgramaCli(), QStringList{QStringLiteral("--db"), base} + args);
}

inline ResultadoCli Terminar(QProcess& p)
{
    if (!p.waitForFinished(300000)) qFatal("ubrenova-cli no terminó");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline ResultadoCli Cli(const QString& base, const QStringList& args)
{
    QProcess p;
    IniciarCli(p, base, args);
    return Terminar(p);
}

// Whether the private PostgreSQL server of the tests is there (scripts/test starts it).
inline bool HayServidorDePrueba()
{
    return !qEnvironmentVariableIsEmpty("UBRENOVA_PRUEBA_SERVIDOR");
}

#define UBRENOVA_SIN_SERVIDOR_SALTAR()                                                                       \
    do {                                                                                                     \
        if (!ubrenova::prueba::HayServidorDePrueba())                                                        \
            QSKIP("Sin servidor PostgreSQL de prueba: ejecute scripts/test, o antes "                        \
                  "eval \"$(bash scripts/servidor-prueba iniciar)\"");                                       \
    } while (false)

// The last day of the demonstration farms of these tests.
inline const QString kFinDemo = QStringLiteral("2025-05-31");

// The figures a user reads about a farm made by `demo ... --hasta kFinDemo`: the counters, the
// shift lists, the reports and the export, each as the command line prints it.
inline QList<QStringList> ComandosDeCifras()
{
    return {
        {"contadores", "--fecha", "2025-03-01"},
        {"contadores", "--fecha", "2025-05-20", "--ventana", "21"},
        {"tratamientos", "--fecha", "2025-05-20", "--turno", "M"},
        {"tratamientos", "--fecha", "2025-05-28", "--turno", "T"},
        {"historial", "--desde", "2024-06-01", "--hasta", kFinDemo, "--contar"},
        {"prevalencia", "--inicio", "2025-04-01", "--vo", "250"},
        {"consumos", "--desde", "2023-06-01", "--hasta", kFinDemo},
        {"consumo-mensual", "--hoy", kFinDemo},
        {"eficacia", "--desde", "2023-06-01", "--hasta", kFinDemo},
        {"cultivos", "--desde", "2023-06-01", "--hasta", kFinDemo},
        {"enfermedades", "--desde", "2023-06-01", "--hasta", kFinDemo},
        {"exportar", "--desde", "2025-01-01", "--hasta", kFinDemo},
    };
}

// Each command of ComandosDeCifras with what it printed (its error too, when it failed).
inline QMap<QString, QString> Cifras(const QString& base)
{
    QMap<QString, QString> r;
    for (const QStringList& comando : ComandosDeCifras()) {
        const ResultadoCli c = Cli(base, comando);
        r.insert(comando.join(QLatin1Char(' ')),
                 c.codigo == 0 ? c.salida : QStringLiteral("ERROR ") + c.error);
    }
    return r;
}

// The commands whose output differs between `a` and `b`, each with both outputs' first difference.
inline QStringList Diferencias(const QMap<QString, QString>& a, const QMap<QString, QString>& b)
{
    QStringList r;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (b.value(it.key()) == it.value()) continue;
        const QStringList x = it.value().split(QLatin1Char('\n')),
                          y = b.value(it.key()).split(QLatin1Char('\n'));
        qsizetype i = 0;
        while (i < x.size() && i < y.size() && x.at(i) == y.at(i))
            ++i;
        r << QStringLiteral("%1: «%2» / «%3»").arg(it.key(), x.value(i), y.value(i));
    }
    return r;
}

} // namespace ubrenova::prueba
