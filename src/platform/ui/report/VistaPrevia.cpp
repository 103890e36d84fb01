/*
 * A preview dialog for a report: it prepares the template with its datasets and variables, draws
 * the current page into a pixmap at the chosen zoom, and lets the user page through it, search it,
 * change the page setup, print it and export it to PDF or a spreadsheet. Any change of page setup,
 * whether from the page dialog or the printer dialog, goes through aplicarPagina. That method
 * re-prepares the report, resets the page navigator and clamps the current page. MostrarReporte
 * keeps the page setup last used for each export title in a process-wide table: it applies that
 * setup before the dialog opens and stores the one in use once the dialog closes.
 */
#include "platform/ui/report/VistaPrevia.h"

#include "platform/ui/ArchivoGuardar.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Membrete.h"
#include "platform/ui/report/DialogoPagina.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {
// Zoom values of zero or less are fit modes, not factors: setZoom stores them as given, and zoom()
// turns them into a factor from the viewport size.
constexpr double kAnchoDePagina = 0;
constexpr double kPaginaEntera = -1;

// The page each report was last shown on (paper, orientation, margins), by its title: the next
// preview of that report opens on it.
struct PaginaElegida
{
    QPageLayout::Orientation orientacion;
    QPageSize::PageSizeId papel;
    QMarginsF margenesMm;
};
// A function-local static, created on first use and kept for the life of the process; reports
// sharing an export title share one entry.
QHash<QString, PaginaElegida>& paginasElegidas()
{
    static QHash<QString, PaginaElegida> h;
    return h;
}
} // namespace

