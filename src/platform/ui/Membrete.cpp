/*
 * Holds the program name and the farm-name callback in one function-local static that Fijar
 * replaces whole; tambo answers nothing while no callback has been set.
 */
#include "platform/ui/Membrete.h"

namespace ubrenova::ui {

namespace {

struct Fuente
{
    QString programa = QStringLiteral("UbreNova");
    std::function<std::optional<QString>()> tambo;
};

Fuente& fuente()
{
    static Fuente f;
    return f;
}

} // namespace

void Membrete::Fijar(const QString& programa, std::function<std::optional<QString>()> tambo)
{
    fuente() = {programa, std::move(tambo)};
}

QString Membrete::programa()
{
    return fuente().programa;
}

std::optional<QString> Membrete::tambo()
{
    const Fuente& f = fuente();
    if (!f.tambo) return std::nullopt;
    return f.tambo();
}

} // namespace ubrenova::ui
