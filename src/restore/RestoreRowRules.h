#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QString>

// What a restore asks of a backup's rows, the same on the SQLite file and
// on a server: the rows' checks as the screens check what a clerk types.
namespace restore {

// The largest code or number the program keeps: each new code is the
// largest stored one plus one, and must still fit the program's integers.
inline constexpr qint64 kLargestStoredNumber = 2147483646;

// The largest mark, limit or average a column of marks keeps on the server
// (NUMERIC(10,2)); the file keeps no more.
inline const char kLargestMark[] = "99999999.99";

// What a restore refused on its rows adds after what is wrong.
inline const char kNotRestoredMessage[] = "The database was not restored and is as it was.";

// What a restore says, in the words of RestoredRowsFault, of a value the
// server's own type refused: row `line` of `table`, whose `column` holds
// `value`; `row` gives the row's values by their columns (lower case), for
// its key. Empty when `table` or `column` is none the program ships.
QString RefusedValueFault(const QString &table, qint64 line, const QString &column,
    const QString &value, const QHash<QString, QString> &row);

// What a restore says, in the words of RestoredRowsFault, of the bytes of a
// text that are no text in UTF-8 (or in `encoding`, the one a server's dump
// names for its rows): row `line` of `table`, whose `column` holds them;
// `row` as for RefusedValueFault. Empty when `table` or `column` is none the
// program ships.
QString NotUtf8Fault(const QString &table, qint64 line, const QString &column,
    const QHash<QString, QString> &row, const QString &encoding = QString());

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

} // namespace restore
