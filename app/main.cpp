/*
 * Starts the school office program. Command-line help and version are answered from a copy of argv
 * before QApplication exists, and the full parse runs only after Qt has taken its own options.
 * Each subsystem fills registries of forms, admission-form tabs, dashboard figures and reports.
 * These registries, the settings and the message boxes are locals of main given to the main
 * window, so they stay alive until the event loop ends. The login form sits inside the window; on
 * loggedIn the database and session move from the login outcome into the window, and the
 * text-message sender reaches the session through the window.
 */
#include "accounts/AccountsContributions.h"
#include "core/AppPaths.h"
#include "core/DashboardRegistry.h"
#include "core/LocalSettings.h"
#include "core/Session.h"
#include "core/gui/AdminForm.h"
#include "core/gui/AdminPasswordDialog.h"
#include "core/gui/ChangePasswordForm.h"
#include "core/gui/DashboardForm.h"
#include "core/gui/FormRegistry.h"
#include "core/gui/InfoForms.h"
#include "core/gui/LoginForm.h"
#include "core/gui/MainWindow.h"
#include "core/gui/Messages.h"
#include "core/report/ReportRegistry.h"
#include "exams/ExamContributions.h"
#include "exams/forms/ExamForms.h"
#include "fees/FeeContributions.h"
#include "fees/Payments.h"
#include "fees/forms/FeeForms.h"
#include "payroll/PayrollContributions.h"
#include "payroll/forms/PayrollForms.h"
#include "sms/SmsContributions.h"
#include "sms/forms/GatewayTextSender.h"
#include "sms/forms/SmsForms.h"
#include "students/StudentContributions.h"
#include "students/forms/StudentForms.h"
#include "students/forms/StudentTabRegistry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QFileInfo>
#include <QVBoxLayout>

#include <cstdio>
#include <optional>

