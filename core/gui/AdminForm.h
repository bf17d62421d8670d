#pragma once

#include "core/security/Users.h"

#include <QWidget>

#include <array>
#include <memory>

class Database;
class LocalSettings;
class Messages;
class Session;
class QCheckBox;
class QStandardItemModel;

namespace Ui {
class AdminForm;
}

// frmAdmin: user administration behind the administrator password. Opened from the login
// form before anyone logs in, so it is a window of its own and not a child form.
class AdminForm : public QWidget
{
    Q_OBJECT
public:
    // session may be null; when given, saving the rights of its user reloads its rights.
    AdminForm(Database &db, LocalSettings &settings, Messages &messages, Session *session,
              QWidget *parent = nullptr);
    ~AdminForm() override;

    bool isUnlocked() const;

private:
    void buildRightsMatrix();

    void enter();
    void showError(const QString &title, const QString &text, QWidget *focus = nullptr);

    void refreshUsers();
    void clearUser();
    void saveUser();
    void deleteUser();
    void loadUserRow(int row);

    void saveAdminPassword();
    void clearAdminPassword();

    void fillRightsUsers(qint64 keepId);
    qint64 rightsUserId() const;
    void showRightsOf(qint64 userId);
    void saveRights();
    void setColumn(int block, int column, bool on);

    Database &m_db;
    Messages &m_messages;
    LocalSettings &m_settings;
    Session *m_session;
    qint64 m_userId = 0; // the user in the boxes; 0 for a new one

    std::unique_ptr<Ui::AdminForm> m_ui;
    QStandardItemModel *m_usersModel = nullptr;
    // [section][Save, Delete, View, Edit]
    std::array<std::array<QCheckBox *, 4>, Session::RightsSections> m_rightBoxes{};
};
