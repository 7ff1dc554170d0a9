#include "restore/DatabaseFileStore.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/FileMoves.h"
#include "common/Leftovers.h"
#include "common/ProgramFolder.h"
#include "common/ServerTools.h"
#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "restore/DumpCheckStore.h"
#include "restore/EarlierTextStore.h"
#include "restore/RestoreRowRules.h"
#include "restore/RestoreSchemaRules.h"
#include "restore/SchoolFingerprintQueries.h"
#include "restore/ServerDumpStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace restore {

namespace {

using common::fail;

// Names are told apart as the engine tells them: only A-Z fold.
QString foldAscii(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= u'a' && c.unicode() <= u'z')
            c = QChar(char16_t(c.unicode() - u'a' + u'A'));
    return text;
}

// A table of the main database as this build ships it, with its columns in
// their order; restore::ShippedMainTables lists them, parents first.
using ShippedTable = restore::ShippedTableColumns;

// The columns of a shipped table that a file's table `table` of the schema
// `schema` ("main", or the name a backup is attached by) holds as plain
// columns, in the shipped order. A shipped column the file lacks refuses
// the file, unless it is one an earlier build's file lacks and `build`
// accepts such a file: it then takes its shipped default.
bool columnsToCopy(QSqlDatabase db, const QString &schema, const ShippedTable &table,
    SchemaBuild build, QStringList *columns, QString *reason)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    // Only a table of the file itself holds rows: not a view (its text is
    // the file's, never run), nor a virtual table (its module would read).
    query.prepare(QStringLiteral("SELECT type, sql FROM \"%1\".sqlite_master "
                                 "WHERE name = :name COLLATE NOCASE AND type IN ('table', 'view')")
                      .arg(schema));
    query.bindValue(QStringLiteral(":name"), table.name);
    if (!query.exec())
        return fail(reason, common::engineMessage(query.lastError()));
    const bool isTable = query.next() && query.value(0).toString() == QLatin1String("table")
        && !foldAscii(query.value(1).toString())
                .simplified()
                .startsWith(QLatin1String("CREATE VIRTUAL"));
    query.finish();
    if (!isTable)
        return fail(reason, QStringLiteral("The file has no table %1.").arg(table.name));
    // A generated or hidden column is computed by the file's own definition.
    query.prepare(QStringLiteral("SELECT name FROM pragma_table_xinfo(:name, :schema) "
                                 "WHERE hidden = 0"));
    query.bindValue(QStringLiteral(":name"), table.name);
    query.bindValue(QStringLiteral(":schema"), schema);
    if (!query.exec())
        return fail(reason, common::engineMessage(query.lastError()));
    QSet<QString> present;
    const common::DbResult read
        = common::readRows(query, [&] { present.insert(foldAscii(query.value(0).toString())); });
    query.finish();
    if (!read)
        return fail(reason, read.error());
    columns->clear();
    for (const QString &column : table.columns) {
        if (present.contains(foldAscii(column)))
            *columns << column;
        else if (build != SchemaBuild::ThisOrEarlier
            || !common::isUpgradableColumn(table.name, column))
            return fail(reason,
                QStringLiteral("The table %1 of the file has no column %2.")
                    .arg(table.name, column));
    }
    return true;
}

// What a check of a chosen file found.
enum class Verdict { Sound, Refused, InUse };

// The engine's "file is not a database", and its refusal to write.
constexpr int kSqliteNotADatabase = 26;
constexpr int kSqliteReadOnly = 8;

int primaryCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

const char kNotThisProgramsDatabase[] = "The file is not a database of this program.";

// A backup is only read, never written: one left in the middle of a write,
// its journal beside it, could be read only by playing the journal back.
QString leftMidWrite(const QString &path)
{
    return QStringLiteral("The file was left in the middle of a write: its journal %1 lies "
                          "beside it, and a backup is only read, never written. Choose a "
                          "backup that was written to its end.")
        .arg(QDir::toNativeSeparators(path + QLatin1String("-journal")));
}

