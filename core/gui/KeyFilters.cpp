/*
 * Supplies line-edit validators that each wrap a single per-character test, and a key filter that
 * turns Enter into a move to the next field. Each factory hands its test to CharValidator, which
 * becomes a child of the parent passed in and is deleted with it. EnterToTab parents its filter to
 * the field itself, so the filter lives exactly as long as the field it watches.
 */
#include "KeyFilters.h"

#include "EnterNavigation.h"

#include <QEvent>
#include <QKeyEvent>
#include <QValidator>
#include <QWidget>

namespace {

using CharTest = bool (*)(QChar);

// Judges the whole text, so a paste with one bad character is refused as a whole.
class CharValidator : public QValidator
{
public:
    CharValidator(CharTest allowed, QObject *parent) : QValidator(parent), m_allowed(allowed) {}

    // Never answers Intermediate, so the edit either takes the whole new text or keeps the old
    // one. Empty input passes the loop and is Acceptable, which lets a field be cleared. The
    // cursor position is not used.
    State validate(QString &input, int &) const override
    {
        for (QChar c : std::as_const(input)) {
            if (!m_allowed(c))
                return Invalid;
        }
        return Acceptable;
    }

private:
    CharTest m_allowed;
};

// ASCII only: QChar::isDigit would let other scripts' digits through.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// ASCII only, like isDigit, so accented letters are refused.
bool isLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

class EnterToTabFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    // Once the key is Return or Enter, it is swallowed even when no next field exists, so the
    // field never receives it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // Widgets marked with EnterNavigation::OwnEnter keep Enter for themselves.
        if (watched->property(EnterNavigation::OwnEnter).toBool())
            return false;
        if (QWidget *next = nextField(static_cast<QWidget *>(watched)))
            next->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    // Walks the focus chain until it comes back to the start field. A widget with a focus proxy is
    // skipped because the chain reaches its proxy on its own.
    static QWidget *nextField(QWidget *from)
    {
        QWidget *window = from->window();
        for (QWidget *w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
            if (w->window() == window && w->isEnabled() && w->isVisibleTo(window) &&
                (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy())
                return w;
        }
        return nullptr;
    }
};

} // namespace

QValidator *DigitsOnly(QObject *parent)
{
    return new CharValidator(isDigit, parent);
}

QValidator *SafeTextKey(QObject *parent)
{
    return new CharValidator([](QChar c) { return !QStringView(u"'*&;:\"/,").contains(c); },
                             parent);
}

QValidator *MarksKey(QObject *parent)
{
    // Only a capital A is allowed; a lowercase a is refused.
    return new CharValidator([](QChar c) { return isDigit(c) || c == QLatin1Char('A'); }, parent);
}

QValidator *LettersOnly(QObject *parent)
{
    return new CharValidator([](QChar c) { return isLetter(c) || c == QLatin1Char(' '); }, parent);
}

QValidator *DateKey(QObject *parent)
{
    // Codes 45 to 57: - . / and the digits.
    return new CharValidator([](QChar c) { return c >= QLatin1Char('-') && c <= QLatin1Char('9'); },
                             parent);
}

void EnterToTab(QWidget *field)
{
    // The filter is parented to the field, so calling this twice installs two filters.
    field->installEventFilter(new EnterToTabFilter(field));
}
