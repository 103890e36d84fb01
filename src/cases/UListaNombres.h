#pragma once

#include "cases/ListasNombres.h"
#include "platform/VentanaLista.h"

#include <QDialog>

class QLineEdit;

namespace ubrenova::ui {

// The one-name dialog of the bacteria and disease lists.
class TFCargaNombre : public QDialog
{
    Q_OBJECT

public:
    TFCargaNombre(const QString& titulo, const QString& etiqueta, int largo, QWidget* padre = nullptr);
    QLineEdit* edtNombre = nullptr;
    QPushButton* butAceptar = nullptr;
    QPushButton* butCancelar = nullptr;
};

// A window over one of the two name lists: add, delete (unless a case uses the name), rename.
class TFListaNombres : public VentanaLista
{
    Q_OBJECT

public:
    TFListaNombres(const ListaNombres& lista, const QString& titulo, const QString& tituloDialogo,
                   const QString& etiquetaDialogo, QWidget* padre);

    QPushButton* butAgregar = nullptr;
    QPushButton* butEliminar = nullptr;
    QPushButton* butModificar = nullptr;

    // 1 Agregar, 2 Eliminar, 3 Modificar.
    void BotonesDB(int boton);

protected:
    QList<QVariantList> leerFilas() override;

private:
    const ListaNombres& lista_;
    QString tituloDialogo_, etiquetaDialogo_;
};

class TFBacterias : public TFListaNombres
{
    Q_OBJECT
public:
    explicit TFBacterias(QWidget* padre = nullptr);
};

class TFEnfermedades : public TFListaNombres
{
    Q_OBJECT
public:
    explicit TFEnfermedades(QWidget* padre = nullptr);
};

} // namespace ubrenova::ui
