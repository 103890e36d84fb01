#pragma once

#include <QString>

namespace ubrenova {

// Why nothing can be written in `carpeta`, found by writing there (a small file, removed at once),
// not guessed from permissions: "La carpeta … es de sólo lectura", "El disco de la carpeta … está
// lleno", or the system's reason. Empty when a write there succeeds.
QString MotivoSinEscritura(const QString& carpeta);

// The engine's files beside a database (-wal, -shm) that were not there when this was made: an
// opening on a full disk leaves them empty or cut short, and quitarVacios() removes those (no
// connection can be using a log that holds nothing nor a shared-memory file shorter than its first
// block). With `alTerminar`, also when the object dies.
class CompanerosNuevos
{
public:
    explicit CompanerosNuevos(const QString& archivo, bool alTerminar = false);
    ~CompanerosNuevos();
    CompanerosNuevos(const CompanerosNuevos&) = delete;
    CompanerosNuevos& operator=(const CompanerosNuevos&) = delete;
    void quitarVacios() const;

private:
    QString archivo_;
    bool habiaWal_, habiaShm_, alTerminar_;
};

} // namespace ubrenova
