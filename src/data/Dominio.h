#pragma once

#include <QString>
#include <QStringList>

namespace ubrenova {

// The farm's fixed vocabulary: what the program itself creates and relies on by name.

// Product types, in the order the product editor offers them.
inline const QString kTipoPomo = QStringLiteral("Pomo");
inline const QString kTipoInyectable = QStringLiteral("Inyectable");
inline const QString kTipoDescarte = QStringLiteral("Descarte");
inline const QString kTipoCet = QStringLiteral("CET");
inline const QStringList kTiposProducto = {kTipoPomo, kTipoInyectable, kTipoDescarte, kTipoCet};

// The system's products (and protocols of the same name). "Descarte permanente" discards the milk
// until the user discharges the cow; so do the three culture-and-wait (CET) products.
inline const QString kDescartePermanente = QStringLiteral("Descarte permanente");
inline const QString kCetSinTratamiento = QStringLiteral("CET sin tratamiento");
inline const QString kCetGramNegativo = QStringLiteral("CET gram-negativo");
inline const QString kCetSinDesarrollo = QStringLiteral("CET sin desarrollo");
inline const QStringList kProductosHastaAlta = {kDescartePermanente, kCetSinTratamiento, kCetGramNegativo,
                                                kCetSinDesarrollo};

// The udder quarters, in the order every screen and list shows them: front left, front right,
// rear left, rear right.
inline const QStringList kCuartos = {QStringLiteral("DI"), QStringLiteral("DD"), QStringLiteral("TI"),
                                     QStringLiteral("TD")};

} // namespace ubrenova
