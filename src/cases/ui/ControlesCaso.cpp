/*
 * Widgets shared by the case forms. PadUbre shows the four quarters as checkable buttons, each
 * under a red "X" label that covers it when the quarter is lost; GradoMastitis is three boxes of
 * which at most one stays ticked, with that grade's description below; CultivoYCausa holds a
 * culture panel and a cause panel, each a two-page stack whose page 0 covers the inputs, opened or
 * covered by segunProtocolo according to the ticked protocol. CultivoYCausa also filters keys on
 * its own children so the result buttons act as one Tab stop.
 */
#include "cases/ui/ControlesCaso.h"

#include "cases/Casos.h"
#include "cases/ListasNombres.h"
#include "cases/ui/AjustesEntrada.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ubrenova::ui {

QString LetraTurno(const QRadioButton* manana, const QRadioButton* intermedio, const QRadioButton* tarde)
{
    // Checked in the order M, I, T; the first checked button wins.
    if (manana->isChecked()) return QStringLiteral("M");
    if (intermedio->isChecked()) return QStringLiteral("I");
    if (tarde->isChecked()) return QStringLiteral("T");
    return {};
}

PadUbre::PadUbre(QWidget* padre) : QWidget(padre)
{
    auto* g = new QGridLayout(this);
    g->setSpacing(6);
    g->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    for (int i = 0; i < 4; ++i) {
        formas_[i] = new QFrame(this);
        formas_[i]->setAutoFillBackground(true);
        formas_[i]->setFrameShape(QFrame::StyledPanel);
        auto* capa = new QStackedLayout(formas_[i]);
        capa->setContentsMargins(6, 6, 6, 6);
        // Button and "X" stacked in one place; the "X", on top when shown, takes the clicks.
        capa->setStackingMode(QStackedLayout::StackAll);
        botones_[i] = new QPushButton(kCaptionsCuartos.at(i), formas_[i]);
        botones_[i]->setCheckable(true);
        botones_[i]->setFixedSize(72, 52);
        equis_[i] = new QLabel(QStringLiteral("X"), formas_[i]);
        equis_[i]->setAlignment(Qt::AlignCenter);
        equis_[i]->setAutoFillBackground(true);
        QPalette pal = equis_[i]->palette();
        pal.setColor(QPalette::Window, Qt::red);
        pal.setColor(QPalette::WindowText, Qt::white);
        equis_[i]->setPalette(pal);
        QFont f = equis_[i]->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.6);
        equis_[i]->setFont(f);
        capa->addWidget(botones_[i]);
        capa->addWidget(equis_[i]);
        equis_[i]->hide();
        formas_[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Index i lands at row i / 2 and column i % 2, so quarters 0 and 1 fill the top row and 2
        // and 3 the bottom row.
        g->addWidget(formas_[i], i / 2, i % 2);
        // Every toggle, by the user or by code, repaints the frame and emits the quarter and its
        // new state.
        connect(botones_[i], &QPushButton::toggled, this, [this, i](bool presionado) {
            pintar(i);
            emit cuartoCambiado(i, presionado);
        });
        pintar(i);
    }
}

void PadUbre::pintar(int i)
{
    QPalette pal = formas_[i]->palette();
    pal.setColor(QPalette::Window,
                 botones_[i]->isChecked() ? QColor(160, 160, 164) : palette().color(QPalette::Light));
    formas_[i]->setPalette(pal);
    // Raised after each repaint so the "X", when shown, stays above the button and keeps taking
    // the clicks.
    equis_[i]->raise();
}

std::array<bool, 4> PadUbre::presionados() const
{
    std::array<bool, 4> r{};
    for (int i = 0; i < 4; ++i)
        r[i] = botones_[i]->isChecked();
    return r;
}

void PadUbre::presionar(int cuarto, bool presionado)
{
    // Only a new press of a lost quarter is refused; releasing it or setting it to the state it
    // already has goes through.
    if (perdido(cuarto) && presionado && !botones_[cuarto]->isChecked())
        return; // a lost quarter cannot be pressed
    botones_[cuarto]->setChecked(presionado);
}

void PadUbre::setPerdidos(const std::array<bool, 4>& perdidos)
{
    for (int i = 0; i < 4; ++i) {
        equis_[i]->setVisible(perdidos[i]);
        // Nor can the keyboard press a lost quarter.
        botones_[i]->setFocusPolicy(perdidos[i] ? Qt::NoFocus : Qt::StrongFocus);
        pintar(i);
    }
}

