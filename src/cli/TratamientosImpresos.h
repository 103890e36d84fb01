#pragma once

#include "cli/CliContext.h"
#include "schedule/InformeTratamientos.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace ubrenova {
class Database;
struct Estado;
} // namespace ubrenova

namespace ubrenova::cli {

// Where `tratamientos` puts its list on paper: a PDF file, a printer (an empty name: the system's
// default), or both; the window's "Reporte completo" layout or its "Reporte".
struct DestinoImpreso
{
    std::optional<QString> pdf;
    std::optional<QString> impresora;
    bool completo = false;
    bool hay() const { return pdf || impresora; }
};

// Takes "--imprimir [IMPRESORA]" out of the arguments: its printer name is optional, so it is read
// here, before the options with a value that must follow them.
QStringList SepararImprimir(const QStringList& args, std::optional<QString>& impresora);

// Whether the command line asks for a printed page, which needs the GUI library's fonts.
bool PideImpreso(const QStringList& args);

// ubrenova-cli hands a command that prints over to its companion program ubrenova-cli-impreso
// (beside it, or in ../libexec/ubrenova when installed), which alone links the GUI libraries;
// the variable tells the companion the folder of the ubrenova-cli that called it. Returns only
// when the companion cannot be started (exit status 1, the reason said).
inline constexpr char kVariableCarpetaCli[] = "UBRENOVA_CLI_CARPETA";
int PasarAlImpresor(int argc, char** argv);

// Lays the shift's list out as the "Informe de Tratamientos" window prints it and writes the PDF
// (whole or not at all) and/or sends it to the printer. Throws ErrorCli saying why it failed.
void ImprimirTratamientos(const Contexto& c, const Database& db, const Estado& estado, const QDate& fecha,
                          const QString& turno, const QList<LineaInforme>& lineas,
                          const DestinoImpreso& destino);

} // namespace ubrenova::cli
