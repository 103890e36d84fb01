/*
 * Writes a one-sheet .xlsx file through libxlsxwriter. escribir stores each value as a date,
 * number or text cell, turning its display format into a spreadsheet number format with
 * FormatoNumeroPlanilla and reusing one format object per code and weight. It also records how
 * many characters each cell shows. cerrar must come last: it sets column widths from those lengths
 * and closes the workbook, throwing on failure; the destructor only closes a workbook that cerrar
 * has not.
 */
#include "platform/ui/Planilla.h"

#include "data/Region.h"
#include "platform/Formato.h"

#include <QDate>
#include <QFile>
#include <QStringList>

#include <xlsxwriter.h>

#include <algorithm>
#include <stdexcept>

namespace ubrenova::ui {

namespace {

bool esFecha(const QVariant& v)
{
    return v.metaType().id() == QMetaType::QDate || v.metaType().id() == QMetaType::QDateTime;
}

QString literal(const QString& texto)
{
    if (texto.isEmpty()) return {};
    // Inner quotes are dropped because they would end the quoted run; empty text gives nothing
    // rather than an empty "" pair.
    return QLatin1Char('"') + QString(texto).remove(QLatin1Char('"')) + QLatin1Char('"');
}

// One section of a display format ("#,##0.00", "0.0 %") in the spreadsheet's notation: the same
// digits, decimals and grouping, every other character quoted so that "%" does not multiply by 100.
QString seccion(const QString& s)
{
    const int punto = static_cast<int>(s.indexOf(QLatin1Char('.')));
    const QString entera = punto >= 0 ? s.left(punto) : s;
    const QString decimal = punto >= 0 ? s.mid(punto + 1) : QString();
    // A section with no digit placeholder, such as "—", is written whole as literal text.
    if (!entera.contains(QLatin1Char('0')) && !entera.contains(QLatin1Char('#')) &&
        !decimal.contains(QLatin1Char('0')) && !decimal.contains(QLatin1Char('#')))
        return literal(s);
    QString prefijo, sufijo;
    int enteros = 0, minimos = 0, maximos = 0;
    // Example "$ #,##0.00": prefijo "$ ", enteros 1, grouping; decimals "00" give minimos 2,
    // maximos 2, so the result is "$ " quoted then #,##0.00. For "0.0 %" the suffix " %" is
    // quoted, giving 0.0 then " %".
    for (const QChar c : entera) {
        if (c == QLatin1Char('0'))
            ++enteros;
        else if (c != QLatin1Char('#') && c != QLatin1Char(','))
            prefijo += c;
    }
    for (const QChar c : decimal) {
        if (c == QLatin1Char('0')) {
            ++minimos;
            ++maximos;
        } else if (c == QLatin1Char('#')) {
            ++maximos;
        } else {
            sufijo += c;
        }
    }
    // Without a zero before the point the integer part is "#", so a zero integer shows no digit.
    QString digitos = enteros == 0 ? QStringLiteral("#") : QString(enteros, QLatin1Char('0'));
    // With grouping the integer part becomes #,##0 whatever its count of zeros.
    if (entera.contains(QLatin1Char(','))) digitos = QStringLiteral("#,##") + digitos.right(1);
    // Required decimals come before optional ones: "0.0#" gives .0#.
    if (maximos > 0)
        digitos += QLatin1Char('.') + QString(minimos, QLatin1Char('0')) +
                   QString(maximos - minimos, QLatin1Char('#'));
    return literal(prefijo) + digitos + literal(sufijo);
}

QString formatoNumero(const QString& formato)
{
    // The "%…n" form: "%.1n" has punto 1 and reads "1" between point and "n", giving #,##0.0; "%n"
    // has no point and takes 2 decimals.
    if (formato.startsWith(QLatin1Char('%')) && formato.endsWith(QLatin1Char('n'))) {
        const int punto = static_cast<int>(formato.indexOf(QLatin1Char('.')));
        const int decimales = punto >= 0 ? formato.mid(punto + 1, formato.size() - punto - 2).toInt() : 2;
        return decimales > 0 ? QStringLiteral("#,##0.") + QString(decimales, QLatin1Char('0'))
                             : QStringLiteral("#,##0");
    }
    // Sections are positive;negative;zero; any beyond the third are ignored.
    const QStringList s = formato.split(QLatin1Char(';'));
    if (s.size() == 1) return seccion(s.at(0));
    const QString positivo = seccion(s.at(0));
    // An empty negative section shows the positive one with its sign, as on screen.
    QString r =
        positivo + QLatin1Char(';') + (s.at(1).isEmpty() ? QLatin1Char('-') + positivo : seccion(s.at(1)));
    // Example "0.0;" becomes 0.0;-0.0.
    if (s.size() >= 3) r += QLatin1Char(';') + seccion(s.at(2));
    return r;
}

QString formatoFecha(const QString& patron)
{
    QString p = patron;
    // A given pattern keeps its order but takes the first separator found in the regional pattern
    // ("dd/MM/yy" under "dd.MM.yyyy" becomes "dd.MM.yy"), "/" when none is found.
    if (p.isEmpty()) {
        p = PatronFechaCorta();
    } else {
        QString separador = QStringLiteral("/");
        for (const QChar c : PatronFechaCorta())
            if (c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.')) {
                separador = c;
                break;
            }
        p.replace(QLatin1Char('/'), separador);
    }
    // Qt writes the month with "M"; the spreadsheet with "m" (minutes never appear in a day).
    return p.replace(QLatin1Char('M'), QLatin1Char('m'));
}

} // namespace

QString FormatoNumeroPlanilla(const QVariant& valor, const QString& formato)
{
    // Empty codes mean the General format.
    if (!valor.isValid() || valor.isNull()) return {};
    if (esFecha(valor)) return formatoFecha(formato);
    if (EsNumero(valor) && !formato.isEmpty()) return formatoNumero(formato);
    return {};
}

EscritorPlanilla::EscritorPlanilla(const QString& ruta)
{
    libro_ = workbook_new(QFile::encodeName(ruta).constData());
    if (!libro_) throw std::runtime_error("No se pudo crear el archivo de la planilla.");
    // A null name lets the library give the sheet its default name.
    hoja_ = workbook_add_worksheet(libro_, nullptr);
}

EscritorPlanilla::~EscritorPlanilla()
{
    if (libro_) workbook_close(libro_);
}

lxw_format* EscritorPlanilla::formato(const QString& codigo, bool negrita)
{
    const QString clave = (negrita ? QStringLiteral("N") : QStringLiteral("_")) + codigo;
    // The "N" or "_" prefix keeps bold and plain formats of the same code apart; a missing key
    // yields nullptr.
    if (lxw_format* f = formatos_.value(clave)) return f;
    lxw_format* f = workbook_add_format(libro_);
    format_set_font_name(f, "Calibri");
    if (negrita) format_set_bold(f);
    if (!codigo.isEmpty()) format_set_num_format(f, codigo.toUtf8().constData());
    formatos_.insert(clave, f);
    return f;
}

void EscritorPlanilla::escribir(int fila, int columna, const QVariant& valor, const QString& formatoValor,
                                bool negrita)
{
    // Computed for every kind of value because its length sizes the column even for numbers and
    // dates.
    const QString texto = FormatoValor(valor, formatoValor);
    const auto f = static_cast<lxw_row_t>(fila);
    const auto c = static_cast<lxw_col_t>(columna);
    lxw_format* estilo = formato(FormatoNumeroPlanilla(valor, formatoValor), negrita);
    if (esFecha(valor)) {
        const QDate d =
            valor.metaType().id() == QMetaType::QDate ? valor.toDate() : valor.toDateTime().date();
        // An invalid date writes nothing and records no width.
        if (!d.isValid()) return;
        lxw_datetime dia{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(hoja_, f, c, &dia, estilo);
    } else if (EsNumero(valor) && !valor.isNull()) {
        worksheet_write_number(hoja_, f, c, valor.toDouble(), estilo);
    } else {
        if (texto.isEmpty()) return;
        worksheet_write_string(hoja_, f, c, texto.toUtf8().constData(), estilo);
    }
    // Capped at 50 so one long text cannot make a very wide column.
    largos_.append({fila, columna, static_cast<int>(std::min<qsizetype>(texto.size(), 50))});
}

void EscritorPlanilla::cerrar()
{
    // Counting cells per row tells one-cell lines (title, farm) apart: they only size a column
    // that no several-cell line reaches. Example: a 40-character title in column 0 and data of at
    // most 10 give width 12.
    QMap<int, int> celdasPorFila;
    for (const Largo& l : largos_)
        ++celdasPorFila[l.fila];
    QMap<int, int> anchos, anchosSolos; // column -> characters, from lines of several cells / of one
    for (const Largo& l : largos_) {
        int& ancho = celdasPorFila.value(l.fila) > 1 ? anchos[l.columna] : anchosSolos[l.columna];
        ancho = std::max(ancho, l.caracteres);
    }
    for (auto it = anchosSolos.cbegin(); it != anchosSolos.cend(); ++it)
        if (!anchos.contains(it.key())) anchos.insert(it.key(), it.value());
    // Width is the longest text plus 2, at least 8.
    for (auto it = anchos.cbegin(); it != anchos.cend(); ++it)
        worksheet_set_column(hoja_, static_cast<lxw_col_t>(it.key()), static_cast<lxw_col_t>(it.key()),
                             std::max(8, it.value() + 2), nullptr);
    // libro_ is cleared before closing so the destructor does not close it again when the close
    // fails and throws.
    lxw_workbook* libro = libro_;
    libro_ = nullptr;
    if (workbook_close(libro) != LXW_NO_ERROR)
        throw std::runtime_error("No se pudo escribir el archivo de la planilla.");
}

} // namespace ubrenova::ui
