/*
 * Runs the staff registration form, which has a record tab and a list tab. The record tab's boxes
 * are gathered into an Employee and saved through saveEmployee, together with the photo panel's
 * pending change. The list tab is filled by listQuery from the search text and the Active-only
 * box. m_loadedEid holds the employee last shown, and saveEmployee uses it to tell an existing
 * record from a new registration; m_edited and the pending photograph make up the unsaved state.
 * The staff section's rights gate Save, Edit, the photograph and the reports, while the salary
 * section button needs the staff accounts' Save and View rights.
 */
#include "EmpForm.h"
#include "ui_EmpForm.h"

#include "StaffPickers.h"

#include "payroll/StaffCategories.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FieldLooks.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/PhotoPanel.h"
#include "core/gui/report/ShowReport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <limits>

using namespace StaffRecords;
using Access::Right;

EmpForm::EmpForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::EmpForm>()),
      m_commands(this, context, StaffRecords::RightsSection)
{
    m_ui->setupUi(this);
    Ui::EmpForm &ui = *m_ui;
    // The form has no delete command; its slot and action are left empty.
    m_commands.attach(
        {ui.cmdSave, nullptr, ui.cmdReport, ui.cmdClear, ui.cmdClose},
        {[this] { save(); }, {}, [this] { recordReport(); }, [this] { clearRecord(); }});
    // Ties the field names to their widgets, so a refusal from saving can point at the box it
    // concerns.
    m_commands.setFields({{FieldEid, ui.txtEID},
                          {FieldName, ui.txtName},
                          {FieldFatherName, ui.txtFName},
                          {FieldGender, ui.cboGender},
                          {FieldNic, ui.txtNIC},
                          {FieldPhone, ui.txtPhone},
                          {FieldAddress, ui.txtAddress},
                          {FieldDob, ui.txtDOB},
                          {FieldDoa, ui.txtDOA},
                          {FieldAcademic, ui.txtAcademic},
                          {FieldProfessional, ui.txtProf},
                          {FieldCategory, ui.cboCategory},
                          {FieldDesignation, ui.cboDesignation},
                          {FieldBps, ui.cboBPS},
                          {FieldMaritalStatus, ui.cboMStatus},
                          {FieldLeavingDate, ui.txtLeaving},
                          {FieldRemarks, ui.txtRemarks},
                          {FieldSmsTo, ui.txtSmsTo},
                          {FieldSmsRelation, ui.txtSmsRel},
                          {FieldSmsContact, ui.txtSmsContact}});
    // Only IDs from 1 upward are accepted in the box.
    ui.txtEID->setRange(1, std::numeric_limits<qint64>::max());
    ui.cboGender->addItems(Genders);
    ui.cboMStatus->addItems(MaritalStatuses);
    // Each BPS item carries its number as its key, 1 to 20, so selectKey(DefaultBps) finds the
    // item "15".
    for (int bps = MinBps; bps <= MaxBps; ++bps)
        ui.cboBPS->addItem(QString::number(bps), bps);
    for (QComboBox *box :
         {ui.cboGender, ui.cboMStatus, ui.cboBPS, ui.cboCategory, ui.cboDesignation})
        FormKit::refuseTyping(box);
    // Every line edit selects all on focus, and edits to any of them except the list's search box
    // mark the record edited. textEdited, unlike textChanged, ignores the form's own setText, so
    // loading a record is not counted as a change.
    for (QLineEdit *box : findChildren<QLineEdit *>()) {
        FormKit::selectAllOnFocus(box);
        if (box != ui.txtSearch)
            connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    ui.txtRemarks->setReadOnly(false);
    FormKit::setUpGrid(ui.gridEmployees);

    // the photograph's buttons follow the commands: Enter through the entries never lands on
    // them, Tab still reaches them
    QWidget *before = ui.cmdClose;
    for (QPushButton *button : ui.photoPanel->buttons()) {
        QWidget::setTabOrder(before, button);
        before = button;
    }
    // Enter in the ID box loads that employee instead of moving on.
    FormKit::onEnter(ui.txtEID, [this] { loadTyped(); });
    // Enter on the last SMS box jumps to Save.
    FormKit::enterMovesTo(ui.txtSmsContact, ui.cmdSave);
    EnterNavigation::install(this);

    // A new category refills the designations with that category's own.
    connect(ui.cboCategory, &QComboBox::currentIndexChanged, this, &EmpForm::categoryChanged);
    // Toggling Active counts as an edit and switches the leaving date box on or off.
    connect(ui.chkActive, &QCheckBox::toggled, this, [this] {
        m_edited = true;
        showActiveLook();
    });
    // The list follows each keystroke of the search text and each toggle of the Active-only box.
    connect(ui.txtSearch, &QLineEdit::textChanged, this, &EmpForm::refreshList);
    connect(ui.chkActiveOnly, &QCheckBox::toggled, this, &EmpForm::refreshList);
    FormKit::onRowClicked(ui.gridEmployees, this, [this](int row) { listRowPicked(row); });
    connect(ui.gridEmployees, &QTableView::activated, this,
            [this](const QModelIndex &index) { listRowPicked(index.row()); });
    connect(ui.cmdEdit, &QPushButton::clicked, this, &EmpForm::editListRow);
    connect(ui.cmdShowAll, &QPushButton::clicked, this, &EmpForm::showAll);
    connect(ui.cmdListReport, &QPushButton::clicked, this, &EmpForm::listReport);
    connect(ui.cmdListClose, &QPushButton::clicked, this, [this] { closeForm(); });
    connect(ui.cmdSalarySection, &QPushButton::clicked, this, &EmpForm::openSalarySection);
    // The panel saves and exports through storePhoto and exportPhoto, and passes their refusals to
    // m_commands.refuse.
    ui.photoPanel->setUp(messages(), QStringLiteral("employee"),
                         {[this](qint64 eid, const PictureChange &change) {
                              return storePhoto(session(), eid, change);
                          },
                          [this](qint64 eid, const QString &baseFolder) {
                              // The export uses the name as it stands in the box for the file and
                              // folder names.
                              return exportPhoto(db(), eid, m_ui->txtName->text(), baseFolder);
                          },
                          [this](const Refusal &refusal) { m_commands.refuse(refusal); }});
    connect(ui.photoPanel, &PhotoPanel::pictureChanged, this, &EmpForm::applyRights);
    FormKit::colourMobileNumber(ui.txtSmsContact);
    // The list is read only when its tab is opened.
    connect(ui.tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (tab == ListTab)
            refreshList();
    });

    fillLists();
    // Lists are filled before clearRecord, which then puts nextEid's number in the ID box.
    clearRecord();
}

