#include "platform/ui/SelectorFecha.h"

#include "data/Region.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace ubrenova::ui {

namespace {

class Tecleo : public QObject
{
public:
    Tecleo(QDateEdit* selector, QLineEdit* texto) : QObject(selector), selector_(selector), texto_(texto)
    {
        // Where each section lies in the text of a complete date (every section has a fixed width).
        const QString f = selector->displayFormat();
        for (qsizetype i = 0; i < f.size();) {
            qsizetype j = i;
            while (j < f.size() && f.at(j) == f.at(i))
                ++j;
            if (f.at(i).isLetter()) {
                tramos_.append({int(i), int(j)});
                letras_ += f.at(i);
            } else {
                separadores_ += f.mid(i, j - i);
            }
            i = j;
        }
        largo_ = int(f.size());
        selector->installEventFilter(this);
        texto->installEventFilter(this);
        // A whole date left short (a year of fewer than four digits) is not completed by guess.
        connect(selector, &QDateEdit::editingFinished, this, [this] { alTerminar(); });
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == texto_ && evento->type() == QEvent::MouseButtonRelease) {
            // A plain click: what is typed next replaces the section clicked.
            if (!texto_->hasSelectedText()) selector_->setSelectedSection(selector_->currentSection());
            olvidar();
        } else if (evento->type() == QEvent::FocusIn || evento->type() == QEvent::MouseButtonPress) {
            olvidar();
        } else if (objeto == selector_ && evento->type() == QEvent::KeyPress && !reenviando_) {
            return tecla(static_cast<QKeyEvent*>(evento));
        }
        return false;
    }

private:
    bool esSeparador(QChar c) const
    {
        return separadores_.contains(c) || c == QLatin1Char('/') || c == QLatin1Char('-') ||
               c == QLatin1Char('.');
    }

    void olvidar()
    {
        tecleado_.clear();
        desdeTramo_ = 0;
    }

