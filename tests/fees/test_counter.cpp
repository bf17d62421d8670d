/*
 * Tests the fee counter: parsing of typed amounts, CounterDesk's checking and taking of payments
 * and corrections, the CounterRules totals, the SMS number rule and SMS text, the report requests
 * behind receipts, and student lookup, search and browsing. makeSchool builds the same school for
 * each test and data row, with April generated and two students in sibling group 9. A check method
 * returns a Refused value naming the offending field, and the matching action throws a Refusal
 * with that field. The tests compare database fingerprints to show that a refusal wrote nothing.
 */
#include "FeeFixture.h"

#include "core/Refusal.h"
#include "fees/CounterDesk.h"
#include "fees/CounterRules.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeHeads.h"
#include "fees/FeeReportRequests.h"

#include <QTest>

namespace {

// Class 1 pays 1000 a month; Elder Khan and Younger Khan are a sibling group, Alone Raza is
// not in one. April is generated.
void makeSchool(FeeSchool &s)
{
    s.addClass(1, 1000);
    s.addStudent(1, "Elder Khan", 1);
    s.addStudent(2, "Younger Khan", 1);
    s.addStudent(3, "Alone Raza", 1);
    // Gives student 3 an FName value. Search finds it only when its second argument is true, while
    // a plain name search does not.
    s.db->exec(QStringLiteral("UPDATE Student SET FName = 'Imran Raza' WHERE STID = 3"));
    // Students 1 and 2 share group 9 and student 3 stays out, so the sibling reports list only 1
    // and 2.
    s.db->exec(QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES (1, 9), (2, 9)"));
    GenerationRequest r;
    r.month = Month(2025, 4);
    r.criteria.dueDate = QDate(2025, 4, 10);
    QVERIFY(generateFees(*s.db, *s.session, r).ok());
}

// The receipt number defaults to "7", so a test names it only when it checks it.
TypedPayment typed(qint64 stid, const QString &amount, const QString &receiptNo = "7")
{
    TypedPayment p;
    p.stid = stid;
    p.amount = amount;
    p.receiptNo = receiptNo;
    return p;
}

} // namespace

class TestCounter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void typedAmounts_data()
    {
        QTest::addColumn<QString>("typed");
        // -1 marks a refusal, since the test compares parseAmount's result with value_or(-1).
        QTest::addColumn<qint64>("value"); // -1: refused
        QTest::newRow("digits") << "1500" << qint64(1500);
        QTest::newRow("spaces around") << " 700 " << qint64(700);
        QTest::newRow("zero") << "0" << qint64(0);
        // Twelve nines is the largest accepted amount and equals FeeHeads::MaxAmount; one more
        // digit is refused, not clamped.
        QTest::newRow("largest") << "999999999999" << FeeHeads::MaxAmount;
        QTest::newRow("past the largest") << "1000000000000" << qint64(-1);
        QTest::newRow("huge") << "99999999999999999999999" << qint64(-1);
        // Of these rows, only plain ASCII digits, with or without surrounding spaces, pass. Signs,
        // exponents, decimals, inner spaces, hex, text after a number and non-ASCII digits are all
        // expected to be refused.
        QTest::newRow("letter O for zero") << "15OO" << qint64(-1);
        QTest::newRow("NaN") << "NaN" << qint64(-1);
        QTest::newRow("infinity") << "inf" << qint64(-1);
        QTest::newRow("exponent") << "1e3" << qint64(-1);
        QTest::newRow("decimal") << "15.5" << qint64(-1);
        QTest::newRow("negative") << "-500" << qint64(-1);
        QTest::newRow("plus sign") << "+500" << qint64(-1);
        QTest::newRow("hex") << "0x10" << qint64(-1);
        QTest::newRow("inner space") << "1 500" << qint64(-1);
        QTest::newRow("empty") << "" << qint64(-1);
        QTest::newRow("blank") << "   " << qint64(-1);
        QTest::newRow("SQL") << "1; DELETE FROM MonthFee" << qint64(-1);
        QTest::newRow("Urdu digits") << QString::fromUtf8("۱۵۰۰") << qint64(-1);
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("١٥٠٠") << qint64(-1);
        QTest::newRow("full-width digits") << QString::fromUtf8("１５００") << qint64(-1);
        QTest::newRow("Urdu letters") << QString::fromUtf8("پندرہ سو") << qint64(-1);
    }

