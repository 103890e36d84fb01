#include "cli/TablePrinter.h"

#include "data/SqlValues.h"

#include <QSqlRecord>

#include <cmath>

namespace ubrenova::cli {

namespace {

bool esColumnaDia(const QString& nombre)
{
    return nombre.contains(QStringLiteral("fecha"), Qt::CaseInsensitive) ||
           nombre.endsWith(QStringLiteral("AltaManual"), Qt::CaseInsensitive);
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
