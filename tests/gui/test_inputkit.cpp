/*
 * Checks the input widgets and helpers that forms build on: money parsing, the money, number and
 * date boxes, the month and class-section pickers, and Enter-key navigation. Most cases are
 * data-driven: a _data slot fills a table of rows, and the matching slot runs once per row and
 * fetches its columns with QFETCH. Text reaches the boxes through typeInto as real key clicks, so
 * any filtering or validation that runs on keystrokes runs here too. Each slot builds its own
 * widgets, so no state carries from one case to the next.
 */
#include "core/Money.h"
#include "core/gui/ClassSectionPicker.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/MonthPicker.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <optional>

// QTest::addColumn and QFETCH need the optional amount registered as a metatype, or the tables
// with an Amount column do not compile.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {
using Amount = std::optional<qint64>;
const Amount None = std::nullopt;

// Types text into a fresh box the way a person does, key by key.
template<typename Box> void typeInto(Box &box, const QString &text)
{
    // Clearing first makes each row start from an empty box instead of adding to earlier text.
    box.clear();
    QTest::keyClicks(&box, text);
}
} // namespace

class TestInputKit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Only plain ASCII digits are amounts: surrounding spaces and a ".00" tail are tolerated, but
    // signs, commas, real fractions, exponents, non-ASCII digits and anything past MaxMoney give
    // no value. The top row ties MaxMoney to twelve nines, so "1000000000000" is the first length
    // refused.
    void parseMoneyTakesOnlyAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Amount>("expected");
        QTest::newRow("plain") << "1500" << Amount(1500);
        QTest::newRow("thousands commas") << "1,000" << None;
        QTest::newRow("two decimals of nothing") << " 250.00 " << Amount(250);
        QTest::newRow("zero") << "0" << Amount(0);
        QTest::newRow("top of range") << "999999999999" << Amount(MaxMoney);
        QTest::newRow("letter O for zero") << "15OO" << None;
        QTest::newRow("empty") << "" << None;
        QTest::newRow("negative") << "-50" << None;
        QTest::newRow("plus sign") << "+50" << None;
        QTest::newRow("fraction") << "10.50" << None;
        QTest::newRow("NaN") << "NaN" << None;
        QTest::newRow("infinity") << "inf" << None;
        QTest::newRow("exponent") << "1e9" << None;
        QTest::newRow("past the range") << "1000000000000" << None;
        QTest::newRow("huge") << "99999999999999999999999" << None;
        QTest::newRow("misplaced commas") << "15,00" << None;
        QTest::newRow("SQL text") << "1; DROP TABLE MonthFee" << None;
        QTest::newRow("Urdu digits") << QString::fromUtf8("۱۵۰۰") << None;
        QTest::newRow("Urdu words") << QString::fromUtf8("پندرہ سو") << None;
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٥٠٠") << None;
    }
    void parseMoneyTakesOnlyAmounts()
    {
        QFETCH(QString, text);
        QFETCH(Amount, expected);
        QCOMPARE(parseMoney(text), expected);
    }

    // What a person types into each box and what the form then gets.
    void moneyBoxKeepsWhatWasTypedAndRefusesIt_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("required");
        QTest::addColumn<Amount>("value");
        // An empty box reads as 0 unless it is required, and then it has no value; any non-digit,
        // even a letter O among digits, leaves no value while the typed text is kept as it was.
        QTest::newRow("digits") << "1500" << false << Amount(1500);
        QTest::newRow("letters O") << "15OO" << false << None;
        QTest::newRow("letters only") << "abc" << false << None;
        QTest::newRow("empty, optional") << "" << false << Amount(0);
        QTest::newRow("empty, required") << "" << true << None;
        QTest::newRow("negative") << "-5" << false << None;
    }
    void moneyBoxKeepsWhatWasTypedAndRefusesIt()
    {
        QFETCH(QString, typed);
        QFETCH(bool, required);
        QFETCH(Amount, value);
        MoneyBox box;
        // The object name becomes the field name reported in a refusal, as checked below.
        box.setObjectName("amount");
        box.setRequired(required);
        typeInto(box, typed);
        QCOMPARE(box.text(), typed); // nothing dropped silently
        QCOMPARE(box.value(), value);
        // check gives a refusal exactly when there is no value, carrying the field's object name,
        // the title passed in and a non-empty explanation.
        const Refused r = box.check("Save");
        QCOMPARE(r.has_value(), !value.has_value());
        if (r) {
            QCOMPARE(r->field, QStringLiteral("amount"));
            QCOMPARE(r->title, QStringLiteral("Save"));
            QVERIFY(!r->text.isEmpty());
        }
        // the box shows the refusal while it is typed, not only at saving
        QCOMPARE(box.property("acceptable").toBool() || typed.isEmpty(),
                 value.has_value() || typed.isEmpty());
        // The tooltip holds the reason and is present only while non-empty typed text has no
        // value.
        QCOMPARE(box.toolTip().isEmpty(), value.has_value() || typed.isEmpty());
    }

    void numberBoxHoldsItsRange_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Amount>("value");
        QTest::newRow("inside") << "30" << Amount(30);
        QTest::newRow("lowest") << "1" << Amount(1);
        QTest::newRow("past the top") << "32" << None;
        QTest::newRow("below") << "0" << None;
        QTest::newRow("letters") << "3l" << None;
        QTest::newRow("empty gives the minimum") << "" << Amount(1);
    }
    // With a range of 1 to 31, empty text reads as the minimum 1, so only numbers outside the
    // range or letters such as "3l" are unacceptable.
    void numberBoxHoldsItsRange()
    {
        QFETCH(QString, typed);
        QFETCH(Amount, value);
        NumberBox box;
        box.setRange(1, 31);
        typeInto(box, typed);
        QCOMPARE(box.value(), value);
        // value() and isAcceptable() agree: a typed 32 or 0 lies outside 1..31 and gives no value.
        QCOMPARE(box.isAcceptable(), value.has_value());
    }

    void dateBoxTakesTheDateAsDisplayed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // Accepted forms are day, month name and year in any letter case and with a one-digit day,
        // day-first slashes (02/01/2020 is 2 January), and ISO; a date that does not exist, such
        // as 31 February, gives a null QDate.
        QTest::newRow("as displayed") << "01-Jan-2020" << QDate(2020, 1, 1);
        QTest::newRow("lower case month") << "15-mar-2021" << QDate(2021, 3, 15);
        QTest::newRow("one-digit day") << "5-Feb-2019" << QDate(2019, 2, 5);
        QTest::newRow("day first with slashes") << "02/01/2020" << QDate(2020, 1, 2);
        QTest::newRow("ISO") << "2020-12-31" << QDate(2020, 12, 31);
        QTest::newRow("no such day") << "31-Feb-2020" << QDate();
        QTest::newRow("letters") << "tomorrow" << QDate();
        QTest::newRow("empty") << "" << QDate();
    }
    void dateBoxTakesTheDateAsDisplayed()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        DateBox box;
        typeInto(box, typed);
        QCOMPARE(box.date(), date);
        QCOMPARE(box.check("Date").has_value(), !date.isValid()); // a date box is required
        if (date.isValid()) {
            // Setting the date and parsing the text it displays must give back the same date, so
            // the display format is one that parse accepts.
            box.setDate(date);
            QCOMPARE(DateBox::parse(box.text()), date); // shown text reads back the same
        }
    }

    void dateBoxStepsWithArrowsInsideItsRange()
    {
        DateBox box;
        // The range is two days, so the first Up moves from 1 to 2 January and the second stays on
        // the upper bound instead of passing or wrapping.
        box.setDateRange(QDate(2020, 1, 1), QDate(2020, 1, 2));
        box.setDate(QDate(2020, 1, 1));
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(box.date(), QDate(2020, 1, 2));
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(box.date(), QDate(2020, 1, 2));
        // setDate still takes a date before the range, but the box then reports it as not
        // acceptable.
        box.setDate(QDate(2019, 12, 31));
        QVERIFY(!box.isAcceptable());
    }

    void monthPickerListsAndSelects()
    {
        MonthPicker p;
        // November 2023 to February 2024 inclusive is 4 months, with December preselected.
        p.setRange(Month(2023, 11), Month(2024, 2), Month(2023, 12));
        QCOMPARE(p.count(), 4);
        QCOMPARE(p.month(), Month(2023, 12));
        // A month that is not listed is refused with false and leaves the current selection alone.
        QVERIFY(!p.setMonth(Month(2025, 1)));
        QCOMPARE(p.month(), Month(2023, 12));
        QVERIFY(p.setMonth(Month(2024, 2)));
        QCOMPARE(p.currentText(), QStringLiteral("Feb-2024"));
        p.setMonths({Month(2024, 1)}, Month(2030, 1)); // unknown selection: the last
        QCOMPARE(p.month(), Month(2024, 1));
        // An empty list leaves nothing selected, so month() is invalid.
        p.setMonths({});
        QVERIFY(!p.month().isValid());
    }

    void classSectionPickerFollowsTheClass()
    {
        ClassSectionPicker p;
        const QHash<int, QStringList> sections{{1, {"A", "B"}}, {2, {"Rose"}}};
        // The first loader gives the classes and the second gets a class key and gives that
        // class's sections. This one numbers sections from the class key times 10, so class 1 has
        // A=11 and B=12 and class 2 has Rose=21.
        p.setSource(
            [] {
                return QList<ClassSectionPicker::Choice>{{1, "One"}, {2, "Two"}};
            },
            [&](const QVariant &c) {
                QList<ClassSectionPicker::Choice> out;
                int k = c.toInt() * 10;
                for (const QString &s : sections.value(c.toInt()))
                    out.append({++k, s});
                return out;
            });
        // After setSource the first class is selected and its sections are loaded, hence two
        // entries.
        QCOMPARE(p.classKey().toInt(), 1);
        QCOMPARE(p.sectionBox()->count(), 2);
        // Selecting class 2 with section 21 reloads the section box for that class before picking
        // Rose.
        QVERIFY(p.select(2, 21));
        QCOMPARE(p.sectionBox()->currentText(), QStringLiteral("Rose"));
        // A failed selection returns false and keeps class 1, whether the class is unknown or the
        // section belongs to another class.
        QVERIFY(!p.select(3));
        QVERIFY(!p.select(1, 21)); // 21 is a section of class 2
        QCOMPARE(p.classKey().toInt(), 1);

        // The trailing true puts an "All" entry first; its key is null and it is the one selected.
        p.setSource(
            [] {
                return QList<ClassSectionPicker::Choice>{{1, "One"}};
            },
            [](const QVariant &) { return QList<ClassSectionPicker::Choice>{}; }, true);
        QVERIFY(p.classKey().isNull()); // "All"
        QCOMPARE(p.classBox()->itemText(0), QStringLiteral("All"));
    }

    void enterMovesToTheNextFieldButLeavesOwnActions()
    {
        // Enter moves focus forward from a money box, a combo box and a check box, but a line edit
        // with its own Enter action keeps focus and runs that action.
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *first = new MoneyBox(&form);
        auto *second = new QComboBox(&form);
        auto *third = new QLineEdit(&form);
        auto *check = new QCheckBox("x", &form);
        auto *button = new QPushButton("Save", &form);
        for (QWidget *w : {static_cast<QWidget *>(first), static_cast<QWidget *>(second),
                           static_cast<QWidget *>(third), static_cast<QWidget *>(check),
                           static_cast<QWidget *>(button)})
            layout->addWidget(w);
        bool ran = false;
        // The field's own action is set before navigation is installed, and the checks below show
        // that it wins over moving focus.
        FormKit::onEnter(third, [&] { ran = true; });
        EnterNavigation::install(&form);
        form.show();
        QApplication::setActiveWindow(&form);
        // Key focus only works in an active window, so the test waits for activation before
        // sending keys.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        first->setFocus();
        QTest::keyClick(first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Enter);
        QCOMPARE(QApplication::focusWidget(), third);
        QTest::keyClick(third, Qt::Key_Return); // its own action, focus stays
        QVERIFY(ran);
        QCOMPARE(QApplication::focusWidget(), third);
        check->setFocus();
        // From the check box, Enter moves on to the button.
        QTest::keyClick(check, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button);
    }
};

QTEST_MAIN(TestInputKit)
#include "test_inputkit.moc"
