/*
 * Parses one command's arguments into named values and switches, and converts them to numbers,
 * dates and periods with range checks. Opciones is built once from the argument list and the two
 * sets of allowed names, and its getters throw ErrorCli when a required value is missing or
 * malformed. NombreCercano ranks candidates by an edit distance that counts a swap of neighbouring
 * letters as one edit, and falls back to a unique prefix match; MensajeDesconocido turns its
 * answer into the refusal text.
 */
#include "cli/CliContext.h"

#include <algorithm>
#include <vector>

namespace ubrenova::cli {

Opciones::Opciones(const QStringList& args, const QSet<QString>& conValor, const QSet<QString>& interruptores)
{
    // Every argument must be an option name, and a value is consumed only right after a name in
    // conValor, so a stray word, or a value after a switch, stops the parse.
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (!a.startsWith(QStringLiteral("--")))
            throw ErrorCli(QStringLiteral("Argumento inesperado: %1").arg(a));
        const QString nombre = a.mid(2);
        // Switches are checked first, so a name placed in both sets acts as a switch and takes no
        // value.
        if (interruptores.contains(nombre)) {
            flags_.insert(nombre);
        } else if (conValor.contains(nombre)) {
            if (i + 1 >= args.size()) throw ErrorCli(QStringLiteral("Falta el valor de %1").arg(a));
            valores_[nombre].append(args.at(++i));
        } else {
            QStringList validos;
            for (const QString& v : conValor)
                validos << QStringLiteral("--") + v;
            for (const QString& v : interruptores)
                validos << QStringLiteral("--") + v;
            validos.sort();
            // --help is appended after sorting, so it is listed last and can itself be offered as
            // the near name.
            validos << QStringLiteral("--help");
            throw ErrorCli(MensajeDesconocido(QStringLiteral("Opción desconocida"), a, validos,
                                              QStringLiteral("Las opciones del comando se ven con --help.")));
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
    // An omitted option returns porDefecto unchecked; a given one must parse as an integer inside
    // the range, so "--grado 4" with limits 1 and 3 throws, naming both limits.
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

QDate Opciones::fecha(const QString& nombre) const
{
    return LeerFecha(texto(nombre));
}

QDate Opciones::fecha(const QString& nombre, const QDate& porDefecto) const
{
    return valores_.contains(nombre) ? LeerFecha(texto(nombre)) : porDefecto;
}

std::pair<QDate, QDate> Opciones::periodo() const
{
    const QDate desde = fecha(QStringLiteral("desde")), hasta = fecha(QStringLiteral("hasta"));
    // Equal dates pass, so a one-day period is accepted.
    if (desde > hasta)
        throw ErrorCli(QStringLiteral("Período inválido: --desde %1 es posterior a --hasta %2.")
                           .arg(texto(QStringLiteral("desde")), texto(QStringLiteral("hasta"))));
    return {desde, hasta};
}

namespace {

// Edits between two names (a swap of two neighbouring letters counts as one), letter case ignored.
qsizetype distancia(const QString& a0, const QString& b0)
{
    const QString a = a0.toLower(), b = b0.toLower();
    const qsizetype n = a.size(), m = b.size();
    // d[i][j] holds the distance between the first i letters of a and the first j of b; "fehca"
    // against "fecha" costs 1 through the swap step below, where insertions, deletions and
    // replacements alone would cost 2.
    std::vector<std::vector<qsizetype>> d(n + 1, std::vector<qsizetype>(m + 1, 0));
    for (qsizetype i = 0; i <= n; ++i)
        d[i][0] = i;
    for (qsizetype j = 0; j <= m; ++j)
        d[0][j] = j;
    for (qsizetype i = 1; i <= n; ++i)
        for (qsizetype j = 1; j <= m; ++j) {
            const qsizetype cambio = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cambio});
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[n][m];
}

} // namespace

QString NombreCercano(const QString& escrito, const QStringList& validos)
{
    // Short names tolerate one slip, longer ones two: beyond that any name would be "near".
    const qsizetype tolerancia = std::clamp<qsizetype>(escrito.size() / 3, 1, 2);
    QString mejor;
    // Starting one above the tolerance keeps only candidates within it; on a tie the first
    // candidate in list order wins.
    qsizetype menor = tolerancia + 1;
    for (const QString& v : validos) {
        const qsizetype d = distancia(escrito, v);
        if (d < menor) {
            menor = d;
            mejor = v;
        }
    }
    if (!mejor.isEmpty()) return mejor;
    QStringList empiezan;
    // The prefix fallback needs at least three typed characters and exactly one match, so an
    // ambiguous start suggests nothing.
    for (const QString& v : validos)
        if (escrito.size() >= 3 && v.startsWith(escrito, Qt::CaseInsensitive)) empiezan << v;
    return empiezan.size() == 1 ? empiezan.first() : QString();
}

QString MensajeDesconocido(const QString& que, const QString& escrito, const QStringList& validos,
                           const QString& sinSugerencia)
{
    const QString cercano = NombreCercano(escrito, validos);
    return QStringLiteral("%1: %2. ").arg(que, escrito) +
           (cercano.isEmpty() ? sinSugerencia : QStringLiteral("¿Quiso decir %1?").arg(cercano));
}

} // namespace ubrenova::cli
