#pragma once

#include "classes/CopyTargetStore.h"
#include "common/DbResult.h"

#include <QList>
#include <QString>

// Storing a copy of grade bands in ticked divisions of a class, with the
// check that must hold inside the write. No widgets, no messages.
namespace marks {

// The exam and class of the current or the next year the bands go to, and
// the divisions ticked for them, as the list of targets offered them
// (GradeBandCopyTargets).
struct GradeBandTarget
{
    int academicYear = 0;
    int examCode = 0;
    int classCode = 0;
    QList<classes::CopyTarget> divisions;
};

// One band as the copy grid shows it.
struct GradeBand
{
    double totalAverage = 0;
    double subjectAverage = 0;
    QString grade;
    int status = 0; // its place among the bands
};

struct GradeBandCopy
{
    common::DbResult result; // an engine failure (nothing written)
    // A ticked division holds bands, stored by another workstation since the
    // list was read: nothing written.
    bool bandsStoredMeanwhile = false;
};

// The divisions of `classCode` as targets of a copy to `examCode` of
// `academicYear`, each read with its bands (ReadCopyTargets).
classes::CopyTargetSet GradeBandCopyTargets(int academicYear, int examCode, int classCode);

// Stores `bands` in every ticked division in one transaction on the main
// connection, with `userCode` as the one who entered them; only while every
// ticked division still holds no band, as it was listed.
GradeBandCopy CopyGradeBands(
    const GradeBandTarget &target, const QList<GradeBand> &bands, int userCode);

} // namespace marks
