/*
 * Provides grid-level actions that windows share: confirming a deletion, and exporting a
 * DataGrid's visible rows and columns to an .xlsx file with libxlsxwriter. ExportaExcel2 asks for
 * the path, confirms an overwrite and shows any error. EscribirPlanilla only writes the file and
 * reports failure by throwing std::runtime_error.
 */
#include "platform/GridHelpers.h"

#include "platform/CursorEspera.h"
#include "platform/DataGrid.h"
#include "platform/Dialogs.h"
#include "platform/Formato.h"
#include "platform/Sesion.h"
#include "data/Database.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <xlsxwriter.h>

#include <stdexcept>

namespace ubrenova::ui {

bool BorrarRegistroMy(QWidget* padre, bool hayFila, const std::function<void()>& borrar)
{
    if (!Dialogs::Pregunta(padre, QStringLiteral("¿Confirma la eliminación del registro seleccionado?"),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return false;
    // Confirmation is asked even when there is no row, and the result is true once confirmed,
    // whether or not anything was deleted.
    if (hayFila) borrar();
    return true;
}

void EscribirPlanilla(const QString& ruta, const DataGrid& grilla, const QString& titulo, const QString& tambo)
{
    const QByteArray nombre = QFile::encodeName(ruta);
    lxw_workbook* libro = workbook_new(nombre.constData());
    if (!libro) throw std::runtime_error("No se pudo crear el archivo de la planilla.");
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    format_set_font_name(negrita, "Calibri");
    lxw_format* normal = workbook_add_format(libro);
    format_set_font_name(normal, "Calibri");
    // Empty texts are skipped, so those cells stay blank instead of holding empty strings.
    const auto escribir = [&](int fila, int columna, const QString& texto, lxw_format* f) {
        if (texto.isEmpty()) return;
        worksheet_write_string(hoja, static_cast<lxw_row_t>(fila), static_cast<lxw_col_t>(columna),
                               texto.toUtf8().constData(), f);
    };

    // Layout of the sheet: row 0 holds the title, row 1 holds "Tambo: " followed by the given
    // name, row 2 holds the headers, and data starts at row 3.
    escribir(0, 0, titulo, negrita);
    escribir(1, 0, QStringLiteral("Tambo: ") + tambo, negrita);
    const QList<ColumnaGrilla>& columnas = grilla.columnas();
    for (int c = 0; c < columnas.size(); ++c) {
        const ColumnaGrilla& col = columnas.at(c);
        if (!col.visible) continue;
        // Sheet columns keep the grid's column index, so a hidden column leaves an empty sheet
        // column. A band caption is put before the column title.
        escribir(2, c, col.banda.isEmpty() ? col.titulo : col.banda + QLatin1Char(' ') + col.titulo, negrita);
    }
    int fila = 3;
    const MemTable* tabla = grilla.tabla();
    // Rows come from filasVisibles in its order. Every cell is written as a string, so numbers
    // arrive in the sheet as text.
    for (int f : grilla.filasVisibles()) {
        for (int c = 0; c < columnas.size(); ++c) {
            const ColumnaGrilla& col = columnas.at(c);
            if (!col.visible) continue;
            // The value's own text, not the grid's display format.
            escribir(fila, c, FormatoValor(tabla->valor(f, col.campo)), normal);
        }
        ++fila;
    }
    // libxlsxwriter writes the file only when the workbook is closed, so a failure to save shows
    // up here.
    if (workbook_close(libro) != LXW_NO_ERROR) throw std::runtime_error("No se pudo escribir el archivo de la planilla.");
}

void ExportaExcel2(QWidget* padre, const DataGrid& grilla, const QString& nombreArchivo, const QString& titulo)
{
    QString ruta = Dialogs::ArchivoGuardar(padre, QStringLiteral("Exportación a Excel"),
                                           QStringLiteral("Archivos de Excel (*.xlsx)"), nombreArchivo);
    if (ruta.isEmpty()) return;
    // The extension is added when missing, so the overwrite check looks at the file that will
    // actually be written.
    if (!ruta.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) ruta += QStringLiteral(".xlsx");
    if (QFileInfo::exists(ruta) &&
        MessageDlg(padre, QStringLiteral("El archivo ") + QFileInfo(ruta).fileName() + QStringLiteral(" ya existe, desea reemplazarlo?"),
                   QStringLiteral("Atención"), Dialogs::Icono::Pregunta, {Dialogs::Boton::Si, Dialogs::Boton::No}, 0,
                   {QStringLiteral("Sí"), QStringLiteral("No")}) != Dialogs::Boton::Si)
        return;
    try {
        // The wait cursor lives only inside the try block, so it is gone before the error dialog
        // or the open-file question appears.
        CursorEspera espera;
        // Without an open session, the farm name is left empty.
        EscribirPlanilla(ruta, grilla, titulo, Sesion::abierta() ? Sesion::estado().tambo : QString());
    } catch (const std::exception& e) {
        Dialogs::Error(padre, QString::fromUtf8(e.what()));
        return;
    }
    if (MessageDlg(padre, QStringLiteral("Exportación finalizada. ¿Desea abrir el archivo ahora?"), QStringLiteral("Atención"),
                   Dialogs::Icono::Pregunta, {Dialogs::Boton::Si, Dialogs::Boton::No}, 0,
                   {QStringLiteral("Sí"), QStringLiteral("No")}) == Dialogs::Boton::Si)
        QDesktopServices::openUrl(QUrl::fromLocalFile(ruta));
}

} // namespace ubrenova::ui
