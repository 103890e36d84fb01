/*
 * Swaps Qt's own catalogue for a region in and out of the application's translators. Each call
 * removes and deletes whatever an earlier call installed, then loads qtbase for the new region.
 * For Spanish it also adds a small translator over the catalogue that supplies print and
 * page-setup texts the catalogue leaves untranslated. Both translators live in function statics,
 * so at most one pair is installed at a time.
 */
#include "platform/ui/TraduccionesQt.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ubrenova::ui {

namespace {

// Texts of Qt's print dialog that Qt's own Spanish catalogue leaves in English. Asked before that
// catalogue, it answers only for these and only in the print and page dialogs.
class ImpresionEnCastellano : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // Reports content although no catalogue file is loaded, since its answers come from the table
    // in textos().
    bool isEmpty() const override { return false; }

    QString translate(const char* contexto, const char* texto, const char* desambiguacion,
                      int n) const override
    {
        Q_UNUSED(desambiguacion);
        Q_UNUSED(n);
        // Only contexts whose names start with one of these four prefixes are looked at; any other
        // context gets a null string, so the request passes on to the next translator.
        const QByteArray c(contexto);
        if (!c.startsWith("QPrint") && !c.startsWith("QPageSetup") && !c.startsWith("QUnixPrint") &&
            !c.startsWith("QCups"))
            return {};
        // A text missing from the table also yields a null string, leaving it to Qt's catalogue.
        return textos().value(QByteArray(texto));
    }

private:
    static const QHash<QByteArray, QString>& textos()
    {
        // Built on first use and shared by every later lookup; the keys are the English source
        // texts as Qt passes them.
        static const QHash<QByteArray, QString> t{
            {"Pages", QStringLiteral("Páginas")},
            {"Print range", QStringLiteral("Intervalo de impresión")},
            {"Print all", QStringLiteral("Imprimir todo")},
            {"Pages from", QStringLiteral("Páginas desde")},
            {"to", QStringLiteral("hasta")},
            {"Current Page", QStringLiteral("Página actual")},
            {"Selection", QStringLiteral("Selección")},
            {"Page Set:", QStringLiteral("Juego de páginas:")},
            {"Output Settings", QStringLiteral("Opciones de salida")},
            {"Copies:", QStringLiteral("Copias:")},
            {"Collate", QStringLiteral("Intercalar")},
            {"Reverse", QStringLiteral("Orden inverso")},
            {"Options", QStringLiteral("Opciones")},
            {"Color Mode", QStringLiteral("Modo de color")},
            {"Color", QStringLiteral("Color")},
            {"Grayscale", QStringLiteral("Escala de grises")},
            {"Duplex Printing", QStringLiteral("Impresión a doble cara")},
            {"Double Sided Printing", QStringLiteral("Impresión a doble cara")},
            {"None", QStringLiteral("Ninguna")},
            {"Off", QStringLiteral("No")},
            {"Long side", QStringLiteral("Lado largo")},
            {"Short side", QStringLiteral("Lado corto")},
            {"Long side binding", QStringLiteral("Encuadernado por el lado largo")},
            {"Short side binding", QStringLiteral("Encuadernado por el lado corto")},
            {"Page order:", QStringLiteral("Orden de las páginas:")},
            {"Pages per sheet:", QStringLiteral("Páginas por hoja:")},
            {"All Pages", QStringLiteral("Todas las páginas")},
            {"Odd Pages", QStringLiteral("Páginas impares")},
            {"Even Pages", QStringLiteral("Páginas pares")},
        };
        return t;
    }
};

} // namespace

bool CargarTraduccionesQt(const QLocale& region)
{
    // Both pointers survive between calls so that the next call can find, remove and free what
    // this one installed.
    static QTranslator* traductor = nullptr;
    static QTranslator* impresion = nullptr;
    for (QTranslator** t : {&impresion, &traductor}) {
        if (!*t) continue;
        QCoreApplication::removeTranslator(*t);
        delete *t;
        *t = nullptr;
    }
    // Held in a unique_ptr so that a failed load frees it; the earlier translators are already
    // gone by then, so a false return leaves none of these installed.
    auto nuevo = std::make_unique<QTranslator>();
    if (!nuevo->load(region, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    traductor = nuevo.release();
    QCoreApplication::installTranslator(traductor);
    // Installed last, so asked first.
    if (region.language() == QLocale::Spanish) {
        impresion = new ImpresionEnCastellano();
        QCoreApplication::installTranslator(impresion);
    }
    return true;
}

} // namespace ubrenova::ui
