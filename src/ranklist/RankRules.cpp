#include "ranklist/RankRules.h"

#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <numeric>

namespace ranklist {

using common::DivideRounded;
using common::HalfRule;
using common::PlainText;
using common::ScaledText;
using common::ToHundredths;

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
        return c.state == CellState::Failed && c.text == QLatin1String("A");
    });
}

QList<SubjectColumn> SubjectColumns(const QList<SubjectRow> &rows, double *rankMaximum)
{
    QList<SubjectColumn> columns;
    double maximum = 0;
    for (const SubjectRow &row : rows) {
        const bool placed = std::any_of(columns.cbegin(), columns.cend(),
            [&](const SubjectColumn &c) { return c.subjectCode == row.subjectCode; });
        if (placed)
            continue;
        SubjectColumn column;
        column.subjectCode = row.subjectCode;
        column.shortName = row.shortName;
        column.notForRank = row.takenForRank == QLatin1String("No");
        column.maximumMark = row.maximumMark;
        if (row.takenForRank == QLatin1String("Yes"))
            maximum += row.maximumMark;
        columns.append(column);
    }
    if (rankMaximum)
        *rankMaximum = maximum;
    return columns;
}

bool FailsMark(qint64 markHundredths, double maximumMark, const QList<GradeBand> &bands)
{
    // The first two bands of the first division: the lowest band and the one
    // above it, whose total average is the pass mark.
    const qint64 lowest = bands.size() > 0 ? ToHundredths(bands.at(0).totalAverage) : 0;
    const qint64 pass = bands.size() > 1 ? ToHundredths(bands.at(1).totalAverage) : 0;
    const qint64 maximum = ToHundredths(maximumMark);
    // The mark as a percentage of the maximum, made a whole number only
    // then: made whole first, 10.50 of 30 (35 %) would be taken as 10, and
    // fail a pass mark of 35. Out of 100 the percentage is the mark itself,
    // so 34.50 still fails against 35 and 34.60 passes.
    const qint64 percent = maximum > 0
        ? DivideRounded(markHundredths * 100, maximum, HalfRule::ToEven)
        : DivideRounded(markHundredths, 100, HalfRule::ToEven);
    return percent * 100 == lowest || percent * 100 < pass;
}

namespace {

// Whether a mark has at most two decimals, with its value in hundredths. A
// mark with more (none is stored so) is written from its decimal digits by
// the program's rounding instead.
bool hasHundredthsOnly(double mark, qint64 *hundredths)
{
    *hundredths = ToHundredths(mark);
    return double(*hundredths) / 100 == mark;
}

qint64 wholeHundredths(qint64 hundredths)
{
    return DivideRounded(hundredths, 100, HalfRule::ToEven) * 100;
}

} // namespace

QString MarkText(double mark, const RankOptions &options)
{
    qint64 hundredths = 0;
    if (!hasHundredthsOnly(mark, &hundredths))
        return common::FormatMark(mark, options.fractionMarks, options.roundedMarks);
    if (options.fractionMarks && !options.roundedMarks)
        return ScaledText(hundredths, 2);
    return ScaledText(wholeHundredths(hundredths) / 100, 0);
}

QString TotalText(qint64 totalHundredths, const RankOptions &options)
{
    if (!options.fractionMarks)
        return PlainText(totalHundredths);
    if (options.roundedMarks)
        return ScaledText(wholeHundredths(totalHundredths) / 100, 0);
    return ScaledText(totalHundredths, 2);
}

namespace {

// The average in hundredths as its text shows it, and that text.
qint64 averageOf(qint64 rankTotal, qint64 rankMaximum, const RankOptions &options, QString *text)
{
    // Without any subject taken for rank there is nothing to take a
    // percentage of.
    const qint64 part = rankMaximum > 0 ? rankTotal : 0;
    const qint64 whole = rankMaximum > 0 ? rankMaximum : 1;
    qint64 hundredths = 0;
    if (options.fractionMarks && options.roundedMarks) {
        hundredths = DivideRounded(part * 100, whole, HalfRule::ToEven) * 100;
        *text = ScaledText(hundredths / 100, 0);
    } else {
        // Round(average, 2) with fractions; the "0.00" format alone without.
        const HalfRule rule = options.fractionMarks ? HalfRule::ToEven : HalfRule::AwayFromZero;
        hundredths = DivideRounded(part * 10000, whole, rule);
        *text = ScaledText(hundredths, 2);
    }
    return hundredths;
}

} // namespace

QString AverageText(
    qint64 rankTotalHundredths, qint64 rankMaximumHundredths, const RankOptions &options)
{
    QString text;
    averageOf(rankTotalHundredths, rankMaximumHundredths, options, &text);
    return text;
}

QStringList DistinctGrades(const QList<GradeBand> &bands)
{
    struct Placed
    {
        QString grade;
        int status;
    };
    QList<Placed> grades;
    for (const GradeBand &band : bands) {
        const QString grade = band.grade.trimmed();
        const auto it = std::find_if(
            grades.begin(), grades.end(), [&](const Placed &p) { return p.grade == grade; });
        if (it == grades.end())
            grades.append({ grade, band.status });
        else
            it->status = std::min(it->status, band.status);
    }
    std::stable_sort(grades.begin(), grades.end(), [](const Placed &a, const Placed &b) {
        return a.status != b.status ? a.status < b.status : a.grade < b.grade;
    });
    QStringList out;
    for (const Placed &p : grades)
        out << p.grade;
    return out;
}

