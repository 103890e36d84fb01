/*
 * Shows a prepared report in a modal dialog with a toolbar for printing, exporting, zoom, text
 * search, page setup and page navigation. The constructor builds the toolbar and connects each
 * control to a method. Every change of page, zoom or search text ends in actualizar, which draws
 * the current page into a pixmap and shows it in a label inside a scroll area. pagina_ counts from
 * 0 and the spin box from 1. MostrarReporte adds VERSION and TAMBO to the variables, prepares the
 * report under a wait cursor and opens the dialog. A process-wide interceptor lets mostrar skip
 * the modal run.
 */
#include "platform/report/VistaPrevia.h"

#include "platform/CursorEspera.h"
#include "platform/Dialogs.h"
#include "platform/Sesion.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QScrollArea>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {
// A function-local static, so the whole process has one interceptor. It stays empty until
// Interceptar sets it.
std::function<void(VistaPrevia&)>& interceptor()
{
    static std::function<void(VistaPrevia&)> f;
    return f;
}
} // namespace

// The dialog keeps its own Preparado member. The page count, the page size and the texts searched
// all come from it, so they cannot change while the dialog is open.
VistaPrevia::VistaPrevia(const reporte::Preparado& reporte, const QString& tituloExportacion, QWidget* padre)
    : QDialog(padre), reporte_(reporte), titulo_(tituloExportacion)
{
    setWindowTitle(QStringLiteral("Vista previa - ") + tituloExportacion);
    resize(1000, 760);
    auto* capa = new QVBoxLayout(this);
    barra_ = new QToolBar(this);
    capa->addWidget(barra_);

    QAction* imprimir = barra_->addAction(QStringLiteral("Imprimir"), this, &VistaPrevia::imprimir);
    imprimir->setObjectName(QStringLiteral("actImprimir"));
    imprimir->setShortcut(QKeySequence::Print);

    auto* menuExportar = new QMenu(this);
    menuExportar->addAction(QStringLiteral("Archivo PDF..."), this, &VistaPrevia::exportarPdf);
    menuExportar->addAction(QStringLiteral("Planilla de cálculo (.xlsx)..."), this, &VistaPrevia::exportarPlanilla);
    auto* exportar = new QToolButton(this);
    exportar->setText(QStringLiteral("Exportar"));
    exportar->setMenu(menuExportar);
    exportar->setPopupMode(QToolButton::InstantPopup);
    barra_->addWidget(exportar)->setObjectName(QStringLiteral("actExportar"));

    barra_->addSeparator();
    zoomCombo_ = new QComboBox(this);
    zoomCombo_->setToolTip(QStringLiteral("Zoom"));
    // Each item carries its zoom factor as item data: "75 %" holds 0.75, which setZoom receives.
    for (int z : {50, 75, 100, 125, 150, 200}) zoomCombo_->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Index 2 is 100 %, which matches the initial zoom_ of 1.0. It is set before the connect
    // below, so no setZoom runs while hoja_ has not yet been created.
    zoomCombo_->setCurrentIndex(2);
    connect(zoomCombo_, &QComboBox::currentIndexChanged, this, [this] { setZoom(zoomCombo_->currentData().toDouble()); });
    barra_->addWidget(new QLabel(QStringLiteral(" Zoom "), this));
    barra_->addWidget(zoomCombo_)->setObjectName(QStringLiteral("actZoom"));

    barra_->addSeparator();
    textoBuscar_ = new QLineEdit(this);
    textoBuscar_->setPlaceholderText(QStringLiteral("Texto a buscar"));
    textoBuscar_->setMaximumWidth(180);
    barra_->addWidget(textoBuscar_);
    // Searches from the page after the current one and reports when the text is found nowhere.
    QAction* buscarAccion = barra_->addAction(QStringLiteral("Buscar"), this, [this] {
        if (!buscar(textoBuscar_->text()))
            Dialogs::Informacion(this, QStringLiteral("No se encontró el texto \"%1\".").arg(textoBuscar_->text()));
    });
    buscarAccion->setObjectName(QStringLiteral("actBuscar"));
    buscarAccion->setShortcut(QKeySequence::Find);
    // Enter in the search box runs the same action as the button.
    connect(textoBuscar_, &QLineEdit::returnPressed, buscarAccion, &QAction::trigger);

    QAction* pagina = barra_->addAction(QStringLiteral("Configurar página"), this, [this] {
        // The dialog edits impresora_, the printer that imprimir uses later.
        QPageSetupDialog d(&impresora_, this);
        d.exec();
    });
    pagina->setObjectName(QStringLiteral("actConfigurarPagina"));

    barra_->addSeparator();
    barra_->addAction(QStringLiteral("|<"), this, [this] { irAPagina(0); })->setToolTip(QStringLiteral("Primera página"));
    // irAPagina clamps its argument, so stepping before the first page or past the last one stays
    // on that page.
    barra_->addAction(QStringLiteral("<"), this, [this] { irAPagina(pagina_ - 1); })->setToolTip(QStringLiteral("Página anterior"));
    numero_ = new QSpinBox(this);
    // The range is at least 1..1, so a report with no pages still gives the spin box a valid
    // range.
    numero_->setRange(1, std::max(1, paginas()));
    connect(numero_, &QSpinBox::valueChanged, this, [this](int n) { irAPagina(n - 1); });
    barra_->addWidget(numero_);
    // The total is written once, because the report held by the dialog never changes.
    total_ = new QLabel(QStringLiteral(" de %1 ").arg(paginas()), this);
    barra_->addWidget(total_);
    barra_->addAction(QStringLiteral(">"), this, [this] { irAPagina(pagina_ + 1); })->setToolTip(QStringLiteral("Página siguiente"));
    barra_->addAction(QStringLiteral(">|"), this, [this] { irAPagina(paginas() - 1); })->setToolTip(QStringLiteral("Última página"));

    area_ = new QScrollArea(this);
    area_->setAlignment(Qt::AlignHCenter);
    area_->setBackgroundRole(QPalette::Dark);
    hoja_ = new QLabel(area_);
    area_->setWidget(hoja_);
    capa->addWidget(area_, 1);
    // The printer takes the report's orientation before any print or page-setup dialog opens.
    impresora_.setPageOrientation(reporte_.orientacion);
    // First drawing: page 0 at zoom 1.0.
    actualizar();
}

