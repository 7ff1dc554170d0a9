#include "common/ShownSet.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
    if (!runBound(query, sql, values)) {
        *error = failed(query);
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

} // namespace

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
    if (shown.m_sql != sql || shown.m_values != values)
        return DbResult::changedMeanwhile(ChangedMeanwhileText(what));
    return StillAsShown(db, shown, what);
}

DbResult StillAsShown(const ShownSet &shown, const QString &what)
{
    return StillAsShown(gobjConnection(), shown, what);
}

} // namespace common
