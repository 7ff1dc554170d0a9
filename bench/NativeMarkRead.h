#pragma once

// The floor of a read: a statement run through the engine's own C API
// (sqlite3 on the files, libpq on a server) on the program's main
// connection, prepared once and run again at every round, every value of
// every row taken. Nothing of Qt's SQL layer lies between the rows and the
// caller, so what it costs is what the engine costs.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>

namespace bench {

class NativeMarkRead
{
public:
    // `sql` has its parameters as "?"; on a server they become $1, $2, ...
    NativeMarkRead(const QSqlDatabase &db, const QString &sql)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_sqlite = *static_cast<sqlite3 *const *>(handle.data());
        else if (handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0)
            m_server = *static_cast<PGconn *const *>(handle.data());
        if (m_sqlite) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(
                    m_sqlite, text.constData(), int(text.size()), &m_statement, nullptr)
                != SQLITE_OK)
                m_error = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
        } else if (m_server) {
            QByteArray text;
            int place = 0;
            for (const QChar c : sql)
                text += c == QLatin1Char('?') ? QByteArray("$") + QByteArray::number(++place)
                                              : QByteArray(1, char(c.unicode()));
            PGresult *result = PQprepare(m_server, kName, text.constData(), place, nullptr);
            if (PQresultStatus(result) != PGRES_COMMAND_OK)
                m_error = QString::fromUtf8(PQerrorMessage(m_server));
            PQclear(result);
            m_prepared = m_error.isEmpty();
        } else {
            m_error = QStringLiteral("the connection is neither SQLite nor PostgreSQL");
        }
    }

    ~NativeMarkRead()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
        if (m_prepared)
            PQclear(PQexec(m_server, (QByteArray("DEALLOCATE ") + kName).constData()));
    }

    NativeMarkRead(const NativeMarkRead &) = delete;
    NativeMarkRead &operator=(const NativeMarkRead &) = delete;

    QString error() const { return m_error; }

    // Runs the statement with whole-number parameters; the rows read, or -1
    // on a failure (error() says which). Columns are taken as whole
    // numbers except `realColumn` (a number with decimals) and `textColumn`.
    int run(const QList<int> &values, int realColumn, int textColumn)
    {
        return m_sqlite ? runSqlite(values, realColumn, textColumn)
                        : runServer(values, realColumn, textColumn);
    }

private:
    static constexpr const char kName[] = "bench_native_mark_read";

    int runSqlite(const QList<int> &values, int realColumn, int textColumn)
    {
        if (!m_statement)
            return -1;
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_int(m_statement, i + 1, values.at(i));
        int rows = 0;
        int step = SQLITE_ROW;
        const int columns = sqlite3_column_count(m_statement);
        while ((step = sqlite3_step(m_statement)) == SQLITE_ROW) {
            long long sum = 0;
            double real = 0;
            for (int c = 0; c < columns; ++c) {
                if (c == realColumn)
                    real = sqlite3_column_double(m_statement, c);
                else if (c == textColumn)
                    benchmark::DoNotOptimize(sqlite3_column_text(m_statement, c));
                else
                    sum += sqlite3_column_int(m_statement, c);
            }
            benchmark::DoNotOptimize(sum);
            benchmark::DoNotOptimize(real);
            ++rows;
        }
        sqlite3_reset(m_statement);
        if (step != SQLITE_DONE) {
            m_error = QString::fromUtf8(sqlite3_errmsg(m_sqlite));
            return -1;
        }
        return rows;
    }

    int runServer(const QList<int> &values, int realColumn, int textColumn)
    {
        if (!m_prepared)
            return -1;
        QList<QByteArray> texts;
        QList<const char *> parameters;
        for (int value : values)
            texts << QByteArray::number(value);
        for (const QByteArray &text : std::as_const(texts))
            parameters << text.constData();
        PGresult *result = PQexecPrepared(
            m_server, kName, int(parameters.size()), parameters.constData(), nullptr, nullptr, 0);
        if (PQresultStatus(result) != PGRES_TUPLES_OK) {
            m_error = QString::fromUtf8(PQerrorMessage(m_server));
            PQclear(result);
            return -1;
        }
        const int rows = PQntuples(result);
        const int columns = PQnfields(result);
        for (int r = 0; r < rows; ++r) {
            long long sum = 0;
            double real = 0;
            for (int c = 0; c < columns; ++c) {
                const char *value = PQgetvalue(result, r, c);
                if (c == realColumn)
                    real = std::strtod(value, nullptr);
                else if (c == textColumn)
                    benchmark::DoNotOptimize(value);
                else
                    sum += std::strtoll(value, nullptr, 10);
            }
            benchmark::DoNotOptimize(sum);
            benchmark::DoNotOptimize(real);
        }
        PQclear(result);
        return rows;
    }

    sqlite3 *m_sqlite = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    PGconn *m_server = nullptr;
    bool m_prepared = false;
    QString m_error;
};

} // namespace bench
