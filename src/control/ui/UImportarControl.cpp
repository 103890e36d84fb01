/*
 * Previews the import of a milk-recording file into archivo_ without writing anything, then
 * imports it on request. elegirArchivo takes the path and forgets earlier column choices. leer
 * builds the read options from the date box and the column combos, calls LeerArchivoDelTambo,
 * shows the detected columns and how the file was read, checks it with ExigirImportable and fills
 * the grid from PrepararImportacion. Changing the date or any column combo runs leer again.
 * importar sends the read file to ImportarControles, with the columns chosen by header name, and
 * closes the dialog. leido_ gates importing, columnasElegidas_ marks a user choice, and
 * llenandoColumnas_ mutes the combos while they are refilled.
 */
#include "control/ui/UImportarControl.h"

#include "platform/ui/CursorEspera.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// Titles for the column pickers, in CampoControl order, indexed by the same c as cmbColumnas.
const QStringList kTitulosCampos = {QStringLiteral("RP"),    QStringLiteral("Fecha"),
                                    QStringLiteral("RCS"),   QStringLiteral("Litros"),
                                    QStringLiteral("Grasa"), QStringLiteral("Proteína")};

QString numero(const std::optional<double>& v)
{
    // Uses the user's locale with up to 15 significant digits, so 12.5 shows without padding
    // zeros; an absent value gives an empty cell.
    return v ? QLocale().toString(*v, 'g', 15) : QString();
}

} // namespace

