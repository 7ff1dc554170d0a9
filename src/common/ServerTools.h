#pragma once

#include "common/DbResult.h"
#include "common/ServerSettings.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Backup and restore of a main database that lives on a PostgreSQL server
// go through the server's own client programs (pg_dump, pg_restore), found
// on PATH and run with an argument list, never through a shell. They reach
// the server named by the settings file; the password comes to them as it
// comes to the program (a .pgpass file or PGPASSWORD in the environment
// they inherit), never on their command line.
namespace common::server {

// The lock a restore's connection holds while its safety copy is written
// beside the last one, until the copy is in its place ("Scoresaf").
inline constexpr qint64 kSafetyCopyLockKey = 0x53636f7265736166;

// The settings file of the program folder; false with a message when there
// is none or it cannot be used.
bool folderSettings(ServerSettings *settings, QString *error);

// The full path of a client program on PATH; empty when it is not there.
QString clientProgram(const QString &name);

// Writes a dump of the whole database (pg_dump's custom format) to `file`.
// The dump is written beside it, owner-only, and takes its place only when
// pg_dump succeeded: a failure leaves no file, or the one that was there.
DbResult dumpDatabase(const ServerSettings &settings, const QString &file);

// Whether `file` is a dump this program can restore: pg_restore reads its
// table of contents, every table the program ships is in it, and it holds
// nothing but the kinds of object the shipped schema is made of (tables,
// their rows, keys and indexes, and the shipped views); a function, trigger,
// rule or extension in it is refused. Every statement pg_restore would run
// for it must be one that a dump of the shipped schema runs on this server
// (compared with a dump of the shipped schema made in a schema of its own
// in the database the program folder's settings name, and dropped again):
// the settings, the statements that drop and create the tables, columns and
// types, defaults, checks, keys, indexes and the view's text, and the COPY
// statement of each table's rows. Every row is read with them (as they
// come, none kept), so a dump cut short is refused before anything is
// asked. `unreadable` tells a file
// that cannot be read, or a dump that pg_restore cannot read through, from
// one that is no dump or another schema's. On refusal `reason` says why.
// `cannotCheck` tells a check that this workstation or login cannot make
// (a client program missing, no right to make the check's schema) from a
// refusal of the file.
bool isRestorableDump(const QString &file, QString *reason = nullptr, bool *unreadable = nullptr,
    bool *cannotCheck = nullptr);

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
DbResult restoreDump(const ServerSettings &settings, const QString &file,
    const QString &safetyCopy = QString(), const QString &asked = QString(),
    QStringList *cleaned = nullptr);

// Whether the login of `db` may restore: it needs SELECT, INSERT, UPDATE and DELETE
// on every shipped table. A failure names the login and what it lacks.
DbResult restoreRights(const QSqlDatabase &db);

// The safety copies (Scorelens.before-restore.dump.partial-<id>) that a
// restore killed before it was done left in the program folder: they go at
// once when no restore on the server is writing one.
void removeLeftSafetyCopies(QSqlDatabase db);

// The scratch schemas (scorelens_reference_<id>) that copies killed while
// checking a restore left in the database on `db`: each goes once the
// connection that made it is gone. Schemas of another login stay.
void removeLeftReferenceSchemas(QSqlDatabase db);

// Compacts the school's tables in place on the open server connection `db`
// (VACUUM (FULL, ANALYZE), outside any transaction, one table at a time):
// each is rewritten without its dead rows and its statistics renewed. The
// server skips, with a warning, every table the login may not compact (one
// it does not own); that is a failure too, whose message names the tables
// left as they were (or says that none was compacted) with the server's
// words. A table another workstation holds makes it wait for no longer than
// a save would, and then fail busy.
DbResult compactDatabase(QSqlDatabase db);

} // namespace common::server
