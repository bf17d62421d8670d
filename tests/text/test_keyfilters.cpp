/*
 * Checks the key filters. Each filter is a factory that returns a QValidator. The table tests call
 * validate() on strings, and a result other than Invalid counts as accepted, so Intermediate
 * passes too. The other two tests put the filters on real line edits, covering typed keys, pasted
 * text, Enter, and Enter moving focus along the tab order.
 */
#include "core/gui/KeyFilters.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QValidator>
#include <memory>

using Filter = QValidator *(*)(QObject *);
// Registers the factory function pointer as a metatype so it can be a QTest data column and come
// back through QFETCH.
Q_DECLARE_METATYPE(Filter)

class TestKeyFilters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filters_data();
    void filters();
    void typingAndPasting();
    void enterMovesToNextField();
};

void TestKeyFilters::filters_data()
{
    QTest::addColumn<Filter>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");

    const auto row = [](const char *name, Filter f, const QString &text, bool accepted) {
        QTest::newRow(name) << f << text << accepted;
    };
    // An empty text passes, so a field can always be cleared.
    row("digits: empty", DigitsOnly, QString(), true);
    row("digits: digits", DigitsOnly, QStringLiteral("0123456789"), true);
    row("digits: letter", DigitsOnly, QStringLiteral("12a"), false);
    row("digits: point", DigitsOnly, QStringLiteral("1.5"), false);
    row("digits: minus", DigitsOnly, QStringLiteral("-1"), false);
    row("digits: space", DigitsOnly, QStringLiteral("1 2"), false);
    // U+0661 is a Unicode decimal digit, yet it is refused.
    row("digits: arabic-indic digit", DigitsOnly, QString(QChar(0x0661)), false);

    row("safe: name", SafeTextKey, QStringLiteral("Ali Khan (Jr.) - 2nd #5"), true);
    // Each character is tried after "ab", so the row fails on that character alone; addRow puts
    // the character into the row name.
    for (const char *c : {"'", "*", "&", ";", ":", "\"", "/", ","}) {
        QTest::addRow("safe: %s", c)
            << Filter(SafeTextKey) << QStringLiteral("ab") + QLatin1String(c) << false;
    }

    row("marks: digits", MarksKey, QStringLiteral("75"), true);
    // The only letter accepted here is capital A; a small a or another capital is refused.
    row("marks: absent", MarksKey, QStringLiteral("A"), true);
    row("marks: small a", MarksKey, QStringLiteral("a"), false);
    row("marks: other capital", MarksKey, QStringLiteral("B"), false);
    row("marks: point", MarksKey, QStringLiteral("7.5"), false);

    row("letters: name", LettersOnly, QStringLiteral("Ali Raza zZ"), true);
    row("letters: digit", LettersOnly, QStringLiteral("Ali2"), false);
    row("letters: point", LettersOnly, QStringLiteral("M. Ali"), false);
    // A letter with an accent is refused, while plain letters and spaces pass.
    row("letters: accented", LettersOnly, QStringLiteral("Jos\u00e9"), false);

    row("date: space", DateKey, QStringLiteral("12 03"), false);
    row("date: dashes", DateKey, QStringLiteral("12-03-2026"), true);
    row("date: points and slashes", DateKey, QStringLiteral("12.03/2026"), true);
    row("date: comma", DateKey, QStringLiteral("12,03"), false);
    row("date: letter", DateKey, QStringLiteral("12-Mar"), false);
}

void TestKeyFilters::filters()
{
    QFETCH(Filter, filter);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    // The validator is made with no parent, so the unique_ptr owns and deletes it. pos is needed
    // by validate's signature and is not checked.
    std::unique_ptr<QValidator> validator(filter(nullptr));
    int pos = 0;
    QCOMPARE(validator->validate(text, pos) != QValidator::Invalid, accepted);
}

// On a line edit a refused key is dropped and a paste with a refused character is refused
// whole; Enter still reaches the field.
void TestKeyFilters::typingAndPasting()
{
    QLineEdit edit;
    // Parented to the edit, so it is deleted with it.
    edit.setValidator(DigitsOnly(&edit));
    QSignalSpy entered(&edit, &QLineEdit::returnPressed);

    // keyClicks sends 1, a and 2 as separate keys; the validator refuses the a, so only that key
    // is dropped.
    QTest::keyClicks(&edit, QStringLiteral("1a2"));
    QCOMPARE(edit.text(), QStringLiteral("12"));
    // insert() goes through the validator as a whole: "3x4" is refused entirely, not trimmed to
    // "34".
    edit.insert(QStringLiteral("3x4"));
    QCOMPARE(edit.text(), QStringLiteral("12"));
    edit.insert(QStringLiteral("34"));
    QCOMPARE(edit.text(), QStringLiteral("1234"));
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("123"));
    // Return is not text, so the validator does not stop it, and returnPressed fires once.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
}

void TestKeyFilters::enterMovesToNextField()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *first = new QLineEdit(&window);
    auto *skipped = new QLineEdit(&window);
    auto *second = new QLineEdit(&window);
    auto *third = new QLineEdit(&window);
    for (QLineEdit *e : {first, skipped, second, third})
        layout->addWidget(e);
    // The form's tab order, not the creation order, decides; a disabled field is passed over.
    QWidget::setTabOrder(first, second);
    QWidget::setTabOrder(second, skipped);
    QWidget::setTabOrder(skipped, third);
    skipped->setEnabled(false);
    // Only the fields that receive Enter are given EnterToTab; where focus goes next comes from
    // the tab order set above.
    EnterToTab(first);
    EnterToTab(second);
    QSignalSpy entered(first, &QLineEdit::returnPressed);

    window.show();
    window.activateWindow();
    // setFocus and hasFocus depend on an active window, so the test waits for the window system to
    // activate it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    QVERIFY(first->hasFocus());

    QTest::keyClicks(first, QStringLiteral("ab"));
    QCOMPARE(first->text(), QStringLiteral("ab"));
    // From first, the tab order leads straight to second. The count of 0 below shows that
    // EnterToTab takes the key, so returnPressed never fires.
    QTest::keyClick(first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), second);
    QCOMPARE(entered.count(), 0);

    // The keypad Enter carries KeypadModifier and is treated like Return. After second comes
    // skipped, which is disabled, so focus lands on third.
    QTest::keyClick(second, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), third);
}

QTEST_MAIN(TestKeyFilters)
#include "test_keyfilters.moc"
