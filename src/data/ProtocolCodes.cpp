/*
 * Builds export codes from product names and makes each code unique within a list the caller
 * keeps. The uniqueness check ignores case.
 */
#include "data/ProtocolCodes.h"

namespace ubrenova {

QString MayusculasAZ(const QString& texto)
{
    QString t = texto;
    for (QChar& c : t)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return t;
}

QString CodigoBaseProtocolo(const QString& producto1, const QString& producto2)
{
    QString codigo = MayusculasAZ(producto1.left(2));
    if (!producto2.isEmpty()) codigo += QLatin1Char('-') + MayusculasAZ(producto2.left(2));
    return codigo;
}

QString AsignarCodigoProtocolo(const QString& base, QStringList& dados)
{
    const auto usado = [&](const QString& c) { return dados.contains(c, Qt::CaseInsensitive); };
    if (!usado(base)) {
        dados << base;
        return base;
    }
    QString codigo = base;
    for (int n = 1; n <= 9; ++n) {
        const QString digito = QString::number(n);
        // The code's length picks the rewrite. With base MA (length 2), the digit is appended to
        // give MA1; at length 3, MA1 becomes MA2. With base XY-ZW (length 5), the last character
        // is replaced, giving XY-Z1 and then XY-Z2. Other lengths leave the code unchanged.
        switch (codigo.size()) {
        case 2:
            codigo = codigo + digito;
            break;
        case 3:
        case 4:
            codigo = codigo.left(2) + digito;
            break;
        case 5:
            codigo = codigo.left(4) + digito;
            break;
        default:
            break;
        }
        if (!usado(codigo)) {
            dados << codigo;
            return codigo;
        }
    }
    // When all nine tries are already in `dados`, the last try is returned without being added.
    return codigo;
}

} // namespace ubrenova
