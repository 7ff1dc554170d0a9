#pragma once

#include "common/DbResult.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

// Statements with named values bound (":name"), the one way every screen
// reads and writes, so that no value from the user or a table is ever joined
// into the SQL text. Nothing here speaks to the user: a failure comes back
// as a DbResult (or stays on the query) for the caller to report;
// common/SqlMessages.h tells it.
namespace common {

// Prepares `sql` on the query's connection, binds `values` and runs it;
// false after an engine error, which the query keeps.
bool runBound(QSqlQuery &query, const QString &sql, const QVariantMap &values = {});

// A statement on the main connection with named values bound.
QSqlQuery prepared(const QString &sql, const QVariantMap &values = {});

// The first column of the first row of a count on the main connection;
// nullopt with `error` set after an engine error.
std::optional<int> countRows(const QString &sql, const QVariantMap &values, DbResult *error);

// The engine's error a statement keeps, as a failure to report.
DbResult failureOf(const QSqlQuery &query);

// Runs `work` in one write transaction on `db` and commits it when `work`
// succeeded; rolls it back on any failure. A begin that fails (the database
// still busy after the timeout, the connection gone) is the result, `work`
// not run.
DbResult inWriteTransaction(const QSqlDatabase &db, const std::function<DbResult()> &work);
// The same on the main connection.
DbResult inWriteTransaction(const std::function<DbResult()> &work);

// Runs `work`'s reads on `db` in one read transaction (Transaction::Kind::Read),
// so that they see the database at one moment: what a screen shows and the
// set it compares at saving come from the same state. Ends it before
// returning, so no lock outlives the reads; a begin that fails is the result,
// `work` not run.
DbResult inReadTransaction(const QSqlDatabase &db, const std::function<DbResult()> &work);

// One statement of a save or delete, inside the caller's transaction. With
// `oneRow`, a statement that touches no row reports that the row vanished.
DbResult execute(const QString &sql, const QVariantMap &values = {}, bool oneRow = false);

// One row of a save, inside the caller's transaction, on a statement that is
// prepared on its first row and only bound and run for the next ones: on the
// server each preparing is a round trip of its own. Make the statement before
// the transaction, so that after a failed row it is let go of once the
// transaction has been rolled back (the server refuses that until then).
DbResult executeRow(QSqlQuery &statement, const QString &sql, const QVariantMap &values);

// "%text%" for LIKE with an ESCAPE '\' clause: the user's % and _ stay
// plain characters.
QString containsPattern(const QString &text);

// "`column` LIKE :search" for a name search: both sides folded to one case in
// every alphabet (see dialect::foldedText), the pattern from containsPattern.
QString nameContains(const QString &column);

// Reads every row of a list at once. Rows left unread keep the statement
// open, and with it a read lock on the database file that makes every other
// workstation's save wait until it gives up.
void fetchAllRows(QSqlQueryModel *model);

// Statements that a screen prepares once and runs again, with new values,
// at its next View or Proceed (on the server a fresh statement costs trips
// to prepare and to release it); each is reset as soon as it has been read, so it holds
// no lock between Views. A screen keeps one for its life, which ends before
// the connection's.
class StatementCache
{
public:
    // Runs `sql` with `values` bound to its placeholders by position.
    QSqlQuery &run(const QString &sql, const QVariantList &values);
    // Runs `sql` with `values` bound to its placeholders by name.
    QSqlQuery &run(const QString &sql, const QVariantMap &values);

private:
    QHash<QString, QSqlQuery> m_statements;
};

} // namespace common
