#pragma once

#include <QString>

namespace common {

// Puts the file `from` in the place of `to` in one move of the file system:
// at every moment `to` is the old file or the new one, never a part of
// either. Empty when it is done; else the system's reason, for the caller
// to tell in its own words.
QString MoveInPlace(const QString &from, const QString &to);

} // namespace common
