/*
 * Records security deposit payments for one employee at a time. search looks staff up by the text
 * in the ID box and the chosen standing: one match loads at once, none clears the form, and
 * several show a pick list in fraSearch. load sets m_eid and m_shownBalance from the account, and
 * showNet recomputes the net from that balance and the typed payment. save goes through
 * m_commands.save with a confirmation and passes the shown balance on to SecurityDeposits::pay.
 * m_commands holds the button rights, and setFields pairs the employee and amount field IDs with
 * their boxes.
 */
#include "SecurityForm.h"
#include "ui_SecurityForm.h"

#include "payroll/SecurityDeposits.h"
#include "payroll/StaffSearch.h"

#include "core/Access.h"
#include "core/Money.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FieldLooks.h"
#include "core/gui/FormKit.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QShortcut>
#include <QStandardItemModel>

SecurityForm::SecurityForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SecurityForm>()),
      m_commands(this, context, SecurityDeposits::RightsSection),
      m_matches(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    Ui::SecurityForm &ui = *m_ui;
    // The second command slot is left empty in both lists.
    m_commands.attach({ui.cmdSave, nullptr, ui.cmdReport, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, nullptr, [this] { report(); }, [this] { clear(); }});
    m_commands.setFields({{SecurityDeposits::FieldEmployee, ui.txtEID},
                          {SecurityDeposits::FieldAmount, ui.txtPayment}});
    ui.txtPayment->setCaption(QStringLiteral("New Payments"));
    FormKit::setUpGrid(ui.gridHistory);
    FormKit::setUpGrid(ui.gridSearch, m_matches);
    FormKit::selectAllOnFocus(ui.txtPayment);
    FormKit::onEnter(ui.txtEID, [this] { search(); });
    FormKit::enterMovesTo(ui.txtPayment, ui.cmdSave);
    connect(ui.cmdSearch, &QPushButton::clicked, this, &SecurityForm::search);
    connect(ui.txtPayment, &QLineEdit::textChanged, this, &SecurityForm::showNet);

    // Enter, Esc or a click on the list loads the employee of the current row
    FormKit::onRowClicked(ui.gridSearch, this, [this](int) { pickMatch(); });
    connect(ui.gridSearch, &QTableView::activated, this, [this] { pickMatch(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), ui.gridSearch);
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &SecurityForm::pickMatch);

    EnterNavigation::install(this);
    clear();
}

SecurityForm::~SecurityForm() = default;

void SecurityForm::activate(const QVariantMap &args)
{
    Q_UNUSED(args);
    m_commands.applyRights();
}

bool SecurityForm::hasUnsavedChanges() const
{
    // Unsaved means an employee is loaded, nothing was saved since loading, and the payment is not
    // zero; a payment that cannot be read counts as a change, since value_or(1) makes "abc" give
    // 1.
    return m_eid != 0 && !m_saved && m_ui->txtPayment->value().value_or(1) != 0;
}

void SecurityForm::search()
{
    Ui::SecurityForm &ui = *m_ui;
    // Left is checked first, then All; with neither checked the search covers present staff.
    const StaffSearch::Standing standing = ui.optLeft->isChecked() ? StaffSearch::Standing::Left
                                           : ui.optAll->isChecked()
                                               ? StaffSearch::Standing::All
                                               : StaffSearch::Standing::Present;
    QList<StaffSearch::StaffMatch> found;
    try {
        found =
            StaffSearch::find(db(), ui.txtEID->text(), StaffSearch::NameMatch::Contains, standing);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    if (found.size() == 1) {
        load(found.first().eid);
        return;
    }
    if (found.isEmpty()) {
        // nobody found shows nobody
        load(0);
        return;
    }
    // clear wipes the ID box, so the typed text is kept and put back above the pick list.
    const QString typed = ui.txtEID->text();
    clear();
    ui.txtEID->setText(typed);
    m_matches->setHorizontalHeaderLabels({QStringLiteral("EID"), QStringLiteral("Name"),
                                          QStringLiteral("Designation"), QStringLiteral("BPS")});
    for (const StaffSearch::StaffMatch &m : found) {
        QList<QStandardItem *> row;
        for (const QVariant &v :
             {QVariant(m.eid), QVariant(m.name), QVariant(m.designation), QVariant(m.bps)}) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            row.append(item);
        }
        m_matches->appendRow(row);
    }
    ui.gridSearch->resizeColumnsToContents();
    ui.fraSearch->show();
    ui.gridSearch->setFocus();
    // The first row is made current so that Enter or Esc picks it straight away.
    ui.gridSearch->setCurrentIndex(m_matches->index(0, 1));
}

void SecurityForm::pickMatch()
{
    const QModelIndex current = m_ui->gridSearch->currentIndex();
    // With no current row the ID is 0, which only closes the list and returns focus to the ID box.
    const qint64 eid =
        current.isValid() ? FormKit::cell(m_matches, current.row(), 0).toLongLong() : 0;
    m_matches->clear();
    m_ui->fraSearch->hide();
    if (eid)
        load(eid);
    m_ui->txtEID->setFocus();
}

