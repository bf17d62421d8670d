#pragma once

#include <QString>

#include <memory>

class QMessageBox;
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
    // Yes/No question; true for Yes. Enter answers Yes: the save questions are asked right
    // after the operator pressed Enter to save.
    virtual bool question(QWidget *parent, const QString &title, const QString &text) = 0;
    // A question where a careless Enter must not act (deleting): Enter answers No. Where
    // no box is shown it is question().
    virtual bool deleteQuestion(QWidget *parent, const QString &title, const QString &text)
    {
        return question(parent, title, text);
    }

    // The Yes/No box both questions show, not yet shown; the caller owns it.
    static QMessageBox *questionBox(QWidget *parent, const QString &title, const QString &text,
                                    bool enterAnswersYes);

    // Message boxes, for the program itself; tests give their own recorder instead.
    static std::unique_ptr<Messages> boxes();
};
