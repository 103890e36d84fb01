#pragma once

#include "salaweb/LimiteSolicitudes.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QHttpServerResponder>
#include <QString>

#include <list>
#include <optional>

class QHttpServerRequest;

namespace ubrenova {

class Database;
class VigiaCambios;
struct Dispositivo;

// Where and how the parlour list listens: HTTPS when both files are given.
struct OpcionesSala
{
    QHostAddress direccion = QHostAddress::Any;
    quint16 puerto = 8080;
    QString certificado; // PEM
    QString clave;       // PEM, without a passphrase
};

// The parlour list served to the paired phones: the shift's list (read through the core, as the
// treatment list computes it), its updates as server-sent events when the farm changes, the tick
// of an application line, and the pairing page. Without a paired device's token only the pairing
// page answers; the only write is the tick (token, same origin and JSON required).
class ServidorSala : public QAbstractHttpServer
{
    Q_OBJECT

public:
    // `db` must stay open for as long as this object lives.
    explicit ServidorSala(const Database& db, QObject* padre = nullptr);
    ~ServidorSala() override;

    // Starts listening; the reason in Spanish when it cannot.
    std::optional<QString> escuchar(const OpcionesSala& opciones);
    quint16 puerto() const { return puerto_; }
    bool seguro() const { return seguro_; }
    QString direccionBase() const;
    // The pairing address holding a one-time code.
    QString direccionEmparejar(const QString& codigo) const;

    // Pages with an open update stream (for the desktop's and the bench's figures).
    int paginasAbiertas() const { return static_cast<int>(flujos_.size()); }

protected:
    bool handleRequest(const QHttpServerRequest& pedido, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& pedido, QTcpSocket* socket) override;

private:
    struct Flujo
    {
        QHttpServerResponder responder;
        qint64 dispositivo = 0;
        QString token;
    };

    void atender(const QHttpServerRequest& pedido, QHttpServerResponder& r);
    void lista(const QHttpServerRequest& pedido, QHttpServerResponder& r);
    void eventos(QHttpServerResponder&& r, const Dispositivo& d, const QString& token);
    void aplicado(const QHttpServerRequest& pedido, QHttpServerResponder& r, const Dispositivo& d);
    void emparejar(const QHttpServerRequest& pedido, QHttpServerResponder& r);
    void avisarCambio();
    void latido();
    bool mismoOrigen(const QHttpServerRequest& pedido) const;
    void responder(QHttpServerResponder& r, QHttpServerResponder::StatusCode estado, const QByteArray& tipo,
                   const QByteArray& cuerpo, const QList<QPair<QByteArray, QByteArray>>& extra = {}) const;
    void error(QHttpServerResponder& r, QHttpServerResponder::StatusCode estado,
               const QString& mensaje) const;

    const Database& db_;
    VigiaCambios* vigia_ = nullptr;
    LimiteSolicitudes limite_;
    LimiteSolicitudes limiteEmparejar_;
    std::list<Flujo> flujos_;
    QHash<QString, QByteArray> cache_; // list JSON by day and shift, until the farm changes
    QString turnoDelCache_;            // the shift in course when the lists above were made
    QHostAddress direccion_;
    quint16 puerto_ = 0;
    bool seguro_ = false;
};

} // namespace ubrenova
