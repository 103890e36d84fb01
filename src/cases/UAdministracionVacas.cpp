/*
 * Shows the herd in a filterable list window and runs its actions on it: add, change, multiple
 * change, delete, the lost-quarter log and a printed list of RPs. Rows come from ListarVacas
 * through valores, whose thirteen values follow the table's column order. After a write, ponerFila
 * updates or appends only the affected row instead of re-reading the list. Each action holds an
 * EscuchaCatalogos::Propio on escucha_ while it runs, and notices of cow changes from elsewhere
 * re-read the list with the current cow kept. Every TFVacas dialog is opened through mostrar, so a
 * hook set with AlAbrirDialogo reaches each of them.
 */
#include "cases/UAdministracionVacas.h"

#include "cases/EscuchaCatalogos.h"
#include "cases/UCuartosPerdidos.h"
#include "cases/UVacas.h"
#include "data/TextoEspanol.h"
#include "platform/Dialogs.h"
#include "platform/Formato.h"
#include "platform/Intentar.h"
#include "platform/Sesion.h"
#include "platform/report/Plantillas.h"
#include "platform/report/VistaPrevia.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace ubrenova::ui {

namespace {

// One hook shared by every window, kept in a function-local static; it stays empty until
// AlAbrirDialogo sets it, and once set it applies to later dialogs until it is replaced.
std::function<void(TFVacas&)>& alAbrir()
{
    static std::function<void(TFVacas&)> f;
    return f;
}

// Field suffixes in the order of Vaca::perdido, so index i builds the names RPPerdidoDI through
// RPPerdidoTD.
const char* kCuartos[] = {"DI", "DD", "TI", "TD"};

// Builds the printed list: a standard header holding two framed group titles and eleven column
// titles, one data band per row of the frdVacas source, and a summary with the row count.
// Positions are measured from the left margin, across the usable width ancho.
reporte::Plantilla plantillaListaRP()
{
    using namespace reporte;
    Plantilla p;
    p.orientacion = QPageLayout::Portrait;
    p.margenesMm = QMarginsF(10, 7, 10, 7);
    const double ancho = AnchoUtil(p.orientacion, 10, 10);
    Banda enc = EncabezadoEstandar(QStringLiteral("Lista de RP"), ancho, 112, QStringLiteral("dd/mm/yyyy"));
    // One printed column: header title, source field, x and width, whether its title sits under a
    // group title, and alignment.
    struct Col
    {
        const char* titulo;
        const char* campo;
        double x, w;
        bool banda;
        Qt::Alignment a;
    };
    const Qt::Alignment centro = Qt::AlignHCenter | Qt::AlignTop;
    // The last column takes whatever width is left after 510, so the layout follows the page
    // width.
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
    // "Cuartos perdidos" spans 240 to 360, exactly the four 30-wide quarter columns; "Baja" spans
    // from 366 to ancho, over date, reason and observations.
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
        // Banded titles start at 88 with height 16 and the others at 76 with height 28, so both
        // end at 104, just above the rule at 108; the group titles, at 68 with height 16, end at
        // 84.
        const double y = c.banda ? 88 : 76;
        enc.textos << TextoEn(QString::fromUtf8(c.titulo), c.x, y, c.w, c.banda ? 16 : 28, 8, true,
                              c.a | Qt::AlignTop);
        // Each data cell reads the field of the same name from frdVacas; only RP passes true for
        // the flag every header title sets, and only Obs is marked crece.
        Texto d = TextoEn(QStringLiteral("[frdVacas.\"%1\"]").arg(QString::fromLatin1(c.campo)), c.x, 2, c.w,
                          14, 8, QByteArray(c.campo) == "RP", c.a);
        d.crece = QByteArray(c.campo) == "Obs";
        s.datos.textos << d;
    }
    enc.lineas << Linea{QLineF(0, 108, ancho, 108)};
    // The dotted line at 17 separates the rows inside the 18-high band.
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

// The thirteen table columns must stay in the order valores returns, because ponerFila writes
// values by index against tabla()->columnas(). "Observaciones" holds a cut copy of the
// observations, while RPBajaMotivo keeps the full text.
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
                    {QStringLiteral("Observaciones"), QMetaType::QString}},
                   padre)
{
    setObjectName(QStringLiteral("FAdministracionVacas"));
    butModificar = agregarBoton(QStringLiteral("Modificar"), QStringLiteral("butModificar"));
    butAgregar = agregarBoton(QStringLiteral("Agregar"), QStringLiteral("butAgregar"));
    butMult = agregarBoton(QStringLiteral("Modificación múltiple"), QStringLiteral("butMult"));
    chkBajas = new QCheckBox(QStringLiteral("Ocultar bajas"), this);
    chkCuartos = new QCheckBox(QStringLiteral("Vacas con cuartos perdidos"), this);
    // Each checkbox goes just before the toolbar's current last item, so chkCuartos ends up right
    // after chkBajas.
    barra()->insertWidget(barra()->count() - 1, chkBajas);
    barra()->insertWidget(barra()->count() - 1, chkCuartos);
    butEliminar = agregarBoton(QStringLiteral("Eliminar"), QStringLiteral("butEliminar"));
    auto* abajo = new QHBoxLayout();
    BitBtn1 = new QPushButton(QStringLiteral("Reporte"), this);
    abajo->addWidget(BitBtn1);
    abajo->addStretch();
    capa()->addLayout(abajo);

    // Grid column 0 is RP, 1 to 3 are the three flags and 4 to 7 are the quarters; the click
    // handlers below rely on these indices.
    QList<ColumnaGrilla> columnas = {ColumnaGrilla(QStringLiteral("RPRP"), QStringLiteral("RP"), 90)};
    // Flag columns show check boxes; those under a group title are half as wide, 45 instead of 90.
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
    const char* titulos[] = {"D I", "D D", "T I", "T D"};
    for (int i = 0; i < 4; ++i)
        columnas << casilla(QStringLiteral("RPPerdido") + QString::fromLatin1(kCuartos[i]),
                            QString::fromLatin1(titulos[i]), QStringLiteral("Cuartos perdidos"));
    ColumnaGrilla fecha(QStringLiteral("RPBajaFecha"), QStringLiteral("Fecha"), 80);
    fecha.formato = QStringLiteral("dd/mm/yyyy");
    fecha.banda = QStringLiteral("Baja");
    ColumnaGrilla motivo(QStringLiteral("RPBajaCondicion"), QStringLiteral("Motivo"), 90);
    motivo.banda = QStringLiteral("Baja");
    ColumnaGrilla obs(QStringLiteral("Observaciones"), QStringLiteral("Observaciones"), 300);
    obs.banda = QStringLiteral("Baja");
    columnas << fecha << motivo << obs;
    grilla()->setColumnas(columnas);
    grilla()->setFiltroVisible(true);

    connect(butModificar, &QPushButton::clicked, this, &TFAdministracionVacas::modificar);
    connect(butAgregar, &QPushButton::clicked, this, &TFAdministracionVacas::agregar);
    connect(butMult, &QPushButton::clicked, this, &TFAdministracionVacas::modificacionMultiple);
    connect(butEliminar, &QPushButton::clicked, this, &TFAdministracionVacas::eliminar);
    connect(BitBtn1, &QPushButton::clicked, this, &TFAdministracionVacas::reporte);
    // Either filter re-reads the rows through leerFilas and keeps the current cow.
    connect(chkBajas, &QCheckBox::clicked, this, &TFAdministracionVacas::ActualizarVacas);
    connect(chkCuartos, &QCheckBox::clicked, this, &TFAdministracionVacas::ActualizarVacas);
    connect(grilla()->vista(), &QAbstractItemView::clicked, this, [this](const QModelIndex& i) {
        // The four lost-quarter columns open the cow's log.
        if (i.column() >= 4 && i.column() <= 7) verCuartosPerdidos(grilla()->filaActual());
    });
    // A double click on a cow changes it, as "Modificar" does (the lost-quarter cells open their
    // log on the first click instead).
    connect(grilla()->vista(), &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() < 4 || i.column() > 7) modificar();
    });
    ActualizarVacas();
    // Cows added, changed or deleted elsewhere (a case for a new RP, for one) show up at once; the
    // window's own changes are already in place.
    escucha_ = new EscuchaCatalogos(this, {Catalogo::Vacas}, [this](unsigned) { ActualizarVacas(); });
}

