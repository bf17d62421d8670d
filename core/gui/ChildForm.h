#pragma once

#include "AppContext.h"

#include <QVariantMap>
#include <QWidget>

class Database;
class Messages;

// Base of every working form shown inside the main window. Closing one (its own Close, the
// toolbar's Close, the window's close box) is refused while a job of the form runs and asks
// first when it holds unsaved changes.
class ChildForm : public QWidget
{
    Q_OBJECT
public:
    explicit ChildForm(AppContext &context, QWidget *parent = nullptr);

    // Called every time the form is opened from a menu, toolbar or dashboard button, with
    // what the caller asked for, e.g. {"tab": 1} to show the second tab.
    virtual void activate(const QVariantMap &args) { Q_UNUSED(args); }
    // The form's window became the active one again, e.g. after the form above it closed:
    // a form that shows figures others may have changed reads them again.
    virtual void reactivated() {}

    // The record-navigation commands of the main window (Ctrl+S, Ctrl+M, Ctrl+N, Ctrl+X)
    // reach a form only when it says it has them.
    virtual bool hasRecordNavigation() const { return false; }
    virtual void SaveRecord() {}
    virtual void PreviousRecord() {}
    virtual void NextRecord() {}
    virtual void ClearRecord() {}

    // Typed changes not saved yet: closing the form, logging off and exiting ask
    // "Discard the unsaved changes?" first.
    virtual bool hasUnsavedChanges() const { return false; }
    // Asks that question when there are unsaved changes; true when the form may go.
    bool confirmDiscard();

    inline static const QString DiscardQuestion = QStringLiteral("Discard the unsaved changes?");

protected:
    void closeEvent(QCloseEvent *event) override;
    // Closes this form's window in the main window, never the main window itself.
    void closeForm();

    AppContext &context() const { return m_context; }
    Session &session() const { return m_context.session; }
    Database &db() const;
    Messages &messages() const;
    // Opens a sibling form through the main window.
    ChildForm *openForm(const QString &name, const QVariantMap &args = {}) const;

private:
    AppContext &m_context;
};
