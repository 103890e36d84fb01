#include "cli/CliContext.h"

namespace ubrenova::cli {

Opciones::Opciones(const QStringList& args, const QSet<QString>& conValor, const QSet<QString>& interruptores)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (!a.startsWith(QStringLiteral("--"))) throw ErrorCli(QStringLiteral("Argumento inesperado: %1").arg(a));
        const QString nombre = a.mid(2);
        if (interruptores.contains(nombre)) {
            flags_.insert(nombre);
        } else if (conValor.contains(nombre)) {
            if (i + 1 >= args.size()) throw ErrorCli(QStringLiteral("Falta el valor de %1").arg(a));
            valores_[nombre].append(args.at(++i));
        } else {
            throw ErrorCli(QStringLiteral("Opción desconocida: %1").arg(a));
        }
    }
}

QString Opciones::texto(const QString& nombre) const
{
    if (!valores_.contains(nombre)) throw ErrorCli(QStringLiteral("Falta la opción --%1").arg(nombre));
    return valores_.value(nombre).constLast();
}

QString Opciones::texto(const QString& nombre, const QString& porDefecto) const
{
    return valores_.contains(nombre) ? valores_.value(nombre).constLast() : porDefecto;
}

int Opciones::entero(const QString& nombre, int porDefecto, int minimo, int maximo) const
{
    if (!valores_.contains(nombre)) return porDefecto;
    bool ok = false;
    const int v = texto(nombre).toInt(&ok);
    if (!ok || v < minimo || v > maximo)
        throw ErrorCli(QStringLiteral("Valor inválido para --%1: %2 (debe estar entre %3 y %4)")
                           .arg(nombre, texto(nombre))
                           .arg(minimo)
                           .arg(maximo));
    return v;
}

QDate LeerFecha(const QString& texto)
{
    const QDate d = QDate::fromString(texto, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) throw ErrorCli(QStringLiteral("Fecha inválida: %1 (use aaaa-mm-dd)").arg(texto));
    return d;
}

QDate Opciones::fecha(const QString& nombre) const { return LeerFecha(texto(nombre)); }

QDate Opciones::fecha(const QString& nombre, const QDate& porDefecto) const
{
    return valores_.contains(nombre) ? LeerFecha(texto(nombre)) : porDefecto;
}

} // namespace ubrenova::cli
