#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// SQLite's own types, for the functions the program adds to a connection.
struct sqlite3_context;
struct sqlite3_value;

// The one place where the two database engines the main database may live
// on (the SQLite file, or a PostgreSQL server) are told apart. Statements are
// written once in the SQL both understand; where the two spell a thing
// differently, the screens ask here for the spelling instead of testing the
// engine themselves.
namespace common {

enum class Engine { Sqlite, Postgres };

Engine engineOf(const QSqlDatabase &db);

// The engine of the main connection.
Engine mainEngine();
inline bool onServer()
{
    return mainEngine() == Engine::Postgres;
}

namespace dialect {

// The date part ("yyyy-MM-dd") of a date column, for comparing with a date
// text bound as a value.
QString dateOnly(const QString &column);

// The schema holding this connection's own temporary tables, to name one of
// them past any shared table of the same name: SQLite calls it temp, the
// server pg_temp.
QString temporarySchema();

// A statement counting this connection's own temporary tables named :name
// (a name written unquoted in statements): SQLite lists them in
// sqlite_temp_master, the server in its catalog, folded to lower case.
QString ownTemporaryTableCount();

// Marks a query whose rows are read once, front to back. On SQLite that
// spares the copy of every row read; on the server a forward-only query
// streams its rows one by one, and any other statement run on the
// connection before the last is read throws the rest away, so there the
// whole result comes at once instead.
void readOnce(QSqlQuery &query);

// A text expression (a column, or a bound value's placeholder) folded to one
// letter case for every alphabet, not only for A to Z, so that names with
// accented or non-Latin letters are found whatever case was typed, and with
// every blank space (common::IsBlankSpace) taken as the plain one, so that a
// name stored with a no-break space is found as typed with the space bar, and
// with the final sigma "ς" taken as "σ": lowering makes a capital sigma that
// ends the text final, and a fragment typed in capitals ("ΚΩΝΣ") is to find
// the name it begins ("Κωνσταντίνος"). Compare
// two folded expressions, as
// `foldedText("a.StudentName") LIKE foldedText(":name")`, so that both sides
// are folded alike. Both engines fold alike, to the small letters of
// Unicode's full mappings in its root locale ("İpek", U+0130 first, folds
// to "i" U+0307 "pek", among the I's): the server by its ICU root
// collation, SQLite by a function of the program's. SQLite's own upper()
// and lower() know only the English letters and the server's plain lower()
// follows its locale: neither is used for this.
QString foldedText(const QString &expression);

// The ORDER BY terms that list names alike on both engines: by the folded
// text (foldedText), then, between names that fold alike, by the text
// itself, each compared code point by code point. The server's own
// collation would otherwise weigh accents and letter case by its locale,
// and SQLite's upper() folds only A to Z, so the same names came out in
// different orders on the two.
QString nameOrder(const QString &expression);

// The ORDER BY terms of every list of students: by the name (nameOrder),
// then, between names that are one text, by the student's code, so that
// two students of one name come in the same order in every list and on
// both engines (each engine leaves rows that sort alike in an order of its own).
QString studentOrder(const QString &name, const QString &studentCode);

// Whether a bound value goes in as NULL, as Qt's drivers take it: an empty
// QVariant, or a null text, bytes, date or time inside one.
bool boundAsNull(const QVariant &value);

// Gives an SQLite connection a function of the program's own, deterministic:
// `scalar` alone, or an aggregate's `step` and `final`; `arguments` -1 for
// any number. False, with the reason, when the connection cannot take it.
using SqliteStep = void (*)(sqlite3_context *, int, sqlite3_value **);
using SqliteFinal = void (*)(sqlite3_context *);
bool addSqliteFunction(const QSqlDatabase &db, const char *name, int arguments, SqliteStep scalar,
    SqliteStep step, SqliteFinal final, QString *error);

// Gives an SQLite connection the function foldedText() uses there. False,
// with the reason, when the connection cannot take it.
bool addFoldingFunction(const QSqlDatabase &db, QString *error);

} // namespace dialect

} // namespace common
