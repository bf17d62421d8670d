#pragma once

#include "core/Refusal.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <utility>

class Database;
class Messages;
class QComboBox;
class QLayout;
class QLineEdit;
class QObject;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QWidget;

// Small pieces every form shares.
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

// Sets grid up as every grid of the forms is: read-only, whole rows selected, over model
// (or, when null, a QStandardItemModel of its own unless it has a model already). Its
// vertical header is hidden, so row numbers show once: in "S.NO" where a grid shows it.
void setUpGrid(QTableView *grid, QStandardItemModel *model = nullptr);
// Refills the grid's model from sql (FillGrid), hides column 0 (the running number) and
// hiddenColumns, and sizes the columns to their contents.
void fillGrid(Database &db, const QString &sql, const QVariantList &binds, QTableView *grid,
              const QList<int> &hiddenColumns = {});
// The text of column column of row row of the model, or of the grid's model.
QVariant cell(const QStandardItemModel *model, int row, int column);
QVariant cell(const QTableView *grid, int row, int column);
// Sets each box to its column of row of the grid.
void fillFromRow(const QTableView *grid, int row, const QList<std::pair<QLineEdit *, int>> &boxes);
// Calls fill with the row of each valid click on grid while context lives.
void onRowClicked(QTableView *grid, QObject *context, std::function<void(int row)> fill);

// A caption and its field, or a layout of fields, on a record pane.
struct PaneRow
{
    PaneRow(const QString &caption, QWidget *field) : caption(caption), field(field) {}
    PaneRow(const QString &caption, QLayout *fields) : caption(caption), fields(fields) {}
    QString caption;
    QWidget *field = nullptr;
    QLayout *fields = nullptr;
};
// Lays page out as rows over grid, the grid taking the spare height; returns page.
QWidget *recordPane(QWidget *page, const QList<PaneRow> &rows, QTableView *grid);
// Shows the tab args name by "tab" when it is another one (its currentChanged then
// refreshes it); otherwise refresh runs for the current tab.
void showTab(QTabWidget *tabs, const QVariantMap &args, const std::function<void(int)> &refresh);

// Shows the refusal through messages.
void show(Messages &messages, QWidget *parent, const Refusal &refusal);
// The caption of the form that holds widget (a tab's form), for the titles of its questions;
// fallback when no form holds it.
QString formCaption(const QWidget *widget, const QString &fallback);
// Closes the form, or the window that holds it.
void closeForm(QWidget *form);

} // namespace FormKit
