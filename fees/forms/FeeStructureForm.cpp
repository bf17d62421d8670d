/*
 * Edits the fee structures of one school session: for each class, the amounts of the fifteen heads
 * in kBoxes. The grid lists the chosen session's structures, and a double-click loads one row into
 * the boxes. save() and remove() go through FeeStructures and then refill the grid. m_shown is a
 * snapshot of the box texts, taken whenever they are loaded, saved or cleared; hasUnsavedChanges()
 * compares the boxes against it. Save and Delete are enabled only when the chosen session is the
 * current one.
 */
#include "FeeStructureForm.h"
#include "ui_FeeStructureForm.h"

#include "core/Access.h"
#include "core/Refusal.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/gui/EnterNavigation.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "fees/FeeStructure.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

namespace {
constexpr auto FeeDefiningSection = Access::RightsSection::FeeDefining;

// The boxes in the order Enter and the arrow keys walk them.
constexpr const char *kBoxes[] = {
    "PromotF", "RegF",      "TutionF",   "SportF", "ExamF",      "CompF",      "SecurityF", "LateF",
    "EventF",  "HostelFee", "HostelAdm", "OtherF", "HostelProm", "BISERegFee", "StatF",
};

// Discards the keys that would pick an item by its first letter: the list is chosen from
// with the mouse or the arrow keys, never typed in.
class NoTyping : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(e);
        // A printable key such as "2" has text and is eaten. Arrows, Enter and a space have empty
        // text after trimming and pass through to the list.
        return !key->text().trimmed().isEmpty();
    }
};

QString boxName(const QString &column)
{
    // For example, "LateF" gives "txtLateF". The same name is used to find the field named in a
    // refusal.
    return QStringLiteral("txt") + column;
}
} // namespace

FeeStructureForm::FeeStructureForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent), m_ui(std::make_unique<Ui::FeeStructureForm>())
{
    m_ui->setupUi(this);
    m_ui->txtFeeID->setValidator(DigitsOnly(m_ui->txtFeeID));
    // The filter is parented to the combo box, so the box owns it.
    m_ui->cboSession->installEventFilter(new NoTyping(m_ui->cboSession));
    // Enter and the arrow keys walk the boxes in the .ui's tab order
    for (const char *column : kBoxes) {
        auto *box = findChild<QLineEdit *>(boxName(QLatin1String(column)));
        // The form filters its own boxes, so eventFilter() sees their keys and focus changes.
        box->installEventFilter(this);
        m_boxes << box;
    }

    m_grid = new QStandardItemModel(this);
    FormKit::setUpGrid(m_ui->grdFee, m_grid);
    connect(m_ui->grdFee, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { loadRow(index.row()); });
    connect(m_ui->cmdSave, &QPushButton::clicked, this, &FeeStructureForm::save);
    connect(m_ui->cmdDelete, &QPushButton::clicked, this, &FeeStructureForm::remove);
    connect(m_ui->cmdReport, &QPushButton::clicked, this, &FeeStructureForm::report);
    connect(m_ui->cmdClear, &QPushButton::clicked, this, &FeeStructureForm::clear);
    // this form only: the main window stays
    connect(m_ui->cmdClose, &QPushButton::clicked, this, &FeeStructureForm::closeForm);

    try {
        FillList(db(), QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID, Name"),
                 {}, m_ui->cboClass, true, false);
        {
            // Filling the list and choosing the current session emit no index change. When the
            // current session is not listed, the list keeps the selection FillList left.
            const QSignalBlocker block(m_ui->cboSession);
            FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID DESC"), {},
                     m_ui->cboSession, false, false);
            const int current = m_ui->cboSession->findText(session().CurSession);
            if (current >= 0)
                m_ui->cboSession->setCurrentIndex(current);
        }
        // The next ID is only peeked; save() returns the ID actually stored and shows that one.
        m_ui->txtFeeID->setText(
            QString::number(PeekNextSerial(db(), QStringLiteral("Fee"), QStringLiteral("ID"))));
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
    }
    // The signal is connected only after filling. The single direct call then fills the grid and
    // sets the rights for the starting session.
    connect(m_ui->cboSession, &QComboBox::currentIndexChanged, this, [this] { sessionChanged(); });
    sessionChanged();
    // The snapshot is taken last, once the boxes hold their starting texts.
    m_shown = boxTexts();
    // Enter walks the fields in the .ui's tab order: ID, class, the heads, Save
    EnterNavigation::install(this);
}

FeeStructureForm::~FeeStructureForm() = default;

QHash<QString, QString> FeeStructureForm::boxTexts() const
{
    QHash<QString, QString> out;
    // Keyed by object name, so two snapshots compare box by box.
    for (const QLineEdit *box : m_boxes)
        out.insert(box->objectName(), box->text());
    return out;
}

bool FeeStructureForm::hasUnsavedChanges() const
{
    return boxTexts() != m_shown;
}

void FeeStructureForm::activate(const QVariantMap &)
{
    fillGrid();
}

QString FeeStructureForm::chosenSession() const
{
    // Trimmed so that it compares equal to session().CurSession in applyRights().
    return m_ui->cboSession->currentText().trimmed();
}

void FeeStructureForm::applyRights()
{
    // Past sessions are read-only: Save and Delete need the current session and the matching
    // right. Report needs only the View right, for any session.
    const bool current = chosenSession() == session().CurSession;
    m_ui->cmdSave->setEnabled(current &&
                              Access::has(session(), FeeDefiningSection, Access::Right::Save));
    m_ui->cmdDelete->setEnabled(current &&
                                Access::has(session(), FeeDefiningSection, Access::Right::Delete));
    m_ui->cmdReport->setEnabled(Access::has(session(), FeeDefiningSection, Access::Right::View));
}

