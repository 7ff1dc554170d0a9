#pragma once

#include "common/DbResult.h"

#include <QString>

namespace security {

// The suffix every backup and restore file carries, compared exactly.
inline const char kDatabaseSuffix[] = ".db";

// Whether a file is a sound database of this program: it opens as SQLite,
// passes the engine's integrity check and holds the marker table MRCODE
// (letter case ignored). The file is opened read-only and never changed.
bool IsScorelensDatabase(const QString &path, QString *reason = nullptr);

// Whether a path names no possible file: a part longer than file systems
// allow, or (on Windows) a file name with a character it refuses. Only asked
// after a copy has failed, to tell the user the name is at fault.
bool IsBadFileName(const QString &path);

// Copies a file as a whole. The copy is written beside the destination and
// takes its place only when complete, so a failed copy leaves the file that
// was there as it was. The destination keeps owner-only permissions.
// A database source is read under a shared lock, so a workstation in the
// middle of writing it is waited for (up to `waitMs`) rather than copied
// half-written; when it does not finish, nothing is copied.
DbResult CopyWholeFile(const QString &source, const QString &destination, int waitMs = 5000);

} // namespace security
