/*
 * Lists struck-off students, filtered by session and a search field, and shows the picked
 * student's details, fee rows and siblings. It re-admits that student into the class and section
 * chosen in the picker. Every filter change rebuilds the list from listQuery, which is also the
 * query the export buttons write. A grid row goes through pickRow to showStudent, which sets
 * m_stid only once all its reads succeed; clearStudent sets it back to 0, and print and readmit do
 * nothing while it is 0. Rights are read from m_commands both when the buttons are enabled and
 * again when they are clicked.
 */
#include "ReadmissionForm.h"
#include "ui_ReadmissionForm.h"

#include "QueryExport.h"
#include "StudentPickers.h"
#include "StudentReports.h"
#include "students/Withdrawal.h"
#include "students/WithdrawalLists.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>

namespace {
// Column 0 of the grid's model is the running number, so the query's first column, the student id,
// sits at 1.
constexpr int StudentIdColumn = 1; // after the hidden running number
} // namespace

ReadmissionForm::ReadmissionForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ReadmissionForm>()),
      m_commands(this, context, Withdrawal::RightsSection)
{
    m_ui->setupUi(this);
    Ui::ReadmissionForm &ui = *m_ui;
    // Only the Close slot of the command row gets a button; Print, Readmit, Report and Export are
    // wired by hand below.
    m_commands.attach({nullptr, nullptr, nullptr, nullptr, ui.cmdClose}, {});
    // re-admitting changes a saved student: the Edit right
    m_commands.setEditing(true);
    m_commands.setFields({{Withdrawal::FieldStid, ui.grdStruckOff},
                          {Withdrawal::FieldClass, ui.pickReadmit->classBox()},
                          {Withdrawal::FieldSection, ui.pickReadmit->sectionBox()}});

    FormKit::refuseTyping(ui.cboSession);
    ui.pickReadmit->classBox()->setObjectName(QStringLiteral("cboClass"));
    ui.pickReadmit->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    StudentPickers::useClassesAndSections(ui.pickReadmit, db());
    for (QComboBox *box : {ui.pickReadmit->classBox(), ui.pickReadmit->sectionBox()})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FormKit::refuseTyping(ui.pickReadmit->classBox());
    FormKit::refuseTyping(ui.pickReadmit->sectionBox());

    for (QTableView *grid : {ui.grdStruckOff, ui.grdFees, ui.grdSiblings})
        FormKit::setUpGrid(grid);
    // A reset or cleared model reports an invalid current index; that case is ignored, so the
    // shown student stays.
    connect(ui.grdStruckOff->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    pickRow(current.row());
            });

    connect(ui.cboSession, &QComboBox::currentIndexChanged, this, &ReadmissionForm::refreshList);
    // Checking one option unchecks another, so each change fires toggled twice; only the option
    // turned on refreshes, which gives one query per change.
    for (QRadioButton *option : {ui.optName, ui.optFName, ui.optClass, ui.optAddress})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refreshList();
        });
    // The list is queried again on every keystroke of the search text.
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &ReadmissionForm::refreshList);
    FormKit::enterMovesTo(ui.txtSearch, ui.grdStruckOff);

    connect(ui.cmdPrint, &QPushButton::clicked, this, &ReadmissionForm::print);
    connect(ui.cmdReadmit, &QPushButton::clicked, this, &ReadmissionForm::readmit);
    connect(ui.cmdReport, &QPushButton::clicked, this,
            [this] { openForm(QStringLiteral("frmWDRep")); });
    // The query is built at click time, so the export holds the rows of the filters set at that
    // moment.
    connect(ui.cmdExport, &QPushButton::clicked, this, [this] {
        QueryExport::ask(this, this->context(), QStringLiteral("Export"),
                         QStringLiteral("Struck off students.xlsx"), listQuery());
    });
    EnterNavigation::install(this);

    // fillSessions blocks the box's signals, so the list is filled only by the explicit
    // refreshList after it.
    fillSessions();
    clearStudent();
    refreshList();
}

ReadmissionForm::~ReadmissionForm() = default;

void ReadmissionForm::activate(const QVariantMap &)
{
    // Classes and sections may have changed while the form was away, so the picker reloads before
    // the list does.
    m_ui->pickReadmit->refresh();
    refreshList();
}

