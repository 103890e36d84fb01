/*
 * The herd window lists each cow with its flags, lost quarters, leaving data and latest test-day
 * result, and lets the user add, change, bulk-change and delete cows and print the list. Rows come
 * from leerFilas, one cow per row built by valores in the table's column order. After the window's
 * own writes, ponerFila updates or appends just that row instead of re-reading the list. Each
 * write runs under an EscuchaCatalogos::Propio, so the window's own notices do not reload it,
 * while herd changes made elsewhere reload it through ActualizarVacas. Database calls go through
 * Intentar, and its false return ends or skips the step.
 */
#include "cases/ui/UAdministracionVacas.h"

#include "cases/Casos.h"
#include "cases/ui/EscuchaCatalogos.h"
#include "cases/ui/UCuartosPerdidos.h"
#include "cases/ui/UVacas.h"
#include "data/Dominio.h"
#include "data/TextoEspanol.h"
#include "platform/Formato.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "platform/ui/report/Plantillas.h"
#include "platform/ui/report/VistaPrevia.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// Builds the printed "Lista de RP": a page header with grouped column titles, a one-line detail
// band over the "frdVacas" data and a summary with the cow count. Each title and its field share
// the same x and width, so a heading lines up with its values.
reporte::Plantilla plantillaListaRP()
{
    using namespace reporte;
    Plantilla p;
    p.orientacion = QPageLayout::Portrait;
    p.margenesMm = QMarginsF(10, 7, 10, 7);
    // This is the usable width with 10 mm side margins. The last column, Observaciones, takes
    // whatever is left after x 510.
    const double ancho = AnchoUtil(p.orientacion, 10, 10);
    Banda enc = EncabezadoEstandar(QStringLiteral("Lista de RP"), ancho, 112, QStringLiteral("dd/mm/yyyy"));
    // One report column: its title, its data field, x and width, whether it sits under a group
    // heading (banda), and its alignment.
    struct Col
    {
        const char* titulo;
        const char* campo;
        double x, w;
        bool banda;
        Qt::Alignment a;
    };
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;
    const Col cols[] = {
        {"RP", "RP", 0, 70, false, Qt::AlignLeft | Qt::AlignTop},
        {"Crónica a MC", "Cronica", 72, 52, false, centro},
        {"Rechazo", "Rechazo", 126, 48, false, centro},
        {"Ubre desprendida", "Ubre", 176, 60, false, centro},
        {"D I", "DI", 240, 30, true, centro},
        {"D D", "DD", 270, 30, true, centro},
        {"T I", "TI", 300, 30, true, centro},
        {"T D", "TD", 330, 30, true, centro},
        {"Fecha", "Fecha", 366, 66, true, Qt::AlignLeft | Qt::AlignTop},
        {"Motivo", "Motivo", 434, 74, true, Qt::AlignLeft | Qt::AlignTop},
        {"Observaciones", "Obs", 510, ancho - 510, true, Qt::AlignLeft | Qt::AlignTop},
    };
    // The group headings sit on a row at y 68, 16 high. "Cuartos perdidos" spans x 240 to 360,
    // exactly the four 30-wide quarter columns; "Baja" spans from 366 to the right edge, over
    // Fecha, Motivo and Observaciones.
    Texto cuartos = TextoEn(QStringLiteral("Cuartos perdidos"), 240, 68, 120, 16, 8, true, Qt::AlignCenter);
    cuartos.marco = true;
    Texto baja = TextoEn(QStringLiteral("Baja"), 366, 68, ancho - 366, 16, 8, true, Qt::AlignCenter);
    baja.marco = true;
    enc.textos << cuartos << baja;
    Seccion s;
    s.datos.nombre = QStringLiteral("MasterData1");
    s.datos.datos = QStringLiteral("frdVacas");
    s.datos.alto = 18;
    for (const Col& c : cols) {
        // Titles under a group heading start at 88 and are 16 high, just below the 68–84 group
        // row. The other titles start at 76 and are 28 high, so both kinds end at 104, above the
        // rule drawn at 108.
        const double y = c.banda ? 88 : 76;
        enc.textos << TextoEn(QString::fromUtf8(c.titulo), c.x, y, c.w, c.banda ? 16 : 28, 8, true,
                              c.a | Qt::AlignTop);
        // Each field names the column of the "frdVacas" data set that report() fills. Only the RP
        // value is bold.
        Texto d = TextoEn(QStringLiteral("[frdVacas.\"%1\"]").arg(QString::fromLatin1(c.campo)), c.x, 2, c.w,
                          14, 8, QByteArray(c.campo) == "RP", c.a);
        // Only Observaciones may grow past one line; every other field keeps its 14-unit height.
        d.crece = QByteArray(c.campo) == "Obs";
        s.datos.textos << d;
    }
    enc.lineas << Linea{QLineF(0, 108, ancho, 108)};
    // A dotted rule at 17, inside the 18-high detail band, separates one cow from the next.
    s.datos.lineas << Linea{QLineF(0, 17, ancho, 17), Qt::DotLine};
    p.encabezadoPagina = enc;
    p.secciones << s;
    Banda resumen;
    resumen.alto = 24;
    // The page number is in every page's footer.
    resumen.textos << TextoEn(QStringLiteral("[COUNT(MasterData1)] vacas"), 0, 6, 200, 16, 9, true);
    p.resumen = resumen;
    return p;
}

} // namespace