QVariantList TFAdministracionVacas::valores(const Vaca& v) const
{
    // A cow still in the herd gets a null date rather than an invalid QDate. The last value is the
    // observations cut to 250 characters, for the grid's Observaciones column.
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
            v.bajaMotivo.left(250)};
}

QList<QVariantList> TFAdministracionVacas::leerFilas()
{
    QList<QVariantList> r;
    // The two checkboxes pass straight through as ListarVacas's ocultarBajas and
    // soloCuartosPerdidos.
    for (const Vaca& v : ListarVacas(Sesion::db(), chkBajas->isChecked(), chkCuartos->isChecked()))
        r.append(valores(v));
    return r;
}

void TFAdministracionVacas::ActualizarVacas()
{
    // Re-reads all rows and asks for the cursor to go back to the row with the current RPID.
    refrescar(QStringLiteral("RPID"), actual(QStringLiteral("RPID")));
}

void TFAdministracionVacas::AlAbrirDialogo(std::function<void(TFVacas&)> f)
{
    // Replaces the hook for every later dialog of every window; an empty function turns it off.
    alAbrir() = std::move(f);
}

int TFAdministracionVacas::mostrar(TFVacas& d)
{
    // The call is queued, so it runs once exec has started the dialog's event loop, not before the
    // dialog is shown.
    if (alAbrir())
        QMetaObject::invokeMethod(
            &d, [&d] { alAbrir()(d); }, Qt::QueuedConnection);
    return d.exec();
}

