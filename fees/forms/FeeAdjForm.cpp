/*
 * Runs the fee counter for one student at a time, found by ID, by name search, by browsing or from
 * the sibling grid. CounterDesk loads the student, and display fills the head boxes, the totals,
 * the sibling grids and the month and receipt grids. m_stid, m_month, m_rec and the loaded head
 * texts stay shared until the next clearForm. Saving a payment, saving a sibling payment or
 * updating the heads each follows the same order: rights, then the date and desk checks, then a
 * confirmation, then the write through run, then a reload of the student. Reports are either
 * printed directly or previewed, as chkPrintDirectly says.
 */
#include "FeeAdjForm.h"
#include "ui_FeeAdjForm.h"

#include "core/Access.h"
#include "core/InstitutionInfo.h"
#include "core/Money.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "fees/CounterDesk.h"
#include "fees/CounterRules.h"
#include "fees/FeeHeads.h"
#include "fees/FeeReportRequests.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStandardItemModel>

namespace {
// Head edits need rights in the fee creation section; payments, date changes and reports need
// rights in the fee collection section.
constexpr auto FeeCreationSection = Access::RightsSection::FeeCreation;
constexpr auto FeeCollectionSection = Access::RightsSection::FeeCollection;

const QString SaveQuestion = QStringLiteral("Do you want to save this record?");
const QString SaveCommand = QStringLiteral("Save");

// Escape on the result list hides it.
class HideOnEscape : public QObject
{
public:
    using QObject::QObject;
    // Consumes the Escape so it goes no further; every other event passes on unchanged.
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            static_cast<QWidget *>(watched)->hide();
            return true;
        }
        return false;
    }
};

QString columnOf(const QLineEdit *box)
{
    // Drops the three-letter prefix of the box's name; for example, "txtDisc" gives "Disc". This
    // is the reverse of the "txt" + column lookup in the constructor.
    return box->objectName().mid(3);
}

// What a box shows as a figure; text that is not an amount counts 0 until it is corrected.
qint64 figure(const QLineEdit *box)
{
    return parseMoney(box->text()).value_or(0);
}

// Whether the session has right in the collection section; says refusal when not.
bool collectionAllows(const Session &session, Messages &messages, QWidget *form,
                      Access::Right right, const QString &refusal,
                      const QString &title = Access::Title)
{
    // Shows the refusal only when the right is missing.
    if (Access::has(session, FeeCollectionSection, right))
        return true;
    messages.error(form, title, refusal);
    return false;
}

void warnReusedReceipt(Messages &messages, QWidget *form, bool reused, qint64 receiptNo)
{
    // Warns only when the desk reported the receipt number as already used.
    if (reused)
        messages.warning(
            form, QStringLiteral("Save"),
            QStringLiteral("Receipt No. %1 has been used before in this session.").arg(receiptNo));
}
} // namespace

