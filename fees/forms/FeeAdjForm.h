#pragma once

#include "core/Refusal.h"
#include "core/gui/ChildForm.h"
#include "core/report/ReportRequest.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class CounterDesk;
struct CounterStudent;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;

namespace Ui {
class FeeAdjForm;
}

// frmFeeAdj: the fee counter. Looks up a student, shows the month's record, takes payments
// and corrections. The rules are CounterDesk's; this class only wires the window to them.
class FeeAdjForm : public ChildForm
{
    Q_OBJECT
public:
    explicit FeeAdjForm(AppContext &context, QWidget *parent = nullptr);
    ~FeeAdjForm() override;

    void activate(const QVariantMap &args) override;
    // An amount typed and not yet saved, or a head changed and not updated.
    bool hasUnsavedChanges() const override;

    // Loads the student as Enter in "Student ID:" does; false when there is none.
    bool loadStudent(qint64 stid);
    void save();
    void update();
    // "Save " of the sibling tab: one receipt spread over the group's members.
    void saveSiblings();
    void clearForm();

    // Fills the search result list ("Student Name" or "Father Name" option).
    void search();

    // What "Report" prints for the chosen receipt option; nothing when there is nothing to
    // print (no student, no receipt, no admission row).
    std::optional<ReportRequest> reportRequest() const;
    void report();
    // The month statement and the single receipt the Fee Details grids print on double-click.
    std::optional<ReportRequest> monthReportRequest(int row) const;
    std::optional<ReportRequest> receiptReportRequest(int row) const;
    // "Print Receipt" of the sibling tab; nothing without a group.
    std::optional<ReportRequest> siblingReceiptRequest() const;
    qint64 shownStudent() const { return m_stid; }
    const QString &shownMonth() const { return m_month; }

private:
    void studentIdEntered();
    void display(const CounterStudent &student);
    void recomputeTotals();
    void fillGrids();
    void fillSiblingTab(const CounterStudent &student);
    void spreadSiblingPayment();
    void applyRights();
    void step(bool forward);
    QHash<QString, QString> headTexts() const;
    // Shows a refusal and puts the focus on its field.
    void refuse(const Refusal &refusal, const QString &command);
    bool run(const QString &command, const std::function<void()> &write);
    // Prints what request gives, with the Report right; a database error is shown.
    void printDetail(const std::function<std::optional<ReportRequest>()> &request);
    // Straight to the printer when "Print Directly" is ticked, else to the preview.
    void output(const std::optional<ReportRequest> &request);
    void sendSms(qint64 amount, const QString &balance);

    std::unique_ptr<Ui::FeeAdjForm> m_ui;
    std::unique_ptr<CounterDesk> m_desk;
    QList<QLineEdit *> m_heads; // the head boxes, named "txt<column>"
    QList<QRadioButton *> m_reportOptions;
    QStandardItemModel *m_siblings;
    QStandardItemModel *m_sibFee;
    QStandardItemModel *m_monthsGrid;
    QStandardItemModel *m_receiptsGrid;

    qint64 m_stid = 0;
    qint64 m_sno = 0;
    QString m_month;
    QString m_cellNo;
    qint64 m_rec = 0;
    bool m_hasRecord = false;
    qint64 m_group = 0;
    QHash<QString, QString> m_loadedHeads;
};
