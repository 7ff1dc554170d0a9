#pragma once

#include "common/DbResult.h"
#include "common/ShownSet.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// Storing and deleting the marks of one exam for one subject or one student
// of a class-division. Every value is bound; the screen reads its values
// before the transaction and shows its own messages for what comes back.
namespace marks {

// The mark set: one subject's marks of every student, or one student's
// marks in every subject, of an exam in a class-division.
struct MarkSetKey
{
    int academicYear = 0;
    int examCode = 0;
    int classCode = 0;
    int divisionCode = 0;
    bool bySubject = false; // the set of one subject (else of one student)
    int chosenCode = 0; // the subject or the student of the set
};

// One named row of the grid.
struct MarkSetRow
{
    int gridRow = 0; // where the row stands in the grid
    int code = 0; // by subject the student, by student the subject
    double mark = 0;
    QString presence; // as stored: "P", "A" or blank
    int teacherCode = 0;
};

// A row of the set that the allotment as stored now refuses.
struct AllotmentRefusal
{
    enum class Kind { NotAllotted, AboveMaximum };
    Kind kind = Kind::NotAllotted;
    int gridRow = -1; // the row whose mark is above the maximum; -1 for none
    double maximumAllowed = 0; // the allowed maximum now stored
};

// A save either ran (result ok or the failure) or was refused, with nothing
// written, by the allotment as stored or by the placements as stored.
struct MarkSetSave
{
    DbResult result;
    std::optional<AllotmentRefusal> refusal;
    // The set's students no longer placed in the year, class and division:
    // by subject the codes of rows, by student the chosen student.
    QList<int> studentsGone;
};

// The stored set as the screen shows it, read when it shows it (before its
// own read of the marks): every stored mark of the set, those of students
// or subjects the grid does not list among them, since a replace or a
// delete removes them all. nullopt with `error` set on a failure.
std::optional<common::ShownSet> ReadShownMarkSet(
    QSqlDatabase main, const MarkSetKey &key, DbResult *error);

// In one transaction on the main connection: reads the allotment and the
// placements of the class-division again and refuses the set when they no
// longer hold; else, with `replace`, compares the stored set with `shown`
// (refused, DbResult::isChangedMeanwhile, when another workstation changed
// it since) and deletes it, then inserts the rows, with `userCode` as the
// one who entered them.
MarkSetSave SaveMarkSet(QSqlDatabase main, const MarkSetKey &key, const QList<MarkSetRow> &rows,
    bool replace, int userCode, const common::ShownSet &shown);

// Deletes the stored set in one transaction on the main connection, when it
// is still `shown` (else refused, DbResult::isChangedMeanwhile); `deleted`
// (when given) takes how many marks went, 0 when none was stored.
DbResult DeleteMarkSet(QSqlDatabase main, const MarkSetKey &key, const common::ShownSet &shown,
    int *deleted = nullptr);

} // namespace marks