namespace {

bool isBlank(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
}

void fillMarks(RankRow &row, const QList<SubjectColumn> &subjects, const MarkLookup &marks,
    const QList<GradeBand> &bands, const RankOptions &options)
{
    row.marks.reserve(subjects.size());
    for (const SubjectColumn &subject : subjects) {
        MarkCell cell;
        const std::optional<Mark> found
            = marks ? marks(row.student, subject.subjectCode) : std::nullopt;
        if (found) {
            qint64 hundredths = 0;
            const bool exact = hasHundredthsOnly(found->mark, &hundredths);
            if (!found->present) {
                cell.text = QStringLiteral("A");
                cell.state = CellState::Failed;
            } else {
                cell.text = MarkText(found->mark, options);
                if (!exact)
                    cell.hundredths = ToHundredths(common::LeadingNumber(cell.text));
                else if (options.fractionMarks && !options.roundedMarks)
                    cell.hundredths = hundredths;
                else
                    cell.hundredths = wholeHundredths(hundredths);
            }
            // The pass test takes the mark as the cell shows it, so that
            // what the list colours agrees with what it shows.
            if (subject.notForRank)
                cell.state = CellState::NotForRank;
            else if (FailsMark(cell.hundredths, subject.maximumMark, bands))
                cell.state = CellState::Failed;
        }
        row.marks.append(cell);
    }
}

void fillTotals(RankRow &row, qint64 rankMaximum, const RankOptions &options)
{
    qint64 total = 0;
    qint64 rankTotal = 0;
    int count = 0;
    for (const MarkCell &cell : row.marks) {
        if (cell.hundredths <= 0)
            continue;
        total += cell.hundredths;
        if (cell.state != CellState::NotForRank)
            rankTotal += cell.hundredths;
        ++count;
    }
    if (count == 0)
        return;
    row.total = TotalText(total, options);
    row.rankTotal = TotalText(rankTotal, options);
    // The texts' own values: rounding a total to a whole number shifts it.
    const bool whole = options.fractionMarks && options.roundedMarks;
    row.totalHundredths = whole ? wholeHundredths(total) : total;
    row.rankTotalHundredths = whole ? wholeHundredths(rankTotal) : rankTotal;
    // The average of the rank total as summed, before any rounding.
    row.averageHundredths = averageOf(rankTotal, rankMaximum, options, &row.average);
}

void fillRanks(QList<RankRow> &rows, bool skipping)
{
    // Ties are found on the ranking value as shown, after its rounding.
    std::map<qint64, QList<int>, std::greater<qint64>> tied;
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 value = rows.at(i).rankTotalHundredths;
        if (value != 0 && !rows.at(i).hasFailedMark())
            tied[value].append(i);
    }
    int rank = 1;
    for (const auto &group : tied) {
        for (int i : group.second)
            rows[i].rank = QString::number(rank);
        const int ranked = int(group.second.size());
        rank += (skipping && ranked >= 2) ? ranked : 1;
    }
}

void fillMinMarksAndGrade(
    RankRow &row, const QList<SubjectColumn> &subjects, const QList<GradeBand> &bands)
{
    // The lowest mark taken for rank, as a percentage of its subject's
    // maximum: the fraction num / den in hundredths of a percent, kept
    // exact so that it is compared without rounding.
    bool any = false;
    qint64 num = 0;
    qint64 den = 1;
    for (int i = 0; i < subjects.size(); ++i) {
        const MarkCell &cell = row.marks.at(i);
        // Mark texts are written here, never padded.
        if (cell.state == CellState::NotForRank || cell.text.isEmpty()
            || cell.text == QLatin1String("A"))
            continue;
        const qint64 maximum = ToHundredths(subjects.at(i).maximumMark);
        const qint64 n = maximum > 0 ? cell.hundredths * 10000 : cell.hundredths;
        const qint64 d = maximum > 0 ? maximum : 1;
        if (!any || n * den < num * d) {
            num = n;
            den = d;
            any = true;
        }
    }
    // Hidden from the user; written to two places, halves to even.
    row.minMarks = PlainText(DivideRounded(num, den, HalfRule::ToEven));

    // The division's bands run from the lowest up: the last one met wins.
    for (const GradeBand &band : bands) {
        if (band.divisionCode == row.student.divisionCode
            && ToHundredths(band.totalAverage) <= row.averageHundredths
            && ToHundredths(band.subjectAverage) * den <= num)
            row.grade = band.grade.trimmed();
    }
}

} // namespace

