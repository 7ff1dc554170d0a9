#include "shell/Compaction.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/FileMoves.h"
#include "common/ProgramFolder.h"
#include "common/ServerTools.h"
#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "screenkit/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <utility>

namespace shell {

namespace {

const char kBackupFile[] = "Scorelens.bak";
const char kCompactedFile[] = "MarkTemp.db";
const char kWorkConnection[] = "compaction";

CompactionStepHook &stepHook()
{
    static CompactionStepHook hook;
    return hook;
}

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

using common::fail;

// The files of the program folder named `name` without regard to letter
// case (one at most where the file system ignores case).
QStringList sameNameIgnoringCase(const QString &name)
{
    QStringList paths;
    const QDir folder(common::ProgramFolder());
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            paths << folder.filePath(entry);
    return paths;
}

bool removeFile(const QString &path, QString *error)
{
    QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return true;
    QFile file(path);
    if (info.isDir() || !file.remove())
        return fail(error,
            QStringLiteral("Cannot delete the file %1. %2").arg(native(path), file.errorString()));
    return true;
}

bool copyFile(const QString &from, const QString &to, QString *error)
{
    if (!removeFile(to, error))
        return false;
    QFile source(from);
    if (!source.copy(to)) {
        QFile::remove(to);
        return fail(error,
            QStringLiteral("Cannot copy %1 to %2. %3")
                .arg(native(from), native(to), source.errorString()));
    }
    return true;
}

// Puts `from` in the place of `to` in one move: at every moment `to` is the
// old file or the new one, never a part of either.
bool replaceFile(const QString &from, const QString &to, QString *error)
{
    const QString moveError = common::MoveInPlace(from, to);
    if (!moveError.isEmpty())
        return fail(error,
            QStringLiteral("Cannot replace %1 by %2. %3").arg(native(to), native(from), moveError));
    return true;
}

// The database file's change counter: the engine changes it with every
// write, so two files with the same counter hold the same writes.
QByteArray changeCounter(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(24))
        return QByteArray();
    return file.read(4);
}

// A connection of the compaction's own to one file, closed when it ends.
class WorkConnection
{
public:
    bool open(const QString &path, QString *error)
    {
        m_open = common::openDatabaseFile(QString::fromLatin1(kWorkConnection), path, error);
        return m_open;
    }
    ~WorkConnection()
    {
        if (m_open)
            common::closeDatabase(QString::fromLatin1(kWorkConnection));
    }
    QSqlDatabase db() const
    {
        return QSqlDatabase::database(QString::fromLatin1(kWorkConnection), false);
    }

private:
    bool m_open = false;
};

// Another workstation holding the file past the wait is said in the
// program's words, not the engine's.
QString failureText(const QSqlError &failure)
{
    return common::isBusy(failure) ? QString::fromLatin1(common::kDatabaseBusyMessage)
                                   : common::engineMessage(failure);
}

bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    return fail(error, failureText(query.lastError()));
}

using screenkit::WaitCursor;

// The compaction after the user said OK. The steps run in this order, each
// for a reason:
//  1. the heartbeat stops first: a tick while the connection is closed would
//     fail, and the connection closes next;
//  2. the main connection closes before any file is touched, so that this
//     program holds nothing open on the main file while it is copied and
//     replaced (it is closed, not removed: the screens' handles to it work
//     again once it is reopened);
//  3. the compacted file of a previous run goes, since VACUUM INTO writes
//     only into a file that does not exist;
//  4. a copy of the program busy on the file (holding a lock) stops the
//     compaction before any copy is made;
//  5. the plain copy Scorelens.bak comes before the compaction and the
//     replacement, being the only way back to the file as it was; it is made
//     beside the previous copy and then takes its place, so a failed copy
//     leaves the previous one;
//  6. the engine writes the compacted file MarkTemp.db, made owner-only
//     first;
//  7. the compacted file is checked, so that only a whole database of this
//     program can take the main file's place;
//  8. the main file is replaced last, in one move by the compacted file
//     itself, and only when no other copy of the program wrote to it since
//     step 5. This is the only step that touches the main file: whatever
//     fails before it leaves the file as it was, and it leaves either the
//     old file or the whole new one. A compacted file that did not take its
//     place is removed: none outlives the compaction.
// Then the connection opens again whatever happened (Reopen).
class Compaction
{
public:
    explicit Compaction(screenkit::MainWindowHost *host)
        : m_host(host)
        , m_main(common::ProgramPath(QString::fromLatin1(common::kMainDatabaseFile)))
        , m_backup(common::ProgramPath(QString::fromLatin1(kBackupFile)))
        , m_compacted(common::ProgramPath(QString::fromLatin1(kCompactedFile)))
        , m_backupPartial(m_backup + QStringLiteral(".partial"))
        , m_mainPartial(m_main + QStringLiteral(".partial"))
    {
    }