// Whether a file is one the restore takes its rows from: a sound SQLite
// file (the engine's integrity check), its text in UTF-8 (this program
// never writes another), and every shipped table a table of its own with
// the shipped columns. What else it holds (views, triggers, indexes, other
// tables) is never read: only the rows of the shipped tables are.
Verdict checkOpenFile(QSqlDatabase db, const QString &path, QString *reason, SchemaBuild build)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        const QSqlError error = query.lastError();
        // Another program writing it holds it locked past the wait.
        if (common::isBusy(error)) {
            fail(reason, common::engineMessage(error));
            return Verdict::InUse;
        }
        if (primaryCode(error) == kSqliteNotADatabase)
            fail(reason, QString::fromLatin1(kNotThisProgramsDatabase));
        else if (primaryCode(error) == kSqliteReadOnly
            && QFileInfo::exists(path + QLatin1String("-journal")))
            fail(reason, leftMidWrite(path));
        else
            fail(reason, common::engineMessage(error));
        return Verdict::Refused;
    }
    if (!query.next() || query.value(0).toString() != QLatin1String("ok")) {
        fail(reason, QStringLiteral("The file is damaged (its integrity check failed)."));
        return Verdict::Refused;
    }
    query.finish();
    // The engine converts the text of a UTF-16 file as it loads it, and may
    // read it otherwise than any check of the same text would.
    if (!query.exec(QStringLiteral("PRAGMA encoding")) || !query.next()) {
        fail(reason, common::engineMessage(query.lastError()));
        return Verdict::Refused;
    }
    const QString encoding = query.value(0).toString();
    query.finish();
    if (encoding != QLatin1String("UTF-8")) {
        fail(reason,
            QStringLiteral("The file keeps its text as %1; Scorelens writes its databases in "
                           "UTF-8 only.")
                .arg(encoding));
        return Verdict::Refused;
    }

    QString unread;
    const QList<ShippedTable> &shipped = restore::ShippedMainTables(&unread);
    if (!unread.isEmpty()) {
        fail(reason, unread);
        return Verdict::Refused;
    }
    // Without the marker table (an empty file, another program's database)
    // the file is no database of this program at all: which of its tables
    // is missing first says nothing.
    QStringList columns;
    QString missing;
    const ShippedTable marker { QStringLiteral("MRCODE"), {} };
    if (!columnsToCopy(db, QStringLiteral("main"), marker, build, &columns, &missing)) {
        fail(reason, QString::fromLatin1(kNotThisProgramsDatabase));
        return Verdict::Refused;
    }
    for (const ShippedTable &table : shipped)
        if (!columnsToCopy(db, QStringLiteral("main"), table, build, &columns, reason))
            return Verdict::Refused;
    return Verdict::Sound;
}

// The main file alone, without the write-ahead log beside it, copied byte
// by byte into `folder`.
QString copyWithoutLog(const QString &path, const QString &folder)
{
    const QString copy = folder + QStringLiteral("/alone.db");
    return QFile::copy(path, copy) ? copy : QString();
}

Verdict checkDatabaseFileAsItIs(const QString &path, QString *reason, SchemaBuild build);

// A write-ahead log beside a file is read with it. One that belongs to
// another database makes a sound backup read as something else: said as
// such when the file alone is a database of this program.
void explainForeignLog(const QString &path, QString *reason, SchemaBuild build)
{
    const QString log = path + QLatin1String("-wal");
    if (QFileInfo(log).size() <= 0)
        return;
    QTemporaryDir folder;
    if (!folder.isValid())
        return;
    const QString alone = copyWithoutLog(path, folder.path());
    if (alone.isEmpty() || checkDatabaseFileAsItIs(alone, nullptr, build) != Verdict::Sound)
        return;
    fail(reason,
        QStringLiteral("The write-ahead log %1 beside the file is not the file's own: read "
                       "with it, the file is no database of this program. Move that log away "
                       "and choose the backup again.")
            .arg(QDir::toNativeSeparators(log)));
}

Verdict checkDatabaseFileAsItIs(const QString &path, QString *reason, SchemaBuild build)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        fail(reason, QStringLiteral("The file does not exist."));
        return Verdict::Refused;
    }

    const QString connection
        = QStringLiteral("restoreCheck-") + QUuid::createUuid().toString(QUuid::Id128);
    Verdict verdict = Verdict::Refused;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-only and without creating anything: the chosen file is only looked at.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open())
            fail(reason, common::engineMessage(db.lastError()));
        // No function of the file's own definitions may act as it is read.
        else if (!common::execStatement(db, QStringLiteral("PRAGMA trusted_schema = OFF"), reason))
            verdict = Verdict::Refused;
        else
            verdict = checkOpenFile(db, info.absoluteFilePath(), reason, build);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return verdict;
}

Verdict checkDatabaseFile(const QString &path, QString *reason, SchemaBuild build)
{
    QString why;
    const Verdict verdict = checkDatabaseFileAsItIs(path, &why, build);
    if (verdict == Verdict::Refused)
        explainForeignLog(QFileInfo(path).absoluteFilePath(), &why, build);
    if (reason)
        *reason = why;
    return verdict;
}

} // namespace

bool IsScorelensDatabase(const QString &path, QString *reason, SchemaBuild build)
{
    return checkDatabaseFile(path, reason, build) == Verdict::Sound;
}

