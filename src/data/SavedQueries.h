#pragma once

#include "data/Dialecto.h"

#include <QList>
#include <QString>

namespace ubrenova {

// The six saved queries: the system's central computations over the case record (display name of
// a protocol, end of treatment, withdrawal and discharge day, litres withdrawn, relapse per quarter,
// medicine consumption). They are views, re-created at every opening so that the regional decimal
// separator of the moment is written into the protocol names.
struct VistaGuardada
{
    QString nombre;
    QString select; // the view's SELECT text
    QString crear() const
    {
        return QStringLiteral("CREATE VIEW ") + nombre + QStringLiteral(" AS ") + select;
    }
};

namespace vistas {
VistaGuardada vProtocolos(const QString& separadorDecimal);
VistaGuardada vMastitis();
VistaGuardada vDescartes();
VistaGuardada vHistorial();
VistaGuardada vHistorial14();
VistaGuardada vConsumos();
} // namespace vistas

// The case history with exactly the columns and results of vHistorial, but without the four relapse
// tests and the accumulated litres: what the counters and the shift list need, cheap enough to read
// for one day. Use it as a derived table: "(" + HistorialSinRecidivas() + ") AS vHistorial".
QString HistorialSinRecidivas();
// The same with the four relapse tests over `dias` days (21 or 14), still without the accumulated
// litres: what the efficacy figures need.
QString HistorialConRecidivas(int dias);
// HistorialSinRecidivas() for the cases whose MastitisID the SELECT `casos` yields: every row of each
// of them, none of the others.
QString HistorialSinRecidivasDe(const QString& casos, const Dialecto& dialecto);

// Expression fragments shared with other computations, so that every screen uses the same rule.
namespace expr {
// kProductosHastaAlta, the system products whose withdrawal lasts until a manual discharge, as an
// SQL list "('…',…)".
QString ProductosHastaAlta();
// Jet's conversion of a number to text, with the given regional decimal separator; an empty one
// takes the separator of the connection that reads (on a server, where PCs share the views).
QString NumeroATexto(const QString& x, const QString& separadorDecimal);
// A case's quarters as "DI DD TI TD " (each present one, then a space), over the alias Mastitis.
QString Cuartos();
// A case's withdrawal in days from its day, leaving aside the manual discharge of the open-ended
// protocols, over the aliases Mastitis, Tratamientos, Tratamientos_1 and Productos.
QString DescarteBase();
// Smallest whole number not below x (Jet's -Int(-x)).
QString Techo(const QString& x);
// A case's discharge day (vHistorial's "FechaAlta"), over the aliases Mastitis (the case),
// ProtocolosXMastitis, Tratamientos, Tratamientos_1 and Productos (the first product).
QString FechaAlta();
} // namespace expr

} // namespace ubrenova
