/*
 * Binds TFMain's menu actions to what they open. Child MDI windows go through EjecutaForm, which
 * keeps one window per class and brings an open one forward. Modal dialogs are built on the stack
 * and run with Dialogs::Ejecutar, so each use creates a new dialog. The backup commands and the
 * close-time backup offer get a MarcoCopia that is built anew on every call. The lambdas capture
 * the main window by pointer and are stored inside it, so they live exactly as long as it does.
 * Because alEstarListo replaces the callback, calling OfrecerRecuperarAlAbrir after
 * RegistrarVentanas swaps the plain case-entry opener for one that also offers the restore.
 */
#include "app/ui/Ventanas.h"

#include "app/ui/UMain.h"
#include "cases/ui/UAdministracionVacas.h"
#include "cases/ui/UCargarVacas.h"
#include "cases/ui/UListaBacterias.h"
#include "cases/ui/UListaEnfermedades.h"
#include "catalogues/ui/UListadoProtocolos.h"
#include "catalogues/ui/UProductos.h"
#include "catalogues/ui/UProtocolosOcultos.h"
#include "catalogues/ui/UTratamientos.h"
#include "control/ui/UImportarControl.h"
#include "control/ui/UInformeCelulas.h"
#include "data/Conexion.h"
#include "icar/ui/UExportacionIcar.h"
#include "maintenance/ui/ComandosCopia.h"
#include "maintenance/ui/UAcerca.h"
#include "maintenance/ui/UCopiaSeguridad.h"
#include "maintenance/ui/UManual.h"
#include "platform/ui/Dialogs.h"
#include "reports/ui/UExportarTratamientos.h"
#include "reports/ui/UInformeConsumos.h"
#include "reports/ui/UInformeEficacia.h"
#include "reports/ui/UInformeEnfermedades.h"
#include "reports/ui/UInformeHistorial.h"
#include "reports/ui/UInformeNoAplicados.h"
#include "reports/ui/UInformePrevalencia.h"
#include "reports/ui/UInformeResultadoCultivos.h"
#include "sala/ui/USalaOrdeno.h"
#include "schedule/ui/UInformeTratamientos.h"

#include <memory>

