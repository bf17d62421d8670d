#include "Month.h"

#include <array>

namespace {
const std::array<const char *, 12> kNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
}

Month::Month(int year, int month) : m_year(year), m_month(month)
{
}

Month Month::fromDate(const QDate &date)
{
    return date.isValid() ? Month(date.year(), date.month()) : Month();
}

Month Month::parse(const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() != 8 || t.at(3) != QLatin1Char('-'))
        return {};
    bool ok = false;
    const int year = t.mid(4).toInt(&ok);
    if (!ok || year < 1900)
        return {};
    for (int i = 0; i < 12; ++i) {
        if (t.left(3).compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0)
            return Month(year, i + 1);
    }
    return {};
}

QString Month::shortName(int month)
{
    return (month >= 1 && month <= 12) ? QString::fromLatin1(kNames[month - 1]) : QString();
}

QString Month::shortName() const
{
    return shortName(m_month);
}

QString Month::toString() const
{
    return isValid() ? shortName() + QLatin1Char('-') + QString::number(m_year) : QString();
}

Month Month::next() const
{
    return m_month == 12 ? Month(m_year + 1, 1) : Month(m_year, m_month + 1);
}

Month Month::previous() const
{
    return m_month == 1 ? Month(m_year - 1, 12) : Month(m_year, m_month - 1);
}

int Month::dayCount() const
{
    return isValid() ? QDate(m_year, m_month, 1).daysInMonth() : 0;
}
