#pragma once

#include "core/Access.h"
#include "students/forms/StudentTab.h"

#include <QList>

#include <functional>

class AdmissionFeeState;
class Database;
class QLineEdit;
class QPushButton;
class Session;

// The fee tabs' common part: the context, the rights and the messages.
class AdmissionFeeTab : public StudentTab
{
    Q_OBJECT
public:
    AdmissionFeeTab(AppContext &context, AdmissionFeeState &state, QWidget *parent);

protected:
    // The tabs write the student's record.
    static constexpr auto StudentSection = Access::RightsSection::AdmissionWithdrawal;

    Session &session() const;
    Database &db() const;
    // "Save this str&ucture" of this tab: enabled by the Save right of section 1.
    void initSaveButton(QPushButton *button);
    bool mayWrite(bool orEdit);
    // Runs a write; Refusal and database errors become their message boxes.
    bool run(const QString &title, const std::function<QString()> &write);
    // An amount box: an emptied box shows 0 again.
    static void initAmountBox(QLineEdit *box);
    // What a box holds; 0 for text that is no amount (amountsTaken refuses it first).
    static qint64 amountOf(const QLineEdit *box);
    // Refuses, with its box's own message and the focus on it, the first box whose text
    // cannot be taken.
    bool amountsTaken(const QString &title, const QList<QLineEdit *> &boxes);

    AppContext &m_context;
    AdmissionFeeState &m_state;
};
