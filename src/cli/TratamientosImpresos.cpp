/*
 * Turns a shift's treatment list into the printed "Informe de Tratamientos" and sends it to a PDF
 * file, a printer, or both. ImprimirTratamientos fills an in-memory table from the lines and the
 * treatments already applied in the shift, then adds the heading variables. It lays the report out
 * once with Preparar, and that same prepared report goes first to the PDF and then to the printer.
 * Every failure leaves as an ErrorCli whose message the user can act on.
 */
#include "cli/TratamientosImpresos.h"

#include "cli/CommandsData.h"
#include "data/ArchivoSalida.h"
#include "data/Database.h"
#include "data/Estado.h"
#include "platform/MemTable.h"
#include "platform/ui/report/Reporte.h"
#include "sala/ListaSala.h"
#include "schedule/ui/ImpresoTratamientos.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <stdexcept>

namespace ubrenova::cli {

namespace {
const QString kTitulo = QStringLiteral("Informe de Tratamientos");

// An empty name asks for the system's default printer. A name that matches no printer, or a
// missing default, fails with the installed printer names listed, so the user can pick one for
// --imprimir.
void imprimir(const ui::reporte::Preparado& r, const QString& nombre)
{
    const QPrinterInfo info =
        nombre.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nombre);
    if (info.isNull()) {
        const QStringList hay = QPrinterInfo::availablePrinterNames();
        const QString cuales = hay.isEmpty()
                                   ? QStringLiteral("No hay impresoras instaladas.")
                                   : QStringLiteral("Impresoras: %1.").arg(hay.join(QStringLiteral(", ")));
        throw ErrorCli(
            nombre.isEmpty()
                ? QStringLiteral("No se pudo imprimir: el sistema no tiene una impresora "
                                 "predeterminada (nombre una con --imprimir IMPRESORA). %1")
                      .arg(cuales)
                : QStringLiteral("No se pudo imprimir: no existe la impresora «%1». %2").arg(nombre, cuales));
    }
    QPrinter impresora(info, QPrinter::HighResolution);
    impresora.setDocName(kTitulo);
    if (!ui::reporte::Imprimir(r, impresora))
        throw ErrorCli(QStringLiteral("No se pudo imprimir: la impresora «%1» rechazó el trabajo.")
                           .arg(info.printerName()));
}
} // namespace

void ImprimirTratamientos(const Contexto& c, const Database& db, const Estado& estado, const QDate& fecha,
                          const QString& turno, const QList<LineaInforme>& lineas,
                          const DestinoImpreso& destino)
{
    // The output path is checked before any table is built, so a refused path stops the command
    // with nothing done.
    if (destino.pdf) ExigirSalidaPermitida(c, *destino.pdf);
    ui::MemTable tabla(ui::ColumnasTratamientos());
    tabla.reemplazar(ui::FilasTratamientos(lineas, AplicadosDelTurno(db, fecha, turno)));
    ui::reporte::Variables v = ui::VariablesTratamientos(estado, fecha, turno);
    // The heading the desktop prints: the program with its version, and the farm.
    v.insert(QStringLiteral("VERSION"), QStringLiteral("UbreNova ") + QStringLiteral(UBRENOVA_VERSION));
    v.insert(QStringLiteral("TAMBO"), estado.tambo);
    const ui::reporte::Preparado r = ui::reporte::Preparar(ui::PlantillaTratamientos(destino.completo),
                                                           {{ui::kDatosTratamientos, {&tabla, {}}}}, v);
    if (destino.pdf) {
        try {
            // The export's runtime_error is rethrown as ErrorCli with the PDF path appended; when
            // the export fails, the printer is never reached.
            ui::reporte::ExportarPdf(r, *destino.pdf, kTitulo);
        } catch (const std::runtime_error& e) {
            throw ErrorCli(QString::fromUtf8(e.what()) + QStringLiteral(" (") + *destino.pdf +
                           QLatin1Char(')'));
        }
    }
    if (destino.impresora) imprimir(r, *destino.impresora);
}

} // namespace ubrenova::cli
