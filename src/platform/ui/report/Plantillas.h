#pragma once

#include "platform/ui/report/Reporte.h"

namespace ubrenova::ui::reporte {

// Building blocks shared by the report templates.
Texto TextoEn(const QString& texto, double x, double y, double ancho, double alto, double puntos = 8,
              bool negrita = false, Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignTop);

// The page header every report starts with: [VERSION] top left in bold, the printing date top
// right, the title centred in bold and underlined, the farm at the right; `alto` leaves room for
// what the caller adds below (its column titles).
Banda EncabezadoEstandar(const QString& titulo, double ancho, double alto,
                         const QString& formatoFecha = QString(), double puntosTitulo = 10);

// The usable width of an A4 page in report pixels with those side margins.
double AnchoUtil(QPageLayout::Orientation orientacion, double margenIzquierdoMm, double margenDerechoMm);

} // namespace ubrenova::ui::reporte
