#pragma once

#include "platform/report/Reporte.h"

#include <QDialog>
#include <QPrinter>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace ubrenova::ui {

// The modal preview of a prepared report: print, export (PDF, spreadsheet), zoom, find, page
// setup and the page navigator.
class VistaPrevia : public QDialog
{
    Q_OBJECT

public:
    VistaPrevia(const reporte::Preparado& reporte, const QString& tituloExportacion, QWidget* padre = nullptr);

    int pagina() const { return pagina_; }
    void irAPagina(int pagina); // 0-based
    int paginas() const { return static_cast<int>(reporte_.paginas.size()); }
    QStringList botones() const; // captions of the toolbar, in order
    const reporte::Preparado& reporte() const { return reporte_; }

    void imprimir();
    void exportarPdf();
    void exportarPlanilla();
    bool buscar(const QString& texto); // moves to the next page holding the text
    void setZoom(double factor);

    // Tests replace the modal run with their own look at the preview.
    static void Interceptar(std::function<void(VistaPrevia&)> f);
    int mostrar();

private:
    void actualizar();

    reporte::Preparado reporte_;
    QString titulo_;
    int pagina_ = 0;
    double zoom_ = 1.0;
    QString resaltado_;
    QPrinter impresora_;
    QToolBar* barra_ = nullptr;
    QScrollArea* area_ = nullptr;
    QLabel* hoja_ = nullptr;
    QSpinBox* numero_ = nullptr;
    QLabel* total_ = nullptr;
    QComboBox* zoomCombo_ = nullptr;
    QLineEdit* textoBuscar_ = nullptr;
};

// The preview toolbar offers exactly Print, Export, Zoom, Find, Page setup and the navigator.
void BotonesPreview(VistaPrevia& vista);

// The report steps every "Reporte" button runs: variables VERSION and TAMBO added to the report's
// own, the report prepared (wait cursor) and shown in the modal preview, exports named after
// `tituloExportacion`.
void MostrarReporte(QWidget* padre, const reporte::Plantilla& plantilla, const reporte::Conjuntos& datos,
                    reporte::Variables variables, const QString& tituloExportacion);

} // namespace ubrenova::ui
