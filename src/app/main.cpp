// UbreNova, the desktop program.
#include "app/AyudaPrograma.h"
#include "app/GuardiaInstancia.h"
#include "app/ui/CopiaUnica.h"
#include "app/ui/UMain.h"
#include "app/ui/Ventanas.h"
#include "data/DataModule.h"
#include "data/Region.h"
#include "platform/ui/Aplicacion.h"
#include "platform/ui/TraduccionesQt.h"

using namespace ubrenova;
using namespace ubrenova::ui;

int main(int argc, char** argv)
{
    // --help and --version answer on the terminal, without opening a window.
    if (const std::optional<int> ayuda = AyudaPrograma(argc, argv)) return *ayuda;
    Aplicacion app(argc, argv);
    // Also names the user's data folder, where an installed program keeps the farm; the desktop
    // file name ties the window to its menu entry and icon.
    app.setApplicationName(kNombrePrograma);
    app.setDesktopFileName(QStringLiteral("ubrenova"));
    AplicarRegion();
    CargarTraduccionesQt();

    GuardiaInstancia guardia;
    if (!ComprobarCopiaUnica(guardia)) return 0;

    TFMain principal;
    RegistrarVentanas(principal);
    principal.showMaximized();
    return app.exec();
}