// These are the 15 table columns. valores must produce its values in exactly this order, because
// ponerFila writes them back by position.
TFAdministracionVacas::TFAdministracionVacas(QWidget* padre)
    : VentanaLista(QStringLiteral("Administración de vacas"),
                   {{QStringLiteral("RPID"), QMetaType::LongLong},
                    {QStringLiteral("RPRP"), QMetaType::QString},
                    {QStringLiteral("RPCronica"), QMetaType::Bool},
                    {QStringLiteral("RPRechazo"), QMetaType::Bool},
                    {QStringLiteral("RPUbreDesprendida"), QMetaType::Bool},
                    {QStringLiteral("RPPerdidoDI"), QMetaType::Bool},
                    {QStringLiteral("RPPerdidoDD"), QMetaType::Bool},
                    {QStringLiteral("RPPerdidoTI"), QMetaType::Bool},
                    {QStringLiteral("RPPerdidoTD"), QMetaType::Bool},
                    {QStringLiteral("RPBajaFecha"), QMetaType::QDate},
                    {QStringLiteral("RPBajaCondicion"), QMetaType::QString},
                    {QStringLiteral("RPBajaMotivo"), QMetaType::QString},
                    {QStringLiteral("Observaciones"), QMetaType::QString},
                    {QStringLiteral("UltimoControlFecha"), QMetaType::QDate},
                    {QStringLiteral("UltimoControlRCS"), QMetaType::Int}},
                   padre)
{
    setObjectName(QStringLiteral("FAdministracionVacas"));
    butModificar = agregarBoton(QStringLiteral("Modificar"), QStringLiteral("butModificar"));
    butAgregar = agregarBoton(QStringLiteral("Agregar"), QStringLiteral("butAgregar"));
    butMult = agregarBoton(QStringLiteral("Modificación múltiple"), QStringLiteral("butMult"));
    chkBajas = new QCheckBox(QStringLiteral("Ocultar bajas"), this);
    chkCuartos = new QCheckBox(QStringLiteral("Vacas con cuartos perdidos"), this);
    // Inserted at count() - 1, each check box goes before the bar's last item; "Eliminar" is added
    // after both of them.
    barra()->insertWidget(barra()->count() - 1, chkBajas);
    barra()->insertWidget(barra()->count() - 1, chkCuartos);
    butEliminar = agregarBoton(QStringLiteral("Eliminar"), QStringLiteral("butEliminar"));
    auto* abajo = new QHBoxLayout();
    BitBtn1 = new QPushButton(QStringLiteral("Reporte"), this);
    abajo->addWidget(BitBtn1);
    abajo->addStretch();
    capa()->addLayout(abajo);

    QList<ColumnaGrilla> columnas = {ColumnaGrilla(QStringLiteral("RPRP"), QStringLiteral("RP"), 90)};
    // A yes/no column drawn as a centred check box. It is 90 wide on its own and 45 inside a band,
    // as with each lost-quarter column under "Cuartos perdidos".
    const auto casilla = [](const QString& campo, const QString& titulo, const QString& banda = QString()) {
        ColumnaGrilla c(campo, titulo, banda.isEmpty() ? 90 : 45);
        c.casilla = true;
        c.alineacion = Qt::AlignCenter;
        c.banda = banda;
        return c;
    };
    columnas << casilla(QStringLiteral("RPCronica"), QStringLiteral("Crónica a MC"))
             << casilla(QStringLiteral("RPRechazo"), QStringLiteral("Rechazo"))
             << casilla(QStringLiteral("RPUbreDesprendida"), QStringLiteral("Ubre desprendida"));
    for (int i = 0; i < 4; ++i)
        columnas << casilla(QStringLiteral("RPPerdido") + kCuartos.at(i), kCaptionsCuartos.at(i),
                            QStringLiteral("Cuartos perdidos"));
    ColumnaGrilla fecha(QStringLiteral("RPBajaFecha"), QStringLiteral("Fecha"), 80);
    fecha.formato = QStringLiteral("dd/mm/yyyy");
    fecha.banda = QStringLiteral("Baja");
    ColumnaGrilla motivo(QStringLiteral("RPBajaCondicion"), QStringLiteral("Motivo"), 90);
    motivo.banda = QStringLiteral("Baja");
    ColumnaGrilla obs(QStringLiteral("Observaciones"), QStringLiteral("Observaciones"), 300);
    obs.banda = QStringLiteral("Baja");
    columnas << fecha << motivo << obs;
    ColumnaGrilla fechaControl(QStringLiteral("UltimoControlFecha"), QStringLiteral("Fecha"), 80);
    fechaControl.formato = QStringLiteral("dd/mm/yyyy");
    fechaControl.banda = QStringLiteral("Último control");
    ColumnaGrilla rcs(QStringLiteral("UltimoControlRCS"), QStringLiteral("RCS"), 60);
    rcs.alineacion = Qt::AlignRight | Qt::AlignVCenter;
    rcs.banda = QStringLiteral("Último control");
    // Beside the RP, where the list shows it without scrolling.
    columnas.insert(1, rcs);
    // Inserting RCS at 1 and then Fecha at 1 pushes RCS to 2, so the grid reads RP, Fecha, RCS,
    // then "Crónica a MC".
    columnas.insert(1, fechaControl);
    grilla()->setColumnas(columnas);
    grilla()->setFiltroVisible(true);

    connect(butModificar, &QPushButton::clicked, this, &TFAdministracionVacas::modificar);
    connect(butAgregar, &QPushButton::clicked, this, &TFAdministracionVacas::agregar);
    connect(butMult, &QPushButton::clicked, this, &TFAdministracionVacas::modificacionMultiple);
    connect(butEliminar, &QPushButton::clicked, this, &TFAdministracionVacas::eliminar);
    connect(BitBtn1, &QPushButton::clicked, this, &TFAdministracionVacas::reporte);
    // Either filter re-reads the whole list, because leerFilas passes both check-box states to
    // ListarVacas.
    connect(chkBajas, &QCheckBox::toggled, this, &TFAdministracionVacas::ActualizarVacas);
    connect(chkCuartos, &QCheckBox::toggled, this, &TFAdministracionVacas::ActualizarVacas);
    connect(grilla()->vista(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The four lost-quarter columns open the cow's log.
        if (i.column() >= 4 && i.column() <= 7) verCuartosPerdidos(grilla()->filaActual());
    });
    // A double click on a cow changes it, as "Modificar" does (the lost-quarter cells open their
    // log on the first click instead).
    connect(grilla()->vista(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        // This skips the same column range the single-click handler uses, so one double click does
        // not both open the log and start a change.
        if (i.column() < 4 || i.column() > 7) modificar();
    });
    // This is the list's first fill.
    ActualizarVacas();
    // Cows added, changed or deleted elsewhere (a case for a new RP, for one) show up at once; the
    // window's own changes are already in place.
    escucha_ = new EscuchaCatalogos(this, {Catalogo::Vacas}, [this](unsigned) { ActualizarVacas(); });
}

