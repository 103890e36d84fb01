#include "app/ui/UMain.h"

#include "app/CarpetaMaquina.h"
#include "app/ConexionGuardada.h"
#include "app/ui/UConexion.h"
#include "app/ui/UContrasena.h"
#include "app/ui/UPreferencias.h"
#include "data/AvisoCambios.h"
#include "data/AvisosServidor.h"
#include "data/CandadoBase.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Membrete.h"
#include "platform/ui/Sesion.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

namespace ubrenova::ui {

namespace {
TFMain* gPrincipal = nullptr;

const QString kBaseTomadaPorOtro = QStringLiteral(
    "Otro programa está recuperando una copia de seguridad en esta base de datos; espere a que termine "
    "y vuelva a abrir UbreNova.");
} // namespace

TFMain::TFMain(const QString& archivoBase, QWidget* padre) : QMainWindow(padre), archivoBase_(archivoBase)
{
    gPrincipal = this;
    setObjectName(QStringLiteral("FMain"));
    resize(967, 529);
    pathALL_ = CarpetaPorMaquina();
    mdi_ = new QMdiArea(this);
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    barra_ = new QLabel(this);
    // The farm's name follows the settings, whichever PC saved them.
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) {
        if (c == Catalogo::Estado) actualizarBarraEstado();
    });
    statusBar()->addWidget(barra_, 1);
    barraDestino_ = new QLabel(this);
    barraDestino_->hide();
    statusBar()->addPermanentWidget(barraDestino_);
    crearMenu();
    Sesion::Iniciar(&db_);
    // Reports and exports name the program and, while it is open, this farm.
    Membrete::Fijar(TituloAplicacion(), [this]() -> std::optional<QString> {
        if (!db_.abierta()) return std::nullopt;
        return LeerEstado(db_).tambo;
    });
}

TFMain::~TFMain()
{
    if (gPrincipal == this) gPrincipal = nullptr;
    Sesion::Iniciar(nullptr);
    Membrete::Fijar(TituloAplicacion(), {});
    // The farm is given up only once its connection is closed.
    cerrarBase();
}

TFMain* TFMain::instancia()
{
    return gPrincipal;
}

QString TFMain::TituloAplicacion()
{
    return QStringLiteral("UbreNova ") + QStringLiteral(UBRENOVA_VERSION);
}

QAction* TFMain::agregar(QMenu* menu, const QString& nombre, const QString& texto, const QKeySequence& atajo)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(nombre);
    if (!atajo.isEmpty()) a->setShortcut(atajo);
    a->setEnabled(false); // until something is bound to it
    acciones_.insert(nombre, a);
    return a;
}

void TFMain::crearMenu()
{
    QMenuBar* barra = menuBar();
    QMenu* datos = barra->addMenu(QStringLiteral("Datos"));
    agregar(datos, QStringLiteral("actCargarVacas"), QStringLiteral("Cargar Vacas"));

    QMenu* informes = barra->addMenu(QStringLiteral("Informes"));
    agregar(informes, QStringLiteral("actTratamientos"), QStringLiteral("Tratamientos"));
    agregar(informes, QStringLiteral("actHistorial"), QStringLiteral("Historial"));
    agregar(informes, QStringLiteral("actConsumos"), QStringLiteral("Consumos de medicamentos"));
    agregar(informes, QStringLiteral("actPrevalencia"), QStringLiteral("Prevalencia - Incidencia"));
    agregar(informes, QStringLiteral("actEficacia"), QStringLiteral("Eficacia de los tratamientos"));
    agregar(informes, QStringLiteral("actResultadoCultivos"), QStringLiteral("Resultado de cultivos"));
    agregar(informes, QStringLiteral("actEnfermedades"), QStringLiteral("Enfermedades"));
    informes->addSeparator();
    agregar(informes, QStringLiteral("actExportarTratamientos"), QStringLiteral("Exportar tratamientos"));

    QMenu* tratamientos = barra->addMenu(QStringLiteral("Tratamientos"));
    agregar(tratamientos, QStringLiteral("actListadoProductos"), QStringLiteral("Listado de productos"));
    agregar(tratamientos, QStringLiteral("actCargaTratamientos"), QStringLiteral("Carga de tratamientos"))
        ->setVisible(false);
    agregar(tratamientos, QStringLiteral("actProtocolos"), QStringLiteral("Protocolos"))->setVisible(false);
    agregar(tratamientos, QStringLiteral("actListadoProtocolos"), QStringLiteral("Listado de protocolos"));

    QMenu* tablas = barra->addMenu(QStringLiteral("Tablas"));
    agregar(tablas, QStringLiteral("actAdministracionVacas"), QStringLiteral("Administración de vacas"));
    tablas->addSeparator();
    agregar(tablas, QStringLiteral("actListaBacterias"), QStringLiteral("Lista de bacterias"));
    agregar(tablas, QStringLiteral("actListaEnfermedades"), QStringLiteral("Lista de enfermedades"));

    QMenu* sistema = barra->addMenu(QStringLiteral("Sistema"));
    agregar(sistema, QStringLiteral("actPreferencias"), QStringLiteral("Preferencias"));
    agregar(sistema, QStringLiteral("actConexion"), QStringLiteral("Conexión a la base de datos…"));
    QMenu* copia = sistema->addMenu(QStringLiteral("&Copia de seguridad"));
    copia->setObjectName(QStringLiteral("mnuCopiaSeguridad"));
    agregar(copia, QStringLiteral("actGuardar"), QStringLiteral("&Guardar"),
            QKeySequence(QStringLiteral("Ctrl+G")));
    agregar(copia, QStringLiteral("actRecuperar"), QStringLiteral("&Recuperar"),
            QKeySequence(QStringLiteral("Ctrl+R")));
    agregar(copia, QStringLiteral("actConfiguracionCopia"),
            QStringLiteral("Configuración copia de seguridad automática"));
    sistema->addSeparator();
    agregar(sistema, QStringLiteral("actSalir"), QStringLiteral("Salir"),
            QKeySequence(QStringLiteral("Ctrl+Alt+X")));

    QMenu* ayuda = barra->addMenu(QStringLiteral("&Ayuda"));
    agregar(ayuda, QStringLiteral("actManual"), QStringLiteral("Manual instructivo UbreNova"));
    ayuda->addSeparator();
    agregar(ayuda, QStringLiteral("actAcerca"), QStringLiteral("Acerca de UbreNova"));

    registrarVentana(QStringLiteral("actPreferencias"), [this] { abrirPreferencias(); });
    registrarVentana(QStringLiteral("actConexion"), [this] {
        TFConexion d(*this, this);
        Dialogs::Ejecutar(d);
    });
    registrarVentana(QStringLiteral("actSalir"), [this] { close(); });
}

