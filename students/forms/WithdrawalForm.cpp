/*
 * Strikes students off the roll. The left grid lists active students filtered by the
 * class-and-section picker and the search text, ordered by id or name, and picking a row fills the
 * student boxes. save() builds a Withdrawal::Request from those boxes, the reason radios and the
 * date, runs the checks, asks for confirmation and writes through RecordCommands. It then clears
 * the student and reloads both grids. The right grid lists the current session's withdrawals
 * filtered by its own search, and export uses that same query.
 */
#include "WithdrawalForm.h"
#include "ui_WithdrawalForm.h"

#include "QueryExport.h"
#include "StudentPickers.h"
#include "students/WithdrawalLists.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

namespace {
constexpr int StudentIdColumn = 1; // after the hidden running number
} // namespace

WithdrawalForm::WithdrawalForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::WithdrawalForm>()),
      m_commands(this, context, Withdrawal::RightsSection)
{
    m_ui->setupUi(this);
    Ui::WithdrawalForm &ui = *m_ui;

    // Only Save and Close exist; the delete, report and clear slots are null. cmdReport is wired
    // separately below to open another form.
    m_commands.attach({ui.cmdSave, nullptr, nullptr, nullptr, ui.cmdClose},
                      {[this] { save(); }, {}, {}, {}});
    // The student id field is paired with the grid, not a box, because the id comes from the
    // picked row.
    m_commands.setFields({{Withdrawal::FieldStid, ui.grdStudents},
                          {Withdrawal::FieldReason, ui.txtReason},
                          {Withdrawal::FieldIssuedBy, ui.txtIssuedBy},
                          {Withdrawal::FieldSignedBy, ui.cboSignedBy}});

    ClassSectionPicker *pick = ui.pickClassSection;
    pick->classBox()->setObjectName(QStringLiteral("cboClass"));
    pick->sectionBox()->setObjectName(QStringLiteral("cboSection"));
    StudentPickers::useClassesAndSections(pick, db(), true);
    // The class and section can only be chosen from their lists, never typed.
    FormKit::refuseTyping(pick->classBox());
    FormKit::refuseTyping(pick->sectionBox());
    // A change of class, section or sort order reloads the students. optID's toggled fires
    // whenever it is checked or unchecked, so each switch of order reloads once.
    connect(pick, &ClassSectionPicker::classChanged, this, &WithdrawalForm::refreshStudents);
    connect(pick, &ClassSectionPicker::sectionChanged, this, &WithdrawalForm::refreshStudents);
    connect(ui.optID, &QRadioButton::toggled, this, &WithdrawalForm::refreshStudents);
    // Both searches run on Enter, not on every keystroke.
    FormKit::onEnter(ui.txtSearch, [this] { refreshStudents(); });
    FormKit::onEnter(ui.txtSearchWD, [this] { refreshWithdrawals(); });

    FormKit::setUpGrid(ui.grdStudents);
    FormKit::setUpGrid(ui.grdWithdrawals);
    // a click, a double click or the arrow keys show the student
    connect(ui.grdStudents->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                // An invalid current index, as when the grid is emptied or refilled, leaves the
                // boxes alone.
                if (current.isValid())
                    pickStudent(current.row());
            });
    connect(ui.grdStudents, &QTableView::activated, this,
            [this](const QModelIndex &index) { pickStudent(index.row()); });

    // The typed reason box is usable only while Other is chosen, and it gets the focus when Other
    // is chosen.
    connect(ui.optOther, &QRadioButton::toggled, this, [this](bool other) {
        m_ui->txtReason->setEnabled(other);
        if (other)
            m_ui->txtReason->setFocus();
    });
    // The date is required, so dtpDate->check in save() can refuse an empty date.
    ui.dtpDate->setCaption(QStringLiteral("Date"));
    ui.dtpDate->setRequired(true);
    ui.cboSignedBy->setCurrentText(QStringLiteral("Principal"));
    FormKit::selectAllOnFocus(ui.txtIssuedBy);

    connect(ui.cmdReport, &QPushButton::clicked, this,
            [this] { openForm(QStringLiteral("frmWDRep")); });
    // Exports the same session query the withdrawals grid shows, with the current search text.
    connect(ui.cmdExport, &QPushButton::clicked, this, [this] {
        QueryExport::ask(this, this->context(), QStringLiteral("Export"),
                         QStringLiteral("Withdrawals.xlsx"),
                         WithdrawalLists::sessionWithdrawals(db(), session().CurSession,
                                                             m_ui->txtSearchWD->text()));
    });
    EnterNavigation::install(this);

    // The date starts at the session's today.
    ui.dtpDate->setDate(session().today());
    m_commands.applyRights();
    refreshStudents();
    refreshWithdrawals();
}

WithdrawalForm::~WithdrawalForm() = default;

