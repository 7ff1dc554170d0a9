#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The working-date calendar (table ApplicationDate) as the two working-date
// screens read it, and the date rules they apply. The readers run on the main
// connection and answer nullopt after an engine error, with its message.
namespace setup {

// The date the calendar uses for "no day": 30 December 1899.
QDate ZeroDate();
// An unset date (invalid) reads as the zero date.
QDate OrZeroDate(const QDate &date);

// The last opened day from `from` to `to`, both included; an invalid date
// when none lies between them.
std::optional<QDate> LastWorkingDay(const QDate &from, const QDate &to, QString *error = nullptr);

// The number of opened days from `from` to `to`, both included.
std::optional<int> CountWorkingDays(const QDate &from, const QDate &to, QString *error = nullptr);

// Whether the day was opened for work.
std::optional<bool> IsWorkingDay(const QDate &day, QString *error = nullptr);

// The days a login may step back over (UserPrivilegeMaster.Days); nullopt
// also when the user has no login row, which `found` then tells apart.
std::optional<int> UserWorkingDays(int userCode, bool *found, QString *error = nullptr);

// The window a user may choose the working date in, as the screen shows it:
// `to` is the last opened day (the zero date when none), `from` the later of
// the year's first day and the day `days` - 1 before `to`; with 0 days only
// `to` itself.
struct WorkingWindow
{
    QDate from;
    QDate to;
};
WorkingWindow ShownWindow(const QDate &lastDay, int days, const QDate &yearStart);

// Whether a day lies within `days` days counted back from `to`, `to`
// included. The lower bound is not raised to the year's first day: an opened
// day of the previous year inside the allowance is allowed.
bool WithinAllowance(const QDate &day, const QDate &to, int days);

} // namespace setup
