#include "data/Region.h"

#include <QLocale>

namespace ubrenova {

void AplicarRegion()
{
    const QLocale sistema = QLocale::system();
    if (sistema.language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    else QLocale::setDefault(sistema);
}

} // namespace ubrenova
