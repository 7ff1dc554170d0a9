#pragma once

#include "common/DbResult.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>

// Several copies of the program may run on one shared program folder, one on
// each workstation. A running copy is known by its workstation name and its
// process id. Each keeps its own presence row in ExamBoardMaster, written at
// start-up, beaten every second by the main window and removed by its Close;
// a row not beaten for the presence timeout belongs to a copy that is gone
// (killed, crashed, cut off), and whatever that copy held is free again.
//
// The beat writes the beating workstation's time, but the workstations'
// clocks need not agree, so no copy reads that time as a time: a copy judges
// another live while the beat in its row has changed within the presence
// timeout, timed on its own steady clock from when it saw the change. A row
// it has not yet watched for the timeout is taken as live, unless its copy
// is one of this machine whose process has ended.
//
// Silence counts only over time in which this copy's own beats could be
// written: while a beat of its own is refused (another copy holds the write
// lock, so every waiting copy's beat stands still too), and beyond a few
// seconds in which it beat no more (it held the lock itself, or was kept
// from its beats), the others' silence is not counted.
//
// Machines set up from one image may carry one host name: the workstation
// name a copy's rows carry is the host name followed by a tag of this
// machine, so that a second machine of the same name is never taken for
// this one (its rows are judged by their beats, and its Temp folder and
// staged files carry its own name).
namespace common {

// This workstation's name as its rows, folders and files carry it: the
// machine's host name, '#' and a tag of this machine ("PC-01#3fa9c2d18b"),
// unless set, when it is the name as given.
QString WorkstationName();
void SetWorkstationName(const QString &name); // empty restores the host name and tag
// The name the user knows a workstation by: its host name, without the tag.
QString WorkstationDisplayName(const QString &workstation);
qint64 WorkstationProcessId();

// The name a running copy's own folder and files carry: "<workstation>-<pid>",
// the workstation written with letters, digits, '-' and '_' only.
QString CopyName(const QString &workstation, qint64 processId);
// This running copy's name, that of its own folder under Temp.
QString WorkstationFolderName();
// Whether a process of this machine still runs.
bool ProcessRunning(qint64 processId);

// Seconds without a beat after which a copy counts as gone (30 unless set).
int PresenceTimeoutSeconds();
void SetPresenceTimeoutSeconds(int seconds); // 0 or less restores 30

// A beat as stored in LastBeat: the beating workstation's time in UTC,
// "yyyy-MM-dd HH:mm:ss", for the people who read the table; the copies only
// see whether it changes.
QString BeatText(const QDateTime &utc);

// A running copy as its presence row names it.
struct RunningCopy
{
    QString workstation;
    qint64 processId = 0;
};

// Whether the copy of a presence row is known to be gone although its row
// may still look live: one of this machine whose process has ended.
bool EndedOnThisWorkstation(const QString &workstation, qint64 processId);

// A presence row of another copy and whether this copy judges it live.
struct PresenceRow
{
    RunningCopy copy;
    QString beat; // LastBeat as read
    bool live = false;
};

// The presence rows of the copies other than this one, judged as above
// (reading them is what this copy watches them by); nullopt with the
// engine's message on an error.
std::optional<QList<PresenceRow>> OtherPresence(QSqlDatabase db, QString *error = nullptr);

// Start-up, in one write transaction: forgets the presence rows of copies
// known to be gone (at a start, those of this machine with their process
// ended) and the screen registrations of copies without a presence row, and
// writes this copy's row (its login, a beat of now). The copies forgotten
// are put in `gone` when given.
DbResult StartPresence(QSqlDatabase db, const QString &loginId, QList<RunningCopy> *gone = nullptr);
// The beat: refreshes this copy's row, writing it again when it is missing,
// and forgets the presence rows of the copies it has seen gone, put in
// `gone` when given (their screen registrations wait for a copy that asks
// for the screen, so that a copy that was only silent a while finds them
// again). It waits a short time only for a busy database (isBusy on the
// result): a missed beat is made good by the next one.
DbResult BeatPresence(QSqlDatabase db, const QString &loginId, QList<RunningCopy> *gone = nullptr);
// Close: removes this copy's row and the screens it still holds.
DbResult EndPresence(QSqlDatabase db);

// The workstations, other than this copy, with a live presence row, by the
// names the user knows them (each name once, sorted); nullopt with the
// engine's message on an error. A row of this machine whose process has
// ended is no other copy; one of another machine of the same host name is.
std::optional<QStringList> OtherLiveWorkstations(QSqlDatabase db, QString *error = nullptr);

// What the work that replaces the whole database (compaction, restore) says
// while other workstations are present; %1: their names.
inline const char kStillOpenMessage[] = "Scorelens Is Still Open On These Workstations: %1\n"
                                        "Close It There And Try Again.";
// kStillOpenMessage with the names, and whether a text is that message.
QString StillOpenMessage(const QStringList &workstations);
bool IsStillOpenMessage(const QString &text);

// Inside the caller's write transaction: frees the registration of `screen`
// when its holder is another copy without a presence row that this copy
// judges live, so that this copy can register it. A screen held by a live
// copy, or by this one, stays held.
DbResult ReleaseGoneHolder(QSqlDatabase db, const QString &screen);

// Inside the caller's write transaction: this copy registers `screen` as
// held by it, or the registration of `screen` that `copy` holds goes.
DbResult HoldScreen(QSqlDatabase db, const QString &screen);
DbResult LetGoOfScreen(QSqlDatabase db, const QString &screen, const RunningCopy &copy);

} // namespace common
