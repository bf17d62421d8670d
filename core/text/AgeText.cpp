/*
 * Writes the gap between a birth date and a day as years, months and days, borrowing a month or a
 * year whenever a lower unit comes out negative.
 */
#include "AgeText.h"

QString AgeText(const QDate &dateOfBirth, const QDate &today)
{
    if (!dateOfBirth.isValid() || !today.isValid() || dateOfBirth > today)
        return QString();
    // For example, born day 20 of month 5, today day 10 of month 3 thirteen calendar years later:
    // days -10 become 20 and months -2 become -3, then months 9 and years 12, giving "12y-9m-20d".
    int years = today.year() - dateOfBirth.year();
    int months = today.month() - dateOfBirth.month();
    int days = today.day() - dateOfBirth.day();
    // A borrowed month is always 30 days, whatever the calendar month's length.
    if (days < 0) {
        --months;
        days += 30;
    }
    if (months < 0) {
        --years;
        months += 12;
    }
    return QStringLiteral("%1y-%2m-%3d").arg(years).arg(months).arg(days);
}

QString AgeText(const QDate &dateOfBirth)
{
    return AgeText(dateOfBirth, QDate::currentDate());
}
