/*
 * Reads and writes the logins (UserPrivilegeMaster) and rights (UserPrivilegeDetails) behind the
 * privileges screen, and keeps at least one unblocked login able to give rights. A save or a copy
 * runs inside common::inWriteTransaction in a fixed order. It first compares the stored rows with
 * a ShownSet read earlier through ReadShownLogin or ReadShownRights and refuses when they differ.
 * Then it deletes and rewrites the rows. Last, it asks AdministratorRemains about the rows as the
 * change leaves them and turns a no into a failure plus a lock-out text. CheckTransferPrivilege is
 * a separate check that runs before a copy, outside any transaction.
 */
#include "security/UserRightsStore.h"

#include "common/Database.h"
#include "common/Sql.h"

#include <QVariantMap>

#include <optional>

namespace security {

namespace {

// Counts right rows of a form and button letter whose user also has a login row. The form name is
// compared without regard to case, and the letter exactly.
const char kHoldersOf[] = "SELECT count(*) FROM UserPrivilegeDetails a, UserPrivilegeMaster b "
                          "WHERE upper(a.FormName) = upper(:form) AND a.ButtonName = :letter "
                          "AND a.UserCode = b.UserCode";

// The first column of the first row; 0 when there is no row.
std::optional<int> firstValue(
    QSqlDatabase db, const QString &sql, const QVariantMap &values, QString *error)
{
    // An engine error is told apart from "no row" by the Rows object going false, not by `any`, so
    // an empty result still counts as success.
    common::Rows rows = common::runOnce(db, sql, values);
    const bool any = rows.next();
    if (!rows) {
        if (error)
            *error = rows.result().error();
        return std::nullopt;
    }
    // Example: a count query always yields one row, so 0 here is a real count of 0. A query that
    // matches no row also gives 0, not nullopt.
    return any ? rows.value(0).toInt() : 0;
}

// The engine's message becomes the refusal, and engineError makes the caller show it with the
// critical icon.
GuardAnswer engineFailure(const QString &error)
{
    return { error, true };
}

// Checks the state a write leaves, inside its transaction: true when the
// write may be committed; otherwise `lockOut` (or, on a database failure,
// `failure`) says why.
bool administrationKept(
    QSqlDatabase db, const QString &refusal, QString *lockOut, common::DbResult *failure)
{
    // Runs on the same connection as the write, so the check sees the uncommitted change.
    QString error;
    const std::optional<bool> kept = AdministratorRemains(db, &error);
    // A database failure returns the engine text in `failure` and leaves `lockOut` untouched.
    // Callers test `lockOut` to tell a lock-out from an engine error.
    if (!kept) {
        *failure = common::DbResult::failure(error);
        return false;
    }
    // A lock-out fills both outputs. The refusal in `failure` makes the transaction's lambda
    // return a failure, and `lockOut` carries the same text for the message box.
    if (!*kept) {
        if (lockOut)
            *lockOut = refusal;
        *failure = common::DbResult::failure(refusal);
        return false;
    }
    return true;
}

} // namespace

std::optional<bool> AdministratorRemains(QSqlDatabase db, QString *error)
{
    // The menus open only on an exact name; the buttons ask CheckPrivilege,
    // which ignores letter case. A key right counts as the login would use it.
    QString sql = QStringLiteral("SELECT count(*) FROM UserPrivilegeMaster m, UserMaster u "
                                 "WHERE m.UserCode = u.UserCode AND m.Block = 'N'");
    QVariantMap values;
    int n = 0;
    // Adds one EXISTS per key right, so a login counts only if it holds every key right. Each
    // right gets numbered parameters. Example: three key rights give f0/l0, f1/l1 and f2/l2, and n
    // ends at 3. If no catalogue node is a key right, no EXISTS is added and any unblocked login
    // counts.
    for (const RightNode &node : RightsCatalogue()) {
        if (!KeyRightKeys().contains(node.key))
            continue;
        const RightRow row = RowOfNode(node);
        const QString form = QStringLiteral("f%1").arg(n);
        const QString letter = QStringLiteral("l%1").arg(n);
        ++n;
        // A right with the letter D opens a menu and must match the form name exactly. Any other
        // letter is compared without regard to case, mirroring how each is checked at run time.
        const bool menu = row.letter == QLatin1String("D");
        sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM UserPrivilegeDetails d "
                              "WHERE d.UserCode = m.UserCode AND %1 AND d.ButtonName = :%2)")
                   .arg(menu ? QStringLiteral("d.FormName = :%1").arg(form)
                             : QStringLiteral("upper(d.FormName) = upper(:%1)").arg(form),
                       letter);
        values.insert(form, row.formName);
        values.insert(letter, row.letter);
    }
    // Counts unblocked logins that also have a UserMaster row. A login without a user name does
    // not count.
    const std::optional<int> holders = firstValue(db, sql, values, error);
    if (!holders)
        return std::nullopt;
    return *holders > 0;
}

