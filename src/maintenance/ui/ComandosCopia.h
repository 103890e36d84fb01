#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ubrenova {
class Database;
}

namespace ubrenova::ui {

// The file dialogs' name for backup archives, the one the desktop gives their file type.
inline const QString kFiltroCopia = QStringLiteral("Copia de seguridad de UbreNova (*.ubrenova)");

// What the backup commands need of the program's frame; the program fills it in.
struct MarcoCopia
{
    QWidget* ventana = nullptr;           // the frame: owner of the questions and messages
    Database* db = nullptr;               // the farm open
    QString archivoBase;                  // its database file, the one a restore replaces
    QString carpetaConfig;                // where the automatic backup's settings are kept
    std::function<void()> cerrarVentanas; // closes every child window, with the reads it keeps open
    std::function<void()> baseCambiada;   // after a restore: whatever shows the farm reads it again
};

// "Sistema" > "Copia de seguridad": the manual backup, the restore, and the automatic backup
// offered when the program closes.
void GuardarCopiaSeguridad(const MarcoCopia& marco);
// Without `archivo` the restore asks for the archive in a file dialog; with it (a file opened from
// the file manager) it asks whether to restore that one.
void RecuperarCopiaSeguridad(const MarcoCopia& marco, const QString& archivo = QString());
void OfrecerCopiaAutomatica(const MarcoCopia& marco);

} // namespace ubrenova::ui
