#pragma once

#include "core/Session.h"

#include <QString>

#include <array>
#include <optional>

class Database;

// Users of the program, their passwords (Argon2id hashes) and their rights.
namespace Users {

inline constexpr qint64 AdministratorId = -999; // the administrator entry's rights
using Rights = std::array<SectionRights, Session::RightsSections>;

struct UserRow
{
    qint64 id = 0;
    QString name;
    QString address;
    QString phone;
};

// The user id when the trimmed name and the exact password match a user.
std::optional<qint64> checkLogin(Database &db, const QString &name, const QString &password);
// Whether password is the user's current password.
bool passwordMatches(Database &db, qint64 userId, const QString &password);

// Rights of a user in section order; missing rows are first added with every right off.
Rights loadRights(Database &db, qint64 userId);
// Writes all 16 sections in one transaction.
void saveRights(Database &db, qint64 userId, const Rights &rights);
// Save, Delete and View in every section, no Edit: what a new user starts with.
Rights defaultRights();

// Insert (id 0: a new number) or update; a new user gets the default rights. Empty
// address and phone become "ABC" and "00". The password is stored as a hash; an empty
// password on an existing user keeps the old one. Returns the user's id.
qint64 saveUser(Database &db, const UserRow &user, const QString &password);
void deleteUser(Database &db, qint64 userId);
QList<UserRow> listUsers(Database &db);

// True only when the old password matched and the row was changed.
bool changePassword(Database &db, qint64 userId, const QString &oldPassword,
                    const QString &newPassword);

} // namespace Users
