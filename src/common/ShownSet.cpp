#include "common/ShownSet.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHashFunctions>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVarLengthArray>

#include <algorithm>

namespace common {

namespace {

// One row as one text: each value with its type's null told apart from an
// empty text, separated by a character no stored value holds.
QString rowText(const QSqlRecord &record)
{
    QString text;
    for (int i = 0; i < record.count(); ++i) {
        const QVariant value = record.value(i);
        if (i > 0)
            text += QChar(0x1F);
        text += value.isNull() ? QStringLiteral("\x1E") : value.toString();
    }
    return text;
}

std::optional<QStringList> readRows(
    const QSqlDatabase &db, const QString &sql, const QVariantMap &values, DbResult *error)
{
    QSqlQuery query(db);
    dialect::readOnce(query);
    if (!runOnce(query, sql, values)) {
        *error = failed(query);
        releaseAfterTransaction(std::move(query));
        return std::nullopt;
    }
    QStringList rows;
    while (query.next())
        rows.append(rowText(query.record()));
    if (query.lastError().isValid()) {
        *error = failed(query);
        return std::nullopt;
    }
    query.finish();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// One value of a row as bytes for its hash, its kind first so that a null,
// a number and a text never meet: numbers as their bits (each read of a
// column gives its values the same type), texts as their length and
// characters. No text is written for a number, which costs more than the
// hashing on a class's thousands of marks.
void appendValue(QVarLengthArray<char, 256> &bytes, const QVariant &value)
{
    const auto put = [&bytes](const void *data, qsizetype size) {
        bytes.append(static_cast<const char *>(data), size);
    };
    if (value.isNull()) {
        bytes.append('n');
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const qint64 number = value.toLongLong();
        bytes.append('i');
        put(&number, sizeof number);
        return;
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        bytes.append('d');
        put(&number, sizeof number);
        return;
    }
    default: {
        const QString text = value.toString();
        const qint64 length = text.size();
        bytes.append('s');
        put(&length, sizeof length);
        put(text.constData(), length * qsizetype(sizeof(QChar)));
        return;
    }
    }
}

} // namespace

void ShownSet::Digest::add(const QSqlQuery &query)
{
    if (columns < 0)
        columns = query.record().count();
    QVarLengthArray<char, 256> bytes;
    for (int i = 0; i < columns; ++i)
        appendValue(bytes, query.value(i));
    // Two hashes of 64 bits with seeds of their own: a changed row goes
    // unnoticed only when both sums happen to come out the same.
    first += qHashBits(bytes.constData(), size_t(bytes.size()), size_t(0x9E3779B97F4A7C15ULL));
    second += qHashBits(bytes.constData(), size_t(bytes.size()), size_t(0xC2B2AE3D27D4EB4FULL));
    ++rows;
}

std::optional<ShownSet> ShownSet::read(
    const QSqlDatabase &db, const QString &sql, const QVariantMap &values, DbResult *error)
{
    const std::optional<QStringList> rows = readRows(db, sql, values, error);
    if (!rows)
        return std::nullopt;
    ShownSet set;
    set.m_read = true;
    set.m_sql = sql;
    set.m_values = values;
    set.m_rows = *rows;
    return set;
}

std::optional<ShownSet> ShownSet::read(
    const QString &sql, const QVariantMap &values, DbResult *error)
{
    return read(gobjConnection(), sql, values, error);
}

ShownSet ShownSet::digestOf(const QString &sql, const QVariantList &values, int columns)
{
    ShownSet set;
    set.m_read = true;
    set.m_digestOnly = true;
    set.m_sql = sql;
    set.m_positional = values;
    set.m_digest.columns = columns;
    return set;
}

void ShownSet::addRow(const QSqlQuery &query)
{
    m_digest.add(query);
}

QString ChangedMeanwhileText(const QString &what)
{
    return QStringLiteral("The %1 were changed on another workstation since they were shown. "
                          "Nothing is saved; view them again.")
        .arg(what);
}

DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &what)
{
    if (!shown.m_read)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    if (shown.m_digestOnly) {
        QSqlQuery query(db);
        dialect::readOnce(query);
        if (!runOnce(query, shown.m_sql, shown.m_positional)) {
            const DbResult failure = failed(query);
            releaseAfterTransaction(std::move(query));
            return failure;
        }
        ShownSet::Digest now;
        while (query.next())
            now.add(query);
        if (query.lastError().isValid())
            return failed(query);
        query.finish();
        if (!(now == shown.m_digest))
            return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
        return DbResult::ok();
    }
    DbResult error;
    const std::optional<QStringList> rows = readRows(db, shown.m_sql, shown.m_values, &error);
    if (!rows)
        return error;
    if (*rows != shown.m_rows)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return DbResult::ok();
}

DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
    const QVariantMap &values, const QString &what)
{
    if (shown.m_digestOnly || shown.m_sql != sql || shown.m_values != values)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return StillAsShown(db, shown, what);
}

DbResult StillAsShown(const QSqlDatabase &db, const ShownSet &shown, const QString &sql,
    const QVariantList &values, const QString &what)
{
    if (!shown.m_digestOnly || shown.m_sql != sql || shown.m_positional != values)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return StillAsShown(db, shown, what);
}

DbResult StillAsShown(const QSqlDatabase &db, const QList<ShownCheck> &checks, const QString &what)
{
    QList<Statement> statements;
    for (const ShownCheck &check : checks) {
        const ShownSet &shown = *check.shown;
        if (!shown.m_read || shown.m_digestOnly || shown.m_sql != check.sql
            || shown.m_values != check.values)
            return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
        statements.append({ check.sql, check.values });
    }
    QList<QStringList> rows(checks.size());
    const DbResult read = readEach(db, statements,
        [&rows](int i, const QSqlQuery &query) { rows[i].append(rowText(query.record())); });
    if (!read)
        return read;
    for (int i = 0; i < checks.size(); ++i) {
        std::sort(rows[i].begin(), rows[i].end());
        if (rows.at(i) != checks.at(i).shown->m_rows)
            return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    }
    return DbResult::ok();
}

DbResult StillAsShown(const ShownSet &shown, const QString &what)
{
    return StillAsShown(gobjConnection(), shown, what);
}

} // namespace common
