#pragma once

#include "common/DbResult.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// Statements with named values bound (":name"), the one way every screen
// reads and writes, so that no value from the user or a table is ever joined
// into the SQL text. Nothing here speaks to the user: a failure comes back
// as a DbResult (or stays on the query) for the caller to report;
// screenkit/SqlMessages.h tells it.
// libpq's result (PGresult).
struct pg_result;

namespace common {

class NativeRows;

// Prepares `sql` on the query's connection, binds `values` and runs it;
// false after an engine error, which the query keeps.
bool runBound(QSqlQuery &query, const QString &sql, const QVariantMap &values = {});

// The rows of a statement run once, read front to back, and what it did. On
// SQLite the query Qt's driver ran; on the server libpq's answer, whose values
// come as Qt's driver gives them from the same columns (an integer column as
// an int, a numeric as a double, a date as a QDate, a NULL as a null of its
// type), so that a set read here compares with one read through a QSqlQuery.
class Rows
{
public:
    Rows();
    ~Rows();
    Rows(Rows &&other) noexcept;
    Rows &operator=(Rows &&other) noexcept;
    Rows(const Rows &) = delete;
    Rows &operator=(const Rows &) = delete;

    // The next row; false at the end or after an engine error (result()
    // tells). At the end the statement is done with, so it holds no lock.
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    // The rows a write touched.
    int rowsAffected() const;
    // Ok, or the engine's error as common::failed tells it.
    DbResult result() const { return m_result; }
    explicit operator bool() const { return bool(m_result); }

private:
    friend Rows runOnSqlite(
        const QSqlDatabase &, const QString &, const QVariantMap *, const QVariantList *);
    friend Rows answerRows(std::shared_ptr<pg_result>, DbResult);

