#include "data/AvisosServidor.h"

#include "data/AvisoCambios.h"
#include "data/Conexion.h"
#include "data/Database.h"

#include <QSqlError>
#include <QTimer>

namespace ubrenova {

namespace {
// Long enough to gather the notices of one save (several statements, several tables), short
// enough that the other PC's case shows up while its user still looks at it.
constexpr int kDemoraAvisoMs = 150;

} // namespace

AvisosServidor::AvisosServidor(const Database& db, QObject* padre) : QObject(padre), db_(db)
{
    demora_ = new QTimer(this);
    demora_->setSingleShot(true);
    demora_->setInterval(kDemoraAvisoMs);
    connect(demora_, &QTimer::timeout, this, [] {
        for (Catalogo c : kTodosLosCatalogos)
            AvisarCambio(c);
    });
    escucharDeNuevo();
}

AvisosServidor::~AvisosServidor()
{
    if (escuchando_ && db_.dialecto().avisaCambios() && db_.conexion().isOpen())
        db_.conexion().driver()->unsubscribeFromNotification(kCanalCambios);
}

void AvisosServidor::escucharDeNuevo()
{
    if (!db_.dialecto().avisaCambios() || !db_.conexion().isOpen()) return;
    QSqlDriver* driver = db_.conexion().driver();
    // What the driver remembers of the old connection is of no use to the new one.
    if (driver->subscribedToNotifications().contains(kCanalCambios))
        driver->unsubscribeFromNotification(kCanalCambios);
    const bool antes = escuchando_;
    escuchando_ = driver->subscribeToNotification(kCanalCambios);
    if (!escuchando_) {
        qWarning("%s", qPrintable(driver->lastError().text()));
        return;
    }
    if (!antes)
        connect(driver, &QSqlDriver::notification, this,
                [this](const QString& canal, QSqlDriver::NotificationSource origen, const QVariant& texto) {
                    recibir(canal, origen, texto);
                });
}

void AvisosServidor::recibir(const QString& canal, QSqlDriver::NotificationSource origen,
                             const QVariant& texto)
{
    if (canal != kCanalCambios || origen == QSqlDriver::SelfSource) return;
    if (texto.toString() == kAvisoRecuperado) emit recuperado();
    if (!demora_->isActive()) demora_->start();
}

} // namespace ubrenova
