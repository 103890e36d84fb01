/*
 * Writes JSON as a stream into a QIODevice. Every value is appended to pendiente_, which goes to
 * the device on vaciar, on destruction, and when closing an object or list leaves it at 64 KiB or
 * more. primero_ keeps one flag per open object or list, telling antesDeValor whether a comma goes
 * first. After a short write error_ stays set, and every later buffer is dropped.
 */
#include "icar/EscritorJson.h"

#include <QIODevice>
#include <QLocale>
#include <QtNumeric>

namespace ubrenova {

namespace {

// A buffer a few pages long: big enough to keep the writes few, small against any document.
constexpr qsizetype kTamanoBloque = 64 * 1024;

} // namespace

EscritorJson::EscritorJson(QIODevice& destino) : destino_(destino)
{
    // The headroom lets the value that crosses the block size be appended without a reallocation
    // in most cases.
    pendiente_.reserve(kTamanoBloque + 4096);
}

EscritorJson::~EscritorJson()
{
    vaciar();
}

bool EscritorJson::vaciar()
{
    // The return tells the caller whether everything so far reached the device.
    if (!pendiente_.isEmpty() && !error_) {
        if (destino_.write(pendiente_) != pendiente_.size()) error_ = true;
    }
    pendiente_.clear();
    return !error_;
}

void EscritorJson::antesDeValor(const QString& clave)
{
    // With primero_ empty, at the top level, no comma is written.
    if (!primero_.isEmpty()) {
        if (!primero_.last()) pendiente_ += ',';
        primero_.last() = false;
    }
    // A null key marks a list element or the top-level value. An empty but non-null key still
    // writes "":.
    if (!clave.isNull()) {
        escribirTexto(clave);
        pendiente_ += ':';
    }
}

void EscritorJson::escribirTexto(const QString& t)
{
    pendiente_ += '"';
    const QByteArray utf8 = t.toUtf8();
    for (const char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            pendiente_ += "\\\"";
            break;
        case '\\':
            pendiente_ += "\\\\";
            break;
        case '\n':
            pendiente_ += "\\n";
            break;
        case '\r':
            pendiente_ += "\\r";
            break;
        case '\t':
            pendiente_ += "\\t";
            break;
        default:
            if (u < 0x20) {
                static const char hex[] = "0123456789abcdef";
                pendiente_ += "\\u00";
                pendiente_ += hex[u >> 4];
                pendiente_ += hex[u & 0xf];
            } else {
                pendiente_ += c;
            }
        }
    }
    pendiente_ += '"';
}

void EscritorJson::abrirObjeto(const QString& clave)
{
    antesDeValor(clave);
    pendiente_ += '{';
    primero_.append(true);
}

void EscritorJson::cerrarObjeto()
{
    pendiente_ += '}';
    primero_.removeLast();
    // Flushing only when a value closes means a write never ends inside a string or number.
    if (pendiente_.size() >= kTamanoBloque) vaciar();
}

void EscritorJson::abrirLista(const QString& clave)
{
    antesDeValor(clave);
    pendiente_ += '[';
    primero_.append(true);
}

void EscritorJson::cerrarLista()
{
    pendiente_ += ']';
    primero_.removeLast();
    if (pendiente_.size() >= kTamanoBloque) vaciar();
}

void EscritorJson::texto(const QString& clave, const QString& valor)
{
    antesDeValor(clave);
    escribirTexto(valor);
}

void EscritorJson::numero(const QString& clave, double valor)
{
    antesDeValor(clave);
    // Shortest text that reads back as the same number; JSON has no NaN or infinity.
    pendiente_ += qIsFinite(valor) ? QByteArray::number(valor, 'g', QLocale::FloatingPointShortest)
                                   : QByteArray("null");
}

void EscritorJson::entero(const QString& clave, qint64 valor)
{
    antesDeValor(clave);
    pendiente_ += QByteArray::number(valor);
}

} // namespace ubrenova
