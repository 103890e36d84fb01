#include "data/VigiaCambios.h"

#include "data/AvisoCambios.h"
#include "data/AvisosServidor.h"
#include "data/Database.h"

#include <QTimer>

namespace ubrenova {

namespace {
constexpr int kMiradaArchivoMs = 500;
constexpr int kJuntaMs = 100;
} // namespace

VigiaCambios::VigiaCambios(const Database& db, QObject* padre) : QObject(padre), db_(db)
{
    junta_ = new QTimer(this);
    junta_->setSingleShot(true);
    junta_->setInterval(kJuntaMs);
    connect(junta_, &QTimer::timeout, this, &VigiaCambios::cambio);
    connect(&AvisoCambios::instancia(), &AvisoCambios::cambio, this, [this] {
        if (!junta_->isActive()) junta_->start();
    });
    if (db_.dialecto().avisaCambios()) {
        avisos_ = new AvisosServidor(db_, this);
        return;
    }
    reloj_ = new QTimer(this);
    reloj_->setInterval(kMiradaArchivoMs);
    connect(reloj_, &QTimer::timeout, this, &VigiaCambios::mirarArchivo);
    // The first look only records the baseline, because version_ is still -1.
    mirarArchivo();
    reloj_->start();
}

VigiaCambios::~VigiaCambios() = default;

void VigiaCambios::mirarArchivo()
{
    try {
        const qint64 v = ValorUnico(db_, QStringLiteral("PRAGMA data_version")).toLongLong();
        // data_version changes when another connection commits. Different from the last look, with
        // a baseline held, starts the junta unless it already runs.
        if (version_ >= 0 && v != version_ && !junta_->isActive()) junta_->start();
        version_ = v;
    } catch (const DbError&) {
        // The file is being replaced (a restore): the next look tells.
    }
}

} // namespace ubrenova