    bool tecla(QKeyEvent* e)
    {
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            // Out of the picker, as from any other box: from the last section forward, from the
            // first backward, the picker hands the key to the focus chain.
            if (alTerminar()) return true; // refused: the box keeps the focus
            const bool atras = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
            selector_->setCurrentSectionIndex(atras ? 0 : selector_->sectionCount() - 1);
            return false;
        }
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            alTerminar();
            return false;
        }
        const QString t = e->text();
        if (t.size() != 1 || !(t.at(0).isDigit() || esSeparador(t.at(0)))) {
            olvidar(); // arrows, Home, deletions: what follows is a new entry
            return false;
        }
        if (tecleado_.isEmpty()) {
            inicio_ = selector_->date();
            // Over the whole text (or any selection that is not one section) a date is typed
            // whole, from its first section.
            const int tramo = tramoSeleccionado();
            if (texto_->hasSelectedText() && tramo < 0) {
                selector_->setSelectedSection(selector_->sectionAt(0));
                desdeTramo_ = 0;
            } else {
                desdeTramo_ = tramo >= 0 ? tramo : tramoEn(texto_->cursorPosition());
            }
        }
        tecleado_ += t;
        if (desdeTramo_ > 0 && excedeDesde(desdeTramo_)) {
            // More than the sections from there on can take: a whole date begun in a later
            // section. It is read again from the first one.
            reenviando_ = true;
            selector_->setDate(inicio_);
            selector_->setSelectedSection(selector_->sectionAt(0));
            desdeTramo_ = 0;
            for (const QChar c : std::as_const(tecleado_))
                enviar(c);
            reenviando_ = false;
        } else {
            enviar(t.at(0));
        }
        if (desdeTramo_ == 0) completar();
        return true;
    }

    // One key, with the same care as when typed: the separator after a completed section is not
    // taken as a jump past the next one.
    void enviar(QChar c)
    {
        if (!c.isDigit() && tramoSeleccionado() > 0) return;
        if (c.isDigit() && !texto_->hasSelectedText() && texto_->text().size() == largo_ &&
            texto_->cursorPosition() < largo_)
            selector_->setSelectedSection(selector_->sectionAt(tramoEn(texto_->cursorPosition())));
        const bool antes = reenviando_;
        reenviando_ = true;
        // Any separator the user types stands for the regional one.
        const QChar caracter = c.isDigit() || separadores_.isEmpty() ? c : separadores_.at(0);
        QKeyEvent tecla(QEvent::KeyPress, c.isDigit() ? Qt::Key_0 + c.digitValue() : Qt::Key_Slash,
                        Qt::NoModifier, QString(caracter));
        QCoreApplication::sendEvent(selector_, &tecla);
        reenviando_ = antes;
    }

    // Whether what was typed is more than the sections from `tramo` on can hold.
    bool excedeDesde(int tramo) const
    {
        int cifras = 0, separadores = 0, lugar = 0;
        for (int i = tramo; i < tramos_.size(); ++i)
            lugar += tramos_.at(i).second - tramos_.at(i).first;
        for (const QChar c : tecleado_)
            (c.isDigit() ? cifras : separadores) += 1;
        return cifras > lugar || separadores > int(tramos_.size()) - 1 - tramo;
    }

    // A whole date typed from the first section is that date, whatever the sections made of it on
    // the way; an impossible one is refused and the date before stays.
    void completar()
    {
        const std::optional<QDate> leida = fechaTecleada();
        if (!leida) return;
        if (!leida->isValid()) {
            rechazar();
            return;
        }
        if (selector_->date() != *leida) selector_->setDate(*leida);
        olvidar();
        selector_->setSelectedSection(selector_->sectionAt(int(tramos_.size()) - 1));
    }

    // The entry ends (Enter, Tab, the focus leaves): a whole date left short is refused. Returns
    // whether it was.
    bool alTerminar()
    {
        static const QRegularExpression corta(QStringLiteral("^\\d{1,4}\\D\\d{1,4}\\D\\d{1,3}$"));
        if (desdeTramo_ != 0 || !corta.match(tecleado_).hasMatch()) {
            olvidar();
            return false;
        }
        rechazar();
        return true;
    }

    void rechazar()
    {
        const QString texto = tecleado_;
        olvidar();
        selector_->setDate(inicio_);
        selector_->setSelectedSection(selector_->sectionAt(0));
        Dialogs::Advertencia(selector_, QStringLiteral("«%1» no es una fecha válida.").arg(texto));
    }

    // The date named by what was typed when it names a whole one (an invalid date when it names an
    // impossible day), nothing while it is still incomplete.
    std::optional<QDate> fechaTecleada() const
    {
        if (tramos_.size() != 3) return std::nullopt;
        QStringList partes;
        static const QRegularExpression conSeparadores(QStringLiteral("^(\\d{1,4})\\D(\\d{1,4})\\D(\\d+)$"));
        const QRegularExpressionMatch m = conSeparadores.match(tecleado_);
        QList<int> anchos;
        for (const auto& t : tramos_)
            anchos << t.second - t.first;
        if (m.hasMatch()) {
            partes = {m.captured(1), m.captured(2), m.captured(3)};
            // Complete only when the last section holds all its digits.
            if (partes.at(2).size() < anchos.at(2)) return std::nullopt;
        } else {
            int total = 0;
            for (int a : anchos)
                total += a;
            if (tecleado_.size() != total) return std::nullopt;
            for (const QChar c : tecleado_)
                if (!c.isDigit()) return std::nullopt;
            int desde = 0;
            for (int a : anchos) {
                partes << tecleado_.mid(desde, a);
                desde += a;
            }
        }
        int d = 0, mes = 0, a = 0;
        for (int i = 0; i < 3; ++i) {
            const QChar l = letras_.at(i).toLower();
            const int v = partes.at(i).toInt();
            if (l == QLatin1Char('d'))
                d = v;
            else if (l == QLatin1Char('m'))
                mes = v;
            else if (l == QLatin1Char('y'))
                a = partes.at(i).size() == 4 ? v : -1;
        }
        const QDate f = a > 0 ? QDate(a, mes, d) : QDate();
        if (f.isValid() && (f < selector_->minimumDate() || f > selector_->maximumDate())) return QDate();
        return f;
    }

    int tramoEn(int posicion) const
    {
        for (int i = 0; i < tramos_.size(); ++i)
            if (posicion <= tramos_.at(i).second) return i;
        return int(tramos_.size()) - 1;
    }

    // The index of the section selected whole, -1 when the selection is not one section.
    int tramoSeleccionado() const
    {
        if (!texto_->hasSelectedText() || texto_->text().size() != largo_) return -1;
        const int inicio = texto_->selectionStart();
        const int fin = inicio + int(texto_->selectedText().size());
        for (int i = 0; i < tramos_.size(); ++i)
            if (tramos_.at(i).first == inicio && tramos_.at(i).second == fin) return i;
        return -1;
    }

    QDateEdit* selector_;
    QLineEdit* texto_;
    QList<std::pair<int, int>> tramos_;
    QString letras_; // the letter of each section's format, in order
    QString separadores_;
    int largo_ = 0;
    // What was typed since the entry began, where it began, and the date before it.
    QString tecleado_;
    int desdeTramo_ = 0;
    QDate inicio_;
    bool reenviando_ = false;
};

} // namespace

void PrepararSelectorFecha(QDateEdit* selector)
{
    selector->setDisplayFormat(PatronFechaCorta());
    if (auto* texto = selector->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        new Tecleo(selector, texto);
}

} // namespace ubrenova::ui
