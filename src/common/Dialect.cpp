#include "common/Dialect.h"

#include "common/Database.h"

#include <QSqlDriver>

namespace common {

Engine engineOf(const QSqlDatabase &db)
{
    return db.driverName() == QLatin1String("QPSQL") ? Engine::Postgres : Engine::Sqlite;
}

Engine mainEngine()
{
    return engineOf(QSqlDatabase::database(QString::fromLatin1(kMainConnection), false));
}

namespace dialect {

QString dateOnly(const QString &column)
{
    // SQLite keeps dates as the text they were bound as (a date and time
    // bound as such carries its time); the server keeps a date.
    return onServer() ? column : QStringLiteral("substr(%1, 1, 10)").arg(column);
}

QString temporarySchema()
{
    return onServer() ? QStringLiteral("pg_temp") : QStringLiteral("temp");
}

QString ownTemporaryTableCount()
{
    // The server keeps temporary tables in a schema of each session's own;
    // unquoted names are stored in lower case there.
    return onServer() ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = "
                                       "pg_my_temp_schema() AND relkind = 'r' AND relname = "
                                       "lower(:name)")
                      : QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = "
                                       "'table' AND name = :name");
}

void readOnce(QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    query.setForwardOnly(!driver || driver->dbmsType() != QSqlDriver::PostgreSQL);
}

} // namespace dialect

} // namespace common
