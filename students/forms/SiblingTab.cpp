#include "SiblingTab.h"

#include "core/gui/FormKit.h"
#include "students/SiblingGroups.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/AppContext.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr auto RightsSection = SiblingGroups::RightsSection;
// the grid's model has the running number in front of the query's columns
constexpr int GridStidColumn = SiblingGroups::MemberStidColumn + 1;
constexpr int GridGroupColumn = SiblingGroups::MemberGroupColumn + 1;

QLabel *caption(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}
} // namespace

SiblingTab::SiblingTab(AppContext &context, QWidget *parent)
    : StudentTab(parent), m_context(context)
{
    setObjectName(QStringLiteral("tabSiblings"));

    m_siblingId = new QLineEdit(this);
    m_siblingId->setObjectName(QStringLiteral("txtSibID"));
    m_siblingId->setValidator(DigitsOnly(m_siblingId));
    FormKit::selectAllOnFocus(m_siblingId);
    FormKit::onEnter(m_siblingId, [this] { lookupTyped(); });

    m_name = caption(QStringLiteral("lblSibName"), this);
    m_fatherName = caption(QStringLiteral("lblSibFName"), this);
    m_gender = caption(QStringLiteral("lblSibGender"), this);
    m_class = caption(QStringLiteral("lblSibClass"), this);
    m_dob = caption(QStringLiteral("lblSibDOB"), this);
    m_cnic = caption(QStringLiteral("lblSibCNIC"), this);

    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("St. Id:"), m_siblingId);
    fields->addRow(QStringLiteral("Name:"), m_name);
    fields->addRow(QStringLiteral("F.Name:"), m_fatherName);
    fields->addRow(QStringLiteral("Gender:"), m_gender);
    fields->addRow(QStringLiteral("Class:"), m_class);
    fields->addRow(QStringLiteral("D.O.B:"), m_dob);
    fields->addRow(QStringLiteral("Father CNIC:"), m_cnic);

    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(true);
        buttons->addWidget(b);
        return b;
    };
    m_add = button(QStringLiteral("cmdSibAdd"), QStringLiteral("Add"));
    m_remove = button(QStringLiteral("cmdSibRemove"), QStringLiteral("Remove"));
    m_report = button(QStringLiteral("cmdSibReport"), QStringLiteral("Report"));
    QPushButton *clearButton = button(QStringLiteral("cmdSibClear"), QStringLiteral("Clear"));
    buttons->addStretch();

    m_grid = FormKit::makeGrid(new QStandardItemModel(this), this);
    m_grid->setObjectName(QStringLiteral("gridSibling"));

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(buttons);
    left->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(m_grid, 1);

    connect(m_add, &QPushButton::clicked, this, &SiblingTab::add);
    connect(m_remove, &QPushButton::clicked, this, &SiblingTab::remove);
    connect(m_report, &QPushButton::clicked, this, &SiblingTab::report);
    connect(clearButton, &QPushButton::clicked, this, &SiblingTab::clearTyped);

    clear();
}

QString SiblingTab::title() const
{
    return QStringLiteral("Siblings");
}

Database &SiblingTab::db() const
{
    return m_context.session.db();
}

Messages &SiblingTab::messages() const
{
    return Messages::instance();
}

void SiblingTab::load(const StudentRecord &record)
{
    m_stid = record.stid;
    m_siblingId->clear();
    showCaption({}, {}, {}, {}, {}, {});
    // StudentRecord::groupId is the student group (GID), not the sibling group
    try {
        showGroup(SiblingGroups::groupOf(db(), m_stid));
    } catch (const std::exception &e) {
        showGroup(0);
        failed(QStringLiteral("Siblings"), e);
    }
}

void SiblingTab::clear()
{
    m_stid = 0;
    m_group = 0;
    m_siblingId->clear();
    showCaption({}, {}, {}, {}, {}, {});
    auto *model = static_cast<QStandardItemModel *>(m_grid->model());
    model->removeRows(0, model->rowCount());
    applyRights();
}

void SiblingTab::save(Transaction &tx, const StudentRecord &saved, bool admitted)
{
    // Add and Remove have written their rows already
    Q_UNUSED(tx);
    Q_UNUSED(saved);
    Q_UNUSED(admitted);
}

