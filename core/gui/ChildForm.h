#pragma once

#include "AppContext.h"

#include <QVariantMap>
#include <QWidget>

class Database;
class Messages;

// Base of every working form shown inside the main window.
class ChildForm : public QWidget
{
    Q_OBJECT
public:
    explicit ChildForm(AppContext &context, QWidget *parent = nullptr);

    // Called every time the form is opened from a menu, toolbar or dashboard button, with
    // what the caller asked for, e.g. {"tab": 1} to show the second tab.
    virtual void activate(const QVariantMap &args) { Q_UNUSED(args); }

    // The record-navigation commands of the main window (Ctrl+S, Ctrl+M, Ctrl+N, Ctrl+X)
    // reach a form only when it says it has them.
    virtual bool hasRecordNavigation() const { return false; }
    virtual void SaveRecord() {}
    virtual void PreviousRecord() {}
    virtual void NextRecord() {}
    virtual void ClearRecord() {}

    // True while the form holds entries not yet saved; closing then asks first.
    virtual bool hasUnsavedChanges() const { return false; }

protected:
    AppContext &context() const { return m_context; }
    Session &session() const { return m_context.session; }
    Database &db() const;
    Messages &messages() const;
    // Opens a sibling form through the main window.
    ChildForm *openForm(const QString &name, const QVariantMap &args = {}) const;

private:
    AppContext &m_context;
};