bool IsBadFileName(const QString &path)
{
    constexpr int kLongestName = 255; // bytes, on every common file system
    const QStringList parts
        = QDir::fromNativeSeparators(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.toUtf8().size() > kLongestName)
            return true;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return true;
#ifdef Q_OS_WIN
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return true;
#endif
    return false;
}

namespace {

bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// The engine's "database or disk is full".
const char kSqliteFull[] = "13";

QString noRoom(const QString &destination, const QString &reason)
{
    return QStringLiteral("There Is Not Enough Free Space In %1 For The Copy.\n%2")
        .arg(QDir::toNativeSeparators(QFileInfo(destination).absolutePath()), reason);
}

// Whether a failed write to `destination` ran out of room: the engine says
// so, or the drive has less free space left than the copy needs.
bool outOfRoom(const QString &destination, qint64 needed, const QSqlError &error)
{
    if (error.nativeErrorCode() == QLatin1String(kSqliteFull))
        return true;
    const QStorageInfo drive(QFileInfo(destination).absolutePath());
    return drive.isValid() && drive.bytesAvailable() >= 0 && drive.bytesAvailable() < needed;
}

void removeWithSidecars(const QString &path)
{
    for (const char *suffix : { "", "-journal", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
}

// A database is copied by the engine, in one read transaction: every row
// committed before it began is in the copy, also those a write-ahead log
// still holds, and a workstation in the middle of writing is waited for (up
// to `waitMs`) rather than copied half-written. The copy keeps the
// program's rollback journal, whatever journal the source used.
common::DbResult copyDatabase(const QString &source, const QString &destination, int waitMs)
{
    const QString target = QFileInfo(destination).absoluteFilePath();
    const QString partial = common::PartialPathBeside(target);
    // A copy killed while writing leaves it to the next start to remove.
    const common::PartialCopyNote note(partial);
    // Owner only before the engine writes a byte into it.
    const QString createError = common::CreateOwnerOnly(partial);
    if (!createError.isEmpty())
        return common::DbResult::failure(createError);
    struct Cleanup
    {
        QString path;
        ~Cleanup()
        {
            if (!path.isEmpty())
                removeWithSidecars(path);
        }
    } cleanup { partial };

    const QString connection
        = QStringLiteral("scorelens-copy-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    bool full = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        QUrl url = QUrl::fromLocalFile(QFileInfo(source).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;"
                                            "QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(waitMs));
        if (!db.open()) {
            error = common::engineMessage(db.lastError());
        } else {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO :file"));
            query.bindValue(QStringLiteral(":file"), partial);
            if (!query.exec()) {
                error = common::engineMessage(query.lastError());
                full = outOfRoom(partial, QFileInfo(source).size(), query.lastError());
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error.isEmpty())
        return common::DbResult::failure(full ? noRoom(target, error) : error);

    // The journal mode is kept in the file's header: a copy of a file in
    // write-ahead mode goes back to the rollback journal, with every row.
    {
        QFile header(partial);
        if (!header.open(QIODevice::ReadOnly))
            return common::DbResult::failure(header.errorString());
        const QByteArray bytes = header.read(20);
        header.close();
        if (bytes.size() == 20 && (bytes.at(18) != 1 || bytes.at(19) != 1)) {
            const QString journal
                = QStringLiteral("scorelens-journal-") + QUuid::createUuid().toString(QUuid::Id128);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), journal);
                db.setDatabaseName(partial);
                QSqlQuery query(db);
                if (!db.open())
                    error = common::engineMessage(db.lastError());
                else if (!query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"))
                    || !query.next())
                    error = common::engineMessage(query.lastError());
                else if (query.value(0).toString().compare(
                             QLatin1String("delete"), Qt::CaseInsensitive)
                    != 0)
                    error = QStringLiteral("The copy keeps the journal mode %1.")
                                .arg(query.value(0).toString());
                query.finish();
                db.close();
            }
            QSqlDatabase::removeDatabase(journal);
            if (!error.isEmpty())
                return common::DbResult::failure(error);
        }
    }
#ifdef Q_OS_UNIX
    {
        // On the disk before it takes the destination's place.
        QFile written(partial);
        if (!written.open(QIODevice::ReadWrite))
            return common::DbResult::failure(written.errorString());
        if (::fsync(written.handle()) != 0)
            return common::DbResult::failure(QString::fromLocal8Bit(std::strerror(errno)));
    }
#endif
    const QString moveError = common::MoveInPlace(partial, target);
    if (!moveError.isEmpty())
        return common::DbResult::failure(QStringLiteral("Cannot replace %1. %2")
                                             .arg(QDir::toNativeSeparators(target), moveError));
    cleanup.path.clear();
    return common::DbResult::ok();
}

} // namespace

common::DbResult CopyWholeFile(const QString &source, const QString &destination, int waitMs)
{
    if (looksLikeDatabase(source))
        return copyDatabase(source, destination, waitMs);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return common::DbResult::failure(in.errorString());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return common::DbResult::failure(out.errorString());
    const auto failed = [&](const QString &error) {
        // The system's reason, not the buffered writer's.
        const int number = errno;
        out.cancelWriting();
        if (number == ENOSPC || number == EDQUOT || number == EFBIG)
            return common::DbResult::failure(
                noRoom(destination, QString::fromLocal8Bit(std::strerror(number))));
        return common::DbResult::failure(error);
    };
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0) {
            out.cancelWriting();
            return common::DbResult::failure(in.errorString());
        }
        if (read == 0)
            break;
        errno = 0;
        if (out.write(buffer, read) != read)
            return failed(out.errorString());
    }
    // Owner only, as every database file of the program.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    errno = 0;
    if (!out.commit()) {
        const int number = errno;
        if (number == ENOSPC || number == EDQUOT || number == EFBIG)
            return common::DbResult::failure(
                noRoom(destination, QString::fromLocal8Bit(std::strerror(number))));
        return common::DbResult::failure(out.errorString());
    }
    return common::DbResult::ok();
}

