#pragma once

#include "common/DbResult.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

// libpq's result (PGresult).
struct pg_result;

// Statements run on the server through libpq, on the connection Qt's driver
// opened, with their values sent apart from the text as the server's own
// protocol sends them: no value is ever written into a statement, and the
// server gives each value the type of the column it goes to or is compared
// with. Every statement of a batch goes in one round trip.
namespace common::server {

// A statement as the server takes it: placeholders $1, $2... and a value for
// each, in that order.
struct Statement
{
    QByteArray sql;
    QVariantList values;
};

// The program's statement text with each placeholder, named (":name") or by
// position ("?"), renamed $1, $2... in the order they stand, and the values
// in that order: each place a name stands takes its value on its own (the
// server types each by where it stands), a name without a value, or a "?"
// beyond the values, is NULL. Placeholders are found only where the server
// would see one: never in a quoted text (also one in dollar quotes or with
// backslash escapes), a quoted name, a comment or a cast ("::"). Nothing
// but a placeholder's name is changed.
Statement numbered(const QString &sql, const QVariantMap &values);
Statement numbered(const QString &sql, const QVariantList &values);

// A value whose text is already as the server reads it (a set's rows, one
// parameter of a statement), sent as it stands.
struct ReadyText
{
    QByteArray text;
};

// Appends `value` to `json` as the value of a member of a JSON object:
// null for NULL, a whole number held as an integer as its digits, any other
// as a JSON string of the text it has as a parameter. The server hands that
// text to the input of the column's type (json_populate_recordset), so that
// each value is read as its column's type, as a parameter would be. False
// when it holds a character no text of the server can (NUL).
bool appendJsonValue(QByteArray *json, const QVariant &value);

// The server's refusal of a text that holds NUL, in its own words and code.
DbResult refusedNul(const QSqlDatabase &db);

// One statement's answer: its rows, or what a write did.
using Answer = std::shared_ptr<pg_result>;

// Runs `statements` on the server connection under `db` in one round trip,
// in order; an answer for each that ran. The first refusal stops the rest
// and is `*failure` (common::failed tells it, in the server's own words and
// never with the statement or its values); else `*failure` is ok.
QList<Answer> run(const QSqlDatabase &db, const QList<Statement> &statements, DbResult *failure);

// A value of an answer as Qt's driver gives it from the same column: an
// integer as int, a bigint as a 64-bit number, a numeric as a double, a date
// as a QDate, a text as a QString, a NULL as a null of the column's type.
QVariant valueAt(const pg_result *answer, int row, int column);
int rowCount(const pg_result *answer);
int columnCount(const pg_result *answer);
// The rows a write touched.
int rowsAffected(const pg_result *answer);

} // namespace common::server
