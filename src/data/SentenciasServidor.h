#pragma once

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace ubrenova {

// The statements a server connection keeps prepared: the first run of a statement text prepares
// it on the server under a name of this connection, and every later run executes that name with
// its values, so the server parses it once and reuses its plan. The names live as long as the
// server's session: olvidar() when the connection is made again or closed.
class SentenciasServidor
{
public:
    // Runs `sql` (the server's text, "?" for each value) with `valores` in `q`, a query of the
    // connection `c`. Fails with the engine's error in `q.lastError()` (returns false).
    bool ejecutar(QSqlDatabase c, QSqlQuery& q, const QString& sql, const QVariantList& valores,
                  bool enTransaccion);
    void olvidar();

    // Whether `sql` is run as a prepared statement: a query or a row change this connection ran
    // before (one run once, as most of an opening's are, is not worth the extra round trip).
    bool sePrepara(const QString& sql);

private:
    QString nombreDe(QSqlDatabase c, const QString& sql, QSqlQuery& q);
    void soltar(QSqlDatabase c, const QString& nombre);

    QSet<QString> vistas_;            // the texts run once
    QHash<QString, QString> nombres_; // statement text -> its prepared name
    QStringList usadas_;              // texts, the least recently used first
    int siguiente_ = 0;
};

} // namespace ubrenova
