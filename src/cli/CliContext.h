#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <stdexcept>
#include <utility>

namespace ubrenova::cli {

// A bad command line or input: reported as one line on standard error, exit status 1.
class ErrorCli : public std::runtime_error
{
public:
    explicit ErrorCli(const QString& mensaje) : std::runtime_error(mensaje.toStdString()) {}
};

// The options of one command: "--name value" pairs (a name may repeat) and "--flag" switches. An
// unknown option is refused naming the nearest valid one.
class Opciones
{
public:
    Opciones(const QStringList& args, const QSet<QString>& conValor, const QSet<QString>& interruptores);

    bool tiene(const QString& nombre) const { return valores_.contains(nombre) || flags_.contains(nombre); }
    QString texto(const QString& nombre) const; // required
    QString texto(const QString& nombre, const QString& porDefecto) const;
    QStringList todos(const QString& nombre) const { return valores_.value(nombre); }
    int entero(const QString& nombre, int porDefecto, int minimo, int maximo) const;
    QDate fecha(const QString& nombre) const; // required, yyyy-MM-dd
    QDate fecha(const QString& nombre, const QDate& porDefecto) const;
    // --desde and --hasta, both required; a period that ends before it starts is refused.
    std::pair<QDate, QDate> periodo() const;

private:
    QHash<QString, QStringList> valores_;
    QSet<QString> flags_;
};

QDate LeerFecha(const QString& texto);

// The valid name nearest to what was typed: one or two letters wrong, missing, extra or swapped,
// or the start of a single name. Empty when none is that near.
QString NombreCercano(const QString& escrito, const QStringList& validos);

// "Opción desconocida: --fehca. ¿Quiso decir --fecha?" (names given with their dashes); without a
// near name, `sinSugerencia` follows instead.
QString MensajeDesconocido(const QString& que, const QString& escrito, const QStringList& validos,
                           const QString& sinSugerencia);

struct Contexto
{
    QString archivoBase; // the database the command works on: a file or a server address
    QTextStream& salida;
};

} // namespace ubrenova::cli
