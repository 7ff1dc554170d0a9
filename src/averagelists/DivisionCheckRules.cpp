#include "averagelists/DivisionCheckRules.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"

#include <QSqlError>
#include <QSqlQuery>

namespace averagelists {

namespace {

const char kAdmissions[] = "SELECT count(StudentCode) FROM StudentClassDivision "
                           "WHERE ClassCode = :class AND DivisionCode = :division "
                           "AND AcademicYearCode = :year";
const char kAllotments[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE ClassCode = :class "
                           "AND DivisionCode = :division AND AcademicYearCode = :year%1";
const char kRankCount[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE ClassCode = :class "
                          "AND DivisionCode = :division AND AcademicYearCode = :year "
                          "AND TakenForRank = :flag";
const char kSubjectsOf[] = "SELECT SubjectCode, MaximumMark, MaximumAllowed, TakenForRank "
                           "FROM ClassSubjectTeacher WHERE ClassCode = :class "
                           "AND DivisionCode = :division AND AcademicYearCode = :year%1 "
                           "ORDER BY SubjectCode";
const char kSameSubject[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE ClassCode = :class "
                            "AND DivisionCode = :division AND AcademicYearCode = :year "
                            "AND TakenForRank = :flag%1 AND SubjectCode = :subject "
                            "AND MaximumMark = :maximum AND MaximumAllowed = :allowed";
const char kOtherDivisions[] = "SELECT DivisionName, DivisionCode FROM ClassDivisionDetails "
                               "WHERE ClassCode = :class AND DivisionCode NOT IN (:reference) "
                               "ORDER BY ";

QString flagFilter(SubjectDisplay display)
{
    switch (display) {
    case SubjectDisplay::RankOnly:
        return QStringLiteral(" AND TakenForRank = 'Yes'");
    case SubjectDisplay::All:
        return QStringLiteral(" AND (TakenForRank = 'Yes' OR TakenForRank = 'No')");
    case SubjectDisplay::None:
        break;
    }
    return QString();
}

std::optional<int> count(const QString &sql, const QVariantMap &values, QString *error)
{
    DbResult failure;
    const std::optional<int> n = common::countRows(sql, values, &failure);
    if (!n && error)
        *error = failure.error();
    return n;
}

struct AllotmentRow
{
    int subject = 0;
    double maximum = 0;
    double allowed = 0;
    QString flag;
};

std::optional<QList<AllotmentRow>> subjectsOf(
    int classCode, int division, int year, SubjectDisplay display, QString *error)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(kSubjectsOf).arg(flagFilter(display)),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), division },
            { QStringLiteral("year"), year } });
    if (query.lastError().isValid()) {
        if (error)
            *error = common::engineMessage(query.lastError());
        return std::nullopt;
    }
    QList<AllotmentRow> rows;
    while (query.next())
        rows.append({ query.value(0).toInt(), query.value(1).toDouble(), query.value(2).toDouble(),
            query.value(3).toString() });
    return rows;
}

// Whether the division holds every one of the rows, each with the same
// maximum mark, allowed maximum and flag.
std::optional<bool> holdsAll(int classCode, int division, int year, SubjectDisplay display,
    const QList<AllotmentRow> &rows, QString *error)
{
    bool all = true;
    for (const AllotmentRow &row : rows) {
        const std::optional<int> n
            = count(QString::fromLatin1(kSameSubject).arg(flagFilter(display)),
                { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), division },
                    { QStringLiteral("year"), year }, { QStringLiteral("flag"), row.flag },
                    { QStringLiteral("subject"), row.subject },
                    { QStringLiteral("maximum"), row.maximum },
                    { QStringLiteral("allowed"), row.allowed } },
                error);
        if (!n)
            return std::nullopt;
        if (*n == 0)
            all = false;
    }
    return all;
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
    return *n > 0;
}

std::optional<bool> CompareTakenForRankCounts(
    int classCode, int first, int second, int year, QString *error)
{
    int counts[2][2] = {};
    const int divisions[2] = { first, second };
    for (int d = 0; d < 2; ++d) {
        for (int f = 0; f < 2; ++f) {
            const std::optional<int> n = count(QString::fromLatin1(kRankCount),
                { { QStringLiteral("class"), classCode },
                    { QStringLiteral("division"), divisions[d] }, { QStringLiteral("year"), year },
                    { QStringLiteral("flag"),
                        f == 0 ? QStringLiteral("Yes") : QStringLiteral("No") } },
                error);
            if (!n)
                return std::nullopt;
            counts[d][f] = *n;
        }
    }
    return counts[0][0] != counts[1][0] || counts[0][1] != counts[1][1];
}

std::optional<BaseCheck> CheckAgainstBase(int classCode, int year, int base,
    const QList<int> &ticked, SubjectDisplay display, QString *error)
{
    for (int division : ticked) {
        if (division == base)
            continue;
        const std::optional<bool> differ
            = CompareTakenForRankCounts(classCode, base, division, year, error);
        if (!differ)
            return std::nullopt;
        if (*differ)
            return BaseCheck { BaseCheck::CountsDiffer, division };
    }

    const std::optional<QList<AllotmentRow>> rows
        = subjectsOf(classCode, base, year, display, error);
    if (!rows)
        return std::nullopt;
    if (rows->isEmpty())
        return BaseCheck { BaseCheck::BaseHasNoSubjects, 0 };

    for (int division : ticked) {
        if (division == base)
            continue;
        const std::optional<bool> same = holdsAll(classCode, division, year, display, *rows, error);
        if (!same)
            return std::nullopt;
        if (!*same)
            return BaseCheck { BaseCheck::SubjectsDiffer, division };
    }
    return BaseCheck {};
}

std::optional<QList<DivisionName>> DivisionsDifferingFrom(
    int classCode, int year, int reference, SubjectDisplay display, QString *error)
{
    QSqlQuery others = common::prepared(QString::fromLatin1(kOtherDivisions)
            + common::dialect::nameOrder(QStringLiteral("DivisionName")),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("reference"), reference } });
    if (others.lastError().isValid()) {
        if (error)
            *error = common::engineMessage(others.lastError());
        return std::nullopt;
    }
    QList<DivisionName> divisions;
    while (others.next())
        divisions.append({ others.value(1).toInt(), others.value(0).toString() });

    const std::optional<QList<AllotmentRow>> rows
        = subjectsOf(classCode, reference, year, display, error);
    if (!rows)
        return std::nullopt;

    QList<DivisionName> differing;
    for (const DivisionName &division : divisions) {
        // The flag of each row is compared as it stands, whatever the display.
        const std::optional<bool> same
            = holdsAll(classCode, division.code, year, SubjectDisplay::None, *rows, error);
        if (!same)
            return std::nullopt;
        bool differs = !*same;
        if (!differs) {
            const std::optional<bool> counts
                = CompareTakenForRankCounts(classCode, reference, division.code, year, error);
            if (!counts)
                return std::nullopt;
            differs = *counts;
        }
        if (differs)
            differing.append(division);
    }
    return differing;
}

} // namespace averagelists
