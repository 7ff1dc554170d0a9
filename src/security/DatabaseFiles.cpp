#include "security/DatabaseFiles.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Leftovers.h"
#include "common/ProgramFolder.h"
#include "common/ServerTools.h"
#include "common/Workstations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtGlobal>

#include <filesystem>
#include <optional>
#include <system_error>

namespace security {

namespace {

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

// What the main database of this build holds: its tables with their
// columns, and the text of its views and triggers (by kind and name).
struct SchemaShape
{
    QHash<QString, QSet<QString>> tables; // upper-case names
    QHash<QString, QString> code;         // "view:NAME" -> its text, blanks folded
    QString error;
};

QString codeKey(const QString &type, const QString &name)
{
    return type + QLatin1Char(':') + name.toUpper();
}

bool readShape(QSqlDatabase db, SchemaShape *shape)
{
    QSqlQuery objects(db);
    common::dialect::readOnce(objects);
    if (!objects.exec(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                     "WHERE type IN ('table', 'view', 'trigger') "
                                     "AND name NOT LIKE 'sqlite!_%' ESCAPE '!'"))) {
        shape->error = common::engineMessage(objects.lastError());
        return false;
    }
    QStringList tables;
    while (objects.next()) {
        const QString type = objects.value(0).toString();
        const QString name = objects.value(1).toString();
        if (type == QLatin1String("table"))
            tables << name;
        else
            shape->code.insert(codeKey(type, name), objects.value(2).toString().simplified());
    }
    objects.finish();
    QSqlQuery columns(db);
    common::dialect::readOnce(columns);
    for (const QString &table : tables) {
        columns.prepare(QStringLiteral("SELECT name FROM pragma_table_info(:table)"));
        columns.bindValue(QStringLiteral(":table"), table);
        if (!columns.exec()) {
            shape->error = common::engineMessage(columns.lastError());
            return false;
        }
        QSet<QString> &names = shape->tables[table.toUpper()];
        while (columns.next())
            names.insert(columns.value(0).toString().toUpper());
        columns.finish();
    }
    return true;
}

// Built once from the schema the program ships, in a database in memory.
const SchemaShape &shippedShape()
{
    static const SchemaShape shape = [] {
        SchemaShape built;
        const QString connection =
            QStringLiteral("shippedShape-") + QUuid::createUuid().toString(QUuid::Id128);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(QStringLiteral(":memory:"));
            const QString schema =
                common::shippedSchema(QString::fromLatin1(common::kMainDatabaseFile));
            if (!db.open())
                built.error = common::engineMessage(db.lastError());
            else if (schema.isEmpty())
                built.error = QStringLiteral("no shipped schema");
            else if (common::applySchema(db, schema, &built.error))
                readShape(db, &built);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        if (built.error.isEmpty() && built.tables.isEmpty())
            built.error = QStringLiteral("no shipped schema");
        return built;
    }();
    return shape;
}

bool checkOpenFile(QSqlDatabase db, QString *reason, SchemaBuild build)
{
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return fail(reason, common::engineMessage(query.lastError()));
    if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
        return fail(reason, QStringLiteral("integrity check failed"));
    query.finish();

    const SchemaShape &shipped = shippedShape();
    if (!shipped.error.isEmpty())
        return fail(reason, shipped.error);
    SchemaShape found;
    if (!readShape(db, &found))
        return fail(reason, found.error);
    // Every table and column the screens use must be there.
    for (auto it = shipped.tables.constBegin(); it != shipped.tables.constEnd(); ++it) {
        const auto table = found.tables.constFind(it.key());
        if (table == found.tables.constEnd())
            return fail(reason, QStringLiteral("no table %1").arg(it.key()));
        for (const QString &column : it.value())
            if (!table->contains(column)
                && !(build == SchemaBuild::ThisOrEarlier
                     && common::isUpgradableColumn(it.key(), column)))
                return fail(reason, QStringLiteral("no column %1.%2").arg(it.key(), column));
    }
    // A view or trigger runs by itself whenever the tables are read or
    // written: only those this program ships, as it ships them, come in.
    for (auto it = found.code.constBegin(); it != found.code.constEnd(); ++it)
        if (shipped.code.value(it.key()) != it.value())
            return fail(reason, QStringLiteral("foreign %1").arg(it.key()));
    return true;
}

} // namespace