void PadUbre::soltarPerdidos()
{
    for (int i = 0; i < 4; ++i)
        if (perdido(i)) botones_[i]->setChecked(false);
}

bool PadUbre::perdido(int cuarto) const
{
    // isHidden reflects the explicit setVisible call, so the answer is right even before the pad
    // is on screen.
    return !equis_[cuarto]->isHidden();
}

void PadUbre::soltarTodos()
{
    for (QPushButton* b : botones_)
        b->setChecked(false);
}

GradoMastitis::GradoMastitis(bool conPunto, QWidget* padre) : QWidget(padre)
{
    descripciones_ = {
        QStringLiteral("Sólo se observan cambios en la leche (grumos, color, sangre, etc.)"),
        QStringLiteral("Se observan cambios en la leche sumado a la inflamación visible del cuarto") +
            (conPunto ? QStringLiteral(".") : QString()),
        QStringLiteral("Se observan cambios en la leche, inflamación del cuarto y compromiso general (ojos "
                       "hundidos, decaimiento, etc.)")};
    auto* capa = new QVBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    auto* fila = new QHBoxLayout();
    for (int i = 0; i < 3; ++i) {
        cajas_[i] = new QCheckBox(QString::number(i + 1), this);
        fila->addWidget(cajas_[i]);
        // clicked fires only for user clicks, so code that sets a box must call tildar itself, as
        // setGrado does.
        connect(cajas_[i], &QCheckBox::clicked, this, [this, i] { tildar(i); });
    }
    fila->addStretch();
    capa->addLayout(fila);
    lblMastitis = new QLabel(this);
    lblMastitis->setWordWrap(true);
    lblMastitis->setAutoFillBackground(true);
    QPalette pal = lblMastitis->palette();
    pal.setColor(QPalette::Window, Qt::white);
    lblMastitis->setPalette(pal);
    lblMastitis->setMinimumHeight(36);
    capa->addWidget(lblMastitis);
}

void GradoMastitis::tildar(int i)
{
    if (cajas_[i]->isChecked()) {
        // Ticking one box unticks the other two, which keeps at most one grade.
        for (int k = 0; k < 3; ++k)
            if (k != i) cajas_[k]->setChecked(false);
        lblMastitis->setText(descripciones_.at(i));
    } else {
        // Unticking the only ticked box leaves no grade and clears the description.
        lblMastitis->clear();
    }
}

QVariant GradoMastitis::grado() const
{
    for (int i = 0; i < 3; ++i)
        if (cajas_[i]->isChecked()) return i + 1;
    return {};
}

void GradoMastitis::setGrado(const QVariant& grado)
{
    for (QCheckBox* c : cajas_)
        c->setChecked(false);
    lblMastitis->clear();
    // A null grade becomes 0, which like any value outside 1 to 3 leaves every box unticked.
    const int g = grado.isNull() ? 0 : grado.toInt();
    if (g >= 1 && g <= 3) {
        cajas_[g - 1]->setChecked(true);
        // setChecked does not emit clicked, so the description is shown by calling tildar
        // directly.
        tildar(g - 1);
    }
}

