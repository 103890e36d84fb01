#pragma once

#include <QString>

namespace ubrenova::ui {

// A window where the user types or chooses something before saving it says what it holds, so
// that closing the whole program does not lose it without asking.
class EntradaSinGuardar
{
public:
    virtual ~EntradaSinGuardar() = default;
    // What was entered and not saved yet, in the user's words ("RP 1003, cuartos"); empty when
    // nothing would be lost.
    virtual QString entradaSinGuardar() const = 0;

protected:
    EntradaSinGuardar() = default;
    EntradaSinGuardar(const EntradaSinGuardar&) = default;
    EntradaSinGuardar& operator=(const EntradaSinGuardar&) = default;
};

} // namespace ubrenova::ui
