/*
 * Reads PDFs back through the external pdftotext tool, either as laid-out plain text or as a list
 * of words with their page and box. TextosRecortados runs PalabrasPdf once for the whole file,
 * then matches each text element of each prepared page against the words found on the page with
 * the same index. Both readers wait up to a minute and return empty when the tool times out or
 * exits with an error.
 */
#include "support/Pdf.h"

#include "platform/ui/report/Reporte.h"

#include <QProcess>
#include <QRegularExpression>

namespace ubrenova::prueba {

QString TextoPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
    // A timeout or a nonzero exit gives an empty text, the same as a PDF without any text.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QList<PalabraPdf> PalabrasPdf(const QString& ruta)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), ruta, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Matches either a page start, which only advances the page counter, or one word with its four
    // coordinates and its text.
    static const QRegularExpression elemento(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    // PDF points to report pixels (96 per inch).
    constexpr double k = 96.0 / 72.0;
    QList<PalabraPdf> r;
    // Starts at -1 so that the first page marker makes it 0, the 0-based page PalabraPdf expects.
    int pagina = -1;
    auto it = elemento.globalMatch(html);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QStringLiteral("<page"))) {
            ++pagina;
            continue;
        }
        QString texto = m.captured(5);
        // "&amp;" is replaced last, so "&amp;lt;" becomes "&lt;" and not "<".
        texto.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        // For example, xMin 72 and yMin 36 points become a top left corner of 96 by 48 pixels.
        r << PalabraPdf{pagina, texto,
                        QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * k,
                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * k)};
    }
    return r;
}

QStringList TextosRecortados(const ui::reporte::Preparado& r, const QString& pdf)
{
    using ui::reporte::Elemento;
    const QList<PalabraPdf> palabras = PalabrasPdf(pdf);
    QStringList recortados;
    for (int i = 0; i < r.paginas.size(); ++i) {
        for (const Elemento& e : r.paginas.at(i).elementos) {
            if (e.tipo != Elemento::Tipo::Texto || e.texto.trimmed().isEmpty()) continue;
            // The box as drawn on the sheet, with a pixel of leeway for the glyphs' own bounds.
            const QRectF caja =
                QRectF(e.r.topLeft() * r.escala, e.r.bottomRight() * r.escala).adjusted(-1.5, -1.5, 1.5, 1.5);
            QStringList faltan =
                e.texto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // Each word inside the box removes only one occurrence, so a word written twice in the
            // text needs two words inside the box. A word counts only if its whole box lies in the
            // cell.
            for (const PalabraPdf& w : palabras)
                if (w.pagina == i && caja.contains(w.caja)) faltan.removeOne(w.texto);
            if (!faltan.isEmpty())
                recortados << QStringLiteral("página %1: \"%2\" (fuera de su casilla: %3)")
                                  .arg(i + 1)
                                  .arg(e.texto, faltan.join(QLatin1Char(' ')));
        }
    }
    return recortados;
}

} // namespace ubrenova::prueba
