#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class QDialog;
class QWidget;

class QPrinter;

namespace ubrenova::ui {

// Every message, question, file choice and print choice of the program goes through here, so that
// tests can script the user's answers (as a user would click or choose) and read what was shown.
class Dialogs
{
public:
    enum class Icono { Ninguno, Informacion, Advertencia, Error, Pregunta };
    enum class Boton { Si, No, Aceptar, Cancelar };

    struct Mostrado
    {
        QString tipo; // "mensaje", "archivo", "carpeta", "impresion", "dialogo"
        QString titulo;
        QString texto;
        Icono icono = Icono::Ninguno;
        QStringList botones;     // captions, in order
        QString botonPorDefecto; // caption of the button that has the focus
    };

    // A message box with the given buttons (in that order), each with its caption when `captions`
    // names one, and the focus on the 1-based button `porDefecto` (0: the first). Returns the button
    // pressed (Cancelar when the box is closed).
    static Boton Mensaje(QWidget* padre, const QString& texto, const QString& titulo, Icono icono,
                         const QList<Boton>& botones, int porDefecto = 0, const QStringList& captions = {});

    // The usual shapes.
    static void Informacion(QWidget* padre, const QString& texto, const QString& titulo = QString());
    static void Advertencia(QWidget* padre, const QString& texto,
                            const QString& titulo = QStringLiteral("Atención"));
    static void Error(QWidget* padre, const QString& texto, const QString& titulo = QStringLiteral("Error"));
    // A Yes/No question; true for Yes. `noPorDefecto` puts the focus on No.
    static bool Pregunta(QWidget* padre, const QString& texto,
                         const QString& titulo = QStringLiteral("Atención"), Icono icono = Icono::Pregunta,
                         bool noPorDefecto = false);

    // File and folder choices; an empty text means the user cancelled.
    static QString ArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                                  const QString& nombrePropuesto);
    static QString ArchivoAbrir(QWidget* padre, const QString& titulo, const QString& filtro);
    static QString Carpeta(QWidget* padre, const QString& titulo, const QString& inicial);

    // The print dialog: which pages of a document of `paginas` pages to print on `impresora`.
    struct Impresion
    {
        enum class Rango { Todo, Paginas, Seleccion };
        bool aceptada = false;
        Rango rango = Rango::Todo;
        int desde = 1, hasta = 1;
        // The first and last pages to print (1-based) of a document of `paginas` pages whose page
        // `actual` (1-based) is on screen: all of them, the range typed kept within the document,
        // or the page on screen.
        std::pair<int, int> paginasElegidas(int paginas, int actual) const;
    };
    static Impresion Imprimir(QWidget* padre, QPrinter& impresora, int paginas);

    // Every modal dialog of the program is run through here instead of QDialog::exec(). Returns
    // QDialog::Accepted or QDialog::Rejected.
    static int Ejecutar(QDialog& dialogo);

    // --- for tests -----------------------------------------------------------------------------
    // With answers scripted, nothing is shown: each call takes the next answer of its kind. A
    // message with no scripted answer left takes its default button, a choice with none is cancelled.
    static void Guionar(bool activo);
    static void ResponderMensaje(Boton respuesta);
    static void ResponderArchivo(const QString& ruta);
    static void ResponderImpresion(const Impresion& eleccion);
    // The next modal dialog run through Ejecutar is shown, handed to `conducir` (which fills it and
    // presses its buttons as a user would) and then closed: rejected if `conducir` left it open, as
    // after a failed check inside. No event loop waits on it. With answers scripted and no driver
    // queued, a dialog is recorded as shown ("dialogo", its title) and rejected.
    static void ConducirDialogo(std::function<void(QDialog&)> conducir);
    static QList<Mostrado> Mostrados();
    static void OlvidarMostrados();
};

// The message dialog with Spanish captions that the screens use for their confirmations:
// MessageDlg(texto, "Atención", Pregunta, {Si, No}, 0, {"Sí", "No"}).
Dialogs::Boton MessageDlg(QWidget* padre, const QString& texto, const QString& titulo, Dialogs::Icono icono,
                          const QList<Dialogs::Boton>& botones, int porDefecto, const QStringList& captions);
// The common confirmation: true when the answer is "Sí".
bool ConfirmarSiNo(QWidget* padre, const QString& texto);

} // namespace ubrenova::ui
