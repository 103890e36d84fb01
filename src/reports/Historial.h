#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace ubrenova {

class Database;

enum class TipoProtocolo { Todos, Mastitis, NoMastitis };

struct FiltroHistorial
{
    QDate desde, hasta;
    TipoProtocolo tipo = TipoProtocolo::Todos;
    bool ocultarBajas = false;
    bool contarTratamientos = false; // "Calcular tratamientos registrados"
    std::optional<int> masDe;        // "Más de" N: only cows with more cases than N
    QStringList rps; // the multiple-RP filter, after trimming, letter case ignored; empty: off
};

// One case of the history.
struct FilaHistorial
{
    qint64 mastitisId = 0;
    QString rp;
    QDate fecha;
    QDate fechaAlta;
    QString cuartos;
    QVariant litros;
    QString protocolo;
    QVariant grado;
    QString bacteria;
    QString observaciones;
    bool protocoloMastitis = false;
    QVariant descarte; // days of withdrawal, may be fractional
    qint64 rpid = 0;
    QVariant bacteriaId;
    int cantidadTratamientos = 0; // 0 when the count is off
    bool baja = false;            // the cow has left the herd
    QString enfermedad;
    QString resultadoCultivo;
    QVariant litrosDescartados() const; // litres per day x days of withdrawal
};

// The cases of the period, by RP (Spanish order) then date, with the filters applied.
QList<FilaHistorial> ActualizarHistorial(const Database& db, const FiltroHistorial& f);
// Each RP once, in order of first appearance.
QStringList RPUnicos(const QList<FilaHistorial>& filas);

// The filters that produced a history, in words, for the printed list: the kind of protocol,
// "Más de", "Ocultar bajas" and the RPs of the multiple filter.
QString DescripcionFiltro(const FiltroHistorial& f);

void FijarBacteria(const Database& db, qint64 mastitisId, qint64 bacteriaId);

// A cow's average daily yield: a whole number of litres from 0 to kLitrosMaximos, or empty.
inline constexpr int kLitrosMaximos = 200;
// Why the yield cannot be stored (a text for the user), or nothing when it can.
std::optional<QString> ErrorLitros(const QVariant& litros);
// Stores the yield; throws DbError with ErrorLitros' text when it is out of bounds.
void FijarLitros(const Database& db, qint64 rpid, const QVariant& litros);

} // namespace ubrenova
