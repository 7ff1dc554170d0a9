#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The days an academic year covers follow the school's start month: a year
// that starts in January ends on 31 December of the same year; any other
// start month ends the day before that month one year later.
namespace setup {

struct YearSpan
{
    int yearFrom = 0;
    int yearTo = 0;
    QDate fromDate;
    QDate toDate;
};

// `startMonth` is the calendar number of the start month, 1 to 12.
YearSpan AcademicYearSpan(int startMonth, int yearFrom);

// The last calendar year of an academic year, from the start month's name.
int AcademicYearTo(int yearFrom, bool januaryStart);

// Position of a month in the school's academic year: 1 for the start month,
// 2 for the one after it, wrapping from December to January, up to 12.
int MonthCode(int monthSlNo, int startMonth);

// The school's start month as stored with the school, and its calendar
// number (0 when MonthMaster does not know the name).
struct SchoolStartMonth
{
    QString shortName;
    int monthSlNo = 0;
    bool januaryStart() const { return shortName.toUpper() == QLatin1String("JAN"); }
};

// Reads the start month of the school row; nullopt when there is no school
// row or on an engine error (then `error` holds the engine's message).
std::optional<SchoolStartMonth> ReadSchoolStartMonth(QString *error = nullptr);

// The zero date stands for "no working date" in the status bar.
bool IsZeroDate(const QDate &date);

} // namespace setup
