#pragma once

#include <QVariant>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace ubrenova::ui {

class ListaElidida;

// The letter of the checked shift button ("M", "I", "T"), empty when none is checked.
QString LetraTurno(const QRadioButton* manana, const QRadioButton* intermedio, const QRadioButton* tarde);

// The udder seen from above, cow's head at the top: front quarters above, left quarters on the
// left. A lost quarter is covered by a red "X" that takes its clicks, so it cannot be pressed.
class PadUbre : public QWidget
{
    Q_OBJECT

public:
    explicit PadUbre(QWidget* padre = nullptr);
    std::array<bool, 4> presionados() const;
    void presionar(int cuarto, bool presionado);
    void setPerdidos(const std::array<bool, 4>& perdidos);
    bool perdido(int cuarto) const;
    void soltarTodos();
    void soltarPerdidos(); // a lost quarter is never left pressed under its "X"
    QPushButton* boton(int cuarto) const { return botones_[cuarto]; }
    QLabel* equis(int cuarto) const { return equis_[cuarto]; }

signals:
    void cuartoCambiado(int cuarto, bool presionado);

private:
    void pintar(int cuarto);
    std::array<QPushButton*, 4> botones_{};
    std::array<QFrame*, 4> formas_{};
    std::array<QLabel*, 4> equis_{};
};

// The three grade boxes: at most one ticked, its description shown.
class GradoMastitis : public QWidget
{
    Q_OBJECT

public:
    // `conPunto`: the correction dialog's wording, whose grade 2 ends with a full stop.
    explicit GradoMastitis(bool conPunto, QWidget* padre = nullptr);
    QVariant grado() const; // 1..3, or empty
    void setGrado(const QVariant& grado);
    QCheckBox* caja(int grado) const { return cajas_[grado - 1]; }
    QLabel* lblMastitis = nullptr;

private:
    void tildar(int i);
    std::array<QCheckBox*, 3> cajas_{};
    QStringList descripciones_;
};

// The culture result with its bacteria, for mastitis protocols, and the disease behind any other
// protocol. Each input set hides under a covering panel until it is opened. The four result
// buttons are one group: one stop of the Tab order (the checked button, or the first), the arrows
// move and check within it, Delete clears it.
class CultivoYCausa : public QWidget
{
    Q_OBJECT

public:
    explicit CultivoYCausa(QWidget* padre = nullptr);

    // Reads both look-up lists again from the farm's database, keeping each choice whose entry
    // is still listed.
    void cargarListas();
    // No protocol ticked: both disabled and covered. A mastitis protocol: culture open, cause
    // covered and disabled. Another protocol: the other way round.
    void segunProtocolo(bool hayTildado, bool mastitis);
    void limpiar(); // both covered, nothing chosen
    bool cultivoAbierto() const;
    bool causaAbierta() const;
    void abrirCultivo(bool abierto);
    void abrirCausa(bool abierto);

    QString resultado() const; // the checked culture button's caption, or empty
    void setResultado(const QString& r);
    QVariant bacteria() const; // BacteriaID or empty
    void setBacteria(const QVariant& id);
    QVariant enfermedad() const; // EnfermedadID or empty
    void setEnfermedad(const QVariant& id);
    void desmarcarCultivo();

    // The messages for a click on a disabled group.
    void grpCultivoMouseDown();
    void grpEnfermedadClick();

    QGroupBox* grpCultivo = nullptr;
    QGroupBox* grpEnfermedad = nullptr;
    std::array<QRadioButton*, 4> radios{}; // "G -", "G +", "Sin desarrollo", "Contaminada"
    ListaElidida* cmbBacteria = nullptr;
    ListaElidida* cmbEnfermedad = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void paradaDeTab();
    QStackedWidget* pilaCultivo_ = nullptr;
    QStackedWidget* pilaCausa_ = nullptr;
};

} // namespace ubrenova::ui
