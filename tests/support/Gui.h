#pragma once

#include "app/ui/UMain.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace ubrenova::prueba {

// The real main window on a fresh farm database, offscreen, with every message box scripted.
class EntornoGui
{
public:
    EntornoGui()
    {
        ui::Dialogs::Guionar(true);
        principal = std::make_unique<ui::TFMain>(carpeta.filePath(QStringLiteral("db/ubrenova.db")));
        principal->show();
    }
    ~EntornoGui()
    {
        ui::CerrarTodo();
        QApplication::processEvents();
        principal.reset();
        ui::Dialogs::Guionar(false);
    }
    Database& db() { return principal->base(); }

    QTemporaryDir carpeta;
    std::unique_ptr<ui::TFMain> principal;
};

// The next modal dialog the program opens must be a T: `hacer` fills it and presses its buttons,
// as the user would. A dialog of another class fails the test; a dialog left open (a failed check
// inside `hacer`) is closed by the facade, so the test never waits.
template <class T> void Conducir(std::function<void(T&)> hacer)
{
    ui::Dialogs::ConducirDialogo([hacer](QDialog& d) {
        T* t = qobject_cast<T*>(&d);
        if (!t) {
            const QByteArray esperado = T::staticMetaObject.className();
            QTest::qFail(("Se abrió " + QByteArray(d.metaObject()->className()) + " en lugar de " + esperado)
                             .constData(),
                         __FILE__, __LINE__);
            return;
        }
        hacer(*t);
    });
}

// The texts of the messages shown so far.
inline QStringList TextosMostrados()
{
    QStringList r;
    for (const ui::Dialogs::Mostrado& m : ui::Dialogs::Mostrados())
        r << m.texto;
    return r;
}

} // namespace ubrenova::prueba
