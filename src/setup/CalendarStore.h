#pragma once

#include "common/DbResult.h"

#include <QDate>

// Opening and withdrawing days of the working-date calendar (ApplicationDate)
// on the main connection, each in a write transaction of its own. The screen
// checks the day first and shows its own messages. No widgets, no messages.
namespace setup {

// Opens `day`, entered by `userCode`.
common::DbResult AddWorkingDay(const QDate &day, int userCode);

// Withdraws `day`.
common::DbResult DeleteWorkingDay(const QDate &day);

} // namespace setup
