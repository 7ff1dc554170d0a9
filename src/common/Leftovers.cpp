#include "common/Leftovers.h"

#include "common/Database.h"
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

// A note of a partial copy: "<copy>.writing-<unique>" in Temp, holding
// the workstation's name, the process id and the file's path, a line each.
const char kNoteInfix[] = ".writing-";

// The names a partial copy is written under; a path from a note is removed
// only when it is one of them.
const QRegularExpression &partialCopyName()
{
    static const QRegularExpression pattern(
        QStringLiteral("\\.partial(?:-[0-9a-f]{32})?$"), QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

void removePartialCopies()
{
    const QDir temp(ProgramPath(QStringLiteral("Temp")));
    const QString own = CopyName(WorkstationName(), 0).chopped(1); // "<workstation>-"
    const QStringList notes
        = temp.entryList({ own + QLatin1Char('*') + QLatin1String(kNoteInfix) + QLatin1Char('*') },
            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : notes) {
        const QString notePath = temp.filePath(name);
        QFile note(notePath);
        if (!note.open(QIODevice::ReadOnly))
            continue;
        const QStringList lines = QString::fromUtf8(note.readAll()).split(QLatin1Char('\n'));
        note.close();
        bool number = false;
        const qint64 processId = lines.value(1).toLongLong(&number);
        // Cut short in the writing, it names no file to trust; its name
        // tells whose it was.
        if (lines.size() < 3 || !number) {
            const qint64 named
                = name.mid(own.size()).section(QLatin1String(kNoteInfix), 0, 0).toLongLong(&number);
            if (number && named != WorkstationProcessId() && !ProcessRunning(named))
                QFile::remove(notePath);
            continue;
        }
        // This copy's own notes, and those of a copy that runs, stay.
        if (lines.at(0) != WorkstationName() || processId == WorkstationProcessId()
            || ProcessRunning(processId))
            continue;
        const QString path = lines.at(2);
        if (!path.isEmpty() && partialCopyName().match(QFileInfo(path).fileName()).hasMatch())
            for (const char *suffix : { "", "-journal", "-wal", "-shm" })
                QFile::remove(path + QLatin1String(suffix));
        QFile::remove(notePath);
    }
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
    const std::optional<QList<PresenceRow>> rows = OtherPresence(db);
    if (!rows)
        return live;
    // This copy is live; the others as it judges them.
    live.names.insert(WorkstationFolderName());
    for (const PresenceRow &row : *rows) {
        if (!row.live)
            continue;
        live.names.insert(CopyName(row.copy.workstation, row.copy.processId));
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

PartialCopyNote::PartialCopyNote(const QString &partialPath)
{
    const QString note = QDir(ProgramPath(QStringLiteral("Temp")))
                             .filePath(WorkstationFolderName() + QLatin1String(kNoteInfix)
                                 + QUuid::createUuid().toString(QUuid::Id128));
    QFile file(note);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return;
    const QByteArray text
        = (WorkstationName() + QLatin1Char('\n') + QString::number(WorkstationProcessId())
            + QLatin1Char('\n') + QFileInfo(partialPath).absoluteFilePath() + QLatin1Char('\n'))
              .toUtf8();
    const bool written = file.write(text) == text.size() && file.flush();
    file.close();
    if (written)
        m_note = note;
    else
        QFile::remove(note);
}

PartialCopyNote::~PartialCopyNote()
{
    if (!m_note.isEmpty())
        QFile::remove(m_note);
}

void RemoveLeftovers(QSqlDatabase db, const QList<RunningCopy> &gone)
{
    removePartialCopies();
    removeTempFolders(gone);
    const LiveCopies live = liveCopies(db);
    removeStaged(live);
    removeCompacted(live);
}

} // namespace common
