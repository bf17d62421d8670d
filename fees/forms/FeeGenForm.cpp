#include "FeeGenForm.h"

#include "core/Access.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/Refusal.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeStructure.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr auto FeeCreationSection = Access::RightsSection::FeeCreation;

struct FlagBox
{
    MonthFlag flag;
    const char *name;
    const char *caption;
};

// Form order of the criteria boxes.
constexpr FlagBox kBoxes[] = {
    {MonthFlag::Adm, "chkAdm", "Apply Admission Fee"},
    {MonthFlag::Prom, "chkProm", "Apply Promotion  Fee"},
    {MonthFlag::Exam, "chkExam", "Apply Examination Fee"},
    {MonthFlag::Sport, "chkSport", "Apply Sports Fee"},
    {MonthFlag::Event, "chkEvent", "Apply Event Fee"},
    {MonthFlag::Transp, "chkTransp", "Apply Transport Fee for  days"},
    {MonthFlag::Misc, "chkMisc", "Apply Miscellaneous Fee"},
    {MonthFlag::HFee, "chkHFee", "Apply Hostel Fee"},
    {MonthFlag::HAdm, "chkHAdm", "Apply Hostel  Admission Fee"},
    {MonthFlag::HProm, "chkHProm", "Apply Hostel Promotion Fee"},
    {MonthFlag::BISE, "chkBISE", "Registration Fee"},
    {MonthFlag::Stat, "chkStat", "Stationary / Books"},
    {MonthFlag::Security, "chkSecurity", "Apply Security Fee"},
};

// Refuses typing: the value changes only through the up-down buttons.
class StepOnlySpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;
    void init() { lineEdit()->setReadOnly(true); }
};
} // namespace

FeeGenForm::FeeGenForm(AppContext &context, QWidget *parent) : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmFeeGen"));
    setWindowTitle(QStringLiteral("Fee Generation"));

    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("cboMonth"));
    m_due = new QDateEdit(this);
    m_due->setObjectName(QStringLiteral("dtpDue"));
    m_due->setCalendarPopup(true);
    m_due->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));

    m_criteria = new QGroupBox(this);
    m_criteria->setObjectName(QStringLiteral("fraCriteria"));
    auto *grid = new QGridLayout(m_criteria);
    int row = 0;
    for (const FlagBox &b : kBoxes) {
        auto *box = new QCheckBox(QString::fromLatin1(b.caption), m_criteria);
        box->setObjectName(QString::fromLatin1(b.name));
        m_flags.insert(int(b.flag), box);
        grid->addWidget(box, row, 0);
        if (b.flag == MonthFlag::Transp) {
            m_days = new QSpinBox(m_criteria);
            m_days->setObjectName(QStringLiteral("txtDays"));
            m_days->setRange(1, 31);
            m_days->setValue(30);
            m_days->setEnabled(false);
            grid->addWidget(m_days, row, 1);
            connect(box, &QCheckBox::toggled, m_days, &QWidget::setEnabled);
        }
        ++row;
    }
    m_fine = new QCheckBox(
        QStringLiteral("Apply Fine on Balance of previous month :                    in % on "
                       "Balance >"),
        m_criteria);
    m_fine->setObjectName(QStringLiteral("chkFine"));
    auto *percent = new StepOnlySpin(m_criteria);
    percent->init();
    m_percent = percent;
    m_percent->setObjectName(QStringLiteral("txtFine"));
    m_percent->setRange(0, 100);
    m_percent->setValue(30);
    m_threshold = new QLineEdit(QStringLiteral("10000"), m_criteria);
    m_threshold->setObjectName(QStringLiteral("txtFineBal"));
    m_threshold->setValidator(DigitsOnly(m_threshold));
    m_percent->setEnabled(false);
    m_threshold->setEnabled(false);
    connect(m_fine, &QCheckBox::toggled, m_percent, &QWidget::setEnabled);
    connect(m_fine, &QCheckBox::toggled, m_threshold, &QWidget::setEnabled);
    connect(m_threshold, &QLineEdit::editingFinished, this, [this] {
        if (m_threshold->text().isEmpty())
            return;
        try {
            db().exec(QStringLiteral("UPDATE info SET Valu2 = ? WHERE SNO = 24"),
                      {m_threshold->text()});
        } catch (const DbError &e) {
            messages().error(this, QStringLiteral("Fee"), e.message());
        }
    });
    grid->addWidget(m_fine, row, 0);
    grid->addWidget(m_percent, row, 1);
    grid->addWidget(m_threshold, row, 2);
    ++row;
    m_updateFine = new QCheckBox(
        QStringLiteral("Update Fine while re-generating fee (Fine edited will be washed out)"),
        m_criteria);
    m_updateFine->setObjectName(QStringLiteral("chkUpdateFine"));
    grid->addWidget(m_updateFine, row++, 0, 1, 3);

    m_all = new QRadioButton(QStringLiteral("Apply to All Students"), m_criteria);
    m_all->setObjectName(QStringLiteral("optAll"));
    m_selected =
        new QRadioButton(QStringLiteral("Apply to Selected Class and Section"), m_criteria);
    m_selected->setObjectName(QStringLiteral("optSelected"));
    m_all->setChecked(true);
    m_class = new QComboBox(m_criteria);
    m_class->setObjectName(QStringLiteral("cboClass"));
    m_section = new QComboBox(m_criteria);
    m_section->setObjectName(QStringLiteral("cboSection"));
    m_class->setEnabled(false);
    m_section->setEnabled(false);
    connect(m_selected, &QRadioButton::toggled, m_class, &QWidget::setEnabled);
    connect(m_selected, &QRadioButton::toggled, m_section, &QWidget::setEnabled);
    connect(m_class, &QComboBox::currentIndexChanged, this, [this] { fillSections(); });
    grid->addWidget(m_all, row++, 0);
    grid->addWidget(m_selected, row, 0);
    auto *pick = new QHBoxLayout;
    pick->addWidget(new QLabel(QStringLiteral("Class:"), m_criteria));
    pick->addWidget(m_class);
    pick->addWidget(new QLabel(QStringLiteral("Section:"), m_criteria));
    pick->addWidget(m_section);
    grid->addLayout(pick, row++, 1, 1, 2);

    m_active = new QLabel(this);
    m_active->setObjectName(QStringLiteral("lblActive"));
    m_active->setAutoFillBackground(true);
    m_months = new QStandardItemModel(this);
    auto *view = new QTableView(this);
    view->setObjectName(QStringLiteral("grdMonths"));
    view->setModel(m_months);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setStretchLastSection(true);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pgbFee"));
    m_progress->setVisible(false);
    m_generate = new QPushButton(QStringLiteral("Generate Fee"), this);
    m_generate->setObjectName(QStringLiteral("cmdGenerate"));
    m_closeMonth = new QPushButton(QStringLiteral("Close Active Month"), this);
    m_closeMonth->setObjectName(QStringLiteral("cmdCloseMonth"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cancel->setVisible(false);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(m_generate, &QPushButton::clicked, this, &FeeGenForm::generate);
    connect(m_closeMonth, &QPushButton::clicked, this, &FeeGenForm::closeMonth);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelRequested = true; });
    connect(close, &QPushButton::clicked, this, [this] {
        if (!m_running)
            window()->close();
    });

    auto *top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Generate Fees for the Month:"), this), 0, 0);
    top->addWidget(m_month, 0, 1);
    top->addWidget(new QLabel(QStringLiteral("Due Date for Fee Payment"), this), 1, 0);
    top->addWidget(m_due, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("Active Month:"), this), 0, 2);
    top->addWidget(m_active, 0, 3);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_generate);
    buttons->addWidget(m_closeMonth);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_criteria);
    layout->addWidget(new QLabel(
        QStringLiteral(
            "Note: By closing the month all newly admitted students will become continuing "
            "students."),
        this));
    layout->addWidget(new QLabel(QStringLiteral("Created Months"), this));
    layout->addWidget(view, 1);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_month, &QComboBox::currentTextChanged, this, [this] { monthChanged(); });
    reload();
}

