/*
 * Keeps user accounts in the usr table and their rights in UsrRight, one row per user and section
 * numbered 1 to Session::RightsSections. Password checks go through storedMatches, which accepts
 * an Argon2id hash or the plain text of an older database; checkLogin replaces plain text by its
 * hash after a successful login. Rights are written with an upsert keyed on (USRID, Sect), so
 * writes work whether or not the rows exist, and loadRights adds missing sections as all-off rows
 * before reading. Changes of more than one statement run in a Transaction committed at the end.
 */
#include "Users.h"

#include "PasswordHash.h"
#include "core/Refusal.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <stdexcept>

namespace Users {
namespace {

// Adds an all-off row only where none exists, so rights already stored survive the repair in
// loadRights.
const QString kInsertZeroRow = QStringLiteral(
    "INSERT INTO UsrRight (USRID, Sect, SaV, Edt, Dlt, Rpt) VALUES (?, ?, 0, 0, 0, 0) "
    "ON CONFLICT (USRID, Sect) DO NOTHING");

// Upsert: an existing (user, section) row has its four flags overwritten instead of the insert
// failing on the conflict.
const QString kUpsertRow = QStringLiteral(
    "INSERT INTO UsrRight (USRID, Sect, SaV, Edt, Dlt, Rpt) VALUES (?, ?, ?, ?, ?, ?) "
    "ON CONFLICT (USRID, Sect) DO UPDATE SET SaV = excluded.SaV, Edt = excluded.Edt, "
    "Dlt = excluded.Dlt, Rpt = excluded.Rpt");

bool flag(const SqlQuery &q, const char *column)
{
    return q.value(QString::fromLatin1(column)).toInt() != 0;
}

// Reads the rows there are; returns how many sections were found.
int readRights(Database &db, qint64 userId, Rights &out)
{
    // Reset first, so a section without a row reads as every right off.
    out = Rights{};
    SqlQuery q(db, QStringLiteral("SELECT Sect, SaV, Edt, Dlt, Rpt FROM UsrRight WHERE USRID = ? "
                                  "ORDER BY Sect"));
    q.exec({userId});
    int found = 0;
    while (q.next()) {
        const int sect = q.value(QStringLiteral("Sect")).toInt();
        // Rows for sections outside 1..RightsSections are skipped and not counted, so they never
        // make loadRights think the set is complete.
        if (sect < 1 || sect > Session::RightsSections)
            continue;
        out[static_cast<size_t>(sect - 1)] = {flag(q, "SaV"), flag(q, "Edt"), flag(q, "Dlt"),
                                              flag(q, "Rpt")};
        ++found;
    }
    return found;
}

void writeRights(Database &db, qint64 userId, const Rights &rights)
{
    SqlQuery q(db, kUpsertRow);
    for (int k = 1; k <= Session::RightsSections; ++k) {
        const SectionRights &r = rights[static_cast<size_t>(k - 1)];
        // Bind order follows kUpsertRow's columns: save to SaV, edit to Edt, del to Dlt, view to
        // Rpt.
        q.exec({userId, k, int(r.save), int(r.edit), int(r.del), int(r.view)});
    }
}

// The stored password matches: an Argon2id hash, or the plain text an older database kept.
bool storedMatches(const QVariant &stored, const QString &password)
{
    if (stored.isNull())
        return false;
    const QString text = stored.toString();
    if (looksLikePasswordHash(text))
        return ::verifyPassword(text, password);
    // Older plain-text rows compare by exact, case-sensitive equality.
    return text == password;
}

QString orDefault(const QString &text, const QString &fallback)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? fallback : t;
}

} // namespace

std::optional<qint64> checkLogin(Database &db, const QString &name, const QString &password)
{
    SqlQuery q(db, QStringLiteral("SELECT USRID, PW FROM usr WHERE Name = ?"));
    q.exec({name.trimmed()});
    if (!q.next())
        return std::nullopt;
    const qint64 id = q.value(QStringLiteral("USRID")).toLongLong();
    const QVariant stored = q.value(QStringLiteral("PW"));
    if (!storedMatches(stored, password))
        return std::nullopt;
    // a password an older database kept in the clear is replaced by its hash at first use
    if (!looksLikePasswordHash(stored.toString()))
        db.exec(QStringLiteral("UPDATE usr SET PW = ? WHERE USRID = ? AND PW = ?"),
                {hashPassword(password), id, stored});
    return id;
}

