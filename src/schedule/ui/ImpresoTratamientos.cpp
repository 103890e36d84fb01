/*
 * Produces everything the printed treatment list needs. That is the table columns, one positional
 * row per report line with its parlour tick, the page layout for the short or full report, and the
 * date and shift for the heading. The layout's data fields name columns of ColumnasTratamientos
 * read from the kDatosTratamientos dataset, so a renamed column must change in both places.
 * FilasTratamientos must also follow the same column order.
 */
#include "schedule/ui/ImpresoTratamientos.h"

#include "data/Estado.h"
#include "platform/Formato.h"
#include "platform/ui/report/Plantillas.h"

namespace ubrenova::ui {

namespace {
// "✓ 06:12 Teléfono de Juan": the parlour's tick of the line.
QVariant textoAplicado(const std::optional<Aplicado>& a)
{
    // A line with no tick leaves its "Aplicado" cell null.
    if (!a) return {};
    return QStringLiteral("✓ %1 %2").arg(a->momento.toString(QStringLiteral("HH:mm")), a->dispositivo);
}
} // namespace

QList<MemTable::Columna> ColumnasTratamientos()
{
    // FilasTratamientos fills rows by position, so this order must match the values it appends.
    return {{QStringLiteral("RP"), QMetaType::QString},
            {QStringLiteral("Detalle"), QMetaType::QString},
            {QStringLiteral("Obs"), QMetaType::QString},
            {QStringLiteral("ProtocoloXMastitisID"), QMetaType::LongLong},
            {QStringLiteral("ProtocoloNombre"), QMetaType::QString},
            {QStringLiteral("FechaAlta"), QMetaType::QDate},
            {QStringLiteral("Tipo"), QMetaType::QString},
            {QStringLiteral("ResultadoCultivo"), QMetaType::QString},
            {QStringLiteral("Bacteria"), QMetaType::QString},
            {QStringLiteral("Enfermedad"), QMetaType::QString},
            {QStringLiteral("MastitisID"), QMetaType::LongLong},
            {QStringLiteral("Aplicado"), QMetaType::QString}};
}

QList<QVariantList> FilasTratamientos(const QList<LineaInforme>& lineas,
                                      const QList<QPair<ClaveAplicado, Aplicado>>& aplicados)
{
    QList<QVariantList> filas;
    filas.reserve(lineas.size());
    for (const LineaInforme& l : lineas)
        filas.append({l.rp, l.detalle, l.obs, l.protocoloXMastitisID, QVariant(),
                      l.fechaAlta.isValid() ? QVariant(l.fechaAlta) : QVariant(), l.tipo, l.resultadoCultivo,
                      l.bacteria, l.enfermedad, l.mastitisID, textoAplicado(AplicadoDe(aplicados, l))});
    return filas;
}

reporte::Plantilla PlantillaTratamientos(bool completo)
{
    using namespace reporte;
    Plantilla p;
    p.orientacion = completo ? QPageLayout::Landscape : QPageLayout::Portrait;
    p.margenesMm = completo ? QMarginsF(5, 14, 5, 14) : QMarginsF(14, 10, 14, 10);
    // The width of the full page is the usable width for its layout. Portrait ends at 687.87,
    // exactly where the first column that appears only in the full report begins.
    const double ancho = completo ? 1084.73 : 687.87;
    Banda enc = EncabezadoEstandar(QStringLiteral("Informe de Tratamientos"), ancho, 111.12);
    enc.textos << TextoEn(QStringLiteral("Fecha: [FECHA]"), 0, 48, 300, 16, 9)
               << TextoEn(QStringLiteral("Turno: [TURNO]"), 0, 68, 300, 16, 9);
    // solo marks a column printed only in the full report. nombre and nombreTitulo name the data
    // and title texts so that ocultar can find them.
    struct Col
    {
        const char* titulo;
        const char* campo;
        double x, w;
        const char* nombre;
        const char* nombreTitulo;
        bool solo;
    };
    // The portrait columns end at 627.40 + 57.29 = 684.69, inside the 687.87 portrait width.
    const Col cols[] = {
        {"RP", "RP", 0, 72.66, "", "", false},
        {"Detalle", "Detalle", 76.66, 329.42, "", "", false},
        {"Observaciones", "Obs", 411.97, 212.25, "", "", false},
        {"Alta", "FechaAlta", 627.40, 57.29, "memoAlta", "Memo10", false},
        {"Resultado cultivo", "ResultadoCultivo", 687.87, 94.49, "", "", true},
        {"Bacteria", "Bacteria", 786.14, 151.18, "", "", true},
        {"Enfermedad", "Enfermedad", 941.10, 143.62, "", "", true},
    };
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = kDatosTratamientos;
    s.datos.alto = 23.78;
    for (const Col& c : cols) {
        if (c.solo && !completo) continue;
        Texto titulo = TextoEn(QString::fromUtf8(c.titulo), c.x, 91, c.w, 14, 8, true);
        titulo.nombre = QString::fromLatin1(c.nombreTitulo);
        enc.textos << titulo;
        Texto dato =
            TextoEn(QStringLiteral("[%1.\"%2\"]").arg(kDatosTratamientos, QString::fromLatin1(c.campo)), c.x,
                    3, c.w, 18, 8, QByteArray(c.campo) == "RP");
        dato.nombre = QString::fromLatin1(c.nombre);
        // Only the instruction and the observations may grow taller for long text.
        dato.crece = QByteArray(c.campo) == "Detalle" || QByteArray(c.campo) == "Obs";
        if (QByteArray(c.campo) == "FechaAlta") dato.formato = QStringLiteral("dd/mm/yyyy");
        s.datos.textos << dato;
    }
    // The header rule at 107 sits just under the column titles, which run from 91 to 105, inside
    // the 111.12-high header.
    enc.lineas << Linea{QLineF(0, 107, ancho, 107)};
    // The dotted separator at 22.68 stays inside the 23.78-high row.
    s.datos.lineas << Linea{QLineF(0, 22.68, ancho, 22.68), Qt::DotLine};
    p.encabezadoPagina = enc;
    p.secciones << s;
    // "Reporte" prints no discharge column.
    if (!completo) {
        // Both the data text and its title are hidden, so the "Alta" column leaves no empty
        // heading.
        p.ocultar(QStringLiteral("memoAlta"));
        p.ocultar(QStringLiteral("Memo10"));
    }
    return p;
}

reporte::Variables VariablesTratamientos(const Estado& estado, const QDate& fecha, const QString& turno)
{
    reporte::Variables v;
    v.insert(QStringLiteral("FECHA"), TextoFecha(fecha, QStringLiteral("dd/mm/yyyy")));
    // The shift shows under the farm's own name for it, as NombreTurno gives it from the session
    // state.
    v.insert(QStringLiteral("TURNO"), NombreTurno(estado, turno));
    return v;
}

} // namespace ubrenova::ui
