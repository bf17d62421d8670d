/*
 * Small helpers shared by the forms. Most are event filters parented to the widget they watch, so
 * each filter is deleted with its widget. enterMovesTo and onEnter mark their field with the
 * OwnEnter property. enterMovesTo installs its filter after EnterToTab, so its own filter runs
 * first. The grid helpers expect a QStandardItemModel, which setUpGrid provides when the view has
 * none. closeForm closes the sub-window that holds a form rather than the main window.
 */
#include "FormKit.h"

#include "core/gui/ChildForm.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace FormKit {

namespace {
bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    // Any modifier still counts.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class NoTypingFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // a printable character would jump to the item it starts
        return !key->text().isEmpty() && key->text().at(0).isPrint();
    }
};

class EnterFilter : public QObject
{
public:
    EnterFilter(QObject *parent, std::function<bool()> action)
        : QObject(parent), m_action(std::move(action))
    {
    }

protected:
    // The action's return value decides whether Enter is swallowed; the actions set in this file
    // always return true.
    bool eventFilter(QObject *, QEvent *event) override { return isEnter(event) && m_action(); }

private:
    std::function<bool()> m_action;
};

class SelectAllFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            // The timer's context is the line edit, so the call is dropped if the edit is deleted
            // first; the QPointer is checked as well.
            QPointer<QLineEdit> edit = static_cast<QLineEdit *>(watched);
            // after the click that gave the focus has placed the cursor
            QTimer::singleShot(0, edit, [edit] {
                if (edit)
                    edit->selectAll();
            });
        }
        // Never swallows the event, so the edit still gets its focus.
        return false;
    }
};
} // namespace

void refuseTyping(QComboBox *box)
{
    box->installEventFilter(new NoTypingFilter(box));
}

void enterMovesTo(QWidget *field, QWidget *target)
{
    QPointer<QWidget> to = target;
    field->setProperty(EnterNavigation::OwnEnter, true);
    EnterToTab(field);
    // installed last, so it sees Enter first
    field->installEventFilter(new EnterFilter(field, [field, to] {
        if (to && to->isEnabled() && to->isVisible()) {
            to->setFocus(Qt::TabFocusReason);
        } else {
            // the target cannot take it: on to the next field, as Tab goes
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(field, &tab);
        }
        return true;
    }));
}

void onEnter(QWidget *field, std::function<void()> action)
{
    // the form-wide Enter-to-next-field rule leaves this field alone
    field->setProperty(EnterNavigation::OwnEnter, true);
    field->installEventFilter(new EnterFilter(field, [action = std::move(action)] {
        action();
        return true;
    }));
}

void selectAllOnFocus(QLineEdit *edit)
{
    edit->installEventFilter(new SelectAllFilter(edit));
}

bool selectKey(QComboBox *box, const QVariant &key)
{
    for (int i = 0; i < box->count(); ++i) {
        const QVariant data = box->itemData(i);
        // Items without data never match. Keys compare as text, so 5 and "5" are the same. On no
        // match, the current item stays.
        if (data.isValid() && data.toString() == key.toString()) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void selectText(QComboBox *box, const QString &text)
{
    // Matching ignores case. Text not in the list is added as a new item and chosen, while empty
    // text that is not found leaves the selection alone.
    int index = box->findText(text, Qt::MatchFixedString);
    if (index < 0 && !text.isEmpty()) {
        box->addItem(text);
        index = box->count() - 1;
    }
    if (index >= 0)
        box->setCurrentIndex(index);
}

void setUpGrid(QTableView *grid, QStandardItemModel *model)
{
    // A given model replaces the current one. Otherwise, a view with no model gets a new
    // QStandardItemModel that it owns, and an existing model is kept.
    if (model)
        grid->setModel(model);
    else if (!grid->model())
        grid->setModel(new QStandardItemModel(grid));
    // Rows are picked whole, one at a time, and cells cannot be typed into.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(true);
}

void fillGrid(Database &db, const QString &sql, const QVariantList &binds, QTableView *grid,
              const QList<int> &hiddenColumns)
{
    // The view must already hold a QStandardItemModel, as setUpGrid provides.
    auto *model = qobject_cast<QStandardItemModel *>(grid->model());
    FillGrid(db, sql, binds, model);
    for (int c = 0; c < model->columnCount(); ++c)
        grid->setColumnHidden(c, c == 0 || hiddenColumns.contains(c));
    grid->resizeColumnsToContents();
}

QVariant cell(const QStandardItemModel *model, int row, int column)
{
    return model->data(model->index(row, column));
}

QVariant cell(const QTableView *grid, int row, int column)
{
    return cell(static_cast<const QStandardItemModel *>(grid->model()), row, column);
}

void fillFromRow(const QTableView *grid, int row, const QList<std::pair<QLineEdit *, int>> &boxes)
{
    for (const auto &[box, column] : boxes)
        box->setText(cell(grid, row, column).toString());
}

void onRowClicked(QTableView *grid, QObject *context, std::function<void(int row)> fill)
{
    QObject::connect(grid, &QTableView::clicked, context,
                     [fill = std::move(fill)](const QModelIndex &index) {
                         if (index.isValid())
                             fill(index.row());
                     });
}

QWidget *recordPane(QWidget *page, const QList<PaneRow> &rows, QTableView *grid)
{
    auto *form = new QFormLayout;
    for (const PaneRow &row : rows) {
        // A row with a single field uses that field; otherwise row.fields is added.
        if (row.field)
            form->addRow(row.caption, row.field);
        else
            form->addRow(row.caption, row.fields);
    }
    auto *layout = new QVBoxLayout(page);
    layout->addLayout(form);
    // The grid sits below the fields and takes all spare height.
    layout->addWidget(grid, 1);
    return page;
}

void showTab(QTabWidget *tabs, const QVariantMap &args, const std::function<void(int)> &refresh)
{
    const int tab = args.value(QStringLiteral("tab"), -1).toInt();
    // refresh runs here only when the tab stays the same: a missing, out-of-range or
    // already-current tab. For example, {"tab": 1} while tab 1 shows refreshes tab 1. A change of
    // tab calls no refresh here.
    if (tab >= 0 && tab < tabs->count() && tab != tabs->currentIndex())
        tabs->setCurrentIndex(tab);
    else
        refresh(tabs->currentIndex());
}

void show(Messages &messages, QWidget *parent, const Refusal &refusal)
{
    switch (refusal.kind) {
    case Refusal::Kind::Error:
        messages.error(parent, refusal.title, refusal.text);
        break;
    case Refusal::Kind::Warning:
        messages.warning(parent, refusal.title, refusal.text);
        break;
    case Refusal::Kind::Information:
        messages.information(parent, refusal.title, refusal.text);
        break;
    }
}

QString formCaption(const QWidget *widget, const QString &fallback)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        // Walks up from widget to the first ChildForm and uses its title. A widget outside any
        // form gets fallback.
        if (qobject_cast<const ChildForm *>(w))
            return w->windowTitle();
    }
    return fallback;
}

void closeForm(QWidget *form)
{
    // the window holding the form inside the main window; closing form->window() instead
    // would close the main window and end the program
    for (QWidget *w = form->parentWidget(); w; w = w->parentWidget()) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->close();
            return;
        }
    }
    // A form that is not inside a sub-window is closed itself.
    form->close();
}

} // namespace FormKit
