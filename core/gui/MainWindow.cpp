/*
 * Runs the main window, where a stacked widget switches between the login page and an MDI
 * workspace. Menus and the toolbar are built from the MainCommands tables. Each action looks up
 * its item by object name when triggered and passes through runItem. runItem checks menu state and
 * any administrator password, then lets MainCommands decide, and carryOut acts on that Decision.
 * startSession takes ownership of the database and session and builds the AppContext the forms
 * use. logOff, the close box and exitProgram all pass through mayEndSession first. Forms are
 * created by the registry, at most one MDI window per name, or as modal windows tracked
 * separately. Every form is deleted before the session it refers to.
 */
#include "MainWindow.h"

#include "ChildForm.h"
#include "FormRegistry.h"
#include "JobRunner.h"
#include "Messages.h"
#include "WindowFit.h"
#include "core/AppPaths.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/ViewInstaller.h"
#include "core/gui/report/MainReports.h"
#include "core/pictures/BulkPictures.h"
#include "core/security/AdminPassword.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using MainCommands::Builtin;
using MainCommands::Decision;
using MainCommands::Item;

namespace {

// Cancel yields nullopt, and checkAdminPassword then gives up without a message; an empty entry is
// still verified.
std::optional<QString> askAdminPassword(QWidget *parent)
{
    bool ok = false;
    const QString text = QInputDialog::getText(parent, QStringLiteral("Administrator"),
                                               QStringLiteral("Administrator Password:"),
                                               QLineEdit::Password, QString(), &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

// Only the three listed icons show a message.
void showMessage(Messages &m, QWidget *parent, Decision::Icon icon, const QString &title,
                 const QString &text)
{
    switch (icon) {
    case Decision::Icon::Error:
        m.error(parent, title, text);
        break;
    case Decision::Icon::Warning:
        m.warning(parent, title, text);
        break;
    case Decision::Icon::Information:
        m.information(parent, title, text);
        break;
    }
}

} // namespace

// The administrator prompt is held in m_passwordPrompt and called only through checkAdminPassword.
MainWindow::MainWindow(FormRegistry &registry, LocalSettings &settings, Messages &messages,
                       QWidget *parent)
    : QMainWindow(parent), m_registry(registry), m_settings(settings), m_messages(messages),
      m_passwordPrompt(askAdminPassword)
{
    setObjectName(QStringLiteral("frmMD"));
    setWindowTitle(QStringLiteral("SCHOOL SYSTEM"));
    // the login form and the workspace take turns, so no login panel stays over the forms
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("pages"));
    // The workspace is the stack's first page; setLoginWidget adds the login page after it.
    m_mdi = new QMdiArea(m_pages);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pages->addWidget(m_mdi);
    setCentralWidget(m_pages);

    buildMenus();
    buildToolbar();
    // The signal also comes with nullptr when the last window closes; then only the record
    // navigation is updated.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        keepMaximised(sub);
        updateRecordNavigation();
        if (auto *form = sub ? qobject_cast<ChildForm *>(sub->widget()) : nullptr)
            form->reactivated();
    });
    // The window starts logged off: only the About menu works and the toolbar is off.
    setMenusEnabled(false, false);
    updateRecordNavigation();
    WindowFit::fitOnScreen(this, QSize(1200, 800));
}

MainWindow::~MainWindow()
{
    // Forms refer to the context; they go before it does.
    closeAllForms();
}

