#pragma once

#include "common/DbResult.h"
#include "common/ServerSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Backup and restore of a main database that lives on a PostgreSQL server,
// through the server's own client programs (common/ServerTools): the dump,
// its restore in place of the school's rows, the rights a restore needs and
// the safety copies a restore leaves.
namespace restore::server {

// The lock a restore's connection holds while its safety copy is written
// beside the last one, until the copy is in its place ("Scoresaf").
inline constexpr qint64 kSafetyCopyLockKey = 0x53636f7265736166;

// Writes a dump of the whole database (pg_dump's custom format) to `file`.
// The dump is written beside it, owner-only, and takes its place only when
// pg_dump succeeded: a failure leaves no file, or the one that was there.
common::DbResult dumpDatabase(const common::ServerSettings &settings, const QString &file);

// Replaces the rows of the database's tables by a dump's, in one
// transaction: the school's tables are emptied as they stand and the dump's
// rows alone are loaded into them, with the program's own COPY statements,
// as the dump is read and checked again (isRestorableDump) a piece at a
// time, so that no more of it is held than a piece whatever its size;
// nothing of the dump's text runs as SQL, and no table is dropped or made,
// so each keeps its owner and every right given on it (tables and columns,
// with their grantors; no default privilege comes into play). The rows loaded are then
// checked as the screens check what a clerk types (RestoredRowsFault), after
// the texts an earlier build stored with characters its boxes took from a
// paste are kept as today's boxes take them (CleanEarlierBuildTexts; the
// rows changed so go to `cleaned` when the restore is done).
// Only a login with the rights restoreRights asks for may restore.
//
// The transaction holds the running copies' tables (and kRestoreLockKey)
// from its first statement to its end: the other workstations are looked at
// again there, and one found open refuses the restore; a copy that starts
// or saves meanwhile waits, and is told a restore is under way when the
// wait runs out. With `asked` (the SchoolFingerprint taken when the user
// was asked), a school changed since then refuses the restore
// (changedMeanwhile). With `safetyCopy`, the database as it is then is
// dumped there inside the transaction, taking the place of the file there
// only when the restore is done.
//
// A failure leaves the database (and `safetyCopy`) as it was and says why;
// a row of the dump the server refuses is named by its table and its line
// among that table's rows, and such a refusal, like a row no screen writes,
// is an engine refusal (isEngineRefusal). A session the server ended says
// in the program's words that the connection was lost. Waits for a lock
// another connection holds no longer than the program's busy timeout.
common::DbResult restoreDump(const common::ServerSettings &settings, const QString &file,
    const QString &safetyCopy = QString(), const QString &asked = QString(),
    QStringList *cleaned = nullptr);

// Whether the login of `db` may restore: it needs SELECT, INSERT, UPDATE and DELETE
// on every shipped table. A failure names the login and what it lacks. A
// read of the rights cut short is a failure too.
common::DbResult restoreRights(const QSqlDatabase &db);

// What restores on the server killed before they were done left, which the
// start and the beat clear with the files of gone copies (RemoveLeftovers):
// the scratch schemas of their checks once the copy that made them is gone
// (removeLeftReferenceSchemas), and their safety copies cut short once no
// restore writes one (removeLeftSafetyCopies). Nothing on SQLite. (The list
// a restore hands pg_restore is in the copy's own Temp folder, which goes
// with the copy.)
void removeRestoreLeftovers(QSqlDatabase db);

// The safety copies (Scorelens.before-restore.dump.partial-<id>) that a
// restore killed before it was done left in the program folder: they go at
// once when no restore on the server is writing one.
void removeLeftSafetyCopies(QSqlDatabase db);

} // namespace restore::server
