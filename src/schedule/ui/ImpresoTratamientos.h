#pragma once

#include "platform/MemTable.h"
#include "platform/ui/report/Reporte.h"
#include "sala/ListaSala.h"
#include "schedule/InformeTratamientos.h"

#include <QDate>
#include <QList>
#include <QString>

namespace ubrenova {
struct Estado;
}

// The printed treatment list, shared by the "Informe de Tratamientos" window and ubrenova-cli, so
// that the paper from the office and the paper printed unattended are the same.
namespace ubrenova::ui {

// The dataset the printed list reads.
inline const QString kDatosTratamientos = QStringLiteral("frdbTratamientos");

// The columns of the list's table ("RP", "Detalle", "Obs", …, "Aplicado") and one row per line,
// with the parlour's tick of each.
QList<MemTable::Columna> ColumnasTratamientos();
QList<QVariantList> FilasTratamientos(const QList<LineaInforme>& lineas,
                                      const QList<QPair<ClaveAplicado, Aplicado>>& aplicados);

// "Reporte" (portrait, no discharge column) or "Reporte completo" (landscape, with the discharge
// day, culture, bacteria and disease).
reporte::Plantilla PlantillaTratamientos(bool completo);
// The day and the shift (by the farm's name for it) the heading shows.
reporte::Variables VariablesTratamientos(const Estado& estado, const QDate& fecha, const QString& turno);

} // namespace ubrenova::ui