VistaPrevia::VistaPrevia(const reporte::Plantilla& plantilla, const reporte::Conjuntos& datos,
                         const reporte::Variables& variables, const QString& tituloExportacion,
                         QWidget* padre)
    : QDialog(padre), plantilla_(plantilla), datos_(datos), variables_(variables), titulo_(tituloExportacion)
{
    // The report must be prepared before the navigator below reads the page count for its range
    // and its total.
    preparar();
    setWindowTitle(QStringLiteral("Vista previa - ") + tituloExportacion);
    // Never larger than the screen it opens on (1024 x 768 with a task bar included).
    const QScreen* pantalla = padre && padre->screen() ? padre->screen() : QGuiApplication::primaryScreen();
    // With a 1366 x 728 free area the dialog becomes min(1000, 1342) by min(900, 680), that is
    // 1000 x 680.
    const QRect libre = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(1000, libre.width() - 24), std::min(900, libre.height() - 48));
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* capa = new QVBoxLayout(this);
    barra_ = new QToolBar(this);
    capa->addWidget(barra_);

    QAction* imprimir = barra_->addAction(QStringLiteral("Imprimir"), this, &VistaPrevia::imprimir);
    imprimir->setObjectName(QStringLiteral("actImprimir"));
    imprimir->setShortcut(QKeySequence::Print);

    auto* menuExportar = new QMenu(this);
    menuExportar->addAction(QStringLiteral("Archivo PDF..."), this, &VistaPrevia::exportarPdf);
    menuExportar->addAction(QStringLiteral("Planilla de cálculo (.xlsx)..."), this,
                            &VistaPrevia::exportarPlanilla);
    auto* exportar = new QToolButton(this);
    exportar->setText(QStringLiteral("Exportar"));
    exportar->setMenu(menuExportar);
    exportar->setPopupMode(QToolButton::InstantPopup);
    barra_->addWidget(exportar)->setObjectName(QStringLiteral("actExportar"));

    barra_->addSeparator();
    zoomCombo_ = new QComboBox(this);
    zoomCombo_->setToolTip(QStringLiteral("Zoom"));
    zoomCombo_->addItem(QStringLiteral("Ancho de página"), kAnchoDePagina);
    zoomCombo_->addItem(QStringLiteral("Página entera"), kPaginaEntera);
    for (int z : {50, 75, 100, 125, 150, 200})
        zoomCombo_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Set before the connect below, so choosing the first entry here does not call setZoom.
    zoomCombo_->setCurrentIndex(0);
    connect(zoomCombo_, &QComboBox::currentIndexChanged, this,
            [this] { setZoom(zoomCombo_->currentData().toDouble()); });
    barra_->addWidget(new QLabel(QStringLiteral(" Zoom "), this));
    barra_->addWidget(zoomCombo_)->setObjectName(QStringLiteral("actZoom"));

    barra_->addSeparator();
    textoBuscar_ = new QLineEdit(this);
    textoBuscar_->setPlaceholderText(QStringLiteral("Texto a buscar"));
    textoBuscar_->setMaximumWidth(160);
    barra_->addWidget(textoBuscar_);
    QAction* buscarAccion = barra_->addAction(QStringLiteral("Buscar"), this, [this] {
        if (!buscar(textoBuscar_->text()))
            Dialogs::Informacion(this,
                                 QStringLiteral("No se encontró el texto \"%1\".").arg(textoBuscar_->text()));
    });
    buscarAccion->setObjectName(QStringLiteral("actBuscar"));
    buscarAccion->setShortcut(QKeySequence::Find);
    // Enter in the field triggers the same action, so a search started from the keyboard shows the
    // same not-found message.
    connect(textoBuscar_, &QLineEdit::returnPressed, buscarAccion, &QAction::trigger);

    QAction* pagina =
        barra_->addAction(QStringLiteral("Configurar página"), this, &VistaPrevia::configurarPagina);
    pagina->setObjectName(QStringLiteral("actConfigurarPagina"));

    barra_->addSeparator();
    barra_->addAction(QStringLiteral("|<"), this, [this] { irAPagina(0); })
        ->setToolTip(QStringLiteral("Primera página"));
    barra_->addAction(QStringLiteral("<"), this, [this] { irAPagina(pagina_ - 1); })
        ->setToolTip(QStringLiteral("Página anterior"));
    numero_ = new QSpinBox(this);
    // The lower bound of 1 also serves as the upper bound when there are no pages, so the range
    // stays valid.
    numero_->setRange(1, std::max(1, paginas()));
    // irAPagina blocks this spin box's signals while it syncs the spin box, so this connection
    // does not loop.
    connect(numero_, &QSpinBox::valueChanged, this, [this](int n) { irAPagina(n - 1); });
    barra_->addWidget(numero_);
    total_ = new QLabel(QStringLiteral(" de %1 ").arg(paginas()), this);
    barra_->addWidget(total_);
    barra_->addAction(QStringLiteral(">"), this, [this] { irAPagina(pagina_ + 1); })
        ->setToolTip(QStringLiteral("Página siguiente"));
    barra_->addAction(QStringLiteral(">|"), this, [this] { irAPagina(paginas() - 1); })
        ->setToolTip(QStringLiteral("Última página"));

    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    hoja_ = new QLabel(area_);
    area_->setWidget(hoja_);
    capa->addWidget(area_, 1);
    // Fit modes depend on the viewport size, which is only final once the dialog is shown;
    // showEvent redraws then.
    actualizar();
}

void VistaPrevia::preparar()
{
    CursorEspera espera;
    reporte_ = reporte::Preparar(plantilla_, datos_, variables_);
}

QStringList VistaPrevia::botones() const
{
    return {QStringLiteral("Imprimir"), QStringLiteral("Exportar"),          QStringLiteral("Zoom"),
            QStringLiteral("Buscar"),   QStringLiteral("Configurar página"), QStringLiteral("Navegador")};
}

void VistaPrevia::irAPagina(int pagina)
{
    // With 5 pages, irAPagina(7) gives index 4. With no pages the upper bound is max(0, -1) = 0,
    // so the index stays 0.
    pagina_ = std::clamp(pagina, 0, std::max(0, paginas() - 1));
    if (numero_->value() != pagina_ + 1) {
        QSignalBlocker b(numero_);
        numero_->setValue(pagina_ + 1);
    }
    actualizar();
}

void VistaPrevia::setZoom(double factor)
{
    zoom_ = factor;
    // A factor that is not one of the combo's entries leaves the combo as it is. The blocker keeps
    // currentIndexChanged from calling setZoom a second time.
    const int i = zoomCombo_->findData(factor);
    if (i >= 0 && i != zoomCombo_->currentIndex()) {
        QSignalBlocker b(zoomCombo_);
        zoomCombo_->setCurrentIndex(i);
    }
    actualizar();
}

