/*
 * Translates a statement written for SQLite into the server's SQL so that it gives the same result
 * there, or refuses it by throwing DbError. TraducirParaServidor first runs nulosPrimero, which
 * gives each ORDER BY term SQLite's place for NULL, then a Traductor: its constructor cuts the
 * text into tokens with fichas and records wrappings around them, and traducir writes every token
 * with its wrappings, renaming types, operators and functions. TraduccionGuardada keeps
 * translations per text and bound types under a mutex. FuncionesServidor lists the statements
 * creating the helpers that translations call, and LlamadasNoPermitidas lists calls in server SQL
 * outside an allowed set.
 */
#include "data/TraduccionServidor.h"

#include "data/Database.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QVector>

namespace ubrenova {

namespace {

// Kinds of token: runs of blanks, words (names and keywords alike), double-quoted names,
// single-quoted strings, numbers, and any other symbol of one or two characters.
enum class Clase { Espacio, Palabra, Citada, Cadena, Numero, Signo };

// A token as written, quotes included. Joining the texts of all tokens gives back the input,
// except that each comment becomes a single blank.
struct Ficha
{
    Clase clase;
    QString texto;
};

// Cuts the text in one left-to-right pass. Each branch sets the token's end j and its kind k, and
// a character no branch claims stays a one-character Signo. Example: "a<=1.5" gives Palabra "a",
// Signo "<=" and Numero "1.5".
QVector<Ficha> fichas(const QString& s)
{
    QVector<Ficha> r;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        qsizetype j = i + 1;
        Clase k = Clase::Signo;
        if (c.isSpace()) {
            k = Clase::Espacio;
            while (j < n && s.at(j).isSpace())
                ++j;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside stays part of the token, so 'it''s' is one Cadena. A quote
            // that is never closed runs to the end of the text.
            k = c == QLatin1Char('\'') ? Clase::Cadena : Clase::Citada;
            for (;;) {
                while (j < n && s.at(j) != c)
                    ++j;
                if (j + 1 < n && s.at(j + 1) == c) {
                    j += 2;
                    continue;
                }
                j = qMin(j + 1, n);
                break;
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            // A comment means nothing to either engine: it goes, whatever quotes it holds.
            const qsizetype fin = s.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed comment swallows the rest of the text. In both kinds of comment one
            // blank token takes its place, so the words on either side stay apart.
            j = fin < 0 ? n : fin + 2;
            r.append({Clase::Espacio, QStringLiteral(" ")});
            i = j;
            continue;
        } else if (c == QLatin1Char('-') && i + 1 < n && s.at(i + 1) == QLatin1Char('-')) {
            // The newline that ends a line comment is consumed with it.
            const qsizetype fin = s.indexOf(QLatin1Char('\n'), i + 2);
            j = fin < 0 ? n : fin + 1;
            r.append({Clase::Espacio, QStringLiteral(" ")});
            i = j;
            continue;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s.at(i + 1).isDigit())) {
            k = Clase::Numero;
            while (j < n && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                ++j;
            if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
                ++j;
                if (j < n && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-'))) ++j;
                while (j < n && s.at(j).isDigit())
                    ++j;
            }
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            k = Clase::Palabra;
            while (j < n && (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('_')))
                ++j;
        } else if (i + 1 < n) {
            // Two-character operators become a single Signo; any other character, such as "?", ","
            // or "(", stays on its own.
            const QString dos = s.mid(i, 2);
            if (dos == QStringLiteral("||") || dos == QStringLiteral("<=") || dos == QStringLiteral(">=") ||
                dos == QStringLiteral("<>") || dos == QStringLiteral("!=") || dos == QStringLiteral("==") ||
                dos == QStringLiteral("::"))
                j = i + 2;
        }
        r.append({k, s.mid(i, j - i)});
        i = j;
    }
    return r;
}

// Words of SQL itself: never quoted.
const QSet<QString>& reservadas()
{
    // Built once, on first use. Tokens are compared upper-cased. The list also holds type names,
    // so INTEGER, REAL, DATE and TEXT are rewritten or kept as they are, never quoted as if they
    // were column names.
    static const QSet<QString> r = [] {
        QSet<QString> s;
        for (const char* p : {"SELECT",
                              "FROM",
                              "WHERE",
                              "AND",
                              "OR",
                              "NOT",
                              "NULL",
                              "IS",
                              "IN",
                              "AS",
                              "ON",
                              "JOIN",
                              "LEFT",
                              "RIGHT",
                              "INNER",
                              "OUTER",
                              "CROSS",
                              "FULL",
                              "GROUP",
                              "BY",
                              "ORDER",
                              "HAVING",
                              "LIMIT",
                              "OFFSET",
                              "ASC",
                              "DESC",
                              "DISTINCT",
                              "ALL",
                              "UNION",
                              "INTERSECT",
                              "EXCEPT",
                              "CASE",
                              "WHEN",
                              "THEN",
                              "ELSE",
                              "END",
                              "INSERT",
                              "INTO",
                              "VALUES",
                              "UPDATE",
                              "SET",
                              "DELETE",
                              "CREATE",
                              "TABLE",
                              "VIEW",
                              "INDEX",
                              "UNIQUE",
                              "IF",
                              "EXISTS",
                              "DROP",
                              "ALTER",
                              "ADD",
                              "COLUMN",
                              "PRIMARY",
                              "KEY",
                              "DEFAULT",
                              "REFERENCES",
                              "BETWEEN",
                              "LIKE",
                              "ESCAPE",
                              "CAST",
                              "INTEGER",
                              "TEXT",
                              "REAL",
                              "DATE",
                              "BIGINT",
                              "DOUBLE",
                              "PRECISION",
                              "OVER",
                              "PARTITION",
                              "ROWS",
                              "RANGE",
                              "UNBOUNDED",
                              "PRECEDING",
                              "FOLLOWING",
                              "CURRENT",
                              "ROW",
                              "WITH",
                              "RECURSIVE",
                              "BEGIN",
                              "COMMIT",
                              "ROLLBACK",
                              "TRANSACTION",
                              "TRUE",
                              "FALSE",
                              "COLLATE",
                              "NOCASE",
                              "BINARY",
                              "AUTOINCREMENT",
                              "NULLS",
                              "FIRST",
                              "LAST",
                              "FILTER",
                              "TEMP",
                              "TEMPORARY",
                              "RETURNING",
                              "RENAME",
                              "TO",
                              "USING",
                              "NATURAL",
                              "CONSTRAINT",
                              "CHECK",
                              "CASCADE",
                              "IMMEDIATE",
                              "CITEXT",
                              "FLOAT8",
                              "MATERIALIZED",
                              "GENERATED",
                              "IDENTITY",
                              "NUMERIC",
                              "VARCHAR",
                              "BOOLEAN"})
            s.insert(QString::fromLatin1(p));
        return s;
    }();
    return r;
}

// What the server has no equal of: the statement is refused, naming it.
[[noreturn]] void rechazar(const QString& que)
{
    // The throw leaves traducir midway, so no partial translation comes out, and
    // TraduccionGuardada stores nothing for the text.
    throw DbError(
        QStringLiteral("La consulta usa %1, que no está disponible en el servidor: sólo se traduce lo "
                       "que da allí el mismo resultado que en el archivo.")
            .arg(que));
}

// SQLite's functions that mean the same on the server, called by the same name.
const QSet<QString>& funcionesIguales()
{
    // Only consulted at the end of palabra(): a name in both this set and funcionesDeSqlite passes
    // there unchanged, as written.
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char* p :
             {"COUNT",       "COALESCE",   "NULLIF", "ABS",        "LOWER",  "UPPER", "LENGTH",
              "TRIM",        "LTRIM",      "RTRIM",  "REPLACE",    "SUBSTR", "FLOOR", "CEIL",
              "CEILING",     "ROW_NUMBER", "RANK",   "DENSE_RANK", "NTILE",  "LAG",   "LEAD",
              "FIRST_VALUE", "LAST_VALUE", "ANY",    "ARRAY"})
            s.insert(QString::fromLatin1(p));
        return s;
    }();
    return f;
}

