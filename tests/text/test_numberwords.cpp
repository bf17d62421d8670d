/*
 * Pins the exact text of NumberToText and NumberToTextYear, and the results of ReplaceAll. Both
 * number functions spell an amount in crores, lacs, thousands and hundreds, then put the paisa
 * after "and". Expected strings keep their trailing and doubled spaces and the over-limit message
 * exactly as returned, so any change in spacing or wording fails here. The year variant differs
 * from the plain one only in the spaces it leaves for empty parts, as the one, zero, paisa and
 * twenty rows show. The overload test checks that ints, 64-bit ints and doubles give the same text
 * as the matching string.
 */
#include "core/text/NumberWords.h"

#include <QTest>

class TestNumberWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void numericOverloads();
    void replaceAll_data();
    void replaceAll();
};

void TestNumberWords::words_data()
{
    QTest::addColumn<bool>("year");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("expected");

    // year chooses NumberToTextYear instead of NumberToText; the number goes in as text.
    const auto row = [](const char *name, bool year, const char *number, const char *expected) {
        QTest::newRow(name) << year << QString::fromLatin1(number) << QString::fromLatin1(expected);
    };
    // 1234567 groups from the right as 12 | 34 | 567: twelve lacs, thirty four thousand, five
    // hundred sixty seven.
    row("lacs and thousands", false, "1234567",
        "Twelve Lacs Thirty Four Thousand Five Hundred Sixty Seven");
    row("teen group 1", false, "2010", "Two Thousand Ten");
    row("single digit group 1", false, "2005", "Two Thousand Five");
    // A single decimal digit is read as tens of paisa: .5 gives Fifty, while .05 gives Five.
    row("paisa from one decimal", false, "1234.5",
        "One Thousand Two Hundred Thirty Four and Fifty ");
    row("one lac is plural", false, "100000", "One Lacs ");
    row("one crore", false, "10000000", "One Crores ");
    row("two-digit groups", false, "1010101", "Ten Lacs Ten Thousand One Hundred One");
    row("one", false, "1", "One  ");
    // Zero leaves only spacing: two spaces here, one in the year variant.
    row("zero", false, "0", "  ");
    // 10^9, the first number with ten integer digits, is over the limit. 999999999.99 is the
    // largest number accepted, and a third decimal digit goes over even when the amount is smaller
    // than 10^9, as in 999999999.991.
    row("over the limit", false, "1000000000", "Digit excced Maximum limit");
    row("largest accepted", false, "999999999.99",
        "Ninety Nine Crores Ninety Nine Lacs Ninety Nine Thousand Nine Hundred Ninety Nine"
        " and Ninety Nine");
    row("just over the limit", false, "999999999.991", "Digit excced Maximum limit");
    row("paisa below ten", false, "12.05", "Twelve and Five");
    // Paisa of zero add no "and" part.
    row("zero paisa", false, "12.00", "Twelve");
    // With no rupees, the empty groups still leave their spaces before "and One".
    row("paisa one", false, "0.01", "   and One  ");
    row("eleven", false, "11", "Eleven");
    row("twenty", false, "20", "Twenty ");
    row("ninety nine", false, "99", "Ninety Nine");
    row("hundred", false, "100", "One Hundred ");
    row("hundred five", false, "105", "One Hundred Five");
    // Spaces around the number are ignored, giving the same text as "2010".
    row("surrounding spaces", false, " 2010 ", "Two Thousand Ten");
    // A minus sign adds a leading "Minus".
    row("negative", false, "-5", "Minus Five");

    row("year", true, "1987", "One Thousand Nine Hundred Eighty Seven");
    row("year ninety nine", true, "99", "Ninety Nine");
    row("year one", true, "1", "One ");
    row("year zero", true, "0", " ");
    row("year paisa one", true, "0.01", "  and One ");
    row("year twenty", true, "20", "Twenty ");
    row("year over the limit", true, "1000000000", "Digit excced Maximum limit");
}

void TestNumberWords::words()
{
    QFETCH(bool, year);
    QFETCH(QString, number);
    QFETCH(QString, expected);
    QCOMPARE(year ? NumberToTextYear(number) : NumberToText(number), expected);
}

// Numbers go through their plain text, never an exponent or a fixed two decimals.
void TestNumberWords::numericOverloads()
{
    // The double 1234.5 must give the same text as the string "1234.5".
    QCOMPARE(NumberToText(1234.5),
             QStringLiteral("One Thousand Two Hundred Thirty Four and Fifty "));
    QCOMPARE(NumberToText(100000.0), QStringLiteral("One Lacs "));
    // 1e9 as a double must reach the limit check as 1000000000.
    QCOMPARE(NumberToText(1e9), QStringLiteral("Digit excced Maximum limit"));
    QCOMPARE(NumberToText(qint64(1234567)),
             QStringLiteral("Twelve Lacs Thirty Four Thousand Five Hundred Sixty Seven"));
    // The int 1 gives the same doubled trailing space as the text "1".
    QCOMPARE(NumberToText(1), QStringLiteral("One  "));
    QCOMPARE(NumberToTextYear(2005), QStringLiteral("Two Thousand Five"));
    // The double 0.0 takes the same zero path as the text "0" in the year variant.
    QCOMPARE(NumberToTextYear(0.0), QStringLiteral(" "));
}

void TestNumberWords::replaceAll_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("expected");

    // Every match is replaced, left to right and case-sensitively, and a replacement can be empty.
    QTest::newRow("space") << "Urdu Lit."
                           << " "
                           << "_"
                           << "Urdu_Lit.";
    QTest::newRow("to empty") << "Urdu_Lit."
                              << "."
                              << ""
                              << "Urdu_Lit";
    QTest::newRow("every occurrence") << "a b c"
                                      << " "
                                      << ""
                                      << "abc";
    QTest::newRow("case-sensitive") << "aAa"
                                    << "a"
                                    << "b"
                                    << "bAb";
    // The first match takes characters 0 and 1, leaving one a: "aaa" becomes "ba", not "bb".
    QTest::newRow("non-overlapping") << "aaa"
                                     << "aa"
                                     << "b"
                                     << "ba";
    // Inserted text is not searched again, so a replacement that holds find does not loop: "ab"
    // becomes "aab".
    QTest::newRow("replacement holds find") << "ab"
                                            << "a"
                                            << "aa"
                                            << "aab";
    // An empty find changes nothing; nothing is inserted between the characters.
    QTest::newRow("empty find") << "abc"
                                << ""
                                << "x"
                                << "abc";
    QTest::newRow("same replacement") << "abc"
                                      << "b"
                                      << "b"
                                      << "abc";
    QTest::newRow("empty source") << ""
                                  << "a"
                                  << "b"
                                  << "";
}

void TestNumberWords::replaceAll()
{
    QFETCH(QString, source);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, expected);
    QCOMPARE(ReplaceAll(source, find, replacement), expected);
}

QTEST_GUILESS_MAIN(TestNumberWords)
#include "test_numberwords.moc"
