#pragma once

#include "common/DbResult.h"

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a restore asks of a backup's rows, and how it tells that the school
// changed while the clerk was asked; the same on the SQLite file and on a
// server.
namespace common {

// The largest code or number the program keeps: each new code is the
// largest stored one plus one, and must still fit the program's integers.
inline constexpr qint64 kLargestStoredNumber = 2147483646;

// The largest mark, limit or average a column of marks keeps on the server
// (NUMERIC(10,2)); the file keeps no more.
inline const char kLargestMark[] = "99999999.99";

// A table of the main database as this build ships it: its name and its
// columns in their order.
struct ShippedTableColumns
{
    QString name;
    QStringList columns;
};

// The shipped tables in the order the schema makes them (a parent before
// the tables that refer to it), read once from the shipped schema made in a
// database in memory; empty with `error` set when it cannot be read.
const QList<ShippedTableColumns> &ShippedMainTables(QString *error);

// The running copies' tables (presence, screens held): their rows belong to
// the copies that run, never to a backup.
bool IsRunningCopiesTable(const QString &table);

// Before the rows a restore has put into the shipped tables on `db` are
// checked (RestoredRowsFault): the free texts that hold hidden characters
// which an earlier build's boxes took with a paste, and no others
// (common::IsPastedHiddenCharacter), are kept as today's boxes take them
// (common::CleanedAsPasted, by whole characters), each table in a few
// statements. `changed` gets a line naming each row changed, its place
// among its table's rows, its key and the texts changed. A fault, with
// nothing changed: a text that its screen requires and that the cleaning
// leaves empty, naming the row; two rows whose texts would then be one name
// that the program keeps apart, by a key of the database or by a screen's
// rule (a class's name, a class's division names, the grades of one set of
// bands, the TC numbers), naming both. Texts whose bytes are no UTF-8 are
// left as they are, for RestoredRowsFault. False with `error` set when the
// rows cannot be read or written.
bool CleanEarlierBuildTexts(
    const QSqlDatabase &db, QStringList *changed, QString *fault, QString *error);

// What a restore says, in the words of RestoredRowsFault, of a value the
// server's own type refused: row `line` of `table`, whose `column` holds
// `value`; `row` gives the row's values by their columns (lower case), for
// its key. Empty when `table` or `column` is none the program ships.
QString RefusedValueFault(const QString &table, qint64 line, const QString &column,
    const QString &value, const QHash<QString, QString> &row);

// What a restore says, in the words of RestoredRowsFault, of the bytes of a
// text that are no text in UTF-8: row `line` of `table`, whose `column`
// holds them; `row` as for RefusedValueFault. Empty when `table` or
// `column` is none the program ships.
QString NotUtf8Fault(
    const QString &table, qint64 line, const QString &column, const QHash<QString, QString> &row);

// Checks the rows a restore has put into the shipped tables on `db` (the
// restored file, or the server's tables inside the restore's transaction)
// as the screens check what a clerk types: whole numbers from 0 to
// kLargestStoredNumber where numbers are kept, marks from 0 to kLargestMark
// (finite, numbers), texts that are texts in UTF-8 (NUL and all) no longer
// than their column and hold no character a box refuses
// (common::HasHiddenCharacter), flags that
// hold one of the values their screens write, dates that are days of the
// calendar a date field takes (14/Sep/1752 to 31/Dec/9999); the texts a
// screen requires not blank once trimmed, as the screen checks them (but
// in the rows of code 0 the schema ships and the TC number of a student
// not relieved; a name without a letter is taken as the earlier build that
// saved it did);
// no two names that a screen keeps apart (a class's name, a class's
// division names, the grades of one set of bands, the TC numbers) which
// that screen takes for one, compared as it compares them, naming both
// rows; exactly one current academic year, and the marker row. The
// running copies' tables are not the backup's and are not looked at.
// Empty when every row passes; else the first fault, naming the table, the
// row (its place among the table's rows, and its key) and the value.
QString RestoredRowsFault(const QSqlDatabase &db, QString *error);

// A fingerprint of the school's rows on `db` (every shipped table but the
// running copies'): two fingerprints differ when any row was added,
// changed or deleted between them. Empty with `error` set when the rows
// cannot be read.
QString SchoolFingerprint(const QSqlDatabase &db, QString *error);

// Inside the step of a restore that holds the database: ok when `asked` is
// empty or the school's fingerprint on `db` is still `asked`; else a
// changedMeanwhile failure saying kChangedSinceAskedMessage, or the failure
// that kept the fingerprint from being read.
DbResult SchoolStillAsAsked(const QSqlDatabase &db, const QString &asked);

// What a restore says when the school changed after the clerk was asked.
inline const char kChangedSinceAskedMessage[]
    = "The database was changed on another workstation since you were asked. Nothing was "
      "restored; the database is as it was.";

// What a restore refused on its rows adds after what is wrong.
inline const char kNotRestoredMessage[] = "The database was not restored and is as it was.";

} // namespace common
