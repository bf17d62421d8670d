/*
 * Backs the Messages interface with real modal QMessageBox dialogs. information, warning and error
 * go straight to Qt's static boxes, while both questions build their box through questionBox and
 * differ only in whether Enter picks Yes or No; Escape picks No in each.
 */
#include "Messages.h"

#include <QMessageBox>

#include <memory>

namespace {
bool ask(QWidget *parent, const QString &title, const QString &text, bool enterAnswersYes)
{
    // The unique_ptr deletes the box as soon as exec returns, rather than leaving it alive until
    // its parent is destroyed.
    const std::unique_ptr<QMessageBox> box(
        Messages::questionBox(parent, title, text, enterAnswersYes));
    // Any answer other than Yes, including closing with Escape, gives false.
    return box->exec() == QMessageBox::Yes;
}

class BoxMessages : public Messages
{
public:
    void information(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::information(parent, title, text);
    }
    void warning(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::warning(parent, title, text);
    }
    void error(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::critical(parent, title, text);
    }
    bool question(QWidget *parent, const QString &title, const QString &text) override
    {
        return ask(parent, title, text, true);
    }
    bool deleteQuestion(QWidget *parent, const QString &title, const QString &text) override
    {
        return ask(parent, title, text, false);
    }
};
} // namespace

QMessageBox *Messages::questionBox(QWidget *parent, const QString &title, const QString &text,
                                   bool enterAnswersYes)
{
    auto *box = new QMessageBox(QMessageBox::Question, title, text,
                                QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(enterAnswersYes ? QMessageBox::Yes : QMessageBox::No);
    // Escape is always No
    box->setEscapeButton(QMessageBox::No);
    return box;
}

// Each call makes a new BoxMessages, which holds no state of its own.
std::unique_ptr<Messages> Messages::boxes()
{
    return std::make_unique<BoxMessages>();
}
