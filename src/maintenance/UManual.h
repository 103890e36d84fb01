#pragma once

#include "platform/Dialogs.h"

#include <QDialog>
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

// The version box: the product picture and "UbreNova - Versión x.y.z".
class TFAcerca : public QDialog
{
    Q_OBJECT

public:
    // `archivoBase`: the database file in use, shown to the user.
    explicit TFAcerca(const QString& archivoBase, QWidget* padre = nullptr);
    QLabel* lblVersion = nullptr;
    QLabel* lblBase = nullptr;
};

} // namespace ubrenova::ui
