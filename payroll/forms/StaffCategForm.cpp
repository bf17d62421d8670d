#include "StaffCategForm.h"
#include "ui_StaffCategForm.h"

#include "payroll/StaffCategories.h"

#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <limits>

using namespace StaffCategories;

StaffCategForm::StaffCategForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::StaffCategForm>()),
      m_commands(this, context, StaffCategories::RightsSection)
{
    m_ui->setupUi(this);
    Ui::StaffCategForm &ui = *m_ui;
    m_commands.attach({ui.cmdSave, ui.cmdDelete, nullptr, ui.cmdClear, ui.cmdClose},
                      {[this] { save(); }, [this] { remove(); }, {}, [this] { clearFields(); }});
    m_commands.setFields({{FieldCategoryId, ui.txtCID}, {FieldCategoryName, ui.txtCategName}});
    m_commands.setDeleteQuestion(QStringLiteral("Do you want to delete this category?"));
    ui.txtCID->setRange(1, std::numeric_limits<qint64>::max());
    for (QLineEdit *box : {static_cast<QLineEdit *>(ui.txtCID), ui.txtCategName}) {
        FormKit::selectAllOnFocus(box);
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    }
    FormKit::setUpGrid(ui.gridCategories);
    FormKit::onRowClicked(ui.gridCategories, this, [this](int row) { rowPicked(row); });
    FormKit::enterMovesTo(ui.txtCategName, ui.cmdSave);
    EnterNavigation::install(this);
    m_commands.applyRights();
    clearFields();
}

StaffCategForm::~StaffCategForm() = default;

void StaffCategForm::activate(const QVariantMap &)
{
    m_commands.applyRights();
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

void StaffCategForm::clearFields()
{
    m_ui->txtCategName->clear();
    try {
        m_ui->txtCID->setText(QString::number(nextCategoryId(db())));
    } catch (const std::exception &) {
        m_ui->txtCID->clear();
    }
    m_edited = false;
    refresh();
    m_ui->txtCategName->setFocus();
}

void StaffCategForm::save()
{
    if (m_commands.save([this] {
            return saveCategory(db(), m_ui->txtCID->text(), m_ui->txtCategName->text());
        }))
        clearFields();
}

void StaffCategForm::remove()
{
    // in use: say so before asking
    Refused inUse;
    try {
        inUse = checkCategoryDeletable(db(), m_ui->txtCID->text());
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Delete"), QString::fromUtf8(e.what()));
        return;
    }
    if (inUse) {
        m_commands.refuse(*inUse);
        return;
    }
    if (m_commands.remove(QStringLiteral("Delete"),
                          [this] { return deleteCategory(db(), m_ui->txtCID->text()); }))
        clearFields();
}

void StaffCategForm::rowPicked(int row)
{
    if (!m_commands.has(Access::Right::Edit)) {
        m_commands.refuse(Refusal{Access::Title, Access::NoEdit});
        return;
    }
    FormKit::fillFromRow(m_ui->gridCategories, row, {{m_ui->txtCID, 1}, {m_ui->txtCategName, 2}});
    m_edited = false;
}
