#pragma once

#include "classes/AllotmentStore.h"
#include "classes/SubjectAllotmentRules.h"
#include "common/DbResult.h"

#include <QList>
#include <QString>

// Storing a copy of a division's subject set (ClassSubjectTeacher) over the
// set of another division, with the checks that must hold inside the write.
// No widgets, no messages.
namespace classes {

// Why a copy wrote nothing, checked in this order after the target's set,
// which must still be the one listed (else the result is the
// changed-meanwhile failure).
enum class AllotmentCopyRefusal {
    None,
    // The login may not write the target's set: a first set needs the New
    // right of the allotment screen, replacing one its Edit right.
    NoRight,
    // The target division has marks, which would lose their subject.
    MarksEntered,
};

struct AllotmentCopyOutcome
{
    common::DbResult result; // an engine failure (nothing written)
    AllotmentCopyRefusal refusal = AllotmentCopyRefusal::None;
    QString rightRefusal; // with NoRight: the refusal the rights check gave
};

// Replaces the set of `target`, a division of `classCode` in `academicYear`
// as the list of targets offered it (AllotmentCopyTargets), with the
// subject rows of `rows`, in one transaction on the main connection. Only
// the set listed with the division is replaced: one another workstation
// stored or changed since is refused (DbResult::isChangedMeanwhile).
// Nothing is written on a refusal.
AllotmentCopyOutcome CopyAllotment(
    int academicYear, int classCode, const CopyTarget &target, const QList<AllotmentRow> &rows);

} // namespace classes
