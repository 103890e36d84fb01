#include "data/TextoEspanol.h"

#include <QTextBoundaryFinder>

namespace ubrenova {

namespace {

// The letters of Spanish beyond A to Z. In the sort key a vowel counts as its plain vowel, and Ñ
// as N followed by the highest character of the plane, so that it comes after every N-something
// and before O.
struct Letra
{
    char16_t mayuscula, minuscula, base;
};
constexpr Letra kLetras[] = {{u'Á', u'á', u'a'}, {u'É', u'é', u'e'}, {u'Í', u'í', u'i'}, {u'Ó', u'ó', u'o'},
                             {u'Ú', u'ú', u'u'}, {u'Ü', u'ü', u'u'}, {u'Ñ', u'ñ', u'n'}};
constexpr char16_t kEnie = u'ñ';
constexpr char32_t kTrasN = 0xFFFF;

char32_t plegar(char32_t c)
{
    if (c >= U'A' && c <= U'Z') return c + (U'a' - U'A');
    for (const Letra& l : kLetras)
        if (c == l.mayuscula) return l.minuscula;
    return c;
}

// Walks the sort key of a text one code point at a time, without building it. Code points
// compare as SQLite compares UTF-8 bytes.
class Clave
{
public:
    explicit Clave(QStringView t) : t_(t) {}

    bool siguiente(char32_t& c)
    {
        if (pendiente_) {
            c = pendiente_;
            pendiente_ = 0;
            return true;
        }
        if (i_ >= t_.size()) return false;
        c = t_.at(i_++).unicode();
        if (QChar::isHighSurrogate(c) && i_ < t_.size() && t_.at(i_).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), t_.at(i_++).unicode());
            return true;
        }
        c = plegar(c);
        for (const Letra& l : kLetras)
            if (c == l.minuscula) {
                if (c == kEnie) pendiente_ = kTrasN;
                c = l.base;
                break;
            }
        return true;
    }

private:
    QStringView t_;
    qsizetype i_ = 0;
    char32_t pendiente_ = 0;
};

QString literal(char16_t c)
{
    return QLatin1Char('\'') + QChar(c) + QLatin1Char('\'');
}

} // namespace

QString PlegarTexto(const QString& texto)
{
    QString r = texto;
    for (QChar& c : r)
        c = QChar(static_cast<char16_t>(plegar(c.unicode())));
    return r;
}

bool MismoTexto(const QString& a, const QString& b)
{
    return a.size() == b.size() && PlegarTexto(a) == PlegarTexto(b);
}

int CompararTexto(QStringView a, QStringView b)
{
    Clave x(a), y(b);
    char32_t cx = 0, cy = 0;
    for (;;) {
        const bool hayX = x.siguiente(cx), hayY = y.siguiente(cy);
        if (!hayX || !hayY) return hayX ? 1 : hayY ? -1 : 0;
        if (cx != cy) return cx < cy ? -1 : 1;
    }
}

std::u32string ClaveDeOrden(QStringView texto)
{
    std::u32string r;
    r.reserve(static_cast<size_t>(texto.size()));
    Clave clave(texto);
    char32_t c = 0;
    while (clave.siguiente(c))
        r.push_back(c);
    return r;
}

std::u32string ClaveSinMayusculas(QStringView texto)
{
    std::u32string r;
    r.reserve(static_cast<size_t>(texto.size()));
    for (qsizetype i = 0; i < texto.size(); ++i) {
        char32_t c = texto.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(static_cast<char16_t>(c), texto.at(++i).unicode());
        else if (c >= U'A' && c <= U'Z')
            c += U'a' - U'A';
        r.push_back(c);
    }
    return r;
}

QString CortarTexto(const QString& texto, qsizetype largo)
{
    QString sano;
    sano.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        if (c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate()) {
            sano += c;
            sano += texto.at(++i);
        } else if (!c.isSurrogate()) {
            sano += c;
        }
    }
    if (sano.size() <= largo) return sano;
    if (largo <= 0) return {};
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, sano);
    limites.setPosition(largo);
    if (!limites.isAtBoundary()) limites.toPreviousBoundary();
    return sano.left(qMax<qsizetype>(0, limites.position()));
}

namespace expr {

// Only replace() and lower() of plain SQLite (lower() changes A to Z alone), so any SQLite tool
// reads the same results and nothing of ours is stored in the file.
QString Plegado(const QString& x)
{
    QString r = x;
    for (const Letra& l : kLetras)
        r = QStringLiteral("replace(%1, %2, %3)").arg(r, literal(l.mayuscula), literal(l.minuscula));
    return QStringLiteral("lower(%1)").arg(r);
}

QString ClaveOrden(const QString& x)
{
    QString r = Plegado(x);
    for (const Letra& l : kLetras) {
        QString base = literal(l.base);
        if (l.minuscula == kEnie) base += QStringLiteral(" || char(%1)").arg(static_cast<uint>(kTrasN));
        r = QStringLiteral("replace(%1, %2, %3)").arg(r, literal(l.minuscula), base);
    }
    return r;
}

} // namespace expr

} // namespace ubrenova
