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

    QString archivo_;
    QPrinter impresora_;
};

// The version box: the product picture and "UbreNova - Versión x.y.z".
class TFAcerca : public QDialog
{
    Q_OBJECT

public:
    explicit TFAcerca(QWidget* padre = nullptr);
    QLabel* lblVersion = nullptr;
};

} // namespace ubrenova::ui