void MainWindow::buildMenus()
{
    // Menus are stored by title, because each item names its menu by title. Each item's menu must
    // therefore be one of these titles.
    for (const MainCommands::Menu &m : MainCommands::menus()) {
        QMenu *menu = menuBar()->addMenu(m.title);
        menu->setObjectName(m.objectName);
        menu->menuAction()->setVisible(!m.hidden);
        m_menus.insert(m.title, menu);
    }

    for (const Item &item : MainCommands::items()) {
        QMenu *parent = m_menus.value(item.menu);
        if (!item.submenu.isEmpty()) {
            const QString subName = MainCommands::submenuObjectName(item.submenu);
            // A submenu is created by the first item that names it and reused by the later ones,
            // keyed by its object name.
            QMenu *sub = m_submenus.value(subName);
            if (!sub) {
                sub = parent->addMenu(item.submenu);
                sub->setObjectName(subName);
                m_submenus.insert(subName, sub);
            }
            parent = sub;
        }
        if (item.separatorBefore)
            parent->addSeparator();
        QAction *action = parent->addAction(item.caption);
        action->setObjectName(item.objectName);
        if (!item.shortcut.isEmpty())
            action->setShortcut(QKeySequence(item.shortcut, QKeySequence::PortableText));
        // Items tied to a school code start hidden; setMenusEnabled shows them once the session's
        // code matches.
        action->setVisible(!item.hidden && item.onlyForSchoolCode == 0);
        // An item is available only if it is built in or its form is registered. setMenusEnabled
        // never enables an unavailable action.
        const bool available =
            item.builtin != Builtin::None || (!item.form.isEmpty() && m_registry.has(item.form));
        m_available.insert(action, available);
        action->setEnabled(available);
        m_actions.insert(item.objectName, action);

        const QString key = item.objectName;
        // Only the object name is captured; the item is found again in the table each time the
        // action is triggered.
        connect(action, &QAction::triggered, this, [this, key] {
            if (const Item *it = MainCommands::findItem(key))
                runItem(*it);
        });
        // This relies on the record builtins forming one range in the enum, from RecordSave to
        // RecordClear.
        if (item.builtin >= Builtin::RecordSave && item.builtin <= Builtin::RecordClear) {
            // On the window too, so the shortcuts work while the submenu is hidden.
            addAction(action);
            m_recordActions << action;
        }
    }
    // If no item uses this submenu, m_recordMenu stays null and updateRecordNavigation only
    // toggles the actions.
    m_recordMenu =
        m_submenus.value(MainCommands::submenuObjectName(QStringLiteral("Record Navigation")));
}

