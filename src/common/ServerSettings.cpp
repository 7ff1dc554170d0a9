/*
 * Reads and writes the server's coordinates as an INI file under a [Server] group.
 * readServerSettings first resets its output, returns false only when the file is absent, and
 * otherwise returns true. It sets the error text when the file cannot be read, holds a Password
 * key, names no database or gives a bad port, and the settings then stay at their defaults.
 * serverFromEnvironment builds settings from libpq's variables, and writeServerSettings writes the
 * four keys and reports the file's status.
 */
#include "common/ServerSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace common {

namespace {

const char kGroup[] = "Server";

} // namespace

QString ServerSettings::describe() const
{
    // With host "db", port 5432 and database "school" this gives "\"school\" on db:5432". An empty
    // host says "the local server".
    const QString where = host.isEmpty() ? QStringLiteral("the local server")
                                         : QStringLiteral("%1:%2").arg(host).arg(port);
    return QStringLiteral("\"%1\" on %2").arg(database, where);
}

bool readServerSettings(const QString &folder, ServerSettings *settings, QString *error)
{
    *settings = ServerSettings();
    if (error)
        error->clear();
    const QString path = QDir(folder).filePath(QString::fromLatin1(kServerSettingsFile));
    if (!QFileInfo::exists(path))
        return false;
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The settings file %1 cannot be read.").arg(path);
        // True with an error tells the caller the file exists but is unusable, so the SQLite files
        // must not be used instead.
        return true;
    }
    file.beginGroup(QString::fromLatin1(kGroup));
    // A password kept in a file every workstation reads would be a secret in
    // the clear: it is refused rather than used.
    if (file.contains(QStringLiteral("Password"))) {
        if (error)
            *error = QStringLiteral("The settings file %1 holds a password. Remove it and keep the "
                                    "password in a .pgpass file or PGPASSWORD instead.")
                         .arg(path);
        return true;
    }
    ServerSettings read;
    read.host = file.value(QStringLiteral("Host")).toString().trimmed();
    read.database = file.value(QStringLiteral("Database")).toString().trimmed();
    read.user = file.value(QStringLiteral("User")).toString().trimmed();
    const QString port = file.value(QStringLiteral("Port")).toString().trimmed();
    bool portOk = true;
    // A blank port keeps the default 5432. Text that is not a number clears portOk and fails the
    // check below.
    if (!port.isEmpty())
        read.port = port.toInt(&portOk);
    if (read.database.isEmpty() || !portOk || read.port <= 0 || read.port > 65535) {
        if (error)
            *error = QStringLiteral("The settings file %1 must name the server's Database (and may "
                                    "give Host, Port and User) under [%2].")
                         .arg(path, QString::fromLatin1(kGroup));
        return true;
    }
    *settings = read;
    return true;
}

ServerSettings serverFromEnvironment(const QString &database)
{
    ServerSettings server;
    server.host = qEnvironmentVariable("PGHOST");
    // qEnvironmentVariableIntValue gives 0 when PGPORT is unset or not a number, so 5432 is kept.
    if (qEnvironmentVariableIntValue("PGPORT") > 0)
        server.port = qEnvironmentVariableIntValue("PGPORT");
    server.user = qEnvironmentVariable("PGUSER");
    server.database = database;
    return server;
}

bool writeServerSettings(const QString &folder, const ServerSettings &settings)
{
    QSettings file(
        QDir(folder).filePath(QString::fromLatin1(kServerSettingsFile)), QSettings::IniFormat);
    file.beginGroup(QString::fromLatin1(kGroup));
    file.setValue(QStringLiteral("Host"), settings.host);
    file.setValue(QStringLiteral("Port"), settings.port);
    file.setValue(QStringLiteral("Database"), settings.database);
    file.setValue(QStringLiteral("User"), settings.user);
    file.endGroup();
    // Syncing before the status check makes a failed write show in the returned value.
    file.sync();
    return file.status() == QSettings::NoError;
}

} // namespace common
