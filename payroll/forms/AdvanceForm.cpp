/*
 * Runs the advances form. An employee is found from the "Emp ID:" box: one match loads at once,
 * several open a pick list. The account's balance and ledger are then shown, and a new advance is
 * typed, totalled against the balance and saved through Advances::give. m_eid marks the loaded
 * employee (0 for none), m_balance feeds the running total, and m_saved keeps Save off after one
 * advance until Clear. Delete works on the picked ledger row, and the report needs a loaded
 * employee with at least one ledger row.
 */
#include "AdvanceForm.h"
#include "ui_AdvanceForm.h"

#include "payroll/Advances.h"
#include "payroll/StaffSearch.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FieldLooks.h"
#include "core/gui/FormKit.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QShortcut>
#include <QStandardItemModel>

namespace {
const QString NoEmployee = QStringLiteral("Load the employee first: type the ID or a name in "
                                          "\"Emp ID:\" and press Enter.");
} // namespace

AdvanceForm::AdvanceForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::AdvanceForm>()),
      m_commands(this, context, Advances::RightsSection), m_matches(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    Ui::AdvanceForm &ui = *m_ui;
    // The four actions pair with the first four buttons; cmdClose is passed without an action of
    // its own.
    m_commands.attach(
        {ui.cmdSave, ui.cmdDelete, ui.cmdReport, ui.cmdClear, ui.cmdClose},
        {[this] { save(); }, [this] { remove(); }, [this] { report(); }, [this] { clear(); }});
    // Ties the refusal field names to their boxes, so a Refusal naming FieldEmployee or
    // FieldAmount can point at txtEID or txtNewAdv.
    m_commands.setFields(
        {{Advances::FieldEmployee, ui.txtEID}, {Advances::FieldAmount, ui.txtNewAdv}});
    ui.txtNewAdv->setCaption(QStringLiteral("New Advance"));
    FormKit::setUpGrid(ui.gridLedger);
    FormKit::setUpGrid(ui.gridSearch, m_matches);
    FormKit::selectAllOnFocus(ui.txtNewAdv);

    // Enter in the ID box and the Search button run the same lookup.
    FormKit::onEnter(ui.txtEID, [this] { search(); });
    connect(ui.cmdSearch, &QPushButton::clicked, this, &AdvanceForm::search);
    // Enter on an empty box means no new advance
    FormKit::onEnter(ui.txtNewAdv, [this] {
        // Save then sees an amount of 0 instead of an empty box.
        if (m_ui->txtNewAdv->text().trimmed().isEmpty())
            m_ui->txtNewAdv->setText(QStringLiteral("0"));
        m_ui->cmdSave->setFocus();
    });
    // Each keystroke in the amount refreshes the total.
    connect(ui.txtNewAdv, &QLineEdit::textChanged, this, &AdvanceForm::showTotal);

    // Choosing a match writes its ID (column 0) into the box and searches again; the typed number
    // finds that employee, so it loads unless some names also begin with those digits.
    auto pick = [this](int row) {
        const qint64 eid = FormKit::cell(m_matches, row, 0).toLongLong();
        hideSearch();
        m_ui->txtEID->setText(QString::number(eid));
        search();
    };
    FormKit::onRowClicked(ui.gridSearch, this, pick);
    connect(ui.gridSearch, &QTableView::activated, this,
            [pick](const QModelIndex &index) { pick(index.row()); });
    // A widget shortcut of the grid, so Escape closes the match list only while the grid has
    // focus.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), ui.gridSearch);
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &AdvanceForm::hideSearch);

    EnterNavigation::install(this);
    // Starts from the empty state, so m_eid, m_saved and the rights are set before first use.
    clear();
}

AdvanceForm::~AdvanceForm() = default;

void AdvanceForm::activate(const QVariantMap &args)
{
    Q_UNUSED(args);
    m_commands.applyRights();
    // Keeps Save off after an advance was given, whatever the rights allow, until Clear resets
    // m_saved.
    if (m_saved)
        m_ui->cmdSave->setEnabled(false);
}

