#include "restore/DumpLoadStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "restore/DumpCheckStore.h"
#include "restore/DumpRowRules.h"
#include "restore/DumpScriptRules.h"
#include "restore/EarlierTextStore.h"
#include "restore/RestoreRowRules.h"
#include "restore/RowsEncodingRules.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <cstring>

namespace restore::server {

namespace {

QString resultError(PGconn *connection, const PGresult *result)
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
}

// Row `line` (from 1) of the rows a COPY statement loads, taken as the
// script is read: its fields as they stand.
class RowFinder final : public RowSink
{
public:
    RowFinder(const QString &copy, qint64 line)
        : m_copy(copy)
        , m_line(line)
    {
    }

    void begin(const QString &copy) override
    {
        m_in = copy == m_copy;
        m_at = 1;
    }
    void rows(const char *data, qsizetype size) override
    {
        for (qsizetype i = 0; m_in && !m_found && i < size;) {
            const auto *newline = static_cast<const char *>(std::memchr(data + i, '\n', size - i));
            const qsizetype end = newline ? newline - data : size;
            if (m_at == m_line)
                m_row.append(data + i, end - i);
            if (newline && m_at++ == m_line)
                m_found = true;
            i = end + (newline ? 1 : 0);
        }
    }
    void end(qint64) override { m_in = false; }
    bool wantsMore() const override { return !m_found; }

    QList<QByteArray> fields() const { return m_found ? m_row.split('\t') : QList<QByteArray>(); }

private:
    const QString m_copy;
    const qint64 m_line;
    bool m_in = false;
    bool m_found = false;
    qint64 m_at = 1;
    QByteArray m_row;
};

// The fields of row `line` (from 1) of the rows `copy` loads in the dump
// `file`, as they stand: read from the dump again, as the restore keeps
// no rows.
QList<QByteArray> dumpRow(
    const QString &file, const QSet<QString> &schemas, const QString &copy, qint64 line)
{
    RowFinder finder(copy, line);
    DumpScript script;
    QString problem;
    bool unreadable = false;
    readDump(file, {}, schemas, &finder, &script, &problem, &unreadable);
    return finder.fields();
}

// How a COPY of a table's rows ended: empty `error` when the server took
// them, and as many as the dump holds when it took them all.
struct CopyEnd
{
    QString statement; // the program's own COPY statement
    QString copy; // the dump's, as DumpScript spells it
    const RowsEncoding *encoding = nullptr; // the one its rows are written in
    QString error;
    QString context;
    QByteArray state;
    bool started = false;
    qint64 read = 0; // the rows the dump holds
    qint64 taken = 0; // the rows the server took (its answer, "COPY n")

    // The server's count and the restore's of the same rows differ only
    // where the two read the rows apart: a row lost or made on the way.
    bool failed() const { return !error.isEmpty() || taken != read; }
};

// Loads a script's rows into the school's tables as they are read, each
// table's with the program's own COPY statement, the checked one with the
// program's schema: nothing of the script runs but its rows, which COPY
// takes as values, from the encoding the script names for them (the server
// takes them to the database's UTF8). A COPY statement the shipped
// schema's dump does not hold, or rows in an encoding the restore does not
// read, load nothing (the check of the statements then refuses the dump),
// and after the first table whose rows fail, none is loaded.
class TableLoader final : public RowSink
{
public:
    TableLoader(PGconn *connection, const DumpScript &expected)
        : m_connection(connection)
        , m_expected(expected)
    {
    }
    ~TableLoader() override { close(); }
    TableLoader(const TableLoader &) = delete;
    TableLoader &operator=(const TableLoader &) = delete;

