#include "app/ui/UMain.h"

#include "app/CarpetaMaquina.h"
#include "app/ConexionGuardada.h"
#include "app/ui/UConexion.h"
#include "app/ui/UContrasena.h"
#include "app/ui/UPreferencias.h"
#include "data/AvisoCambios.h"
#include "data/AvisosServidor.h"
#include "data/CandadoBase.h"
#include "data/CarpetaPrivada.h"
#include "data/Conexion.h"
#include "data/DataModule.h"
#include "data/Estado.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EntradaSinGuardar.h"
#include "platform/ui/Membrete.h"
#include "platform/ui/Sesion.h"

#include <QAction>
#include <QApplication>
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

// The first pause before trying the server again, doubled after each failure up to the longest.
constexpr int kPrimeraPausaMs = 2000;
constexpr int kPausaMaximaMs = 60000;
// How often an idle program checks that its server connection is still there.
constexpr int kVigiliaMs = 15000;
// A save that waits longer than this for another PC says so in the status bar.
constexpr int kAvisoEsperaMs = 2000;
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
    reintento_ = new QTimer(this);
    reintento_->setSingleShot(true);
    connect(reintento_, &QTimer::timeout, this, &TFMain::reintentarConexion);
    db_.alCambiarConexion([this](bool conectada) { alCambiarConexion(conectada); });
    // A server that went away while nobody used the program is found out here too, so that the
    // other PCs' notices are heard again as soon as it is back.
    auto* vigilia = new QTimer(this);
    connect(vigilia, &QTimer::timeout, this, [this] {
        if (!conectado_ || !enServidor() || db_.sinConexion() || db_.enTransaccion()) return;
        try {
            ValorUnico(db_, kSqlNativo + QStringLiteral("SELECT 1"));
        } catch (const DbError&) {
            // The status bar says so; new connections are being tried.
        }
    });
    vigilia->start(kVigiliaMs);
    AlEsperarTurno([this](int ms) { mostrarEspera(ms); });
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
    AlEsperarTurno({});
    db_.alCambiarConexion({});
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
    agregar(datos, QStringLiteral("actImportarControl"), QStringLiteral("Importar control lechero…"));

    QMenu* informes = barra->addMenu(QStringLiteral("Informes"));
    agregar(informes, QStringLiteral("actTratamientos"), QStringLiteral("Tratamientos"));
    agregar(informes, QStringLiteral("actNoAplicados"), QStringLiteral("Tratamientos no aplicados"));
    agregar(informes, QStringLiteral("actHistorial"), QStringLiteral("Historial"));
    agregar(informes, QStringLiteral("actConsumos"), QStringLiteral("Consumos de medicamentos"));
    agregar(informes, QStringLiteral("actPrevalencia"), QStringLiteral("Prevalencia - Incidencia"));
    agregar(informes, QStringLiteral("actEficacia"), QStringLiteral("Eficacia de los tratamientos"));
    agregar(informes, QStringLiteral("actResultadoCultivos"), QStringLiteral("Resultado de cultivos"));
    agregar(informes, QStringLiteral("actEnfermedades"), QStringLiteral("Enfermedades"));
    agregar(informes, QStringLiteral("actRecuentoCelulas"), QStringLiteral("Recuento de células"));
    informes->addSeparator();
    agregar(informes, QStringLiteral("actExportarTratamientos"), QStringLiteral("Exportar tratamientos"));
    agregar(informes, QStringLiteral("actExportacionIcar"), QStringLiteral("Exportación ICAR…"));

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
    agregar(sistema, QStringLiteral("actSalaOrdeno"), QStringLiteral("Lista en la sala de ordeño…"));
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
    // A database failure while a window opens is told, and the program goes on.
    connect(a, &QAction::triggered, this, [this, abrir = std::move(abrir)] {
        try {
            abrir();
        } catch (const DbError& e) {
            Dialogs::Error(this, e.mensaje());
        }
    });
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
        if (EsDireccionServidor(destino)) {
            if (ofrecerOtraConexion(destino, detalle, false)) return;
            break;
        }
        Dialogs::Error(this, kMensajeErrorConexion);
        break;
    case Apertura::Cancelada:
        if (ofrecerOtraConexion(destino, detalle, true)) return;
        break;
    }
    QTimer::singleShot(0, this, &QWidget::close);
}

bool TFMain::ofrecerOtraConexion(const QString& destino, const QString& motivo0, bool sinContrasena0)
{
    QString motivo = motivo0;
    bool sinContrasena = sinContrasena0;
    for (;;) {
        const QString texto =
            sinContrasena
                ? QStringLiteral("Sin la contraseña no se puede abrir el tambo del servidor %1.\n\nPuede "
                                 "reintentar y escribirla, elegir otra conexión (por ejemplo el archivo de "
                                 "esta PC) o salir del programa.")
                      .arg(DescribirDestino(destino))
                : QStringLiteral("No se pudo abrir el tambo del servidor %1.\n\n%2")
                      .arg(DescribirDestino(destino), motivo);
        const Dialogs::Boton b = Dialogs::Mensaje(
            this, texto, QStringLiteral("Conexión a la base de datos"), Dialogs::Icono::Error,
            {Dialogs::Boton::Si, Dialogs::Boton::No, Dialogs::Boton::Cancelar}, 1,
            {QStringLiteral("Reintentar"), QStringLiteral("Cambiar la conexión…"), QStringLiteral("Salir")});
        if (b == Dialogs::Boton::Cancelar) return false;
        if (b == Dialogs::Boton::No) {
            TFConexion d(*this, this);
            Dialogs::Ejecutar(d);
            if (conectado_) return true;
            continue;
        }
        switch (abrir(destino, true, &motivo)) {
        case Apertura::Abierta:
            alAbrir();
            return true;
        case Apertura::Cancelada:
            sinContrasena = true;
            break;
        default:
            sinContrasena = false;
            break;
        }
    }
}

