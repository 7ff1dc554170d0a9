/*
 * Reads and writes the ApplicationDate calendar, one row per day. Every bound date goes through
 * common::StoredDate, so inserts, deletes and range counts use the same stored form. The Add and
 * Delete calls open their own write transaction; InsertWorkingDay runs in whatever transaction the
 * caller already holds.
 */
#include "setup/CalendarStore.h"

#include "common/Dates.h"
#include "common/Sql.h"

namespace setup {

namespace {

const char kInsertDay[]
    = "INSERT INTO ApplicationDate (ApplicationDate, UserCode) VALUES (:day, :user)";
const char kDeleteDay[] = "DELETE FROM ApplicationDate WHERE ApplicationDate = :day";
const char kCountDays[] = "SELECT COUNT(*) FROM ApplicationDate "
                          "WHERE ApplicationDate BETWEEN :from AND :to";

} // namespace

common::DbResult AddWorkingDay(const QDate &day, int userCode)
{
    return common::inWriteTransaction([&] { return InsertWorkingDay(day, userCode); });
}

common::DbResult InsertWorkingDay(const QDate &day, int userCode)
{
    return common::execute(QString::fromLatin1(kInsertDay),
        { { QStringLiteral("day"), common::StoredDate(day) },
            { QStringLiteral("user"), userCode } });
}

QSqlQuery ReadWorkingDayCount(const QDate &from, const QDate &to)
{
    // BETWEEN includes both ends, so a range whose from and to are the same day counts that one
    // day.
    return common::prepared(QString::fromLatin1(kCountDays),
        { { QStringLiteral("from"), common::StoredDate(from) },
            { QStringLiteral("to"), common::StoredDate(to) } });
}

common::DbResult DeleteWorkingDay(const QDate &day)
{
    return common::inWriteTransaction([&] {
        // Removes every row stored for that day.
        return common::execute(QString::fromLatin1(kDeleteDay),
            { { QStringLiteral("day"), common::StoredDate(day) } });
    });
}

} // namespace setup
