#pragma once

#include "common/DbResult.h"
#include "common/ShownSet.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>

#include <optional>

// Storing the program-wide settings: one row in the main database, and the
// user's own exit question in the scratch database. No widgets, no messages.
namespace setup {

struct OptionsEntry
{
    bool promptOnExit = false; // the user's own setting
    bool autoAdmissionNo = false;
    QDate dateOfBirthLimit; // invalid: no limit
    QString genderOption; // "M", "F", "A" or as stored before
    bool fractionMarks = false;
    bool roundedMarks = false;
    int userCode = 0;
};

// The stored settings as the screen shows them: the main row's settings
// (its exit question aside, which the screen never shows) and the user's
// own row, each read on its own connection. Read when the screen shows
// them, before its own reads; nullopt with `error` set on a failure.
struct OptionsShown
{
    common::ShownSet main;
    common::ShownSet own;
};
std::optional<OptionsShown> ReadShownOptions(int userCode, common::DbResult *error);

// The user's own row (its exit question, "Y" or "N") on the scratch
// connection, as it ran: an engine error stays on the query.
QSqlQuery ReadOwnOptions(int userCode);

// Replaces both rows, or neither: each database has a transaction of its
// own, and the user's row is committed first, so that a failure leaves the
// stored settings as they were. Inside both transactions, before anything
// is written, each row must still be as `shown`, else the save is refused
// (DbResult::isChangedMeanwhile): a setting another workstation changed
// meanwhile is not put back. After a save `shown` holds the rows as saved.
common::DbResult SaveOptions(const OptionsEntry &options, OptionsShown *shown);

} // namespace setup