EmpForm::~EmpForm() = default;

bool EmpForm::hasUnsavedChanges() const
{
    // A photograph chosen or removed but not yet saved also counts as unsaved.
    return m_edited || m_ui->photoPanel->pendingChange().action != PictureChange::Action::Keep;
}

void EmpForm::activate(const QVariantMap &args)
{
    // The picked category and designation are kept across the refill of both lists, so returning
    // to the form does not lose them.
    const QVariant category = listKey(m_ui->cboCategory);
    const QVariant designation = listKey(m_ui->cboDesignation);
    fillLists();
    FormKit::selectKey(m_ui->cboCategory, category);
    FormKit::selectKey(m_ui->cboDesignation, designation);
    applyRights();
    FormKit::showTab(m_ui->tabs, args, [this](int tab) {
        if (tab == ListTab)
            refreshList();
    });
}

void EmpForm::applyRights()
{
    Ui::EmpForm &ui = *m_ui;
    m_commands.applyRights();
    const bool maySave = m_commands.has(Right::Save);
    ui.cmdEdit->setEnabled(maySave);
    // The panel's first and third rights follow Save and its second Delete, in line with
    // storePhoto needing Save to replace and Delete to remove.
    ui.photoPanel->setRights(maySave, m_commands.has(Right::Delete), maySave);
    ui.cmdListReport->setEnabled(m_commands.has(Right::View));
    // The salary section needs both the Save and the View rights of staff accounts.
    ui.cmdSalarySection->setEnabled(
        Access::has(session(), Access::RightsSection::StaffAccounts, Right::Save) &&
        Access::has(session(), Access::RightsSection::StaffAccounts, Right::View));
}

void EmpForm::fillLists()
{
    StaffPickers::fillCategories(db(), m_ui->cboCategory, false);
    // Designations depend on the category, so they are refilled after it.
    categoryChanged();
}

void EmpForm::categoryChanged()
{
    StaffPickers::fillDesignations(db(), m_ui->cboCategory, m_ui->cboDesignation, false);
}