    void typedAmounts()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, value);
        const std::optional<qint64> parsed = FeeHeads::parseAmount(typed);
        QCOMPARE(parsed.value_or(-1), value);
    }

    // Whatever reaches the counter's boxes is refused before anything is written, with the
    // focus sent to the box that holds it.
    void hostileEntriesWriteNothing_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        // Each hostile text is tried in the amount box, and unless it is empty also in the receipt
        // number and discount boxes. An empty head box is accepted elsewhere, so it is not hostile
        // there.
        for (const char *text : {"15OO", "NaN", "-700", "", "1000000000000",
                                 "700; DROP TABLE "
                                 "RecDetail",
                                 "۷۰۰", "سات سو"}) {
            const QString t = QString::fromUtf8(text);
            QTest::newRow(qPrintable("amount " + t)) << "amount" << t << "amount";
            if (!t.isEmpty())
                QTest::newRow(qPrintable("receipt " + t)) << "receiptNo" << t << "receiptNo";
            if (!t.isEmpty())
                QTest::newRow(qPrintable("discount " + t)) << "Disc" << t << "Disc";
        }
        // Zero parses as an amount, yet a payment of 0 is still refused on the amount field.
        QTest::newRow("zero amount") << "amount"
                                     << "0"
                                     << "amount";
    }

    void hostileEntriesWriteNothing()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, field);
        FeeSchool s;
        makeSchool(s);
        CounterDesk desk(*s.db, *s.session);
        TypedPayment p = ::typed(1, "700");
        // A valid 700 payment with every head at 0, so only the one box set below can cause the
        // refusal.
        p.heads = {{"OtherF", "0"}, {"StatF", "0"}, {"LtFine", "0"}, {"Disc", "0"}};
        if (box == "amount")
            p.amount = typed;
        else if (box == "receiptNo")
            p.receiptNo = typed;
        else
            p.heads[box] = typed;
        const QByteArray before = s.fingerprint();
        const Refused checked = desk.checkPayment(p);
        QVERIFY(checked.has_value());
        QCOMPARE(checked->field, field);
        // pay must refuse by itself, without relying on checkPayment having been called; reaching
        // QFAIL means the payment went through.
        try {
            desk.pay(p);
            QFAIL("the payment was taken");
        } catch (const Refusal &r) {
            QCOMPARE(r.field, field);
        }
        // Compared after both calls, so neither the check nor the refused payment may have written
        // anything.
        QCOMPARE(s.fingerprint(), before);
    }

    void typedPaymentIsTaken()
    {
        FeeSchool s;
        makeSchool(s);
        CounterDesk desk(*s.db, *s.session);
        TypedPayment p = typed(1, " 600 ", "4711");
        // The padded amount is taken as 600, and the empty LtFine box counts as no late fine
        // rather than a refusal.
        p.heads = {{"OtherF", "0"}, {"StatF", "50"}, {"LtFine", ""}, {"Disc", "0"}};
        QVERIFY(!desk.checkPayment(p));
        const PaymentResult r = desk.pay(p);
        QCOMPARE(r.amount, 600);
        QCOMPARE(s.value("Rec", 1, "Apr-2025"), 600);
        QCOMPARE(s.value("StatF", 1, "Apr-2025"), 50);
        // The balance is tuition 1000 plus the 50 stationery less the 600 received, which is 450.
        QCOMPARE(s.value("Bal", 1, "Apr-2025"), 1000 + 50 - 600);
        QCOMPARE(LookupValue(*s.db, "RecDetail", "RecNo", "STID = 1").toLongLong(), 4711);
    }

    void correctionIsCheckedFirst()
    {
        FeeSchool s;
        makeSchool(s);
        CounterDesk desk(*s.db, *s.session);
        TypedCorrection c;
        c.stid = 1;
        c.month = "Apr-2025";
        c.heads = {{"TutionF", "1000"}, {"Disc", "150"}};
        // A padded two-letter remark for the 150 discount is refused, on the DiscRem field.
        c.discRemark = " ab ";
        const QByteArray before = s.fingerprint();
        Refused r = desk.checkCorrection(c);
        QVERIFY(r);
        QCOMPARE(r->text, QString("Enter a valid Reason for discount Please."));
        QCOMPARE(r->field, QString("DiscRem"));
        // The letter O in place of zero is refused on the tuition box, and correct throws for the
        // same input.
        c.heads["TutionF"] = "1OOO";
        QCOMPARE(desk.checkCorrection(c)->field, QString("TutionF"));
        QVERIFY_THROWS_EXCEPTION(Refusal, desk.correct(c));
        // The tuition box still holds 1OOO here, yet the text is the on-roll refusal, so the roll
        // is checked before the boxes.
        s.db->exec("UPDATE Student SET ACT = 0 WHERE STID = 1");
        QCOMPARE(desk.checkCorrection(c)->text,
                 QString("The student is not on roll. Can not save."));
        // ACT is restored before the fingerprint comparison, because the fingerprint was taken
        // with the student on roll.
        s.db->exec("UPDATE Student SET ACT = 1 WHERE STID = 1");
        QCOMPARE(s.fingerprint(), before);

        c.heads["TutionF"] = "1000";
        c.discRemark = "Staff child";
        QVERIFY(!desk.checkCorrection(c));
        desk.correct(c);
        // The accepted correction lowers the balance by the discount: 1000 - 150 = 850.
        QCOMPARE(s.value("Disc", 1, "Apr-2025"), 150);
        QCOMPARE(s.value("Bal", 1, "Apr-2025"), 850);
    }

    void totals()
    {
        const CounterRules::Totals t =
            CounterRules::totals({{"TutionF", 1000}, {"OtherF", 50}, {"Disc", 150}}, 200, 300, 100);
        QCOMPARE(t.netTotal, 1100);
        QCOMPARE(t.netBalance, 800);
        QCOMPARE(t.balanceAfter, 700);
    }

    void smsNumberRule_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("sends");
        QTest::newRow("mobile") << "03001234567" << true;
        // Eleven characters with a space pass, while eleven digits starting 04 are refused, so a
        // leading 0 and the length alone do not decide.
        QTest::newRow("eleven with a space") << "0300 123456" << true;
        QTest::newRow("no leading 0") << "3001234567" << false;
        QTest::newRow("twelve digits") << "030012345678" << false;
        QTest::newRow("country code") << "+923001234567" << false;
        QTest::newRow("landline") << "04235761234" << false;
        QTest::newRow("empty") << "" << false;
    }

    void smsNumberRule()
    {
        QFETCH(QString, cell);
        QFETCH(bool, sends);
        QCOMPARE(CounterRules::isSmsNumber(cell), sends);
    }

    void smsText()
    {
        // The school code and the student name come out in capitals, and the new balance is
        // inserted as the text given.
        QCOMPARE(CounterRules::receiptSmsText("gps", 700, "Elder Khan", "Class 1", "300"),
                 QString("From: GPS. Fee amount of Rs. 700 is received in account of ELDER KHAN "
                         "Class :Class 1: New Balance=300"));
    }

    void receiptLayoutPerSchoolCode_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("layout");
        // Codes 11 and 17 have their own layouts; 0 and any other code fall back to
        // rptFeeReceipt1.
        QTest::newRow("0") << 0 << "rptFeeReceipt1";
        QTest::newRow("11") << 11 << "rptFeeReceipt11";
        QTest::newRow("17") << 17 << "rptFeeReceipt17";
        QTest::newRow("other") << 5 << "rptFeeReceipt1";
    }

    // The receipt's statement runs for the student, and for the whole group as the sibling
    // receipt; code 17 adds what is due after the due date, with the fine of Info row 10.
    void receiptLayoutPerSchoolCode()
    {
        QFETCH(int, code);
        QFETCH(QString, layout);
        FeeSchool s;
        makeSchool(s);
        s.session->SchoolCode = code;
        // With 10 stored there, code 17 is expected to show 1100 after the due date against a
        // balance of 1000.
        s.db->exec("UPDATE Info SET Valu2 = '10' WHERE SNO = 10");
        for (auto which : {FeeReportRequests::CounterReport::FeeReceipt,
                           FeeReportRequests::CounterReport::Sibling}) {
            const std::optional<ReportRequest> r =
                FeeReportRequests::counterReport(*s.db, *s.session, which, 1, "Apr-2025");
            QVERIFY(r);
            QCOMPARE(r->layout, layout);
            QCOMPARE(r->labels.value("LbFeeMonth").toString(),
                     QString("Fee for the month : Apr-2025"));
            // The request's SQL and binds are run as given, so the rows checked are exactly what
            // the report would print.
            SqlQuery q(*s.db, r->sql);
            q.exec(r->binds);
            QList<qint64> students;
            while (q.next()) {
                students << q.value("STID").toLongLong();
                QCOMPARE(q.value("Bal").toLongLong(), 1000);
                if (code == 17)
                    QCOMPARE(q.value("AFTDD").toDouble(), 1100.0);
            }
            // The sibling receipt lists both members of group 9 and the plain receipt only student
            // 1; student 3 appears in neither.
            const QList<qint64> expected = which == FeeReportRequests::CounterReport::Sibling
                                               ? QList<qint64>{1, 2}
                                               : QList<qint64>{1};
            QCOMPARE(students, expected);
        }
    }

    // What the report options print when there is nothing yet: no receipt, no admission fee,
    // no such student.
    void reportsWithNothingToPrint()
    {
        FeeSchool s;
        makeSchool(s);
        using FeeReportRequests::CounterReport;
        // Before any payment, the details and admission reports for student 1 have nothing to
        // print, and an unknown student has no receipt.
        QVERIFY(!FeeReportRequests::counterReport(*s.db, *s.session, CounterReport::Details, 1,
                                                  "Apr-2025"));
        QVERIFY(!FeeReportRequests::counterReport(*s.db, *s.session, CounterReport::Admission, 1,
                                                  "Apr-2025"));
        QVERIFY(!FeeReportRequests::counterReport(*s.db, *s.session, CounterReport::FeeReceipt, 999,
                                                  "Apr-2025"));
        QVERIFY(!FeeReportRequests::receipt(*s.db, 1, 1, "Apr-2025"));
        QVERIFY(!FeeReportRequests::siblingReceipt(*s.db, *s.session, 0, "5"));
        CounterDesk desk(*s.db, *s.session);
        TypedPayment p = typed(1, "500", "31");
        // Taking the payment as an admission fee makes the details, admission and receipt requests
        // all available.
        p.asAdmissionFee = true;
        desk.pay(p);
        QVERIFY(FeeReportRequests::counterReport(*s.db, *s.session, CounterReport::Details, 1,
                                                 "Apr-2025"));
        QVERIFY(FeeReportRequests::counterReport(*s.db, *s.session, CounterReport::Admission, 1,
                                                 "Apr-2025"));
        QVERIFY(FeeReportRequests::receipt(*s.db, 1, 1, "Apr-2025"));
    }

    // The ID box takes an ID of a student on roll or withdrawn, or a part of one name in any
    // case; the name loads that student.
    void studentLookupInAnyCase_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("found"); // 0: none
        QTest::newRow("ID") << "2" << qint64(2);
        QTest::newRow("withdrawn ID") << "3" << qint64(3);
        QTest::newRow("name in capitals") << "YOUNGER" << qint64(2);
        QTest::newRow("name in small letters") << "elder k" << qint64(1);
        QTest::newRow("withdrawn by name") << "alone" << qint64(3);
        // A name part that matches more than one student finds none, just like an unknown ID or
        // name.
        QTest::newRow("several names") << "khan" << qint64(0);
        QTest::newRow("unknown ID") << "999" << qint64(0);
        QTest::newRow("unknown name") << "Zubair" << qint64(0);
        // A blank entry finds no one.
        QTest::newRow("empty") << " " << qint64(0);
    }

    void studentLookupInAnyCase()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, found);
        FeeSchool s;
        makeSchool(s);
        // Student 3 is taken off roll to play the withdrawn student, who can still be found by ID
        // or by name.
        s.db->exec("UPDATE Student SET ACT = 0 WHERE STID = 3");
        CounterDesk desk(*s.db, *s.session);
        QCOMPARE(desk.find(typed).value_or(0), found);
    }

    void searchInAnyCase()
    {
        FeeSchool s;
        makeSchool(s);
        CounterDesk desk(*s.db, *s.session);
        const auto ids = [](const QList<StudentMatch> &matches) {
            QList<qint64> out;
            for (const StudentMatch &m : matches)
                out << m.stid;
            return out;
        };
        // Matches come back in STID order, and a whole name matches only its own student.
        QCOMPARE(ids(desk.search("KHAN", false)), (QList<qint64>{1, 2}));
        QCOMPARE(ids(desk.search("younger khan", false)), QList<qint64>{2});
        // With true the search also covers FName, the only place "Imran" is set; without it there
        // is no match.
        QCOMPARE(ids(desk.search("IMRAN", true)), QList<qint64>{3});
        QCOMPARE(ids(desk.search("imran", false)), QList<qint64>());
        const QList<StudentMatch> one = desk.search("alone", false);
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().className, QString("Class 1"));
        QCOMPARE(one.first().sectionName, QString("A"));
    }

    void openingAndLoading()
    {
        FeeSchool s;
        makeSchool(s);
        // NULLs left in student 2's record show how open() fills them: DiscRem becomes ".." and
        // StatF becomes 0.
        s.db->exec("UPDATE MonthFee SET DiscRem = NULL, StatF = NULL WHERE STID = 2");
        CounterDesk desk(*s.db, *s.session);
        // open() reports the open month and its due date, copies the due date into the session,
        // and returns the last student, 3.
        const CounterOpening o = desk.open();
        QCOMPARE(o.openMonth, QString("Apr-2025"));
        QCOMPARE(o.dueDate, QDate(2025, 4, 10));
        QCOMPARE(s.session->FeeDueDate, QDate(2025, 4, 10));
        QCOMPARE(o.lastStudent, 3);
        QCOMPARE(LookupValue(*s.db, "MonthFee", "DiscRem", "STID = 2").toString(), QString(".."));
        QCOMPARE(s.value("StatF", 2, "Apr-2025"), 0);

        const std::optional<CounterStudent> elder = desk.load(1);
        QVERIFY(elder);
        QCOMPARE(elder->name, QString("Elder Khan"));
        QCOMPARE(elder->className, QString("Class 1"));
        QVERIFY(elder->active);
        QCOMPARE(elder->month, QString("Apr-2025"));
        QVERIFY(elder->record);
        QCOMPARE(elder->record->bal, 1000);
        // Both members of group 9 are listed, including the loaded student.
        QCOMPARE(elder->siblingGroup, 9);
        QCOMPARE(elder->siblings.size(), 2);
        QVERIFY(!desk.load(999));

        // browsing walks the students on roll in admission order
        QCOMPARE(desk.nextStudent(elder->sno).value_or(0), 2);
        // Student 1 was admitted first, so there is no previous student.
        QVERIFY(!desk.previousStudent(elder->sno));
    }
};

// QTEST_MAIN creates an application object before running the slots. The moc include is needed for
// the Q_OBJECT class declared here.
QTEST_MAIN(TestCounter)
#include "test_counter.moc"
