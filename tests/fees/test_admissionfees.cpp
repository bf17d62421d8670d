/*
 * Tests the admission-time fee tools: building a student's first month record from the tab's
 * boxes, saving transport and concessions that rebuild the open month, working out concession
 * amounts, and refusals that must leave the database unchanged. Each test builds a fresh
 * AdmissionSchool, whose constructor generates Apr-2025 before any test step, so every call works
 * against an open month. Most tests end by asking checkFees for violations, joined into one text
 * so a failing comparison prints every broken rule.
 */
#include "FeeFixture.h"

#include "core/Refusal.h"
#include "fees/AdmissionFees.h"
#include "fees/FeeCheck.h"
#include "fees/FeeGeneration.h"

#include <QTest>

using namespace AdmissionFees;

namespace {

// Apr-2025 open with tuition only; class 1 with a full structure, class 2 without one.
struct AdmissionSchool : FeeSchool
{
    // If generation fails, qFatal ends the whole run, since every test below needs the open
    // Apr-2025 month. No criteria flags are set, so the month charges tuition only.
    AdmissionSchool()
    {
        addClass(1, 1000,
                 {{"RegF", 5000},
                  {"CompF", 300},
                  {"ExamF", 700},
                  {"SportF", 200},
                  {"SecurityF", 2500},
                  {"HostelFee", 4000},
                  {"OtherF", 150},
                  {"BISERegFee", 900}});
        // The false leaves class 2 without a fee structure; the refusal cases place a student in
        // it.
        addClass(2, 800, {}, false);
        addVehicle(5, 1200);
        addStudent(1, "Ahmed", 1);
        // Student 2 rides vehicle 5, whose fare is 1200. Student 1 has no vehicle, which the
        // transport checks rely on.
        addStudent(2, "Bilal", 1, false, 5);
        GenerationRequest r;
        r.month = Month::parse("Apr-2025");
        r.criteria.dueDate = r.month.day(10);
        if (!generateFees(*db, *session, r).ok())
            qFatal("generation failed");
    }

    // Starts from the open month's own input and ticks every flag in kMonthFlags, so a test
    // switches off only what it checks. The two arguments go to the running balance and the
    // stationery amount.
    FirstMonthInput everything(qint64 balance = 0, qint64 stationery = 0)
    {
        FirstMonthInput in = *openMonthInput(*db, *session);
        for (const MonthFlagInfo &f : kMonthFlags)
            in.set(f.flag, true);
        in.runningBalance = balance;
        in.stationery = stationery;
        return in;
    }

    QString violations()
    {
        QStringList out;
        for (const FeeViolation &v : checkFees(*db))
            out << v.toString();
        return out.join(QLatin1Char('\n'));
    }
};

// Returns the text of a thrown Refusal, or an empty string when the call returns normally, so a
// case that is not refused fails its comparison. Any other exception passes through.
template<typename F> QString refusal(F &&f)
{
    try {
        f();
    } catch (const Refusal &e) {
        return e.text;
    }
    return QString();
}

} // namespace

