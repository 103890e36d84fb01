#pragma once

#include "data/AvisoCambios.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <initializer_list>

namespace ubrenova::ui {

// Listens to the catalogue notices for a window: the notices that concern it are gathered and
// handed over once, after the event that raised them, so a change of many cows reloads a list once.
class EscuchaCatalogos : public QObject
{
public:
    using Conjunto = unsigned;
    static constexpr Conjunto bit(Catalogo c) { return 1u << static_cast<int>(c); }

    EscuchaCatalogos(QObject* dueno, std::initializer_list<Catalogo> interesan,
                     std::function<void(Conjunto)> recargar)
        : QObject(dueno), recargar_(std::move(recargar))
    {
        for (Catalogo c : interesan)
            interes_ |= bit(c);
        connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this](Catalogo c) { recibir(c); });
    }

    // While the window writes rows it updates itself; its own notices are not handed back.
    class Propio
    {
    public:
        explicit Propio(EscuchaCatalogos* e) : e_(e) { ++e_->propios_; }
        ~Propio() { --e_->propios_; }
        Propio(const Propio&) = delete;
        Propio& operator=(const Propio&) = delete;

    private:
        EscuchaCatalogos* e_;
    };

private:
    void recibir(Catalogo c)
    {
        if (propios_ > 0 || !(interes_ & bit(c))) return;
        if (!pendientes_)
            QTimer::singleShot(0, this, [this] {
                const Conjunto p = pendientes_;
                pendientes_ = 0;
                if (p) recargar_(p);
            });
        pendientes_ |= bit(c);
    }

    std::function<void(Conjunto)> recargar_;
    Conjunto interes_ = 0;
    Conjunto pendientes_ = 0;
    int propios_ = 0;
};

} // namespace ubrenova::ui
