#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;

namespace ubrenova {

// A connection of SQLite's own, for what the engine does below the SQL the program runs: online
// backups between files, the page layout of a file, and reading a file that came from outside
// with the engine's defensive settings. Closed when the object dies.
class SqliteDirecto
{
public:
    enum class Modo {
        Existente, // read and write an existing file
        Nuevo,     // create the file when it is not there
        Ajeno,     // an existing file from outside: defensive, its schema not trusted
    };
    // Returns the engine's code; on failure the connection stays closed.
    int abrir(const QString& archivo, Modo modo);
    ~SqliteDirecto();
    SqliteDirecto() = default;
    SqliteDirecto(const SqliteDirecto&) = delete;
    SqliteDirecto& operator=(const SqliteDirecto&) = delete;

    sqlite3* h() const { return h_; }
    QString archivo() const { return archivo_; }
    // Closes, returning the engine's code (a close can be where the last write fails).
    int cerrar();

    int ejecutar(const char* sql);
    // The first column of the first row as text (empty when there is none); `codigo` gets the
    // engine's code.
    QString texto(const char* sql, int* codigo = nullptr);
    qint64 entero(const char* sql, int* codigo = nullptr);
    // Every row of the result, each column as text; `codigo` gets the engine's code.
    QList<QStringList> filas(const char* sql, int* codigo = nullptr);
    // The bytes at the end of every page that the engine leaves unused (some extensions keep
    // their data there).
    int bytesReservados();
    // A digest of all the database holds: its schema and every row of every table, as the engine
    // reads them back. Two files with the same content give the same digest whatever their page
    // layout. Empty when something cannot be read.
    QByteArray huella();

private:
    sqlite3* h_ = nullptr;
    QString archivo_;
};

// Copies the whole database `origen` into `destino` in one step, through the engine (every
// connection to `destino` sees the new content; on failure `destino` is left as it was).
// Returns the engine's code: SQLITE_OK, or the failure.
int CopiarBase(const SqliteDirecto& origen, const SqliteDirecto& destino);

// Whether the engine's code says the file's content is not a sound database.
bool ContenidoDanado(int codigo);

} // namespace ubrenova
