#pragma once

#include <QString>

namespace common {

// Puts the file `from` in the place of `to` in one move of the file system:
// at every moment `to` is the old file or the new one, never a part of
// either. Empty when it is done; else the system's reason, for the caller
// to tell in its own words.
QString MoveInPlace(const QString &from, const QString &to);

// The name of a file written beside `target` before it is moved into its
// place: of this write alone, and one a start knows as a partial copy.
QString PartialPathBeside(const QString &target);

// Creates the file `path`, which does not exist yet, empty and owner-only:
// a file that will hold marks and login hashes is closed to others before a
// byte is written into it. Empty when it is done; else the system's reason.
QString CreateOwnerOnly(const QString &path);

} // namespace common
