/*
 * Seals and opens the SMS gateway secrets with libsodium's secretbox, using a key kept in a file
 * beside the local settings file. The sealed form is the "sbx1:" prefix followed by base64 of the
 * nonce, then the MAC and ciphertext. Sealing reads the key or creates it on first use. Opening
 * only ever reads it, so a computer without the key file gets nothing back rather than a new key.
 */
#include "SecretBox.h"

#include "core/LocalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <stdexcept>

namespace {
const QString Prefix = QStringLiteral("sbx1:");

void initSodium()
{
    // The static runs sodium_init once per process and keeps its result, so a failed init throws
    // on every later call.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

std::runtime_error keyError(const QString &text)
{
    return std::runtime_error(text.toStdString());
}
} // namespace

SecretBox::SecretBox(const QString &keyFile) : m_keyFile(keyFile)
{
}

SecretBox SecretBox::forSettings(LocalSettings &settings)
{
    const QFileInfo ini(settings.raw().fileName());
    return SecretBox(ini.absoluteDir().filePath(QString::fromLatin1(KeyFileName)));
}

bool SecretBox::isSealed(const QString &stored)
{
    return stored.startsWith(Prefix);
}

std::optional<QByteArray> SecretBox::readKey() const
{
    QFile file(m_keyFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 256 bytes are read, and anything not decoding to exactly crypto_secretbox_KEYBYTES
    // bytes counts as no key.
    const QByteArray key = QByteArray::fromBase64(file.read(256).trimmed());
    if (key.size() != int(crypto_secretbox_KEYBYTES))
        return std::nullopt;
    return key;
}

QByteArray SecretBox::keyForSealing() const
{
    if (auto key = readKey())
        return *key;
    if (QFileInfo::exists(m_keyFile))
        // never replace a key: the secrets it sealed would be lost on every computer
        throw keyError(QStringLiteral("The key file %1 is damaged.").arg(m_keyFile));

    QByteArray key(int(crypto_secretbox_KEYBYTES), Qt::Uninitialized);
    randombytes_buf(key.data(), size_t(key.size()));
    QDir().mkpath(QFileInfo(m_keyFile).absolutePath());
    QFile file(m_keyFile);
    // NewOnly makes creation fail if the file appeared since the check, so two programs cannot
    // each write their own key; the one that loses reads the other's.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // another program made it a moment ago
        if (auto other = readKey())
            return *other;
        throw keyError(QStringLiteral("The key file %1 cannot be created: %2")
                           .arg(m_keyFile, file.errorString()));
    }
    const QByteArray text = key.toBase64() + '\n';
    // A short write or failed flush throws, so seal never returns text made with a key that did
    // not reach the file.
    if (file.write(text) != text.size() || !file.flush())
        throw keyError(QStringLiteral("The key file %1 cannot be written: %2")
                           .arg(m_keyFile, file.errorString()));
    return key;
}

QString SecretBox::seal(const QString &plain) const
{
    initSodium();
    const QByteArray message = plain.toUtf8();
    if (message.size() > MaxSecretBytes)
        throw std::runtime_error("The secret is too long.");
    QByteArray key = keyForSealing();
    // Nonce first, then the MAC-prefixed ciphertext from crypto_secretbox_easy; e.g. a 10-byte
    // secret gives 24 + 16 + 10 = 50 bytes before base64.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          size_t(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    // The key bytes in this copy are wiped before returning, so they do not linger in freed
    // memory.
    sodium_memzero(key.data(), size_t(key.size()));
    return Prefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> SecretBox::open(const QString &sealed) const
{
    initSodium();
    if (!isSealed(sealed))
        return std::nullopt;
    const QByteArray in = QByteArray::fromBase64(sealed.mid(Prefix.size()).toLatin1());
    const int headerBytes = int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Anything shorter than nonce plus MAC cannot be a sealed value and would make the plain
    // buffer size negative.
    if (in.size() < headerBytes)
        return std::nullopt;
    std::optional<QByteArray> key = readKey();
    if (!key)
        return std::nullopt;
    QByteArray plain(in.size() - headerBytes, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(in.constData());
    // The length passed includes the MAC; a wrong key or altered text fails the MAC check, rc is
    // nonzero and the result is nullopt.
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
        size_t(in.size()) - crypto_secretbox_NONCEBYTES, nonce,
        reinterpret_cast<const unsigned char *>(key->constData()));
    sodium_memzero(key->data(), size_t(key->size()));
    if (rc != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}
