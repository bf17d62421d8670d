/*
 * Qt test cases for student groups, parental instructions and complaints, each run against its own
 * small school database. GroupSchool builds on SmallSchool by adding four students and full
 * rights, and most tests start from a fresh one so nothing carries over between them. Every write
 * goes through the fixture's Session, whose CurRights decide whether it is refused. Results are
 * checked by counting or reading rows directly, or by rendering reports to CSV. The _data
 * functions feed rows to their same-named tests through QFETCH, and the concurrency test uses its
 * own database and two threads.
 */
#include "StudentFixture.h"
#include "core/Access.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportError.h"
#include "core/report/ReportFormats.h"
#include "core/report/ReportRegistry.h"
#include "students/Complaints.h"
#include "students/ParentalInstructions.h"
#include "students/StudentContributions.h"
#include "students/StudentGroups.h"

#include <QTest>
#include <QThread>

#include <atomic>

namespace {
// Students 1 to 3 on roll in One-A, 4 struck off; every right of sections 1 and 14.
struct GroupSchool : SmallSchool
{
    GroupSchool()
    {
        // The third argument is true for students 1 to 3 and false for student 4, so tests can
        // check how a struck-off student is refused, counted or left out.
        addStudent(1, 1, true, QStringLiteral("Ahmed Ali"));
        addStudent(2, 2, true, QStringLiteral("Bilal Khan"));
        addStudent(3, 3, true, QStringLiteral("Sara Noor"));
        addStudent(4, 4, false, QStringLiteral("Old Boy"));
        setRights(14, {true, true, true, true});
    }

    // Called without a condition, it counts the whole table, which lets tests compare totals
    // before and after a write.
    qint64 count(const char *table, const QString &condition = {}) const
    {
        return CountRecords(*db, QString::fromLatin1(table), condition);
    }
};

// Builds an instruction for student stid, dated Today and given by the father; callers set sno
// themselves when they mean to change an existing record.
ParentalInstructions::Instruction instruction(qint64 stid, const QString &detail)
{
    return {
        stid,  std::nullopt, SmallSchool::Today, QStringLiteral("Akram"), QStringLiteral("Father"),
        detail};
}

// The trailing boxes are left empty; hostileTextComesBackOrIsRefused checks that an empty Resolved
// is stored as Complaints::NotGiven.
Complaints::Complaint complaint(const QString &details)
{
    return {std::nullopt, SmallSchool::Today, QStringLiteral("Class teacher"), details, {}, {}, {}};
}
} // namespace

