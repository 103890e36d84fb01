// UbreNova, the desktop program.
#include "app/AyudaPrograma.h"
#include "app/GuardiaInstancia.h"
#include "app/ui/CopiaUnica.h"
#include "app/ui/IconoPrograma.h"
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
    // --help, --version and a bad option answer on the terminal, without opening a window.
    const PedidoPrograma pedido = LeerLineaDeOrdenes(argc, argv);
    if (pedido.salida) return *pedido.salida;
    Aplicacion app(argc, argv);
    // Also names the user's data folder, where an installed program keeps the farm; the desktop
    // file name ties the window to its menu entry and icon.
    app.setApplicationName(kNombrePrograma);
    app.setDesktopFileName(QStringLiteral("ubrenova"));
    QApplication::setWindowIcon(IconoPrograma());
    AplicarRegion();
    CargarTraduccionesQt();

    GuardiaInstancia guardia;
    if (!ComprobarCopiaUnica(guardia, pedido.copia)) return 0;

    TFMain principal;
    RegistrarVentanas(principal);
    // A backup opened from the file manager is offered once the farm is open.
    if (!pedido.copia.isEmpty()) OfrecerRecuperarAlAbrir(principal, pedido.copia);
    principal.showMaximized();
    return app.exec();
}
