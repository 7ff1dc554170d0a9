#pragma once

#include <QByteArray>
#include <QString>

namespace common {

// Login passwords. Letter case never counts in a password, so every hash is
// taken of the upper-cased text. Stored passwords are Argon2id hash strings;
// the run keeps only a keyed hash of what was typed at the login, under a key
// made new for every run, so no password text stays in memory.

// The Argon2id hash string to store for a typed password (interactive limits).
// Empty when hashing failed (out of memory).
QString HashLoginPassword(const QString &typed);

// Whether a typed password matches a stored hash string. A stored value that
// is not a hash string matches nothing.
bool VerifyLoginPassword(const QString &typed, const QString &stored);

// The keyed hash of a typed password for this run (kept in gbytLoginPasswordHash).
QByteArray SessionPasswordHash(const QString &typed);

// Whether a typed password is the one whose session hash was kept at the login.
bool MatchesSessionPassword(const QString &typed, const QByteArray &sessionHash);

} // namespace common
