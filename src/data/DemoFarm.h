#pragma once

#include <QDate>

namespace ubrenova {

class Database;

struct OpcionesDemo
{
    int vacas = 300;
    int anios = 2;
    quint64 semilla = 1;
    QDate hasta = QDate::currentDate();
};

// Fills a freshly created database with a realistic synthetic farm: products of the four types
// with prices, mastitis and other protocols, cows (some culled, some with lost quarters) and about
// two cases per three cows a year, spread over the years and shifts, with quarters, grades,
// culture results, bacteria, diseases, relapses and manual discharges. The same options give the
// same farm. One transaction.
void LlenarTamboDemo(const Database& db, const OpcionesDemo& opciones);

} // namespace ubrenova
