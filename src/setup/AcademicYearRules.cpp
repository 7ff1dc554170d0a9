/*
 * Works out which days and calendar years an academic year covers, and where each month falls
 * within it, from the school's start month; it also reads that start month from the school row,
 * with its calendar number looked up in MonthMaster.
 */
#include "setup/AcademicYearRules.h"

#include "common/Database.h"
#include "common/modScorelens.h"

#include <QSqlQuery>

namespace setup {

YearSpan AcademicYearSpan(int startMonth, int yearFrom)
{
    YearSpan span;
    span.yearFrom = yearFrom;
    span.yearTo = AcademicYearTo(yearFrom, startMonth == 1);
    span.fromDate = QDate(yearFrom, startMonth, 1);
    // A January start ends on 31 December of yearFrom. Start month 7 ends one day before the 1st
    // of July of yearTo, that is, on 30 June.
    span.toDate = startMonth == 1 ? QDate(span.yearTo, 12, 31)
                                  : QDate(span.yearTo, startMonth, 1).addDays(-1);
    return span;
}

int AcademicYearTo(int yearFrom, bool januaryStart)
{
    return januaryStart ? yearFrom : yearFrom + 1;
}

int MonthCode(int monthSlNo, int startMonth)
{
    // Adding 12 keeps the left side of % non-negative. With start month 4, month 4 gives
    // (0+12)%12+1 = 1 and month 3 gives (-1+12)%12+1 = 12.
    return (monthSlNo - startMonth + 12) % 12 + 1;
}

std::optional<SchoolStartMonth> ReadSchoolStartMonth(QString *error)
{
    QSqlQuery query(common::gobjConnection());
    if (!query.exec(
            QStringLiteral("SELECT b.MonthShortName, a.MonthSlNo FROM SchoolMaster b "
                           "LEFT JOIN MonthMaster a ON a.MonthShortName = b.MonthShortName"))) {
        if (error)
            *error = common::engineMessage(query.lastError());
        return std::nullopt;
    }
    // The error is cleared before the row check, so nullopt with an empty error means there is no
    // school row rather than an engine failure.
    if (error)
        error->clear();
    if (!query.next())
        return std::nullopt;
    SchoolStartMonth month;
    month.shortName = query.value(0).toString();
    month.monthSlNo = query.value(1).isNull() ? 0 : query.value(1).toInt();
    return month;
}

bool IsZeroDate(const QDate &date)
{
    return !date.isValid() || date == QDate(1899, 12, 30);
}

} // namespace setup
