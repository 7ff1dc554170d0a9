/*
 * Computes a class rank list from students, subject rows, a mark lookup and grade bands.
 * CalculateRank first derives the subject columns and the maximum mark of the rank subjects. It
 * then fills mark cells, totals and the average for each named student, while blank-named rows get
 * empty cells. Ranks are assigned only after every row is totalled, and minimum marks and grades
 * come last because they read the finished cells and average. ToResultRow and ShowStoredMark
 * convert to and from a stored form in which failed marks carry a "Fail" prefix, and
 * SummariseGrades counts grades, strength and absentees over shown rows.
 */
#include "ranklist/RankCalculation.h"

#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <algorithm>
#include <map>

namespace ranklist {

namespace {

const char kFailPrefix[] = "Fail";

} // namespace

bool RankRow::hasFailedMark() const
{
    return std::any_of(marks.cbegin(), marks.cend(),
        [](const MarkCell &c) { return c.state == CellState::Failed; });
}

bool RankRow::absentForRank() const
{
    return std::any_of(marks.cbegin(), marks.cend(), [](const MarkCell &c) {
        // fillMarks stores an absence in a rank subject as "A" with state Failed, so this
        // separates absence from a low mark.
        return c.state == CellState::Failed && c.text.trimmed() == QLatin1String("A");
    });
}

QList<SubjectColumn> SubjectColumns(const QList<SubjectRow> &rows, double *rankMaximum)
{
    QList<SubjectColumn> columns;
    double maximum = 0;
    for (const SubjectRow &row : rows) {
        // Subject rows may repeat a code; only the first row for each code makes a column and adds
        // to the maximum. A value other than Yes or No leaves the column taken for rank but adds
        // nothing to the maximum.
        const bool placed = std::any_of(columns.cbegin(), columns.cend(),
            [&](const SubjectColumn &c) { return c.subjectCode == row.subjectCode; });
        if (placed)
            continue;
        SubjectColumn column;
        column.subjectCode = row.subjectCode;
        column.shortName = row.shortName;
        column.notForRank = row.takenForRank == QLatin1String("No");
        if (row.takenForRank == QLatin1String("Yes"))
            maximum += row.maximumMark;
        columns.append(column);
    }
    if (rankMaximum)
        *rankMaximum = maximum;
    return columns;
}

bool FailsMark(long mark, const QList<GradeBand> &bands)
{
    // The first two bands of the first division: the lowest band and the one
    // above it, whose total average is the pass mark.
    const double lowest = bands.size() > 0 ? bands.at(0).totalAverage : 0;
    const double pass = bands.size() > 1 ? bands.at(1).totalAverage : 0;
    // With bands at 0 and 35, a mark of 0 or 34 fails and 35 passes. With fewer than two bands the
    // pass mark is 0.
    return double(mark) == lowest || double(mark) < pass;
}

QString MarkText(double mark, const RankOptions &options)
{
    return common::FormatMark(mark, options.fractionMarks, options.roundedMarks);
}

QString TotalText(double total, const RankOptions &options)
{
    if (options.fractionMarks)
        return common::FormatMark(total, true, options.roundedMarks);
    return PlainNumber(total);
}

QString AverageText(double average, const RankOptions &options)
{
    if (options.fractionMarks)
        return common::FormatMark(average, true, options.roundedMarks);
    // No Round step here: the display format alone writes the average.
    return common::FormatFixed(average, 2);
}

namespace {

void fillMarks(RankRow &row, const QList<SubjectColumn> &subjects, const MarkLookup &marks,
    const QList<GradeBand> &bands, const RankOptions &options)
{
    for (const SubjectColumn &subject : subjects) {
        MarkCell cell;
        const std::optional<Mark> found
            = marks ? marks(row.student, subject.subjectCode) : std::nullopt;
        if (found) {
            if (!found->present) {
                cell.text = QStringLiteral("A");
                cell.state = CellState::Failed;
            } else {
                cell.text = MarkText(found->mark, options);
            }
            // A subject not taken for rank never shows as failed, even when absent or below the
            // pass mark.
            if (subject.notForRank)
                cell.state = CellState::NotForRank;
            else if (FailsMark(long(common::RoundWhole(found->mark)), bands))
                cell.state = CellState::Failed;
        }
        row.marks.append(cell);
    }
}

void fillTotals(RankRow &row, double rankMaximum, const RankOptions &options)
{
    double total = 0;
    double rankTotal = 0;
    int count = 0;
    for (const MarkCell &cell : row.marks) {
        // Totals are read back from the cell text, so they add marks as displayed. A cell whose
        // text gives no positive number adds nothing and is not counted.
        const double value = LeadingNumber(cell.text);
        if (value <= 0)
            continue;
        total += value;
        if (cell.state != CellState::NotForRank)
            rankTotal += value;
        ++count;
    }
    // A row with no positive mark keeps its total, rank total and average empty.
    if (count == 0)
        return;
    row.total = TotalText(total, options);
    row.rankTotal = TotalText(rankTotal, options);
    // Without any subject taken for rank there is nothing to take a
    // percentage of.
    const double average = rankMaximum > 0 ? rankTotal / rankMaximum * 100 : 0;
    row.average = AverageText(average, options);
}

void fillRanks(QList<RankRow> &rows, bool skipping)
{
    // Ties are found on the ranking value as shown, after its rounding. Each
    // row's value is read once: a class of a few hundred students has nearly
    // as many distinct values as rows.
    std::map<double, QList<int>, std::greater<double>> tied;
    for (int i = 0; i < rows.size(); ++i) {
        const double value = LeadingNumber(rows.at(i).rankTotal);
        if (value != 0 && !rows.at(i).hasFailedMark())
            tied[value].append(i);
    }
    int rank = 1;
    for (const auto &group : tied) {
        for (int i : group.second)
            rows[i].rank = QString::number(rank);
        const int ranked = int(group.second.size());
        // With skipping, two rows tied at rank 1 make the next rank 3; without skipping it is 2. A
        // group of one always advances the rank by 1.
        rank += (skipping && ranked >= 2) ? ranked : 1;
    }
}

void fillMinMarksAndGrade(
    RankRow &row, const QList<SubjectColumn> &subjects, const QList<GradeBand> &bands)
{
    std::optional<double> lowest;
    for (int i = 0; i < subjects.size(); ++i) {
        const MarkCell &cell = row.marks.at(i);
        const QString text = cell.text.trimmed();
        // Not-for-rank cells, blanks and absences are left out of the lowest mark, and a row with
        // none of these left keeps 0.
        if (cell.state == CellState::NotForRank || text.isEmpty() || text == QLatin1String("A"))
            continue;
        const double value = LeadingNumber(text);
        if (!lowest || value < *lowest)
            lowest = value;
    }
    const double minMarks = lowest.value_or(0);
    row.minMarks = PlainNumber(minMarks);

    // The bands run by ascending subject average: the last one met wins.
    const double average = LeadingNumber(row.average);
    for (const GradeBand &band : bands) {
        // Only bands of the student's division count, and both the average and the lowest mark
        // must reach the band.
        if (band.divisionCode == row.student.divisionCode && band.totalAverage <= average
            && band.subjectAverage <= minMarks)
            row.grade = band.grade.trimmed();
    }
}

} // namespace

RankList CalculateRank(const QList<Student> &students, const QList<SubjectRow> &subjects,
    const MarkLookup &marks, const QList<GradeBand> &bands, const RankOptions &options)
{
    RankList list;
    list.subjects = SubjectColumns(subjects, &list.rankMaximum);
    for (const Student &student : students) {
        RankRow row;
        row.student = student;
        // A row without a name still gets one empty cell per column, but it is given no minimum
        // mark or grade.
        if (!student.studentName.trimmed().isEmpty())
            fillMarks(row, list.subjects, marks, bands, options);
        else
            row.marks = QList<MarkCell>(list.subjects.size());
        fillTotals(row, list.rankMaximum, options);
        list.rows.append(row);
    }
    fillRanks(list.rows, options.rankSkipping);
    for (RankRow &row : list.rows)
        if (!row.student.studentName.trimmed().isEmpty())
            fillMinMarksAndGrade(row, list.subjects, bands);
    return list;
}

ResultRow ToResultRow(const RankRow &row)
{
    ResultRow result;
    result.studentName = row.student.studentName.trimmed();
    result.admissionNo = row.student.admissionNo;
    result.className = row.student.className.trimmed();
    result.divisionName = row.student.divisionName.trimmed();
    result.divisionCode = row.student.divisionCode;
    for (const MarkCell &cell : row.marks) {
        const QString text = cell.text.trimmed();
        result.subjectValues.append(
            cell.state == CellState::Failed ? QString::fromLatin1(kFailPrefix) + text : text);
    }
    result.total = LeadingNumber(row.total);
    result.average = LeadingNumber(row.average);
    result.rank = row.rank.trimmed().isEmpty() ? kUnranked : qint64(LeadingNumber(row.rank));
    // The grade is a single space for an absent student; SummariseGrades trims it to empty and
    // counts the row as an absentee.
    result.grade = row.absentForRank() ? QStringLiteral(" ") : row.grade.trimmed();
    result.rankTotal = LeadingNumber(row.rankTotal);
    result.studentCode = row.student.studentCode;
    return result;
}

ShownMark ShowStoredMark(const QString &stored)
{
    ShownMark shown;
    // The reverse of ToResultRow: it strips the four-letter prefix, marks the mark failed, and
    // marks it absent when what remains is "A".
    if (stored.left(4) == QLatin1String(kFailPrefix)) {
        shown.failed = true;
        shown.text = stored.mid(4);
        shown.absent = shown.text.trimmed() == QLatin1String("A");
    } else {
        shown.text = stored;
    }
    return shown;
}

GradeSummary SummariseGrades(const QList<ShownRow> &rows, const QStringList &grades)
{
    GradeSummary summary;
    for (const QString &grade : grades) {
        int count = 0;
        for (const ShownRow &row : rows) {
            const QString g = row.grade.trimmed();
            // A row counts toward a grade only when it has both a name and an admission number.
            if (!row.name.trimmed().isEmpty() && !row.admissionNo.trimmed().isEmpty()
                && !g.isEmpty() && g == grade.trimmed())
                ++count;
        }
        summary.gradeCounts.append(count);
        summary.total += count;
    }
    for (const ShownRow &row : rows) {
        const QString name = row.name.trimmed();
        // Strength counts every named row except one named "Average".
        if (!name.isEmpty() && name != QLatin1String("Average"))
            ++summary.strength;
        if (!name.isEmpty() && !row.admissionNo.trimmed().isEmpty()
            && row.grade.trimmed().isEmpty())
            ++summary.absentees;
    }
    return summary;
}

} // namespace ranklist
