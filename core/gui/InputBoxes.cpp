/*
 * Line edits that keep whatever was typed and judge it. InputBox owns the shared rules: problem
 * and check handle the required case and hand non-empty text to each subclass's problemWith, while
 * showState re-runs on every text change to colour the box, set its tooltip and emit
 * acceptableChanged. MoneyBox and NumberBox parse their text through parseMoney and
 * parseWholeNumber; DateBox tries several date layouts and a range. Each subclass's value or date
 * gives nothing for text that cannot be taken.
 */
#include "InputBoxes.h"

#include "core/Money.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

#include <limits>

InputBox::InputBox(QWidget *parent) : QLineEdit(parent)
{
    // Text set from code runs this too; the tooltip pops up only when the box has focus.
    connect(this, &QLineEdit::textChanged, this, [this] { showState(hasFocus()); });
}

QString InputBox::problem() const
{
    const QString t = text().trimmed();
    // Empty text is refused only when required, naming the caption, or the object name when no
    // caption is set.
    if (t.isEmpty())
        return m_required ? QStringLiteral("%1 is required.")
                                .arg(m_caption.isEmpty() ? objectName() : m_caption)
                          : QString();
    return problemWith(t);
}

Refused InputBox::check(const QString &title) const
{
    const QString p = problem();
    if (p.isEmpty())
        return std::nullopt;
    // The object name goes into the refusal so it can point back at this box.
    return Refusal(title, p, objectName());
}

void InputBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Hides any tooltip showState popped up, so it does not linger after the user leaves.
    QToolTip::hideText();
}

void InputBox::showState(bool announce)
{
    const QString t = text().trimmed();
    // Empty text is never marked red here, even in a required box; that case is refused only by
    // problem and check.
    const QString p = t.isEmpty() ? QString() : problemWith(t);
    const bool acceptable = p.isEmpty();
    setProperty("acceptable", acceptable);
    setStyleSheet(acceptable ? QString()
                             : QStringLiteral("QLineEdit { background: #ffe0e0; border: 1px solid "
                                              "#c00000; }"));
    setToolTip(p);
    if (!acceptable && announce)
        QToolTip::showText(mapToGlobal(QPoint(0, height())), p, this);
    else if (acceptable && announce)
        QToolTip::hideText();
    // m_lastAcceptable starts true, so the first signal comes when the box first turns
    // unacceptable, and repeats of the same state emit nothing.
    if (acceptable != m_lastAcceptable) {
        m_lastAcceptable = acceptable;
        Q_EMIT acceptableChanged(acceptable);
    }
}

// --- MoneyBox

MoneyBox::MoneyBox(QWidget *parent) : InputBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(20);
}

std::optional<qint64> MoneyBox::value() const
{
    const QString t = text().trimmed();
    // Empty and not required gives 0; empty and required gives nothing.
    if (t.isEmpty())
        return isRequired() ? std::nullopt : std::optional<qint64>(0);
    return parseMoney(t);
}

void MoneyBox::setValue(qint64 amount)
{
    setText(QString::number(amount));
}

QString MoneyBox::problemWith(const QString &text) const
{
    if (parseMoney(text))
        return {};
    // When parsing fails, text whose part before the first dot is all digits and has no minus sign
    // gets the maximum-amount message; "15OO" holds letters, so it gets the not-an-amount message.
    const QString digits = text.trimmed().section(QLatin1Char('.'), 0, 0);
    bool allDigits = !digits.isEmpty();
    for (const QChar c : digits)
        allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (allDigits && !text.contains(QLatin1Char('-')))
        return QStringLiteral("The amount cannot be more than %1.")
            .arg(QLocale(QLocale::English).toString(MaxMoney));
    return QStringLiteral("\"%1\" is not an amount: type it in digits 0-9, e.g. 1500.").arg(text);
}

// --- NumberBox

NumberBox::NumberBox(QWidget *parent) : InputBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(18);
}

void NumberBox::setRange(qint64 minimum, qint64 maximum)
{
    m_min = minimum;
    m_max = maximum;
    setText(text()); // re-check what is there
}

std::optional<qint64> NumberBox::value() const
{
    const QString t = text().trimmed();
    if (t.isEmpty())
        return isRequired() ? std::nullopt : std::optional<qint64>(m_min);
    return parseWholeNumber(t, m_min, m_max);
}

void NumberBox::setValue(qint64 number)
{
    setText(QString::number(number));
}

QString NumberBox::problemWith(const QString &text) const
{
    if (parseWholeNumber(text, m_min, m_max))
        return {};
    // This second parse tells an out-of-range number from a non-number: with a range of 1 to 12,
    // "40" fails the first parse but passes this one, giving "Type a number from 1 to 12."
    if (parseWholeNumber(text, 0, std::numeric_limits<qint64>::max() / 10))
        return QStringLiteral("Type a number from %1 to %2.").arg(m_min).arg(m_max);
    return QStringLiteral("\"%1\" is not a number: type digits 0-9.").arg(text);
}

