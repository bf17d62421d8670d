#pragma once

#include <QString>

class QWidget;

// Every message box of the program goes through here, so a test can answer and record
// them instead of blocking on a modal dialog.
class Messages
{
public:
    virtual ~Messages() = default;
    virtual void information(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &title, const QString &text) = 0;
    virtual void error(QWidget *parent, const QString &title, const QString &text) = 0;
    // Yes/No question; true for Yes.
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;

    // The instance forms use; message boxes unless a test installed its own.
    static Messages &instance();
    static void install(Messages *messages); // nullptr restores the message boxes
};
