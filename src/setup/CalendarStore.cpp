#include "setup/CalendarStore.h"

#include "common/Dates.h"
#include "common/Sql.h"

namespace setup {

namespace {

const char kInsertDay[]
    = "INSERT INTO ApplicationDate (ApplicationDate, UserCode) VALUES (:day, :user)";
const char kDeleteDay[] = "DELETE FROM ApplicationDate WHERE ApplicationDate = :day";

} // namespace

common::DbResult AddWorkingDay(const QDate &day, int userCode)
{
    return common::inWriteTransaction([&] {
        return common::execute(QString::fromLatin1(kInsertDay),
            { { QStringLiteral("day"), common::StoredDate(day) },
                { QStringLiteral("user"), userCode } });
    });
}

common::DbResult DeleteWorkingDay(const QDate &day)
{
    return common::inWriteTransaction([&] {
        return common::execute(QString::fromLatin1(kDeleteDay),
            { { QStringLiteral("day"), common::StoredDate(day) } });
    });
}

} // namespace setup
