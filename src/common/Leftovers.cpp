#include "common/Leftovers.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ProgramFolder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <algorithm>

namespace common {

namespace {

const char kCompactedFile[] = "MarkTemp.db";
// What the engine keeps beside a database file while it is open or after a
// write was cut short.
const char *const kCompanions[] = { "-journal", "-wal", "-shm" };

// "Scorelens.db.restore-..." of a file restore, "Scorelens.restore-....dump"
// of a server restore; the owner "<workstation>-<pid>-" is missing from the
// names an earlier build gave. A copy is written as "<name>.partial-<id>"
// and renamed when whole: a copy cut short keeps that name, and so does a
// safety copy whose writing was cut short (it has no owner in its name).
const QRegularExpression &stagedName()
{
    static const QRegularExpression pattern(
        QStringLiteral("^Scorelens(?:(?:\\.db)?\\.restore-(?:(.+)-(\\d+)-)?[0-9a-f]{32}"
                       "(?:\\.dump)?(?:\\.partial-[0-9a-f]{32})?"
                       "|\\.before-restore\\.(?:db|dump)\\.partial-[0-9a-f]{32})"
                       "(-journal|-wal|-shm)?$"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

struct Staged
{
    QString path;
    QString file; // the path without a companion's suffix
    bool owned = false;
    QString owner; // CopyName of the owner
    qint64 processId = 0;
    bool database = false; // a database file itself, not a dump or a companion
};

QList<Staged> stagedFiles(const QDir &folder)
{
    QList<Staged> found;
    const QStringList names = folder.entryList(
        { QStringLiteral("Scorelens*.restore-*"), QStringLiteral("Scorelens.before-restore.*") },
        QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QRegularExpressionMatch match = stagedName().match(name);
        if (!match.hasMatch())
            continue;
        Staged staged;
        staged.path = folder.filePath(name);
        staged.owned = match.capturedLength(1) > 0;
        if (staged.owned) {
            staged.processId = match.captured(2).toLongLong();
            staged.owner = match.captured(1) + QLatin1Char('-') + match.captured(2);
        }
        staged.file = staged.path.chopped(match.capturedLength(3));
        staged.database = match.capturedLength(3) == 0
            && !name.contains(QLatin1String(".dump"), Qt::CaseInsensitive);
        found << staged;
    }
    return found;
}

// Whether a connection of any copy holds the database file: the engine
// refuses an exclusive lock on it at once then. A file the engine cannot
// read as a database is held by none.
bool heldByConnection(const QString &path)
{
    const QString connection
        = QStringLiteral("leftover-") + QUuid::createUuid().toString(QUuid::Id128);
    bool held = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=0"));
        if (db.open()) {
            QSqlQuery begin(db);
            if (begin.exec(QStringLiteral("BEGIN EXCLUSIVE")))
                QSqlQuery(QStringLiteral("ROLLBACK"), db);
            else
                held = isBusy(begin.lastError());
            begin.finish();
            db.close();
        } else {
            held = isBusy(db.lastError());
        }
    }
    QSqlDatabase::removeDatabase(connection);
    return held;
}

// Not written for the presence timeout and, for a database, held by no
// connection: no running copy works on it now.
bool quiet(const QString &path, bool database)
{
    const QFileInfo info(path);
    const QDateTime limit = QDateTime::currentDateTimeUtc().addSecs(-PresenceTimeoutSeconds());
    if (info.lastModified().toUTC() > limit)
        return false;
    return !database || !heldByConnection(path);
}

struct LiveCopies
{
    bool known = false;
    QSet<QString> names; // CopyName of every live copy
    bool othersLive = false; // a live copy besides this one
};

LiveCopies liveCopies(QSqlDatabase db)
{
    LiveCopies live;
    QSqlQuery query(db);
    dialect::readOnce(query);
    query.prepare(QStringLiteral(
        "SELECT Workstation, ProcessId FROM ExamBoardMaster WHERE LastBeat >= :live"));
    query.bindValue(QStringLiteral(":live"), LiveBeatLimit());
    if (!query.exec())
        return live;
    while (query.next()) {
        const QString workstation = query.value(0).toString();
        const qint64 processId = query.value(1).toLongLong();
        if (EndedOnThisWorkstation(workstation, processId))
            continue;
        const QString name = CopyName(workstation, processId);
        live.names.insert(name);
        if (name != WorkstationFolderName())
            live.othersLive = true;
    }
    live.known = true;
    return live;
}

// A file and its companions go together or stay together: the journal of a
// file in use is in use too.
bool allQuiet(const QList<Staged> &group)
{
    return std::all_of(group.cbegin(), group.cend(),
        [](const Staged &staged) { return quiet(staged.path, staged.database); });
}

void removeStaged(const LiveCopies &live)
{
    QMap<QString, QList<Staged>> groups;
    for (const Staged &staged : stagedFiles(QDir(ProgramFolder())))
        groups[staged.file] << staged;
    for (const QList<Staged> &group : std::as_const(groups)) {
        const Staged &staged = group.first();
        bool gone = false;
        if (!staged.owned) {
            gone = live.known && !live.othersLive && allQuiet(group);
        } else if (CopyName(WorkstationName(), staged.processId) == staged.owner) {
            // This start has restored nothing yet: a copy of its own number
            // is an ended copy's that had the same process id.
            gone = staged.processId == WorkstationProcessId() || !ProcessRunning(staged.processId);
        } else {
            gone = live.known && !live.names.contains(staged.owner) && allQuiet(group);
        }
        if (gone)
            for (const Staged &member : group)
                QFile::remove(member.path);
    }
}

void removeCompacted(const LiveCopies &live)
{
    if (!live.known || live.othersLive)
        return;
    const QDir folder(ProgramFolder());
    QStringList names;
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.compare(QLatin1String(kCompactedFile), Qt::CaseInsensitive) == 0)
            names << name;
        for (const char *suffix : kCompanions)
            if (name.compare(
                    QLatin1String(kCompactedFile) + QLatin1String(suffix), Qt::CaseInsensitive)
                == 0)
                names << name;
    }
    // While the file is in use, its journal is too: all go or all stay.
    for (const QString &name : std::as_const(names)) {
        const bool database = name.compare(QLatin1String(kCompactedFile), Qt::CaseInsensitive) == 0;
        if (!quiet(folder.filePath(name), database))
            return;
    }
    for (const QString &name : std::as_const(names))
        QFile::remove(folder.filePath(name));
}

void removeTempFolders(const QList<RunningCopy> &gone)
{
    const QDir temp(ProgramPath(QStringLiteral("Temp")));
    for (const RunningCopy &copy : gone) {
        // Silent for a while but still running here: its folder is in use.
        if (copy.workstation == WorkstationName() && ProcessRunning(copy.processId))
            continue;
        const QString name = CopyName(copy.workstation, copy.processId);
        if (name == WorkstationFolderName())
            continue; // this copy's own, made again at its start
        QDir folder(temp.filePath(name));
        if (folder.exists())
            folder.removeRecursively();
    }
}

} // namespace

QString StagedRestorePath(const QString &base, const QString &suffix)
{
    return base + QStringLiteral(".restore-") + WorkstationFolderName() + QLatin1Char('-')
        + QUuid::createUuid().toString(QUuid::Id128) + suffix;
}

void RemoveLeftovers(QSqlDatabase db, const QList<RunningCopy> &gone)
{
    removeTempFolders(gone);
    const LiveCopies live = liveCopies(db);
    removeStaged(live);
    removeCompacted(live);
}

} // namespace common
