#pragma once

#include "AppContext.h"
#include "core/MainCommands.h"
#include "core/db/Upgrader.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class ChildForm;
class DashboardRegistry;
class Database;
class FormRegistry;
class LocalSettings;
class Messages;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStackedWidget;
class QToolBar;
class ReportRegistry;
class TextMessageSender;

// frmMD: the program's main window. Its menus, toolbar and dashboard open every working
// form as a maximised child window, through the registry the subsystems filled. It owns the
// database and session of the logged-in user and replaces them at each login. While a job
// runs it refuses to log off or exit; unsaved changes are asked about first.
class MainWindow : public QMainWindow, public FormOpener
{
    Q_OBJECT
public:
    MainWindow(FormRegistry &registry, LocalSettings &settings, Messages &messages,
               QWidget *parent = nullptr);
    ~MainWindow() override;

    // The login form, shown in place of the workspace whenever nobody is logged in. prepare
    // runs each time it is shown again after log off.
    void setLoginWidget(QWidget *login, std::function<void()> prepare = {});
    // Takes over the database and session of a successful login: closes whatever the previous
    // user left open, enables the menus and shows the dashboard.
    void startSession(std::unique_ptr<Database> db, std::unique_ptr<Session> session);
    // Closes every form and shows the login form; false when a running job or the answer to
    // an unsaved-changes question stopped it.
    bool logOff();

    bool isLoggedIn() const { return m_loggedIn; }
    Session *session() const { return m_session.get(); }
    AppContext *context() const { return m_context.get(); }

    ChildForm *openForm(const QString &name, const QVariantMap &args = {}) override;
    ChildForm *activeForm() const;
    QMdiArea *mdiArea() const { return m_mdi; }
    QAction *itemAction(const QString &objectName) const { return m_actions.value(objectName); }

    // Shows the message of a refusal or of a set-up gap, then opens what it names.
    void carryOut(const MainCommands::Decision &decision);

    void setUpgradeHooks(UpgradeHooks hooks) { m_hooks = std::move(hooks); }
    // What the subsystems contributed: handed to every form through its context.
    void setContributions(const DashboardRegistry *figures, const ReportRegistry *reports)
    {
        m_figures = figures;
        m_reports = reports;
    }
    // The sender forms use for parents' text messages; none leaves them unsent.
    void setTextMessageSender(TextMessageSender *sender) { m_textMessages = sender; }
    // Asks for the administrator password (masked); no value means cancelled.
    using PasswordPrompt = std::function<std::optional<QString>(QWidget *parent)>;
    void setAdminPasswordPrompt(PasswordPrompt prompt) { m_passwordPrompt = std::move(prompt); }

    inline static const QString CalculatorMissing = QStringLiteral("Calculater missing");
    inline static const QString CalculatorMissingTitle = QStringLiteral("Calculater Missing");

Q_SIGNALS:
    void loggedOff();

protected:
    // A form's own "Close" closes its child window; hiding itself hides it.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Exit, the close box and the end of the session all come here.
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void runItem(const MainCommands::Item &item);
    void runBuiltin(MainCommands::Builtin builtin, const QVariantMap &args);
    void runRecordCommand(MainCommands::Builtin builtin);
    void setMenusEnabled(bool loggedIn, bool hasClasses);
    void updateRecordNavigation();
    void closeAllForms();
    // Refuses while a job runs, then asks each form with unsaved changes; true to go on.
    bool mayEndSession(const QString &title);
    void closeActiveForm();
    void keepMaximised(QMdiSubWindow *sub);
    void openModal(const QString &name, const QVariantMap &args);
    bool checkAdminPassword();
    void exitProgram();

    void updateDatabase(bool all);
    void createViews();
    void downloadStudentImages();
    void downloadStaffImages();
    void uploadImages();
    void printReport(MainCommands::Builtin builtin);

    FormRegistry &m_registry;
    LocalSettings &m_settings;
    Messages &m_messages;
    TextMessageSender *m_textMessages = nullptr;
    UpgradeHooks m_hooks;
    const DashboardRegistry *m_figures = nullptr;
    const ReportRegistry *m_reports = nullptr;
    PasswordPrompt m_passwordPrompt;

    // Destroyed in reverse order: the context refers to the session, the session to the
    // database.
    std::unique_ptr<Database> m_db;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<AppContext> m_context;
    bool m_loggedIn = false;

    QStackedWidget *m_pages = nullptr;
    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolbar = nullptr;
    QPointer<QWidget> m_login;
    std::function<void()> m_prepareLogin;
    QHash<QString, QPointer<QMdiSubWindow>> m_open;
    QList<QPointer<QWidget>> m_modal;

    QHash<QString, QMenu *> m_menus;     // by title
    QHash<QString, QMenu *> m_submenus;  // by object name
    QHash<QString, QAction *> m_actions; // by object name
    QHash<QAction *, bool> m_available;  // whether the action has something to do
    QMenu *m_recordMenu = nullptr;
    QList<QAction *> m_recordActions;
};
