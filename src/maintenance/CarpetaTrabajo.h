#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

class QTemporaryDir;

namespace ubrenova {

// A fresh folder for the temporary copies of the farm that backups and restores make, inside a
// folder of this user's own under the system's temporary folder, open to nobody else (mode 0700).
// Removed with what it holds when the object dies. Each one is marked by a lock held while it is
// in use: the folders of runs that were killed are removed by the next one.
class CarpetaTrabajo
{
public:
    CarpetaTrabajo();
    ~CarpetaTrabajo();
    CarpetaTrabajo(const CarpetaTrabajo&) = delete;
    CarpetaTrabajo& operator=(const CarpetaTrabajo&) = delete;

    bool isValid() const;
    QString errorString() const;
    QString filePath(const QString& nombre) const;

    // The folder that holds them all (made when missing): mode 0700, owned by this user.
    static QString CarpetaPrivada();
    // A temporary copy of the farm made readable and writable by its user alone (mode 0600), like
    // the folder it is in.
    static void SoloDelUsuario(const QString& archivo);

private:
    std::unique_ptr<QTemporaryDir> carpeta_;
    std::unique_ptr<QLockFile> enUso_;
};

} // namespace ubrenova
