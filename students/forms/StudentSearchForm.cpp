/*
 * Finds the student a certificate is printed for. The grid is rebuilt by refreshGrid whenever the
 * search text, session, search option or first-three-letters box changes. proceed() then prints
 * the certificate for the current row, or opens the form that completes it. activate() sets the
 * certificate kind that proceed needs; until a kind is set, the command button stays disabled,
 * proceed returns at once, and the grid is queried as for the character certificate.
 */
#include "StudentSearchForm.h"
#include "ui_StudentSearchForm.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QStandardItemModel>

using namespace Certificates;

StudentSearchForm::StudentSearchForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::StudentSearchForm>())
{
    m_ui->setupUi(this);
    Ui::StudentSearchForm &ui = *m_ui;

    FormKit::setUpGrid(ui.gridStudents);
    FormKit::refuseTyping(ui.cboSession);
    FormKit::refuseTyping(ui.cboAdmNo);
    ui.cboAdmNo->addItems(admissionNumberCaptions());
    // The default admission number's enum value is used directly as its index in the caption list.
    ui.cboAdmNo->setCurrentIndex(int(DefaultAdmissionNumber));
    ui.txtRoll->setValidator(DigitsOnly(ui.txtRoll));
    FormKit::selectAllOnFocus(ui.txtSearch);
    FormKit::selectAllOnFocus(ui.txtRoll);
    // The box starts from the stored setting, and each toggle writes the setting back before
    // refreshing.
    ui.chkFirst3->setChecked(firstThreeLetters(context.settings));

    connect(ui.txtSearch, &QLineEdit::textChanged, this, &StudentSearchForm::refreshGrid);
    connect(ui.cboSession, &QComboBox::currentIndexChanged, this, &StudentSearchForm::refreshGrid);
    // Switching options toggles two buttons, one off and one on, so refreshing only on the "on"
    // edge rebuilds the grid once per switch.
    for (QRadioButton *option : {ui.optName, ui.optFName, ui.optClass, ui.optAddress})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                refreshGrid();
        });
    connect(ui.chkFirst3, &QCheckBox::toggled, this, [this](bool on) {
        setFirstThreeLetters(this->context().settings, on);
        refreshGrid();
    });
    // A clicked row copies its roll number into the roll box; a roll of zero or less blanks the
    // box.
    FormKit::onRowClicked(ui.gridStudents, this, [this](int row) {
        const qint64 roll = FormKit::cell(m_ui->gridStudents, row, ColRollNo).toLongLong();
        m_ui->txtRoll->setText(roll > 0 ? QString::number(roll) : QString());
    });
    connect(ui.cmdProceed, &QPushButton::clicked, this, &StudentSearchForm::proceed);
    connect(ui.cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });

    // Enter in the search box moves focus to the grid, and Enter in the grid proceeds with the
    // current row.
    FormKit::onEnter(ui.txtSearch, [this] { m_ui->gridStudents->setFocus(); });
    FormKit::onEnter(ui.gridStudents, [this] { proceed(); });
    EnterNavigation::install(this);
}

StudentSearchForm::~StudentSearchForm() = default;

void StudentSearchForm::activate(const QVariantMap &args)
{
    Ui::StudentSearchForm &ui = *m_ui;
    m_kind = kindOf(args.value(QStringLiteral("certKind")).toInt());
    const QString caption = args.value(QStringLiteral("caption")).toString();
    ui.cmdProceed->setText(caption.isEmpty() ? QStringLiteral("&Proceed") : caption);
    // The roll box is shown only for the character certificate, the only kind whose print takes
    // the roll text.
    const bool roll = m_kind == Kind::Character;
    ui.lblRoll->setVisible(roll);
    ui.txtRoll->setVisible(roll);
    // proceed checks the kind and the right again, because the button state is only set here.
    ui.cmdProceed->setEnabled(m_kind && canView());
    fillSessions();
    refreshGrid();
    ui.txtSearch->setFocus();
}

bool StudentSearchForm::canView() const
{
    return Access::has(session(), RightsSection, Access::Right::View);
}

