/*
 * Applies the rules of the mark entry and grade band screens to plain grid rows, with no widgets.
 * Mark rows feed MarkAverage, TypedMarkRefusal and CheckMarkSet. Band rows feed
 * TotalAverageConflict and GradeTaken while a cell is typed, and CheckGradeBands before a save.
 * The total comparisons leave out a trailing empty entry row through isEntryRow. The copy helpers
 * mark and recognise divisions that already hold bands, and test whether a year follows the
 * current one.
 */
#include "marks/MarkRules.h"

#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QDate>

#include <cmath>

namespace marks {

namespace {

const char kTotalAverageExists[] = "'Total Average' Already Exists";
const char kTotalAverageOrder[]
    = "'Total Average' Should Be Entered From Highest Average To 0(Zero)";

// The empty row left at the end of the grid for the next band is no band:
// its blank total would read as 0. Once Delete Row has removed it, the last
// row is a band like any other and is compared.
bool isEntryRow(const QList<BandRow> &rows, int i)
{
    const BandRow &row = rows.at(i);
    // Only the last row counts, and only while all three cells are blank.
    return i == rows.size() - 1 && common::IsBlank(row.totalAverage)
        && common::IsBlank(row.subjectAverage) && common::IsBlank(row.grade);
}

} // namespace

bool IsAbsent(const QString &presence)
{
    // Any presence text beginning with a capital A counts as absent.
    return presence.startsWith(QLatin1Char('A'));
}

QString MarkAverage(
    const QList<MarkRow> &rows, bool bySubject, double maximumAllowed, double maximumMark)
{
    // In hundredths throughout: a binary quotient such as 435 / 800 lands a
    // hair below 54.375 and would round the wrong way.
    qint64 counted = 0;
    qint64 marks = 0;
    qint64 maximums = 0;
    for (const MarkRow &row : rows) {
        // An absent row adds neither its mark nor its maximum, and is not counted.
        if (IsAbsent(row.presence))
            continue;
        ++counted;
        marks += common::ToHundredths(common::LeadingNumber(row.mark));
        maximums += common::ToHundredths(row.maximumMark);
    }
    qint64 whole = maximums;
    if (bySubject) {
        // A subject without a maximum mark has no percentage to show.
        if (counted == 0 || maximumAllowed == 0 || common::ToHundredths(maximumMark) == 0)
            return QString();
        // For example, 3 present students and a subject maximum of 50 give a whole of 150.
        whole = counted * common::ToHundredths(maximumMark);
    }
    if (marks == 0 || whole == 0)
        return QString();
    // For example, marks 435 over maximums 800 give 43500 * 10000 / 80000 = 5437.5 hundredths of a
    // percent, which rounds half to even to 5438, shown as 54.38.
    return common::PlainText(common::DivideRounded(marks * 10000, whole, common::HalfRule::ToEven));
}

std::optional<QString> TypedMarkRefusal(
    double mark, const QString &presence, double maximum, const QString &maximumText)
{
    // A mark of zero or below is never refused, even in an absent row.
    if (mark <= 0)
        return std::nullopt;
    if (IsAbsent(presence))
        return QString::fromLatin1(kAbsentMark);
    if (maximum < mark)
        return QStringLiteral("Entered Mark Should Not Exceed Maximum Allowed Mark : ")
            + maximumText;
    return std::nullopt;
}

std::optional<GridRefusal> CheckMarkSet(const QList<MarkRow> &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        const MarkRow &row = rows.at(r);
        // All rows are searched for a mark given to an absent student before any row's missing
        // choice is reported, so this refusal comes first.
        if (!common::IsBlank(row.name) && common::LeadingNumber(row.mark) != 0
            && IsAbsent(row.presence))
            return GridRefusal { QString::fromLatin1(kAbsentMark), r, 2 };
    }
    for (int r = 0; r < rows.size(); ++r) {
        const MarkRow &row = rows.at(r);
        if (common::IsBlank(row.name))
            continue;
        if (common::IsBlank(row.presence))
            return GridRefusal { QString::fromLatin1(kSelectPresence), r, 3 };
        if (common::IsBlank(row.mark))
            return GridRefusal { QStringLiteral("Enter Mark"), r, 2 };
    }
    return std::nullopt;
}

