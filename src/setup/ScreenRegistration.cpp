#include "setup/ScreenRegistration.h"

#include "common/Database.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QSqlQuery>

namespace setup {

Registration RegisterScreen(const QString &key)
{
    common::Transaction transaction(gobjConnection());
    // Without its own transaction the row could be kept by someone else's
    // commit while this screen believes it never registered.
    DbResult result = DbResult::failure(transaction.beginError());
    if (transaction.isActive()) {
        // A holder that is gone (no beat for a while) holds nothing.
        result = common::ReleaseGoneHolder(gobjConnection(), key);
        if (result) {
            QSqlQuery insert(gobjConnection());
            insert.prepare(QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, "
                                          "ProcessId) VALUES (:screen, :ws, :pid)"));
            insert.bindValue(QStringLiteral(":screen"), key);
            insert.bindValue(QStringLiteral(":ws"), common::WorkstationName());
            insert.bindValue(QStringLiteral(":pid"), common::WorkstationProcessId());
            result = insert.exec() ? transaction.commit() : common::failed(insert);
        }
    }
    if (result)
        return Registration::Registered;
    transaction.rollback();
    if (result.isEngineRefusal())
        return Registration::TakenByOther;
    MsgBox(result.error(), MsgButtons::OK, MsgIcon::Critical);
    return Registration::Failed;
}

bool UnregisterScreen(const QString &key)
{
    common::Transaction transaction(gobjConnection());
    DbResult result = DbResult::failure(transaction.beginError());
    if (transaction.isActive()) {
        QSqlQuery remove(gobjConnection());
        // Only this copy's own registration: one taken over by another copy
        // (while this one seemed gone) is that copy's now.
        remove.prepare(QStringLiteral("DELETE FROM ScreenStatus WHERE Screen = :screen "
                                      "AND Workstation = :ws AND ProcessId = :pid"));
        remove.bindValue(QStringLiteral(":screen"), key);
        remove.bindValue(QStringLiteral(":ws"), common::WorkstationName());
        remove.bindValue(QStringLiteral(":pid"), common::WorkstationProcessId());
        result = remove.exec() ? transaction.commit() : common::failed(remove);
    }
    if (result)
        return true;
    transaction.rollback();
    MsgBox(result.error(), MsgButtons::OK, MsgIcon::Critical);
    return false;
}

} // namespace setup
