#pragma once

#include <QDialog>

#include <memory>

class Database;
class Messages;

namespace Ui {
class AdminPasswordDialog;
}

// Asks for a new administrator password (typed twice). Used when the shipped default is
// still in place and from user administration.
class AdminPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    AdminPasswordDialog(Database &db, Messages &messages, QWidget *parent = nullptr);
    ~AdminPasswordDialog() override;

    // Shows the dialog when the stored password is still the default; true when the
    // password is no longer the default afterwards.
    static bool askToReplaceDefault(Database &db, Messages &messages,
                                    const QString &defaultPassword, QWidget *parent);

private:
    void save();

    Database &m_db;
    Messages &m_messages;
    std::unique_ptr<Ui::AdminPasswordDialog> m_ui;
};
