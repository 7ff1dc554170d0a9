#pragma once

#include "common/DbResult.h"
#include "common/ShownSet.h"

#include <QList>
#include <QString>

#include <optional>

// The grade bands of one class-division for one exam of an academic year
// (RankMaster): read, stored as a whole and deleted, with the lock by marks
// checked again inside every write. No widgets, no messages.
namespace marks {

// The class-division and exam whose bands are meant.
struct GradeBandSet
{
    int academicYear = 0;
    int examCode = 0;
    int classCode = 0;
    int divisionCode = 0;
};

// One band as stored: the lowest averages that reach the grade.
struct GradeBand
{
    double totalAverage = 0;
    double subjectAverage = 0;
    QString grade;
    int status = 0; // the band's serial number, its place in the grid
};

// A write either ran (result ok or the failure) or found marks of the exam
// stored for the class-division, with nothing written.
struct GradeBandWrite
{
    common::DbResult result;
    bool marksStored = false;
};

// The stored bands in their order; nullopt with `error` set on a failure.
// `shown` (when given) takes the stored set as shown, read first, for a
// later save or delete to compare with.
std::optional<QList<GradeBand>> LoadGradeBands(
    const GradeBandSet &set, common::DbResult *error, common::ShownSet *shown = nullptr);

// The marks of the exam stored for the class-division; nullopt with `error`
// set on a failure.
std::optional<int> CountSetMarks(const GradeBandSet &set, common::DbResult *error);

// Stores the bands in one transaction on the main connection; with `replace`
// the stored bands are deleted first, unless marks of the exam were stored
// for the class-division meanwhile, or the stored bands are no longer
// `shown` (refused, DbResult::isChangedMeanwhile).
GradeBandWrite SaveGradeBands(const GradeBandSet &set, const QList<GradeBand> &bands, bool replace,
    const common::ShownSet &shown);

// Deletes the stored bands in one transaction on the main connection, unless
// marks of the exam are stored for the class-division by then, or the
// stored bands are no longer `shown` (refused as above).
GradeBandWrite DeleteGradeBands(const GradeBandSet &set, const common::ShownSet &shown);

} // namespace marks
