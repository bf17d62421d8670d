/*
 * Tests the syllabus plan, which keeps one Syllabus row per subject of a class in a session, and
 * the form that edits it. Each test starts from a fresh installed database, adds Subjects rows
 * through addSubject, and then checks the Syllabus table with CountRecords and LookupValue. The
 * form test builds an AppContext from a Session, a LocalSettings file in a temporary directory and
 * the shared recordedMessages() forwarder. A MessageRecorder alive for the whole test catches any
 * message the form shows, and it must still be empty at the end.
 */
#include "MessageRecorder.h"
#include "TestDb.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "students/SyllabusPlan.h"
#include "students/forms/SyllabusForm.h"

#include <QComboBox>
#include <QFile>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Inserts one Subjects row for a class in the given session; ShortName is the first four
// characters of the name, so "English" is stored as "Engl".
void addSubject(Database &db, const QString &session, int classId, int sbid, const QString &name)
{
    db.exec("INSERT INTO Subjects (ClassID, SBID, Subject, ShortName, SchSession) VALUES (?, ?, ?, "
            "?, ?)",
            {classId, sbid, name, name.left(4), session});
}
} // namespace

class TestSyllabus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void rowsFollowTheClassSubjects()
    {
        auto db = TestDb::createInstalled();
        // The session is read from the Sessions row with Act = 1, so every subject and syllabus
        // row below uses that same session.
        const QString session = LookupValue(*db, "Sessions", "SchSession", "Act = 1").toString();
        addSubject(*db, session, 1, 1, "English");
        addSubject(*db, session, 1, 2, "Urdu");
        addSubject(*db, session, 2, 1, "Maths");

        // Class 1 has two subjects, so two rows are added; Maths belongs to class 2 and gets no
        // row.
        QCOMPARE(SyllabusPlan::addMissingRows(*db, session, 1), 2);
        // Month 11 is the March column, as the lookup below shows. The quotes in the text check
        // that it is stored exactly as written.
        SyllabusPlan::setMonthText(*db, session, 1, 2, 11, "Revision 'all' \"units\"");
        addSubject(*db, session, 1, 3, "Science");
        db->exec("DELETE FROM Subjects WHERE SBID = 1 AND ClassID = 1");

        // After Science is added and English is removed from Subjects, only Science is missing, so
        // one row is added. English's row is not dropped, which is why class 1 then holds 3 rows.
        QCOMPARE(SyllabusPlan::addMissingRows(*db, session, 1), 1);
        QCOMPARE(CountRecords(*db, "Syllabus", "ClassID = 1"), qint64(3)); // English stays
        QCOMPARE(CountRecords(*db, "Syllabus", "ClassID = 2"), qint64(0));
        // The March text written before the second pass is still there.
        QCOMPARE(LookupValue(*db, "Syllabus", "March", "ClassID = 1 AND SBID = 2").toString(),
                 QString("Revision 'all' \"units\""));
    }

    void formEditsAndExportsTheCurrentSession()
    {
        auto db = TestDb::createInstalled();
        Session session(*db);
        session.loadGlobals();
        db->exec("INSERT INTO Classes (ClassID, Name) VALUES (1, 'One'), (2, 'Two')");
        // An inactive older session, used to check that the form does not write into a session
        // other than the current one.
        db->exec("INSERT INTO Sessions (SNID, SNYr, SchSession, Act) VALUES (0, 0, 'Old-00', 0)");
        addSubject(*db, session.CurSession, 1, 1, "English");
        addSubject(*db, session.CurSession, 2, 1, "Maths");
        addSubject(*db, "Old-00", 2, 1, "Old Maths");
        QTemporaryDir dir;
        LocalSettings settings(dir.filePath("local.ini"));
        AppContext context{session, settings, recordedMessages()};
        MessageRecorder recorder;

        SyllabusForm form(context);
        auto *grid = form.findChild<QTableView *>("gridPlan");
        auto *model = qobject_cast<QStandardItemModel *>(grid->model());
        // Only class 1's subject is shown at first. Column 3 holds the subject name and is
        // read-only; column 4 is April.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->item(0, 3)->text(), QString("English"));
        QVERIFY(!(model->item(0, 3)->flags() & Qt::ItemIsEditable));

        // Editing a cell writes straight to the matching month column of Syllabus.
        model->item(0, 4)->setText("Unit 1"); // April
        QCOMPARE(LookupValue(*db, "Syllabus", "April", "ClassID = 1 AND SBID = 1").toString(),
                 QString("Unit 1"));

        // an older session leaves the grid as it was
        form.findChild<QComboBox *>("cboSession")->setCurrentText("Old-00");
        // With the older session chosen, changing the class neither reloads the grid nor creates
        // Syllabus rows for Old-00.
        form.findChild<QComboBox *>("cboClass")->setCurrentIndex(1);
        QCOMPARE(model->item(0, 3)->text(), QString("English"));
        QCOMPARE(CountRecords(*db, "Syllabus", "SchSession = 'Old-00'"), qint64(0));

        form.findChild<QComboBox *>("cboSession")->setCurrentText(session.CurSession);
        // Going back to the current session reloads the grid for the class now selected (index 1),
        // which shows Maths.
        QCOMPARE(model->item(0, 3)->text(), QString("Maths"));
        const QString path = dir.filePath("plan.xlsx");
        // The spy is attached before exportTo so the signal cannot be missed. The export finishes
        // later and reports success in the signal's first argument.
        QSignalSpy exported(&form, &SyllabusForm::exported);
        form.exportTo(path); // a job: the result comes later
        QVERIFY(exported.wait(60000));
        QCOMPARE(exported.first().at(0).toBool(), true);
        QVERIFY(QFile(path).size() > 0);
        // A successful edit and export show no message at all.
        QVERIFY(recorder.entries.isEmpty());
    }
};

QTEST_MAIN(TestSyllabus)
#include "test_syllabus.moc"
