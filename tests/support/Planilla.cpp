#include "support/Planilla.h"

#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <zip.h>

namespace ubrenova::prueba {

namespace {

QByteArray entrada(zip_t* z, const char* nombre)
{
    zip_stat_t st;
    if (zip_stat(z, nombre, 0, &st) != 0) return {};
    zip_file_t* f = zip_fopen(z, nombre, 0);
    if (!f) return {};
    QByteArray datos(static_cast<qsizetype>(st.size), '\0');
    zip_fread(f, datos.data(), st.size);
    zip_fclose(f);
    return datos;
}

} // namespace

QMap<QString, QString> LeerPlanilla(const QString& ruta)
{
    QMap<QString, QString> celdas;
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY, &error);
    if (!z) return celdas;
    QStringList compartidas;
    {
        QXmlStreamReader x(entrada(z, "xl/sharedStrings.xml"));
        QString actual;
        bool enSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QStringLiteral("si")) {
                enSi = true;
                actual.clear();
            } else if (x.isStartElement() && x.name() == QStringLiteral("t") && enSi) {
                actual += x.readElementText();
            } else if (x.isEndElement() && x.name() == QStringLiteral("si")) {
                compartidas << actual;
                enSi = false;
            }
        }
    }
    QXmlStreamReader x(entrada(z, "xl/worksheets/sheet1.xml"));
    QString ref, tipo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == QStringLiteral("c")) {
            ref = x.attributes().value(QStringLiteral("r")).toString();
            tipo = x.attributes().value(QStringLiteral("t")).toString();
        } else if (x.isStartElement() && x.name() == QStringLiteral("v")) {
            const QString v = x.readElementText();
            celdas.insert(ref, tipo == QStringLiteral("s") ? compartidas.value(v.toInt()) : v);
        } else if (x.isStartElement() && x.name() == QStringLiteral("t")) {
            celdas.insert(ref, x.readElementText());
        }
    }
    zip_close(z);
    return celdas;
}

} // namespace ubrenova::prueba
