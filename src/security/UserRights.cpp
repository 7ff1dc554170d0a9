#include "security/UserRights.h"

#include "common/Database.h"
#include "common/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include <optional>

namespace security {

namespace {

// Counts detail rows, not distinct users, for one form compared case-insensitively and one exact
// letter, and only for users that have a master row.
const char kHoldersOf[] = "SELECT count(*) FROM UserPrivilegeDetails a, UserPrivilegeMaster b "
                          "WHERE upper(a.FormName) = upper(:form) AND a.ButtonName = :letter "
                          "AND a.UserCode = b.UserCode";

bool run(QSqlQuery &query, const QString &sql, const QVariantMap &values)
{
    // Forward-only, because every result here is read once, from first row to last.
    query.setForwardOnly(true);
    return common::runBound(query, sql, values);
}

// The first column of the first row; 0 when there is no row.
std::optional<int> firstValue(QSqlDatabase db,
                              const QString &sql,
                              const QVariantMap &values,
                              QString *error)
{
    QSqlQuery query(db);
    if (!run(query, sql, values)) {
        if (error)
            *error = common::engineMessage(query.lastError());
        return std::nullopt;
    }
    // nullopt marks a failed query, so callers can tell a failure apart from a count or code of 0.
    return query.next() ? query.value(0).toInt() : 0;
}

GuardAnswer engineFailure(const QString &error)
{
    // Carries the engine's message with its second member set to true, unlike the refusals below,
    // which are built from one message.
    return {error, true};
}

// The login under save is the last one that can give rights: it must stay
// unblocked and keep the key rights.
GuardAnswer lastAdministrator(const LoginUnderSave &login)
{
    if (login.blocked)
        return {QString::fromLatin1(kAllUsersBlocked)};
    if (!login.keyRights)
        return {QString::fromLatin1(kNoUtilityPrivilege)};
    return {};
}

} // namespace

// -1 when the query fails, so 0 still means that no login has a master row.
int LoginCount(QSqlDatabase db, QString *error)
{
    return firstValue(db,
                      QStringLiteral("SELECT count(*) FROM UserMaster a, UserPrivilegeMaster b "
                                     "WHERE a.UserCode = b.UserCode"),
                      {},
                      error)
        .value_or(-1);
}

GuardAnswer CheckUtilityPrivilege(QSqlDatabase db, const LoginUnderSave &login)
{
    QString error;
    const int logins = LoginCount(db, &error);
    if (logins < 0)
        return engineFailure(error);
    // No login exists yet, so the login being saved will be the only one and must itself be able
    // to grant rights.
    if (logins == 0)
        return lastAdministrator(login);

    const auto holders = firstValue(db,
                                    QString::fromLatin1(kHoldersOf),
                                    {{"form", QString::fromLatin1(kPrivilegesScreenKey)},
                                     {"letter", QStringLiteral("N")}},
                                    &error);
    if (!holders)
        return engineFailure(error);
    if (*holders < 1)
        return {QString::fromLatin1(kNoUtilityPrivilege)};

    // Example: with exactly one holder of the New right, editing that holder checks that it stays
    // unblocked and keeps its key rights; saving any other login passes at once and skips the
    // checks below.
    if (*holders == 1) {
        const auto holder = firstValue(
            db,
            QStringLiteral("SELECT b.UserCode FROM UserPrivilegeDetails a, UserPrivilegeMaster b "
                           "WHERE upper(a.FormName) = upper(:form) AND a.ButtonName = :letter "
                           "AND a.UserCode = b.UserCode"),
            {{"form", QString::fromLatin1(kPrivilegesScreenKey)}, {"letter", QStringLiteral("N")}},
            &error);
        if (!holder)
            return engineFailure(error);
        if (login.editing && *holder == login.userCode)
            return lastAdministrator(login);
        return {};
    }

    // Two or more holders: the save could still leave every login blocked, so the unblocked count
    // is checked next.
    const auto unblocked = firstValue(
        db, QStringLiteral("SELECT count(*) FROM UserPrivilegeMaster WHERE Block = 'N'"), {}, &error);
    if (!unblocked)
        return engineFailure(error);
    if (*unblocked < 1)
        return {QString::fromLatin1(kNoUtilityPrivilege)};
    if (*unblocked == 1) {
        const auto only = firstValue(
            db, QStringLiteral("SELECT UserCode FROM UserPrivilegeMaster WHERE Block = 'N'"), {}, &error);
        if (!only)
            return engineFailure(error);
        // Only a refusal ends the check here; otherwise the Utilities menu count below still
        // applies.
        if (login.editing && *only == login.userCode) {
            const GuardAnswer answer = lastAdministrator(login);
            if (answer.refused())
                return answer;
        }
    }

    const auto menuHolders = firstValue(db,
                                        QString::fromLatin1(kHoldersOf),
                                        {{"form", QString::fromLatin1(kToolsMenuKey)},
                                         {"letter", QStringLiteral("D")}},
                                        &error);
    if (!menuHolders)
        return engineFailure(error);
    if (*menuHolders < 1)
        return {QString::fromLatin1(kNoUtilityPrivilege)};
    // With a single holder of the Utilities menu, any edit is checked, whichever login is being
    // edited.
    if (*menuHolders == 1 && login.editing)
        return lastAdministrator(login);
    return {};
}

GuardAnswer CheckTransferPrivilege(QSqlDatabase db, int toUserCode)
{
    QString error;
    const QVariantMap values{{"form", QString::fromLatin1(kPrivilegesScreenKey)},
                             {"letter", QStringLiteral("N")}};
    const auto holders = firstValue(db, QString::fromLatin1(kHoldersOf), values, &error);
    if (!holders)
        return engineFailure(error);
    if (*holders < 1)
        return {QString::fromLatin1(kNoPrivilegeToTransfer)};
    if (*holders == 1) {
        QVariantMap withTarget = values;
        withTarget.insert(QStringLiteral("to"), toUserCode);
        const auto targetHolds = firstValue(
            db, QString::fromLatin1(kHoldersOf) + QStringLiteral(" AND b.UserCode = :to"),
            withTarget, &error);
        if (!targetHolds)
            return engineFailure(error);
        if (*targetHolds == 1)
            return {QString::fromLatin1(kLastHolderCannotLose)};
    }
    return {};
}

QString StoredPasswordHash(QSqlDatabase db, int userCode, QString *error)
{
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("SELECT Password FROM UserPrivilegeMaster WHERE UserCode = :code"),
             {{"code", userCode}})) {
        if (error)
            *error = common::engineMessage(query.lastError());
        return {};
    }
    // An empty string both when the query fails, with error set, and when the user has no master
    // row.
    return query.next() ? query.value(0).toString() : QString();
}

