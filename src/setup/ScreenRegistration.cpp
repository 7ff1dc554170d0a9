#include "setup/ScreenRegistration.h"

#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"

namespace setup {

namespace {

const char kInsert[] = "INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
                       "VALUES (:screen, :ws, :pid)";
// Only this copy's own registration: one taken over by another copy (while
// this one seemed gone) is that copy's now.
const char kDelete[] = "DELETE FROM ScreenStatus WHERE Screen = :screen "
                       "AND Workstation = :ws AND ProcessId = :pid";

QVariantMap thisCopy(const QString &key)
{
    return { { QStringLiteral("screen"), key }, { QStringLiteral("ws"), common::WorkstationName() },
        { QStringLiteral("pid"), common::WorkstationProcessId() } };
}

} // namespace

common::DbResult ClaimScreen(const QString &key)
{
    // Without its own transaction the row could be kept by someone else's
    // commit while this screen believes it never registered.
    return common::inWriteTransaction(common::gobjConnection(), [&] {
        // A holder that is gone (no beat for a while) holds nothing.
        common::DbResult result = common::ReleaseGoneHolder(common::gobjConnection(), key);
        if (result)
            result = common::execute(QString::fromLatin1(kInsert), thisCopy(key));
        return result;
    });
}

common::DbResult ReleaseScreen(const QString &key)
{
    return common::inWriteTransaction(common::gobjConnection(),
        [&] { return common::execute(QString::fromLatin1(kDelete), thisCopy(key)); });
}

} // namespace setup
