#include "setup/ScreenStatusStore.h"

#include "common/Sql.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"

namespace setup {

namespace {

// Only this copy's own registration: one taken over by another copy (while
// this one seemed gone) is that copy's now.
common::RunningCopy thisCopy()
{
    return { common::WorkstationName(), common::WorkstationProcessId() };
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
            result = common::HoldScreen(common::gobjConnection(), key);
        return result;
    });
}

common::DbResult ReleaseScreen(const QString &key)
{
    return common::inWriteTransaction(common::gobjConnection(),
        [&] { return common::LetGoOfScreen(common::gobjConnection(), key, thisCopy()); });
}

} // namespace setup
