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

// The next-year roster of a To class-division, written whole.
struct PromotionRoster
{
    int fromYear = 0;
    int toYear = 0;
    int fromClass = 0;
    int fromDivision = 0;
    int toClass = 0;
    int toDivision = 0;
    int userCode = 0;
    QList<long> toStudents; // the To list, in order
    QList<long> takenOut;   // the students taken out of the To list
};

// In one transaction: the To class-division's rows of the next year go; the
// students taken out get their From placement back (Status 'Y'); every To
// student's From placement is left (Status 'N') and his next-year row is
// inserted. The give-back runs first, so a student taken out and copied in
// again ends promoted. All or nothing.
DbResult SavePromotionRoster(const PromotionRoster &roster);

} // namespace students
