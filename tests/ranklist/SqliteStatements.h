#pragma once

#include "common/Database.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <sqlite3.h>

// Watches the statements an SQLite connection runs while it lives, from
// SQLite's own trace: counts them (SQLite's counterpart of a server's round
// trips), and can cut a read short, as a failing disk or a read interrupted
// midway does: once a statement holding a given text has given a number of
// rows, the connection is interrupted and the next row fails. On the server
// onSqlite() is false and nothing is watched.
class SqliteStatements
{
public:
    explicit SqliteStatements(const QSqlDatabase &db)
        : m_connection(common::sqliteHandle(db))
    {
        if (m_connection)
            sqlite3_trace_v2(m_connection, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, trace, this);
    }
    ~SqliteStatements()
    {
        if (m_connection)
            sqlite3_trace_v2(m_connection, 0, nullptr, nullptr);
    }
    SqliteStatements(const SqliteStatements &) = delete;
    SqliteStatements &operator=(const SqliteStatements &) = delete;

    bool onSqlite() const { return m_connection != nullptr; }

    // The statements run since the watching began or was last counted
    // (the statements of triggers not counted).
    int count()
    {
        const int counted = m_statements;
        m_statements = 0;
        return counted;
    }

    // The next statement whose text holds `fragment` fails after `rows` rows.
    void cutAfter(const QByteArray &fragment, int rows)
    {
        m_fragment = fragment;
        m_rowsBeforeCut = rows;
        m_whole = false;
    }
    // The same for the next statement whose whole text is `sql`, when other
    // statements begin with it.
    void cutStatementAfter(const QByteArray &sql, int rows)
    {
        cutAfter(sql, rows);
        m_whole = true;
    }
    bool cut() const { return m_cut; }

private:
    static int trace(unsigned event, void *context, void *statement, void *detail)
    {
        auto *self = static_cast<SqliteStatements *>(context);
        auto *running = static_cast<sqlite3_stmt *>(statement);
        if (event == SQLITE_TRACE_STMT) {
            if (!QByteArray(static_cast<const char *>(detail)).startsWith("--"))
                ++self->m_statements;
            return 0;
        }
        if (self->m_fragment.isEmpty() || self->m_cut)
            return 0;
        const QByteArray text(sqlite3_sql(running));
        if (self->m_whole ? text != self->m_fragment : !text.contains(self->m_fragment))
            return 0;
        if (--self->m_rowsBeforeCut <= 0) {
            self->m_cut = true;
            sqlite3_interrupt(self->m_connection);
        }
        return 0;
    }

    sqlite3 *m_connection = nullptr;
    int m_statements = 0;
    QByteArray m_fragment;
    int m_rowsBeforeCut = 0;
    bool m_whole = false;
    bool m_cut = false;
};
