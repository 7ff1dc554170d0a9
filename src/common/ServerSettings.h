#pragma once

#include <QString>

namespace common {

// The settings file in the program folder that puts the school's main
// database on a PostgreSQL server. Without it the main database is the
// SQLite file in the program folder.
inline const char kServerSettingsFile[] = "Scorelens.ini";

// Where the main database lives when it is on a server. The password is
// never here: libpq finds it itself (a .pgpass file or PGPASSWORD).
struct ServerSettings
{
    QString host;
    int port = 5432;
    QString database;
    QString user;

    // "database on host:port", the way messages name the server.
    QString describe() const;
};

// Reads the settings file in `folder`. Returns false when there is none
// (the SQLite files are used). When the file is there but unusable (no
// database named, a password written in it) `error` says why and the
// settings are left empty: the program must not fall back to the files.
bool readServerSettings(const QString &folder, ServerSettings *settings, QString *error);

// A server named by libpq's own variables (PGHOST, PGPORT, PGUSER), with the
// given database: how the tests and benchmarks name their throwaway server.
ServerSettings serverFromEnvironment(const QString &database);

// Writes the settings file (used by tests and by nothing in the program).
bool writeServerSettings(const QString &folder, const ServerSettings &settings);

} // namespace common
