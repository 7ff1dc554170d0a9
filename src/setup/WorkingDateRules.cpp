/*
 * Answers the working-date screens' calendar and allowance questions. Each read returns nullopt
 * with the engine message in error. Two pure helpers compute a user's window of days and test a
 * day against it.
 */
#include "setup/WorkingDateRules.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/modScorelens.h"
#include "setup/CalendarStore.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace setup {

namespace {

// run executes a prepared query here; ran only inspects a query that a store function already
// executed.
bool run(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    if (error)
        *error = common::engineMessage(query.lastError());
    return false;
}

// Whether a query that has run did without an engine error; if not, its
// message goes to `error`.
bool ran(const QSqlQuery &query, QString *error)
{
    if (!query.lastError().isValid())
        return true;
    if (error)
        *error = common::engineMessage(query.lastError());
    return false;
}

} // namespace

QDate ZeroDate()
{
    return QDate(1899, 12, 30);
}

// Invalid dates become ZeroDate, so the window arithmetic has a real date.
QDate OrZeroDate(const QDate &date)
{
    return date.isValid() ? date : ZeroDate();
}

std::optional<QDate> LastWorkingDay(const QDate &from, const QDate &to, QString *error)
{
    QSqlQuery query = common::ReadLastWorkingDay(from, to);
    if (!ran(query, error))
        return std::nullopt;
    // No row gives an invalid date, not an error.
    return query.next() ? common::DayOf(query.value(0)) : QDate();
}

std::optional<int> CountWorkingDays(const QDate &from, const QDate &to, QString *error)
{
    QSqlQuery query = ReadWorkingDayCount(from, to);
    if (!ran(query, error))
        return std::nullopt;
    return query.next() ? query.value(0).toInt() : 0;
}

std::optional<bool> IsWorkingDay(const QDate &day, QString *error)
{
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(
        QStringLiteral("SELECT COUNT(*) FROM ApplicationDate WHERE ApplicationDate = :day"));
    query.bindValue(QStringLiteral(":day"), common::StoredDate(day));
    if (!run(query, error))
        return std::nullopt;
    return query.next() && query.value(0).toInt() > 0;
}

// Three outcomes: an engine error gives nullopt with error set, no user row gives nullopt with
// found false, and otherwise found is true.
std::optional<int> UserWorkingDays(int userCode, bool *found, QString *error)
{
    if (found)
        *found = false;
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT Days FROM UserPrivilegeMaster WHERE UserCode = :user"));
    query.bindValue(QStringLiteral(":user"), userCode);
    if (!run(query, error))
        return std::nullopt;
    if (!query.next())
        return std::nullopt;
    if (found)
        *found = true;
    return query.value(0).toInt();
}

WorkingWindow ShownWindow(const QDate &lastDay, int days, const QDate &yearStart)
{
    WorkingWindow window;
    window.to = OrZeroDate(lastDay);
    // Zero or negative days give a one-day window at the last day.
    if (days <= 0) {
        window.from = window.to;
        return window;
    }
    // With the last day on the 10th and days 3, the start is the 8th (10 + 1 − 3); a year starting
    // on the 9th raises from to the 9th.
    const QDate start = window.to.addDays(1 - days);
    window.from = yearStart.isValid() && yearStart > start ? yearStart : start;
    return window;
}

bool WithinAllowance(const QDate &day, const QDate &to, int days)
{
    if (days <= 0 || !day.isValid() || !to.isValid())
        return false;
    // The same span as ShownWindow, with no year clamp: with to on the 10th and days 3, the 8th
    // passes and the 7th fails.
    return day <= to && day >= to.addDays(1 - days);
}

} // namespace setup
