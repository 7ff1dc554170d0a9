/*
 * Answers the division checks from count queries on the placement and allotment tables.
 * NoStudentsAdmitted and HasSubjectTeacher each count rows for one class, division and year.
 * DivisionsDifferingFrom reads the class's other divisions and hands their codes to
 * classes::CheckTickedDivisions against the reference, then keeps those it reports as differing. A
 * database failure turns into nullopt, with the failure's text in `error`.
 */
#include "averagelists/DivisionCheckRules.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace averagelists {

namespace {

// count(StudentCode) counts only rows whose StudentCode is not null.
const char kAdmissions[] = "SELECT count(StudentCode) FROM StudentClassDivision "
                           "WHERE ClassCode = :class AND DivisionCode = :division "
                           "AND AcademicYearCode = :year";
// %1 takes the taken-for-rank filter, so only allotment rows the display admits are counted.
const char kAllotments[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE ClassCode = :class "
                           "AND DivisionCode = :division AND AcademicYearCode = :year%1";
// The single bound value makes NOT IN act as "not the reference". The ORDER BY is completed with
// the dialect's name ordering.
const char kOtherDivisions[] = "SELECT DivisionName, DivisionCode FROM ClassDivisionDetails "
                               "WHERE ClassCode = :class AND DivisionCode NOT IN (:reference) "
                               "ORDER BY ";

QString flagFilter(SubjectDisplay display)
{
    return QStringLiteral(" AND ") + classes::ListedSubjectsCondition(display);
}

// Copies the failure text into `error` only when the count fails and `error` is given. The
// optional is passed on unchanged.
std::optional<int> count(const QString &sql, const QVariantMap &values, QString *error)
{
    common::DbResult failure;
    const std::optional<int> n = common::countRows(sql, values, &failure);
    if (!n && error)
        *error = failure.error();
    return n;
}

} // namespace

std::optional<bool> NoStudentsAdmitted(int classCode, int division, int year, QString *error)
{
    const std::optional<int> n = count(QString::fromLatin1(kAdmissions),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), division },
            { QStringLiteral("year"), year } },
        error);
    if (!n)
        return std::nullopt;
    // Zero placement rows means no students are admitted.
    return *n <= 0;
}

std::optional<bool> HasSubjectTeacher(
    int classCode, int division, int year, SubjectDisplay display, QString *error)
{
    const std::optional<int> n = count(QString::fromLatin1(kAllotments).arg(flagFilter(display)),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), division },
            { QStringLiteral("year"), year } },
        error);
    if (!n)
        return std::nullopt;
    // A single admitted allotment row is enough.
    return *n > 0;
}

std::optional<QList<DivisionName>> DivisionsDifferingFrom(
    int classCode, int year, int reference, SubjectDisplay display, QString *error)
{
    QSqlQuery others = common::prepared(QString::fromLatin1(kOtherDivisions)
            + common::dialect::nameOrder(QStringLiteral("DivisionName")),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("reference"), reference } });
    QList<DivisionName> divisions;
    QList<int> codes;
    // The codes are collected in the same order as the names, so the check sees the divisions in
    // name order.
    const common::DbResult read = common::readRows(others, [&] {
        divisions.append({ others.value(1).toInt(), others.value(0).toString() });
        codes << divisions.last().code;
    });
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
    // Walking `divisions` rather than `check->differing` keeps the result in name order.
    for (const DivisionName &division : divisions)
        if (check->differing.contains(division.code))
            differing.append(division);
    return differing;
}

} // namespace averagelists