// --- DateBox

DateBox::DateBox(QWidget *parent) : InputBox(parent)
{
    // Dates are required unless a form turns that off.
    setRequired(true);
    setPlaceholderText(QStringLiteral("dd-Mmm-yyyy"));
    QAction *pick = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                              QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Pick a date"));
    connect(pick, &QAction::triggered, this, &DateBox::pickFromCalendar);
    // dateChanged fires for any text that parses, whether or not it lies within the range.
    connect(this, &QLineEdit::textChanged, this, [this] {
        const QDate d = date();
        if (d.isValid())
            Q_EMIT dateChanged(d);
    });
    // Set after the connections, so today's date runs showState and emits dateChanged.
    setDate(QDate::currentDate());
}

QSize DateBox::minimumSizeHint() const
{
    QSize size = InputBox::minimumSizeHint();
    // the widest day and month, the calendar button and the frame
    const int text = fontMetrics().horizontalAdvance(QStringLiteral("00-May-0000 "));
    // The button allows the small icon size plus 8 pixels, and the frame allows its width plus 4
    // on each side.
    const int button = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 8;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 4;
    size.setWidth(qMax(size.width(), text + button + 2 * frame));
    return size;
}

QSize DateBox::sizeHint() const
{
    QSize size = InputBox::sizeHint();
    // The preferred width never falls below the minimum width.
    size.setWidth(qMax(size.width(), minimumSizeHint().width()));
    return size;
}

QDate DateBox::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const QLocale c = QLocale::c(); // month names in English whatever the desktop's language
    // Layouts are tried in this order and the first valid one wins, so "03/04/2020" is read day
    // first, as 3 April.
    for (const QString &f :
         {QStringLiteral("dd-MMM-yyyy"), QStringLiteral("d-MMM-yyyy"), QStringLiteral("dd/MM/yyyy"),
          QStringLiteral("d/M/yyyy"), QStringLiteral("dd-MM-yyyy"), QStringLiteral("d-M-yyyy"),
          QStringLiteral("dd.MM.yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate d = c.toDate(t, f);
        if (d.isValid())
            return d;
    }
    // "01-jan-2020" as well as "01-Jan-2020"
    if (t.size() >= 3) {
        QString fixed = t.toLower();
        const int dash = fixed.indexOf(QLatin1Char('-'));
        if (dash >= 0 && dash + 1 < fixed.size())
            fixed[dash + 1] = fixed[dash + 1].toUpper();
        const QDate d = c.toDate(fixed, QStringLiteral("d-MMM-yyyy"));
        if (d.isValid())
            return d;
    }
    return {};
}

QString DateBox::format(const QDate &date)
{
    return QLocale::c().toString(date, QStringLiteral("dd-MMM-yyyy"));
}

void DateBox::setDate(const QDate &date)
{
    setText(date.isValid() ? format(date) : QString());
}

void DateBox::setDateRange(const QDate &minimum, const QDate &maximum)
{
    m_min = minimum;
    m_max = maximum;
    setText(text());
}

QString DateBox::problemWith(const QString &text) const
{
    const QDate d = parse(text);
    // Text that does not parse and a date outside the range get different messages.
    if (!d.isValid())
        return QStringLiteral("\"%1\" is not a date: type it as 01-Jan-2020.").arg(text);
    if (d < m_min || d > m_max)
        return QStringLiteral("The date must be from %1 to %2.").arg(format(m_min), format(m_max));
    return {};
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    // Up steps forward a day and Down steps back; every other key goes to the line edit.
    const int step = event->key() == Qt::Key_Up ? 1 : event->key() == Qt::Key_Down ? -1 : 0;
    const QDate d = date();
    if (step != 0 && d.isValid()) {
        const QDate next = d.addDays(step);
        // A step that would leave the range is dropped, but the key is still consumed.
        if (next >= m_min && next <= m_max)
            setDate(next);
        return;
    }
    InputBox::keyPressEvent(event);
}

void DateBox::pickFromCalendar()
{
    auto *popup = new QWidget(this, Qt::Popup);
    // The popup deletes itself on closing, so each click of the button builds a fresh one.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *calendar = new QCalendarWidget(popup);
    calendar->setDateRange(m_min, m_max);
    if (date().isValid())
        calendar->setSelectedDate(date());
    layout->addWidget(calendar);
    // Enter or a double click (activated) and a single click both take the date, close the popup
    // and return focus to the box.
    connect(calendar, &QCalendarWidget::activated, popup, [this, popup](const QDate &d) {
        setDate(d);
        popup->close();
        setFocus();
    });
    connect(calendar, &QCalendarWidget::clicked, popup, [this, popup](const QDate &d) {
        setDate(d);
        popup->close();
        setFocus();
    });
    // The popup opens just below the box's bottom-left corner.
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
    calendar->setFocus();
}