void MainWindow::buildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("Main"));
    m_toolbar->setObjectName(QStringLiteral("TbMain"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbar->setMovable(false);
    for (const MainCommands::ToolButton &b : MainCommands::toolbar()) {
        if (b.separatorBefore)
            m_toolbar->addSeparator();
        QAction *action = m_toolbar->addAction(b.caption);
        action->setObjectName(QStringLiteral("tb") + b.key);
        // Buttons for unregistered forms stay disabled; the toolbar as a whole follows the login
        // state.
        action->setEnabled(b.form.isEmpty() || m_registry.has(b.form));
        const QString key = b.key;
        connect(action, &QAction::triggered, this, [this, key] {
            // Also guards against a trigger arriving while logged off.
            if (!m_loggedIn)
                return;
            // the toolbar's Close closes the form in front, not the program
            if (key == QLatin1String("M19")) {
                closeActiveForm();
                return;
            }
            try {
                carryOut(MainCommands::decideToolbar(*m_session, key));
            } catch (const DbError &e) {
                m_messages.error(this, QStringLiteral("Error"), e.message());
            }
        });
    }
}

// removeWidget takes the old login widget out of the stack without deleting it. The visible page
// matches the login state, so a login widget set during a session stays hidden.
void MainWindow::setLoginWidget(QWidget *login, std::function<void()> prepare)
{
    m_prepareLogin = std::move(prepare);
    if (m_login)
        m_pages->removeWidget(m_login);
    m_login = login;
    m_pages->addWidget(login);
    m_pages->setCurrentWidget(m_loggedIn ? static_cast<QWidget *>(m_mdi) : login);
}

void MainWindow::startSession(std::unique_ptr<Database> db, std::unique_ptr<Session> session)
{
    // The forms go first, then the context, which refers to the session, and only then the session
    // itself.
    closeAllForms();
    m_context.reset();
    m_session.reset();
    m_db = std::move(db);
    m_session = std::move(session);
    m_context = std::make_unique<AppContext>(
        AppContext{*m_session, m_settings, m_messages, this, m_figures, m_reports, m_textMessages});
    m_loggedIn = true;

    // If the query fails, hasClasses stays false, so the menus that need classes stay off.
    bool hasClasses = false;
    try {
        Database &db = *m_db;
        if (QAction *backup = m_actions.value(QStringLiteral("mnuDataLocationandBackup")))
            backup->setText(MainCommands::backupItemCaption(db));
        hasClasses = Access::classSectionGap(db) != Access::SetupGap::NoClass;
    } catch (const DbError &e) {
        m_messages.error(this, QStringLiteral("Error"), e.message());
    }

    m_pages->setCurrentWidget(m_mdi);
    setMenusEnabled(true, hasClasses);
    // The dashboard opens on every login.
    openForm(QStringLiteral("frmDashB"));
    updateRecordNavigation();
}

// Returns false when a running job or an unconfirmed discard refuses. Otherwise the database and
// session stay until the next startSession, with only the user name cleared.
bool MainWindow::logOff()
{
    if (!mayEndSession(QStringLiteral("Log Off")))
        return false;
    closeAllForms();
    if (m_session)
        m_session->CurUserName.clear();
    m_loggedIn = false;
    setMenusEnabled(false, false);
    if (m_login) {
        m_pages->setCurrentWidget(m_login);
        m_login->setFocus();
    }
    if (m_prepareLogin)
        m_prepareLogin();
    updateRecordNavigation();
    Q_EMIT loggedOff();
    return true;
}

bool MainWindow::mayEndSession(const QString &title)
{
    if (!m_loggedIn)
        return true;
    if (JobRunner::refuseWhileRunning(nullptr, this, title))
        return false;
    // All forms are gathered first, MDI and modal. Modal forms already deleted drop out as null
    // through the cast.
    QList<ChildForm *> forms;
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (auto *form = qobject_cast<ChildForm *>(sub->widget()))
            forms << form;
    }
    for (const QPointer<QWidget> &w : std::as_const(m_modal)) {
        if (auto *form = qobject_cast<ChildForm *>(w.data()))
            forms << form;
    }
    // Stops at the first form whose discard is not confirmed. Each form with changes is brought to
    // the front so the user sees which one asks.
    for (ChildForm *form : std::as_const(forms)) {
        if (!form->hasUnsavedChanges())
            continue;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
            m_mdi->setActiveSubWindow(sub);
        if (!form->confirmDiscard())
            return false;
    }
    return true;
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open, which is also how close() reports false to
    // exitProgram.
    if (!mayEndSession(QStringLiteral("Exit"))) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void MainWindow::closeActiveForm()
{
    if (QMdiSubWindow *sub = m_mdi->currentSubWindow())
        sub->close();
}

void MainWindow::keepMaximised(QMdiSubWindow *sub)
{
    // a form shown in the normal state after another one closed takes the whole area again
    if (sub && sub->isVisible() && !sub->isMaximized())
        sub->showMaximized();
}

void MainWindow::setMenusEnabled(bool loggedIn, bool hasClasses)
{
    // Before login this is called with hasClasses false, but every menu except About is off
    // anyway.
    const MainCommands::LoginMenus state = MainCommands::menusAfterLogin(hasClasses);
    for (auto it = m_menus.constBegin(); it != m_menus.constEnd(); ++it) {
        // the vendor menu works before login
        const bool on = it.key() == QLatin1String("About") ||
                        (loggedIn && state.enabledMenus.contains(it.key()));
        it.value()->menuAction()->setEnabled(on);
    }
    // Item states are set even while logged off; the disabled menus keep them out of reach until
    // login.
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setEnabled(m_available.value(it.value()) &&
                               !state.disabledItems.contains(it.key()));
    // Submenus are keyed by object name, so disabledItems must name a submenu by its object name
    // to switch it off.
    for (auto it = m_submenus.constBegin(); it != m_submenus.constEnd(); ++it)
        it.value()->menuAction()->setEnabled(!state.disabledItems.contains(it.key()));
    m_toolbar->setEnabled(loggedIn);

    // Without a session the code is -1, so school-specific items show only while logged in with a
    // matching school.
    const int code = loggedIn && m_session ? m_session->SchoolCode : -1;
    for (const Item &item : MainCommands::items()) {
        if (item.onlyForSchoolCode != 0)
            m_actions.value(item.objectName)->setVisible(code == item.onlyForSchoolCode);
    }
}

void MainWindow::runItem(const Item &item)
{
    // a shortcut still fires while its menu is switched off
    const QMenu *menu = m_menus.value(item.menu);
    const QMenu *submenu = m_submenus.value(MainCommands::submenuObjectName(item.submenu));
    if (!menu || !menu->menuAction()->isEnabled() ||
        (submenu && !submenu->menuAction()->isEnabled()))
        return;
    // Only the About menu is enabled now, and its builtins run directly without a Decision.
    if (!m_loggedIn) { // only the vendor menu works before login
        runBuiltin(item.builtin, item.args);
        return;
    }
    try {
        // The password is asked before MainCommands decides, so a refusal never reaches
        // decideItem.
        if (item.adminPassword && !checkAdminPassword())
            return;
        const Decision d = MainCommands::decideItem(*m_session, item);
        // Only an Open decision honours the item's modal flag; every other kind goes through
        // carryOut.
        if (d.kind == Decision::Kind::Open && item.modal)
            openModal(d.form, d.args);
        else
            carryOut(d);
    } catch (const DbError &e) {
        m_messages.error(this, QStringLiteral("Error"), e.message());
    }
}

bool MainWindow::checkAdminPassword()
{
    // Without a prompt there is no password, and the command is refused.
    std::optional<QString> typed = m_passwordPrompt ? m_passwordPrompt(this) : std::nullopt;
    if (!typed)
        return false;
    const bool ok = AdminPassword::verify(*m_db, *typed);
    // The typed copy is overwritten once it has been checked.
    typed->fill(QLatin1Char(' '));
    if (!ok)
        m_messages.error(this, QStringLiteral("Administrator"),
                         QStringLiteral("Password Invalid."));
    return ok;
}

void MainWindow::carryOut(const Decision &d)
{
    switch (d.kind) {
    case Decision::Kind::None:
        return;
    case Decision::Kind::Refuse:
        showMessage(m_messages, this, d.icon, d.title, d.message);
        return;
    // A Setup decision explains what is missing, then opens the form named with it.
    case Decision::Kind::Setup:
        showMessage(m_messages, this, d.icon, d.title, d.message);
        openForm(d.form, d.args);
        return;
    case Decision::Kind::Open:
        openForm(d.form, d.args);
        return;
    case Decision::Kind::Run:
        runBuiltin(d.builtin, d.args);
        return;
    case Decision::Kind::Exit:
        exitProgram();
        return;
    }
}

// Returns nullptr before login or for a name the registry cannot create. An already open form is
// shown again, brought to the front and reactivated with the new args rather than created twice.
ChildForm *MainWindow::openForm(const QString &name, const QVariantMap &args)
{
    if (!m_context)
        return nullptr;
    if (QMdiSubWindow *sub = m_open.value(name)) {
        auto *form = qobject_cast<ChildForm *>(sub->widget());
        if (form) {
            form->show();
            // A form that hid itself also hid its frame through eventFilter, so both are shown
            // again.
            if (sub->isHidden())
                sub->show();
            m_mdi->setActiveSubWindow(sub);
            sub->raise();
            form->activate(args);
            return form;
        }
    }
    ChildForm *form = m_registry.create(name, *m_context);
    if (!form)
        return nullptr;
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The filter follows the form's Hide and Close so its MDI frame can be hidden or deleted with
    // it.
    form->installEventFilter(this);
    m_open.insert(name, sub);
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    form->activate(args);
    updateRecordNavigation();
    return form;
}

void MainWindow::openModal(const QString &name, const QVariantMap &args)
{
    ChildForm *form = m_registry.create(name, *m_context);
    if (!form)
        return;
    // Parenting to the window with Qt::Dialog makes it a separate window. It is not entered in
    // m_open, so each call creates a new form.
    form->setParent(this, Qt::Dialog);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    // The list lets mayEndSession ask these forms and closeAllForms delete them.
    m_modal << form;
    // An invalid size hint falls back to the form's current size.
    const QSize wanted = form->sizeHint().isValid() ? form->sizeHint() : form->size();
    WindowFit::fitOnScreen(form, wanted, this);
    form->show();
    form->activate(args);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Close && event->type() != QEvent::Hide)
        return QMainWindow::eventFilter(watched, event);
    auto *form = qobject_cast<ChildForm *>(watched);
    auto *sub = form ? qobject_cast<QMdiSubWindow *>(form->parentWidget()) : nullptr;
    if (!sub)
        return QMainWindow::eventFilter(watched, event);
    // A form that hid itself would otherwise leave an empty frame in the workspace.
    if (event->type() == QEvent::Hide && form->isHidden() && !sub->isHidden()) {
        sub->hide();
    } else if (event->type() == QEvent::Close) {
        // whether the form accepted its close is known only afterwards
        QPointer<ChildForm> closing = form;
        // The frame is the timer's context, so if it is gone first the check is dropped. A form
        // still visible after its close event refused to close, and its frame stays.
        QTimer::singleShot(0, sub, [sub, closing] {
            if (closing && closing->isHidden())
                sub->deleteLater();
        });
    }
    // Events are always passed on, never swallowed.
    return QMainWindow::eventFilter(watched, event);
}