CultivoYCausa::CultivoYCausa(QWidget* padre) : QWidget(padre)
{
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(0, 0, 0, 0);
    grpCultivo = new QGroupBox(QStringLiteral("Resultado cultivo"), this);
    auto* lc = new QVBoxLayout(grpCultivo);
    pilaCultivo_ = new QStackedWidget(grpCultivo);
    pilaCultivo_->addWidget(new QWidget(pilaCultivo_)); // the covering panel
    auto* entradas = new QWidget(pilaCultivo_);
    auto* le = new QGridLayout(entradas);
    auto* grupo = new QButtonGroup(this);
    // Exclusivity is off so every button can be unchecked at once; the clicked handler below
    // unchecks the others when one is checked.
    grupo->setExclusive(false);
    for (int i = 0; i < 4; ++i) {
        radios[i] = new QRadioButton(kResultadosCultivo.at(i), entradas);
        radios[i]->setAutoExclusive(false);
        grupo->addButton(radios[i]);
        // "G -" and "G +" share a row; the two long captions take one each, to keep the group narrow.
        le->addWidget(radios[i], i < 2 ? 0 : i - 1, i < 2 ? i : 0, 1, i < 2 ? 1 : 2);
        radios[i]->installEventFilter(this);
        connect(radios[i], &QRadioButton::clicked, this, [this, i](bool marcado) {
            if (!marcado) return;
            for (int k = 0; k < 4; ++k)
                if (k != i) radios[k]->setChecked(false);
        });
        // Any check change moves the group's single Tab stop to the checked button.
        connect(radios[i], &QRadioButton::toggled, this, [this] { paradaDeTab(); });
    }
    paradaDeTab();
    le->addWidget(new QLabel(QStringLiteral("Lista de bacterias"), entradas), 3, 0, 1, 2);
    cmbBacteria = new ListaElidida(14, entradas);
    cmbBacteria->installEventFilter(this);
    le->addWidget(cmbBacteria, 4, 0, 1, 2);
    le->setRowStretch(5, 1); // packed at the top when the window is tall
    pilaCultivo_->addWidget(entradas);
    lc->addWidget(pilaCultivo_);

    grpEnfermedad = new QGroupBox(QStringLiteral("Causa"), this);
    auto* lf = new QVBoxLayout(grpEnfermedad);
    pilaCausa_ = new QStackedWidget(grpEnfermedad);
    pilaCausa_->addWidget(new QWidget(pilaCausa_));
    auto* entradasCausa = new QWidget(pilaCausa_);
    auto* lec = new QVBoxLayout(entradasCausa);
    lec->addWidget(new QLabel(QStringLiteral("Lista de enfermedades"), entradasCausa));
    cmbEnfermedad = new ListaElidida(14, entradasCausa);
    cmbEnfermedad->installEventFilter(this);
    lec->addWidget(cmbEnfermedad);
    lec->addStretch();
    pilaCausa_->addWidget(entradasCausa);
    lf->addWidget(pilaCausa_);
    capa->addWidget(grpCultivo);
    capa->addWidget(grpEnfermedad);
    // A click on a disabled group reaches this widget: tell the user why it is closed.
    installEventFilter(this);
    // Starts with both panels disabled and covered until a protocol is ticked.
    segunProtocolo(false, false);
}

// Tab reaches the group once, at its checked button (the first when none is): the others are
// reached by the arrows or the mouse.
void CultivoYCausa::paradaDeTab()
{
    int parada = 0;
    // With no button checked the stop stays at 0; otherwise it is the last checked one.
    for (int i = 0; i < 4; ++i)
        if (radios[i]->isChecked()) parada = i;
    for (int i = 0; i < 4; ++i)
        radios[i]->setFocusPolicy(i == parada ? Qt::StrongFocus : Qt::ClickFocus);
}

bool CultivoYCausa::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(e)->key();
        // Gives 4 when the object is not one of the result buttons, so arrow keys elsewhere are
        // left alone.
        const int i = int(std::find(radios.cbegin(), radios.cend(), o) - radios.cbegin());
        const int paso = (tecla == Qt::Key_Right || tecla == Qt::Key_Down) ? 1
                         : (tecla == Qt::Key_Left || tecla == Qt::Key_Up)  ? -1
                                                                           : 0;
        if (i < 4 && paso != 0) {
            // Within the group, round its ends, checking the button reached.
            QRadioButton* siguiente = radios[(i + paso + 4) % 4];
            siguiente->setFocus(Qt::OtherFocusReason);
            // click() rather than setChecked, so the clicked handler unchecks the other buttons.
            if (!siguiente->isChecked()) siguiente->click();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Delete) {
        if (auto* r = qobject_cast<QRadioButton*>(o)) {
            r->setChecked(false);
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(o)) {
            // Index 0 is the empty entry both lists are loaded with.
            c->setCurrentIndex(0);
            return true;
        }
    }
    if (o == this && e->type() == QEvent::MouseButtonPress) {
        // Uses the cursor position mapped into this widget, not the event's own position, to
        // decide which disabled group was pressed.
        const QPoint p = mapFromGlobal(QCursor::pos());
        if (!grpCultivo->isEnabled() && grpCultivo->geometry().contains(p))
            grpCultivoMouseDown();
        else if (!grpEnfermedad->isEnabled() && grpEnfermedad->geometry().contains(p))
            grpEnfermedadClick();
    }
    // The event is always passed on, so filtering here never swallows a click.
    return QWidget::eventFilter(o, e);
}

