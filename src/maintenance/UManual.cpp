/*
 * Shows the installed PDF manual in a window of its own, prints it, and builds the version box.
 * TFManual keeps one QPdfDocument shown by a QPdfView one page at a time. Each show asked for by
 * the program reloads the file, the buttons move the view's page navigator through irA, and the
 * navigator's page signal rewrites the page label. Printing takes a range from the print dialog
 * and renders each page in bands at no more than 600 dpi, drawn scaled onto the printer's dots.
 */
#include "maintenance/UManual.h"

#include "data/DataModule.h"
#include "platform/BotonesDialogo.h"
#include "platform/CursorEspera.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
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
    // Each button is created, named and wired to one TFManual member that takes no arguments, then
    // added to the top row in call order.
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
    // Spontaneous shows come from the window system, such as restoring a minimized window; they do
    // not reload, so the reader keeps the page they were on.
    if (!e->spontaneous()) cargar();
}

void TFManual::cargar()
{
    documento->close();
    lblPagina->clear();
    if (!QFileInfo::exists(archivo_) || documento->load(archivo_) != QPdfDocument::Error::None) {
        // Closed again after a failed load so that pageCount is 0, which makes navigation, the
        // label and printing do nothing.
        documento->close();
        Dialogs::Error(
            this, QStringLiteral("Hay un error de instalación, no se encontró el archivo del manual de uso"));
        return;
    }
    irA(0);
    // The label is written here too, since jumping to the page already current need not signal a
    // change.
    mostrarPagina();
}

int TFManual::paginaActual() const
{
    return visor->pageNavigator()->currentPage();
}

void TFManual::irA(int pagina)
{
    // Targets are clamped to 0 to pageCount-1: on page 0, anterior asks for -1 and stays on 0. An
    // empty document has no valid page at all, hence this guard.
    if (documento->pageCount() == 0) return;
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
    lblPagina->setText(QString::number(paginaActual() + 1) + QStringLiteral(" / ") +
                       QString::number(documento->pageCount()));
}

void TFManual::imprimir()
{
    const int total = documento->pageCount();
    if (total == 0) return;
    const Dialogs::Impresion e = Dialogs::Imprimir(this, impresora_, total);
    if (!e.aceptada) return;
    switch (e.rango) {
    case Dialogs::Impresion::Rango::Todo:
        imprimirPaginas(0, total - 1);
        break;
    case Dialogs::Impresion::Rango::Paginas:
        // The dialog's range is 1-based and is clamped to the document: with 10 pages, 3 to 15
        // prints 0-based pages 2 to 9, and a start past the end prints nothing.
        imprimirPaginas(qMax(1, e.desde) - 1, qMin(total, e.hasta) - 1);
        break;
    case Dialogs::Impresion::Rango::Seleccion:
        imprimirPaginas(paginaActual(), paginaActual());
        break;
    }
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
    // A 1200 dpi printer gets bands rendered at 600 dpi with escala 2; a 300 dpi printer gets them
    // at 300 with escala 1.
    const qreal dpi = qMin<qreal>(kDpiMaximo, dpiImpresora);
    // Painter units are the printer's dots; a band rendered at `dpi` is drawn scaled to them.
    const qreal escala = dpiImpresora / dpi;
    for (int pagina = desde; pagina <= hasta; ++pagina) {
        // A page break comes before every page but the first, since begin already opened one.
        if (pagina > desde) impresora_.newPage();
        // PDF sizes are in points, 72 to the inch: a 612 x 792 point page at 600 dpi is 5100 x
        // 6600 dots.
        const QSize puntos = (documento->pagePointSize(pagina) * dpi / 72).toSize();
        // With 256-dot bands that page takes 26 bands, the last 200 high, each about 5.2 MB as
        // RGB32 instead of about 135 MB for the whole page at once.
        for (int y = 0; y < puntos.height(); y += kAltoFranja) {
            const QRect franja(0, y, puntos.width(), qMin(kAltoFranja, puntos.height() - y));
            QPdfDocumentRenderOptions opciones;
            // The page is laid out at its full size and only the band's rectangle of it is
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
            // Band y=256 at escala 2 fills dots 512 to 1024, and the next band starts at 1024,
            // because both edges round the same value.
            p.drawImage(QRect(0, arriba, qRound(franja.width() * escala), abajo - arriba), imagen);
        }
    }
    p.end();
}

namespace {

// The product picture: an udder drop over a green field, drawn so that no image file is needed.
QPixmap dibujoProducto()
{
    QPixmap px(360, 200);
    px.fill(Qt::white);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient cielo(0, 0, 0, 200);
    cielo.setColorAt(0, QColor(0xd8, 0xec, 0xff));
    cielo.setColorAt(1, QColor(0x9c, 0xd0, 0x7a));
    p.fillRect(px.rect(), cielo);
    QPainterPath gota;
    // The drop is four cubic curves from its tip at (180, 30) down the right side to the bottom at
    // (180, 190) and back up the left, mirrored about x = 180, the picture's centre.
    gota.moveTo(180, 30);
    gota.cubicTo(230, 95, 240, 120, 240, 140);
    gota.cubicTo(240, 175, 212, 190, 180, 190);
    gota.cubicTo(148, 190, 120, 175, 120, 140);
    gota.cubicTo(120, 120, 130, 95, 180, 30);
    p.setPen(QPen(QColor(0x2e, 0x5a, 0x88), 3));
    p.setBrush(Qt::white);
    p.drawPath(gota);
    p.setPen(QPen(QColor(0x2e, 0x5a, 0x88)));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(20);
    p.setFont(f);
    p.drawText(QRect(0, 120, 360, 40), Qt::AlignCenter, QStringLiteral("UbreNova"));
    return px;
}

} // namespace

TFAcerca::TFAcerca(const QString& archivoBase, QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FAcerca"));
    setWindowTitle(QStringLiteral("Acerca de UbreNova"));
    // The dialog deletes itself when closed, so a caller can show it and forget it, but must not
    // use its pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* columna = new QVBoxLayout(this);
    auto* dibujo = new QLabel(this);
    dibujo->setPixmap(dibujoProducto());
    columna->addWidget(dibujo);
    lblVersion = new QLabel(QStringLiteral("UbreNova - Versión ") + QStringLiteral(UBRENOVA_VERSION), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    columna->addWidget(lblVersion);
    // Where this farm lives, so a user can find it for a backup or a support call.
    const QString base = QStringLiteral("Base de datos: ") + QDir::toNativeSeparators(archivoBase);
    // The path is cut in the middle to the picture's 360-pixel width, keeping the start and the
    // file name visible; the tooltip holds it whole.
    lblBase = new QLabel(fontMetrics().elidedText(base, Qt::ElideMiddle, 360), this);
    lblBase->setObjectName(QStringLiteral("lblBase"));
    lblBase->setToolTip(base);
    lblBase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    columna->addWidget(lblBase);
    auto* cerrar = new QPushButton(QStringLiteral("Aceptar"), this);
    cerrar->setDefault(true);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    columna->addWidget(cerrar, 0, Qt::AlignCenter);
    columna->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
}

} // namespace ubrenova::ui
