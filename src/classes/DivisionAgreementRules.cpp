/*
 * Reads the subject allotments of a class's reference division and ticked divisions for one year,
 * and compares each ticked division with the reference. AllotmentsStatement builds the read,
 * AddAllotmentRow groups its rows per division, and CompareSubjects runs CompareWithReference with
 * SameAllotment, then flags differing divisions whose rank counts differ too.
 */
#include "classes/DivisionAgreementRules.h"

#include "common/ExactDecimal.h"
#include "common/modScorelens.h"

#include <QStringList>
#include <QVariant>

namespace classes {

namespace {

// %1 takes the division placeholders and %2 the listed-subjects condition; the sort keeps each
// division's rows in subject order as AddAllotmentRow appends them.
const char kAllotments[]
    = "SELECT DivisionCode, SubjectCode, MaximumMark, MaximumAllowed, TakenForRank "
      "FROM ClassSubjectTeacher WHERE AcademicYearCode = :year AND ClassCode = :class "
      "AND DivisionCode IN (%1) AND %2 ORDER BY DivisionCode, SubjectCode";

// The numbers of rows taken for rank and of the others.
std::pair<qsizetype, qsizetype> rankCounts(const QList<AllottedSubject> &rows)
{
    // Only the exact text "Yes" counts as taken; 5 rows with 3 "Yes" give {3, 2}.
    const qsizetype taken = std::count_if(rows.cbegin(), rows.cend(),
        [](const AllottedSubject &row) { return row.takenForRank == QLatin1String("Yes"); });
    return { taken, rows.size() - taken };
}

} // namespace

std::optional<qint64> ComparedHundredths(const QVariant &stored)
{
    // Null stays apart from zero, so a missing mark never equals a stored 0.
    if (stored.isNull())
        return std::nullopt;
    return common::ToHundredths(stored.toDouble());
}

QString NamedDivisions(const QList<int> &divisions, QVariantMap *values)
{
    QStringList marks;
    for (int i = 0; i < divisions.size(); ++i) {
        // Names run d0, d1, ... in list order and go into the caller's map beside its own keys.
        const QString name = QStringLiteral("d%1").arg(i);
        marks << QLatin1Char(':') + name;
        values->insert(name, divisions.at(i));
    }
    // With no divisions the list becomes IN (NULL), which matches no row instead of being invalid
    // SQL.
    return marks.isEmpty() ? QStringLiteral("NULL") : marks.join(QStringLiteral(", "));
}

QString ListedSubjectsCondition(ListedSubjects listed, const QString &alias)
{
    switch (listed) {
    case ListedSubjects::TakenForRank:
        return alias + QStringLiteral("TakenForRank = 'Yes'");
    case ListedSubjects::TakenOrNot:
        return alias + QStringLiteral("TakenForRank IN ('No', 'Yes')");
    case ListedSubjects::Every:
        break;
    }
    // Every gives a condition true for each row, so it can always stand after AND.
    return QStringLiteral("1 = 1");
}

bool IsListed(ListedSubjects listed, const QString &takenForRank)
{
    switch (listed) {
    case ListedSubjects::TakenForRank:
        return takenForRank == QLatin1String("Yes");
    case ListedSubjects::TakenOrNot:
        return takenForRank == QLatin1String("No") || takenForRank == QLatin1String("Yes");
    case ListedSubjects::Every:
        break;
    }
    return true;
}

bool SameAllotment(const AllottedSubject &a, const AllottedSubject &b)
{
    // Both maxima must be present, so a division with a null mark never agrees, not even with
    // another null.
    return a.subjectCode == b.subjectCode && a.maximumMark && a.maximumMark == b.maximumMark
        && a.maximumAllowed && a.maximumAllowed == b.maximumAllowed
        && a.takenForRank == b.takenForRank;
}

common::Statement AllotmentsStatement(
    int year, int classCode, const QList<int> &divisions, ListedSubjects listed)
{
    QVariantMap values { { QStringLiteral("year"), year }, { QStringLiteral("class"), classCode } };
    const QString in = NamedDivisions(divisions, &values);
    return { QString::fromLatin1(kAllotments).arg(in, ListedSubjectsCondition(listed)), values };
}

void AddAllotmentRow(const common::Rows &row, Allotments *allotments)
{
    (*allotments)[row.value(0).toInt()].append(
        { row.value(1).toInt(), ComparedHundredths(row.value(2)), ComparedHundredths(row.value(3)),
            row.value(4).toString() });
}

std::optional<int> KeptReference(std::optional<int> reference, const QList<int> &ticked)
{
    // Reference 3 with ticked {5, 7} gives 5; nothing ticked gives none.
    if (reference && ticked.contains(*reference))
        return reference;
    if (ticked.isEmpty())
        return std::nullopt;
    return ticked.first();
}

TickCheck CompareSubjects(int reference, const QList<int> &ticked, const Allotments &allotments)
{
    // A division reported as differing is also put in differingInNumber when its taken and
    // not-taken counts differ, e.g. {3, 2} against {2, 3}.
    TickCheck check = CompareWithReference(reference, ticked, allotments, SameAllotment);
    const auto counts = rankCounts(allotments.value(reference));
    for (int division : std::as_const(check.differing))
        if (rankCounts(allotments.value(division)) != counts)
            check.differingInNumber << division;
    return check;
}

std::optional<TickCheck> CheckTickedDivisions(int year, int classCode, int reference,
    const QList<int> &ticked, ListedSubjects listed, common::DbResult *failure)
{
    QList<int> divisions = ticked;
    // The reference is read even when unticked, since the comparison needs its rows.
    if (!divisions.contains(reference))
        divisions.prepend(reference);
    Allotments allotments;
    const common::DbResult read = common::readEach(common::gobjConnection(),
        { AllotmentsStatement(year, classCode, divisions, listed) },
        [&allotments](int, const common::Rows &row) { AddAllotmentRow(row, &allotments); });
    if (!read) {
        // `failure` may be null; the error goes back only when the caller passed one.
        if (failure)
            *failure = read;
        return std::nullopt;
    }
    return CompareSubjects(reference, ticked, allotments);
}

QString SubjectsDifferText()
{
    return QStringLiteral("Selected Division's 'Subjects Taken For Rank' Does Not Match With "
                          "Already Selected Division(s)");
}

QString MaximumMarksDifferText(const QStringList &names)
{
    return QStringLiteral("Subjects' Maximum Mark For ") + names.join(QStringLiteral(", "))
        + QStringLiteral(" Division(s) Does Not Match With The Selected Division(s)");
}

} // namespace classes