QAction* TFMain::accion(const QString& nombre) const
{
    return acciones_.value(nombre);
}

void TFMain::registrarVentana(const QString& nombre, std::function<void()> abrir)
{
    QAction* a = acciones_.value(nombre);
    if (!a) return;
    a->disconnect(this);
    comandos_.insert(nombre, abrir);
    connect(a, &QAction::triggered, this, [abrir = std::move(abrir)] { abrir(); });
    a->setEnabled(true);
}

bool TFMain::ejecutar(const QString& nombre)
{
    const auto it = comandos_.constFind(nombre);
    if (it == comandos_.constEnd()) return false;
    (*it)();
    return true;
}

QMdiSubWindow* TFMain::agregarHija(QWidget* ventana, bool maximizada)
{
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* s = mdi_->addSubWindow(ventana);
    s->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the window itself (its "Salir" button) closes its frame too.
    connect(ventana, &QObject::destroyed, s, [s] { s->close(); });
    if (maximizada)
        s->showMaximized();
    else
        s->show();
    mdi_->setActiveSubWindow(s);
    return s;
}

QString TFMain::textoBarraEstado() const
{
    return barra_->text();
}

void TFMain::actualizarBarraEstado()
{
    if (!conectado_ || !db_.abierta()) return;
    try {
        barra_->setText(QStringLiteral("Tambo: ") + LeerEstado(db_).tambo);
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.mensaje()));
    }
}

void TFMain::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    if (mostrada_) return;
    mostrada_ = true;
    const QString titulo = TituloAplicacion();
    QCoreApplication::instance()->setProperty("tituloAplicacion", titulo);
    setWindowTitle(titulo);
    conectarBase();
}

void TFMain::conectarBase()
{
    const QString destino = archivoBase_.isEmpty() ? DestinoGuardado(pathALL_, archivoLocal()) : archivoBase_;
    QString detalle;
    switch (abrir(destino, true, &detalle)) {
    case Apertura::Abierta:
        alAbrir();
        return;
    case Apertura::TomadaPorOtro:
        Dialogs::Error(this, kBaseTomadaPorOtro);
        break;
    case Apertura::Fallida:
        if (!detalle.isEmpty()) qWarning("%s", qPrintable(detalle));
        Dialogs::Error(this, kMensajeErrorConexion);
        break;
    case Apertura::Cancelada: // the user gave no password: nothing to tell
        break;
    }
    QTimer::singleShot(0, this, &QWidget::close);
}

TFMain::Apertura TFMain::abrir(const QString& destino, bool preguntar, QString* detalle)
{
    if (EsDireccionServidor(destino)) return abrirServidor(destino, preguntar, detalle);
    archivoActual_ = QFileInfo(destino).absoluteFilePath();
    pathDB_ = QFileInfo(destino).absolutePath() + QLatin1Char('/');
    // Held while the farm is open: a restore started by another program is refused meanwhile.
    QDir().mkpath(pathDB_);
    enUso_ = std::make_unique<CandadoEnUso>(archivoActual_);
    if (!enUso_->tomar()) {
        enUso_.reset();
        if (detalle) *detalle = kBaseTomadaPorOtro;
        return Apertura::TomadaPorOtro;
    }
    conectado_ = ConectaBase(db_, destino, SiFalta::Crear, detalle);
    if (!conectado_) {
        enUso_.reset();
        return Apertura::Fallida;
    }
    return Apertura::Abierta;
}

