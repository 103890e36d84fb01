#pragma once

#include "app/UMain.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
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

// Runs `hacer` on the modal dialog of type T as soon as it shows.
template <class T>
void AlAbrirModal(std::function<void(T*)> hacer)
{
    QTimer::singleShot(0, [hacer] {
        T* d = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!d) {
            qWarning("No se abrió el diálogo esperado");
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
            return;
        }
        hacer(d);
        // A failed check inside must not leave the test waiting on an open dialog.
        if (d->isVisible()) d->reject();
    });
}

// The texts of the messages shown so far.
inline QStringList TextosMostrados()
{
    QStringList r;
    for (const ui::Dialogs::Mostrado& m : ui::Dialogs::Mostrados()) r << m.texto;
    return r;
}

} // namespace ubrenova::prueba
