/*
 * Shows and saves one student's concession on the admission form, as one row per fee column that
 * pairs a kind combo with an amount box. Rows are enabled by the concession checkbox and by the
 * transport and hostel flags of the shared AdmissionFeeState, and are re-enabled whenever that
 * state changes. Choosing a kind asks AdmissionFees::concessionAmounts for fresh amounts, unless
 * m_filling shows that load or clear is setting the boxes. The form's own save() does nothing, so
 * a concession is written only by the Save Structure button, through
 * AdmissionFees::saveConcession. An unchecked box is saved as no concession at all.
 */
#include "ConcessionTab.h"
#include "ui_ConcessionTab.h"

#include "AdmissionFeeState.h"

#include "core/Access.h"
#include "core/Session.h"
#include "core/db/DbError.h"
#include "core/db/Transaction.h"
#include "core/gui/AppContext.h"
#include "core/gui/FormKit.h"
#include "core/gui/KeyFilters.h"
#include "core/gui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ConcessionTab::ConcessionTab(AppContext &context, AdmissionFeeState &state, QWidget *parent)
    : AdmissionFeeTab(context, state, parent), m_ui(std::make_unique<Ui::ConcessionTab>())
{
    m_ui->setupUi(this);
    // the Concession amount columns, in the order the office reads them
    static const char *const columns[] = {"RegF",      "PromotF", "TutionF",   "TransF",
                                          "ExamF",     "CompF",   "EventF",    "HostelAdm",
                                          "HostelFee", "Misc",    "HostelProm"};
    // The checkbox switches the whole concession on or off; applyEnabling reads it for every row.
    m_avail = m_ui->chkConcession;
    // Each row finds its widgets by name. For example, "TransF" pairs cmbKindTransF with
    // txtConcTransF.
    for (const char *column : columns) {
        Row r;
        r.column = QString::fromLatin1(column);
        r.kind = findChild<QComboBox *>(QStringLiteral("cmbKind") + r.column);
        r.amount = findChild<QLineEdit *>(QStringLiteral("txtConc") + r.column);
        FormKit::refuseTyping(r.kind);
        initAmountBox(r.amount);
        // Every kind change calls kindChanged, including changes made from code, which is why load
        // and clear set m_filling.
        connect(r.kind, &QComboBox::currentIndexChanged, this, &ConcessionTab::kindChanged);
        m_rows << r;
    }
    m_reason = m_ui->txtReason;
    m_save = m_ui->cmdSaveStructure;
    initSaveButton(m_save);

    connect(m_avail, &QCheckBox::toggled, this, &ConcessionTab::applyEnabling);
    // The transport and hostel flags live in the shared state, so a change made on another tab
    // must re-run the enabling here.
    connect(&m_state, &AdmissionFeeState::changed, this, &ConcessionTab::applyEnabling);
    connect(m_save, &QPushButton::clicked, this, &ConcessionTab::saveStructure);
    // Starts with the concession unchecked, every kind at index 0 and every amount 0, which leaves
    // the rows disabled.
    clear();
}

void ConcessionTab::applyEnabling()
{
    const bool on = m_avail->isChecked();
    for (const Row &r : m_rows) {
        bool enabled = on;
        // TransF also needs transport, and every column starting with "Hostel" (HostelAdm,
        // HostelFee, HostelProm) also needs a hostel. For example, with the box checked and no
        // transport, only TransF stays disabled.
        if (r.column == QLatin1String("TransF"))
            enabled = enabled && m_state.transport;
        else if (r.column.startsWith(QLatin1String("Hostel")))
            enabled = enabled && m_state.hostel;
        r.kind->setEnabled(enabled);
        r.amount->setEnabled(enabled);
    }
    // The reason box depends on the checkbox alone.
    m_reason->setEnabled(on);
}

