/*
 * Tests the result-compile form through its child widgets, which are found by object name. The
 * Office fixture owns the school data, local settings in a temporary directory, a message recorder
 * and the AppContext the form is built from. Answers to questions are queued on the recorder
 * before an action, and what the form showed is read back from it. The slots cover layout on a
 * small screen, the confirmation and job-based compile, rights and active-exam checks, and Result
 * and Remarks corrections written straight to the summary. They also cover a closed exam being
 * read-only, typing down the Remarks column, and the order of choices the result sheet requires.
 */
#include "CompileFixture.h"
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "ScreenFit.h"

#include "core/Access.h"
#include "core/LocalSettings.h"
#include "core/gui/AppContext.h"
#include "core/gui/ClassSectionPicker.h"
#include "core/gui/FormKit.h"
#include "core/report/ReportDocument.h"
#include "core/report/ReportFormats.h"
#include "exams/ResultCompiler.h"
#include "exams/ResultSheet.h"
#include "exams/forms/ResultCompileForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// These indices must match the form's grid layout, or the cell tests read and click the wrong
// cells.
constexpr int ResultColumn = 12;
constexpr int RemarksColumn = 13;

// Class 1 with sections 11 (students 1, 2) and 12 (student 3); exam 1 active; all rights.
struct Office
{
    CompileSchool s;
    // dir is declared before settings because settings is built from a path inside it; context
    // comes last and refers to both the session and settings.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath(QStringLiteral("local.ini"))};
    MessageRecorder messages;
    std::unique_ptr<AppContext> context;

    // All four section rights default to true; the rights tests pass a set with one right turned
    // off.
    explicit Office(SectionRights rights = {true, true, true, true})
    {
        s.addClass(1, {11, 12});
        s.addSubject(1, 1, 100);
        s.addExam(1);
        // Marks out of 100 give 80, 20 and 60 percent. Section 11 holds students 1 and 2, which is
        // why the grid shows two rows for it.
        const QList<std::tuple<qint64, qint64, const char *>> students = {
            {1, 11, "80"}, {2, 11, "20"}, {3, 12, "60"}};
        for (const auto &[stid, sec, mark] : students) {
            s.addStudent(stid, 1, sec);
            s.mark(1, stid, 1, QString::fromLatin1(mark));
        }
        // Every rights entry of the session gets the same SectionRights value.
        s.session->CurRights.fill(rights);
        context =
            std::make_unique<AppContext>(AppContext{*s.session, settings, recordedMessages()});
    }

    // Compiles through the domain, as an earlier compile left it.
    void compile() { RefreshResult(*s.db, *s.session, {}); }
};

void chooseSection(ResultCompileForm &form, qint64 secId)
{
    // If QVERIFY fails inside this void helper, it returns only from the helper, and the calling
    // slot carries on.
    auto *picker = child<ClassSectionPicker>(form, "pickClassSection");
    QVERIFY(picker->select(1, secId));
}

QStandardItemModel *grid(ResultCompileForm &form)
{
    // qobject_cast yields null if the grid's model is not a QStandardItemModel.
    return qobject_cast<QStandardItemModel *>(child<QTableView>(form, "grdResults")->model());
}

} // namespace

class TestResultCompileForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    void fitsTheScreen()
    {
        Office o;
        ResultCompileForm form(*o.context);
        QVERIFY(fitsSmallScreen(form, {"cmdCompile", "cmdReport", "cmdClose", "grdResults"}));
    }

    // The compile asks first (saying hand corrections go), runs as a job and shows the
    // chosen section; "Pass all students" is stored with it.
    void compileAsksThenCompiles()
    {
        Office o;
        ResultCompileForm form(*o.context);
        chooseSection(form, 11);
        QVERIFY(child<QPushButton>(form, "cmdCompile")->isEnabled());
        // optAll is "Pass all students"; the compile then stores a passing percent of 101, and all
        // three students pass.
        child<QRadioButton>(form, "optAll")->setChecked(true);

        // The queued answer is No, so compile() must return false and write no summary, after a
        // question that warns Result and Remarks are replaced.
        o.messages.answers = {false};
        QVERIFY(!form.compile());
        QVERIFY2(o.messages.lastText().contains(QLatin1String("Result and Remarks are replaced")),
                 qPrintable(o.messages.lastText()));
        QCOMPARE(CountRecords(*o.s.db, "StdExamSummary", QString()), qint64(0));

        o.messages.clear();
        child<QPushButton>(form, "cmdCompile")->click();
        // Clicking the button runs the compile as a job; qWaitFor spins the event loop for up to
        // 60 seconds until isCompiling turns false.
        QVERIFY(QTest::qWaitFor([&form] { return !form.isCompiling(); }, 60000));
        QCOMPARE(o.messages.entries.last().kind, QStringLiteral("information"));
        QCOMPARE(o.messages.lastText(),
                 QStringLiteral("Result of Exam 1 compiled: 3 students, 3 passed, 0 failed."));
        QCOMPARE(storedPassingPercent(*o.s.db), 101);
        // After the compile, the grid shows section 11's two students.
        QCOMPARE(grid(form)->rowCount(), 2);
        QCOMPARE(child<QLabel>(form, "lblRecords")->text(), QStringLiteral("2  Records"));
        QVERIFY(child<QRadioButton>(form, "optAll")->isChecked());
        // Choosing "Pass all students" disables the passing percent box.
        QVERIFY(!child<QSpinBox>(form, "txtPassing")->isEnabled());
    }

    // "Compile Results" needs the Save and Edit rights of the results and the active exam of
    // the current session.
    void compileNeedsRightsAndTheActiveExam_data()
    {
        QTest::addColumn<SectionRights>("rights");
        QTest::addColumn<bool>("closeExam");
        QTest::addColumn<QString>("message");
        // Each row removes one right or closes the exam. The button must start disabled, and
        // compile() must refuse with the row's message.
        QTest::newRow("no Save right")
            << SectionRights{false, true, true, true} << false << Access::NoSave;
        QTest::newRow("no Edit right")
            << SectionRights{true, false, true, true} << false << Access::NoEdit;
        QTest::newRow("closed exam")
            << SectionRights{true, true, true, true} << true << "Only the active examination";
    }
    void compileNeedsRightsAndTheActiveExam()
    {
        QFETCH(SectionRights, rights);
        QFETCH(bool, closeExam);
        QFETCH(QString, message);
        Office o(rights);
        if (closeExam) {
            // Closes the exam in the table, then reloads the session so it sees the change before
            // the form is built.
            o.s.db->exec(QStringLiteral("UPDATE Exams SET Act = 0"));
            o.s.session->loadGlobals();
        }
        ResultCompileForm form(*o.context);
        QVERIFY(!child<QPushButton>(form, "cmdCompile")->isEnabled());
        QVERIFY(!form.compile());
        QVERIFY2(o.messages.lastText().contains(message), qPrintable(o.messages.lastText()));
        QCOMPARE(CountRecords(*o.s.db, "StdExamSummary", QString()), qint64(0));
    }

    // A click switches Result; Remarks are typed. What the column cannot hold is refused,
    // and the grid shows what is stored.
    void correctionsInTheGrid_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("words") << "Promoted on trial"
                               << "Promoted on trial";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("quotes and SQL") << "x'); DELETE FROM Student; --"
                                        << "x'); DELETE FROM Student; --";
        QTest::newRow("Urdu") << QString::fromUtf8("بہت خوب") << QString::fromUtf8("بہت خوب");
        // 5000 characters exceed ResultSheet::MaxRemarksLength, so the text is refused with a
        // message and student 1's compiled Excellent (80 percent) stays.
        QTest::newRow("huge") << QString(5000, QLatin1Char('x')) << "Excellent";
    }
    void correctionsInTheGrid()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Office o;
        o.compile();
        ResultCompileForm form(*o.context);
        chooseSection(form, 11);
        QStandardItemModel *model = grid(form);
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->item(0, ResultColumn)->text(), QStringLiteral("Pass"));

        auto *view = child<QTableView>(form, "grdResults");
        // A click on a Result cell switches it, and Pass becomes Fail in the summary at once.
        Q_EMIT view->clicked(model->index(0, ResultColumn));
        QCOMPARE(o.s.summary(1, 1, "Result").toString(), QStringLiteral("Fail"));

        o.messages.clear();
        // Setting the item's text is enough to save it; there is no separate save step.
        model->item(0, RemarksColumn)->setText(typed);
        QCOMPARE(o.s.summary(1, 1, "Remarks").toString(), stored);
        QCOMPARE(grid(form)->item(0, RemarksColumn)->text(), stored);
        // A message is shown only when the text is longer than the limit.
        QCOMPARE(o.messages.entries.isEmpty(), typed.size() <= ResultSheet::MaxRemarksLength);
        // Three students remain, so the SQL-looking text was stored as plain text.
        QCOMPARE(CountRecords(*o.s.db, "Student", QString()), qint64(3));
    }

    // A closed examination's results are shown read-only.
    void closedExamIsReadOnly()
    {
        Office o;
        o.compile();
        o.s.db->exec(QStringLiteral("UPDATE Exams SET Act = 0"));
        o.s.session->loadGlobals();
        ResultCompileForm form(*o.context);
        // Exam 1 is chosen in cboExam before the section once it is closed.
        FormKit::selectKey(child<QComboBox>(form, "cboExam"), 1);
        chooseSection(form, 11);
        QStandardItemModel *model = grid(form);
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(!model->item(0, RemarksColumn)->isEditable());
        // On a closed exam a click leaves Result as Pass.
        Q_EMIT child<QTableView>(form, "grdResults")->clicked(model->index(0, ResultColumn));
        QCOMPARE(o.s.summary(1, 1, "Result").toString(), QStringLiteral("Pass"));
        // The domain call refuses as well, not only the grid.
        QVERIFY_THROWS_EXCEPTION(
            Refusal, ResultSheet::setRemarks(*o.s.db, *o.s.session, form.filter(), 1, "x"));
    }

    // Remarks are typed down the column as marks are: Enter saves the cell and opens the
    // same column of the next row; Enter on the grid itself only moves down.
    void enterMovesDownTheColumn()
    {
        Office o;
        o.compile();
        ResultCompileForm form(*o.context);
        auto *view = child<QTableView>(form, "grdResults");
        QStandardItemModel *model = grid(form);
        QCOMPARE(model->rowCount(), 2);
        // Key events need the form shown and its window active.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        view->setFocus();
        view->setCurrentIndex(model->index(0, RemarksColumn));

        // Typing W on the cell opens the editor with that letter, so the saved remark reads "Well
        // done".
        QTest::keyClick(view, 'W'); // the first key opens the editor
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QTest::keyClicks(editor, "ell done");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(o.s.summary(1, 1, "Remarks").toString(), QStringLiteral("Well done"));
        QCOMPARE(view->currentIndex(), model->index(1, RemarksColumn));
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor); // the row below is open for typing
        // Escape leaves the second row's compiled remark: 20 percent gives UnSatisfactory.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(o.s.summary(1, 2, "Remarks").toString(), QStringLiteral("UnSatisfactory"));

        view->setCurrentIndex(model->index(0, ResultColumn));
        // On a Result cell, Enter moves down without opening an editor or showing a message.
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(view->currentIndex(), model->index(1, ResultColumn));
        QVERIFY(o.messages.entries.isEmpty());
    }

    // The result sheet needs every choice, in order, and prints the section by roll number.
    void resultSheet()
    {
        Office o;
        o.compile();
        // Filter fields are session, exam, class and section; an exam of 0 and an empty class and
        // section mean nothing has been chosen yet.
        ResultSheet::Filter f{o.s.schSession(), 0, {}, {}};
        const QStringList order = {"Select an exam Please", "Select a Class Please",
                                   "Select a Section Please"};
        const QList<std::function<void()>> choose = {[&] { f.exid = 1; }, [&] { f.classId = 1; },
                                                     [&] { f.secId = 11; }};
        // Each round expects the refusal for the first missing choice and then supplies that
        // choice, so the exam, class and section must be chosen in that order.
        for (int i = 0; i < order.size(); ++i) {
            try {
                ResultSheet::report(*o.s.db, f);
                QFAIL("printed");
            } catch (const Refusal &r) {
                QCOMPARE(r.text, order.at(i));
            }
            choose.at(i)();
        }
        const ReportRequest request = ResultSheet::report(*o.s.db, f);
        QCOMPARE(request.labels.value("LbExam").toString(),
                 QStringLiteral("Session: %1,   Exam : Exam 1").arg(o.s.schSession()));
        // Only section 11 is printed, with Student 1 before Student 2 by roll number.
        const QString csv = ReportToCsv(ReportDocument::build(*o.s.db, request));
        QVERIFY2(csv.contains(QLatin1String("Student 1")) &&
                     csv.contains(QLatin1String("Student 2")),
                 qPrintable(csv));
        QVERIFY2(!csv.contains(QLatin1String("Student 3")), qPrintable(csv));
        QVERIFY(csv.indexOf(QLatin1String("Student 1")) < csv.indexOf(QLatin1String("Student 2")));
    }
};

// Needs a full QApplication because the form's widgets are created and shown.
QTEST_MAIN(TestResultCompileForm)
#include "test_resultcompileform.moc"
