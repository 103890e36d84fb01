/*
 * Picks --imprimir and its optional printer name out of the arguments, and tells whether a command
 * asks for paper or a PDF.
 */
#include "cli/TratamientosImpresos.h"

namespace ubrenova::cli {

namespace {
const QString kImprimir = QStringLiteral("--imprimir");
} // namespace

QStringList SepararImprimir(const QStringList& args, std::optional<QString>& impresora)
{
    QStringList resto;
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) != kImprimir) {
            resto << args.at(i);
            continue;
        }
        // A following word that does not start with -- is the printer name, otherwise the name is
        // empty; a repeated --imprimir keeps the last one.
        const bool conNombre = i + 1 < args.size() && !args.at(i + 1).startsWith(QStringLiteral("--"));
        impresora = conNombre ? args.at(++i) : QString();
    }
    return resto;
}

bool PideImpreso(const QStringList& args)
{
    return args.contains(QStringLiteral("--pdf")) || args.contains(kImprimir);
}

} // namespace ubrenova::cli