FeeAdjForm::FeeAdjForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::FeeAdjForm>()),
      m_desk(std::make_unique<CounterDesk>(db(), session()))
{
    m_ui->setupUi(this);
    // Looks up one box per correctable column, and the next line drops the columns that have no
    // box, so m_heads holds only real boxes.
    for (const QString &column : FeeHeads::correctableColumns())
        m_heads << findChild<QLineEdit *>(QStringLiteral("txt") + column);
    m_heads.removeAll(nullptr);
    // The order matters: reportRequest turns the position of the checked option into a
    // CounterReport value.
    m_reportOptions = {m_ui->optFeeReceipt, m_ui->optReceiptShort, m_ui->optPrevious,
                       m_ui->optDetails,    m_ui->optRegister,     m_ui->optSibling,
                       m_ui->optAdmission};
    m_siblings = new QStandardItemModel(this);
    m_sibFee = new QStandardItemModel(this);
    m_monthsGrid = new QStandardItemModel(this);
    m_receiptsGrid = new QStandardItemModel(this);
    FormKit::setUpGrid(m_ui->grdSiblings, m_siblings);
    FormKit::setUpGrid(m_ui->grdSibFee, m_sibFee);
    // the sibling fee grid's "Received" column is typed into
    m_ui->grdSibFee->setEditTriggers(QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
    FormKit::setUpGrid(m_ui->grdMonths, m_monthsGrid);
    FormKit::setUpGrid(m_ui->grdReceipts, m_receiptsGrid);

    m_ui->txtSearch->setValidator(SafeTextKey(m_ui->txtSearch));
    m_ui->txtDiscRem->setValidator(SafeTextKey(m_ui->txtDiscRem));
    m_ui->lstSearch->hide();
    // The filter is parented to the list, so it is deleted with it.
    m_ui->lstSearch->installEventFilter(new HideOnEscape(m_ui->lstSearch));

    // search
    FormKit::onEnter(m_ui->txtSearch, [this] { search(); });
    // Hides the list before loading, and moves to the receipt number only when the load succeeds.
    const auto pick = [this] {
        const QVariant id = listKey(m_ui->lstSearch);
        m_ui->lstSearch->hide();
        if (id.isValid() && loadStudent(id.toLongLong())) {
            m_ui->txtRecNo->setFocus();
            m_ui->txtRecNo->selectAll();
        }
    };
    connect(m_ui->lstSearch, &QListWidget::itemActivated, this, pick);

    // student and browsing
    FormKit::onEnter(m_ui->txtSTID, [this] { studentIdEntered(); });
    connect(m_ui->cmdPrevStudent, &QPushButton::clicked, this, [this] { step(false); });
    connect(m_ui->cmdNextStudent, &QPushButton::clicked, this, [this] { step(true); });
    // Column 0 of the sibling grid holds the STID.
    connect(m_ui->grdSiblings, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        loadStudent(m_siblings->index(i.row(), 0).data().toLongLong());
    });

    // the counter's keyboard flow: ID, Enter, receipt, Enter, amount, Enter, Save
    FormKit::enterMovesTo(m_ui->txtRecNo, m_ui->txtAmount);
    FormKit::enterMovesTo(m_ui->txtAmount, m_ui->cmdSave);
    // The casts give the braced list a single element type.
    for (QLineEdit *box :
         {static_cast<QLineEdit *>(m_ui->txtRecNo), static_cast<QLineEdit *>(m_ui->txtAmount)})
        FormKit::selectAllOnFocus(box);
    // Any edit to a head or to the amount refreshes the net total and the balances at once.
    for (QLineEdit *box : std::as_const(m_heads))
        connect(box, &QLineEdit::textChanged, this, &FeeAdjForm::recomputeTotals);
    connect(m_ui->txtAmount, &QLineEdit::textChanged, this, &FeeAdjForm::recomputeTotals);
    connect(m_ui->cmdSave, &QPushButton::clicked, this, &FeeAdjForm::save);
    connect(m_ui->cmdUpdate, &QPushButton::clicked, this, &FeeAdjForm::update);
    connect(m_ui->cmdClear, &QPushButton::clicked, this, &FeeAdjForm::clearForm);
    // this form only: the main window stays
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &FeeAdjForm::closeForm);
    connect(m_ui->cmdReport, &QPushButton::clicked, this, &FeeAdjForm::report);

    // siblings
    connect(m_ui->txtSibReceived, &QLineEdit::textChanged, this, &FeeAdjForm::spreadSiblingPayment);
    connect(m_ui->cmdSibSave, &QPushButton::clicked, this, &FeeAdjForm::saveSiblings);
    connect(m_ui->cmdSibPrint, &QPushButton::clicked, this,
            [this] { printDetail([this] { return siblingReceiptRequest(); }); });

    // details
    connect(m_ui->chkShowAll, &QCheckBox::toggled, this, &FeeAdjForm::fillGrids);
    connect(m_ui->grdMonths, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The row is captured by value, so the builder reads the row that was double-clicked.
        printDetail([=, this] { return monthReportRequest(i.row()); });
    });
    connect(m_ui->grdReceipts, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        printDetail([=, this] { return receiptReportRequest(i.row()); });
    });
    // Switching tabs reloads the current student, which refreshes every figure from the database.
    connect(m_ui->tabFee, &QTabWidget::currentChanged, this, [this] {
        if (m_stid)
            loadStudent(m_stid);
    });

    // A read failure only shows a message; the switches then keep their form defaults.
    try {
        InstitutionInfo options(db());
        m_ui->chkPrintDirectly->setChecked(options.printReceiptDirectly());
        m_ui->chkSMS->setChecked(options.smsOnFeeReceipt());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    // both switches are stored at once, where the Options form keeps them too
    auto store = [this](void (InstitutionInfo::*setter)(bool), bool on) {
        try {
            InstitutionInfo options(db());
            (options.*setter)(on);
        } catch (const DbError &e) {
            messages().error(this, QStringLiteral("Fee"), e.message());
        }
    };
    // Connected only after the initial setChecked calls, so loading the options does not write
    // them back.
    connect(m_ui->chkPrintDirectly, &QCheckBox::toggled, this,
            [store](bool on) { store(&InstitutionInfo::setPrintReceiptDirectly, on); });
    connect(m_ui->chkSMS, &QCheckBox::toggled, this,
            [store](bool on) { store(&InstitutionInfo::setSmsOnFeeReceipt, on); });
    // Enter moves on in every other field
    EnterNavigation::install(this);
    // Empty arguments make activate fall back to the desk's last student.
    activate({});
}

