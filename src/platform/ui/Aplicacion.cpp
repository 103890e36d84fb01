#include "platform/ui/Aplicacion.h"

#include "data/Database.h"
#include "platform/ui/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace ubrenova::ui {

Aplicacion::Aplicacion(int& argc, char** argv) : QApplication(argc, argv) {}

bool Aplicacion::notify(QObject* receptor, QEvent* evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const DbError& e) {
        // Shown once the event is over, not from inside the code that failed.
        const QString mensaje = e.mensaje();
        const QPointer<QWidget> ventana = activeWindow();
        QMetaObject::invokeMethod(
            this, [ventana, mensaje] { Dialogs::Error(ventana, mensaje); }, Qt::QueuedConnection);
        return true;
    }
}

} // namespace ubrenova::ui
