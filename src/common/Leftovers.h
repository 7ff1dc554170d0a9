#pragma once

#include "common/Workstations.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// What a running copy that was killed or crashed leaves in the program
// folder: the staged copy of a restore (as large as the database, with the
// engine's -wal, -shm or -journal beside it), the dump a server restore
// loads, the compacted file MarkTemp.db of a compaction and its journal,
// and its own folder under Temp; and, wherever it was writing them, the
// partial copies of a backup or an export it had noted. Each goes once its
// owner is known to be gone, and never while a running copy may still be
// writing it.
namespace common {

// A name of this running copy's own for a staged copy of `base`:
// "<base>.restore-<workstation>-<pid>-<unique>" followed by `suffix`, so
// that a later start can tell whose it is (the workstation with its
// machine's tag, as CopyName writes it: a second machine of the same host
// name never takes it for its own).
QString StagedRestorePath(const QString &base, const QString &suffix = QString());

// A copy written under a name of its own until it is whole
// ("<name>.partial-<id>", "<name>.xlsx.partial") where nothing else would
// find it: a backup in the folder the user chose, a workbook in Exports.
// While this object lives, a note in Temp names the file and this running
// copy, so that when the copy is killed meanwhile, the next start on this
// machine removes the file and the engine's journal beside it. Made
// before the file is created, and kept until it is renamed or removed. A
// note that cannot be written leaves the copy as it was without one.
class PartialCopyNote
{
public:
    explicit PartialCopyNote(const QString &partialPath);
    ~PartialCopyNote();
    PartialCopyNote(const PartialCopyNote &) = delete;
    PartialCopyNote &operator=(const PartialCopyNote &) = delete;

private:
    QString m_note;
};

// Start-up, after StartPresence, and after a beat that forgot copies seen
// gone; removes from the program folder and Temp
//  - the partial copies noted by this machine's copies whose process
//    has ended, with their journals, and the notes;
//  - the staged copies of this machine's copies whose process has ended;
//  - those of another workstation's copy without a presence row judged
//    live (see Workstations.h), once
//    they have not changed for the presence timeout and no connection holds
//    them;
//  - the Temp folders of the copies in `gone` (the presence rows the start
//    or the beat forgot), unless their process still runs on this
//    machine;
//  - MarkTemp.db and its journal, and staged copies of a build that did not
//    name their owner, when no other copy is live and the file has not
//    changed for the presence timeout nor is held by a connection: a
//    compaction runs only while its copy is alone, and writes the file all
//    the time it holds it.
// What a restore on a server leaves in the database, and its safety copies
// cut short, the restore clears itself: the start calls that beside this.
// Nothing that cannot be removed is reported: a later call tries again.
void RemoveLeftovers(QSqlDatabase db, const QList<RunningCopy> &gone);

} // namespace common
