#pragma once

#include "common/DbResult.h"

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include <optional>

// Storing the school's academic years and the school record itself. The
// screens check the entry first and show their own messages for what comes
// back. No widgets, no messages.
namespace setup {

// A year as the academic-year screen read it for a save.
struct YearEntry
{
    bool editing = false; // only the status of a stored year changes
    int code = 0; // the stored year's code when editing
    int yearFrom = 0;
    int yearTo = 0;
    QDate fromDate;
    QDate toDate;
    bool active = false;
    int userCode = 0;
    // Set while other screens of this copy are open: they hold what they read
    // for the current year, so a save that would move the active flag, or
    // store the school's first year (which becomes current at once), is
    // refused with nothing written.
    bool keepActiveYear = false;
};

struct YearSaveOutcome
{
    common::DbResult result; // a failure: nothing written
    int code = 0; // the year's code: the stored one, or the one a new year took
    // The last opened day of a new active year whose first day the save
    // opened; invalid otherwise.
    QDate firstWorkingDay;
    // Committed: another year (or none) is active now.
    bool activeMoved = false;
    // Refused under `keepActiveYear`: nothing written, `result` is ok.
    bool refusedActiveMove = false;
};

// In one write transaction: the status of a stored year, or a new year under
// the next free code. A new year's first day becomes its first working day
// unless the calendar already holds days of it.
YearSaveOutcome SaveAcademicYear(const YearEntry &entry);

struct YearDeleteOutcome
{
    common::DbResult result; // a failure: nothing deleted
    bool activeMoved = false; // committed: the active year was deleted
    bool refusedActiveMove = false; // refused under `keepActiveYear`; `result` is ok
};

// Deletes the year and the calendar's days from `fromDate` to `toDate` in one
// write transaction. With `keepActiveYear` the active year is not deleted.
YearDeleteOutcome DeleteAcademicYear(
    int code, const QDate &fromDate, const QDate &toDate, bool keepActiveYear);

// The academic years as the copies list the years they copy to, read on the
// main connection as they ran (an engine error stays on the query): the
// last day (ToDate) of one year, and every year (AcademicYearCode, YearFrom,
// YearTo, FromDate).
QSqlQuery ReadYearEnd(int academicYear);
QSqlQuery ReadAcademicYears();

// The number of academic years stored; nullopt with `error` set after an
// engine error.
std::optional<int> CountAcademicYears(common::DbResult *error);

// The school as its screen read it for a save.
struct SchoolEntry
{
    QString name;
    QString address1;
    QString address2;
    int cityCode = 0;
    QString pincode;
    QString startMonth; // MonthMaster's short name of the start month
    int userCode = 0;
    // MonthMaster's MonthSlNo of the months in academic-year order, the start
    // month first: the month at position k takes MonthCode k + 1.
    QList<int> monthsInYearOrder;
};

// In one write transaction: the one school row replaced by this one (a
// school another workstation saved meanwhile too), and the months numbered
// from the start month.
common::DbResult SaveSchool(const SchoolEntry &school);

} // namespace setup
