#pragma once

#include "core/Refusal.h"

#include <QString>

class Database;

// The administrator password that opens user administration and the dangerous database
// commands. The database keeps only its hash, in info row 5 (Des2 "ADP", Valu2 = hash).
namespace AdminPassword {
void store(Database &db, const QString &password);
bool verify(Database &db, const QString &password);
// True while the stored password is still the shipped default, so the program can ask the
// administrator to change it.
bool isDefault(Database &db, const QString &defaultPassword);
// Stores the hash of the default when no password was ever stored (a database made by
// another tool, or one whose row was cleared).
void ensureStored(Database &db, const QString &defaultPassword);

// A new password chosen in place of the shipped default: at least MinimumLength characters,
// typed the same twice. The refusal's field is "password" or "confirmation".
inline constexpr int MinimumLength = 6;
Refused refuseNew(const QString &password, const QString &confirmation);
} // namespace AdminPassword
