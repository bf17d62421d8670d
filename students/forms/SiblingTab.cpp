/*
 * Shows the sibling group of the admission form's student in a grid. It lets a typed student id be
 * looked up and added to that group, or a grid row removed from it. Add and Remove write through
 * SiblingGroups at once and then re-read the group with showGroup, which also resets the buttons
 * through applyRights. m_stid comes from load and is 0 after clear; m_group is the group last
 * asked for. Exceptions are reported through failed and refusals through refuse.
 */
#include "SiblingTab.h"
#include "ui_SiblingTab.h"

#include "core/gui/FormKit.h"
#include "core/gui/InputBoxes.h"
#include "students/SiblingGroups.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/gui/AppContext.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

#include <limits>

namespace {
constexpr auto RightsSection = SiblingGroups::RightsSection;
// the grid's model has the running number in front of the query's columns
constexpr int GridStidColumn = SiblingGroups::MemberStidColumn + 1;
// Both columns are shifted by one; showGroup passes both to fillGrid, and Remove reads the member
// id from the stid column.
constexpr int GridGroupColumn = SiblingGroups::MemberGroupColumn + 1;
} // namespace

SiblingTab::SiblingTab(AppContext &context, QWidget *parent)
    : StudentTab(parent), m_context(context), m_ui(std::make_unique<Ui::SiblingTab>())
{
    m_ui->setupUi(this);
    Ui::SiblingTab &ui = *m_ui;
    // Ids start at 1, since 0 stands for no student in this tab.
    ui.txtSibID->setRange(1, std::numeric_limits<qint64>::max());
    FormKit::selectAllOnFocus(ui.txtSibID);
    // Enter in the id box looks the student up and shows their details before Add.
    FormKit::onEnter(ui.txtSibID, [this] { lookupTyped(); });
    FormKit::setUpGrid(ui.gridSibling);

    connect(ui.cmdSibAdd, &QPushButton::clicked, this, &SiblingTab::add);
    connect(ui.cmdSibRemove, &QPushButton::clicked, this, &SiblingTab::remove);
    connect(ui.cmdSibReport, &QPushButton::clicked, this, &SiblingTab::report);
    connect(ui.cmdSibClear, &QPushButton::clicked, this, &SiblingTab::clearTyped);

    // The tab starts with no rows and with buttons set by the rights.
    clear();
}

SiblingTab::~SiblingTab() = default;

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
    return m_context.messages;
}

void SiblingTab::load(const StudentRecord &record)
{
    m_stid = record.stid;
    // Clearing the typed id and caption keeps the previous student's lookup off the page.
    m_ui->txtSibID->clear();
    showCaption({}, {}, {}, {}, {}, {});
    // StudentRecord::groupId is the student group (GID), not the sibling group
    try {
        showGroup(SiblingGroups::groupOf(db(), m_stid));
    } catch (const std::exception &e) {
        // On failure the grid is re-read for group 0, the value meaning none, so the previous
        // student's siblings do not stay shown.
        showGroup(0);
        failed(QStringLiteral("Siblings"), e);
    }
}

