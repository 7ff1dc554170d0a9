#include "setup/ScreenRegistration.h"

#include "common/Database.h"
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
        QSqlQuery insert(gobjConnection());
        insert.prepare(QStringLiteral("INSERT INTO ScreenStatus (Screen) VALUES (:screen)"));
        insert.bindValue(QStringLiteral(":screen"), key);
        result = insert.exec() ? transaction.commit() : common::failed(insert);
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
        remove.prepare(QStringLiteral("DELETE FROM ScreenStatus WHERE Screen = :screen"));
        remove.bindValue(QStringLiteral(":screen"), key);
        result = remove.exec() ? transaction.commit() : common::failed(remove);
    }
    if (result)
        return true;
    transaction.rollback();
    MsgBox(result.error(), MsgButtons::OK, MsgIcon::Critical);
    return false;
}

} // namespace setup
