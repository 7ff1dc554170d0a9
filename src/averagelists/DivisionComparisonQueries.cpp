/*
 * Lists the other divisions of a class whose subject allotment differs from that of a reference
 * division. It first reads the class's divisions other than the reference, in name order. Their
 * codes then go to classes::CheckTickedDivisions, and only the divisions that check reports as
 * differing are kept.
 */
#include "averagelists/DivisionComparisonQueries.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace averagelists {

namespace {

const char kOtherDivisions[] = "SELECT DivisionName, DivisionCode FROM ClassDivisionDetails "
                               "WHERE ClassCode = :class AND DivisionCode NOT IN (:reference) "
                               "ORDER BY ";

} // namespace

std::optional<QList<DivisionName>> DivisionsDifferingFrom(
    int classCode, int year, int reference, SubjectDisplay display, QString *error)
{
    // The reference is excluded in the query, so it is never compared with itself.
    QSqlQuery others = common::prepared(QString::fromLatin1(kOtherDivisions)
            + common::dialect::nameOrder(QStringLiteral("DivisionName")),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("reference"), reference } });
    QList<DivisionName> divisions;
    QList<int> codes;
    const common::DbResult read = common::readRows(others, [&] {
        divisions.append({ others.value(1).toInt(), others.value(0).toString() });
        codes << divisions.last().code;
    });
    // A read failure sets `error` through common::succeeded and skips the check.
    if (!common::succeeded(read, error))
        return std::nullopt;

    common::DbResult failure;
    const std::optional<classes::TickCheck> check
        = classes::CheckTickedDivisions(year, classCode, reference, codes, display, &failure);
    if (!check) {
        if (error)
            *error = failure.error();
        return std::nullopt;
    }
    QList<DivisionName> differing;
    // The check's result only picks rows; the order stays that of the names.
    for (const DivisionName &division : divisions)
        if (check->differing.contains(division.code))
            differing.append(division);
    return differing;
}

} // namespace averagelists
