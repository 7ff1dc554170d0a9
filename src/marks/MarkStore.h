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
    common::DbResult result;
    std::optional<AllotmentRefusal> refusal;
    // The set's students no longer placed in the year, class and division:
    // by subject the codes of rows, by student the chosen student.
    QList<int> studentsGone;
};

// A subject's place in the class-division's allotment.
struct SubjectAllotment
{
    int teacherCode = 0;
    double maximumAllowed = 0;
    double maximumMark = 0;
};

// One row of the grid as read, with the stored mark it shows.
struct ShownMarkRow
{
    int code = 0; // by subject the student, by student the subject
    QString name; // the student's name and optional admission number, or the subject's
    SubjectAllotment allotment; // by student: the row's subject's
    bool marked = false; // a mark of the set is stored for the row
    double mark = 0;
    QString presence; // as stored: "P", "A" or blank
};

// What the grid shows of a set and the set it hands its store, read
// together.
struct ShownMarkSet
{
    // By subject every student placed in the class-division (a relieved one
    // only with a mark of the exam), by name; by student every subject
    // allotted to it, in the allotment's order.
    QList<ShownMarkRow> rows;
    bool admitted = false; // by subject: a student is placed, relieved or not
    // With a subject or student chosen: whether any mark of the set is
    // stored, in a row of the grid or not.
    bool marksExist = false;
    // By subject, with a subject chosen: its allotment, while it has one.
    std::optional<SubjectAllotment> chosenAllotment;
    // With a subject or student chosen: the stored set, every mark of it.
    common::ShownSet shown;
};

// The grid's rows for the class-division of `key` and, with a subject or
// student chosen (chosenCode not 0), the stored set and its marks, all read
// at one moment on the main connection: a student placed, a subject allotted
// or a mark stored on another workstation shows in the grid when it is in
// the set compared at saving, and never is in the one without the other.
// nullopt with `error` set on a failure.
std::optional<ShownMarkSet> ReadMarkSetAsShown(
    QSqlDatabase main, const MarkSetKey &key, common::DbResult *error);

// In one transaction on the main connection: reads the allotment and the
// placements of the class-division again and refuses the set when they no
// longer hold; else, with `replace`, compares the stored set with `shown`
// (refused, DbResult::isChangedMeanwhile, when another workstation changed
// it since) and deletes the stored marks of the rows, then inserts the rows,
// with `userCode` as the one who entered them and, for each, the teacher its
// subject is allotted to as read inside the write. A stored mark of a student or
// subject not among the rows is never deleted nor written.
MarkSetSave SaveMarkSet(QSqlDatabase main, const MarkSetKey &key, const QList<MarkSetRow> &rows,
    bool replace, int userCode, const common::ShownSet &shown);

// Deletes the stored marks of the set's students (by subject) or subjects
// (by student) in `codes`, the rows the grid shows, in one transaction on the
// main connection, when the set is still `shown` (else refused,
// DbResult::isChangedMeanwhile); `deleted` (when given) takes how many marks
// went, 0 when none was stored.
common::DbResult DeleteMarkSet(QSqlDatabase main, const MarkSetKey &key, const QList<int> &codes,
    const common::ShownSet &shown, int *deleted = nullptr);

} // namespace marks