QString TotalAverageConflict(const QList<BandRow> &rows, int current, double value)
{
    for (int i = 0; i < rows.size(); ++i)
        if (i != current && !isEntryRow(rows, i)
            && common::LeadingNumber(rows.at(i).totalAverage) == value)
            return QString::fromLatin1(kTotalAverageExists);
    // Only the row directly above is compared; row 0 has none.
    if (rows.size() >= 2 && current > 0 && current < rows.size()
        && common::LeadingNumber(rows.at(current - 1).totalAverage) < value)
        return QString::fromLatin1(kTotalAverageOrder);
    return QString();
}

bool GradeTaken(const QList<BandRow> &rows, int current, const QString &grade)
{
    // The entry row is not skipped; its blank grade can only match another blank grade.
    for (int i = 0; i < rows.size(); ++i)
        if (i != current && kGradesApart.same(rows.at(i).grade, grade))
            return true;
    return false;
}

std::optional<GridRefusal> CheckGradeBands(const QList<BandRow> &rows)
{
    const int n = int(rows.size());
    for (int i = 0; i < n; ++i) {
        if (common::IsBlank(rows.at(i).totalAverage))
            continue;
        if (common::IsBlank(rows.at(i).grade))
            return GridRefusal { QString::fromLatin1(kGradeRequired.refusal), i, 3 };
        // The duplicate is reported at the later row.
        for (int j = i + 1; j < n; ++j)
            if (!common::IsBlank(rows.at(j).totalAverage)
                && kGradesApart.same(rows.at(j).grade, rows.at(i).grade))
                return GridRefusal { QString::fromLatin1(kGradesApart.refusal), j, 3 };
    }
    for (int i = 0; i < n; ++i) {
        if (common::IsBlank(rows.at(i).totalAverage))
            continue;
        // For example, a row holding "60.5" truncates to 60, so a later row of 60 is refused at
        // that later row.
        const double total = std::trunc(common::LeadingNumber(rows.at(i).totalAverage));
        for (int j = i + 1; j < n; ++j)
            if (!isEntryRow(rows, j) && common::LeadingNumber(rows.at(j).totalAverage) == total)
                return GridRefusal { QString::fromLatin1(kTotalAverageExists), j, 1 };
    }
    for (int i = 1; i < n; ++i) {
        if (common::IsBlank(rows.at(i).totalAverage))
            continue;
        // A blank row above reads as 0, so any positive total after it is refused; for example, 70
        // above 75.4 (truncated to 75) is refused at row 1.
        if (common::LeadingNumber(rows.at(i - 1).totalAverage)
            < std::trunc(common::LeadingNumber(rows.at(i).totalAverage)))
            return GridRefusal { QString::fromLatin1(kTotalAverageOrder), i, 1 };
    }
    bool hasBand = false;
    bool needsZeroBand = false;
    bool hasZeroBand = false;
    for (const BandRow &row : rows) {
        hasBand = hasBand || !common::IsBlank(row.totalAverage);
        const bool graded = !common::IsBlank(row.grade);
        if (common::LeadingNumber(row.totalAverage) != 0
            && common::LeadingNumber(row.subjectAverage) != 0 && graded)
            needsZeroBand = true;
        // For example, (60, 50, A) needs a row like (0, 0, B); a blank total does not count as
        // that zero band.
        if (!common::IsBlank(row.totalAverage) && common::LeadingNumber(row.totalAverage) == 0
            && common::LeadingNumber(row.subjectAverage) == 0 && graded)
            hasZeroBand = true;
    }
    // A setup without a single band would save nothing, or, in Edit, delete
    // the stored setup under the right to change it.
    if (!hasBand || (needsZeroBand && !hasZeroBand))
        return GridRefusal { QStringLiteral("Enter Values Properly, Refer Notes Given Below"), -1,
            -1 };
    return std::nullopt;
}

QString TargetDivisionText(const QString &divisionName, bool hasBands)
{
    return hasBands ? QStringLiteral("# ") + divisionName : divisionName;
}

bool IsMarkedDivisionText(const QString &text)
{
    // Leading spaces are trimmed first, so a padded "# " entry still counts as marked.
    return text.trimmed().startsWith(QLatin1Char('#'));
}

bool IsFollowingYear(const QDate &fromDate, const QDate &currentToDate)
{
    // An invalid last day means no current year, so nothing follows it; a year ending 31 March is
    // followed by one starting 1 April.
    return currentToDate.isValid() && fromDate == currentToDate.addDays(1);
}

} // namespace marks