// The latest test is matched by cow id. With no match both control columns are null; with a test
// that has no RCS, only the RCS is null. An invalid leaving date is stored as null as well.
QVariantList TFAdministracionVacas::valores(const Vaca& v, const QHash<qint64, UltimoControl>& ultimos) const
{
    const auto u = ultimos.constFind(v.id);
    const bool conControl = u != ultimos.cend();
    return {v.id,
            v.rp,
            v.cronica,
            v.rechazo,
            v.ubreDesprendida,
            v.perdido[0],
            v.perdido[1],
            v.perdido[2],
            v.perdido[3],
            v.bajaFecha.isValid() ? QVariant(v.bajaFecha) : QVariant(),
            v.bajaCondicion,
            v.bajaMotivo,
            CortarTexto(v.bajaMotivo, 250),
            conControl ? QVariant(u->fecha) : QVariant(),
            conControl && u->rcs ? QVariant(*u->rcs) : QVariant()};
}

QList<QVariantList> TFAdministracionVacas::leerFilas()
{
    QList<QVariantList> r;
    // One query fetches the latest test of every cow, and each listed cow then finds its own in
    // the hash instead of querying row by row.
    const QHash<qint64, UltimoControl> ultimos = UltimosControles(Sesion::db());
    for (const Vaca& v : ListarVacas(Sesion::db(), chkBajas->isChecked(), chkCuartos->isChecked()))
        r.append(valores(v, ultimos));
    return r;
}

