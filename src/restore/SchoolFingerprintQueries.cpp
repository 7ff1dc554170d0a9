/*
 * Builds a fingerprint of a school's rows, on the SQLite file or on a server. For each shipped
 * table except the running copies', it reads the row count and an order-independent sum of row
 * hashes, and joins the results as table:count:sum separated by semicolons. On SQLite the sum
 * comes from the aggregate scorelens_rows, registered on the connection before the queries:
 * rowsStep hashes one row into the running total and rowsFinal returns it. On a server, the
 * engine's hashtextextended of each row's text is summed. SchoolStillAsAsked compares a fresh
 * fingerprint with one taken earlier.
 */
#include "restore/SchoolFingerprintQueries.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "restore/RestoreRowQueries.h"
#include "restore/RestoreSchemaRules.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

namespace restore {

namespace {

// Each row's values hashed (FNV-1a, with each value's type and length) and
// the hashes added: the same rows give the same sum in whatever order the
// engine reads them.
void rowsStep(sqlite3_context *context, int count, sqlite3_value **values)
{
    // The aggregate context holds the running sum, which SQLite zeroes on first use; null means it
    // could not be allocated.
    auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, sizeof(quint64)));
    if (!sum) {
        sqlite3_result_error_nomem(context);
        return;
    }
    // This is the 64-bit FNV-1a offset basis, and the multiplier below is its prime.
    quint64 hash = 14695981039346656037ull;
    const auto mix = [&hash](const void *data, qint64 size) {
        const auto *bytes = static_cast<const unsigned char *>(data);
        for (qint64 i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    for (int i = 0; i < count; ++i) {
        const unsigned char type = static_cast<unsigned char>(sqlite3_value_type(values[i]));
        // The type byte goes in first, so the integer 1 and the text 1, or a NULL and an empty
        // text, hash differently.
        mix(&type, 1);
        if (type == SQLITE_INTEGER) {
            const sqlite3_int64 value = sqlite3_value_int64(values[i]);
            mix(&value, sizeof value);
        } else if (type == SQLITE_FLOAT) {
            const double value = sqlite3_value_double(values[i]);
            mix(&value, sizeof value);
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const void *data = type == SQLITE_TEXT
                ? static_cast<const void *>(sqlite3_value_text(values[i]))
                : sqlite3_value_blob(values[i]);
            const int size = sqlite3_value_bytes(values[i]);
            // The length goes in before the bytes, so values split differently across columns,
            // such as ab,c and a,bc, still hash differently.
            mix(&size, sizeof size);
            mix(data, size);
        }
    }
    // Spread the last bytes over the whole hash before the sum.
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    *sum += hash;
}

void rowsFinal(sqlite3_context *context)
{
    const auto *sum = static_cast<quint64 *>(sqlite3_aggregate_context(context, 0));
    // An empty table never calls rowsStep and has no context, so its sum is 0, the same as the
    // server query's COALESCE to 0.
    sqlite3_result_int64(context, sum ? sqlite3_int64(*sum) : 0);
}

const char kRowsFunction[] = "scorelens_rows";

bool addRowsFunction(const QSqlDatabase &db, QString *error)
{
    // The argument count -1 lets one function take rows of every table's width.
    return common::dialect::addSqliteFunction(
        db, kRowsFunction, -1, nullptr, rowsStep, rowsFinal, error);
}

} // namespace

QString SchoolFingerprint(const QSqlDatabase &db, QString *error)
{
    const QList<restore::TableRules> *tables = restore::ShippedTableRules(error);
    if (!tables)
        return QString();
    const bool server = restore::OnServer(db);
    // Only a SQLite connection needs the function; the server query uses the engine's own hash.
    if (!server && !addRowsFunction(db, error))
        return QString();
    QStringList parts;
    QSqlQuery query(db);
    for (const restore::TableRules &table : *tables) {
        if (IsRunningCopiesTable(table.name))
            continue;
        QStringList columns;
        for (const restore::ColumnRules &column : table.columns)
            columns << column.name;
        // Names are the shipped schema's own.
        const QString sql = server
            ? QStringLiteral("SELECT count(*), CAST(COALESCE(sum(hashtextextended(CAST(r AS "
                             "TEXT), 0)), 0) AS TEXT) FROM %1 AS r")
                  .arg(table.name)
            : QStringLiteral("SELECT count(*), %1(%2) FROM %3")
                  .arg(
                      QLatin1String(kRowsFunction), columns.join(QStringLiteral(", ")), table.name);
        // An aggregate query always gives one row, so a missing row is treated like a failed exec.
        if (!query.exec(sql) || !query.next()) {
            *error = common::engineMessage(query.lastError());
            return QString();
        }
        parts << QStringLiteral("%1:%2:%3")
                     .arg(table.name, query.value(0).toString(), query.value(1).toString());
        query.finish();
    }
    return parts.join(QLatin1Char(';'));
}

common::DbResult SchoolStillAsAsked(const QSqlDatabase &db, const QString &asked)
{
    // An empty fingerprint means none was asked for, so any state passes.
    if (asked.isEmpty())
        return common::DbResult::ok();
    QString error;
    const QString now = SchoolFingerprint(db, &error);
    // An empty result is taken as a failed read and carries its error.
    if (now.isEmpty())
        return common::DbResult::failure(error);
    // A difference in any table's count or sum reports the school as changed since it was asked
    // about.
    if (now != asked)
        return common::DbResult::changedMeanwhile(QString::fromLatin1(kChangedSinceAskedMessage));
    return common::DbResult::ok();
}

} // namespace restore
