#include "cli/TablePrinter.h"

#include "data/SqlValues.h"

#include <QSqlRecord>

#include <cmath>

namespace ubrenova::cli {

namespace {

// The columns that hold a day number, in the tables and in the saved queries. Anything else that
// merely mentions a day in its name (a count, a sum, a difference of days) is printed as the number
// it is; both engines name result columns alike, so the same columns are days on either.
bool esColumnaDia(const QString& nombre)
{
    static const QStringList kDias = {
        QStringLiteral("MastitisFecha"),
        QStringLiteral("RPBajaFecha"),
        QStringLiteral("ProtocoloXMastitisAltaManual"),
        QStringLiteral("PrevalenciaFecha"),
        QStringLiteral("PrevalenciaFechaFin"),
        QStringLiteral("CuartoPerdidoFecha"),
        QStringLiteral("FechaAlta"),
        QStringLiteral("FechaFinTratamiento"),
        QStringLiteral("DescarteFecha"),
    };
    return kDias.contains(nombre, Qt::CaseInsensitive);
}

} // namespace

QString Celda(const QVariant& valor, Clase clase)
{
    if (!valor.isValid() || valor.isNull()) return {};
    const int tipo = valor.metaType().id();
    const bool numero = tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Double ||
                        tipo == QMetaType::UInt || tipo == QMetaType::ULongLong;
    if (clase == Clase::Dia && numero) return FechaDe(valor).toString(QStringLiteral("yyyy-MM-dd"));
    if (tipo == QMetaType::QDate) return valor.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (tipo == QMetaType::Bool) return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (tipo == QMetaType::Double) {
        const double d = valor.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    QString t = valor.toString();
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.remove(QLatin1Char('\r'));
    return t;
}

void ImprimirFila(QTextStream& out, const QStringList& celdas)
{
    out << celdas.join(QLatin1Char('\t')) << '\n';
}

void ImprimirConsulta(QTextStream& out, QSqlQuery& q, const QStringList& cabecera)
{
    const QSqlRecord r = q.record();
    QStringList propia;
    QList<Clase> clases;
    for (int i = 0; i < r.count(); ++i) {
        propia << r.fieldName(i);
        clases << (esColumnaDia(r.fieldName(i)) ? Clase::Dia : Clase::Auto);
    }
    ImprimirFila(out, cabecera.size() == r.count() ? cabecera : propia);
    while (q.next()) {
        QStringList fila;
        for (int i = 0; i < r.count(); ++i)
            fila << Celda(q.value(i), clases.at(i));
        ImprimirFila(out, fila);
    }
}

} // namespace ubrenova::cli
