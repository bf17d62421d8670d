#pragma once

#include "core/Month.h"

#include <QComboBox>

// A pick list of months shown as "Jan-2024". Typing is not free text: a month is chosen
// from the list, so no form ever gets a month it cannot mean.
class MonthPicker : public QComboBox
{
    Q_OBJECT
public:
    explicit MonthPicker(QWidget *parent = nullptr);

    // Lists the months given, newest last, and selects selected (the last one when it is
    // not in the list).
    void setMonths(const QList<Month> &months, const Month &selected = {});
    // Lists every month from first to last.
    void setRange(const Month &first, const Month &last, const Month &selected = {});
    QList<Month> months() const;

    // The chosen month; invalid when the list is empty.
    Month month() const;
    // False when month is not in the list (the choice is left as it was).
    bool setMonth(const Month &month);

Q_SIGNALS:
    void monthChanged(const Month &month);
};