void EmpForm::clearRecord()
{
    Ui::EmpForm &ui = *m_ui;
    // Only the record tab's boxes are cleared; the list's search text stays.
    for (QLineEdit *box : ui.tabRecord->findChildren<QLineEdit *>())
        box->clear();
    const QDate today = session().today();
    // If nextEid fails, the ID box stays empty and clearing goes on.
    try {
        ui.txtEID->setText(QString::number(nextEid(db())));
    } catch (const std::exception &) {
    }
    ui.cboGender->setCurrentIndex(0);
    // The date of birth defaults to 240 months, that is 20 years, before today.
    ui.txtDOB->setDate(today.addMonths(-240));
    ui.txtDOA->setDate(today);
    FormKit::selectKey(ui.cboBPS, DefaultBps);
    ui.cboMStatus->setCurrentIndex(0);
    ui.chkActive->setChecked(true);
    ui.txtLeaving->setDate(today);
    ui.txtRemarks->setReadOnly(false);
    // Forgetting the loaded ID makes the next save a new registration.
    m_loadedEid.reset();
    ui.photoPanel->showPicture(std::nullopt, {});
    showActiveLook();
    applyRights();
    // chkActive's toggled handler sets m_edited, so it is reset only after setChecked and the
    // other setters.
    m_edited = false;
    ui.txtName->setFocus();
}

void EmpForm::loadTyped()
{
    // Text that is not a record number loads nothing and clears the form.
    const auto eid = parseRecordNumber(m_ui->txtEID->text());
    std::optional<Employee> found;
    try {
        if (eid)
            found = loadEmployee(db(), *eid);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Employee"), QString::fromUtf8(e.what()));
        return;
    }
    if (!found) {
        const QString typed = m_ui->txtEID->text();
        clearRecord();
        // a number no one has is kept: the next employee may be given it
        if (eid)
            m_ui->txtEID->setText(typed);
        m_ui->txtName->setFocus();
        return;
    }
    // showEmployee reads the employee again, this time with the photograph.
    showEmployee(*eid);
    m_ui->txtName->setFocus();
}

void EmpForm::showEmployee(qint64 eid)
{
    Ui::EmpForm &ui = *m_ui;
    std::optional<Employee> e;
    QByteArray photo;
    try {
        e = loadEmployee(db(), eid);
        // The photograph is read only for an employee who exists.
        photo = e ? readPhoto(db(), eid) : QByteArray();
    } catch (const std::exception &ex) {
        messages().error(this, QStringLiteral("Employee"), QString::fromUtf8(ex.what()));
        return;
    }
    if (!e)
        return;
    ui.txtEID->setText(QString::number(e->eid));
    ui.txtName->setText(e->name);
    ui.txtFName->setText(e->fatherName);
    FormKit::selectText(ui.cboGender, e->gender);
    ui.txtNIC->setText(e->nic);
    ui.txtPhone->setText(e->phone);
    ui.txtAddress->setText(e->address);
    ui.txtDOB->setDate(e->dob);
    ui.txtDOA->setDate(e->doa);
    ui.txtAcademic->setText(e->academic);
    ui.txtProf->setText(e->professional);
    FormKit::selectKey(ui.cboCategory, e->categoryId);
    // Designations are refilled for this category before the saved one is picked, so it is in the
    // list.
    categoryChanged();
    FormKit::selectKey(ui.cboDesignation, e->designationId);
    // A BPS outside 1 to 20 has no item key, so its text is tried instead.
    if (!FormKit::selectKey(ui.cboBPS, e->bps))
        FormKit::selectText(ui.cboBPS, QString::number(e->bps));
    FormKit::selectText(ui.cboMStatus, e->maritalStatus);
    ui.chkActive->setChecked(e->active);
    // For an active employee, the boxes show today and "..." in place of stored leaving data.
    ui.txtLeaving->setDate(e->active ? session().today() : e->leavingDate);
    ui.txtRemarks->setText(e->active ? QStringLiteral("...") : e->remarks);
    // A loaded record's remarks are read-only; clearRecord makes them writable again.
    ui.txtRemarks->setReadOnly(true);
    ui.txtSmsTo->setText(e->smsTo);
    ui.txtSmsRel->setText(e->smsRelation);
    ui.txtSmsContact->setText(e->smsContact);
    // From here on, a save treats this ID as the existing employee.
    m_loadedEid = e->eid;
    ui.photoPanel->showPicture(e->eid, photo);
    showActiveLook();
    applyRights();
    m_edited = false;
    // Showing a record always brings the record tab forward; listRowPicked switches back.
    ui.tabs->setCurrentIndex(RecordTab);
}

Employee EmpForm::employeeFromFields() const
{
    const Ui::EmpForm &ui = *m_ui;
    // eid stays 0: saveEmployee takes the ID from the typed text instead.
    Employee e;
    e.name = ui.txtName->text();
    e.fatherName = ui.txtFName->text();
    e.gender = ui.cboGender->currentText();
    e.nic = ui.txtNIC->text();
    e.phone = ui.txtPhone->text();
    e.address = ui.txtAddress->text();
    e.dob = ui.txtDOB->date();
    e.doa = ui.txtDOA->date();
    e.academic = ui.txtAcademic->text();
    e.professional = ui.txtProf->text();
    e.categoryId = listKey(ui.cboCategory);
    e.designationId = listKey(ui.cboDesignation);
    // BPS comes from the shown text, so "15" gives 15.
    e.bps = ui.cboBPS->currentText().toInt();
    e.maritalStatus = ui.cboMStatus->currentText();
    e.active = ui.chkActive->isChecked();
    e.leavingDate = ui.txtLeaving->date();
    e.remarks = ui.txtRemarks->text();
    e.smsTo = ui.txtSmsTo->text();
    e.smsRelation = ui.txtSmsRel->text();
    e.smsContact = ui.txtSmsContact->text();
    return e;
}

