/*
 * Builds the staff category form around a CodeNamePiece. The piece takes the id and name fields,
 * the grid and the command buttons, and calls back into StaffCategories to number, save, check and
 * delete a category. The constructor wires the piece, then applies rights and clears it. activate
 * reapplies rights and refills the grid, and refresh swallows query failures.
 */
#include "StaffCategForm.h"
#include "ui_StaffCategForm.h"

#include "payroll/StaffCategories.h"

#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace StaffCategories;

StaffCategForm::StaffCategForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::StaffCategForm>())
{
    m_ui->setupUi(this);
    Ui::StaffCategForm &ui = *m_ui;
    // The hook lambdas read txtCID and txtCategName when they run, not when they are built, so
    // each save or delete acts on the text the fields hold at that moment.
    m_piece = std::make_unique<CodeNamePiece>(
        this, context, StaffCategories::RightsSection,
        CodeNamePiece::Parts{ui.txtCID,
                             ui.txtCategName,
                             ui.gridCategories,
                             ui.txtCategName,
                             {ui.cmdSave, ui.cmdDelete, nullptr, ui.cmdClear, ui.cmdClose}},
        CodeNamePiece::Hooks{
            [this] { return nextCategoryId(db()); },
            [this] { refresh(); },
            [this] { return saveCategory(db(), m_ui->txtCID->text(), m_ui->txtCategName->text()); },
            [this] { return checkCategoryDeletable(db(), m_ui->txtCID->text()); },
            [this] { return deleteCategory(db(), m_ui->txtCID->text()); },
            {}});
    RecordCommands &commands = m_piece->commands();
    commands.setFields({{FieldCategoryId, ui.txtCID}, {FieldCategoryName, ui.txtCategName}});
    commands.setDeleteQuestion(QStringLiteral("Do you want to delete this category?"));
    EnterNavigation::install(this);
    m_piece->applyRights();
    m_piece->clear();
}

StaffCategForm::~StaffCategForm() = default;

void StaffCategForm::activate(const QVariantMap &)
{
    m_piece->applyRights();
    refresh();
}

void StaffCategForm::refresh()
{
    try {
        FormKit::fillGrid(db(), categoryGridSql(), {}, m_ui->gridCategories);
    } catch (const std::exception &) {
        // a failed query leaves the grid as it was
    }
}