bool IsSameFile(const QString &first, const QString &second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (QDir::cleanPath(a.absoluteFilePath()) == QDir::cleanPath(b.absoluteFilePath()))
        return true;
    const QString canonicalA = a.canonicalFilePath();
    if (!canonicalA.isEmpty() && canonicalA == b.canonicalFilePath())
        return true;
    // Hard links, and file systems that ignore letter case.
    std::error_code code;
    return std::filesystem::equivalent(
               std::filesystem::path(QFile::encodeName(first).toStdString()),
               std::filesystem::path(QFile::encodeName(second).toStdString()), code)
        && !code;
}

namespace {

QString notADatabase(const QString &reason)
{
    return reason.isEmpty() ? QString::fromLatin1(kNotADatabaseFile)
                            : QString::fromLatin1(kNotADatabaseFile) + QLatin1Char('\n') + reason;
}

// A backup of this program refused for its rows: what is wrong comes first.
common::DbResult rowsRefused(const QString &reason)
{
    return common::DbResult::failure(
        reason + QLatin1Char('\n') + QString::fromLatin1(restore::kNotRestoredMessage), true);
}

QString unreadable(const QString &reason)
{
    return QString::fromLatin1(kUnreadableFile) + QLatin1Char('\n') + reason;
}

// The files the program keeps in its folder, by name; a restore's staged
// dump carries a name of its own after the prefix.
const char *const kProgramFiles[] = {
    common::kMainDatabaseFile,
    common::kTempDatabaseFile,
    common::kBackupDatabaseFile,
    common::kHelpDatabaseFile,
    kBeforeRestoreFile,
    kServerBeforeRestoreFile,
    "MarkTemp.db",
};
const char kStagedDumpPrefix[] = "Scorelens.restore-";

bool isProgramFileName(const QString &name)
{
    for (const char *file : kProgramFiles)
        if (name.compare(QLatin1String(file), Qt::CaseInsensitive) == 0)
            return true;
    return name.startsWith(QLatin1String(kStagedDumpPrefix), Qt::CaseInsensitive)
        && name.endsWith(QLatin1String(kServerBackupSuffix), Qt::CaseInsensitive);
}

bool sameFolder(const QString &first, const QString &second)
{
    const QString a = QFileInfo(first).canonicalFilePath();
    const QString b = QFileInfo(second).canonicalFilePath();
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code code;
    return a == b
        || (std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(a).toStdString()),
                std::filesystem::path(QFile::encodeName(b).toStdString()), code)
            && !code);
}

// Whether `info` names, in the program folder, one of the program's files.
bool namesProgramFile(const QFileInfo &info)
{
    return isProgramFileName(info.fileName())
        && sameFolder(info.absolutePath(), common::ProgramFolder());
}

} // namespace

bool IsProgramFile(const QString &path)
{
    const QFileInfo info(path);
    if (namesProgramFile(info))
        return true;
    // A link to one, however it is named, or one not made yet.
    if (info.isSymLink() && namesProgramFile(QFileInfo(info.symLinkTarget())))
        return true;
    if (info.exists() && namesProgramFile(QFileInfo(info.canonicalFilePath())))
        return true;
    // A second name of the same file.
    for (const char *file : kProgramFiles)
        if (IsSameFile(path, common::ProgramPath(QLatin1String(file))))
            return true;
    return false;
}

