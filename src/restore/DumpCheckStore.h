#pragma once

#include "common/ServerSettings.h"
#include "restore/DumpScriptRules.h"

#include <QByteArray>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The checks of a dump of a main database on a PostgreSQL server before it
// is restored: its table of contents, and the statements and rows of the
// script pg_restore writes for it, compared with those of a dump of the
// shipped schema made on the same server.
namespace restore::server {

// The scratch schema a restore's check makes the shipped schema in.
inline constexpr char kReferenceSchemaPrefix[] = "scorelens_reference_";

// Whether `file` is a dump this program can restore: pg_restore reads its
// table of contents, every table the program ships is in it, and it holds
// nothing but the kinds of object the shipped schema is made of (tables,
// their rows, keys and indexes, and the shipped views); a function, trigger,
// rule or extension in it is refused. Every statement pg_restore would run
// for it must be one that a dump of the shipped schema runs on this server
// (compared with a dump of the shipped schema made in a schema of its own
// in the database the program folder's settings name, and dropped again):
// the statements that drop and create the tables, columns and types,
// defaults, checks, keys, indexes and the view's text, and the COPY
// statement of each table's rows; its settings are ones a backup of this
// program gives, whatever this moment's are (the rows in UTF-8, for one),
// and where its tables lie is none of it. Every row is read with them (as they
// come, none kept), so a dump cut short is refused before anything is
// asked. `unreadable` tells a file
// that cannot be read, or a dump that pg_restore cannot read through, from
// one that is no dump or another schema's. On refusal `reason` says why.
// `cannotCheck` tells a check that this workstation or login cannot make
// (a client program missing, no right to make the check's schema) from a
// refusal of the file.
bool isRestorableDump(const QString &file, QString *reason = nullptr, bool *unreadable = nullptr,
    bool *cannotCheck = nullptr);

// What a dump's check finds before its script is read, and a restore
// reads the script with.
struct DumpContents
{
    QString file; // the dump, by its absolute path
    QSet<QString> schemas; // the one schema of its tables
    // Its table of contents as pg_restore lists it, with the tables' rows
    // in the shipped order.
    QByteArray loadOrder;
    DumpScript expected; // what the shipped schema's dump runs on the server
};

// The checks of isRestorableDump that come before the dump's script is
// read: the file, its table of contents, and the shipped schema's script
// made on the server `server` names (or else the program folder's
// settings).
bool checkContents(const common::ServerSettings *server, const QString &file, QString *reason,
    bool *unreadable, bool *cannotCheck, DumpContents *contents);

// Reads the script pg_restore writes for `file` (with `options`) as it
// comes: its statements go to `found`, the rows to `sink` (or nowhere).
// Every row is read through, so a dump cut short or damaged is found. On
// failure `problem` says why, and `unreadable` tells a dump pg_restore
// cannot read through.
bool readDump(const QString &file, const QStringList &options, const QSet<QString> &schemas,
    RowSink *sink, DumpScript *found, QString *problem, bool *unreadable);

// Whether a dump's statements are those of the shipped schema's dump,
// every one of them and no other, and its settings (SET) ones that a backup
// of this program gives, the rows' encoding named once: those of the
// shipped schema's dump are this moment's, and not compared.
bool sameStatements(const DumpScript &found, const DumpScript &expected, QString *reason);

// The scratch schemas (scorelens_reference_<id>) that copies killed while
// checking a restore left in the database on `db`: each goes once the
// connection that made it is gone. Schemas of another login stay.
void removeLeftReferenceSchemas(QSqlDatabase db);

} // namespace restore::server