// The functions SQLite has: one of them the server has no equal of (or one of the same name that
// means something else) is refused. A name SQLite does not know is the server's own: a query calling
// it means nothing on the file, and LlamadasNoPermitidas decides whether a user's may call it.
const QSet<QString>& funcionesDeSqlite()
{
    // A call to one of these that no earlier branch of palabra() rewrites, and that is not in
    // funcionesIguales, is refused by name.
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char* p : {"ABS",
                              "CHANGES",
                              "CHAR",
                              "COALESCE",
                              "CONCAT",
                              "CONCAT_WS",
                              "FORMAT",
                              "GLOB",
                              "HEX",
                              "IFNULL",
                              "IIF",
                              "INSTR",
                              "LAST_INSERT_ROWID",
                              "LENGTH",
                              "LIKE",
                              "LIKELIHOOD",
                              "LIKELY",
                              "LOAD_EXTENSION",
                              "LOWER",
                              "LTRIM",
                              "MAX",
                              "MIN",
                              "NULLIF",
                              "OCTET_LENGTH",
                              "PRINTF",
                              "QUOTE",
                              "RANDOM",
                              "RANDOMBLOB",
                              "REPLACE",
                              "ROUND",
                              "RTRIM",
                              "SIGN",
                              "SOUNDEX",
                              "SUBSTR",
                              "SUBSTRING",
                              "TOTAL_CHANGES",
                              "TRIM",
                              "TYPEOF",
                              "UNHEX",
                              "UNICODE",
                              "UNLIKELY",
                              "UPPER",
                              "ZEROBLOB",
                              "DATE",
                              "TIME",
                              "DATETIME",
                              "JULIANDAY",
                              "UNIXEPOCH",
                              "STRFTIME",
                              "TIMEDIFF",
                              "AVG",
                              "COUNT",
                              "GROUP_CONCAT",
                              "STRING_AGG",
                              "SUM",
                              "TOTAL",
                              "ACOS",
                              "ACOSH",
                              "ASIN",
                              "ASINH",
                              "ATAN",
                              "ATAN2",
                              "ATANH",
                              "CEIL",
                              "CEILING",
                              "COS",
                              "COSH",
                              "DEGREES",
                              "EXP",
                              "FLOOR",
                              "LN",
                              "LOG",
                              "LOG10",
                              "LOG2",
                              "MOD",
                              "PI",
                              "POW",
                              "POWER",
                              "RADIANS",
                              "SIN",
                              "SINH",
                              "SQRT",
                              "TAN",
                              "TANH",
                              "TRUNC",
                              "ROW_NUMBER",
                              "RANK",
                              "DENSE_RANK",
                              "PERCENT_RANK",
                              "CUME_DIST",
                              "NTILE",
                              "LAG",
                              "LEAD",
                              "FIRST_VALUE",
                              "LAST_VALUE",
                              "NTH_VALUE",
                              "JSON",
                              "JSONB",
                              "JSON_ARRAY",
                              "JSON_ARRAY_LENGTH",
                              "JSON_EXTRACT",
                              "JSON_INSERT",
                              "JSON_OBJECT",
                              "JSON_PATCH",
                              "JSON_REMOVE",
                              "JSON_REPLACE",
                              "JSON_SET",
                              "JSON_TYPE",
                              "JSON_VALID",
                              "JSON_QUOTE",
                              "JSON_GROUP_ARRAY",
                              "JSON_GROUP_OBJECT",
                              "JSON_EACH",
                              "JSON_TREE",
                              "SQLITE_VERSION",
                              "SQLITE_SOURCE_ID",
                              "SQLITE_OFFSET",
                              "SQLITE_COMPILEOPTION_GET",
                              "SQLITE_COMPILEOPTION_USED"})
            s.insert(QString::fromLatin1(p));
        return s;
    }();
    return f;
}

// The strftime formats the server writes as SQLite does (the date parts of a day).
const QString kFormatosFecha = QStringLiteral("Ymdwj%");

// Holds the tokens of one statement and works in two phases. The constructor only records
// wrappings in antes_ and despues_, plus the marked indexes. traducir then walks the tokens once,
// writing each one with its wrappings. Rewrites in palabra() and condicion() may move i_ past
// tokens they consume. traducir resets only i_: abiertos_, cerrados_ and nParametros_ keep their
// state from one call to the next.
class Traductor
{
public:
    Traductor(const QString& sql, const QVariantList& valores) : f_(fichas(sql)), valores_(valores)
    {
        // Innermost first: each wrapping goes around the ones already marked.
        marcarColaciones();
        // Each mark puts its opening text in front of what antes_ already holds and its closing
        // after what despues_ holds. A later mark on the same tokens therefore encloses an earlier
        // one, and this order decides the nesting, with the truth-value casts outermost.
        marcarConcatenaciones();
        marcarPatrones();
        marcarValoresLogicos();
    }

    QString traducir()
    {
        QString r;
        // i_ is a member because fichaSola, palabra and condicion may advance it past tokens they
        // have already written; the loop goes on after them.
        for (i_ = 0; i_ < f_.size(); ++i_)
            r += ficha();
        return r;
    }

private:
    // The index of the next token that is not blank, from `desde`.
    qsizetype siguiente(qsizetype desde) const
    {
        while (desde < f_.size() && f_.at(desde).clase == Clase::Espacio)
            ++desde;
        return desde;
    }
    qsizetype anterior(qsizetype desde) const
    {
        // Mirror of siguiente going backwards; it gives -1 when only blanks come before.
        while (desde >= 0 && f_.at(desde).clase == Clase::Espacio)
            --desde;
        return desde;
    }
    QString mayus(qsizetype k) const
    {
        // An index out of range gives an empty text, so es() at either end of the tokens is simply
        // false.
        return k >= 0 && k < f_.size() ? f_.at(k).texto.toUpper() : QString();
    }
    bool es(qsizetype k, const char* palabra) const { return mayus(k) == QLatin1String(palabra); }

    // The index of the parenthesis that closes the one at `abre`.
    qsizetype cierre(qsizetype abre) const
    {
        // Only Signo tokens count, so parentheses inside strings or quoted names are ignored. When
        // no parenthesis matches, the last token's index comes back and the caller treats the rest
        // of the text as enclosed.
        int nivel = 0;
        for (qsizetype k = abre; k < f_.size(); ++k) {
            if (f_.at(k).clase != Clase::Signo) continue;
            if (f_.at(k).texto == QLatin1String("(")) ++nivel;
            if (f_.at(k).texto == QLatin1String(")") && --nivel == 0) return k;
        }
        return f_.size() - 1;
    }
    bool tieneComaArriba(qsizetype abre, qsizetype cierra) const
    {
        int nivel = 0;
        for (qsizetype k = abre + 1; k < cierra; ++k) {
            const QString& t = f_.at(k).texto;
            if (f_.at(k).clase != Clase::Signo) continue;
            if (t == QLatin1String("(")) ++nivel;
            if (t == QLatin1String(")")) --nivel;
            if (t == QLatin1String(",") && nivel == 0) return true;
        }
        return false;
    }
    // Translates tokens [desde, hasta) on their own.
    QString tramo(qsizetype desde, qsizetype hasta)
    {
        QString r;
        // Saves and restores i_ so that a rewrite can write a sub-range, such as the inside of
        // CAST(...), through the same ficha rules, wrappings included. The caller then moves i_
        // past that range, so each "?" in it is still counted once and in order.
        const qsizetype guardado = i_;
        for (i_ = desde; i_ < hasta; ++i_)
            r += ficha();
        i_ = guardado;
        return r;
    }

    // The token at i_ with what goes around it (see envolver).
    QString ficha()
    {
        // A token's opening wrapping is written once. After fichaSola, the closings of every token
        // from this one up to where fichaSola left i_ follow, so a rewrite that consumed tokens
        // still closes the wrappings ending inside it. abiertos_ and cerrados_ keep a wrapping
        // from being written again when tramo has already written that token.
        const qsizetype desde = i_;
        QString r;
        if (const auto a = antes_.constFind(desde); a != antes_.constEnd() && !abiertos_.contains(desde)) {
            abiertos_.insert(desde);
            r += a.value();
        }
        r += fichaSola();
        for (qsizetype k = desde; k <= i_ && k < f_.size(); ++k) {
            const auto d = despues_.constFind(k);
            if (d == despues_.constEnd() || cerrados_.contains(k)) continue;
            cerrados_.insert(k);
            r += d.value();
        }
        return r;
    }

    // Puts `antes` before token a and `despues` after token e, around what is there already.
    void envolver(qsizetype a, qsizetype e, const QString& antes, const QString& despues)
    {
        // Ignores an invalid range, such as the -1 that anterior gives at the start. Example:
        // wrapping token 3 with "A(" ")" and then with "B(" ")" writes B(A(x)).
        if (a < 0 || e < a || e >= f_.size()) return;
        antes_[a] = antes + antes_.value(a);
        despues_[e] = despues_.value(e) + despues;
    }

