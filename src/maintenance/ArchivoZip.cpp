#include "maintenance/ArchivoZip.h"

#include "data/Database.h"
#include "maintenance/CopiaSeguridad.h"
#include "maintenance/MensajesEscritura.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <zip.h>

#include <cerrno>
#include <memory>

namespace ubrenova {

namespace {

QString textoError(zip_error_t* e)
{
    return QString::fromLocal8Bit(zip_error_strerror(e));
}

bool discoLleno(zip_error_t* e)
{
    if (zip_error_system_type(e) != ZIP_ET_SYS) return false;
    const int n = zip_error_code_system(e);
#ifdef EDQUOT
    if (n == EDQUOT) return true;
#endif
    return n == ENOSPC;
}

// Writes all of it or throws: a full disk, or the system's reason (a size limit, a failing device).
void escribir(QFile& f, const char* datos, qint64 n)
{
    while (n > 0) {
        const qint64 escritos = f.write(datos, n);
        if (escritos <= 0) {
            if (f.error() == QFileDevice::ResourceError) throw DbError(MensajeSinEspacio(f.fileName()));
            throw DbError(MensajeNoSeEscribio(f.fileName(), f.errorString()));
        }
        datos += escritos;
        n -= escritos;
    }
}

struct CerrarZip
{
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct CerrarEntrada
{
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// Entries that unpacking tools would take for `nombre`: the same name in any letter case, also
// behind a leading "./" or "/".
int entradasConNombre(zip_t* z, const QString& nombre)
{
    int n = 0;
    const zip_int64_t total = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        const char* crudo = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (!crudo) continue;
        QString e = QString::fromUtf8(crudo);
        while (e.startsWith(QStringLiteral("./")) || e.startsWith(QLatin1Char('/')))
            e.remove(0, e.startsWith(QLatin1Char('/')) ? 1 : 2);
        if (e.compare(nombre, Qt::CaseInsensitive) == 0) ++n;
    }
    return n;
}

// What a killed run of this writer left beside `destino`: its unfinished archives, named after
// `destino` with a dot and six letters. A file of such a name that is a whole archive is some
// one's own, and stays.
void quitarRestos(const QString& destino)
{
    const QFileInfo f(destino);
    const QRegularExpression resto(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(f.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const QDir d(f.absolutePath());
    for (const QFileInfo& e :
         d.entryInfoList({f.fileName() + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden)) {
        if (!resto.match(e.fileName()).hasMatch()) continue;
        int codigo = 0;
        zip_t* z = zip_open(QFile::encodeName(e.absoluteFilePath()).constData(), ZIP_RDONLY | ZIP_CHECKCONS,
                            &codigo);
        if (z) {
            zip_discard(z);
            continue;
        }
        QFile::remove(e.absoluteFilePath());
    }
}

} // namespace

void EscribirArchivoCopia(const QString& archivoDb, const QString& destino)
{
    quitarRestos(destino);
    int codigo = 0;
    zip_t* z = zip_open(QFile::encodeName(destino).constData(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
    if (!z) {
        zip_error_t e;
        zip_error_init_with_code(&e, codigo);
        const QString razon = textoError(&e);
        zip_error_fini(&e);
        throw DbError(MensajeNoSeEscribio(destino, razon));
    }
    zip_source_t* fuente = zip_source_file(z, QFile::encodeName(archivoDb).constData(), 0, -1);
    if (!fuente || zip_file_add(z, kEntradaCopia.toUtf8().constData(), fuente,
                                ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        const QString razon = textoError(zip_get_error(z));
        if (fuente) zip_source_free(fuente);
        zip_discard(z);
        throw DbError(MensajeNoSeEscribio(destino, razon));
    }
    // The library writes a temporary file beside `destino` and renames it into place; a failed
    // close removes it.
    if (zip_close(z) != 0) {
        zip_error_t* e = zip_get_error(z);
        const QString mensaje =
            discoLleno(e) ? MensajeSinEspacio(destino) : MensajeNoSeEscribio(destino, textoError(e));
        zip_discard(z);
        throw DbError(mensaje);
    }
}

void ExtraerBaseDeCopia(const QString& archivo, const QString& destino)
{
    if (!QFileInfo(archivo).isFile())
        throw DbError(QStringLiteral("No se encontró el archivo %1.").arg(QDir::toNativeSeparators(archivo)));
    int codigo = 0;
    const std::unique_ptr<zip_t, CerrarZip> z(
        zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, &codigo));
    if (!z) throw DbError(kCopiaNoRestaurable);
    const zip_int64_t i = zip_name_locate(z.get(), kEntradaCopia.toUtf8().constData(), ZIP_FL_ENC_RAW);
    // Tools differ on which of two entries of one name they show: such an archive is ambiguous.
    if (entradasConNombre(z.get(), kEntradaCopia) > 1) throw DbError(kCopiaAmbigua);
    zip_stat_t st;
    zip_stat_init(&st);
    if (i < 0 || zip_stat_index(z.get(), zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        st.size > zip_uint64_t(kTamanoMaximoBase))
        throw DbError(kCopiaNoRestaurable);
    const qint64 declarado = qint64(st.size);
    ExigirEspacio(QFileInfo(destino).absolutePath(), declarado, QStringLiteral("leer la copia de seguridad"));

    const std::unique_ptr<zip_file_t, CerrarEntrada> entrada(zip_fopen_index(z.get(), zip_uint64_t(i), 0));
    if (!entrada) throw DbError(kCopiaNoRestaurable);
    QFile salida(destino);
    // A copy of the farm is readable by its user alone, wherever it is extracted.
    if (!salida.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DbError(MensajeNoSeEscribio(destino, salida.errorString()));
    std::unique_ptr<char[]> bloque(new char[1 << 16]);
    qint64 total = 0;
    for (;;) {
        const zip_int64_t n = zip_fread(entrada.get(), bloque.get(), 1 << 16);
        if (n < 0) throw DbError(kCopiaNoRestaurable); // damaged data, a wrong checksum
        if (n == 0) break;
        total += n;
        if (total > declarado) throw DbError(kCopiaNoRestaurable);
        escribir(salida, bloque.get(), n);
    }
    if (total != declarado) throw DbError(kCopiaNoRestaurable);
    salida.close();
    if (salida.error() != QFileDevice::NoError)
        throw DbError(MensajeNoSeEscribio(destino, salida.errorString()));
}

} // namespace ubrenova
