// Builds the user manual: takes the screenshots, then lays out the Spanish text with them into a PDF.
// Usage: ubrenova-manual MANUAL.html SALIDA.pdf
#include "capturas.h"
#include "data/Region.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <cstdio>

namespace {

// The PDF writer stamps the moment of writing as the creation date. With SOURCE_DATE_EPOCH set (the
// date of the latest changelog entry) that moment becomes this one, so the same sources give the
// same manual; the date keeps its length, and with it every offset of the file.
bool fecharPdf(const QString& archivo)
{
    bool ok = false;
    const qint64 epoca = qEnvironmentVariable("SOURCE_DATE_EPOCH").toLongLong(&ok);
    if (!ok) return true;
    QFile f(archivo);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray pdf = f.readAll();
    const QByteArray clave("/CreationDate (D:");
    const qsizetype i = pdf.indexOf(clave);
    if (i < 0) return true;
    const QByteArray fecha =
        QDateTime::fromSecsSinceEpoch(epoca, Qt::UTC).toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1();
    if (pdf.mid(i + clave.size() + fecha.size(), 1) != "Z") {
        std::fprintf(stderr, "Fecha de creación inesperada en %s\n", qPrintable(archivo));
        return false;
    }
    pdf.replace(i + clave.size(), fecha.size(), fecha);
    return f.seek(0) && f.write(pdf) == pdf.size();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ubrenova::AplicarRegion();
    if (argc != 3) {
        std::fprintf(stderr, "Uso: ubrenova-manual MANUAL.html SALIDA.pdf\n");
        return 2;
    }
    QFile fuente(QString::fromLocal8Bit(argv[1]));
    if (!fuente.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "No se pudo leer %s\n", argv[1]);
        return 1;
    }
    QTemporaryDir capturas;
    TomarCapturas(capturas.path());

    QPdfWriter pdf(QString::fromLocal8Bit(argv[2]));
    pdf.setTitle(QStringLiteral("UbreNova - Manual instructivo"));
    pdf.setCreator(QStringLiteral("UbreNova"));
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 16, 18, 16),
                                  QPageLayout::Millimeter));
    QTextDocument documento;
    // The pictures are named in the text by their file name.
    const QDir carpeta(capturas.path());
    for (const QString& png : carpeta.entryList({QStringLiteral("*.png")}, QDir::Files))
        documento.addResource(QTextDocument::ImageResource, QUrl(png), QImage(carpeta.filePath(png)));
    documento.setHtml(QString::fromUtf8(fuente.readAll()));
    documento.print(&pdf);
    return fecharPdf(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
}
