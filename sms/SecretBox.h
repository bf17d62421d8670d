#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class LocalSettings;

// Seals the gateway secrets before they go into the database. The key lives in a file
// beside this computer's settings file, never in the database: a copy of the database
// alone does not reveal the secrets, and every office computer that sends messages needs a
// copy of the key file.
class SecretBox
{
public:
    // Longest secret (UTF-8 bytes) whose sealed text still fits info.Valu2 (200 characters).
    static constexpr int MaxSecretBytes = 100;
    static constexpr const char *KeyFileName = "sms-gateway.key";

    explicit SecretBox(const QString &keyFile);
    // The key file beside the settings file of this computer.
    static SecretBox forSettings(LocalSettings &settings);

    const QString &keyFile() const { return m_keyFile; }
    bool hasKey() const { return readKey().has_value(); }

    // The sealed text of plain; the key file is created (owner read/write only) on first
    // use. Throws std::runtime_error when the key file cannot be made or is damaged, or
    // plain is longer than MaxSecretBytes.
    QString seal(const QString &plain) const;
    // The clear text, or nothing when this computer has no key or not the key that sealed it.
    std::optional<QString> open(const QString &sealed) const;
    static bool isSealed(const QString &stored);

private:
    std::optional<QByteArray> readKey() const;
    QByteArray keyForSealing() const;

    QString m_keyFile;
};
