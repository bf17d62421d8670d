#include "FeeAdjForm.h"

#include "core/InstitutionInfo.h"

#include "core/Access.h"
#include "core/Month.h"
#include "core/Session.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/db/SqlQuery.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/ListFill.h"
#include "core/gui/Messages.h"
#include "core/gui/report/ShowReport.h"
#include "core/Refusal.h"
#include "fees/FeeGeneration.h"
#include "fees/FeeHeads.h"
#include "fees/Payments.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr auto FeeCreationSection = Access::RightsSection::FeeCreation;
constexpr auto FeeCollectionSection = Access::RightsSection::FeeCollection;

struct HeadBox
{
    const char *column;
    const char *caption;
};

// The record's boxes in screen order; Prev is shown but never written back.
constexpr HeadBox kHeads[] = {
    {"RegF", "Admission Fee:"},
    {"PromotF", "Promotion Fee:"},
    {"TutionF", "Tution Fee:"},
    {"TransF", "Transport Fee:"},
    {"ExamF", "Exam Fee:"},
    {"SportF", "Sports Fee:"},
    {"EventF", "Event Fee:"},
    {"CompF", "Computer Fee:"},
    {"SecurityF", "Security Deposite:"},
    {"OtherF", "Miscellenious Fees:"},
    {"StatF", "Stationary:"},
    {"LtFine", "Fine:"},
    {"Disc", "Discount:"},
    {"HostelFee", "Hostel Dues:"},
    {"HostelAdm", "Hostel Admission"},
    {"HostelProm", "Hostel Promotion"},
    {"BISERegFee", "BISE Reg. Fee"},
};

QTableView *gridView(QStandardItemModel *model, const char *name, QWidget *parent)
{
    auto *view = new QTableView(parent);
    view->setObjectName(QString::fromLatin1(name));
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

FeeAdjForm::SmsHook &smsHook()
{
    static FeeAdjForm::SmsHook hook;
    return hook;
}

// Escape on the result list hides it.
class HideOnEscape : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_Escape) {
            static_cast<QWidget *>(watched)->hide();
            return true;
        }
        return false;
    }
};

QString columnOf(const QLineEdit *box)
{
    return box->objectName().mid(3);
}

QLabel *namedLabel(const char *name, QWidget *parent, const QString &text = QString())
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// A digits-only box that starts at 0.
QLineEdit *numberBox(const char *name, QWidget *parent)
{
    auto *box = new QLineEdit(QStringLiteral("0"), parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setValidator(DigitsOnly(box));
    return box;
}

QDateEdit *dateBox(const char *name, QWidget *parent)
{
    auto *date = new QDateEdit(parent);
    date->setObjectName(QString::fromLatin1(name));
    date->setDisplayFormat(QStringLiteral("dd-MMM-yyyy"));
    date->setCalendarPopup(true);
    return date;
}

struct Captioned
{
    const char *caption;
    QWidget *field;
    int row;
    int column;
};

// Each caption at its cell with its field to the right.
void addCaptioned(QGridLayout *grid, QWidget *parent, std::initializer_list<Captioned> fields)
{
    for (const Captioned &f : fields) {
        grid->addWidget(new QLabel(QString::fromLatin1(f.caption), parent), f.row, f.column);
        grid->addWidget(f.field, f.row, f.column + 1);
    }
}

const QString SaveQuestion = QStringLiteral("Do you want to save this record?");

// Whether the session has right in the collection section; says refusal when not.
bool collectionAllows(const Session &session, Messages &messages, QWidget *form,
                      Access::Right right, const QString &refusal,
                      const QString &title = Access::Title)
{
    if (Access::has(session, FeeCollectionSection, right))
        return true;
    messages.error(form, title, refusal);
    return false;
}

// A payment needs an amount, then a Yes.
bool confirmReceipt(Messages &messages, QWidget *form, bool received, QWidget *amountBox)
{
    if (!received) {
        messages.error(form, QStringLiteral("Save"),
                       QStringLiteral("Enter received amount, Please"));
        amountBox->setFocus();
        return false;
    }
    return messages.question(form, QStringLiteral("Receiving"), SaveQuestion);
}

// A fee error shows under its own title, or the command's when it has none.
QString titleOf(const Refusal &e, const QString &command)
{
    return e.title.isEmpty() ? command : e.title;
}

// Runs write. A fee error is shown and then handed to refused, a database error shown under
// command. False when either stopped it.
bool runWrite(Messages &messages, QWidget *form, const QString &command,
              const std::function<void()> &write,
              const std::function<void(const Refusal &)> &refused = nullptr)
{
    try {
        write();
    } catch (const Refusal &e) {
        messages.error(form, titleOf(e, command), e.text);
        if (refused)
            refused(e);
        return false;
    } catch (const DbError &e) {
        messages.error(form, command, e.message());
        return false;
    }
    return true;
}

void warnReusedReceipt(Messages &messages, QWidget *form, bool reused, qint64 receiptNo)
{
    if (reused)
        messages.warning(
            form, QStringLiteral("Save"),
            QStringLiteral("Receipt No. %1 has been used before in this session.").arg(receiptNo));
}
} // namespace