bool passwordMatches(Database &db, qint64 userId, const QString &password)
{
    return storedMatches(LookupValue(db, QStringLiteral("usr"), QStringLiteral("PW"),
                                     QStringLiteral("USRID = ?"), {userId}),
                         password);
}

Rights loadRights(Database &db, qint64 userId)
{
    Rights rights;
    // With a row for every section no write is needed; otherwise the missing rows are inserted and
    // the array is read again.
    if (readRights(db, userId, rights) == Session::RightsSections)
        return rights;
    {
        // Scoped so the Transaction object ends before the rights are read again.
        Transaction tx(db);
        SqlQuery insert(db, kInsertZeroRow);
        for (int k = 1; k <= Session::RightsSections; ++k)
            insert.exec({userId, k});
        tx.commit();
    }
    readRights(db, userId, rights);
    return rights;
}

void saveRights(Database &db, qint64 userId, const Rights &rights)
{
    Transaction tx(db);
    writeRights(db, userId, rights);
    tx.commit();
}

Rights defaultRights()
{
    Rights r;
    // Every section gets the same four flags.
    r.fill(SectionRights{true, false, true, true});
    return r;
}

qint64 saveUser(Database &db, const UserRow &user, const QString &password)
{
    const QString name = user.name.trimmed();
    // Checked before any transaction begins, so a blank name writes nothing; the refusal points at
    // the "name" field.
    if (name.isEmpty())
        throw Refusal(QString(), QStringLiteral("Enter user name please"), QStringLiteral("name"));
    const QString address = orDefault(user.address, QStringLiteral("ABC"));
    const QString phone = orDefault(user.phone, QStringLiteral("00"));

    Transaction tx(db);
    qint64 id = user.id;
    // A non-zero id with no matching row is inserted under that same id rather than a new number.
    const bool exists =
        id != 0 && CountRecords(db, QStringLiteral("usr"), QStringLiteral("USRID = ?"), {id}) > 0;
    if (exists) {
        db.exec(QStringLiteral("UPDATE usr SET Name = ?, Address = ?, PhNo = ? WHERE USRID = ?"),
                {name, address, phone, id});
        // Only a non-empty password replaces the stored hash on an update.
        if (!password.isEmpty())
            db.exec(QStringLiteral("UPDATE usr SET PW = ? WHERE USRID = ?"),
                    {hashPassword(password), id});
    } else {
        // Only id 0 draws the next serial, taken through the open transaction.
        if (id == 0)
            id = NextSerial(tx, QStringLiteral("usr"), QStringLiteral("USRID"));
        db.exec(QStringLiteral(
                    "INSERT INTO usr (USRID, Name, Address, PhNo, PW) VALUES (?, ?, ?, ?, ?)"),
                {id, name, address, phone, hashPassword(password)});
        // Only a newly inserted user gets rights here; an update leaves the rights rows as they
        // are.
        writeRights(db, id, defaultRights());
    }
    tx.commit();
    return id;
}

void deleteUser(Database &db, qint64 userId)
{
    Transaction tx(db);
    // Rights rows are removed before the user row, both within one transaction.
    db.exec(QStringLiteral("DELETE FROM UsrRight WHERE USRID = ?"), {userId});
    db.exec(QStringLiteral("DELETE FROM usr WHERE USRID = ?"), {userId});
    tx.commit();
}

QList<UserRow> listUsers(Database &db)
{
    QList<UserRow> out;
    // Ordered by id, so the list follows the numbering.
    SqlQuery q(db, QStringLiteral("SELECT USRID, Name, Address, PhNo FROM usr ORDER BY USRID"));
    q.exec();
    while (q.next())
        out.append({q.value(QStringLiteral("USRID")).toLongLong(),
                    q.value(QStringLiteral("Name")).toString(),
                    q.value(QStringLiteral("Address")).toString(),
                    q.value(QStringLiteral("PhNo")).toString()});
    return out;
}

bool changePassword(Database &db, qint64 userId, const QString &oldPassword,
                    const QString &newPassword)
{
    const QVariant stored = LookupValue(db, QStringLiteral("usr"), QStringLiteral("PW"),
                                        QStringLiteral("USRID = ?"), {userId});
    // A missing user gives a null value and fails here; the guarded update below returns false
    // when it matched no row because the password changed in the meantime.
    if (!storedMatches(stored, oldPassword))
        return false;
    // guarded by the value just read, so a change made meanwhile elsewhere is not overwritten
    return db.exec(QStringLiteral("UPDATE usr SET PW = ? WHERE USRID = ? AND PW = ?"),
                   {hashPassword(newPassword), userId, stored}) == 1;
}

} // namespace Users
