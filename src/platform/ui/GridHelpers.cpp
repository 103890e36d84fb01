/*
 * Confirms and runs a record deletion, and exports a grid to an .xlsx file as it is shown.
 * ExportaExcel2 asks for the path and the overwrite, then calls EscribirPlanilla under a wait
 * cursor and turns any std::exception into an error dialog. EscribirPlanilla fills an
 * EscritorPlanilla row by row and closes it last.
 */
#include "platform/ui/GridHelpers.h"

#include "platform/ui/ArchivoGuardar.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Membrete.h"
#include "platform/ui/Planilla.h"

#include <QDesktopServices>
#include <QUrl>

#include <stdexcept>

namespace ubrenova::ui {

bool BorrarRegistroMy(QWidget* padre, bool hayFila, const std::function<void()>& borrar)
{
    // Nothing to delete: no question about a record that is not there.
    if (!hayFila) return true;
    if (!Dialogs::Pregunta(padre, QStringLiteral("¿Confirma la eliminación del registro seleccionado?"),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return false;
    borrar();
    return true;
}

void EscribirPlanilla(const QString& ruta, const DataGrid& grilla, const QString& titulo,
                      const QString& tambo)
{
    EscritorPlanilla planilla(ruta);
    planilla.escribir(0, 0, titulo, QString(), true);
    planilla.escribir(1, 0, QStringLiteral("Tambo: ") + tambo, QString(), true);
    const QList<ColumnaGrilla>& columnas = grilla.columnas();
    // The sheet column is the grid's column index c, so a skipped hidden column leaves a gap
    // instead of shifting later columns left.
    for (int c = 0; c < columnas.size(); ++c) {
        const ColumnaGrilla& col = columnas.at(c);
        if (!col.visible) continue;
        planilla.escribir(2, c, col.banda.isEmpty() ? col.titulo : col.banda + QLatin1Char(' ') + col.titulo,
                          QString(), true);
    }
    int fila = 3;
    const MemTable* tabla = grilla.tabla();
    for (int f : grilla.filasVisibles()) {
        for (int c = 0; c < columnas.size(); ++c) {
            const ColumnaGrilla& col = columnas.at(c);
            if (!col.visible) continue;
            // Numbers and days as such, shown with the grid's display format.
            planilla.escribir(fila, c, tabla->valor(f, col.campo), col.formato);
        }
        ++fila;
    }
    // Only this call reports a failed write; if an earlier step throws, the writer's destructor
    // still closes the workbook.
    planilla.cerrar();
}

void ExportaExcel2(QWidget* padre, const DataGrid& grilla, const QString& nombreArchivo,
                   const QString& titulo)
{
    const QString ruta = ElegirArchivoGuardar(padre, QStringLiteral("Exportación a Excel"),
                                              QStringLiteral("Archivos de Excel (*.xlsx)"), nombreArchivo,
                                              QStringLiteral(".xlsx"));
    // An empty path is a cancelled dialog.
    if (ruta.isEmpty() || !ConfirmarReemplazo(padre, ruta)) return;
    try {
        // Scoped to the try block, so the cursor is restored before either the error dialog or the
        // open question appears.
        CursorEspera espera;
        EscribirPlanilla(ruta, grilla, titulo, Membrete::tambo().value_or(QString()));
    } catch (const std::exception& e) {
        Dialogs::Error(padre, QString::fromUtf8(e.what()));
        // No offer to open a file that failed.
        return;
    }
    if (ConfirmarSiNo(padre, QStringLiteral("Exportación finalizada. ¿Desea abrir el archivo ahora?")))
        QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

} // namespace ubrenova::ui