namespace ubrenova::ui {

namespace {

// Reads the main window's database, current destination and pathALL at call time, so a backup
// after cambiarDestino uses the farm open now. Its two callbacks close every child window and
// refresh the status bar.
MarcoCopia marcoCopia(TFMain* principal)
{
    return MarcoCopia{principal,
                      &principal->base(),
                      principal->archivoBase(),
                      principal->pathALL(),
                      [] { CerrarTodo(); },
                      [principal] { principal->actualizarBarraEstado(); }};
}

} // namespace

void RegistrarVentanas(TFMain& m)
{
    m.registrarVentana(QStringLiteral("actCargarVacas"), [] { EjecutaForm<TFCargarVacas>(); });
    // When the main window is ready, the case-entry window is opened; OfrecerRecuperarAlAbrir may
    // replace this callback later.
    m.alEstarListo([] { EjecutaForm<TFCargarVacas>(); });
    m.registrarVentana(QStringLiteral("actHistorial"), [] { EjecutaForm<TFInformeHistorial>(); });
    m.registrarVentana(QStringLiteral("actPrevalencia"), [] { EjecutaForm<TFInformePrevalencia>(); });
    m.registrarVentana(QStringLiteral("actConsumos"), [] { EjecutaForm<TFInformeConsumos>(); });
    m.registrarVentana(QStringLiteral("actEficacia"), [] { EjecutaForm<TFInformeEficacia>(); });
    m.registrarVentana(QStringLiteral("actResultadoCultivos"),
                       [] { EjecutaForm<TFInformeResultadoCultivos>(); });
    m.registrarVentana(QStringLiteral("actEnfermedades"), [] { EjecutaForm<TFInformeEnfermedades>(); });
    m.registrarVentana(QStringLiteral("actRecuentoCelulas"), [] { EjecutaForm<TFInformeCelulas>(); });
    m.registrarVentana(QStringLiteral("actExportarTratamientos"),
                       [] { EjecutaForm<TFExportarTratamientos>(); });
    m.registrarVentana(QStringLiteral("actExportacionIcar"), [] { EjecutaForm<TFExportacionIcar>(); });
    m.registrarVentana(QStringLiteral("actTratamientos"), [] { EjecutaForm<TFInformeTratamientos>(); });
    m.registrarVentana(QStringLiteral("actNoAplicados"), [] { EjecutaForm<TFInformeNoAplicados>(); });
    // "Informe Tratamientos" of the case-entry window: the list of its date and shift, in the open
    // window or a new one.
    TFCargarVacas::AlPedirInforme([](const QDate& fecha, const QString& turno) {
        // The constructor argument only matters when no report window is open yet; an open one is
        // reused as it is. fijar and GenerarReporte run in both cases, so the visible report
        // switches to the requested date and shift.
        TFInformeTratamientos* v = EjecutaForm<TFInformeTratamientos>(true);
        v->fijar(fecha, turno);
        v->GenerarReporte();
    });
    m.registrarVentana(QStringLiteral("actListadoProductos"), [] { EjecutaForm<TFProductos>(); });
    m.registrarVentana(QStringLiteral("actCargaTratamientos"), [] { EjecutaForm<TFTratamientos>(); });
    m.registrarVentana(QStringLiteral("actProtocolos"), [] { EjecutaForm<TFProtocolosOcultos>(); });
    m.registrarVentana(QStringLiteral("actListadoProtocolos"), [] { EjecutaForm<TFListadoProtocolos>(); });
    m.registrarVentana(QStringLiteral("actAdministracionVacas"),
                       [] { EjecutaForm<TFAdministracionVacas>(); });
    m.registrarVentana(QStringLiteral("actListaBacterias"), [] { EjecutaForm<TFBacterias>(); });
    m.registrarVentana(QStringLiteral("actListaEnfermedades"), [] { EjecutaForm<TFEnfermedades>(); });

    // The lambdas below are stored in m itself, so this pointer stays valid for as long as they
    // can run.
    TFMain* principal = &m;
    m.registrarVentana(QStringLiteral("actGuardar"),
                       [principal] { GuardarCopiaSeguridad(marcoCopia(principal)); });
    m.registrarVentana(QStringLiteral("actRecuperar"),
                       [principal] { RecuperarCopiaSeguridad(marcoCopia(principal)); });
    m.registrarVentana(QStringLiteral("actSalaOrdeno"), [principal] {
        // Gets the destination open now, so a database change between uses is picked up.
        TFSalaOrdeno d(principal->archivoBase(), principal);
        Dialogs::Ejecutar(d);
    });
    m.registrarVentana(QStringLiteral("actImportarControl"), [principal] {
        TFImportarControl d(principal);
        Dialogs::Ejecutar(d);
    });
    m.registrarVentana(QStringLiteral("actConfiguracionCopia"), [principal] {
        TFCopiaSeguridad d(principal->pathALL(), principal);
        Dialogs::Ejecutar(d);
    });
    // Runs before the main window closes, offering the automatic backup of the farm open at that
    // moment.
    m.alCerrar([principal] { OfrecerCopiaAutomatica(marcoCopia(principal)); });
    m.registrarVentana(QStringLiteral("actManual"), [principal] {
        // The manual is looked up among the main window's children and created only the first
        // time; later uses show, raise and activate the same window.
        auto* manual = principal->findChild<TFManual*>();
        if (!manual) manual = new TFManual(ArchivoManual(), principal);
        manual->showMaximized();
        manual->raise();
        manual->activateWindow();
    });
    m.registrarVentana(QStringLiteral("actAcerca"), [principal] {
        // DescribirDestino turns the current file or server address into the text the about box
        // shows.
        TFAcerca d(DescribirDestino(principal->archivoBase()), principal);
        Dialogs::Ejecutar(d);
    });
}

void OfrecerRecuperarAlAbrir(TFMain& m, const QString& copia)
{
    TFMain* principal = &m;
    // Offered once, after the case-entry window: a later change of database does not ask again.
    auto ofrecida = std::make_shared<bool>(false);
    m.alEstarListo([principal, copia, ofrecida] {
        // The case-entry window still opens every time; only the restore offer is limited to the
        // first run.
        EjecutaForm<TFCargarVacas>();
        if (*ofrecida) return;
        *ofrecida = true;
        RecuperarCopiaSeguridad(marcoCopia(principal), copia);
    });
}

} // namespace ubrenova::ui
