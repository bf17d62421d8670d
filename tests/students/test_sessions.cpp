/*
 * Tests the Sessions logic without any form: the next session name, the promotion map (default,
 * fill, prepare, refresh, save) and the promotion run itself. A promotion run moves students up,
 * withdraws the top class, copies fees and subjects and opens the next session. GapSchool builds a
 * small school whose class ids have gaps, so "next class" must mean the next existing class. Tests
 * that promote first call completeMap, because promote refuses an incomplete map. The refusal
 * tests snapshot the touched tables before the call, then compare them afterwards along with the
 * session name and transaction depth. This shows that a refused or failed run leaves nothing
 * behind.
 */
#include "Snapshot.h"
#include "TestDb.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "students/Sessions.h"

#include <QTest>

#include <stdexcept>

using Sessions::MapRow;

namespace {
// Every table a promotion run writes to; the refusal tests compare their snapshots before and
// after.
const QStringList Tables{QStringLiteral("Student"),  QStringLiteral("WithDraw"),
                         QStringLiteral("Sessions"), QStringLiteral("Fee"),
                         QStringLiteral("Subjects"), QStringLiteral("Promotion"),
                         QStringLiteral("Exams"),    QStringLiteral("Tests")};

// Classes numbered with gaps: 1 "One" (sections 1 A, 2 B), 3 "Three" (4 A), 7 "Seven"
// (5 A, 6 B), in session 2098-99. Students 1 and 2 in One A, 3 in Three A, 4 in Seven A,
// 5 struck off in One A. Fee structures and subjects for One and Three.
struct GapSchool
{
    // Initialized before session, which is constructed from *db in the next member's initializer.
    std::unique_ptr<Database> db = TestDb::createInstalled();
    Session session{*db};

    GapSchool()
    {
        db->exec(QStringLiteral("INSERT INTO Classes (ClassID, Name, CLevel, ELID) VALUES "
                                "(1, 'One', 'S', 1), (3, 'Three', 'S', 1), (7, 'Seven', 'S', 1)"));
        db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1), "
                                "(2, 'B', 1), (4, 'A', 3), (5, 'A', 7), (6, 'B', 7)"));
        // Puts the school in session 2098-99 with year digits 98, so the next session is 2098-99
        // plus one: 2099-00.
        db->exec(QStringLiteral("UPDATE Sessions SET SchSession = '2098-99', SNYr = 98"));
        // Each entry is STID, class, section and ACT. Student 5 has ACT 0 and so starts struck
        // off.
        const QList<std::array<qint64, 4>> students{
            {1, 1, 1, 1}, {2, 1, 1, 1}, {3, 3, 4, 1}, {4, 7, 5, 1}, {5, 1, 1, 0}};
        for (const auto &[stid, cls, sec, act] : students)
            db->exec(QStringLiteral("INSERT INTO Student (STID, SNO, ACT, Name, FName, ClassID, "
                                    "SecID, SchSession) VALUES (?, ?, ?, ?, 'Father', ?, ?, "
                                    "'2098-99')"),
                     {stid, stid, act, QStringLiteral("Child %1").arg(stid), cls, sec});
        // Fee structure 3 belongs to the older session and is not copied. Only ids 1 and 2 are
        // copied, and the promotion test expects the copies to get ids 4 and 5.
        db->exec(QStringLiteral("INSERT INTO Fee (ID, ClassID, Classes, SchSession, TutionF, "
                                "StatF) VALUES (1, 1, 'One', '2098-99', 1500, 40), "
                                "(2, 3, 'Three', '2098-99', 1800, 50), "
                                "(3, 1, 'One', '2097-98', 1000, 0)"));
        db->exec(QStringLiteral("INSERT INTO Subjects (ClassID, SBID, Subject, ShortName, "
                                "MTotal, MPass, SchSession) VALUES "
                                "(1, 1, 'English', 'Eng', 100, 33, '2098-99'), "
                                "(3, 1, 'Urdu', 'Urd', 75, 25, '2098-99')"));
        session.loadGlobals();
        session.setToday(QDate(2099, 3, 31));
        // The user name becomes IssuedBy on the withdrawals a promotion writes.
        session.CurUserName = QStringLiteral("admin");
        session.CurRights[0] = {true, true, true, true};
    }

    // The map as the office completes it: One B goes to Three A as well.
    void completeMap()
    {
        QCOMPARE(Sessions::fillDefaultMap(session).unsaved, 1);
        QVERIFY(!Sessions::saveMapRow(session, 1, 2, 3, 4));
    }

    // Formats a student as "class/section on roll|left session", or empty when no such student
    // exists.
    QString place(qint64 stid) const
    {
        SqlQuery q(*db, QStringLiteral("SELECT ClassID, SecID, ACT, SchSession FROM Student "
                                       "WHERE STID = ?"));
        q.exec({stid});
        if (!q.next())
            return {};
        return QStringLiteral("%1/%2 %3 %4")
            .arg(q.value(0).toLongLong())
            .arg(q.value(1).toLongLong())
            .arg(q.value(2).toInt() ? QStringLiteral("on roll") : QStringLiteral("left"))
            .arg(q.value(3).toString());
    }
};

