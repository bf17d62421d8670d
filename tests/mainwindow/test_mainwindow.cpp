/*
 * Runs a Qt Test suite against MainWindow. Each test builds a Fixture, which registers FakeForm
 * factories and a DashboardForm in a FormRegistry, builds the window over LocalSettings in a
 * temporary folder, and installs a QLabel as the login widget. logIn then creates an installed
 * test database, optionally adds a class and a section, and loads a Session whose rights are all
 * set alike. It passes both to startSession and returns the Session so a test can change CurRights
 * afterwards. The tests trigger actions by object name, open forms and inspect menus, the toolbar,
 * recorded messages and the MDI sub-window list.
 */
#include "MessageRecorder.h"
#include "TestDb.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/gui/ChildForm.h"
#include "core/gui/DashboardForm.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/MainWindow.h"
#include "core/gui/WindowFit.h"
#include "core/gui/report/MainReports.h"
#include "core/gui/report/ReportPreview.h"
#include "core/report/ReportRegistry.h"
#include "fees/FeeContributions.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

namespace {

// A ChildForm that only counts what the window asks of it. SaveRecord, activate and reactivated
// each bump their own counter, activate also keeps its arguments, and hasUnsavedChanges reports
// the public unsaved flag that a test sets by hand.
class FakeForm : public ChildForm
{
public:
    // The navigation flag is what hasRecordNavigation returns; saveShortcutReachesOnlyRecordForms
    // relies on it to decide whether Save is enabled.
    FakeForm(AppContext &c, bool navigation) : ChildForm(c), m_navigation(navigation) {}
    bool hasRecordNavigation() const override { return m_navigation; }
    bool hasUnsavedChanges() const override { return unsaved; }
    void SaveRecord() override { ++saves; }
    void activate(const QVariantMap &args) override
    {
        lastArgs = args;
        ++activations;
    }
    void reactivated() override { ++reactivations; }

    int saves = 0;
    int activations = 0;
    int reactivations = 0;
    bool unsaved = false;
    QVariantMap lastArgs;

private:
    bool m_navigation;
};

enum class Setup { NoClass, NoSection, Both };

// A logged-in window over a fresh database, with fake forms for a few names.
struct Fixture
{
    // Members are built in declaration order, so dir must come before settings, whose file lives
    // inside it, and registry must come before window, which is given it.
    QTemporaryDir dir;
    LocalSettings settings{dir.filePath("school.conf")};
    FormRegistry registry;
    std::unique_ptr<MainWindow> window;
    MessageRecorder messages;
    QLabel *login = nullptr;
    int loginPrepared = 0;

    // Every name in the list gets a FakeForm factory; names left out, such as frmBank, stay
    // unregistered.
    explicit Fixture(const QStringList &forms = {"frmStudent", "frmInfo", "frmFee", "frmAdd",
                                                 "frmClearDB", "frmTransport", "frmFeeAdj",
                                                 "frmChangePW"})
    {
        for (const QString &name : forms) {
            // Only frmStudent gets record navigation, so it is the only form for which Save is
            // enabled.
            const bool nav = name == QLatin1String("frmStudent");
            // The name is captured by value and set as the object name, because Fixture::form
            // finds sub-windows by the widget's object name.
            registry.add(name, [nav, name](AppContext &c) {
                auto *form = new FakeForm(c, nav);
                form->setObjectName(name);
                form->setWindowTitle(name);
                return form;
            });
        }
        // The dashboard factory captures this so the DashboardForm gets the fixture's own
        // registry; the window is destroyed before the registry because it is declared after it.
        registry.add("frmDashB", [this](AppContext &c) { return new DashboardForm(c, &registry); });
        window = std::make_unique<MainWindow>(registry, settings, recordedMessages());
        login = new QLabel("login");
        // The callback counts how often the window prepares the login panel; one log-off should
        // make it 1.
        window->setLoginWidget(login, [this] { ++loginPrepared; });
        window->show();
    }