void FeeGenForm::activate(const QVariantMap &)
{
    if (!m_running)
        reload();
}

void FeeGenForm::reload()
{
    try {
        const MonthChoice choice = feeMonthChoices(db(), session().today());
        m_monthOpen = choice.monthOpen;
        {
            const QSignalBlocker block(m_month);
            m_month->clear();
            for (const Month &m : choice.items)
                m_month->addItem(m.toString());
            m_month->setCurrentText(choice.selected.toString());
        }
        m_due->setDate(session().today());
        {
            const QSignalBlocker block(m_class);
            FillList(db(), QStringLiteral("SELECT ClassID, Name FROM Classes ORDER BY ClassID"), {},
                     m_class, true, false);
        }
        fillSections();
        m_selected->setEnabled(m_monthOpen);
        if (!m_monthOpen)
            m_all->setChecked(true);
        db().exec(QStringLiteral("UPDATE info SET Valu2 = '0' WHERE SNO = 24 AND Valu2 IS NULL"));
        loadCriteria();
        refreshActive();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    applyRights();
}

void FeeGenForm::monthChanged()
{
    const Month m = Month::parse(m_month->currentText());
    if (m.isValid())
        m_due->setDate(m.day(10));
    try {
        loadCriteria();
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeGenForm::loadCriteria()
{
    const Month m = Month::parse(m_month->currentText());
    const FeeCriteria c = loadFeeCriteria(db(), session(), m);
    const int base = transportBaseDays(session().SchoolCode, m);
    m_days->setMaximum(qMax(base, 30));
    if (session().SchoolCode == SchoolCodes::CalendarTransportMonth)
        m_days->setMaximum(base);
    for (const FlagBox &b : kBoxes)
        m_flags.value(int(b.flag))->setChecked(c.on(b.flag));
    m_days->setValue(c.transportDays);
    m_fine->setChecked(c.fine);
    m_percent->setValue(int(c.finePercent));
    m_threshold->setText(QString::number(c.fineThreshold));
    if (c.dueDate.isValid())
        m_due->setDate(c.dueDate);
}

void FeeGenForm::fillSections()
{
    const QVariant cls = listKey(m_class);
    m_section->clear();
    if (!cls.isValid())
        return;
    try {
        FillList(db(),
                 QStringLiteral("SELECT SecID, Name FROM Sect WHERE ClassID = ? ORDER BY SecID"),
                 {cls}, m_section, true, false);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeGenForm::applyRights()
{
    const bool allowed = Access::has(session(), FeeCreationSection, Access::Right::Save) &&
                         Access::has(session(), FeeCreationSection, Access::Right::Edit);
    m_generate->setEnabled(allowed && !m_running);
    m_closeMonth->setEnabled(allowed && !m_running);
}

void FeeGenForm::setWorking(bool working)
{
    m_running = working;
    m_criteria->setEnabled(!working);
    m_month->setEnabled(!working);
    m_progress->setVisible(working);
    m_cancel->setVisible(working);
    m_progress->setValue(0);
    if (working)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    applyRights();
}

void FeeGenForm::refreshActive()
{
    const QString open = LookupValue(db(), QStringLiteral("FeeMonthCrt"), QStringLiteral("Mont"),
                                     QStringLiteral("Clos = 0"))
                             .toString();
    m_active->setText(open);
    QPalette p = m_active->palette();
    p.setColor(QPalette::Window,
               open.isEmpty() ? QColor(Qt::red) : palette().color(QPalette::Window));
    m_active->setPalette(p);
    FillGrid(db(),
             QStringLiteral("SELECT SNO, Yr, Mont AS Month, CASE WHEN Clos = 0 THEN 'Yes' ELSE "
                            "'No' END AS Active FROM FeeMonthCrt ORDER BY SNO DESC"),
             {}, m_months);
}

void FeeGenForm::generate()
{
    if (m_running)
        return;
    if (!Access::has(session(), FeeCreationSection, Access::Right::Save)) {
        messages().error(this, Access::Title, Access::NoSave);
        return;
    }
    GenerationRequest req;
    req.month = Month::parse(m_month->currentText());
    for (const FlagBox &b : kBoxes)
        req.criteria.set(b.flag, m_flags.value(int(b.flag))->isChecked());
    req.criteria.transportDays = m_days->value();
    req.criteria.fine = m_fine->isChecked();
    req.criteria.finePercent = m_percent->value();
    req.criteria.fineThreshold = m_threshold->text().toLongLong();
    req.criteria.dueDate = m_due->date();
    req.updateFineOnRegeneration = m_updateFine->isChecked();
    if (m_selected->isChecked()) {
        req.classId = listKey(m_class).toLongLong();
        req.secId = listKey(m_section).toLongLong();
    }
    // small batches keep the window painting and Cancel answering
    req.batchSize = 20;
    m_cancelRequested = false;
    req.progress = [this](int done, int total) {
        m_progress->setMaximum(qMax(total, 1));
        m_progress->setValue(done);
        QApplication::processEvents();
        return !m_cancelRequested;
    };

    // the warnings come first; the generation goes on without those classes' structures
    QStringList missing;
    try {
        missing = FeeStructures::classesWithout(db(), session().CurSession);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    for (const QString &name : missing)
        messages().error(this, QStringLiteral("Fee Structure"),
                         QStringLiteral("Class %1 does not have fee structure. plz define it and "
                                        "then try.")
                             .arg(name));
    if (!missing.isEmpty())
        openForm(QStringLiteral("frmFee"));

    setWorking(true);
    GenerationResult result;
    bool started = false;
    try {
        result = generateFees(db(), session(), req);
        started = true;
    } catch (const Refusal &e) {
        setWorking(false);
        messages().error(this, e.title.isEmpty() ? QStringLiteral("Fee") : e.title,
                         e.text);
    } catch (const DbError &e) {
        setWorking(false);
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    if (!started)
        return;
    setWorking(false);
    if (result.ok())
        messages().information(this, QStringLiteral("Fee"), result.message);
    else
        messages().warning(this, QStringLiteral("Fee"), result.message);
    reload();
}

void FeeGenForm::closeMonth()
{
    if (m_running)
        return;
    if (!Access::has(session(), FeeCreationSection, Access::Right::Edit)) {
        messages().error(this, Access::Title, Access::NoEdit);
        return;
    }
    if (!messages().question(this, QStringLiteral("Close Month"),
                             QStringLiteral("Are you sure to close this month?")))
        return;
    try {
        closeActiveMonth(db(), session());
    } catch (const Refusal &e) {
        messages().error(this, e.title, e.text);
        return;
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Close Month"), e.message());
        return;
    }
    m_all->setChecked(true);
    reload();
}