TFMain::Apertura TFMain::abrir(const QString& destino, bool preguntar, QString* detalle)
{
    if (EsDireccionServidor(destino)) return abrirServidor(destino, preguntar, detalle);
    archivoActual_ = QFileInfo(destino).absoluteFilePath();
    pathDB_ = QFileInfo(destino).absolutePath() + QLatin1Char('/');
    // Held while the farm is open: a restore started by another program is refused meanwhile.
    CrearCarpetaPrivada(pathDB_);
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
    db_.fijarEsperaBloqueo(EsperaGuardada(pathALL_));
    QString motivo;
    bool tecleada = false; // a password typed here was tried: its refusal is shown
    for (;;) {
        conectado_ = ConectaBase(db_, destino, SiFalta::Crear, &motivo);
        if (conectado_) return Apertura::Abierta;
        if (detalle) *detalle = motivo;
        if (!preguntar || !FaltaContrasena(motivo)) return Apertura::Fallida;
        // The server's refusal of the one typed, in words the user reads.
        TFContrasena d(PedidoContrasena(destino), tecleada ? motivo : QString(), this);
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
    soloLectura_ = false;
    try {
        soloLectura_ = SoloLecturaEnServidor(db_);
    } catch (const DbError& e) {
        qWarning("%s", qPrintable(e.mensaje()));
    }
    mostrarBarraDestino();
    if (soloLectura_) Dialogs::Informacion(this, kAvisoSoloLectura, QStringLiteral("Atención"));
    // The case-entry window opens once the frame has finished showing.
    QTimer::singleShot(0, this, [this] {
        if (alEstarListo_) alEstarListo_();
    });
    actualizarBarraEstado();
}

void TFMain::mostrarBarraDestino()
{
    if (enServidor() && db_.sinConexion())
        barraDestino_->setText(QStringLiteral("Sin conexión con el servidor desde %1 — reintentando…")
                                   .arg(db_.sinConexionDesde().toString(QStringLiteral("HH:mm"))));
    else
        barraDestino_->setText(enServidor()
                                   ? QStringLiteral("Servidor: ") + DescribirDestino(archivoActual_) +
                                         (soloLectura_ ? QStringLiteral(" (sólo lectura)") : QString())
                                   : QString());
    barraDestino_->setVisible(enServidor());
}

// Called from inside the statement that found the change: what needs the database waits for the
// event loop.
void TFMain::alCambiarConexion(bool conectada)
{
    mostrarBarraDestino();
    if (!conectada) {
        if (!reintento_->isActive()) {
            pausaReintentoMs_ = kPrimeraPausaMs;
            reintento_->start(pausaReintentoMs_);
        }
        return;
    }
    reintento_->stop();
    pausaReintentoMs_ = kPrimeraPausaMs;
    QTimer::singleShot(0, this, [this] {
        if (!conectado_ || db_.sinConexion()) return;
        // A new connection does not hear the other PCs' notices until it asks again.
        if (avisos_) avisos_->escucharDeNuevo();
        actualizarBarraEstado();
        // Every open window reads again what it shows: what failed while the server was away, and
        // what the other PCs saved meanwhile.
        for (Catalogo c : kTodosLosCatalogos)
            AvisarCambio(c);
    });
}

void TFMain::reintentarConexion()
{
    if (!conectado_ || !db_.sinConexion()) return;
    if (db_.enTransaccion()) { // its owner has yet to hear that it was lost
        reintento_->start(pausaReintentoMs_);
        return;
    }
    if (db_.reconectar()) return;
    pausaReintentoMs_ = qMin(pausaReintentoMs_ * 2, kPausaMaximaMs);
    reintento_->start(pausaReintentoMs_);
}

void TFMain::mostrarEspera(int ms)
{
    if (ms < 0) {
        if (esperando_) QApplication::restoreOverrideCursor();
        esperando_ = false;
        statusBar()->clearMessage();
        return;
    }
    if (!esperando_) {
        esperando_ = true;
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    if (ms >= kAvisoEsperaMs && statusBar()->currentMessage().isEmpty())
        statusBar()->showMessage(QStringLiteral("Esperando a que otra PC termine de guardar…"));
    // Painted now, without running the event loop: nothing else may use the connection while the
    // save holds it.
    statusBar()->repaint();
    QGuiApplication::sync();
}

void TFMain::cerrarBase()
{
    reintento_->stop();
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
    const bool habiaTambo = conectado_;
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
    // Nothing was open (the server of the start did not answer): the caller offers the choice again.
    if (!habiaTambo) return false;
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
    // A half-entered window is not lost to Alt+F4 or the close button without asking.
    QStringList pendientes;
    QMdiSubWindow* primera = nullptr;
    for (QMdiSubWindow* s : mdi_->subWindowList(QMdiArea::StackingOrder)) {
        const auto* entrada = dynamic_cast<const EntradaSinGuardar*>(s->widget());
        const QString que = entrada ? entrada->entradaSinGuardar() : QString();
        if (que.isEmpty()) continue;
        pendientes << QStringLiteral("\"%1\": %2").arg(s->widget()->windowTitle(), que);
        if (!primera) primera = s;
    }
    if (primera) {
        mdi_->setActiveSubWindow(primera);
        if (!Dialogs::Pregunta(this,
                               QStringLiteral("Hay datos sin guardar en %1.\n¿Desea salir de todos modos?")
                                   .arg(pendientes.join(QStringLiteral("; "))),
                               QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true)) {
            e->ignore();
            return;
        }
    }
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
