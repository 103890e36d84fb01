#pragma once

#include "sala/ListaSala.h"
#include "schedule/InformeTratamientos.h"

#include <QWidget>

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
class QTimer;

namespace ubrenova::ui {

class DataGrid;
class MemTable;
namespace reporte {
struct Plantilla;
}

// "Informe de Tratamientos": the milker's list of one day and shift, stepped shift by shift,
// filtered, discharged, printed and exported.
class TFInformeTratamientos : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = true;
    // `desdeCarga` (the case-entry window opens it): the opener sets date and shift and computes.
    explicit TFInformeTratamientos(bool desdeCarga = false, QWidget* padre = nullptr);

    QDateEdit* dtpFecha = nullptr;
    QRadioButton* rdManana = nullptr;
    QRadioButton* rdIntermedio = nullptr;
    QRadioButton* rdTarde = nullptr;
    QPushButton* butAnterior = nullptr;
    QPushButton* butSiguiente = nullptr;
    QPushButton* butAlta = nullptr;
    QCheckBox* chkAplicar = nullptr;
    QCheckBox* chkAlta = nullptr;
    QCheckBox* chkCET = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Reporte"
    QPushButton* BitBtn2 = nullptr; // "Reporte completo"
    QPushButton* butExporta = nullptr;
    DataGrid* dbgTratamientos = nullptr;
    MemTable* vtInforme = nullptr;

    void GenerarReporte();
    void AplicarFiltros();
    QString turno() const;
    void fijar(const QDate& fecha, const QString& turno); // date and shift buttons, without computing
    void butAnteriorClick();
    void butSiguienteClick();
    void chkAplicarClick();
    void chkAltaClick();
    void chkCETClick();
    void butAltaClick();
    void reporte(bool completo);
    void exportar();
    reporte::Plantilla plantilla(bool completo) const;

private:
    // The line the user is on, to find it again in a recomputed list.
    struct Marca
    {
        QVariant caso;      // ProtocoloXMastitisID of an until-discharge line
        QVariant mastitis;  // the line's case (MastitisID)
        bool aviso = false; // a 7/14/21-day reminder rather than the case's instruction
        QString rp;
        bool hay = false;
    };
    Marca marcaActual() const;
    void mostrarLineas(const Marca& antes);
    void vtInformeAfterScroll();
    // Recomputes now when a date change is still waiting; true when it did.
    bool ponerAlDia();
    FiltrosInforme filtros() const;
    QList<LineaInforme> lineas_;
    QList<QPair<ClaveAplicado, Aplicado>> aplicados_; // the parlour's ticks of the shift
    bool fijando_ = false;                            // the shift buttons are being set by the window itself
    QTimer* recalculo_ = nullptr;  // a date change typed, stepped or wheeled, applied after a pause
    QTimer* avisoCasos_ = nullptr; // cases changed on another PC, shown once nothing is asked
};

} // namespace ubrenova::ui
