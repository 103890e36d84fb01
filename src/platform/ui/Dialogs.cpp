/*
 * Shows the program's message boxes, file and folder pickers, print dialog and modal dialogs. A
 * process-wide script can stand in for all of them: while it is active, each call adds a record of
 * what would have been shown to a list and returns the next queued answer of its kind, or a fixed
 * default when that queue is empty. Guionar turns the script on or off and empties every queue.
 * Answers from ResponderMensaje, ResponderArchivo, ResponderImpresion and ConducirDialogo must be
 * queued after that call and before the dialog opens. Mostrados reads the record list.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QQueue>

namespace ubrenova::ui {

namespace {

// One FIFO queue per kind of answer. Save, open and folder pickers all draw from the same
// `archivos` queue. `mostrados` keeps growing until Guionar or OlvidarMostrados clears it.
struct Guion
{
    bool activo = false;
    QQueue<Dialogs::Boton> mensajes;
    QQueue<QString> archivos;
    QQueue<Dialogs::Impresion> impresiones;
    QQueue<std::function<void(QDialog&)>> conductores;
    QList<Dialogs::Mostrado> mostrados;
};

Guion& guion()
{
    // A function-local static, so there is one script per process, built on first use.
    static Guion g;
    return g;
}

QMessageBox::StandardButton estandar(Dialogs::Boton b)
{
    switch (b) {
    case Dialogs::Boton::Si:
        return QMessageBox::Yes;
    case Dialogs::Boton::No:
        return QMessageBox::No;
    case Dialogs::Boton::Aceptar:
        return QMessageBox::Ok;
    case Dialogs::Boton::Cancelar:
        return QMessageBox::Cancel;
    }
    // Reached only when `b` holds a value outside the enumerators; Ok is the fallback.
    return QMessageBox::Ok;
}

QString captionPropio(Dialogs::Boton b)
{
    switch (b) {
    case Dialogs::Boton::Si:
        return QStringLiteral("Sí");
    case Dialogs::Boton::No:
        return QStringLiteral("No");
    case Dialogs::Boton::Aceptar:
        return QStringLiteral("Aceptar");
    case Dialogs::Boton::Cancelar:
        return QStringLiteral("Cancelar");
    }
    return {};
}

QMessageBox::Icon iconoDe(Dialogs::Icono i)
{
    switch (i) {
    case Dialogs::Icono::Informacion:
        return QMessageBox::Information;
    case Dialogs::Icono::Advertencia:
        return QMessageBox::Warning;
    case Dialogs::Icono::Error:
        return QMessageBox::Critical;
    case Dialogs::Icono::Pregunta:
        return QMessageBox::Question;
    case Dialogs::Icono::Ninguno:
        break;
    }
    return QMessageBox::NoIcon;
}

QString tituloPorDefecto(const QString& t)
{
    return t.isEmpty() ? QStringLiteral("UbreNova") : t;
}

} // namespace

Dialogs::Boton Dialogs::Mensaje(QWidget* padre, const QString& texto, const QString& titulo, Icono icono,
                                const QList<Boton>& botones, int porDefecto, const QStringList& captions)
{
    QMessageBox caja(iconoDe(icono), tituloPorDefecto(titulo), texto, QMessageBox::NoButton, padre);
    QList<QPushButton*> creados;
    for (int i = 0; i < botones.size(); ++i) {
        QPushButton* b = caja.addButton(estandar(botones.at(i)));
        // Captions match buttons by position, and missing ones take the Spanish default. For
        // example, buttons {Si, No} with captions {"Guardar"} show "Guardar" and "No".
        b->setText(i < captions.size() ? captions.at(i) : captionPropio(botones.at(i)));
        creados << b;
    }
    // `porDefecto` counts from 1, and any value out of range, 0 included, picks the first button.
    // Pregunta with `noPorDefecto` passes 2, which gives index 1, the No button.
    const int foco = (porDefecto >= 1 && porDefecto <= creados.size()) ? porDefecto - 1 : 0;
    if (!creados.isEmpty()) caja.setDefaultButton(creados.at(foco));
    // Escape answers Cancelar when offered, otherwise No. With neither, the choice is left to
    // QMessageBox.
    if (botones.contains(Boton::Cancelar))
        caja.setEscapeButton(creados.at(botones.indexOf(Boton::Cancelar)));
    else if (botones.contains(Boton::No))
        caja.setEscapeButton(creados.at(botones.indexOf(Boton::No)));

    Guion& g = guion();
    // Under the script the box is never shown. A queued answer is returned as is, even if it is
    // not among `botones`. Without one, the answer is the default button's value, or Aceptar when
    // no buttons were given.
    if (g.activo) {
        Mostrado m;
        m.tipo = QStringLiteral("mensaje");
        m.titulo = caja.windowTitle();
        m.texto = texto;
        m.icono = icono;
        for (QPushButton* b : creados)
            m.botones << b->text();
        if (!creados.isEmpty()) m.botonPorDefecto = creados.at(foco)->text();
        g.mostrados << m;
        if (!g.mensajes.isEmpty()) return g.mensajes.dequeue();
        return botones.isEmpty() ? Boton::Aceptar : botones.at(foco);
    }
    caja.exec();
    // If the box closed without one of these buttons, clickedButton matches none of them, the
    // index is -1 and the result is Cancelar.
    const int i = creados.indexOf(qobject_cast<QPushButton*>(caja.clickedButton()));
    if (i < 0) return Boton::Cancelar;
    return botones.at(i);
}

void Dialogs::Informacion(QWidget* padre, const QString& texto, const QString& titulo)
{
    Mensaje(padre, texto, titulo, Icono::Informacion, {Boton::Aceptar});
}

void Dialogs::Advertencia(QWidget* padre, const QString& texto, const QString& titulo)
{
    Mensaje(padre, texto, titulo, Icono::Advertencia, {Boton::Aceptar});
}

void Dialogs::Error(QWidget* padre, const QString& texto, const QString& titulo)
{
    Mensaje(padre, texto, titulo, Icono::Error, {Boton::Aceptar});
}

bool Dialogs::Pregunta(QWidget* padre, const QString& texto, const QString& titulo, Icono icono,
                       bool noPorDefecto)
{
    // True only for Si. No, Escape and closing the box all give false.
    return Mensaje(padre, texto, titulo, icono, {Boton::Si, Boton::No}, noPorDefecto ? 2 : 1) == Boton::Si;
}

QString Dialogs::ArchivoGuardar(QWidget* padre, const QString& titulo, const QString& filtro,
                                const QString& nombrePropuesto)
{
    Guion& g = guion();
    if (g.activo) {
        // For the save picker, the record's text field holds the proposed file name.
        g.mostrados << Mostrado{QStringLiteral("archivo"), titulo, nombrePropuesto, Icono::Ninguno, {}, {}};
        // An empty path when nothing is queued, the same result a cancelled picker gives.
        return g.archivos.isEmpty() ? QString() : g.archivos.dequeue();
    }
    // The overwrite question is the program's own, in Spanish.
    return QFileDialog::getSaveFileName(padre, titulo, nombrePropuesto, filtro, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString Dialogs::ArchivoAbrir(QWidget* padre, const QString& titulo, const QString& filtro)
{
    Guion& g = guion();
    if (g.activo) {
        g.mostrados << Mostrado{QStringLiteral("archivo"), titulo, {}, Icono::Ninguno, {}, {}};
        return g.archivos.isEmpty() ? QString() : g.archivos.dequeue();
    }
    return QFileDialog::getOpenFileName(padre, titulo, QString(), filtro);
}

QString Dialogs::Carpeta(QWidget* padre, const QString& titulo, const QString& inicial)
{
    Guion& g = guion();
    if (g.activo) {
        g.mostrados << Mostrado{QStringLiteral("carpeta"), titulo, inicial, Icono::Ninguno, {}, {}};
        return g.archivos.isEmpty() ? QString() : g.archivos.dequeue();
    }
    return QFileDialog::getExistingDirectory(padre, titulo, inicial);
}

// Clears every queue as well as switching the mode, so any answers queued before this call are
// lost.
void Dialogs::Guionar(bool activo)
{
    Guion& g = guion();
    g.activo = activo;
    g.mensajes.clear();
    g.archivos.clear();
    g.impresiones.clear();
    g.conductores.clear();
    g.mostrados.clear();
}

void Dialogs::ResponderMensaje(Boton respuesta)
{
    guion().mensajes.enqueue(respuesta);
}
void Dialogs::ResponderArchivo(const QString& ruta)
{
    guion().archivos.enqueue(ruta);
}
void Dialogs::ResponderImpresion(const Impresion& eleccion)
{
    guion().impresiones.enqueue(eleccion);
}

Dialogs::Impresion Dialogs::Imprimir(QWidget* padre, QPrinter& impresora, int paginas)
{
    Guion& g = guion();
    if (g.activo) {
        g.mostrados << Mostrado{QStringLiteral("impresion"), QString(), QString(), Icono::Ninguno, {}, {}};
        return g.impresiones.isEmpty() ? Impresion{} : g.impresiones.dequeue();
    }
    // The page range offered is 1..`paginas`, and the printer starts with the whole range.
    QPrintDialog d(&impresora, padre);
    d.setMinMax(1, paginas);
    impresora.setFromTo(1, paginas);
    d.setOption(QAbstractPrintDialog::PrintPageRange, true);
    d.setOption(QAbstractPrintDialog::PrintSelection, true);
    Impresion r;
    // On cancel, `r` is returned without `aceptada` set here.
    if (d.exec() != QDialog::Accepted) return r;
    r.aceptada = true;
    if (d.printRange() == QAbstractPrintDialog::PageRange) {
        r.rango = Impresion::Rango::Paginas;
        r.desde = d.fromPage();
        r.hasta = d.toPage();
    } else if (d.printRange() == QAbstractPrintDialog::Selection) {
        r.rango = Impresion::Rango::Seleccion;
    } else {
        // Printing everything sets `hasta` to the page count and leaves `desde` as initialised.
        r.hasta = paginas;
    }
    return r;
}
std::pair<int, int> Dialogs::Impresion::paginasElegidas(int paginas, int actual) const
{
    switch (rango) {
    case Rango::Todo:
        break;
    case Rango::Paginas:
        return {qMax(1, desde), qMin(paginas, hasta)};
    case Rango::Seleccion:
        return {actual, actual};
    }
    return {1, paginas};
}

// Without the script this is a plain exec. Under the script with no driver queued, the dialog is
// only recorded and reported as rejected, never shown. With a driver, the dialog is shown
// modelessly and pending events are processed so it is laid out. The driver then acts on it. A
// dialog still open afterwards is rejected, so Accepted comes back only when the driver accepted
// it.
int Dialogs::Ejecutar(QDialog& dialogo)
{
    Guion& g = guion();
    if (!g.activo) return dialogo.exec();
    if (g.conductores.isEmpty()) {
        g.mostrados << Mostrado{
            QStringLiteral("dialogo"), dialogo.windowTitle(), QString(), Icono::Ninguno, {}, {}};
        return QDialog::Rejected;
    }
    const std::function<void(QDialog&)> conducir = g.conductores.dequeue();
    // Presets Rejected so that a driver which hides the dialog without accepting it yields
    // Rejected.
    dialogo.setResult(QDialog::Rejected);
    dialogo.show();
    QCoreApplication::processEvents();
    conducir(dialogo);
    if (dialogo.isVisible()) dialogo.reject();
    return dialogo.result();
}

void Dialogs::ConducirDialogo(std::function<void(QDialog&)> conducir)
{
    guion().conductores.enqueue(std::move(conducir));
}

QList<Dialogs::Mostrado> Dialogs::Mostrados()
{
    return guion().mostrados;
}
void Dialogs::OlvidarMostrados()
{
    guion().mostrados.clear();
}

Dialogs::Boton MessageDlg(QWidget* padre, const QString& texto, const QString& titulo, Dialogs::Icono icono,
                          const QList<Dialogs::Boton>& botones, int porDefecto, const QStringList& captions)
{
    return Dialogs::Mensaje(padre, texto, titulo, icono, botones, porDefecto, captions);
}

bool ConfirmarSiNo(QWidget* padre, const QString& texto)
{
    // `porDefecto` 0 is out of range, so Sí is the default button, and Escape maps to No.
    return MessageDlg(padre, texto, QStringLiteral("Atención"), Dialogs::Icono::Pregunta,
                      {Dialogs::Boton::Si, Dialogs::Boton::No}, 0,
                      {QStringLiteral("Sí"), QStringLiteral("No")}) == Dialogs::Boton::Si;
}

} // namespace ubrenova::ui
