/*
 * Fills combo boxes, list widgets and item models from a query. Both FillList overloads share
 * readRows, which turns each row into display text and a key from column 0. They add the items
 * with signals blocked, so listeners hear only the final selection. listKey reads the key back
 * from the item's UserRole data. FillGrid builds the model directly from the query record, placing
 * a running-number column before the fields.
 */
#include "ListFill.h"

#include "core/db/Database.h"
#include "core/db/SqlQuery.h"

#include <QComboBox>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStandardItemModel>

#include <stdexcept>

namespace {
const QString blankItem = QStringLiteral(" ");
const QString columnGap = QStringLiteral("      "); // six spaces between key and name

struct ListRow
{
    QString text;
    QVariant key;
};

QList<ListRow> readRows(Database &db, const QString &sql, const QVariantList &binds,
                        bool twoColumns)
{
    SqlQuery q(db, sql);
    q.exec(binds);
    // Checked before any row is read, and after the box has been cleared. A one-column query asked
    // for two columns throws with its SQL rather than filling half-empty names.
    if (twoColumns && q.record().count() < 2)
        throw std::invalid_argument("two-column list needs two result columns: " +
                                    sql.toStdString());
    QList<ListRow> rows;
    while (q.next()) {
        const QVariant key = q.value(0);
        // With twoColumns, a row (7, "Ravi") becomes the text "7      Ravi" with key 7.
        QString text = key.toString();
        if (twoColumns)
            text += columnGap + q.value(1).toString();
        rows.append({text, key});
    }
    return rows;
}
} // namespace

void FillList(Database &db, const QString &sql, const QVariantList &binds, QComboBox *box,
              bool twoColumns, bool blankFirst)
{
    // Cleared first, so a query that throws or returns no rows leaves the box empty.
    box->clear();
    const QList<ListRow> rows = readRows(db, sql, binds, twoColumns);
    if (rows.isEmpty())
        return;
    {
        // Listeners see one change to the first item, not one per added row.
        const QSignalBlocker blocker(box);
        if (blankFirst)
            box->addItem(blankItem);
        for (const ListRow &row : rows)
            box->addItem(row.text, row.key);
        // Adding to an empty box already makes index 0 current. Resetting to -1 inside the blocker
        // makes the setCurrentIndex(0) below a real change, so currentIndexChanged fires exactly
        // once.
        box->setCurrentIndex(-1);
    }
    box->setCurrentIndex(0);
}

void FillList(Database &db, const QString &sql, const QVariantList &binds, QListWidget *list,
              bool twoColumns, bool blankFirst)
{
    list->clear();
    const QList<ListRow> rows = readRows(db, sql, binds, twoColumns);
    if (rows.isEmpty())
        return;
    {
        const QSignalBlocker blocker(list);
        if (blankFirst)
            list->addItem(blankItem);
        for (const ListRow &row : rows) {
            auto *item = new QListWidgetItem(row.text, list);
            item->setData(Qt::UserRole, row.key);
        }
        // Same reason as the combo box: the later setCurrentRow(0) must be a change listeners see.
        list->setCurrentRow(-1);
    }
    list->setCurrentRow(0);
}

QVariant listKey(const QComboBox *box)
{
    // An index of -1 means nothing is selected; the blank item has no UserRole data and also
    // yields null.
    return box->currentIndex() < 0 ? QVariant() : box->currentData(Qt::UserRole);
}

QVariant listKey(const QListWidget *list)
{
    const QListWidgetItem *item = list->currentItem();
    return item ? item->data(Qt::UserRole) : QVariant();
}

void FillGrid(Database &db, const QString &sql, const QVariantList &binds,
              QStandardItemModel *model)
{
    SqlQuery q(db, sql);
    q.exec(binds);
    const QSqlRecord rec = q.record();
    const int fields = rec.count();

    QStringList headers{QStringLiteral("S.NO")};
    for (int f = 0; f < fields; ++f)
        headers.append(rec.fieldName(f));
    // clear() also drops the header labels, so the column count and headers are set again
    // afterwards.
    model->clear();
    model->setColumnCount(headers.size());
    model->setHorizontalHeaderLabels(headers);

    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    int number = 0;
    while (q.next()) {
        QList<QStandardItem *> row;
        row.reserve(fields + 1);
        auto *numberItem = new QStandardItem;
        // Numbering starts at 1 and counts only the rows read.
        numberItem->setData(++number, Qt::DisplayRole);
        numberItem->setFlags(flags);
        row.append(numberItem);
        for (int f = 0; f < fields; ++f) {
            const QVariant v = q.value(f);
            auto *item = new QStandardItem;
            // Every null becomes 0, text columns included.
            item->setData(v.isNull() ? QVariant(0) : v, Qt::DisplayRole);
            item->setFlags(flags);
            row.append(item);
        }
        model->appendRow(row);
    }
}
