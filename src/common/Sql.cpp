#include "common/Sql.h"

#include "common/NativeRows.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/modScorelens.h"

#include <QSqlDriver>
#include <QSqlError>

namespace common {

namespace {

// The connection a query runs on, found by its driver.
QSqlDatabase connectionOf(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver)
        return QSqlDatabase();
    const QSqlDatabase main = gobjConnection();
    if (main.driver() == driver)
        return main;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == driver)
            return db;
    }
    return QSqlDatabase();
}

} // namespace

bool runBound(QSqlQuery &query, const QString &sql, const QVariantMap &values)
{
    if (!query.prepare(sql))
        return false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    return query.exec();
}

bool runOnce(QSqlQuery &query, const QString &sql, const QVariantMap &values)
{
    const QSqlDatabase db = connectionOf(query);
    if (!dialect::writesValuesIn(db))
        return runBound(query, sql, values);
    return query.exec(dialect::withValues(db, sql, values));
}

bool runOnce(QSqlQuery &query, const QString &sql, const QVariantList &values)
{
    const QSqlDatabase db = connectionOf(query);
    if (!dialect::writesValuesIn(db)) {
        if (!query.prepare(sql))
            return false;
        for (int i = 0; i < values.size(); ++i)
            query.bindValue(i, values.at(i));
        return query.exec();
    }
    return query.exec(dialect::withValues(db, sql, values));
}

namespace {

// A value of a hundredths column as it is written: on SQLite the number as
// it always was, on the server its exact decimal text, which the column
// takes as it stands.
QVariant columnValue(const QSqlDatabase &db, const SetColumn &column, const QVariant &value)
{
    if (!column.hundredths || dialect::boundAsNull(value) || !dialect::writesValuesIn(db))
        return value;
    return ScaledText(ToHundredths(value.toDouble()), 2);
}

// The rows of a set written into a server statement, "(v1, v2), (v3, v4)",
// each value by the driver's quoting. In a list of rows a hundredths value
// is told to be a number (`castHundredths`): there its text would stay a
// text.
QString writtenRows(const QSqlDatabase &db, const QList<SetColumn> &columns,
    const QList<QVariantList> &rows, bool castHundredths)
{
    QString list;
    list.reserve(rows.size() * columns.size() * 8);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        list += r == 0 ? QStringLiteral("(") : QStringLiteral(", (");
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                list += QStringLiteral(", ");
            const QString value
                = dialect::quotedValue(db, columnValue(db, columns.at(c), rows.at(r).value(c)));
            list += castHundredths && columns.at(c).hundredths
                ? QStringLiteral("CAST(%1 AS NUMERIC)").arg(value)
                : value;
        }
        list += QLatin1Char(')');
    }
    return list;
}

// Runs a statement with its values written in; a failed one is kept until
// the transaction ends (releaseAfterTransaction).
DbResult runWritten(QSqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return DbResult::ok();
    const DbResult failure = failed(query);
    releaseAfterTransaction(std::move(query));
    return failure;
}

} // namespace

DbResult insertRows(const QSqlDatabase &db, const QString &table, const QList<SetColumn> &columns,
    const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return DbResult::ok();
    QStringList names;
    for (const SetColumn &column : columns)
        names << column.name;
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                             .arg(table, names.join(QStringLiteral(", ")));
    QSqlQuery query(db);
    if (dialect::writesValuesIn(db))
        return runWritten(query, head + writtenRows(db, columns, rows, false));
    QString marks;
    for (qsizetype c = 0; c < columns.size(); ++c)
        marks += c == 0 ? QStringLiteral("(?") : QStringLiteral(", ?");
    const QString sql = head + marks + QLatin1Char(')');
    // Straight on SQLite when every value binds there as Qt binds it: a
    // class's rank list is hundreds of rows.
    const bool plain = std::all_of(rows.cbegin(), rows.cend(), [](const QVariantList &row) {
        return std::all_of(row.cbegin(), row.cend(), NativeRows::bindsAsQtDoes);
    });
    if (plain) {
        if (NativeRows insert(db, sql, {}); insert.onSqlite()) {
            if (!insert.error())
                return insert.error();
            for (const QVariantList &row : rows) {
                QVariantList values = row;
                values.resize(columns.size());
                if (!insert.bind(values) || !insert.run())
                    return insert.error();
            }
            return DbResult::ok();
        }
    }
    if (!query.prepare(sql))
        return failed(query);
    for (const QVariantList &row : rows) {
        for (qsizetype c = 0; c < columns.size(); ++c)
            query.bindValue(int(c), row.value(c));
        if (!query.exec())
            return failed(query);
    }
    return DbResult::ok();
}

