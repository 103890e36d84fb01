// Every window of the program, and the dialogs its menus and list buttons open, fits a 1024×768
// screen on a farm with long names: nothing larger than the room the screen leaves, and no visible
// control lying outside the window (cut off or out of reach).
#include "app/ui/Ventanas.h"
#include "data/Database.h"
#include "data/DemoFarm.h"
#include "maintenance/ui/UManual.h"
#include "support/Gui.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

using namespace ubrenova;
using namespace ubrenova::prueba;
using namespace ubrenova::ui;

namespace {

// The room a window has on a 1024×768 screen: its full width, and its height less a task bar and
// a title bar. The main window's client area and every dialog must fit in it.
const QSize kDisponible(1024, 768 - 40 - 28);

QString nombre(const QWidget* w)
{
    const QString clase = QString::fromLatin1(w->metaObject()->className());
    return w->objectName().isEmpty() ? clase : clase + QLatin1Char(' ') + w->objectName();
}

// Content that scrolls (inside a scroll area, the header's filter boxes, the MDI area's own windows)
// may lie outside what is shown; everything else must lie inside its parent.
bool contenidoDesplazable(const QWidget* padre)
{
    for (const QWidget* w = padre; w; w = w->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w)
            return true;
    return false;
}

void revisarHijos(const QWidget* w, const QString& ruta, QStringList& problemas)
{
    for (QObject* o : w->children()) {
        auto* hijo = qobject_cast<QWidget*>(o);
        if (!hijo || hijo->isWindow() || !hijo->isVisible()) continue;
        const QString donde = ruta + QStringLiteral(" > ") + nombre(hijo);
        if (!contenidoDesplazable(hijo) && !w->rect().contains(hijo->geometry()))
            problemas << donde + QStringLiteral(" sale de su lugar: ") + QDebug::toString(hijo->geometry()) +
                             QStringLiteral(" fuera de ") + QDebug::toString(w->rect());
        revisarHijos(hijo, donde, problemas);
    }
}

// Checks the window (and each page of its tabs) against the room it has.
QStringList problemasDeAjuste(QWidget* ventana, const QSize& lugar)
{
    QStringList problemas;
    const QString titulo = ventana->windowTitle();
    // A maximised window takes whatever the screen has; only its minimum size tells.
    if (!ventana->isMaximized() && (ventana->width() > lugar.width() || ventana->height() > lugar.height()))
        problemas << titulo + QStringLiteral(": mide ") + QDebug::toString(ventana->size()) +
                         QStringLiteral(", más que ") + QDebug::toString(lugar);
    const QSize minimo = ventana->minimumSizeHint().expandedTo(ventana->minimumSize());
    if (minimo.width() > lugar.width() || minimo.height() > lugar.height())
        problemas << titulo + QStringLiteral(": no puede achicarse a menos de ") + QDebug::toString(minimo);
    const QList<QTabWidget*> pestanas = ventana->findChildren<QTabWidget*>();
    if (pestanas.isEmpty()) revisarHijos(ventana, titulo, problemas);
    for (QTabWidget* t : pestanas) {
        const int antes = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            t->setCurrentIndex(i);
            QApplication::processEvents();
            revisarHijos(ventana, titulo + QStringLiteral(" [") + t->tabText(i) + QLatin1Char(']'),
                         problemas);
        }
        t->setCurrentIndex(antes);
    }
    // A dialog that cannot change its size offers no maximise button.
    if (qobject_cast<QDialog*>(ventana) && ventana->minimumSize() == ventana->maximumSize()) {
        const Qt::WindowFlags f = ventana->windowFlags();
        if (!f.testFlag(Qt::CustomizeWindowHint) || f.testFlag(Qt::WindowMaximizeButtonHint))
            problemas << titulo + QStringLiteral(": tamaño fijo con botón de maximizar");
    }
    problemas.removeDuplicates();
    return problemas;
}

