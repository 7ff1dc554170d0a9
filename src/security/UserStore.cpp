/*
 * Holds the SQL texts the user master screen runs against UserMaster, and reads which forms a user
 * may open.
 */
#include "security/UserStore.h"

#include "common/Dialect.h"
#include "common/modScorelens.h"

namespace security {

// %1 and %2 are filled in by the caller. UserCode > 0 keeps codes 0 and below out of the list.
const char kUserList[] = "SELECT UserName AS \"User Name\", UserCode FROM UserMaster "
                         "WHERE %1 AND UserCode > 0 "
                         "ORDER BY %2";
// Only the stored name is upper-cased, so :name must be bound in upper case to match. :code leaves
// the row being edited out of the count.
const char kUserDuplicate[] = "SELECT count(*) FROM UserMaster "
                              "WHERE upper(UserName) = :name AND UserCode <> :code";
const char kUserInsert[] = "INSERT INTO UserMaster (UserCode, UserName, EntryUserCode) "
                           "VALUES (:code, :name, :user)";
// The user who added a name stays its stamp: an edit changes the name only.
const char kUserUpdate[] = "UPDATE UserMaster SET UserName = :name WHERE UserCode = :code";
const char kUserDelete[] = "DELETE FROM UserMaster WHERE UserCode = :code";

QSqlQuery ReadOpenedForms(int userCode)
{
    QSqlQuery query(common::gobjConnection());
    common::dialect::readOnce(query);
    query.prepare(QStringLiteral("SELECT FormName FROM UserPrivilegeDetails "
                                 "WHERE UserCode = :user AND ButtonName = 'D'"));
    query.bindValue(QStringLiteral(":user"), userCode);
    // The result of exec is not checked here. The caller finds either the rows or the engine error
    // on the returned query.
    query.exec();
    return query;
}

} // namespace security
