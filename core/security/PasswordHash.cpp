/*
 * Hashes and checks passwords with libsodium's Argon2id string format, and converts text to and
 * from Base64 of its UTF-16LE bytes. Every function that calls libsodium first calls ensureSodium,
 * which initialises the library once per process. verifyPassword screens its input with
 * looksLikePasswordHash before libsodium sees it.
 */
#include "PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace {
void ensureSodium()
{
    // The static runs sodium_init only on the first call; a negative result is kept, so every
    // later call throws as well.
    static const int rc = sodium_init();
    if (rc < 0)
        throw std::runtime_error("libsodium could not be initialised");
}
} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const QByteArray pw = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    // Interactive limits with Argon2id; the output is a NUL-terminated ASCII string that carries
    // salt and parameters, so it is read back as Latin-1.
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &storedHash, const QString &password)
{
    if (!looksLikePasswordHash(storedHash))
        return false;
    ensureSodium();
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size())) == 0;
}

bool looksLikePasswordHash(const QString &text)
{
    // The length test leaves room for the terminating NUL inside crypto_pwhash_STRBYTES, the
    // buffer size libsodium works with for a stored hash.
    return text.startsWith(QLatin1String("$argon2id$")) && text.size() < crypto_pwhash_STRBYTES;
}

QString toBase64Text(const QString &text)
{
    // UTF-16LE bytes, two per character, low byte first
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xff));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return QString::fromLatin1(bytes.toBase64());
}

QString fromBase64Text(const QString &base64)
{
    const auto r = QByteArray::fromBase64Encoding(base64.trimmed().toLatin1(),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    // An odd byte count cannot be whole UTF-16 units, so it is refused like bad Base64, with empty
    // text.
    if (!r || r.decoded.size() % 2 != 0)
        return QString();
    const QByteArray &b = *r;
    QString text;
    text.reserve(b.size() / 2);
    // Each pair is one character, low byte first: bytes 0x41, 0x00 give "A".
    for (qsizetype i = 0; i + 1 < b.size(); i += 2)
        text.append(QChar(
            static_cast<char16_t>(static_cast<uchar>(b[i]) | (static_cast<uchar>(b[i + 1]) << 8))));
    return text;
}
