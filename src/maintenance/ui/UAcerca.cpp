#include "maintenance/ui/UAcerca.h"

#include "platform/ui/BotonesDialogo.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// The product picture: an udder drop over a green field, drawn so that no image file is needed.
QPixmap dibujoProducto()
{
    QPixmap px(360, 200);
    px.fill(Qt::white);
    QPainter p(&px);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient cielo(0, 0, 0, 200);
    cielo.setColorAt(0, QColor(0xd8, 0xec, 0xff));
    cielo.setColorAt(1, QColor(0x9c, 0xd0, 0x7a));
    p.fillRect(px.rect(), cielo);
    QPainterPath gota;
    gota.moveTo(180, 30);
    gota.cubicTo(230, 95, 240, 120, 240, 140);
    gota.cubicTo(240, 175, 212, 190, 180, 190);
    gota.cubicTo(148, 190, 120, 175, 120, 140);
    gota.cubicTo(120, 120, 130, 95, 180, 30);
    p.setPen(QPen(QColor(0x2e, 0x5a, 0x88), 3));
    p.setBrush(Qt::white);
    p.drawPath(gota);
    p.setPen(QPen(QColor(0x2e, 0x5a, 0x88)));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(20);
    p.setFont(f);
    p.drawText(QRect(0, 120, 360, 40), Qt::AlignCenter, QStringLiteral("UbreNova"));
    return px;
}

} // namespace

TFAcerca::TFAcerca(const QString& archivoBase, QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FAcerca"));
    setWindowTitle(QStringLiteral("Acerca de UbreNova"));
    auto* columna = new QVBoxLayout(this);
    auto* dibujo = new QLabel(this);
    dibujo->setPixmap(dibujoProducto());
    columna->addWidget(dibujo);
    lblVersion = new QLabel(QStringLiteral("UbreNova - Versión ") + QStringLiteral(UBRENOVA_VERSION), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    columna->addWidget(lblVersion);
    // Where this farm lives, so a user can find it for a backup or a support call.
    // Whole, however long: wrapped within the picture's width, never cut, and selectable to copy.
    const QString base = QStringLiteral("Base de datos: ") + QDir::toNativeSeparators(archivoBase);
    lblBase = new QLabel(base, this);
    lblBase->setObjectName(QStringLiteral("lblBase"));
    lblBase->setWordWrap(true);
    lblBase->setFixedWidth(dibujo->pixmap().width());
    lblBase->setToolTip(base);
    lblBase->setTextInteractionFlags(Qt::TextSelectableByMouse);
    columna->addWidget(lblBase);
    columna->addLayout(FilaAceptar(this, butAceptar, Qt::AlignHCenter));
    connect(butAceptar, &QPushButton::clicked, this, &QDialog::accept);
    columna->setSizeConstraint(QLayout::SetFixedSize);
    MarcoTamanoFijo(this);
}

} // namespace ubrenova::ui
