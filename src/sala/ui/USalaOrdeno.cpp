/*
 * A dialog that starts and stops a separate program, "ubrenova-sala", found next to the
 * executable, which serves the parlour list on an address and port. It also shows a one-time
 * pairing code as text and as a QR image, and lists the paired phones so one can be revoked. The
 * server process is kept in a function-local static parented to the application, so closing the
 * dialog does not stop it. A dialog opened later finds it through enMarcha. mostrarEstado brings
 * the buttons and fields in line with whether the server runs, and every start or stop ends by
 * calling it.
 */
#include "sala/ui/USalaOrdeno.h"

#include "data/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "sala/Dispositivos.h"
#include "salaweb/CodigoQR.h"
#include "salaweb/DireccionSala.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostAddress>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// The one server this desktop runs; it lives with the program, not with the dialog.
QProcess*& servidor()
{
    // The pointer starts null and is set on the first start. After that the same QProcess object
    // is reused for every later start.
    static QProcess* p = nullptr;
    return p;
}

bool enMarcha()
{
    // A process that is still starting counts as running, as well as one that is already running.
    return servidor() && servidor()->state() != QProcess::NotRunning;
}

QPixmap imagenQR(const QString& texto, int lado)
{
    const QList<QList<bool>> m = ModulosQR(texto);
    if (m.isEmpty()) return {};
    // For example, a 21-module symbol becomes a 29-pixel square with the symbol drawn from pixel
    // 4.
    const int n = static_cast<int>(m.size()) + 8; // four modules of quiet margin each side
    QImage img(n, n, QImage::Format_Mono);
    img.fill(1);
    for (int y = 0; y < m.size(); ++y)
        for (int x = 0; x < m.size(); ++x)
            if (m.at(y).at(x)) img.setPixel(x + 4, y + 4, 0);
    // FastTransformation repeats pixels instead of blending them, so module edges stay sharp when
    // 29 pixels are scaled up to the 200-pixel label.
    return QPixmap::fromImage(img.scaled(lado, lado, Qt::KeepAspectRatio, Qt::FastTransformation));
}

} // namespace

TFSalaOrdeno::TFSalaOrdeno(const QString& archivoBase, QWidget* padre)
    : QDialog(padre), archivoBase_(archivoBase)
{
    setWindowTitle(QStringLiteral("Lista en la sala de ordeño"));
    setObjectName(QStringLiteral("FSalaOrdeno"));
    auto* capa = new QVBoxLayout(this);
    auto* datos = new QFormLayout();
    edDireccion = new QLineEdit(QStringLiteral("0.0.0.0"), this);
    edDireccion->setToolTip(QStringLiteral("0.0.0.0: todas las direcciones de esta PC"));
    edPuerto = new QSpinBox(this);
    // Ports below 1024 cannot be chosen.
    edPuerto->setRange(1024, 65535);
    edPuerto->setValue(8080);
    datos->addRow(QStringLiteral("&Dirección"), edDireccion);
    datos->addRow(QStringLiteral("&Puerto"), edPuerto);
    capa->addLayout(datos);
    auto* fila = new QHBoxLayout();
    butIniciar = new QPushButton(this);
    lblEstado = new QLabel(this);
    lblEstado->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fila->addWidget(butIniciar);
    fila->addWidget(lblEstado, 1);
    capa->addLayout(fila);

    auto* codigo = new QHBoxLayout();
    lblQR = new QLabel(this);
    lblQR->setFixedSize(200, 200);
    auto* ladoCodigo = new QVBoxLayout();
    lblCodigo = new QLabel(this);
    lblCodigo->setWordWrap(true);
    lblCodigo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    butCodigo = new QPushButton(QStringLiteral("&Emparejar un teléfono"), this);
    ladoCodigo->addWidget(lblCodigo, 1);
    ladoCodigo->addWidget(butCodigo);
    codigo->addWidget(lblQR);
    codigo->addLayout(ladoCodigo, 1);
    capa->addLayout(codigo);

    capa->addWidget(new QLabel(QStringLiteral("Teléfonos emparejados"), this));
    // The table starts empty and is refilled by cargarDispositivos. Column 0 carries the device id
    // under Qt::UserRole, and column 3 carries the text that revocar checks.
    tblDispositivos = new QTableWidget(0, 4, this);
    tblDispositivos->setHorizontalHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Emparejado"),
                                                QStringLiteral("Último uso"), QStringLiteral("Estado")});
    tblDispositivos->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    tblDispositivos->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblDispositivos->setSelectionMode(QAbstractItemView::SingleSelection);
    tblDispositivos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    capa->addWidget(tblDispositivos, 1);
    auto* abajo = new QHBoxLayout();
    butRevocar = new QPushButton(QStringLiteral("Dar de &baja"), this);
    auto* cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    abajo->addWidget(butRevocar);
    abajo->addStretch();
    abajo->addWidget(cerrar);
    capa->addLayout(abajo);
    resize(620, 640);

    connect(butIniciar, &QPushButton::clicked, this, [this] { iniciarODetener(); });
    connect(butCodigo, &QPushButton::clicked, this, [this] { nuevoCodigo(); });
    connect(butRevocar, &QPushButton::clicked, this, [this] { revocar(); });
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    // The widgets are brought in line with a server left running from an earlier dialog before the
    // phone list is shown.
    mostrarEstado();
    cargarDispositivos();
}

