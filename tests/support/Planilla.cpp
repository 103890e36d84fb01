/*
 * Reads the cells of the first worksheet of an .xlsx file with libzip and QXmlStreamReader. The
 * shared strings and the number format of each cell style are read first, and then sheet1.xml is
 * walked. Each value element, or inline text element, becomes a CeldaPlanilla keyed by its cell
 * reference. LeerPlanilla keeps only the values. A missing archive entry is read as empty data
 * rather than reported as an error.
 */
#include "support/Planilla.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace ubrenova::prueba {

namespace {

// Returns the whole entry, sized from zip_stat; empty when the entry is absent or cannot be
// opened.
QByteArray entrada(zip_t* z, const char* nombre)
{
    zip_stat_t st;
    if (zip_stat(z, nombre, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(z, nombre, 0);
    if (!f) return {};
    QByteArray datos(static_cast<qsizetype>(st.size), '\0');
    zip_fread(f, datos.data(), st.size);
    zip_fclose(f);
    return datos;
}

// Keeps the strings in file order, so a cell with t="s" and value n reads entry n. The runs of one
// string (several t elements inside one si) are joined.
QStringList compartidas(zip_t* z)
{
    QStringList r;
    QXmlStreamReader x(entrada(z, "xl/sharedStrings.xml"));
    QString actual;
    bool enSi = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QStringLiteral("si")) {
            enSi = true;
            actual.clear();
        } else if (x.isStartElement() && x.name() == QStringLiteral("t") && enSi) {
            actual += x.readElementText();
        } else if (x.isEndElement() && x.name() == QStringLiteral("si")) {
            r << actual;
            enSi = false;
        }
    }
    return r;
}

// The number format code of each cell style (the "s" attribute of a cell).
QStringList formatosDeEstilos(zip_t* z)
{
    // Starts from built-in format ids; numFmt elements in the file add ids or replace them, and an
    // unknown id gives "?".
    QMap<int, QString> codigos{{0, "General"},  {1, "0"},  {2, "0.00"},   {3, "#,##0"},
                               {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"}, {14, "mm-dd-yy"}};
    QStringList r;
    QXmlStreamReader x(entrada(z, "xl/styles.xml"));
    // Counts xf elements only inside cellXfs, so a position in the list equals the style index in
    // a cell's "s" attribute.
    bool enCeldas = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QStringLiteral("numFmt")) {
            codigos.insert(x.attributes().value(QStringLiteral("numFmtId")).toInt(),
                           x.attributes().value(QStringLiteral("formatCode")).toString());
        } else if (x.isStartElement() && x.name() == QStringLiteral("cellXfs")) {
            enCeldas = true;
        } else if (x.isEndElement() && x.name() == QStringLiteral("cellXfs")) {
            enCeldas = false;
        } else if (enCeldas && x.isStartElement() && x.name() == QStringLiteral("xf")) {
            r << codigos.value(x.attributes().value(QStringLiteral("numFmtId")).toInt(), QStringLiteral("?"));
        }
    }
    return r;
}

} // namespace

QMap<QString, CeldaPlanilla> LeerCeldas(const QString& ruta)
{
    QMap<QString, CeldaPlanilla> celdas;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    // A file that cannot be opened as a zip archive gives an empty map.
    if (!z) return celdas;
    const QStringList textos = compartidas(z);
    const QStringList estilos = formatosDeEstilos(z);
    QXmlStreamReader x(entrada(z, "xl/worksheets/sheet1.xml"));
    QString ref, tipo;
    int estilo = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QStringLiteral("c")) {
            // These are kept until the cell's value element; a missing "s" reads as style 0.
            ref = x.attributes().value(QStringLiteral("r")).toString();
            tipo = x.attributes().value(QStringLiteral("t")).toString();
            estilo = x.attributes().value(QStringLiteral("s")).toInt();
        } else if (x.isStartElement() &&
                   (x.name() == QStringLiteral("v") || x.name() == QStringLiteral("t"))) {
            // Inline strings (a t element) are never numbers.
            const bool enLinea = x.name() == QStringLiteral("t");
            const QString v = x.readElementText();
            CeldaPlanilla c;
            // No t, or t="n", marks a number; "s", "str" or another type marks a text.
            c.numero = !enLinea && (tipo.isEmpty() || tipo == QStringLiteral("n"));
            // For example, t="s" with value "3" gives the fourth shared string; an index past the
            // end gives an empty text.
            c.valor = tipo == QStringLiteral("s") ? textos.value(v.toInt()) : v;
            // A style index past the end of the list reads as "General".
            c.formato = estilos.value(estilo, QStringLiteral("General"));
            // A cell without any value element is never inserted; a repeated reference keeps its
            // last value.
            celdas.insert(ref, c);
        }
    }
    zip_close(z);
    return celdas;
}

QMap<QString, QString> LeerPlanilla(const QString& ruta)
{
    QMap<QString, QString> r;
    const QMap<QString, CeldaPlanilla> celdas = LeerCeldas(ruta);
    for (auto it = celdas.cbegin(); it != celdas.cend(); ++it)
        r.insert(it.key(), it->valor);
    return r;
}

} // namespace ubrenova::prueba
