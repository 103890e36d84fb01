// The screenshots of the software-centre metadata: the same real windows, on the same demo farm,
// that the manual shows.
// Usage: ubrenova-capturas CARPETA
#include "capturas.h"
#include "data/Region.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ubrenova::AplicarRegion();
    if (argc != 2) {
        std::fprintf(stderr, "Uso: ubrenova-capturas CARPETA\n");
        return 2;
    }
    TomarCapturas(QString::fromLocal8Bit(argv[1]));
    return 0;
}
