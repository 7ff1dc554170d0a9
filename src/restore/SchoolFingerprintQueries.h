#pragma once

#include "common/DbResult.h"

#include <QSqlDatabase>
#include <QString>

// How a restore tells that the school changed while the clerk was asked;
// the same on the SQLite file and on a server.
namespace restore {

// A fingerprint of the school's rows on `db` (every shipped table but the
// running copies'): two fingerprints differ when any row was added,
// changed or deleted between them. Empty with `error` set when the rows
// cannot be read.
QString SchoolFingerprint(const QSqlDatabase &db, QString *error);

// Inside the step of a restore that holds the database: ok when `asked` is
// empty or the school's fingerprint on `db` is still `asked`; else a
// changedMeanwhile failure saying kChangedSinceAskedMessage, or the failure
// that kept the fingerprint from being read.
common::DbResult SchoolStillAsAsked(const QSqlDatabase &db, const QString &asked);

// What a restore says when the school changed after the clerk was asked.
inline const char kChangedSinceAskedMessage[]
    = "The database was changed on another workstation since you were asked. Nothing was "
      "restored; the database is as it was.";

} // namespace restore
