#pragma once

#include "common/DbResult.h"

#include <QList>
#include <QString>

#include <optional>

// What a promotion moves and how its lists mark the students, apart from the
// promotion screen that shows them.
namespace students {

// One student of a promotion list: the item's text and its StudentCode.
struct PromotionStudent
{
    long studentCode = 0;
    QString text;
};

enum class PromotionMode { None, Promote, Retain };

// The From list's marker: " # " for a student already placed in the next
// academic year, four blanks otherwise.
QString FromListMarker(bool placedInNextYear);
// The To list's marker: " $ " for marks in the To class-division of the next
// year, " # " for a placement in the year after it, " #$ " for both.
QString ToListMarker(bool hasMarks, bool placedInYearAfter);
// "<marker><name> - (<admission no>)"; after " #$ " the bracket is followed
// by a blank.
QString PromotionItemText(const QString &marker, const QString &name, const QString &admissionNo);

// The students of a class-division in `fromYear` without a TC number, by
// name, marked against `toYear`. nullopt after an engine error (shown).
std::optional<QList<PromotionStudent>> LoadFromStudents(int fromYear, int toYear, int classCode,
                                                        int divisionCode);
// The students placed in a class-division of `toYear` without a TC number,
// by name, marked by their marks there and their placement in the year after.
std::optional<QList<PromotionStudent>> LoadToStudents(int toYear, int classCode, int divisionCode);

// Whether a To class suits a From class; positions are those of the two
// class lists, which share one order (position 1 the highest class).
enum class ClassChoice { Fits, SameOrLower, NotNextHigher, NotSameClass };
ClassChoice CheckClassChoice(PromotionMode mode, int fromPosition, int toPosition,
                             const QString &fromClass, const QString &toClass);
QString ClassChoiceMessage(ClassChoice choice);

// How many of the students hold a TC number; nullopt after an engine error
// (shown).
std::optional<int> CountRelieved(const QList<long> &studentCodes);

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
    QList<long> movedIn;   // into the To list, in list order
    QList<long> movedBack; // out of the roster as read
};

// Why a save was refused inside its transaction: the students changed after
// the lists were read. Nothing has been written.
enum class RosterRefusal {
    None,
    Relieved,        // a student moved in has a TC number now
    NotAdmitted,     // a student moved in has no From placement now
    MarksEntered,    // a student taken out has marks in the To class-division
    PlacedYearAfter, // a student taken out is placed in the year after
};

struct RosterSave
{
    DbResult result;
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
