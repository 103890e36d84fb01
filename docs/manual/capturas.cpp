/*
 * Builds a 400-cow, two-year demo farm in a temporary file and opens the main window on it. Then
 * it opens each window in turn and saves a PNG of the whole main window into salida. The farm's
 * connection is closed at the end of its block, before the main window opens the same file. Each
 * capture maximises the form, lets events run so it is painted, saves the grab, then closes every
 * window before the next form opens.
 */
#include "capturas.h"

#include "app/ui/UMain.h"
#include "app/ui/Ventanas.h"
#include "cases/ui/UAdministracionVacas.h"
#include "cases/ui/UCargarVacas.h"
#include "cases/ui/UListaBacterias.h"
#include "cases/ui/UListaEnfermedades.h"
#include "catalogues/ui/UListadoProtocolos.h"
#include "catalogues/ui/UProductos.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "platform/ui/Dialogs.h"
#include "reports/ui/UInformeConsumos.h"
#include "reports/ui/UInformeEficacia.h"
#include "reports/ui/UInformeHistorial.h"
#include "reports/ui/UInformePrevalencia.h"
#include "schedule/ui/UInformeTratamientos.h"

#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>

using namespace ubrenova;
using namespace ubrenova::ui;

void TomarCapturas(const QString& salida)
{
    QDir().mkpath(salida);
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("ubrenova.db"));
    {
        Database db;
        ConectaBase(db, archivo);
        OpcionesDemo op;
        op.vacas = 400;
        op.anios = 2;
        LlenarTamboDemo(db, op);
    }
    Dialogs::Guionar(true);
    TFMain principal(archivo);
    RegistrarVentanas(principal);
    principal.resize(1280, 800);
    principal.show();
    // Lets the main window lay out and paint at 1280x800 before the first form opens.
    QApplication::processEvents();

    const auto captura = [&](QWidget* ventana, const QString& nombre) {
        // Only forms inside an MDI subwindow are maximised; any other widget is captured as it is.
        if (auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget())) marco->showMaximized();
        QApplication::processEvents();
        // Grabs the main window rather than the form, so the menus and frame appear too; an
        // existing file of the same name is overwritten.
        principal.grab().save(QDir(salida).filePath(nombre + QStringLiteral(".png")));
        // Closing everything keeps one capture's windows out of the next one.
        CerrarTodo();
        QApplication::processEvents();
    };
    captura(EjecutaForm<TFCargarVacas>(), QStringLiteral("cargar_vacas"));
    captura(EjecutaForm<TFAdministracionVacas>(), QStringLiteral("administracion_vacas"));
    captura(EjecutaForm<TFListadoProtocolos>(), QStringLiteral("protocolos"));
    captura(EjecutaForm<TFProductos>(), QStringLiteral("productos"));
    captura(EjecutaForm<TFBacterias>(), QStringLiteral("bacterias"));
    captura(EjecutaForm<TFInformeTratamientos>(), QStringLiteral("tratamientos"));
    captura(EjecutaForm<TFInformeHistorial>(), QStringLiteral("historial"));
    captura(EjecutaForm<TFInformePrevalencia>(), QStringLiteral("prevalencia"));
    captura(EjecutaForm<TFInformeConsumos>(), QStringLiteral("consumos"));
    captura(EjecutaForm<TFInformeEficacia>(), QStringLiteral("eficacia"));
    Dialogs::Guionar(false);
}