    bool esSigno(qsizetype k, const char* signo) const
    {
        return k >= 0 && k < f_.size() && f_.at(k).clase == Clase::Signo &&
               f_.at(k).texto == QLatin1String(signo);
    }
    bool esNombre(qsizetype k) const
    {
        // Keywords are Palabra too, so callers check reservadas() when they need a real name.
        return k >= 0 && k < f_.size() &&
               (f_.at(k).clase == Clase::Palabra || f_.at(k).clase == Clase::Citada);
    }
    // The parenthesis that opens the one closed at `cierra`.
    qsizetype apertura(qsizetype cierra) const
    {
        // Mirror of cierre going backwards; it gives 0 when nothing matches.
        int nivel = 0;
        for (qsizetype k = cierra; k >= 0; --k) {
            if (esSigno(k, ")")) ++nivel;
            if (esSigno(k, "(") && --nivel == 0) return k;
        }
        return 0;
    }
    // CASE ... END, either way.
    qsizetype casoQueAbre(qsizetype fin) const
    {
        // Counts END against CASE so that nested CASE expressions match; with no match it returns
        // fin itself.
        int nivel = 0;
        for (qsizetype k = fin; k >= 0; --k) {
            if (f_.at(k).clase != Clase::Palabra) continue;
            if (es(k, "END")) ++nivel;
            if (es(k, "CASE") && --nivel == 0) return k;
        }
        return fin;
    }
    qsizetype finDeCaso(qsizetype inicio) const
    {
        // Gives the last token when no END matches.
        int nivel = 0;
        for (qsizetype k = inicio; k < f_.size(); ++k) {
            if (f_.at(k).clase != Clase::Palabra) continue;
            if (es(k, "CASE")) ++nivel;
            if (es(k, "END") && --nivel == 0) return k;
        }
        return f_.size() - 1;
    }
    // The first and the last token of the operand SQLite's || and COLLATE bind to (a name, a
    // literal, a call, a CASE or a parenthesis), given its other end.
    qsizetype inicioOperando(qsizetype fin) const
    {
        // For "f(a) ||", given the ")", it steps back to "(" and then to the word f. It stays at
        // "(" when that word is a keyword other than CAST, as in "IN (...)". It then steps back
        // over qualifiers: "t.c" ends at c and starts at t. A CASE ... END starts at its CASE, and
        // any other token, such as a literal or a "?", is its own operand.
        if (fin < 0) return fin;
        qsizetype k = fin;
        if (esSigno(fin, ")")) {
            k = apertura(fin);
            const qsizetype nombre = anterior(k - 1);
            if (nombre >= 0 && f_.at(nombre).clase == Clase::Palabra &&
                (!reservadas().contains(mayus(nombre)) || es(nombre, "CAST")))
                k = nombre;
            else
                return k;
        } else if (f_.at(fin).clase == Clase::Palabra && es(fin, "END")) {
            return casoQueAbre(fin);
        } else if (!esNombre(fin)) {
            return fin;
        }
        while (k >= 2 && esSigno(k - 1, ".") && esNombre(k - 2))
            k -= 2;
        return k;
    }
    qsizetype finOperando(qsizetype inicio) const
    {
        // Forward counterpart of inicioOperando. "(" runs to its closing, CASE to its END, and a
        // name, qualified or not, to its last part or, when "(" follows, to the call's closing
        // parenthesis. Example: in "|| s.f(x) ||" the operand starting at s ends at the ")".
        if (inicio >= f_.size()) return inicio;
        if (esSigno(inicio, "(")) return cierre(inicio);
        if (f_.at(inicio).clase == Clase::Palabra && es(inicio, "CASE")) return finDeCaso(inicio);
        if (!esNombre(inicio)) return inicio;
        qsizetype k = inicio;
        while (k + 2 < f_.size() && esSigno(k + 1, ".") && esNombre(k + 2))
            k += 2;
        const qsizetype sig = siguiente(k + 1);
        if (esSigno(sig, "(")) return cierre(sig);
        return k;
    }

    // "x COLLATE NOCASE" outside a column's type compares x as SQLite's NOCASE does, and
    // "x COLLATE BINARY" letter for letter.
    void marcarColaciones()
    {
        // Each COLLATE after an expression is recorded in colaciones_ and gets CAST( before its
        // operand. palabra() then writes the COLLATE and its name as "AS citext)", so "x COLLATE
        // NOCASE" becomes "CAST(x AS citext)". A COLLATE after a reserved word, as in "TEXT
        // COLLATE NOCASE", is left to palabra(). END is the exception, because it closes a CASE
        // operand.
        for (qsizetype k = 0; k < f_.size(); ++k) {
            if (f_.at(k).clase != Clase::Palabra || !es(k, "COLLATE")) continue;
            // In a column's definition it follows a type or a constraint's word: see palabra().
            const qsizetype fin = anterior(k - 1);
            if (fin < 0 ||
                (f_.at(fin).clase == Clase::Palabra && reservadas().contains(mayus(fin)) && !es(fin, "END")))
                continue;
            colaciones_.insert(k);
            envolver(inicioOperando(fin), fin, QStringLiteral("CAST("), {});
        }
    }

    // SQLite writes a number joined into text its own way (a real always with its decimals).
    void marcarConcatenaciones()
    {
        // hechos keeps an operand shared by two || operators, such as b in "a || b || c", from
        // being wrapped twice.
        QSet<QPair<qsizetype, qsizetype>> hechos;
        const auto texto = [&](qsizetype a, qsizetype e) {
            if (a < 0 || e < a || hechos.contains({a, e})) return;
            hechos.insert({a, e});
            const Ficha& t = f_.at(a);
            // A string literal or a plain integer literal already reads the same on both engines.
            // Any other operand (a name, a call, a "?", a real literal) goes inside
            // ubr_texto(...): "a || 1.5" becomes ubr_texto("a") || ubr_texto(1.5::float8).
            if (a == e && (t.clase == Clase::Cadena ||
                           (t.clase == Clase::Numero && !t.texto.contains(QLatin1Char('.')) &&
                            !t.texto.contains(QLatin1Char('e'), Qt::CaseInsensitive))))
                return;
            envolver(a, e, QStringLiteral("ubr_texto("), QStringLiteral(")"));
        };
        for (qsizetype k = 0; k < f_.size(); ++k) {
            if (!esSigno(k, "||")) continue;
            const qsizetype izq = anterior(k - 1);
            texto(inicioOperando(izq), izq);
            const qsizetype der = siguiente(k + 1);
            texto(der, finOperando(der));
        }
    }

    // Whether the token at k ends an expression where a clause or a list item ends.
    bool terminaExpresion(qsizetype k) const
    {
        // The end of the tokens counts as an end too. AND, OR and NOT are in the set, so a LIKE
        // pattern stops before the next condition: in "x LIKE 'a%' AND y" the pattern is just
        // 'a%'.
        if (k >= f_.size()) return true;
        const Ficha& t = f_.at(k);
        if (t.clase == Clase::Signo)
            return t.texto == QLatin1String(")") || t.texto == QLatin1String(",") ||
                   t.texto == QLatin1String(";");
        if (t.clase != Clase::Palabra) return false;
        static const QSet<QString> fin = [] {
            QSet<QString> s;
            for (const char* p :
                 {"AND",   "OR",     "THEN",  "WHEN",   "ELSE",    "END",    "FROM",      "WHERE",  "GROUP",
                  "ORDER", "HAVING", "LIMIT", "OFFSET", "UNION",   "EXCEPT", "INTERSECT", "ESCAPE", "AS",
                  "ASC",   "DESC",   "NULLS", "WINDOW", "COLLATE", "IS",     "NOT"})
                s.insert(QString::fromLatin1(p));
            return s;
        }();
        return fin.contains(t.texto.toUpper());
    }

    // SQLite's LIKE has no escape character (the server's takes the backslash).
    void marcarPatrones()
    {
        // Walks the pattern after LIKE, skipping whole parenthesized groups and CASE expressions,
        // and remembers its last token. " ESCAPE ''" goes after that token unless an ESCAPE clause
        // follows already. With LIKE written as ILIKE, "x LIKE 'a\%'" becomes "x ILIKE 'a\%'
        // ESCAPE ''", where the backslash is an ordinary character, as in SQLite.
        for (qsizetype k = 0; k < f_.size(); ++k) {
            if (f_.at(k).clase != Clase::Palabra || !es(k, "LIKE")) continue;
            qsizetype j = siguiente(k + 1), ultimo = -1;
            while (j < f_.size() && !terminaExpresion(j)) {
                ultimo = j;
                if (esSigno(j, "("))
                    j = cierre(j);
                else if (f_.at(j).clase == Clase::Palabra && es(j, "CASE"))
                    j = finDeCaso(j);
                ultimo = j;
                j = siguiente(j + 1);
            }
            if (ultimo >= 0 && !es(j, "ESCAPE")) envolver(ultimo, ultimo, {}, QStringLiteral(" ESCAPE ''"));
        }
    }

    // Whether tokens [a, e] hold, at their own level, a comparison or a condition: the server's
    // value is then true or false, SQLite's 1 or 0.
    bool esLogico(qsizetype a, qsizetype e) const
    {
        // A subquery (starting with SELECT, WITH or VALUES) is never a truth value. nivel counts
        // parentheses and CASE ... END alike, so "a = 1" is logical but "CASE WHEN a = 1 THEN 2
        // END" and "coalesce(a = 1, 0)" are not; the arguments of coalesce get their own check.
        if (es(a, "SELECT") || es(a, "WITH") || es(a, "VALUES")) return false;
        int nivel = 0;
        for (qsizetype k = a; k <= e && k < f_.size(); ++k) {
            const Ficha& t = f_.at(k);
            if (t.clase == Clase::Signo) {
                if (t.texto == QLatin1String("(")) ++nivel;
                if (t.texto == QLatin1String(")")) --nivel;
                if (nivel == 0 && (t.texto == QLatin1String("=") || t.texto == QLatin1String("==") ||
                                   t.texto == QLatin1String("<>") || t.texto == QLatin1String("!=") ||
                                   t.texto == QLatin1String("<") || t.texto == QLatin1String(">") ||
                                   t.texto == QLatin1String("<=") || t.texto == QLatin1String(">=")))
                    return true;
                continue;
            }
            if (t.clase != Clase::Palabra) continue;
            const QString u = t.texto.toUpper();
            if (u == QLatin1String("CASE")) ++nivel;
            if (u == QLatin1String("END")) --nivel;
            if (nivel == 0 &&
                (u == QLatin1String("IS") || u == QLatin1String("IN") || u == QLatin1String("LIKE") ||
                 u == QLatin1String("BETWEEN") || u == QLatin1String("EXISTS") || u == QLatin1String("AND") ||
                 u == QLatin1String("OR") || u == QLatin1String("NOT")))
                return true;
        }
        return false;
    }

