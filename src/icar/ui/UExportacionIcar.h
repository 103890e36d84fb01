#pragma once

#include <QWidget>

class QDateEdit;
class QLabel;
class QPushButton;

namespace ubrenova::ui {

// "Exportación ICAR": the cases of a period, with their treatments and milk withdrawals, written as
// one animal-data-exchange document for the herd, milk-recording and veterinary programs.
class TFExportacionIcar : public QWidget
{
    Q_OBJECT
public:
    static constexpr bool kMaximizada = false;
    explicit TFExportacionIcar(QWidget* padre = nullptr);
    QDateEdit *dtpDesde = nullptr, *dtpHasta = nullptr;
    QPushButton* butExportar = nullptr;
    QLabel* lblEsquema = nullptr;   // the identifier scheme the cows go under
    QLabel* lblResultado = nullptr; // what the last export wrote
    // Asks for the file and writes it; `ruta` given (tests) skips the save dialog.
    void exportar(const QString& ruta = QString());

private:
    void mostrarEsquema();
};

} // namespace ubrenova::ui
