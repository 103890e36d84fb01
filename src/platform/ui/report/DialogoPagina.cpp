/*
 * Builds the page-setup dialog from the report's current orientation, paper and margins, and reads
 * the choices back from its widgets. The combo boxes carry the Qt enum values as item data, so
 * orientacion() and papel() just cast that data back. The four spin boxes hold the margins in
 * millimetres. Accepting or cancelling only closes the dialog; the getters read the widgets
 * whenever they are called.
 */
#include "platform/ui/report/DialogoPagina.h"

#include "platform/ui/BotonesDialogo.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// One paper choice: the Qt size id, kept as the item's data, and the label shown for it.
struct Papel
{
    QPageSize::PageSizeId id;
    const char* nombre;
};

// The sheets a farm office uses; names as they are known in Spanish.
const Papel kPapeles[] = {{QPageSize::A4, "A4 (210 × 297 mm)"},
                          {QPageSize::Letter, "Carta (216 × 279 mm)"},
                          {QPageSize::Legal, "Oficio (216 × 356 mm)"},
                          {QPageSize::A3, "A3 (297 × 420 mm)"},
                          {QPageSize::A5, "A5 (148 × 210 mm)"}};

// A margin box from 0 to 50 mm in 1 mm steps, showing one decimal; a starting value outside that
// range is clamped by the spin box.
QDoubleSpinBox* margen(double valor, QWidget* padre)
{
    auto* s = new QDoubleSpinBox(padre);
    s->setRange(0, 50);
    s->setDecimals(1);
    s->setSingleStep(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(valor);
    return s;
}

} // namespace

DialogoPagina::DialogoPagina(QPageLayout::Orientation orientacion, QPageSize::PageSizeId papel,
                             const QMarginsF& margenesMm, QWidget* padre)
    : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Configurar página"));
    auto* capa = new QVBoxLayout(this);

    auto* hoja = new QFormLayout();
    cmbPapel = new QComboBox(this);
    for (const Papel& p : kPapeles)
        cmbPapel->addItem(QString::fromUtf8(p.nombre), static_cast<int>(p.id));
    // The report's paper is matched by its id; for example, an A3 report opens on the fourth item.
    const int i = cmbPapel->findData(static_cast<int>(papel));
    if (i >= 0) {
        cmbPapel->setCurrentIndex(i);
    } else {
        // A sheet the list does not name is kept as it is.
        cmbPapel->addItem(QPageSize(papel).name(), static_cast<int>(papel));
        // Being the last item added, the unlisted sheet is the one selected, and papel() returns
        // its id unchanged.
        cmbPapel->setCurrentIndex(cmbPapel->count() - 1);
    }
    hoja->addRow(QStringLiteral("&Papel:"), cmbPapel);
    cmbOrientacion = new QComboBox(this);
    cmbOrientacion->addItem(QStringLiteral("Vertical"), static_cast<int>(QPageLayout::Portrait));
    cmbOrientacion->addItem(QStringLiteral("Horizontal"), static_cast<int>(QPageLayout::Landscape));
    // Any orientation other than Landscape opens on Vertical.
    cmbOrientacion->setCurrentIndex(orientacion == QPageLayout::Landscape ? 1 : 0);
    hoja->addRow(QStringLiteral("&Orientación:"), cmbOrientacion);
    capa->addLayout(hoja);

    auto* grupo = new QGroupBox(QStringLiteral("Márgenes"), this);
    auto* rejilla = new QGridLayout(grupo);
    speIzquierdo = margen(margenesMm.left(), grupo);
    speSuperior = margen(margenesMm.top(), grupo);
    speDerecho = margen(margenesMm.right(), grupo);
    speInferior = margen(margenesMm.bottom(), grupo);
    // Each margin gets a label in column c and its box in c + 1; setBuddy lets the label's &
    // shortcut focus the box.
    const auto fila = [&](int f, int c, const QString& texto, QDoubleSpinBox* s) {
        auto* l = new QLabel(texto, grupo);
        l->setBuddy(s);
        rejilla->addWidget(l, f, c);
        rejilla->addWidget(s, f, c + 1);
    };
    // Left and right share the first row, top and bottom the second.
    fila(0, 0, QStringLiteral("&Izquierdo:"), speIzquierdo);
    fila(0, 2, QStringLiteral("&Derecho:"), speDerecho);
    fila(1, 0, QStringLiteral("&Superior:"), speSuperior);
    fila(1, 2, QStringLiteral("I&nferior:"), speInferior);
    capa->addWidget(grupo);

    capa->addLayout(FilaAceptarCancelar(this, butAceptar, butCancelar));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QPageLayout::Orientation DialogoPagina::orientacion() const
{
    // Reads back the enum stored as item data, not the visible text.
    return static_cast<QPageLayout::Orientation>(cmbOrientacion->currentData().toInt());
}

QPageSize::PageSizeId DialogoPagina::papel() const
{
    return static_cast<QPageSize::PageSizeId>(cmbPapel->currentData().toInt());
}

QMarginsF DialogoPagina::margenesMm() const
{
    return {speIzquierdo->value(), speSuperior->value(), speDerecho->value(), speInferior->value()};
}

} // namespace ubrenova::ui
