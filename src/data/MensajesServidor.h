#pragma once

#include <QString>

namespace ubrenova {

// What went wrong with the server, by the error class it gave (SQLSTATE), or, for the failures
// the client library reports without one (a server that does not answer, a connection cut), by
// its own words.
enum class FallaServidor {
    Otra,
    Autenticacion,   // user or password refused, or none given
    BaseInexistente, // no database of that name on the server
    SinServidor,     // nobody answers at that address, or it is not accepting connections
    ConexionPerdida, // the connection was cut (server stopped or restarted, backend ended)
    DiscoLleno,      // the server's disk is full
    EsperaBloqueo,   // another PC held the rows longer than the lock time limit
    Interbloqueo,    // two PCs waited on each other; one was cancelled
    DemasiadasConexiones,
};

FallaServidor ClasificarFalla(const QString& sqlstate, const QString& textoMotor);

// The Spanish sentence for the failure; the engine's own text follows as detail when there is one
// and it adds something. A failure of another class gives the engine's text as it is.
QString MensajeDelMotor(const QString& sqlstate, const QString& textoMotor);

// The SQLSTATE that stands for the class (for errors the program raises itself).
QString CodigoDe(FallaServidor f);

} // namespace ubrenova