    // `item`: of a select list, where an item without a name keeps the one the server gives it.
    void valorLogico(qsizetype a, qsizetype e, bool item)
    {
        // Example: "x = 1 AS y" and "x = 1 y" both drop the name, so e moves back to the 1, and "x
        // = 1" is what gets wrapped.
        if (a < 0 || e < a) return;
        const qsizetype ultimo = e;
        // Without its name: "x = 1 AS y", "x = 1 y".
        const qsizetype previo = anterior(e - 1);
        if (previo >= a && es(previo, "AS") && esNombre(e)) {
            e = anterior(previo - 1);
        } else if (previo >= a && esNombre(e) && !reservadas().contains(mayus(e)) &&
                   (esNombre(previo) || esSigno(previo, ")") || f_.at(previo).clase == Clase::Numero ||
                    f_.at(previo).clase == Clase::Cadena) &&
                   !reservadas().contains(mayus(previo))) {
            e = previo;
        }
        if (!esLogico(a, e)) return;
        // The inner cast turns the server's true or false into 1 or 0, and the outer one makes the
        // result a BIGINT, the type of the server's other whole numbers here.
        envolver(a, e, QStringLiteral("CAST(CAST(("), QStringLiteral(") AS INTEGER) AS BIGINT)"));
        // An unnamed select item gets the name the server gives an unnamed expression, so the
        // added casts do not rename the column.
        if (item && e == ultimo) envolver(e, e, {}, QStringLiteral(" AS \"?column?\""));
    }

    // The items of a list that starts at `desde` and ends at its level's end, each given to
    // valorLogico.
    void items(qsizetype desde, bool lista)
    {
        // Splits a list at its top-level commas, skipping parenthesized groups and CASE
        // expressions whole, and hands each item's first and last token to valorLogico. A leading
        // DISTINCT or ALL is not part of the first item. A select list also ends at the words of
        // terminaLista, and an argument list at its ")". An empty item leaves ultimo at -1, which
        // valorLogico ignores.
        qsizetype a = siguiente(desde);
        if (es(a, "DISTINCT") || es(a, "ALL")) a = siguiente(a + 1);
        qsizetype k = a, ultimo = -1;
        while (k < f_.size()) {
            if (esSigno(k, "(")) {
                ultimo = k = cierre(k);
            } else if (f_.at(k).clase == Clase::Palabra && es(k, "CASE")) {
                ultimo = k = finDeCaso(k);
            } else if (esSigno(k, ",")) {
                valorLogico(a, ultimo, lista);
                a = siguiente(k + 1);
                ultimo = -1;
                k = a;
                continue;
            } else if (esSigno(k, ")") || esSigno(k, ";") || (lista && terminaLista(k))) {
                break;
            } else if (f_.at(k).clase != Clase::Espacio) {
                ultimo = k;
            }
            k = siguiente(k + 1);
        }
        valorLogico(a, ultimo, lista);
    }

    bool terminaLista(qsizetype k) const
    {
        if (f_.at(k).clase != Clase::Palabra) return false;
        static const QSet<QString> fin = [] {
            QSet<QString> s;
            for (const char* p : {"FROM", "WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "UNION", "EXCEPT",
                                  "INTERSECT", "WINDOW", "INTO"})
                s.insert(QString::fromLatin1(p));
            return s;
        }();
        return fin.contains(f_.at(k).texto.toUpper());
    }

    // Whether the name at k, before "(", is a table's (CREATE TABLE t (...), INSERT INTO t (...), ...).
    bool nombreDeTabla(qsizetype k) const
    {
        // Looks only at the word before the name, as in "INSERT INTO t (a, b)", "CREATE TABLE IF
        // NOT EXISTS t (...)" or "CREATE INDEX i ON t (c)". A column list is then not taken for a
        // call's arguments.
        const qsizetype ant = anterior(k - 1);
        return es(ant, "TABLE") || es(ant, "INTO") || es(ant, "EXISTS") || es(ant, "ON") || es(ant, "VIEW") ||
               es(ant, "REFERENCES");
    }

    // Comparisons used as values: the items of a select list and the arguments of a call.
    void marcarValoresLogicos()
    {
        // Every SELECT opens a select list. Every word directly before "(" that is not reserved,
        // not ANY and not a table's name is taken for a call, and its arguments are checked.
        // Example: "SELECT a = b, n FROM t" wraps a = b, and "coalesce(x > 0, 0)" wraps x > 0.
        for (qsizetype k = 0; k < f_.size(); ++k) {
            if (f_.at(k).clase != Clase::Palabra) continue;
            if (es(k, "SELECT")) {
                items(k + 1, true);
                continue;
            }
            const qsizetype sig = siguiente(k + 1);
            if (!esSigno(sig, "(") || reservadas().contains(mayus(k)) || es(k, "ANY") || nombreDeTabla(k))
                continue;
            items(sig + 1, false);
        }
    }

    QString fichaSola()
    {
        // A real literal gets ::float8 so it is a double rather than the server's numeric: 1.5
        // becomes 1.5::float8, while 10 stays 10. A ")" in aliasTras_ gets a name built from its
        // own index, such as ") AS "_t12"".
        const Ficha& t = f_.at(i_);
        switch (t.clase) {
        case Clase::Numero:
            if (t.texto.contains(QLatin1Char('.')) || t.texto.contains(QLatin1Char('e')) ||
                t.texto.contains(QLatin1Char('E')))
                return t.texto + QStringLiteral("::float8");
            return t.texto;
        case Clase::Signo:
            if (t.texto == QLatin1String("==")) return QStringLiteral("=");
            if (t.texto == QLatin1String("?")) return parametro();
            if (t.texto == QLatin1String(")") && aliasTras_.contains(i_))
                return QStringLiteral(") AS \"_t%1\"").arg(i_);
            return t.texto;
        case Clase::Palabra:
            return palabra();
        default:
            return t.texto;
        }
    }

    // A value's type travels with it: the server cannot tell the type of "? + ?" by itself. Text
    // stays untyped, so that it takes the type of the column it meets (case-insensitive text).
    QString parametro()
    {
        // Values are used in the order the "?" tokens are written. A missing value, a NULL or any
        // type not listed below gives a plain "?". Example: three "?" bound to 5, 2.5 and a text
        // give "CAST(? AS BIGINT)", "CAST(? AS DOUBLE PRECISION)" and "?".
        const qsizetype k = nParametros_++;
        if (k >= valores_.size() || valores_.at(k).isNull()) return QStringLiteral("?");
        switch (valores_.at(k).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::Long:
            return QStringLiteral("CAST(? AS BIGINT)");
        case QMetaType::Double:
        case QMetaType::Float:
            return QStringLiteral("CAST(? AS DOUBLE PRECISION)");
        default:
            return QStringLiteral("?");
        }
    }

