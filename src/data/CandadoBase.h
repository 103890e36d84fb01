#pragma once

#include <QString>

#include <chrono>
#include <memory>

class QLockFile;

namespace ubrenova {

// Lock files kept beside the farm's database file, so that separate programs working on one file
// (the desktop program, the command line) know what the others are doing with it. A lock left by
// a program that died is taken over, and so is one left empty or unreadable.

// "<database>.enuso.lock": held by the desktop program for as long as it has the farm open. A
// restore started by another program is refused meanwhile; ordinary work shares the file through
// the engine's own locking and ignores it. One process may take it any number of times (the
// desktop's own restore goes ahead).
class CandadoEnUso
{
public:
    explicit CandadoEnUso(const QString& archivoBase);
    ~CandadoEnUso();
    CandadoEnUso(const CandadoEnUso&) = delete;
    CandadoEnUso& operator=(const CandadoEnUso&) = delete;

    // False only when another program holds it. A folder where no lock file can be written counts
    // as free: nothing there can be guarded.
    bool tomar();
    void soltar();
    bool tomado() const { return tomado_; }

private:
    QString ruta_;
    bool tomado_ = false;
};

// "<database>.copia.lock": backups and restores of one database take turns, between threads and
// between programs.
class TurnoCopias
{
public:
    explicit TurnoCopias(const QString& archivoBase);
    ~TurnoCopias();
    TurnoCopias(const TurnoCopias&) = delete;
    TurnoCopias& operator=(const TurnoCopias&) = delete;

    // Waits up to `espera` for the turn; false when it did not come.
    bool esperar(std::chrono::milliseconds espera);

private:
    std::unique_ptr<QLockFile> candado_;
};

// How long a backup or a restore waits for the one under way before giving up.
inline constexpr std::chrono::milliseconds kEsperaTurnoCopias = std::chrono::minutes(10);

// Tries `candado` once. A lock counts only while a live process holds it: a lock file nobody holds
// (empty, unreadable or with the number of a process that is gone, left by a program that was
// killed) is removed and the lock taken. True when taken; false when held or when no lock file
// can be written there (the lock's error() tells which).
bool TomarCandado(QLockFile& candado);

// The real database file behind `archivoBase`: a symbolic link resolved, so that every lock and
// every file kept beside the database belongs to the file itself, whichever name reached it.
QString ArchivoReal(const QString& archivoBase);

QString ArchivoCandadoEnUso(const QString& archivoBase);
QString ArchivoTurnoCopias(const QString& archivoBase);

inline const QString kMensajeBaseAbierta = QStringLiteral(
    "El programa UbreNova tiene abierta esta base de datos; ciérrelo antes de recuperar una copia de "
    "seguridad.");
inline const QString kMensajeCopiaEnCurso = QStringLiteral(
    "Hay otra copia de seguridad o recuperación de esta base de datos en curso; espere a que termine y "
    "vuelva a intentarlo.");

} // namespace ubrenova
