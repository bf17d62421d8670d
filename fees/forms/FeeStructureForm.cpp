#include "FeeStructureForm.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "core/Refusal.h"
#include "fees/FeeStructure.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr auto FeeDefiningSection = Access::RightsSection::FeeDefining;

struct HeadBox
{
    const char *column;
    const char *caption;
};

// The boxes in the order Enter and the arrow keys walk them.
constexpr HeadBox kBoxes[] = {
    {"PromotF", "Promotion Fee:"},
    {"RegF", "Admission Fee :"},
    {"TutionF", "Tution Fee:"},
    {"SportF", "Sports Fund:"},
    {"ExamF", "Exam Fee:"},
    {"CompF", "Computer Fee:"},
    {"SecurityF", "Security:"},
    {"LateF", "Late Fee:"},
    {"EventF", "Event Fee:"},
    {"HostelFee", "Hostel Fee:"},
    {"HostelAdm", "Hostel  Admn:"},
    {"OtherF", "Miscellaneous "},
    {"HostelProm", "Hostel Promotion"},
    {"BISERegFee", "BISE Registration "},
    {"StatF", "Stationary /Books"},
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
        return !key->text().trimmed().isEmpty();
    }
};

QString boxName(const QString &column)
{
    return QStringLiteral("txt") + column;
}
} // namespace

FeeStructureForm::FeeStructureForm(AppContext &context, QWidget *parent)
    : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmFee"));
    setWindowTitle(QStringLiteral("Fee Structure"));

    m_id = new QLineEdit(this);
    m_id->setObjectName(QStringLiteral("txtFeeID"));
    m_id->setValidator(DigitsOnly(m_id));
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("cboClass"));
    m_session = new QComboBox(this);
    m_session->setObjectName(QStringLiteral("cboSession"));
    m_session->installEventFilter(new NoTyping(m_session));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Fee ID:"), this), 0, 0);
    fields->addWidget(m_id, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("Class :"), this), 0, 2);
    fields->addWidget(m_class, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("Session:"), this), 1, 0);
    fields->addWidget(m_session, 1, 1);
    EnterToTab(m_id);
    EnterToTab(m_class);

    int i = 0;
    for (const HeadBox &b : kBoxes) {
        auto *box = new QLineEdit(QStringLiteral("0"), this);
        box->setObjectName(boxName(QLatin1String(b.column)));
        box->setValidator(DigitsOnly(box));
        box->installEventFilter(this);
        EnterToTab(box);
        m_boxes << box;
        const int row = 2 + i / 2, col = (i % 2) * 2;
        fields->addWidget(new QLabel(QString::fromLatin1(b.caption), this), row, col);
        fields->addWidget(box, row, col + 1);
        ++i;
    }

    m_grid = new QStandardItemModel(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("grdFee"));
    m_view->setModel(m_grid);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { loadRow(index.row()); });

    m_save = new QPushButton(QStringLiteral("Save"), this);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("cmdDelete"));
    m_report = new QPushButton(QStringLiteral("Report"), this);
    m_report->setObjectName(QStringLiteral("cmdReport"));
    auto *clearButton = new QPushButton(QStringLiteral("Clear"), this);
    clearButton->setObjectName(QStringLiteral("cmdClear"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(m_save, &QPushButton::clicked, this, &FeeStructureForm::save);
    connect(m_delete, &QPushButton::clicked, this, &FeeStructureForm::remove);
    connect(m_report, &QPushButton::clicked, this, &FeeStructureForm::report);
    connect(clearButton, &QPushButton::clicked, this, &FeeStructureForm::clear);
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_save, m_delete, m_report, clearButton, close})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addWidget(m_view, 1);

    // Tab (and Enter) order: ID, class, then the heads, then Save.
    QWidget::setTabOrder(m_id, m_class);
    QWidget *prev = m_class;
    for (QLineEdit *box : m_boxes) {
        QWidget::setTabOrder(prev, box);
        prev = box;
    }
    QWidget::setTabOrder(prev, m_save);

    try {
        FillList(db(), QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID, Name"),
                 {}, m_class, true, false);
        {
            const QSignalBlocker block(m_session);
            FillList(db(), QStringLiteral("SELECT SchSession FROM Sessions ORDER BY SNID DESC"), {},
                     m_session, false, false);
            const int current = m_session->findText(session().CurSession);
            if (current >= 0)
                m_session->setCurrentIndex(current);
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
    }
    connect(m_session, &QComboBox::currentIndexChanged, this, [this] { sessionChanged(); });
    m_id->setText(
        QString::number(PeekNextSerial(db(), QStringLiteral("Fee"), QStringLiteral("ID"))));
    sessionChanged();
}

