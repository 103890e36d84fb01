#pragma once

#include <optional>

namespace ubrenova::ui {

// `ubrenova --help` and `ubrenova --version`: prints on the terminal and returns the exit status,
// before any window or display is needed. Empty when neither was asked.
std::optional<int> AyudaPrograma(int argc, char** argv);

} // namespace ubrenova::ui