void ReadmissionForm::fillSessions()
{
    QComboBox *box = m_ui->cboSession;
    // Without the blocker, clearing the box and adding each item would run refreshList once per
    // change.
    const QSignalBlocker quiet(box);
    box->clear();
    // the first item lists every session; the newest session is chosen at opening
    box->addItem(QStringLiteral("All"), QString());
    try {
        for (const QString &s : WithdrawalLists::sessionsNewestFirst(db()))
            box->addItem(s, s);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
    // With at least one session, index 1 is the newest; if the read failed or found none, only All
    // is left and it is chosen.
    box->setCurrentIndex(box->count() > 1 ? 1 : 0);
}

WithdrawalLists::Query ReadmissionForm::listQuery() const
{
    const Ui::ReadmissionForm &ui = *m_ui;
    // The checks fall through to Name, so Name is used when optName or no option is checked.
    const WithdrawalLists::SearchBy by =
        ui.optFName->isChecked()     ? WithdrawalLists::SearchBy::FatherName
        : ui.optClass->isChecked()   ? WithdrawalLists::SearchBy::Class
        : ui.optAddress->isChecked() ? WithdrawalLists::SearchBy::Address
                                     : WithdrawalLists::SearchBy::Name;
    return WithdrawalLists::struckOff(db(), by, ui.txtSearch->text(),
                                      ui.cboSession->currentData().toString());
}

void ReadmissionForm::refreshList()
{
    const WithdrawalLists::Query q = listQuery();
    try {
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->grdStruckOff);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

void ReadmissionForm::pickRow(int row)
{
    // A cell that does not parse as a record number leaves the form as it was.
    const std::optional<qint64> stid =
        parseRecordNumber(FormKit::cell(m_ui->grdStruckOff, row, StudentIdColumn).toString());
    if (stid)
        showStudent(*stid);
}

void ReadmissionForm::showStudent(qint64 stid)
{
    Ui::ReadmissionForm &ui = *m_ui;
    // Declared outside the try so the fields can be filled from it once all reads are done.
    std::optional<WithdrawalLists::Leaver> l;
    try {
        l = WithdrawalLists::leaver(db(), stid);
        // The row may name a student who is no longer found; the form is emptied so no stale
        // student can be readmitted.
        if (!l) {
            clearStudent();
            messages().error(this, QStringLiteral("Student"),
                             QStringLiteral("The selected Student does not exist."));
            return;
        }
        const WithdrawalLists::Query fees = WithdrawalLists::feeRows(stid);
        FormKit::fillGrid(db(), fees.sql, fees.binds, ui.grdFees);
        const WithdrawalLists::Query siblings = WithdrawalLists::siblings(stid);
        FormKit::fillGrid(db(), siblings.sql, siblings.binds, ui.grdSiblings);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
        return;
    }
    // m_stid changes only after the leaver and both grids were read, so a failed read keeps the
    // previous student's id.
    m_stid = stid;
    ui.txtSTID->setText(QString::number(l->stid));
    ui.txtName->setText(l->name);
    ui.txtFName->setText(l->fatherName);
    ui.txtClass->setText(l->className);
    ui.txtSection->setText(l->sectionName);
    // The C locale keeps the three-letter month name in English whatever the system language is.
    ui.txtDOW->setText(QLocale::c().toString(l->withdrawn, QStringLiteral("dd-MMM-yyyy")));
    // the class he left from, unless it is gone
    ui.pickReadmit->refresh();
    ui.pickReadmit->select(l->classId, l->sectionId);
    // The buttons follow the rights at the moment a student is shown.
    ui.cmdPrint->setEnabled(m_commands.has(Access::Right::View));
    ui.cmdReadmit->setEnabled(m_commands.has(Access::Right::Edit));
}

void ReadmissionForm::clearStudent()
{
    Ui::ReadmissionForm &ui = *m_ui;
    // 0 is the "no student" value that print and readmit test for.
    m_stid = 0;
    for (QLineEdit *box :
         {ui.txtSTID, ui.txtName, ui.txtFName, ui.txtClass, ui.txtSection, ui.txtDOW})
        box->clear();
    for (QTableView *grid : {ui.grdFees, ui.grdSiblings}) {
        // Only a QStandardItemModel is cleared; a grid with another model keeps its rows.
        if (auto *model = qobject_cast<QStandardItemModel *>(grid->model()))
            model->clear();
    }
    ui.cmdPrint->setEnabled(false);
    ui.cmdReadmit->setEnabled(false);
}

void ReadmissionForm::print()
{
    // There is nothing to print without a student or without fee rows.
    if (m_stid <= 0 || m_ui->grdFees->model()->rowCount() == 0)
        return;
    // The right is checked again at click time, apart from the button's enabled state.
    if (!m_commands.has(Access::Right::View)) {
        m_commands.refuse(Refusal{Access::Title, Access::NoViewSection, {}});
        return;
    }
    StudentReports::showFeeRecord(context(), this, QString::number(m_stid));
}

void ReadmissionForm::readmit()
{
    if (m_stid <= 0)
        return;
    if (!m_commands.has(Access::Right::Edit)) {
        m_commands.refuse(Refusal{Access::Title, Access::NoEdit, {}});
        return;
    }
    if (!messages().deleteQuestion(this, QStringLiteral("ReAdmit"),
                                   QStringLiteral("Are you sure to Re-Admit trhis student?")))
        return;
    const qint64 stid = m_stid;
    const bool done = m_commands.save([&] {
        // Empty class or section keys read as 0 through toLongLong.
        return Withdrawal::readmit(session(), stid, m_ui->pickReadmit->classKey().toLongLong(),
                                   m_ui->pickReadmit->sectionKey().toLongLong());
    });
    // When save reports no success, the student stays shown and the list is left alone.
    if (!done)
        return;
    // After re-admission the student no longer fits the struck-off query, so the form is emptied
    // and the list rebuilt.
    clearStudent();
    refreshList();
}

void ReadmissionForm::exportTo(const QString &path, std::function<void(bool)> done)
{
    // The same query as the grid is written to path with no dialog; done is handed to the job and
    // runs when it ends.
    QueryExport::toFile(this, context(), QStringLiteral("Export"), path, listQuery(),
                        std::move(done));
}
