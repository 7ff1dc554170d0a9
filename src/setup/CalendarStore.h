#pragma once

#include "common/DbResult.h"

#include <QDate>
#include <QSqlQuery>

// Opening and withdrawing days of the working-date calendar (ApplicationDate)
// on the main connection, each in a write transaction of its own. The screen
// checks the day first and shows its own messages. No widgets, no messages.
namespace setup {

// Opens `day`, entered by `userCode`.
common::DbResult AddWorkingDay(const QDate &day, int userCode);

// Withdraws `day`.
common::DbResult DeleteWorkingDay(const QDate &day);

// Inside the caller's write transaction: opens `day`, entered by `userCode`.
common::DbResult InsertWorkingDay(const QDate &day, int userCode);

// The number of days opened from `from` to `to`, both included, read on the
// main connection: one row, as it ran (an engine error stays on the query).
// The last of them is ReadLastWorkingDay's (common/modScorelens.h), which
// the run-time state reads too.
QSqlQuery ReadWorkingDayCount(const QDate &from, const QDate &to);

} // namespace setup
