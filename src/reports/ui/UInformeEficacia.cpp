/*
 * A window that reports treatment efficacy per protocol over a period, judged at a 21- or 14-day
 * follow-up. refrescar shows a warning from AvisoSeguimiento when the chosen end is too recent to
 * judge fully. It then queries Eficacia up to the day FinContado allows and fills the eficacia
 * MemTable behind the grid, where percentages and cost per cure may be empty. reporte prints the
 * visible rows, with a header that repeats the warning and two charts. The charts are built from a
 * separate table in which empty figures become NaN. fijarLimite keeps each picker's maximum at
 * today or at its own date, whichever is later.
 */
#include "reports/ui/UInformeEficacia.h"

#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"
#include "reports/ui/ControlesInforme.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <limits>

namespace ubrenova::ui {

using namespace reporte;

TFInformeEficacia::TFInformeEficacia(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Eficacia de los tratamientos"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    // The default end is the last day the long follow-up can judge as of today, and the start is
    // 30 days before it.
    const QDate hasta = UltimoDiaEvaluable(QDate::currentDate(), kSeguimientoLargo);
    AgregarPeriodo(this, barra, dtpDesde, dtpHasta, hasta.addDays(-30), hasta, [this] { refrescar(); });
    rb21 = new QRadioButton(QStringLiteral("21 días"), this);
    rb14 = new QRadioButton(QStringLiteral("14 días"), this);
    // With rb21 checked, dias() gives kSeguimientoLargo.
    rb21->setChecked(true);
    barra->addWidget(rb21);
    barra->addWidget(rb14);
    barra->addStretch();
    capa->addLayout(barra);
    lblAviso = new QLabel(this);
    lblAviso->setWordWrap(true);
    // The warning is drawn in dark red and stays hidden until refrescar gives it text.
    lblAviso->setStyleSheet(QStringLiteral("color: #b00000;"));
    lblAviso->hide();
    capa->addWidget(lblAviso);
    eficacia = new MemTable({{QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                             {QStringLiteral("TotalCosto"), QMetaType::Double},
                             {QStringLiteral("NroTrat"), QMetaType::Double},
                             {QStringLiteral("Curados"), QMetaType::Double},
                             {QStringLiteral("CCurados"), QMetaType::Double},
                             {QStringLiteral("Recidivas"), QMetaType::Double},
                             {QStringLiteral("CRecidivas"), QMetaType::Double},
                             {QStringLiteral("CCostoCura"), QMetaType::Double}},
                            this);
    grilla = new DataGrid(this);
    grilla->setTabla(eficacia);
    // col builds a right-aligned column. banda places the case and % columns under "Curados" or
    // "Recidivas", which tells the two pairs apart.
    const auto col = [](const char* campo, const char* titulo, int ancho, const char* formato,
                        const char* banda = "") {
        ColumnaGrilla c(QString::fromLatin1(campo), QString::fromUtf8(titulo), ancho);
        c.formato = QString::fromLatin1(formato);
        c.banda = QString::fromLatin1(banda);
        c.alineacion = Qt::AlignRight | Qt::AlignVCenter;
        return c;
    };
    // Every column within a 1024-pixel screen, with the vertical scroll bar: the long titles take
    // two lines, and each column is as wide as its title.
    ColumnaGrilla protocolo(QStringLiteral("ProtocoloNombre"), QStringLiteral("Protocolo"), 300);
    // The quarters of every protocol together, under the grid.
    const auto conTotal = [](ColumnaGrilla c) {
        c.total = true;
        c.formatoTotal = QStringLiteral(",##0");
        return c;
    };
    grilla->setColumnas({protocolo, col("TotalCosto", "Costo del\ntratamiento ($)", 90, ",##0.00;; "),
                         conTotal(col("NroTrat", "Tratamientos\nrealizados", 80, "")),
                         conTotal(col("Curados", "Casos\n(cuartos)", 70, "", "Curados")),
                         col("CCurados", "%", 50, "0.0;;0.0", "Curados"),
                         conTotal(col("Recidivas", "Casos\n(cuartos)", 70, "", "Recidivas")),
                         col("CRecidivas", "%", 50, "0.0;;0.0", "Recidivas"),
                         col("CCostoCura", "Costo/caso\ncurado ($)", 90, ",##0.00;; ")});
    capa->addWidget(grilla, 1);
    butReporte = BarraReporte(this, capa);
    // The pickers stop at the last day the follow-up chosen can judge.
    connect(rb14, &QRadioButton::toggled, this, [this] {
        fijarLimite();
        refrescar();
    });
    connect(butReporte, &QPushButton::clicked, this, &TFInformeEficacia::reporte);
    fijarLimite();
    refrescar();
}

int TFInformeEficacia::dias() const
{
    return rb14->isChecked() ? kSeguimientoCorto : kSeguimientoLargo;
}

void TFInformeEficacia::fijarLimite()
{
    // Any day up to today can be chosen, typed or picked, and stays as chosen: the cases whose
    // follow-up is not over are left out of the table, and the window says so. (A picker stopping
    // earlier would turn a typed day into another one.)
    for (QDateEdit* d : {dtpDesde, dtpHasta})
        d->setMaximumDate(std::max(QDate::currentDate(), d->date()));
}

void TFInformeEficacia::refrescar()
{
    // Runs on every refresh, so the maximum follows the calendar while the window stays open.
    fijarLimite();
    QList<QVariantList> filas;
    CursorEspera espera;
    // opcional maps an empty optional to null, so the cell shows no value instead of 0.
    const auto opcional = [](const std::optional<double>& x) { return x ? QVariant(*x) : QVariant(); };
    const QDate hoy = QDate::currentDate();
    // An empty warning means no case of the period was left out, and the label is hidden.
    const QString aviso = AvisoSeguimiento(dtpHasta->date(), hoy, dias());
    lblAviso->setText(aviso);
    lblAviso->setVisible(!aviso.isEmpty());
    // Unlike the load in the other windows, the table is replaced even when the query fails; filas
    // is then empty, so the table empties.
    Intentar(this, [&] {
        for (const FilaEficacia& f :
             Eficacia(Sesion::db(), dtpDesde->date(), FinContado(dtpHasta->date(), hoy, dias()), dias()))
            filas.append({f.protocolo, f.totalCosto, f.nroTrat, f.curados, opcional(f.cCurados), f.recidivas,
                          opcional(f.cRecidivas), opcional(f.cCostoCura)});
    });
    eficacia->reemplazar(filas);
    if (eficacia->filas()) grilla->irAFila(0);
}

void TFInformeEficacia::reporte()
{
    Plantilla p;
    // Margins of about 9.26 mm at the sides and 10 mm at the top and bottom; AnchoUtil gets the
    // same side margins.
    p.margenesMm = QMarginsF(9.26041666666667, 10.00125, 9.26041666666667, 10.00125);
    const double ancho = AnchoUtil(p.orientacion, 9.26041666666667, 9.26041666666667);
    // The header band is 136 high; DIAS is filled from dias() when the report is shown.
    Banda enc = EncabezadoEstandar(QStringLiteral("Eficacia de los tratamientos a [DIAS] días"), ancho, 136);
    enc.textos << TextoEn(QStringLiteral("Período: [FECHA]"), 0, 48, ancho / 2, 16, 9);
    // The cases of the period left out because their follow-up is not over, as the window says.
    enc.textos << TextoEn(QStringLiteral("[AVISO]"), 0, 64, ancho, 14, 8);
    struct Col
    {
        const char* titulo;
        const char* campo;
        double x, w;
        Qt::Alignment a;
        const char* formato;
    };
    // Positions are in report units. Each title is drawn at x + 3 with width w - 6, inside its
    // data column.
    const Col cols[] = {{"Protocolo", "ProtocoloNombre", 0, 220, kIzq, ""},
                        {"Costo del tratamiento ($)", "TotalCosto", 222, 80, kDer, ",##0.00;; "},
                        {"Tratamientos realizados", "NroTrat", 304, 70, kCentro, ""},
                        {"Casos (cuartos)", "Curados", 378, 60, kCentro, ""},
                        {"%", "CCurados", 440, 40, kDer, "0.0;;0.0"},
                        {"Casos (cuartos)", "Recidivas", 488, 60, kCentro, ""},
                        {"%", "CRecidivas", 550, 40, kDer, "0.0;;0.0"},
                        {"Costo/caso curado ($)", "CCostoCura", 596, ancho - 596, kDer, ",##0.00;; "}};
    // Each framed group title spans its two columns. "Curados" runs from 376 to 482, covering
    // Casos (378–438) and % (440–480); "Recidivas" runs from 486 to 592, covering 488–548 and
    // 550–590.
    Texto curados = TextoEn(QStringLiteral("Curados"), 376, 84, 106, 14, 8, true, Qt::AlignCenter);
    curados.marco = true;
    Texto recidivas = TextoEn(QStringLiteral("Recidivas"), 486, 84, 106, 14, 8, true, Qt::AlignCenter);
    recidivas.marco = true;
    enc.textos << curados << recidivas;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdbHistorial");
    s.datos.alto = 18;
    for (const Col& c : cols) {
        // Titles keep clear of their neighbours, so that two of them never read as one.
        enc.textos << TextoEn(QString::fromUtf8(c.titulo), c.x + 3, 100, c.w - 6, 30, 8, true, c.a);
        Texto t = TextoEn(QStringLiteral("[frdbHistorial.\"%1\"]").arg(QString::fromLatin1(c.campo)), c.x, 2,
                          c.w, 14, 8, false, c.a);
        t.formato = QString::fromLatin1(c.formato);
        // Only the protocol name may grow, so that long names wrap instead of being cut.
        t.crece = QByteArray(c.campo) == "ProtocoloNombre";
        s.datos.textos << t;
    }
    // The rule at 133 sits just under the column titles, which start at 100 and are 30 high.
    enc.lineas << Linea{QLineF(0, 133, ancho, 133)};
    Banda pie;
    // The footer is 640 high and holds both charts: efficacy at 44–324 and cost at 364–634, each
    // with its title and note above it.
    pie.alto = 640;
    pie.lineas << Linea{QLineF(0, 4, ancho, 4)};
    pie.textos << TextoEn(QStringLiteral("Eficacia de la curación"), 0, 10, ancho, 16, 9, true, kCentro)
               << TextoEn(QStringLiteral("(% de cuartos curados que no recidivan dentro de [DIAS] días)"), 0,
                          26, ancho, 14, 8, false, kCentro)
               << TextoEn(QStringLiteral("Costo por caso curado"), 0, 330, ancho, 16, 9, true, kCentro)
               << TextoEn(QStringLiteral("(Precio del tratamiento en relación a la eficacia lograda)"), 0,
                          346, ancho, 14, 8, false, kCentro);
    Grafico g1;
    g1.tipo = Grafico::Tipo::BarrasHorizontales;
    g1.r = QRectF(0, 44, ancho, 280);
    g1.datos = QStringLiteral("frdGraficos");
    g1.campoEtiqueta = QStringLiteral("ProtocoloNombre");
    g1.campoValor = QStringLiteral("CCurados");
    g1.minimo = 0;
    g1.maximo = 100;
    g1.tituloEje = QStringLiteral("% curados");
    g1.formatoValor = QStringLiteral("#,##0.0");
    g1.formatoEje = QStringLiteral("0");
    // g2 copies g1, then drops the fixed 0–100 range so that the cost axis scales to its data.
    Grafico g2 = g1;
    g2.r = QRectF(0, 364, ancho, 270);
    g2.campoValor = QStringLiteral("CCostoCura");
    g2.minimo.reset();
    g2.maximo.reset();
    g2.tituloEje = QStringLiteral("Costo $");
    g2.formatoEje = QStringLiteral("#,##0");
    pie.graficos << g1 << g2;
    s.pie = pie;
    p.encabezadoPagina = enc;
    p.secciones << s;
    // The charts take the lines of the table; a figure left empty there (no cure, no price) has
    // no bar and "—" for its value, rather than a bar of 0.
    MemTable graficos({{QStringLiteral("ProtocoloNombre"), QMetaType::QString},
                       {QStringLiteral("CCurados"), QMetaType::Double},
                       {QStringLiteral("CCostoCura"), QMetaType::Double}});
    const auto cifra = [&](int f, const char* campo) {
        const QVariant v = eficacia->valor(f, QString::fromLatin1(campo));
        return v.isNull() ? QVariant(std::numeric_limits<double>::quiet_NaN()) : v;
    };
    // Only the grid's visible rows are charted, in the same order as in the table.
    for (int f : grilla->filasVisibles())
        graficos.agregar({eficacia->valor(f, QStringLiteral("ProtocoloNombre")), cifra(f, "CCurados"),
                          cifra(f, "CCostoCura")});
    MostrarReporte(this, p,
                   {{QStringLiteral("frdbHistorial"), {eficacia, grilla->filasVisibles()}},
                    {QStringLiteral("frdGraficos"), {&graficos, {}}}},
                   {{QStringLiteral("DIAS"), dias()},
                    {QStringLiteral("FECHA"), TextoPeriodo(dtpDesde, dtpHasta, QStringLiteral("dd/mm/yyyy"))},
                    {QStringLiteral("AVISO"), lblAviso->text()}},
                   QStringLiteral("Informe Eficacia de los tratamientos"));
}

} // namespace ubrenova::ui
