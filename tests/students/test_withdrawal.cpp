/*
 * Tests Withdrawal::withdraw and Withdrawal::readmit on a small roll built on SmallSchool.
 * withdraw copies the student into a WithDraw leaving record and marks the Student row inactive,
 * with the withdrawal kind in SLC. It also removes the student's Sibling link and dissolves a pair
 * left with one member. readmit brings a struck-off student back into the current session and
 * deletes the leaving record. Refusal tests snapshot the Student, WithDraw and Sibling tables
 * before the call and require the same snapshot afterwards. They also require transactionDepth to
 * be zero, so no transaction is left open.
 */
#include "Snapshot.h"
#include "StudentFixture.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "students/StudentStore.h"
#include "students/Withdrawal.h"

#include <QMap>
#include <QTest>

using Withdrawal::Reason;

namespace {
// The tables a withdrawal or readmission may touch; refusal tests compare snapshots of exactly
// these.
const QStringList Tables{QStringLiteral("Student"), QStringLiteral("WithDraw"),
                         QStringLiteral("Sibling")};

// Students 1 to 5 on roll, 6 struck off; 1 and 2 are a pair of siblings, 3, 4 and 5 a group
// of three.
struct Roll : SmallSchool
{
    // The third argument of addStudent is the on-roll flag, so only student 6 starts struck off.
    // Sibling groups 7 and 9 hold two and three members.
    Roll()
    {
        for (qint64 i = 1; i <= 6; ++i)
            addStudent(i, i, i != 6, QStringLiteral("Child %1").arg(i));
        db->exec(QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES "
                                "(1, 7), (2, 7), (3, 9), (4, 9), (5, 9)"));
    }

    // Maps each STID that still has a Sibling row to its group. A student whose link was removed
    // is absent, so value() returns 0 for it.
    QMap<qint64, qint64> groups() const
    {
        QMap<qint64, qint64> out;
        SqlQuery q(*db, QStringLiteral("SELECT STID, SBGID FROM Sibling"));
        q.exec();
        while (q.next())
            out.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        return out;
    }

    // Builds a request with a fixed date and issuer so the stored leaving record can be compared
    // field by field.
    static Withdrawal::Request request(qint64 stid, Reason reason = Reason::SlcIssued,
                                       const QString &typed = {})
    {
        Withdrawal::Request r;
        r.stid = stid;
        r.reason = reason;
        r.typedReason = typed;
        r.date = QDate(2025, 6, 1);
        r.issuedBy = QStringLiteral("Office Clerk");
        return r;
    }
};
} // namespace

