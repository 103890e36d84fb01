#pragma once

#include "icar/CalendarioCaso.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <array>
#include <optional>

namespace ubrenova {

class Database;

// A product line of a case's protocol with what the export names besides the shift rules.
struct ProductoCaso
{
    LineaProducto linea;
    QString registro;    // the product's registration number, when it carries one
    int retiroCarne = 0; // meat withdrawal in days; 0 when none
    std::optional<AltaManual> alta;
    qint64 vinculo = 0; // the case's protocol link the line comes from
    int orden = 0;      // 1 first product, 2 second product of that link
};

// One case as the export reads it.
struct CasoIcar
{
    qint64 id = 0;
    QString rp;
    QDate dia;
    QString turno;
    int turnos = 0;
    std::array<bool, 4> cuartos{}; // DI, DD, TI, TD
    int grado = 0;
    QString bacteria;
    QString resultadoCultivo;
    QString enfermedad;
    QString observaciones;
    QList<ProductoCaso> productos;
};

// Reads the cases of a period in day and case order, one at a time, from one forward-only query.
class LectorCasosIcar
{
public:
    LectorCasosIcar(const Database& db, const QDate& desde, const QDate& hasta);
    // The next case; false after the last one.
    bool siguiente(CasoIcar& caso);

private:
    void leerFila(CasoIcar& caso);

    QSqlQuery q_;
    bool hayFila_ = false;
};

} // namespace ubrenova