double VistaPrevia::zoom() const
{
    if (zoom_ > 0) return zoom_;
    // Room for the page with a small border; the vertical scroll bar is always counted so that
    // fitting the width never brings up a horizontal one.
    const QSize vista = area_->maximumViewportSize();
    // For example, an 800-pixel viewport, a 17-pixel scroll bar and a page 794 report pixels wide
    // give (800 - 17 - 16) / 794 ≈ 0.97.
    const double ancho =
        (vista.width() - area_->verticalScrollBar()->sizeHint().width() - 16) / reporte_.tamano.width();
    if (zoom_ == kAnchoDePagina) return std::max(0.1, ancho);
    const double alto = (vista.height() - 16) / reporte_.tamano.height();
    // Whole page takes the smaller of the width fit, here without the scroll bar, and the height
    // fit. Both fit modes are held to a minimum factor of 0.1.
    return std::max(0.1, std::min((vista.width() - 16) / reporte_.tamano.width(), alto));
}

void VistaPrevia::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    // A fixed factor does not depend on the viewport, so only the fit modes redraw on resize.
    if (zoom_ <= 0) actualizar();
}

void VistaPrevia::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    actualizar();
}

void VistaPrevia::actualizar()
{
    const double z = zoom();
    // The pixmap is the page size times the zoom. The painter is scaled so that DibujarPagina can
    // work in report pixels.
    const QSize tam = (reporte_.tamano * z).toSize();
    QPixmap pix(tam);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(z, z);
    reporte::DibujarPagina(p, reporte_, pagina_, resaltado_);
    p.end();
    hoja_->setPixmap(pix);
    hoja_->resize(tam);
}

bool VistaPrevia::buscar(const QString& texto)
{
    // An empty text is stored too, so the highlight disappears at the next redraw.
    resaltado_ = texto;
    if (texto.isEmpty()) return false;
    for (int k = 1; k <= paginas(); ++k) {
        // The search starts at the page after the current one, wraps round and ends with the
        // current page. With 5 pages on index 2, it visits 3, 4, 0, 1 and 2. On each page only the
        // topmost hit is used.
        const int i = (pagina_ + k) % std::max(1, paginas());
        // The first hit of the page, top to bottom.
        const reporte::Elemento* hallado = nullptr;
        for (const reporte::Elemento& e : reporte_.paginas.at(i).elementos)
            if (e.tipo == reporte::Elemento::Tipo::Texto && e.texto.contains(texto, Qt::CaseInsensitive) &&
                (!hallado || e.r.top() < hallado->r.top()))
                hallado = &e;
        if (!hallado) continue;
        irAPagina(i);
        // The page scrolls to show the hit, not only its top.
        const double z = zoom() * reporte_.escala;
        const QRectF r(hallado->r.topLeft() * z, hallado->r.size() * z);
        // The margins are half the hit's size plus a border, which keeps the whole hit visible,
        // not only its centre.
        area_->ensureVisible(qRound(r.center().x()), qRound(r.center().y()), qRound(r.width() / 2) + 24,
                             qRound(r.height() / 2) + 48);
        return true;
    }
    // With no hit, the page is redrawn so that a highlight from an earlier search no longer shows.
    actualizar();
    return false;
}

void VistaPrevia::configurarPagina()
{
    // The dialog opens on the template's current setup; cancelling it changes nothing.
    DialogoPagina d(plantilla_.orientacion, plantilla_.papel, plantilla_.margenesMm, this);
    if (Dialogs::Ejecutar(d) != QDialog::Accepted) return;
    aplicarPagina(d.orientacion(), d.papel(), d.margenesMm());
}

void VistaPrevia::aplicarPagina(QPageLayout::Orientation orientacion, QPageSize::PageSizeId papel,
                                const QMarginsF& margenesMm)
{
    // Changing the dialog's own template copy lets plantilla() report the setup back to
    // MostrarReporte.
    plantilla_.orientacion = orientacion;
    plantilla_.papel = papel;
    plantilla_.margenesMm = margenesMm;
    preparar();
    {
        // setRange can clamp the value and emit valueChanged. With the signal blocked, irAPagina
        // below clamps the page to the new count and syncs the spin box, so 10 pages shown on the
        // last one, re-prepared to 6, land on page 6.
        QSignalBlocker b(numero_);
        numero_->setRange(1, std::max(1, paginas()));
    }
    total_->setText(QStringLiteral(" de %1 ").arg(paginas()));
    irAPagina(pagina_);
}

