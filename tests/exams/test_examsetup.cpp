/*
 * Tests the subject and examination setup functions directly against the ExamSchool fixture
 * database. Each save returns a Refused value that is false when the save was accepted and
 * otherwise carries a text and a title. The tests check both that message and that nothing was
 * written. Saving a new exam writes mark rows into StdExam and makes the exam the session's active
 * one. Other tests follow how subject edits, deletes, synchronising, copying, closing exams and
 * moving students change those rows. The last test fills a demo school and checks that its marks
 * are consistent.
 */
#include "ExamFixture.h"

#include "exams/Examinations.h"
#include "exams/Subjects.h"
#include "students/SyllabusPlan.h"
#include "tools/demo/DemoSchool.h"

#include <QTest>

namespace {
// The defaults of 100 total and 33 pass let each test vary only the fields it examines.
Subjects::Input input(const QString &id, const QString &name, const QString &shortName,
                      const QString &total = QStringLiteral("100"),
                      const QString &pass = QStringLiteral("33"))
{
    Subjects::Input in;
    in.id = id;
    in.name = name;
    in.shortName = shortName;
    in.total = total;
    in.pass = pass;
    return in;
}
} // namespace

class TestExamSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void subjectTextIsRefusedOrStoredVerbatim_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::addColumn<QString>("refusal"); // part of the message; empty when stored

        // The same SQL-looking text is stored unchanged as a name, but refused as too long when
        // used as a short name.
        const QString sql = QStringLiteral("x'); DROP TABLE Subjects; --");
        QTest::newRow("sql text as name") << sql << "Eng"
                                          << "";
        QTest::newRow("quotes in name") << "Ali's \"Maths\""
                                        << "Mth"
                                        << "";
        QTest::newRow("urdu") << QStringLiteral("اردو ادب") << QStringLiteral("اردو") << "";
        QTest::newRow("spaces in name") << "  General Science  "
                                        << "GSc"
                                        << "";
        QTest::newRow("sql word as short name") << "Select"
                                                << "SELECT"
                                                << "";
        // This short text is short enough, so it must be refused for its characters and not for
        // its length.
        QTest::newRow("sql text as short name") << "Eng"
                                                << "x';--"
                                                << "cannot hold";
        QTest::newRow("long sql text as short name") << "Eng" << sql << "too long";
        // A name of spaces only counts as empty, consistent with names being stored trimmed.
        QTest::newRow("empty name") << "  "
                                    << "Eng"
                                    << "Enter Subject Name Please.";
        QTest::newRow("empty short name") << "English"
                                          << ""
                                          << "Enter Subject Short Name";
        QTest::newRow("space in short name") << "English"
                                             << "En g"
                                             << "cannot hold";
        // Fifty-one characters are too many for a name, and eleven are too many for a short name.
        QTest::newRow("name too long") << QString(51, QLatin1Char('n')) << "Eng"
                                       << "too long";
        QTest::newRow("short name too long")
            << "English" << QString(11, QLatin1Char('s')) << "too long";
        // One row is added for each forbidden character, placed in the middle of a short name.
        for (const QChar c : Subjects::ForbiddenShortNameCharacters)
            QTest::newRow(qPrintable(QStringLiteral("short name with %1").arg(c)))
                << "English" << QStringLiteral("E%1g").arg(c) << "cannot hold";
    }
    void subjectTextIsRefusedOrStoredVerbatim()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        QFETCH(QString, refusal);
        ExamSchool s;
        const Refused r = Subjects::saveSubject(*s.db, s.session.CurSession, 1,
                                                input("1", name, shortName), false);
        // The Subjects table must exist after the call whether it stored or refused, so the zero
        // count below measures rows and not a missing table.
        QVERIFY(s.db->hasTable("Subjects"));
        if (refusal.isEmpty()) {
            QVERIFY2(!r, r ? qPrintable(r->text) : "");
            // Stored text is compared after trimming: outer spaces are dropped and everything
            // else, quotes included, is kept as typed.
            QCOMPARE(
                LookupValue(*s.db, "Subjects", "Subject", "ClassID = 1 AND SBID = 1").toString(),
                name.trimmed());
            QCOMPARE(
                LookupValue(*s.db, "Subjects", "ShortName", "ClassID = 1 AND SBID = 1").toString(),
                shortName.trimmed());
        } else {
            QVERIFY(r);
            QVERIFY2(r->text.contains(refusal), qPrintable(r->text));
            // A refused subject must leave no row behind.
            QCOMPARE(s.count("Subjects"), qint64(0));
        }
    }

    void subjectMarksAreChecked_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty total") << ""
                                     << "33"
                                     << "Enter maximum marks for the subject.";
        // A zero total gets the same message as an empty one.
        QTest::newRow("zero total") << "0"
                                    << "33"
                                    << "Enter maximum marks for the subject.";
        QTest::newRow("zero pass") << "100"
                                   << "0"
                                   << "Enter Passing marks for the subject.";
        QTest::newRow("negative") << "-100"
                                  << "33"
                                  << "is not a number of marks";
        // Twenty digits exceed the 64-bit range, so this is treated as not a number, like the
        // negative and lettered values.
        QTest::newRow("huge") << "99999999999999999999"
                              << "33"
                              << "is not a number of marks";
        QTest::newRow("above the limit") << "1001"
                                         << "33"
                                         << "is not a number of marks";
        QTest::newRow("letters") << "hundred"
                                 << "33"
                                 << "is not a number of marks";
        QTest::newRow("sql") << "1; DELETE FROM Subjects"
                             << "33"
                             << "is not a number of marks";
        QTest::newRow("pass above total")
            << "50"
            << "60"
            << "Passing marks should not be greater that total Marks.";
        // Pass marks equal to the total are accepted, so only a pass strictly above the total is
        // refused.
        QTest::newRow("pass equals total") << "50"
                                           << "50"
                                           << "";
    }
    void subjectMarksAreChecked()
    {
        QFETCH(QString, total);
        QFETCH(QString, pass);
        QFETCH(QString, refusal);
        ExamSchool s;
        const Refused r = Subjects::saveSubject(*s.db, s.session.CurSession, 1,
                                                input("1", "English", "Eng", total, pass), false);
        QCOMPARE(bool(r), !refusal.isEmpty());
        if (r)
            QVERIFY2(r->text.contains(refusal), qPrintable(r->text));
        // An accepted save writes exactly one row and a refused one writes none.
        QCOMPARE(s.count("Subjects"), qint64(r ? 0 : 1));
    }

    void practicalMarksFollowTheCheckBox()
    {
        ExamSchool s;
        Subjects::Input in = input("1", "Physics", "Phy", "75", "25");
        in.practical = true;
        in.practicalTotal = "10";
        // A practical pass of 20 above a practical total of 10 is refused with the same message as
        // the theory check.
        in.practicalPass = "20";
        const Refused r = Subjects::saveSubject(*s.db, s.session.CurSession, 1, in, false);
        QVERIFY(r);
        QCOMPARE(r->text, QString("Passing marks should not be greater that total Marks."));
        in.practicalTotal = "25";
        in.practicalPass = "8";
        QVERIFY(!Subjects::saveSubject(*s.db, s.session.CurSession, 1, in, false));
        QCOMPARE(LookupValue(*s.db, "Subjects", "PMTotal", "SBID = 1").toInt(), 25);

        // unchecked, the practical boxes count for nothing
        in.practical = false;
        // This edit is saved with the practical box unchecked, so PMTotal, PMPass and PrExist all
        // become 0 even though the fields still hold 25 and 8.
        QVERIFY(!Subjects::saveSubject(*s.db, s.session.CurSession, 1, in, true));
        QCOMPARE(LookupValue(*s.db, "Subjects", "PMTotal", "SBID = 1").toInt(), 0);
        QCOMPARE(LookupValue(*s.db, "Subjects", "PMPass", "SBID = 1").toInt(), 0);
        QCOMPARE(LookupValue(*s.db, "Subjects", "PrExist", "SBID = 1").toInt(), 0);
    }

    void subjectNumbersFillGapsUpToFifteen()
    {
        ExamSchool s;
        const QString session = s.session.CurSession;
        // nextSubjectId returns the lowest free number. It is 1 on an empty class, and 3 when 1, 2
        // and 4 are taken.
        QCOMPARE(Subjects::nextSubjectId(*s.db, session, 1), qint64(1));
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 2, "Urdu", "Urd");
        s.addSubject(1, 4, "Maths", "Mth");
        QCOMPARE(Subjects::nextSubjectId(*s.db, session, 1), qint64(3));
        // The step is 2 only after 3, so the loop adds 3 and then 5 to 15, skipping the existing 4
        // and filling every number from 1 to 15.
        for (int id = 3; id <= 15; id += id == 3 ? 2 : 1)
            s.addSubject(1, id, QStringLiteral("Subject %1").arg(id),
                         QStringLiteral("S%1").arg(id));
        // With 1 to 15 taken, the next number is 16, yet saving subject 16 is refused and the
        // count stays at 15.
        QCOMPARE(Subjects::nextSubjectId(*s.db, session, 1), qint64(16));
        const Refused r =
            Subjects::saveSubject(*s.db, session, 1, input("16", "Art", "Art"), false);
        QVERIFY(r);
        QCOMPARE(r->text, QString("You can not add more than 15 subjects for a class."));
        QCOMPARE(Subjects::subjectCount(*s.db, session, 1), qint64(15));
        // the number is checked, whatever the box shows
        QVERIFY(Subjects::saveSubject(*s.db, session, 1, input("-1", "Art", "Art"), false));
        QVERIFY(Subjects::saveSubject(*s.db, session, 1, input("", "Art", "Art"), false));
    }

    void duplicatesAreRefusedButAnEditKeepsItsNames()
    {
        ExamSchool s;
        const QString session = s.session.CurSession;
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 2, "Urdu", "Urd");
        // This class 2 row shares names with class 1, and the refusals below must not count it.
        s.addSubject(2, 1, "English", "Eng"); // another class may use the same names

        // Each case must be refused. Two names clash on add, an edit of subject 2 takes subject
        // 1's name, an add reuses the taken ID 1, and an edit targets the absent subject 9.
        struct Case
        {
            Subjects::Input in;
            bool editing;
            const char *refusal;
        } cases[] = {
            {input("3", "English", "Eng2"), false,
             "Subject with this name already exist for this class. Can not add."},
            {input("3", "English2", "Eng"), false,
             "Subject ShortName already exist for this class. Can not add."},
            {input("2", "English", "Urd"), true,
             "Subject with this name already exist for this class. Can not add."},
            {input("1", "Maths", "Mth"), false, "already exist for this class"},
            {input("9", "Maths", "Mth"), true, "There is no subject 9"},
        };
        for (const Case &c : cases) {
            const Refused r = Subjects::saveSubject(*s.db, session, 1, c.in, c.editing);
            QVERIFY(r);
            QVERIFY2(r->text.contains(QString::fromLatin1(c.refusal)), qPrintable(r->text));
        }
        // An edit that keeps its own name and short name is accepted, and only MTotal changes, to
        // 75.
        QVERIFY(
            !Subjects::saveSubject(*s.db, session, 1, input("1", "English", "Eng", "75"), true));
        QCOMPARE(LookupValue(*s.db, "Subjects", "MTotal", "ClassID = 1 AND SBID = 1").toInt(), 75);
        QCOMPARE(s.count("Subjects", "ClassID = 1"), qint64(2));
    }

    void subjectEditsReachMarkRowsAndDeletesTakeThem()
    {
        ExamSchool s;
        const QString session = s.session.CurSession;
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 2, "Urdu", "Urd");
        // Creating the exam writes mark rows for subject 1, which makes it count as in use.
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        QVERIFY(Subjects::subjectInUse(*s.db, session, 1, 1));

        QVERIFY(!Subjects::saveSubject(*s.db, session, 1,
                                       input("1", "English A", "EngA", "80", "30"), true));
        // The edit reaches all four StdExam rows of subject 1, carrying the new names and marks
        // into them.
        QCOMPARE(s.count("StdExam", "SBID = 1 AND Subject = 'English A' AND ShortName = 'EngA' "
                                    "AND Mtotal = 80 AND MPass = 30"),
                 qint64(4));

        // Deleting subject 1 removes its mark rows but leaves subject 2's four rows and its own
        // Subjects row.
        QVERIFY(!Subjects::deleteSubject(*s.db, session, 1, 1));
        QCOMPARE(s.count("StdExam", "ClassID = 1 AND SBID = 1"), qint64(0));
        QCOMPARE(s.count("StdExam", "ClassID = 1 AND SBID = 2"), qint64(4));
        QCOMPARE(s.count("Subjects", "ClassID = 1"), qint64(1));
        // A second delete of the same subject is refused because it no longer exists.
        QVERIFY(Subjects::deleteSubject(*s.db, session, 1, 1)); // gone already
    }

    void previousClassSubjectsAreCopiedOnce()
    {
        ExamSchool s;
        const QString session = s.session.CurSession;
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 3, "Physics", "Phy", 75, 25, 25);
        int copied = -1;
        // Class 2 receives both of class 1's subjects, and the practical total of 25 comes with
        // them.
        QVERIFY(!Subjects::copyPreviousSubjects(*s.db, session, 2, &copied));
        QCOMPARE(copied, 2);
        QCOMPARE(LookupValue(*s.db, "Subjects", "PMTotal", "ClassID = 2 AND SBID = 3").toInt(), 25);
        // A second copy is refused, copies nothing and leaves class 2 with two subjects.
        QVERIFY(Subjects::copyPreviousSubjects(*s.db, session, 2, &copied));
        QCOMPARE(copied, 0);
        QCOMPARE(s.count("Subjects", "ClassID = 2"), qint64(2));
    }

    void synchronizeCarriesPracticalsIntoMarkRows()
    {
        ExamSchool s;
        const QString session = s.session.CurSession;
        s.addSubject(1, 1, "Physics", "Phy", 75, 25);
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        s.db->exec("UPDATE StdExam SET MObt = '60' WHERE STID = 1");
        // Student 1 gets 60 theory marks and student 3 is marked absent, so the grand marks below
        // show how each case is carried.
        s.db->exec("UPDATE StdExam SET MObt = 'A' WHERE STID = 3");
        // a practical added after the exam: the marks rows learn of it only by synchronising
        s.db->exec("UPDATE Subjects SET PrExist = 1, PMTotal = 25, PMPass = 8 WHERE ClassID = 1");
        // synchronize returns the number of mark rows it updated, here all four rows of subject 1.
        QCOMPARE(Subjects::synchronize(*s.db), 4);
        // Each row gains the practical values, a starting PMObt of '0' and a grand total of 100,
        // which is 75 theory plus 25 practical.
        QCOMPARE(s.count("StdExam", "PrExist = 1 AND PMTotal = 25 AND PMPass = 8 AND "
                                    "PMObt = '0' AND GMTotal = 100"),
                 qint64(4));
        QCOMPARE(LookupValue(*s.db, "StdExam", "GMObt", "STID = 1").toString(), QString("60"));
        // Student 1's grand mark is 60, from 60 theory and 0 practical. Absent student 3 gets a
        // grand mark of '0'.
        QCOMPARE(LookupValue(*s.db, "StdExam", "GMObt", "STID = 3").toString(), QString("0"));
    }

    void syllabusPlanShowsSavedSubjects()
    {
        ExamSchool s;
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 2, QStringLiteral("اردو"), QStringLiteral("اردو"));
        // Two syllabus rows are added, one per saved subject, and the Urdu subject text is copied
        // unchanged.
        QCOMPARE(SyllabusPlan::addMissingRows(*s.db, s.session.CurSession, 1), 2);
        QCOMPARE(LookupValue(*s.db, "Syllabus", "Subject", "ClassID = 1 AND SBID = 2").toString(),
                 QStringLiteral("اردو"));
    }

    void newExamMakesMarkRowsOfActiveStudents()
    {
        ExamSchool s;
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 2, "Urdu", "Urd");
        s.addSubject(1, 3, "Physics", "Phy", 75, 25, 25);
        s.addSubject(2, 1, "English", "Eng");
        s.addSubject(2, 2, "Maths", "Mth");
        int rows = -1;
        // The exam name has outer spaces that must be trimmed, and rows receives the number of
        // mark rows written.
        QVERIFY(!Examinations::saveNewExam(s.session, "  First Term  ", &rows));
        // four active students of class 1 in three subjects, two of class 2 in two
        QCOMPARE(rows, 4 * 3 + 2 * 2);
        QCOMPARE(s.count("StdExam"), qint64(16));
        // Student 7 gets no rows.
        QCOMPARE(s.count("StdExam", "STID = 7"), qint64(0));
        QCOMPARE(s.count("StdExam", "ClassID = 2 AND STID IN (5, 6)"), qint64(4));
        // Every new row starts at zero marks, with the words 'Zero' and a grand mark of '0'.
        QCOMPARE(s.count("StdExam", "MObt = '0' AND inWords = 'Zero' AND GMObt = '0'"), qint64(16));
        // Only subject 3, which has a practical, starts with PMObt '0' and GMTotal 100. The other
        // twelve rows hold '-' for practical marks.
        QCOMPARE(s.count("StdExam", "SBID = 3 AND ClassID = 1 AND PMObt = '0' AND "
                                    "GMTotal = 100"),
                 qint64(4));
        QCOMPARE(s.count("StdExam", "SBID <> 3 AND PMObt = '-'"), qint64(12));
        // a student without a roll number is given his student number
        QCOMPARE(LookupValue(*s.db, "Student", "RollNo", "STID = 2").toInt(), 2);
        QCOMPARE(s.count("StdExam", "STID = 2 AND RollNo = 2"), qint64(3));
        QCOMPARE(s.count("StdExam", "STID = 1 AND RollNo = 101"), qint64(3));

        // The saved exam is the active one, with its name trimmed, and its ID becomes the
        // session's CurExamID.
        const auto active = Examinations::activeExam(*s.db, s.session.CurSession);
        QVERIFY(active);
        QCOMPARE(active->name, QString("First Term"));
        QCOMPARE(s.session.CurExamID, active->id);
        QCOMPARE(s.count("Exams", "Act = 1"), qint64(1));
    }

    void exactlyOneExamIsActive()
    {
        ExamSchool s;
        s.addSubject(1, 1, "English", "Eng");
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        const qint64 first = s.session.CurExamID;
        // A second new exam is refused while one is active, and no second Exams row is written.
        const Refused busy = Examinations::saveNewExam(s.session, "Mid Term");
        QVERIFY(busy);
        QVERIFY2(busy->text.contains("Close this Active Examination"), qPrintable(busy->text));
        QCOMPARE(s.count("Exams"), qint64(1));

        // Closing the exam clears CurExamID to 0 and leaves no active exam.
        Examinations::closeActiveExam(s.session);
        QCOMPARE(s.session.CurExamID, qint64(0));
        QVERIFY(!Examinations::activeExam(*s.db, s.session.CurSession));
        // A closed exam cannot be deleted.
        const Refused closed = Examinations::deleteExam(s.session, first);
        QVERIFY(closed);
        QCOMPARE(closed->text, QString("This Examination is already closed. Cannot delete."));

        // A closed exam's name cannot be reused, and the refusal's title is Duplication.
        const Refused duplicate = Examinations::saveNewExam(s.session, "First Term");
        QVERIFY(duplicate);
        QCOMPARE(duplicate->title, QString("Duplication"));
        QVERIFY(!Examinations::saveNewExam(s.session, "Mid Term"));
        QCOMPARE(s.count("Exams", "Act = 1"), qint64(1));
        // The new exam gets the next ID, and the closed exam keeps its four mark rows.
        QCOMPARE(s.session.CurExamID, first + 1);
        QCOMPARE(s.count("StdExam", "EXID = ?", {first}), qint64(4)); // old marks stay
        QCOMPARE(s.count("StdExam", "EXID = ?", {first + 1}), qint64(4));

        // Deleting the active exam removes its mark rows and its Exams row and clears CurExamID,
        // while the closed exam stays.
        QVERIFY(!Examinations::deleteExam(s.session, first + 1));
        QCOMPARE(s.count("StdExam", "EXID = ?", {first + 1}), qint64(0));
        QCOMPARE(s.count("Exams"), qint64(1));
        QCOMPARE(s.session.CurExamID, qint64(0));
    }

    void examNamesAreRefusedOrStoredVerbatim_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stored");
        // Spaces only count as empty, and 51 characters is too long. SQL-looking, quoted and Urdu
        // names are stored.
        QTest::newRow("empty") << "   " << false;
        QTest::newRow("too long") << QString(51, QLatin1Char('x')) << false;
        QTest::newRow("sql") << "Annual'; DELETE FROM Exams; --" << true;
        QTest::newRow("quotes") << "Mid \"Term\" 'B'" << true;
        QTest::newRow("urdu") << QStringLiteral("سالانہ امتحان") << true;
    }
    void examNamesAreRefusedOrStoredVerbatim()
    {
        QFETCH(QString, name);
        QFETCH(bool, stored);
        ExamSchool s;
        const Refused r = Examinations::saveNewExam(s.session, name);
        QCOMPARE(!r, stored);
        QCOMPARE(s.count("Exams"), qint64(stored ? 1 : 0));
        if (stored)
            QCOMPARE(Examinations::activeExam(*s.db, s.session.CurSession)->name, name.trimmed());
    }

    void movedStudentKeepsOnlyRowsOfHisCurrentClass()
    {
        ExamSchool s;
        const QString session = s.session.CurSession;
        s.addSubject(1, 1, "English", "Eng");
        s.addSubject(1, 2, "Urdu", "Urd");
        s.addSubject(1, 3, "Science", "Sci");
        s.addSubject(2, 1, "English", "Eng");
        s.addSubject(2, 2, "Maths", "Mth");
        QVERIFY(!Examinations::saveNewExam(s.session, "First Term"));
        const qint64 exam = s.session.CurExamID;
        // Student 3's three rows get 70 marks, so the test can check that section moves keep
        // marks.
        s.db->exec("UPDATE StdExam SET MObt = '70' WHERE STID = 3");
        // student 1 moves to class 2, student 3 to section A of his class
        s.db->exec("UPDATE Student SET ClassID = 2, SecID = 3 WHERE STID = 1");
        s.db->exec("UPDATE Student SET SecID = 1 WHERE STID = 3");
        // Exactly one such row is missing before the repair, and none after it.
        QCOMPARE(Examinations::missingMarkRows(*s.db, session, exam, 2, 1), qint64(1));

        // Student 1's three class-1 rows are dropped. Student 3 only changed section, so he keeps
        // his rows.
        QCOMPARE(Examinations::dropFormerClassRows(*s.db, session, exam), 3);
        // Two rows are added, one for each of class 2's subjects for student 1.
        QCOMPARE(Examinations::addMissingMarkRows(*s.db, session, exam), 2);
        QCOMPARE(s.count("StdExam", "STID = 1"), qint64(2));
        QCOMPARE(s.count("StdExam", "STID = 1 AND ClassID = 2 AND SecID = 3"), qint64(2));
        // Student 3's rows now carry his new section and still hold 70.
        QCOMPARE(s.count("StdExam", "STID = 3 AND SecID = 1 AND MObt = '70'"), qint64(3));
        QCOMPARE(Examinations::missingMarkRows(*s.db, session, exam, 2, 1), qint64(0));

        // the same through editing the active exam, which keeps the marks
        s.db->exec("UPDATE Student SET ClassID = 1, SecID = 2 WHERE STID = 5");
        int added = -1;
        // Renaming the active exam runs the same repair: student 5 moves into class 1, gains its
        // three subject rows and keeps none of class 2's rows.
        QVERIFY(!Examinations::updateActiveExam(s.session, exam, "First Term B", &added));
        QCOMPARE(added, 3);
        QCOMPARE(s.count("StdExam", "STID = 5"), qint64(3));
        QCOMPARE(s.count("StdExam", "STID = 5 AND ClassID <> 1"), qint64(0));
        // Only student 3's three rows hold 70, so the edit kept his marks.
        QCOMPARE(s.count("StdExam", "MObt = '70'"), qint64(3));
    }

    void demoSchoolHasMarksToShow()
    {
        // A fixed student count and date make the generated school the same on every run.
        auto db = TestDb::createInstalled();
        DemoOptions opt;
        opt.students = 120;
        opt.today = QDate(2025, 6, 15);
        fillDemoSchool(*db, opt);
        Session session(*db);
        session.loadGlobals();
        QVERIFY(session.CurExamID > 0);
        // The expression comes to 63 subjects in the current session.
        QCOMPARE(CountRecords(*db, "Subjects", "SchSession = ?", {session.CurSession}),
                 qint64(3 * 4 + 5 * 7 + 2 * 8));
        // every active student has a row in every subject of his class, and no other
        const qint64 expected =
            db->scalar("SELECT COUNT(*) FROM Student st INNER JOIN Subjects s ON s.ClassID = "
                       "st.ClassID WHERE st.ACT = 1")
                .toLongLong();
        QCOMPARE(CountRecords(*db, "StdExam", "EXID = ?", {session.CurExamID}), expected);
        QVERIFY(CountRecords(*db, "StdExam", "MObt = 'A'") > 0);
        QVERIFY(CountRecords(*db, "StdExam", "GMObt = 'A' AND inWords = 'Absent'") > 0);
        QVERIFY(CountRecords(*db, "StdExam", "MObt <> 'A' AND PMObt = '-'") > 0);
        QVERIFY(CountRecords(*db, "StdExam", "PMObt NOT IN ('-', 'A')") > 0);
        // some fail a paper, none is above its maximum
        const QString theory = "CAST(CASE WHEN MObt = 'A' THEN NULL ELSE MObt END AS INTEGER)";
        QVERIFY(CountRecords(*db, "StdExam", "MObt <> 'A' AND " + theory + " < MPass") > 0);
        QVERIFY(CountRecords(*db, "StdExam", "MObt <> 'A' AND " + theory + " >= MPass") > 0);
        // No theory mark may exceed its paper's Mtotal.
        QCOMPARE(CountRecords(*db, "StdExam", "MObt <> 'A' AND " + theory + " > Mtotal"),
                 qint64(0));
    }
};

QTEST_GUILESS_MAIN(TestExamSetup)
#include "test_examsetup.moc"
