/*
 * Runs the designations form. Its boxes, grid, category list and buttons go to a CodeNamePiece,
 * together with the hooks the piece calls: next ID, refresh, save, deletable check, delete and row
 * pick. Each designation belongs to the category picked in cboCategory, which cannot be typed
 * into.
 */
#include "DesignationForm.h"
#include "ui_DesignationForm.h"

#include "payroll/StaffCategories.h"

#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/ListFill.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace StaffCategories;

DesignationForm::DesignationForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::DesignationForm>())
{
    m_ui->setupUi(this);
    Ui::DesignationForm &ui = *m_ui;
    // The report slot is nullptr: this form has no report button.
    m_piece = std::make_unique<CodeNamePiece>(
        this, context, StaffCategories::RightsSection,
        CodeNamePiece::Parts{ui.txtDgID,
                             ui.txtDesignation,
                             ui.gridDesignations,
                             ui.cboCategory,
                             {ui.cmdSave, ui.cmdDelete, nullptr, ui.cmdClear, ui.cmdClose}},
        CodeNamePiece::Hooks{
            [this] { return nextDesignationId(db()); }, [this] { refresh(); },
            [this] {
                return saveDesignation(db(), m_ui->txtDgID->text(), m_ui->txtDesignation->text(),
                                       listKey(m_ui->cboCategory));
            },
            [this] { return checkDesignationDeletable(db(), m_ui->txtDgID->text()); },
            [this] { return deleteDesignation(db(), m_ui->txtDgID->text()); },
            [this](int row) {
                // Picking a grid row selects, in the combo, the category whose key is in column 3
                // of that row.
                FormKit::selectKey(m_ui->cboCategory,
                                   FormKit::cell(m_ui->gridDesignations, row, 3));
            }});
    RecordCommands &commands = m_piece->commands();
    commands.setFields({{FieldDesignationId, ui.txtDgID},
                        {FieldDesignation, ui.txtDesignation},
                        {FieldDesignationCategory, ui.cboCategory}});
    commands.setDeleteQuestion(QStringLiteral("Are you sure to delete this designation?"));
    FormKit::refuseTyping(ui.cboCategory);
    EnterNavigation::install(this);
    m_piece->applyRights();
    m_piece->clear();
}

DesignationForm::~DesignationForm() = default;

void DesignationForm::activate(const QVariantMap &)
{
    m_piece->applyRights();
    // The picked category is remembered so that it is shown again after refresh refills the list.
    const QVariant picked = listKey(m_ui->cboCategory);
    refresh();
    FormKit::selectKey(m_ui->cboCategory, picked);
}

void DesignationForm::refresh()
{
    try {
        // Both the category list and the grid are reloaded on each refresh, so categories added
        // elsewhere appear here.
        FillList(db(), categoryListSql(), {}, m_ui->cboCategory, true, false);
        FormKit::fillGrid(db(), designationGridSql(), {}, m_ui->gridDesignations);
    } catch (const std::exception &) {
        // a failed query leaves the lists as they were
    }
}
