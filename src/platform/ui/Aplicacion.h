#pragma once

#include <QApplication>

namespace ubrenova::ui {

// The desktop's application object. A database failure that no window caught (a slot that reads
// or writes without asking Intentar) is shown to the user instead of ending the program: the
// window that was in use stays open with everything typed in it.
class Aplicacion : public QApplication
{
public:
    Aplicacion(int& argc, char** argv);
    bool notify(QObject* receptor, QEvent* evento) override;
};

} // namespace ubrenova::ui