DbResult SaveLogin(QSqlDatabase db,
                   const LoginRecord &login,
                   const QList<RightRow> &rights,
                   bool editing)
{
    common::Transaction transaction(db);
    if (!transaction.isActive())
        return DbResult::failure(transaction.beginError());

    // An empty hash keeps the stored password; a new login has none stored, so it gets the Enter
    // Password failure.
    QString passwordHash = login.passwordHash;
    if (passwordHash.isEmpty()) {
        // Read inside the transaction, so the kept hash is the one replaced.
        QString error;
        passwordHash = StoredPasswordHash(db, login.userCode, &error);
        if (!error.isEmpty())
            return DbResult::failure(error);
        if (passwordHash.isEmpty())
            return DbResult::failure(QStringLiteral("Enter Password"));
    }

    QSqlQuery query(db);
    const auto exec = [&query](const QString &sql, const QVariantMap &values) {
        return run(query, sql, values) ? DbResult::ok() : common::failed(query);
    };
    // Editing replaces the login: its detail and master rows are deleted before the fresh inserts,
    // so rights that were unticked do not remain.
    if (editing) {
        for (const char *sql : {"DELETE FROM UserPrivilegeDetails WHERE UserCode = :code",
                                "DELETE FROM UserPrivilegeMaster WHERE UserCode = :code"}) {
            const DbResult result = exec(QString::fromLatin1(sql), {{"code", login.userCode}});
            if (!result)
                return result;
        }
    }
    DbResult result = exec(QStringLiteral("INSERT INTO UserPrivilegeMaster (UserCode, LoginId, "
                                          "Password, Block, EntryUserCode, Days) "
                                          "VALUES (:code, :login, :password, :block, :entry, :days)"),
                           {{"code", login.userCode},
                            {"login", login.loginId},
                            {"password", passwordHash},
                            {"block", login.block},
                            {"entry", login.entryUserCode},
                            {"days", login.days}});
    if (!result)
        return result;
    for (const RightRow &row : rights) {
        result = exec(QStringLiteral("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, "
                                     "UserCode) VALUES (:form, :letter, :code)"),
                      {{"form", row.formName}, {"letter", row.letter}, {"code", login.userCode}});
        if (!result)
            return result;
    }
    // Commits only if every insert succeeded; each earlier return leaves the transaction
    // uncommitted.
    return transaction.commit();
}

QList<RightRow> StoredRights(QSqlDatabase db, int userCode, QString *error)
{
    QList<RightRow> rows;
    QSqlQuery query(db);
    if (!run(query,
             QStringLiteral("SELECT FormName, ButtonName FROM UserPrivilegeDetails "
                            "WHERE UserCode = :code"),
             {{"code", userCode}})) {
        if (error)
            *error = common::engineMessage(query.lastError());
        // An empty list also means a user with no rights, so callers need the error to recognise a
        // failure.
        return rows;
    }
    // The query has no ORDER BY, so rows come in whatever order the engine returns them.
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

DbResult CopyRights(QSqlDatabase db, int fromUserCode, int toUserCode)
{
    common::Transaction transaction(db);
    if (!transaction.isActive())
        return DbResult::failure(transaction.beginError());
    QSqlQuery query(db);
    // The target's old rights are deleted first, so the copy replaces them instead of adding to
    // them.
    if (!run(query,
             QStringLiteral("DELETE FROM UserPrivilegeDetails WHERE UserCode = :to"),
             {{"to", toUserCode}}))
        return common::failed(query);
    // Because of the join with UserPrivilegeMaster, nothing is copied when the source has no
    // master row, and the target then ends with no rights.
    if (!run(query,
             QStringLiteral("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, UserCode) "
                            "SELECT b.FormName, b.ButtonName, :to "
                            "FROM UserPrivilegeMaster a, UserPrivilegeDetails b "
                            "WHERE a.UserCode = b.UserCode AND a.UserCode = :from"),
             {{"to", toUserCode}, {"from", fromUserCode}}))
        return common::failed(query);
    return transaction.commit();
}

} // namespace security
