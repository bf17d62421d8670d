/*
 * Two display helpers. One restyles a line edit's background from mobileNumberLook whenever the
 * text changes. The other rewrites one column of a standard item model so its dates show in the
 * date box format.
 */
#include "FieldLooks.h"

#include "core/gui/InputBoxes.h"
#include "core/text/MobileNumber.h"

#include <QDate>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

namespace FormKit {

void colourMobileNumber(QLineEdit *edit)
{
    const auto colour = [edit] {
        QString background;
        switch (mobileNumberLook(edit->text())) {
        case MobileNumberLook::Plain:
            break;
        case MobileNumberLook::Complete:
            background = QStringLiteral("#c8f5c8");
            break;
        case MobileNumberLook::Bad:
            background = QStringLiteral("#f8c8c8");
            break;
        }
        edit->setStyleSheet(background.isEmpty()
                                ? QString()
                                : QStringLiteral("QLineEdit { background: %1; }").arg(background));
    };
    // Connected to textChanged, so text set from code colours the box too; it also runs once now
    // for the text the box already holds.
    QObject::connect(edit, &QLineEdit::textChanged, edit, colour);
    colour();
}

void showDates(QTableView *grid, const QString &header)
{
    auto *model = qobject_cast<QStandardItemModel *>(grid->model());
    // Only a QStandardItemModel is rewritten; any other model leaves the grid as it is.
    if (!model)
        return;
    int column = -1;
    // The header is matched ignoring case, and the first matching column wins. No match changes
    // nothing.
    for (int c = 0; c < model->columnCount() && column < 0; ++c) {
        if (model->headerData(c, Qt::Horizontal).toString().compare(header, Qt::CaseInsensitive) ==
            0)
            column = c;
    }
    if (column < 0)
        return;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStandardItem *item = model->item(row, column);
        const QVariant value = item->data(Qt::DisplayRole);
        QDate date = value.toDate();
        if (!date.isValid() && value.typeId() == QMetaType::QString)
            // SQLite keeps a date as text, perhaps with a time after it
            date = QDate::fromString(value.toString().left(10), Qt::ISODate);
        if (!date.isValid())
            continue;
        // The date is stored under UserRole before the display text is replaced. Cells that hold
        // no date are skipped unchanged.
        item->setData(date, Qt::UserRole);
        item->setData(DateBox::format(date), Qt::DisplayRole);
    }
    grid->resizeColumnToContents(column);
}

} // namespace FormKit
