#pragma once

#include "common/DbResult.h"

#include <QDate>
#include <QString>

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

// Replaces both rows, or neither: each database has a transaction of its
// own, and the user's row is committed first, so that a failure leaves the
// stored settings as they were.
DbResult SaveOptions(const OptionsEntry &options);

} // namespace setup
