#include "MainWindow.h"

#include "ChildForm.h"
#include "FormRegistry.h"
#include "Messages.h"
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
#include <QDesktopServices>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QProgressDialog>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

using MainCommands::Builtin;
using MainCommands::Decision;
using MainCommands::Item;

namespace {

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

// The hourglass for the length of a command.
class BusyCursor
{
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

void showMessage(QWidget *parent, Decision::Icon icon, const QString &title, const QString &text)
{
    Messages &m = Messages::instance();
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

MainWindow::MainWindow(FormRegistry &registry, LocalSettings &settings, QWidget *parent)
    : QMainWindow(parent), m_registry(registry), m_settings(settings),
      m_passwordPrompt(askAdminPassword)
{
    setObjectName(QStringLiteral("frmMD"));
    setWindowTitle(QStringLiteral("SCHOOL SYSTEM"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    buildMenus();
    buildToolbar();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainWindow::updateRecordNavigation);
    setMenusEnabled(false, false);
    updateRecordNavigation();
    resize(1200, 800);
}

MainWindow::~MainWindow()
{
    // Forms refer to the context; they go before it does.
    closeAllForms();
}

void MainWindow::buildMenus()
{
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
        action->setVisible(!item.hidden && item.onlyForSchoolCode == 0);
        const bool available =
            item.builtin != Builtin::None || (!item.form.isEmpty() && m_registry.has(item.form));
        m_available.insert(action, available);
        action->setEnabled(available);
        m_actions.insert(item.objectName, action);

        const QString key = item.objectName;
        connect(action, &QAction::triggered, this, [this, key] {
            if (const Item *it = MainCommands::findItem(key))
                runItem(*it);
        });
        if (item.builtin >= Builtin::RecordSave && item.builtin <= Builtin::RecordClear) {
            // On the window too, so the shortcuts work while the submenu is hidden.
            addAction(action);
            m_recordActions << action;
        }
    }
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
        action->setEnabled(b.form.isEmpty() || m_registry.has(b.form));
        const QString key = b.key;
        connect(action, &QAction::triggered, this, [this, key] {
            if (!m_loggedIn)
                return;
            try {
                carryOut(MainCommands::decideToolbar(*m_session, key));
            } catch (const DbError &e) {
                Messages::instance().error(this, QStringLiteral("Error"), e.message());
            }
        });
    }
}

void MainWindow::setLoginWidget(QWidget *login, std::function<void()> prepare)
{
    m_prepareLogin = std::move(prepare);
    m_loginWindow = m_mdi->addSubWindow(login, Qt::FramelessWindowHint);
    m_loginWindow->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!m_loggedIn)
        m_loginWindow->showMaximized();
    else
        m_loginWindow->hide();
}

void MainWindow::startSession(std::unique_ptr<Database> db, std::unique_ptr<Session> session)
{
    closeAllForms();
    m_context.reset();
    m_session.reset();
    m_db = std::move(db);
    m_session = std::move(session);
    m_context = std::make_unique<AppContext>(
        AppContext{*m_session, m_settings, this, m_figures, m_reports});
    m_loggedIn = true;

    bool hasClasses = false;
    try {
        Database &db = *m_db;
        if (QAction *backup = m_actions.value(QStringLiteral("mnuDataLocationandBackup")))
            backup->setText(MainCommands::backupItemCaption(db));
        hasClasses = Access::classSectionGap(db) != Access::SetupGap::NoClass;
    } catch (const DbError &e) {
        Messages::instance().error(this, QStringLiteral("Error"), e.message());
    }

    if (m_loginWindow)
        m_loginWindow->hide();
    setMenusEnabled(true, hasClasses);
    openForm(QStringLiteral("frmDashB"));
    updateRecordNavigation();
}

void MainWindow::logOff()
{
    closeAllForms();
    if (m_session)
        m_session->CurUserName.clear();
    m_loggedIn = false;
    setMenusEnabled(false, false);
    if (m_loginWindow) {
        m_loginWindow->showMaximized();
        m_mdi->setActiveSubWindow(m_loginWindow);
    }
    if (m_prepareLogin)
        m_prepareLogin();
    updateRecordNavigation();
    Q_EMIT loggedOff();
}

void MainWindow::setMenusEnabled(bool loggedIn, bool hasClasses)
{
    const MainCommands::LoginMenus state = MainCommands::menusAfterLogin(hasClasses);
    for (auto it = m_menus.constBegin(); it != m_menus.constEnd(); ++it) {
        // the vendor menu works before login
        const bool on = it.key() == QLatin1String("About") ||
                        (loggedIn && state.enabledMenus.contains(it.key()));
        it.value()->menuAction()->setEnabled(on);
    }
    for (auto it = m_actions.constBegin(); it != m_actions.constEnd(); ++it)
        it.value()->setEnabled(m_available.value(it.value()) &&
                               !state.disabledItems.contains(it.key()));
    for (auto it = m_submenus.constBegin(); it != m_submenus.constEnd(); ++it)
        it.value()->menuAction()->setEnabled(!state.disabledItems.contains(it.key()));
    m_toolbar->setEnabled(loggedIn);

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
    if (!m_loggedIn) { // only the vendor menu works before login
        runBuiltin(item.builtin, item.args);
        return;
    }
    try {
        if (item.adminPassword && !checkAdminPassword())
            return;
        const Decision d = MainCommands::decideItem(*m_session, item);
        if (d.kind == Decision::Kind::Open && item.modal)
            openModal(d.form, d.args);
        else
            carryOut(d);
    } catch (const DbError &e) {
        Messages::instance().error(this, QStringLiteral("Error"), e.message());
    }
}

bool MainWindow::checkAdminPassword()
{
    std::optional<QString> typed = m_passwordPrompt ? m_passwordPrompt(this) : std::nullopt;
    if (!typed)
        return false;
    const bool ok = AdminPassword::verify(*m_db, *typed);
    typed->fill(QLatin1Char(' '));
    if (!ok)
        Messages::instance().error(this, QStringLiteral("Administrator"),
                                   QStringLiteral("Password Invalid."));
    return ok;
}

void MainWindow::carryOut(const Decision &d)
{
    switch (d.kind) {
    case Decision::Kind::None:
        return;
    case Decision::Kind::Refuse:
        showMessage(this, d.icon, d.title, d.message);
        return;
    case Decision::Kind::Setup:
        showMessage(this, d.icon, d.title, d.message);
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

ChildForm *MainWindow::openForm(const QString &name, const QVariantMap &args)
{
    if (!m_context)
        return nullptr;
    if (QMdiSubWindow *sub = m_open.value(name)) {
        auto *form = qobject_cast<ChildForm *>(sub->widget());
        if (form) {
            form->show();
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
    form->installEventFilter(this);
    m_open.insert(name, sub);
    if (form->windowState() & Qt::WindowMaximized)
        sub->showMaximized();
    else
        sub->show();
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
    form->setParent(this, Qt::Dialog);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowModality(Qt::ApplicationModal);
    m_modal << form;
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
    if (event->type() == QEvent::Hide && form->isHidden() && !sub->isHidden()) {
        sub->hide();
    } else if (event->type() == QEvent::Close) {
        // whether the form accepted its close is known only afterwards
        QPointer<ChildForm> closing = form;
        QTimer::singleShot(0, sub, [sub, closing] {
            if (closing && closing->isHidden())
                sub->deleteLater();
        });
    }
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
    const bool on = form && form->hasRecordNavigation();
    if (m_recordMenu)
        m_recordMenu->menuAction()->setVisible(on);
    for (QAction *a : std::as_const(m_recordActions))
        a->setEnabled(on);
}

void MainWindow::closeAllForms()
{
    for (const QPointer<QWidget> &w : std::as_const(m_modal))
        delete w.data();
    m_modal.clear();
    const QList<QMdiSubWindow *> windows =
        m_mdi ? m_mdi->subWindowList() : QList<QMdiSubWindow *>();
    for (QMdiSubWindow *sub : windows) {
        if (sub == m_loginWindow)
            continue;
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
        Messages::instance().error(this, QStringLiteral("Error"), e.message());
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
        if (!QProcess::startDetached(m_settings.calculatorProgram(), {}))
            Messages::instance().warning(this, CalculatorMissingTitle, CalculatorMissing);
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
        Messages::instance().information(
            this, QStringLiteral("School Management System"),
            QStringLiteral("School office system, version %1\n\nAdmissions, fees, examinations, "
                           "attendance, staff and payroll, accounts and messages for one school.")
                .arg(QCoreApplication::applicationVersion()));
        return;
    case Builtin::ServiceCentre:
        Messages::instance().information(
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
    close();
    QCoreApplication::quit();
}

void MainWindow::updateDatabase(bool all)
{
    const QString title = all ? QStringLiteral("Update All") : QStringLiteral("Database Update");
    try {
        UpgradeReport report;
        {
            BusyCursor busy;
            report = all ? Upgrader::runAll(*m_db, m_hooks) : Upgrader::run(*m_db, m_hooks);
            m_session->loadGlobals();
        }
        QString text =
            report.stepsRun.isEmpty()
                ? QStringLiteral("The database is up to date (level %1).").arg(report.levelAfter)
                : QStringLiteral("Database updated from level %1 to %2; steps run: %3.")
                      .arg(report.levelBefore)
                      .arg(report.levelAfter)
                      .arg(report.stepsRun.join(QStringLiteral(", ")));
        if (!report.viewFailures.isEmpty()) {
            text += QStringLiteral("\n\nViews not created:\n") +
                    report.viewFailures.join(QLatin1Char('\n'));
            Messages::instance().warning(this, title, text);
        } else {
            Messages::instance().information(this, title, text);
        }
    } catch (const std::exception &e) {
        Messages::instance().error(this, title, QString::fromUtf8(e.what()));
    }
}

void MainWindow::createViews()
{
    const QString title = QStringLiteral("Create Views");
    try {
        QStringList skipped;
        {
            BusyCursor busy;
            skipped = ViewInstaller::recreateAll(*m_db);
        }
        if (skipped.isEmpty())
            Messages::instance().information(this, title,
                                             QStringLiteral("The views were created."));
        else
            Messages::instance().warning(this, title,
                                         QStringLiteral("Views not created:\n") +
                                             skipped.join(QLatin1Char('\n')));
    } catch (const DbError &e) {
        Messages::instance().error(this, title, e.message());
    }
}

void MainWindow::downloadStudentImages()
{
    const QString folder = AppPaths::studentImagesFolder();
    try {
        QProgressDialog progress(QStringLiteral("Writing student photographs..."), QString(), 0, 0,
                                 this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(0);
        progress.show();
        QCoreApplication::processEvents();
        BusyCursor busy;
        BulkPictures::exportStudents(*m_db, folder);
    } catch (const std::exception &e) { // database errors and unwritable files alike
        Messages::instance().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return;
    }
    Messages::instance().information(this, QStringLiteral("Images"),
                                     BulkPictures::downloadedMessage(folder, false));
}

void MainWindow::downloadStaffImages()
{
    const QString folder = AppPaths::staffImagesFolder();
    try {
        QProgressDialog progress(QStringLiteral("Writing staff photographs..."),
                                 QStringLiteral("Stop"), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        BusyCursor busy;
        BulkPictures::exportStaff(*m_db, folder, [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            return !progress.wasCanceled();
        });
    } catch (const std::exception &e) { // database errors and unwritable files alike
        Messages::instance().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return;
    }
    Messages::instance().information(this, QStringLiteral("Images"),
                                     BulkPictures::downloadedMessage(folder, true));
}

void MainWindow::uploadImages()
{
    const QString folder = AppPaths::studentImagesFolder();
    bool stopped = false;
    try {
        QProgressDialog progress(QStringLiteral("Reading student photographs..."),
                                 QStringLiteral("Stop"), 0, 0, this);
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(500);
        BusyCursor busy;
        BulkPictures::importStudents(*m_db, folder, [&](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            stopped = progress.wasCanceled();
            return !stopped;
        });
    } catch (const std::exception &e) { // database errors and unwritable files alike
        Messages::instance().error(this, QStringLiteral("Error"), QString::fromUtf8(e.what()));
        return;
    }
    if (!stopped)
        Messages::instance().information(this, BulkPictures::UploadDoneTitle,
                                         BulkPictures::UploadDoneMessage);
}

void MainWindow::printReport(Builtin builtin)
{
    try {
        printMainReport(*m_context, builtin, this);
    } catch (const DbError &e) {
        Messages::instance().error(this, QStringLiteral("Error"), e.message());
    }
}
