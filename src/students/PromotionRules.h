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
// name, marked against `toYear`. nullopt with `error` set after an engine
// error.
std::optional<QList<PromotionStudent>> LoadFromStudents(
    int fromYear, int toYear, int classCode, int divisionCode, common::DbResult *error);
// The students placed in a class-division of `toYear` without a TC number,
// by name, marked by their marks there and their placement in the year after;
// nullopt with `error` set after an engine error.
std::optional<QList<PromotionStudent>> LoadToStudents(
    int toYear, int classCode, int divisionCode, common::DbResult *error);

// Whether a To class suits a From class; positions are those of the two
// class lists, which share one order (position 1 the highest class).
enum class ClassChoice { Fits, SameOrLower, NotNextHigher, NotSameClass };
ClassChoice CheckClassChoice(PromotionMode mode, int fromPosition, int toPosition,
    const QString &fromClass, const QString &toClass);
QString ClassChoiceMessage(ClassChoice choice);

// How many of the students hold a TC number; nullopt with `error` set after
// an engine error.
std::optional<int> CountRelieved(const QList<long> &studentCodes, common::DbResult *error);

} // namespace students
