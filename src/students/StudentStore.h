#pragma once

#include "common/DbResult.h"

#include <QList>
#include <QString>

// The writes of the student screens, apart from the screens that show them:
// plain values in, the outcome and the refusal that applied out. Nothing
// here shows a message or touches a widget.
namespace students {

// A row of the optional admission number grid whose number was changed on
// the screen: the number typed, and the one shown when the list was read.
struct OptionalNumberChange
{
    int row = 0;
    int studentCode = 0;
    QString number;
    QString shown;
};

// The outcome of saving the changed numbers. A refused save names its row:
// `takenRow` when another student holds the number now, `changedRow` when
// the student's number was changed on another workstation since the list was
// read (`storedNow` is the number stored for him now). Nothing has been
// written then.
struct OptionalNumberSave
{
    DbResult result;
    int takenRow = -1;
    int changedRow = -1;
    QString storedNow;
};

// In one write transaction, in the order given: each number is checked again
// against the other students' numbers (without regard to letter case) and
// written only while the student's stored number is still the one shown. All
// or nothing.
OptionalNumberSave SaveOptionalNumbers(const QList<OptionalNumberChange> &changes);

} // namespace students