FeeAdjForm::FeeAdjForm(AppContext &context, QWidget *parent) : ChildForm(context, parent)
{
    setObjectName(QStringLiteral("frmFeeAdj"));
    setWindowTitle(QStringLiteral("Fee Adjustment"));

    m_monthLabel = new QLabel(this);
    m_monthLabel->setObjectName(QStringLiteral("lblMonth"));
    m_dueLabel = new QLabel(this);
    m_dueLabel->setObjectName(QStringLiteral("lblDueDate"));

    // search by name
    m_searchBox = new QLineEdit(this);
    m_searchBox->setObjectName(QStringLiteral("txtSearch"));
    m_searchBox->setValidator(SafeTextKey(m_searchBox));
    m_byName = new QRadioButton(QStringLiteral("Student Name"), this);
    m_byName->setObjectName(QStringLiteral("optStudentName"));
    m_byName->setChecked(true);
    auto *byFather = new QRadioButton(QStringLiteral("Father Name"), this);
    byFather->setObjectName(QStringLiteral("optFatherName"));
    m_results = new QListWidget(this);
    m_results->setObjectName(QStringLiteral("lstSearch"));
    m_results->hide();
    m_results->installEventFilter(new HideOnEscape(m_results));
    connect(m_searchBox, &QLineEdit::returnPressed, this, &FeeAdjForm::search);
    const auto pick = [this] {
        const QVariant id = listKey(m_results);
        m_results->hide();
        if (id.isValid())
            loadStudent(id.toLongLong());
    };
    connect(m_results, &QListWidget::itemActivated, this, pick);
    connect(m_results, &QListWidget::itemDoubleClicked, this, pick);

    // student information
    auto *info = new QGroupBox(QStringLiteral("Student Information"), this);
    auto *infoGrid = new QGridLayout(info);
    m_stidBox = new QLineEdit(info);
    m_stidBox->setObjectName(QStringLiteral("txtSTID"));
    connect(m_stidBox, &QLineEdit::returnPressed, this, &FeeAdjForm::studentIdEntered);
    m_name = namedLabel("lblName", info);
    m_fname = namedLabel("lblFName", info);
    m_class = namedLabel("lblClass", info);
    m_section = namedLabel("lblSection", info);
    m_contact = namedLabel("lblContact", info);
    m_status = namedLabel("lblStatus", info);
    auto *prevButton = new QPushButton(QStringLiteral("<"), info);
    prevButton->setObjectName(QStringLiteral("cmdPrevStudent"));
    auto *nextButton = new QPushButton(QStringLiteral(">"), info);
    nextButton->setObjectName(QStringLiteral("cmdNextStudent"));
    connect(prevButton, &QPushButton::clicked, this, [this] { step(false); });
    connect(nextButton, &QPushButton::clicked, this, [this] { step(true); });
    addCaptioned(infoGrid, info, {{"Student ID:", m_stidBox, 0, 0}});
    infoGrid->addWidget(prevButton, 0, 2);
    infoGrid->addWidget(nextButton, 0, 3);
    int r = 1;
    for (auto [caption, l] : {std::pair{"Name:", m_name},
                              {"Father Name:", m_fname},
                              {"Class:", m_class},
                              {"Section:", m_section},
                              {"Contact #", m_contact},
                              {"Status:", m_status}}) {
        infoGrid->addWidget(new QLabel(QString::fromLatin1(caption), info), r, 0);
        infoGrid->addWidget(l, r++, 1, 1, 3);
    }
    m_siblings = new QStandardItemModel(this);
    auto *sibView = gridView(m_siblings, "grdSiblings", info);
    connect(sibView, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        loadStudent(m_siblings->index(index.row(), 0).data().toLongLong());
    });
    m_sibTotal = namedLabel("lblSibTotal", info);
    m_sibCount = namedLabel("lblSibCount", info);
    infoGrid->addWidget(sibView, 0, 4, r, 1);
    infoGrid->addWidget(m_sibTotal, r, 4);
    infoGrid->addWidget(m_sibCount, r, 5);

    // fee collection tab
    auto *tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabFee"));
    auto *collection = new QWidget(tabs);
    auto *heads = new QGridLayout;
    m_receiptList = new QLineEdit(collection);
    m_receiptList->setObjectName(QStringLiteral("txtRecNos"));
    m_receiptList->setReadOnly(true);
    heads->addWidget(new QLabel(QStringLiteral("All Receipt No. of this month:"), collection), 0,
                     0);
    heads->addWidget(m_receiptList, 0, 1, 1, 3);
    m_prev = new QLineEdit(collection);
    m_prev->setObjectName(QStringLiteral("txtPrev"));
    m_prev->setReadOnly(true);
    int i = 0;
    for (const HeadBox &h : kHeads) {
        auto *box = new QLineEdit(collection);
        box->setObjectName(QStringLiteral("txt") + QLatin1String(h.column));
        box->setValidator(DigitsOnly(box));
        EnterToTab(box);
        connect(box, &QLineEdit::textChanged, this, &FeeAdjForm::recomputeTotals);
        m_heads << box;
        const int row = 1 + i / 2, col = (i % 2) * 2;
        heads->addWidget(new QLabel(QString::fromLatin1(h.caption), collection), row, col);
        heads->addWidget(box, row, col + 1);
        ++i;
    }
    const int afterHeads = 2 + i / 2;
    addCaptioned(heads, collection, {{"Previous Balance:", m_prev, afterHeads, 0}});
    m_remark = new QLineEdit(collection);
    m_remark->setObjectName(QStringLiteral("txtDiscRem"));
    m_remark->setValidator(SafeTextKey(m_remark));
    addCaptioned(heads, collection, {{"Remarks:", m_remark, afterHeads, 2}});

    auto *totals = new QGridLayout;
    const QString zero = QStringLiteral("0");
    m_netTotal = namedLabel("lblNetTotal", collection, zero);
    m_received = namedLabel("lblTotalRec", collection, zero);
    m_netBalance = namedLabel("lblNetBalance", collection, zero);
    m_netBalance2 = namedLabel("lblNetBalance2", collection, zero);
    m_balance = namedLabel("lblBalance", collection, zero);
    m_receiptNo = numberBox("txtRecNo", collection);
    m_amount = numberBox("txtAmount", collection);
    connect(m_amount, &QLineEdit::textChanged, this, &FeeAdjForm::recomputeTotals);
    m_date = dateBox("dtpDate", collection);
    addCaptioned(totals, collection,
                 {{"Net Total:", m_netTotal, 0, 0},
                  {"Total Received:", m_received, 1, 0},
                  {"Net Balance:", m_netBalance, 2, 0},
                  {"Net Balance:", m_netBalance2, 0, 2},
                  {"New Receipt No:", m_receiptNo, 1, 2},
                  {"Current Amount Rec", m_amount, 2, 2},
                  {"Balance:", m_balance, 3, 2},
                  {"Date:", m_date, 4, 2}});

    m_asAdmission = new QCheckBox(QStringLiteral("As Admission Fee"), collection);
    m_asAdmission->setObjectName(QStringLiteral("chkAdmission"));
    m_sms = new QCheckBox(QStringLiteral("Send SMS"), collection);
    m_sms->setObjectName(QStringLiteral("chkSMS"));
    m_printDirectly = new QCheckBox(QStringLiteral("Print Directly"), collection);
    m_printDirectly->setObjectName(QStringLiteral("chkPrintDirectly"));

    m_save = new QPushButton(QStringLiteral("Save "), collection);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    // Enter on the focused button posts: the counter's keyboard flow ends here
    m_save->setAutoDefault(true);
    auto *clearButton = new QPushButton(QStringLiteral("Clear"), collection);
    clearButton->setObjectName(QStringLiteral("cmdClear"));
    auto *close = new QPushButton(QStringLiteral("Close"), collection);
    close->setObjectName(QStringLiteral("cmdClose"));
    m_update = new QPushButton(QStringLiteral("Update"), collection);
    m_update->setObjectName(QStringLiteral("cmdUpdate"));
    connect(m_save, &QPushButton::clicked, this, &FeeAdjForm::save);
    connect(m_update, &QPushButton::clicked, this, &FeeAdjForm::update);
    connect(clearButton, &QPushButton::clicked, this, &FeeAdjForm::clearForm);
    connect(close, &QPushButton::clicked, this, [this] { window()->close(); });

    connect(m_receiptNo, &QLineEdit::returnPressed, m_amount, [this] {
        m_amount->setFocus();
        m_amount->selectAll();
    });
    connect(m_amount, &QLineEdit::returnPressed, m_save, [this] { m_save->setFocus(); });

    auto *checks = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_asAdmission), static_cast<QWidget *>(m_sms),
                       static_cast<QWidget *>(m_printDirectly)})
        checks->addWidget(w);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_save, clearButton, close, m_update})
        buttons->addWidget(b);
    auto *receipts = new QGroupBox(QStringLiteral("Receipts"), collection);
    auto *receiptsLayout = new QGridLayout(receipts);
    int option = 0;
    for (auto [name, caption] : {std::pair{"optFeeReceipt", "Fee Receipt"},
                                 {"optReceiptShort", "Fee Reciept Short"},
                                 {"optPrevious", "Print Previous Record"},
                                 {"optDetails", "Fee Details Report"},
                                 {"optRegister", "Student Fee Register"},
                                 {"optSibling", "Sibling Receipt"},
                                 {"optAdmission", "Admission Receipt"}}) {
        auto *o = new QRadioButton(QString::fromLatin1(caption), receipts);
        o->setObjectName(QString::fromLatin1(name));
        receiptsLayout->addWidget(o, option / 4, option % 4);
        m_reportOptions << o;
        ++option;
    }
    m_reportOptions.first()->setChecked(true);
    m_report = new QPushButton(QStringLiteral("Report"), receipts);
    m_report->setObjectName(QStringLiteral("cmdReport"));
    connect(m_report, &QPushButton::clicked, this, &FeeAdjForm::report);
    receiptsLayout->addWidget(m_report, 1, 3);

    auto *collectionLayout = new QVBoxLayout(collection);
    collectionLayout->addLayout(heads);
    collectionLayout->addLayout(totals);
    collectionLayout->addLayout(checks);
    collectionLayout->addLayout(buttons);
    collectionLayout->addWidget(receipts);
    tabs->addTab(collection, QStringLiteral("Fee Collection"));

    // sibling fee collection tab
    auto *sibling = new QWidget(tabs);
    m_groupLabel = namedLabel("lblSBGID", sibling, zero);
    m_sibBalance = namedLabel("lblSibBalance", sibling, zero);
    m_sibNet = namedLabel("lblSibNet", sibling, zero);
    m_sibFee = new QStandardItemModel(this);
    auto *sibFeeView = new QTableView(sibling);
    sibFeeView->setObjectName(QStringLiteral("grdSibFee"));
    sibFeeView->setModel(m_sibFee);
    m_sibReceived = numberBox("txtSibReceived", sibling);
    connect(m_sibReceived, &QLineEdit::textChanged, this, &FeeAdjForm::spreadSiblingPayment);
    m_sibReceiptNo = numberBox("txtSibRecNo", sibling);
    m_sibDate = dateBox("dtpSibDate", sibling);
    m_sibSave = new QPushButton(QStringLiteral("Save "), sibling);
    m_sibSave->setObjectName(QStringLiteral("cmdSibSave"));
    m_sibSave->setAutoDefault(true);
    connect(m_sibSave, &QPushButton::clicked, this, &FeeAdjForm::saveSiblings);
    EnterToTab(m_sibReceived);
    EnterToTab(m_sibReceiptNo);
    auto *sibGrid = new QGridLayout;
    addCaptioned(sibGrid, sibling,
                 {{"Sibling Group ID:", m_groupLabel, 0, 0},
                  {"TOTAL BALANCE:", m_sibBalance, 1, 0},
                  {"RECEIVED AMOUNT:", m_sibReceived, 2, 0},
                  {"NET BALANCE:", m_sibNet, 3, 0},
                  {"Receipt #", m_sibReceiptNo, 1, 2},
                  {"Date:", m_sibDate, 2, 2}});
    sibGrid->addWidget(m_sibSave, 3, 3);
    auto *sibPrint = new QPushButton(QStringLiteral("Print Receipt"), sibling);
    sibPrint->setObjectName(QStringLiteral("cmdSibPrint"));
    connect(sibPrint, &QPushButton::clicked, this, [this] {
        if (collectionAllows(session(), messages(), this, Access::Right::View,
                             Access::NoViewSection))
            printDetail(siblingReceiptRequest());
    });
    sibGrid->addWidget(sibPrint, 4, 3);
    auto *siblingLayout = new QVBoxLayout(sibling);
    siblingLayout->addWidget(sibFeeView, 1);
    siblingLayout->addLayout(sibGrid);
    QWidget::setTabOrder(m_sibReceived, m_sibReceiptNo);
    QWidget::setTabOrder(m_sibReceiptNo, m_sibSave);
    tabs->addTab(sibling, QStringLiteral("Sibling Fee Collection"));

    // fee details tab
    auto *details = new QWidget(tabs);
    m_monthsGrid = new QStandardItemModel(this);
    m_receiptsGrid = new QStandardItemModel(this);
    m_showAll = new QCheckBox(QStringLiteral("Show All"), details);
    m_showAll->setObjectName(QStringLiteral("chkShowAll"));
    connect(m_showAll, &QCheckBox::toggled, this, &FeeAdjForm::fillGrids);
    auto *detailsLayout = new QVBoxLayout(details);
    detailsLayout->addWidget(new QLabel(QStringLiteral(" Previous Record"), details));
    detailsLayout->addWidget(m_showAll);
    auto *monthsView = gridView(m_monthsGrid, "grdMonths", details);
    auto *receiptsView = gridView(m_receiptsGrid, "grdReceipts", details);
    connect(monthsView, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { printDetail(monthReportRequest(i.row())); });
    connect(receiptsView, &QTableView::doubleClicked, this,
            [this](const QModelIndex &i) { printDetail(receiptReportRequest(i.row())); });
    detailsLayout->addWidget(monthsView);
    detailsLayout->addWidget(new QLabel(
        QStringLiteral("To view a month details please double click the record."), details));
    detailsLayout->addWidget(new QLabel(QStringLiteral(" Detail Receipt Record"), details));
    detailsLayout->addWidget(receiptsView);
    detailsLayout->addWidget(new QLabel(QStringLiteral("Double click to view Receipt"), details));
    tabs->addTab(details, QStringLiteral("Fee Details"));
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        const qint64 id = m_stidBox->text().trimmed().toLongLong();
        if (id)
            loadStudent(id);
    });

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Month:"), this));
    top->addWidget(m_monthLabel);
    top->addWidget(m_dueLabel);
    top->addStretch();
    top->addWidget(m_searchBox);
    top->addWidget(m_byName);
    top->addWidget(byFather);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results);
    layout->addWidget(info);
    layout->addWidget(tabs, 1);

    QWidget::setTabOrder(m_stidBox, m_receiptNo);
    QWidget::setTabOrder(m_receiptNo, m_amount);
    QWidget::setTabOrder(m_amount, m_save);

    try {
        InstitutionInfo options(db());
        m_printDirectly->setChecked(options.printReceiptDirectly());
        m_sms->setChecked(options.smsOnFeeReceipt());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    // both switches are stored at once, where the Options form keeps them too
    auto store = [this](void (InstitutionInfo::*setter)(bool), bool on) {
        try {
            InstitutionInfo options(db());
            (options.*setter)(on);
        } catch (const DbError &e) {
            messages().error(this, QStringLiteral("Fee"), e.message());
        }
    };
    connect(m_printDirectly, &QCheckBox::toggled, this,
            [store](bool on) { store(&InstitutionInfo::setPrintReceiptDirectly, on); });
    connect(m_sms, &QCheckBox::toggled, this,
            [store](bool on) { store(&InstitutionInfo::setSmsOnFeeReceipt, on); });
    activate({});
}