// The list is not re-read after a change: the row is updated where it stands.
void TFAdministracionVacas::ponerFila(int fila, const Vaca& v)
{
    const QVariantList valoresFila = valores(v);
    // With fila < 0 the cow is appended and the cursor moves to it; otherwise the row is
    // overwritten column by column, the i-th value going to the i-th table column by name.
    if (fila < 0) {
        grilla()->irAFila(tabla()->agregar(valoresFila));
        return;
    }
    for (int c = 0; c < valoresFila.size(); ++c)
        tabla()->fijar(fila, tabla()->columnas().at(c).nombre, valoresFila.at(c));
}

void TFAdministracionVacas::agregar()
{
    // Held for the whole method, including the time the dialog is open.
    const EscuchaCatalogos::Propio propio(escucha_);
    Vaca nueva;
    TFVacas d(TFVacas::Modo::Agregar, nueva, this);
    Database& db = Sesion::db();
    // The same dialog is shown again after each refused RP, so the user's entries stay; cancelling
    // leaves without writing anything.
    while (mostrar(d) == QDialog::Accepted) {
        const Vaca v = d.vaca();
        if (v.rp.isEmpty()) {
            Dialogs::Error(this, QStringLiteral("Falta el RP."));
            continue;
        }
        bool existe = false;
        // ExisteRP counts culled cows too, so a culled cow's number is refused here as well; a
        // failed check ends the action.
        if (!Intentar(this, [&] { existe = ExisteRP(db, v.rp); })) return;
        if (existe) {
            Dialogs::Error(this, QStringLiteral("El RP %1 ya existe.").arg(v.rp));
            continue;
        }
        // The new row is built from the dialog's values plus the new key, not re-read from the
        // database.
        Vaca guardada = v;
        if (Intentar(this, [&] { guardada.id = AgregarVacaRodeo(db, v, QDate::currentDate()); }))
            ponerFila(-1, guardada);
        // Leaves after one attempt to save, whether it succeeded or not.
        return;
    }
}