    QString palabra()
    {
        // The first rewrite that applies wins, and several of them move i_ to the last token they
        // consumed. llamada is true when the next non-blank token is "(". A word none of them
        // rewrites is written as follows: a reserved word unchanged, another name in double quotes
        // (so the server keeps its letter case), a call's name as written.
        const QString p = f_.at(i_).texto.toUpper();
        const qsizetype sig = siguiente(i_ + 1);
        const bool llamada = sig < f_.size() && f_.at(sig).texto == QLatin1String("(");
        const qsizetype ant = anterior(i_ - 1);
        // The server wants a name for every subquery in FROM or JOIN; SQLite does not.
        if (llamada && (p == QLatin1String("FROM") || p == QLatin1String("JOIN"))) {
            // A subquery after FROM or JOIN gets a name unless a name or AS follows it: "FROM
            // (SELECT ...) WHERE" gets one, "FROM (SELECT ...) s" does not. The mark sits on the
            // closing parenthesis, which fichaSola reaches later and writes with that name.
            const qsizetype fin = cierre(sig);
            const qsizetype tras = siguiente(fin + 1);
            const QString t = mayus(tras);
            if (tras >= f_.size() ||
                (f_.at(tras).clase != Clase::Palabra && f_.at(tras).clase != Clase::Citada) ||
                (reservadas().contains(t) && t != QLatin1String("AS")))
                aliasTras_.insert(fin);
        }

        // For BEGIN IMMEDIATE, the word IMMEDIATE is consumed and only BEGIN is written.
        if (p == QLatin1String("BEGIN") && es(sig, "IMMEDIATE")) {
            i_ = sig;
            return QStringLiteral("BEGIN");
        }
        // INTEGER PRIMARY KEY AUTOINCREMENT becomes an identity column, and i_ lands on
        // AUTOINCREMENT. Without AUTOINCREMENT, INTEGER becomes plain BIGINT further down and
        // PRIMARY KEY stays.
        if (p == QLatin1String("INTEGER") && es(siguiente(sig + 1), "KEY") && es(sig, "PRIMARY") &&
            es(siguiente(siguiente(sig + 1) + 1), "AUTOINCREMENT")) {
            i_ = siguiente(siguiente(sig + 1) + 1);
            return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
        }
        // TEXT COLLATE NOCASE in a column's definition becomes case-insensitive text with the "C"
        // collation, consuming COLLATE and NOCASE.
        if (p == QLatin1String("TEXT") && es(sig, "COLLATE") && es(siguiente(sig + 1), "NOCASE")) {
            i_ = siguiente(sig + 1);
            return QStringLiteral("citext COLLATE \"C\"");
        }
        if (p == QLatin1String("COLLATE")) {
            // A marked COLLATE closes the CAST( that marcarColaciones opened, and any collation
            // other than NOCASE or BINARY is refused. An unmarked COLLATE NOCASE is dropped
            // together with NOCASE, and any other unmarked COLLATE goes on to the later rules.
            if (colaciones_.contains(i_)) {
                i_ = sig;
                if (es(sig, "NOCASE")) return QStringLiteral("AS citext)");
                if (es(sig, "BINARY")) return QStringLiteral("AS TEXT)");
                rechazar(QStringLiteral("COLLATE ") + f_.value(sig).texto);
            }
            if (es(sig, "NOCASE")) {
                i_ = sig;
                return {};
            }
        }
        if (p == QLatin1String("LIKE")) return QStringLiteral("ILIKE");
        if (p == QLatin1String("GLOB") || p == QLatin1String("REGEXP") || p == QLatin1String("MATCH"))
            rechazar(f_.at(i_).texto);
        // IS followed by anything but NULL, TRUE, FALSE or DISTINCT changes form: "a IS b" becomes
        // "a IS NOT DISTINCT FROM b", and "a IS NOT b" becomes "a IS DISTINCT FROM b", consuming
        // the NOT.
        if (p == QLatin1String("IS")) {
            // SQLite's "a IS b" is true when both are NULL or both equal.
            const bool no = es(sig, "NOT");
            const qsizetype valor = no ? siguiente(sig + 1) : sig;
            if (!es(valor, "NULL") && !es(valor, "TRUE") && !es(valor, "FALSE") && !es(valor, "DISTINCT")) {
                if (no) i_ = sig;
                return no ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT DISTINCT FROM");
            }
        }
        if (p == QLatin1String("VIEW") && es(ant, "DROP")) {
            // SQLite drops a view whatever reads it; the server wants the readers gone too. The
            // program creates every view again right after.
            const qsizetype nombre = es(sig, "IF") ? siguiente(siguiente(sig + 1) + 1) : sig;
            // Writes VIEW, an optional IF EXISTS and the name through tramo, then CASCADE: "DROP
            // VIEW IF EXISTS v" becomes "DROP VIEW IF EXISTS "v" CASCADE".
            QString r = f_.at(i_).texto + tramo(i_ + 1, nombre + 1);
            i_ = nombre;
            return r + QStringLiteral(" CASCADE");
        }
        if (!llamada && !reservadas().contains(p)) {
            const QString c = condicion();
            if (!c.isEmpty()) return c;
        }
        // Outside a call, INTEGER and DATE become BIGINT (days are stored as whole Julian day
        // numbers) and REAL becomes DOUBLE PRECISION. TEMP followed by "." names the temporary
        // schema, pg_temp.
        if (!llamada) {
            if (p == QLatin1String("TEMP") && sig < f_.size() && f_.at(sig).texto == QLatin1String("."))
                return QStringLiteral("pg_temp");
            if (p == QLatin1String("INTEGER")) return QStringLiteral("BIGINT");
            if (p == QLatin1String("REAL")) return QStringLiteral("DOUBLE PRECISION");
            if (p == QLatin1String("DATE")) return QStringLiteral("BIGINT");
            if (reservadas().contains(p)) return f_.at(i_).texto;
            return QLatin1Char('"') + f_.at(i_).texto + QLatin1Char('"');
        }
        // A name before "(" is a table's in CREATE TABLE / INSERT INTO / CREATE INDEX ... ON, and a
        // common table's with its columns in WITH t (a, b) AS (...).
        const qsizetype fin = cierre(sig);
        // A non-reserved word before "(" is quoted as a table's name when nombreDeTabla says so,
        // or when the shape "t (a, b) AS (" marks a common table.
        const qsizetype as = siguiente(fin + 1), tras = siguiente(as + 1);
        const bool tablaComun =
            es(as, "AS") && (esSigno(tras, "(") || es(tras, "MATERIALIZED") || es(tras, "NOT"));
        if (!reservadas().contains(p) && (nombreDeTabla(i_) || tablaComun))
            return QLatin1Char('"') + f_.at(i_).texto + QLatin1Char('"');
        if (p == QLatin1String("CAST")) {
            // CAST(x AS INTEGER) truncates in SQLite; the server rounds.
            const qsizetype tipo = anterior(fin - 1), as = anterior(tipo - 1);
            if (es(tipo, "INTEGER") && es(as, "AS")) {
                QString r = QStringLiteral("ubr_entero(") + tramo(sig + 1, as) + QLatin1Char(')');
                i_ = fin;
                return r;
            }
            // A real number becomes text as SQLite writes it (15 digits, ".0" when whole).
            if (es(tipo, "TEXT") && es(as, "AS")) {
                QString r = QStringLiteral("ubr_texto(") + tramo(sig + 1, as) + QLatin1Char(')');
                i_ = fin;
                return r;
            }
            return f_.at(i_).texto;
        }
        // Holds the first token of each argument; it is used here only to count them.
        const QList<qsizetype> args = argumentos(sig, fin);
        const QString llamadaEscrita = f_.at(i_).texto + QStringLiteral("()");
        // SQLite's two-argument MAX and MIN give NULL when either value is NULL.
        if (p == QLatin1String("MAX") || p == QLatin1String("MIN")) {
            // With one argument MAX and MIN are aggregates and stay as written; with two they
            // become ubr_mayor and ubr_menor; more are refused.
            if (args.size() > 2) rechazar(f_.at(i_).texto + QStringLiteral("() de más de dos valores"));
            if (args.size() == 2)
                return p == QLatin1String("MAX") ? QStringLiteral("ubr_mayor") : QStringLiteral("ubr_menor");
            return f_.at(i_).texto;
        }
        if (p == QLatin1String("CHAR")) {
            // Only char() of a single code becomes chr.
            if (args.size() != 1) rechazar(QStringLiteral("char() de varios códigos"));
            return QStringLiteral("chr");
        }
        if (p == QLatin1String("IFNULL")) return QStringLiteral("COALESCE");
        if (p == QLatin1String("INSTR")) return QStringLiteral("strpos");
        if (p == QLatin1String("DATE")) {
            // Only date(x) of a number: any modifier after it is refused.
            if (args.size() != 1) rechazar(QStringLiteral("date() con modificadores"));
            return QStringLiteral("ubr_date");
        }
        if (p == QLatin1String("STRFTIME")) {
            comprobarFormato(args);
            return QStringLiteral("ubr_strftime");
        }
        // ROUND, SUM, TOTAL and AVG go to the program's own functions from FuncionesServidor,
        // which keep SQLite's rounding and result types.
        if (p == QLatin1String("ROUND")) return QStringLiteral("ubr_round");
        if (p == QLatin1String("SUM")) return QStringLiteral("ubr_sum");
        if (p == QLatin1String("TOTAL")) return QStringLiteral("ubr_total");
        if (p == QLatin1String("AVG")) return QStringLiteral("ubr_avg");
        // A function SQLite has that reaches here with no rewrite and is not in funcionesIguales
        // is refused. A name SQLite does not know passes unchanged.
        if (funcionesDeSqlite().contains(p) && !funcionesIguales().contains(p)) rechazar(llamadaEscrita);
        return f_.at(i_).texto;
    }

    // The first token of each argument of the call whose parentheses are at abre and cierra.
    QList<qsizetype> argumentos(qsizetype abre, qsizetype cierra) const
    {
        // Empty parentheses give an empty list. "f(a, g(b, c))" gives the tokens a and g, because
        // the comma inside g(...) is one level down.
        QList<qsizetype> r;
        const qsizetype primero = siguiente(abre + 1);
        if (primero >= cierra) return r;
        r << primero;
        int nivel = 0;
        for (qsizetype k = abre + 1; k < cierra; ++k) {
            if (esSigno(k, "(")) ++nivel;
            if (esSigno(k, ")")) --nivel;
            if (nivel == 0 && esSigno(k, ",")) r << siguiente(k + 1);
        }
        return r;
    }

    // strftime's format must be written in the statement and use only what the server writes the
    // same way: the parts of a day.
    void comprobarFormato(const QList<qsizetype>& args) const
    {
        // Only strftime(format, x) is accepted. The format must be one string literal followed by
        // the comma, and every %-code in it must use a letter of kFormatosFecha. Example:
        // '%Y-%m-%d' passes and '%H' is refused; "%%" is read as a pair and skipped.
        if (args.size() != 2) rechazar(QStringLiteral("strftime() con modificadores"));
        const qsizetype formato = args.first();
        if (f_.at(formato).clase != Clase::Cadena || !esSigno(siguiente(formato + 1), ","))
            rechazar(QStringLiteral("strftime() con un formato que no está escrito en la consulta"));
        const QString& t = f_.at(formato).texto;
        for (qsizetype k = 0; k + 1 < t.size(); ++k) {
            if (t.at(k) != QLatin1Char('%')) continue;
            if (!kFormatosFecha.contains(t.at(k + 1)))
                rechazar(QStringLiteral("strftime('%") + t.at(k + 1) + QStringLiteral("')"));
            ++k;
        }
    }

