#pragma once

#include "core/gui/ChildForm.h"
#include "core/report/ReportRequest.h"

#include <functional>
#include <optional>

#include <QList>
#include <QString>

class QCheckBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStandardItemModel;

// frmFeeAdj: the fee counter. Looks up a student, shows the month's record, takes payments
// and corrections.
class FeeAdjForm : public ChildForm
{
    Q_OBJECT
public:
    explicit FeeAdjForm(AppContext &context, QWidget *parent = nullptr);

    void activate(const QVariantMap &args) override;

    // Loads the student as Enter in "Student ID:" does; false when there is none.
    bool loadStudent(qint64 stid);
    void save();
    void update();
    // "Save " of the sibling tab: one receipt spread over the group's members.
    void saveSiblings();
    void clearForm();
    // Sends a text message after a payment when "Send SMS" is ticked; set by the program
    // when a gateway is configured. Unset: nothing is sent.
    using SmsHook = std::function<void(const QString &number, const QString &text)>;
    static void setSmsHook(SmsHook hook);

    // Fills the search result list ("Student Name" or "Father Name" option).
    void search();

    // What "Report" prints for the chosen receipt option; nothing when there is nothing to
    // print (no student, an empty receipt grid, no admission row).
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
    void recomputeTotals();
    void fillGrids();
    void fillSiblings();
    void fillSiblingTab();
    void spreadSiblingPayment();
    void applyRights();
    void step(bool forward);
    qint64 box(const QString &column) const;

    void printDetail(const std::optional<ReportRequest> &request);
    // Straight to the printer when "Print Directly" is ticked, else to the preview.
    void output(const std::optional<ReportRequest> &request);
    void sendSms(qint64 stid, qint64 amount, const QString &balance);

    QLineEdit *m_searchBox;
    QRadioButton *m_byName;
    QListWidget *m_results;
    QLabel *m_monthLabel;
    QLabel *m_dueLabel;
    QLineEdit *m_stidBox;
    QLabel *m_name;
    QLabel *m_fname;
    QLabel *m_class;
    QLabel *m_section;
    QLabel *m_contact;
    QLabel *m_status;
    QStandardItemModel *m_siblings;
    QLabel *m_sibTotal;
    QLabel *m_sibCount;
    QLineEdit *m_receiptList;
    QList<QLineEdit *> m_heads; // editable head boxes, keyed by object name "txt<column>"
    QLineEdit *m_prev;
    QLineEdit *m_remark;
    QLabel *m_netTotal;
    QLabel *m_received;
    QLabel *m_netBalance;
    QLabel *m_netBalance2;
    QLineEdit *m_receiptNo;
    QLineEdit *m_amount;
    QLabel *m_balance;
    QDateEdit *m_date;
    QCheckBox *m_asAdmission;
    QCheckBox *m_sms;
    QCheckBox *m_printDirectly;
    QCheckBox *m_showAll;
    QPushButton *m_save;
    QPushButton *m_update;
    QList<QRadioButton *> m_reportOptions;
    QPushButton *m_report;
    QLabel *m_groupLabel;
    QStandardItemModel *m_sibFee;
    QLabel *m_sibBalance;
    QLineEdit *m_sibReceived;
    QLabel *m_sibNet;
    QLineEdit *m_sibReceiptNo;
    QDateEdit *m_sibDate;
    QPushButton *m_sibSave;
    qint64 m_group = 0;
    QStandardItemModel *m_monthsGrid;
    QStandardItemModel *m_receiptsGrid;

    qint64 m_stid = 0;
    QString m_month;
    qint64 m_rec = 0;
    bool m_hasRecord = false;
};