    bool run(QString *error)
    {
        using Work = bool (Compaction::*)(QString *);
        using Step = std::pair<CompactionStep, Work>;
        // On a server there is no file to copy or replace: the server
        // rewrites the tables itself, on the open main connection.
        const QList<Step> steps = common::onServer()
            ? QList<Step> { { CompactionStep::StopHeartbeat, &Compaction::stopHeartbeatAndWait },
                  { CompactionStep::Compact, &Compaction::compactOnServer } }
            : QList<Step> { { CompactionStep::StopHeartbeat, &Compaction::stopHeartbeat },
                  { CompactionStep::CloseConnection, &Compaction::closeConnection },
                  { CompactionStep::ClearLeftovers, &Compaction::clearLeftovers },
                  { CompactionStep::CheckNotInUse, &Compaction::checkNotInUse },
                  { CompactionStep::CopyBackup, &Compaction::copyBackup },
                  { CompactionStep::Compact, &Compaction::compact },
                  { CompactionStep::CheckCompacted, &Compaction::checkCompacted },
                  { CompactionStep::ReplaceMain, &Compaction::replaceMain } };
        for (const auto &[which, work] : steps)
            if (!step(which, work, error))
                return false;
        return true;
    }

    bool reopen(QString *error)
    {
        return step(CompactionStep::Reopen, &Compaction::reopenConnection, error);
    }

    void cleanUpAfterFailure()
    {
        QFile::remove(m_backupPartial);
        QFile::remove(m_compacted);
    }

    void restoreCursor()
    {
        if (m_cursor)
            m_cursor->restore();
    }

private:
    template<class Work> bool step(CompactionStep which, Work work, QString *error)
    {
        if (stepHook()) {
            const QString injected = stepHook()(which);
            if (!injected.isEmpty())
                return fail(error, injected);
        }
        return (this->*work)(error);
    }

    bool stopHeartbeat(QString *)
    {
        if (m_host)
            m_host->setHeartbeatEnabled(false);
        return true;
    }

    // On a server the connection stays open; the hourglass shows from here.
    bool stopHeartbeatAndWait(QString *error)
    {
        m_cursor.emplace();
        return stopHeartbeat(error);
    }

    bool closeConnection(QString *)
    {
        QSqlDatabase db = common::gobjConnection();
        if (db.isOpen())
            db.close();
        m_cursor.emplace();
        return true;
    }

    bool clearLeftovers(QString *error)
    {
        for (const QString &path : sameNameIgnoringCase(QString::fromLatin1(kCompactedFile)))
            if (!removeFile(path, error))
                return false;
        return removeFile(m_backupPartial, error) && removeFile(m_mainPartial, error);
    }

    bool checkNotInUse(QString *error)
    {
        WorkConnection work;
        if (!work.open(m_main, error))
            return false;
        QSqlQuery begin(QStringLiteral("BEGIN EXCLUSIVE"), work.db());
        if (begin.lastError().isValid())
            return fail(error, failureText(begin.lastError()));
        QSqlQuery commit(QStringLiteral("COMMIT"), work.db());
        return true;
    }

    bool copyBackup(QString *error)
    {
        if (!copyFile(m_main, m_backupPartial, error))
            return false;
        m_copiedCounter = changeCounter(m_backupPartial);
        if (!replaceFile(m_backupPartial, m_backup, error))
            return false;
        QFile::setPermissions(m_backup, QFile::permissions(m_main));
        // An older copy under another letter case (where the file system
        // tells them apart) is the previous copy too.
        const QStringList copies = sameNameIgnoringCase(QString::fromLatin1(kBackupFile));
        if (copies.size() > 1) {
            for (const QString &path : copies)
                if (QFileInfo(path).fileName() != QLatin1String(kBackupFile)
                    && !removeFile(path, error))
                    return false;
        }
        return true;
    }

    bool compact(QString *error)
    {
        // The compacted file holds every mark and login hash: it is made
        // owner-only before the engine writes a byte into it (the engine
        // writes into an existing file only when it is empty).
        const QString createError = common::CreateOwnerOnly(m_compacted);
        if (!createError.isEmpty())
            return fail(error,
                QStringLiteral("Cannot create the file %1. %2")
                    .arg(native(m_compacted), createError));
        WorkConnection work;
        if (!work.open(m_main, error))
            return false;
        QSqlQuery vacuum(work.db());
        vacuum.prepare(QStringLiteral("VACUUM INTO :target"));
        vacuum.bindValue(QStringLiteral(":target"), m_compacted);
        if (!exec(vacuum, error)) {
            vacuum.finish();
            QFile::remove(m_compacted);
            return false;
        }
        return true;
    }