    std::optional<QSqlQuery> m_query; // on SQLite
    std::shared_ptr<pg_result> m_answer; // on the server
    int m_row = -1;
    DbResult m_result;
};

// Runs a statement once on `db` (a check or a write inside a save), with
// named values (":name"), or values by position ("?"). On the server the
// values go apart from the text, in the same single round trip, and the
// server types each by the column it goes to (server::numbered); on SQLite,
// in process, it is prepared and bound as runBound does.
Rows runOnce(const QSqlDatabase &db, const QString &sql, const QVariantMap &values = {});
Rows runOnce(const QSqlDatabase &db, const QString &sql, const QVariantList &values);

// A column of the rows insertRows writes. A value of a hundredths column (a
// mark, a total, an average: at most two decimals) is written as its exact
// hundredths, never through a binary fraction's text.
struct SetColumn
{
    QString name;
    bool hundredths = false;
};

// Inserts the rows of a set into `table` inside the caller's write
// transaction on `db`: each row holds one value per column, in the order of
// `columns`. On the server it is one statement whatever the number of rows
// (one round trip); on SQLite one statement prepared once and run for each
// row, in process. Nothing to insert is no statement.
DbResult insertRows(const QSqlDatabase &db, const QString &table, const QList<SetColumn> &columns,
    const QList<QVariantList> &rows);

// Updates rows of `table` inside the caller's write transaction on `db`:
// each row holds the values of `keys`, which find the row, then those of
// `columns`, which it takes. On the server one statement whatever the number
// of rows; on SQLite one statement prepared once and run for each row. A
// row no longer stored is passed over, as a plain UPDATE passes it over.
DbResult updateRows(const QSqlDatabase &db, const QString &table, const QList<SetColumn> &keys,
    const QList<SetColumn> &columns, const QList<QVariantList> &rows);

// Runs read statements (each a text and its named values) one after the
// other and hands `row` each row with the index of its statement; on the
// server all of them go in one round trip (libpq's pipeline). An engine
// error stops them and is the result.
struct Statement
{
    QString sql;
    QVariantMap values;
};
DbResult readEach(const QSqlDatabase &db, const QList<Statement> &statements,
    const std::function<void(int, const Rows &)> &row);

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

// One statement of a save or delete, inside the caller's transaction, run
// once (runOnce). With `oneRow`, a statement that touches no row reports
// that the row vanished.
DbResult execute(const QString &sql, const QVariantMap &values = {}, bool oneRow = false);

// One row of a save, inside the caller's transaction, on a statement that is
// prepared on its first row and only bound and run for the next ones: on the
// server each preparing is a round trip of its own. Make the statement before
// the transaction, so that after a failed row it is let go of once the
// transaction has been rolled back (the server refuses that until then).
DbResult executeRow(QSqlQuery &statement, const QString &sql, const QVariantMap &values);

// "%text%" for a likeMatch: the user's % and _ (and the escape character)
// stay plain characters.
QString containsPattern(const QString &text);

// "`text` LIKE `pattern` ESCAPE '!'", `pattern` (a placeholder or an
// expression of one) holding a containsPattern. The escape character is no
// backslash: a server login that reads backslashes in quoted text as escapes
// (standard_conforming_strings off) would take '\' for a quote left open,
// and the statement would read otherwise than on any other server.
QString likeMatch(const QString &text, const QString &pattern);

// The likeMatch of a name search: `column` holds the text bound to
// `placeholder` (a containsPattern), both sides folded to one case in every
// alphabet (see dialect::foldedText).
QString nameContains(const QString &column, const QString &placeholder = QStringLiteral(":search"));

// Hands `row` each row of a statement that ran, front to back, to the last.
// A read cut short (an engine error between two rows: a failing disk, the
// statement interrupted or stopped by the server) is the result, as failed()
// tells it, and so is a statement that did not run: a screen never shows,
// compares or saves part of a set as the whole of it.
DbResult readRows(QSqlQuery &query, const std::function<void()> &row);
DbResult readRows(Rows &rows, const std::function<void()> &row);
DbResult readRows(NativeRows &rows, const std::function<void()> &row);
// The same for a reader that may stop early: `row` answers whether to read
// on. Rows left unread once it has answered no are no read cut short.
DbResult readRowsUntil(QSqlQuery &query, const std::function<bool()> &row);

// Whether `result` is a success; if not, its message goes to `error` (when
// given), for a caller that hands a failure on as its text.
bool succeeded(const DbResult &result, QString *error);

// A refusal told as a text: `text` goes to `reason` (when given), and the
// answer is false.
bool fail(QString *reason, const QString &text);

// Reads every row of a list at once. Rows left unread keep the statement
// open, and with it a read lock on the database file that makes every other
// workstation's save wait until it gives up. A read cut short is the result,
// as readRows tells it.
DbResult fetchAllRows(QSqlQueryModel *model);

// Statements that a screen prepares once and runs again, with new values,
// at its next View or Proceed (on the server a fresh statement costs trips
// to prepare and to release it); each is reset as soon as it has been read, so it holds
// no lock between Views. A screen keeps one for its life, which ends before
// the connection's.
//
// A run that fails leaves the query that failed, its error on it, to the
// caller. Only a statement that was prepared is kept: one whose preparing
// failed (another workstation's lock held it too long, say) is prepared
// anew at its next run, and a kept one that a server's failed transaction
// stopped is run again as it is once that transaction has ended.
class StatementCache
{
public:
    // Runs `sql` with `values` bound to its placeholders by position.
    QSqlQuery &run(const QString &sql, const QVariantList &values);
    // Runs `sql` with `values` bound to its placeholders by name.
    QSqlQuery &run(const QString &sql, const QVariantMap &values);

private:
    template<class Values> QSqlQuery &runKept(const QString &sql, const Values &values);

    QHash<QString, QSqlQuery> m_statements;
    // The last statement whose preparing failed, held only for its error.
    std::optional<QSqlQuery> m_unprepared;
};

} // namespace common
