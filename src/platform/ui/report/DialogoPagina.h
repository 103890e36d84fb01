#pragma once

#include <QDialog>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace ubrenova::ui {

// "Configurar página" of the preview: orientation, paper and margins (mm). It is the program's own
// dialog, so it works whatever printer is installed (or none); it opens on the report's own page.
class DialogoPagina : public QDialog
{
    Q_OBJECT

public:
    DialogoPagina(QPageLayout::Orientation orientacion, QPageSize::PageSizeId papel,
                  const QMarginsF& margenesMm, QWidget* padre = nullptr);

    QPageLayout::Orientation orientacion() const;
    QPageSize::PageSizeId papel() const;
    QMarginsF margenesMm() const; // left, top, right, bottom

    QComboBox* cmbOrientacion = nullptr;
    QComboBox* cmbPapel = nullptr;
    QDoubleSpinBox* speIzquierdo = nullptr;
    QDoubleSpinBox* speSuperior = nullptr;
    QDoubleSpinBox* speDerecho = nullptr;
    QDoubleSpinBox* speInferior = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
};

} // namespace ubrenova::ui