void TFSalaOrdeno::mostrarEstado()
{
    const bool activo = enMarcha();
    butIniciar->setText(activo ? QStringLiteral("De&tener") : QStringLiteral("&Iniciar"));
    edDireccion->setEnabled(!activo);
    edPuerto->setEnabled(!activo);
    butCodigo->setEnabled(activo);
    if (activo)
        lblEstado->setText(QStringLiteral("En marcha: %1 (sin cifrado, sólo para la red del tambo)")
                               .arg(DireccionDeSala(QHostAddress(edDireccion->text()),
                                                    static_cast<quint16>(edPuerto->value()), false)));
    else
        lblEstado->setText(QStringLiteral("Detenido: ningún teléfono ve la lista."));
    if (!activo) {
        lblQR->clear();
        lblCodigo->clear();
    }
}

void TFSalaOrdeno::iniciarODetener()
{
    if (enMarcha()) {
        // terminate asks the program to quit and waits up to 5 s. If it has not exited by then,
        // the state shown is whatever the process reports afterwards.
        servidor()->terminate();
        servidor()->waitForFinished(5000);
        mostrarEstado();
        return;
    }
    QHostAddress a;
    // setAddress fails on text that is not an IP address, and then nothing is started.
    if (!a.setAddress(edDireccion->text().trimmed())) {
        Dialogs::Error(this, QStringLiteral("Dirección inválida: %1").arg(edDireccion->text()));
        return;
    }
    if (!servidor()) servidor() = new QProcess(qApp);
    QProcess* p = servidor();
    p->setProgram(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("ubrenova-sala")));
    p->setArguments({QStringLiteral("--db"), archivoBase_, QStringLiteral("--direccion"), a.toString(),
                     QStringLiteral("--puerto"), QString::number(edPuerto->value())});
    // Channels are kept separate so that, on failure, the reason can be read from standard error
    // alone.
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start();
    // The program says at once whether it listens: its address on success, the reason otherwise.
    if (!p->waitForStarted(5000) || !p->waitForReadyRead(10000)) {
        // If the start failed or no output arrived within 10 s, whatever the program wrote to
        // standard error becomes the message. When it wrote nothing, QProcess's own error text is
        // shown. The process is then killed so that enMarcha reports it as stopped.
        const QString motivo = QString::fromUtf8(p->readAllStandardError()).trimmed();
        p->kill();
        p->waitForFinished(2000);
        Dialogs::Error(this, QStringLiteral("No se pudo iniciar la lista en la sala de ordeño.\n%1")
                                 .arg(motivo.isEmpty() ? p->errorString() : motivo));
        mostrarEstado();
        return;
    }
    mostrarEstado();
    // A code is made right away so that a phone can pair as soon as the server is listening.
    nuevoCodigo();
}

void TFSalaOrdeno::nuevoCodigo()
{
    // Without a running server there is no address to show, so no code is made.
    if (!enMarcha()) return;
    Intentar(this, [&] {
        // Each call stores a new code. Earlier codes stay valid until they are spent or expire.
        const CodigoEmparejar c = NuevoCodigo(Sesion::db(), QDateTime::currentDateTime());
        const QString direccion = DireccionDeSala(QHostAddress(edDireccion->text()),
                                                  static_cast<quint16>(edPuerto->value()), false) +
                                  QStringLiteral("emparejar?codigo=") + c.codigo;
        lblQR->setPixmap(imagenQR(direccion, lblQR->width()));
        lblCodigo->setText(
            QStringLiteral("Escanee el código con el teléfono, o abra\n%1\n\nCódigo: %2 (sirve una "
                           "vez, hasta las %3)")
                .arg(direccion, c.codigo, c.vence.toString(QStringLiteral("HH:mm"))));
    });
}

void TFSalaOrdeno::cargarDispositivos()
{
    QList<Dispositivo> lista;
    Intentar(this, [&] { lista = ListarDispositivos(Sesion::db()); });
    // The table is cleared even when reading the list failed, so it never shows stale rows.
    tblDispositivos->setRowCount(0);
    const QString formato = QStringLiteral("dd/MM/yyyy HH:mm");
    for (const Dispositivo& d : lista) {
        const int f = tblDispositivos->rowCount();
        tblDispositivos->insertRow(f);
        auto* nombre = new QTableWidgetItem(d.nombre);
        // The id is kept on the name cell, so revocar does not rely on the row position or the
        // name.
        nombre->setData(Qt::UserRole, d.id);
        tblDispositivos->setItem(f, 0, nombre);
        tblDispositivos->setItem(f, 1, new QTableWidgetItem(d.alta.toString(formato)));
        tblDispositivos->setItem(
            f, 2, new QTableWidgetItem(d.ultimoUso.isValid() ? d.ultimoUso.toString(formato) : QString()));
        tblDispositivos->setItem(
            f, 3,
            new QTableWidgetItem(d.revocado ? QStringLiteral("Dado de baja") : QStringLiteral("Habilitado")));
    }
}

void TFSalaOrdeno::revocar()
{
    const int f = tblDispositivos->currentRow();
    if (f < 0) return;
    const QTableWidgetItem* item = tblDispositivos->item(f, 0);
    // Only enabled phones can be revoked. A row already marked "Dado de baja" returns without
    // asking.
    if (tblDispositivos->item(f, 3)->text() != QStringLiteral("Habilitado")) return;
    if (!Dialogs::Pregunta(
            this, QStringLiteral("¿Dar de baja el teléfono «%1»? Dejará de ver la lista al instante.")
                      .arg(item->text())))
        return;
    Intentar(this, [&] { RevocarDispositivo(Sesion::db(), item->data(Qt::UserRole).toLongLong()); });
    // The table is reloaded so the row's state shows the change, or stays as it was if the update
    // failed.
    cargarDispositivos();
}

} // namespace ubrenova::ui
