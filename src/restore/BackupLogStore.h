#pragma once

#include "common/DbResult.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The log of backups and restores, kept in the backup log database. No
// widgets, no messages.
namespace restore {

// Appends a backup (or, with `restore`, a restore) of `path` on `day` to the
// log on `log`, under the next free code. A log that is not open is a failure.
common::DbResult AppendBackupLogRow(
    QSqlDatabase log, bool restore, const QString &path, const QDate &day);

} // namespace restore