    // SQLite takes a number as a condition (not zero is true); the server wants a truth value. A
    // column standing alone between the words of a condition (WHERE x, AND x, WHEN x THEN, NOT x)
    // becomes (x <> 0).
    QString condicion()
    {
        // Example: "WHERE activa AND x > 1" becomes "WHERE ("activa" <> 0) AND x > 1", and "WHERE
        // a.b" becomes "WHERE ("a"."b" <> 0)". After a clause word the name must be followed by
        // AND, OR or the end of the condition, so "WHERE x = 1" is left alone. After "(" only AND
        // or OR counts, so count(x) stays a call's argument. The AND of a BETWEEN does not count.
        const qsizetype ant = anterior(i_ - 1);
        const QString a = mayus(ant);
        const bool tras = a == QLatin1String("WHERE") || a == QLatin1String("WHEN") ||
                          a == QLatin1String("OR") || a == QLatin1String("NOT") || a == QLatin1String("ON") ||
                          a == QLatin1String("HAVING") ||
                          (a == QLatin1String("AND") && !esAndDeBetween(ant)) || a == QLatin1String("(");
        if (!tras) return {};
        qsizetype fin = i_; // last token of the (qualified) name
        // Only a qualifier written without blanks, as in a.b, is taken into the name.
        for (;;) {
            const qsizetype punto = fin + 1;
            if (punto + 1 < f_.size() && f_.at(punto).texto == QLatin1String(".") &&
                f_.at(punto + 1).clase == Clase::Palabra)
                fin = punto + 1;
            else
                break;
        }
        const qsizetype sig = siguiente(fin + 1);
        const QString d = mayus(sig);
        const bool conector = d == QLatin1String("AND") || d == QLatin1String("OR");
        const bool cierra = sig >= f_.size() || d == QLatin1String("THEN") || d == QLatin1String(")") ||
                            d == QLatin1String(";") || d == QLatin1String("ORDER") ||
                            d == QLatin1String("GROUP") || d == QLatin1String("LIMIT") ||
                            d == QLatin1String("UNION");
        if (a == QLatin1String("(") ? !conector : !(conector || cierra)) return {};
        QString r;
        for (qsizetype k = i_; k <= fin; ++k)
            r += f_.at(k).clase == Clase::Palabra ? QLatin1Char('"') + f_.at(k).texto + QLatin1Char('"')
                                                  : f_.at(k).texto;
        i_ = fin;
        return QLatin1Char('(') + r + QStringLiteral(" <> 0)");
    }

    // Whether the AND at `k` is the one of "x BETWEEN a AND b".
    bool esAndDeBetween(qsizetype k) const
    {
        // Walks back at the same parenthesis level. A BETWEEN met before any AND, OR, WHERE, WHEN,
        // ON or THEN means this AND is BETWEEN's, as in "x BETWEEN 1 AND n". Leaving the enclosing
        // parenthesis ends the search with false.
        int nivel = 0;
        for (qsizetype j = k - 1; j >= 0; --j) {
            const QString t = f_.at(j).texto.toUpper();
            if (t == QLatin1String(")")) ++nivel;
            if (t == QLatin1String("(") && --nivel < 0) return false;
            if (nivel > 0) continue;
            if (t == QLatin1String("BETWEEN")) return true;
            if (t == QLatin1String("AND") || t == QLatin1String("OR") || t == QLatin1String("WHERE") ||
                t == QLatin1String("WHEN") || t == QLatin1String("ON") || t == QLatin1String("THEN"))
                return false;
        }
        return false;
    }

    QVector<Ficha> f_;
    QVariantList valores_;
    // The token being written; palabra, fichaSola and condicion move it forward past the tokens
    // they consume.
    qsizetype i_ = 0;
    // The number of "?" written so far, which is the index of the next bound value.
    qsizetype nParametros_ = 0;
    // Indexes of the ")" that close a FROM or JOIN subquery. palabra fills it when it writes FROM
    // or JOIN, before the walk reaches that ")".
    QSet<qsizetype> aliasTras_;
    QHash<qsizetype, QString> antes_, despues_; // what goes before / after a token
    QSet<qsizetype> abiertos_, cerrados_;       // of those, what was written already
    QSet<qsizetype> colaciones_;                // the COLLATE of an expression (not of a column)
};

// Gives every ORDER BY term SQLite's place for NULL: first when ascending, last when descending
// (the server's default is the opposite). A term ends at a comma or at the end of its clause.
QString nulosPrimero(const QString& sql)
{
    // Works on the raw text before Traductor, rebuilding it token by token. abiertos is a stack of
    // open ORDER BY clauses, each with the parenthesis level where it opened and whether its
    // current term already gave ASC or DESC. Example: "ORDER BY a, b DESC" becomes "ORDER BY a
    // NULLS FIRST , b DESC NULLS LAST".
    const QVector<Ficha> f = fichas(sql);
    QString r;
    struct Orden
    {
        int nivel;
        bool direccion;
    };
    QVector<Orden> abiertos;
    int nivel = 0;
    QString ultima; // last word of the current term
    // ultima is empty when no term was written, for instance right after a comma, and then nothing
    // is added.
    const auto cerrarTermino = [&] {
        if (!abiertos.isEmpty() && !abiertos.last().direccion && !ultima.isEmpty())
            r += QStringLiteral(" NULLS FIRST ");
        if (!abiertos.isEmpty()) abiertos.last().direccion = false;
        ultima.clear();
    };
    for (qsizetype k = 0; k < f.size(); ++k) {
        const Ficha& t = f.at(k);
        const QString u = t.texto.toUpper();
        const bool enOrden = !abiertos.isEmpty() && abiertos.last().nivel == nivel;
        if (enOrden && t.clase == Clase::Signo &&
            (t.texto == QLatin1String(",") || t.texto == QLatin1String(")") ||
             t.texto == QLatin1String(";"))) {
            cerrarTermino();
            // A comma ends a term but not the clause; ")" or ";" ends both.
            if (t.texto != QLatin1String(",")) abiertos.removeLast();
        } else if (enOrden && t.clase == Clase::Palabra &&
                   (u == QLatin1String("LIMIT") || u == QLatin1String("OFFSET") ||
                    u == QLatin1String("ROWS") || u == QLatin1String("RANGE") ||
                    u == QLatin1String("UNION") || u == QLatin1String("EXCEPT") ||
                    u == QLatin1String("INTERSECT"))) {
            // LIMIT, OFFSET, a window's ROWS or RANGE frame, or a set operator ends the clause
            // along with its last term.
            cerrarTermino();
            abiertos.removeLast();
        } else if (enOrden && t.clase == Clase::Palabra &&
                   (u == QLatin1String("ASC") || u == QLatin1String("DESC"))) {
            abiertos.last().direccion = true;
            r += t.texto + (u == QLatin1String("DESC") ? QStringLiteral(" NULLS LAST")
                                                       : QStringLiteral(" NULLS FIRST"));
            continue;
        } else if (enOrden && t.clase != Clase::Espacio) {
            ultima = t.texto;
        }
        if (t.clase == Clase::Signo && t.texto == QLatin1String("(")) ++nivel;
        if (t.clase == Clase::Signo && t.texto == QLatin1String(")")) --nivel;
        // A closing parenthesis may end an ORDER BY one level up (a window's).
        if (t.clase == Clase::Signo && t.texto == QLatin1String(")") && !abiertos.isEmpty() &&
            abiertos.last().nivel > nivel)
            abiertos.removeLast();
        r += t.texto;
        // ORDER is found by looking back over blanks from BY, so GROUP BY and PARTITION BY open
        // nothing.
        if (t.clase == Clase::Palabra && u == QLatin1String("BY") && k >= 2) {
            qsizetype a = k - 1;
            while (a >= 0 && f.at(a).clase == Clase::Espacio)
                --a;
            if (a >= 0 && f.at(a).texto.toUpper() == QLatin1String("ORDER")) abiertos.append({nivel, false});
        }
    }
    // A clause still open at the end of the text closes its last term here.
    if (!abiertos.isEmpty()) cerrarTermino();
    return r;
}

} // namespace

QString TraducirParaServidor(const QString& sql, const QVariantList& valores)
{
    // A text beginning with kSqlNativo comes back as given, prefix included. Any other text goes
    // through nulosPrimero and then Traductor, and a construct with no equal throws from rechazar.
    if (sql.startsWith(kSqlNativo)) return sql;
    return Traductor(nulosPrimero(sql), valores).traducir();
}

namespace {

// What the translation of a text depends on besides the text: the type of each value bound (a
// NULL has none).
QString tiposDe(const QVariantList& valores)
{
    // One entry per value, its meta type id or "-" for NULL. A "?" bound to an integer and one
    // bound to a text, which parametro writes differently, then get separate cache entries.
    QString r;
    r.reserve(valores.size() * 3);
    for (const QVariant& v : valores)
        r += v.isNull() ? QStringLiteral("-,") : QString::number(v.metaType().id()) + QLatin1Char(',');
    return r;
}

struct Traducciones
{
    // Guards porTexto, which every thread calling TraduccionGuardada shares.
    QMutex cerrojo;
    QHash<QString, QHash<QString, QString>> porTexto; // text -> types -> translation
};

Traducciones& traducciones()
{
    static Traducciones t;
    return t;
}

// A program's statements are a few hundred texts; the user's own come and go. Past this many the
// kept translations start again from none.
constexpr qsizetype kMaximoTraducciones = 2000;

} // namespace

QString TraduccionGuardada(const QString& sql, const QVariantList& valores)
{
    // The lookup happens under the lock, and the translation with the lock released, so a slow or
    // throwing translation holds no lock. Two threads may translate the same text at once; the
    // result depends only on the text and the types, so the later insert stores the same string. A
    // refused statement throws before anything is stored.
    if (sql.startsWith(kSqlNativo)) return sql;
    const QString tipos = tiposDe(valores);
    Traducciones& t = traducciones();
    {
        QMutexLocker l(&t.cerrojo);
        const auto it = t.porTexto.constFind(sql);
        if (it != t.porTexto.constEnd()) {
            const auto j = it->constFind(tipos);
            if (j != it->constEnd()) return j.value();
        }
    }
    const QString r = TraducirParaServidor(sql, valores);
    QMutexLocker l(&t.cerrojo);
    // The limit counts texts, not type variants. When it is reached the whole cache is emptied
    // before the new entry goes in.
    if (t.porTexto.size() >= kMaximoTraducciones) t.porTexto.clear();
    t.porTexto[sql].insert(tipos, r);
    return r;
}

