#pragma once

#include "common/DbResult.h"

#include <QList>
#include <QString>

#include <optional>

// Storing a copy of grade bands in ticked divisions of a class, with the
// check that must hold inside the write. No widgets, no messages.
namespace marks {

// The exam and class of the current or the next year the bands go to, and
// the divisions ticked for them.
struct GradeBandTarget
{
    int academicYear = 0;
    int examCode = 0;
    int classCode = 0;
    QList<int> divisions;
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
    DbResult result; // an engine failure (nothing written)
    // A ticked division got bands from another workstation since the list
    // was read: nothing written.
    bool bandsStoredMeanwhile = false;
};

// The bands stored for `division` of the target's exam and class (its own
// divisions aside); nullopt with `error` set on a failure.
std::optional<int> StoredBandCount(const GradeBandTarget &target, int division, DbResult *error);

// Stores `bands` in every ticked division in one transaction on the main
// connection, with `userCode` as the one who entered them.
GradeBandCopy CopyGradeBands(
    const GradeBandTarget &target, const QList<GradeBand> &bands, int userCode);

} // namespace marks