class TestAdmissionFees : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this once, before the first test slot.
    void initTestCase() { TestDb::requireEngine(); }

    // Every head as the tab's boxes and the student's facilities decide; the arrears and the
    // totals come from the shared recomputation.
    void monthRecordFollowsTheBoxes()
    {
        AdmissionSchool s;
        // Total 11000 is the sum of the charged heads: 5000 + 1000 + 300 + 700 + 200 + 2500 + 150
        // + 900 + 250. Hostel is 0 although the structure holds 4000, because student 1 was added
        // without the hostel flag; transport is 0 for lack of a vehicle. GTotal 11600 adds the 600
        // running balance as Prev, and Bal equals GTotal since nothing has been received.
        QCOMPARE(buildMonthRecord(*s.db, *s.session, 1, s.everything(600, 250)),
                 QStringLiteral("Fee for the Student :Ahmed generated"));
        const QList<std::pair<const char *, qint64>> expected = {
            {"RegF", 5000},  {"TutionF", 1000},   {"CompF", 300},    {"ExamF", 700},
            {"SportF", 200}, {"SecurityF", 2500}, {"OtherF", 150},   {"BISERegFee", 900},
            {"StatF", 250},  {"HostelFee", 0},    {"HostelFT", 0},   {"TransF", 0},
            {"Prev", 600},   {"Total", 11000},    {"GTotal", 11600}, {"Bal", 11600}};
        for (const auto &[column, value] : expected)
            QVERIFY2(s.value(column, 1, "Apr-2025") == value, column);
        // The build leaves exactly one MonthFee row for the student.
        QCOMPARE(CountRecords(*s.db, "MonthFee", "STID = 1"), qint64(1));

        // tuition off, security left off: both 0; the computer fee stays
        FirstMonthInput in = s.everything();
        in.tuition = false;
        in.set(MonthFlag::Security, false);
        buildMonthRecord(*s.db, *s.session, 1, in);
        QCOMPARE(s.value("TutionF", 1, "Apr-2025"), qint64(0));
        QCOMPARE(s.value("SecurityF", 1, "Apr-2025"), qint64(0));
        QCOMPARE(s.value("CompF", 1, "Apr-2025"), qint64(300));
        // Prev falls to 0 because everything() was called with no balance here, so the rebuild
        // overwrote the 600 of the first build.
        QCOMPARE(s.value("Prev", 1, "Apr-2025"), qint64(0));
        QCOMPARE(s.violations(), QString());
    }

    // A second save of the same month rewrites the record: security, once charged, stays
    // charged once.
    void rebuildingKeepsTheSecurityAlreadyCharged()
    {
        AdmissionSchool s;
        buildMonthRecord(*s.db, *s.session, 1, s.everything());
        // Simulates a security amount already changed in the record. The rebuild must keep 2000
        // rather than restore the structure's 2500, and must still leave one row.
        s.db->exec("UPDATE MonthFee SET SecurityF = 2000 WHERE STID = 1");
        buildMonthRecord(*s.db, *s.session, 1, s.everything());
        QCOMPARE(s.value("SecurityF", 1, "Apr-2025"), qint64(2000));
        QCOMPARE(CountRecords(*s.db, "MonthFee", "STID = 1"), qint64(1));
        QCOMPARE(s.violations(), QString());
    }

    void transportOnlyForARiderAndConcessionOnlyWithOne()
    {
        AdmissionSchool s;
        StudentConcession c;
        c.heads.insert("TutionF", {"Half", 500});
        c.heads.insert("TransF", {"Optional", 200});
        c.reason = "Teacher's child";
        saveConcession(*s.db, *s.session, 2, false, c);
        buildMonthRecord(*s.db, *s.session, 2, s.everything());
        // TransFT keeps the full 1200 fare and TransCT the 200 concession; the charged TransF is
        // their difference, 1000. Tuition drops from 1000 by the 500 concession.
        QCOMPARE(s.value("TransFT", 2, "Apr-2025"), qint64(1200));
        QCOMPARE(s.value("TransCT", 2, "Apr-2025"), qint64(200));
        QCOMPARE(s.value("TransF", 2, "Apr-2025"), qint64(1000));
        QCOMPARE(s.value("TutionF", 2, "Apr-2025"), qint64(500));
        QCOMPARE(LookupValue(*s.db, "MonthFee", "TutionC", "STID = 2").toString(),
                 QStringLiteral("Half"));

        // Passing no concession removes the student's Concession rows. The rebuild then resets
        // each concession head's kind column to None and its amount column to 0.
        saveConcession(*s.db, *s.session, 2, false, std::nullopt);
        buildMonthRecord(*s.db, *s.session, 2, s.everything());
        QCOMPARE(CountRecords(*s.db, "Concession", "STID = 2"), qint64(0));
        for (const FeeHead &h : kFeeHeads) {
            if (!h.hasConcession())
                continue;
            QCOMPARE(LookupValue(*s.db, "MonthFee", h.kindCol, "STID = 2").toString(),
                     QStringLiteral("None"));
            QCOMPARE(s.value(h.concCol, 2, "Apr-2025"), qint64(0));
        }
        // no vehicle: no fare even with the transport box ticked
        buildMonthRecord(*s.db, *s.session, 1, s.everything());
        QCOMPARE(s.value("TransF", 1, "Apr-2025"), qint64(0));
        QCOMPARE(s.violations(), QString());
    }

    void savesRebuildTheOpenMonth()
    {
        AdmissionSchool s;
        // The second argument ends up in Student.Hostel and the third in BusID, and the returned
        // message names the rebuilt month.
        QVERIFY(saveTransport(*s.db, *s.session, 1, true, 5).contains("Apr-2025"));
        QCOMPARE(LookupValue(*s.db, "Student", "BusID", "STID = 1").toLongLong(), qint64(5));
        QCOMPARE(LookupValue(*s.db, "Student", "Hostel", "STID = 1").toInt(), 1);
        // the month was generated with tuition only: the saved criteria decide the heads
        QCOMPARE(s.value("TransF", 1, "Apr-2025"), qint64(0));
        // 1300 is the 1000 tuition plus CompF's 300. The new vehicle and hostel add nothing,
        // because the month's saved criteria have neither head.
        QCOMPARE(s.value("Total", 1, "Apr-2025"), qint64(1300));

        StudentConcession c;
        c.heads.insert("TutionF", {"Full", 1000});
        c.reason = "Orphan";
        // With true the open month is rebuilt at once: the Full concession of 1000 leaves tuition
        // 0, and the student's Conc column becomes 1.
        saveConcession(*s.db, *s.session, 1, true, c);
        QCOMPARE(s.value("TutionF", 1, "Apr-2025"), qint64(0));
        QCOMPARE(LookupValue(*s.db, "Student", "Conc", "STID = 1").toInt(), 1);
        // Vehicle 0 clears BusID back to 0.
        saveTransport(*s.db, *s.session, 1, false, 0);
        QCOMPARE(LookupValue(*s.db, "Student", "BusID", "STID = 1").toLongLong(), qint64(0));
        QCOMPARE(s.violations(), QString());
    }

    void refusalsWriteNothing()
    {
        AdmissionSchool s;
        // Student 3 is in class 2, which has no fee structure; student 4 is taken off roll through
        // ACT = 0.
        s.addStudent(3, "Chand", 2);
        s.addStudent(4, "Gone", 1);
        s.db->exec("UPDATE Student SET ACT = 0 WHERE STID = 4");
        StudentConcession noReason;
        noReason.heads.insert("TutionF", {"Half", 500});
        // The fingerprint is taken after the setup, so any write by a refused call shows up as a
        // difference at the end.
        const QByteArray before = s.fingerprint();
        // Each pair holds the exact refusal text and the call that must raise it: a concession
        // without a reason, an unknown vehicle, an off-roll student for transport and for the
        // month record, and a class without a structure for both tools.
        const QList<std::pair<QString, std::function<void()>>> cases = {
            {"Enter reason for concession please.",
             [&] { saveConcession(*s.db, *s.session, 1, false, noReason); }},
            {"There is no vehicle 9 on any route.",
             [&] { saveTransport(*s.db, *s.session, 1, false, 9); }},
            {"Student with ID :4 does not exists",
             [&] { saveTransport(*s.db, *s.session, 4, false, 5); }},
            {"Student is not saved yet. Save the student and then try again",
             [&] { buildMonthRecord(*s.db, *s.session, 4, s.everything()); }},
            {"Fee Structure for ClassID : 2 is not defined. Please define it and then try",
             [&] { buildMonthRecord(*s.db, *s.session, 3, s.everything()); }},
            {"Class : Class 2 does not have fee structure. plz define it and then try.",
             [&] { saveTransport(*s.db, *s.session, 3, false, 5); }},
        };
        for (const auto &[message, run] : cases)
            QCOMPARE(refusal(run), message);
        QCOMPARE(s.fingerprint(), before);
        QCOMPARE(CountRecords(*s.db, "Concession", QString()), qint64(0));
        // Student 3's vehicle must stay 0 although the refused call asked for vehicle 5.
        QCOMPARE(LookupValue(*s.db, "Student", "BusID", "STID = 3").toLongLong(), qint64(0));
    }

    void concessionAmountsFromTheKinds()
    {
        AdmissionSchool s;
        // With tuition raised to the odd 1255, Half is expected to give 628, so the half of 627.5
        // is rounded up.
        s.db->exec("UPDATE Fee SET TutionF = 1255 WHERE ClassID = 1");
        // Full gives the whole structure amount (RegF 5000), and Half of the transport head halves
        // the 1200 fare to 600. Optional takes the typed amount, 123, while an unrecognised kind
        // such as "Non" gives 0 even with 77 typed.
        const auto amounts = concessionAmounts(*s.db, *s.session, 1, 1200,
                                               {{"TutionF", "Half"},
                                                {"RegF", "Full"},
                                                {"TransF", "Half"},
                                                {"ExamF", "Optional"},
                                                {"CompF", "Non"}},
                                               {{"ExamF", 123}, {"CompF", 77}});
        QVERIFY(amounts);
        QCOMPARE(amounts->value("TutionF"), qint64(628));
        QCOMPARE(amounts->value("RegF"), qint64(5000));
        QCOMPARE(amounts->value("TransF"), qint64(600));
        QCOMPARE(amounts->value("ExamF"), qint64(123));
        QCOMPARE(amounts->value("CompF"), qint64(0));
        QVERIFY(!concessionAmounts(*s.db, *s.session, 2, 0, {}, {}));
    }

    void onlyAFirstRecordIsRebuilt()
    {
        AdmissionSchool s;
        QVERIFY(canBuildMonthRecord(*s.db, 1));
        // Once the student also has a closed earlier month, the open record is no longer a first
        // record and cannot be rebuilt.
        s.addClosedMonth(1, 0, "Mar-2025", 100);
        QVERIFY(!canBuildMonthRecord(*s.db, 1));
    }
};

// Qt Test's main without a GUI application object. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestAdmissionFees)
#include "test_admissionfees.moc"
