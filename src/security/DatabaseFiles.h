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

// ---- The main database wherever it lives -------------------------------------
// The main database is the SQLite file of the program folder, or a database
// on the PostgreSQL server its settings file names. On the server a backup
// is a dump in pg_dump's custom format, not a copy of a file.

// With the main database on a server: the suffix of its dumps, and the dump
// of the database as it was before the last restore, kept in the program
// folder.
inline const char kServerBackupSuffix[] = ".dump";
inline const char kServerBeforeRestoreFile[] = "Scorelens.before-restore.dump";

// Whether the main database is the SQLite file (not a server's database).
bool MainDatabaseIsAFile();

// The suffix every backup and restore file of the main database carries.
QString BackupSuffix();

// What the screen names as the main database: the path of its file, or the
// server's database ("name" on host:port).
QString MainDatabaseName();

// Whether `path` is a backup that a restore of the main database accepts:
// a file IsScorelensDatabase accepts (of this or an earlier build), or a
// dump common::server::isRestorableDump accepts.
bool IsRestorableBackup(const QString &path);

// Writes a backup of the main database to `destination` (a whole copy of
// the file, or a dump); a failure leaves no part of one there.
DbResult BackupMainDatabase(const QString &destination);

// Replaces the main database by the backup `source`, keeping the database
// as it was in the program folder (owner-only) as the only way back; the
// main connection is closed meanwhile. A file goes as RestoreDatabaseFile
// says. On a server a copy of the dump is checked again, the live database
// dumped to kServerBeforeRestoreFile, and the copy loaded in one
// transaction, so a failure leaves the database as it was; this running
// copy's rows in the running copies' tables (its presence, the screens it
// holds), which the dump replaces too, are put back as they were.
DbResult RestoreMainDatabase(const QString &source);

} // namespace security
