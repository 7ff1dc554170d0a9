#pragma once

#include "common/DbResult.h"
#include "common/ShownSet.h"
#include "security/RightsCatalogueRules.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace security {

inline const char kNoUtilityPrivilege[]
    = "Atleast One User Should Have Privilege To 'Utility Privilege' Menu";
inline const char kAllUsersBlocked[] = "All The Users Cannot Be Blocked";
inline const char kNoPrivilegeToTransfer[] = "Selected USer Doesnot Have Any Privilege To Transfer";
inline const char kLastHolderCannotLose[]
    = "Atleast One User Should Have Privilege To Work Cannot Able To Tansfer";

// The answer of a guard: empty when the save may go on; otherwise the
// refusal to show. `engineError` marks a database failure (shown critical).
struct GuardAnswer
{
    QString refusal;
    bool engineError = false;
    bool refused() const { return !refusal.isEmpty(); }
};

// Whether, as the database stands now (inside the transaction of a change,
// after it), some unblocked login still holds the four key rights: the
// Utilities menu, and the privileges screen with its New and Edit rights.
// Without one, nobody could ever give rights again. nullopt with the
// engine's message in `error` on a database failure.
std::optional<bool> AdministratorRemains(QSqlDatabase db, QString *error);

// Refuses a copy that would replace the rights of the only login holding
// the New right of the privileges screen.
GuardAnswer CheckTransferPrivilege(QSqlDatabase db, int toUserCode);

// A login as the privileges screen writes it. An empty passwordHash keeps
// the stored one (an edit whose password boxes were left empty).
struct LoginRecord
{
    int userCode = 0;
    QString loginId;
    QString passwordHash;
    QString block; // "Y" or "N"
    int entryUserCode = 0;
    int days = 0;
};

// The stored password hash of a login, empty when the user has none.
QString StoredPasswordHash(QSqlDatabase db, int userCode, QString *error);

// The words of a refusal when the shown login changed meanwhile.
inline const char kLoginWhat[] = "login and rights of this user";

// A user's login (login ID, password hash, blocked flag, days) and rights as
// the privileges screen shows them, read before its own read of them. The
// hash is only compared, never shown. nullopt with `error` set after an
// engine error.
std::optional<common::ShownSet> ReadShownLogin(
    QSqlDatabase db, int userCode, common::DbResult *error);

// Writes a login and its rights in one transaction: on an edit the user's
// old rights and login go first, and only when they are still `shown`
// (ReadShownLogin); otherwise the result is a changed-meanwhile failure, so
// that a login blocked or a right given on another workstation is never
// undone. When afterwards no unblocked login could still give rights,
// nothing is written and `lockOut` gets the refusal to show ("All The Users
// Cannot Be Blocked" when the saved login is blocked).
common::DbResult SaveLogin(QSqlDatabase db, const LoginRecord &login, const QList<RightRow> &rights,
    bool editing, const common::ShownSet &shown, QString *lockOut);

// The stored rights of a user, in the order the database returns them.
QList<RightRow> StoredRights(QSqlDatabase db, int userCode, QString *error);

// The rights of a user as the copy finds them when it asks whether to
// replace them (before the question); nullopt with `error` set after an
// engine error.
std::optional<common::ShownSet> ReadShownRights(
    QSqlDatabase db, int userCode, common::DbResult *error);

// Replaces the rights of `toUserCode` by those of `fromUserCode`, as stored,
// in one transaction: a failure leaves the target's rights as they were.
// Only the rights `toRights` (ReadShownRights) are replaced: when another
// workstation changed them since, the result is a changed-meanwhile failure
// and nothing is written. A copy after which no unblocked login could still
// give rights is undone and `lockOut` gets the refusal to show.
common::DbResult CopyRights(QSqlDatabase db, int fromUserCode, int toUserCode,
    const common::ShownSet &toRights, QString *lockOut);

} // namespace security
