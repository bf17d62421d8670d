#pragma once

#include <QDate>
#include <QString>

// A calendar month as the office writes it: "Jan-2024". Fee, salary and attendance months
// all use this text.
class Month
{
public:
    Month() = default;
    Month(int year, int month);
    static Month fromDate(const QDate &date);
    // Accepts "Jan-2024" (any letter case); an invalid Month otherwise.
    static Month parse(const QString &text);

    bool isValid() const { return m_year > 0 && m_month >= 1 && m_month <= 12; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    QString toString() const;
    // "Jan", "Feb", ...: the month part, as the per-session summary columns are named.
    QString shortName() const;
    static QString shortName(int month);

    Month next() const;
    Month previous() const;
    int dayCount() const;
    QDate firstDay() const { return QDate(m_year, m_month, 1); }
    QDate lastDay() const { return QDate(m_year, m_month, dayCount()); }
    QDate day(int d) const { return QDate(m_year, m_month, d); }

    friend bool operator==(const Month &a, const Month &b) = default;
    friend auto operator<=>(const Month &a, const Month &b) = default;

private:
    int m_year = 0;
    int m_month = 0;
};
