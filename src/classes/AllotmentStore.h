#pragma once

#include "classes/CopyTargetStore.h"
#include "classes/SubjectAllotmentRules.h"
#include "common/DbResult.h"
#include "common/ShownSet.h"

#include <QList>
#include <QSqlQuery>
#include <QVariantMap>

#include <optional>

// Storing and deleting a division's subject set (ClassSubjectTeacher), with
// the checks that must hold inside the write. No widgets, no messages.
namespace classes {

// The division whose set is written.
struct AllotmentSet
{
    int classCode = 0;
    int divisionCode = 0;
    int academicYear = 0;
};

// Why a save wrote nothing, checked in this order.
enum class AllotmentSaveRefusal {
    None,
    // A new set, but another workstation stored one for the division since.
    StoredMeanwhile,
    // A subject with marks is no longer on the grid.
    MarksLeftOut,
    // A row allows less than a mark stored for its subject.
    BelowMarks,
};

struct AllotmentSaveOutcome
{
    common::DbResult result; // an engine failure (nothing written)
    AllotmentSaveRefusal refusal = AllotmentSaveRefusal::None;
    int row = -1; // with BelowMarks: the grid row (0-based)
    double highestMark = 0; // with BelowMarks: the mark stored for it
};

// Inside the caller's write transaction: with `replace` deletes the
// division's stored set (`set` binds :year, :class and :division), then
// inserts the subject rows of `rows`.
common::DbResult WriteAllotmentRows(
    const QVariantMap &set, const QList<AllotmentRow> &rows, bool replace);

// The division's stored set as the screen shows it, read before the screen's
// own read of the rows; nullopt with `error` set after an engine error.
std::optional<common::ShownSet> ReadShownAllotment(
    const AllotmentSet &set, common::DbResult *error);

// The words of a refusal when the shown set changed meanwhile.
inline const char kAllotmentWhat[] = "allotted subjects";
// What the allotment screen and its copy say of a division that holds a set
// already, and of marks that keep a set's subjects from being taken away.
inline const char kAllotmentExists[]
    = "'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division";
inline const char kAllotmentMarked[] = "Already Marks Are Entered For This "
                                       "Class-Division-Subject(s). So You Can't Delete";

// The division's subject rows by SlNo, as the screens show them: SlNo,
// SubjectCode, TeacherCode, MaximumMark, MaximumAllowed, TakenForRank,
// SubjectName, TeacherName. The query as it ran, an engine error kept on it.
QSqlQuery ReadAllotmentRows(const AllotmentSet &set);

// The number of subjects allotted to the division; nullopt with `error` set
// after an engine error.
std::optional<int> CountAllottedSubjects(const AllotmentSet &set, common::DbResult *error);

// The divisions of `classCode` in `academicYear` as targets of a copy, each
// read with its set as the allotment screen shows it (ReadCopyTargets).
CopyTargetSet AllotmentCopyTargets(int academicYear, int classCode);

// Replaces (`editing`) or stores the division's set with the grid's subject
// rows, in one transaction; nothing is written on a refusal. An edit replaces
// only the set `shown` (ReadShownAllotment): when another workstation changed
// it since, the result is a changed-meanwhile failure and nothing is written.
AllotmentSaveOutcome SaveAllotment(const AllotmentSet &set, bool editing,
    const QList<AllotmentRow> &rows, const common::ShownSet &shown);

// The number of marks stored for the division this year; nullopt with
// `error` set on a failure.
std::optional<int> CountDivisionMarks(const AllotmentSet &set, common::DbResult *error);

struct AllotmentDeleteOutcome
{
    common::DbResult result;
    bool marked = false; // marks were stored meanwhile: nothing deleted
};

// Deletes the division's set in one transaction unless marks are stored for
// the division by then; only the set `shown`, refused as changed meanwhile
// when another workstation changed it since.
AllotmentDeleteOutcome DeleteAllotment(const AllotmentSet &set, const common::ShownSet &shown);

} // namespace classes