void EmpForm::save()
{
    SaveResult result;
    // The result is kept for its eid; a set refusal means nothing was written.
    const bool saved = m_commands.save([&]() -> Refused {
        result = saveEmployee(session(), m_ui->txtEID->text(), employeeFromFields(), m_loadedEid,
                              m_ui->photoPanel->pendingChange());
        return result.refusal;
    });
    if (!saved)
        return;
    messages().information(this, QStringLiteral("Save"), QStringLiteral("Saved"));
    // Reloading from the database shows the stored record, sets m_loadedEid to the saved employee
    // and clears m_edited.
    showEmployee(result.eid);
}

void EmpForm::showActiveLook()
{
    Ui::EmpForm &ui = *m_ui;
    const bool active = ui.chkActive->isChecked();
    // The leaving date can be typed only for an employee marked not active.
    ui.txtLeaving->setEnabled(!active);
    ui.lblActiveMark->setStyleSheet(active ? QStringLiteral("color: #1a9c1a; font-size: 16pt;")
                                           : QStringLiteral("color: #d02020; font-size: 16pt;"));
}

void EmpForm::refreshList()
{
    try {
        const Query q = listQuery(db(), m_ui->chkActiveOnly->isChecked(), m_ui->txtSearch->text());
        FormKit::fillGrid(db(), q.sql, q.binds, m_ui->gridEmployees);
    } catch (const std::exception &) {
        // a failed query leaves the grid as it was
    }
}

void EmpForm::listRowPicked(int row)
{
    // Column 1 of the list grid holds the ID; a row whose cell is not a number is ignored.
    const auto eid = parseRecordNumber(FormKit::cell(m_ui->gridEmployees, row, 1).toString());
    if (!eid)
        return;
    // The tab is remembered because showEmployee switches to the record tab.
    const int tab = m_ui->tabs->currentIndex();
    showEmployee(*eid);
    // picking a row only loads it; Edit (or Enter) opens the record
    m_ui->tabs->setCurrentIndex(tab);
}

void EmpForm::editListRow()
{
    // With no current row, Edit does nothing.
    const QModelIndex current = m_ui->gridEmployees->currentIndex();
    if (!current.isValid())
        return;
    const auto eid =
        parseRecordNumber(FormKit::cell(m_ui->gridEmployees, current.row(), 1).toString());
    if (eid)
        showEmployee(*eid);
}

void EmpForm::showAll()
{
    // Clearing the filters fires their own refreshes only if they changed; the explicit call
    // covers the case where neither did.
    m_ui->txtSearch->clear();
    m_ui->chkActiveOnly->setChecked(false);
    refreshList();
}

void EmpForm::recordReport()
{
    // Without the View right, Report does nothing and shows no message.
    if (!m_commands.has(Right::View))
        return;
    // This report takes only the Active-only box, not the search text.
    ShowReport(context(), employeeInformationReport(m_ui->chkActiveOnly->isChecked()), this);
}

void EmpForm::listReport()
{
    if (!m_commands.has(Right::View))
        return;
    ReportRequest request;
    try {
        // Building the list report reads the database, so its failure is shown as a printing
        // error.
        request =
            employeeListReport(db(), m_ui->chkActiveOnly->isChecked(), m_ui->txtSearch->text());
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Error in Printing"), QString::fromUtf8(e.what()));
        return;
    }
    ShowReport(context(), request, this);
}

void EmpForm::openSalarySection()
{
    // The button's enabled state stands for the staff accounts' rights, so it is checked again
    // here.
    if (!m_ui->cmdSalarySection->isEnabled())
        return;
    QVariantMap args;
    // With an employee shown, its ID is passed under "eid".
    if (m_loadedEid)
        args.insert(QStringLiteral("eid"), *m_loadedEid);
    if (!openForm(QStringLiteral("frmEmpSal"), args))
        messages().information(this, QStringLiteral("Salary Section"),
                               QStringLiteral("The salary section is not available."));
}

bool EmpForm::setPhotoFromFile(const QString &path)
{
    // Returns whatever the panel reports after taking the picture from the file.
    return m_ui->photoPanel->setPhotoFromFile(path);
}
