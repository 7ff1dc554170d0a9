#include "students/StudentStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Sql = common;

namespace students {

namespace {

// The stored numbers are compared as the original engine compared text:
// without regard to letter case.
const char kCountNumber[] = "SELECT count(*) FROM StudentMaster "
                            "WHERE upper(OptionalAdmissionNo) = upper(:no) "
                            "AND StudentCode <> :code";
// Only while the number is still the one shown: a number changed on another
// workstation meanwhile is not overwritten unseen.
const char kUpdate[] = "UPDATE StudentMaster SET OptionalAdmissionNo = :no "
                       "WHERE StudentCode = :code AND OptionalAdmissionNo = :shown";
const char kStoredNumber[]
    = "SELECT OptionalAdmissionNo FROM StudentMaster WHERE StudentCode = :code";

} // namespace

OptionalNumberSave SaveOptionalNumbers(const QList<OptionalNumberChange> &changes)
{
    OptionalNumberSave save;
    common::Transaction transaction(gobjConnection());
    if (!transaction.isActive())
        save.result = DbResult::failure(transaction.beginError());
    for (const OptionalNumberChange &change : changes) {
        if (!save.result || save.changedRow >= 0 || save.takenRow >= 0)
            break;
        QSqlQuery taken = Sql::prepared(QString::fromLatin1(kCountNumber),
            { { "no", change.number }, { "code", change.studentCode } });
        if (taken.lastError().isValid() || !taken.next()) {
            save.result = Sql::failed(taken);
            Sql::releaseAfterTransaction(std::move(taken));
            break;
        }
        if (taken.value(0).toInt() > 0) {
            save.takenRow = change.row;
            break;
        }
        QSqlQuery update = Sql::prepared(QString::fromLatin1(kUpdate),
            { { "no", change.number }, { "code", change.studentCode }, { "shown", change.shown } });
        if (update.lastError().isValid()) {
            save.result = Sql::failed(update);
            Sql::releaseAfterTransaction(std::move(update));
            break;
        }
        if (update.numRowsAffected() == 1)
            continue;
        QSqlQuery stored
            = Sql::prepared(QString::fromLatin1(kStoredNumber), { { "code", change.studentCode } });
        if (stored.next()) {
            save.changedRow = change.row;
            save.storedNow = stored.value(0).toString();
        } else {
            // A student deleted meanwhile must not pass as updated.
            save.result = DbResult::failure(QString::fromLatin1(kMasterDataDeleted), true);
        }
    }
    if (save.result && save.changedRow < 0 && save.takenRow < 0)
        save.result = transaction.commit();
    // Otherwise rolled back here: no number changes unless all do.
    return save;
}

} // namespace students
