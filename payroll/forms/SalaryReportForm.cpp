/*
 * Gathers the filters for the salary sheet report and shows it. The constructor stops typing in
 * the combo boxes and wires an inline employee search whose grid appears as a name is typed.
 * fillLists loads the session, month, category and designation lists from the database. report
 * turns the chosen list keys and the typed employee ID into a Selection, lets SalaryReports::check
 * refuse it, and passes the built request to ShowReport. The View right is read on activation to
 * enable the button and again when the report is asked for.
 */
#include "SalaryReportForm.h"
#include "ui_SalaryReportForm.h"

#include "payroll/SalaryReports.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/SqlQuery.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QShortcut>
#include <QStandardItemModel>

namespace {
// An item whose key is null gives nothing, leaving that Selection field unset; any other key is
// read as a 64-bit ID.
std::optional<qint64> keyOf(const QComboBox *box)
{
    const QVariant key = listKey(box);
    if (key.isNull())
        return std::nullopt;
    return key.toLongLong();
}
} // namespace

SalaryReportForm::SalaryReportForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::SalaryReportForm>()),
      m_matches(new QStandardItemModel(this))
{
    m_ui->setupUi(this);
    Ui::SalaryReportForm &ui = *m_ui;
    for (QComboBox *box :
         {ui.cboSession, ui.cboFromMonth, ui.cboToMonth, ui.cboCategory, ui.cboDesignation})
        FormKit::refuseTyping(box);
    // IDs below 1 or above 999,999,999 fall outside the range, which the box's check refuses in
    // report.
    ui.txtEID->setRange(1, 999'999'999);
    ui.txtEID->setCaption(QStringLiteral("Employee ID"));
    FormKit::setUpGrid(ui.gridSearch, m_matches);
    ui.gridSearch->hide();

    // activated fires only on a user choice, so the month selections made in fillLists do not run
    // fromMonthChosen.
    connect(ui.cboFromMonth, &QComboBox::activated, this, &SalaryReportForm::fromMonthChosen);
    FormKit::onEnter(ui.txtEID, [this] {
        showEmployee();
        m_ui->cmdReport->setFocus();
    });
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &SalaryReportForm::searchChanged);
    // Only the button being turned on reruns the search; without the check each switch would
    // search twice, once for the button turning off.
    for (QRadioButton *option : {ui.optActive, ui.optNonActive, ui.optAllStaff})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                searchChanged();
        });
    FormKit::onEnter(ui.txtSearch, [this] {
        if (m_matches->rowCount() > 0) {
            m_ui->gridSearch->setFocus();
            // Column 1 because column 0, the EID, is hidden after each fill.
            m_ui->gridSearch->setCurrentIndex(m_matches->index(0, 1));
        }
    });
    FormKit::onRowClicked(ui.gridSearch, this, [this](int) { pickMatch(); });
    connect(ui.gridSearch, &QTableView::activated, this, &SalaryReportForm::pickMatch);
    // WidgetShortcut makes Escape act only while the grid has focus; it hides the list without
    // picking a row.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), ui.gridSearch);
    escape->setContext(Qt::WidgetShortcut);
    connect(escape, &QShortcut::activated, this, &SalaryReportForm::hideSearch);
    connect(ui.cmdReport, &QPushButton::clicked, this, &SalaryReportForm::report);
    connect(ui.cmdClose, &QPushButton::clicked, this, [this] { FormKit::closeForm(this); });

    EnterNavigation::install(this);
    fillLists();
}

SalaryReportForm::~SalaryReportForm() = default;

void SalaryReportForm::activate(const QVariantMap &args)
{
    Q_UNUSED(args);
    m_ui->cmdReport->setEnabled(
        Access::has(session(), SalaryReports::RightsSection, Access::Right::View));
}

void SalaryReportForm::fillLists()
{
    Ui::SalaryReportForm &ui = *m_ui;
    try {
        FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID"), {},
                 ui.cboSession, false, true);
        for (QComboBox *box : {ui.cboFromMonth, ui.cboToMonth}) {
            FillList(db(), QStringLiteral("SELECT SNO, Mont FROM MonthCrt ORDER BY SNO"), {}, box,
                     true, true);
            // Both month lists start at the open month when there is one, so the default range is
            // that single month.
            if (const std::optional<qint64> open = SalaryReports::openMonth(db()))
                FormKit::selectKey(box, *open);
        }
        FillList(db(), QStringLiteral("SELECT CID, CategName FROM StaffCateg ORDER BY CID"), {},
                 ui.cboCategory, true, true);
        FillList(db(), QStringLiteral("SELECT DgID, Designation FROM Designations ORDER BY DgID"),
                 {}, ui.cboDesignation, true, true);
    } catch (const std::exception &e) {
        // All lists share one try, so a failure stops the lists that come after it from being
        // filled.
        messages().error(this, SalaryReports::Title, QString::fromUtf8(e.what()));
    }
    // sessions are keyed by their text
    ui.cboSession->setCurrentIndex(0);
}

