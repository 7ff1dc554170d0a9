#pragma once

#include <QString>

#include <optional>
#include <utility>

// Outcome of a write: success, or the engine's message. `refused` tells a
// constraint failure (a row still in use, a duplicate key, a vanished parent)
// from any other failure, so that handlers can show their fixed texts.
class DbResult
{
public:
    static DbResult ok() { return DbResult(); }
    static DbResult failure(QString message, bool refused = false)
    {
        DbResult r;
        r.m_error = std::move(message);
        r.m_refused = refused;
        return r;
    }

    explicit operator bool() const { return !m_error.has_value(); }
    QString error() const { return m_error.value_or(QString()); }
    bool isEngineRefusal() const { return m_refused; }

private:
    std::optional<QString> m_error;
    bool m_refused = false;
};
