#include "Messages.h"

#include <QMessageBox>

namespace {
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
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

BoxMessages g_boxes;
Messages *g_current = &g_boxes;
} // namespace

Messages &Messages::instance()
{
    return *g_current;
}

void Messages::install(Messages *messages)
{
    g_current = messages ? messages : &g_boxes;
}