void FeeAdjForm::activate(const QVariantMap &args)
{
    try {
        db().exec(QStringLiteral("UPDATE MonthFee SET SchSession = ? WHERE SchSession IS NULL"),
                  {session().CurSession});
        db().exec(QStringLiteral("UPDATE MonthFee SET HostelFee = 0 WHERE HostelFee IS NULL"));
        db().exec(QStringLiteral("UPDATE MonthFee SET DiscRem = '..' WHERE DiscRem IS NULL"));
        db().exec(QStringLiteral("UPDATE MonthFee SET StatF = 0 WHERE StatF IS NULL"));
        const QString open = LookupValue(db(), QStringLiteral("FeeMonthCrt"),
                                         QStringLiteral("Mont"), QStringLiteral("Clos = 0"))
                                 .toString();
        const QDate due = LookupValue(db(), QStringLiteral("FeeMonthCrt"), QStringLiteral("DDate"),
                                      QStringLiteral("Clos = 0"))
                              .toDate();
        m_monthLabel->setText(open);
        m_dueLabel->setText(QStringLiteral("Due Date :     ") +
                            due.toString(QStringLiteral("dd-MMM-yyyy")));
        if (due.isValid())
            session().FeeDueDate = due;
        qint64 stid = args.value(QStringLiteral("stid")).toLongLong();
        if (stid == 0)
            stid = db().scalar(QStringLiteral("SELECT STID FROM Student WHERE ACT = 1 ORDER BY "
                                              "SNO DESC, STID DESC LIMIT 1"))
                       .toLongLong();
        clearForm();
        m_stidBox->setText(stid ? QString::number(stid) : QString());
        m_date->setDate(session().today());
        m_sibDate->setDate(session().today());
        if (stid)
            loadStudent(stid);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeAdjForm::studentIdEntered()
{
    const QString text = m_stidBox->text().trimmed();
    try {
        const qint64 matches = CountRecords(
            db(), QStringLiteral("Student"), QStringLiteral("(STID = ? OR Name LIKE ?)"),
            {text.toLongLong(), QStringLiteral("%") + text + QStringLiteral("%")});
        if (matches == 1)
            loadStudent(text.toLongLong());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    m_receiptNo->setFocus();
    m_receiptNo->selectAll();
}

void FeeAdjForm::clearForm()
{
    for (QLineEdit *box : m_heads)
        box->clear();
    m_prev->clear();
    m_remark->clear();
    m_receiptList->clear();
    for (QLabel *l : {m_name, m_fname, m_class, m_section, m_contact, m_status})
        l->clear();
    m_receiptNo->setText(QStringLiteral("0"));
    m_amount->setText(QStringLiteral("0"));
    m_siblings->clear();
    m_sibFee->clear();
    m_group = 0;
    m_groupLabel->setText(QStringLiteral("0"));
    m_sibReceived->setText(QStringLiteral("0"));
    m_sibBalance->setText(QStringLiteral("0"));
    m_monthsGrid->clear();
    m_receiptsGrid->clear();
    m_sibTotal->clear();
    m_sibCount->clear();
    m_stid = 0;
    m_rec = 0;
    m_hasRecord = false;
    recomputeTotals();
    applyRights();
}

bool FeeAdjForm::loadStudent(qint64 stid)
{
    try {
        RecomputeStudentFees(db(), stid);
        SqlQuery q(db(), QStringLiteral("SELECT Name, FName, ClassID, SecID, ACT, CellNo, Contact "
                                        "FROM Student WHERE STID = ?"));
        q.exec({stid});
        if (!q.next()) {
            const QString keep = m_stidBox->text();
            clearForm();
            m_stidBox->setText(keep);
            return false;
        }
        const QString previousMonth = m_month;
        clearForm();
        m_stid = stid;
        m_stidBox->setText(QString::number(stid));
        m_name->setText(q.value(0).toString());
        m_fname->setText(q.value(1).toString());
        m_class->setText(LookupValue(db(), QStringLiteral("Classes"), QStringLiteral("Name"),
                                     QStringLiteral("ClassID = ?"), {q.value(2)})
                             .toString());
        m_section->setText(LookupValue(db(), QStringLiteral("Sect"), QStringLiteral("NAME"),
                                       QStringLiteral("SecID = ?"), {q.value(3)})
                               .toString());
        const QString cell = q.value(5).toString();
        m_contact->setText(cell.isEmpty() ? q.value(6).toString() : cell);
        m_status->setText(q.value(4).toInt() == 0 ? QStringLiteral("Non Active")
                                                  : QStringLiteral("Active"));

        RecalcFee(db(), stid);
        const QString month = Payments::collectionMonth(db(), session(), stid);
        m_month = month.isEmpty() ? previousMonth : month;
        if (const auto record = Payments::loadRecord(db(), stid, m_month)) {
            m_hasRecord = true;
            for (QLineEdit *box : m_heads) {
                const QString col = columnOf(box);
                qint64 v = record->heads.value(col);
                if (col == QLatin1String("LtFine"))
                    v = record->ltFine;
                else if (col == QLatin1String("Disc"))
                    v = record->disc;
                box->setText(QString::number(v));
            }
            m_prev->setText(QString::number(record->prev));
            m_rec = record->rec;
            m_remark->setText(record->discRemark == QLatin1String("..") ? QString()
                                                                        : record->discRemark);
            QStringList nos;
            for (qint64 n : record->receiptNos)
                nos << QString::number(n);
            m_receiptList->setText(nos.isEmpty() ? QStringLiteral("0")
                                                 : nos.join(QStringLiteral(", ")));
        }
        m_received->setText(QString::number(m_rec));
        const bool taken = Payments::admissionFeeTaken(db(), session(), stid);
        m_asAdmission->setEnabled(!taken);
        m_asAdmission->setChecked(taken);
        m_reportOptions.last()->setEnabled(taken);
        m_amount->setText(QStringLiteral("0"));
        m_receiptNo->setText(QStringLiteral("0"));
        recomputeTotals();
        fillGrids();
        fillSiblings();
    } catch (const Refusal &e) {
        messages().error(this, titleOf(e, QStringLiteral("Fee")), e.text);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
    applyRights();
    return m_stid != 0;
}

qint64 FeeAdjForm::box(const QString &column) const
{
    for (QLineEdit *b : m_heads)
        if (columnOf(b) == column)
            return b->text().toLongLong();
    return 0;
}

void FeeAdjForm::recomputeTotals()
{
    qint64 net = m_prev->text().toLongLong();
    for (QLineEdit *b : m_heads)
        net +=
            columnOf(b) == QLatin1String("Disc") ? -b->text().toLongLong() : b->text().toLongLong();
    const qint64 balance = net - m_rec;
    m_netTotal->setText(QString::number(net));
    m_netBalance->setText(QString::number(balance));
    m_netBalance2->setText(QString::number(balance));
    m_balance->setText(QString::number(balance - m_amount->text().toLongLong()));
    m_remark->setVisible(box(QStringLiteral("Disc")) > 0);
}

void FeeAdjForm::fillGrids()
{
    if (m_stid == 0)
        return;
    // the first serial of the student's last `count` rows of table
    const auto lastRows = [this](const QString &table, qint64 count) {
        return PeekNextSerial(db(), table, QStringLiteral("SNO"), QStringLiteral("STID = ?"),
                              {m_stid}) -
               count;
    };
    try {
        const qint64 lastMonths = lastRows(QStringLiteral("MonthFee"), 12);
        FillGrid(db(),
                 QStringLiteral("SELECT SNO, FRecpt AS RNO, Mont, Total, Prev, Rec, Bal FROM "
                                "MonthFee WHERE STID = ? AND SNO >= ? ORDER BY SNO"),
                 {m_stid, m_showAll->isChecked() ? 0 : lastMonths}, m_monthsGrid);
        FillGrid(db(),
                 QStringLiteral("SELECT SNO, RecNo AS RNO, Dat, Mont, Gtotal, Rec, Bal FROM "
                                "RecDetail WHERE STID = ? AND SNO >= ? ORDER BY SNO"),
                 {m_stid, lastRows(QStringLiteral("RecDetail"), 40)}, m_receiptsGrid);
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeAdjForm::fillSiblings()
{
    m_siblings->clear();
    m_siblings->setHorizontalHeaderLabels({QStringLiteral("STID"), QStringLiteral("Name"),
                                           QStringLiteral("Class"), QStringLiteral("Balance")});
    const qint64 group = Payments::siblingGroupOf(db(), m_stid);
    qint64 sum = 0;
    int count = 0;
    if (group != 0) {
        for (const SiblingMember &m : Payments::siblingMembers(db(), session(), group)) {
            m_siblings->appendRow({new QStandardItem(QString::number(m.stid)),
                                   new QStandardItem(m.name), new QStandardItem(m.className),
                                   new QStandardItem(QString::number(m.balance))});
            sum += m.balance;
            ++count;
        }
    }
    m_sibTotal->setText(QStringLiteral("Sibling Total Fee : %1").arg(sum));
    m_sibCount->setText(QStringLiteral("( %1 )").arg(count));
    m_group = group;
    fillSiblingTab();
}

void FeeAdjForm::fillSiblingTab()
{
    m_groupLabel->setText(QString::number(m_group));
    m_sibFee->clear();
    m_sibFee->setHorizontalHeaderLabels({QStringLiteral("STID"), QStringLiteral("Name"),
                                         QStringLiteral("Class"), QStringLiteral("Balance"),
                                         QStringLiteral("Received")});
    qint64 total = 0;
    if (m_group != 0) {
        for (const SiblingMember &m : Payments::siblingMembers(db(), session(), m_group)) {
            QList<QStandardItem *> row{new QStandardItem(QString::number(m.stid)),
                                       new QStandardItem(m.name), new QStandardItem(m.className),
                                       new QStandardItem(QString::number(m.balance)),
                                       new QStandardItem(QStringLiteral("0"))};
            for (int c = 0; c < 4; ++c)
                row[c]->setEditable(false);
            m_sibFee->appendRow(row);
            total += m.balance;
        }
    }
    m_sibBalance->setText(QString::number(total));
    {
        const QSignalBlocker block(m_sibReceived);
        m_sibReceived->setText(QStringLiteral("0"));
    }
    m_sibNet->setText(QString::number(total));
}

void FeeAdjForm::spreadSiblingPayment()
{
    const qint64 received = m_sibReceived->text().toLongLong();
    QList<qint64> balances;
    for (int r = 0; r < m_sibFee->rowCount(); ++r)
        balances << m_sibFee->item(r, 3)->text().toLongLong();
    const QList<qint64> shares = Payments::spreadSiblingPayment(balances, received);
    for (int r = 0; r < m_sibFee->rowCount() && r < shares.size(); ++r)
        m_sibFee->item(r, 4)->setText(QString::number(shares.at(r)));
    m_sibNet->setText(QString::number(m_sibBalance->text().toLongLong() - received));
}

void FeeAdjForm::saveSiblings()
{
    if (!collectionAllows(session(), messages(), this, Access::Right::Save, Access::NoSave))
        return;
    SiblingPaymentRequest req;
    req.sbgid = m_group;
    req.receiptNo = m_sibReceiptNo->text().toLongLong();
    req.date = m_sibDate->date();
    qint64 sum = 0;
    for (int r = 0; r < m_sibFee->rowCount(); ++r) {
        const qint64 amount = m_sibFee->item(r, 4)->text().toLongLong();
        req.shares << SiblingShare{m_sibFee->item(r, 0)->text().toLongLong(), amount};
        sum += qMax<qint64>(amount, 0);
    }
    if (!confirmReceipt(messages(), this, m_group != 0 && sum > 0, m_sibReceived))
        return;
    SiblingPaymentResult result;
    if (!runWrite(messages(), this, QStringLiteral("Save"),
                  [&] { result = Payments::paySiblings(db(), session(), req); }))
        return;
    warnReusedReceipt(messages(), this, result.duplicateReceiptNo, req.receiptNo);
    loadStudent(m_stid);
    messages().information(this, QStringLiteral("Save"), QStringLiteral("Records Saved."));
}

void FeeAdjForm::applyRights()
{
    const bool canSave = Access::has(session(), FeeCollectionSection, Access::Right::Save);
    m_save->setEnabled(m_stid != 0 && (canSave || m_rec == 0));
    m_update->setEnabled(m_stid != 0 && m_hasRecord);
    m_sibSave->setEnabled(m_sibFee->rowCount() > 0 && (canSave || m_rec == 0) &&
                          m_balance->text().toLongLong() > 0);
    m_sibReceived->setEnabled(m_sibFee->rowCount() > 0);
    const bool editHeads = Access::has(session(), FeeCreationSection, Access::Right::Edit);
    for (QLineEdit *b : m_heads)
        b->setReadOnly(!editHeads);
    m_date->setEnabled(Access::has(session(), FeeCollectionSection, Access::Right::Edit));
    m_report->setEnabled(m_stid != 0 &&
                         Access::has(session(), FeeCollectionSection, Access::Right::View));
}

void FeeAdjForm::step(bool forward)
{
    try {
        const QVariant next = db().scalar(
            forward ? QStringLiteral("SELECT STID FROM Student WHERE ACT = 1 AND SNO > (SELECT "
                                     "SNO FROM Student WHERE STID = ?) ORDER BY SNO LIMIT 1")
                    : QStringLiteral("SELECT STID FROM Student WHERE ACT = 1 AND SNO < (SELECT "
                                     "SNO FROM Student WHERE STID = ?) ORDER BY SNO DESC LIMIT 1"),
            {m_stidBox->text().trimmed().toLongLong()});
        if (!next.isNull())
            loadStudent(next.toLongLong());
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
    }
}

void FeeAdjForm::save()
{
    if (!collectionAllows(session(), messages(), this, Access::Right::Save, Access::NoSave))
        return;
    const qint64 amount = m_amount->text().toLongLong();
    if (!confirmReceipt(messages(), this, amount > 0, m_amount))
        return;
    const qint64 stid = m_stidBox->text().trimmed().toLongLong();
    PaymentRequest req;
    req.stid = stid;
    req.amount = amount;
    req.receiptNo = m_receiptNo->text().toLongLong();
    req.date = m_date->date();
    req.month = stid == m_stid ? m_month : QString();
    req.asAdmissionFee = m_asAdmission->isEnabled() && m_asAdmission->isChecked();
    if (m_hasRecord && stid == m_stid)
        req.edits = HeadEdits{box(QStringLiteral("OtherF")), box(QStringLiteral("StatF")),
                              box(QStringLiteral("LtFine")), box(QStringLiteral("Disc")),
                              m_remark->text().trimmed()};
    PaymentResult result;
    const bool paid = runWrite(
        messages(), this, QStringLiteral("Save"),
        [&] { result = Payments::pay(db(), session(), req); },
        [this](const Refusal &e) {
            if (e.title == QLatin1String("Student"))
                m_stidBox->setFocus();
        });
    if (!paid)
        return;
    warnReusedReceipt(messages(), this, result.duplicateReceiptNo, req.receiptNo);
    const QString balanceAfter = m_balance->text();
    loadStudent(stid);
    m_save->setEnabled(false);
    if (m_sms->isChecked())
        sendSms(stid, amount, balanceAfter);
    messages().information(this, QStringLiteral("Save"), QStringLiteral("Records Saved."));
    m_stidBox->setFocus();
    m_stidBox->selectAll();
}

void FeeAdjForm::update()
{
    if (!collectionAllows(session(), messages(), this, Access::Right::Edit, Access::NoSave))
        return;
    const qint64 stid = m_stid;
    try {
        if (stid == 0 || CountRecords(db(), QStringLiteral("Student"),
                                      QStringLiteral("STID = ? AND ACT = 1"), {stid}) == 0) {
            messages().error(this, QStringLiteral("Student"),
                             QStringLiteral("The student is not on roll. Can not save."));
            return;
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    QString remark = m_remark->text().trimmed();
    if (box(QStringLiteral("Disc")) <= 0) {
        remark = QStringLiteral("..");
    } else if (remark.size() < 3) {
        messages().information(this, QStringLiteral("Discount"),
                               QStringLiteral("Enter a valid Reason for discount Please."));
        m_remark->setFocus();
        return;
    }
    if (!messages().question(this, QStringLiteral("Editing"), SaveQuestion))
        return;
    FeeCorrection c;
    c.stid = stid;
    c.month = m_month;
    for (const QString &col : FeeHeads::correctableColumns())
        c.values.insert(col, box(col));
    c.discRemark = remark;
    if (!runWrite(messages(), this, QStringLiteral("Update"),
                  [&] { Payments::correct(db(), session(), c); }))
        return;
    loadStudent(stid);
    messages().information(this, QStringLiteral("Update"), QStringLiteral("Record updated."));
}

namespace {
// The receipt's columns over Student (s), MonthFee (m), Classes (c), Sect (t), SessionFee (f).
QString feeReceiptSql(bool code17, int members)
{
    QStringList cols{
        QStringLiteral("s.Name"),
        QStringLiteral("s.FName"),
        QStringLiteral("s.STID"),
        QStringLiteral("c.Name || '-' || t.NAME AS Clas"),
        QStringLiteral("m.RegFT + m.PromotFT AS adm"),
        QStringLiteral("m.RegFc || '  ' || m.Promotc AS COnTx"),
        QStringLiteral("m.RegFCT + m.PromotCT AS ConT"),
        QStringLiteral("m.RegF + m.PromotF AS FT"),
        QStringLiteral("m.TutionFT"),
        QStringLiteral("m.TutionC"),
        QStringLiteral("m.TutionCT"),
        QStringLiteral("m.TutionF"),
        QStringLiteral("m.TransFT"),
        QStringLiteral("m.TransC"),
        QStringLiteral("m.TransCT"),
        QStringLiteral("m.TransF"),
        QStringLiteral("m.HostelFT + m.HostelAdT + m.HostelPT AS HTF"),
        QStringLiteral("'' AS FC"),
        QStringLiteral("m.HostelCT + m.HostelAdCT + m.HostelPCT AS CT"),
        QStringLiteral("m.HostelFee + m.HostelAdm + m.HostelProm AS HFT2"),
        code17 ? QStringLiteral("m.ExamFT + m.SecurityF + m.SportF + m.EventFT + m.CompFT + "
                                "m.StatF + m.OtherFT - m.Disc + m.BISERegFee + m.Fine + m.LtFine "
                                "AS OTHF")
               : QStringLiteral("m.ExamF + m.SecurityF + m.SportF + m.EventFT + m.CompFT + "
                                "m.StatF + m.OtherFT - m.Disc + m.BISERegFee + m.Fine AS OTHF"),
        QStringLiteral("'' AS CTx"),
        QStringLiteral("m.ExamCT + m.EventCT + m.CompCT + m.OtherCT AS CtL"),
        code17 ? QStringLiteral("m.ExamF + m.BISERegFee + m.SecurityF + m.SportF + m.EventF + "
                                "m.CompF + m.OtherF - m.Disc + m.Fine AS OFT")
               : QStringLiteral("m.ExamF + m.BISERegFee + m.SecurityF + m.SportF + m.StatF + "
                                "m.EventF + m.CompF + m.OtherF - m.Disc + m.Fine AS OFT"),
        QStringLiteral("m.Prev"),
        QStringLiteral("m.Prev AS Prev2"),
        QStringLiteral("m.RegFT + m.PromotFT + m.TutionFT + m.TransFT + m.ExamFT + m.SecurityF + "
                       "m.SportF + m.EventFT + m.CompFT + m.StatF + m.OtherFT + m.HostelFT + "
                       "m.HostelAdT + m.HostelPT + m.BISERegFee + m.Fine - m.Disc + m.Prev AS GFT"),
        QStringLiteral("m.RegFCT + m.PromotCT + m.TutionCT + m.TransCT + m.ExamCT + m.EventCT + "
                       "m.CompCT + m.OtherCT + m.HostelCT + m.HostelAdCT + m.HostelPCT AS GCT"),
    };
    const QString gttl = QStringLiteral(
        "m.RegF + m.PromotF + m.TutionF + m.TransF + m.ExamF + m.SecurityF + m.SportF + m.EventF + "
        "m.CompF + m.StatF + m.HostelFee + m.HostelAdm + m.HostelProm + m.BISERegFee + m.OtherF - "
        "m.Disc + m.Fine + m.Prev");
    cols << gttl + QStringLiteral(" AS GTTL") << gttl + QStringLiteral(" AS GTTL2")
         << QStringLiteral("s.Name AS Name2") << QStringLiteral("s.STID AS STID2")
         << QStringLiteral("s.FName AS FName2")
         << QStringLiteral("c.Name || '-' || t.NAME AS Clas2")
         << gttl + QStringLiteral(" AS GTTL3");
    // the session summary, April to March
    for (int i = 0; i < 12; ++i) {
        const QString mon = Month::shortName((i + 3) % 12 + 1);
        for (const char *part : {"F", "R", "B"})
            cols << QStringLiteral("f.") + mon + QLatin1String(part);
    }
    cols << QStringLiteral("m.Rec") << QStringLiteral("m.Rec AS Rec2") << QStringLiteral("m.Bal")
         << QStringLiteral("m.Bal AS Bal2");
    if (code17)
        cols << QStringLiteral("m.Bal * ? + m.Bal AS AFTDD")
             << QStringLiteral("m.Bal * ? + m.Bal AS AFTDD2");
    QStringList ids;
    for (int i = 0; i < members; ++i)
        ids << QStringLiteral("?");
    return QStringLiteral("SELECT %1 FROM Student s INNER JOIN Classes c ON c.ClassID = s.ClassID "
                          "INNER JOIN Sect t ON t.SecID = s.SecID INNER JOIN MonthFee m ON "
                          "m.STID = s.STID INNER JOIN SessionFee f ON f.STID = s.STID WHERE "
                          "m.Mont = ? AND s.STID IN (%2) AND f.SchSession = ?%3 ORDER BY s.STID")
        .arg(cols.join(QStringLiteral(", ")), ids.join(QStringLiteral(", ")),
             code17 ? QStringLiteral(" AND s.ACT = 1") : QString());
}
} // namespace

std::optional<ReportRequest> FeeAdjForm::reportRequest() const
{
    if (m_stid == 0)
        return std::nullopt;
    int chosen = 0;
    for (int i = 0; i < m_reportOptions.size(); ++i)
        if (m_reportOptions.at(i)->isChecked())
            chosen = i;
    const QString cur = session().CurSession;
    const QString who =
        QStringLiteral("STID : %1  %2  S/O %3,  %4-%5")
            .arg(m_stid)
            .arg(m_name->text(), m_fname->text(), m_class->text(), m_section->text());
    ReportRequest r;
    switch (chosen) {
    case 0:
    case 5: {
        QVariantList ids{m_stid};
        if (chosen == 5)
            for (int row = 0; row < m_siblings->rowCount(); ++row) {
                const qint64 id = m_siblings->index(row, 0).data().toLongLong();
                if (id != m_stid)
                    ids << id;
            }
        r.labels.insert(QStringLiteral("LbDueDate"),
                        QStringLiteral("Due Date : ") +
                            session().FeeDueDate.toString(QStringLiteral("dd-MMM-yyyy")));
        r.labels.insert(QStringLiteral("LbFeeMonth"),
                        QStringLiteral("Fee for the month : ") + m_month);
        r.labels.insert(QStringLiteral("LbMonth"), QStringLiteral("Month : ") + m_month);
        const int code = session().SchoolCode;
        const bool code17 = code == SchoolCodes::Receipt17;
        r.layout = code17                           ? QStringLiteral("rptFeeReceipt17")
                   : code == SchoolCodes::Receipt11 ? QStringLiteral("rptFeeReceipt11")
                                                    : QStringLiteral("rptFeeReceipt1");
        r.sql = feeReceiptSql(code17, int(ids.size()));
        r.binds << m_month << ids << cur;
        if (code17) {
            const double p = LookupValue(db(), QStringLiteral("Info"), QStringLiteral("Valu2"),
                                         QStringLiteral("SNO = 10"))
                                 .toDouble() /
                             100.0;
            r.binds.prepend(p);
            r.binds.prepend(p);
        }
        break;
    }
    case 1:
        r.layout = QStringLiteral("rptReceiptA4");
        r.sql = QStringLiteral("SELECT Mont, StID, SName, RegNo, Dat, CName, Prev, Total, GTotal, "
                               "Rec, Bal FROM QFeeReceipt WHERE Mont = ? AND StID = ?");
        r.binds = {m_month, m_stid};
        break;
    case 2:
        r.layout = QStringLiteral("rptStFee");
        r.sql = QStringLiteral("SELECT SNO, Mont, Total, Prev, Total + Prev AS GTotal, Rec, Bal, "
                               "FRecpt FROM MonthFee WHERE STID = ? AND SchSession = ? ORDER BY "
                               "SNO");
        r.binds = {m_stid, cur};
        r.labels.insert(QStringLiteral("LbStudent"), who);
        break;
    case 3:
        if (m_receiptsGrid->rowCount() == 0)
            return std::nullopt;
        r.layout = QStringLiteral("rptREcDetail");
        r.sql = QStringLiteral("SELECT SNO, RecNo, Mont, Dat, GTotal, Rec, Bal FROM RecDetail "
                               "WHERE STID = ? AND SchSession = ? ORDER BY SNO");
        r.binds = {m_stid, cur};
        r.labels.insert(QStringLiteral("LbStudent"), who);
        break;
    case 4:
        r.layout = QStringLiteral("rptFeeRegShort");
        r.sql = QStringLiteral(
            "SELECT Mont, Prev, RegF + PromotF AS ADM, TutionF, TransF, HostelFee + HostelAdm + "
            "HostelProm + SecurityF + BISERegFee + SportF + EventF + CompF + StatF + OtherF - "
            "Disc + Fine + LtFine AS OtherFee, ExamF AS Exam, GTotal, Rec, RecDate, CRNo, Bal "
            "FROM MonthFee WHERE STID = ? AND SchSession = ? ORDER BY MonthNo");
        r.binds = {m_stid, cur};
        r.labels.insert(QStringLiteral("LbSession"), QStringLiteral("SESSION: ") + cur);
        r.labels.insert(QStringLiteral("LbName"), QStringLiteral("NAME : ") + m_name->text());
        r.labels.insert(QStringLiteral("LbFName"), QStringLiteral("F. NAME : ") + m_fname->text());
        r.labels.insert(QStringLiteral("LbClass"),
                        QStringLiteral("CLASS : %1 (%2)").arg(m_class->text(), m_section->text()));
        break;
    case 6:
        if (!m_reportOptions.last()->isEnabled())
            return std::nullopt;
        r.layout = QStringLiteral("rptAdmnRec");
        r.sql = QStringLiteral(
            "SELECT q.StID, q.Name, q.FName, a.SchSession, q.ClassName || ' ( ' || q.SecName || "
            "')' AS CLSec, a.AdmFee, a.AdmDate FROM StdAdmission a INNER JOIN QStudent q ON "
            "a.STID = q.StID WHERE q.StID = ? AND a.SchSession = ?");
        r.binds = {m_stid, cur};
        break;
    }
    return r;
}

void FeeAdjForm::report()
{
    if (collectionAllows(session(), messages(), this, Access::Right::View, Access::NoViewSection))
        output(reportRequest());
}

void FeeAdjForm::setSmsHook(SmsHook hook)
{
    smsHook() = std::move(hook);
}

void FeeAdjForm::sendSms(qint64 stid, qint64 amount, const QString &balance)
{
    try {
        const QString cell = LookupValue(db(), QStringLiteral("Student"), QStringLiteral("CellNo"),
                                         QStringLiteral("STID = ?"), {stid})
                                 .toString();
        if (!cell.startsWith(QLatin1String("03")) || cell.size() != 11) {
            messages().information(
                this, QStringLiteral("SMS"),
                QStringLiteral(
                    "Cell Number is not saved or is not in proper format. SMS cannot be sent."));
            return;
        }
        if (!smsHook())
            return;
        smsHook()(cell, QStringLiteral("From: %1. Fee amount of Rs. %2 is received in account of "
                                       "%3 Class :%4: New Balance=%5")
                            .arg(session().RegTag.toUpper())
                            .arg(amount)
                            .arg(m_name->text().toUpper(), m_class->text(), balance));
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("SMS"), e.message());
    }
}

void FeeAdjForm::search()
{
    const QString text = m_searchBox->text().trimmed();
    const QString column =
        m_byName->isChecked() ? QStringLiteral("Student.Name") : QStringLiteral("Student.FName");
    m_results->clear();
    try {
        SqlQuery q(db(),
                   QStringLiteral("SELECT Student.STID, Student.Name, Student.FName, Classes.Name, "
                                  "Sect.NAME FROM Student INNER JOIN Classes ON Student.ClassID = "
                                  "Classes.ClassID INNER JOIN Sect ON Student.SecID = Sect.SecID "
                                  "WHERE %1 LIKE ? AND Student.ACT = 1 ORDER BY Student.Name")
                       .arg(column));
        q.exec({QStringLiteral("%") + text + QStringLiteral("%")});
        while (q.next()) {
            auto *item = new QListWidgetItem(QStringLiteral("%1  %2  S/O %3  %4 (%5)")
                                                 .arg(q.value(0).toString(), q.value(1).toString(),
                                                      q.value(2).toString(), q.value(3).toString(),
                                                      q.value(4).toString()),
                                             m_results);
            item->setData(Qt::UserRole, q.value(0));
        }
    } catch (const DbError &e) {
        messages().error(this, QStringLiteral("Fee"), e.message());
        return;
    }
    m_results->setVisible(m_results->count() > 0);
    if (m_results->count() > 0) {
        m_results->setCurrentRow(0);
        m_results->setFocus();
    }
}

std::optional<ReportRequest> FeeAdjForm::monthReportRequest(int row) const
{
    // grid columns: running number, SNO, RNO, Mont, ...
    const QString month = m_monthsGrid->index(row, 3).data().toString();
    if (m_stid == 0 || month.isEmpty())
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptmonthFee");
    r.sql = QStringLiteral(
        "SELECT MonthFee.STID, Student.Name, Classes.Name AS ClassName, Sect.NAME AS "
        "SectionName, MonthFee.RegF, MonthFee.PromotF, MonthFee.TutionF, MonthFee.TransF, "
        "MonthFee.ExamF, MonthFee.SportF, MonthFee.EventF, MonthFee.CompF, MonthFee.HostelFee + "
        "MonthFee.HostelAdm + MonthFee.HostelProm AS Hostel, MonthFee.Prev, MonthFee.StatF, "
        "MonthFee.Fine, MonthFee.OtherF + MonthFee.SecurityF + MonthFee.LtFine AS otherF, "
        "MonthFee.Disc, MonthFee.Total, MonthFee.Rec, MonthFee.Bal FROM MonthFee INNER JOIN "
        "Student ON Student.STID = MonthFee.STID INNER JOIN Classes ON Classes.ClassID = "
        "Student.ClassID INNER JOIN Sect ON Sect.SecID = Student.SecID WHERE MonthFee.STID = ? "
        "AND MonthFee.Mont = ? ORDER BY MonthFee.Mont, MonthFee.SNO, MonthFee.STID");
    r.binds = {m_stid, month};
    r.labels.insert(QStringLiteral("LbHeader"),
                    QStringLiteral("Month : %1      Class : %2   Sec: %3")
                        .arg(month, m_class->text(), m_section->text()));
    return r;
}

std::optional<ReportRequest> FeeAdjForm::receiptReportRequest(int row) const
{
    // grid columns: running number, SNO, RNO, Dat, Mont, ...
    const QVariant sno = m_receiptsGrid->index(row, 1).data();
    const QString month = m_receiptsGrid->index(row, 4).data().toString();
    if (m_stid == 0 || !sno.isValid())
        return std::nullopt;
    ReportRequest r;
    r.layout = QStringLiteral("rptCReceipt");
    r.sql = QStringLiteral(
        "SELECT RecDetail.Mont, RecDetail.Dat, RecDetail.RecNo, QStudent.Name, QStudent.FName, "
        "QStudent.ClassName, QStudent.SecName, RecDetail.Gtotal, RecDetail.Rec, RecDetail.Bal, "
        "QStudent.StID FROM QStudent INNER JOIN RecDetail ON QStudent.StID = RecDetail.STID "
        "WHERE QStudent.StID = ? AND RecDetail.SNO = ? AND RecDetail.Mont = ?");
    r.binds = {m_stid, sno.toLongLong(), month};
    return r;
}

void FeeAdjForm::printDetail(const std::optional<ReportRequest> &request)
{
    if (collectionAllows(session(), messages(), this, Access::Right::View,
                         QStringLiteral("You do not have the permission to view this report."),
                         QStringLiteral("Rights?")))
        output(request);
}

void FeeAdjForm::output(const std::optional<ReportRequest> &request)
{
    if (!request)
        return;
    if (m_printDirectly->isChecked())
        PrintReportDirectly(context(), *request, this);
    else
        ShowReport(context(), *request, this);
}

std::optional<ReportRequest> FeeAdjForm::siblingReceiptRequest() const
{
    if (m_group == 0)
        return std::nullopt;
    const QString month = session().CurFeeMonth;
    QDate date = session().today();
    QString receiptNo = m_sibReceiptNo->text();
    try {
        SqlQuery q(db(), QStringLiteral("SELECT r.RecNo, r.Dat FROM RecDetail r INNER JOIN Sibling "
                                        "s ON s.STID = r.STID WHERE s.SBGID = ? AND r.Mont = ? "
                                        "ORDER BY r.Dat DESC, r.SNO DESC"));
        q.exec({m_group, month});
        if (q.next()) {
            receiptNo = q.value(0).toString();
            date = q.value(1).toDate();
        }
    } catch (const DbError &) {
        // the header falls back to today and the typed number
    }
    QStringList members;
    for (int row = 0; row < m_sibFee->rowCount(); ++row)
        members << QStringLiteral("(%1 / %2  Cls. %3 )")
                       .arg(m_sibFee->item(row, 0)->text(), m_sibFee->item(row, 1)->text(),
                            m_sibFee->item(row, 2)->text());
    ReportRequest r;
    r.layout = QStringLiteral("rptFeeRecSb");
    r.sql =
        QStringLiteral("SELECT TTF, Adm, Prom, Trans, Exam, Security, MSCFee, Prev, GTTL, RecF, "
                       "Balance FROM QSibFeeTotal WHERE SBGID = ? AND Mont = ?");
    r.binds = {m_group, month};
    r.labels.insert(QStringLiteral("LbDate"), date.toString(QStringLiteral("dd-MMM-yyyy")));
    r.labels.insert(QStringLiteral("LbRecNo"), receiptNo);
    r.labels.insert(QStringLiteral("LbMonth"), month);
    r.labels.insert(QStringLiteral("LbSession"), session().CurSession);
    r.labels.insert(QStringLiteral("LbMembers"), members.join(QStringLiteral(",  ")));
    return r;
}
