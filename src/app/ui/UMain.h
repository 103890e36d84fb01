#pragma once

#include "data/Database.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>

class QLabel;
class QTimer;

namespace ubrenova {
class AvisosServidor;
class CandadoEnUso;
} // namespace ubrenova

namespace ubrenova::ui {

// The program's frame: the MDI area, the main menu, the status bar with the farm's name and the
// title with the version. Showing it opens the database; child windows are opened from the menu.
class TFMain : public QMainWindow
{
    Q_OBJECT

public:
    // `archivoBase` overrides where the database lives (tests): a file or a server address; empty:
    // the place this machine's saved connection names (ConexionGuardada), the usual file by default.
    explicit TFMain(const QString& archivoBase = QString(), QWidget* padre = nullptr);
    ~TFMain() override;

    static TFMain* instancia();
    static QString TituloAplicacion(); // "UbreNova 2.1.9"

    QMdiArea* mdi() const { return mdi_; }
    Database& base() { return db_; }
    bool conectado() const { return conectado_; }
    QString pathDB() const { return pathDB_; }
    // The database the window works on, known once it is shown, also while the connection is
    // closed: the file (absolute) or the server address.
    QString archivoBase() const { return archivoActual_; }
    bool enServidor() const;
    // The database file of this PC: the one used whenever no server is chosen.
    QString archivoLocal() const;
    // Closes every child window and the farm open now, and opens the one at `destino` (a file or a
    // server address) as at start, without asking for a password. On failure the farm open before
    // is opened again and `detalle` tells why (the engine's text); the program's settings are
    // not touched either way.
    bool cambiarDestino(const QString& destino, QString* detalle = nullptr);
    QString textoBarraDestino() const;
    QString pathALL() const { return pathALL_; }
    QString textoBarraEstado() const;
    void actualizarBarraEstado();

    QAction* accion(const QString& nombre) const;
    // Binds a menu item to what it opens; items with nothing bound stay disabled.
    void registrarVentana(const QString& accion, std::function<void()> abrir);
    // Runs what a menu item is bound to, visible or not; false when nothing is bound.
    bool ejecutar(const QString& accion);
    // What closing the main window does first (the automatic backup offer).
    void alCerrar(std::function<void()> f) { alCerrar_ = std::move(f); }
    // The case-entry window, opened when the main window is ready.
    void alEstarListo(std::function<void()> f) { alEstarListo_ = std::move(f); }

    // Shows a child window inside the frame, maximised or not.
    QMdiSubWindow* agregarHija(QWidget* ventana, bool maximizada);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void crearMenu();
    void conectarBase();
    enum class Apertura { Abierta, TomadaPorOtro, Fallida, Cancelada };
    // Opens `destino`; on a server that wants a password, `preguntar` asks the user for it.
    Apertura abrir(const QString& destino, bool preguntar, QString* detalle);
    Apertura abrirServidor(const QString& destino, bool preguntar, QString* detalle);
    void cerrarBase();
    void alAbrir();
    void abrirPreferencias();
    // A lost server connection: the status bar says so and new connections are tried, each pause
    // longer than the one before, until one holds.
    void alCambiarConexion(bool conectada);
    void reintentarConexion();
    void mostrarBarraDestino();
    // A save waiting for another PC's save (milliseconds waited, -1 at the end).
    void mostrarEspera(int ms);
    // Tells why the server could not be opened at start and lets the user try again, choose
    // another connection or leave; true once a farm is open.
    bool ofrecerOtraConexion(const QString& destino, const QString& motivo, bool sinContrasena);
    QAction* agregar(QMenu* menu, const QString& nombre, const QString& texto,
                     const QKeySequence& atajo = {});

    Database db_;
    QMdiArea* mdi_ = nullptr;
    QLabel* barra_ = nullptr;
    QLabel* barraDestino_ = nullptr; // the server, when the farm lives on one
    bool soloLectura_ = false;       // a server account that may only read
    QHash<QString, QAction*> acciones_;
    QHash<QString, std::function<void()>> comandos_;
    QString archivoBase_;
    QString archivoActual_;
    std::unique_ptr<CandadoEnUso> enUso_;
    std::unique_ptr<AvisosServidor> avisos_; // the other PCs' writes, on a server
    QString pathDB_;
    QString pathALL_;
    QTimer* reintento_ = nullptr;
    int pausaReintentoMs_ = 0;
    bool esperando_ = false;
    bool mostrada_ = false;
    bool conectado_ = false;
    std::function<void()> alCerrar_;
    std::function<void()> alEstarListo_;
};

// One window per class: brings the open one forward, or creates and shows a new one.
template <class T> T* FindForm()
{
    TFMain* m = TFMain::instancia();
    if (!m) return nullptr;
    for (QMdiSubWindow* s : m->mdi()->subWindowList(QMdiArea::CreationOrder))
        if (T* w = qobject_cast<T*>(s->widget())) return w;
    return nullptr;
}

template <class T, class... Args> T* EjecutaForm(Args&&... args)
{
    TFMain* m = TFMain::instancia();
    if (T* w = FindForm<T>()) {
        m->mdi()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
        return w;
    }
    T* w = new T(std::forward<Args>(args)...);
    m->agregarHija(w, T::kMaximizada);
    return w;
}

// Closes every child window, the last opened first.
void CerrarTodo();

} // namespace ubrenova::ui
