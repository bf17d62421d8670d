/*
 * Finds employees, fills an editable experience certificate for one of them, and prints it. The
 * search tab filters a grid by status, gender, name and address, and shows the photo of the picked
 * row. One button serves both tabs. On the search tab it copies the words from textFor onto the
 * certificate tab and records m_certEid. On the certificate tab it prints whatever words are shown
 * there for that employee. Because print() needs m_certEid, a certificate must be filled before it
 * can be printed, and tabChanged keeps the button caption in step with what command() will do.
 */
#include "ExpCertForm.h"
#include "ui_ExpCertForm.h"

#include "payroll/ExperienceCertificate.h"
#include "payroll/StaffRecords.h"

#include "core/Access.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

using namespace ExperienceCertificate;

namespace {
// Scales the picture to the label's maximum size, keeping its aspect ratio; empty bytes or data Qt
// cannot decode blank the label instead of leaving the previous picture.
void showPicture(QLabel *label, const QByteArray &bytes)
{
    QPixmap pixmap;
    if (bytes.isEmpty() || !pixmap.loadFromData(bytes)) {
        label->clear();
        return;
    }
    label->setPixmap(
        pixmap.scaled(label->maximumSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
} // namespace

ExpCertForm::ExpCertForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::ExpCertForm>())
{
    m_ui->setupUi(this);
    Ui::ExpCertForm &ui = *m_ui;
    FormKit::setUpGrid(ui.gridEmployees);
    // Each option reruns the search only on the toggle that turns it on, so switching within a
    // group searches once rather than twice.
    for (QRadioButton *option : {ui.optActive, ui.optNonActive, ui.optAllStatus, ui.optGenderAll,
                                 ui.optMale, ui.optFemale})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                search();
        });
    // Both text filters rerun the search on every change of their text.
    connect(ui.txtName, &QLineEdit::textChanged, this, &ExpCertForm::search);
    connect(ui.txtAddress, &QLineEdit::textChanged, this, &ExpCertForm::search);
    FormKit::onRowClicked(ui.gridEmployees, this, [this](int row) { rowPicked(row); });
    // Activating a row picks it and then acts as the button does, filling the certificate on the
    // search tab.
    connect(ui.gridEmployees, &QTableView::activated, this, [this](const QModelIndex &index) {
        rowPicked(index.row());
        command();
    });
    connect(ui.cmdCertificate, &QPushButton::clicked, this, &ExpCertForm::command);
    connect(ui.cmdClose, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(ui.tabs, &QTabWidget::currentChanged, this, &ExpCertForm::tabChanged);
    EnterNavigation::install(this);
    applyRights();
    search();
}

ExpCertForm::~ExpCertForm() = default;

// Rights and the list are refreshed on every activation, so rights or staff records changed since
// the last visit are shown.
void ExpCertForm::activate(const QVariantMap &)
{
    applyRights();
    search();
}

void ExpCertForm::applyRights()
{
    // the certificate prints staff records: the staff section's View right
    m_ui->cmdCertificate->setEnabled(
        Access::has(session(), Access::RightsSection::StaffBasics, Access::Right::View));
}

// In each radio group, any state other than the first two options falls through to All.
void ExpCertForm::search()
{
    Search s;
    s.status = m_ui->optActive->isChecked()      ? Status::Active
               : m_ui->optNonActive->isChecked() ? Status::NonActive
                                                 : Status::All;
    s.gender = m_ui->optMale->isChecked()     ? Gender::Male
               : m_ui->optFemale->isChecked() ? Gender::Female
                                              : Gender::All;
    s.name = m_ui->txtName->text();
    s.address = m_ui->txtAddress->text();
    try {
        // searchQuery supplies the SQL and its bind values, and fillGrid runs them into the grid.
        const StaffRecords::Query q = searchQuery(db(), s);
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->gridEmployees);
    } catch (const std::exception &) {
        // a failed query leaves the grid as it was
    }
}

