/*
 * Drives MainWindow and JobRunner together to check that background jobs leave the program
 * consistent. Fixture logs a window in to a filled demo school with every right, while Bench gives
 * a bare host widget, session and context for JobRunner on its own. Jobs receive a JobContext with
 * its own database connection and the session, report progress to a modal JobRunnerDialog, and
 * hand a JobOutcome to a completion callback. While a job runs, closing forms, logging off or
 * leaving must be refused with a "still running" message, and a job whose owner widget is deleted
 * is cancelled without its callback running.
 */
#include "FormProbe.h"
#include "MessageRecorder.h"
#include "TestDb.h"

#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/gui/ChildForm.h"
#include "core/gui/DashboardForm.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/JobRunner.h"
#include "core/gui/JobRunnerDialog.h"
#include "core/gui/MainWindow.h"
#include "fees/forms/FeeForms.h"
#include "students/forms/StudentForms.h"
#include "students/forms/StudentTabRegistry.h"
#include "tools/demo/DemoSchool.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolBar>

namespace {
// A fixed date makes the demo data and the fee month predictable; the generation test expects the
// month Jun-2025 from it.
const QDate Today(2025, 6, 15);
// The message expected for each way out tried while a job titled Test Job runs.
const QString StillRunning = QStringLiteral("Please wait: Test Job is still running.");

FormRegistry &registry()
{
    // Built once on first use; the dashboard factory calls registry() again only when a form is
    // opened, after r is already initialised, and tabs is a function-local static so it lives as
    // long as r.
    static FormRegistry r = [] {
        FormRegistry reg;
        static StudentTabRegistry tabs;
        registerFeeForms(reg, tabs);
        registerStudentForms(reg, tabs);
        reg.add("frmDashB", [](AppContext &c) { return new DashboardForm(c, &registry()); });
        return reg;
    }();
    return r;
}

// The main window logged in to the demo school with every right.
struct Fixture
{
    // dir is declared before settings because settings' file lives inside it, and members are
    // built in declaration order.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath("school.conf")};
    MessageRecorder messages;
    // Declared after messages and settings, so the window is destroyed before them.
    std::unique_ptr<MainWindow> window;
    Database *db = nullptr;

    explicit Fixture(int students = 30)
    {
        window = std::make_unique<MainWindow>(registry(), settings, recordedMessages());
        window->setLoginWidget(new QLabel("login"));
        window->show();
        auto database = TestDb::createInstalled();
        DemoOptions opt;
        opt.students = students;
        opt.today = Today;
        fillDemoSchool(*database, opt);
        auto session = std::make_unique<Session>(*database);
        session->setToday(Today);
        session->loadGlobals();
        // Every section gets all four flags, so no right check refuses an action in these tests.
        session->CurRights.fill(SectionRights{true, true, true, true});
        // The database is moved into startSession next, so its raw pointer has to be taken first.
        db = database.get();
        window->startSession(std::move(database), std::move(session));
    }

    QAction *action(const QString &name) const
    {
        // Menu items are found through itemAction; other actions, such as the toolbar's tbM19, are
        // looked up by object name among the window's children.
        QAction *a = window->itemAction(name);
        return a ? a : window->findChild<QAction *>(name);
    }
    qint64 count(const QString &table, const QString &where = {})
    {
        return CountRecords(*db, table, where);
    }
    // Returns the child form shown in an MDI subwindow whose widget has that object name, or null
    // if none is open.
    ChildForm *form(const QString &name) const
    {
        for (QMdiSubWindow *sub : window->mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == name)
                return qobject_cast<ChildForm *>(sub->widget());
        }
        return nullptr;
    }
};

// A job that runs until it is cancelled, reporting how far it got.
QVariant untilCancelled(JobContext &job)
{
    int steps = 0;
    // Reports step 5 of 10 every round, so the dialog's label and bar show fixed values; the
    // returned round count shows the job really ran until cancelled.
    while (!job.isCancelled()) {
        job.progress(5, 10, QStringLiteral("Half way"));
        QThread::msleep(2);
        ++steps;
    }
    return steps;
}

// Waits up to 60 seconds for runningIn(nullptr) to report no job.
bool waitForJobs()
{
    return QTest::qWaitFor([] { return !JobRunner::runningIn(nullptr); }, 60000);
}