DbResult updateRows(const QSqlDatabase &db, const QString &table, const QList<SetColumn> &keys,
    const QList<SetColumn> &columns, const QList<QVariantList> &rows)
{
    if (rows.isEmpty())
        return DbResult::ok();
    QSqlQuery query(db);
    if (dialect::writesValuesIn(db)) {
        // The new values as a list of rows joined to the table by its keys;
        // a list's columns are named column1, column2...
        QStringList assignments;
        for (qsizetype c = 0; c < columns.size(); ++c)
            assignments << QStringLiteral("%1 = v.column%2")
                               .arg(columns.at(c).name)
                               .arg(keys.size() + c + 1);
        QStringList matches;
        for (qsizetype k = 0; k < keys.size(); ++k)
            matches << QStringLiteral("%1.%2 = v.column%3").arg(table, keys.at(k).name).arg(k + 1);
        const QString list = writtenRows(db, keys + columns, rows, true);
        return runWritten(query,
            QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS v WHERE %4")
                .arg(table, assignments.join(QStringLiteral(", ")), list,
                    matches.join(QStringLiteral(" AND "))));
    }
    QStringList assignments;
    for (const SetColumn &column : columns)
        assignments << column.name + QStringLiteral(" = ?");
    QStringList matches;
    for (const SetColumn &key : keys)
        matches << key.name + QStringLiteral(" = ?");
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                           .arg(table, assignments.join(QStringLiteral(", ")),
                               matches.join(QStringLiteral(" AND ")))))
        return failed(query);
    for (const QVariantList &row : rows) {
        // The row's values come keys first; the statement takes them last.
        int place = 0;
        for (qsizetype c = 0; c < columns.size(); ++c)
            query.bindValue(place++, row.value(keys.size() + c));
        for (qsizetype k = 0; k < keys.size(); ++k)
            query.bindValue(place++, row.value(k));
        if (!query.exec())
            return failed(query);
    }
    return DbResult::ok();
}

DbResult readEach(const QSqlDatabase &db, const QList<Statement> &statements,
    const std::function<void(int, const QSqlQuery &)> &row)
{
    QSqlQuery query(db);
    dialect::readOnce(query);
    const auto failure = [&query]() {
        const DbResult result = failed(query);
        releaseAfterTransaction(std::move(query));
        return result;
    };
    if (!dialect::writesValuesIn(db)) {
        for (int i = 0; i < statements.size(); ++i) {
            if (!runBound(query, statements.at(i).sql, statements.at(i).values))
                return failure();
            while (query.next())
                row(i, query);
            if (query.lastError().isValid())
                return failure();
            query.finish();
        }
        return DbResult::ok();
    }
    QStringList texts;
    for (const Statement &statement : statements)
        texts << dialect::withValues(db, statement.sql, statement.values);
    if (texts.isEmpty())
        return DbResult::ok();
    // One text of every statement: the server answers each with a result
    // of its own, taken in turn.
    if (!query.exec(texts.join(QStringLiteral(";\n"))))
        return failure();
    for (int i = 0; i < statements.size(); ++i) {
        if (i > 0 && !query.nextResult())
            return query.lastError().isValid()
                ? failure()
                : DbResult::failure(QStringLiteral("The statement returned no row."));
        while (query.next())
            row(i, query);
        if (query.lastError().isValid())
            return failure();
    }
    return DbResult::ok();
}

QSqlQuery prepared(const QString &sql, const QVariantMap &values)
{
    // A connection the server ended is told here, once, before the
    // statement would fail on it with the server's own words.
    mainConnectionLost();
    QSqlQuery query(gobjConnection());
    query.setForwardOnly(false);
    runBound(query, sql, values);
    return query;
}

