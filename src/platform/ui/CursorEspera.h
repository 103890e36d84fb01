#pragma once

#include <QApplication>
#include <QCursor>

namespace ubrenova::ui {

// The hourglass for long work on the interface thread; restored when the guard dies, also when
// the work fails.
class CursorEspera
{
public:
    CursorEspera() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~CursorEspera() { QApplication::restoreOverrideCursor(); }
    CursorEspera(const CursorEspera&) = delete;
    CursorEspera& operator=(const CursorEspera&) = delete;
};

} // namespace ubrenova::ui