namespace {

QString strftimeServidor()
{
    // The civil day of a Julian day number, days starting at .5: 1 January 2000 is day 2451545.
    const QString dia = QStringLiteral("(DATE '2000-01-01' + (floor(x + 0.5)::bigint - 2451545)::integer)");
    // The year without its sign, which the %Y replacement below pads with zeros to at least four
    // digits.
    const QString anio = QStringLiteral("abs(extract(year FROM %1))::text").arg(dia);
    // Example: parte("month", 2) writes March as "03", and parte("doy", 3) writes day 32 of the
    // year as "032".
    const auto parte = [&](const char* campo, int digitos) {
        return QStringLiteral("lpad(extract(%1 FROM %2)::text, %3, '0')")
            .arg(QLatin1String(campo), dia)
            .arg(digitos);
    };
    // "%%" first becomes chr(1) so that its percent sign cannot start another code, and turns back
    // into "%" last: '%%Y' gives '%Y', not the year. Every use of dia repeats its whole expression
    // in the body.
    return QStringLiteral("CREATE OR REPLACE FUNCTION ubr_strftime(f text, x double precision) RETURNS text "
                          "LANGUAGE sql IMMUTABLE AS $$ SELECT replace(replace(replace(replace(replace("
                          "replace(replace(f, '%%', chr(1)), '%Y', lpad(%1, greatest(4, length(%1)), '0')), "
                          "'%m', %2), '%d', %3), '%w', extract(dow FROM %4)::text), '%j', %5), chr(1), '%') "
                          "$$")
        .arg(anio, parte("month", 2), parte("day", 2), dia, parte("doy", 3));
}

} // namespace

QStringList FuncionesServidor()
{
    // Statements that create, on the server, the extension and the functions translations call.
    // Each can run again without error, through IF NOT EXISTS, CREATE OR REPLACE, or the pg_proc
    // check before the aggregates. ubr_texto and ubr_entero have one overload per argument type,
    // so the server picks by the operand's type. ubr_entero of a text takes its leading whole
    // number, or 0 when there is none: ' 12abc' gives 12 and 'abc' gives 0.
    return {
        QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext"),
        // The decimal separator of the PC that reads (a setting of its connection): a saved query
        // shared by PCs of different regional settings never depends on one of them.
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ubr_separador_decimal() RETURNS text LANGUAGE sql STABLE AS "
            "$$ SELECT coalesce(nullif(current_setting('ubrenova.separador_decimal', true), ''), ',') "
            "$$"),
        // SQLite's date(): the civil day of a Julian day number, days starting at .5.
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_date(x double precision) RETURNS text LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT to_char(to_date(floor(x + 0.5)::bigint::text, 'J'), "
                       "'YYYY-MM-DD') $$"),
        // SQLite's strftime for the parts of a day (the translation refuses any other format): %w
        // counts from Sunday as 0, %j is the day of the year on three digits, %% a percent sign. One
        // expression of immutable functions, the day written out at each use: the server then writes
        // it inline in the statement instead of calling a function for each row.
        strftimeServidor(),
        // SQLite's two-argument max() and min(): NULL when either value is NULL (the server's
        // GREATEST and LEAST leave a NULL out). Not strict, so that the server writes them inline.
        QStringLiteral("DO $$ DECLARE t text; BEGIN FOREACH t IN ARRAY ARRAY['integer', 'bigint', 'double "
                       "precision', 'text', 'citext'] LOOP "
                       "EXECUTE format('CREATE OR REPLACE FUNCTION ubr_mayor(a %1$s, b %1$s) RETURNS %1$s "
                       "LANGUAGE sql IMMUTABLE AS $f$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE "
                       "GREATEST(a, b) END $f$', t); "
                       "EXECUTE format('CREATE OR REPLACE FUNCTION ubr_menor(a %1$s, b %1$s) RETURNS %1$s "
                       "LANGUAGE sql IMMUTABLE AS $f$ SELECT CASE WHEN a IS NULL OR b IS NULL THEN NULL ELSE "
                       "LEAST(a, b) END $f$', t); END LOOP; END $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ubr_entero(x double precision) RETURNS bigint LANGUAGE sql "
            "IMMUTABLE STRICT AS $$ SELECT trunc(x)::bigint $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_entero(x numeric) RETURNS bigint LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT trunc(x)::bigint $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_entero(x bigint) RETURNS bigint LANGUAGE sql "
                       "IMMUTABLE STRICT AS $$ SELECT x $$"),
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ubr_entero(x text) RETURNS bigint LANGUAGE sql "
            "IMMUTABLE STRICT AS $$ SELECT COALESCE(substring(x from '^\\s*[-+]?[0-9]+')::bigint, 0) $$"),
        // A real as SQLite writes it (15 digits, ".0" when whole). Not strict (NULL gives NULL all the
        // same), so that the server writes it inline.
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_texto(x double precision) RETURNS text LANGUAGE sql "
                       "IMMUTABLE AS $$ SELECT CASE WHEN x = trunc(x) AND abs(x) < 1e15 THEN "
                       "trunc(x)::numeric::text || '.0' ELSE trim_scale(round(x::numeric, 14 - "
                       "floor(log(abs(x)::numeric))::integer))::text END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_texto(x integer) RETURNS text LANGUAGE sql IMMUTABLE "
                       "STRICT AS $$ SELECT x::text $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_texto(x numeric) RETURNS text LANGUAGE sql IMMUTABLE "
                       "AS $$ SELECT ubr_texto(x::double precision) $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_texto(x boolean) RETURNS text LANGUAGE sql IMMUTABLE "
                       "STRICT AS $$ SELECT CASE WHEN x THEN '1' ELSE '0' END $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_texto(x bigint) RETURNS text LANGUAGE sql IMMUTABLE "
                       "STRICT AS $$ SELECT x::text $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_texto(x text) RETURNS text LANGUAGE sql IMMUTABLE "
                       "STRICT AS $$ SELECT x $$"),
        // SQLite rounds halves away from zero; the server's round() of a double rounds them to even.
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_round(x double precision) RETURNS double precision "
                       "LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT round(x::numeric)::double precision $$"),
        QStringLiteral("CREATE OR REPLACE FUNCTION ubr_round(x double precision, n integer) RETURNS double "
                       "precision LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT round(x::numeric, n)::double "
                       "precision $$"),
        // SUM of whole numbers stays a whole number, as in SQLite (the server's gives numeric).
        QStringLiteral(
            "CREATE OR REPLACE FUNCTION ubr_suma(a bigint, x bigint) RETURNS bigint LANGUAGE sql "
            "IMMUTABLE AS $$ SELECT CASE WHEN x IS NULL THEN a WHEN a IS NULL THEN x ELSE a + x END $$"),
        QStringLiteral(
            "DO $$ BEGIN "
            "IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'ubr_sum' AND pronamespace = "
            "current_schema()::regnamespace) THEN "
            "CREATE AGGREGATE ubr_sum(bigint) (SFUNC = ubr_suma, STYPE = bigint); "
            "CREATE AGGREGATE ubr_sum(double precision) (SFUNC = float8pl, STYPE = double precision); "
            "CREATE AGGREGATE ubr_avg(double precision) (SFUNC = float8_accum, STYPE = double "
            "precision[], FINALFUNC = float8_avg, INITCOND = '{0,0,0}'); "
            "CREATE AGGREGATE ubr_total(double precision) (SFUNC = float8pl, STYPE = double "
            "precision, INITCOND = '0'); "
            "END IF; END $$"),
    };
}

} // namespace ubrenova

namespace ubrenova {

namespace {

// Functions of the server and of the program that only compute a value from their arguments and
// the data read. Anything else is refused by name.
const QSet<QString>& funcionesSinEfectos()
{
    // Names are in lower case because piezasServidor lowers unquoted names. A quoted name keeps
    // its case, so it matches only when it is written in lower case.
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char* p :
             {// numbers
              "abs", "ceil", "ceiling", "floor", "round", "trunc", "sign", "sqrt", "cbrt", "power", "pow",
              "exp", "ln", "log", "log10", "mod", "div", "greatest", "least", "coalesce", "nullif",
              "width_bucket",
              // text
              "length", "char_length", "character_length", "octet_length", "lower", "upper", "initcap",
              "substr", "substring", "replace", "trim", "btrim", "ltrim", "rtrim", "lpad", "rpad", "left",
              "right", "concat", "concat_ws", "position", "strpos", "split_part", "repeat", "reverse",
              "translate", "chr", "ascii", "md5", "format", "quote_literal", "quote_ident", "regexp_replace",
              "regexp_match", "regexp_matches", "regexp_split_to_array", "starts_with", "to_hex",
              // days and times
              "to_char", "to_date", "to_number", "to_timestamp", "date_part", "date_trunc", "extract", "age",
              "make_date", "make_interval", "justify_days", "now", "isfinite",
              // aggregates and windows
              "count", "sum", "avg", "min", "max", "string_agg", "array_agg", "bool_and", "bool_or", "every",
              "stddev", "stddev_samp", "stddev_pop", "variance", "var_samp", "var_pop", "percentile_cont",
              "percentile_disc", "mode", "corr", "row_number", "rank", "dense_rank", "percent_rank",
              "cume_dist", "ntile", "lag", "lead", "first_value", "last_value", "nth_value",
              // rows, arrays and types
              // the session, read only
              "current_schema", "current_schemas", "current_database", "current_user", "session_user",
              "version", "to_regclass", "pg_backend_pid", "unnest", "array_length", "array_to_string",
              "cardinality", "generate_series", "pg_typeof", "cast", "bigint", "int", "int4", "int8",
              "integer", "smallint", "float4", "float8", "real", "double", "numeric", "decimal", "text",
              "varchar", "char", "character", "varying", "bool", "boolean", "date", "timestamp",
              "timestamptz", "time", "interval", "citext",
              // the program's own
              "ubr_entero", "ubr_texto", "ubr_date", "ubr_strftime", "ubr_round", "ubr_sum", "ubr_suma",
              "ubr_mayor", "ubr_menor", "ubr_total", "ubr_avg"})
            s.insert(QString::fromLatin1(p));
        return s;
    }();
    return f;
}

