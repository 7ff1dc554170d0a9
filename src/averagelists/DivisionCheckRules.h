#pragma once

#include "averagelists/AverageListRules.h"

#include <QList>
#include <QString>

#include <optional>

// Whether the divisions ticked together on a class-average list share one
// subject allotment: the same subjects, each with the same maximum mark,
// allowed maximum and taken-for-rank flag. Read only, in one academic year.
// Each answers nullopt with `error` set when the database fails.
namespace averagelists {

std::optional<bool> NoStudentsAdmitted(int classCode, int division, int year, QString *error);
std::optional<bool> HasSubjectTeacher(
    int classCode, int division, int year, SubjectDisplay display, QString *error);
// True when the two divisions differ in their numbers of subjects taken,
// or not taken, for rank (both kinds always counted).
std::optional<bool> CompareTakenForRankCounts(
    int classCode, int first, int second, int year, QString *error);

// The first ticked division that does not match the base: counts are
// compared for all ticked divisions before any subject is looked up.
struct BaseCheck
{
    enum Kind { Matches, CountsDiffer, SubjectsDiffer, BaseHasNoSubjects };
    Kind kind = Matches;
    int division = 0; // the division to untick (CountsDiffer, SubjectsDiffer)
};
std::optional<BaseCheck> CheckAgainstBase(int classCode, int year, int base,
    const QList<int> &ticked, SubjectDisplay display, QString *error);

// Every other division of the class whose allotment differs from the
// reference's, in the order of their names.
struct DivisionName
{
    int code = 0;
    QString name;
};
std::optional<QList<DivisionName>> DivisionsDifferingFrom(
    int classCode, int year, int reference, SubjectDisplay display, QString *error);

} // namespace averagelists