TFImportarControl::TFImportarControl(QWidget* padre) : QDialog(padre)
{
    setWindowTitle(QStringLiteral("Importar control lechero"));
    auto* capa = new QVBoxLayout(this);

    auto* filaArchivo = new QHBoxLayout;
    filaArchivo->addWidget(new QLabel(QStringLiteral("Archivo:"), this));
    edtArchivo = new QLineEdit(this);
    edtArchivo->setReadOnly(true);
    filaArchivo->addWidget(edtArchivo, 1);
    butElegir = new QPushButton(QStringLiteral("&Elegir…"), this);
    filaArchivo->addWidget(butElegir);
    capa->addLayout(filaArchivo);

    auto* filaFecha = new QHBoxLayout;
    chkFecha = new QCheckBox(QStringLiteral("&Fecha del control para las filas sin fecha:"), this);
    dtpFecha = new QDateEdit(QDate::currentDate(), this);
    dtpFecha->setCalendarPopup(true);
    dtpFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    dtpFecha->setEnabled(false);
    filaFecha->addWidget(chkFecha);
    filaFecha->addWidget(dtpFecha);
    filaFecha->addStretch(1);
    capa->addLayout(filaFecha);

    grpColumnas = new QGroupBox(QStringLiteral("Columnas del archivo"), this);
    auto* columnas = new QHBoxLayout(grpColumnas);
    for (int c = 0; c < kCamposControl; ++c) {
        auto* campo = new QFormLayout;
        auto* combo = new QComboBox(grpColumnas);
        combo->setObjectName(QStringLiteral("cmb") + NombreCampo(static_cast<CampoControl>(c)));
        campo->addRow(kTitulosCampos.at(c) + QLatin1Char(':'), combo);
        columnas->addLayout(campo);
        cmbColumnas[static_cast<size_t>(c)] = combo;
        // A change the user makes marks the columns as chosen and reads again. Changes made by
        // mostrarColumnas while refilling are ignored; without this guard, filling the combos
        // would count as a choice and re-enter leer once per combo.
        connect(combo, &QComboBox::currentIndexChanged, this, [this] {
            if (llenandoColumnas_) return;
            columnasElegidas_ = true;
            leer();
        });
    }
    // Hidden until a text file has been read; mostrarColumnas decides whether it is shown.
    grpColumnas->setVisible(false);
    capa->addWidget(grpColumnas);

    lblLectura = new QLabel(this);
    lblCuentas = new QLabel(this);
    lblCuentas->setWordWrap(true);
    capa->addWidget(lblLectura);
    capa->addWidget(lblCuentas);

    // Eight columns; the cells built in mostrarVistaPrevia must follow these headers in the same
    // order.
    grilla = new QTableWidget(0, 8, this);
    grilla->setHorizontalHeaderLabels({QStringLiteral("Línea"), QStringLiteral("RP"), QStringLiteral("Fecha"),
                                       QStringLiteral("RCS"), QStringLiteral("RCS anterior"),
                                       QStringLiteral("Litros"), QStringLiteral("Acción"),
                                       QStringLiteral("Motivo")});
    grilla->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grilla->setSelectionBehavior(QAbstractItemView::SelectRows);
    grilla->verticalHeader()->setVisible(false);
    grilla->horizontalHeader()->setStretchLastSection(true);
    capa->addWidget(grilla, 1);

    chkCrearVacas = new QCheckBox(QStringLiteral("&Crear vacas nuevas"), this);
    capa->addWidget(chkCrearVacas);
    auto* botones = new QDialogButtonBox(this);
    butImportar = botones->addButton(QStringLiteral("&Importar"), QDialogButtonBox::AcceptRole);
    butCancelar = botones->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    // Importing stays disabled until a preview has been shown.
    butImportar->setEnabled(false);
    capa->addWidget(botones);
    resize(900, 560);

    connect(butElegir, &QPushButton::clicked, this, &TFImportarControl::elegirArchivo);
    // Ticking or unticking the box changes which rows get a date, so the file is read again.
    connect(chkFecha, &QCheckBox::toggled, this, [this](bool activa) {
        dtpFecha->setEnabled(activa);
        leer();
    });
    connect(dtpFecha, &QDateEdit::dateChanged, this, [this] {
        // A date change matters only while the box is ticked; otherwise the date is not sent to
        // the reader.
        if (chkFecha->isChecked()) leer();
    });
    connect(butImportar, &QPushButton::clicked, this, &TFImportarControl::importar);
    connect(butCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFImportarControl::elegirArchivo()
{
    const QString ruta =
        Dialogs::ArchivoAbrir(this, QStringLiteral("Importar control lechero"),
                              QStringLiteral("Control lechero (*.csv *.txt *.json);;Todos (*)"));
    if (ruta.isEmpty()) return;
    edtArchivo->setText(ruta);
    // A new file drops the earlier column choice, so its own detected columns are used.
    columnasElegidas_ = false;
    leido_ = false;
    leer();
}

void TFImportarControl::limpiar(const QString& motivo)
{
    grilla->setRowCount(0);
    lblCuentas->setText(motivo);
    butImportar->setEnabled(false);
}

void TFImportarControl::leer()
{
    // Nothing is read until a file has been chosen.
    if (edtArchivo->text().isEmpty()) return;
    OpcionesLectura o;
    o.hoy = QDate::currentDate();
    if (chkFecha->isChecked()) o.fecha = dtpFecha->date();
    // Only a user choice is sent. The combo index counts the first header as 1, because item 0 is
    // "(ninguna)"; picking the third header sends "3". Fields left at "(ninguna)" are left out of
    // the mapping.
    if (columnasElegidas_)
        for (int c = 0; c < kCamposControl; ++c)
            if (const int i = cmbColumnas[static_cast<size_t>(c)]->currentIndex(); i > 0)
                o.mapeo[static_cast<CampoControl>(c)] = QString::number(i);
    CursorEspera espera;
    try {
        archivo_ = LeerArchivoDelTambo(Sesion::db(), edtArchivo->text(), o);
        leido_ = true;
    } catch (const ArchivoRechazado& e) {
        leido_ = false;
        // A column chosen wrong can be chosen again; a file that cannot be read has none to choose.
        if (!columnasElegidas_) grpColumnas->setVisible(false);
        lblLectura->clear();
        // The grid is emptied, the reason is shown and import is disabled.
        limpiar(e.mensaje());
        return;
    }
    // The columns and the reading description are shown before the import check, so a file
    // rejected below can still have its columns corrected.
    mostrarColumnas();
    QStringList lectura;
    for (const auto& [nombre, valor] : DescribirLectura(archivo_))
        lectura << nombre + QStringLiteral(": ") + valor;
    lblLectura->setText(lectura.join(QStringLiteral(" · ")));
    try {
        // A rejection here clears the grid and disables import, but leido_ stays true because the
        // file itself was read.
        ExigirImportable(archivo_);
    } catch (const ArchivoRechazado& e) {
        limpiar(e.mensaje());
        return;
    }
    VistaPreviaControl v;
    // When Intentar reports a failure, the grid is not refilled.
    if (!Intentar(this, [&] { v = PrepararImportacion(Sesion::db(), archivo_); })) return;
    mostrarVistaPrevia(v);
}

void TFImportarControl::mostrarColumnas()
{
    // ICAR JSON results have no columns to pick, so the group is hidden for them.
    grpColumnas->setVisible(!archivo_.icar);
    if (archivo_.icar) return;
    llenandoColumnas_ = true;
    for (int c = 0; c < kCamposControl; ++c) {
        QComboBox* combo = cmbColumnas[static_cast<size_t>(c)];
        combo->clear();
        combo->addItem(QStringLiteral("(ninguna)"));
        combo->addItems(archivo_.cabecera);
        // Detected column positions count from 0 and shift by one for the "(ninguna)" item, so an
        // undetected column, -1, selects "(ninguna)".
        combo->setCurrentIndex(archivo_.columna[static_cast<size_t>(c)] + 1);
    }
    llenandoColumnas_ = false;
}

void TFImportarControl::mostrarVistaPrevia(const VistaPreviaControl& v)
{
    QString cuentas = QStringLiteral("Agregar: %1   Reemplazar: %2   Sin cambios: %3   Rechazadas: %4")
                          .arg(v.cuenta(AccionControl::Agregar))
                          .arg(v.cuenta(AccionControl::Reemplazar))
                          .arg(v.cuenta(AccionControl::SinCambios))
                          .arg(v.cuenta(AccionControl::Rechazada));
    if (!v.vacasNoEncontradas.isEmpty())
        cuentas += QStringLiteral("\nVacas no encontradas (%1): %2")
                       .arg(v.vacasNoEncontradas.size())
                       .arg(v.vacasNoEncontradas.join(QStringLiteral(", ")));
    lblCuentas->setText(cuentas);
    // Setting the row count to 0 first drops every item of the previous preview before the grid is
    // sized for the new one.
    grilla->setRowCount(0);
    grilla->setRowCount(static_cast<int>(v.filas.size()));
    const QLocale region;
    for (int i = 0; i < v.filas.size(); ++i) {
        const FilaPrevia& p = v.filas.at(i);
        const FilaControl& f = p.fila;
        const QStringList celdas = {QString::number(f.linea),
                                    f.rp,
                                    f.fecha.isValid() ? f.fecha.toString(QStringLiteral("dd/MM/yyyy"))
                                                      : QString(),
                                    f.rcs ? region.toString(*f.rcs) : QString(),
                                    p.rcsAnterior ? region.toString(*p.rcsAnterior) : QString(),
                                    numero(f.litros),
                                    NombreAccion(p.accion),
                                    f.motivo};
        for (int c = 0; c < celdas.size(); ++c) {
            auto* item = new QTableWidgetItem(celdas.at(c));
            // The line number, RCS, previous RCS and litres columns are numbers and are
            // right-aligned.
            if (c == 0 || c == 3 || c == 4 || c == 5)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grilla->setItem(i, c, item);
        }
    }
    grilla->resizeColumnsToContents();
    // Showing a preview is the only step that enables import.
    butImportar->setEnabled(true);
}

void TFImportarControl::importar()
{
    // The button is enabled only after a preview, but this guard also stops an import of a file
    // that failed to read.
    if (!leido_) return;
    ResultadoImportacion r;
    {
        CursorEspera espera;
        MapeoColumnas elegido;
        // The columns are passed by header text, not by position. When the user chose none, an
        // empty mapping text is passed.
        if (columnasElegidas_)
            for (int c = 0; c < kCamposControl; ++c)
                if (const int i = cmbColumnas[static_cast<size_t>(c)]->currentIndex(); i > 0)
                    elegido[static_cast<CampoControl>(c)] =
                        cmbColumnas[static_cast<size_t>(c)]->currentText();
        // ArchivoRechazado is caught here and shown as an error; other failures are reported
        // through Intentar. The wait cursor lives inside this block, so it ends before the summary
        // box appears.
        try {
            if (!Intentar(this, [&] {
                    r = ImportarControles(Sesion::db(), archivo_, chkCrearVacas->isChecked(),
                                          EscribirMapeo(elegido));
                }))
                return;
        } catch (const ArchivoRechazado& e) {
            Dialogs::Error(this, e.mensaje());
            return;
        }
    }
    QString texto =
        QStringLiteral("Control lechero importado.\nAgregados: %1\nReemplazados: %2\nSin cambios: %3")
            .arg(r.agregadas)
            .arg(r.reemplazadas)
            .arg(r.sinCambios);
    // Created, skipped and rejected lines are added only when their count is above zero.
    if (r.vacasCreadas > 0) texto += QStringLiteral("\nVacas creadas: %1").arg(r.vacasCreadas);
    if (r.omitidas > 0) texto += QStringLiteral("\nOmitidos (vaca no encontrada): %1").arg(r.omitidas);
    if (r.rechazadas > 0) texto += QStringLiteral("\nRechazados: %1").arg(r.rechazadas);
    Dialogs::Informacion(this, texto, QStringLiteral("Importar control lechero"));
    // The dialog closes only after a successful import and its summary.
    accept();
}

} // namespace ubrenova::ui
