/*
 * Shows a period picker, an export button, the cows' identifier scheme and the last result.
 * exportar checks the period, asks for a file unless a path is given, and checks the path against
 * the open database file. It then runs ExportarIcar under a wait cursor and reports how many cases
 * went out.
 */
#include "icar/ui/UExportacionIcar.h"

#include "data/ArchivoSalida.h"
#include "data/Database.h"
#include "icar/ExportacionIcar.h"
#include "platform/ui/ArchivoGuardar.h"
#include "platform/ui/CursorEspera.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Intentar.h"
#include "platform/ui/Sesion.h"
#include "reports/ui/ControlesInforme.h"

#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ubrenova::ui {

TFExportacionIcar::TFExportacionIcar(QWidget* padre) : QWidget(padre)
{
    setWindowTitle(QStringLiteral("Exportación ICAR"));
    auto* capa = new QVBoxLayout(this);
    auto* barra = new QHBoxLayout();
    const QDate hoy = QDate::currentDate();
    // The default period runs from a month back plus one day through today, e.g. 16 February to 15
    // March. Changing it triggers nothing.
    AgregarPeriodo(this, barra, dtpDesde, dtpHasta, hoy.addMonths(-1).addDays(1), hoy, [] {});
    butExportar = new QPushButton(QStringLiteral("&Exportar…"), this);
    barra->addWidget(butExportar);
    barra->addStretch();
    capa->addLayout(barra);
    auto* explicacion = new QLabel(
        QStringLiteral("Se exportan los casos cuya fecha está en el período, con sus tratamientos, "
                       "aplicaciones y descartes de leche, en formato ICAR ADE (JSON)."),
        this);
    explicacion->setWordWrap(true);
    capa->addWidget(explicacion);
    lblEsquema = new QLabel(this);
    capa->addWidget(lblEsquema);
    lblResultado = new QLabel(this);
    capa->addWidget(lblResultado);
    capa->addStretch();
    mostrarEsquema();
    connect(butExportar, &QPushButton::clicked, this, [this] { exportar(); });
    dtpDesde->setFocus();
}

void TFExportacionIcar::mostrarEsquema()
{
    QString esquema;
    // The label is set only when the scheme could be read; on failure it keeps its earlier text.
    if (Intentar(this, [&] { esquema = EsquemaDeAnimales(Sesion::db()); }))
        lblEsquema->setText(QStringLiteral("Identificación de las vacas: RP en el esquema %1").arg(esquema));
}

void TFExportacionIcar::exportar(const QString& rutaDada)
{
    if (dtpHasta->date() < dtpDesde->date()) {
        Dialogs::Advertencia(this, QStringLiteral("La fecha \"Hasta\" es anterior a \"Desde\"."));
        dtpHasta->setFocus();
        return;
    }
    QString ruta = rutaDada;
    if (ruta.isEmpty()) {
        ruta = ElegirArchivoGuardar(
            this, QStringLiteral("Exportación ICAR"), QStringLiteral("Documento JSON (*.json)"),
            QStringLiteral("Ubrenova_ICAR_") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                QStringLiteral(".json"),
            QStringLiteral(".json"));
        if (ruta.isEmpty()) return;
        // Replacement is confirmed only for a path chosen in the dialog; a given path skips both
        // steps.
        if (!ConfirmarReemplazo(this, ruta)) return;
    }
    // Both chosen and given paths are checked against the database's own file, and nothing is
    // written when there is a problem.
    if (const std::optional<QString> problema = ProblemaArchivoSalida(ruta, Sesion::db().archivo())) {
        Dialogs::Advertencia(this, *problema);
        return;
    }
    qint64 casos = 0;
    {
        CursorEspera espera;
        if (!Intentar(this,
                      [&] { casos = ExportarIcar(Sesion::db(), dtpDesde->date(), dtpHasta->date(), ruta); }))
            return;
    }
    // Singular only for exactly one case.
    const QString cuantos = casos == 1 ? QStringLiteral("1 caso") : QStringLiteral("%1 casos").arg(casos);
    // The preferences may have changed the scheme since the window opened.
    mostrarEsquema();
    lblResultado->setText(
        QStringLiteral("Exportación finalizada: %1 en %2.").arg(cuantos, QDir::toNativeSeparators(ruta)));
    Dialogs::Informacion(this, lblResultado->text());
}

} // namespace ubrenova::ui
