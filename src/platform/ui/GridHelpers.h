#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ubrenova::ui {

class DataGrid;

// Asks "¿Confirma la eliminación del registro seleccionado?" and, on Yes, runs `borrar`; on an
// empty list it neither asks nor deletes. Returns false when the user said No.
bool BorrarRegistroMy(QWidget* padre, bool hayFila, const std::function<void()>& borrar);

// Writes the grid's rows, as shown (sorted and filtered), to a spreadsheet: row 0 the title, row 1
// "Tambo: " + farm, row 2 the column captions (band caption + " " + caption), the data from row 3;
// a hidden column leaves its spreadsheet column empty. Throws std::runtime_error when the file
// cannot be written.
void EscribirPlanilla(const QString& ruta, const DataGrid& grilla, const QString& titulo,
                      const QString& tambo);

// The export of a grid as the user sees it: save dialog (proposing `nombreArchivo`), overwrite
// question, the file, then the offer to open it.
void ExportaExcel2(QWidget* padre, const DataGrid& grilla, const QString& nombreArchivo,
                   const QString& titulo);

} // namespace ubrenova::ui
