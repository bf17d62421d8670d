#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class Database;
class SecretBox;

// How messages leave the office: not at all, through a smartphone running a gateway
// application on the local network, or through a network provider's web API.
enum class GatewayKind { None = 0, SmartPhone = 1, ProviderApi = 2 };

// A password or API key read from the database. The clear text lives only in memory.
struct StoredSecret
{
    QString value;
    bool unreadable = false; // stored, but this computer has no key that opens it
    bool isSet() const { return !value.isEmpty() || unreadable; }
};

// The gateway settings the rest of the program passes around (info rows 12 to 18 and 22).
// A row still holding the filler "0" reads as not set.
struct GatewaySettings
{
    GatewayKind kind = GatewayKind::None;

    QString phoneUserName;      // row 12
    StoredSecret phonePassword; // row 13
    QString phoneAddress;       // row 14: base address of the phone's web interface

    QString brandName;      // row 15: the sender name
    StoredSecret apiSecret; // row 16
    StoredSecret apiToken;  // row 17
    QString apiUrl;         // row 18

    // The clear secrets held, so that any text can be scrubbed of them before it is shown.
    QStringList secrets() const;
    // True when a secret the selected kind needs cannot be read on this computer.
    bool activeSecretUnreadable() const;
};

// The settings as stored; secrets are opened with box.
GatewaySettings loadGatewaySettings(Database &db, const SecretBox &box);

// Stores the kind alone (the form does so as soon as an option is chosen).
void storeGatewayKind(Database &db, GatewayKind kind);

// What the form saves. A secret left as nothing keeps the stored one.
struct SmartPhoneInput
{
    QString userName;
    std::optional<QString> password;
    QString address;
};
struct ProviderInput
{
    QString brandName;
    std::optional<QString> apiSecret;
    std::optional<QString> apiToken;
    QString apiUrl;
};

// Each writes its rows and the kind in one transaction; secrets are sealed with box
// (std::runtime_error when that fails, DbError from the database).
void saveSmartPhoneSettings(Database &db, const SecretBox &box, const SmartPhoneInput &input);
void saveProviderSettings(Database &db, const SecretBox &box, const ProviderInput &input);
// "No SMS": kind 0 and the provider rows back to "0"; the smartphone rows are kept.
void saveNoSms(Database &db);

// Creates rows 12 to 18 and 22 where missing and gives them "0" where null (at start-up).
void ensureGatewayRows(Database &db);