void ConcessionTab::kindChanged()
{
    // Nothing is computed while load or clear fill the boxes, or when there is no student or the
    // student has no valid class id, because the amounts depend on the class.
    if (m_filling || !m_state.student || !m_state.student->classId.isValid())
        return;
    // Collects every row's kind text and typed amount, keyed by column, so the calculation sees
    // the whole structure and not just the changed row.
    QHash<QString, QString> kinds;
    QHash<QString, qint64> typed;
    for (const Row &r : m_rows) {
        kinds.insert(r.column, r.kind->currentText());
        typed.insert(r.column, amountOf(r.amount));
    }
    try {
        // Uses the student's class and the fare held in the shared state; an empty result leaves
        // the boxes as the user typed them.
        const auto amounts = AdmissionFees::concessionAmounts(
            db(), session(), m_state.student->classId.toLongLong(), m_state.fare, kinds, typed);
        if (!amounts)
            return;
        for (const Row &r : m_rows)
            r.amount->setText(QString::number(amounts->value(r.column)));
    } catch (const DbError &e) {
        m_context.messages.error(this, QStringLiteral("Concession"), e.message());
    }
}

void ConcessionTab::load(const StudentRecord &record)
{
    // Clears first, so a student without a concession shows the checkbox unchecked and every
    // amount at 0.
    clear();
    m_state.student = record;
    std::optional<StudentConcession> c;
    // The database is read only when the record says the student has a concession.
    if (record.concession)
        c = Concessions::load(db(), record.stid);
    if (!c)
        return;
    // Guards the combo changes below, so that stored amounts are not replaced by recomputed ones.
    m_filling = true;
    m_avail->setChecked(true);
    for (const Row &r : m_rows) {
        const ConcessionHead h = c->heads.value(r.column);
        // A head stored with an empty kind is shown as "Non".
        FormKit::selectText(r.kind, h.kind.isEmpty() ? QStringLiteral("Non") : h.kind);
        r.amount->setText(QString::number(h.amount));
    }
    // A null reason is shown as a single space; fromBoxes trims it back to empty.
    m_reason->setText(c->reason.isNull() ? QStringLiteral(" ") : c->reason);
    m_filling = false;
    applyEnabling();
}

void ConcessionTab::clear()
{
    m_filling = true;
    m_avail->setChecked(false);
    for (const Row &r : m_rows) {
        r.kind->setCurrentIndex(0);
        r.amount->setText(QStringLiteral("0"));
    }
    m_reason->clear();
    m_filling = false;
    applyEnabling();
}

StudentConcession ConcessionTab::fromBoxes() const
{
    StudentConcession c;
    // Uses stid 0 when no student is loaded.
    c.stid = m_state.student ? m_state.student->stid : 0;
    for (const Row &r : m_rows)
        c.heads.insert(r.column, ConcessionHead{r.kind->currentText(), amountOf(r.amount)});
    // Trimming turns a reason made only of spaces into an empty one.
    c.reason = m_reason->text().trimmed();
    return c;
}

void ConcessionTab::saveStructure()
{
    // Needs a passing mayWrite(false) and a loaded student.
    if (!mayWrite(false) || !m_state.student)
        return;
    QList<QLineEdit *> amounts;
    for (const Row &r : std::as_const(m_rows))
        amounts << r.amount;
    // Amounts are checked only when the concession is on; an unchecked concession saves nothing
    // from the boxes.
    if (m_avail->isChecked() && !amountsTaken(QStringLiteral("Concession"), amounts))
        return;
    const qint64 stid = m_state.student->stid;
    // Stays empty while unchecked, and saveConcession receives that empty value as no concession.
    std::optional<StudentConcession> c;
    if (m_avail->isChecked())
        c = fromBoxes();
    const bool ok = run(QStringLiteral("Concession"), [&] {
        return AdmissionFees::saveConcession(db(), session(), stid, m_state.hostel, c);
    });
    // Keeps the record's concession flag in step with what was saved, so the next load reads the
    // concession or skips it.
    if (ok)
        m_state.student->concession = c.has_value();
    else if (c && c->reason.isEmpty())
        m_reason->setFocus();
}

ConcessionTab::~ConcessionTab() = default;
