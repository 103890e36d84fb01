#pragma once

#include <QObject>
#include <QSqlDriver>

class QTimer;

namespace ubrenova {

class Database;

// Listens, on a farm open on a server, to what the other PCs commit there: each of their writes
// announces itself on the server's channel (kCanalCambios), and every open window hears it as a
// change of every catalogue and of the cases (AvisarCambio), so it reloads what it shows. A burst
// of writes (a whole shift typed in, a farm copied) gives one notice. Does nothing on a file, and
// ignores what this connection itself writes: the windows of this program already follow their
// own changes.
// The notice's text when another PC restored the farm from a backup archive.
inline const QString kAvisoRecuperado = QStringLiteral("recuperado");

class AvisosServidor : public QObject
{
    Q_OBJECT

public:
    // `db` must stay open for as long as this object lives.
    explicit AvisosServidor(const Database& db, QObject* padre = nullptr);
    ~AvisosServidor() override;

    // Subscribes to the change channel: at start, and again on a new connection (made after the old
    // one was lost), which starts deaf.
    void escucharDeNuevo();

    // Whether the server accepted the subscription.
    bool escuchando() const { return escuchando_; }

signals:
    // Another PC replaced the whole farm with a backup's (the usual change notice follows too).
    void recuperado();

private:
    void recibir(const QString& canal, QSqlDriver::NotificationSource origen, const QVariant& texto);

    const Database& db_;
    QTimer* demora_ = nullptr;
    bool escuchando_ = false;
};

} // namespace ubrenova