bool AdvanceForm::hasUnsavedChanges() const
{
    // Unsaved means a loaded, not-yet-saved employee with an amount other than 0; a box with no
    // value (value() empty) counts as 1, so it is a change too.
    return m_eid != 0 && !m_saved && m_ui->txtNewAdv->value().value_or(1) != 0;
}

void AdvanceForm::search()
{
    // the office's rule: looking staff up is a right of the general sections
    if (!Access::has(session(), Access::RightsSection::GeneralSections, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    QList<StaffSearch::StaffMatch> found;
    try {
        // BeginsWith over every standing, so employees who have left are found as well.
        found = StaffSearch::find(db(), m_ui->txtEID->text(), StaffSearch::NameMatch::BeginsWith);
    } catch (const std::exception &e) {
        messages().error(this, Advances::Title, QString::fromUtf8(e.what()));
        return;
    }
    if (found.isEmpty()) {
        // An empty box gives no message; typed text with no match tells the user.
        if (!m_ui->txtEID->text().trimmed().isEmpty())
            messages().information(this, Advances::Title,
                                   QStringLiteral("No employee has this ID or a name beginning "
                                                  "with it."));
        return;
    }
    // One match loads straight away; two or more fill the pick list.
    if (found.size() == 1) {
        load(found.first().eid);
        return;
    }
    m_matches->clear();
    // The EID stays in column 0, which pick reads back.
    m_matches->setHorizontalHeaderLabels({QStringLiteral("EID"), QStringLiteral("Name"),
                                          QStringLiteral("FName"), QStringLiteral("Designation")});
    for (const StaffSearch::StaffMatch &m : found) {
        QList<QStandardItem *> row;
        for (const QVariant &v :
             {QVariant(m.eid), QVariant(m.name), QVariant(m.fatherName), QVariant(m.designation)}) {
            auto *item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            row.append(item);
        }
        m_matches->appendRow(row);
    }
    m_ui->gridSearch->resizeColumnsToContents();
    m_ui->fraSearch->show();
    m_ui->gridSearch->setFocus();
    // Focus starts on the first row's Name cell, so Enter picks that row.
    m_ui->gridSearch->setCurrentIndex(m_matches->index(0, 1));
}

void AdvanceForm::hideSearch()
{
    // Emptying the model keeps a hidden list from being picked later.
    m_matches->clear();
    m_ui->fraSearch->hide();
    m_ui->txtEID->setFocus();
}

void AdvanceForm::load(qint64 eid)
{
    Ui::AdvanceForm &ui = *m_ui;
    std::optional<Advances::Account> account;
    try {
        // The ledger is filled only when the account exists; on an error or no account, the form
        // keeps showing the previous employee untouched.
        account = Advances::account(db(), eid);
        if (account) {
            FormKit::fillGrid(db(), Advances::ledgerSql(), {eid}, ui.gridLedger);
            FormKit::showDates(ui.gridLedger, QStringLiteral("Dated"));
        }
    } catch (const std::exception &e) {
        messages().error(this, Advances::Title, QString::fromUtf8(e.what()));
        return;
    }
    if (!account)
        return;
    m_eid = eid;
    // The balance is kept as a number, so showTotal adds to it instead of to the shown text.
    m_balance = account->balance;
    ui.txtEID->setText(QString::number(eid));
    ui.txtName->setText(account->name);
    ui.txtBalance->setText(QString::number(account->balance));
    ui.txtNewAdv->clear();
    // An employee who is not active can be viewed, but no new advance can be typed.
    ui.txtNewAdv->setReadOnly(!account->active);
    showTotal();
    ui.txtNewAdv->setFocus();
}

void AdvanceForm::showTotal()
{
    // With text totalAdvance cannot read, or with no employee loaded, the total box is left blank.
    const std::optional<qint64> total = Advances::totalAdvance(m_balance, m_ui->txtNewAdv->text());
    m_ui->txtTotal->setText(m_eid && total ? QString::number(*total) : QString());
}

void AdvanceForm::save()
{
    // asked is true only while the confirmation is pending; if it is still true afterwards, the
    // user answered No, and the empty result must not be taken as a saved advance.
    bool asked = false;
    const bool saved = m_commands.save([&]() -> Refused {
        if (m_eid == 0)
            return Refusal(Advances::Title, NoEmployee, Advances::FieldEmployee);
        if (Refused refusal = m_ui->txtNewAdv->check(Advances::Title))
            return refusal;
        asked = true;
        if (!messages().question(this, Advances::Title,
                                 QStringLiteral("Do you want to save the record?")))
            return std::nullopt;
        asked = false;
        return Advances::give(db(), session(), QString::number(m_eid), m_ui->txtNewAdv->text());
    });
    if (!saved || asked)
        return;
    // After a real save, the account is reloaded to show the new balance and ledger line, and the
    // amount is reset to 0.
    m_saved = true;
    load(m_eid);
    m_ui->txtNewAdv->setText(QStringLiteral("0"));
    // one advance per Clear: a second press would give it twice
    m_ui->cmdSave->setEnabled(false);
}

void AdvanceForm::remove()
{
    Ui::AdvanceForm &ui = *m_ui;
    const QModelIndex current = ui.gridLedger->currentIndex();
    if (m_eid == 0 || !current.isValid()) {
        // Nothing can be deleted without a loaded employee and a picked ledger row.
        m_commands.refuse(Refusal(QStringLiteral("delete"),
                                  QStringLiteral("Choose the entry to delete in the ledger."),
                                  Advances::FieldEmployee));
        return;
    }
    // Column 1 of the ledger holds the entry's serial number, which is used with the employee to
    // fetch the entry.
    const qint64 sno = FormKit::cell(ui.gridLedger, current.row(), 1).toLongLong();
    std::optional<Advances::Entry> entry;
    try {
        entry = Advances::entry(db(), m_eid, sno);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("delete"), QString::fromUtf8(e.what()));
        return;
    }
    // A row no longer found in the database is ignored without a message.
    if (!entry)
        return;
    // The confirmation text is built from the entry itself before remove asks it.
    m_commands.setDeleteQuestion(Advances::deleteQuestion(*entry));
    // Reloads only when the removal went through, so the balance and ledger match the database.
    if (m_commands.remove(QStringLiteral("delete"),
                          [&] { return Advances::remove(db(), m_eid, sno); }))
        load(m_eid);
}

void AdvanceForm::report()
{
    if (!m_commands.has(Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    // No report is shown without a loaded employee and at least one ledger row.
    if (m_eid == 0 || !m_ui->gridLedger->model() || m_ui->gridLedger->model()->rowCount() == 0)
        return;
    try {
        ShowReport(context(), Advances::report(db(), m_eid), this);
    } catch (const std::exception &e) {
        messages().error(this, Advances::Title, QString::fromUtf8(e.what()));
    }
}

void AdvanceForm::clear()
{
    Ui::AdvanceForm &ui = *m_ui;
    // txtEID and txtNewAdv are cast to QLineEdit so the initializer list has a single element
    // type.
    for (QLineEdit *box : {static_cast<QLineEdit *>(ui.txtEID), ui.txtName, ui.txtBalance,
                           static_cast<QLineEdit *>(ui.txtNewAdv), ui.txtTotal})
        box->clear();
    ui.txtNewAdv->setReadOnly(false);
    // The ledger rows are cleared only if its model is a QStandardItemModel; with no model there
    // is nothing to clear.
    if (auto *model = qobject_cast<QStandardItemModel *>(ui.gridLedger->model()))
        model->clear();
    m_eid = 0;
    m_balance = 0;
    // Resetting m_saved is what lets Save give another advance.
    m_saved = false;
    m_matches->clear();
    ui.fraSearch->hide();
    m_commands.applyRights();
    ui.txtEID->setFocus();
}
