/*
 * Appends one row to the backup log database for each backup or restore, in the BackupDatabase or
 * RestoreDatabase table. The row takes the next code after the table's highest, and the day goes
 * through common::StoredDate. Failures come back as a DbResult carrying the engine's message, and
 * no message is shown.
 */
#include "restore/BackupLogStore.h"

#include "common/Database.h"
#include "common/Dates.h"

#include <QSqlError>
#include <QSqlQuery>

#include <optional>

namespace restore {

namespace {

const char kInsertBackup[] = "INSERT INTO BackupDatabase (BackupCode, BackupPath, BackupDate) "
                             "VALUES (:code, :path, :date)";
const char kInsertRestore[] = "INSERT INTO RestoreDatabase (RestoreCode, RestorePath, "
                              "RestoreDate) VALUES (:code, :path, :date)";

// The next code is the highest code plus one. An empty table gives NULL for the maximum and so a
// code of 1; codes 1 to 4 give 5.
std::optional<int> nextLogCode(
    QSqlDatabase log, const QString &table, const QString &column, QString *error)
{
    QSqlQuery query(log);
    // Table and column are this file's own constants.
    if (!query.exec(QStringLiteral("SELECT max(%1) FROM %2").arg(column, table)) || !query.next()) {
        *error = common::engineMessage(query.lastError());
        return std::nullopt;
    }
    return query.value(0).isNull() ? 1 : query.value(0).toInt() + 1;
}

} // namespace

common::DbResult AppendBackupLogRow(
    QSqlDatabase log, bool restore, const QString &path, const QDate &day)
{
    // A closed connection is refused before any query, and the message names the log file.
    if (!log.isOpen())
        return common::DbResult::failure(
            QStringLiteral("The backup log %1 is not open.")
                .arg(QString::fromLatin1(common::kBackupDatabaseFile)));
    QString error;
    const auto code = restore
        ? nextLogCode(log, QStringLiteral("RestoreDatabase"), QStringLiteral("RestoreCode"), &error)
        : nextLogCode(log, QStringLiteral("BackupDatabase"), QStringLiteral("BackupCode"), &error);
    if (!code)
        return common::DbResult::failure(error);
    QSqlQuery query(log);
    // The same three bound names serve both inserts, so only the statement text differs between
    // them.
    query.prepare(QString::fromLatin1(restore ? kInsertRestore : kInsertBackup));
    query.bindValue(QStringLiteral(":code"), *code);
    query.bindValue(QStringLiteral(":path"), path);
    query.bindValue(QStringLiteral(":date"), common::StoredDate(day));
    if (!query.exec())
        return common::DbResult::failure(common::engineMessage(query.lastError()));
    return common::DbResult::ok();
}

} // namespace restore