void SiblingTab::lookupTyped()
{
    std::optional<SiblingGroups::Caption> found;
    try {
        found = SiblingGroups::lookup(db(), m_siblingId->text());
    } catch (const std::exception &e) {
        failed(QStringLiteral("Siblings"), e);
    }
    if (!found) {
        showCaption({}, {}, {}, {}, {}, {});
        return;
    }
    showCaption(found->name, found->fatherName, found->gender, found->classSection,
                found->dob.toString(QStringLiteral("dd-MMM-yyyy")), found->cnic);
    m_add->setFocus(Qt::TabFocusReason);
}

void SiblingTab::add()
{
    Session &session = m_context.session;
    if (!Access::has(session, RightsSection, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    SiblingGroups::AddResult result;
    try {
        result = SiblingGroups::addSibling(session, m_stid, m_siblingId->text(), false);
        if (result.fatherNamesDiffer) {
            if (!messages().question(this, SiblingGroups::UnmatchedTitle,
                                     SiblingGroups::UnmatchedQuestion))
                return;
            result = SiblingGroups::addSibling(session, m_stid, m_siblingId->text(), true);
        }
    } catch (const std::exception &e) {
        failed(QStringLiteral("Add"), e);
        return;
    }
    if (result.refusal) {
        refuse(*result.refusal);
        return;
    }
    try {
        showGroup(result.group);
    } catch (const std::exception &e) {
        failed(QStringLiteral("Siblings"), e);
    }
}

void SiblingTab::remove()
{
    Session &session = m_context.session;
    if (!Access::has(session, RightsSection, Access::Right::Delete)) {
        messages().error(this, Access::Title, Access::NoDelete);
        return;
    }
    const QModelIndex current = m_grid->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    const auto *model = static_cast<const QStandardItemModel *>(m_grid->model());
    const qint64 member = FormKit::cell(model, current.row(), GridStidColumn).toLongLong();
    if (!messages().question(this, SiblingGroups::RemoveTitle, SiblingGroups::RemoveQuestion))
        return;
    try {
        if (Refused refusal = SiblingGroups::removeMember(session, member)) {
            refuse(*refusal);
            return;
        }
        showGroup(SiblingGroups::groupOf(db(), m_stid));
    } catch (const std::exception &e) {
        failed(QStringLiteral("delete"), e);
    }
}

void SiblingTab::report()
{
    if (!Access::has(m_context.session, RightsSection, Access::Right::View)) {
        messages().error(this, Access::Title, Access::NoViewSection);
        return;
    }
    std::optional<ReportRequest> request;
    try {
        request = SiblingGroups::report(db(), m_stid);
    } catch (const std::exception &e) {
        failed(QStringLiteral("Error in Printing"), e);
        return;
    }
    if (!request) {
        messages().error(this, QStringLiteral("Record"), QStringLiteral("Record does not exists"));
        return;
    }
    ShowReport(m_context, *request, this);
}

void SiblingTab::clearTyped()
{
    m_siblingId->clear();
    showCaption({}, {}, {}, {}, {}, {});
    m_siblingId->setFocus(Qt::OtherFocusReason);
}

void SiblingTab::showGroup(qint64 group)
{
    m_group = group;
    FormKit::fillGrid(db(), SiblingGroups::membersSql(), {group}, m_grid,
                      {GridStidColumn, GridGroupColumn});
    // a row is always picked while there are rows, as Remove acts on it
    if (m_grid->model()->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, GridGroupColumn + 1));
    applyRights();
}

void SiblingTab::showCaption(const QString &name, const QString &father, const QString &gender,
                             const QString &classSection, const QString &dob, const QString &cnic)
{
    m_name->setText(name);
    m_fatherName->setText(father);
    m_gender->setText(gender);
    m_class->setText(classSection);
    m_dob->setText(dob);
    m_cnic->setText(cnic);
}

void SiblingTab::applyRights()
{
    const Session &session = m_context.session;
    const bool rows = m_grid->model()->rowCount() > 0;
    m_add->setEnabled(Access::has(session, RightsSection, Access::Right::Save));
    m_remove->setEnabled(rows && Access::has(session, RightsSection, Access::Right::Delete));
    m_report->setEnabled(rows && Access::has(session, RightsSection, Access::Right::View));
}

void SiblingTab::refuse(const Refusal &refusal)
{
    FormKit::show(messages(), this, refusal);
    if (refusal.field == SiblingGroups::FieldSibling)
        m_siblingId->setFocus(Qt::OtherFocusReason);
}

void SiblingTab::failed(const QString &title, const std::exception &e)
{
    const auto *dbError = dynamic_cast<const DbError *>(&e);
    messages().error(this, title, dbError ? dbError->message() : QString::fromUtf8(e.what()));
}
