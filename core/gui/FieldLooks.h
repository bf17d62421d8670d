#pragma once

#include <QString>

class QLineEdit;
class QTableView;

// How a field or a grid column shows what it holds, the same on every form.
namespace FormKit {

// Colours a mobile number box by mobileNumberLook as it changes (white, light green, light
// red).
void colourMobileNumber(QLineEdit *edit);

// Shows the dates of the column headed header as the date boxes write them ("14-Dec-2026"),
// whether the engine gave a date or ISO text; the date itself is kept under Qt::UserRole.
void showDates(QTableView *grid, const QString &header);

} // namespace FormKit