void SecurityForm::load(qint64 eid)
{
    Ui::SecurityForm &ui = *m_ui;
    std::optional<SecurityDeposits::Account> account;
    try {
        if (eid)
            account = SecurityDeposits::account(db(), eid);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // An unknown ID leaves m_eid and the balance at 0 so nobody is shown; the ID box keeps what
    // was typed, since it is rewritten only when an account is found.
    m_eid = account ? eid : 0;
    // Reset so that a payment typed for this employee counts as unsaved.
    m_saved = false;
    m_shownBalance = account ? account->balance() : 0;
    if (account)
        ui.txtEID->setText(QString::number(eid));
    ui.txtName->setText(account ? account->name : QString());
    ui.txtDesig->setText(account ? account->designation : QString());
    ui.txtBalance->setText(QString::number(m_shownBalance));
    // This fires textChanged and so showNet; the explicit call below also covers a box that
    // already read "0".
    ui.txtPayment->setText(QStringLiteral("0"));
    showNet();
    refreshHistory();
    if (account)
        ui.txtPayment->setFocus();
}

void SecurityForm::refreshHistory()
{
    Ui::SecurityForm &ui = *m_ui;
    std::optional<SecurityDeposits::Account> account;
    try {
        if (m_eid) {
            // The account is read again so the totals include a payment just saved.
            account = SecurityDeposits::account(db(), m_eid);
            FormKit::fillGrid(db(), SecurityDeposits::historySql(), {m_eid}, ui.gridHistory);
            FormKit::showDates(ui.gridHistory, QStringLiteral("Dated"));
        }
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    // With no employee the history grid is emptied when its model is a QStandardItemModel.
    if (!m_eid)
        if (auto *model = qobject_cast<QStandardItemModel *>(ui.gridHistory->model()))
            model->clear();
    // Totals read 0 when there is no employee or the lookup failed.
    ui.lblTotSecurity->setText(formatMoney(account ? account->deposited : 0));
    ui.lblTotPaid->setText(formatMoney(account ? account->paid : 0));
}

void SecurityForm::showNet()
{
    // When netBalance gives nothing for the typed payment, the Net box is left blank.
    const std::optional<qint64> net =
        SecurityDeposits::netBalance(m_shownBalance, m_ui->txtPayment->text());
    m_ui->txtNet->setText(net ? QString::number(*net) : QString());
}

void SecurityForm::save()
{
    Ui::SecurityForm &ui = *m_ui;
    bool asked = false;
    const bool saved = m_commands.save([&]() -> Refused {
        // a typed ID that is not the employee shown has no balance shown
        const bool shown = m_eid != 0 && ui.txtEID->text().trimmed() == QString::number(m_eid);
        // When the ID box no longer matches the loaded employee, the typed text and -1 go to pay
        // in place of the loaded ID and balance.
        const QString eid = shown ? QString::number(m_eid) : ui.txtEID->text();
        // asked stays true only when the user declines; the lambda then returns no refusal and the
        // steps after a save are skipped.
        asked = true;
        if (!messages().question(this, QStringLiteral("Save?"),
                                 QStringLiteral("Do you want to save this record.")))
            return std::nullopt;
        asked = false;
        return SecurityDeposits::pay(db(), session(), eid, ui.txtPayment->text(),
                                     shown ? m_shownBalance : -1);
    });
    // Continues only for a save that went through and was not declined at the question.
    if (!saved || asked)
        return;
    // m_saved makes hasUnsavedChanges false; the boxes keep their values until another load or
    // clear.
    m_saved = true;
    refreshHistory();
    ui.txtEID->setFocus();
}

void SecurityForm::report()
{
    if (!m_commands.has(Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    // The report uses the typed ID, not m_eid, and checks that it exists in Emp first.
    const std::optional<qint64> eid = parseRecordNumber(m_ui->txtEID->text());
    try {
        if (!eid ||
            CountRecords(db(), QStringLiteral("Emp"), QStringLiteral("EID = ?"), {*eid}) == 0) {
            // Raised through m_commands with FieldEmployee, the field setFields pairs with the ID
            // box.
            m_commands.refuse(Refusal(QStringLiteral("Emp"),
                                      QStringLiteral("Employee with this ID does not exist."),
                                      SecurityDeposits::FieldEmployee));
            return;
        }
        ShowReport(context(), SecurityDeposits::report(db(), *eid), this);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
}

void SecurityForm::clear()
{
    Ui::SecurityForm &ui = *m_ui;
    for (QLineEdit *box : {ui.txtEID, ui.txtName, ui.txtDesig})
        box->clear();
    m_eid = 0;
    m_shownBalance = 0;
    // The cast gives the braced list a single element type, since txtPayment is a different
    // QLineEdit subclass.
    for (QLineEdit *box : {ui.txtBalance, static_cast<QLineEdit *>(ui.txtPayment), ui.txtNet})
        box->setText(QStringLiteral("0"));
    // With m_eid now 0 this empties the history and zeroes the totals.
    refreshHistory();
    m_matches->clear();
    ui.fraSearch->hide();
    try {
        // The payment month is worked out from today; on failure its label is left blank.
        ui.lblMonth->setText(SecurityDeposits::paymentMonth(db(), session().today()).toString());
    } catch (const std::exception &) {
        ui.lblMonth->clear();
    }
    m_commands.applyRights();
    ui.txtEID->setFocus();
}