FeeAdjForm::~FeeAdjForm() = default;

void FeeAdjForm::activate(const QVariantMap &args)
{
    try {
        // The opening gives the month label, the due date and the last student served.
        const CounterOpening opening = m_desk->open();
        m_ui->lblMonth->setText(opening.openMonth);
        m_ui->lblDueDate->setText(QStringLiteral("Due Date :     ") +
                                  opening.dueDate.toString(QStringLiteral("dd-MMM-yyyy")));
        // An absent or non-numeric "stid" gives 0 and falls back to lastStudent; when that is also
        // 0, the form stays empty.
        qint64 stid = args.value(QStringLiteral("stid")).toLongLong();
        if (stid == 0)
            stid = opening.lastStudent;
        clearForm();
        m_ui->txtSTID->setText(stid ? QString::number(stid) : QString());
        m_ui->dtpDate->setDate(session().today());
        m_ui->dtpSibDate->setDate(session().today());
        if (stid)
            loadStudent(stid);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

bool FeeAdjForm::hasUnsavedChanges() const
{
    // Any positive typed amount counts as unsaved. Head edits count only when a record was loaded,
    // compared as text with the snapshot taken in display, so "100" and "0100" differ.
    if (figure(m_ui->txtAmount) > 0 || figure(m_ui->txtSibReceived) > 0)
        return true;
    return m_hasRecord && headTexts() != m_loadedHeads;
}

void FeeAdjForm::studentIdEntered()
{
    const QString typed = m_ui->txtSTID->text().trimmed();
    std::optional<qint64> found;
    QList<StudentMatch> several;
    try {
        // Searches by name only when no student was found, the text is not empty and
        // parseRecordNumber rejects it.
        found = m_desk->find(typed);
        if (!found && !typed.isEmpty() && !parseRecordNumber(typed))
            several = m_desk->search(typed, false);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    if (found && loadStudent(*found)) {
        m_ui->txtRecNo->setFocus();
        m_ui->txtRecNo->selectAll();
        return;
    }
    // the figures on screen must never pass for the typed student's
    clearForm();
    m_ui->txtSTID->setText(typed);
    // Only more than one name match opens the search list, with the typed text searched by student
    // name.
    if (several.size() > 1) {
        m_ui->txtSearch->setText(typed);
        m_ui->optStudentName->setChecked(true);
        search();
        return;
    }
    messages().error(
        this, QStringLiteral("Student"),
        typed.isEmpty() ? QStringLiteral("Enter a Student ID.")
                        : QStringLiteral("There is no student with ID or name \"%1\".").arg(typed));
    m_ui->txtSTID->setFocus();
    m_ui->txtSTID->selectAll();
}

void FeeAdjForm::clearForm()
{
    // m_month is not reset, so the next loadStudent still asks for the last month shown.
    for (QLineEdit *box : std::as_const(m_heads))
        box->clear();
    for (QLineEdit *box : {m_ui->txtPrev, m_ui->txtDiscRem, m_ui->txtRecNos})
        box->clear();
    for (QLabel *l : {m_ui->lblName, m_ui->lblFName, m_ui->lblClass, m_ui->lblSection,
                      m_ui->lblContact, m_ui->lblStatus, m_ui->lblSibTotal, m_ui->lblSibCount})
        l->clear();
    m_ui->txtRecNo->setText(QStringLiteral("0"));
    m_ui->txtAmount->setText(QStringLiteral("0"));
    m_siblings->clear();
    m_sibFee->clear();
    m_monthsGrid->clear();
    m_receiptsGrid->clear();
    m_group = 0;
    m_ui->lblSBGID->setText(QStringLiteral("0"));
    {
        // Blocked so the reset does not run spreadSiblingPayment over the emptied grid.
        const QSignalBlocker block(m_ui->txtSibReceived);
        m_ui->txtSibReceived->setText(QStringLiteral("0"));
    }
    m_ui->lblSibBalance->setText(QStringLiteral("0"));
    m_ui->lblSibNet->setText(QStringLiteral("0"));
    m_stid = 0;
    m_sno = 0;
    m_cellNo.clear();
    m_rec = 0;
    m_hasRecord = false;
    m_loadedHeads.clear();
    // With m_stid at 0, applyRights disables save, update and report.
    recomputeTotals();
    applyRights();
}

// Shows the student, or on a refusal, a database error or no result clears the form but keeps the
// typed ID, and returns false.
bool FeeAdjForm::loadStudent(qint64 stid)
{
    std::optional<CounterStudent> student;
    try {
        student = m_desk->load(stid, m_month);
    } catch (const Refusal &e) {
        messages().error(this, e.title.isEmpty() ? QStringLiteral("Fee") : e.title, e.text);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    if (!student) {
        const QString keep = m_ui->txtSTID->text();
        clearForm();
        m_ui->txtSTID->setText(keep);
        return false;
    }
    display(*student);
    return true;
}

void FeeAdjForm::display(const CounterStudent &s)
{
    // Starts from a clear form, so nothing from the previous student survives.
    clearForm();
    m_stid = s.stid;
    m_sno = s.sno;
    // The student's month is used afterwards by payments, corrections, reports and later loads.
    m_month = s.month;
    m_cellNo = s.cellNo;
    m_ui->txtSTID->setText(QString::number(s.stid));
    m_ui->lblName->setText(s.name);
    m_ui->lblFName->setText(s.fatherName);
    m_ui->lblClass->setText(s.className);
    m_ui->lblSection->setText(s.sectionName);
    m_ui->lblContact->setText(s.contact);
    m_ui->lblStatus->setText(s.active ? QStringLiteral("Active") : QStringLiteral("Non Active"));
    // Head boxes are filled only when a fee record exists; LtFine and Disc come from the record's
    // own fields, not from its head map.
    if (const std::optional<FeeRecord> &record = s.record) {
        m_hasRecord = true;
        for (QLineEdit *box : std::as_const(m_heads)) {
            const QString col = columnOf(box);
            qint64 v = record->heads.value(col);
            if (col == QLatin1String("LtFine"))
                v = record->ltFine;
            else if (col == QLatin1String("Disc"))
                v = record->disc;
            box->setText(QString::number(v));
        }
        m_ui->txtPrev->setText(QString::number(record->prev));
        m_rec = record->rec;
        // A ".." remark is shown as empty.
        m_ui->txtDiscRem->setText(record->discRemark == QLatin1String("..") ? QString()
                                                                            : record->discRemark);
        QStringList nos;
        for (qint64 n : record->receiptNos)
            nos << QString::number(n);
        // Shows "0" when there are no receipts; otherwise, for example, "12, 15".
        m_ui->txtRecNos->setText(nos.isEmpty() ? QStringLiteral("0")
                                               : nos.join(QStringLiteral(", ")));
        // Snapshot that hasUnsavedChanges compares against.
        m_loadedHeads = headTexts();
    }
    m_ui->lblTotalRec->setText(QString::number(m_rec));
    // The admission checkbox can be ticked only while no admission fee has been taken; the
    // admission report option works only after one has.
    m_ui->chkAdmission->setEnabled(!s.admissionTaken);
    m_ui->chkAdmission->setChecked(s.admissionTaken);
    m_ui->optAdmission->setEnabled(s.admissionTaken);

    m_siblings->setHorizontalHeaderLabels({QStringLiteral("STID"), QStringLiteral("Name"),
                                           QStringLiteral("Class"), QStringLiteral("Balance")});
    qint64 sum = 0;
    for (const SiblingMember &m : s.siblings) {
        m_siblings->appendRow({new QStandardItem(QString::number(m.stid)),
                               new QStandardItem(m.name), new QStandardItem(m.className),
                               new QStandardItem(QString::number(m.balance))});
        sum += m.balance;
    }
    m_ui->lblSibTotal->setText(QStringLiteral("Sibling Total Fee : %1").arg(sum));
    m_ui->lblSibCount->setText(QStringLiteral("( %1 )").arg(s.siblings.size()));
    // The order matters: recomputeTotals sets lblBalance before applyRights reads it to enable the
    // sibling save.
    fillSiblingTab(s);
    recomputeTotals();
    fillGrids();
    applyRights();
}

QHash<QString, QString> FeeAdjForm::headTexts() const
{
    QHash<QString, QString> out;
    for (const QLineEdit *box : m_heads)
        out.insert(columnOf(box), box->text());
    return out;
}

void FeeAdjForm::recomputeTotals()
{
    QHash<QString, qint64> heads;
    for (const QLineEdit *box : std::as_const(m_heads))
        heads.insert(columnOf(box), figure(box));
    // Totals come from the head figures, the previous balance, the amount already received (m_rec)
    // and the amount typed now.
    const CounterRules::Totals t =
        CounterRules::totals(heads, figure(m_ui->txtPrev), m_rec, figure(m_ui->txtAmount));
    m_ui->lblNetTotal->setText(QString::number(t.netTotal));
    m_ui->lblNetBalance->setText(QString::number(t.netBalance));
    m_ui->lblNetBalance2->setText(QString::number(t.netBalance));
    m_ui->lblBalance->setText(QString::number(t.balanceAfter));
    // A positive discount shows the discount remark box and its label.
    const bool discounted = heads.value(QStringLiteral("Disc")) > 0;
    m_ui->txtDiscRem->setVisible(discounted);
    m_ui->lblDiscRem->setVisible(discounted);
}

void FeeAdjForm::fillGrids()
{
    // There is nothing to fill without a student.
    if (m_stid == 0)
        return;
    try {
        // The show-all checkbox goes to the desk, which returns the SQL and binds that FillGrid
        // runs.
        const CounterGrid months = m_desk->monthRecords(m_stid, m_ui->chkShowAll->isChecked());
        FillGrid(db(), months.sql, months.binds, m_monthsGrid);
        const CounterGrid receipts = m_desk->receiptRecords(m_stid);
        FillGrid(db(), receipts.sql, receipts.binds, m_receiptsGrid);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeAdjForm::fillSiblingTab(const CounterStudent &s)
{
    // The group id is kept for saveSiblings and the sibling receipt.
    m_group = s.siblingGroup;
    m_ui->lblSBGID->setText(QString::number(m_group));
    m_sibFee->clear();
    m_sibFee->setHorizontalHeaderLabels({QStringLiteral("STID"), QStringLiteral("Name"),
                                         QStringLiteral("Class"), QStringLiteral("Balance"),
                                         QStringLiteral("Received")});
    qint64 total = 0;
    for (const SiblingMember &m : s.siblings) {
        QList<QStandardItem *> row{new QStandardItem(QString::number(m.stid)),
                                   new QStandardItem(m.name), new QStandardItem(m.className),
                                   new QStandardItem(QString::number(m.balance)),
                                   new QStandardItem(QStringLiteral("0"))};
        // Only column 4, "Received", can be edited.
        for (int c = 0; c < 4; ++c)
            row[c]->setEditable(false);
        m_sibFee->appendRow(row);
        total += m.balance;
    }
    m_ui->lblSibBalance->setText(QString::number(total));
    {
        const QSignalBlocker block(m_ui->txtSibReceived);
        m_ui->txtSibReceived->setText(QStringLiteral("0"));
    }
    // Net starts equal to the total balance, because the received amount is reset to 0.
    m_ui->lblSibNet->setText(QString::number(total));
}

void FeeAdjForm::spreadSiblingPayment()
{
    // Reads the balances from column 3, lets Payments split the received amount, and writes each
    // share to column 4.
    const qint64 received = figure(m_ui->txtSibReceived);
    QList<qint64> balances;
    for (int r = 0; r < m_sibFee->rowCount(); ++r)
        balances << m_sibFee->item(r, 3)->text().toLongLong();
    const QList<qint64> shares = Payments::spreadSiblingPayment(balances, received);
    // Bounded by both counts, so a shorter share list leaves the remaining rows as they were.
    for (int r = 0; r < m_sibFee->rowCount() && r < shares.size(); ++r)
        m_sibFee->item(r, 4)->setText(QString::number(shares.at(r)));
    // For example, 5000 in balances with 3000 received shows 2000.
    m_ui->lblSibNet->setText(QString::number(m_ui->lblSibBalance->text().toLongLong() - received));
}

void FeeAdjForm::refuse(const Refusal &refusal, const QString &command)
{
    // Falls back to the command as the title when the refusal has none.
    const QString title = refusal.title.isEmpty() ? command : refusal.title;
    if (refusal.kind == Refusal::Kind::Information)
        messages().information(this, title, refusal.text);
    else if (refusal.kind == Refusal::Kind::Warning)
        messages().warning(this, title, refusal.text);
    else
        messages().error(this, title, refusal.text);
    // a box's own refusal names the box; the domain's names what it refused
    const bool sibling = m_ui->tabFee->currentWidget() == m_ui->tabSibling;
    // The field name is tried first as a child object's name, then as a logical name: amount and
    // receiptNo pick the sibling tab's box or the main box according to the open tab, STID picks
    // txtSTID, and any other name tries "txt" + name (for example, "Disc" gives txtDisc).
    QWidget *field = refusal.field.isEmpty() ? nullptr : findChild<QWidget *>(refusal.field);
    if (!field && refusal.field == QLatin1String("amount"))
        field = sibling ? m_ui->txtSibReceived : m_ui->txtAmount;
    else if (!field && refusal.field == QLatin1String("receiptNo"))
        field = sibling ? static_cast<QWidget *>(m_ui->txtSibRecNo) : m_ui->txtRecNo;
    else if (!field && refusal.field == QLatin1String("STID"))
        field = m_ui->txtSTID;
    else if (!field && !refusal.field.isEmpty())
        field = findChild<QLineEdit *>(QStringLiteral("txt") + refusal.field);
    if (field) {
        field->setFocus();
        if (auto *box = qobject_cast<QLineEdit *>(field))
            box->selectAll();
    }
}

// Reports a Refusal or a DbError and returns false; any other exception passes through.
bool FeeAdjForm::run(const QString &command, const std::function<void()> &write)
{
    try {
        write();
    } catch (const Refusal &e) {
        refuse(e, command);
        return false;
    } catch (const DbError &e) {
        messages().error(this, command, e.message());
        return false;
    }
    return true;
}

void FeeAdjForm::saveSiblings()
{
    if (!collectionAllows(session(), messages(), this, Access::Right::Save, Access::NoSave))
        return;
    TypedSiblingPayment payment;
    payment.sbgid = m_group;
    payment.receiptNo = m_ui->txtSibRecNo->text();
    // The date is checked before the desk sees the payment.
    if (Refused refusal = m_ui->dtpSibDate->check(SaveCommand)) {
        refuse(*refusal, SaveCommand);
        return;
    }
    payment.date = m_ui->dtpSibDate->date();
    for (int r = 0; r < m_sibFee->rowCount(); ++r)
        payment.shares.append(
            {m_sibFee->item(r, 0)->text().toLongLong(), m_sibFee->item(r, 4)->text()});
    if (Refused refusal = m_desk->checkSiblingPayment(payment)) {
        refuse(*refusal, SaveCommand);
        return;
    }
    if (!messages().question(this, QStringLiteral("Receiving"), SaveQuestion))
        return;
    SiblingPaymentResult result;
    if (!run(SaveCommand, [&] { result = m_desk->paySiblings(payment); }))
        return;
    warnReusedReceipt(
        messages(), this, result.duplicateReceiptNo,
        parseWholeNumber(payment.receiptNo, 0, CounterDesk::MaxReceiptNo).value_or(0));
    // Reloading refreshes the balances and resets the sibling grid.
    loadStudent(m_stid);
    messages().information(this, SaveCommand, QStringLiteral("Records Saved."));
}

void FeeAdjForm::applyRights()
{
    const bool canSave = Access::has(session(), FeeCollectionSection, Access::Right::Save);
    // Without the save right, save works only while nothing has been received (m_rec 0).
    m_ui->cmdSave->setEnabled(m_stid != 0 && (canSave || m_rec == 0));
    m_ui->cmdUpdate->setEnabled(m_stid != 0 && m_hasRecord);
    // Sibling save also needs a positive balance after payment on the main tab.
    m_ui->cmdSibSave->setEnabled(m_sibFee->rowCount() > 0 && (canSave || m_rec == 0) &&
                                 m_ui->lblBalance->text().toLongLong() > 0);
    m_ui->txtSibReceived->setEnabled(m_sibFee->rowCount() > 0);
    const bool editHeads = Access::has(session(), FeeCreationSection, Access::Right::Edit);
    // Head boxes are editable only with the Edit right in the fee creation section.
    for (QLineEdit *b : std::as_const(m_heads))
        b->setReadOnly(!editHeads);
    m_ui->dtpDate->setEnabled(Access::has(session(), FeeCollectionSection, Access::Right::Edit));
    m_ui->cmdReport->setEnabled(m_stid != 0 &&
                                Access::has(session(), FeeCollectionSection, Access::Right::View));
}

void FeeAdjForm::step(bool forward)
{
    try {
        // Browses by serial number; nothing happens at either end, where the desk returns no
        // student.
        const std::optional<qint64> next =
            forward ? m_desk->nextStudent(m_sno) : m_desk->previousStudent(m_sno);
        if (next)
            loadStudent(*next);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeAdjForm::save()
{
    if (!collectionAllows(session(), messages(), this, Access::Right::Save, Access::NoSave))
        return;
    // the payment goes to the student whose figures are on screen, never to an ID typed
    // over them without Enter
    if (m_stid == 0 || m_ui->txtSTID->text().trimmed() != QString::number(m_stid)) {
        refuse(Refusal(QStringLiteral("Student"),
                       QStringLiteral("Press Enter in \"Student ID:\" to show the student "
                                      "before saving."),
                       QStringLiteral("STID")),
               SaveCommand);
        return;
    }
    TypedPayment payment;
    payment.stid = m_stid;
    // Amount and receipt number are passed as typed; checkPayment validates them.
    payment.amount = m_ui->txtAmount->text();
    payment.receiptNo = m_ui->txtRecNo->text();
    if (Refused refusal = m_ui->dtpDate->check(SaveCommand)) {
        refuse(*refusal, SaveCommand);
        return;
    }
    payment.date = m_ui->dtpDate->date();
    payment.month = m_month;
    // Counts as an admission fee only while the checkbox is enabled, that is while no admission
    // fee has been taken, and checked.
    payment.asAdmissionFee = m_ui->chkAdmission->isEnabled() && m_ui->chkAdmission->isChecked();
    if (m_hasRecord) {
        // Only these four heads go with a payment, and only when a record exists.
        for (const char *column : {"OtherF", "StatF", "LtFine", "Disc"}) {
            const QString col = QString::fromLatin1(column);
            payment.heads.insert(col, headTexts().value(col));
        }
        payment.discRemark = m_ui->txtDiscRem->text();
    }
    if (Refused refusal = m_desk->checkPayment(payment)) {
        refuse(*refusal, SaveCommand);
        return;
    }
    if (!messages().question(this, QStringLiteral("Receiving"), SaveQuestion))
        return;
    PaymentResult result;
    if (!run(SaveCommand, [&] { result = m_desk->pay(payment); }))
        return;
    warnReusedReceipt(
        messages(), this, result.duplicateReceiptNo,
        parseWholeNumber(payment.receiptNo, 0, CounterDesk::MaxReceiptNo).value_or(0));
    // Read before the reload, which recomputes the balance from the saved record, so the SMS
    // reports the balance shown when saving.
    const QString balanceAfter = m_ui->lblBalance->text();
    loadStudent(m_stid);
    // Stays disabled until the next load or clear runs applyRights.
    m_ui->cmdSave->setEnabled(false);
    if (m_ui->chkSMS->isChecked())
        sendSms(result.amount, balanceAfter);
    messages().information(this, SaveCommand, QStringLiteral("Records Saved."));
    m_ui->txtSTID->setFocus();
    m_ui->txtSTID->selectAll();
}

void FeeAdjForm::update()
{
    // Needs the Edit right in the collection section, and is refused with the NoSave text.
    if (!collectionAllows(session(), messages(), this, Access::Right::Edit, Access::NoSave))
        return;
    TypedCorrection correction;
    correction.stid = m_stid;
    correction.month = m_month;
    // Every head text is sent, not just the four that save uses.
    correction.heads = headTexts();
    correction.discRemark = m_ui->txtDiscRem->text();
    const QString command = QStringLiteral("Update");
    try {
        // checkCorrection can hit the database, so its errors are caught here.
        if (Refused refusal = m_desk->checkCorrection(correction)) {
            refuse(*refusal, command);
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    if (!messages().question(this, QStringLiteral("Editing"), SaveQuestion))
        return;
    if (!run(command, [&] { m_desk->correct(correction); }))
        return;
    // Reloading takes a new snapshot of the heads, so the form no longer counts as changed.
    loadStudent(m_stid);
    messages().information(this, command, QStringLiteral("Record updated."));
}

std::optional<ReportRequest> FeeAdjForm::reportRequest() const
{
    if (m_stid == 0)
        return std::nullopt;
    // The last checked option wins, and it is 0 when none is checked; for example, the third
    // option gives CounterReport(2).
    int chosen = 0;
    for (int i = 0; i < m_reportOptions.size(); ++i)
        if (m_reportOptions.at(i)->isChecked())
            chosen = i;
    return FeeReportRequests::counterReport(
        db(), session(), FeeReportRequests::CounterReport(chosen), m_stid, m_month);
}

void FeeAdjForm::report()
{
    if (!collectionAllows(session(), messages(), this, Access::Right::View, Access::NoViewSection))
        return;
    try {
        // the receipts of the whole class and section, as one run in one preview
        if (m_ui->optFeeReceipt->isChecked() && m_ui->chkWholeClass->isChecked()) {
            if (m_stid != 0)
                ShowReportRun(context(),
                              FeeReportRequests::classReceipts(db(), session(), m_month, m_stid),
                              this);
            return;
        }
        output(reportRequest());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
    }
}

void FeeAdjForm::sendSms(qint64 amount, const QString &balance)
{
    // Nothing is sent when no sender is set in the context.
    if (!CounterRules::isSmsNumber(m_cellNo)) {
        messages().information(
            this, QStringLiteral("SMS"),
            QStringLiteral(
                "Cell Number is not saved or is not in proper format. SMS cannot be sent."));
        return;
    }
    if (TextMessageSender *sender = context().textMessages)
        sender->send(m_cellNo,
                     CounterRules::receiptSmsText(session().RegTag, amount, m_ui->lblName->text(),
                                                  m_ui->lblClass->text(), balance));
}

void FeeAdjForm::search()
{
    m_ui->lstSearch->clear();
    try {
        for (const StudentMatch &m :
             m_desk->search(m_ui->txtSearch->text(), m_ui->optFatherName->isChecked())) {
            auto *item = new QListWidgetItem(
                QStringLiteral("%1  %2  S/O %3  %4 (%5)")
                    .arg(QString::number(m.stid), m.name, m.fatherName, m.className, m.sectionName),
                m_ui->lstSearch);
            // The STID is stored under Qt::UserRole.
            item->setData(Qt::UserRole, m.stid);
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    // The list appears only when there are matches, and focus goes to the first one.
    m_ui->lstSearch->setVisible(m_ui->lstSearch->count() > 0);
    if (m_ui->lstSearch->count() > 0) {
        m_ui->lstSearch->setCurrentRow(0);
        m_ui->lstSearch->setFocus();
    }
}

// Column 3 is the month shown on that row.
std::optional<ReportRequest> FeeAdjForm::monthReportRequest(int row) const
{
    // grid columns: running number, SNO, RNO, Mont, ...
    return FeeReportRequests::monthStatement(db(), m_stid,
                                             m_monthsGrid->index(row, 3).data().toString());
}

// Column 1 is the SNO and column 4 the month.
std::optional<ReportRequest> FeeAdjForm::receiptReportRequest(int row) const
{
    // grid columns: running number, SNO, RNO, Dat, Mont, ...
    return FeeReportRequests::receipt(db(), m_stid,
                                      m_receiptsGrid->index(row, 1).data().toLongLong(),
                                      m_receiptsGrid->index(row, 4).data().toString());
}

void FeeAdjForm::printDetail(const std::function<std::optional<ReportRequest>()> &request)
{
    // Builds the request only after the View right is confirmed.
    if (!collectionAllows(session(), messages(), this, Access::Right::View,
                          QStringLiteral("You do not have the permission to view this report."),
                          QStringLiteral("Rights?")))
        return;
    try {
        output(request());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Error"), e.message());
    }
}

void FeeAdjForm::output(const std::optional<ReportRequest> &request)
{
    // An empty request, as reportRequest gives without a student, does nothing.
    if (!request)
        return;
    if (m_ui->chkPrintDirectly->isChecked())
        PrintReportDirectly(context(), *request, this);
    else
        ShowReport(context(), *request, this);
}

std::optional<ReportRequest> FeeAdjForm::siblingReceiptRequest() const
{
    // Uses the sibling group and the receipt number typed on the sibling tab.
    return FeeReportRequests::siblingReceipt(db(), session(), m_group, m_ui->txtSibRecNo->text());
}
