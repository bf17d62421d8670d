// The result cards form: its two modes, its grid, the refusals and the rights it checks.
#include "CardFixture.h"
#include "MessageRecorder.h"

#include "core/LocalSettings.h"
#include "core/gui/AppContext.h"
#include "exams/forms/DmcForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// Each test builds its own CardSchool, so no database or rights carry over between tests.
class TestDmcForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and checks that the database engine the fixtures need is
    // available.
    void initTestCase() { TestDb::requireEngine(); }

    void formModesRightsAndRefusals()
    {
        CardSchool s;
        s.addClassResults();
        QTemporaryDir dir;
        LocalSettings settings(dir.filePath(QStringLiteral("local.ini")));
        MessageRecorder recorder;
        // recordedMessages() goes into the context, so the form's messages can be counted through
        // the recorder.
        AppContext context{s.session, settings, recordedMessages()};
        DmcForm form(context);
        form.resize(1366, 700);
        form.show();
        // Waits until the window is active, so the visibility and focus checks below see a shown
        // form.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // In progress mode the examination picker is hidden, so the grid is not tied to one
        // examination.
        form.activate({{QStringLiteral("mode"), QStringLiteral("progress")}});
        auto *show = form.findChild<QPushButton *>(QStringLiteral("cmdShow"));
        auto *progress = form.findChild<QPushButton *>(QStringLiteral("cmdProgress"));
        auto *update = form.findChild<QPushButton *>(QStringLiteral("cmdUpdate"));
        auto *exam = form.findChild<QComboBox *>(QStringLiteral("cboExam"));
        QVERIFY(show && progress && update && exam);
        QVERIFY(!show->isVisible() && !exam->isVisible());
        QVERIFY(progress->isVisible() && update->isVisible());
        // every student once, whatever his examinations
        QCOMPARE(form.findChild<QTableView *>(QStringLiteral("gridStudents"))->model()->rowCount(),
                 5);

        form.activate({{QStringLiteral("mode"), QStringLiteral("dmc")}});
        QVERIFY(show->isVisible() && exam->isVisible());
        QVERIFY(!progress->isVisible() && !update->isVisible());
        // the newest examination first; the grid lists its students
        QCOMPARE(exam->currentText().trimmed(), QStringLiteral("2      Mid Term"));
        auto *grid = form.findChild<QTableView *>(QStringLiteral("gridStudents"));
        QCOMPARE(grid->model()->rowCount(), 5);
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("lblRecords"))->text(),
                 QStringLiteral("5  Records"));

        // a student without a result is refused, the box takes the focus
        auto *stid = form.findChild<QLineEdit *>(QStringLiteral("txtSTID"));
        // Student 99 was never added, so he has no summary row in any examination.
        stid->setText(QStringLiteral("99"));
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(recorder.entries.size(), 1);
        QVERIFY(recorder.lastText().startsWith(QLatin1String("Student 99 has no compiled")));
        QCOMPARE(QApplication::focusWidget(), stid);

        // without the View right nothing is checked further
        recorder.clear();
        // Only the fourth flag of index 9 is cleared. The box still holds 99, yet the single
        // message is the rights refusal.
        s.session.CurRights[size_t(9)] = {true, true, true, false};
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(recorder.entries.size(), 1);
        QCOMPARE(recorder.entries.first().title, QStringLiteral("User Rights"));
    }
};

// Creates the application object that widget tests need and runs every private slot of
// TestDmcForm.
QTEST_MAIN(TestDmcForm)
#include "test_dmcform.moc"