void FeeStructureForm::sessionChanged()
{
    fillGrid();
    applyRights();
}

void FeeStructureForm::fillGrid()
{
    try {
        // The grid shows only the chosen session's rows, and the aliases rename RegF to AdmnF and
        // BISERegFee to BISE.
        FillGrid(db(),
                 QStringLiteral(
                     "SELECT ID, ClassID, Classes, TutionF, RegF AS AdmnF, PromotF, LateF, EventF, "
                     "SecurityF, CompF, ExamF, SportF, HostelAdm, HostelFee, HostelProm, OtherF, "
                     "BISERegFee AS BISE, StatF FROM Fee WHERE SchSession = ? ORDER BY ID"),
                 {chosenSession()}, m_grid);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
    }
}

void FeeStructureForm::save()
{
    if (!Access::has(session(), FeeDefiningSection, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    FeeStructureInput input;
    input.id = m_ui->txtFeeID->text().toLongLong();
    input.classId = listKey(m_ui->cboClass).toLongLong();
    input.session = chosenSession();
    for (QLineEdit *box : m_boxes)
        input.boxes.insert(box->objectName().mid(3), box->text());
    try {
        const qint64 id = FeeStructures::save(db(), session(), input);
        m_ui->txtFeeID->setText(QString::number(id));
        // the domain fills blank optional heads with 0; show what was stored
        if (const auto saved = FeeStructures::loadById(db(), id))
            for (QLineEdit *box : m_boxes)
                box->setText(QString::number(saved->amounts.value(box->objectName().mid(3))));
        m_shown = boxTexts();
    } catch (const Refusal &e) {
        messages().error(this, e.title.isEmpty() ? QStringLiteral("Fee Structure") : e.title,
                         e.text);
        // A refusal naming a field moves the focus to its box, so "TutionF" focuses txtTutionF. A
        // field that matches no box leaves the focus where it was.
        if (auto *box = findChild<QLineEdit *>(boxName(e.field)))
            box->setFocus();
        return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
        return;
    }
    fillGrid();
}

void FeeStructureForm::remove()
{
    if (!Access::has(session(), FeeDefiningSection, Access::Right::Delete)) {
        messages().error(this, Access::Title,
                         QStringLiteral("You do not have the rights to delete from this Section."));
        return;
    }
    if (!messages().deleteQuestion(this, QStringLiteral("Fee Structure"),
                                   QStringLiteral("Are you sure to delete this fee structure?")))
        return;
    try {
        // Deletes the structure whose ID is in the ID box, whether or not that row was loaded from
        // the grid.
        FeeStructures::remove(db(), session(), m_ui->txtFeeID->text().toLongLong());
    } catch (const Refusal &e) {
        messages().error(this, e.title.isEmpty() ? QStringLiteral("Fee Structure") : e.title,
                         e.text);
        return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
        return;
    }
    fillGrid();
}

void FeeStructureForm::clear()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        box->setText(QStringLiteral("0"));
    m_shown = boxTexts();
    try {
        m_ui->txtFeeID->setText(
            QString::number(PeekNextSerial(db(), QStringLiteral("Fee"), QStringLiteral("ID"))));
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
    }
    // Moves on to the next class for the next entry. With five classes and index 2 chosen, it
    // moves to 3; at index 4 the test 5 < 5 fails and the class stays.
    if (m_ui->cboClass->currentIndex() + 1 < m_ui->cboClass->count())
        m_ui->cboClass->setCurrentIndex(m_ui->cboClass->currentIndex() + 1);
}

void FeeStructureForm::loadRow(int row)
{
    // Loading a row into the boxes needs the Edit right, even just to view it.
    if (!Access::has(session(), FeeDefiningSection, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    // column 0 is the running number, column 1 the ID
    const qint64 id = m_grid->index(row, 1).data().toLongLong();
    try {
        const auto s = FeeStructures::loadById(db(), id);
        // A structure that no longer exists leaves the boxes untouched.
        if (!s)
            return;
        m_ui->txtFeeID->setText(QString::number(s->id));
        // The class is matched by its item data. When no item matches, the combo box keeps the
        // class it had.
        for (int i = 0; i < m_ui->cboClass->count(); ++i)
            if (m_ui->cboClass->itemData(i).toLongLong() == s->classId)
                m_ui->cboClass->setCurrentIndex(i);
        for (QLineEdit *box : std::as_const(m_boxes))
            box->setText(QString::number(s->amounts.value(box->objectName().mid(3))));
        m_shown = boxTexts();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
    }
}

void FeeStructureForm::report()
{
    if (!Access::has(session(), FeeDefiningSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    ShowReport(context(), FeeStructures::reportRequest(chosenSession(), session().today()), this);
}

bool FeeStructureForm::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    const int at = box ? int(m_boxes.indexOf(box)) : -1;
    // Only the head boxes get this handling; every other object goes to the base filter.
    if (at < 0)
        return ChildForm::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // Select-all is queued until the focus-in handling has finished, so that the selection
        // stays in place.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Up from the first box is not consumed and falls through to the base filter.
        if (key == Qt::Key_Up && at > 0) {
            m_boxes.at(at - 1)->setFocus();
            return true;
        }
        if (key == Qt::Key_Down) {
            // Down normally goes to the next box in kBoxes order, so txtLateF leads to txtEventF.
            // Down from txtHostelFee or from the last box, txtStatF, goes to Save instead.
            QWidget *next =
                box->objectName() == QLatin1String("txtHostelFee") || at + 1 >= m_boxes.size()
                    ? static_cast<QWidget *>(m_ui->cmdSave)
                    : m_boxes.at(at + 1);
            next->setFocus();
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}
