/*
 * Prepares the class and division pick-list statements through common::prepared. The class
 * statement is fixed text, while the division statement gets its ORDER BY column from the
 * DivisionOrder the caller chooses.
 */
#include "classes/ClassDivisionQueries.h"

#include "common/Dialect.h"
#include "common/Sql.h"

namespace classes {

namespace {

const char kClasses[] = "SELECT ClassCode, ClassName FROM ClassDivisionMaster "
                        "WHERE ClassCode > 0 ORDER BY ClassOrder, ClassCode";
// The text stops right after ORDER BY, so the column or expression that divisionOrder returns
// completes the statement.
const char kDivisions[] = "SELECT DivisionCode, DivisionName FROM ClassDivisionDetails "
                          "WHERE ClassCode = :class ORDER BY ";

QString divisionOrder(DivisionOrder order)
{
    switch (order) {
    case DivisionOrder::Code:
        return QStringLiteral("DivisionCode");
    case DivisionOrder::Name:
        return common::dialect::nameOrder(QStringLiteral("DivisionName"));
    case DivisionOrder::EngineName:
        return QStringLiteral("DivisionName");
    }
    // Reached only for a value outside the three listed ones, which then falls back to code order.
    return QStringLiteral("DivisionCode");
}

} // namespace

QSqlQuery ClassList()
{
    return common::prepared(QString::fromLatin1(kClasses));
}

QSqlQuery DivisionList(int classCode, DivisionOrder order)
{
    return common::prepared(QString::fromLatin1(kDivisions) + divisionOrder(order),
        { { QStringLiteral("class"), classCode } });
}

} // namespace classes