    // With allRights false, the default, every section is denied, which the rights tests start
    // from.
    Session &logIn(Setup setup = Setup::Both, bool allRights = false)
    {
        auto db = TestDb::createInstalled();
        if (setup != Setup::NoClass)
            db->exec("INSERT INTO Classes (ClassID, Name) VALUES (1, 'One')");
        if (setup == Setup::Both)
            db->exec("INSERT INTO Sect (SecID, NAME, ClassID) VALUES (1, 'A', 1)");
        auto session = std::make_unique<Session>(*db);
        session->loadGlobals();
        // Overwrites all four fields of each SectionRights entry with the same flag, so the rights
        // are uniform whatever loadGlobals read.
        for (SectionRights &r : session->CurRights)
            r = SectionRights{allRights, allRights, allRights, allRights};
        // The reference is taken before the move; moving a unique_ptr keeps the same Session
        // object, so the reference stays valid while the window holds it.
        Session &s = *session;
        window->startSession(std::move(db), std::move(session));
        return s;
    }

    // Looks the name up through itemAction first, then falls back to any QAction child with that
    // object name; returns null if neither finds one.
    QAction *action(const QString &name) const
    {
        QAction *a = window->itemAction(name);
        if (!a)
            a = window->findChild<QAction *>(name);
        return a;
    }
    QMenu *menu(const QString &name) const { return window->findChild<QMenu *>(name); }

    // Searches only MDI sub-windows, so a form shown as its own top-level window is not found
    // here; returns null when nothing matches or the widget is not a ChildForm.
    ChildForm *form(const QString &name) const
    {
        for (QMdiSubWindow *sub : window->mdiArea()->subWindowList()) {
            if (sub->widget() && sub->widget()->objectName() == name)
                return qobject_cast<ChildForm *>(sub->widget());
        }
        return nullptr;
    }
    FakeForm *fake(const QString &name) const { return dynamic_cast<FakeForm *>(form(name)); }
    // The count includes the dashboard opened at login, which is why tests take a baseline before
    // opening forms.
    int openForms() const { return int(window->mdiArea()->subWindowList().size()); }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before any test slot.
    void initTestCase() { TestDb::requireEngine(); }

    void disabledUntilLogin()
    {
        Fixture f;
        QCOMPARE(f.window->windowTitle(), QStringLiteral("SCHOOL SYSTEM"));
        // Before login menuExamination is not checked; only the menus listed must be off, while
        // About stays on.
        for (const char *m : {"menuMain", "menuAcademics", "menuAccounts", "menuDatabase"})
            QVERIFY2(!f.menu(m)->menuAction()->isEnabled(), m);
        QVERIFY(f.menu("menuAbout")->menuAction()->isEnabled());
        QVERIFY(!f.window->findChild<QToolBar *>("TbMain")->isEnabled());
        QVERIFY(f.login->isVisible());

        f.logIn(Setup::Both, true);
        QVERIFY(!f.login->isVisible());
        QVERIFY(f.window->mdiArea()->isVisible());
        for (QMdiSubWindow *sub : f.window->mdiArea()->subWindowList())
            QVERIFY(!sub->isAncestorOf(f.login)); // no login panel left among the forms
        for (const char *m :
             {"menuMain", "menuAcademics", "menuAccounts", "menuExamination", "menuDatabase"})
            QVERIFY2(f.menu(m)->menuAction()->isEnabled(), m);
        QVERIFY(f.window->findChild<QToolBar *>("TbMain")->isEnabled());
        QVERIFY(f.form("frmDashB")); // the dashboard comes up after login
    }

    // Actions are enabled by whether their form is registered: mnuBank and tbM13 lead to frmBank,
    // which the Fixture never adds.
    void unregisteredFormsAreDisabled()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        QVERIFY(f.action("mnuFeeStructure")->isEnabled());
        QVERIFY(!f.action("mnuBank")->isEnabled());          // frmBank not registered
        QVERIFY(!f.action("mnuFeeAdjustment")->isEnabled()); // no action at all
        QVERIFY(f.action("mnuLogoffUser")->isEnabled());
        QVERIFY(f.action("tbM8")->isEnabled());
        QVERIFY(!f.action("tbM13")->isEnabled()); // frmBank again
        QVERIFY(f.action("tbM19")->isEnabled());
        QVERIFY(!f.form("frmDashB")->findChild<QPushButton *>("cmdExpenses")->isEnabled());
        QVERIFY(f.form("frmDashB")->findChild<QPushButton *>("cmdFeeCollection")->isEnabled());
    }

