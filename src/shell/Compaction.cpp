#include "shell/Compaction.h"

#include "common/ChildForms.h"
#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <filesystem>
#include <optional>
#include <system_error>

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

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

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
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
                            std::filesystem::path(QFile::encodeName(to).toStdString()),
                            code);
    if (code)
        return fail(error,
                    QStringLiteral("Cannot replace %1 by %2. %3")
                        .arg(native(to), native(from), QString::fromLocal8Bit(code.message().c_str())));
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
    QSqlDatabase db() const { return QSqlDatabase::database(QString::fromLatin1(kWorkConnection), false); }

private:
    bool m_open = false;
};

bool exec(QSqlQuery &query, QString *error)
{
    if (query.exec())
        return true;
    return fail(error, common::engineMessage(query.lastError()));
}

// The hourglass over the program while the files are worked on.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

class Compaction
{
public:
    explicit Compaction(MainWindowHost *host)
        : m_host(host)
        , m_main(common::ProgramPath(QString::fromLatin1(common::kMainDatabaseFile)))
        , m_backup(common::ProgramPath(QString::fromLatin1(kBackupFile)))
        , m_compacted(common::ProgramPath(QString::fromLatin1(kCompactedFile)))
        , m_backupPartial(m_backup + QStringLiteral(".partial"))
        , m_mainPartial(m_main + QStringLiteral(".partial"))
    {}

    // Steps from the heartbeat to the replacement of the main file. On any
    // failure the main file has not been touched, or has been replaced
    // whole by a checked compacted copy (the last step is the only one that
    // touches it).
    bool run(QString *error)
    {
        return step(CompactionStep::StopHeartbeat, error, [this](QString *) {
                   // First: a tick on a closed connection would fail, and
                   // the main connection closes next.
                   if (m_host)
                       m_host->setHeartbeatEnabled(false);
                   return true;
               })
            && step(CompactionStep::CloseConnection, error, [this](QString *) {
                   // Before any file is touched: this program holds nothing
                   // open on the main file while it is copied and replaced.
                   // The connection is closed, not removed, so the screens'
                   // handles to it work again once it is reopened.
                   QSqlDatabase db = gobjConnection();
                   if (db.isOpen())
                       db.close();
                   m_cursor.emplace();
                   return true;
               })
            && step(CompactionStep::ClearLeftovers, error, [this](QString *e) {
                   // VACUUM INTO writes only into a file that does not exist;
                   // the compacted copy of a previous run is of no more use.
                   for (const QString &path : sameNameIgnoringCase(QString::fromLatin1(kCompactedFile)))
                       if (!removeFile(path, e))
                           return false;
                   return removeFile(m_backupPartial, e) && removeFile(m_mainPartial, e);
               })
            && step(CompactionStep::CheckNotInUse, error, [this](QString *e) {
                   // Another copy of the program in the middle of its work
                   // holds a lock: stop here, before any copy is made.
                   WorkConnection work;
                   if (!work.open(m_main, e))
                       return false;
                   QSqlQuery begin(QStringLiteral("BEGIN EXCLUSIVE"), work.db());
                   if (begin.lastError().isValid())
                       return fail(e, common::engineMessage(begin.lastError()));
                   QSqlQuery commit(QStringLiteral("COMMIT"), work.db());
                   return true;
               })
            && step(CompactionStep::CopyBackup, error, [this](QString *e) {
                   // Before the compaction and the replacement: the plain
                   // copy is the only way back to the file as it was. It is
                   // made beside the old copy and then takes its place, so a
                   // failed copy leaves the previous Scorelens.bak as it was.
                   if (!copyFile(m_main, m_backupPartial, e))
                       return false;
                   m_copiedCounter = changeCounter(m_backupPartial);
                   if (!replaceFile(m_backupPartial, m_backup, e))
                       return false;
                   QFile::setPermissions(m_backup, QFile::permissions(m_main));
                   const QStringList copies = sameNameIgnoringCase(QString::fromLatin1(kBackupFile));
                   if (copies.size() > 1) {
                       for (const QString &path : copies)
                           if (QFileInfo(path).fileName() != QLatin1String(kBackupFile)
                               && !removeFile(path, e))
                               return false;
                   }
                   return true;
               })
            && step(CompactionStep::Compact, error, [this](QString *e) {
                   WorkConnection work;
                   if (!work.open(m_main, e))
                       return false;
                   QSqlQuery vacuum(work.db());
                   vacuum.prepare(QStringLiteral("VACUUM INTO :target"));
                   vacuum.bindValue(QStringLiteral(":target"), m_compacted);
                   if (!exec(vacuum, e)) {
                       vacuum.finish();
                       QFile::remove(m_compacted);
                       return false;
                   }
                   return true;
               })
            && step(CompactionStep::CheckCompacted, error, [this](QString *e) {
                   // Only a whole, readable database of this program ever
                   // takes the main file's place.
                   WorkConnection work;
                   if (!work.open(m_compacted, e))
                       return false;
                   QSqlQuery check(QStringLiteral("PRAGMA integrity_check"), work.db());
                   if (check.lastError().isValid())
                       return fail(e, common::engineMessage(check.lastError()));
                   const QString result = check.next() ? check.value(0).toString() : QString();
                   if (result != QLatin1String("ok"))
                       return fail(e, QStringLiteral("The compacted database %1 is damaged. %2")
                                          .arg(native(m_compacted), result));
                   QSqlQuery marker(QStringLiteral("SELECT COUNT(*) FROM sqlite_master "
                                                   "WHERE type = 'table' AND name = 'MRCODE'"),
                                    work.db());
                   if (!marker.next() || marker.value(0).toInt() != 1)
                       return fail(e, QStringLiteral("The compacted database %1 is not a database "
                                                     "of this program.")
                                          .arg(native(m_compacted)));
                   return true;
               })
            && step(CompactionStep::ReplaceMain, error, [this](QString *e) {
                   // A journal beside the main file belongs to a copy of the
                   // program that is writing now (or died writing): the
                   // engine would play it back into the compacted file.
                   for (const char *suffix : {"-journal", "-wal"})
                       if (QFileInfo::exists(m_main + QLatin1String(suffix)))
                           return fail(e, QStringLiteral("The database %1 is in use by another copy "
                                                         "of the program.")
                                              .arg(native(m_main)));
                   // A write by another copy since the plain copy was made
                   // is not in the compacted file: the main file stays.
                   if (m_copiedCounter.size() != 4 || changeCounter(m_main) != m_copiedCounter)
                       return fail(e, QStringLiteral("The database %1 was changed by another copy "
                                                     "of the program during the compaction.")
                                          .arg(native(m_main)));
                   // MarkTemp.db stays in the folder; its copy beside the
                   // main file takes the main file's place in one move.
                   if (!copyFile(m_compacted, m_mainPartial, e))
                       return false;
                   QFile::setPermissions(m_mainPartial, QFile::permissions(m_main));
                   if (!replaceFile(m_mainPartial, m_main, e)) {
                       QFile::remove(m_mainPartial);
                       return false;
                   }
                   return true;
               });
    }

