#pragma once

#include "common/Database.h"

#include <QByteArray>
#include <QSqlDatabase>

#include <libpq-fe.h>

#include <cstdio>

// Counts the round trips a server connection makes while it is counted: the
// server ends its answer to every query (and to every synchronised batch)
// with a ReadyForQuery message, which libpq's trace of the connection shows.
// A count, not a time, so it is the same on any machine. On SQLite there is
// no network and nothing is counted (onServer() is false).
class RoundTrips
{
public:
    explicit RoundTrips(const QSqlDatabase &db)
        : m_connection(common::serverHandle(db))
    {
        if (!m_connection)
            return;
        m_trace = std::tmpfile();
        if (!m_trace)
            return;
        PQtrace(m_connection, m_trace);
        PQsetTraceFlags(m_connection, PQTRACE_SUPPRESS_TIMESTAMPS);
    }
    ~RoundTrips()
    {
        stop();
        if (m_trace)
            std::fclose(m_trace);
    }
    RoundTrips(const RoundTrips &) = delete;
    RoundTrips &operator=(const RoundTrips &) = delete;

    bool onServer() const { return m_connection != nullptr && m_trace != nullptr; }

    // The round trips since the counting began; the counting stops.
    int count()
    {
        stop();
        if (!m_trace)
            return 0;
        std::fflush(m_trace);
        std::rewind(m_trace);
        int trips = 0;
        QByteArray line;
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, m_trace)) {
            line += buffer;
            if (!line.endsWith('\n'))
                continue; // a long message goes on in the next piece
            // "B<tab>length<tab>ReadyForQuery<tab>status": from the server.
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() > 2 && fields.at(0) == "B" && fields.at(2) == "ReadyForQuery")
                ++trips;
            line.clear();
        }
        return trips;
    }

private:
    void stop()
    {
        if (m_connection && m_trace && !m_stopped)
            PQuntrace(m_connection);
        m_stopped = true;
    }

    PGconn *m_connection = nullptr;
    std::FILE *m_trace = nullptr;
    bool m_stopped = false;
};
