#include "restore/ServerDumpStore.h"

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
#include "restore/DumpLoadStore.h"
#include "restore/SchoolFingerprintQueries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <libpq-fe.h>

namespace restore::server {

common::DbResult dumpDatabase(const common::ServerSettings &settings, const QString &file)
{
    const QString target = QFileInfo(file).absoluteFilePath();
    if (common::server::clientProgram(QStringLiteral("pg_dump")).isEmpty())
        return common::DbResult::failure(common::server::missingProgram(QStringLiteral("pg_dump")));
    // Every mark and login hash is in the dump: owner-only before pg_dump
    // writes a byte (it writes into the file as it finds it).
    const QString partial = common::PartialPathBeside(target);
    // A copy killed while dumping leaves it to the next start to remove.
    const common::PartialCopyNote note(partial);
    const QString createError = common::CreateOwnerOnly(partial);
    if (!createError.isEmpty())
        return common::DbResult::failure(QStringLiteral("Cannot create the file %1. %2")
                                             .arg(QDir::toNativeSeparators(partial), createError));
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup { partial };

    // A reference schema left by a copy killed during a restore's check is
    // no part of the school: kept out, it cannot make the dump unrestorable.
    // The rows are written in UTF-8 whatever client encoding the
    // workstation's environment names (PGCLIENTENCODING): a school's
    // letters beyond another encoding's would stop the dump. (The restore
    // reads an earlier build's, written in that encoding, too.)
    const common::DbResult dumped = common::server::runClient(QStringLiteral("pg_dump"),
        QStringList { QStringLiteral("--format=custom"), QStringLiteral("--encoding=UTF8"),
            QStringLiteral("--file=") + partial,
            QStringLiteral("--exclude-schema=%1*").arg(QLatin1String(kReferenceSchemaPrefix)) }
            + common::server::connectionOptions(settings)
            + QStringList { common::server::databaseOption(settings) });
    if (!dumped)
        return dumped;
    const QString moveError = common::MoveInPlace(partial, target);
    if (!moveError.isEmpty())
        return common::DbResult::failure(QStringLiteral("Cannot replace %1. %2")
                                             .arg(QDir::toNativeSeparators(target), moveError));
    return common::DbResult::ok();
}

namespace {

// The shipped tables (lower case) as the catalog knows them, in the
// program's schema.
const char kShippedTables[] = "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = '%1' AND c.relkind IN ('r', 'p') "
                              "AND c.relname IN (%2)";

QString shippedTablesClause()
{
    QStringList names;
    for (const QString &name : common::shippedServerNames(QStringLiteral("TABLE")))
        names << QLatin1Char('\'') + name + QLatin1Char('\''); // the shipped schema's own
    return QString::fromLatin1(kShippedTables)
        .arg(QLatin1String(common::kServerSchema), names.join(QStringLiteral(", ")));
}

// The rights a restore needs on each of the school's tables: it reads them
// (the safety copy, the checks), empties them, fills them again and keeps
// the texts an earlier build took with a paste as today's boxes take them. The
// owner holds them, and so does a member of its role; a login given them
// may restore too.
const char *const kRestoreRights[] = { "SELECT", "INSERT", "UPDATE", "DELETE" };

} // namespace

common::DbResult restoreRights(const QSqlDatabase &db)
{
    QStringList checks;
    for (const char *right : kRestoreRights)
        checks << QStringLiteral("has_table_privilege(c.oid, '%1')").arg(QLatin1String(right));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT c.relname, current_user, %1 ")
                        .arg(checks.join(QStringLiteral(", ")))
            + shippedTablesClause() + QStringLiteral(" ORDER BY c.relname")))
        return restoreFailure(query.lastError());
    QStringList lacking;
    QString login;
    // A list cut short would let a login lacking a right on a table not
    // read pass for one that may restore.
    const common::DbResult read = common::readRows(query, [&] {
        login = query.value(1).toString();
        QStringList rights;
        for (int i = 0; i < int(std::size(kRestoreRights)); ++i)
            if (!query.value(2 + i).toBool())
                rights << QLatin1String(kRestoreRights[i]);
        if (!rights.isEmpty())
            lacking << QStringLiteral("%1 on %2")
                           .arg(rights.join(QStringLiteral(", ")),
                               common::writtenName(query.value(0).toString()));
    });
    if (!read)
        return read;
    if (lacking.isEmpty())
        return common::DbResult::ok();
    constexpr int kNamed = 5;
    QStringList named = lacking.mid(0, kNamed);
    if (lacking.size() > kNamed)
        named << QStringLiteral("and %1 more tables").arg(lacking.size() - kNamed);
    return common::DbResult::failure(
        QStringLiteral("The login %1 may not restore the database: a restore empties the "
                       "school's tables and fills them again with the backup's rows, which "
                       "needs the rights SELECT, INSERT, UPDATE and DELETE on each of them, "
                       "and the login lacks %2. Restore with the login that owns the tables, "
                       "or give this one those rights.")
            .arg(login, named.join(QStringLiteral("; "))));
}

