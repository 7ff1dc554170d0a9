#pragma once

#include "common/DbResult.h"

#include <QString>

namespace security {

// The suffix every backup and restore file carries, compared exactly.
inline const char kDatabaseSuffix[] = ".db";

// The main database as it was before the last restore, kept beside it.
inline const char kBeforeRestoreFile[] = "Scorelens.before-restore.db";

inline const char kNotADatabaseFile[] =
    "The Source File Is Not A 'Velmora-Scorelens' Database File. Select Correct File";

// Which build's files a check accepts: this build's only, or also a file of
// an earlier build that lacks only the columns an upgrade adds
// (common::isUpgradableColumn).
enum class SchemaBuild { This, ThisOrEarlier };

// Whether a file is a sound main database of this program: it opens as
// SQLite, passes the engine's integrity check, holds every table and column
// of the schema this program ships (names compared without regard to
// letter case), and carries no view or trigger other than the shipped ones.
// The file is opened read-only and never changed.
bool IsScorelensDatabase(const QString &path, QString *reason = nullptr,
                         SchemaBuild build = SchemaBuild::This);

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

// Whether two paths name one file however they are spelled: the same path
// once made absolute and cleaned, the same target of symbolic links, or
// (both existing) the same file on disk.
bool IsSameFile(const QString &first, const QString &second);

// Puts a copy of `source` in the place of the main database `live`. The copy
// is made beside `live`, a copy of an earlier build's file is brought up to
// date there (`source` itself is never written), and the copy is checked
// (IsScorelensDatabase; a file that fails gives kNotADatabaseFile); `live` is then kept as `safetyCopy`
// (owner-only, replacing an older one) and the copy takes its place in one
// move. Whatever fails, `live` is the old file or the whole new one.
DbResult RestoreDatabaseFile(const QString &source, const QString &live, const QString &safetyCopy);

} // namespace security
