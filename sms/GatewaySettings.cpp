/*
 * Reads and writes the SMS gateway settings kept in the info table. Each setting is the Valu2
 * column of a fixed SNO row, and the gateway kind is the Valu column of its own row. Loading
 * gathers the rows with one range query, turns the filler "0" into empty and opens sealed secrets
 * with a SecretBox. Each save seals its secrets before starting its transaction, so a sealing
 * failure writes nothing.
 */
#include "GatewaySettings.h"

#include "SecretBox.h"
#include "core/db/Database.h"
#include "core/db/SqlQuery.h"
#include "core/db/Transaction.h"

#include <QHash>

namespace {
// The load query's range runs from PhoneUser to Kind, so rows 19 to 21 are fetched too but never
// looked up.
enum Row {
    PhoneUser = 12,
    PhonePassword = 13,
    PhoneAddress = 14,
    Brand = 15,
    ApiSecret = 16,
    ApiToken = 17,
    ApiUrl = 18,
    Kind = 22,
};
// Written in place of an empty value; plainValue and secretValue both read it as not set.
const QString Filler = QStringLiteral("0");

// column is one of the two program constants below, never input
void setInfo(Database &db, int sno, const QString &column, const QString &value)
{
    // The column name is spliced into the SQL text, so it is checked as an identifier first; the
    // values still go through binds.
    Database::checkIdentifier(column);
    // Upsert by hand: when the UPDATE reports no row changed, an INSERT creates the row with only
    // this column set.
    if (db.exec(QStringLiteral("UPDATE info SET %1 = ? WHERE SNO = ?").arg(column), {value, sno}) ==
        0)
        db.exec(QStringLiteral("INSERT INTO info (SNO, %1) VALUES (?, ?)").arg(column),
                {sno, value});
}

void setValu2(Database &db, int sno, const QString &value)
{
    setInfo(db, sno, QStringLiteral("Valu2"), value.isEmpty() ? Filler : value);
}

QString plainValue(const QString &stored)
{
    const QString v = stored.trimmed();
    // A value that is only "0" after trimming means unset, e.g. " 0 " loads as an empty string.
    return v == Filler ? QString() : v;
}

StoredSecret secretValue(const QString &stored, const SecretBox &box)
{
    StoredSecret secret;
    if (stored.isEmpty() || stored == Filler)
        return secret;
    if (!SecretBox::isSealed(stored)) {
        // written in the clear by an older version; sealed at the next save
        secret.value = stored;
        return secret;
    }
    if (auto open = box.open(stored))
        secret.value = *open;
    else
        secret.unreadable = true;
    return secret;
}

std::optional<QString> sealed(const SecretBox &box, const std::optional<QString> &secret)
{
    if (!secret)
        return std::nullopt;
    const QString value = secret->trimmed();
    return value.isEmpty() ? Filler : box.seal(value);
}
} // namespace

QStringList GatewaySettings::secrets() const
{
    QStringList out;
    // Only secrets opened into clear text are listed; unreadable ones have no text to scrub.
    for (const StoredSecret *s : {&phonePassword, &apiSecret, &apiToken})
        if (!s->value.isEmpty())
            out << s->value;
    return out;
}

bool GatewaySettings::activeSecretUnreadable() const
{
    switch (kind) {
    case GatewayKind::SmartPhone:
        return phonePassword.unreadable;
    case GatewayKind::ProviderApi:
        return apiSecret.unreadable || apiToken.unreadable;
    case GatewayKind::None:
        break;
    }
    return false;
}

GatewaySettings loadGatewaySettings(Database &db, const SecretBox &box)
{
    QHash<int, QString> valu2;
    QString kind;
    SqlQuery q(db, QStringLiteral("SELECT SNO, Valu, Valu2 FROM info WHERE SNO BETWEEN ? AND ?"));
    q.exec({int(PhoneUser), int(Kind)});
    while (q.next()) {
        const int sno = q.value(QStringLiteral("SNO")).toInt();
        valu2.insert(sno, q.value(QStringLiteral("Valu2")).toString());
        if (sno == Kind)
            kind = q.value(QStringLiteral("Valu")).toString().trimmed();
    }

    GatewaySettings s;
    const int k = kind.toInt();
    // Any other number, including a missing row or non-numeric text (toInt gives 0), loads as
    // None.
    s.kind = (k == 1 || k == 2) ? GatewayKind(k) : GatewayKind::None;
    s.phoneUserName = plainValue(valu2.value(PhoneUser));
    s.phonePassword = secretValue(valu2.value(PhonePassword), box);
    s.phoneAddress = plainValue(valu2.value(PhoneAddress));
    s.brandName = plainValue(valu2.value(Brand));
    s.apiSecret = secretValue(valu2.value(ApiSecret), box);
    s.apiToken = secretValue(valu2.value(ApiToken), box);
    s.apiUrl = plainValue(valu2.value(ApiUrl));
    return s;
}

void storeGatewayKind(Database &db, GatewayKind kind)
{
    setInfo(db, Kind, QStringLiteral("Valu"), QString::number(int(kind)));
}

void saveSmartPhoneSettings(Database &db, const SecretBox &box, const SmartPhoneInput &input)
{
    const std::optional<QString> password = sealed(box, input.password);
    Transaction tx(db);
    setValu2(db, PhoneUser, input.userName.trimmed());
    if (password)
        setValu2(db, PhonePassword, *password);
    setValu2(db, PhoneAddress, input.address.trimmed());
    storeGatewayKind(db, GatewayKind::SmartPhone);
    tx.commit();
}

void saveProviderSettings(Database &db, const SecretBox &box, const ProviderInput &input)
{
    const std::optional<QString> secret = sealed(box, input.apiSecret);
    const std::optional<QString> token = sealed(box, input.apiToken);
    Transaction tx(db);
    setValu2(db, Brand, input.brandName.trimmed());
    if (secret)
        setValu2(db, ApiSecret, *secret);
    if (token)
        setValu2(db, ApiToken, *token);
    setValu2(db, ApiUrl, input.apiUrl.trimmed());
    storeGatewayKind(db, GatewayKind::ProviderApi);
    tx.commit();
}

void saveNoSms(Database &db)
{
    Transaction tx(db);
    for (int sno : {Brand, ApiSecret, ApiToken, ApiUrl})
        setValu2(db, sno, Filler);
    storeGatewayKind(db, GatewayKind::None);
    tx.commit();
}

void ensureGatewayRows(Database &db)
{
    const auto fill = [&db](int sno, const QString &column) {
        Database::checkIdentifier(column);
        // A missing row is inserted with the filler; an existing row only has a null column
        // filled, so values already set are never overwritten.
        if (!db.scalar(QStringLiteral("SELECT 1 FROM info WHERE SNO = ?"), {sno}).isValid())
            db.exec(QStringLiteral("INSERT INTO info (SNO, %1) VALUES (?, ?)").arg(column),
                    {sno, Filler});
        else
            db.exec(
                QStringLiteral("UPDATE info SET %1 = ? WHERE SNO = ? AND %1 IS NULL").arg(column),
                {Filler, sno});
    };
    Transaction tx(db);
    // The loop relies on rows 12 to 18 being consecutive; Kind lies outside them and uses the Valu
    // column.
    for (int sno = PhoneUser; sno <= ApiUrl; ++sno)
        fill(sno, QStringLiteral("Valu2"));
    fill(Kind, QStringLiteral("Valu"));
    tx.commit();
}
