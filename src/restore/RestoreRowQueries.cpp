/*
 * Builds the SQL pieces a restore's row checks share, worded for the server or the file engine as
 * OnServer tells. ReadKeys and the text expressions fill an inner select whose columns
 * ReadMarkedRows wraps, filters by the marked conditions and orders by line. KeyOf and ReadText
 * then decode each row read, and RowFault, KeyText and Shortened word the message.
 */
#include "restore/RestoreRowQueries.h"

#include "common/Database.h"
#include "common/Dialect.h"

#include <QSqlError>
#include <QStringDecoder>

namespace restore {

bool OnServer(const QSqlDatabase &db)
{
    return common::engineOf(db) == common::Engine::Postgres;
}

// The file engine counts rows in rowid order; the server's window is given no order of its own.
QString LineOf(bool server)
{
    return server ? QStringLiteral("row_number() OVER ()")
                  : QStringLiteral("row_number() OVER (ORDER BY rowid)");
}

QString IdOf(bool server)
{
    return server ? QStringLiteral("ctid") : QStringLiteral("rowid");
}

QString ShownValue(const QString &column, bool server)
{
    return server ? QStringLiteral("CAST(%1 AS TEXT)").arg(column)
                  : QStringLiteral("quote(%1)").arg(column);
}

QString WholeText(const QString &expression, bool server)
{
    // Example: the server's text 'Ab' comes back as '.Ab', and ReadText's mid(1) gives 'Ab' again.
    return server ? QStringLiteral("'.' || %1").arg(expression)
                  : QStringLiteral("CAST(%1 AS BLOB)").arg(expression);
}

QString BeyondAscii(const QString &column, bool server)
{
    // Both patterns match any character outside space to tilde; the file also catches a NUL byte
    // and skips values whose typeof is not text.
    return server ? QStringLiteral("CASE WHEN %1 ~ '[^ -~]' THEN %2 END")
                        .arg(column, WholeText(column, server))
                  : QStringLiteral("CASE WHEN typeof(%1) = 'text' AND (%1 GLOB '*[^ -~]*' OR "
                                   "instr(CAST(%1 AS BLOB), x'00') > 0) THEN %2 END")
                        .arg(column, WholeText(column, server));
}

QString ReadText(const QVariant &value, bool server, bool *utf8)
{
    if (utf8)
        *utf8 = true;
    // The server's driver has already decoded the text, so utf8 stays true and only the leading
    // dot goes.
    if (server)
        return value.toString().mid(1);
    // A byte order mark at the start is the text's own character.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = decoder(value.toByteArray());
    if (utf8)
        *utf8 = !decoder.hasError();
    return text;
}

QList<const ColumnRules *> ReadKeys(
    const TableRules &table, bool server, QStringList *inner, QStringList *selected)
{
    QList<const ColumnRules *> keys;
    // Keys are numbered in column order, so KeyOf must read them back from `first` in that same
    // order.
    for (const ColumnRules &column : table.columns)
        if (column.key) {
            *inner << QStringLiteral("%1 AS k%2")
                          .arg(ShownValue(column.name, server))
                          .arg(keys.size());
            if (selected)
                *selected << QStringLiteral("k%1").arg(keys.size());
            keys << &column;
        }
    return keys;
}

QStringList KeyOf(const QSqlQuery &query, const QList<const ColumnRules *> &keys, int first)
{
    QStringList key;
    for (int k = 0; k < keys.size(); ++k)
        key << keys.at(k)->name + QLatin1Char(' ') + query.value(first + k).toString();
    return key;
}

bool ReadMarkedRows(QSqlQuery &query, const TableRules &table, const QStringList &inner,
    const QStringList &selected, const QStringList &marked, QString *error)
{
    common::dialect::readOnce(query);
    // The table's name and columns are the shipped schema's own.
    if (!query.exec(QStringLiteral("SELECT %1 FROM (SELECT %2 FROM %3) AS numbered WHERE %4 ORDER "
                                   "BY line")
                        .arg(selected.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")),
                            table.name, marked.join(QStringLiteral(" OR "))))) {
        *error = common::engineMessage(query.lastError());
        return false;
    }
    return true;
}

QString KeyText(const QStringList &key)
{
    // An empty key adds nothing, so the fault reads "Row 3 of the table X in the backup holds...".
    return key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key.join(QStringLiteral(", ")));
}

QString Shortened(const QString &value)
{
    constexpr int kShown = 40;
    // Example: a 50-character value shows its first 40 characters and "..."; 40 or fewer stay
    // whole.
    return value.size() > kShown ? value.left(kShown) + QStringLiteral("...") : value;
}

QString RowFault(const TableRules &table, qint64 line, const QStringList &key, const QString &what)
{
    return QStringLiteral("Row %1 of the table %2 in the backup%3 %4: no screen of this "
                          "program writes such a row.")
        .arg(line)
        .arg(table.name, KeyText(key), what);
}

} // namespace restore