bool IsScorelensDatabase(const QString &path, QString *reason, SchemaBuild build)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(reason, QStringLiteral("no such file"));

    const QString connection =
        QStringLiteral("restoreCheck-") + QUuid::createUuid().toString(QUuid::Id128);
    bool valid = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-only and without creating anything: the chosen file is only looked at.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open())
            fail(reason, common::engineMessage(db.lastError()));
        else
            valid = checkOpenFile(db, reason, build);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return valid;
}

bool IsBadFileName(const QString &path)
{
    constexpr int kLongestName = 255; // bytes, on every common file system
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'),
                                                                    Qt::SkipEmptyParts);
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

// Holds a read transaction on a database file for as long as it lives: other
// connections may read but none can write the file meanwhile.
class SharedLock
{
public:
    SharedLock(const QString &path, int waitMs)
        : m_connection(QStringLiteral("scorelens-copy-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;"
                                            "QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(waitMs));
        if (!db.open()) {
            m_error = common::engineMessage(db.lastError());
            return;
        }
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("BEGIN"))
            || !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
            m_error = common::engineMessage(query.lastError());
    }
    ~SharedLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    const QString &error() const { return m_error; }

private:
    QString m_connection;
    QString m_error;
};

bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

DbResult CopyWholeFile(const QString &source, const QString &destination, int waitMs)
{
    std::optional<SharedLock> lock;
    if (looksLikeDatabase(source)) {
        lock.emplace(source, waitMs);
        if (!lock->error().isEmpty())
            return DbResult::failure(lock->error());
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return DbResult::failure(in.errorString());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return DbResult::failure(out.errorString());
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0) {
            out.cancelWriting();
            return DbResult::failure(in.errorString());
        }
        if (read == 0)
            break;
        if (out.write(buffer, read) != read) {
            const QString error = out.errorString();
            out.cancelWriting();
            return DbResult::failure(error);
        }
    }
    // Owner only, as every database file of the program.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.commit())
        return DbResult::failure(out.errorString());
    return DbResult::ok();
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
    return std::filesystem::equivalent(std::filesystem::path(QFile::encodeName(first).toStdString()),
                                       std::filesystem::path(QFile::encodeName(second).toStdString()),
                                       code)
        && !code;
}

DbResult RestoreDatabaseFile(const QString &source, const QString &live, const QString &safetyCopy)
{
    // A name of this run's own, so two workstations restoring never share it
    // and a later start can tell whether its owner is gone.
    const QString staged = common::StagedRestorePath(live);
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup{staged};

    DbResult result = CopyWholeFile(source, staged);
    if (!result)
        return result;
    // The copy itself is checked, not only the file chosen earlier, which
    // may have changed since. A backup of an earlier build is brought up to
    // date in the copy, and only a file of this program is written to.
    if (!IsScorelensDatabase(staged, nullptr, SchemaBuild::ThisOrEarlier))
        return DbResult::failure(QString::fromLatin1(kNotADatabaseFile));
    QString error;
    if (!common::upgradeMainDatabaseFile(staged, &error))
        return DbResult::failure(error);
    if (!IsScorelensDatabase(staged))
        return DbResult::failure(QString::fromLatin1(kNotADatabaseFile));
    result = CopyWholeFile(live, safetyCopy);
    if (!result)
        return result;
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(staged).toStdString()),
                            std::filesystem::path(QFile::encodeName(live).toStdString()),
                            code);
    if (code)
        return DbResult::failure(QStringLiteral("Cannot replace %1. %2")
                                     .arg(QDir::toNativeSeparators(live),
                                          QString::fromLocal8Bit(code.message().c_str())));
    return DbResult::ok();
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
        m_open = common::openServerDatabase(QString::fromLatin1(kRunningRowsConnection), settings,
                                            error);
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
        query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE Workstation = :ws AND ProcessId = :pid")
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
        rows->presence = {query.value(0), query.value(1), query.value(2), query.value(3)};
    query.finish();
    if (!select(QStringLiteral("Screen"), QStringLiteral("ScreenStatus")))
        return false;
    while (query.next())
        rows->screens << query.value(0).toString();
    return true;
}