void FeeStructureForm::activate(const QVariantMap &)
{
    fillGrid();
}

QString FeeStructureForm::chosenSession() const
{
    return m_session->currentText().trimmed();
}

void FeeStructureForm::applyRights()
{
    const bool current = chosenSession() == session().CurSession;
    m_save->setEnabled(current && Access::has(session(), FeeDefiningSection, Access::Right::Save));
    m_delete->setEnabled(current &&
                         Access::has(session(), FeeDefiningSection, Access::Right::Delete));
    m_report->setEnabled(Access::has(session(), FeeDefiningSection, Access::Right::View));
}

void FeeStructureForm::sessionChanged()
{
    fillGrid();
    applyRights();
}

void FeeStructureForm::fillGrid()
{
    try {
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
    input.id = m_id->text().toLongLong();
    input.classId = listKey(m_class).toLongLong();
    input.session = chosenSession();
    for (QLineEdit *box : m_boxes)
        input.boxes.insert(box->objectName().mid(3), box->text());
    try {
        const qint64 id = FeeStructures::save(db(), session(), input);
        m_id->setText(QString::number(id));
        // the domain fills blank optional heads with 0; show what was stored
        if (const auto saved = FeeStructures::loadById(db(), id))
            for (QLineEdit *box : m_boxes)
                box->setText(QString::number(saved->amounts.value(box->objectName().mid(3))));
    } catch (const Refusal &e) {
        messages().error(this, e.title.isEmpty() ? QStringLiteral("Fee Structure") : e.title,
                         e.text);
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
    if (!messages().question(this, QStringLiteral("Fee Structure"),
                             QStringLiteral("Are you sure to delete this fee structure?")))
        return;
    try {
        FeeStructures::remove(db(), session(), m_id->text().toLongLong());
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
    for (QLineEdit *box : m_boxes)
        box->setText(QStringLiteral("0"));
    try {
        m_id->setText(
            QString::number(PeekNextSerial(db(), QStringLiteral("Fee"), QStringLiteral("ID"))));
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee Structure"), e.message());
    }
    if (m_class->currentIndex() + 1 < m_class->count())
        m_class->setCurrentIndex(m_class->currentIndex() + 1);
}

void FeeStructureForm::loadRow(int row)
{
    if (!Access::has(session(), FeeDefiningSection, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    // column 0 is the running number, column 1 the ID
    const qint64 id = m_grid->index(row, 1).data().toLongLong();
    try {
        const auto s = FeeStructures::loadById(db(), id);
        if (!s)
            return;
        m_id->setText(QString::number(s->id));
        for (int i = 0; i < m_class->count(); ++i)
            if (m_class->itemData(i).toLongLong() == s->classId)
                m_class->setCurrentIndex(i);
        for (QLineEdit *box : m_boxes)
            box->setText(QString::number(s->amounts.value(box->objectName().mid(3))));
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
    if (at < 0)
        return ChildForm::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Up && at > 0) {
            m_boxes.at(at - 1)->setFocus();
            return true;
        }
        if (key == Qt::Key_Down) {
            QWidget *next =
                box->objectName() == QLatin1String("txtHostelFee") || at + 1 >= m_boxes.size()
                    ? static_cast<QWidget *>(m_save)
                    : m_boxes.at(at + 1);
            next->setFocus();
            return true;
        }
    }
    return ChildForm::eventFilter(watched, event);
}
