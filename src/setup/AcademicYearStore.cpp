/*
 * Stores academic years, their calendar days and the school row, with each save or delete run as
 * one write transaction. SaveAcademicYear and DeleteAcademicYear read the active year code and the
 * year count inside that transaction, before the change and, for saves, after it. This tells the
 * caller whether the active year moved, and when keepActiveYear is set it lets the whole write be
 * undone by failing the transaction. A refusal comes back as an ok result with refusedActiveMove
 * set, so callers must check that flag, not the result alone. A newly inserted year also gets its
 * first day opened when the calendar holds none of its days.
 */
#include "setup/AcademicYearStore.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "setup/CalendarStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include <optional>

namespace setup {

namespace {

const char kUpdateStatus[] = "UPDATE AcademicYearSetup SET Status = :status "
                             "WHERE AcademicYearCode = :code";
const char kInsertYear[] = "INSERT INTO AcademicYearSetup (AcademicYearCode, YearFrom, YearTo, "
                           "FromDate, ToDate, Status, Processed, UserCode) "
                           "VALUES (:code, :yearFrom, :yearTo, :fromDate, :toDate, :status, 'N', "
                           ":user)";
const char kDeleteDays[]
    = "DELETE FROM ApplicationDate WHERE ApplicationDate BETWEEN :from AND :to";
const char kDeleteYear[] = "DELETE FROM AcademicYearSetup WHERE AcademicYearCode = :code";
const char kYearEnd[] = "SELECT ToDate FROM AcademicYearSetup WHERE AcademicYearCode = :year";
const char kYears[] = "SELECT AcademicYearCode, YearFrom, YearTo, FromDate FROM AcademicYearSetup";
const char kCountYears[] = "SELECT COUNT(*) FROM AcademicYearSetup";
// The code of the active year, 0 for none; and how many years are stored.
const char kActiveAndCount[]
    = "SELECT COALESCE(MAX(CASE WHEN upper(Status) = 'Y' THEN AcademicYearCode END), 0), "
      "COUNT(*) FROM AcademicYearSetup";

const char kDeleteSchools[] = "DELETE FROM SchoolMaster";
const char kInsertSchool[] = "INSERT INTO SchoolMaster (SchoolName, SAddress1, SAddress2, "
                             "CCityCode, CPinCode, MonthShortName, UserCode) "
                             "VALUES (:name, :address1, :address2, :city, :pin, :month, :user)";
const char kMonthCode[] = "UPDATE MonthMaster SET MonthCode = :code WHERE MonthSlNo = :month";

struct YearsNow
{
    int activeCode = 0;
    int count = 0;
};

// Read inside the write, so that what it tells holds for the write.
std::optional<YearsNow> readYears(common::DbResult *failure)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kActiveAndCount));
    // An aggregate with no GROUP BY returns one row, so a missing row here is treated like an
    // engine failure and reported through failure.
    if (query.lastError().isValid() || !query.next()) {
        *failure = common::failed(query);
        common::releaseAfterTransaction(std::move(query));
        return std::nullopt;
    }
    // COALESCE makes activeCode 0 when no year has Status Y, so 0 reads as "no active year".
    const YearsNow years { query.value(0).toInt(), query.value(1).toInt() };
    query.finish();
    return years;
}

QVariantMap spanOf(const QDate &fromDate, const QDate &toDate)
{
    return { { QStringLiteral("from"), common::StoredDate(fromDate) },
        { QStringLiteral("to"), common::StoredDate(toDate) } };
}

// A new year under the next free code, with its first day opened when the
// calendar holds none of its days yet.
common::DbResult insertYear(const YearEntry &entry, const QString &status, YearSaveOutcome *outcome)
{
    QString error;
    const auto newCode = common::GenerateCode(
        QStringLiteral("AcademicYearSetup"), QStringLiteral("AcademicYearCode"), 0, &error);
    // On a code failure nothing is inserted, and the generator's message becomes the transaction's
    // failure.
    if (!newCode)
        return common::DbResult::failure(error);
    outcome->code = *newCode;
    common::DbResult result = common::execute(QString::fromLatin1(kInsertYear),
        { { QStringLiteral("code"), outcome->code }, { QStringLiteral("yearFrom"), entry.yearFrom },
            { QStringLiteral("yearTo"), entry.yearTo },
            { QStringLiteral("fromDate"), common::StoredDate(entry.fromDate) },
            { QStringLiteral("toDate"), common::StoredDate(entry.toDate) },
            { QStringLiteral("status"), status }, { QStringLiteral("user"), entry.userCode } });
    if (!result)
        return result;
    QSqlQuery days = ReadWorkingDayCount(entry.fromDate, entry.toDate);
    if (days.lastError().isValid() || !days.next())
        return common::failed(days);
    // If the span already holds any day, the calendar is left alone and firstWorkingDay stays
    // invalid.
    if (days.value(0).toInt() != 0)
        return common::DbResult::ok();
    result = InsertWorkingDay(entry.fromDate, entry.userCode);
    // An inactive year still gets its first day inserted, but only an active year reports
    // firstWorkingDay.
    if (!result || !entry.active)
        return result;
    QSqlQuery last = common::ReadLastWorkingDay(entry.fromDate, entry.toDate);
    // A failed read-back fails the whole transaction, so the year row and the inserted day are
    // rolled back with it.
    if (last.lastError().isValid() || !last.next())
        return common::failed(last);
    outcome->firstWorkingDay = common::DayOf(last.value(0));
    return common::DbResult::ok();
}

} // namespace

