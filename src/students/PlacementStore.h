#pragma once

#include "common/DbResult.h"

#include <QList>

// The promotion's writes, apart from the promotion screen: plain values in,
// the outcome and the refusal that applied out. Nothing here shows a
// message or touches a widget.
namespace students {

// What a save changes in the next-year roster of a To class-division: the
// students moved into the To list, and those of the roster as read that were
// taken out of it with "<". Every other row of the roster stays as it is:
// students placed there earlier (relieved since, or moved on to the year
// after) and students placed there from another workstation after the list
// was read.
struct PromotionRoster
{
    int fromYear = 0;
    int toYear = 0;
    int fromClass = 0;
    int fromDivision = 0;
    int toClass = 0;
    int toDivision = 0;
    int userCode = 0;
    QList<long> movedIn; // into the To list, in list order
    QList<long> movedBack; // out of the roster as read
};

// Why a save was refused inside its transaction: the students changed after
// the lists were read. Nothing has been written.
enum class RosterRefusal {
    None,
    Relieved, // a student moved in has a TC number now
    NotAdmitted, // a student moved in has no From placement now
    MarksEntered, // a student taken out has marks in the To class-division
    PlacedYearAfter, // a student taken out is placed in the year after
    PlacedMeanwhile, // a student moved in holds another placement in the To year now
};

struct RosterSave
{
    common::DbResult result;
    RosterRefusal refusal = RosterRefusal::None;
    long studentCode = 0; // the student refused, when one is named
};

// In one write transaction that reads the roster again: each student taken
// out loses his place in the To class-division and, once he holds no place
// in the next year, gets his From placement back (Status 'Y'); each student
// moved in who is not placed there yet leaves his From placement (Status 'N')
// and is placed (Status 'Y', the user's code). All or nothing.
RosterSave SavePromotionRoster(const PromotionRoster &roster);

} // namespace students
