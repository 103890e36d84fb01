#pragma once

#include "reports/Historial.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <optional>

namespace ubrenova {

class Database;

// --- medicine consumption -------------------------------------------------------------------

struct FilaConsumo
{
    qint64 productoId = 0;
    QString producto;
    double cantidad = 0;   // SumaDeTotal
    QString unidad;
    QVariant unitario;     // average unit price
    QVariant costo;        // sum of amount x price
};
// Per product, the medicine used by the cases of the period (discard-only products left out).
QList<FilaConsumo> Consumos(const Database& db, const QDate& desde, const QDate& hasta, TipoProtocolo tipo);

struct ConsumoMensual
{
    QStringList titulos;                 // six month titles, oldest first ("mmm-y")
    struct Fila
    {
        QString producto, unidad;
        std::array<QVariant, 6> meses;   // empty when unused that month
    };
    QList<Fila> filas;
};
// The six whole months before the month of `hoy`.
ConsumoMensual ConsumoUltimosSeisMeses(const Database& db, const QDate& hoy, TipoProtocolo tipo);

// --- treatment efficacy ---------------------------------------------------------------------

struct FilaEficacia
{
    QString protocolo;
    QVariant totalCosto;    // cost of one treatment
    double nroTrat = 0;     // quarters treated
    double curados = 0;     // quarters cured
    double recidivas = 0;
    std::optional<double> cCurados, cRecidivas, cCostoCura;
};
// Mastitis protocols used in the period: quarters treated, cured within `dias` (21 or 14) days
// after the treatment, relapsed, cost per treatment and per cure.
QList<FilaEficacia> Eficacia(const Database& db, const QDate& desde, const QDate& hasta, int dias);

// --- culture results and diseases -----------------------------------------------------------

struct FilaResultado
{
    QString resultado;
    int cantidad = 0;
    std::optional<double> porcentaje; // share of all counted, in percent
};
struct ResultadoCultivos
{
    bool hayCultivos = false;        // false: the culture table stays empty
    QList<FilaResultado> cultivos;   // the four results, always in their order
    QList<FilaResultado> bacterias;  // names followed by two blanks
};
ResultadoCultivos Cultivos(const Database& db, const QDate& desde, const QDate& hasta);
// Empty when no case of the period has a disease.
QList<FilaResultado> Enfermedades(const Database& db, const QDate& desde, const QDate& hasta);

// --- treatment export -----------------------------------------------------------------------

struct EventoExportacion
{
    QString rp;
    QDate inicio;
    QString tipo;   // "20" start, "50" discharge
    QString dc305;  // code, point and treated quarters; empty for a discharge
    QDate alta;     // start events: the discharge day
};
// Start and discharge events of mastitis treatments and of the permanent discard, by day and RP.
QList<EventoExportacion> EventosExportacion(const Database& db, const QDate& desde, const QDate& hasta);
// The file's text: five fields joined by the separator, days in the regional short format, CR LF;
// a DC305 longer than 8 characters is split over two lines (first 8; first 6 and the 9th and 10th).
QByteArray TextoExportacion(const QList<EventoExportacion>& eventos, const QString& separador);

} // namespace ubrenova