// A bare form with its session over a fresh database, for the runner on its own.
struct Bench
{
    std::unique_ptr<Database> db = TestDb::createInstalled();
    Session session{*db};
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath("local.ini")};
    // Built from session and settings, so both are declared before it.
    AppContext context{session, settings, recordedMessages()};
    MessageRecorder messages;
    QWidget host;

    // Loads the session globals once every member has been built.
    Bench() { session.loadGlobals(); }

    // Starts the job on host, then spins the event loop until the completion callback stores the
    // outcome; a job that never ends stops the whole run with qFatal instead of hanging.
    JobOutcome runToEnd(JobWork work)
    {
        JobOutcome seen;
        bool ended = false;
        JobRunner::run(&host, context, "Test Job", std::move(work), [&](const JobOutcome &outcome) {
            seen = outcome;
            ended = true;
        });
        if (!QTest::qWaitFor([&] { return ended; }, 60000))
            qFatal("the job did not end");
        return seen;
    }
};
} // namespace

class TestJobs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestDb::requireEngine(); }

    // Log Off pressed while the generation ran used to destroy the form under it (a crash).
    void logOffDuringGenerationIsRefused()
    {
        Fixture f(120);
        // 120 students make the generation long enough for the queued Log Off to arrive while it
        // still runs.
        QPointer<ChildForm> gen = f.window->openForm("frmFeeGen");
        QVERIFY(gen);
        // singleShot(0) queues Log Off for the event loop, so it fires after the click below has
        // started the generation.
        QTimer::singleShot(0, f.window.get(), [&f] { f.action("mnuLogoffUser")->trigger(); });
        child<QPushButton>(*gen, "cmdGenerate")->click();
        QTRY_VERIFY_WITH_TIMEOUT(
            f.messages.texts().contains("Fee for the month :Jun-2025 generated"), 60000);
        // Log Off must have been refused with the fee-generation message, leaving the login, the
        // form and the generated month intact.
        QVERIFY2(f.messages.texts().contains("Please wait: Fee Generation is still running."),
                 qPrintable(f.messages.texts().join('\n')));
        QVERIFY(f.window->isLoggedIn());
        QVERIFY(gen);
        // Every active student gets a MonthFee row for Jun-2025, and the session's current fee
        // month moves to it.
        QCOMPARE(f.count("MonthFee", "Mont = 'Jun-2025'"), f.count("Student", "ACT = 1"));
        QCOMPARE(f.window->session()->CurFeeMonth, QString("Jun-2025"));

        // once it is over, Log Off works
        f.action("mnuLogoffUser")->trigger();
        QVERIFY(!f.window->isLoggedIn());
        QVERIFY(!gen);
    }

    // Every way out is refused while a job runs, and works again once it has ended.
    void nothingClosesWhileAJobRuns()
    {
        Fixture f;
        QPointer<ChildForm> gen = f.window->openForm("frmFeeGen");
        // Starts a job on the generation form directly, without its Generate button, so it runs
        // until cancelled.
        JobRunner *job = JobRunner::run(gen, *f.window->context(), "Test Job", untilCancelled);
        QPointer<JobRunnerDialog> dialog = job->dialog();
        QVERIFY(dialog && dialog->isVisible() && dialog->isModal());

        // Seven attempts follow, each expected to show StillRunning once: three menu actions, the
        // close box, the form's Close, the toolbar Close and the dashboard's Close.
        f.action("mnuLogoffUser")->trigger();
        f.action("mnuLogOut")->trigger();
        f.action("mnuExit")->trigger();
        QVERIFY(!f.window->close()); // the close box
        child<QPushButton>(*gen, "cmdClose")->click();
        f.action("tbM19")->trigger();                                 // the toolbar's Close
        child<QPushButton>(*f.form("frmDashB"), "cmdClose")->click(); // ends the program
        QCOMPARE(f.messages.texts(), QStringList(7, StillRunning));
        QVERIFY(f.window->isLoggedIn());
        QVERIFY(f.window->isVisible());
        QVERIFY(gen && gen->isVisible());

        // Cancel only asks the job to stop; the dialog stays until the job has ended, then hides
        // or is deleted, which is why the QPointer is tested.
        child<QPushButton>(*dialog, "cmdCancel")->click();
        QVERIFY(dialog->isVisible()); // until the job has really stopped
        QVERIFY(waitForJobs());
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        f.messages.clear();
        // With the job over, the form's Close works and shows no message.
        child<QPushButton>(*gen, "cmdClose")->click();
        QTRY_VERIFY(!gen);
        QVERIFY(f.messages.entries.isEmpty());
        QVERIFY(f.window->isVisible());
    }

    void closeOnEachFormClosesOnlyThatForm_data()
    {
        QTest::addColumn<QString>("name");
        // One row per form with a Close button; each must close only its own form, leaving the
        // dashboard and the login in place.
        for (const char *name : {"frmFeeGen", "frmFee", "frmFeeAdj", "frmStudent", "frmAdd",
                                 "frmTransport", "frmSyllabus"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void closeOnEachFormClosesOnlyThatForm()
    {
        QFETCH(QString, name);
        Fixture f;
        QPointer<ChildForm> form = f.window->openForm(name);
        QVERIFY(form);
        QVERIFY(f.form("frmDashB"));
        QPushButton *close = nullptr;
        // A form may have several buttons named cmdClose; the last visible one is taken, or the
        // first found if none is visible.
        for (QPushButton *b : form->findChildren<QPushButton *>("cmdClose")) {
            if (!close || b->isVisible())
                close = b;
        }
        QVERIFY(close);
        close->click();
        QTRY_VERIFY(!form);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.window->isLoggedIn());
        QVERIFY(f.form("frmDashB"));
        QVERIFY2(f.messages.entries.isEmpty(), qPrintable(f.messages.texts().join('\n')));

        // the toolbar's Close does the same for the form in front
        form = f.window->openForm(name);
        // tbM19 closes the form in front, which is the one just reopened.
        f.action("tbM19")->trigger();
        QTRY_VERIFY(!form);
        QVERIFY(f.window->isVisible());
        QVERIFY(f.form("frmDashB"));
    }

    void generationCancelledStopsBetweenBatches()
    {
        Fixture f(60);
        QPointer<ChildForm> gen = f.window->openForm("frmFeeGen");
        // a write lock held elsewhere keeps the generation at its first write, so Cancel is
        // pressed before any batch is written
        auto blocker = TestDb::reopen(f.db->url());
        blocker->exec(QStringLiteral("BEGIN"));
        blocker->exec(QStringLiteral("UPDATE info SET Valu2 = Valu2 WHERE SNO = 24"));
        child<QPushButton>(*gen, "cmdGenerate")->click();
        // Generate is disabled while the job runs, so it cannot be started twice.
        QVERIFY(!child<QPushButton>(*gen, "cmdGenerate")->isEnabled());
        JobRunner *job = JobRunner::runningIn(gen);
        QVERIFY(job);
        // Cancel is pressed while the first write waits on the lock; the rollback then lets that
        // batch go through.
        child<QPushButton>(*job->dialog(), "cmdCancel")->click();
        blocker->exec(QStringLiteral("ROLLBACK"));
        QVERIFY(waitForJobs());
        QTRY_VERIFY(!f.messages.entries.isEmpty());
        QCOMPARE(f.messages.entries.last().kind, QString("warning"));
        QVERIFY2(f.messages.lastText().contains("stopped before the rest"),
                 qPrintable(f.messages.lastText()));
        // Some but not all active students were written: the batch in progress completes and the
        // job stops before the next one, with a warning.
        const qint64 written = f.count("MonthFee");
        QVERIFY(written > 0);
        QVERIFY(written < f.count("Student", "ACT = 1"));
        // Generate is enabled again once the job has ended.
        QVERIFY(child<QPushButton>(*gen, "cmdGenerate")->isEnabled());
    }

    void runnerUsesItsOwnConnectionAndKeepsTheSession()
    {
        Bench b;
        Database *seen = nullptr;
        // The checks below show the job's connection differs from the Bench's, its write is
        // visible through the Bench's connection, and its session change lands on the Bench's
        // session, which keeps its own database.
        const JobOutcome outcome = b.runToEnd([&seen](JobContext &job) {
            seen = &job.db();
            job.db().exec("UPDATE info SET Valu = 'from the job' WHERE SNO = 2");
            job.session().CurFeeMonth = QStringLiteral("Jul-2025");
            return QVariant(42);
        });
        QVERIFY(outcome.succeeded());
        QCOMPARE(outcome.result.toInt(), 42);
        QVERIFY(!outcome.cancelRequested);
        QVERIFY(seen && seen != b.db.get());
        QCOMPARE(LookupValue(*b.db, "info", "Valu", "SNO = 2").toString(), QString("from the job"));
        QCOMPARE(b.session.CurFeeMonth, QString("Jul-2025"));
        QCOMPARE(&b.session.db(), b.db.get());
        QVERIFY(b.messages.entries.isEmpty());
    }

    void runnerShowsWhatStoppedTheJob_data()
    {
        // kind picks how the job fails; title and text are what the single recorded message must
        // carry, and shownAs its kind.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shownAs");
        QTest::newRow("refusal") << 0 << "Fee"
                                 << "No month is open."
                                 << "warning";
        // A Refusal without a title is shown under the job's name as an error, while case 0 keeps
        // its own title and is a warning through Refusal::Kind::Warning.
        QTest::newRow("refusal without title") << 1 << "Test Job"
                                               << "Nothing to do."
                                               << "error";
        // The empty text is contained in any message, so this row checks only title and kind.
        QTest::newRow("database error") << 2 << "Test Job"
                                        << ""
                                        << "error";
        QTest::newRow("other error") << 3 << "Test Job"
                                     << "disk full"
                                     << "error";
    }
    void runnerShowsWhatStoppedTheJob()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, shownAs);
        Bench b;
        const JobOutcome outcome = b.runToEnd([kind](JobContext &job) -> QVariant {
            switch (kind) {
            case 0:
                throw Refusal("Fee", "No month is open.", {}, Refusal::Kind::Warning);
            case 1:
                throw Refusal({}, "Nothing to do.");
            case 2:
                job.db().exec("SELECT * FROM NoSuchTable");
                return {};
            default:
                throw std::runtime_error("disk full");
            }
        });
        // Each failure leaves the outcome unsuccessful and shows exactly one message.
        QVERIFY(!outcome.succeeded());
        QCOMPARE(b.messages.entries.size(), 1);
        QCOMPARE(b.messages.entries[0].kind, shownAs);
        QCOMPARE(b.messages.entries[0].title, title);
        QVERIFY2(b.messages.entries[0].text.contains(text, Qt::CaseInsensitive),
                 qPrintable(b.messages.entries[0].text));
    }

    void cancelStopsTheJobAndItsProgressShows()
    {
        Bench b;
        JobOutcome seen;
        bool ended = false;
        JobRunner *job = JobRunner::run(&b.host, b.context, "Test Job", untilCancelled,
                                        [&](const JobOutcome &o) {
                                            seen = o;
                                            ended = true;
                                        });
        QPointer<JobRunnerDialog> dialog = job->dialog();
        // QTRY waits until the job's first progress report reaches the dialog.
        QTRY_COMPARE(dialog->labelText(), QString("Half way"));
        QCOMPARE(dialog->findChild<QProgressBar *>()->value(), 5);
        QCOMPARE(JobRunner::runningIn(&b.host), job);
        // Escape and the close box only ask the job to stop
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible());
        // stopRequested is set and close() returns false, so the dialog stays up and shows the
        // stopping text.
        QVERIFY(dialog->stopRequested());
        QVERIFY(!dialog->close());
        QCOMPARE(dialog->labelText(), QString("Stopping Test Job..."));
        QTRY_VERIFY(ended);
        // A cancelled job that returns normally still succeeds; cancelRequested records the
        // request, result holds the round count, and no message is shown.
        QVERIFY(seen.succeeded());
        QVERIFY(seen.cancelRequested);
        QVERIFY(seen.result.toInt() > 0);
        QVERIFY(!JobRunner::runningIn(nullptr));
        QVERIFY(b.messages.entries.isEmpty());
    }

    void ownerGoingFirstStopsTheJob()
    {
        Bench b;
        auto *owner = new QWidget(&b.host);
        bool called = false;
        JobRunner::run(owner, b.context, "Test Job", untilCancelled,
                       [&](const JobOutcome &) { called = true; });
        delete owner; // cancels and waits; nothing is called on the dead owner
        QVERIFY(!JobRunner::runningIn(nullptr));
        // The short wait lets any queued completion callback run, so the check on called means
        // something.
        QTest::qWait(20);
        QVERIFY(!called);
    }
};

// QTEST_MAIN creates a full application object because these tests show windows and dialogs.
QTEST_MAIN(TestJobs)
#include "test_jobs.moc"
