#include "DesignationForm.h"
#include "ui_DesignationForm.h"

#include "payroll/StaffCategories.h"

#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <limits>

using namespace StaffCategories;

DesignationForm::DesignationForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::DesignationForm>()),
      m_commands(this, context, StaffCategories::RightsSection)
{
    m_ui->setupUi(this);
    Ui::DesignationForm &ui = *m_ui;
    m_commands.attach({ui.cmdSave, ui.cmdDelete, nullptr, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, [this] { remove(); }, {}, [this] { clearFields(); }});
    m_commands.setFields({{FieldDesignationId, ui.txtDgID},
                          {FieldDesignation, ui.txtDesignation},
                          {FieldDesignationCategory, ui.cboCategory}});
    m_commands.setDeleteQuestion(QStringLiteral("Are you sure to delete this designation?"));
    ui.txtDgID->setRange(1, std::numeric_limits<qint64>::max());
    for (QLineEdit *box : {static_cast<QLineEdit *>(ui.txtDgID), ui.txtDesignation}) {
        FormKit::selectAllOnFocus(box);
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    FormKit::refuseTyping(ui.cboCategory);
    FormKit::setUpGrid(ui.gridDesignations);
    FormKit::onRowClicked(ui.gridDesignations, this, [this](int row) { rowPicked(row); });
    FormKit::enterMovesTo(ui.cboCategory, ui.cmdSave);
    EnterNavigation::install(this);
    m_commands.applyRights();
    clearFields();
}

DesignationForm::~DesignationForm() = default;

void DesignationForm::activate(const QVariantMap &)
{
    m_commands.applyRights();
    const QVariant picked = listKey(m_ui->cboCategory);
    refresh();
    FormKit::selectKey(m_ui->cboCategory, picked);
}

void DesignationForm::refresh()
{
    try {
        FillList(db(), categoryListSql(), {}, m_ui->cboCategory, true, false);
        FormKit::fillGrid(db(), designationGridSql(), {}, m_ui->gridDesignations);
    } catch (const std::exception &) {
        // a failed query leaves the lists as they were
    }
}

void DesignationForm::clearFields()
{
    m_ui->txtDesignation->clear();
    try {
        m_ui->txtDgID->setText(QString::number(nextDesignationId(db())));
    } catch (const std::exception &) {
        m_ui->txtDgID->clear();
    }
    m_edited = false;
    refresh();
    m_ui->txtDesignation->setFocus();
}

void DesignationForm::save()
{
    if (m_commands.save([this] {
            return saveDesignation(db(), m_ui->txtDgID->text(), m_ui->txtDesignation->text(),
                                   listKey(m_ui->cboCategory));
        }))
        clearFields();
}

void DesignationForm::remove()
{
    // in use: say so before asking
    Refused inUse;
    try {
        inUse = checkDesignationDeletable(db(), m_ui->txtDgID->text());
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Delete"), QString::fromUtf8(e.what()));
        return;
    }
    if (inUse) {
        m_commands.refuse(*inUse);
        return;
    }
    if (m_commands.remove(QStringLiteral("Delete"),
                          [this] { return deleteDesignation(db(), m_ui->txtDgID->text()); }))
        clearFields();
}

void DesignationForm::rowPicked(int row)
{
    if (!m_commands.has(Access::Right::Edit)) {
        m_commands.refuse(Refusal{Access::Title, Access::NoEdit});
        return;
    }
    FormKit::fillFromRow(m_ui->gridDesignations, row,
                         {{m_ui->txtDgID, 1}, {m_ui->txtDesignation, 2}});
    FormKit::selectKey(m_ui->cboCategory, FormKit::cell(m_ui->gridDesignations, row, 3));
    m_edited = false;
}
