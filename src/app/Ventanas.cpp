/*
 * Connects each menu action of the main window, by its object name, to the code that opens its
 * window, so TFMain itself names no form. Most actions run EjecutaForm for a single form type. The
 * backup, settings, manual and about actions capture the main window, which their windows need as
 * parent or as the source of folder and destination. The function also registers what runs when
 * the main window is ready and when it closes, and links the load form's report request to the
 * treatments report. main calls it after building the main window and before showing it.
 */
#include "app/Ventanas.h"

#include "app/UMain.h"
#include "cases/UAdministracionVacas.h"
#include "cases/UCargarVacas.h"
#include "cases/UListaNombres.h"
#include "catalogues/UProductos.h"
#include "catalogues/UProtocolos.h"
#include "catalogues/UProtocolos2.h"
#include "catalogues/UTratamientos.h"
#include "maintenance/UCopiaSeguridad.h"
#include "maintenance/UManual.h"
#include "reports/UInformeHistorial.h"
#include "reports/UInformePrevalencia.h"
#include "reports/UInformesAnalisis.h"
#include "schedule/UInformeTratamientos.h"

namespace ubrenova::ui {

void RegistrarVentanas(TFMain& m)
{
    m.registrarVentana(QStringLiteral("actCargarVacas"), [] { EjecutaForm<TFCargarVacas>(); });
    // Besides its menu action, the load form is also opened as soon as the main window is ready.
    m.alEstarListo([] { EjecutaForm<TFCargarVacas>(); });
    m.registrarVentana(QStringLiteral("actHistorial"), [] { EjecutaForm<TFInformeHistorial>(); });
    m.registrarVentana(QStringLiteral("actPrevalencia"), [] { EjecutaForm<TFInformePrevalencia>(); });
    m.registrarVentana(QStringLiteral("actConsumos"), [] { EjecutaForm<TFInformeConsumos>(); });
    m.registrarVentana(QStringLiteral("actEficacia"), [] { EjecutaForm<TFInformeEficacia>(); });
    m.registrarVentana(QStringLiteral("actResultadoCultivos"),
                       [] { EjecutaForm<TFInformeResultadoCultivos>(); });
    m.registrarVentana(QStringLiteral("actEnfermedades"), [] { EjecutaForm<TFInformeEnfermedades>(); });
    m.registrarVentana(QStringLiteral("actExportarTratamientos"),
                       [] { EjecutaForm<TFExportarTratamientos>(); });
    m.registrarVentana(QStringLiteral("actTratamientos"), [] { EjecutaForm<TFInformeTratamientos>(); });
    // This is a static hook on TFCargarVacas rather than an action: a date and a turno sent from
    // that form open the treatments report for them.
    TFCargarVacas::AlPedirInforme(
        [](const QDate& fecha, const QString& turno) { AbrirInformeTratamientos(fecha, turno); });
    m.registrarVentana(QStringLiteral("actListadoProductos"), [] { EjecutaForm<TFProductos>(); });
    m.registrarVentana(QStringLiteral("actCargaTratamientos"), [] { EjecutaForm<TFTratamientos>(); });
    m.registrarVentana(QStringLiteral("actProtocolos"), [] { EjecutaForm<TFProtocolos>(); });
    m.registrarVentana(QStringLiteral("actListadoProtocolos"), [] { EjecutaForm<TFProtocolos2>(); });
    m.registrarVentana(QStringLiteral("actAdministracionVacas"),
                       [] { EjecutaForm<TFAdministracionVacas>(); });
    m.registrarVentana(QStringLiteral("actListaBacterias"), [] { EjecutaForm<TFBacterias>(); });
    m.registrarVentana(QStringLiteral("actListaEnfermedades"), [] { EjecutaForm<TFEnfermedades>(); });

    // The lambdas capture a plain pointer, which points at the TFMain that main keeps on its stack
    // until app.exec returns.
    TFMain* principal = &m;
    m.registrarVentana(QStringLiteral("actGuardar"), [principal] { GuardarCopiaSeguridad(*principal); });
    m.registrarVentana(QStringLiteral("actRecuperar"), [principal] { RecuperarCopiaSeguridad(*principal); });
    m.registrarVentana(QStringLiteral("actConfiguracionCopia"), [principal] {
        // The settings dialog is built on the stack with the per-machine folder and run modally,
        // so it is destroyed as soon as it closes.
        TFCopiaSeguridad d(principal->pathALL(), principal);
        d.exec();
    });
    // Runs when the main window closes, and offers the automatic backup at that point.
    m.alCerrar([principal] { OfrecerCopiaAutomatica(*principal); });
    m.registrarVentana(QStringLiteral("actManual"), [principal] {
        // A TFManual made earlier is looked up among the main window's children and reused, so
        // asking twice raises the same window instead of opening a second one.
        auto* manual = principal->findChild<TFManual*>();
        if (!manual) manual = new TFManual(ArchivoManual(), principal);
        manual->showMaximized();
        manual->raise();
        manual->activateWindow();
    });
    m.registrarVentana(QStringLiteral("actAcerca"),
                       [principal] { (new TFAcerca(principal->archivoBase(), principal))->exec(); });
}

} // namespace ubrenova::ui
