#pragma once

#include "common/Workstations.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a running copy that was killed or crashed leaves in the program
// folder: the staged copy of a restore (as large as the database, with the
// engine's -wal, -shm or -journal beside it), the dump a server restore
// loads, the compacted file MarkTemp.db of a compaction and its journal,
// and its own folder under Temp. Each goes once its owner is known to be
// gone, and never while a running copy may still be writing it.
namespace common {

// A name of this running copy's own for a staged copy of `base`:
// "<base>.restore-<workstation>-<pid>-<unique>" followed by `suffix`, so
// that a later start can tell whose it is.
QString StagedRestorePath(const QString &base, const QString &suffix = QString());

// Start-up, after StartPresence: removes from the program folder
//  - the staged copies of this workstation's copies whose process has ended;
//  - those of another workstation's copy without a live presence row, once
//    they have not changed for the presence timeout and no connection holds
//    them;
//  - the Temp folders of the copies in `gone` (the presence rows the start
//    forgot), unless their process still runs on this workstation;
//  - MarkTemp.db and its journal, and staged copies of a build that did not
//    name their owner, when no other copy is live and the file has not
//    changed for the presence timeout nor is held by a connection: a
//    compaction runs only while its copy is alone, and writes the file all
//    the time it holds it.
// Nothing that cannot be removed is reported: the next start tries again.
void RemoveLeftovers(QSqlDatabase db, const QList<RunningCopy> &gone);

} // namespace common