void SalaryReportForm::fromMonthChosen()
{
    Ui::SalaryReportForm &ui = *m_ui;
    // For example, From at item 3 with To at item 1 moves To to item 3; a To already later than
    // From is kept.
    const int from = ui.cboFromMonth->currentIndex();
    // the months are listed in order, so a later month is a later item
    if (!listKey(ui.cboFromMonth).isNull() &&
        (listKey(ui.cboToMonth).isNull() || ui.cboToMonth->currentIndex() < from))
        ui.cboToMonth->setCurrentIndex(from);
}

void SalaryReportForm::showEmployee()
{
    Ui::SalaryReportForm &ui = *m_ui;
    const std::optional<qint64> eid = ui.txtEID->value();
    ui.lblEmployee->clear();
    // A blank ID box leaves the name label empty without querying.
    if (!eid || ui.txtEID->text().trimmed().isEmpty())
        return;
    try {
        SqlQuery q(db(), QStringLiteral("SELECT Name, Designation FROM QStaff2 WHERE EID = ?"));
        q.exec({*eid});
        if (q.next())
            ui.lblEmployee->setText(
                QStringLiteral("%1  ( %2 )").arg(q.value(0).toString(), q.value(1).toString()));
    } catch (const std::exception &) {
    }
}

// Reruns on every keystroke and standing change; an empty search text hides and empties the list.
void SalaryReportForm::searchChanged()
{
    Ui::SalaryReportForm &ui = *m_ui;
    const QString text = ui.txtSearch->text().trimmed();
    if (text.isEmpty()) {
        hideSearch();
        return;
    }
    // Active adds ACT = 1, Non-active adds ACT = 0, and All staff adds no condition.
    QString standing;
    if (ui.optActive->isChecked())
        standing = QStringLiteral(" AND ACT = 1");
    else if (ui.optNonActive->isChecked())
        standing = QStringLiteral(" AND ACT = 0");
    // The backslash is escaped first so the escapes added for % and _ are not doubled; "a_b" binds
    // as "%a\_b%" and matches a literal underscore. Only the dialect's operator and the standing
    // condition go into the SQL text; the name is bound.
    QString literal = text;
    literal.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('%'), QStringLiteral("\\%"))
        .replace(QLatin1Char('_'), QStringLiteral("\\_"));
    try {
        FillGrid(db(),
                 QStringLiteral("SELECT EID AS \"EID\", Name AS \"Name\", FName AS \"FName\", "
                                "Designation AS \"Designation\", CategName AS \"Category\" "
                                "FROM QStaff2 WHERE Name %1 ? ESCAPE '\\'%2 ORDER BY Name")
                     .arg(db().dialect().ilike(), standing),
                 {QStringLiteral("%") + literal + QStringLiteral("%")}, m_matches);
    } catch (const std::exception &e) {
        messages().error(this, SalaryReports::Title, QString::fromUtf8(e.what()));
        return;
    }
    ui.gridSearch->hideColumn(0);
    ui.gridSearch->resizeColumnsToContents();
    ui.gridSearch->show();
}

void SalaryReportForm::pickMatch()
{
    Ui::SalaryReportForm &ui = *m_ui;
    const QModelIndex current = ui.gridSearch->currentIndex();
    if (current.isValid()) {
        ui.txtEID->setText(FormKit::cell(m_matches, current.row(), 1).toString());
        showEmployee();
    }
    // The list closes whether or not a row was current, and focus moves on to the report button.
    hideSearch();
    ui.cmdReport->setFocus();
}

void SalaryReportForm::hideSearch()
{
    // clear also drops the headers; the next FillGrid rebuilds them.
    m_matches->clear();
    m_ui->gridSearch->hide();
}

void SalaryReportForm::report()
{
    Ui::SalaryReportForm &ui = *m_ui;
    if (!Access::has(session(), SalaryReports::RightsSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    // A refusal from the ID box's own check is shown and focus goes back to that box before any
    // Selection is built.
    if (Refused refusal = ui.txtEID->check(SalaryReports::Title)) {
        FormKit::show(messages(), this, *refusal);
        ui.txtEID->setFocus();
        return;
    }
    SalaryReports::Selection selection;
    selection.session = listKey(ui.cboSession).toString();
    selection.fromMonth = keyOf(ui.cboFromMonth);
    selection.toMonth = keyOf(ui.cboToMonth);
    selection.category = keyOf(ui.cboCategory);
    selection.designation = keyOf(ui.cboDesignation);
    // A blank ID box leaves employee unset, so no single employee is asked for.
    if (!ui.txtEID->text().trimmed().isEmpty())
        selection.employee = ui.txtEID->value();
    try {
        // Focus goes to the ID box when the refusal names the employee field, and to the From
        // month for any other field.
        if (Refused refusal = SalaryReports::check(db(), selection)) {
            FormKit::show(messages(), this, *refusal);
            (refusal->field == SalaryReports::FieldEmployee ? static_cast<QWidget *>(ui.txtEID)
                                                            : ui.cboFromMonth)
                ->setFocus();
            return;
        }
        // Caught as std::exception, so database and other failures while building or showing the
        // report both end in an error message.
        ShowReport(context(), SalaryReports::salarySheet(db(), selection), this);
    } catch (const std::exception &e) {
        messages().error(this, SalaryReports::Title, QString::fromUtf8(e.what()));
    }
}
