#pragma once

#include "common/DbResult.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace restore {

// The suffix every backup and restore file carries, compared exactly.
inline const char kDatabaseSuffix[] = ".db";

// The main database as it was before the last restore, kept beside it.
inline const char kBeforeRestoreFile[] = "Scorelens.before-restore.db";

inline const char kNotADatabaseFile[]
    = "The Source File Is Not A 'Velmora-Scorelens' Database File. Select Correct File";

// A chosen backup that the engine or the system cannot read (a file that
// cannot be opened, a dump cut short).
inline const char kUnreadableFile[] = "The Source File Cannot Be Read";

// A chosen backup that another program holds locked while it writes it.
inline const char kFileInUse[]
    = "The Source File Is In Use By Another Program. Close It There And Try Again";

// Which build's files a check accepts: this build's only, or also a file of
// an earlier build that lacks only the columns an upgrade adds
// (common::isUpgradableColumn).
enum class SchemaBuild { This, ThisOrEarlier };

// Whether a file is a main database of this program that a restore takes
// rows from: it opens as SQLite, passes the engine's integrity check, keeps
// its text in UTF-8 (as this program always writes it), and holds every
// table this program ships as a table of its own, with every shipped column
// as a plain column (with SchemaBuild::ThisOrEarlier, but for the columns an
// earlier build lacked). Nothing else of its schema is read or compared: a
// restore takes no definition, view or trigger of a backup, only its rows.
// A file left in the middle of a write (a journal beside it), or read with
// another database's write-ahead log beside it, is refused in those words.
// On refusal `reason` says why. The file is opened read-only and never
// changed.
bool IsScorelensDatabase(
    const QString &path, QString *reason = nullptr, SchemaBuild build = SchemaBuild::This);

// What a restore says before it is told done when it kept texts of an
// earlier build as today's boxes take them; the rows changed follow, one a
// line.
inline const char kCleanedTextsMessage[]
    = "The backup was written by an earlier build, whose boxes took with a pasted text "
      "characters that show as nothing or break the line, and control characters, which no box "
      "takes now. They were "
      "taken out of the texts of these rows (a line break or a tab is now a space):\n";

// Whether a path names no possible file: a part longer than file systems
// allow, or (on Windows) a file name with a character it refuses. Only asked
// after a copy has failed, to tell the user the name is at fault.
bool IsBadFileName(const QString &path);

// Copies a file as a whole. The copy is written beside the destination and
// takes its place only when complete, so a failed copy leaves the file that
// was there as it was. The destination keeps owner-only permissions.
// A database source is copied by the engine in one read transaction (every
// committed row, also those still in a write-ahead log), so a workstation in
// the middle of writing it is waited for (up to `waitMs`) rather than copied
// half-written; when it does not finish, nothing is copied. The copy of a
// database uses the program's rollback journal whatever the source used.
// A destination without room for the copy is told as such, with the
// engine's or the system's reason.
common::DbResult CopyWholeFile(
    const QString &source, const QString &destination, int waitMs = 5000);

// Whether two paths name one file however they are spelled: the same path
// once made absolute and cleaned, the same target of symbolic links, or
// (both existing) the same file on disk.
bool IsSameFile(const QString &first, const QString &second);

// Whether `path` names one of the files the program keeps in its folder
// (the four database files, the copies a restore or compaction keeps), however
// it is spelled: letter case, "./" or "..", a symbolic or hard link.
bool IsProgramFile(const QString &path);

// Puts a database made from `source` in the place of the main database
// `live`. `source` is copied and the copy checked (IsScorelensDatabase, of
// this or an earlier build; a file that fails gives kNotADatabaseFile and
// why); beside `live` a new database is made from this build's schema
// (tables, indexes, views), and the copy's rows of the shipped tables are
// copied into it column by column under the engine's keys and checks
// (rows that break them refuse the file). The running copies' tables
// (presence and screens held) keep none of the backup's rows, only this
// copy's rows of `live`. The replacement then holds the write lock of
// `live` from a second check that no other copy is open (refused with
// common::StillOpenMessage, as at the start) to its end: `live` is kept as
// `safetyCopy` (owner-only, replacing an older one) and the new database
// takes its place in one move. Whatever fails, `live` is the old file or
// the whole new one. `source` itself is never written. With `asked` (the
// SchoolFingerprint of `live` when the user was asked), a school changed
// since then is not replaced: the result is changedMeanwhile with
// kChangedSinceAskedMessage. Rows that break a rule, or that no screen
// writes (RestoredRowsFault), refuse the file with what is wrong first and
// kNotRestoredMessage after it, as an engine refusal. Texts an earlier
// build stored with characters its boxes took from a paste are kept as
// today's boxes take them (restore::CleanEarlierBuildTexts); when the
// restore is done, `cleaned` names the rows changed so.
common::DbResult RestoreDatabaseFile(const QString &source, const QString &live,
    const QString &safetyCopy, const QString &asked = QString(), QStringList *cleaned = nullptr);

// Where a restore of a file stands when the hook is called: about to take
// the live database's write lock, or holding it before its check.
enum class ReplacementStage { BeforeHold, Held };
// A hook the tests use to act as another workstation at those moments.
void SetReplacementHook(std::function<void(ReplacementStage)> hook);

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

// What the user is told when `path` is no backup a restore accepts: that it
// cannot be read, that another program holds it locked (kFileInUse), or
// kNotADatabaseFile, each with the reason on a line of its own; on a
// server, first of all, that the login lacks a right the restore needs.
// Empty when the restore accepts it.
QString RestoreRefusal(const QString &path);

// Writes a backup of the main database to `destination` (a whole copy of
// the file, or a dump); a failure leaves no part of one there.
common::DbResult BackupMainDatabase(const QString &destination);

// Replaces the main database by the backup `source`, keeping the database
// as it was in the program folder (owner-only) as the only way back; the
// main connection is closed meanwhile. A file goes as RestoreDatabaseFile
// says. On a server a copy of the dump is checked again, the live database
// dumped to kServerBeforeRestoreFile, and the copy loaded in one
// transaction, so a failure leaves the database as it was. Either way the
// running copies' tables (presence, the screens held) keep none of the
// backup's rows: this running copy's rows are put back as they were.
// `asked` is the SchoolFingerprint of the main database taken when the
// user was asked: a school changed since is not replaced (changedMeanwhile).
// When it is done, `cleaned` names the rows whose texts were kept as
// today's boxes take them (restore::CleanEarlierBuildTexts).
common::DbResult RestoreMainDatabase(
    const QString &source, const QString &asked, QStringList *cleaned = nullptr);

} // namespace restore
