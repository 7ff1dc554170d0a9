#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The rank list of one class for one exam, worked out apart from any screen:
// each student's marks in their text form, totals, average, rank with or
// without skipping, the lowest mark taken for rank, failures and the grade.
namespace ranklist {

// What a mark cell carries besides its text. A subject not taken for rank
// marks every cell that has a mark row; an absent or failing mark of a
// subject taken for rank is marked failed.
enum class CellState { Plain, NotForRank, Failed };

// The value of Rank for a student without rank, in the result table and in
// the stored rank list.
inline constexpr qint64 kUnranked = 999999999;

// One allotment row of a selected division, in SlNo order.
struct SubjectRow
{
    int subjectCode = 0;
    QString shortName;
    QString takenForRank; // "Yes", "No" (anything else counts neither way)
    double maximumMark = 0;
};

// One subject column of the list: the first allotment row of a subject
// places it.
struct SubjectColumn
{
    int subjectCode = 0;
    QString shortName;
    bool notForRank = false;
    double maximumMark = 0; // of the allotment row that placed the column
};

struct Student
{
    int studentCode = 0;
    QString studentName;
    QString className;
    QString divisionName;
    int divisionCode = 0;
    QString admissionNo;
    // The student's place in the one name order of the program's lists, as
    // the database orders the names (common::dialect::nameOrder).
    int namePlace = 0;
};

struct Mark
{
    double mark = 0;
    bool present = true;
};

// A grade band of a selected division. The bands come division by division
// in the order the divisions were chosen, each division's bands by
// ascending subject average, then total average.
struct GradeBand
{
    int classCode = 0;
    int divisionCode = 0;
    double totalAverage = 0;
    double subjectAverage = 0;
    QString grade;
    int status = 0; // the band's serial number in its setup, the highest band 1
};

struct RankOptions
{
    bool fractionMarks = false;
    bool roundedMarks = false;
    bool rankSkipping = false; // "Skip Next Rank If Any Rank Repeats "
};

struct MarkCell
{
    QString text; // the mark, "A" when absent, empty without a mark row
    CellState state = CellState::Plain;
    qint64 hundredths = 0; // the value of the text; 0 for "A" and an empty cell
};

struct RankRow
{
    Student student;
    QList<MarkCell> marks; // one per subject column
    QString total; // all subjects
    QString rankTotal; // subjects taken for rank; the ranking value
    QString average;
    QString rank;
    QString grade;
    QString minMarks;

    // The values of the texts above in hundredths (0 when empty), so that
    // ties, orders and averages are settled without reading texts again.
    qint64 totalHundredths = 0;
    qint64 rankTotalHundredths = 0;
    qint64 averageHundredths = 0;

    bool hasFailedMark() const;
    // Absent in a subject taken for rank.
    bool absentForRank() const;
};

struct RankList
{
    QList<SubjectColumn> subjects;
    QList<RankRow> rows;
    double rankMaximum = 0; // sum of the maximum marks of the subjects taken for rank
};

// The mark row of a student in a subject, looked up in the student's own
// division; nullopt when no mark was entered.
using MarkLookup = std::function<std::optional<Mark>(const Student &student, int subjectCode)>;

// The subject columns of the allotment rows (a subject of several divisions
// gets one column) and the rank maximum they add up to.
QList<SubjectColumn> SubjectColumns(const QList<SubjectRow> &rows, double *rankMaximum);

// Whether a mark, in hundredths as its cell shows it, fails against the
// bands. The bands' thresholds are percentages, so the mark is taken as a
// percentage of the subject's maximum and that percentage is made a whole
// number, halves to even: it fails when that equals the total average of
// the first band, or is below that of the second (the pass mark). So a mark
// at the pass mark passes whatever the maximum, and out of 100 a mark is
// made whole as before (34.5 fails against 35, 34.6 passes). Worked out in
// whole numbers; a maximum of 0 compares the mark itself, made whole.
bool FailsMark(qint64 markHundredths, double maximumMark, const QList<GradeBand> &bands);

// Text forms of the values under the two mark-format options. Totals and
// averages are worked out in hundredths; the average is the rank total as a
// percentage of the rank maximum, rounded by the half rule of its format.
QString MarkText(double mark, const RankOptions &options);
QString TotalText(qint64 totalHundredths, const RankOptions &options);
QString AverageText(
    qint64 rankTotalHundredths, qint64 rankMaximumHundredths, const RankOptions &options);

// The distinct grades of the bands, each trimmed: a grade carried by several
// bands (an extra band of one division) is one grade, placed by the lowest
// Status that carries it.
QStringList DistinctGrades(const QList<GradeBand> &bands);

RankList CalculateRank(const QList<Student> &students, const QList<SubjectRow> &subjects,
    const MarkLookup &marks, const QList<GradeBand> &bands, const RankOptions &options);

// One row of the computed list, as shown and stored: a failing or absent
// mark of a subject taken for rank is prefixed with "Fail".
struct ResultRow
{
    QString studentName;
    QString admissionNo;
    QString className;
    QString divisionName;
    int divisionCode = 0;
    QStringList subjectValues;
    QList<qint64> subjectHundredths; // the value of each mark shown, 0 for "A" or none
    double total = 0;
    double average = 0;
    qint64 rank = kUnranked;
    QString grade; // a single blank for a student absent in a subject taken for rank
    double rankTotal = 0;
    int studentCode = 0;
    int namePlace = 0; // see Student
};

ResultRow ToResultRow(const RankRow &row);
// The rows of every student of the list, in the list's order.
QList<ResultRow> ToResultRows(const RankList &list);

// The orders of the list, as positions in `rows`:
// "R" by rank, then by the total of all subjects (unranked last);
// "N" by admission number, as texts; "A" by name, in the one name order of
// the program's lists (the rows' name places);
// "G" one group per grade of `grades` in that order, each by rank and
// total, then the students without a band grade; each student once.
// Any other order lists nothing. Equal keys keep the list's order.
QList<int> ListOrder(const QList<ResultRow> &rows, const QString &order, const QStringList &grades);

// A stored subject value as the list shows it: the mark without the "Fail"
// prefix, and whether it was failing or absent.
struct ShownMark
{
    QString text;
    bool failed = false;
    bool absent = false;
};
ShownMark ShowStoredMark(const QString &stored);

// The counts of the grade summary, over the shown rows of the list.
struct ShownRow
{
    QString name;
    QString admissionNo;
    QString grade;
};
struct GradeSummary
{
    int strength = 0;
    QList<int> gradeCounts; // one per grade asked for, in that order
    int total = 0;
    int absentees = 0;
};
GradeSummary SummariseGrades(const QList<ShownRow> &rows, const QStringList &grades);

} // namespace ranklist
