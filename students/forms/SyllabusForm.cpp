#include "SyllabusForm.h"

#include "core/gui/FormKit.h"
#include "students/SyllabusPlan.h"

#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/export/GridExport.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// ClassID, SchSession, SBID, Subject, then the months
constexpr int FirstMonthColumn = 4;
const QStringList Headers = QStringList{QStringLiteral("classID"), QStringLiteral("SchSession"),
                                        QStringLiteral("SBID"), QStringLiteral("Subject")} +
                            SyllabusPlan::Months;
} // namespace

SyllabusForm::SyllabusForm(AppContext &context, QWidget *parent) : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmSyllabus"));
    setWindowTitle(QStringLiteral("Syllabus"));

    m_session = new QComboBox(this);
    m_session->setObjectName(QStringLiteral("cboSession"));
    FormKit::refuseTyping(m_session);
    EnterToTab(m_session);
    m_class = new QComboBox(this);
    m_class->setObjectName(QStringLiteral("cboClass"));
    FormKit::refuseTyping(m_class);
    EnterToTab(m_class);

    m_model = new QStandardItemModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("gridPlan"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->hide();
    m_export = new QPushButton(QStringLiteral("Print to Excel"), this);
    m_export->setObjectName(QStringLiteral("cmdExcel"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Session:"), m_session);
    form->addRow(QStringLiteral("Class:"), m_class);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress, 1);
    buttons->addWidget(m_export);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_session, &QComboBox::currentIndexChanged, this, &SyllabusForm::showPlan);
    connect(m_class, &QComboBox::currentIndexChanged, this, &SyllabusForm::showPlan);
    connect(m_model, &QStandardItemModel::itemChanged, this, &SyllabusForm::cellEdited);
    connect(m_export, &QPushButton::clicked, this, &SyllabusForm::exportClicked);
    connect(close, &QPushButton::clicked, this, [this] { FormKit::closeForm(this); });

    fillLists();
    showPlan();
}

void SyllabusForm::activate(const QVariantMap &)
{
    showPlan();
}

void SyllabusForm::fillLists()
{
    QSignalBlocker a(m_session);
    QSignalBlocker b(m_class);
    try {
        FillList(db(), SyllabusPlan::sessionListSql(), {}, m_session, false, false);
        FillList(db(), SyllabusPlan::classListSql(), {}, m_class, true, false);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Syllabus"), QString::fromUtf8(e.what()));
    }
}

void SyllabusForm::showPlan()
{
    const QString chosen = m_session->currentText();
    const QVariant classId = listKey(m_class);
    // only the current session's plan is shown and edited; another leaves the grid as it was
    if (chosen.isEmpty() || classId.isNull() || chosen != session().CurSession)
        return;
    try {
        SyllabusPlan::addMissingRows(db(), chosen, classId.toLongLong());
        SqlQuery q(db(), SyllabusPlan::planSql());
        q.exec({chosen, classId});
        QSignalBlocker block(m_model);
        m_model->clear();
        m_model->setHorizontalHeaderLabels(Headers);
        while (q.next()) {
            QList<QStandardItem *> row;
            for (int c = 0; c < Headers.size(); ++c) {
                auto *item = new QStandardItem(q.value(c).toString());
                if (c < FirstMonthColumn)
                    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                row.append(item);
            }
            m_model->appendRow(row);
        }
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Syllabus"), QString::fromUtf8(e.what()));
        return;
    }
    m_shownSession = chosen;
    m_shownClass = classId.toLongLong();
    m_grid->setColumnHidden(0, true);
    m_grid->setColumnHidden(1, true);
    m_grid->setColumnWidth(2, 55);
    m_grid->setColumnWidth(3, 110);
}

void SyllabusForm::cellEdited(QStandardItem *item)
{
    const int column = item->column();
    if (column < FirstMonthColumn)
        return;
    const qint64 subject = m_model->item(item->row(), 2)->text().toLongLong();
    try {
        SyllabusPlan::setMonthText(db(), m_shownSession, m_shownClass, subject,
                                   column - FirstMonthColumn, item->text());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Syllabus"), e.message());
    }
}

bool SyllabusForm::exportTo(const QString &path)
{
    const QVariant classId = listKey(m_class);
    if (classId.isNull())
        return false;
    QStandardItemModel sheet;
    try {
        FillGrid(db(), SyllabusPlan::exportSql(), {m_session->currentText(), classId}, &sheet);
    } catch (const std::exception &e) {
        messages().error(this, QStringLiteral("Syllabus"), QString::fromUtf8(e.what()));
        return false;
    }
    m_progress->setRange(0, qMax(1, sheet.rowCount()));
    m_progress->setValue(0);
    m_progress->show();
    const GridExportResult result = ExportGrid(sheet, path, [this](int done, int total) {
        m_progress->setRange(0, qMax(1, total));
        m_progress->setValue(done);
        QCoreApplication::processEvents();
        return true;
    });
    m_progress->hide();
    if (!result.ok) {
        messages().error(this, QStringLiteral("Print to Excel"), result.message);
        return false;
    }
    return true;
}

void SyllabusForm::exportClicked()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Print to Excel"),
                                                      QStringLiteral("Syllabus.xlsx"),
                                                      QStringLiteral("Spreadsheet (*.xlsx)"));
    if (!path.isEmpty() && exportTo(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
