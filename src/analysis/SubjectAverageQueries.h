#pragma once

#include "classes/DivisionAgreementRules.h"
#include "classes/DivisionReadinessRules.h"
#include "common/DbResult.h"
#include "common/Sql.h"

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <QtGlobal>

#include <optional>

// The numbers behind the mark comparison screens: a student's marks per
// subject, the averages of a class-division, and the tests that decide which
// divisions and subjects can be compared. Plain functions over the main
// connection; they show nothing. A failed query answers nullopt with
// `failure` set, or an empty list with `error` set: a test that could not be
// made is never answered as if it had been.
namespace analysis {

using common::StatementCache;

// Which allotted subjects take part: only those taken for rank, every one
// ("Yes" or "No"), or no condition at all (neither option chosen); the same
// rows the divisions compared side by side must agree on.
using SubjectOption = classes::ListedSubjects;

// One subject's mark rows taken together, exactly: marks hold at most two
// decimals, so their sum in hundredths is a whole number, and an average or
// a percentage is one integer division rounded by the format's half rule.
struct SubjectValue
{
    int key = 0; // the exam, academic year or division of the grid row it belongs to
    int subjectCode = 0;
    qint64 sum = 0; // of the marks, in hundredths
    qint64 count = 0; // mark rows
    qint64 maximum = 0; // the subject's maximum mark in hundredths (percentages)
};

struct SubjectItem
{
    int code = 0;
    QString name;
    QString shortName;
};

// ---- Subjects -----------------------------------------------------------------

// The subjects allotted to a class-division in a year, in allotment order;
// `onlyCodes` (when not empty) keeps only those subjects.
QList<SubjectItem> AllottedSubjects(int year, int classCode, int division, SubjectOption option,
    const QList<int> &onlyCodes, QString *error, StatementCache *cache = nullptr);

// Whether the student has a mark row for the subject in the exam in that
// class-division (any year: the test follows the placement rows).
std::optional<bool> StudentHasMark(
    int classCode, int division, int student, int exam, int subject, common::DbResult *failure);

// Whether any student placed in the class-division has a mark row for the
// subject in the exam of the year.
std::optional<bool> DivisionHasMark(
    int year, int classCode, int division, int exam, int subject, common::DbResult *failure);

// The refusal of a ticked subject whose marks are not made for every
// student: `itemText` as the subject list shows it, or several such texts
// joined by ", ". Said when a division's exams are compared and when the
// class-average lists find a ticked subject's marks no longer complete.
QString MarkEntryNotMadeText(const QString &itemText);

// The subjects in which the student has any mark row in the given years,
// by name (no short names).
QList<SubjectItem> StudentSubjects(int student, const QList<int> &years, QString *error);

// Whether the student has a mark row for the subject in the exam of a year.
std::optional<bool> StudentHasYearMark(
    int student, int year, int exam, int subject, common::DbResult *failure);

// ---- Values -----------------------------------------------------------------------

// Each reads all the rows of a View at once; the key of a value is the
// exam, year or division of its grid row.

// One student's mark (present or absent) per exam and subject in the
// class-division and year, for the given exams and subjects, each a value of
// one row. It does not look at the allotment: the screen shows the values of
// the subjects allotted under its option only.
QList<SubjectValue> StudentExamMarks(int year, const QList<int> &exams, int classCode, int division,
    int student, const QList<int> &subjects, QString *error, StatementCache *cache = nullptr);

// One student's mark rows per academic year and subject in one exam, for
// the years in which the student was placed.
QList<SubjectValue> StudentYearMarks(const QList<int> &years, int exam, int student,
    const QList<int> &subjects, QString *error, StatementCache *cache = nullptr);

// The present students' marks per exam and subject in a class-division;
// absent rows count in neither the sum nor the count.
QList<SubjectValue> ExamSubjectMeans(int year, const QList<int> &exams, int classCode, int division,
    const QList<int> &subjects, SubjectOption option, QString *error,
    StatementCache *cache = nullptr);

// ---- The subject averages of a class's divisions --------------------------------------

// What the View of the subject averages of a class's divisions reads, at one
// moment: each ticked division's state and listed allotment, checked again
// as its tick checked them (classes::SubjectAverageNeeds of the option), the
// subject columns (the chosen subjects allotted to the first ticked
// division) and the present marks of the chosen subjects per division, with
// each subject's maximum mark, for a division's average per subject as a
// percentage of it. The states' complete marks are counted from the marks
// read for the values, in the same statement.
struct DivisionAverages
{
    classes::TickedDivisions divisions;
    QList<SubjectItem> columns;
    QList<SubjectValue> values;
};
common::DbResult ReadDivisionAverages(int year, int exam, int classCode,
    const QList<int> &divisions, const QList<int> &subjects, SubjectOption option,
    DivisionAverages *read, StatementCache *cache = nullptr);

// ---- Texts ------------------------------------------------------------------------

// The mean of the mark rows with two decimals, halves to even (the program's
// Round): 10.125 gives "10.12", 10.375 gives "10.38". Empty without rows.
QString MeanTwoDecimals(const SubjectValue &value);

// The mean of the mark rows as a mark is shown under the mark-format
// options: with fractions on and rounding off two decimals, otherwise a
// whole number; halves to even either way.
QString MeanAsMark(const SubjectValue &value, bool fractionMarks, bool roundedMarks);

// The present marks over (maximum mark x their number) x 100 in the "0.00"
// format, which takes halves away from zero: 69.625 gives "69.63". Empty
// without rows or with a maximum mark of 0.
QString PercentageText(const SubjectValue &value);

// The mean of the values above 0 (a 0 means no mark), given in hundredths,
// in the "0.00" format (halves away from zero); empty when none is above 0.
QString MeanOfPositiveText(const QList<qint64> &hundredths);

// ---- Subjects of the class-division comparison -----------------------------------

// The subjects whose marks for the exam are complete over the ticked
// divisions together: as many mark rows as placements counted (see
// classes::CountedPlacementSql), and at least one; distinct per allotment
// order.
QList<SubjectItem> CompleteSubjects(int year, int exam, int classCode, const QList<int> &divisions,
    SubjectOption option, QString *error);

} // namespace analysis
