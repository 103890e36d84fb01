/*
 * Shows the installed PDF manual in its own window, one page at a time, and prints it. Each show
 * asked for by the program reloads the file. The buttons move the view's page navigator through
 * irA, which clamps to the document, and the navigator's page signal rewrites the label. Printing
 * takes the pages chosen in the print dialog and renders them in bands at the printer's
 * resolution, capped at 600 dpi.
 */
#include "maintenance/ui/UManual.h"

#include "data/DataModule.h"
#include "platform/ui/CursorEspera.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace ubrenova::ui {

QString ArchivoManual()
{
    return UbicacionManual(QCoreApplication::applicationDirPath());
}

TFManual::TFManual(const QString& archivo, QWidget* padre) : QWidget(padre, Qt::Window), archivo_(archivo)
{
    setObjectName(QStringLiteral("FManual"));
    setWindowTitle(QStringLiteral("UbreNova - Manual instructivo"));
    auto* columna = new QVBoxLayout(this);
    auto* arriba = new QHBoxLayout;
    const auto boton = [&](const QString& texto, const QString& nombre, void (TFManual::*accion)()) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        connect(b, &QPushButton::clicked, this, accion);
        arriba->addWidget(b);
    };
    boton(QStringLiteral("Primera"), QStringLiteral("btnPrimera"), &TFManual::primera);
    boton(QStringLiteral("Anterior"), QStringLiteral("btnAnterior"), &TFManual::anterior);
    boton(QStringLiteral("Siguiente"), QStringLiteral("btnSiguiente"), &TFManual::siguiente);
    boton(QStringLiteral("Ultima"), QStringLiteral("btnUltima"), &TFManual::ultima);
    boton(QStringLiteral("Imprimir..."), QStringLiteral("btnImprimir"), &TFManual::imprimir);
    lblPagina = new QLabel(this);
    lblPagina->setObjectName(QStringLiteral("lblPagina"));
    arriba->addSpacing(16);
    arriba->addWidget(lblPagina);
    arriba->addStretch();
    columna->addLayout(arriba);

    documento = new QPdfDocument(this);
    visor = new QPdfView(this);
    visor->setDocument(documento);
    visor->setPageMode(QPdfView::PageMode::SinglePage);
    visor->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    visor->setStyleSheet(QStringLiteral("background: gray"));
    columna->addWidget(visor, 1);
    connect(visor->pageNavigator(), &QPdfPageNavigator::currentPageChanged, this, &TFManual::mostrarPagina);
    resize(900, 700);
}

void TFManual::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, such as un-minimizing; they do not reload, so
    // the reader stays on the page they were on.
    if (!e->spontaneous()) cargar();
}

void TFManual::cargar()
{
    documento->close();
    lblPagina->clear();
    if (!QFileInfo::exists(archivo_) || documento->load(archivo_) != QPdfDocument::Error::None) {
        // Closed again after a failed load so that pageCount is 0, and navigation, the label and
        // printing all do nothing.
        documento->close();
        Dialogs::Error(
            this, QStringLiteral("Hay un error de instalación, no se encontró el archivo del manual de uso"));
        return;
    }
    irA(0);
    // Written here too, since jumping to the page already current need not signal a change.
    mostrarPagina();
}

int TFManual::paginaActual() const
{
    return visor->pageNavigator()->currentPage();
}

void TFManual::irA(int pagina)
{
    if (documento->pageCount() == 0) return;
    // Clamped: on page 0, anterior asks for -1 and stays on 0. An empty document has no valid
    // page, hence the guard above.
    visor->pageNavigator()->jump(qBound(0, pagina, documento->pageCount() - 1), QPointF());
}

void TFManual::primera()
{
    irA(0);
}
void TFManual::anterior()
{
    irA(paginaActual() - 1);
}
void TFManual::siguiente()
{
    irA(paginaActual() + 1);
}
void TFManual::ultima()
{
    irA(documento->pageCount() - 1);
}

void TFManual::mostrarPagina()
{
    if (documento->pageCount() == 0) return;
    // 1-based for the reader: navigator page 0 of 12 reads "1 / 12".
    lblPagina->setText(QString::number(paginaActual() + 1) + QStringLiteral(" / ") +
                       QString::number(documento->pageCount()));
}

void TFManual::imprimir()
{
    const int total = documento->pageCount();
    if (total == 0) return;
    const Dialogs::Impresion e = Dialogs::Imprimir(this, impresora_, total);
    if (!e.aceptada) return;
    // paginasElegidas gets the page count and the page on screen, 1-based, and returns the first
    // and last pages 1-based; both move to 0-based for imprimirPaginas.
    const auto [desde, hasta] = e.paginasElegidas(total, paginaActual() + 1);
    imprimirPaginas(desde - 1, hasta - 1);
}

// Each page at its own size, from the top left corner, not rotated, rendered at the printer's own
// resolution so that its text prints sharp (up to 600 dpi: beyond it paper shows no sharper text,
// only four times the data sent). Pages go in bands, so that a high resolution needs little memory.
void TFManual::imprimirPaginas(int desde, int hasta)
{
    if (desde > hasta) return;
    CursorEspera espera;
    QPainter p;
    if (!p.begin(&impresora_)) {
        Dialogs::Error(this, QStringLiteral("No se pudo imprimir el manual."));
        return;
    }
    const qreal dpiImpresora = impresora_.resolution();
    // At 1200 dpi bands render at 600 with escala 2; at 300 dpi they render at 300 with escala 1.
    const qreal dpi = qMin<qreal>(kDpiMaximo, dpiImpresora);
    // Painter units are the printer's dots; a band rendered at `dpi` is drawn scaled to them.
    const qreal escala = dpiImpresora / dpi;
    for (int pagina = desde; pagina <= hasta; ++pagina) {
        if (pagina > desde) impresora_.newPage();
        // Points are 1/72 inch: a 612 x 792 point page at 600 dpi is 5100 x 6600 dots, which
        // 256-dot bands cover in 26, the last one 200 high.
        const QSize puntos = (documento->pagePointSize(pagina) * dpi / 72).toSize();
        for (int y = 0; y < puntos.height(); y += kAltoFranja) {
            const QRect franja(0, y, puntos.width(), qMin(kAltoFranja, puntos.height() - y));
            QPdfDocumentRenderOptions opciones;
            // The whole page is laid out at puntos, and only the band's rectangle of it is
            // rendered, into an image the size of the band.
            opciones.setScaledSize(puntos);
            opciones.setScaledClipRect(franja);
            // The page's own background is white paper, not transparency.
            QImage imagen(franja.size(), QImage::Format_RGB32);
            imagen.fill(Qt::white);
            QPainter sobre(&imagen);
            sobre.drawImage(0, 0, documento->render(pagina, franja.size(), opciones));
            sobre.end();
            // Whole printer dots at both edges, so that bands meet with no seam between them.
            const int arriba = qRound(franja.top() * escala), abajo = qRound((franja.bottom() + 1) * escala);
            // Band y=256 at escala 2 fills dots 512 to 1024; the next band starts at 1024 because
            // it rounds the same value.
            p.drawImage(QRect(0, arriba, qRound(franja.width() * escala), abajo - arriba), imagen);
        }
    }
    p.end();
}

} // namespace ubrenova::ui
