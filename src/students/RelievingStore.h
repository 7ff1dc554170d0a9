#pragma once

#include "common/DbResult.h"

#include <QDate>
#include <QString>

#include <optional>

// The writes of the relieving entry, apart from the screen that shows it:
// plain values in, the outcome out. Nothing here shows a message or touches
// a widget.
namespace students {

// A student's relieving entry as the screen saves it.
struct RelievingEntry
{
    long studentCode = 0; // the student whose number stands in the box
    long pickedStudent = 0; // the student whose entry was picked; 0 for a new one
    QDate relievingDate;
    QString reason;
    QString tcNo;
    QDate tcDate;
};

// Writes the entry in one write transaction. An entry edited onto another
// student leaves the picked one blank; a student deleted meanwhile is a
// vanished row.
common::DbResult SaveRelieving(const RelievingEntry &entry);

struct RelievingCancel
{
    common::DbResult result;
    // The entry shown was deleted, changed or moved on elsewhere since it
    // was picked: nothing was blanked.
    bool changed = false;
};

// Blanks the student's relieving entry in one write transaction, only while
// it still holds the TC number shown and the student is still in his
// placement of `academicYear`, as the pick found him.
RelievingCancel CancelRelieving(long studentCode, const QString &shownTcNo, int academicYear);

// Whether the student's placement of `academicYear` shows him promoted or
// detained (Status 'N'): by his code, or by his optional admission number
// without regard to letter case. False when he holds none; nullopt with
// `error` set after an engine error.
std::optional<bool> PlacementMovedOn(long studentCode, int academicYear, common::DbResult *error);
std::optional<bool> PlacementMovedOn(
    const QString &optionalNo, int academicYear, common::DbResult *error);

} // namespace students