QString RestoreRefusal(const QString &path)
{
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return unreadable(file.errorString());
    }
    QString reason;
    if (common::onServer()) {
        // A login that may not restore is told so before anything is asked.
        const common::DbResult rights = restore::server::restoreRights(common::gobjConnection());
        if (!rights)
            return rights.error();
        bool cannotRead = false;
        bool cannotCheck = false;
        if (restore::server::isRestorableDump(path, &reason, &cannotRead, &cannotCheck))
            return QString();
        if (cannotCheck)
            return reason;
        return cannotRead ? unreadable(reason) : notADatabase(reason);
    }
    // A backup of an earlier build is brought up to date in its copy.
    switch (checkDatabaseFile(path, &reason, SchemaBuild::ThisOrEarlier)) {
    case Verdict::Sound:
        return QString();
    case Verdict::InUse:
        return QString::fromLatin1(kFileInUse) + QLatin1Char('\n') + reason;
    case Verdict::Refused:
        break;
    }
    return notADatabase(reason);
}

// ---- The main database wherever it lives -------------------------------------

namespace {

QString mainFile()
{
    return common::ProgramPath(QString::fromLatin1(common::kMainDatabaseFile));
}

// This running copy's rows of the running copies' tables: its presence row
// (empty when it has none) and the screens it holds.
struct OwnRunningRows
{
    QVariantList presence; // BoardValue, Status, LoginId, LastBeat
    QStringList screens;
};

const char kRunningRowsConnection[] = "restore-own-rows";

// A connection of its own to the server, closed when it goes.
class ServerConnection
{
public:
    ServerConnection(const common::ServerSettings &settings, QString *error)
    {
        m_open = common::openServerDatabase(
            QString::fromLatin1(kRunningRowsConnection), settings, error);
    }
    ~ServerConnection()
    {
        if (m_open)
            common::closeDatabase(QString::fromLatin1(kRunningRowsConnection));
    }
    bool isOpen() const { return m_open; }
    QSqlDatabase db() const
    {
        return QSqlDatabase::database(QString::fromLatin1(kRunningRowsConnection), false);
    }

private:
    bool m_open = false;
};

void bindThisCopy(QSqlQuery &query)
{
    query.bindValue(QStringLiteral(":ws"), common::WorkstationName());
    query.bindValue(QStringLiteral(":pid"), common::WorkstationProcessId());
}

bool readOwnRows(QSqlDatabase db, OwnRunningRows *rows, QString *error)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    const auto select = [&](const QString &columns, const QString &table) {
        query.prepare(
            QStringLiteral("SELECT %1 FROM %2 WHERE Workstation = :ws AND ProcessId = :pid")
                .arg(columns, table));
        bindThisCopy(query);
        if (query.exec())
            return true;
        *error = common::engineMessage(query.lastError());
        return false;
    };
    if (!select(QStringLiteral("BoardValue, Status, LoginId, LastBeat"),
            QStringLiteral("ExamBoardMaster")))
        return false;
    if (query.next())
        rows->presence = { query.value(0), query.value(1), query.value(2), query.value(3) };
    query.finish();
    if (!select(QStringLiteral("Screen"), QStringLiteral("ScreenStatus")))
        return false;
    const common::DbResult read
        = common::readRows(query, [&] { rows->screens << query.value(0).toString(); });
    return common::succeeded(read, error);
}

// The running copies' rows a backup holds are those of the copies that ran
// when it was taken: none of them is running on the restored data (no other
// copy is present during a restore), and a beat dated ahead of the clocks
// would keep a copy long gone live until that date. They all go, and this
// run's own rows come back.
bool putBackOwnRows(QSqlDatabase db, const OwnRunningRows &rows, QString *error)
{
    const common::DbResult result = common::inWriteTransaction(db, [&]() -> common::DbResult {
        QSqlQuery query(db);
        QString failure;
        const auto run = [&](const QString &sql, const QVariantMap &values) {
            query.prepare(sql);
            bindThisCopy(query);
            for (auto it = values.constBegin(); it != values.constEnd(); ++it)
                query.bindValue(it.key(), it.value());
            if (query.exec())
                return true;
            failure = common::engineMessage(query.lastError());
            return false;
        };
        if (!run(QStringLiteral("DELETE FROM ScreenStatus"), {})
            || !run(QStringLiteral("DELETE FROM ExamBoardMaster"), {}))
            return common::DbResult::failure(failure);
        for (const QString &screen : rows.screens) {
            const common::DbResult held = common::HoldScreen(db, screen);
            if (!held)
                return held;
        }
        if (rows.presence.size() == 4
            && !run(QStringLiteral("INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, "
                                   "Workstation, ProcessId, LoginId, LastBeat) SELECT "
                                   "COALESCE(MAX(BoardCode), 0) + 1, :value, :status, :ws, :pid, "
                                   ":login, :beat FROM ExamBoardMaster"),
                { { QStringLiteral(":value"), rows.presence.at(0) },
                    { QStringLiteral(":status"), rows.presence.at(1) },
                    { QStringLiteral(":login"), rows.presence.at(2) },
                    { QStringLiteral(":beat"), rows.presence.at(3) } }))
            return common::DbResult::failure(failure);
        return common::DbResult::ok();
    });
    if (!result)
        *error = result.error();
    return bool(result);
}

QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\""))
        + QLatin1Char('"');
}

// The engine's "database or disk is full" and "disk I/O error": failures of
// the copy, not of the backup's rows.
constexpr int kSqliteFullCode = 13;
constexpr int kSqliteIoError = 10;

// Fills `db`, a new empty file, with this build's schema (tables, indexes,
// views, as the database maker makes a new file) and the rows of the
// shipped tables of the file `backup`, table by table and column by
// column, under the engine's own keys and checks. Nothing of the backup but
// its rows is read; the running copies' tables stay empty. Empty when done;
// else why, with `refusal` telling what the backup is at fault for (its
// schema, or rows that break a rule or that no screen writes) from a
// failure of the copy.
enum class Refusal { None, Schema, Rows };
QString fillFromBackup(
    QSqlDatabase db, const QString &backup, Refusal *refusal, QStringList *cleaned)
{
    QString error;
    const QList<ShippedTable> &shipped = restore::ShippedMainTables(&error);
    if (!error.isEmpty())
        return error;
    if (!common::execStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"), &error)
        || !common::execStatement(db, QStringLiteral("PRAGMA trusted_schema = OFF"), &error))
        return error;
    {
        QSqlQuery attach(db);
        attach.prepare(QStringLiteral("ATTACH DATABASE :file AS backup"));
        attach.bindValue(QStringLiteral(":file"), backup);
        if (!attach.exec())
            return common::engineMessage(attach.lastError());
    }
    if (common::execStatement(db, QStringLiteral("BEGIN IMMEDIATE"), &error)) {
        const auto copied = [&]() -> bool {
            // Foreign keys are checked once every table holds its rows.
            if (!common::applySchema(db,
                    common::shippedSchema(QString::fromLatin1(common::kMainDatabaseFile)), &error)
                || !common::execStatement(
                    db, QStringLiteral("PRAGMA defer_foreign_keys = ON"), &error))
                return false;
            // The rows the schema ships make way for the backup's own.
            for (auto it = shipped.crbegin(); it != shipped.crend(); ++it)
                if (!common::execStatement(db,
                        QStringLiteral("DELETE FROM main.%1").arg(quotedName(it->name)), &error))
                    return false;
            QSqlQuery query(db);
            for (const ShippedTable &table : shipped) {
                if (restore::IsRunningCopiesTable(table.name))
                    continue;
                QStringList columns;
                if (!columnsToCopy(db, QStringLiteral("backup"), table, SchemaBuild::ThisOrEarlier,
                        &columns, &error)) {
                    *refusal = Refusal::Schema;
                    return false;
                }
                QStringList names;
                for (const QString &column : std::as_const(columns))
                    names << quotedName(column);
                // Names are the shipped schema's own.
                const QString list = names.join(QStringLiteral(", "));
                if (!query.exec(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM backup.%1")
                                    .arg(quotedName(table.name), list))) {
                    const int code = primaryCode(query.lastError());
                    if (code != kSqliteFullCode && code != kSqliteIoError
                        && !common::isBusy(query.lastError()))
                        *refusal = Refusal::Rows;
                    error = QStringLiteral("The rows of the table %1 in the file break a rule "
                                           "of this program's database: %2")
                                .arg(table.name, common::engineMessage(query.lastError()));
                    return false;
                }
                query.finish();
            }
            if (!query.exec(QStringLiteral("PRAGMA main.foreign_key_check"))) {
                error = common::engineMessage(query.lastError());
                return false;
            }
            if (query.next()) {
                *refusal = Refusal::Rows;
                error = QStringLiteral("The table %1 of the file holds rows that refer to rows "
                                       "of %2 that it does not hold.")
                            .arg(query.value(0).toString(), query.value(2).toString());
                return false;
            }
            query.finish();
            // What an earlier build's boxes took with a paste, as today's take it.
            QString fault;
            if (!restore::CleanEarlierBuildTexts(db, cleaned, &fault, &error))
                return false;
            if (!fault.isEmpty()) {
                *refusal = Refusal::Rows;
                error = fault;
                return false;
            }
            // What the engine takes in a column of any type, no screen writes.
            fault = restore::RestoredRowsFault(db, &error);
            if (!fault.isEmpty()) {
                *refusal = Refusal::Rows;
                error = fault;
            }
            if (!error.isEmpty())
                return false;
            return common::execStatement(db, QStringLiteral("COMMIT"), &error);
        };
        if (!copied())
            common::execStatement(db, QStringLiteral("ROLLBACK"));
    }
    common::execStatement(db, QStringLiteral("DETACH DATABASE backup"));
    return error;
}