void TFAdministracionVacas::modificar()
{
    const EscuchaCatalogos::Propio propio(escucha_);
    const int fila = grilla()->filaActual();
    if (fila < 0) return;
    // The cow is read again from the database rather than taken from the row, so ModificarVaca
    // compares the edit with what was stored when the dialog opened. A cow that is no longer found
    // ends the action without a message.
    std::optional<Vaca> anterior;
    if (!Intentar(this,
                  [&] {
                      anterior =
                          LeerVaca(Sesion::db(), tabla()->valor(fila, QStringLiteral("RPID")).toLongLong());
                  }) ||
        !anterior)
        return;
    TFVacas d(TFVacas::Modo::Modificar, *anterior, this);
    if (mostrar(d) == QDialog::Accepted) {
        const Vaca nueva = d.vaca();
        // Only a successful save updates the row, and it is written from the dialog's values.
        if (Intentar(this, [&] { ModificarVaca(Sesion::db(), nueva, *anterior, QDate::currentDate()); }))
            ponerFila(fila, nueva);
    }
    // Focus goes back to the grid after the dialog, whether it was accepted or not.
    grilla()->vista()->setFocus();
}

void TFAdministracionVacas::modificacionMultiple()
{
    const EscuchaCatalogos::Propio propio(escucha_);
    Vaca vacia;
    TFVacas d(TFVacas::Modo::Multiple, vacia, this);
    // Nothing is written unless the dialog is accepted and the warning is confirmed.
    if (mostrar(d) != QDialog::Accepted) return;
    if (!Dialogs::Pregunta(this, QStringLiteral("¿Confirma la modificación de los RP ingresados?"),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return;
    const CambioMultiple cambio = d.cambioMultiple();
    // With chkTodos ticked, unknown numbers are added without asking about each one.
    const bool todos = d.chkTodos->isChecked();
    Database& db = Sesion::db();
    const QDate hoy = QDate::currentDate();
    // Each line is written as soon as it is reached, by its own call; a failed lookup or write
    // stops the loop, and later lines are not tried. Example: the lines " 123 ", "" and "abc" give
    // "123", a skipped blank and "abc".
    for (const QString& linea : d.listaRP()) {
        const QString rp = linea.trimmed();
        if (rp.isEmpty()) continue;
        // Cows are looked up among the rows the list shows, letter case ignored, and then among
        // those its filters hide: a number that exists is never offered as a new cow.
        const int fila = filaDe(rp);
        std::optional<Vaca> oculta;
        if (fila < 0 && !Intentar(this, [&] { oculta = BuscarVacaPorRP(db, rp); })) return;
        if (fila >= 0 || oculta) {
            const qint64 id =
                fila >= 0 ? tabla()->valor(fila, QStringLiteral("RPID")).toLongLong() : oculta->id;
            if (!Intentar(this, [&] { AplicarCambioMultiple(db, id, cambio, hoy); })) return;
            // The cow may be hidden by the filters or not loaded at all, so only a cow the table
            // holds has its row refreshed from the database.
            const int enLista = tabla()->localizar(QStringLiteral("RPID"), id);
            if (enLista >= 0)
                if (const std::optional<Vaca> v = LeerVaca(db, id)) ponerFila(enLista, *v);
            continue;
        }
        // Declining skips only this number; the loop goes on with the next one.
        if (!todos && !Dialogs::Pregunta(
                          this, QStringLiteral("No se encontró la vaca %1 ¿Desea darla de alta?").arg(rp),
                          QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
            continue;
        qint64 id = 0;
        if (!Intentar(this, [&] { id = AltaVacaMultiple(db, rp, cambio, hoy); })) return;
        // The new cow is re-read and appended, so a later line with the same number finds it,
        // through filaDe or BuscarVacaPorRP, and it is not offered as new again.
        if (const std::optional<Vaca> v = LeerVaca(db, id)) ponerFila(-1, *v);
    }
}

int TFAdministracionVacas::filaDe(const QString& rp) const
{
    // Searches only the rows the grid's filter leaves visible, in display order, and returns the
    // first match or -1.
    for (int f : grilla()->filasVisibles())
        if (MismoTexto(tabla()->valor(f, QStringLiteral("RPRP")).toString(), rp)) return f;
    return -1;
}

void TFAdministracionVacas::eliminar()
{
    const EscuchaCatalogos::Propio propio(escucha_);
    const int fila = grilla()->filaActual();
    if (fila < 0) return;
    const qint64 id = tabla()->valor(fila, QStringLiteral("RPID")).toLongLong();
    int casos = 0;
    // The count is read before the question so that the message can state it.
    if (!Intentar(this, [&] { casos = ContarCasosDeVaca(Sesion::db(), id); })) return;
    if (!Dialogs::Pregunta(
            this,
            QStringLiteral(
                "La vaca RP %1 tiene %2 registros de mastitis ingresados ¿Confirma la eliminación? "
                "Esta acción no se puede deshacer.")
                .arg(tabla()->valor(fila, QStringLiteral("RPRP")).toString())
                .arg(casos),
            QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return;
    // On success only this row is removed from the table; the list is not re-read.
    if (Intentar(this, [&] { BorrarVaca(Sesion::db(), id); })) tabla()->borrar(fila);
}

void TFAdministracionVacas::verCuartosPerdidos(int filaTabla)
{
    // With no current row, no dialog opens.
    if (filaTabla < 0) return;
    TFCuartosPerdidos d(tabla()->valor(filaTabla, QStringLiteral("RPID")).toLongLong(),
                        tabla()->valor(filaTabla, QStringLiteral("RPRP")).toString(), this);
    d.exec();
}

void TFAdministracionVacas::reporte()
{
    // The rows as the list shows them, filtered and sorted; yes/no printed as "x".
    MemTable datos({{QStringLiteral("RP"), QMetaType::QString},
                    {QStringLiteral("Cronica"), QMetaType::QString},
                    {QStringLiteral("Rechazo"), QMetaType::QString},
                    {QStringLiteral("Ubre"), QMetaType::QString},
                    {QStringLiteral("DI"), QMetaType::QString},
                    {QStringLiteral("DD"), QMetaType::QString},
                    {QStringLiteral("TI"), QMetaType::QString},
                    {QStringLiteral("TD"), QMetaType::QString},
                    {QStringLiteral("Fecha"), QMetaType::QString},
                    {QStringLiteral("Motivo"), QMetaType::QString},
                    {QStringLiteral("Obs"), QMetaType::QString}});
    QList<QVariantList> filas;
    // A true flag prints as "x", a false one as an empty cell.
    const auto x = [&](int f, const char* campo) {
        return tabla()->valor(f, QString::fromLatin1(campo)).toBool() ? QStringLiteral("x") : QString();
    };
    // Takes the rows the grid shows, in its order. Obs takes the full RPBajaMotivo, not the
    // 250-character column, and the date is turned into text.
    for (int f : grilla()->filasVisibles())
        filas.append({tabla()->valor(f, QStringLiteral("RPRP")), x(f, "RPCronica"), x(f, "RPRechazo"),
                      x(f, "RPUbreDesprendida"), x(f, "RPPerdidoDI"), x(f, "RPPerdidoDD"),
                      x(f, "RPPerdidoTI"), x(f, "RPPerdidoTD"),
                      TextoFecha(tabla()->valor(f, QStringLiteral("RPBajaFecha")).toDate(),
                                 QStringLiteral("dd/mm/yyyy")),
                      tabla()->valor(f, QStringLiteral("RPBajaCondicion")),
                      tabla()->valor(f, QStringLiteral("RPBajaMotivo"))});
    datos.reemplazar(filas);
    MostrarReporte(this, plantillaListaRP(), {{QStringLiteral("frdVacas"), {&datos, {}}}}, {},
                   QStringLiteral("Listado de RP"));
    // After the preview the cursor moves to the first visible row, if there is one.
    const QList<int> visibles = grilla()->filasVisibles();
    if (!visibles.isEmpty()) grilla()->irAFila(visibles.first());
}

} // namespace ubrenova::ui