    void encoding(const QString &name) override { m_encoding = rowsEncoding(name); }
    void begin(const QString &copy) override
    {
        if (failed() || !m_expected.copies.contains(copy) || !m_encoding)
            return;
        m_end = CopyEnd();
        m_end.copy = copy;
        m_end.encoding = m_encoding;
        m_end.statement = QStringLiteral("COPY %1.%2")
                              .arg(QLatin1String(common::kServerSchema),
                                  copy.mid(5).chopped(1)); // without the closing semicolon
        // The name is the list's own, never the dump's text.
        if (!m_encoding->utf8())
            m_end.statement
                += QStringLiteral(" WITH (ENCODING '%1')").arg(QLatin1String(m_encoding->name));
        PGresult *started = PQexec(m_connection, m_end.statement.toUtf8().constData());
        m_copying = PQresultStatus(started) == PGRES_COPY_IN;
        m_end.started = m_copying;
        if (!m_copying) {
            m_end.error = resultError(m_connection, started);
            m_end.state = PQresultErrorField(started, PG_DIAG_SQLSTATE);
        }
        PQclear(started);
        m_sent = true;
    }
    void rows(const char *data, qsizetype size) override
    {
        if (!m_copying || !m_sent)
            return;
        m_sent = PQputCopyData(m_connection, data, int(size)) == 1;
        if (!m_sent)
            m_end.error = resultError(m_connection, nullptr);
    }
    void end(qint64 rows) override
    {
        if (!m_copying)
            return;
        m_copying = false;
        m_end.read = rows;
        if (PQputCopyEnd(m_connection, m_sent ? nullptr : "the rows could not be sent") != 1
            && m_end.error.isEmpty())
            m_end.error = resultError(m_connection, nullptr);
        while (PGresult *result = PQgetResult(m_connection)) {
            // A row the server reads as the end of the rows ends them there,
            // and it drops the rest without a word: only its count tells.
            if (PQresultStatus(result) == PGRES_COMMAND_OK) {
                m_end.taken = QByteArray(PQcmdTuples(result)).toLongLong();
            } else if (m_end.error.isEmpty()) {
                m_end.error = resultError(m_connection, result);
                m_end.context = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONTEXT));
                m_end.state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            }
            PQclear(result);
        }
    }
    // Ends a COPY whose rows the script broke off: the server undoes it.
    void close()
    {
        if (!m_copying)
            return;
        m_copying = false;
        PQputCopyEnd(m_connection, "the dump's rows end in the middle of a table");
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
    }

    bool failed() const { return m_end.failed(); }
    // The COPY that failed.
    const CopyEnd &failure() const { return m_end; }

private:
    PGconn *const m_connection;
    const DumpScript &m_expected;
    // The rows' encoding: UTF8 until the script names one.
    const RowsEncoding *m_encoding = rowsEncoding(QStringLiteral("UTF8"));
    CopyEnd m_end;
    bool m_copying = false;
    bool m_sent = true;
};

