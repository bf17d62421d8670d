/*
 * Tests the sibling-group rules in SiblingGroups and the SiblingTab that drives them, against a
 * database seeded by Family with six children of one father. Each Sibling row ties a student
 * (STID) to a group number (SBGID). Rule tests seed rows with group(), call addSibling,
 * removeMember, groupOf or report directly, and compare the whole table through groups(). Tab
 * tests go through TabHarness, which loads a student into a tab wired to recorded messages and
 * then presses its buttons. They check grid rows, captions, focus, button states and the recorded
 * questions and refusals. Rights changed through setRights show that both the tab and the rules
 * refuse.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "StudentFixture.h"
#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/gui/AppContext.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/report/ShowReport.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "students/SiblingGroups.h"
#include "students/StudentStore.h"
#include "students/forms/SiblingTab.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPdfWriter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using Groups = QMap<qint64, qint64>; // STID -> SBGID of the Sibling rows

namespace {
// Six active children of one father in class One, section A; child 1 is the oldest.
struct Family : SmallSchool
{
    Family()
    {
        // Child i is born 14 - i years before Today, so child 1 is 13, child 2 is 12 (the date the
        // tab test checks) and child 6 is 8; a higher ID is a younger child. Odd IDs are Male and
        // even IDs Female, and each CNIC ends in the child's ID, e.g. 35202-0000002 for child 2.
        for (qint64 i = 1; i <= 6; ++i) {
            addStudent(i, i, true, QStringLiteral("Child %1").arg(i));
            db->exec(QStringLiteral("UPDATE Student SET FName = 'Akram Khan', Gender = ?, "
                                    "CNIC = ?, DoB = ? WHERE STID = ?"),
                     {i % 2 ? QStringLiteral("Male") : QStringLiteral("Female"),
                      QStringLiteral("35202-000000%1").arg(i), Today.addYears(-14 + int(i)), i});
        }
    }

    // Writes one Sibling row per map entry, in ascending STID order as QMap iterates; tests use it
    // to set up the groups that exist before the call under test.
    void group(const Groups &groups)
    {
        for (auto it = groups.begin(); it != groups.end(); ++it)
            db->exec(QStringLiteral("INSERT INTO Sibling (STID, SBGID) VALUES (?, ?)"),
                     {it.key(), it.value()});
    }

    // Reads back every Sibling row as STID -> SBGID, so one QCOMPARE against an expected map
    // catches both a stray row and a missing one.
    Groups groups() const
    {
        Groups out;
        SqlQuery q(*db, QStringLiteral("SELECT STID, SBGID FROM Sibling"));
        q.exec();
        while (q.next())
            out.insert(q.value(0).toLongLong(), q.value(1).toLongLong());
        return out;
    }

    // Gives one child another father, which is what makes addSibling and the tab raise the
    // father-name question.
    void setFather(qint64 stid, const QString &father)
    {
        db->exec(QStringLiteral("UPDATE Student SET FName = ? WHERE STID = ?"), {father, stid});
    }
};

// Members are built in declaration order: settings needs dir, context needs the family's session
// and settings, and the tab needs the context, so the tab is built last and destroyed first.
struct TabHarness
{
    Family family;
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    AppContext context{family.session, settings, recordedMessages()};
    MessageRecorder messages;
    SiblingTab tab{context, nullptr};

    template<typename T> T *child(const char *name) { return ::child<T>(tab, name); }
    QPushButton *button(const char *name) { return child<QPushButton>(name); }
    QString caption(const char *name) { return child<QLabel>(name)->text(); }
    QStandardItemModel *grid()
    {
        return static_cast<QStandardItemModel *>(child<QTableView>("gridSibling")->model());
    }
    // Column 1 of the grid holds the student ID (a hidden column, as the button test checks), so
    // this lists the shown students in display order.
    QList<qint64> gridIds()
    {
        QList<qint64> ids;
        for (int r = 0; r < grid()->rowCount(); ++r)
            ids << grid()->index(r, 1).data().toLongLong();
        return ids;
    }
    // Loads through StudentStore as the student form would; if the student is missing, QVERIFY
    // marks the test failed and returns from this helper before tab.load runs.
    void loadStudent(qint64 stid)
    {
        const auto record = StudentStore::loadStudent(*family.db, stid);
        QVERIFY(record);
        tab.load(*record);
    }
};
} // namespace

class TestSiblings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // Each row gives the Sibling rows before the call, the form student, the typed sibling ID, the
    // expected rows after and the group both students end up in.
    void addPutsBothInOneGroup_data()
    {
        QTest::addColumn<Groups>("before");
        QTest::addColumn<qint64>("formStid");
        QTest::addColumn<qint64>("sibling");
        QTest::addColumn<Groups>("after");
        QTest::addColumn<qint64>("group");

        // Neither student is grouped, so a new group is opened. The only existing group is 7, and
        // the new one is expected to be 8, one above it.
        QTest::newRow("neither in a group: next number")
            << Groups{{5, 7}, {6, 7}} << qint64(1) << qint64(2)
            << Groups{{1, 8}, {2, 8}, {5, 7}, {6, 7}} << qint64(8);
        QTest::newRow("form student's group") << Groups{{1, 3}, {4, 3}} << qint64(1) << qint64(2)
                                              << Groups{{1, 3}, {2, 3}, {4, 3}} << qint64(3);
        QTest::newRow("sibling's group") << Groups{{2, 4}, {3, 4}} << qint64(1) << qint64(2)
                                         << Groups{{1, 4}, {2, 4}, {3, 4}} << qint64(4);
        // Form student 1 moves from group 3 into the sibling's group 9, and group 3 keeps students
        // 2 and 3.
        QTest::newRow("different groups: sibling's wins, the others stay")
            << Groups{{1, 3}, {2, 3}, {3, 3}, {4, 9}, {5, 9}} << qint64(1) << qint64(4)
            << Groups{{1, 9}, {2, 3}, {3, 3}, {4, 9}, {5, 9}} << qint64(9);
        // Student 1 leaving group 3 would leave student 2 alone in it, so student 2's row is
        // expected to go as well.
        QTest::newRow("different groups: a partner left alone leaves too")
            << Groups{{1, 3}, {2, 3}, {4, 9}, {5, 9}} << qint64(1) << qint64(4)
            << Groups{{1, 9}, {4, 9}, {5, 9}} << qint64(9);
        // Both students are already in group 3; the add still succeeds with that group and the
        // rows are unchanged.
        QTest::newRow("already together") << Groups{{1, 3}, {2, 3}} << qint64(2) << qint64(1)
                                          << Groups{{1, 3}, {2, 3}} << qint64(3);
    }

    // All six children share a father, so passing false for the last argument still adds. groupOf
    // must then agree with the stored row.
    void addPutsBothInOneGroup()
    {
        QFETCH(Groups, before);
        QFETCH(qint64, formStid);
        QFETCH(qint64, sibling);
        QFETCH(Groups, after);
        QFETCH(qint64, group);
        Family f;
        f.group(before);

        const auto result =
            SiblingGroups::addSibling(f.session, formStid, QString::number(sibling), false);
        QVERIFY(result.added());
        QCOMPARE(result.group, group);
        QCOMPARE(f.groups(), after);
        QCOMPARE(SiblingGroups::groupOf(*f.db, formStid), group);
    }

    void addRefusesAndWritesNothing_data()
    {
        QTest::addColumn<qint64>("formStid");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");

        QTest::newRow("unknown form student")
            << qint64(99) << "2"
            << "No Record"
            << "Student with ID : 99 in main form does not exist.";
        // ID 0, as with no student on the form, gets the same message as an unknown form student.
        QTest::newRow("no form student") << qint64(0) << "2"
                                         << "No Record"
                                         << "Student with ID : 0 in main form does not exist.";
        QTest::newRow("unknown sibling") << qint64(1) << "98"
                                         << "No Record"
                                         << "Student with ID : 98 does not exist.";
        // An empty entry gets no message of its own: the empty text is placed in the usual
        // not-found message.
        QTest::newRow("nothing typed") << qint64(1) << ""
                                       << "No Record"
                                       << "Student with ID :  does not exist.";
        // The typed text is trimmed before comparing, so " 1 " is recognised as the form student
        // himself and refused under the Sibling title.
        QTest::newRow("himself") << qint64(1) << " 1 "
                                 << "Sibling"
                                 << "Student with ID : 1 is the student in the main form. Enter "
                                    "the ID of a brother or sister.";
    }

    // Every refusal has kind Error and a fixed title and text. The seeded group of students 4 and
    // 5 must be left as it was, so nothing is written before a check fails.
    void addRefusesAndWritesNothing()
    {
        QFETCH(qint64, formStid);
        QFETCH(QString, typed);
        QFETCH(QString, title);
        QFETCH(QString, text);
        Family f;
        f.group({{4, 2}, {5, 2}});

        const auto result = SiblingGroups::addSibling(f.session, formStid, typed, true);
        QVERIFY(result.refusal);
        QCOMPARE(result.refusal->title, title);
        QCOMPARE(result.refusal->text, text);
        QCOMPARE(result.refusal->kind, Refusal::Kind::Error);
        QCOMPARE(f.groups(), (Groups{{4, 2}, {5, 2}}));
    }

    // Only leading and trailing spaces and letter case are ignored; a doubled inner space makes a
    // different father.
    void fatherNamesAreComparedTrimmedIgnoringCase_data()
    {
        QTest::addColumn<QString>("siblingFather");
        QTest::addColumn<bool>("differ");
        QTest::newRow("same") << "Akram Khan" << false;
        QTest::newRow("spaces and case") << "  akram KHAN " << false;
        QTest::newRow("another father") << "Aslam Khan" << true;
        QTest::newRow("inner spaces count") << "Akram  Khan" << true;
    }

    // Without confirmation a father mismatch is not a refusal: the result only flags it and no row
    // is written. Passing true then adds both either way; when the names matched, the first call
    // already grouped them and the second finds them together.
    void fatherNamesAreComparedTrimmedIgnoringCase()
    {
        QFETCH(QString, siblingFather);
        QFETCH(bool, differ);
        Family f;
        f.setFather(2, siblingFather);

        const auto first = SiblingGroups::addSibling(f.session, 1, "2", false);
        QCOMPARE(first.fatherNamesDiffer, differ);
        QVERIFY(!first.refusal);
        QCOMPARE(f.groups().size(), differ ? 0 : 2);

        const auto confirmed = SiblingGroups::addSibling(f.session, 1, "2", true);
        QVERIFY(confirmed.added());
        QCOMPARE(f.groups(), (Groups{{1, confirmed.group}, {2, confirmed.group}}));
    }

    // removeMember returns an empty Refused on success. Removing 2 from the pair in group 3 leaves
    // 1 alone, so 1's row goes too and groupOf gives 0. Removing 6 from a group of three keeps the
    // other two. Removing a student in no group succeeds and changes nothing.
    void removeDissolvesAGroupOfOne()
    {
        Family f;
        f.group({{1, 3}, {2, 3}, {4, 9}, {5, 9}, {6, 9}});

        QVERIFY(!SiblingGroups::removeMember(f.session, 2));
        QCOMPARE(f.groups(), (Groups{{4, 9}, {5, 9}, {6, 9}}));
        QCOMPARE(SiblingGroups::groupOf(*f.db, 1), qint64(0));

        QVERIFY(!SiblingGroups::removeMember(f.session, 6));
        QCOMPARE(f.groups(), (Groups{{4, 9}, {5, 9}}));

        QVERIFY(!SiblingGroups::removeMember(f.session, 3)); // in no group
        QCOMPARE(f.groups(), (Groups{{4, 9}, {5, 9}}));
    }

    void reportListsTheGroupOldestFirst()
    {
        Family f;
        f.group({{3, 5}, {1, 5}, {2, 5}, {6, 7}, {4, 7}});
        // Student 2 is withdrawn through ACT = 0, so the report for student 3 lists only 1 and 3
        // of group 5, with child 1 first as the oldest; group 7 is not included.
        f.db->exec("UPDATE Student SET ACT = 0 WHERE STID = 2"); // withdrawn: not listed

        const auto request = SiblingGroups::report(*f.db, 3);
        QVERIFY(request);
        QVERIFY(request->logo);
        const ReportDocument doc = ReportDocument::build(*f.db, *request);
        QCOMPARE(doc.title(), QString("Student Sibling Report"));
        // Expected: the header plus two student rows. SkipEmptyParts keeps any blank line out of
        // the count.
        const QStringList lines = ReportToCsv(doc).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0), QString("ID,Name,Father Name,Date of Birth,Gender,Class"));
        QVERIFY2(lines.at(1).startsWith("1,Child 1,Akram Khan,"), qPrintable(lines.at(1)));
        QVERIFY2(lines.at(2).startsWith("3,Child 3,Akram Khan,"), qPrintable(lines.at(2)));
        QVERIFY(lines.at(2).endsWith(",Male,One"));
        QVERIFY(ReportToHtml(doc).contains("Student Sibling Report"));

        QTemporaryDir dir;
        // The same document is also painted into a PDF in a temporary folder, and PaintReport must
        // return 1 for it.
        QPdfWriter pdf(dir.filePath("sib.pdf"));
        SetReportMargins(pdf);
        QCOMPARE(PaintReport(doc, pdf), 1);

        // Student 99 does not exist, so no report request is returned.
        QVERIFY(!SiblingGroups::report(*f.db, 99));
    }

    void tabAddsAndRemovesThroughItsButtons()
    {
        TabHarness h;
        // Child 2 gets another father so that adding it raises the father-name question.
        h.family.setFather(2, "Aslam Khan");
        h.tab.show();
        QVERIFY(QTest::qWaitForWindowActive(&h.tab));
        QCOMPARE(h.tab.title(), QString("Siblings"));
        h.loadStudent(1);
        QCOMPARE(h.grid()->rowCount(), 0);
        QVERIFY(h.button("cmdSibAdd")->isEnabled());
        QVERIFY(!h.button("cmdSibRemove")->isEnabled());
        QVERIFY(!h.button("cmdSibReport")->isEnabled());

        auto *id = h.child<NumberBox>("txtSibID");
        id->setFocus();
        // Typing "2x" leaves the letter visible with isAcceptable false. Backspace brings it back
        // to a plain number.
        QTest::keyClicks(id, "2x");
        // a letter stays in sight and is refused, never dropped unseen
        QCOMPARE(id->text(), QString("2x"));
        QVERIFY(!id->isAcceptable());
        QTest::keyClick(id, Qt::Key_Backspace);
        QCOMPARE(id->text(), QString("2"));
        // Return looks up the ID and fills the captions with child 2's details, showing the class
        // as "One ( A )" and the date as dd-MMM-yyyy. Focus then moves to Add.
        QTest::keyClick(id, Qt::Key_Return);
        QCOMPARE(h.caption("lblSibName"), QString("Child 2"));
        QCOMPARE(h.caption("lblSibFName"), QString("Aslam Khan"));
        QCOMPARE(h.caption("lblSibGender"), QString("Female"));
        QCOMPARE(h.caption("lblSibClass"), QString("One ( A )"));
        QCOMPARE(h.caption("lblSibDOB"), SmallSchool::Today.addYears(-12).toString("dd-MMM-yyyy"));
        QCOMPARE(h.caption("lblSibCNIC"), QString("35202-0000002"));
        QCOMPARE(QApplication::focusWidget(), h.button("cmdSibAdd"));

        // The recorder answers No to the father question, so nothing is written and the grid stays
        // empty.
        h.messages.answers = {false};
        h.button("cmdSibAdd")->click();
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.at(0).kind, QString("question"));
        QCOMPARE(h.messages.entries.at(0).title, QString("Unmatched"));
        QCOMPARE(h.messages.lastText(),
                 QString("Father Name is not matching. Do you want to add it anyway?"));
        QVERIFY(h.family.groups().isEmpty());
        QCOMPARE(h.grid()->rowCount(), 0);

        // With Yes and no groups yet, the pair gets group 1. The grid lists youngest first, so 2
        // comes before 1.
        h.messages.answers = {true};
        h.button("cmdSibAdd")->click();
        QCOMPARE(h.family.groups(), (Groups{{1, 1}, {2, 1}}));
        QCOMPARE(h.gridIds(), (QList<qint64>{2, 1})); // youngest first
        auto *view = h.child<QTableView>("gridSibling");
        // Columns 1 and 2 are hidden, and column 3 is visible; the row click below uses column 3.
        QVERIFY(view->isColumnHidden(1) && view->isColumnHidden(2));
        QVERIFY(!view->isColumnHidden(3));
        QVERIFY(h.button("cmdSibRemove")->isEnabled());
        QVERIFY(h.button("cmdSibReport")->isEnabled());

        // unknown ID: refused, focus back in the box
        id->setText("77");
        // An unknown ID is refused with focus back in the box. Return on it then empties the
        // captions.
        h.messages.clear();
        h.button("cmdSibAdd")->click();
        QCOMPARE(h.messages.texts(), QStringList{"Student with ID : 77 does not exist."});
        QCOMPARE(QApplication::focusWidget(), id);
        QTest::keyClick(id, Qt::Key_Return);
        QCOMPARE(h.caption("lblSibName"), QString());

        id->setText("3"); // same father: no question
        h.messages.clear();
        h.button("cmdSibAdd")->click();
        QVERIFY(h.messages.entries.isEmpty());
        QCOMPARE(h.gridIds(), (QList<qint64>{3, 2, 1}));

        // Row 1 of the youngest-first list {3, 2, 1} is child 2; clicking it selects the row that
        // Remove acts on.
        const QModelIndex child2 = h.grid()->index(1, 3);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(child2).center());
        h.messages.answers = {false};
        // Remove asks a delete question, and the No answer leaves all three rows.
        h.button("cmdSibRemove")->click();
        QCOMPARE(h.messages.entries.size(), 1);
        QCOMPARE(h.messages.entries.at(0).title, QString("delete"));
        QCOMPARE(h.messages.lastText(), QString("Are you sure to delete this record?"));
        QCOMPARE(h.family.groups().size(), 3);

        h.messages.answers = {true};
        // After Yes only child 2's row goes, and group 1 keeps students 1 and 3.
        h.button("cmdSibRemove")->click();
        QCOMPARE(h.family.groups(), (Groups{{1, 1}, {3, 1}}));
        QCOMPARE(h.gridIds(), (QList<qint64>{3, 1}));

        // the first row is picked after a refresh; child 1 is left alone and leaves too
        h.button("cmdSibRemove")->click();
        QVERIFY(h.family.groups().isEmpty());
        QCOMPARE(h.grid()->rowCount(), 0);
        QVERIFY(!h.button("cmdSibRemove")->isEnabled());
        QVERIFY(!h.button("cmdSibReport")->isEnabled());

        // Clear empties the ID box and puts focus back in it.
        h.button("cmdSibClear")->click();
        QCOMPARE(id->text(), QString());
        QCOMPARE(QApplication::focusWidget(), id);
    }

    void tabShowsTheLoadedStudentsGroupAndClears()
    {
        TabHarness h;
        h.family.group({{1, 4}, {3, 4}, {5, 4}, {2, 6}, {6, 6}});
        // Loading student 3 shows group 4 with its members youngest first; group 6 is not shown.
        h.loadStudent(3);
        QCOMPARE(h.tab.shownGroup(), qint64(4));
        QCOMPARE(h.gridIds(), (QList<qint64>{5, 3, 1}));

        // clear() drops the shown group to 0 and disables Remove and Report. A later add uses form
        // student 0.
        h.tab.clear();
        QCOMPARE(h.grid()->rowCount(), 0);
        QCOMPARE(h.tab.shownGroup(), qint64(0));
        QVERIFY(!h.button("cmdSibRemove")->isEnabled());
        QVERIFY(!h.button("cmdSibReport")->isEnabled());
        // with no student on the form there is nobody to add to
        h.child<QLineEdit>("txtSibID")->setText("2");
        h.tab.add();
        QCOMPARE(h.messages.lastText(),
                 QString("Student with ID : 0 in main form does not exist."));
        QCOMPARE(h.family.groups().size(), 5);
    }

    void rightsDisableAndRefuseTheCommands()
    {
        TabHarness h;
        h.family.group({{1, 4}, {2, 4}, {3, 4}});
        // setRights takes four flags. With only the second one set, loading still fills the grid,
        // but Add, Remove and Report are all disabled. With all four set they are enabled.
        h.family.setRights(1, {false, true, false, false});
        h.loadStudent(1);
        QCOMPARE(h.grid()->rowCount(), 3);
        QVERIFY(!h.button("cmdSibAdd")->isEnabled());
        QVERIFY(!h.button("cmdSibRemove")->isEnabled());
        QVERIFY(!h.button("cmdSibReport")->isEnabled());

        h.family.setRights(1, {true, true, true, true});
        h.loadStudent(1);
        QVERIFY(h.button("cmdSibAdd")->isEnabled());
        QVERIFY(h.button("cmdSibRemove")->isEnabled());
        QVERIFY(h.button("cmdSibReport")->isEnabled());

        // taken away while the buttons are still enabled: each command checks again
        h.family.setRights(1, {false, true, false, false});
        h.child<QLineEdit>("txtSibID")->setText("5");
        // Each click records its own error under Access::Title, in command order: NoSave for Add,
        // NoDelete for Remove and NoViewSection for Report. The groups stay unchanged.
        h.button("cmdSibAdd")->click();
        h.button("cmdSibRemove")->click();
        h.button("cmdSibReport")->click();
        QCOMPARE(h.messages.texts(),
                 (QStringList{Access::NoSave, Access::NoDelete, Access::NoViewSection}));
        for (const auto &e : h.messages.entries) {
            QCOMPARE(e.kind, QString("error"));
            QCOMPARE(e.title, Access::Title);
        }
        QCOMPARE(h.family.groups(), (Groups{{1, 4}, {2, 4}, {3, 4}}));

        // the rules refuse on their own too
        const auto added = SiblingGroups::addSibling(h.family.session, 1, "5", true);
        QVERIFY(added.refusal);
        QCOMPARE(added.refusal->text, Access::NoSave);
        const Refused removed = SiblingGroups::removeMember(h.family.session, 2);
        QVERIFY(removed);
        QCOMPARE(removed->text, Access::NoDelete);
        QCOMPARE(h.family.groups(), (Groups{{1, 4}, {2, 4}, {3, 4}}));
    }
};

QTEST_MAIN(TestSiblings)
#include "test_siblings.moc"
