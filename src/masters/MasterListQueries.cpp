/*
 * Builds the pick lists for states, cities, blood groups and exams by appending an ordering to
 * fixed SQL text and preparing it through common::prepared. The three name-sorted lists take their
 * ordering expression from common::dialect::nameOrder, so how names sort depends on that helper,
 * while exams sort by their stored ExamOrder column.
 */
#include "masters/MasterListQueries.h"

#include "common/Dialect.h"
#include "common/Sql.h"

namespace masters {

namespace {

// Each text ends in "ORDER BY " with its trailing space, so the column expression returned by
// nameOrder can be appended directly.
const char kStates[] = "SELECT StateCode, StateName FROM StateMaster WHERE StateCode > 0 "
                       "ORDER BY ";
const char kCities[] = "SELECT CityCode, CityName FROM CityMaster "
                       "WHERE CityCode > 0 AND StateCode = :state ORDER BY ";
const char kBloodGroups[] = "SELECT BloodGroupCode, BloodGroupName FROM BloodGroupMaster "
                            "WHERE BloodGroupCode > 0 ORDER BY ";
const char kExams[] = "SELECT ExamCode, ExamName FROM ExamMaster ORDER BY ExamOrder";

} // namespace

QSqlQuery StateList()
{
    return common::prepared(
        QString::fromLatin1(kStates) + common::dialect::nameOrder(QStringLiteral("StateName")));
}

QSqlQuery CityList(int stateCode)
{
    // The state code is bound as the named parameter :state rather than joined into the text.
    return common::prepared(
        QString::fromLatin1(kCities) + common::dialect::nameOrder(QStringLiteral("CityName")),
        { { QStringLiteral("state"), stateCode } });
}

QSqlQuery BloodGroupList()
{
    return common::prepared(QString::fromLatin1(kBloodGroups)
        + common::dialect::nameOrder(QStringLiteral("BloodGroupName")));
}

QSqlQuery ExamList()
{
    return common::prepared(QString::fromLatin1(kExams));
}

} // namespace masters