// Counts the holders of the New right of the privileges screen. None means there is nothing to
// guard. Exactly one means the copy must not overwrite that holder.
GuardAnswer CheckTransferPrivilege(QSqlDatabase db, int toUserCode)
{
    QString error;
    const QVariantMap values { { "form", QString::fromLatin1(kPrivilegesScreenKey) },
        { "letter", QStringLiteral("N") } };
    const auto holders = firstValue(db, QString::fromLatin1(kHoldersOf), values, &error);
    if (!holders)
        return engineFailure(error);
    if (*holders < 1)
        return { QString::fromLatin1(kNoPrivilegeToTransfer) };
    // Example: only user 7 holds the right. A copy to 7 counts 1 below and is refused, while a
    // copy to 9 counts 0 and goes on. With two or more holders no target is checked.
    if (*holders == 1) {
        QVariantMap withTarget = values;
        withTarget.insert(QStringLiteral("to"), toUserCode);
        const auto targetHolds = firstValue(db,
            QString::fromLatin1(kHoldersOf) + QStringLiteral(" AND b.UserCode = :to"), withTarget,
            &error);
        if (!targetHolds)
            return engineFailure(error);
        if (*targetHolds == 1)
            return { QString::fromLatin1(kLastHolderCannotLose) };
    }
    return {};
}

// An empty return means either no login or an engine error, so callers must test `error` first.
// `error` is set only when it is non-null.
QString StoredPasswordHash(QSqlDatabase db, int userCode, QString *error)
{
    common::Rows rows = common::runOnce(db,
        QStringLiteral("SELECT Password FROM UserPrivilegeMaster WHERE UserCode = :code"),
        QVariantMap { { "code", userCode } });
    const bool any = rows.next();
    if (!rows) {
        if (error)
            *error = rows.result().error();
        return {};
    }
    // A login row with an empty Password also gives an empty string, and so reads the same as no
    // login.
    return any ? rows.value(0).toString() : QString();
}

namespace {

// One statement for both tables: the login row, marked L, and each right,
// marked R.
const char kShownLogin[] = "SELECT 'L', LoginId, Password, Block, Days FROM UserPrivilegeMaster "
                           "WHERE UserCode = :code UNION ALL "
                           "SELECT 'R', FormName, ButtonName, '', 0 FROM UserPrivilegeDetails "
                           "WHERE UserCode = :code";

// The rights alone, which are all a copy replaces.
const char kShownRights[] = "SELECT FormName, ButtonName FROM UserPrivilegeDetails "
                            "WHERE UserCode = :code";

// The map is shared by both shown-set statements and StoredRights. kShownLogin uses :code twice,
// and one binding serves both.
QVariantMap shownLoginKeys(int userCode)
{
    return { { QStringLiteral("code"), userCode } };
}

} // namespace

std::optional<common::ShownSet> ReadShownRights(
    QSqlDatabase db, int userCode, common::DbResult *error)
{
    return common::ShownSet::read(
        db, QString::fromLatin1(kShownRights), shownLoginKeys(userCode), error);
}

std::optional<common::ShownSet> ReadShownLogin(
    QSqlDatabase db, int userCode, common::DbResult *error)
{
    return common::ShownSet::read(
        db, QString::fromLatin1(kShownLogin), shownLoginKeys(userCode), error);
}