namespace {

// User administration as a child form of the main window; its "Close" closes the child.
class AdminChildForm : public ChildForm
{
public:
    explicit AdminChildForm(AppContext &context) : ChildForm(context)
    {
        setWindowTitle(QStringLiteral("Administrator"));
        // The admin form gets the session's database and a pointer to the session, and is parented
        // to this child so it is destroyed with it.
        m_admin = new AdminForm(context.session.db(), context.settings, context.messages,
                                &context.session, this);
        // Needed so that eventFilter below sees the admin form's own Close event.
        m_admin->installEventFilter(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_admin);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // When the inner form closes through its "Close" button, the frame around this child is
        // closed, or the child itself when it has no parent. The base filter still runs, so the
        // Close event is not swallowed.
        if (watched == m_admin && event->type() == QEvent::Close) {
            if (QWidget *frame = parentWidget())
                frame->close();
            else
                close();
        }
        return ChildForm::eventFilter(watched, event);
    }

private:
    AdminForm *m_admin;
};

void registerCoreForms(FormRegistry &registry)
{
    // The dashboard factory captures the registry by reference, so the registry must outlive every
    // dashboard it makes; in main it lives until main returns.
    registry.add(QStringLiteral("frmDashB"),
                 [&registry](AppContext &c) { return new DashboardForm(c, &registry); });
    registry.add(QStringLiteral("frmChangePW"),
                 [](AppContext &c) { return new ChangePasswordForm(c); });
    registry.add(QStringLiteral("frmAdmin"), [](AppContext &c) { return new AdminChildForm(c); });
}

// One option object shared by both parsers, so that the early help text and the later real parse
// describe the same --db.
const QCommandLineOption DatabaseOption(
    QStringLiteral("db"),
    QStringLiteral("Database to log in to (sqlite:/path/file.db or "
                   "postgresql://user@host:port/dbname); fills the \"Data Server\" box."),
    QStringLiteral("url"));

void describeOptions(QCommandLineParser &parser)
{
    parser.setApplicationDescription(QStringLiteral("School office system"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(DatabaseOption);
}

// Answers --help and --version before the window system is touched, so that they work
// without a display; the exit code then, else nullopt. Mistakes on the command line are
// reported later, when the window system has taken its own options (-platform...).
std::optional<int> answerHelpOrVersion(const QStringList &arguments)
{
    QCommandLineParser parser;
    describeOptions(parser);
    // parse() and not process(): process() would exit on the window system's own options, which
    // are still in the list here. Errors found now are ignored.
    parser.parse(arguments);
    // helpText() names the program from the running application, which does not exist yet
    const QString program =
        arguments.isEmpty() ? QStringLiteral("school") : QFileInfo(arguments.first()).fileName();
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        QString text = parser.helpText();
        // For example, argv[0] "/opt/app/school" puts "school" in place of the placeholder.
        text.replace(QStringLiteral("<executable_name>"), program);
        std::fputs(qPrintable(text), stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        // Read from QCoreApplication's static properties, which need no application object; main
        // sets the names before calling this.
        std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                    qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    AppPaths::setApplicationNames();
    QStringList arguments;
    // A copy of argv is taken before QApplication exists, because QApplication removes the options
    // it recognizes from argv.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    if (const std::optional<int> done = answerHelpOrVersion(arguments))
        return *done;

    QApplication app(argc, argv);
    QCommandLineParser parser;
    describeOptions(parser);
    // Only now are unknown options and bad values reported, and process() exits on them.
    parser.process(app);
    // Empty when --db is not given, and then the server box is left as it is.
    const QString databaseUrl = parser.value(DatabaseOption);

    LocalSettings settings;
    const std::unique_ptr<Messages> messages = Messages::boxes();
    FormRegistry registry;
    StudentTabRegistry studentTabs;
    registerCoreForms(registry);
    registerCoreInfoForms(registry);
    // the fee tabs of the admission form come before its siblings tab
    registerFeeForms(registry, studentTabs);
    registerStudentForms(registry, studentTabs);
    registerSmsForms(registry);
    registerExamForms(registry);
    registerPayrollForms(registry);

    // the dashboard's figures and the main window's reports, from the subsystems that own them
    DashboardRegistry figures;
    registerStudentFigures(figures);
    registerFeeFigures(figures);
    registerPayrollFigures(figures);
    registerAccountsFigures(figures);
    registerSmsLoadSteps(figures);
    ReportRegistry reports;
    registerFeeReports(reports);
    registerStudentReports(reports);
    registerExamReports(reports);
    registerPayrollReports(reports);

    // The same receipt-reconciling hooks go to both the main window and the login form.
    UpgradeHooks hooks;
    hooks.reconcileReceipts = [](Database &db) { ReconcileReceipts(db); };
    hooks.reconcileOpenMonth = [](Database &db) { ReconcileOpenMonthReceipts(db); };

    MainWindow window(registry, settings, *messages);
    window.setUpgradeHooks(hooks);
    window.setContributions(&figures, &reports);

    auto *login = new LoginForm(settings, *messages, hooks);
    if (!databaseUrl.isEmpty())
        login->setServerText(databaseUrl);
    // The window is given the form and a callback that prepares the form again for a login.
    window.setLoginWidget(login, [login] { login->prepareForLogin(); });
    // The lambda captures main's locals by reference, which outlive the event loop. After the
    // moves, outcome->db and outcome->session are left empty.
    QObject::connect(login, &LoginForm::loggedIn, &window, [&](Login::Outcome *outcome) {
        // the shipped administrator password is replaced at the first chance
        AdminPasswordDialog::askToReplaceDefault(*outcome->db, *messages,
                                                 settings.defaultAdminPassword(), &window);
        window.startSession(std::move(outcome->db), std::move(outcome->session));
    });

    // e.g. the receipt message, sent after the payment has committed
    GatewayTextSender textMessages(
        settings, *messages, [&window] { return window.session(); }, &window);
    window.setTextMessageSender(&textMessages);

    window.showMaximized();
    return app.exec();
}
