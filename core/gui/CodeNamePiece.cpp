/*
 * Wires a number field, a name field, a grid and the record buttons to the form's hooks. clear
 * resets the fields through nextId and refresh. Save and remove clear the fields only when the
 * RecordCommands call returns true, and a grid click loads a row only with the Edit right.
 */
#include "CodeNamePiece.h"

#include "core/gui/AppContext.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "core/gui/Messages.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <limits>

CodeNamePiece::CodeNamePiece(QWidget *form, const AppContext &context,
                             Access::RightsSection section, const Parts &parts, Hooks hooks)
    : m_form(form), m_messages(context.messages), m_commands(form, context, section),
      m_parts(parts), m_hooks(std::move(hooks))
{
    m_commands.attach(parts.buttons,
                      {[this] { save(); }, [this] { remove(); }, {}, [this] { clear(); }});
    // Numbers start at 1, so zero and negatives are out of range.
    parts.id->setRange(1, std::numeric_limits<qint64>::max());
    for (QLineEdit *box : {static_cast<QLineEdit *>(parts.id), parts.name}) {
        FormKit::selectAllOnFocus(box);
        QObject::connect(box, &QLineEdit::textEdited, form, [this] { m_edited = true; });
    }
    FormKit::setUpGrid(parts.grid);
    FormKit::onRowClicked(parts.grid, form, [this](int row) { rowPicked(row); });
    FormKit::enterMovesTo(parts.last, parts.buttons.save);
}

void CodeNamePiece::clear()
{
    m_parts.name->clear();
    try {
        // If nextId throws, the number box is left empty and no error is shown.
        m_parts.id->setText(QString::number(m_hooks.nextId()));
    } catch (const std::exception &) {
        m_parts.id->clear();
    }
    m_edited = false;
    m_hooks.refresh();
    m_parts.name->setFocus();
}

void CodeNamePiece::save()
{
    if (m_commands.save(m_hooks.save))
        clear();
}

void CodeNamePiece::remove()
{
    // in use: say so before asking
    Refused inUse;
    try {
        // An error while checking is shown and nothing is deleted. A non-empty Refused is shown as
        // the refusal, and the delete question is never reached.
        inUse = m_hooks.checkDeletable();
    } catch (const std::exception &e) {
        m_messages.error(m_form, QStringLiteral("Delete"), QString::fromUtf8(e.what()));
        return;
    }
    if (inUse) {
        m_commands.refuse(*inUse);
        return;
    }
    if (m_commands.remove(QStringLiteral("Delete"), m_hooks.remove))
        clear();
}

void CodeNamePiece::rowPicked(int row)
{
    // Without the Edit right, a click only shows the refusal and the fields keep what they held.
    if (!m_commands.has(Access::Right::Edit)) {
        m_commands.refuse(Refusal{Access::Title, Access::NoEdit});
        return;
    }
    // Grid column 1 fills the number and column 2 fills the name.
    FormKit::fillFromRow(m_parts.grid, row, {{m_parts.id, 1}, {m_parts.name, 2}});
    if (m_hooks.loadRow)
        m_hooks.loadRow(row);
    m_edited = false;
}
