#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

#include <optional>
#include <vector>

namespace ubrenova {

class Database;

// What a row of the case history takes from its case's protocol, computed once per protocol line
// instead of once per case: the saved history joins every case to its protocol's treatments and
// products, and on a big farm those look-ups cost more than reading the cases themselves.
struct LineaProtocolo
{
    QVariant nombre;                 // the protocol's display name
    QVariant mastitis;               // whether it is a mastitis protocol
    bool protocoloHastaAlta = false; // its name is one of the open-ended withdrawals
    bool productoHastaAlta = false;  // its first product is one of them
    QVariant descarte;               // withdrawal in days, leaving aside a manual discharge
    QVariant descarteTecho;          // the same rounded up to whole days
};

// The lines of every protocol, as the saved history's joins give them (one per row of its
// treatments, in the same number), for each count of shifts a day among the cases read: the
// withdrawal is counted in shifts and depends on it.
class LineasProtocolo
{
public:
    LineasProtocolo(const Database& db, const QList<QVariant>& turnos);

    // The lines of protocol `protocolo` for a case of `turnos` shifts a day; a single empty line when
    // the case has no protocol or its protocol is gone, as the joins leave it.
    const std::vector<LineaProtocolo>& de(std::optional<qint64> protocolo, qsizetype turnos) const;

    // The place of `turnos` in the list the lines were read for.
    static qsizetype lugarDeTurnos(const QList<QVariant>& lista, const QVariant& turnos);

private:
    // Per protocol, per count of shifts a day (by place in the list).
    QHash<qint64, std::vector<std::vector<LineaProtocolo>>> lineas_;
    std::vector<LineaProtocolo> vacia_{LineaProtocolo{}};
};

} // namespace ubrenova