// The captions in toolbar order. "Navegador" names the group of page buttons, not one action.
QStringList VistaPrevia::botones() const
{
    return {QStringLiteral("Imprimir"), QStringLiteral("Exportar"), QStringLiteral("Zoom"), QStringLiteral("Buscar"),
            QStringLiteral("Configurar página"), QStringLiteral("Navegador")};
}

void VistaPrevia::irAPagina(int pagina)
{
    // Clamps to the pages that exist. With 5 pages, 7 gives 4 and -1 gives 0. With no pages, every
    // request gives 0.
    pagina_ = std::clamp(pagina, 0, std::max(0, paginas() - 1));
    // The spin box's signals are blocked so that setting it does not re-enter irAPagina through
    // valueChanged.
    if (numero_->value() != pagina_ + 1) {
        QSignalBlocker b(numero_);
        numero_->setValue(pagina_ + 1);
    }
    actualizar();
}

void VistaPrevia::setZoom(double factor)
{
    zoom_ = factor;
    actualizar();
}

void VistaPrevia::actualizar()
{
    // The pixmap has the page size times the zoom, and the painter is scaled by the same factor.
    // At zoom 0.75 an 800x1100 page gives a 600x825 pixmap, while DibujarPagina still draws in
    // page units.
    const QSize tam = (reporte_.tamano * zoom_).toSize();
    QPixmap pix(tam);
    pix.fill(Qt::white);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(zoom_, zoom_);
    reporte::DibujarPagina(p, reporte_, pagina_, resaltado_);
    // The painter is ended before the pixmap is handed to the label.
    p.end();
    hoja_->setPixmap(pix);
    hoja_->resize(tam);
}

bool VistaPrevia::buscar(const QString& texto)
{
    // The text is kept as the highlight whether or not it is found, so the next drawing marks it.
    resaltado_ = texto;
    if (texto.isEmpty()) return false;
    // The search wraps around and checks the current page last. With 5 pages and the current page
    // 3, it checks pages 4, 0, 1, 2 and then 3.
    for (int k = 1; k <= paginas(); ++k) {
        // The max(1, ...) keeps the modulo from dividing by zero.
        const int i = (pagina_ + k) % std::max(1, paginas());
        for (const QString& t : reporte_.textos(i))
            if (t.contains(texto, Qt::CaseInsensitive)) {
                // Moving to the page also redraws it with the new highlight.
                irAPagina(i);
                return true;
            }
    }
    // The text was found nowhere: the current page is redrawn so the highlight shown matches the
    // new text.
    actualizar();
    return false;
}

