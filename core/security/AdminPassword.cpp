/*
 * Keeps the administrator password as a hash in Valu2 of the info row whose SNO comes from
 * infoSno(InfoRow::AdminPassword), tagged 'ADP' in Des2. store writes that row, verify and
 * isDefault check a password against it, ensureStored turns an unhashed stored value into a hash,
 * and refuseNew screens a new password and its confirmation before storing.
 */
#include "AdminPassword.h"

#include "PasswordHash.h"
#include "core/InfoRow.h"
#include "core/db/DataHelpers.h"
#include "core/db/Database.h"

namespace AdminPassword {

void store(Database &db, const QString &password)
{
    const QString hash = hashPassword(password);
    const int row = infoSno(InfoRow::AdminPassword);
    // The row may be absent, so it is inserted the first time and updated afterwards.
    if (CountRecords(db, QStringLiteral("info"), QStringLiteral("SNO = ?"), {row}) == 0)
        db.exec(QStringLiteral("INSERT INTO info (SNO, Des2, Valu2) VALUES (?, 'ADP', ?)"),
                {row, hash});
    else
        db.exec(QStringLiteral("UPDATE info SET Des2 = 'ADP', Valu2 = ? WHERE SNO = ?"),
                {hash, row});
}

bool verify(Database &db, const QString &password)
{
    const QString hash = LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu2"),
                                     QStringLiteral("SNO = ?"), {infoSno(InfoRow::AdminPassword)})
                             .toString();
    return verifyPassword(hash, password);
}

bool isDefault(Database &db, const QString &defaultPassword)
{
    // True only when the stored hash matches the given default password.
    return verify(db, defaultPassword);
}

void ensureStored(Database &db, const QString &defaultPassword)
{
    const QString hash = LookupValue(db, QStringLiteral("info"), QStringLiteral("Valu2"),
                                     QStringLiteral("SNO = ?"), {infoSno(InfoRow::AdminPassword)})
                             .toString();
    if (looksLikePasswordHash(hash))
        return;
    // older databases kept the password as Base64 text; keep that password, hashed
    const QString old = fromBase64Text(hash);
    // When decoding gives empty text, the default password is hashed and stored instead.
    store(db, old.isEmpty() ? defaultPassword : old);
}

Refused refuseNew(const QString &password, const QString &confirmation)
{
    // Length is checked first, so a short password is refused for length even when the entries
    // differ.
    if (password.size() < MinimumLength)
        return Refusal(
            QStringLiteral("Password"),
            QStringLiteral("The password must have at least %1 characters.").arg(MinimumLength),
            QStringLiteral("password"));
    if (password != confirmation)
        return Refusal(QStringLiteral("Password"),
                       QStringLiteral("The two passwords are not the same."),
                       QStringLiteral("confirmation"));
    return std::nullopt;
}

} // namespace AdminPassword
