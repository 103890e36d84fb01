#include "capturas.h"

#include "app/UMain.h"
#include "app/Ventanas.h"
#include "cases/UAdministracionVacas.h"
#include "cases/UCargarVacas.h"
#include "cases/UListaNombres.h"
#include "catalogues/UProductos.h"
#include "catalogues/UProtocolos2.h"
#include "data/DataModule.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "platform/Dialogs.h"
#include "reports/UInformeHistorial.h"
#include "reports/UInformePrevalencia.h"
#include "reports/UInformesAnalisis.h"
#include "schedule/UInformeTratamientos.h"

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
    QApplication::processEvents();

    const auto captura = [&](QWidget* ventana, const QString& nombre) {
        if (auto* marco = qobject_cast<QMdiSubWindow*>(ventana->parentWidget())) marco->showMaximized();
        QApplication::processEvents();
        principal.grab().save(QDir(salida).filePath(nombre + QStringLiteral(".png")));
        CerrarTodo();
        QApplication::processEvents();
    };
    captura(EjecutaForm<TFCargarVacas>(), QStringLiteral("cargar_vacas"));
    captura(EjecutaForm<TFAdministracionVacas>(), QStringLiteral("administracion_vacas"));
    captura(EjecutaForm<TFProtocolos2>(), QStringLiteral("protocolos"));
    captura(EjecutaForm<TFProductos>(), QStringLiteral("productos"));
    captura(EjecutaForm<TFBacterias>(), QStringLiteral("bacterias"));
    captura(EjecutaForm<TFInformeTratamientos>(), QStringLiteral("tratamientos"));
    captura(EjecutaForm<TFInformeHistorial>(), QStringLiteral("historial"));
    captura(EjecutaForm<TFInformePrevalencia>(), QStringLiteral("prevalencia"));
    captura(EjecutaForm<TFInformeConsumos>(), QStringLiteral("consumos"));
    captura(EjecutaForm<TFInformeEficacia>(), QStringLiteral("eficacia"));
    Dialogs::Guionar(false);
}