    // With no class row, only the Main and Database menus stay usable.
    void withoutClassesOnlyMainWorks()
    {
        Fixture f;
        f.logIn(Setup::NoClass, true);
        QVERIFY(f.menu("menuMain")->menuAction()->isEnabled());
        QVERIFY(f.menu("menuDatabase")->menuAction()->isEnabled());
        QVERIFY(!f.menu("menuAcademics")->menuAction()->isEnabled());
        QVERIFY(!f.action("mnuTransportSection")->isEnabled());
        QVERIFY(!f.menu("mnuIDCards")->menuAction()->isEnabled());
        QVERIFY(f.action("mnuSchoolBasicInformation")->isEnabled());
        // Triggering an action whose menu is disabled neither opens the form nor shows a message.
        f.action("mnuFeeStructure")->trigger(); // its menu is off, so its shortcut is too
        QVERIFY(!f.form("frmFee"));
        QVERIFY(f.messages.entries.isEmpty());

        // every toolbar button sends the user to the classes form first
        f.action("tbM8")->trigger();
        // Exactly one message titled Classes appears, and frmAdd opens in place of the requested
        // frmFee.
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries[0].title, QStringLiteral("Classes"));
        QVERIFY(f.form("frmAdd"));
        QVERIFY(!f.form("frmFee"));
    }

    // A class without sections makes a toolbar button show the section message and open frmAdd
    // with argument tab set to 1, not the student form.
    void sectionGapOpensTheSectionsTab()
    {
        Fixture f;
        f.logIn(Setup::NoSection, true);
        f.action("tbM3")->trigger();
        QCOMPARE(f.messages.lastText(),
                 QStringLiteral("There is no section defined. Please add sections to classes."));
        QCOMPARE(f.fake("frmAdd")->lastArgs.value("tab").toInt(), 1);
        QVERIFY(!f.form("frmStudent"));
    }

    // frmFee is opened only after CurRights[2].view is set; a second trigger reuses the same form.
    void rightsBlockOpening()
    {
        Fixture f;
        Session &s = f.logIn();
        const int before = f.openForms();
        f.action("mnuFeeStructure")->trigger();
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries[0].kind, QStringLiteral("error"));
        QCOMPARE(f.messages.entries[0].title, QStringLiteral("User Rights"));
        QCOMPARE(f.messages.entries[0].text,
                 QStringLiteral("You do not have the rights to view this Section."));
        // A refused form adds no sub-window.
        QCOMPARE(f.openForms(), before);

        // Only the view right is needed for mnuFeeStructure to open frmFee.
        s.CurRights[2].view = true;
        f.action("mnuFeeStructure")->trigger();
        FakeForm *fee = f.fake("frmFee");
        QVERIFY(fee);
        QCOMPARE(fee->activations, 1);
        f.action("mnuFeeStructure")->trigger(); // brought to the front, not opened twice
        QCOMPARE(f.fake("frmFee"), fee);
        // Bringing an open form forward calls activate again, so the count goes from 1 to 2
        // without a new sub-window.
        QCOMPARE(fee->activations, 2);
        QCOMPARE(f.openForms(), before + 1);
        // The second and third triggers add no message; the count stays at the single refusal.
        QCOMPARE(f.messages.entries.size(), 1);
    }

    // Closing the form widget itself must also remove its sub-window, after which the same name
    // can be opened again.
    void formClosingItselfClosesItsWindow()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        const int before = f.openForms();
        QPointer<ChildForm> info = f.window->openForm("frmInfo");
        QCOMPARE(f.openForms(), before + 1);
        info->close();
        // QTRY_VERIFY keeps processing events until the QPointer turns null, since the widget is
        // deleted later, not inside close.
        QTRY_VERIFY(!info);
        QCOMPARE(f.openForms(), before);
        QVERIFY(f.window->openForm("frmInfo"));
    }

    // Ctrl+S reaches SaveRecord only when the active form has record navigation.
    void saveShortcutReachesOnlyRecordForms()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        f.window->activateWindow();
        // Shortcuts only fire in an active window, so the test waits for activation before sending
        // keys.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QAction *save = f.action("mnuSave");
        QCOMPARE(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

        auto *student = static_cast<FakeForm *>(f.window->openForm("frmStudent"));
        QVERIFY(save->isEnabled());
        QTest::keyClick(student, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(student->saves, 1);

        auto *info = static_cast<FakeForm *>(f.window->openForm("frmInfo"));
        QCOMPARE(f.window->activeForm(), info);
        // With frmInfo in front Save is disabled, so the key click changes no counter.
        QVERIFY(!save->isEnabled());
        QTest::keyClick(info, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(student->saves, 1);
        QCOMPARE(info->saves, 0);

        // Opening frmStudent again brings the existing form to the front, which enables Save once
        // more.
        f.window->openForm("frmStudent");
        QVERIFY(save->isEnabled());
        QTest::keyClick(student, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(student->saves, 2);
    }

    // The form under a closed one hears that it is on top again (the dashboard reads its
    // figures again then).
    void formOnTopAgainIsTold()
    {
        // Closing the form on top must call reactivated on the form that comes to the front.
        Fixture f;
        f.logIn(Setup::Both, true);
        // without the dashboard, the student form is the one left under the closed form
        QPointer<ChildForm> dashboard = f.form("frmDashB");
        QVERIFY(dashboard);
        // Closing the sub-window, the form's parent, rather than the form itself.
        dashboard->parentWidget()->close();
        QTRY_VERIFY(dashboard.isNull());
        auto *student = static_cast<FakeForm *>(f.window->openForm("frmStudent"));
        QPointer<ChildForm> info = f.window->openForm("frmInfo");
        // A baseline is kept because opening frmInfo may already have changed the count; the check
        // only needs it to grow.
        const int before = student->reactivations;
        info->parentWidget()->close();
        QTRY_VERIFY(info.isNull());
        QCOMPARE(f.window->activeForm(), student);
        QVERIFY(student->reactivations > before);
    }

    // Log Off closes every form, dashboard included, disables the menus and toolbar and shows the
    // login widget again.
    void logOffClosesFormsAndShowsLogin()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        f.window->openForm("frmInfo");
        QVERIFY(f.openForms() >= 2);
        f.action("mnuLogoffUser")->trigger();
        QCOMPARE(f.openForms(), 0);
        QVERIFY(!f.window->isLoggedIn());
        QCOMPARE(f.loginPrepared, 1);
        QVERIFY(f.login->isVisible());
        QVERIFY(!f.window->mdiArea()->isVisible());
        QVERIFY(!f.menu("menuMain")->menuAction()->isEnabled());
        QVERIFY(!f.window->findChild<QToolBar *>("TbMain")->isEnabled());
        // Even the action of a disabled menu opens nothing after log-off.
        f.action("mnuSchoolBasicInformation")->trigger(); // its shortcut path is dead too
        QCOMPARE(f.openForms(), 0);

        // a second login replaces the database and session
        Session &again = f.logIn(Setup::Both, true);
        // The second login's Session replaces the first; only the dashboard comes back, not
        // frmInfo.
        QCOMPARE(f.window->session(), &again);
        QVERIFY(f.form("frmDashB"));
        QVERIFY(!f.form("frmInfo"));
    }

    void calculatorMissing()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        // The calculator path is read when the action runs, so setting it after login still takes
        // effect.
        f.settings.raw().setValue("programs/calculator", f.dir.filePath("no-such-calculator"));
        f.action("mnuCalculator")->trigger();
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries[0].kind, QStringLiteral("warning"));
        QCOMPARE(f.messages.entries[0].title, QStringLiteral("Calculater Missing"));
        // The expected texts keep the spelling the window uses.
        QCOMPARE(f.messages.entries[0].text, QStringLiteral("Calculater missing"));
    }

    // The prompt returns the current value of typed; an empty optional acts as a cancel and shows
    // no message.
    void administratorPasswordGuardsDataCommands()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        std::optional<QString> typed;
        int asked = 0;
        f.window->setAdminPasswordPrompt([&](QWidget *) {
            ++asked;
            return typed;
        });
        f.action("mnuClearDatabase")->trigger(); // cancelled
        QCOMPARE(asked, 1);
        QVERIFY(f.messages.entries.isEmpty());
        QVERIFY(!f.form("frmClearDB"));

        typed = QStringLiteral("wrong");
        f.action("mnuClearDatabase")->trigger();
        QCOMPARE(f.messages.entries.size(), 1);
        QCOMPARE(f.messages.entries[0].kind, QStringLiteral("error"));
        // The error text must not echo the password that was entered.
        QVERIFY(!f.messages.entries[0].text.contains("wrong"));
        QVERIFY(!f.form("frmClearDB"));

        typed = QString::fromLatin1(TestDb::AdminPassword);
        f.action("mnuClearDatabase")->trigger();
        QVERIFY(f.form("frmClearDB"));

        f.messages.clear();
        f.action("mnuUpdateAll")->trigger();
        // Three prompts for Clear Database plus one for Update All make four.
        QCOMPARE(asked, 4);
        // Update All reports through a message only when its job ends, hence the polling compare.
        QTRY_COMPARE(f.messages.entries.size(), 1); // it runs as a job
        QCOMPARE(f.messages.entries[0].title, QStringLiteral("Update All"));
        QVERIFY2(f.messages.entries[0].kind != QLatin1String("error"),
                 qPrintable(f.messages.lastText()));
    }

    // This first session is started directly, without logIn, with the info rows changed first.
    void captionsFromTheSchool()
    {
        Fixture f;
        {
            auto db = TestDb::createInstalled();
            // The SNO 20 value becomes the folder shown in the backup action's caption.
            db->exec("UPDATE info SET Valu = ? WHERE SNO = 20", {QStringLiteral("/backups")});
            // With this CHK value mnuJointReport is shown; the fresh database used by logIn below
            // leaves it hidden.
            db->exec("UPDATE info SET CHK = 23 WHERE SNO = 6");
            auto session = std::make_unique<Session>(*db);
            session->loadGlobals();
            f.window->startSession(std::move(db), std::move(session));
        }
        QCOMPARE(f.action("mnuDataLocationandBackup")->text(),
                 QStringLiteral("Backup Data To: /backups"));
        QVERIFY(f.action("mnuJointReport")->isVisible());

        // logIn starts a new session, and both captions are worked out again from the new data.
        f.logIn(); // another school: code 0, no backup folder
        QCOMPARE(f.action("mnuDataLocationandBackup")->text(),
                 QStringLiteral("Set Data Backup Location:"));
        QVERIFY(!f.action("mnuJointReport")->isVisible());
    }

    void unsavedChangesAskFirst()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        QPointer<ChildForm> info = f.window->openForm("frmInfo");
        f.fake("frmInfo")->unsaved = true;
        // Every question must match this kind, title and text.
        const MessageRecorder::Entry asked{"question", "frmInfo", ChildForm::DiscardQuestion};

        // the form's own close, Log Off and Exit each ask; No keeps everything
        f.messages.answers = {false, false, false, false};
        // Four attempts, each answered No: the form's close, its sub-window's close, Log Off and
        // Exit.
        info->close();
        info->parentWidget()->close();
        f.action("mnuLogoffUser")->trigger();
        f.action("mnuExit")->trigger();
        QCOMPARE(f.messages.entries.size(), 4);
        for (const MessageRecorder::Entry &e : f.messages.entries) {
            QCOMPARE(e.kind, asked.kind);
            QCOMPARE(e.title, asked.title);
            QCOMPARE(e.text, asked.text);
        }
        // Processing pending events lets any deferred close or deletion happen before the form is
        // checked as still alive.
        QTest::qWait(0);
        QVERIFY(info && info->isVisible());
        QVERIFY(f.window->isLoggedIn());
        QVERIFY(f.window->isVisible());

        // Yes lets it go; a form without changes closes without a word
        f.messages.clear();
        // This time a single question is asked, log-off goes ahead and the form is deleted.
        f.action("mnuLogoffUser")->trigger();
        QCOMPARE(f.messages.entries.size(), 1);
        QVERIFY(!f.window->isLoggedIn());
        QVERIFY(!info);
        f.logIn(Setup::Both, true);
        f.messages.clear();
        QPointer<ChildForm> fee = f.window->openForm("frmFee");
        // A form without unsaved changes is closed by tbM19 without any question.
        f.action("tbM19")->trigger();
        QTRY_VERIFY(!fee);
        QVERIFY(f.messages.entries.isEmpty());
    }

    void formsOpenMaximisedAndStaySo()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        // Each form opened must sit in a maximised sub-window.
        for (const char *name : {"frmInfo", "frmFee", "frmTransport"})
            QVERIFY2(f.window->openForm(name)->parentWidget()->isMaximized(), name);
        // the one in front closed, then one behind: whichever comes to the front is maximised
        QMdiArea *mdi = f.window->mdiArea();
        f.form("frmTransport")->parentWidget()->close();
        // Four sub-windows, the dashboard plus three forms, drop to three.
        QTRY_COMPARE(f.openForms(), 3);
        QVERIFY(mdi->activeSubWindow() && mdi->activeSubWindow()->isMaximized());
        f.form("frmInfo")->parentWidget()->close();
        QTRY_COMPARE(f.openForms(), 2);
        // Activating each remaining sub-window in turn checks that none shows up un-maximised.
        for (QMdiSubWindow *sub : mdi->subWindowList()) {
            mdi->setActiveSubWindow(sub);
            QVERIFY2(sub->isMaximized(), qPrintable(sub->widget()->objectName()));
        }
        // the toolbar's Close takes the form in front, never the program
        f.action("tbM19")->trigger();
        // tbM19 closes one form and leaves the main window open.
        QTRY_COMPARE(f.openForms(), 1);
        QVERIFY(f.window->isVisible());
    }

    void windowsFitTheScreen()
    {
        Fixture f;
        f.logIn(Setup::Both, true);
        // Every window shown in this test must lie inside the screen's available area.
        const QRect screen = f.window->screen()->availableGeometry();
        QVERIFY2(screen.contains(f.window->frameGeometry()), "main window");

        // a modal form, however large it wants to be
        f.registry.add("frmChangePW", [](AppContext &c) {
            auto *form = new FakeForm(c, false);
            form->setObjectName("frmChangePW");
            form->setMinimumSize(200, 150);
            // Asks for far more than the screen; the window must still fit it.
            form->resize(3000, 2000);
            return form;
        });
        // The change-password form opens as its own top-level window, so it is found with
        // findChild, not in the MDI list.
        f.action("mnuChangeUserlogins")->trigger();
        auto *modal = f.window->findChild<ChildForm *>("frmChangePW");
        QVERIFY(modal && modal->isWindow());
        QVERIFY(screen.contains(QRect(modal->pos(), modal->size())));

        // a top-level window that asks for more than the screen
        QWidget wide;
        // fitOnScreen must also shrink a plain widget that asks for a size larger than the screen.
        WindowFit::fitOnScreen(&wide, QSize(5000, 4000));
        QVERIFY(screen.contains(QRect(wide.pos(), wide.size())));

        ReportRegistry reports;
        registerFeeReports(reports);
        // A copy of the window's context with the fee reports added, so printMainReport can find
        // the month-wise report.
        AppContext withReports = *f.window->context();
        withReports.reports = &reports;
        printMainReport(withReports, MainCommands::Builtin::MonthWiseFeeStatus, f.window.get());
        auto *preview = f.window->findChild<ReportPreview *>();
        // If no preview appears, the recorded message texts are printed to show why.
        QVERIFY2(preview, qPrintable(f.messages.texts().join('\n')));
        QVERIFY(screen.contains(QRect(preview->pos(), preview->size())));
        preview->close();
    }

    // The dashboard's Fee Collection button obeys rights: refused first, then opens frmFeeAdj once
    // CurRights[3].view is set.
    void dashboardButtonsFollowRights()
    {
        Fixture f;
        Session &s = f.logIn();
        auto *dash = f.form("frmDashB");
        QVERIFY(dash);
        // The dashboard sets its own title, unlike FakeForm, whose title is its name.
        QCOMPARE(dash->windowTitle(), QStringLiteral("Dash Board"));
        QTest::mouseClick(dash->findChild<QPushButton *>("cmdFeeCollection"), Qt::LeftButton);
        QCOMPARE(f.messages.lastText(),
                 QStringLiteral("You do not have the rights to view this Section."));
        QVERIFY(!f.form("frmFeeAdj"));
        s.CurRights[3].view = true;
        QTest::mouseClick(dash->findChild<QPushButton *>("cmdFeeCollection"), Qt::LeftButton);
        QVERIFY(f.form("frmFeeAdj"));
    }
};

// QTEST_MAIN supplies main, which creates the application and runs every private slot in turn; the
// moc include provides the Q_OBJECT code for a class defined in a .cpp file.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"