// What a failed COPY of a table's rows says. The row the server names is
// read again from the dump `file` (`schemas` its schema), to be told in
// the words of the checks.
common::DbResult copyFailure(const CopyEnd &copy, const QString &file, const QSet<QString> &schemas)
{
    // The server stopped the load (its time limit, a cancel) or another
    // workstation kept it waiting: no fault of the backup, told as every
    // statement of the restore is.
    const QSqlError error(
        QString(), copy.error, QSqlError::StatementError, QString::fromLatin1(copy.state));
    if (!copy.started || common::isStatementStopped(error) || common::isBusy(error))
        return restoreFailure(error);
    const QString &statement = copy.statement;
    // The server names the row by its line among the table's rows ("COPY
    // usermaster, line 3, column username: ...").
    static const QRegularExpression line(QStringLiteral("COPY \\S+, line (\\d+)"));
    const QRegularExpressionMatch where = line.match(copy.context);
    const QString table = common::writtenName(copiedTable(statement).section(QLatin1Char('.'), -1));
    if (copy.error.isEmpty() && copy.taken < copy.read)
        return common::DbResult::failure(
            QStringLiteral("The rows of the table %1 in the backup cannot be loaded: the server "
                           "took %2 of its %3 rows (a row of the backup ends them early).")
                .arg(table)
                .arg(copy.taken)
                .arg(copy.read),
            true);
    if (copy.error.isEmpty())
        return common::DbResult::failure(
            QStringLiteral("The rows of the table %1 in the backup cannot be loaded: the server "
                           "took %2 rows where the backup holds %3.")
                .arg(table)
                .arg(copy.taken)
                .arg(copy.read),
            true);
    // A value the column's type refuses (class 22), or a key, a NOT NULL or
    // a reference the rows break (class 23): the backup's rows are at fault.
    const bool rowsAtFault = copy.state.startsWith("22") || copy.state.startsWith("23");
    // A value its column's type refuses (a day the month has not, a text
    // too long) is told as a value no screen writes is.
    static const QRegularExpression value(
        QStringLiteral("COPY \\S+, line (\\d+), column (\\w+): \"(.*)\"$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch refused = value.match(copy.context.trimmed());
    if (copy.state.startsWith("22") && refused.hasMatch()) {
        const qint64 number = refused.captured(1).toLongLong();
        const QString fault
            = RefusedValueFault(table, number, refused.captured(2), refused.captured(3),
                copiedRow(statement, dumpRow(file, schemas, copy.copy, number), *copy.encoding));
        if (!fault.isEmpty())
            return common::DbResult::failure(fault, true);
    }
    // Bytes that are no text in UTF-8 (or in the encoding the dump names,
    // or with no letter of UTF-8 for them) are refused before a column is
    // named: told as the file's restore tells them.
    if ((copy.state == "22021" || copy.state == "22P05") && where.hasMatch()) {
        const qint64 number = where.captured(1).toLongLong();
        const QList<QByteArray> fields = dumpRow(file, schemas, copy.copy, number);
        QString notIn;
        const QString column = notTextColumn(statement, fields, *copy.encoding, &notIn);
        const QString fault = column.isEmpty()
            ? QString()
            : NotUtf8Fault(
                table, number, column, copiedRow(statement, fields, *copy.encoding), notIn);
        if (!fault.isEmpty())
            return common::DbResult::failure(fault, true);
    }
    return common::DbResult::failure(where.hasMatch()
            ? QStringLiteral("Row %1 of the table %2 in the backup cannot be loaded: %3")
                  .arg(where.captured(1), table, copy.error)
            : QStringLiteral("The rows of the table %1 in the backup cannot be loaded: %2")
                  .arg(table, copy.error),
        rowsAtFault);
}

QString qualifiedNames(const QStringList &names)
{
    QStringList qualified;
    for (const QString &name : names)
        qualified << QLatin1String(common::kServerSchema) + QLatin1Char('.') + name;
    return qualified.join(QStringLiteral(", "));
}

} // namespace

common::DbResult restoreFailure(const QSqlError &error)
{
    if (common::isBusy(error))
        return common::DbResult::failure(QString::fromLatin1(common::kDatabaseBusyMessage));
    return common::DbResult::failure(common::engineMessage(error));
}

common::DbResult runStatement(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return common::DbResult::ok();
    const QSqlError error = query.lastError();
    common::releaseAfterTransaction(std::move(query));
    return restoreFailure(error);
}

common::DbResult replaceTables(const QSqlDatabase &db, const DumpContents &dump,
    const QString &loadOrder, QStringList *cleaned)
{
    const QStringList tables = common::shippedServerNames(QStringLiteral("TABLE"));
    // From here to the end no workstation reads the school half replaced.
    common::DbResult result = runStatement(
        db, QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(qualifiedNames(tables)));
    // Each table before the ones it refers to: the shipped order backwards.
    for (auto it = tables.crbegin(); result && it != tables.crend(); ++it)
        result = runStatement(
            db, QStringLiteral("DELETE FROM %1.%2").arg(QLatin1String(common::kServerSchema), *it));
    if (!result)
        return result;
    PGconn *connection = common::serverHandle(db);
    if (!connection)
        return common::DbResult::failure(QStringLiteral("The database is not open."));
    // In the shipped schema's order, each table after the ones it refers to.
    TableLoader loader(connection, dump.expected);
    DumpScript found;
    QString problem;
    bool unreadable = false;
    const bool read = readDump(dump.file, { QStringLiteral("--use-list=") + loadOrder },
        dump.schemas, &loader, &found, &problem, &unreadable);
    loader.close();
    // What the check of the dump refuses comes before any row.
    if (!read || !sameStatements(found, dump.expected, &problem))
        return common::DbResult::failure(problem);
    QSet<QString> copied;
    for (const QString &copy : std::as_const(found.copies))
        copied.insert(copiedTable(copy));
    const QString failed = loader.failed() ? copiedTable(loader.failure().copy) : QString();
    for (const QString &table : tables) {
        if (table == failed)
            return copyFailure(loader.failure(), dump.file, dump.schemas);
        if (!copied.contains(table))
            return common::DbResult::failure(
                QStringLiteral("The dump has no rows of %1.").arg(table));
    }
    if (loader.failed())
        return copyFailure(loader.failure(), dump.file, dump.schemas);
    // What an earlier build's boxes took with a paste, as today's take it.
    QString error;
    QString fault;
    if (!CleanEarlierBuildTexts(db, cleaned, &fault, &error))
        return common::DbResult::failure(error);
    if (!fault.isEmpty())
        return common::DbResult::failure(fault, true);
    // What the server's types take but no screen writes.
    fault = RestoredRowsFault(db, &error);
    if (!fault.isEmpty())
        return common::DbResult::failure(fault, true);
    if (!error.isEmpty())
        return common::DbResult::failure(error);
    return common::DbResult::ok();
}

} // namespace restore::server
