#pragma once

#include "data/Database.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

namespace ubrenova::prueba {

// Whether this run tests the server engine (the test is registered a second time for it).
bool PruebaEnServidor();

// A new, empty database on the private test server, dropped when the object dies; `direccion`
// names it for the program.
class BaseVaciaEnServidor
{
public:
    BaseVaciaEnServidor();
    ~BaseVaciaEnServidor();
    BaseVaciaEnServidor(const BaseVaciaEnServidor&) = delete;
    BaseVaciaEnServidor& operator=(const BaseVaciaEnServidor&) = delete;
    QString direccion;

private:
    QString nombre_;
};

// A fresh farm database, opened as the program opens it: a file in its own temporary folder, or
// a database of its own on the test server when the run tests that engine. `archivo` names it
// either way (a file path or a server address); `carpeta` is there for other files of the test.
class BaseTemporal
{
public:
    BaseTemporal();
    QTemporaryDir carpeta;
    std::optional<BaseVaciaEnServidor> servidor;
    Database db;
    QString archivo;
};

// A small day to build fixtures around: dia(0) is a fixed date, dia(n) n days later.
QDate dia(int n);

qint64 AgregarProducto(const Database& db, const QString& nombre, const QString& tipo, bool sistema = false,
                       const QVariant& precio = {});
qint64 AgregarTratamiento(const Database& db, qint64 producto, const QVariant& cantidad,
                          const QVariant& dosis, const QVariant& frecuencia, const QVariant& descarte);
qint64 AgregarProtocolo(const Database& db, const QString& nombre, bool mastitis, qint64 tratamiento1,
                        std::optional<qint64> tratamiento2 = std::nullopt, bool visible = true);
qint64 AgregarVaca(const Database& db, const QString& rp, const QVariant& litros = 20);

struct CasoPrueba
{
    CasoPrueba(qint64 v, const QDate& f, const QString& t = QStringLiteral("M"), int n = 2)
        : vaca(v), fecha(f), turno(t), turnos(n)
    {
    }
    qint64 vaca = 0;
    QDate fecha;
    QString turno = QStringLiteral("M");
    int turnos = 2;
    bool di = false, dd = false, ti = false, td = false;
    std::optional<qint64> protocolo; // no link row when empty
    QVariant grado;
    QString observaciones;

    // Ticks the quarters named in `nombres` (e.g. "DI TD").
    void marcarCuartos(const QString& nombres)
    {
        di = nombres.contains(QStringLiteral("DI"));
        dd = nombres.contains(QStringLiteral("DD"));
        ti = nombres.contains(QStringLiteral("TI"));
        td = nombres.contains(QStringLiteral("TD"));
    }
};
// Writes the case as case entry does (its shift fraction from the shift and shifts per day) and
// returns its MastitisID.
qint64 AgregarCaso(const Database& db, const CasoPrueba& caso);
void DarAltaManual(const Database& db, qint64 mastitisId, const QDate& fecha, const QString& turno);

// The protocol of a system product ("Descarte permanente", "CET sin tratamiento", ...).
qint64 ProtocoloDelSistema(const Database& db, const QString& producto);

// One mastitis protocol with one tube product: quantity, interval, withdrawal (dose 1).
qint64 ProtocoloPomo(const Database& db, const QString& producto, int cantidad, int frecuencia, int descarte,
                     const QVariant& precio = {});

} // namespace ubrenova::prueba
