#include "data/SentenciasServidor.h"

#include "data/TraduccionServidor.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

namespace ubrenova {

namespace {

// A session keeps at most these many statements prepared; the least recently used goes first.
constexpr qsizetype kMaximoPreparadas = 200;
// Texts remembered as run once, waiting for a second run.
constexpr qsizetype kMaximoVistas = 2000;

// The text with each "?" outside literals and quoted names as the server numbers its values
// ($1, $2, ...).
QString numerarValores(const QString& s)
{
    QString r;
    r.reserve(s.size() + 16);
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            while (j < s.size()) {
                if (s.at(j) == c) {
                    if (j + 1 < s.size() && s.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            r += s.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('?')) {
            r += QLatin1Char('$') + QString::number(++n);
        } else {
            r += c;
        }
    }
    return r;
}

// The values as the server's driver writes them into the statement that runs a prepared one, each
// one a literal of its own (the driver's own quoting, as for any statement it prepares).
QString listaDeValores(const QSqlDriver* driver, const QVariantList& valores)
{
    QStringList r;
    QSqlField f;
    for (const QVariant& v : valores) {
        f.setMetaType(v.metaType());
        if (v.isNull())
            f.clear();
        else
            f.setValue(v);
        r << driver->formatValue(f);
    }
    return r.join(QStringLiteral(", "));
}

} // namespace

bool SentenciasServidor::sePrepara(const QString& sql)
{
    if (nombres_.contains(sql)) return true;
    QString t = sql;
    if (t.startsWith(kSqlNativo)) t = t.mid(kSqlNativo.size());
    const QString primera = t.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (primera != QLatin1String("SELECT") && primera != QLatin1String("WITH") &&
        primera != QLatin1String("INSERT") && primera != QLatin1String("UPDATE") &&
        primera != QLatin1String("DELETE") && primera != QLatin1String("VALUES"))
        return false;
    if (vistas_.contains(sql)) return true;
    if (vistas_.size() >= kMaximoVistas) vistas_.clear();
    vistas_.insert(sql);
    return false;
}

QString SentenciasServidor::nombreDe(QSqlDatabase c, const QString& sql, QSqlQuery& q)
{
    const auto it = nombres_.constFind(sql);
    if (it != nombres_.constEnd()) {
        usadas_.removeOne(sql);
        usadas_.append(sql);
        return it.value();
    }
    const QString nombre = QStringLiteral("ubr_s%1").arg(++siguiente_);
    if (!q.exec(QStringLiteral("PREPARE ") + nombre + QStringLiteral(" AS ") + numerarValores(sql)))
        return {};
    nombres_.insert(sql, nombre);
    usadas_.append(sql);
    while (usadas_.size() > kMaximoPreparadas)
        soltar(c, nombres_.take(usadas_.takeFirst()));
    return nombre;
}

void SentenciasServidor::soltar(QSqlDatabase c, const QString& nombre)
{
    QSqlQuery d(c);
    d.exec(QStringLiteral("DEALLOCATE ") + nombre);
}

bool SentenciasServidor::ejecutar(QSqlDatabase c, QSqlQuery& q, const QString& sql,
                                  const QVariantList& valores, bool enTransaccion)
{
    for (int intento = 0; intento < 2; ++intento) {
        const QString nombre = nombreDe(c, sql, q);
        if (nombre.isEmpty()) return false;
        if (q.exec(QStringLiteral("EXECUTE ") + nombre +
                   (valores.isEmpty()
                        ? QString()
                        : QStringLiteral(" (") + listaDeValores(c.driver(), valores) + QLatin1Char(')'))))
            return true;
        // A saved query another PC created again with other columns, or a statement the session no
        // longer has: prepared anew and run again (nothing ran: the server refuses it before its
        // first row). Inside a transaction the server refuses everything after a failure: the error
        // is the caller's to hear.
        const QString codigo = q.lastError().nativeErrorCode();
        if (codigo != QLatin1String("0A000") && codigo != QLatin1String("26000")) return false;
        nombres_.remove(sql);
        usadas_.removeOne(sql);
        if (codigo == QLatin1String("0A000")) soltar(c, nombre);
        if (enTransaccion) return false;
    }
    return false;
}

void SentenciasServidor::olvidar()
{
    vistas_.clear();
    nombres_.clear();
    usadas_.clear();
}

} // namespace ubrenova
