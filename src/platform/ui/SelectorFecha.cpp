#include "platform/ui/SelectorFecha.h"

#include "data/Region.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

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
            if (f.at(i).isLetter())
                tramos_.append({int(i), int(j)});
            else
                separadores_ += f.mid(i, j - i);
            i = j;
        }
        largo_ = int(f.size());
        selector->installEventFilter(this);
        texto->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto == texto_ && evento->type() == QEvent::MouseButtonRelease) {
            // A plain click: what is typed next replaces the section clicked.
            if (!texto_->hasSelectedText()) selector_->setSelectedSection(selector_->currentSection());
        } else if (objeto == selector_ && evento->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent*>(evento)->text();
            if (t.size() != 1) return false;
            if (t.at(0).isDigit()) {
                // The cursor stands in a complete date without a selection (after Home or the
                // arrows): the digit starts that section afresh instead of being refused.
                if (!texto_->hasSelectedText() && texto_->text().size() == largo_ &&
                    texto_->cursorPosition() < largo_)
                    selector_->setSelectedSection(selector_->sectionAt(tramoEn(texto_->cursorPosition())));
            } else if (separadores_.contains(t.at(0)) || t == QStringLiteral("/") ||
                       t == QStringLiteral("-") || t == QStringLiteral(".")) {
                // Completing a section already moved to the next one, selected whole: the
                // separator the user types out of habit must not skip it.
                if (tramoSeleccionado() > 0) return true;
            }
        }
        return false;
    }

private:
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
    QString separadores_;
    int largo_ = 0;
};

} // namespace

void PrepararSelectorFecha(QDateEdit* selector)
{
    selector->setDisplayFormat(PatronFechaCorta());
    if (auto* texto = selector->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
        new Tecleo(selector, texto);
}

} // namespace ubrenova::ui