void TFAdministracionVacas::ActualizarVacas()
{
    // Hands refrescar the key column together with the RPID of the current row.
    refrescar(QStringLiteral("RPID"), actual(QStringLiteral("RPID")));
}

// The list is not re-read after a change: the row is updated where it stands.
void TFAdministracionVacas::ponerFila(int fila, const Vaca& v)
{
    QHash<qint64, UltimoControl> ultimos;
    // Only a saved cow (id above 0) is looked up. If that lookup fails, the row is still written,
    // just without control data.
    if (v.id > 0) Intentar(this, [&] { ultimos = UltimosControles(Sesion::db(), v.id); });
    const QVariantList valoresFila = valores(v, ultimos);
    // A negative row means a new one: the cow is appended and the cursor moves to it. Otherwise
    // each value goes into the column at the same position.
    if (fila < 0) {
        grilla()->irAFila(tabla()->agregar(valoresFila));
        return;
    }
    for (int c = 0; c < valoresFila.size(); ++c)
        tabla()->fijar(fila, tabla()->columnas().at(c).nombre, valoresFila.at(c));
}

void TFAdministracionVacas::agregar()
{
    // The guard lives for the whole method, so notices raised by this window's own writes do not
    // reload the list over the row that ponerFila sets.
    const EscuchaCatalogos::Propio propio(escucha_);
    Vaca nueva;
    TFVacas d(TFVacas::Modo::Agregar, nueva, this);
    Database& db = Sesion::db();
    // After each refused RP the same dialog is shown again, still holding what the user entered;
    // cancelling ends the loop.
    while (Dialogs::Ejecutar(d) == QDialog::Accepted) {
        const Vaca v = d.vaca();
        std::optional<QString> motivo;
        // If the check itself fails, the addition ends. If it returns a reason, that reason is
        // shown and the dialog reopens.
        if (!Intentar(this, [&] { motivo = MotivoParaNoAgregarVaca(db, v.rp); })) return;
        if (motivo) {
            Dialogs::Error(this, *motivo);
            continue;
        }
        Vaca guardada = v;
        // The id returned by AgregarVacaRodeo goes into the copy that becomes the row. If saving
        // fails, no row is added, and either way the addition ends.
        if (Intentar(this, [&] { guardada.id = AgregarVacaRodeo(db, v, QDate::currentDate()); }))
            ponerFila(-1, guardada);
        return;
    }
}

