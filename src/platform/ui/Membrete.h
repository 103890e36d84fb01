#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace ubrenova::ui {

// What reports and grid exports name at their top: the program with its version ([VERSION]) and
// the farm in use ([TAMBO], "Tambo: ..."). The program's frame says where they come from, so that
// the report engine and the grids, which serve any program, never read the farm's data themselves.
class Membrete
{
public:
    // `tambo` answers the farm's name while a farm is open, nothing otherwise.
    static void Fijar(const QString& programa, std::function<std::optional<QString>()> tambo);
    static QString programa(); // "UbreNova" until the frame says otherwise
    static std::optional<QString> tambo();
};

} // namespace ubrenova::ui