    // The server's own compaction, on the open main connection: what the
    // server refused (a table the login does not own) is a failure too.
    bool compactOnServer(QString *error)
    {
        const common::DbResult compacted
            = common::server::compactDatabase(common::gobjConnection());
        return compacted || fail(error, compacted.error());
    }

    bool checkCompacted(QString *error)
    {
        WorkConnection work;
        if (!work.open(m_compacted, error))
            return false;
        QSqlQuery check(QStringLiteral("PRAGMA integrity_check"), work.db());
        if (check.lastError().isValid())
            return fail(error, common::engineMessage(check.lastError()));
        const QString result = check.next() ? check.value(0).toString() : QString();
        if (result != QLatin1String("ok"))
            return fail(error,
                QStringLiteral("The compacted database %1 is damaged. %2")
                    .arg(native(m_compacted), result));
        QSqlQuery marker(QStringLiteral("SELECT COUNT(*) FROM sqlite_master "
                                        "WHERE type = 'table' AND name = 'MRCODE'"),
            work.db());
        if (!marker.next() || marker.value(0).toInt() != 1)
            return fail(error,
                QStringLiteral("The compacted database %1 is not a database of this "
                               "program.")
                    .arg(native(m_compacted)));
        return true;
    }

    bool replaceMain(QString *error)
    {
        // A journal beside the main file belongs to a copy of the program
        // that is writing now (or died writing): the engine would play it
        // back into the compacted file.
        for (const char *suffix : { "-journal", "-wal" })
            if (QFileInfo::exists(m_main + QLatin1String(suffix)))
                return fail(error,
                    QStringLiteral("The database %1 is in use by another copy of the "
                                   "program.")
                        .arg(native(m_main)));
        // A write since the plain copy was made is not in the compacted
        // file: the main file stays as it is.
        if (m_copiedCounter.size() != 4 || changeCounter(m_main) != m_copiedCounter)
            return fail(error,
                QStringLiteral("The database %1 was changed by another copy of the "
                               "program during the compaction.")
                    .arg(native(m_main)));
        // The compacted file, beside the main file, takes its place in one
        // move; so no copy of it stays behind.
        QFile::setPermissions(m_compacted, QFile::permissions(m_main));
        return replaceFile(m_compacted, m_main, error);
    }

    // The same connection opens again, so that the screens' handles to it go
    // on working; the foreign keys and the busy timeout are set again.
    bool reopenConnection(QString *error)
    {
        QSqlDatabase db = common::gobjConnection();
        if (!db.isValid())
            return common::openDatabaseFile(
                QString::fromLatin1(common::kMainConnection), m_main, error);
        if (db.isOpen())
            return true;
        if (!db.open())
            return fail(error, common::engineMessage(db.lastError()));
        if (!common::configureConnection(db, error)) {
            db.close();
            return false;
        }
        return true;
    }

    screenkit::MainWindowHost *m_host;
    const QString m_main;
    const QString m_backup;
    const QString m_compacted;
    const QString m_backupPartial;
    const QString m_mainPartial;
    std::optional<WaitCursor> m_cursor;
    QByteArray m_copiedCounter;
};

} // namespace

void SetCompactionStepHook(CompactionStepHook hook)
{
    stepHook() = std::move(hook);
}

common::DbResult CompactDatabase(screenkit::MainWindowHost *host)
{
    Compaction compaction(host);
    QString error;
    const bool compacted = compaction.run(&error);
    if (!compacted)
        compaction.cleanUpAfterFailure();
    // A server that went away meanwhile has been told once, and the run is
    // ending: nothing opens again and the heartbeat stays off.
    if (!compacted && common::onServer() && common::mainConnectionLostOnAsking()) {
        compaction.restoreCursor();
        return common::DbResult::failure(common::mainDatabaseGoneMessage());
    }

    // The connection is opened again whatever happened: the main file is
    // whole either way. It opens before the caller's closing message, so that
    // the message box's event loop never runs with the connection closed, and
    // the heartbeat starts only on an open connection (on a closed one it
    // would fail every second).
    QString reopenError;
    const bool reopened = compaction.reopen(&reopenError);
    compaction.restoreCursor();
    if (reopened && host)
        host->setHeartbeatEnabled(true);

    if (compacted && reopened)
        return common::DbResult::ok();
    QStringList problems;
    if (!compacted)
        problems << error;
    if (!reopened)
        problems << reopenError;
    return common::DbResult::failure(problems.join(QLatin1Char('\n')));
}

} // namespace shell
