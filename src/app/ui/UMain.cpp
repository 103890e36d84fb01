#include "app/ui/UMain.h"

#include "app/CarpetaMaquina.h"
#include "app/ui/UPreferencias.h"
#include "data/CandadoBase.h"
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
    statusBar()->addWidget(barra_, 1);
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
    db_.cerrar();
    enUso_.reset();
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
    const QString archivo =
        archivoBase_.isEmpty() ? ArchivoBaseDeDatos(QCoreApplication::applicationDirPath()) : archivoBase_;
    archivoActual_ = QFileInfo(archivo).absoluteFilePath();
    pathDB_ = QFileInfo(archivo).absolutePath() + QLatin1Char('/');
    // Held while the farm is open: a restore started by another program is refused meanwhile.
    QDir().mkpath(pathDB_);
    enUso_ = std::make_unique<CandadoEnUso>(archivoActual_);
    if (!enUso_->tomar()) {
        enUso_.reset();
        Dialogs::Error(this, kBaseTomadaPorOtro);
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    QString detalle;
    conectado_ = ConectaBase(db_, archivo, SiFalta::Crear, &detalle);
    if (!conectado_) {
        enUso_.reset();
        if (!detalle.isEmpty()) qWarning("%s", qPrintable(detalle));
        Dialogs::Error(this, kMensajeErrorConexion);
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    // The case-entry window opens once the frame has finished showing.
    QTimer::singleShot(0, this, [this] {
        if (alEstarListo_) alEstarListo_();
    });
    actualizarBarraEstado();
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