// Refills the sessions while keeping the earlier choice if it is still listed; otherwise the last
// entry, the highest SNID, is chosen. Signals are blocked so the refill does not trigger
// refreshGrid; activate refreshes right after.
void StudentSearchForm::fillSessions()
{
    QComboBox *box = m_ui->cboSession;
    const QString chosen = box->currentText();
    QSignalBlocker block(box);
    try {
        FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID"), {}, box,
                 false, false);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
    }
    // For example, on the first fill chosen is empty, so the last of, say, 4 sessions (index 3) is
    // picked. An empty list gives index -1, which means no selection.
    const int kept = chosen.isEmpty() ? -1 : box->findText(chosen);
    box->setCurrentIndex(kept >= 0 ? kept : box->count() - 1);
}

SearchBy StudentSearchForm::searchBy() const
{
    if (m_ui->optFName->isChecked())
        return SearchBy::FatherName;
    if (m_ui->optClass->isChecked())
        return SearchBy::Class;
    if (m_ui->optAddress->isChecked())
        return SearchBy::Address;
    return SearchBy::Name;
}

void StudentSearchForm::refreshGrid()
{
    Ui::StudentSearchForm &ui = *m_ui;
    auto *model = qobject_cast<QStandardItemModel *>(ui.gridStudents->model());
    Search search;
    // Without a kind, the query is built as for the character certificate.
    search.kind = m_kind.value_or(Kind::Character);
    search.session = ui.cboSession->currentText();
    search.by = searchBy();
    search.text = ui.txtSearch->text();
    search.firstThreeLetters = ui.chkFirst3->isChecked();
    try {
        const std::optional<GridQuery> q = searchQuery(db(), search);
        // When searchQuery gives no query, the grid is emptied instead of keeping the previous
        // rows.
        if (q)
            FormKit::fillGrid(db(), q->sql, q->binds, ui.gridStudents, {ColRollNo});
        else if (model)
            model->setRowCount(0);
    } catch (const std::exception &e) {
        messages().error(this, windowTitle(), QString::fromUtf8(e.what()));
        if (model)
            model->setRowCount(0);
    }
    const int rows = model ? model->rowCount() : 0;
    ui.lblRecords->setText(QStringLiteral("Records : %1").arg(rows));
    // Makes the first row current when none is, so Enter in the grid can proceed at once.
    if (rows > 0 && !ui.gridStudents->currentIndex().isValid())
        ui.gridStudents->setCurrentIndex(model->index(0, ColStID));
}

void StudentSearchForm::proceed()
{
    Ui::StudentSearchForm &ui = *m_ui;
    if (!m_kind)
        return;
    if (!canView()) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    const QModelIndex current = ui.gridStudents->currentIndex();
    if (!current.isValid())
        return;
    const qint64 stid = FormKit::cell(ui.gridStudents, current.row(), ColStID).toLongLong();
    // Rows without a positive student ID are ignored.
    if (stid <= 0)
        return;
    // A caption that does not parse falls back to the default admission number.
    const auto admission =
        admissionNumberFrom(ui.cboAdmNo->currentText()).value_or(DefaultAdmissionNumber);
    // The sports and to-whom kinds are finished in their own forms, which read the student ID from
    // this "student" key.
    const QVariantMap student = {{QStringLiteral("student"), stid}};
    try {
        switch (*m_kind) {
        case Kind::SchoolLeaving:
            ShowReport(
                context(),
                schoolLeaving(db(), stid, admission, {session().today(), session().SchoolCode}),
                this);
            break;
        case Kind::Character:
            ShowReport(context(), character(db(), stid, admission, ui.txtRoll->text()), this);
            break;
        case Kind::Birth:
            ShowReport(context(), birth(db(), stid, admission), this);
            break;
        case Kind::Sports:
            openForm(QStringLiteral("frmSportCert"), student);
            break;
        case Kind::ToWhom:
            openForm(QStringLiteral("frmToWhom"), student);
            break;
        }
    } catch (const Refusal &refusal) {
        // A Refusal is shown through FormKit::show; any other exception shows its text in an error
        // box.
        FormKit::show(messages(), this, refusal);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Printer Page??"), QString::fromUtf8(e.what()));
    }
}
