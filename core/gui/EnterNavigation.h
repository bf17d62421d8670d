#pragma once

class QWidget;

// The office's Enter rule: Enter in a field moves to the next field in the form's tab order,
// as Tab does. Buttons take Enter as a press, multi-line fields and grids keep it for
// themselves, and a field with an Enter action of its own (FormKit::onEnter, enterMovesTo)
// runs that action instead.
namespace EnterNavigation {

// Dynamic property set on a field whose Enter does something else.
inline constexpr const char *OwnEnter = "ownEnter";

// Applies the rule to every field form holds now; call once its widgets are set up.
void install(QWidget *form);

} // namespace EnterNavigation