std::optional<int> countRows(const QString &sql, const QVariantMap &values, DbResult *error)
{
    mainConnectionLost();
    QSqlQuery query(gobjConnection());
    query.setForwardOnly(false);
    if (!runOnce(query, sql, values) || query.lastError().isValid() || !query.next()) {
        *error = failureOf(query);
        releaseAfterTransaction(std::move(query));
        return std::nullopt;
    }
    return query.value(0).toInt();
}

DbResult failureOf(const QSqlQuery &query)
{
    if (!query.lastError().isValid())
        return DbResult::failure(QStringLiteral("The statement returned no row."));
    return failed(query);
}

namespace {

DbResult inTransaction(
    const QSqlDatabase &db, Transaction::Kind kind, const std::function<DbResult()> &work)
{
    Transaction transaction(db, kind);
    if (!transaction.isActive())
        return DbResult::failure(transaction.beginError());
    DbResult result = work();
    if (result)
        result = transaction.commit();
    return result;
}

} // namespace

DbResult inWriteTransaction(const QSqlDatabase &db, const std::function<DbResult()> &work)
{
    return inTransaction(db, Transaction::Kind::Write, work);
}

DbResult inWriteTransaction(const std::function<DbResult()> &work)
{
    return inWriteTransaction(gobjConnection(), work);
}

DbResult inReadTransaction(const QSqlDatabase &db, const std::function<DbResult()> &work)
{
    return inTransaction(db, Transaction::Kind::Read, work);
}

DbResult execute(const QString &sql, const QVariantMap &values, bool oneRow)
{
    mainConnectionLost();
    QSqlQuery query(gobjConnection());
    if (!runOnce(query, sql, values) || query.lastError().isValid()) {
        const DbResult failure = failed(query);
        releaseAfterTransaction(std::move(query));
        return failure;
    }
    // An update of a row that another workstation deleted meanwhile touches
    // nothing; it must not be reported as saved.
    if (oneRow && query.numRowsAffected() != 1)
        return DbResult::failure(QString::fromLatin1(kMasterDataDeleted), true);
    return DbResult::ok();
}

DbResult executeRow(QSqlQuery &statement, const QString &sql, const QVariantMap &values)
{
    if (statement.lastQuery() != sql && !statement.prepare(sql))
        return failed(statement);
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        statement.bindValue(QLatin1Char(':') + it.key(), it.value());
    if (!statement.exec())
        return failed(statement);
    return DbResult::ok();
}

QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString nameContains(const QString &column)
{
    return QStringLiteral("%1 LIKE %2 ESCAPE '\\'")
        .arg(dialect::foldedText(column), dialect::foldedText(QStringLiteral(":search")));
}

void fetchAllRows(QSqlQueryModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
}

namespace {

bool bindAndRun(QSqlQuery &query, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    return query.exec();
}

bool bindAndRun(QSqlQuery &query, const QVariantMap &values)
{
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    return query.exec();
}

} // namespace

// The statement of `sql` run with the values: the kept one, or, at its
// first use or when the kept one no longer runs (its connection was opened
// again, say), one prepared anew on the connection of now.
template<class Values> QSqlQuery &StatementCache::runKept(const QString &sql, const Values &values)
{
    const QSqlDatabase db = gobjConnection();
    auto kept = m_statements.find(sql);
    if (kept != m_statements.end()) {
        if (bindAndRun(*kept, values))
            return *kept;
        // A server's failed transaction takes no statement, not even a
        // preparing anew, until it has ended; what stopped this one (a lock
        // waited on too long, a cancel) left it prepared for the next run.
        if (serverTransactionFailed(db))
            return *kept;
    }
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    const bool ready = query.prepare(sql);
    if (ready)
        bindAndRun(query, values);
    // The statement it takes the place of is released once the
    // transaction has ended, when it is one that failed.
    if (kept != m_statements.end()) {
        releaseAfterTransaction(std::move(*kept));
        m_statements.erase(kept);
    }
    if (!ready) {
        m_unprepared = std::move(query);
        return *m_unprepared;
    }
    return *m_statements.insert(sql, query);
}

QSqlQuery &StatementCache::run(const QString &sql, const QVariantList &values)
{
    return runKept(sql, values);
}

QSqlQuery &StatementCache::run(const QString &sql, const QVariantMap &values)
{
    return runKept(sql, values);
}

} // namespace common
