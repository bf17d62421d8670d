/*
 * A read-only combo box whose only state is the items' text: months and month parse the items back
 * with Month::parse, and setMonth finds them by Month::toString. setRange collects the months and
 * hands them to setMonths, which refills the list without signals and then emits monthChanged
 * once.
 */
#include "MonthPicker.h"

MonthPicker::MonthPicker(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { Q_EMIT monthChanged(month()); });
}

void MonthPicker::setMonths(const QList<Month> &months, const Month &selected)
{
    // Without the blocker, clear and each addItem would emit monthChanged for every passing index.
    const QSignalBlocker quiet(this);
    clear();
    for (const Month &m : months)
        if (m.isValid())
            addItem(m.toString());
    // With an empty list, count() - 1 is -1, which leaves nothing selected and makes month()
    // invalid.
    if (!setMonth(selected))
        setCurrentIndex(count() - 1);
    Q_EMIT monthChanged(month());
}

void MonthPicker::setRange(const Month &first, const Month &last, const Month &selected)
{
    QList<Month> months;
    // bounded: a range of more than a century is a caller's mistake
    for (Month m = first; m.isValid() && m <= last && months.size() < 1200; m = m.next())
        months << m;
    setMonths(months, selected);
}

QList<Month> MonthPicker::months() const
{
    QList<Month> all;
    for (int i = 0; i < count(); ++i)
        all << Month::parse(itemText(i));
    return all;
}

Month MonthPicker::month() const
{
    return currentIndex() < 0 ? Month() : Month::parse(currentText());
}

bool MonthPicker::setMonth(const Month &month)
{
    if (!month.isValid())
        return false;
    const int i = findText(month.toString());
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}