QSqlQuery ReadYearEnd(int academicYear)
{
    return common::prepared(
        QString::fromLatin1(kYearEnd), { { QStringLiteral("year"), academicYear } });
}

QSqlQuery ReadAcademicYears()
{
    return common::prepared(QString::fromLatin1(kYears));
}

std::optional<int> CountAcademicYears(common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kCountYears), {}, error);
}

YearSaveOutcome SaveAcademicYear(const YearEntry &entry)
{
    // The Y/N values match the upper(Status) = 'Y' test in kActiveAndCount.
    const QString status = entry.active ? QStringLiteral("Y") : QStringLiteral("N");
    YearSaveOutcome outcome;
    // An edit keeps the entry's code; insertYear overwrites this with the newly generated code.
    outcome.code = entry.code;
    outcome.result = common::inWriteTransaction([&] {
        common::DbResult result;
        const auto before = readYears(&result);
        if (!before)
            return result;
        result = entry.editing
            ? common::execute(QString::fromLatin1(kUpdateStatus),
                { { QStringLiteral("status"), status }, { QStringLiteral("code"), entry.code } })
            : insertYear(entry, status, &outcome);
        if (!result)
            return result;
        const auto after = readYears(&result);
        if (!after)
            return result;
        // Example: code 3 is active, and a new active year is saved as code 5. MAX over the Y rows
        // is then 5, so activeMoved is true.
        outcome.activeMoved = after->activeCode != before->activeCode;
        // With keepActiveYear, saving the very first year is refused too, even though activeCode
        // stays 0.
        if (entry.keepActiveYear && (outcome.activeMoved || before->count == 0)) {
            outcome.refusedActiveMove = true;
            return common::DbResult::failure(QString()); // rolled back, nothing written
        }
        return result;
    });
    // Only what was committed counts.
    if (!outcome.result || outcome.refusedActiveMove) {
        // After a rollback or refusal, the outcome falls back to the caller's own code, with no
        // first day and no move.
        outcome.code = entry.code;
        outcome.firstWorkingDay = QDate();
        outcome.activeMoved = false;
    }
    if (outcome.refusedActiveMove)
        outcome.result = common::DbResult::ok();
    return outcome;
}

YearDeleteOutcome DeleteAcademicYear(
    int code, const QDate &fromDate, const QDate &toDate, bool keepActiveYear)
{
    YearDeleteOutcome outcome;
    outcome.result = common::inWriteTransaction([&] {
        common::DbResult result;
        const auto before = readYears(&result);
        if (!before)
            return result;
        // Code 0 is never matched, since an activeCode of 0 means no year is active.
        if (before->activeCode == code && code != 0) {
            if (keepActiveYear) {
                outcome.refusedActiveMove = true;
                return common::DbResult::failure(QString()); // nothing deleted
            }
            // Deleting the active year is known to leave no active year, so no second read is
            // needed.
            outcome.activeMoved = true;
        }
        // The days between fromDate and toDate go first, then the year row. A failure in either
        // rolls both back.
        result = common::execute(QString::fromLatin1(kDeleteDays), spanOf(fromDate, toDate));
        if (result)
            result = common::execute(
                QString::fromLatin1(kDeleteYear), { { QStringLiteral("code"), code } });
        return result;
    });
    // A failed transaction deleted nothing, so no move is reported.
    if (!outcome.result)
        outcome.activeMoved = false;
    if (outcome.refusedActiveMove)
        outcome.result = common::DbResult::ok();
    return outcome;
}

common::DbResult SaveSchool(const SchoolEntry &school)
{
    return common::inWriteTransaction([&] {
        // The table keeps one school: a school that another workstation saved
        // meanwhile is replaced, as an edit replaces it.
        common::DbResult result = common::execute(QString::fromLatin1(kDeleteSchools));
        if (result)
            result = common::execute(QString::fromLatin1(kInsertSchool),
                { { QStringLiteral("name"), school.name },
                    { QStringLiteral("address1"), school.address1 },
                    { QStringLiteral("address2"), school.address2 },
                    { QStringLiteral("city"), school.cityCode },
                    { QStringLiteral("pin"), school.pincode },
                    { QStringLiteral("month"), school.startMonth },
                    { QStringLiteral("user"), school.userCode } });
        // Entry i gets MonthCode i+1. With months 4, 5, … month 4 gets 1 and month 5 gets 2, as
        // MonthCode(monthSlNo, 4) computes. The loop stops at the first failure, which rolls back
        // the school row as well.
        for (int i = 0; result && i < school.monthsInYearOrder.size(); ++i)
            result = common::execute(QString::fromLatin1(kMonthCode),
                { { QStringLiteral("code"), i + 1 },
                    { QStringLiteral("month"), school.monthsInYearOrder.at(i) } });
        return result;
    });
}

} // namespace setup