// Renders each row as "class/section>toClass/toSection toClassName toSectionName", joined by "; ".
// Missing names leave two trailing spaces, as in "3/0  ".
QString describe(const QList<MapRow> &rows)
{
    QStringList out;
    for (const MapRow &r : rows)
        out << QStringLiteral("%1/%2>%3/%4 %5 %6")
                   .arg(r.classId)
                   .arg(r.sectionId)
                   .arg(r.toClassId)
                   .arg(r.toSectionId)
                   .arg(r.toClassName, r.toSectionName);
    return out.join(QStringLiteral("; "));
}
} // namespace

class TestSessions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void nextSessionName_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("next");
        QTest::newRow("ordinary") << QStringLiteral("2014-15") << QStringLiteral("2015-16");
        QTest::newRow("ends in 99") << QStringLiteral("2098-99") << QStringLiteral("2099-00");
        QTest::newRow("ends in 00") << QStringLiteral("2099-00") << QStringLiteral("2100-01");
        QTest::newRow("ends in 09") << QStringLiteral("2008-09") << QStringLiteral("2009-10");
        QTest::newRow("ends in 10") << QStringLiteral("2009-10") << QStringLiteral("2010-11");
        QTest::newRow("previous century") << QStringLiteral("1999-00") << QStringLiteral("2000-01");
        QTest::newRow("spaces around") << QStringLiteral(" 2025-26 ") << QStringLiteral("2026-27");
        // A two-year session starts its successor in its end year. A session whose two digits
        // equal its start year's is treated as one year long.
        QTest::newRow("two-year session: starts when it ends")
            << QStringLiteral("2014-16") << QStringLiteral("2016-17");
        QTest::newRow("same digits: one year on")
            << QStringLiteral("2015-15") << QStringLiteral("2016-17");
        // Any shape other than four digits, a dash and two digits yields no name. value_or turns
        // that into an empty string.
        QTest::newRow("slash") << QStringLiteral("2015/16") << QStringLiteral("");
        QTest::newRow("short year") << QStringLiteral("15-16") << QStringLiteral("");
        QTest::newRow("long end") << QStringLiteral("2015-2016") << QStringLiteral("");
        QTest::newRow("empty") << QStringLiteral("") << QStringLiteral("");
    }
    void nextSessionName()
    {
        QFETCH(QString, current);
        QFETCH(QString, next);
        // The start-year digits of the computed name must be its third and fourth characters, e.g.
        // 99 for "2099-00".
        QCOMPARE(Sessions::nextSessionName(current).value_or(QString()), next);
        if (!next.isEmpty())
            QCOMPARE(Sessions::startYearDigits(next), next.mid(2, 2).toInt());
    }

    void defaultMapGoesToTheNextExistingClass()
    {
        GapSchool s;
        // One goes to Three, the next existing class, not class 2. One B has no matching section
        // in Three and gets section 0 with no names. Seven is the highest class, so both its
        // sections map to 0/0 "Withdraw".
        QCOMPARE(describe(Sessions::defaultMap(*s.db)),
                 QStringLiteral("1/1>3/4 Three A; "
                                "1/2>3/0  ; " // Three has no second section: left to the office
                                "3/4>7/5 Seven A; "
                                "7/5>0/0 Withdraw Withdraw; 7/6>0/0 Withdraw Withdraw"));

        // a single class makes no map
        s.db->exec(QStringLiteral("DELETE FROM Sect WHERE ClassID <> 1"));
        s.db->exec(QStringLiteral("DELETE FROM Classes WHERE ClassID <> 1"));
        QVERIFY(Sessions::defaultMap(*s.db).isEmpty());
    }

    void fillingTheMapSavesEveryRow()
    {
        GapSchool s;
        // Fills all five rows and reports one left unsaved, with no refusal. The saved map then
        // reads back the same as the computed default.
        const Sessions::FillResult filled = Sessions::fillDefaultMap(s.session);
        QVERIFY(!filled.refusal);
        QCOMPARE(filled.rows, 5);
        QCOMPARE(filled.unsaved, 1);
        QCOMPARE(describe(Sessions::savedMap(*s.db, QStringLiteral("2098-99"))),
                 describe(Sessions::defaultMap(*s.db)));
        // filling again replaces, never doubles
        QCOMPARE(Sessions::fillDefaultMap(s.session).rows, 5);
        QCOMPARE(CountRecords(*s.db, QStringLiteral("Promotion"), QStringLiteral("1 = 1")), 5);
    }

    void openingTheMapAddsMissingRowsUnsaved()
    {
        GapSchool s;
        // saveMapRow refuses while the session has no map.
        QVERIFY(Sessions::saveMapRow(s.session, 3, 4, 0, 0)); // no map yet: refused
        Sessions::prepareMap(s.session);
        // prepareMap writes each section's row with its target class but section 0 and no names,
        // i.e. unsaved.
        QCOMPARE(describe(Sessions::savedMap(*s.db, QStringLiteral("2098-99"))),
                 QStringLiteral("1/1>3/0  ; 1/2>3/0  ; 3/4>7/0  ; 7/5>0/0  ; 7/6>0/0  "));
        QVERIFY(!Sessions::saveMapRow(s.session, 3, 4, 7, 6));
        QVERIFY(!Sessions::saveMapRow(s.session, 7, 5, 0, 0));
        // a section added later gets its row; saved rows stay as they are
        s.db->exec(QStringLiteral("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (3, 'C', 1)"));
        Sessions::prepareMap(s.session);
        QCOMPARE(describe(Sessions::savedMap(*s.db, QStringLiteral("2098-99"))),
                 QStringLiteral("1/1>3/0  ; 1/2>3/0  ; 1/3>3/0  ; 3/4>7/6 Seven B; "
                                "7/5>0/0 Withdraw Withdraw; 7/6>0/0  "));
        // After the new row, the Three A row is expected to have SNO 4, its place in the order
        // listed above.
        QCOMPARE(
            s.db->scalar(QStringLiteral("SELECT SNO FROM Promotion WHERE SecID = 4")).toLongLong(),
            4);
        // refreshMap succeeds and clears every row's names, so all six count as unsaved.
        QVERIFY(!Sessions::refreshMap(s.session));
        QCOMPARE(
            CountRecords(*s.db, QStringLiteral("Promotion"), QStringLiteral("PClassName IS NULL")),
            6);
    }

    void savingAMapRowRefusesWhatDoesNotExist_data()
    {
        QTest::addColumn<qint64>("classId");
        QTest::addColumn<qint64>("sectionId");
        QTest::addColumn<qint64>("toClassId");
        QTest::addColumn<qint64>("toSectionId");
        // Each row names a source row, target class or target section that does not exist or does
        // not match.
        QTest::newRow("row not in the map") << qint64(1) << qint64(4) << qint64(3) << qint64(4);
        QTest::newRow("no such class") << qint64(1) << qint64(1) << qint64(2) << qint64(4);
        QTest::newRow("section of another class")
            << qint64(1) << qint64(1) << qint64(3) << qint64(5);
        QTest::newRow("no such section") << qint64(1) << qint64(1) << qint64(3) << qint64(40);
    }
    void savingAMapRowRefusesWhatDoesNotExist()
    {
        QFETCH(qint64, classId);
        QFETCH(qint64, sectionId);
        QFETCH(qint64, toClassId);
        QFETCH(qint64, toSectionId);
        GapSchool s;
        Sessions::prepareMap(s.session);
        // The refused save must leave the Promotion table exactly as the snapshot shows.
        const QStringList before = snapshot(*s.db, {QStringLiteral("Promotion")});
        QVERIFY(Sessions::saveMapRow(s.session, classId, sectionId, toClassId, toSectionId));
        QCOMPARE(snapshot(*s.db, {QStringLiteral("Promotion")}), before);
    }

    void promotionMovesEveryoneAndOpensTheNextSession()
    {
        GapSchool s;
        s.db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES "
                                  "(1, 1, 'Annual', 1, '2098-99')"));
        s.completeMap();
        // An empty request promotes all students. Three move up, student 4 in the top class
        // leaves, and struck-off student 5 is left alone.
        const Sessions::PromotionResult r = Sessions::promote(s.session, {});
        QVERIFY2(!r.refusal, r.refusal ? qPrintable(r.refusal->text) : "");
        QCOMPARE(r.newSession, QStringLiteral("2099-00"));
        QCOMPARE(s.session.CurSession, QStringLiteral("2099-00"));
        QCOMPARE(r.promoted, 3);
        QCOMPARE(r.left, 1);
        QCOMPARE(r.kept, 0);

        QCOMPARE(s.place(1), QStringLiteral("3/4 on roll 2099-00"));
        QCOMPARE(s.place(2), QStringLiteral("3/4 on roll 2099-00"));
        QCOMPARE(s.place(3), QStringLiteral("7/5 on roll 2099-00"));
        QCOMPARE(s.place(4), QStringLiteral("7/5 left 2098-99"));
        QCOMPARE(s.place(5), QStringLiteral("1/1 left 2098-99"));
        // Exactly one withdrawal is written: student 4, with the fixed reason and signer. It
        // carries the user as issuer and the old session and class.
        SqlQuery w(*s.db, QStringLiteral("SELECT STID, WD, Reason, IssuedBy, SignedBy, "
                                         "SchSession, ClassID FROM WithDraw"));
        w.exec();
        QVERIFY(w.next());
        QCOMPARE(w.value(0).toLongLong(), 4);
        QCOMPARE(w.value(1).toInt(), 1);
        QCOMPARE(w.value(2).toString(), QStringLiteral("Course Completed"));
        QCOMPARE(w.value(3).toString(), QStringLiteral("admin"));
        QCOMPARE(w.value(4).toString(), QStringLiteral("Principal"));
        QCOMPARE(w.value(5).toString(), QStringLiteral("2098-99"));
        QCOMPARE(w.value(6).toLongLong(), 7);
        QVERIFY(!w.next());
        QCOMPARE(
            s.db->scalar(QStringLiteral("SELECT SLCause FROM Student WHERE STID = 4")).toString(),
            QStringLiteral("Promotion"));

        QCOMPARE(CountRecords(*s.db, QStringLiteral("Sessions"), QStringLiteral("Act = 1")), 1);
        // The new active session's year digits are 99. After reloading, it has no current exam,
        // because the annual exam belonged to the old session.
        QCOMPARE(s.db->scalar(QStringLiteral("SELECT SNYr FROM Sessions WHERE Act = 1")).toInt(),
                 99);
        s.session.loadGlobals();
        QCOMPARE(s.session.CurSession, QStringLiteral("2099-00"));
        QCOMPARE(s.session.CurExamID, 0);

        // Only the 2098-99 fee structures are copied, keeping their amounts. The subjects of One
        // and Three are copied likewise, marks included.
        QCOMPARE(r.feeStructures, 2);
        SqlQuery f(*s.db, QStringLiteral("SELECT ID, ClassID, TutionF, StatF FROM Fee "
                                         "WHERE SchSession = '2099-00' ORDER BY ClassID"));
        f.exec();
        QVERIFY(f.next());
        QCOMPARE(f.value(0).toLongLong(), 4);
        QCOMPARE(f.value(2).toLongLong(), 1500);
        QCOMPARE(f.value(3).toLongLong(), 40);
        QVERIFY(f.next());
        QCOMPARE(f.value(0).toLongLong(), 5);
        QCOMPARE(f.value(1).toLongLong(), 3);
        QVERIFY(!f.next());
        QCOMPARE(r.subjects, 2);
        QCOMPARE(CountRecords(*s.db, QStringLiteral("Subjects"),
                              QStringLiteral("SchSession = '2099-00' AND ClassID = 3 AND "
                                             "Subject = 'Urdu' AND MTotal = 75 AND MPass = 25")),
                 1);

        // the new session has no map: the same run cannot happen twice
        const Sessions::PromotionResult again = Sessions::promote(s.session, {});
        QVERIFY(again.refusal);
    }

    void onlyPassedKeepsTheOthersInTheirClass()
    {
        GapSchool s;
        s.db->exec(QStringLiteral("INSERT INTO Exams (SNO, EXID, Exam, Act, SchSession) VALUES "
                                  "(1, 1, 'Annual', 1, '2098-99')"));
        // Student 1 passed and student 2 failed in One A. Student 3 passed in Three. Student 4 in
        // Seven has no result.
        s.db->exec(QStringLiteral("INSERT INTO StdExamSummary (EXID, STID, ClassID, SecID, "
                                  "SchSession, Result) VALUES (1, 1, 1, 1, '2098-99', 'Pass'), "
                                  "(1, 2, 1, 1, '2098-99', 'Fail'), "
                                  "(1, 3, 3, 4, '2098-99', 'Pass')"));
        s.session.loadGlobals();
        s.completeMap();
        Sessions::PromotionRequest request;
        request.criteria = Sessions::Criteria::OnlyPassed;
        const Sessions::PromotionResult r = Sessions::promote(s.session, request);
        QVERIFY2(!r.refusal, r.refusal ? qPrintable(r.refusal->text) : "");
        QCOMPARE(s.place(1), QStringLiteral("3/4 on roll 2099-00"));
        // The failed student stays in One A but moves into the new session. Student 4 leaves
        // anyway because his class is the top one.
        QCOMPARE(s.place(2), QStringLiteral("1/1 on roll 2099-00"));
        QCOMPARE(s.place(3), QStringLiteral("7/5 on roll 2099-00"));
        // the leaving class leaves whatever its results
        QCOMPARE(s.place(4), QStringLiteral("7/5 left 2098-99"));
        QCOMPARE(r.kept, 1);
    }

    void refusalsAndFailuresChangeNothing_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<bool>("onlyPassed");
        QTest::addColumn<bool>("inject");
        QTest::addColumn<QString>("title");
        QTest::newRow("injected failure") << QString() << false << true << QString();
        QTest::newRow("incomplete map")
            << QStringLiteral(
                   "UPDATE Promotion SET PClassName = NULL WHERE ClassID = 7 AND SecID = 6")
            << false << false << QStringLiteral("Incomplete Map");
        QTest::newRow("target section deleted since")
            << QStringLiteral("DELETE FROM Sect WHERE SecID = 5") << false << false
            << QStringLiteral("Incomplete Map");
        QTest::newRow("section not in the map")
            << QStringLiteral("DELETE FROM Promotion WHERE ClassID = 3") << false << false
            << QStringLiteral("Incomplete Map");
        QTest::newRow("fee month open")
            << QStringLiteral("INSERT INTO FeeMonthCrt (SNO, Mont, Clos) VALUES (1, 'Mar-2099', 0)")
            << false << false << QStringLiteral("Promotion");
        QTest::newRow("next session exists")
            << QStringLiteral("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES "
                              "(9, 99, '2099-00', 0)")
            << false << false << QStringLiteral("Promotion");
        QTest::newRow("no Save right")
            << QStringLiteral("rights:save") << false << false << QStringLiteral("User Rights");
        QTest::newRow("no Edit right")
            << QStringLiteral("rights:edit") << false << false << QStringLiteral("User Rights");
        QTest::newRow("only passed without an examination")
            << QString() << true << false << QStringLiteral("Promotion");
    }
    void refusalsAndFailuresChangeNothing()
    {
        QFETCH(QString, setUp);
        QFETCH(bool, onlyPassed);
        QFETCH(bool, inject);
        QFETCH(QString, title);
        GapSchool s;
        s.completeMap();
        // "rights:" values clear one rights flag. Any other non-empty value is run as SQL against
        // the fixture's database.
        if (setUp == QLatin1String("rights:save"))
            s.session.CurRights[0].save = false;
        else if (setUp == QLatin1String("rights:edit"))
            s.session.CurRights[0].edit = false;
        else if (!setUp.isEmpty())
            s.db->exec(setUp);
        // Taken after the setup, so only changes made by promote itself can show up.
        const QStringList before = snapshot(*s.db, Tables);
        Sessions::PromotionRequest request;
        if (onlyPassed)
            request.criteria = Sessions::Criteria::OnlyPassed;
        if (inject) {
            // Throws once students have been moved. The exception must leave promote, and every
            // table must read as before the call.
            request.afterStudentsMoved = [] { throw std::runtime_error("power cut"); };
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, Sessions::promote(s.session, request));
        } else {
            const Sessions::PromotionResult r = Sessions::promote(s.session, request);
            QVERIFY(r.refusal);
            QCOMPARE(r.refusal->title, title);
        }
        QCOMPARE(snapshot(*s.db, Tables), before);
        QCOMPARE(s.session.CurSession, QStringLiteral("2098-99"));
        // Depth 0 after a throw shows the transaction was closed, not left open.
        QCOMPARE(s.db->transactionDepth(), 0);
    }
};

// Runs the slots without a GUI application, since no widgets are used.
QTEST_GUILESS_MAIN(TestSessions)
#include "test_sessions.moc"
