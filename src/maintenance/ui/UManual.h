#pragma once

#include "platform/ui/Dialogs.h"

#include <QPrinter>
#include <QWidget>

class QLabel;
class QPdfDocument;
class QPdfView;

namespace ubrenova::ui {

// The user manual installed beside the program.
QString ArchivoManual();

// The user manual, page by page, with printing of all of it, a range or the page on screen.
class TFManual : public QWidget
{
    Q_OBJECT

public:
    explicit TFManual(const QString& archivo = ArchivoManual(), QWidget* padre = nullptr);

    QLabel* lblPagina = nullptr;
    QPdfView* visor = nullptr;
    QPdfDocument* documento = nullptr;

    // Loads the file again each time it is shown; a missing file is reported every time.
    void cargar();
    void primera();
    void anterior();
    void siguiente();
    void ultima();
    void imprimir();
    int paginaActual() const; // 0-based
    // Where printing goes; tests send it to a file.
    QPrinter& impresora() { return impresora_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void irA(int pagina);
    void mostrarPagina();
    void imprimirPaginas(int desde, int hasta); // 0-based, inclusive

    static constexpr int kDpiMaximo = 600;
    static constexpr int kAltoFranja = 256;

    QString archivo_;
    // At the printer's own resolution: pages are rendered for it dot by dot.
    QPrinter impresora_{QPrinter::HighResolution};
};

} // namespace ubrenova::ui
