#pragma once

#include "control/LecturaControl.h"

#include <QJsonDocument>

namespace ubrenova {

// A result as the file writes it, before any value is checked: the text and ICAR readers both
// give these, and one set of rules turns them into rows.
struct FilaCruda
{
    int linea = 0;
    std::array<QString, kCamposControl> valor;
};

// Checks every value of every row into `a.filas`, with `a.comaDecimal` already known: counts in
// cells/mL are told by their magnitude and divided by 1000.
void CompletarFilas(ArchivoControl& a, const QList<FilaCruda>& crudas, const OpcionesLectura& o);

// The results of an ICAR test-day document: single events, a list of them or a collection whose
// `member` holds them.
QList<FilaCruda> FilasIcar(const QJsonDocument& documento, ArchivoControl& a);

} // namespace ubrenova
