#include "common/Sql.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/modScorelens.h"

#include <QSqlError>

namespace common {

bool runBound(QSqlQuery &query, const QString &sql, const QVariantMap &values)
{
    if (!query.prepare(sql))
        return false;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
    return query.exec();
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
    QSqlQuery query = prepared(sql, values);
    if (query.lastError().isValid() || !query.next()) {
        *error = failureOf(query);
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
    QSqlQuery query = prepared(sql, values);
    if (query.lastError().isValid()) {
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

// The statement of `sql` run with the values: the kept one, or, at its
// first use or when the kept one no longer runs (its connection was opened
// again, say), one prepared anew on the connection of now.
template<class Values>
QSqlQuery &runKept(QHash<QString, QSqlQuery> &statements, const QString &sql, const Values &values)
{
    auto statement = statements.find(sql);
    if (statement != statements.end() && bindAndRun(*statement, values))
        return *statement;
    QSqlQuery query(gobjConnection());
    common::dialect::readOnce(query);
    if (query.prepare(sql))
        bindAndRun(query, values);
    return *statements.insert(sql, query);
}

} // namespace

QSqlQuery &StatementCache::run(const QString &sql, const QVariantList &values)
{
    return runKept(m_statements, sql, values);
}

QSqlQuery &StatementCache::run(const QString &sql, const QVariantMap &values)
{
    return runKept(m_statements, sql, values);
}

} // namespace common
