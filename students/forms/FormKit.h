#pragma once

#include "students/Refusal.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class Database;
class Messages;
class QComboBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QWidget;

// Small pieces the student forms share.
namespace FormKit {

// A pick list that ignores typed characters (arrows, Enter and Tab still work).
void refuseTyping(QComboBox *box);
// Enter in field moves to target when target is enabled, else to the next field.
void enterMovesTo(QWidget *field, QWidget *target);
// Enter in field runs action instead of moving on.
void onEnter(QWidget *field, std::function<void()> action);
// Entering the box selects its whole text.
void selectAllOnFocus(QLineEdit *edit);

// Selects the item whose key is key; false when there is none.
bool selectKey(QComboBox *box, const QVariant &key);
// Selects the item with this text (letter case ignored), adding it when missing so a
// stored value is never replaced by the first item.
void selectText(QComboBox *box, const QString &text);

// A read-only grid over model with whole rows selected.
QTableView *makeGrid(QStandardItemModel *model, QWidget *parent);
// Refills the grid's model from sql (FillGrid) and hides column 0 (the running number) and
// hiddenColumns.
void fillGrid(Database &db, const QString &sql, const QVariantList &binds, QTableView *grid,
              const QList<int> &hiddenColumns = {});
// The text of column column of row row of the model.
QVariant cell(const QStandardItemModel *model, int row, int column);

// Shows the refusal through messages.
void show(Messages &messages, QWidget *parent, const Refusal &refusal);
// Closes the form, or the window that holds it.
void closeForm(QWidget *form);

} // namespace FormKit
