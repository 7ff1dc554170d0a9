#pragma once

#include "common/DbResult.h"
#include "common/ShownSet.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// The divisions a copy offers as its targets (the subject allotment's copy,
// the grade bands' copy), each read with the set it holds. The list marks a
// division that holds a set, so the clerk copies over it knowingly or not at
// all; the copy then writes a division only while it still holds the set
// read with its mark. Without this, a set another workstation stored for an
// unmarked division after the list was read would be replaced unseen.
// No widgets, no messages.
namespace classes {

// How one target division's set is read: `sql` binds :division beside
// `keys` (the year, the class, the exam...) and names as its columns
// everything a copy replaces.
struct CopyTargetSet
{
    QString sql;
    QVariantMap keys;
    QString what; // the set in the words of a refusal ("allotted subjects")
};

// One division as the list offered it.
struct CopyTarget
{
    int divisionCode = 0;
    QString divisionName;
    common::ShownSet shown; // its set as it stood when it was listed
    // The rows of that set, which mark the division in the list.
    int storedRows() const { return shown.rowCount(); }
};

// The divisions of `classCode` in the order of their names, each with its
// set as it stands now; nullopt with `error` set on a failure.
std::optional<QList<CopyTarget>> ReadCopyTargets(
    int classCode, const CopyTargetSet &set, common::DbResult *error);

// Inside the caller's write transaction: ok while each of `targets` still
// holds the set read with it; else the changed-meanwhile failure (or an
// engine failure) for the caller to return, so that nothing is written.
common::DbResult CopyTargetsAsListed(const CopyTargetSet &set, const QList<CopyTarget> &targets);

} // namespace classes