void VistaPrevia::imprimir()
{
    QPrintDialog d(&impresora_, this);
    // The dialog offers pages 1 to paginas(), counted from 1 like the range passed to Imprimir.
    d.setMinMax(1, paginas());
    d.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (d.exec() != QDialog::Accepted) return;
    // By default the whole report prints. A range chosen in the dialog replaces these bounds.
    int desde = 1, hasta = paginas();
    if (d.printRange() == QAbstractPrintDialog::PageRange) {
        desde = d.fromPage();
        hasta = d.toPage();
    }
    // The wait cursor lasts until Imprimir returns.
    CursorEspera espera;
    reporte::Imprimir(reporte_, impresora_, desde, hasta);
}

void VistaPrevia::exportarPdf()
{
    QString ruta = Dialogs::ArchivoGuardar(this, QStringLiteral("Exportar a PDF"), QStringLiteral("Archivo PDF (*.pdf)"),
                                           titulo_ + QStringLiteral(".pdf"));
    if (ruta.isEmpty()) return;
    // The extension is added only when the chosen name lacks it. The check ignores case, so
    // "Informe.PDF" is kept as it is.
    if (!ruta.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) ruta += QStringLiteral(".pdf");
    // A failed export becomes an error box. The wait-cursor guard is destroyed when the exception
    // leaves the try block, so the box appears with the normal cursor.
    try {
        CursorEspera espera;
        reporte::ExportarPdf(reporte_, ruta, titulo_);
    } catch (const std::exception& e) {
        Dialogs::Error(this, QString::fromUtf8(e.what()));
    }
}

void VistaPrevia::exportarPlanilla()
{
    QString ruta = Dialogs::ArchivoGuardar(this, QStringLiteral("Exportar a planilla"),
                                           QStringLiteral("Archivos de Excel (*.xlsx)"), titulo_ + QStringLiteral(".xlsx"));
    if (ruta.isEmpty()) return;
    // As for the PDF, ".xlsx" is appended only when it is missing, ignoring case.
    if (!ruta.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive)) ruta += QStringLiteral(".xlsx");
    try {
        CursorEspera espera;
        reporte::ExportarPlanilla(reporte_, ruta);
    } catch (const std::exception& e) {
        Dialogs::Error(this, QString::fromUtf8(e.what()));
    }
}

// Setting an empty function brings back the modal run.
void VistaPrevia::Interceptar(std::function<void(VistaPrevia&)> f) { interceptor() = std::move(f); }

int VistaPrevia::mostrar()
{
    // With an interceptor set, it runs on the built dialog instead of exec, and Accepted is
    // returned as if the user had closed the dialog normally.
    if (interceptor()) {
        interceptor()(*this);
        return QDialog::Accepted;
    }
    return exec();
}

// The toolbar built by the constructor already holds exactly the buttons that botones lists, so
// this function changes nothing.
void BotonesPreview(VistaPrevia& vista)
{
    // The toolbar is built with exactly the allowed buttons; nothing else to switch off.
    Q_UNUSED(vista);
}

void MostrarReporte(QWidget* padre, const reporte::Plantilla& plantilla, const reporte::Conjuntos& datos,
                    reporte::Variables variables, const QString& tituloExportacion)
{
    // `variables` arrives by value, so these entries go into a copy and the caller's set is left
    // unchanged.
    variables.insert(QStringLiteral("VERSION"), Sesion::titulo());
    // TAMBO is added only while a session is open.
    if (Sesion::abierta()) variables.insert(QStringLiteral("TAMBO"), Sesion::estado().tambo);
    reporte::Preparado preparado;
    {
        // The inner block ends the wait cursor before the preview dialog appears.
        CursorEspera espera;
        preparado = reporte::Preparar(plantilla, datos, variables);
    }
    VistaPrevia vista(preparado, tituloExportacion, padre);
    BotonesPreview(vista);
    vista.mostrar();
}

} // namespace ubrenova::ui
