#pragma once

#include <QObject>

class QTimer;

namespace ubrenova {

class AvisosServidor;
class Database;

// Tells, at most a fraction of a second late, that the farm changed: on a server through the change
// channel every PC's writes announce themselves on (and through this program's own notices); on a
// file, where another program's writes announce nothing, by asking the engine twice a second
// whether another connection wrote (a look at a counter, no read of the data).
class VigiaCambios : public QObject
{
    Q_OBJECT

public:
    // `db` must stay open for as long as this object lives.
    explicit VigiaCambios(const Database& db, QObject* padre = nullptr);
    ~VigiaCambios() override;

signals:
    void cambio();

private:
    void mirarArchivo();

    const Database& db_;
    QTimer* reloj_ = nullptr;
    QTimer* junta_ = nullptr; // one notice for a burst of writes
    AvisosServidor* avisos_ = nullptr;
    qint64 version_ = -1;
};

} // namespace ubrenova