// The restored database made at `staged` from this build's schema and the
// rows of the file `backup`.
common::DbResult makeRestored(const QString &backup, const QString &staged, QStringList *cleaned)
{
    // Owner only before the engine writes a byte into it.
    const QString createError = common::CreateOwnerOnly(staged);
    if (!createError.isEmpty())
        return common::DbResult::failure(createError);
    const QString connection
        = QStringLiteral("restore-made-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    Refusal refusal = Refusal::None;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(staged);
        if (!db.open())
            error = common::engineMessage(db.lastError());
        else
            error = fillFromBackup(db, backup, &refusal, cleaned);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (error.isEmpty())
        return common::DbResult::ok();
    if (refusal == Refusal::Rows)
        return rowsRefused(error);
    return common::DbResult::failure(refusal == Refusal::Schema ? notADatabase(error) : error);
}

std::function<void(ReplacementStage)> &replacementHook()
{
    static std::function<void(ReplacementStage)> hook;
    return hook;
}

// The step that replaces the school, on `db`, a connection of its own to
// the live file that holds its write lock: the check that no other copy is
// open made again (a copy may have started since the user was asked), this
// copy's running rows put in the restored file, the safety copy, and the
// move. No save can be made meanwhile: one that started before the lock
// was taken made its copy present, and one that waits for the lock finds
// the file replaced.
common::DbResult replaceHeld(QSqlDatabase db, const QString &staged, const QString &live,
    const QString &safetyCopy, const QString &asked)
{
    if (replacementHook())
        replacementHook()(ReplacementStage::Held);
    QString error;
    const std::optional<QStringList> others = common::OtherLiveWorkstations(db, &error);
    if (!others)
        return common::DbResult::failure(error);
    if (!others->isEmpty())
        return common::DbResult::failure(common::StillOpenMessage(*others));
    // A copy that started after the question, saved and closed again is
    // gone by now; its saves are not.
    const common::DbResult unchanged = restore::SchoolStillAsAsked(db, asked);
    if (!unchanged)
        return unchanged;
    OwnRunningRows own;
    if (!readOwnRows(db, &own, &error))
        return common::DbResult::failure(error);
    const QString stagedConnection
        = QStringLiteral("restore-staged-rows-") + QUuid::createUuid().toString(QUuid::Id128);
    const bool put = common::openDatabaseFile(stagedConnection, staged, &error)
        && putBackOwnRows(QSqlDatabase::database(stagedConnection, false), own, &error);
    common::closeDatabase(stagedConnection);
    if (!put)
        return common::DbResult::failure(error);
    // The copy reads the live file beside the lock held: no write can
    // come between the copy and the move.
    common::DbResult result = CopyWholeFile(live, safetyCopy);
    if (!result)
        return result;
    const QString moveError = common::MoveInPlace(staged, live);
    if (!moveError.isEmpty())
        return common::DbResult::failure(
            QStringLiteral("Cannot replace %1. %2").arg(QDir::toNativeSeparators(live), moveError));
    return common::DbResult::ok();
}

common::DbResult replaceLive(
    const QString &staged, const QString &live, const QString &safetyCopy, const QString &asked)
{
    if (replacementHook())
        replacementHook()(ReplacementStage::BeforeHold);
    const QString connection
        = QStringLiteral("restore-live-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (!common::openDatabaseFile(connection, live, &error))
        return common::DbResult::failure(error);
    common::DbResult result = common::DbResult::ok();
    {
        // Held from the check to the move; nothing is written through it,
        // and its end lets the copies waiting for it go on (on the file
        // now in its place, or told it was replaced).
        common::Transaction hold(QSqlDatabase::database(connection, false));
        result = hold.isActive() ? replaceHeld(
                     QSqlDatabase::database(connection, false), staged, live, safetyCopy, asked)
                                 : common::DbResult::failure(hold.beginError());
    }
    common::closeDatabase(connection);
    return result;
}

common::DbResult restoreOnServer(const QString &source, const QString &asked, QStringList *cleaned)
{
    common::ServerSettings settings;
    QString error;
    if (!common::server::folderSettings(&settings, &error))
        return common::DbResult::failure(error);
    // The dump loaded is a copy of the program's own, checked as it is
    // loaded: the chosen file may have changed since it was checked.
    const QString staged = common::StagedRestorePath(
        common::ProgramPath(QStringLiteral("Scorelens")), QString::fromLatin1(kServerBackupSuffix));
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup { staged };
    common::DbResult result = CopyWholeFile(source, staged);
    if (!result)
        return result;
    QString reason;
    bool cannotRead = false;
    bool cannotCheck = false;
    if (!restore::server::isRestorableDump(staged, &reason, &cannotRead, &cannotCheck))
        return common::DbResult::failure(cannotCheck ? reason
                : cannotRead                         ? unreadable(reason)
                                                     : notADatabase(reason));

    OwnRunningRows own;
    {
        ServerConnection connection(settings, &error);
        if (!connection.isOpen() || !readOwnRows(connection.db(), &own, &error))
            return common::DbResult::failure(error);
    }
    // The safety copy is written inside the restore, once no other copy
    // can save, and replaces the earlier one only when the restore is done.
    result = restore::server::restoreDump(settings, staged,
        common::ProgramPath(QString::fromLatin1(kServerBeforeRestoreFile)), asked, cleaned);
    if (result.isEngineRefusal())
        return rowsRefused(result.error());
    if (result.isChangedMeanwhile())
        return result;
    if (!result)
        return common::DbResult::failure(QStringLiteral("%1\n%2").arg(
            QLatin1String(restore::kNotRestoredMessage), result.error()));

    // The restore stands even when this copy's rows cannot be put back: the
    // next beat writes its presence again.
    ServerConnection connection(settings, &error);
    if (!connection.isOpen() || !putBackOwnRows(connection.db(), own, &error))
        qWarning(
            "the running copy's rows were not put back after the restore: %s", qPrintable(error));
    return common::DbResult::ok();
}

} // namespace

void SetReplacementHook(std::function<void(ReplacementStage)> hook)
{
    replacementHook() = std::move(hook);
}

common::DbResult RestoreDatabaseFile(const QString &source, const QString &live,
    const QString &safetyCopy, const QString &asked, QStringList *cleaned)
{
    // Names of this run's own, so two workstations restoring never share
    // them and a later start can tell whether their owner is gone: the
    // backup as it was read, and the restored database.
    const QString read = common::StagedRestorePath(live);
    const QString staged = common::StagedRestorePath(live);
    struct Cleanup
    {
        QStringList paths;
        ~Cleanup()
        {
            for (const QString &path : std::as_const(paths))
                removeWithSidecars(path);
        }
    } cleanup { { read, staged } };

    // The copy is read, not the file chosen earlier, which may have changed
    // since; it is checked again.
    common::DbResult result = CopyWholeFile(source, read);
    if (!result)
        return result;
    QString reason;
    if (checkDatabaseFile(read, &reason, SchemaBuild::ThisOrEarlier) != Verdict::Sound)
        return common::DbResult::failure(notADatabase(reason));
    QStringList changed;
    result = makeRestored(read, staged, &changed);
    removeWithSidecars(read);
    if (!result)
        return result;
    result = replaceLive(staged, live, safetyCopy, asked);
    if (result && cleaned)
        *cleaned = changed;
    return result;
}

bool MainDatabaseIsAFile()
{
    return !common::onServer();
}

QString BackupSuffix()
{
    return QString::fromLatin1(common::onServer() ? kServerBackupSuffix : kDatabaseSuffix);
}

QString MainDatabaseName()
{
    if (!common::onServer())
        return QDir::toNativeSeparators(mainFile());
    common::ServerSettings settings;
    QString error;
    return common::server::folderSettings(&settings, &error) ? settings.describe() : error;
}

common::DbResult BackupMainDatabase(const QString &destination)
{
    if (!common::onServer())
        return CopyWholeFile(mainFile(), destination);
    common::ServerSettings settings;
    QString error;
    if (!common::server::folderSettings(&settings, &error))
        return common::DbResult::failure(error);
    const common::DbResult dumped = restore::server::dumpDatabase(settings, destination);
    if (dumped)
        return dumped;
    // pg_dump gives the system's reason in its own words.
    for (const int number : { ENOSPC, EDQUOT, EFBIG })
        if (dumped.error().contains(QString::fromLocal8Bit(std::strerror(number))))
            return common::DbResult::failure(noRoom(destination, dumped.error()));
    return dumped;
}

common::DbResult RestoreMainDatabase(
    const QString &source, const QString &asked, QStringList *cleaned)
{
    if (common::onServer())
        return restoreOnServer(source, asked, cleaned);
    return RestoreDatabaseFile(source, mainFile(),
        common::ProgramPath(QString::fromLatin1(kBeforeRestoreFile)), asked, cleaned);
}

} // namespace restore