class TestStudentGroups : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before every test and stops the run if no database engine is available.
    void initTestCase() { TestDb::requireEngine(); }

    // members: active and struck-off students put in the group; "" expected = deleted
    void deletingAGroupWithStudentsIsRefusedWithTheCount_data()
    {
        QTest::addColumn<qint64>("gid");
        QTest::addColumn<QList<qint64>>("members");
        QTest::addColumn<QString>("refusal");
        const QString n = QStringLiteral("This group contains %1 records therefore cannot be "
                                         "deleted.");
        // For General (gid 0), the UPDATE in the test first moves everybody into group 1, so only
        // the listed students stay in General and the count reads 3.
        QTest::newRow("General with students") << qint64(0) << QList<qint64>{1, 2, 3} << n.arg(3);
        QTest::newRow("group of two") << qint64(1) << QList<qint64>{1, 2} << n.arg(2);
        // Student 4 is struck off but still holds the group, so the refusal counts him: 1 record.
        QTest::newRow("struck-off member counts") << qint64(1) << QList<qint64>{4} << n.arg(1);
        QTest::newRow("empty group") << qint64(1) << QList<qint64>{} << QString();
        // An empty General group is expected to be deleted like any other empty group.
        QTest::newRow("General, nobody in it") << qint64(0) << QList<qint64>{} << QString();
        // Group 9 never exists, so the refusal names the missing number instead of giving a count.
        QTest::newRow("no such group") << qint64(9) << QList<qint64>{}
                                       << QStringLiteral("There is no group 9: pick a group "
                                                         "from the list.");
    }
    void deletingAGroupWithStudentsIsRefusedWithTheCount()
    {
        QFETCH(qint64, gid);
        QFETCH(QList<qint64>, members);
        QFETCH(QString, refusal);
        GroupSchool s;
        const auto saved =
            StudentGroups::saveGroup(s.session, std::nullopt, QStringLiteral("Sports"));
        QVERIFY(!saved.refusal);
        QCOMPARE(saved.gid, qint64(1));
        // everyone else is in the other group
        s.db->exec(QStringLiteral("UPDATE Student SET GID = ?"), {gid == 0 ? 1 : 0});
        for (const qint64 stid : members)
            s.db->exec(QStringLiteral("UPDATE Student SET GID = ? WHERE STID = ?"), {gid, stid});
        // Taken after setup, so the checks below are relative to the group rows that exist now.
        const qint64 groupsBefore = s.count("STGroup");

        const Refused r = StudentGroups::deleteGroup(s.session, gid);
        // An empty expectation means the delete must succeed and remove exactly one row; any
        // refusal must leave the table unchanged.
        if (refusal.isEmpty()) {
            QVERIFY2(!r, r ? qPrintable(r->text) : "");
            QCOMPARE(s.count("STGroup"), groupsBefore - 1);
        } else {
            QVERIFY(r);
            QCOMPARE(r->text, refusal);
            QCOMPARE(s.count("STGroup"), groupsBefore);
        }
    }

    void studentsMoveBetweenGroupsAndBackToGeneral()
    {
        GroupSchool s;
        const qint64 sports = StudentGroups::saveGroup(s.session, {}, QStringLiteral("Sports")).gid;
        const qint64 debate =
            StudentGroups::saveGroup(s.session, {}, QStringLiteral(" Debate ")).gid;
        // The name is stored trimmed: " Debate " is kept as "Debate".
        QCOMPARE(LookupValue(*s.db, "STGroup", "GroupName", "GID = ?", {debate}).toString(),
                 QStringLiteral("Debate"));

        QVERIFY(!StudentGroups::assignStudent(s.session, 1, sports));
        QVERIFY(!StudentGroups::assignStudent(s.session, 2, sports));
        // one group per student: a second pick moves him
        QVERIFY(!StudentGroups::assignStudent(s.session, 2, debate));
        // Lists the STIDs the members query returns for one group, with the filter's other two
        // fields left empty.
        const auto members = [&s](qint64 gid) {
            const StudentGroups::Query q = StudentGroups::membersQuery({gid, {}, {}});
            SqlQuery sql(*s.db, q.sql);
            sql.exec(q.binds);
            QList<qint64> out;
            while (sql.next())
                out << sql.value(StudentGroups::StidColumn).toLongLong();
            return out;
        };
        QCOMPARE(members(sports), QList<qint64>{1});
        QCOMPARE(members(debate), QList<qint64>{2});

        QVERIFY(!StudentGroups::removeStudent(s.session, 2));
        // Student 2 returns to General alongside 3. Student 4 also has GID 0 but is not listed, so
        // the members query leaves out struck-off students.
        QCOMPARE(members(StudentGroups::GeneralGroup), (QList<qint64>{2, 3}));

        // a struck-off student or a missing group is refused and changes nothing
        QVERIFY(StudentGroups::assignStudent(s.session, 4, sports));
        QVERIFY(StudentGroups::assignStudent(s.session, 3, 77));
        // Students 2, 3 and 4 make 3; a refused move for student 4 or to group 77 would have
        // changed this total.
        QCOMPARE(s.count("Student", QStringLiteral("GID = 0")), qint64(3));

        // the report lists what the grid shows, under its caption
        const ReportRequest report = StudentGroups::report(*s.db, {sports, 1, 1});
        QCOMPARE(report.labels.value(QStringLiteral("Label10")).toString(),
                 QStringLiteral("Group Name : Sports,   Class :One,   Section :A"));
        const QString csv = ReportToCsv(ReportDocument::build(*s.db, report));
        QVERIFY2(csv.contains(QLatin1String("Ahmed Ali")), qPrintable(csv));
        // Bilal Khan was in Debate and then General, never in Sports, so he must be absent from
        // the CSV.
        QVERIFY(!csv.contains(QLatin1String("Bilal Khan")));
    }

    void candidatesWaitForAFilter()
    {
        GroupSchool s;
        // No filter, or text that is only spaces, gives no query at all, so nothing is listed
        // until something is typed.
        QVERIFY(!StudentGroups::candidatesQuery(*s.db, {}));
        QVERIFY(!StudentGroups::candidatesQuery(*s.db, {{}, {}, QStringLiteral("   ")}));
        // "noor" in lower case still matches Sara Noor, so the text match ignores case; the result
        // is exactly one row, with STID 3 in column 0.
        const auto q = StudentGroups::candidatesQuery(*s.db, {{}, {}, QStringLiteral("noor")});
        QVERIFY(q);
        SqlQuery sql(*s.db, q->sql);
        sql.exec(q->binds);
        QVERIFY(sql.next());
        QCOMPARE(sql.value(0).toLongLong(), qint64(3));
        QVERIFY(!sql.next());
    }

    // Each write asks for its right of its section first and writes nothing without it.
    void everyWriteNeedsItsRight()
    {
        GroupSchool s;
        const qint64 sports = StudentGroups::saveGroup(s.session, {}, QStringLiteral("Sports")).gid;
        // These records are made while rights are still full, so the refused change and delete
        // below have real targets.
        const auto complaintNo = Complaints::save(s.session, "1", complaint("Late")).cpId;
        const auto instructionNo = ParentalInstructions::save(s.session, instruction(1, "Van")).sno;
        // Replaces every section's rights with default-constructed ones, which the writes below
        // must treat as having no right.
        s.session.CurRights.fill(SectionRights{});
        const QList<std::pair<const char *, Refused>> refused = {
            {"new group", StudentGroups::saveGroup(s.session, {}, QStringLiteral("Chess")).refusal},
            {"rename group",
             StudentGroups::saveGroup(s.session, sports, QStringLiteral("Chess")).refusal},
            {"delete group", StudentGroups::deleteGroup(s.session, sports)},
            {"move student", StudentGroups::assignStudent(s.session, 1, sports)},
            {"remove student", StudentGroups::removeStudent(s.session, 1)},
            {"new instruction",
             ParentalInstructions::save(s.session, instruction(1, "Other")).refusal},
            {"delete instruction", ParentalInstructions::remove(s.session, 1, instructionNo)},
            {"new complaint", Complaints::save(s.session, "1", complaint("Other")).refusal},
            {"change complaint",
             Complaints::save(s.session, "1",
                              {complaintNo, SmallSchool::Today, "X", "Y", {}, {}, {}})
                 .refusal},
            {"delete complaint", Complaints::remove(s.session, complaintNo)},
        };
        // Each entry must be refused with the Access title; the name goes into the failure message
        // so a passing write is easy to spot.
        for (const auto &[what, r] : refused) {
            QVERIFY2(r, what);
            QCOMPARE(r->title, Access::Title);
        }
        QCOMPARE(LookupValue(*s.db, "STGroup", "GroupName", "GID = ?", {sports}).toString(),
                 QStringLiteral("Sports"));
        // All four students still have GID 0, so the refused move of student 1 into Sports wrote
        // nothing.
        QCOMPARE(s.count("Student", QStringLiteral("GID = 0")), qint64(4));
        QCOMPARE(s.count("ParentalInst"), qint64(1));
        QCOMPARE(s.count("Complaints"), qint64(1));
        // The complaint still reads "Late", so the refused change from the same session left it
        // untouched.
        QCOMPARE(LookupValue(*s.db, "Complaints", "Details", "CpID = ?", {complaintNo}).toString(),
                 QStringLiteral("Late"));
    }

    // Text as typed comes back as typed; what cannot be kept is refused with its reason.
    void hostileTextComesBackOrIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("instructionRefusal"); // empty: saved
        QTest::addColumn<QString>("complaintRefusal");
        QTest::newRow("quotes") << QStringLiteral("O'Brien said \"don't\" `x`") << QString()
                                << QString();
        QTest::newRow("semicolons and SQL")
            << QStringLiteral("x'); DELETE FROM Student; --") << QString() << QString();
        QTest::newRow("always-true condition")
            << QStringLiteral("' OR '1'='1") << QString() << QString();
        QTest::newRow("Urdu") << QStringLiteral("بچے کو چھٹی کے بعد والد صاحب لے جائیں گے")
                              << QString() << QString();
        QTest::newRow("percent and underscore")
            << QStringLiteral("100% _sure_") << QString() << QString();
        // Exactly 250 characters is the longest instruction that is accepted.
        QTest::newRow("longest kept") << QString(250, QLatin1Char('a')) << QString() << QString();
        // Text of only spaces counts as empty after trimming; each form refuses it in its own
        // wording.
        QTest::newRow("empty") << QStringLiteral("   ") << QStringLiteral("Fill the box please.")
                               << QStringLiteral("Enter Details  Please.");
        QTest::newRow("too long for an instruction")
            << QString(251, QChar(0x0628))
            << QStringLiteral("Details is too long: 251 characters, at most 250 can be kept.")
            << QString();
        QTest::newRow("too long for both")
            << QString(501, QLatin1Char('z'))
            << QStringLiteral("Details is too long: 501 characters, at most 250 can be kept.")
            << QStringLiteral("Details is too long: 501 characters, at most 500 can be kept.");
    }
    void hostileTextComesBackOrIsRefused()
    {
        QFETCH(QString, text);
        QFETCH(QString, instructionRefusal);
        QFETCH(QString, complaintRefusal);
        GroupSchool s;

        const auto in = ParentalInstructions::save(s.session, instruction(2, text));
        if (instructionRefusal.isEmpty()) {
            QVERIFY2(!in.refusal, in.refusal ? qPrintable(in.refusal->text) : "");
            // Saved text is read back from the row just written and must equal the input with its
            // outer spaces trimmed.
            QCOMPARE(LookupValue(*s.db, "ParentalInst", "Detail", "StID = 2 AND SNO = ?", {in.sno})
                         .toString(),
                     text.trimmed());
        } else {
            QVERIFY(in.refusal);
            QCOMPARE(in.refusal->text, instructionRefusal);
            // The refusal also names the offending field, and no row may have been written.
            QCOMPARE(in.refusal->field, ParentalInstructions::FieldDetail);
            QCOMPARE(s.count("ParentalInst"), qint64(0));
        }

        const auto c = Complaints::save(s.session, QStringLiteral("2"), complaint(text));
        if (complaintRefusal.isEmpty()) {
            QVERIFY2(!c.refusal, c.refusal ? qPrintable(c.refusal->text) : "");
            QCOMPARE(LookupValue(*s.db, "Complaints", "Details", "CpID = ?", {c.cpId}).toString(),
                     text.trimmed());
            // the boxes left empty are kept as "..."
            QCOMPARE(LookupValue(*s.db, "Complaints", "Resolved", "CpID = ?", {c.cpId}).toString(),
                     Complaints::NotGiven);
        } else {
            QVERIFY(c.refusal);
            QCOMPARE(c.refusal->text, complaintRefusal);
            QCOMPARE(c.refusal->field, Complaints::FieldDetails);
            QCOMPARE(s.count("Complaints"), qint64(0));
        }
        // The four students survive every row, including the ones whose text looks like SQL.
        QCOMPARE(s.count("Student"), qint64(4));
    }

    // The student typed into the complaint's ID box and the other boxes, in the order the
    // form checks them.
    void complaintsRefuseWhatTheyCannotMean_data()
    {
        QTest::addColumn<QString>("stid");
        QTest::addColumn<QString>("lodgedBy");
        QTest::addColumn<QString>("message");
        // The rows follow the order in which the form checks: the ID comes first, and only the
        // last row has a valid ID with an empty Lodged by box.
        QTest::newRow("no ID") << QString() << QStringLiteral("Teacher")
                               << QStringLiteral("Enter Student ID Please");
        // A struck-off student gets the same answer as an ID that does not exist.
        QTest::newRow("struck off") << QStringLiteral("4") << QStringLiteral("Teacher")
                                    << QStringLiteral("Record not found");
        QTest::newRow("unknown") << QStringLiteral("99") << QStringLiteral("Teacher")
                                 << QStringLiteral("Record not found");
        QTest::newRow("negative") << QStringLiteral("-1") << QStringLiteral("Teacher")
                                  << QStringLiteral("Record not found");
        // Anything that is not the STID of an active student, whether text, a negative number or a
        // number too large for any row, gives "Record not found" rather than another error.
        QTest::newRow("SQL") << QStringLiteral("1 OR 1=1") << QStringLiteral("Teacher")
                             << QStringLiteral("Record not found");
        QTest::newRow("huge") << QStringLiteral("99999999999999999999999")
                              << QStringLiteral("Teacher") << QStringLiteral("Record not found");
        QTest::newRow("nobody lodged it") << QStringLiteral("1") << QStringLiteral(" ")
                                          << QStringLiteral("Enter Lodged by Please.");
    }
    void complaintsRefuseWhatTheyCannotMean()
    {
        QFETCH(QString, stid);
        QFETCH(QString, lodgedBy);
        QFETCH(QString, message);
        GroupSchool s;
        Complaints::Complaint c = complaint(QStringLiteral("Fighting"));
        c.lodgedBy = lodgedBy;
        const auto r = Complaints::save(s.session, stid, c);
        QVERIFY(r.refusal);
        QCOMPARE(r.refusal->text, message);
        QCOMPARE(s.count("Complaints"), qint64(0));
    }

    void savingAgainChangesTheSameRecord()
    {
        GroupSchool s;
        // instructions: numbered per student
        auto first = ParentalInstructions::save(s.session, instruction(1, "Van only"));
        auto second = ParentalInstructions::save(s.session, instruction(1, "Asthma"));
        auto other = ParentalInstructions::save(s.session, instruction(2, "Glasses"));
        // Instruction numbers start at 1 for each student: student 1 gets 1 and 2, and student 2
        // gets 1 again.
        QCOMPARE((QList<qint64>{first.sno, second.sno, other.sno}), (QList<qint64>{1, 2, 1}));
        ParentalInstructions::Instruction again = instruction(1, "Van on Fridays only");
        again.sno = first.sno;
        // Saving with an existing sno updates that record and returns the same number, so student
        // 1 still has 2 rows.
        QCOMPARE(ParentalInstructions::save(s.session, again).sno, first.sno);
        QCOMPARE(s.count("ParentalInst", QStringLiteral("StID = 1")), qint64(2));
        QCOMPARE(LookupValue(*s.db, "ParentalInst", "Detail", "StID = 1 AND SNO = 1").toString(),
                 QStringLiteral("Van on Fridays only"));
        // The first remove succeeds; the second is refused because record 1 of student 1 is
        // already gone. The two rows left are student 1's number 2 and student 2's number 1.
        QVERIFY(!ParentalInstructions::remove(s.session, 1, 1));
        QVERIFY(ParentalInstructions::remove(s.session, 1, 1));
        QCOMPARE(s.count("ParentalInst"), qint64(2));

        // complaints: numbered over all students; a changed one keeps its number
        const auto c1 = Complaints::save(s.session, "1", complaint("Late"));
        const auto c2 = Complaints::save(s.session, "2", complaint("Rude"));
        // Complaint numbers run across all students, so student 2's complaint is number 2, not 1.
        QCOMPARE((QList<qint64>{c1.cpId, c2.cpId}), (QList<qint64>{1, 2}));
        Complaints::Complaint changed = complaint("Late twice");
        changed.cpId = c1.cpId;
        changed.resolved = QStringLiteral("Parents called");
        // Saving with cpId set rewrites that complaint, including Resolved, and adds no row.
        QCOMPARE(Complaints::save(s.session, "1", changed).cpId, c1.cpId);
        QCOMPARE(s.count("Complaints"), qint64(2));
        QCOMPARE(LookupValue(*s.db, "Complaints", "Resolved", "CpID = 1").toString(),
                 QStringLiteral("Parents called"));
        // another student's complaint is not changed through this one's number
        QVERIFY(Complaints::save(s.session, "3", changed).refusal);
        // The refused save kept complaint 1 with student 1.
        QCOMPARE(LookupValue(*s.db, "Complaints", "StID", "CpID = 1").toLongLong(), qint64(1));
    }

    // Two computers saving for the same student at once never share a number.
    void twoComputersNeverShareANumber()
    {
        DbUrl url;
        // A separate installed database whose url lets each thread open its own connection; class,
        // section and an active student 1 are seeded directly.
        auto db = TestDb::createInstalled(&url);
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name) VALUES (1, 'One')"));
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1)"));
        db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, ClassID, SecID) "
                                "VALUES (1, 1, 1, 'Ali', 1, 1)"));
        constexpr int perComputer = 15;
        std::atomic<int> failures{0};
        QList<QThread *> computers;
        for (int w = 0; w < 2; ++w) {
            // The thread captures url and failures by reference; this holds because the test waits
            // for both threads before those locals go out of scope.
            computers << QThread::create([&url, &failures, w] {
                try {
                    auto mine = TestDb::reopen(url);
                    // Each thread has its own connection and its own Session with full rights in
                    // every section.
                    Session session(*mine);
                    session.CurRights.fill(SectionRights{true, true, true, true});
                    for (int i = 0; i < perComputer; ++i) {
                        const QString text = QStringLiteral("computer %1 #%2").arg(w).arg(i);
                        // Any refusal, or an exception caught below, is counted, and the final
                        // check wants none.
                        if (ParentalInstructions::save(session, instruction(1, text)).refusal ||
                            Complaints::save(session, "1", complaint(text)).refusal ||
                            StudentGroups::saveGroup(session, {}, text).refusal)
                            ++failures;
                    }
                } catch (const std::exception &e) {
                    qWarning("%s", e.what());
                    ++failures;
                }
            });
        }
        // Both threads are started before either is waited on, so their saves can overlap; each is
        // deleted only after it has finished.
        for (QThread *t : computers)
            t->start();
        for (QThread *t : computers) {
            t->wait();
            delete t;
        }
        QCOMPARE(failures.load(), 0);
        const qint64 all = 2 * perComputer;
        // 30 distinct instruction numbers for the single student means no two saves shared a
        // number.
        QCOMPARE(db->scalar("SELECT COUNT(DISTINCT SNO) FROM ParentalInst").toLongLong(), all);
        QCOMPARE(db->scalar("SELECT COUNT(DISTINCT CpID) FROM Complaints").toLongLong(), all);
        // The group already present before the test plus 30 new groups gives 31.
        QCOMPARE(db->scalar("SELECT COUNT(*) FROM STGroup").toLongLong(), all + 1);
        // With 30 distinct complaint numbers and a maximum of 30, the numbers cannot be spread
        // beyond 30.
        QCOMPARE(db->scalar("SELECT MAX(CpID) FROM Complaints").toLongLong(), all);
    }

    void reportsRenderOnASmallSchool()
    {
        GroupSchool s;
        const qint64 sports = StudentGroups::saveGroup(s.session, {}, QStringLiteral("Sports")).gid;
        // Only Sara Noor (student 3) is moved into Sports, so the group report should list her.
        StudentGroups::assignStudent(s.session, 3, sports);
        ParentalInstructions::save(s.session, instruction(1, "Van only"));
        ParentalInstructions::save(s.session, instruction(1, "Asthma: inhaler in bag"));
        ParentalInstructions::save(s.session, instruction(3, "Glasses"));
        const qint64 cpId = Complaints::save(s.session, "2", complaint("Fighting")).cpId;

        // Student 2 has no instructions and complaint 99 does not exist, so both reports come back
        // empty instead of as an empty document.
        QVERIFY(!ParentalInstructions::report(*s.db, {2, {}, {}}));
        QVERIFY(!Complaints::report(*s.db, 99));
        const QList<std::pair<ReportRequest, QStringList>> reports = {
            {StudentGroups::report(*s.db, {sports, {}, {}}), {"Sara Noor"}},
            {*ParentalInstructions::report(*s.db, {1, {}, {}}), {"Van only", "Asthma"}},
            {*ParentalInstructions::report(*s.db, {{}, 1, 1}), {"Van only", "Glasses"}},
            {*Complaints::report(*s.db, cpId), {"Fighting", "Bilal Khan", "One A"}},
        };
        for (const auto &[request, expected] : reports) {
            const ReportDocument doc = ReportDocument::build(*s.db, request);
            const QString csv = ReportToCsv(doc);
            // The layout name goes into the failure message to show which report came out empty.
            QVERIFY2(doc.rowCount() > 0, qPrintable(request.layout));
            for (const QString &text : expected)
                QVERIFY2(csv.contains(text), qPrintable(request.layout + ":\n" + csv));
        }
        // one student's instructions leave the others out
        QVERIFY(!ReportToCsv(ReportDocument::build(*s.db, reports.at(1).first))
                     .contains(QLatin1String("Glasses")));
    }

    // Every layout prints by name, as schoolctl report does; a parameter that is no number
    // is refused, never read as 0.
    void registeredReportsTakeTheirParameters()
    {
        GroupSchool s;
        // Loads the session's globals before the registered reports are built from it.
        s.session.loadGlobals();
        ParentalInstructions::save(s.session, instruction(2, "Van only"));
        Complaints::save(s.session, "2", complaint("Fighting"));
        ReportRegistry registry;
        registerStudentReports(registry);
        for (const char *name : {"rptStudGroup", "rptParental", "rptStudComplaints"}) {
            const RegisteredReport *r = registry.find(QString::fromLatin1(name));
            QVERIFY2(r, name);
            // With no parameters, each named report still has to produce rows from the fixture's
            // data.
            const ReportDocument doc = ReportDocument::build(*s.db, r->build(s.session, {}));
            QVERIFY2(doc.rowCount() > 0, name);
            // Every one of these values, including an empty string, must make the first parameter
            // throw ReportError.
            for (const QString &bad : {QStringLiteral("abc"), QStringLiteral("-1"),
                                       QStringLiteral("1 OR 1=1"), QString()}) {
                QVariantMap params;
                params.insert(r->params.first().name, bad);
                QVERIFY_THROWS_EXCEPTION(ReportError, r->build(s.session, params));
            }
        }
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestStudentGroups)
#include "test_studentgroups.moc"
