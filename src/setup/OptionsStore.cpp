/*
 * Keeps the settings in two places. The main connection's Options table holds the program-wide
 * row; the scratch connection's Options table holds each user's exit answer under UserCode.
 * ReadShownOptions takes a snapshot of both rows. SaveOptions opens a transaction on each
 * connection, checks both rows against that snapshot, rewrites them by delete then insert,
 * re-reads them and commits.
 */
#include "setup/OptionsStore.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QVariant>

namespace setup {

namespace {

// Removes every main row, whoever wrote it, so the insert that follows leaves a single row.
const char kDeleteMain[] = "DELETE FROM Options";
// Only this user's rows go; other users' exit answers stay.
const char kDeleteOwn[] = "DELETE FROM Options WHERE UserCode = :user";
const char kInsertMain[] = "INSERT INTO Options (PromptOnExit, AutoAdmissionNo, "
                           "DateOfBirthSetting, GenderOption, FractionMarks, RoundedMarks) "
                           "VALUES (:prompt, :auto, :birth, :gender, :fraction, :rounded)";
const char kInsertOwn[] = "INSERT INTO Options (Options, UserCode) VALUES (:prompt, :user)";
// The rows as the screen shows them: the settings of the main row, and the
// user's own row. The main row's exit question is not among them: the screen
// shows the user's own, and every login's save writes its own answer there,
// so comparing it would refuse one login's save after another's.
const char kShownMain[] = "SELECT AutoAdmissionNo, DateOfBirthSetting, GenderOption, "
                          "FractionMarks, RoundedMarks FROM Options";
const char kShownOwn[] = "SELECT Options FROM Options WHERE UserCode = :user";
const char kWhat[] = "settings";

QVariantMap ownKeys(int userCode)
{
    return { { QStringLiteral("user"), userCode } };
}

QString yesNo(bool flag)
{
    return flag ? QStringLiteral("Y") : QStringLiteral("N");
}

// One statement with its connection and named values, so the four writes of a save run through one
// loop.
struct Statement
{
    QSqlDatabase db;
    const char *sql;
    QList<QPair<QString, QVariant>> values;
};

// A prepare failure returns before anything is bound; otherwise each pair is bound by name and the
// statement executed.
common::DbResult run(const Statement &statement)
{
    QSqlQuery query(statement.db);
    if (!query.prepare(QString::fromLatin1(statement.sql)))
        return common::failed(query);
    for (const auto &value : statement.values)
        query.bindValue(value.first, value.second);
    return query.exec() ? common::DbResult::ok() : common::failed(query);
}

} // namespace

std::optional<OptionsShown> ReadShownOptions(int userCode, common::DbResult *error)
{
    OptionsShown shown;
    // The main row is read first; if that fails, the user's row is never read.
    const auto main = common::ShownSet::read(
        common::gobjConnection(), QString::fromLatin1(kShownMain), QVariantMap(), error);
    if (!main)
        return std::nullopt;
    shown.main = *main;
    const auto own = common::ShownSet::read(
        common::gobjTempConnection(), QString::fromLatin1(kShownOwn), ownKeys(userCode), error);
    if (!own)
        return std::nullopt;
    shown.own = *own;
    return shown;
}

QSqlQuery ReadOwnOptions(int userCode)
{
    QSqlQuery query(common::gobjTempConnection());
    common::dialect::readOnce(query);
    common::runBound(query, QString::fromLatin1(kShownOwn), ownKeys(userCode));
    return query;
}

common::DbResult SaveOptions(const OptionsEntry &options, OptionsShown *shown)
{
    // Two connections, so two transactions by hand: the shared helper runs
    // one.
    common::Transaction mainTransaction(common::gobjConnection());
    common::Transaction ownTransaction(common::gobjTempConnection());
    // An empty QVariant binds NULL, which stores no date limit.
    const QVariant noDate;
    // Both deletes run before both inserts, and the loop below stops at the first failure, leaving
    // the later statements unrun.
    const Statement statements[] = {
        { common::gobjConnection(), kDeleteMain, {} },
        { common::gobjTempConnection(), kDeleteOwn,
            { { QStringLiteral(":user"), options.userCode } } },
        { common::gobjConnection(), kInsertMain,
            { { QStringLiteral(":prompt"), yesNo(options.promptOnExit) },
                { QStringLiteral(":auto"), yesNo(options.autoAdmissionNo) },
                { QStringLiteral(":birth"),
                    options.dateOfBirthLimit.isValid()
                        ? QVariant(common::StoredDate(options.dateOfBirthLimit))
                        : noDate },
                { QStringLiteral(":gender"), options.genderOption },
                { QStringLiteral(":fraction"), yesNo(options.fractionMarks) },
                { QStringLiteral(":rounded"), yesNo(options.roundedMarks) } } },
        { common::gobjTempConnection(), kInsertOwn,
            { { QStringLiteral(":prompt"), yesNo(options.promptOnExit) },
                { QStringLiteral(":user"), options.userCode } } },
    };
    common::DbResult result;
    // A transaction that could not begin fails the save before any check or write.
    if (!mainTransaction.isActive())
        result = common::DbResult::failure(mainTransaction.beginError());
    else if (!ownTransaction.isActive())
        result = common::DbResult::failure(ownTransaction.beginError());
    // Each row compared inside its own transaction, both before anything
    // is written.
    if (result)
        result = common::StillAsShown(common::gobjConnection(), shown->main,
            QString::fromLatin1(kShownMain), QVariantMap(), QString::fromLatin1(kWhat));
    if (result)
        result = common::StillAsShown(common::gobjTempConnection(), shown->own,
            QString::fromLatin1(kShownOwn), ownKeys(options.userCode), QString::fromLatin1(kWhat));
    for (const Statement &statement : statements) {
        if (!result)
            break;
        result = run(statement);
    }
    // The rows as saved are the ones the screen shows from now on.
    std::optional<OptionsShown> saved;
    // Read inside the still-open transactions, so the snapshot includes these writes; a failed
    // read blocks both commits.
    if (result)
        saved = ReadShownOptions(options.userCode, &result);
    // The main commit runs only if the user's commit succeeded; the assignment in the condition
    // carries the first commit's result.
    if (result && (result = ownTransaction.commit()))
        result = mainTransaction.commit();
    // The caller's snapshot changes only after both commits; otherwise it still holds the rows the
    // screen first read.
    if (result)
        *shown = *saved;
    return result;
}

} // namespace setup