    // Opens the main connection again, on the same connection so that the
    // screens' handles to it go on working.
    bool reopen(QString *error)
    {
        return step(CompactionStep::Reopen, error, [](QString *e) {
            QSqlDatabase db = gobjConnection();
            if (!db.isValid())
                return OpenMainConnection(e);
            if (db.isOpen())
                return true;
            if (!db.open())
                return fail(e, common::engineMessage(db.lastError()));
            if (!common::configureConnection(db, e)) {
                db.close();
                return false;
            }
            return true;
        });
    }

    void cleanUpAfterFailure()
    {
        QFile::remove(m_backupPartial);
        QFile::remove(m_mainPartial);
    }

    void restoreCursor()
    {
        if (m_cursor)
            m_cursor->restore();
    }

private:
    static bool OpenMainConnection(QString *error)
    {
        return common::openDatabaseFile(QString::fromLatin1(common::kMainConnection),
                                        common::ProgramPath(QString::fromLatin1(common::kMainDatabaseFile)),
                                        error);
    }

    template<class Work>
    bool step(CompactionStep which, QString *error, Work work)
    {
        if (stepHook()) {
            const QString injected = stepHook()(which);
            if (!injected.isEmpty())
                return fail(error, injected);
        }
        return work(error);
    }

    MainWindowHost *m_host;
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

void CompactDatabase(MainWindowHost *host)
{
    if (MsgBox(QStringLiteral("Before Compacting, All The Clients(If Applicable) Should Be Logged "
                              "Out From 'Velmora-Scorelens'\nDo You Want To Compact The Database ?"),
               MsgButtons::OKCancel,
               MsgIcon::Information)
        != MsgAnswer::OK)
        return;

    Compaction compaction(host);
    QString error;
    const bool compacted = compaction.run(&error);
    if (!compacted)
        compaction.cleanUpAfterFailure();

    // The connection is opened again whatever happened: the main file is
    // whole either way. It opens before the closing message, so that the
    // message box's event loop never runs with the connection closed, and
    // the heartbeat starts only on an open connection (on a closed one it
    // would fail every second).
    QString reopenError;
    const bool reopened = compaction.reopen(&reopenError);
    compaction.restoreCursor();
    if (reopened && host)
        host->setHeartbeatEnabled(true);

    if (compacted && reopened) {
        MsgBox(QStringLiteral("Database Compacting Completed"), MsgButtons::OK, MsgIcon::Information);
        return;
    }
    QStringList problems;
    if (!compacted)
        problems << error;
    if (!reopened)
        problems << reopenError;
    MsgBox(problems.join(QLatin1Char('\n')), MsgButtons::OK, MsgIcon::Critical);
}

} // namespace shell
