/*
 * A window that lists the treatment events EventosExportacion returns for a date range and writes
 * them to a CSV file. refrescar reloads lista_ from the database whenever the period changes, and
 * mirrors it into the eventos table that the grid shows. exportar writes lista_ rather than the
 * grid, so the file holds every event of the last load. Both dates start at today.
 */
#include "reports/ui/UExportarTratamientos.h"

#include "data/Estado.h"
#include "platform/ui/ArchivoGuardar.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "reports/ui/ControlesInforme.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFExportarTratamientos::TFExportarTratamientos(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Exportar tratamientos"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    // AgregarPeriodo creates the two date pickers into dtpDesde and dtpHasta; the callback reloads
    // on each change.
    AgregarPeriodo(this, barra, dtpDesde, dtpHasta, QDate::currentDate(), QDate::currentDate(),
                   [this] { refrescar(); });
    butExportar = new QPushButton(QStringLiteral("Exportar"), this);
    barra->addWidget(butExportar);
    barra->addStretch();
    capa->addLayout(barra);
    eventos = new MemTable({{QStringLiteral("RP"), QMetaType::QString},
                            {QStringLiteral("Inicio"), QMetaType::QDate},
                            {QStringLiteral("Tipo"), QMetaType::QString},
                            {QStringLiteral("DC305"), QMetaType::QString},
                            {QStringLiteral("Alta"), QMetaType::QDate}},
                           this);
    grilla = new DataGrid(this);
    grilla->setTabla(eventos);
    grilla->setColumnas({ColumnaGrilla(QStringLiteral("RP"), QStringLiteral("RP"), 90),
                         ColumnaGrilla(QStringLiteral("Inicio"), QStringLiteral("Inicio"), 90),
                         ColumnaGrilla(QStringLiteral("Tipo"), QStringLiteral("Tipo"), 50),
                         ColumnaGrilla(QStringLiteral("DC305"), QStringLiteral("DC305"), 120),
                         ColumnaGrilla(QStringLiteral("Alta"), QStringLiteral("Alta"), 90)});
    capa->addWidget(grilla, 1);
    connect(butExportar, &QPushButton::clicked, this, &TFExportarTratamientos::exportar);
    // The first load happens here, for today's date.
    refrescar();
}

void TFExportarTratamientos::refrescar()
{
    CursorEspera espera;
    // When the load fails, lista_ is not assigned and the function returns, so the table keeps its
    // previous rows.
    if (!Intentar(this,
                  [&] { lista_ = EventosExportacion(Sesion::db(), dtpDesde->date(), dtpHasta->date()); }))
        return;
    QList<QVariantList> filas;
    for (const EventoExportacion& e : lista_)
        filas.append({e.rp, e.inicio, e.tipo, e.dc305, e.alta.isValid() ? QVariant(e.alta) : QVariant()});
    eventos->reemplazar(filas);
    if (eventos->filas()) grilla->irAFila(0);
}

void TFExportarTratamientos::exportar()
{
    // Checks lista_, the result of the last successful load.
    if (lista_.isEmpty()) {
        Dialogs::Informacion(this, QStringLiteral("No hay registros para exportar."));
        return;
    }
    QString separador;
    // The CSV separator comes from the session state; if reading it fails, the export stops before
    // any file is chosen.
    if (!Intentar(this, [&] { separador = Sesion::estado().separadorCSV; })) return;
    // The suggested name carries today's date as yyyy-MM-dd, and .csv is the default extension.
    const QString ruta = ElegirArchivoGuardar(
        this, QStringLiteral("Exportacion de tratamientos"), QStringLiteral("Archivo CSV (*.csv)"),
        QStringLiteral("Ubrenova_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
            QStringLiteral(".csv"),
        QStringLiteral(".csv"));
    if (ruta.isEmpty()) return;
    // An existing file is only replaced after the user agrees; declining ends the export without
    // writing.
    if (QFileInfo::exists(ruta) &&
        !Dialogs::Pregunta(this, QStringLiteral("El archivo ya existe, ¿Desea reemplazarlo?"),
                           QStringLiteral("Atención"), Dialogs::Icono::Advertencia, true))
        return;
    {
        // The wait cursor is scoped to the write, so it is restored before the final message box
        // appears.
        CursorEspera espera;
        if (!Intentar(this, [&] { EscribirExportacion(ruta, TextoExportacion(lista_, separador)); })) return;
    }
    grilla->irAFila(0);
    Dialogs::Informacion(this, QStringLiteral("Exportación finalizada."));
}

} // namespace ubrenova::ui
