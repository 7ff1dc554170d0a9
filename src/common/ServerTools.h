#pragma once

#include "common/DbResult.h"
#include "common/ServerSettings.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

// The server's own client programs (pg_dump, pg_restore), which the backup
// and the restore of a main database on a PostgreSQL server go through
// (security/ServerDumpStore), found on PATH and run with an argument list,
// never through a shell. They reach the server named by the settings file;
// the password comes to them as it comes to the program (a .pgpass file or
// PGPASSWORD in the environment they inherit), never on their command line.
namespace common::server {

// The settings file of the program folder; false with a message when there
// is none or it cannot be used.
bool folderSettings(ServerSettings *settings, QString *error);

// The full path of a client program on PATH; empty when it is not there.
QString clientProgram(const QString &name);

// What a workstation without the client program `name` is told.
QString missingProgram(const QString &name);

// The options that name the server, as every client program takes them.
// --no-password: with no password found, fail rather than wait for one
// typed on a terminal nobody sees.
QStringList connectionOptions(const ServerSettings &settings);

// The database to connect to, as a connection string with the program's
// own connection parameters: a client program on a silent network stops
// waiting as the program does.
QString databaseOption(const ServerSettings &settings);

// Runs a client program to its end. Its standard output goes to `output`
// when given; a failure gives its own message (standard error).
DbResult runClient(const QString &name, const QStringList &arguments, QByteArray *output = nullptr);

// Runs a client program to its end and hands its standard output to `take`
// piece by piece as the program writes it, keeping none of it: a school's
// dump is read through with no more of it in memory than a pipe holds.
// `take` returns false when it wants no more; the program is then ended,
// and that is no failure. A failure gives the program's own message.
DbResult streamClient(const QString &name, const QStringList &arguments,
    const std::function<bool(const char *, qsizetype)> &take);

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