ChildForm *MainWindow::activeForm() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub ? qobject_cast<ChildForm *>(sub->widget()) : nullptr;
}

void MainWindow::updateRecordNavigation()
{
    const ChildForm *form = m_loggedIn ? activeForm() : nullptr;
    // Off while logged off, when no form is active, or when the active form has no record
    // commands.
    const bool on = form && form->hasRecordNavigation();
    if (m_recordMenu)
        m_recordMenu->menuAction()->setVisible(on);
    for (QAction *a : std::as_const(m_recordActions))
        a->setEnabled(on);
}

void MainWindow::closeAllForms()
{
    // Deleting a null QPointer entry does nothing, so modal forms that already closed are skipped.
    for (const QPointer<QWidget> &w : std::as_const(m_modal))
        delete w.data();
    m_modal.clear();
    const QList<QMdiSubWindow *> windows =
        m_mdi ? m_mdi->subWindowList() : QList<QMdiSubWindow *>();
    for (QMdiSubWindow *sub : windows) {
        // The filter is removed first so the teardown does not reach eventFilter and queue
        // deletions for frames deleted here.
        if (QWidget *form = sub->widget())
            form->removeEventFilter(this);
        // deleted now, not later: the forms refer to the session that is about to go
        m_mdi->removeSubWindow(sub);
        delete sub;
    }
    m_open.clear();
}

