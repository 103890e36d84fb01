#pragma once

#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>
#include <QVariant>

namespace ubrenova::cli {

// Tables go out as tab-separated text: a header line with the column names, then one line per
// row; days as yyyy-MM-dd, numbers with '.' as decimal separator, yes/no as 1/0, NULL as empty.
enum class Clase { Auto, Dia };

QString Celda(const QVariant& valor, Clase clase = Clase::Auto);
void ImprimirFila(QTextStream& out, const QStringList& celdas);
// Prints every row of the query; the columns that store days are shown as days. `cabecera`, when
// it names as many columns as the query has, is printed in place of the query's own column names
// (which still decide which columns hold days).
void ImprimirConsulta(QTextStream& out, QSqlQuery& q, const QStringList& cabecera = {});

} // namespace ubrenova::cli
