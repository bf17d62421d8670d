/*
 * Table-driven checks of AgeText, which gives the age between two dates as "Ny-Nm-Nd", borrowing a
 * year for a negative month and a 30-day month for a negative day, and an empty string for a birth
 * after today or an invalid date.
 */
#include "core/text/AgeText.h"

#include <QTest>

class TestAgeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void age_data();
    void age();
};

void TestAgeText::age_data()
{
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    QTest::newRow("month borrowed into year")
        << QDate(2014, 4, 30) << QDate(2026, 3, 31) << "11y-11m-1d";
    // Traced: years 2026-2025=1, months 3-1=2, days 5-20=-15. The negative day borrows a month
    // counted as 30 days, not February's 28: 1m and -15+30=15d.
    QTest::newRow("30-day month") << QDate(2025, 1, 20) << QDate(2026, 3, 5) << "1y-1m-15d";
    QTest::newRow("day and month borrowed")
        << QDate(2020, 3, 31) << QDate(2026, 3, 1) << "5y-11m-0d";
    QTest::newRow("born today") << QDate(2026, 3, 5) << QDate(2026, 3, 5) << "0y-0m-0d";
    QTest::newRow("birthday") << QDate(2014, 3, 5) << QDate(2026, 3, 5) << "12y-0m-0d";
    QTest::newRow("after today") << QDate(2026, 3, 6) << QDate(2026, 3, 5) << "";
    QTest::newRow("invalid date") << QDate() << QDate(2026, 3, 5) << "";
    QTest::newRow("impossible date") << QDate(2014, 2, 30) << QDate(2026, 3, 5) << "";
}

void TestAgeText::age()
{
    QFETCH(QDate, birth);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    QCOMPARE(AgeText(birth, today), expected);
}

QTEST_GUILESS_MAIN(TestAgeText)
#include "test_agetext.moc"
