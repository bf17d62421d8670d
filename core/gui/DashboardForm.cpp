#include "DashboardForm.h"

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
#include <QVBoxLayout>

namespace {
constexpr int LogoHeight = 90;

// Money is kept in whole units, so it shows without decimals as it is.
QString amount(qint64 value)
{
    return QString::number(value);
}
} // namespace

DashboardForm::DashboardForm(AppContext &context, const FormRegistry *registry, QWidget *parent)
    : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmDashB"));
    setWindowTitle(QStringLiteral("Dash Board"));
    setWindowState(Qt::WindowMaximized);

    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("imgLogo"));
    m_logo->setFixedHeight(LogoHeight);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("lblName"));
    QFont big = m_name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_name->setFont(big);
    m_feeMonth = new QLabel(this);
    m_feeMonth->setObjectName(QStringLiteral("lblFeeMonth"));
    m_version =
        new QLabel(QStringLiteral("Version %1").arg(QCoreApplication::applicationVersion()), this);
    m_version->setObjectName(QStringLiteral("lblVersion"));

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->addWidget(m_name);
    auto *month = new QHBoxLayout;
    month->addWidget(new QLabel(QStringLiteral("Fee Month:"), this));
    month->addWidget(m_feeMonth);
    month->addStretch();
    titles->addLayout(month);
    header->addLayout(titles, 1);
    header->addWidget(m_logo, 0, Qt::AlignRight);

    auto *buttons = new QGridLayout;
    const auto &table = MainCommands::dashboardButtons();
    for (int i = 0; i < table.size(); ++i) {
        const MainCommands::DashButton &b = table[i];
        auto *button = new QPushButton(b.caption, this);
        button->setObjectName(b.key);
        button->setMinimumSize(140, 60);
        if (registry)
            button->setEnabled(registry->has(b.form));
        const QString key = b.key;
        connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
        buttons->addWidget(button, i / 5, i % 5);
    }

    const auto box = [this](const QString &title,
                            std::initializer_list<std::pair<const char *, const char *>> rows) {
        auto *group = new QGroupBox(title, this);
        auto *form = new QFormLayout(group);
        for (const auto &[caption, name] : rows)
            form->addRow(QString::fromLatin1(caption), figure(QString::fromLatin1(name)));
        return group;
    };
    auto *figures = new QGridLayout;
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

    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setToolTip(QStringLiteral("End the program"));
    connect(close, &QPushButton::clicked, this, [this] {
        // the main window may refuse (a job running, unsaved changes kept)
        if (QWidget *w = window(); w && !w->close())
            return;
        QCoreApplication::quit();
    });
    auto *footer = new QHBoxLayout;
    footer->addWidget(m_version);
    footer->addStretch();
    footer->addWidget(close);

    auto *frame = new QWidget(this);
    frame->setMaximumWidth(1000);
    auto *inner = new QVBoxLayout(frame);
    inner->addLayout(header);
    inner->addSpacing(12);
    inner->addLayout(buttons);
    inner->addSpacing(12);
    inner->addLayout(figures);
    inner->addStretch();
    inner->addLayout(footer);

    auto *outer = new QHBoxLayout(this);
    outer->addStretch();
    outer->addWidget(frame, 1);
    outer->addStretch();
}

QLabel *DashboardForm::figure(const QString &objectName)
{
    auto *label = new QLabel(QStringLiteral("0"), this);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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

        m_feeMonth->setText(Dashboard::feeMonthCaption(database, session().today()));
        const QString name = Dashboard::institutionName(database);
        const QString city = Dashboard::institutionCity(database);
        m_name->setText(name + QStringLiteral("  ") + city);
        context().settings.setTitleLines(name, city);

        QPixmap logo;
        if (logo.loadFromData(
                ReadPicture(database, QStringLiteral("info"), QStringLiteral("SNO"), 1)))
            m_logo->setPixmap(logo.scaledToHeight(LogoHeight, Qt::SmoothTransformation));
        else
            m_logo->clear();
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
            auto show = d.icon == Decision::Icon::Error ? &Messages::error : &Messages::information;
            (messages().*show)(this, d.title, d.message);
            if (d.kind == Decision::Kind::Setup)
                openForm(d.form, d.args);
            break;
        }
        case Decision::Kind::Open:
            openForm(d.form, d.args);
            break;
        default:
            break;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
    }
}