// Words of SQL that may stand before "(" without calling anything.
const QSet<QString>& palabrasAntesDeParentesis()
{
    // Consulted only for unquoted words: a quoted name before "(" is treated as a call.
    static const QSet<QString> f = [] {
        QSet<QString> s;
        for (const char* p :
             {"select", "from",      "join",   "where", "and",       "or",        "not",         "in",
              "exists", "any",       "all",    "some",  "as",        "on",        "using",       "values",
              "over",   "filter",    "within", "group", "by",        "having",    "when",        "then",
              "else",   "case",      "row",    "array", "lateral",   "distinct",  "union",       "intersect",
              "except", "limit",     "offset", "is",    "between",   "like",      "ilike",       "similar",
              "escape", "partition", "order",  "with",  "recursive", "to",        "overlay",     "collate",
              "asc",    "desc",      "rows",   "range", "preceding", "following", "end",         "fetch",
              "first",  "next",      "only",   "cross", "inner",     "left",      "right",       "full",
              "outer",  "natural",   "nulls",  "last",  "at",        "zone",      "materialized"})
            s.insert(QString::fromLatin1(p));
        return s;
    }();
    return f;
}

bool inicioDeNombre(QChar c)
{
    // Any code unit from 0x80 up counts, so names with accents or other scripts are read whole.
    return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80;
}

bool restoDeNombre(QChar c)
{
    // "$" may continue a name but not start one. A leading "$" opens a dollar-quoted body or is
    // kept as a symbol.
    return inicioDeNombre(c) || c.isDigit() || c == QLatin1Char('$');
}

// A token of the server's SQL that matters here: a name (plain or quoted) or a symbol.
struct Pieza
{
    enum { Nombre, Citado, Signo } clase;
    QString texto;
};

// The text cut as the server's own reader cuts it, leaving out blanks, comments and constants.
QVector<Pieza> piezasServidor(const QString& s)
{
    // Only names and symbols are kept. Blanks, comments, string constants, dollar-quoted bodies
    // and numbers are skipped, so a name inside a string never looks like a call. Unquoted names
    // are lowered, and quoted ones keep their text with doubled quotes undone.
    QVector<Pieza> r;
    const qsizetype n = s.size();
    const auto hasta = [&](qsizetype desde, QChar comilla, bool barras) {
        // The index just past the closing quote of a string or quoted name that starts at `desde`.
        qsizetype j = desde + 1;
        while (j < n) {
            // In an E'...' string a backslash also skips the next character, so E'a\'b' is one
            // string. An unclosed quote runs to the end of the text.
            if (barras && s.at(j) == QLatin1Char('\\')) {
                j += 2;
                continue;
            }
            if (s.at(j) == comilla) {
                if (j + 1 < n && s.at(j + 1) == comilla) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar sig = i + 1 < n ? s.at(i + 1) : QChar();
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && sig == QLatin1Char('-')) {
            const qsizetype fin = s.indexOf(QLatin1Char('\n'), i);
            i = fin < 0 ? n : fin + 1;
        } else if (c == QLatin1Char('/') && sig == QLatin1Char('*')) {
            int nivel = 0; // the server's comments nest
            qsizetype j = i;
            while (j < n) {
                if (s.at(j) == QLatin1Char('/') && j + 1 < n && s.at(j + 1) == QLatin1Char('*')) {
                    ++nivel;
                    j += 2;
                } else if (s.at(j) == QLatin1Char('*') && j + 1 < n && s.at(j + 1) == QLatin1Char('/')) {
                    j += 2;
                    if (--nivel == 0) break;
                } else {
                    ++j;
                }
            }
            // An unclosed comment swallows the rest of the text.
            i = j;
        } else if (c == QLatin1Char('\'')) {
            i = hasta(i, c, false);
        } else if ((c == QLatin1Char('e') || c == QLatin1Char('E')) && sig == QLatin1Char('\'')) {
            // An E'...' string: its opening quote is at i + 1.
            i = hasta(i + 1, sig, true);
        } else if ((c == QLatin1Char('u') || c == QLatin1Char('U')) && sig == QLatin1Char('&') && i + 2 < n &&
                   (s.at(i + 2) == QLatin1Char('\'') || s.at(i + 2) == QLatin1Char('"'))) {
            // U&'...' is skipped like a string; U&"..." becomes a quoted name made of the raw text
            // between its quotes.
            const qsizetype fin = hasta(i + 2, s.at(i + 2), false);
            if (s.at(i + 2) == QLatin1Char('"'))
                r.append({Pieza::Citado,
                          s.mid(i + 3, fin - i - 4).replace(QStringLiteral("\"\""), QStringLiteral("\""))});
            i = fin;
        } else if (c == QLatin1Char('"')) {
            const qsizetype fin = hasta(i, c, false);
            r.append({Pieza::Citado,
                      s.mid(i + 1, fin - i - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""))});
            i = fin;
        } else if (c == QLatin1Char('$') && (sig == QLatin1Char('$') || inicioDeNombre(sig))) {
            // $$ or $tag$ opens a body that ends at the same tag, and everything up to it is
            // skipped; an unclosed one runs to the end. A "$" that does not form a tag is kept as
            // a symbol.
            qsizetype j = i + 1;
            while (j < n && s.at(j) != QLatin1Char('$') && restoDeNombre(s.at(j)) &&
                   s.at(j) != QLatin1Char('$'))
                ++j;
            if (j < n && s.at(j) == QLatin1Char('$')) {
                const QString etiqueta = s.mid(i, j - i + 1);
                const qsizetype fin = s.indexOf(etiqueta, j + 1);
                i = fin < 0 ? n : fin + etiqueta.size();
            } else {
                r.append({Pieza::Signo, QStringLiteral("$")});
                ++i;
            }
        } else if (inicioDeNombre(c)) {
            qsizetype j = i + 1;
            while (j < n && restoDeNombre(s.at(j)))
                ++j;
            r.append({Pieza::Nombre, s.mid(i, j - i).toLower()});
            i = j;
        } else if (c.isDigit()) {
            // Letters, points and underscores glued to a number are skipped with it, so the e of
            // 1e5 is not taken for a name.
            qsizetype j = i + 1;
            while (j < n &&
                   (s.at(j).isLetterOrNumber() || s.at(j) == QLatin1Char('.') || s.at(j) == QLatin1Char('_')))
                ++j;
            i = j;
        } else {
            r.append({Pieza::Signo, QString(c)});
            ++i;
        }
    }
    return r;
}

} // namespace

QString PrimeraPalabra(const QString& sqlServidor)
{
    // Lower case, past any leading blanks and comments. Empty when the first piece is a symbol or
    // a quoted name, or when there is none.
    const QVector<Pieza> p = piezasServidor(sqlServidor);
    return !p.isEmpty() && p.first().clase == Pieza::Nombre ? p.first().texto : QString();
}

QStringList LlamadasNoPermitidas(const QString& sqlServidor)
{
    // Each name directly followed by "(" is a candidate call. An unqualified name is allowed when
    // it is in funcionesSinEfectos or, unquoted, in palabrasAntesDeParentesis. A qualified name is
    // allowed only as pg_catalog followed by an allowed name. Each refused name is listed once,
    // qualifier included: "g(1) + s.f(2) + g(3)" gives g and s.f.
    const QVector<Pieza> p = piezasServidor(sqlServidor);
    QStringList r;
    for (qsizetype k = 0; k + 1 < p.size(); ++k) {
        if (p.at(k).clase == Pieza::Signo || p.at(k + 1).clase != Pieza::Signo ||
            p.at(k + 1).texto != QLatin1String("("))
            continue;
        const QString& nombre = p.at(k).texto;
        const bool calificado = k >= 2 && p.at(k - 1).texto == QLatin1String(".") &&
                                p.at(k - 1).clase == Pieza::Signo && p.at(k - 2).clase != Pieza::Signo;
        QString escrito = nombre;
        bool permitido = funcionesSinEfectos().contains(nombre);
        if (calificado) {
            escrito = p.at(k - 2).texto + QLatin1Char('.') + nombre;
            permitido = permitido && p.at(k - 2).texto == QLatin1String("pg_catalog");
        } else if (p.at(k).clase == Pieza::Nombre) {
            permitido = permitido || palabrasAntesDeParentesis().contains(nombre);
        }
        if (!permitido && !r.contains(escrito)) r << escrito;
    }
    return r;
}

} // namespace ubrenova