// Gives the record number in the ColEid cell of the grid's current row, or nothing when no row is
// current or the cell does not parse.
std::optional<qint64> ExpCertForm::currentEid() const
{
    const QModelIndex current = m_ui->gridEmployees->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    return parseRecordNumber(FormKit::cell(m_ui->gridEmployees, current.row(), ColEid).toString());
}

// A cell that does not parse, or a failed photo read, leaves the photo label blank.
void ExpCertForm::rowPicked(int row)
{
    m_ui->gridEmployees->selectRow(row);
    const auto eid = parseRecordNumber(FormKit::cell(m_ui->gridEmployees, row, ColEid).toString());
    try {
        showPicture(m_ui->imgPhoto, eid ? StaffRecords::readPhoto(db(), *eid) : QByteArray());
    } catch (const std::exception &) {
        m_ui->imgPhoto->clear();
    }
}

// Activating a grid row also reaches here, so the enabled check applies the View right to that
// path as well as to the button.
void ExpCertForm::command()
{
    if (!m_ui->cmdCertificate->isEnabled())
        return;
    if (m_ui->tabs->currentIndex() == SearchTab)
        fillCertificate();
    else
        print();
}

// The words and the photo are read before any field is touched, so a database error shows a
// message and leaves the certificate tab unchanged; a missing text from textFor leaves it
// unchanged too.
void ExpCertForm::fillCertificate()
{
    const auto eid = currentEid();
    if (!eid)
        return;
    std::optional<Text> t;
    try {
        t = textFor(db(), *eid);
        showPicture(m_ui->imgCertPhoto, StaffRecords::readPhoto(db(), *eid));
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Experience Certificate"),
                         QString::fromUtf8(e.what()));
        return;
    }
    if (!t)
        return;
    Ui::ExpCertForm &ui = *m_ui;
    ui.lblOpening->setText(t->opening);
    ui.lblRelation->setText(t->relation);
    ui.txtCertName->setText(t->name);
    ui.txtCertFName->setText(t->fatherName);
    ui.txtCertDesig->setText(t->designation);
    ui.txtCertPeriod->setText(t->period);
    ui.txtPara1->setPlainText(t->paragraph1);
    ui.txtPara2->setPlainText(t->paragraph2);
    // m_certEid is set only after every field is filled, so print() always pairs it with the words
    // on the tab.
    m_certEid = *eid;
    ui.tabs->setCurrentIndex(CertificateTab);
    ui.txtCertName->setFocus();
}

// Prints the words as currently shown, user edits included; with no filled certificate it sends
// the user back to the search tab.
void ExpCertForm::print()
{
    if (!m_certEid) {
        messages().information(this, QStringLiteral("Experience Certificate"),
                               QStringLiteral("Pick an employee on Search Criteria first."));
        m_ui->tabs->setCurrentIndex(SearchTab);
        return;
    }
    Ui::ExpCertForm &ui = *m_ui;
    Text t;
    t.opening = ui.lblOpening->text();
    t.relation = ui.lblRelation->text();
    t.name = ui.txtCertName->text();
    t.fatherName = ui.txtCertFName->text();
    t.designation = ui.txtCertDesig->text();
    t.period = ui.txtCertPeriod->text();
    t.paragraph1 = ui.txtPara1->toPlainText();
    t.paragraph2 = ui.txtPara2->toPlainText();
    ReportRequest request;
    try {
        // The headings check box state goes along with the words; a Refusal is shown through
        // FormKit and any other exception is shown with its text.
        request = certificate(db(), *m_certEid, t, ui.chkHeadings->isChecked());
    } catch (const Refusal &r) {
        FormKit::show(messages(), this, r);
        return;
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Printer Page??"), QString::fromUtf8(e.what()));
        return;
    }
    ShowReport(context(), request, this);
}

void ExpCertForm::tabChanged(int tab)
{
    m_ui->cmdCertificate->setText(tab == SearchTab ? QStringLiteral("&Certificate")
                                                   : QStringLiteral("&Print"));
}