namespace {

// Inside the restore's transaction, before anything is replaced: the
// running copies' tables are held until the end, so that no copy can start
// or end meanwhile, and the other copies are looked at again, as they were
// before the user was asked; a copy that started since makes the restore
// refuse, as it would have then. The restore's own lock tells a copy kept
// waiting meanwhile that a restore is under way.
common::DbResult holdTheWorkstations(const QSqlDatabase &db)
{
    common::DbResult result = runStatement(db,
        QStringLiteral("LOCK TABLE %1.ExamBoardMaster, %1.ScreenStatus IN EXCLUSIVE MODE")
            .arg(QLatin1String(common::kServerSchema)));
    if (result)
        result = runStatement(db,
            common::advisoryLockStatement(
                common::AdvisoryLock::UntilTransactionEnds, common::kRestoreLockKey));
    if (!result)
        return result;
    QString error;
    const std::optional<QStringList> others = common::OtherLiveWorkstations(db, &error);
    if (!others)
        return common::DbResult::failure(error);
    if (!others->isEmpty())
        return common::DbResult::failure(common::StillOpenMessage(*others));
    return common::DbResult::ok();
}

} // namespace

common::DbResult restoreDump(const common::ServerSettings &settings, const QString &file,
    const QString &safetyCopy, const QString &asked, QStringList *cleaned)
{
    QStringList changed;
    // The dump is checked again as it is loaded, and only its rows are
    // taken from it: the tables stay as they stand.
    DumpContents dump;
    QString error;
    if (!checkContents(&settings, file, &error, nullptr, nullptr, &dump))
        return common::DbResult::failure(error);
    // Only the names of the dump's entries: no row goes into the list. It is
    // written in this copy's own folder, which goes with the copy: a restore
    // killed meanwhile leaves it to the next start to remove.
    const QString folder = common::OwnTempFolderPath();
    QDir().mkpath(folder);
    QTemporaryFile loadOrder(QDir(folder).filePath(QStringLiteral("load-order-XXXXXX.list")));
    if (!loadOrder.open() || loadOrder.write(dump.loadOrder) != dump.loadOrder.size()
        || !loadOrder.flush())
        return common::DbResult::failure(
            QStringLiteral("Cannot write the file %1. %2")
                .arg(QDir::toNativeSeparators(loadOrder.fileName()), loadOrder.errorString()));
    const QString connection
        = QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!common::openServerDatabase(connection, settings, &error))
        return common::DbResult::failure(error);
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // The safety copy is written beside the one the last restore left, and
    // takes its place only once this restore is done: a restore refused on
    // the backup's rows keeps the earlier one. This connection holds the
    // lock of safety copies being written until the copy is in its place,
    // so a start finds the lock free only when the copy's writer is gone.
    const QString staged = safetyCopy.isEmpty() ? QString() : common::PartialPathBeside(safetyCopy);
    common::DbResult result = restoreRights(db);
    if (result && !staged.isEmpty())
        result = runStatement(db,
            common::advisoryLockStatement(common::AdvisoryLock::UntilLetGo, kSafetyCopyLockKey));
    // One write transaction: a failure leaves the database as it was, and
    // a table another workstation holds makes it wait no longer than a
    // save would (the connection's lock timeout).
    if (result)
        result = common::inWriteTransaction(db, [&] {
            changed.clear();
            common::DbResult step = holdTheWorkstations(db);
            // No write can come between this look and the replacement.
            if (step)
                step = SchoolStillAsAsked(db, asked);
            // The school as it is now, none of its saves left out: every
            // write waits for this transaction.
            if (step && !staged.isEmpty())
                step = dumpDatabase(settings, staged);
            if (step)
                step = replaceTables(db, dump, loadOrder.fileName(), &changed);
            return step;
        });
    // The server ended the restore's session (an administrator, a restart):
    // it undid the restore whole.
    const PGconn *handle = common::serverHandle(db);
    if (!result && (!handle || PQstatus(handle) == CONNECTION_BAD))
        result = common::DbResult::failure(
            QStringLiteral("The connection to the database server was lost during the restore."));
    if (!staged.isEmpty() && result) {
        const QString moveError = common::MoveInPlace(staged, safetyCopy);
        if (!moveError.isEmpty())
            qWarning("the safety copy of the restore stays as %s: %s", qPrintable(staged),
                qPrintable(moveError));
    }
    if (!staged.isEmpty() && !result)
        QFile::remove(staged);
    db = QSqlDatabase();
    common::closeDatabase(connection);
    if (result && cleaned)
        *cleaned = changed;
    return result;
}

void removeRestoreLeftovers(QSqlDatabase db)
{
    if (!db.isOpen() || common::engineOf(db) != common::Engine::Postgres)
        return;
    removeLeftReferenceSchemas(db);
    removeLeftSafetyCopies(db);
}

void removeLeftSafetyCopies(QSqlDatabase db)
{
    const QDir folder(common::ProgramFolder());
    const QStringList left = folder.entryList(
        { QStringLiteral("Scorelens.before-restore.dump.partial-*") }, QDir::Files | QDir::Hidden);
    if (left.isEmpty())
        return;
    // Free: no restore is writing its safety copy anywhere.
    QSqlQuery lock(db);
    if (!lock.exec(common::advisoryLockStatement(common::AdvisoryLock::IfFree, kSafetyCopyLockKey))
        || !lock.next() || !lock.value(0).toBool())
        return;
    lock.finish();
    static const QRegularExpression partial(QStringLiteral(
        "^Scorelens\\.before-restore\\.dump\\.partial-[0-9a-f]{32}(?:\\.partial-[0-9a-f]{32})?$"));
    for (const QString &name : left)
        if (partial.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    common::execStatement(
        db, common::advisoryLockStatement(common::AdvisoryLock::LetGo, kSafetyCopyLockKey));
}

} // namespace restore::server
