#include "classes/SubjectAllotmentRules.h"

#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QRegularExpression>

namespace classes {

QString NumberText(const QString &text)
{
    return PlainNumber(LeadingNumber(text));
}

int RankTotal(const QList<AllotmentRow> &rows)
{
    double total = 0;
    for (const AllotmentRow &row : rows) {
        const QString mark = row.maximumMark.trimmed();
        if (LeadingNumber(mark) == 0 || row.takenForRank.trimmed() == QLatin1String("No"))
            continue;
        total = common::RoundWhole(total + LeadingNumber(mark));
    }
    return static_cast<int>(total);
}

bool OrderCellMatches(const QString &cell, int order)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString text = cell.trimmed();
    if (!number.match(text).hasMatch())
        return false;
    return text.toDouble() == order;
}

std::optional<AllotmentRefusal> CheckAllotment(const QList<AllotmentRow> &rows)
{
    const int n = rows.size();
    for (int i = 0; i < n; ++i) {
        const AllotmentRow &row = rows.at(i);
        if (!row.isSubjectRow())
            continue;
        if (row.takenForRank.trimmed().isEmpty())
            return AllotmentRefusal { QStringLiteral("Select Rank"), i, colTakenForRank };
        if (LeadingNumber(row.order) == 0)
            return AllotmentRefusal { QStringLiteral("Subject Order Should Not Be Empty"), i,
                colSubjectOrder };
        const int order = static_cast<int>(common::RoundWhole(LeadingNumber(row.order)));
        // The last row is where the next subject goes; it is not compared.
        for (int j = i + 1; j < n - 1; ++j)
            if (OrderCellMatches(rows.at(j).order, order))
                return AllotmentRefusal { QStringLiteral("Subject Order Already Exists"), j,
                    colSubjectOrder };
    }
    for (int i = 0; i < n - 1; ++i) {
        const AllotmentRow &row = rows.at(i);
        if (row.subject.trimmed().isEmpty() || row.teacher.trimmed().isEmpty()
            || LeadingNumber(row.maximumMark) <= 0 || LeadingNumber(row.maximumAllowed) <= 0
            || row.takenForRank.trimmed().isEmpty())
            return AllotmentRefusal { QStringLiteral("Enter Details Properly"), i, colSubject };
    }
    return std::nullopt;
}

bool IsAllotmentMarked(int storedRows)
{
    return storedRows > 1;
}

QString TargetDivisionText(const QString &divisionName, bool marked)
{
    return marked ? QStringLiteral(". ") + divisionName : divisionName;
}

bool IsMarkedDivisionText(const QString &text)
{
    return text.trimmed().startsWith(QLatin1Char('.'));
}

bool IsFollowingYear(
    int yearFrom, const QDate &fromDate, int currentYearTo, const QDate &currentToDate)
{
    return yearFrom == currentYearTo && currentToDate.isValid()
        && fromDate == currentToDate.addDays(1);
}

bool IsSameCombination(const QString &fromYear, const QString &toYear, const QString &fromClass,
    const QString &toClass, int fromDivision, int toDivision)
{
    return fromYear == toYear && fromClass == toClass && fromDivision == toDivision;
}

} // namespace classes