void MainWindow::runRecordCommand(Builtin builtin)
{
    ChildForm *form = activeForm();
    // Checked again here because record commands also arrive through the window's own shortcuts.
    if (!form || !form->hasRecordNavigation())
        return;
    try {
        switch (builtin) {
        case Builtin::RecordSave:
            form->SaveRecord();
            break;
        case Builtin::RecordPrevious:
            form->PreviousRecord();
            break;
        case Builtin::RecordNext:
            form->NextRecord();
            break;
        case Builtin::RecordClear:
            form->ClearRecord();
            break;
        default:
            break;
        }
    } catch (const DbError &e) {
        m_messages.error(this, QStringLiteral("Error"), e.message());
    }
}

void MainWindow::runBuiltin(Builtin builtin, const QVariantMap &args)
{
    switch (builtin) {
    case Builtin::None:
        return;
    case Builtin::RecordSave:
    case Builtin::RecordPrevious:
    case Builtin::RecordNext:
    case Builtin::RecordClear:
        runRecordCommand(builtin);
        return;
    case Builtin::LogOff:
        logOff();
        return;
    case Builtin::Exit:
        exitProgram();
        return;
    case Builtin::Calculator:
        // A warning is shown when the calculator program cannot be started; nothing waits for it
        // to finish.
        if (!QProcess::startDetached(m_settings.calculatorProgram(), {}))
            m_messages.warning(this, CalculatorMissingTitle, CalculatorMissing);
        return;
    case Builtin::DatabaseUpdate:
        updateDatabase(false);
        return;
    case Builtin::UpdateAll:
        updateDatabase(true);
        return;
    case Builtin::CreateViews:
        createViews();
        return;
    case Builtin::MonthWiseFeeStatus:
    case Builtin::SiblingFeeReport:
    case Builtin::ClassStrength:
    case Builtin::SiblingGroups:
    case Builtin::BlankAdmissionForm:
        printReport(builtin);
        return;
    case Builtin::DownloadStudentImages:
        downloadStudentImages();
        return;
    case Builtin::DownloadStaffImages:
        downloadStaffImages();
        return;
    case Builtin::UploadImages:
        uploadImages();
        return;
    case Builtin::AboutSoftware:
        m_messages.information(
            this, QStringLiteral("School Management System"),
            QStringLiteral("School office system, version %1\n\nAdmissions, fees, examinations, "
                           "attendance, staff and payroll, accounts and messages for one school.")
                .arg(QCoreApplication::applicationVersion()));
        return;
    case Builtin::ServiceCentre:
        m_messages.information(
            this, QStringLiteral("Service Centre"),
            QStringLiteral("For help with this program, ask the person who installed it at your "
                           "school, or see the online help from the About menu."));
        return;
    case Builtin::WebPage: {
        const QString url = args.value(QStringLiteral("url")).toString();
        QDesktopServices::openUrl(QUrl(url));
        return;
    }
    }
}