void CultivoYCausa::grpCultivoMouseDown()
{
    if (!grpCultivo->isEnabled())
        Dialogs::Informacion(
            this, QStringLiteral("Debe seleccionar un protocolo de mastitis para ingresar datos de cultivo"));
}

void CultivoYCausa::grpEnfermedadClick()
{
    if (!grpEnfermedad->isEnabled())
        Dialogs::Informacion(
            this, QStringLiteral("Debe seleccionar un protocolo no mastitis para ingresar la enfermedad"));
}

void CultivoYCausa::cargarListas()
{
    const auto pares = [](const QList<EntradaNombre>& l) {
        QList<QPair<qint64, QString>> r;
        for (const EntradaNombre& e : l)
            r.append({e.id, e.nombre});
        return r;
    };
    Intentar(this, [&] {
        const QList<EntradaNombre> bacterias = LeerLista(Sesion::db(), ListaBacterias());
        const QList<EntradaNombre> enfermedades = LeerLista(Sesion::db(), ListaEnfermedades());
        // true puts the empty choice first, which setBacteria, setEnfermedad and Delete rely on as
        // index 0.
        cmbBacteria->cargar(pares(bacterias), true);
        cmbEnfermedad->cargar(pares(enfermedades), true);
    });
}

void CultivoYCausa::segunProtocolo(bool hayTildado, bool mastitis)
{
    if (!hayTildado) {
        // With nothing ticked, both panels are disabled and limpiar also clears every choice.
        grpCultivo->setEnabled(false);
        grpEnfermedad->setEnabled(false);
        limpiar();
        return;
    }
    grpCultivo->setEnabled(mastitis);
    grpEnfermedad->setEnabled(!mastitis);
    if (mastitis) {
        abrirCultivo(true);
        // The cause is cleared before its panel is covered, so no disease stays chosen while it is
        // hidden.
        setEnfermedad(QVariant());
        abrirCausa(false);
    } else {
        abrirCausa(true);
        // The culture result and bacteria are cleared before that panel is covered.
        desmarcarCultivo();
        setBacteria(QVariant());
        abrirCultivo(false);
    }
}

void CultivoYCausa::limpiar()
{
    desmarcarCultivo();
    setBacteria(QVariant());
    setEnfermedad(QVariant());
    abrirCultivo(false);
    abrirCausa(false);
}

bool CultivoYCausa::cultivoAbierto() const
{
    // Page 1 holds the inputs; page 0 is the covering panel.
    return pilaCultivo_->currentIndex() == 1;
}
bool CultivoYCausa::causaAbierta() const
{
    return pilaCausa_->currentIndex() == 1;
}
void CultivoYCausa::abrirCultivo(bool abierto)
{
    pilaCultivo_->setCurrentIndex(abierto ? 1 : 0);
}
void CultivoYCausa::abrirCausa(bool abierto)
{
    pilaCausa_->setCurrentIndex(abierto ? 1 : 0);
}

QString CultivoYCausa::resultado() const
{
    for (QRadioButton* r : radios)
        if (r->isChecked()) return r->text();
    return {};
}

void CultivoYCausa::setResultado(const QString& r)
{
    for (QRadioButton* b : radios)
        b->setChecked(b->text() == r);
}

void CultivoYCausa::desmarcarCultivo()
{
    for (QRadioButton* r : radios)
        r->setChecked(false);
}

QVariant CultivoYCausa::bacteria() const
{
    return cmbBacteria->currentData();
}

void CultivoYCausa::setBacteria(const QVariant& id)
{
    // An empty, null or unlisted id selects index 0, the empty entry.
    const int i = (id.isValid() && !id.isNull()) ? cmbBacteria->findData(id) : -1;
    cmbBacteria->setCurrentIndex(i < 0 ? 0 : i);
}

QVariant CultivoYCausa::enfermedad() const
{
    return cmbEnfermedad->currentData();
}

void CultivoYCausa::setEnfermedad(const QVariant& id)
{
    // Same rule as setBacteria: anything not found falls back to the empty first entry.
    const int i = (id.isValid() && !id.isNull()) ? cmbEnfermedad->findData(id) : -1;
    cmbEnfermedad->setCurrentIndex(i < 0 ? 0 : i);
}

} // namespace ubrenova::ui