void SiblingTab::clear()
{
    m_stid = 0;
    m_group = 0;
    m_ui->txtSibID->clear();
    showCaption({}, {}, {}, {}, {}, {});
    auto *model = static_cast<QStandardItemModel *>(m_ui->gridSibling->model());
    // removeRows keeps the model's columns, unlike clearing the model.
    model->removeRows(0, model->rowCount());
    // With no rows left, Remove and Report turn off.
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
        // A failed read leaves found empty, so the caption is cleared below, just as for an
        // unknown id.
        found = SiblingGroups::lookup(db(), m_ui->txtSibID->text());
    } catch (const std::exception &e) {
        failed(QStringLiteral("Siblings"), e);
    }
    if (!found) {
        showCaption({}, {}, {}, {}, {}, {});
        return;
    }
    showCaption(found->name, found->fatherName, found->gender, found->classSection,
                found->dob.toString(QStringLiteral("dd-MMM-yyyy")), found->cnic);
    // Focus moves to Add once the student is found.
    m_ui->cmdSibAdd->setFocus(Qt::TabFocusReason);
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
        // The first call does not accept differing father names; when the names differ the user is
        // asked, and only a yes repeats the call with true, while a no returns at once.
        result = SiblingGroups::addSibling(session, m_stid, m_ui->txtSibID->text(), false);
        if (result.fatherNamesDiffer) {
            if (!messages().question(this, SiblingGroups::UnmatchedTitle,
                                     SiblingGroups::UnmatchedQuestion))
                return;
            result = SiblingGroups::addSibling(session, m_stid, m_ui->txtSibID->text(), true);
        }
    } catch (const std::exception &e) {
        failed(QStringLiteral("Add"), e);
        return;
    }
    // The refusal is checked on the last call's result, so a refusal from the repeated call is
    // shown too.
    if (result.refusal) {
        refuse(*result.refusal);
        return;
    }
    // This has its own try, so a failed re-read is not reported as a failed Add.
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
    const QModelIndex current = m_ui->gridSibling->selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    const auto *model = static_cast<const QStandardItemModel *>(m_ui->gridSibling->model());
    // The member is the student id of the current row, which showGroup keeps set while there are
    // rows.
    const qint64 member = FormKit::cell(model, current.row(), GridStidColumn).toLongLong();
    if (!messages().deleteQuestion(this, FormKit::formCaption(this, SiblingGroups::RemoveTitle),
                                   SiblingGroups::RemoveQuestion))
        return;
    try {
        if (Refused refusal = SiblingGroups::removeMember(session, member)) {
            refuse(*refusal);
            return;
        }
        // The group is looked up again from the form's student rather than taken from m_group.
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
        // An empty request means there is no record to report, which is shown apart from a
        // failure.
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
    m_ui->txtSibID->clear();
    showCaption({}, {}, {}, {}, {}, {});
    m_ui->txtSibID->setFocus(Qt::OtherFocusReason);
}

void SiblingTab::showGroup(qint64 group)
{
    // m_group is set before the read, so shownGroup names the group asked for even if fillGrid
    // throws.
    m_group = group;
    FormKit::fillGrid(db(), SiblingGroups::membersSql(), {group}, m_ui->gridSibling,
                      {GridStidColumn, GridGroupColumn});
    // a row is always picked while there are rows, as Remove acts on it
    if (m_ui->gridSibling->model()->rowCount() > 0)
        m_ui->gridSibling->setCurrentIndex(
            m_ui->gridSibling->model()->index(0, GridGroupColumn + 1));
    // This runs after the refill, so Remove and Report follow the new row count.
    applyRights();
}

void SiblingTab::showCaption(const QString &name, const QString &father, const QString &gender,
                             const QString &classSection, const QString &dob, const QString &cnic)
{
    m_ui->lblSibName->setText(name);
    m_ui->lblSibFName->setText(father);
    m_ui->lblSibGender->setText(gender);
    m_ui->lblSibClass->setText(classSection);
    m_ui->lblSibDOB->setText(dob);
    m_ui->lblSibCNIC->setText(cnic);
}

void SiblingTab::applyRights()
{
    const Session &session = m_context.session;
    // Remove and Report need a row as well as their right; Add needs only the Save right.
    const bool rows = m_ui->gridSibling->model()->rowCount() > 0;
    m_ui->cmdSibAdd->setEnabled(Access::has(session, RightsSection, Access::Right::Save));
    m_ui->cmdSibRemove->setEnabled(rows &&
                                   Access::has(session, RightsSection, Access::Right::Delete));
    m_ui->cmdSibReport->setEnabled(rows &&
                                   Access::has(session, RightsSection, Access::Right::View));
}

void SiblingTab::refuse(const Refusal &refusal)
{
    FormKit::show(messages(), this, refusal);
    // A refusal about the sibling field puts the cursor back in the id box for correction.
    if (refusal.field == SiblingGroups::FieldSibling)
        m_ui->txtSibID->setFocus(Qt::OtherFocusReason);
}

void SiblingTab::failed(const QString &title, const std::exception &e)
{
    const auto *dbError = dynamic_cast<const DbError *>(&e);
    // A DbError gives its own message; any other exception gives what(), read as UTF-8.
    messages().error(this, title, dbError ? dbError->message() : QString::fromUtf8(e.what()));
}