void MainWindow::exitProgram()
{
    // the close box's way, so a running job and unsaved changes are heard first
    if (close())
        QCoreApplication::quit();
}

void MainWindow::updateDatabase(bool all)
{
    const QString title = all ? QStringLiteral("Update All") : QStringLiteral("Database Update");
    // Only copies go into the job, so the worker thread touches no member of the window.
    const UpgradeHooks hooks = m_hooks;
    JobRunner::run(
        this, *m_context, title,
        [all, hooks](JobContext &job) {
            const UpgradeReport report =
                all ? Upgrader::runAll(job.db(), hooks) : Upgrader::run(job.db(), hooks);
            // The job reloads the globals into its own session copy, and JobRunner then hands
            // those values to the context's session.
            job.session().loadGlobals();
            return QVariant::fromValue(report);
        },
        [this, title](const JobOutcome &outcome) {
            // Refusals and errors have already been shown by JobRunner, so only success is
            // reported here.
            if (!outcome.succeeded())
                return;
            const auto report = outcome.result.value<UpgradeReport>();
            // For example, levelBefore 3, levelAfter 5 and steps {"4", "5"} read "Database updated
            // from level 3 to 5; steps run: 4, 5."
            QString text =
                report.stepsRun.isEmpty()
                    ? QStringLiteral("The database is up to date (level %1).")
                          .arg(report.levelAfter)
                    : QStringLiteral("Database updated from level %1 to %2; steps run: %3.")
                          .arg(report.levelBefore)
                          .arg(report.levelAfter)
                          .arg(report.stepsRun.join(QStringLiteral(", ")));
            // Any view failure turns the report into a warning that lists those views.
            if (!report.viewFailures.isEmpty()) {
                text += QStringLiteral("\n\nViews not created:\n") +
                        report.viewFailures.join(QLatin1Char('\n'));
                m_messages.warning(this, title, text);
            } else {
                m_messages.information(this, title, text);
            }
        });
}

