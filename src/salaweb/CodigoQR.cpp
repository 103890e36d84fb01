/*
 * Encodes a text as a square grid of QR modules through libqrencode, then draws that grid for a
 * terminal, two module rows per character line, inside a light margin two modules wide.
 */
#include "salaweb/CodigoQR.h"

#include <qrencode.h>

namespace ubrenova {

QList<QList<bool>> ModulosQR(const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits; a null result leaves the
    // grid empty, and so the terminal drawing too.
    QRcode* qr = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!qr) return {};
    QList<QList<bool>> filas;
    for (int y = 0; y < qr->width; ++y) {
        QList<bool> fila;
        for (int x = 0; x < qr->width; ++x)
            fila << ((qr->data[y * qr->width + x] & 1) != 0);
        filas << fila;
    }
    QRcode_free(qr);
    return filas;
}

QString QRParaTerminal(const QString& texto)
{
    const QList<QList<bool>> m = ModulosQR(texto);
    if (m.isEmpty()) return {};
    constexpr int margen = 2;
    const int n = static_cast<int>(m.size());
    // A terminal shows light text on a dark ground: a light cell is a light module.
    const auto claro = [&](int y, int x) {
        if (y < 0 || x < 0 || y >= n || x >= n) return true;
        return !m.at(y).at(x);
    };
    QString r;
    // Rows pair as y and y+1 across the margin: a 21-module grid spans rows -2 to 22, giving 13
    // lines of 25 characters, the last pairing row 22 with an outside, light row.
    for (int y = -margen; y < n + margen; y += 2) {
        for (int x = -margen; x < n + margen; ++x) {
            const bool arriba = claro(y, x), abajo = claro(y + 1, x);
            r += arriba && abajo ? QChar(0x2588)
                 : arriba        ? QChar(0x2580)
                 : abajo         ? QChar(0x2584)
                                 : QChar(u' ');
        }
        r += QLatin1Char('\n');
    }
    return r;
}

} // namespace ubrenova
