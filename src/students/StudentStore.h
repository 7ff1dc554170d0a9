#pragma once

#include "common/DbResult.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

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
    common::DbResult result;
    int takenRow = -1;
    int changedRow = -1;
    QString storedNow;
};

// In one write transaction, in the order given: each number is checked again
// against the other students' numbers (without regard to letter case) and
// written only while the student's stored number is still the one shown. All
// or nothing.
OptionalNumberSave SaveOptionalNumbers(const QList<OptionalNumberChange> &changes);

// ---- Admission: a student's placement in the current academic year ----------

// A student's placement in a class-division of the academic year.
struct Placement
{
    long studentCode = 0;
    int academicYear = 0;
    int classCode = 0;
    int divisionCode = 0;
    int userCode = 0;
};

// What keeps a placement from being changed, found inside the write: the
// student relieved, placed in a later year, or given marks this year.
enum class PlacementLock { None, Relieved, PlacedLater, MarksEntered };

struct PlacementWrite
{
    common::DbResult result;
    PlacementLock lock = PlacementLock::None;
    // False when the write transaction could not begin.
    bool begun = false;
};

// Places the student in one write transaction. An edit moves his placement
// of the year, and only while no lock holds on it now (the screen's checks
// read before the write began); an edit of a placement deleted meanwhile is
// a vanished row, not a saved one.
PlacementWrite SavePlacement(const Placement &placement, bool editing);

// Deletes the student's placement of the year in one write transaction, only
// while no lock holds on it now.
PlacementWrite DeletePlacement(long studentCode, int academicYear);

// ---- Counts the screens check before a change -------------------------------------
// Each is the count the write makes again inside its transaction where it
// has one; nullopt with `error` set after an engine error.

// The rows that make `lock` hold on the student's placement of
// `academicYear` now (none for PlacementLock::None).
std::optional<int> CountPlacementLock(
    PlacementLock lock, long studentCode, int academicYear, common::DbResult *error);

// The student's placements: in every academic year, or in `academicYear`.
std::optional<int> CountPlacements(long studentCode, common::DbResult *error);
std::optional<int> CountPlacements(long studentCode, int academicYear, common::DbResult *error);

// The students placed in a class-division in `academicYear`.
std::optional<int> CountDivisionStudents(
    int academicYear, int classCode, int divisionCode, common::DbResult *error);

// The students other than `studentCode` whose optional admission number is
// `number`, told apart as the register's key tells them: without regard to
// letter case.
std::optional<int> CountOptionalNoHolders(
    const QString &number, long studentCode, common::DbResult *error);

// ---- The student master ---------------------------------------------------------

// A student's details as the register saves them.
struct StudentDetails
{
    int studentCode = 0; // the student edited; 0 while adding
    int admissionNo = 0; // typed; generated while adding when `generated`
    QString optionalNo; // typed; generated while adding when `generated`
    QDate admissionDate;
    int academicYear = 0;
    QString name;
    QString fgName;
    QString sex; // "M" or "F"
    QString address1;
    QString address2;
    int city = 0;
    QString pin;
    QString telephone;
    QString email;
    QDate dob;
    int bloodGroup = 0;
    int userCode = 0;
    bool generated = false; // the admission number generated automatically
};

struct StudentAdd
{
    common::DbResult result;
    // The generated admission number passed the limit of its field: nothing
    // was written.
    bool overLimit = false;
    int studentCode = 0; // the new student's code once stored
    // The numbers generated, once both were: the screen shows them even when
    // the insert then failed.
    std::optional<int> admissionNo;
    QString optionalNo;
    // A look-up of a free optional number that failed; the number it stopped
    // at was taken.
    std::optional<common::DbResult> numberReadFailure;
};

// Adds the student in one write transaction: his code, and with `generated`
// his admission number and the first free optional number from it, read
// inside it so that they and the insert stand or fall together.
StudentAdd AddStudent(const StudentDetails &student);

// Updates the student's details in one write transaction; a student deleted
// meanwhile is a vanished row.
common::DbResult UpdateStudent(const StudentDetails &student);

// Deletes the student in one write transaction.
common::DbResult DeleteStudent(int studentCode);

} // namespace students
