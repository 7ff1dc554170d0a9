/*
 * Checks a grid of subject allotment rows before they are saved, and totals the maximum marks
 * taken for rank. Each subject row needs a rank flag and an order that no later row repeats. Every
 * row but an empty last one must be complete. Small helpers prefix target divisions that already
 * hold an allotment with ". " and test whether one academic year follows another.
 */
#include "classes/SubjectAllotmentRules.h"

#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QRegularExpression>

namespace classes {

// A number cell reading 0, or with no leading number, counts as empty, the same as blank text.
bool AllotmentRow::isEmpty() const
{
    return subject.trimmed().isEmpty() && teacher.trimmed().isEmpty()
        && takenForRank.trimmed().isEmpty() && common::LeadingNumber(maximumMark) == 0
        && common::LeadingNumber(maximumAllowed) == 0 && common::LeadingNumber(order) == 0;
}

QString NumberText(const QString &text)
{
    return common::PlainNumber(common::LeadingNumber(text));
}

// A row is skipped only when its mark reads 0 or its rank flag is exactly "No"; a blank flag still
// counts. The running sum is rounded to a whole number at each step.
int RankTotal(const QList<AllotmentRow> &rows)
{
    double total = 0;
    for (const AllotmentRow &row : rows) {
        const QString mark = row.maximumMark.trimmed();
        if (common::LeadingNumber(mark) == 0 || row.takenForRank.trimmed() == QLatin1String("No"))
            continue;
        total = common::RoundWhole(total + common::LeadingNumber(mark));
    }
    return static_cast<int>(total);
}

// Only plain decimal text matches: "+3" and "3.0" match order 3, while "3a", which a
// leading-number read would take as 3, does not.
bool OrderCellMatches(const QString &cell, int order)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString text = cell.trimmed();
    if (!number.match(text).hasMatch())
        return false;
    return text.toDouble() == order;
}

// Returns the first refusal found, with the row and column to point at; the subject-row pass
// covers all rows before the completeness pass begins.
std::optional<AllotmentRefusal> CheckAllotment(const QList<AllotmentRow> &rows)
{
    const int n = rows.size();
    for (int i = 0; i < n; ++i) {
        const AllotmentRow &row = rows.at(i);
        if (!row.isSubjectRow())
            continue;
        if (row.takenForRank.trimmed().isEmpty())
            return AllotmentRefusal { QStringLiteral("Select Rank"), i, colTakenForRank };
        if (common::LeadingNumber(row.order) == 0)
            return AllotmentRefusal { QStringLiteral("Subject Order Should Not Be Empty"), i,
                colSubjectOrder };
        const int order = static_cast<int>(common::RoundWhole(common::LeadingNumber(row.order)));
        // Only later rows are searched, so a repeated order is reported at the second of the two
        // rows.
        for (int j = i + 1; j < n; ++j)
            if (OrderCellMatches(rows.at(j).order, order))
                return AllotmentRefusal { QString::fromLatin1(kSubjectOrderTaken), j,
                    colSubjectOrder };
    }
    for (int i = 0; i < n; ++i) {
        const AllotmentRow &row = rows.at(i);
        // The row left for the next subject is no part of the set while
        // nothing has been entered in it; anything entered there is saved
        // and so must be whole.
        if (i == n - 1 && row.isEmpty())
            continue;
        if (row.subject.trimmed().isEmpty() || row.teacher.trimmed().isEmpty()
            || common::LeadingNumber(row.maximumMark) <= 0
            || common::LeadingNumber(row.maximumAllowed) <= 0
            || row.takenForRank.trimmed().isEmpty())
            return AllotmentRefusal { QStringLiteral("Enter Details Properly"), i, colSubject };
    }
    return std::nullopt;
}

bool IsAllotmentMarked(int storedRows)
{
    return storedRows > 0;
}

QString TargetDivisionText(const QString &divisionName, bool marked)
{
    return marked ? QStringLiteral(". ") + divisionName : divisionName;
}

bool IsMarkedDivisionText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('.'));
}

// True only when fromDate is the day after the current year's end; an invalid end date gives
// false.
bool IsFollowingYear(const QDate &fromDate, const QDate &currentToDate)
{
    return currentToDate.isValid() && fromDate == currentToDate.addDays(1);
}

bool IsSameCombination(const QString &fromYear, const QString &toYear, const QString &fromClass,
    const QString &toClass, int fromDivision, int toDivision)
{
    return fromYear == toYear && fromClass == toClass && fromDivision == toDivision;
}

} // namespace classes
