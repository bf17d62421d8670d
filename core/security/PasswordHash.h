#pragma once

#include <QByteArray>
#include <QString>

// Stored passwords are Argon2id hashes ("$argon2id$..."); the password itself is never kept.
QString hashPassword(const QString &password);
// False for a wrong password and for anything that is not such a hash.
bool verifyPassword(const QString &storedHash, const QString &password);
bool looksLikePasswordHash(const QString &text);

// Base64 text of a text's UTF-16LE bytes, and back (an invalid input gives empty text).
QString toBase64Text(const QString &text);
QString fromBase64Text(const QString &base64);
