#pragma once

#include "students/forms/StudentTab.h"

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
    // The tabs write the student's record: rights section 1.
    static constexpr int StudentSection = 1;

    Session &session() const;
    Database &db() const;
    // "Save this str&ucture" of this tab: enabled by the Save right of section 1.
    void initSaveButton(QPushButton *button);
    bool mayWrite(bool orEdit);
    // Runs a write; Refusal and database errors become their message boxes.
    bool run(const QString &title, const std::function<QString()> &write);
    // An amount box: digits only, an emptied box counts as 0.
    static void initAmountBox(QLineEdit *box);
    static qint64 amountOf(const QLineEdit *box);

    AppContext &m_context;
    AdmissionFeeState &m_state;
};