// The restored rows of this copy are those of the run that took the
// backup; they go, and this run's own come back. No other copy is present
// during a restore, so a screen restored as held by another is held by
// nobody.
bool putBackOwnRows(QSqlDatabase db, const OwnRunningRows &rows, QString *error)
{
    common::Transaction transaction(db);
    if (!transaction.isActive()) {
        *error = transaction.beginError();
        return false;
    }
    QSqlQuery query(db);
    const auto run = [&](const QString &sql, const QVariantMap &values) {
        query.prepare(sql);
        bindThisCopy(query);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            query.bindValue(it.key(), it.value());
        if (query.exec())
            return true;
        *error = common::engineMessage(query.lastError());
        return false;
    };
    if (!run(QStringLiteral("DELETE FROM ScreenStatus WHERE Workstation = :ws AND ProcessId = :pid"),
             {})
        || !run(QStringLiteral("DELETE FROM ExamBoardMaster WHERE Workstation = :ws "
                               "AND ProcessId = :pid"),
                {}))
        return false;
    for (const QString &screen : rows.screens) {
        if (!run(QStringLiteral("DELETE FROM ScreenStatus WHERE Screen = :screen"),
                 {{QStringLiteral(":screen"), screen}})
            || !run(QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
                                   "VALUES (:screen, :ws, :pid)"),
                    {{QStringLiteral(":screen"), screen}}))
            return false;
    }
    if (rows.presence.size() == 4
        && !run(QStringLiteral("INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, "
                               "Workstation, ProcessId, LoginId, LastBeat) SELECT "
                               "COALESCE(MAX(BoardCode), 0) + 1, :value, :status, :ws, :pid, "
                               ":login, :beat FROM ExamBoardMaster"),
                {{QStringLiteral(":value"), rows.presence.at(0)},
                 {QStringLiteral(":status"), rows.presence.at(1)},
                 {QStringLiteral(":login"), rows.presence.at(2)},
                 {QStringLiteral(":beat"), rows.presence.at(3)}}))
        return false;
    const DbResult committed = transaction.commit();
    if (!committed)
        *error = committed.error();
    return bool(committed);
}

DbResult restoreOnServer(const QString &source)
{
    common::ServerSettings settings;
    QString error;
    if (!common::server::folderSettings(&settings, &error))
        return DbResult::failure(error);
    // The dump loaded is a copy of the program's own, checked as it is
    // loaded: the chosen file may have changed since it was checked.
    const QString staged = common::StagedRestorePath(
        common::ProgramPath(QStringLiteral("Scorelens")), QString::fromLatin1(kServerBackupSuffix));
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup{staged};
    DbResult result = CopyWholeFile(source, staged);
    if (!result)
        return result;
    if (!common::server::isRestorableDump(staged))
        return DbResult::failure(QString::fromLatin1(kNotADatabaseFile));

    OwnRunningRows own;
    {
        ServerConnection connection(settings, &error);
        if (!connection.isOpen() || !readOwnRows(connection.db(), &own, &error))
            return DbResult::failure(error);
    }
    result = common::server::dumpDatabase(
        settings, common::ProgramPath(QString::fromLatin1(kServerBeforeRestoreFile)));
    if (!result)
        return result;
    result = common::server::restoreDump(settings, staged);
    if (!result)
        return DbResult::failure(
            QStringLiteral("The database was not restored and is as it was.\n%1").arg(result.error()));

    // The restore stands even when this copy's rows cannot be put back: the
    // next beat writes its presence again.
    ServerConnection connection(settings, &error);
    if (!connection.isOpen() || !putBackOwnRows(connection.db(), own, &error))
        qWarning("the running copy's rows were not put back after the restore: %s",
                 qPrintable(error));
    return DbResult::ok();
}

} // namespace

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

bool IsRestorableBackup(const QString &path)
{
    if (common::onServer())
        return common::server::isRestorableDump(path);
    // A backup of an earlier build is brought up to date in its copy.
    return IsScorelensDatabase(path, nullptr, SchemaBuild::ThisOrEarlier);
}

DbResult BackupMainDatabase(const QString &destination)
{
    if (!common::onServer())
        return CopyWholeFile(mainFile(), destination);
    common::ServerSettings settings;
    QString error;
    if (!common::server::folderSettings(&settings, &error))
        return DbResult::failure(error);
    return common::server::dumpDatabase(settings, destination);
}

DbResult RestoreMainDatabase(const QString &source)
{
    if (common::onServer())
        return restoreOnServer(source);
    return RestoreDatabaseFile(source, mainFile(),
                               common::ProgramPath(QString::fromLatin1(kBeforeRestoreFile)));
}

} // namespace security