RankList CalculateRank(const QList<Student> &students, const QList<SubjectRow> &subjects,
    const MarkLookup &marks, const QList<GradeBand> &bands, const RankOptions &options)
{
    RankList list;
    list.subjects = SubjectColumns(subjects, &list.rankMaximum);
    const qint64 rankMaximum = ToHundredths(list.rankMaximum);
    list.rows.reserve(students.size());
    // Each division's bands, as the grade test walks them for every student.
    QHash<int, QList<GradeBand>> bandsOf;
    for (const GradeBand &band : bands)
        bandsOf[band.divisionCode].append(band);
    for (const Student &student : students) {
        RankRow row;
        row.student = student;
        if (!isBlank(student.studentName))
            fillMarks(row, list.subjects, marks, bands, options);
        else
            row.marks = QList<MarkCell>(list.subjects.size());
        fillTotals(row, rankMaximum, options);
        list.rows.append(std::move(row));
    }
    fillRanks(list.rows, options.rankSkipping);
    for (RankRow &row : list.rows)
        if (!isBlank(row.student.studentName))
            fillMinMarksAndGrade(row, list.subjects, bandsOf.value(row.student.divisionCode));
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
    result.subjectValues.reserve(row.marks.size());
    result.subjectHundredths.reserve(row.marks.size());
    for (const MarkCell &cell : row.marks) {
        result.subjectValues.append(cell.state == CellState::Failed
                ? QString::fromLatin1(kFailPrefix) + cell.text
                : cell.text);
        result.subjectHundredths.append(cell.hundredths);
    }
    result.total = double(row.totalHundredths) / 100;
    result.average = double(row.averageHundredths) / 100;
    result.rank = row.rank.isEmpty() ? kUnranked : row.rank.toLongLong();
    result.grade = row.absentForRank() ? QStringLiteral(" ") : row.grade.trimmed();
    result.rankTotal = double(row.rankTotalHundredths) / 100;
    result.studentCode = row.student.studentCode;
    result.namePlace = row.student.namePlace;
    return result;
}

QList<ResultRow> ToResultRows(const RankList &list)
{
    QList<ResultRow> rows;
    rows.reserve(list.rows.size());
    for (const RankRow &row : list.rows)
        if (!isBlank(row.student.studentName))
            rows.append(ToResultRow(row));
    return rows;
}

QList<int> ListOrder(const QList<ResultRow> &rows, const QString &order, const QStringList &grades)
{
    QList<int> all(rows.size());
    std::iota(all.begin(), all.end(), 0);
    const auto byRank = [&](int a, int b) {
        const ResultRow &x = rows.at(a);
        const ResultRow &y = rows.at(b);
        if (x.rank != y.rank)
            return x.rank < y.rank;
        return ToHundredths(x.total) < ToHundredths(y.total);
    };
    if (order == QLatin1String("R")) {
        std::stable_sort(all.begin(), all.end(), byRank);
        return all;
    }
    if (order == QLatin1String("N")) {
        std::stable_sort(all.begin(), all.end(),
            [&](int a, int b) { return rows.at(a).admissionNo < rows.at(b).admissionNo; });
        return all;
    }
    if (order == QLatin1String("A")) {
        std::stable_sort(all.begin(), all.end(),
            [&](int a, int b) { return rows.at(a).namePlace < rows.at(b).namePlace; });
        return all;
    }
    if (order != QLatin1String("G"))
        return {};

    QList<int> listed;
    listed.reserve(rows.size());
    QList<bool> placed(rows.size(), false);
    for (const QString &grade : grades) {
        const QString wanted = grade.trimmed();
        if (wanted.isEmpty())
            continue;
        QList<int> group;
        for (int i = 0; i < rows.size(); ++i)
            if (!placed.at(i) && rows.at(i).grade.trimmed() == wanted)
                group.append(i);
        std::stable_sort(group.begin(), group.end(), byRank);
        for (int i : group)
            placed[i] = true;
        listed += group;
    }
    // Then the students without a band grade (absent in a subject taken for
    // rank, or no band met), in the list's order.
    for (int i = 0; i < rows.size(); ++i)
        if (!placed.at(i))
            listed.append(i);
    return listed;
}

ShownMark ShowStoredMark(const QString &stored)
{
    ShownMark shown;
    if (stored.startsWith(QLatin1String(kFailPrefix))) {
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
    // Each row's texts trimmed once, as views: a class of hundreds of rows
    // is gone through once, not once a grade.
    QList<QStringView> asked;
    asked.reserve(grades.size());
    for (const QString &grade : grades)
        asked.append(QStringView(grade).trimmed());
    GradeSummary summary;
    summary.gradeCounts = QList<int>(grades.size(), 0);
    for (const ShownRow &row : rows) {
        const QStringView name = QStringView(row.name).trimmed();
        if (!name.isEmpty() && name != QLatin1String("Average"))
            ++summary.strength;
        if (name.isEmpty() || QStringView(row.admissionNo).trimmed().isEmpty())
            continue;
        const QStringView grade = QStringView(row.grade).trimmed();
        if (grade.isEmpty()) {
            ++summary.absentees;
            continue;
        }
        for (qsizetype k = 0; k < asked.size(); ++k)
            if (grade == asked.at(k))
                ++summary.gradeCounts[k];
    }
    for (int count : std::as_const(summary.gradeCounts))
        summary.total += count;
    return summary;
}

} // namespace ranklist
