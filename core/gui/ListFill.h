#pragma once

#include <QString>
#include <QVariant>

class Database;
class QComboBox;
class QListWidget;
class QStandardItemModel;

// Fill pick lists and grids from a query. sql is program text with '?' placeholders; the
// values in binds are bound, never pasted in.

// Clears the box and adds one item per row: the text of column 0, or with twoColumns the
// text of column 0, six spaces and the text of column 1. Column 0 is also kept as the
// item's data (Qt::UserRole), so callers read the key with listKey() and never parse the
// text. blankFirst puts one " " item (no key) before the rows. The first item is selected.
// No rows leave the box empty, even with blankFirst.
void FillList(Database &db, const QString &sql, const QVariantList &binds, QComboBox *box,
              bool twoColumns, bool blankFirst);
void FillList(Database &db, const QString &sql, const QVariantList &binds, QListWidget *list,
              bool twoColumns, bool blankFirst);

// Key (column 0) of the current item; null when nothing or the blank item is selected.
QVariant listKey(const QComboBox *box);
QVariant listKey(const QListWidget *list);

// Replaces the model's contents with the rows of sql: column 0 "S.NO" holds the running
// number 1, 2, ... (views usually hide it), then one column per result field headed by the
// field's name. Null values show as 0. No rows leave only the headers. The view shows no row
// numbers of its own (FormKit::setUpGrid), so S.NO is the only running number.
void FillGrid(Database &db, const QString &sql, const QVariantList &binds,
              QStandardItemModel *model);
