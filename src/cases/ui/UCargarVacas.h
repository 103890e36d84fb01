#pragma once

#include "cases/Casos.h"
#include "platform/ui/EntradaSinGuardar.h"

#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

namespace ubrenova::ui {

class CultivoYCausa;
class DataGrid;
class GradoMastitis;
class GrillaProtocolos;
class MemTable;
class PadUbre;

// "Cargar Vacas": where each case is recorded ("Carga"), and the cases of the chosen date and
// shift are listed, corrected and deleted ("Datos").
class TFCargarVacas : public QWidget, public EntradaSinGuardar
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = false;
    explicit TFCargarVacas(QWidget* padre = nullptr);

    // The entry ("Carga").
    QTabWidget* pagVacas = nullptr;
    QDateEdit* dtpFecha = nullptr;
    QRadioButton* rdManana = nullptr;
    QRadioButton* rdIntermedio = nullptr;
    QRadioButton* rdTarde = nullptr;
    QComboBox* cmbRPs = nullptr;
    PadUbre* pad = nullptr;
    QPlainTextEdit* memNotasRP = nullptr;
    QLabel* lblUltimoControl = nullptr; // the cow's latest milk-recording count and its day
    GradoMastitis* grado = nullptr;
    GrillaProtocolos* dbgProtocolo = nullptr;
    CultivoYCausa* cultivo = nullptr;
    QGroupBox* grpAviso = nullptr;
    QCheckBox* chk7dias = nullptr;
    QCheckBox* chk14dias = nullptr;
    QCheckBox* chk21dias = nullptr;
    QLineEdit* edtNotas = nullptr;
    QPushButton* butAgregar = nullptr;
    QPushButton* butTratamientos = nullptr;
    QPushButton* butSalir = nullptr;
    // The list ("Datos").
    DataGrid* dbgTurno = nullptr;
    QPushButton* ButModificar = nullptr;
    QPushButton* butEliminar = nullptr;
    QLabel* lblFecha = nullptr;

    qint64 RPID() const { return rpid_; }
    QString turno() const; // letter of the checked shift button, empty when none
    void cmbRPsCloseUp();
    void butAgregarClick();
    void LimpiarDatos();
    void PreparaQueryMastitis();
    void cambiarFecha(const QDate& fecha); // as the calendar closing on a new day
    // The protocol list read again; `conservar` keeps the ticks of the protocols still listed.
    void recargarProtocolos(bool conservar = false);
    void tildarProtocolo(qint64 protocolo, bool tildado);
    void ButModificarClick();
    void butEliminarClick();
    void butTratamientosClick();
    QString entradaSinGuardar() const override;

    // What "Informe Tratamientos" opens (the treatment list window binds itself here).
    static void AlPedirInforme(std::function<void(const QDate&, const QString&)> f);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void construirCarga(QWidget* pagina);
    void construirDatos(QWidget* pagina);
    void protocoloTildado(int fila);
    void cuartoPresionado(int cuarto, bool presionado);
    void cargarVacas();
    void seguirRP(bool releer);
    void mostrarUltimoControl(); // of the cow rpid_ names
    void aplicarFecha(const QDate& fecha);
    void recargarCatalogos(unsigned cambios);
    void alAviso(unsigned cambios);
    void aplicarTurnos();
    bool clicFueraDeSugerencias(QMouseEvent* e);
    void ordenarTab();
    void encajarEnArea();
    void FormResize();

    qint64 rpid_ = -1;
    bool bTeclas_ = false;
    QDate fechaAplicada_;
    MemTable* casos_ = nullptr;
    unsigned avisosPendientes_ = 0; // changes heard while a question was open
    QTimer* reintentoAviso_ = nullptr;
    QWidget* bloqueInferior_ = nullptr;
    bool conectadaActivacion_ = false;
    bool encajada_ = false;
    // The RP the pressed quarters were marked for (empty: pressed before any RP was typed), and
    // the protocol the case would record, whose texts and inputs the entry shows.
    QString rpDeMarcas_;
    qint64 elegidoId_ = 0;
};

} // namespace ubrenova::ui