void TFAdministracionVacas::modificar()
{
    const EscuchaCatalogos::Propio propio(escucha_);
    const int fila = grilla()->filaActual();
    if (fila < 0) return;
    // The cow is read again from the database by the row's RPID, so the dialog and ModificarVaca
    // start from what is stored. A failed read, or a cow no longer there, ends the change.
    std::optional<Vaca> anterior;
    if (!Intentar(this,
                  [&] {
                      anterior =
                          LeerVaca(Sesion::db(), tabla()->valor(fila, QStringLiteral("RPID")).toLongLong());
                  }) ||
        !anterior)
        return;
    TFVacas d(TFVacas::Modo::Modificar, *anterior, this);
    // The dialog opens even when the repeated-RP check fails.
    Intentar(this, [&] { d.avisarRPRepetido(AvisoRPRepetido(Sesion::db(), *anterior)); });
    if (Dialogs::Ejecutar(d) == QDialog::Accepted) {
        const Vaca nueva = d.vaca();
        bool ajeno = false;
        if (Intentar(this, [&] {
                try {
                    ModificarVaca(Sesion::db(), nueva, *anterior, QDate::currentDate());
                } catch (const CambioAjeno&) {
                    ajeno = true;
                    // The exception is rethrown so Intentar still sees the failure and returns
                    // false; `ajeno` tells this case apart from other failures.
                    throw;
                }
            }))
            ponerFila(fila, nueva);
        else if (ajeno)
            // The row shows what another PC wrote (or goes, when the cow was deleted there).
            Intentar(this, [&] {
                if (const std::optional<Vaca> v = LeerVaca(Sesion::db(), anterior->id))
                    ponerFila(fila, *v);
                else
                    tabla()->borrar(fila);
            });
    }
    // Focus returns to the list whether or not the cow was changed.
    grilla()->vista()->setFocus();
}

