#pragma once

#include <QString>

class QWidget;

namespace ubrenova::ui {

// The save dialog of a file the program writes: proposes `nombrePropuesto` (a bare name in the
// folder last saved to, at first the user's documents folder) and gives the path chosen, with
// `extension` (".pdf") added when the name typed lacks it; empty when the user cancelled.
QString ElegirArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                             const QString& nombrePropuesto, const QString& extension);

// For a file that already exists, asks "El archivo <nombre> ya existe, ¿desea reemplazarlo?".
// True when it does not exist or the user answered "Sí".
bool ConfirmarReemplazo(QWidget* padre, const QString& ruta);

} // namespace ubrenova::ui
