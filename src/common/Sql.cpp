#include "common/Sql.h"

#include "common/NativeRows.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/ServerStatements.h"
#include "common/modScorelens.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

namespace common {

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

bool runBound(QSqlQuery &query, const QString &sql, const QVariantMap &values)
{
    return query.prepare(sql) && bindAndRun(query, values);
}

Rows::Rows() = default;
Rows::~Rows() = default;
Rows::Rows(Rows &&other) noexcept = default;
Rows &Rows::operator=(Rows &&other) noexcept = default;

bool Rows::next()
{
    if (!m_result)
        return false;
    if (m_answer) {
        if (m_row + 1 >= server::rowCount(m_answer.get()))
            return false;
        ++m_row;
        return true;
    }
    if (!m_query)
        return false;
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_result = failed(*m_query);
    m_query->finish();
    return false;
}

QVariant Rows::value(int column) const
{
    if (m_answer)
        return server::valueAt(m_answer.get(), m_row, column);
    return m_query ? m_query->value(column) : QVariant();
}

int Rows::columnCount() const
{
    if (m_answer)
        return server::columnCount(m_answer.get());
    return m_query ? m_query->record().count() : 0;
}

int Rows::rowsAffected() const
{
    if (m_answer)
        return server::rowsAffected(m_answer.get());
    return m_query ? m_query->numRowsAffected() : 0;
}

Rows runOnSqlite(const QSqlDatabase &db, const QString &sql, const QVariantMap *named,
    const QVariantList *positional)
{
    Rows rows;
    QSqlQuery query(db);
    dialect::readOnce(query);
    const bool ran = query.prepare(sql)
        && (named ? bindAndRun(query, *named) : bindAndRun(query, *positional));
    if (!ran)
        rows.m_result = failed(query);
    rows.m_query = std::move(query);
    return rows;
}

Rows answerRows(std::shared_ptr<pg_result> answer, DbResult result)
{
    Rows rows;
    rows.m_answer = std::move(answer);
    rows.m_result = std::move(result);
    return rows;
}

namespace {

// One statement on the server, its values apart from its text.
Rows runOnServer(const QSqlDatabase &db, const server::Statement &statement)
{
    DbResult failure;
    const QList<server::Answer> answers = server::run(db, { statement }, &failure);
    return answerRows(failure && !answers.isEmpty() ? answers.first() : nullptr, failure);
}

} // namespace

Rows runOnce(const QSqlDatabase &db, const QString &sql, const QVariantMap &values)
{
    if (engineOf(db) == Engine::Postgres)
        return runOnServer(db, server::numbered(sql, values));
    return runOnSqlite(db, sql, &values, nullptr);
}

Rows runOnce(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    if (engineOf(db) == Engine::Postgres)
        return runOnServer(db, server::numbered(sql, values));
    return runOnSqlite(db, sql, nullptr, &values);
}

namespace {

// The name json_populate_recordset gives a column of the table: the
// program names its columns without quotes, which the server folds to small
// letters.
QByteArray recordKey(const QString &name)
{
    return name.toUtf8().toLower();
}

// A set's rows as the one parameter of its statement on the server: a JSON
// array of one object a row, each value under its column's name, which
// json_populate_recordset reads as rows of the table, every value through
// the input of its column's type. The values stay apart from the statement,
// and the statement is the same whatever the rows. False when a text holds
// NUL.
bool recordsText(const QList<SetColumn> &columns, const QList<QVariantList> &rows, QByteArray *json)
{
    QList<QByteArray> members;
    members.reserve(columns.size());
    for (qsizetype c = 0; c < columns.size(); ++c)
        members.append((c == 0 ? QByteArrayLiteral("\"") : QByteArrayLiteral(",\""))
            + recordKey(columns.at(c).name) + QByteArrayLiteral("\":"));
    json->clear();
    // About a dozen bytes a value; growing costs copies of the whole text.
    json->reserve(rows.size() * columns.size() * 16 + 2);
    json->append('[');
    for (qsizetype r = 0; r < rows.size(); ++r) {
        json->append(r == 0 ? "{" : ",{");
        const QVariantList &row = rows.at(r);
        for (qsizetype c = 0; c < columns.size(); ++c) {
            json->append(members.at(c));
            const QVariant value = row.value(c);
            // A hundredths value as its exact decimal text, never through
            // a binary fraction's text.
            if (columns.at(c).hundredths && !dialect::boundAsNull(value))
                json->append(ScaledText(ToHundredths(value.toDouble()), 2).toLatin1());
            else if (!server::appendJsonValue(json, value))
                return false;
        }
        json->append('}');
    }
    json->append(']');
    return true;
}

// Runs `sql`, whose one parameter $1 reads the rows of `table` as records,
// with the rows of a set: one statement whatever its rows.
DbResult runRecords(const QSqlDatabase &db, const QString &sql, const QList<SetColumn> &columns,
    const QList<QVariantList> &rows)
{
    QByteArray json;
    if (!recordsText(columns, rows, &json))
        return server::refusedNul(db);
    server::Statement statement;
    statement.sql = sql.toUtf8();
    statement.values.append(QVariant::fromValue(server::ReadyText { json }));
    DbResult failure;
    server::run(db, { statement }, &failure);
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
    const QString list = names.join(QStringLiteral(", "));
    // On the server each value is read as the type of the column it goes to.
    if (engineOf(db) == Engine::Postgres)
        return runRecords(db,
            QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM json_populate_recordset(NULL::%1, "
                           "$1::json)")
                .arg(table, list),
            columns, rows);
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(table, list);
    QSqlQuery query(db);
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
    if (engineOf(db) == Engine::Postgres) {
        // The new values as rows of the table's own type joined to it by its
        // keys, so that a column NULL in every row, a date or a hundredths
        // value is written as an insert writes it.
        QStringList assignments;
        for (const SetColumn &column : columns)
            assignments << QStringLiteral("%1 = v.%1").arg(column.name);
        QStringList matches;
        for (const SetColumn &key : keys)
            matches << QStringLiteral("%1.%2 = v.%2").arg(table, key.name);
        return runRecords(db,
            QStringLiteral("UPDATE %1 SET %2 FROM json_populate_recordset(NULL::%1, $1::json) AS v "
                           "WHERE %3")
                .arg(table, assignments.join(QStringLiteral(", ")),
                    matches.join(QStringLiteral(" AND "))),
            keys + columns, rows);
    }
    QSqlQuery query(db);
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
    const std::function<void(int, const Rows &)> &row)
{
    if (engineOf(db) != Engine::Postgres) {
        for (int i = 0; i < statements.size(); ++i) {
            Rows rows = runOnce(db, statements.at(i).sql, statements.at(i).values);
            if (const DbResult read = readRows(rows, [&] { row(i, rows); }); !read)
                return read;
        }
        return DbResult::ok();
    }
    QList<server::Statement> sent;
    for (const Statement &statement : statements)
        sent.append(server::numbered(statement.sql, statement.values));
    DbResult failure;
    const QList<server::Answer> answers = server::run(db, sent, &failure);
    if (!failure)
        return failure;
    for (int i = 0; i < answers.size(); ++i) {
        Rows rows = answerRows(answers.at(i), DbResult::ok());
        if (const DbResult read = readRows(rows, [&] { row(i, rows); }); !read)
            return read;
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
    Rows rows = runOnce(gobjConnection(), sql, values);
    if (!rows.next()) {
        *error = rows ? DbResult::failure(QStringLiteral("The statement returned no row."))
                      : rows.result();
        return std::nullopt;
    }
    return rows.value(0).toInt();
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
    const Rows done = runOnce(gobjConnection(), sql, values);
    if (!done)
        return done.result();
    // An update of a row that another workstation deleted meanwhile touches
    // nothing; it must not be reported as saved.
    if (oneRow && done.rowsAffected() != 1)
        return DbResult::failure(QString::fromLatin1(kMasterDataDeleted), true);
    return DbResult::ok();
}

DbResult executeRow(QSqlQuery &statement, const QString &sql, const QVariantMap &values)
{
    if (statement.lastQuery() != sql && !statement.prepare(sql))
        return failed(statement);
    if (!bindAndRun(statement, values))
        return failed(statement);
    return DbResult::ok();
}

namespace {

// The character that keeps a user's % and _ plain in every LIKE pattern.
constexpr char16_t kLikeEscape = u'!';

} // namespace

QString containsPattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == kLikeEscape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += kLikeEscape;
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QString likeMatch(const QString &text, const QString &pattern)
{
    return QStringLiteral("%1 LIKE %2 ESCAPE '%3'").arg(text, pattern, QChar(kLikeEscape));
}

QString nameContains(const QString &column, const QString &placeholder)
{
    return likeMatch(dialect::foldedText(column), dialect::foldedText(placeholder));
}

DbResult readRows(QSqlQuery &query, const std::function<void()> &row)
{
    return readRowsUntil(query, [&row] {
        row();
        return true;
    });
}

DbResult readRowsUntil(QSqlQuery &query, const std::function<bool()> &row)
{
    while (query.next())
        if (!row())
            return DbResult::ok();
    if (query.lastError().isValid())
        return failed(query);
    return DbResult::ok();
}

DbResult readRows(Rows &rows, const std::function<void()> &row)
{
    while (rows.next())
        row();
    return rows.result();
}

DbResult readRows(NativeRows &rows, const std::function<void()> &row)
{
    while (rows.next())
        row();
    return rows.error();
}

bool succeeded(const DbResult &result, QString *error)
{
    if (!result && error)
        *error = result.error();
    return bool(result);
}

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

DbResult fetchAllRows(QSqlQueryModel *model)
{
    while (model->canFetchMore())
        model->fetchMore();
    // The model stops at a row it could not read as at the last one; the
    // error stays on its statement.
    const QSqlQuery query = model->query();
    if (query.lastError().isValid())
        return failed(query);
    return DbResult::ok();
}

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
