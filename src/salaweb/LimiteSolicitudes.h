#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QString>

namespace ubrenova {

// How many requests each address may make: a bucket of `capacidad` that refills at `porSegundo`.
// A phone's normal use (the page, its list, its updates, a tick now and then) stays far below; a
// burst or a guessing of codes is refused until it slows down.
class LimiteSolicitudes
{
public:
    LimiteSolicitudes(double capacidad, double porSegundo) : capacidad_(capacidad), porSegundo_(porSegundo)
    {
        reloj_.start();
    }
    // Takes one request from the address's bucket; false when it is empty.
    bool admitir(const QString& direccion);

private:
    struct Balde
    {
        double fichas = 0;
        qint64 ms = 0;
    };
    double capacidad_, porSegundo_;
    QElapsedTimer reloj_;
    QHash<QString, Balde> baldes_;
};

} // namespace ubrenova
