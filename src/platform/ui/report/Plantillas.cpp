/*
 * Small builders for report templates: a positioned text, the standard page header band and the
 * usable page width in report pixels.
 */
#include "platform/ui/report/Plantillas.h"

namespace ubrenova::ui::reporte {

Texto TextoEn(const QString& texto, double x, double y, double ancho, double alto, double puntos,
              bool negrita, Qt::Alignment alineacion)
{
    Texto t;
    t.texto = texto;
    t.r = QRectF(x, y, ancho, alto);
    t.fuente.puntos = puntos;
    t.fuente.negrita = negrita;
    t.alineacion = alineacion;
    return t;
}

Banda EncabezadoEstandar(const QString& titulo, double ancho, double alto, const QString& formatoFecha,
                         double puntosTitulo)
{
    Banda b;
    b.nombre = QStringLiteral("PageHeader1");
    b.alto = alto;
    // The header splits the width in halves: version at left and date at right on the first
    // 16-pixel line, the title at y 24, and the farm name at y 48 on the right half.
    b.textos << TextoEn(QStringLiteral("[VERSION]"), 0, 0, ancho / 2, 16, 9, true);
    Texto fecha = TextoEn(QStringLiteral("[Date]"), ancho / 2, 0, ancho / 2, 16, 9, false,
                          Qt::AlignRight | Qt::AlignTop);
    fecha.formato = formatoFecha;
    b.textos << fecha;
    Texto t = TextoEn(titulo, 0, 24, ancho, 20, puntosTitulo, true, Qt::AlignHCenter | Qt::AlignTop);
    t.fuente.subrayado = true;
    t.nombre = QStringLiteral("Titulo");
    b.textos << t;
    b.textos << TextoEn(QStringLiteral("Tambo: [TAMBO]"), ancho / 2, 48, ancho / 2, 16, 9, false,
                        Qt::AlignRight | Qt::AlignTop);
    return b;
}

double AnchoUtil(QPageLayout::Orientation orientacion, double margenIzquierdoMm, double margenDerechoMm)
{
    // Only the two A4 widths are used; for example, portrait with 15 mm margins on each side gives
    // (210 − 30) × kPixelesPorMm.
    const double anchoMm = orientacion == QPageLayout::Portrait ? 210 : 297;
    return (anchoMm - margenIzquierdoMm - margenDerechoMm) * kPixelesPorMm;
}

} // namespace ubrenova::ui::reporte
