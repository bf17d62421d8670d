/*
 * Builds the dashboard in code: one button per entry of MainCommands::dashboardButtons and three
 * groups of figure labels, which are kept by object name in m_figures. refresh reads the figures
 * from Dashboard, along with the fee month caption, institution name, city and logo; it runs from
 * activate and reactivated. A button press asks MainCommands::decideDashboard what to do, then
 * shows a message, opens a form, or both. Database errors are reported in a message box rather
 * than passed on.
 */
#include "DashboardForm.h"
#include "ui_DashboardForm.h"

#include "FormRegistry.h"
#include "Messages.h"
#include "core/Dashboard.h"
#include "core/LocalSettings.h"
#include "core/MainCommands.h"
#include "core/Session.h"
#include "core/db/Database.h"
#include "core/pictures/Pictures.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace {
constexpr int LogoHeight = 90; // the height of the logo box

// Money is kept in whole units, so it shows without decimals as it is.
QString amount(qint64 value)
{
    return QString::number(value);
}
} // namespace

DashboardForm::DashboardForm(AppContext &context, const FormRegistry *registry, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::DashboardForm>())
{
    m_ui->setupUi(this);
    setWindowState(Qt::WindowMaximized);
    m_ui->lblVersion->setText(
        QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()));

    // the buttons come from the command table, five to a row
    const auto &table = MainCommands::dashboardButtons();
    for (int i = 0; i < table.size(); ++i) {
        const MainCommands::DashButton &b = table[i];
        auto *button = new QPushButton(b.caption, this);
        button->setObjectName(b.key);
        button->setMinimumSize(140, 60);
        // Without a registry, every button stays enabled.
        if (registry)
            button->setEnabled(registry->has(b.form));
        // The key is copied, so the lambda holds its own value rather than a reference into the
        // table entry.
        const QString key = b.key;
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        // Row and column come from the index at five to a row: the seventh button (i = 6) goes to
        // row 6 / 5 = 1, column 6 % 5 = 1.
        m_ui->buttonsLayout->addWidget(button, i / 5, i % 5);
    }

    // Makes a titled group of caption and figure rows. figure registers each label under its name,
    // which refresh later uses to set it.
    const auto box = [this](const QString &title,
                            std::initializer_list<std::pair<const char *, const char *>> rows) {
        auto *group = new QGroupBox(title, this);
        auto *form = new QFormLayout(group);
        for (const auto &[caption, name] : rows)
            form->addRow(QString::fromLatin1(caption), figure(QString::fromLatin1(name)));
        return group;
    };
    QGridLayout *figures = m_ui->figuresLayout;
    // The three groups sit side by side in row 0.
    figures->addWidget(
        box(QStringLiteral("Students"), {{"Active Students:", "lblActiveStudents"},
                                         {"Male:", "lblMale"},
                                         {"Female:", "lblFemale"},
                                         {"Withdrawals this Session:", "lblWithdrawals"}}),
        0, 0);
    figures->addWidget(box(QStringLiteral("Fees"), {{"Fee Billed this Month:", "lblFeeBilled"},
                                                    {"Fee Outstanding:", "lblFeeOutstanding"},
                                                    {"Expenses this Month:", "lblExpenses"}}),
                       0, 1);
    figures->addWidget(box(QStringLiteral("Staff"), {{"Active Staff:", "lblActiveStaff"},
                                                     {"Staff Net Pay:", "lblNetPay"},
                                                     {"Salary Paid:", "lblSalaryPaid"}}),
                       0, 2);

    connect(m_ui->cmdClose, &QPushButton::clicked, this, [this] {
        // the main window may refuse (a job running, unsaved changes kept)
        if (QWidget *w = window(); w && !w->close())
            return;
        QCoreApplication::quit();
    });
}

DashboardForm::~DashboardForm() = default;

QLabel *DashboardForm::figure(const QString &objectName)
{
    // Each figure shows 0 until the first refresh.
    auto *label = new QLabel(QStringLiteral("0"), this);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // refresh looks labels up by these same names, so each name in its values table needs a label
    // made here.
    m_figures.insert(objectName, label);
    return label;
}

void DashboardForm::activate(const QVariantMap &args)
{
    Q_UNUSED(args);
    refresh();
}

void DashboardForm::refresh()
{
    try {
        Database &database = db();
        const Dashboard::Figures f = Dashboard::figures(session());
        // Pairs each label name with its figure, so one loop sets all ten.
        const std::pair<const char *, qint64> values[] = {
            {"lblActiveStudents", f.activeStudents},
            {"lblMale", f.maleStudents},
            {"lblFemale", f.femaleStudents},
            {"lblWithdrawals", f.withdrawals},
            {"lblFeeBilled", f.feeBilled},
            {"lblFeeOutstanding", f.feeOutstanding},
            {"lblExpenses", f.expensesThisMonth},
            {"lblActiveStaff", f.activeStaff},
            {"lblNetPay", f.staffNetPay},
            {"lblSalaryPaid", f.salaryPaid},
        };
        for (const auto &[name, value] : values)
            m_figures.value(QString::fromLatin1(name))->setText(amount(value));

        m_ui->lblFeeMonth->setText(Dashboard::feeMonthCaption(database, session().today()));
        const QString name = Dashboard::institutionName(database);
        const QString city = Dashboard::institutionCity(database);
        // Two spaces separate name and city on the label. The same two strings also go to the
        // local settings as title lines.
        m_ui->lblName->setText(name + QStringLiteral("  ") + city);
        context().settings.setTitleLines(name, city);

        QPixmap logo;
        // The bytes from ReadPicture are decoded as an image. When they do not decode, the old
        // logo is removed rather than left showing.
        if (logo.loadFromData(
                ReadPicture(database, QStringLiteral("info"), QStringLiteral("SNO"), 1)))
            m_ui->imgLogo->setPixmap(logo.scaledToHeight(LogoHeight, Qt::SmoothTransformation));
        else
            m_ui->imgLogo->clear();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
    }
}

void DashboardForm::press(const QString &key)
{
    using MainCommands::Decision;
    try {
        const Decision d = MainCommands::decideDashboard(session(), key);
        switch (d.kind) {
        case Decision::Kind::Refuse:
        case Decision::Kind::Setup: {
            // Picks the Messages member by the decision's icon, so Refuse and Setup share one
            // call.
            auto show = d.icon == Decision::Icon::Error ? &Messages::error : &Messages::information;
            (messages().*show)(this, d.title, d.message);
            // Setup shows its message first and then opens the form it names; Refuse only shows
            // the message.
            if (d.kind == Decision::Kind::Setup)
                openForm(d.form, d.args);
            break;
        }
        case Decision::Kind::Open:
            openForm(d.form, d.args);
            break;
        // Any other kind does nothing.
        default:
            break;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
    }
}