void MainWindow::createViews()
{
    const QString title = QStringLiteral("Create Views");
    JobRunner::run(
        this, *m_context, title,
        [](JobContext &job) { return QVariant(ViewInstaller::recreateAll(job.db())); },
        [this, title](const JobOutcome &outcome) {
            if (!outcome.succeeded())
                return;
            // The result lists the views that could not be created; an empty list means all were
            // created.
            const QStringList skipped = outcome.result.toStringList();
            if (skipped.isEmpty())
                m_messages.information(this, title, QStringLiteral("The views were created."));
            else
                m_messages.warning(this, title,
                                   QStringLiteral("Views not created:\n") +
                                       skipped.join(QLatin1Char('\n')));
        });
}

void MainWindow::downloadStudentImages()
{
    const QString folder = AppPaths::studentImagesFolder();
    JobRunner::run(
        this, *m_context, QStringLiteral("Download Student Images"),
        [folder](JobContext &job) {
            // Total 0 gives a busy bar, since this export reports no count.
            job.progress(0, 0, QStringLiteral("Writing student photographs..."));
            return QVariant(BulkPictures::exportStudents(job.db(), folder));
        },
        [this, folder](const JobOutcome &outcome) {
            if (outcome.succeeded())
                m_messages.information(this, QStringLiteral("Images"),
                                       BulkPictures::downloadedMessage(folder, false));
        });
}

void MainWindow::downloadStaffImages()
{
    const QString folder = AppPaths::staffImagesFolder();
    JobRunner::run(
        this, *m_context, QStringLiteral("Download Staff Images"),
        [folder](JobContext &job) {
            // The hook passes the export's progress through to the dialog under this text.
            return QVariant(BulkPictures::exportStaff(
                job.db(), folder,
                job.progressHook(QStringLiteral("Writing staff photographs..."))));
        },
        [this, folder](const JobOutcome &outcome) {
            if (outcome.succeeded())
                m_messages.information(this, QStringLiteral("Images"),
                                       BulkPictures::downloadedMessage(folder, true));
        });
}

void MainWindow::uploadImages()
{
    const QString students = AppPaths::studentImagesFolder();
    const QString staff = AppPaths::staffImagesFolder();
    JobRunner::run(
        this, *m_context, QStringLiteral("Upload Images"),
        [students, staff](JobContext &job) {
            // Students are read first, then staff; a cancel during the students still leaves the
            // staff import to check the request.
            BulkPictures::importStudents(
                job.db(), students,
                job.progressHook(QStringLiteral("Reading student photographs...")));
            // staff photographs come back from the folder their download writes
            BulkPictures::importStaff(
                job.db(), staff, job.progressHook(QStringLiteral("Reading staff photographs...")));
            return QVariant();
        },
        [this](const JobOutcome &outcome) {
            // stopping early keeps nothing, and says nothing
            if (outcome.succeeded() && !outcome.cancelRequested)
                m_messages.information(this, BulkPictures::UploadDoneTitle,
                                       BulkPictures::UploadDoneMessage);
        });
}

void MainWindow::printReport(Builtin builtin)
{
    // Reports run in the GUI thread, not through JobRunner, so a database error is caught here.
    try {
        printMainReport(*m_context, builtin, this);
    } catch (const DbError &e) {
        m_messages.error(this, QStringLiteral("Error"), e.message());
    }
}