class TestWithdrawal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void withdrawalKeepsTheLeavingRecordAndDissolvesAPair()
    {
        Roll s;
        // An empty Refused means the withdrawal went through.
        QVERIFY(!Withdrawal::withdraw(s.session, Roll::request(1)));

        SqlQuery q(*s.db, QStringLiteral("SELECT Name, FName, ClassID, SecID, DOW, WD, Reason, "
                                         "IssuedBy, SignedBy, SchSession FROM WithDraw "
                                         "WHERE STID = 1"));
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Child 1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Some Father"));
        QCOMPARE(q.value(2).toLongLong(), 1);
        QCOMPARE(q.value(3).toLongLong(), 1);
        QCOMPARE(q.value(4).toDate(), QDate(2025, 6, 1));
        // Reason SlcIssued is stored as kind 1 in WD, with the text "SLC Issued".
        QCOMPARE(q.value(5).toInt(), 1);
        QCOMPARE(q.value(6).toString(), QStringLiteral("SLC Issued"));
        QCOMPARE(q.value(7).toString(), QStringLiteral("Office Clerk"));
        QCOMPARE(q.value(8).toString(), QStringLiteral("Principal"));
        QCOMPARE(q.value(9).toString(), s.session.CurSession);
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT ACT FROM Student WHERE STID = 1")).toInt(), 0);
        // SLC holds the same kind as WD, and ACT 0 takes the student off the roll.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT SLC FROM Student WHERE STID = 1")).toInt(), 1);
        // loadStudent no longer returns the withdrawn student.
        QVERIFY(!StudentStore::loadStudent(*s.db, 1));

        // the brother left alone is no group; a group of three keeps its other two
        QVERIFY(!Withdrawal::withdraw(s.session, Roll::request(3, Reason::LongAbsence)));
        QCOMPARE(s.groups(), (QMap<qint64, qint64>{{4, 9}, {5, 9}}));
        // LongAbsence is stored as kind 2.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT SLC FROM Student WHERE STID = 3")).toInt(), 2);
        QCOMPARE(s.db->transactionDepth(), 0);
    }

    // Each row gives the reason, the typed text, the expected stored reason text and the expected
    // kind. Typed text is used only for Reason::Other; Long Absence ignores it, while Promoted and
    // Other are both kind 3.
    void reasonComesBackUnchanged_data()
    {
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("kind");
        QTest::newRow("long absence") << int(Reason::LongAbsence) << QStringLiteral("ignored")
                                      << QStringLiteral("Long Absence") << 2;
        QTest::newRow("promoted") << int(Reason::Promoted) << QString()
                                  << QStringLiteral("Promoted") << 3;
        const QString hostile =
            QStringLiteral("O'Brien's \"move\"; DROP TABLE Student; -- ' OR '1'='1");
        // Quotes, semicolons and SQL keywords are stored exactly as typed and run no SQL.
        QTest::newRow("quotes and SQL") << int(Reason::Other) << hostile << hostile << 3;
        const QString urdu = QStringLiteral("والدین کا تبادلہ دوسرے شہر میں ہو گیا");
        // Leading spaces and a trailing space and newline are trimmed from the Urdu text; the text
        // itself is kept unchanged.
        QTest::newRow("urdu, trimmed")
            << int(Reason::Other) << QStringLiteral("  ") + urdu + QStringLiteral(" \n") << urdu
            << 3;
    }
    void reasonComesBackUnchanged()
    {
        QFETCH(int, reason);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(int, kind);
        Roll s;
        QVERIFY(!Withdrawal::withdraw(s.session, Roll::request(2, Reason(reason), typed)));
        QCOMPARE(
            s.db->scalar(QStringLiteral("SELECT Reason FROM WithDraw WHERE STID = 2")).toString(),
            stored);
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT WD FROM WithDraw WHERE STID = 2")).toInt(),
                 kind);
        // The kind written to Student.SLC must match WithDraw.WD for every reason.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT SLC FROM Student WHERE STID = 2")).toInt(),
                 kind);
        // Withdrawal deletes no Student row: all six remain.
        QCOMPARE(CountRecords(*s.db, QStringLiteral("Student"), QStringLiteral("1 = 1")), 6);
    }

    // Each row makes one refusal and names the title expected. Unknown and already struck-off
    // students both get "No Record", and STID 0 gets "St ID". Blank typed text for Other, a blank
    // issuer or an empty signatory are each refused, and so is a user without the Save right.
    void withdrawalRefusalsWriteNothing_data()
    {
        QTest::addColumn<qint64>("stid");
        QTest::addColumn<int>("reason");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("issuedBy");
        QTest::addColumn<QString>("signedBy");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<QString>("title");
        const QString clerk = QStringLiteral("Office Clerk");
        const QString principal = QStringLiteral("Principal");
        const int slc = int(Reason::SlcIssued);
        QTest::newRow("unknown") << qint64(99) << slc << QString() << clerk << principal << true
                                 << QStringLiteral("No Record");
        QTest::newRow("already withdrawn") << qint64(6) << slc << QString() << clerk << principal
                                           << true << QStringLiteral("No Record");
        QTest::newRow("no student") << qint64(0) << slc << QString() << clerk << principal << true
                                    << QStringLiteral("St ID");
        QTest::newRow("empty reason") << qint64(1) << int(Reason::Other) << QStringLiteral("  ")
                                      << clerk << principal << true << QStringLiteral("Reason??");
        QTest::newRow("no issuer") << qint64(1) << slc << QString() << QStringLiteral(" ")
                                   << principal << true << QStringLiteral("Issued By");
        QTest::newRow("no signatory") << qint64(1) << slc << QString() << clerk << QString() << true
                                      << QStringLiteral("Signed by");
        QTest::newRow("no Save right") << qint64(1) << slc << QString() << clerk << principal
                                       << false << QStringLiteral("User Rights");
    }
    void withdrawalRefusalsWriteNothing()
    {
        QFETCH(qint64, stid);
        QFETCH(int, reason);
        QFETCH(QString, typed);
        QFETCH(QString, issuedBy);
        QFETCH(QString, signedBy);
        QFETCH(bool, canSave);
        QFETCH(QString, title);
        Roll s;
        // The first flag is the Save right, as the "no Save right" row shows; the other rights are
        // granted.
        s.setRights(1, {canSave, true, true, true});
        const QStringList before = snapshot(*s.db, Tables);
        Withdrawal::Request r = Roll::request(stid, Reason(reason), typed);
        r.issuedBy = issuedBy;
        r.signedBy = signedBy;
        const Refused refused = Withdrawal::withdraw(s.session, r);
        QVERIFY(refused);
        QCOMPARE(refused->title, title);
        // A refusal must leave all three tables exactly as they were.
        QCOMPARE(snapshot(*s.db, Tables), before);
        QCOMPARE(s.db->transactionDepth(), 0);
    }

    void readmissionPutsTheStudentBackInTheCurrentSession()
    {
        Roll s;
        QVERIFY(!Withdrawal::withdraw(s.session, Roll::request(1)));
        // a new session has begun since the student left
        s.db->exec(QStringLiteral("UPDATE Sessions SET Act = 0"));
        s.db->exec(QStringLiteral(
            "INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES (2, 98, '2098-99', 1)"));
        // Reloads the globals so that CurSession becomes the new session.
        s.session.loadGlobals();
        QCOMPARE(s.session.CurSession, QStringLiteral("2098-99"));

        // Readmits student 1 into class 2, section 3.
        QVERIFY(!Withdrawal::readmit(s.session, 1, 2, 3));
        const auto back = StudentStore::loadStudent(*s.db, 1);
        QVERIFY(back);
        QCOMPARE(back->classId.toLongLong(), 2);
        QCOMPARE(back->secId.toLongLong(), 3);
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT SchSession FROM Student WHERE STID = 1"))
                     .toString(),
                 QStringLiteral("2098-99"));
        // lookupStudentId finds the student again, and the QStudent view shows an active row with
        // class name Two.
        QCOMPARE(StudentStore::lookupStudentId(*s.db, QStringLiteral("1")),
                 std::optional<qint64>(1));
        QCOMPARE(CountRecords(*s.db, QStringLiteral("QStudent"),
                              QStringLiteral("ACT = 1 AND StID = 1 AND ClassName = 'Two'")),
                 1);
        // Readmission deletes the old leaving record.
        QCOMPARE(CountRecords(*s.db, QStringLiteral("WithDraw"), QStringLiteral("STID = 1")), 0);
        // the link removed at withdrawal stays removed
        QCOMPARE(s.groups().value(1), 0);

        // and can leave again, with a new leaving record
        QVERIFY(!Withdrawal::withdraw(
            s.session, Roll::request(1, Reason::Other, QStringLiteral("Moved away"))));
        // The second withdrawal stores the new typed reason.
        QCOMPARE(
            s.db->scalar(QStringLiteral("SELECT Reason FROM WithDraw WHERE STID = 1")).toString(),
            QStringLiteral("Moved away"));
        // The second leaving record carries the session current at the time it was made.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT SchSession FROM WithDraw WHERE STID = 1"))
                     .toString(),
                 QStringLiteral("2098-99"));
    }

    // Each row names the field the refusal must point to. Student 99 is unknown and student 2 is
    // still on roll. Class 5 does not exist. Section 1 is not a section of class 2, and section 44
    // does not exist. A missing Edit right gives an empty field.
    void readmissionRefusalsWriteNothing_data()
    {
        QTest::addColumn<qint64>("stid");
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("sectionId");
        QTest::addColumn<bool>("canEdit");
        QTest::addColumn<QString>("field");
        QTest::newRow("unknown") << qint64(99) << qint64(1) << qint64(1) << true
                                 << Withdrawal::FieldStid;
        QTest::newRow("on roll") << qint64(2) << qint64(1) << qint64(1) << true
                                 << Withdrawal::FieldStid;
        QTest::newRow("no such class")
            << qint64(6) << qint64(5) << qint64(1) << true << Withdrawal::FieldClass;
        QTest::newRow("section of another class")
            << qint64(6) << qint64(2) << qint64(1) << true << Withdrawal::FieldSection;
        QTest::newRow("no such section")
            << qint64(6) << qint64(1) << qint64(44) << true << Withdrawal::FieldSection;
        QTest::newRow("no Edit right") << qint64(6) << qint64(1) << qint64(1) << false << QString();
    }
    void readmissionRefusalsWriteNothing()
    {
        QFETCH(qint64, stid);
        QFETCH(qint64, classId);
        QFETCH(qint64, sectionId);
        QFETCH(bool, canEdit);
        QFETCH(QString, field);
        Roll s;
        // student 6 left through the form, with a leaving record
        s.db->exec(QStringLiteral("UPDATE Student SET ACT = 1 WHERE STID = 6"));
        QVERIFY(!Withdrawal::withdraw(s.session, Roll::request(6)));
        // The second flag is the Edit right; the Save right stays granted.
        s.setRights(1, {true, canEdit, true, true});
        const QStringList before = snapshot(*s.db, Tables);
        const Refused refused = Withdrawal::readmit(s.session, stid, classId, sectionId);
        QVERIFY(refused);
        QCOMPARE(refused->field, field);
        QCOMPARE(snapshot(*s.db, Tables), before);
        QCOMPARE(s.db->transactionDepth(), 0);
    }
};

QTEST_GUILESS_MAIN(TestWithdrawal)
#include "test_withdrawal.moc"