void TFAdministracionVacas::modificacionMultiple()
{
    const EscuchaCatalogos::Propio propio(escucha_);
    Vaca vacia;
    TFVacas d(TFVacas::Modo::Multiple, vacia, this);
    if (Dialogs::Ejecutar(d) != QDialog::Accepted) return;
    if (!Dialogs::Pregunta(this, QStringLiteral("¿Confirma la modificación de los RP ingresados?"),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return;
    const bool todos = d.chkTodos->isChecked();
    const auto darAlta = [&](const QString& rp) {
        return todos || Dialogs::Pregunta(
                            this, QStringLiteral("No se encontró la vaca %1 ¿Desea darla de alta?").arg(rp),
                            QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true);
    };
    // The cows are looked up first among the rows the list shows, in their order.
    QList<QPair<qint64, QString>> mostradas;
    // Only the rows the filter leaves visible are passed, in the order shown.
    for (int f : grilla()->filasVisibles())
        mostradas.append({tabla()->valor(f, QStringLiteral("RPID")).toLongLong(),
                          tabla()->valor(f, QStringLiteral("RPRP")).toString()});
    Database& db = Sesion::db();
    QList<VacaModificada> escritas;
    // If the bulk change fails, the list is left as it was.
    if (!Intentar(this, [&] {
            escritas = ModificacionMultiple(db, d.listaRP(), mostradas, d.cambioMultiple(),
                                            QDate::currentDate(), darAlta);
        }))
        return;
    // Each row written shows its new values where it stands; a new cow is added to the list.
    Intentar(this, [&] {
        for (const VacaModificada& m : escritas) {
            const int enLista = tabla()->localizar(QStringLiteral("RPID"), m.id);
            // A cow that was written but is absent from the list, and is not new, stays out. A new
            // cow has enLista -1, so ponerFila appends it.
            if (enLista < 0 && !m.nueva) continue;
            // The cow is re-read, so its row shows what was stored.
            if (const std::optional<Vaca> v = LeerVaca(db, m.id)) ponerFila(enLista, *v);
        }
    });
}

void TFAdministracionVacas::eliminar()
{
    const EscuchaCatalogos::Propio propio(escucha_);
    const int fila = grilla()->filaActual();
    if (fila < 0) return;
    const qint64 id = tabla()->valor(fila, QStringLiteral("RPID")).toLongLong();
    // The number shown in the question; BorrarVaca is given it along with the id.
    int casos = 0;
    if (!Intentar(this, [&] { casos = ContarCasosDeVaca(Sesion::db(), id); })) return;
    // What is deleted is what the user confirmed: when another PC recorded or deleted a case in
    // between, the question is asked again with the new number.
    for (;;) {
        if (!Dialogs::Pregunta(
                this,
                QStringLiteral(
                    "La vaca RP %1 tiene %2 registros de mastitis ingresados ¿Confirma la eliminación? "
                    "Esta acción no se puede deshacer.")
                    .arg(tabla()->valor(fila, QStringLiteral("RPRP")).toString())
                    .arg(casos),
                QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
            return;
        std::optional<int> otros;
        const bool borrada = Intentar(this, [&] {
            try {
                BorrarVaca(Sesion::db(), id, casos);
            } catch (const CasosCambiados& e) {
                otros = e.casos;
                throw;
            }
        });
        // The row leaves the list only after a successful delete.
        if (borrada) {
            tabla()->borrar(fila);
            return;
        }
        // Any failure other than a changed count ends the deletion. If 3 cases were confirmed and
        // 4 are found, the loop asks again with 4.
        if (!otros) return;
        casos = *otros;
    }
}

void TFAdministracionVacas::verCuartosPerdidos(int filaTabla)
{
    // With no current row, no dialog opens.
    if (filaTabla < 0) return;
    TFCuartosPerdidos d(tabla()->valor(filaTabla, QStringLiteral("RPID")).toLongLong(),
                        tabla()->valor(filaTabla, QStringLiteral("RPRP")).toString(), this);
    Dialogs::Ejecutar(d);
}

// The report reads a MemTable built here, not the grid: one row per visible grid row, under column
// names that match the fields of plantillaListaRP.
void TFAdministracionVacas::reporte()
{
    // The rows as the list shows them, filtered and sorted; yes/no printed as "x".
    QList<MemTable::Columna> columnas = {{QStringLiteral("RP")},
                                         {QStringLiteral("Cronica")},
                                         {QStringLiteral("Rechazo")},
                                         {QStringLiteral("Ubre")}};
    for (const QString& q : kCuartos)
        columnas.append({q});
    columnas << MemTable::Columna{QStringLiteral("Fecha")} << MemTable::Columna{QStringLiteral("Motivo")}
             << MemTable::Columna{QStringLiteral("Obs")};
    MemTable datos(columnas);
    QList<QVariantList> filas;
    // A true flag prints "x" and a false one prints nothing.
    const auto x = [&](int f, const QString& campo) {
        return tabla()->valor(f, campo).toBool() ? QStringLiteral("x") : QString();
    };
    for (int f : grilla()->filasVisibles()) {
        QVariantList fila = {tabla()->valor(f, QStringLiteral("RPRP")), x(f, QStringLiteral("RPCronica")),
                             x(f, QStringLiteral("RPRechazo")), x(f, QStringLiteral("RPUbreDesprendida"))};
        for (const QString& q : kCuartos)
            fila << x(f, QStringLiteral("RPPerdido") + q);
        // These are the three leaving columns: the date as text, then RPBajaCondicion under Motivo
        // and RPBajaMotivo under Obs.
        fila << TextoFecha(tabla()->valor(f, QStringLiteral("RPBajaFecha")).toDate(),
                           QStringLiteral("dd/mm/yyyy"))
             << tabla()->valor(f, QStringLiteral("RPBajaCondicion"))
             << tabla()->valor(f, QStringLiteral("RPBajaMotivo"));
        filas.append(fila);
    }
    datos.reemplazar(filas);
    // The data set is registered as "frdVacas", the name every field of the template refers to.
    MostrarReporte(this, plantillaListaRP(), {{QStringLiteral("frdVacas"), {&datos, {}}}}, {},
                   QStringLiteral("Listado de RP"));
    const QList<int> visibles = grilla()->filasVisibles();
    // Afterwards the current row moves to the first visible row; when none is visible it stays
    // where it was.
    if (!visibles.isEmpty()) grilla()->irAFila(visibles.first());
}

} // namespace ubrenova::ui