common::DbResult SaveLogin(QSqlDatabase db, const LoginRecord &login, const QList<RightRow> &rights,
    bool editing, const common::ShownSet &shown, QString *lockOut)
{
    // Everything in the lambda runs in one write transaction. Each early return of a failed
    // DbResult ends it without the rows being kept.
    return common::inWriteTransaction(db, [&]() -> common::DbResult {
        // An edit deletes the login and its rights and writes the screen's
        // back: a right given, a login blocked or a password changed since
        // they were shown would be undone.
        if (editing) {
            // A set read for another user stands for none.
            const common::DbResult unchanged
                = common::StillAsShown(db, shown, QString::fromLatin1(kShownLogin),
                    shownLoginKeys(login.userCode), QString::fromLatin1(kLoginWhat));
            if (!unchanged)
                return unchanged;
        }
        // An empty hash means "keep the stored one". A login with no stored hash cannot keep one,
        // so that case fails with the screen's own "Enter Password" text.
        QString passwordHash = login.passwordHash;
        if (passwordHash.isEmpty()) {
            // Read inside the transaction, so the kept hash is the one replaced.
            QString error;
            passwordHash = StoredPasswordHash(db, login.userCode, &error);
            if (!error.isEmpty())
                return common::DbResult::failure(error);
            if (passwordHash.isEmpty())
                return common::DbResult::failure(QStringLiteral("Enter Password"));
        }

        // Runs one statement and returns only its result. The rows are not needed for DELETE and
        // INSERT.
        const auto exec = [&db](const QString &sql, const QVariantMap &values) {
            return common::runOnce(db, sql, values).result();
        };
        // Rights are deleted before the login row, and both go before the insert. The new rows
        // then take the place of the old ones under the same UserCode.
        if (editing) {
            for (const char *sql : { "DELETE FROM UserPrivilegeDetails WHERE UserCode = :code",
                     "DELETE FROM UserPrivilegeMaster WHERE UserCode = :code" }) {
                const common::DbResult result
                    = exec(QString::fromLatin1(sql), { { "code", login.userCode } });
                if (!result)
                    return result;
            }
        }
        common::DbResult result
            = exec(QStringLiteral("INSERT INTO UserPrivilegeMaster (UserCode, LoginId, "
                                  "Password, Block, EntryUserCode, Days) "
                                  "VALUES (:code, :login, :password, :block, :entry, :days)"),
                { { "code", login.userCode }, { "login", login.loginId },
                    { "password", passwordHash }, { "block", login.block },
                    { "entry", login.entryUserCode }, { "days", login.days } });
        if (!result)
            return result;
        // Each row lists its values in the column order given to insertRows below: form, letter,
        // user code. An empty `rights` list inserts no detail rows.
        QList<QVariantList> rows;
        for (const RightRow &row : rights)
            rows.append({ row.formName, row.letter, login.userCode });
        result = common::insertRows(db, QStringLiteral("UserPrivilegeDetails"),
            { { QStringLiteral("FormName") }, { QStringLiteral("ButtonName") },
                { QStringLiteral("UserCode") } },
            rows);
        if (!result)
            return result;
        // The refusal text depends on the saved login. A blocked save (block not "N") that leaves
        // no administrator is reported as all users blocked. Otherwise the missing key rights are
        // blamed.
        const QString refusal = QString::fromLatin1(
            login.block == QLatin1String("N") ? kNoUtilityPrivilege : kAllUsersBlocked);
        // The check comes after every insert, so it judges the logins exactly as they would be
        // committed.
        if (!administrationKept(db, refusal, lockOut, &result))
            return result;
        return common::DbResult::ok();
    });
}

// Reads the same rows as ReadShownRights but as RightRow values. On failure the list is empty and
// `error` is filled through common::succeeded, so an empty list alone does not mean "no rights".
QList<RightRow> StoredRights(QSqlDatabase db, int userCode, QString *error)
{
    QList<RightRow> rows;
    common::Rows read
        = common::runOnce(db, QString::fromLatin1(kShownRights), shownLoginKeys(userCode));
    const common::DbResult whole = common::readRows(read, [&] {
        rows.append({ read.value(0).toString(), read.value(1).toString() });
    });
    if (!common::succeeded(whole, error))
        return {};
    return rows;
}

common::DbResult CopyRights(QSqlDatabase db, int fromUserCode, int toUserCode,
    const common::ShownSet &toRights, QString *lockOut)
{
    return common::inWriteTransaction(db, [&]() -> common::DbResult {
        // The clerk agreed to replace the rights the target held when asked;
        // a right given or taken since on another workstation is not undone.
        const common::DbResult unchanged
            = common::StillAsShown(db, toRights, QString::fromLatin1(kShownRights),
                shownLoginKeys(toUserCode), QStringLiteral("rights of the 'To User'"));
        if (!unchanged)
            return unchanged;
        // Every right of the target goes, even when the source has fewer. The copy replaces the
        // rights and does not merge them.
        const common::DbResult removed = common::runOnce(db,
            QStringLiteral("DELETE FROM UserPrivilegeDetails WHERE UserCode = :to"),
            QVariantMap {
                { "to", toUserCode } }).result();
        if (!removed)
            return removed;
        // The join with UserPrivilegeMaster copies the source's rights only when the source has a
        // login row. Without one, the target ends with no rights and the check below decides.
        const common::DbResult copied = common::runOnce(db,
            QStringLiteral("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, UserCode) "
                           "SELECT b.FormName, b.ButtonName, :to "
                           "FROM UserPrivilegeMaster a, UserPrivilegeDetails b "
                           "WHERE a.UserCode = b.UserCode AND a.UserCode = :from"),
            QVariantMap { { "to", toUserCode },
                { "from", fromUserCode } }).result();
        if (!copied)
            return copied;
        // Starts as ok because administrationKept writes `refused` only when it returns false.
        common::DbResult refused = common::DbResult::ok();
        if (!administrationKept(db, QString::fromLatin1(kLastHolderCannotLose), lockOut, &refused))
            return refused;
        return common::DbResult::ok();
    });
}

} // namespace security
