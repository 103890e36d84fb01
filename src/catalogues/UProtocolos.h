#pragma once

#include "catalogues/EditoresOcultos.h"
#include "platform/DataGrid.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSplitter;

namespace ubrenova::ui {

// "Administración de protocolos" (dialog): a protocol's name, notes and visibility.
class TFCargaProtocolos : public QDialog
{
    Q_OBJECT

public:
    TFCargaProtocolos(const FilaProtocoloSimple& p, QWidget* padre = nullptr);
    FilaProtocoloSimple protocolo() const;
    QLineEdit* edtNombre = nullptr;
    QPlainTextEdit* memNotas = nullptr;
    QCheckBox* chkMastitis = nullptr; // hidden
    QCheckBox* chkVisible = nullptr;
    QPushButton* butAceptar = nullptr;

private:
    FilaProtocoloSimple original_;
};

// "Seleccione los tratamientos del protocolo": one treatment for a link row.
class TFCargaProtocoloDetalle : public QDialog
{
    Q_OBJECT

public:
    TFCargaProtocoloDetalle(const QVariant& tratamiento, QWidget* padre = nullptr);
    QVariant tratamiento() const;
    void elegir(qint64 tratamiento);
    QComboBox* dbcmbTratamiento = nullptr;
    QLineEdit *edtCantidad = nullptr, *edtDosis = nullptr, *edtFrecuencia = nullptr, *edtDescarte = nullptr,
              *edtNotas = nullptr;
    QPushButton* butAceptar = nullptr;

private:
    void BuscaDatos();
};

// "Administración de protocolos": protocols made of any number of catalogue treatments, reachable
// only through a hidden menu item.
class TFProtocolos : public QWidget
{
    Q_OBJECT

public:
    static constexpr bool kMaximizada = true;
    explicit TFProtocolos(QWidget* padre = nullptr);

    DataGrid* dbgProtocolos = nullptr;
    DataGrid* dbgDetalle = nullptr;
    void BotonesDB(int boton);  // protocols: 1 Agregar, 2 Eliminar, 3 Modificar
    void BotonesDBD(int boton); // link rows
    void refrescar(qint64 protocolo = 0);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void refrescarDetalle();
    qint64 protocoloActual() const;

    MemTable* protocolos_ = nullptr;
    MemTable* detalle_ = nullptr;
    QSplitter* divisor_ = nullptr;
};

} // namespace ubrenova::ui
