#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace ubrenova::ui {

// A box for a typed number. It keeps every character as typed (no key is dropped or joined, unlike
// an input mask or a validator), so a wrong number reaches the window's check and is refused with
// the rule's message instead of being silently turned into another number.
QLineEdit* CampoNumero(QWidget* padre, const QString& texto = QString(), int ancho = 90);

} // namespace ubrenova::ui
