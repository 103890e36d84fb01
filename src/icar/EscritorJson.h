#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QIODevice;

namespace ubrenova {

// Writes one JSON document member by member straight to a device, so that a document of any size
// never sits in memory: only the bytes of the current member are buffered. Keys and texts are
// escaped; numbers are written in their shortest exact form. The caller opens and closes every
// object and array in order; a write error of the device is reported by `error()`.
class EscritorJson
{
public:
    explicit EscritorJson(QIODevice& destino);
    ~EscritorJson();
    EscritorJson(const EscritorJson&) = delete;
    EscritorJson& operator=(const EscritorJson&) = delete;

    void abrirObjeto(const QString& clave = QString());
    void cerrarObjeto();
    void abrirLista(const QString& clave = QString());
    void cerrarLista();
    void texto(const QString& clave, const QString& valor);
    void numero(const QString& clave, double valor);
    void entero(const QString& clave, qint64 valor);

    // Sends what is buffered to the device; false when the device refused it.
    bool vaciar();
    bool error() const { return error_; }

private:
    void antesDeValor(const QString& clave);
    void escribirTexto(const QString& t);

    QIODevice& destino_;
    QByteArray pendiente_;
    QList<bool> primero_; // per open object or array: nothing written in it yet
    bool error_ = false;
};

} // namespace ubrenova
