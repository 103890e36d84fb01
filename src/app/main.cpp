// UbreNova, the desktop program.
#include "app/GuardiaInstancia.h"
#include "app/UMain.h"
#include "app/Ventanas.h"
#include "data/Region.h"

#include <QApplication>

using namespace ubrenova;
using namespace ubrenova::ui;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("UbreNova"));
    AplicarRegion();

    GuardiaInstancia guardia;
    if (!ComprobarCopiaUnica(guardia)) return 0;

    TFMain principal;
    RegistrarVentanas(principal);
    principal.showMaximized();
    return app.exec();
}
