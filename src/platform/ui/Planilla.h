#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace ubrenova::ui {

// An .xlsx file being written, one sheet. Numbers and days go in as numbers and dates, shown with the
// spreadsheet's own form of their display format (see FormatoValor), so that they can be summed and
// sorted; every other value goes in as its text. Columns are made wide enough for what they hold
// (a line with a single text, such as a title, does not widen its column).
class EscritorPlanilla
{
public:
    explicit EscritorPlanilla(const QString& ruta); // throws std::runtime_error
    ~EscritorPlanilla();
    EscritorPlanilla(const EscritorPlanilla&) = delete;
    EscritorPlanilla& operator=(const EscritorPlanilla&) = delete;

    // Nothing is written for an empty value.
    void escribir(int fila, int columna, const QVariant& valor, const QString& formato = QString(),
                  bool negrita = false);
    void cerrar(); // throws std::runtime_error

private:
    lxw_format* formato(const QString& codigo, bool negrita);

    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    QHash<QString, lxw_format*> formatos_;
    struct Largo
    {
        int fila, columna, caracteres;
    };
    QList<Largo> largos_; // what each cell shows, for the column widths
};

// The spreadsheet number format that shows `valor` as FormatoValor(valor, formato) does: for days the
// program's short date pattern or the given one; for numbers the sections, decimals and thousands of
// the display format, literal characters quoted. Empty for values written as text or shown as General.
QString FormatoNumeroPlanilla(const QVariant& valor, const QString& formato);

} // namespace ubrenova::ui