void VistaPrevia::imprimir()
{
    impresora_.setPageLayout(
        QPageLayout(QPageSize(reporte_.papel), reporte_.orientacion, QMarginsF(0, 0, 0, 0)));
    const Dialogs::Impresion eleccion = Dialogs::Imprimir(this, impresora_, paginas());
    if (!eleccion.aceptada) return;
    // A sheet or orientation chosen among the printer's properties is a page setup too.
    const QPageLayout elegido = impresora_.pageLayout();
    const QPageSize::PageSizeId papel =
        elegido.pageSize().id() == QPageSize::Custom ? reporte_.papel : elegido.pageSize().id();
    if (elegido.orientation() != reporte_.orientacion || papel != reporte_.papel)
        aplicarPagina(elegido.orientation(), papel, plantilla_.margenesMm);
    const auto [desde, hasta] = eleccion.paginasElegidas(paginas(), pagina_ + 1);
    bool impreso = false;
    {
        CursorEspera espera;
        // The inner block ends the wait cursor before any error dialog appears.
        impreso = reporte::Imprimir(reporte_, impresora_, desde, hasta);
    }
    if (!impreso)
        Dialogs::Error(this, QStringLiteral("No se pudo imprimir en «%1».").arg(impresora_.printerName()));
}

void VistaPrevia::exportarPdf()
{
    const QString ruta =
        ElegirArchivoGuardar(this, QStringLiteral("Exportar a PDF"), QStringLiteral("Archivo PDF (*.pdf)"),
                             titulo_ + QStringLiteral(".pdf"), QStringLiteral(".pdf"));
    if (ruta.isEmpty()) return;
    try {
        CursorEspera espera;
        // Any std::exception is shown as an error message; according to Reporte.h, a failed PDF
        // export leaves the destination as it was.
        reporte::ExportarPdf(reporte_, ruta, titulo_);
    } catch (const std::exception& e) {
        Dialogs::Error(this, QString::fromUtf8(e.what()));
    }
}

void VistaPrevia::exportarPlanilla()
{
    const QString ruta = ElegirArchivoGuardar(this, QStringLiteral("Exportar a planilla"),
                                              QStringLiteral("Archivos de Excel (*.xlsx)"),
                                              titulo_ + QStringLiteral(".xlsx"), QStringLiteral(".xlsx"));
    if (ruta.isEmpty()) return;
    try {
        CursorEspera espera;
        reporte::ExportarPlanilla(reporte_, ruta);
    } catch (const std::exception& e) {
        Dialogs::Error(this, QString::fromUtf8(e.what()));
    }
}

int VistaPrevia::mostrar()
{
    // Opens maximised, like the previews users know; its normal size also fits the screen.
    setWindowState(windowState() | Qt::WindowMaximized);
    return Dialogs::Ejecutar(*this);
}

void MostrarReporte(QWidget* padre, const reporte::Plantilla& plantilla, const reporte::Conjuntos& datos,
                    reporte::Variables variables, const QString& tituloExportacion)
{
    // QMap::insert replaces a value of the same name given by the caller. TAMBO is only set when
    // Membrete::tambo() returns a value.
    variables.insert(QStringLiteral("VERSION"), Membrete::programa());
    if (const std::optional<QString> tambo = Membrete::tambo())
        variables.insert(QStringLiteral("TAMBO"), *tambo);
    reporte::Plantilla p = plantilla;
    // The setup last used for this title replaces the template's own.
    if (const auto it = paginasElegidas().constFind(tituloExportacion); it != paginasElegidas().cend()) {
        p.orientacion = it->orientacion;
        p.papel = it->papel;
        p.margenesMm = it->margenesMm;
    }
    VistaPrevia vista(p, datos, variables, tituloExportacion, padre);
    vista.mostrar();
    const reporte::Plantilla& usada = vista.plantilla();
    // The setup is stored however the dialog closed, including one chosen in the printer dialog,
    // so the next preview with this title opens on it.
    paginasElegidas().insert(tituloExportacion, {usada.orientacion, usada.papel, usada.margenesMm});
}

} // namespace ubrenova::ui