QAbstractButton* boton(QWidget* ventana, const QString& cual)
{
    for (QAbstractButton* b : ventana->findChildren<QAbstractButton*>())
        if (b->isVisible() && (b->objectName() == cual || b->text().remove(QLatin1Char('&')) == cual))
            return b;
    return nullptr;
}

} // namespace

class TstAjustePantalla : public QObject
{
    Q_OBJECT

    QTemporaryDir dir_;
    std::unique_ptr<EntornoGui> e_;

private slots:
    void initTestCase()
    {
        qputenv("UBRENOVA_LOCK_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("candados"))));
        qputenv("UBRENOVA_CONFIG_DIR", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
        e_ = std::make_unique<EntornoGui>();
        RegistrarVentanas(*e_->principal);
        OpcionesDemo o;
        o.vacas = 300;
        o.anios = 2;
        o.hasta = QDate(2026, 6, 30);
        LlenarTamboDemo(e_->db(), o);
        // The names that made windows grow: a 50-character disease, long bacteria and products.
        const Database& db = e_->db();
        EjecutarConsulta(db, QStringLiteral("INSERT INTO Enfermedades (EnfermedadNombre) VALUES (?)"),
                         {QStringLiteral("Enfermedad respiratoria bovina con complicaciones.")});
        EjecutarConsulta(
            db,
            QStringLiteral("UPDATE Bacterias SET BacteriaNombre = BacteriaNombre || ? WHERE BacteriaID IN "
                           "(SELECT BacteriaID FROM Bacterias ORDER BY BacteriaID LIMIT 3)"),
            {QStringLiteral(" resistentes a meticilina y betalactámicos")});
        EjecutarConsulta(
            db,
            QStringLiteral("UPDATE Productos SET ProductoNombre = ProductoNombre || ? WHERE ProductoID IN "
                           "(SELECT ProductoID FROM Productos WHERE ProductoSistema = 0 ORDER BY ProductoID "
                           "LIMIT 3)"),
            {QStringLiteral(" pomo intramamario de lactancia de liberación prolongada")});
        EjecutarConsulta(db, QStringLiteral("UPDATE Estado SET EstadoTambo = ?"),
                         {QStringLiteral("Establecimiento lechero La Esperanza del Sur - Tambo 2")});
        e_->principal->actualizarBarraEstado();
        e_->principal->resize(kDisponible);
        QApplication::processEvents(); // the case-entry window opens by itself
    }

    void cleanupTestCase() { e_.reset(); }

    // Each row starts with nothing scripted: a dialog it expects and does not get is not left waiting
    // for the next row.
    void init() { Dialogs::Guionar(true); }

    void ventanaCabe_data()
    {
        QTest::addColumn<QString>("accion");
        QTest::addColumn<bool>("dialogo");  // the menu item opens a modal dialog, not a window
        QTest::addColumn<QString>("boton"); // opens a dialog from the window; empty: the window itself
        const auto fila = [](const char* nombre, const char* accion, const char* boton = "") {
            QTest::newRow(nombre) << QString::fromLatin1(accion) << false << QString::fromUtf8(boton);
        };
        const auto dialogo = [](const char* nombre, const char* accion) {
            QTest::newRow(nombre) << QString::fromLatin1(accion) << true << QString();
        };
        fila("Cargar Vacas", "actCargarVacas");
        fila("Informe de Tratamientos", "actTratamientos");
        fila("Informe de Tratamientos: vista previa", "actTratamientos", "Reporte completo");
        fila("Tratamientos no aplicados", "actNoAplicados");
        fila("Tratamientos no aplicados: vista previa", "actNoAplicados", "Reporte");
        fila("Informe Historial", "actHistorial");
        fila("Consumo de medicamentos", "actConsumos");
        fila("Prevalencia - Incidencia", "actPrevalencia");
        fila("Eficacia de los tratamientos", "actEficacia");
        fila("Resultados de cultivos", "actResultadoCultivos");
        fila("Enfermedades", "actEnfermedades");
        fila("Recuento de células", "actRecuentoCelulas");
        fila("Exportar tratamientos", "actExportarTratamientos");
        fila("Administración de productos", "actListadoProductos");
        fila("Administración de productos: Agregar", "actListadoProductos", "butAgregar");
        fila("Tratamientos", "actCargaTratamientos");
        fila("Tratamientos: Agregar", "actCargaTratamientos", "butAgregar");
        fila("Administración de protocolos", "actProtocolos");
        fila("Protocolos", "actListadoProtocolos");
        fila("Protocolos: Agregar", "actListadoProtocolos", "butAgregar");
        fila("Administración de vacas", "actAdministracionVacas");
        fila("Administración de vacas: Agregar", "actAdministracionVacas", "Agregar");
        fila("Lista de bacterias", "actListaBacterias");
        fila("Lista de bacterias: Agregar", "actListaBacterias", "Agregar");
        fila("Lista de enfermedades", "actListaEnfermedades");
        dialogo("Preferencias del sistema", "actPreferencias");
        dialogo("Conexión a la base de datos", "actConexion");
        dialogo("Copia de seguridad automática", "actConfiguracionCopia");
        fila("Manual instructivo", "actManual");
        dialogo("Acerca de UbreNova", "actAcerca");
    }

    void ventanaCabe()
    {
        QFETCH(QString, accion);
        QFETCH(bool, dialogo);
        QFETCH(QString, boton);
        TFMain& m = *e_->principal;
        CerrarTodo();
        for (TFManual* manual : m.findChildren<TFManual*>())
            manual->close();
        QApplication::processEvents();

        // The next dialog is looked at as it shows, then closed unchanged.
        QStringList problemas;
        bool revisado = false;
        const auto revisarDialogo = [&] {
            Conducir<QDialog>([&](QDialog& d) {
                revisado = true;
                problemas << problemasDeAjuste(&d, kDisponible);
            });
        };
        if (dialogo) {
            revisarDialogo();
            QVERIFY(m.ejecutar(accion));
            QVERIFY2(revisado, "el menú no abrió ningún diálogo");
            QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
            return;
        }
        QVERIFY(m.ejecutar(accion));
        QApplication::processEvents();
        QWidget* ventana = nullptr;
        if (QMdiSubWindow* hija = m.mdi()->activeSubWindow()) {
            ventana = hija->widget();
            const QRect lugar = m.mdi()->viewport()->rect();
            QCOMPARE(m.size(), kDisponible); // the frame did not grow
            if (!lugar.contains(hija->geometry()))
                problemas << ventana->windowTitle() + QStringLiteral(" sale del área de trabajo: ") +
                                 QDebug::toString(hija->geometry()) + QStringLiteral(" fuera de ") +
                                 QDebug::toString(lugar);
            if (m.mdi()->horizontalScrollBar()->isVisible())
                problemas << QStringLiteral("el área de trabajo necesita barra de desplazamiento horizontal");
            problemas << problemasDeAjuste(ventana, lugar.size());
        } else if (TFManual* manual = m.findChild<TFManual*>(); manual && manual->isVisible()) {
            ventana = manual;
            problemas << problemasDeAjuste(manual, kDisponible);
        }
        QVERIFY2(ventana, "no se abrió ninguna ventana");

        if (!boton.isEmpty()) {
            QAbstractButton* b = ::boton(ventana, boton);
            QVERIFY2(b, qPrintable(QStringLiteral("no está el botón ") + boton));
            revisarDialogo();
            b->click();
            QVERIFY2(revisado, qPrintable(QStringLiteral("el botón no abrió ningún diálogo; mostró: ") +
                                          TextosMostrados().join(QStringLiteral(" / "))));
        }
        QVERIFY2(problemas.isEmpty(), qPrintable(problemas.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TstAjustePantalla)
#include "tst_ajuste_pantalla.moc"
