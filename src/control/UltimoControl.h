#pragma once

#include <QDate>
#include <QHash>

#include <optional>

namespace ubrenova {

class Database;

// A cow's latest test-day result.
struct UltimoControl
{
    QDate fecha;
    std::optional<int> rcs; // thousands of cells per mL
};

// The latest result of each cow that has one, by RPID; with `vaca`, of that cow alone. The herd
// window and case entry both show it.
QHash<qint64, UltimoControl> UltimosControles(const Database& db, std::optional<qint64> vaca = std::nullopt);

} // namespace ubrenova
