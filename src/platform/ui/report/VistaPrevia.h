#pragma once

#include "platform/ui/report/Reporte.h"

#include <QDialog>
#include <QPrinter>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace ubrenova::ui {

// The modal preview of a report: print, export (PDF, spreadsheet), zoom, find, page setup and the
// page navigator. It keeps the template and its data, so that a new page setup lays the report out
// again; printing and exports take the pages as shown.
class VistaPrevia : public QDialog
{
    Q_OBJECT

public:
    VistaPrevia(const reporte::Plantilla& plantilla, const reporte::Conjuntos& datos,
                const reporte::Variables& variables, const QString& tituloExportacion,
                QWidget* padre = nullptr);

    int pagina() const { return pagina_; }
    void irAPagina(int pagina); // 0-based
    int paginas() const { return static_cast<int>(reporte_.paginas.size()); }
    QStringList botones() const; // captions of the toolbar, in order
    const reporte::Preparado& reporte() const { return reporte_; }
    const reporte::Plantilla& plantilla() const { return plantilla_; }

    void imprimir();
    void exportarPdf();
    void exportarPlanilla();
    bool buscar(const QString& texto); // moves to the next page holding the text
    // A fixed zoom factor (1 = 96 pixels per inch); 0 fits the page's width, -1 the whole page.
    void setZoom(double factor);
    double zoom() const; // the factor the page is shown at
    // "Configurar página": asks orientation, paper and margins and lays the report out again.
    void configurarPagina();
    void aplicarPagina(QPageLayout::Orientation orientacion, QPageSize::PageSizeId papel,
                       const QMarginsF& margenesMm);

    // Runs the preview modally, maximised.
    int mostrar();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void preparar();
    void actualizar();

    reporte::Plantilla plantilla_;
    reporte::Conjuntos datos_;
    reporte::Variables variables_;
    reporte::Preparado reporte_;
    QString titulo_;
    int pagina_ = 0;
    double zoom_ = 0;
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

// The report steps every "Reporte" button runs: variables VERSION and TAMBO (from the Membrete)
// added to the report's own, the report prepared (wait cursor) and shown in the modal preview,
// exports named after `tituloExportacion`. The preview opens on the page last chosen for that
// report during the run (paper, orientation, margins), else on the template's own.
void MostrarReporte(QWidget* padre, const reporte::Plantilla& plantilla, const reporte::Conjuntos& datos,
                    reporte::Variables variables, const QString& tituloExportacion);

} // namespace ubrenova::ui