// A server database has no lock file (the server itself serves many PCs at once). A server that
// wants a password the program does not have gets it from the user, asked again with the
// server's answer while the one typed is refused.
TFMain::Apertura TFMain::abrirServidor(const QString& destino, bool preguntar, QString* detalle)
{
    archivoActual_ = destino;
    pathDB_.clear();
    QString motivo;
    bool tecleada = false; // a password typed here was tried: its refusal is shown
    for (;;) {
        conectado_ = ConectaBase(db_, destino, SiFalta::Crear, &motivo);
        if (conectado_) return Apertura::Abierta;
        if (detalle) *detalle = motivo;
        if (!preguntar || !FaltaContrasena(motivo)) return Apertura::Fallida;
        TFContrasena d(
            PedidoContrasena(destino),
            tecleada ? QStringLiteral("El servidor no aceptó la contraseña: ") + motivo : QString(), this);
        if (Dialogs::Ejecutar(d) != QDialog::Accepted) return Apertura::Cancelada;
        RecordarContrasena(destino, d.contrasena());
        tecleada = true;
    }
}

// What follows a successful opening, at start as after a change of database.
void TFMain::alAbrir()
{
    if (enServidor()) {
        avisos_ = std::make_unique<AvisosServidor>(db_);
        // The open windows reload through the change notice that follows; the user learns why
        // everything changed at once.
        connect(avisos_.get(), &AvisosServidor::recuperado, this, [this] {
            actualizarBarraEstado();
            Dialogs::Informacion(this, QStringLiteral("El tambo fue recuperado desde una copia en otra PC"),
                                 QStringLiteral("Atención"));
        });
    }
    barraDestino_->setText(enServidor() ? QStringLiteral("Servidor: ") + DescribirDestino(archivoActual_)
                                        : QString());
    barraDestino_->setVisible(enServidor());
    bool soloLectura = false;
    try {
        soloLectura = SoloLecturaEnServidor(db_);
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.mensaje()));
    }
    if (soloLectura) {
        barraDestino_->setText(barraDestino_->text() + QStringLiteral(" (sólo lectura)"));
        Dialogs::Informacion(this, kAvisoSoloLectura, QStringLiteral("Atención"));
    }
    // The case-entry window opens once the frame has finished showing.
    QTimer::singleShot(0, this, [this] {
        if (alEstarListo_) alEstarListo_();
    });
    actualizarBarraEstado();
}

void TFMain::cerrarBase()
{
    avisos_.reset();
    db_.cerrar();
    conectado_ = false;
    enUso_.reset();
}

bool TFMain::enServidor() const
{
    return EsDireccionServidor(archivoActual_);
}

QString TFMain::archivoLocal() const
{
    if (!archivoBase_.isEmpty() && !EsDireccionServidor(archivoBase_))
        return QFileInfo(archivoBase_).absoluteFilePath();
    return QFileInfo(ArchivoBaseDeDatos(QCoreApplication::applicationDirPath())).absoluteFilePath();
}

bool TFMain::cambiarDestino(const QString& destino, QString* detalle)
{
    const QString anterior = archivoActual_;
    CerrarTodo();
    // The closed windows go now, with the reads they kept open on the database.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!mdi_->subWindowList().isEmpty()) {
        if (detalle)
            *detalle = QStringLiteral("Cierre las ventanas abiertas antes de cambiar de base de datos.");
        return false;
    }
    cerrarBase();
    if (abrir(destino, false, detalle) == Apertura::Abierta) {
        alAbrir();
        return true;
    }
    // Back to the farm open before; a password it needed is still remembered.
    QString motivo;
    if (abrir(anterior, true, &motivo) == Apertura::Abierta) {
        alAbrir();
    } else {
        if (!motivo.isEmpty()) qWarning("%s", qPrintable(motivo));
        Dialogs::Error(this, kMensajeErrorConexion);
        QTimer::singleShot(0, this, &QWidget::close);
    }
    return false;
}

QString TFMain::textoBarraDestino() const
{
    return barraDestino_->isVisibleTo(this) ? barraDestino_->text() : QString();
}

void TFMain::abrirPreferencias()
{
    TFPreferencias d(db_, this);
    if (Dialogs::Ejecutar(d) == QDialog::Accepted) actualizarBarraEstado();
}

void TFMain::closeEvent(QCloseEvent* e)
{
    if (alCerrar_ && conectado_) alCerrar_();
    CerrarTodo();
    e->accept();
}

void CerrarTodo()
{
    TFMain* m = TFMain::instancia();
    if (!m) return;
    const QList<QMdiSubWindow*> hijas = m->mdi()->subWindowList(QMdiArea::CreationOrder);
    for (auto it = hijas.crbegin(); it != hijas.crend(); ++it)
        (*it)->close();
}

} // namespace ubrenova::ui