// The picker's lists are reloaded before the students, so the student query uses current class and
// section keys.
void WithdrawalForm::activate(const QVariantMap &)
{
    m_commands.applyRights();
    m_ui->pickClassSection->refresh();
    refreshStudents();
    refreshWithdrawals();
}

// Only DbError is caught and shown; any other exception from building the query or filling the
// grid passes to the caller.
void WithdrawalForm::refreshStudents()
{
    Ui::WithdrawalForm &ui = *m_ui;
    const WithdrawalLists::Query q = WithdrawalLists::activeStudents(
        db(), ui.pickClassSection->classKey(), ui.pickClassSection->sectionKey(),
        ui.txtSearch->text(),
        ui.optID->isChecked() ? WithdrawalLists::Order::ById : WithdrawalLists::Order::ByName);
    try {
        FormKit::fillGrid(db(), q.sql, q.binds, ui.grdStudents);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

void WithdrawalForm::refreshWithdrawals()
{
    const WithdrawalLists::Query q =
        WithdrawalLists::sessionWithdrawals(db(), session().CurSession, m_ui->txtSearchWD->text());
    try {
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->grdWithdrawals);
    } catch (const DbError &e) {
        messages().error(this, windowTitle(), e.message());
    }
}

void WithdrawalForm::pickStudent(int row)
{
    Ui::WithdrawalForm &ui = *m_ui;
    // Column 0 is the hidden running number, so the id sits in StudentIdColumn and the name,
    // father's name, class and section follow it in columns 2 to 5.
    FormKit::fillFromRow(ui.grdStudents, row,
                         {{ui.txtSTID, StudentIdColumn},
                          {ui.txtName, 2},
                          {ui.txtFName, 3},
                          {ui.txtClass, 4},
                          {ui.txtSection, 5}});
}

// Also empties the typed reason and returns the reason radios to SLC issued.
void WithdrawalForm::clearStudent()
{
    for (QLineEdit *box : {m_ui->txtSTID, m_ui->txtName, m_ui->txtFName, m_ui->txtClass,
                           m_ui->txtSection, m_ui->txtReason})
        box->clear();
    m_ui->optSLC->setChecked(true);
}

// When none of the three other radios is checked, the reason is SLC issued.
Withdrawal::Reason WithdrawalForm::chosenReason() const
{
    if (m_ui->optLongAbsence->isChecked())
        return Withdrawal::Reason::LongAbsence;
    if (m_ui->optPromoted->isChecked())
        return Withdrawal::Reason::Promoted;
    if (m_ui->optOther->isChecked())
        return Withdrawal::Reason::Other;
    return Withdrawal::Reason::SlcIssued;
}

void WithdrawalForm::save()
{
    Ui::WithdrawalForm &ui = *m_ui;
    Withdrawal::Request request;
    // An empty or unreadable student id becomes 0, leaving Withdrawal::withdraw to reject it.
    request.stid = parseRecordNumber(ui.txtSTID->text()).value_or(0);
    request.reason = chosenReason();
    request.typedReason = ui.txtReason->text();
    request.date = ui.dtpDate->date();
    request.issuedBy = ui.txtIssuedBy->text();
    request.signedBy = ui.cboSignedBy->currentText();
    // Empty reason text goes straight to withdraw, so its own refusal is shown without the date
    // and rights checks or the confirmation.
    if (Withdrawal::reasonText(request.reason, request.typedReason).isEmpty()) {
        // the one check that comes before the question
        m_commands.save([&] { return Withdrawal::withdraw(session(), request); });
        return;
    }
    // The date check, then the Save right, then the question: each failure stops before anything
    // is written, and a bad date gets the focus.
    if (const Refused refused = ui.dtpDate->check(QStringLiteral("Date"))) {
        m_commands.refuse(*refused);
        ui.dtpDate->setFocus();
        return;
    }
    if (!m_commands.has(Access::Right::Save)) {
        m_commands.refuse(Refusal{Access::Title, Access::NoSave, {}});
        return;
    }
    if (!messages().deleteQuestion(this, QStringLiteral("Struck off"),
                                   QStringLiteral("Are you sure to struck off the selected "
                                                  "student?")))
        return;
    // On a refusal or failure the entries stay for correction; only a successful withdrawal clears
    // them and reloads both lists.
    if (!m_commands.save([&] { return Withdrawal::withdraw(session(), request); }))
        return;
    clearStudent();
    refreshStudents();
    refreshWithdrawals();
}

// Runs the same query as the export button but writes to the given path without asking, and passes
// done on to QueryExport.
void WithdrawalForm::exportTo(const QString &path, std::function<void(bool)> done)
{
    QueryExport::toFile(
        this, context(), QStringLiteral("Export"), path,
        WithdrawalLists::sessionWithdrawals(db(), session().CurSession, m_ui->txtSearchWD->text()),
        std::move(done));
}
