#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// The numbers behind the mark comparison screens: a student's marks per
// subject, the averages of a class-division, and the tests that decide which
// divisions and subjects can be compared. Plain functions over the main
// connection; they show nothing, and a failed query answers nullopt (or an
// empty list with `error` set).
namespace analysis {

// Which allotted subjects take part: only those taken for rank, every one
// ("Yes" or "No"), or no condition at all (neither option chosen).
enum class SubjectOption { RankOnly, All, Unrestricted };

struct SubjectValue
{
    int subjectCode = 0;
    double value = 0;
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
    const QList<int> &onlyCodes = {}, QString *error = nullptr);

// Whether the student has a mark row for the subject in the exam in that
// class-division (any year: the test follows the placement rows).
bool StudentHasMark(int classCode, int division, int student, int exam, int subject);

// Whether any student placed in the class-division has a mark row for the
// subject in the exam of the year.
bool DivisionHasMark(int year, int classCode, int division, int exam, int subject);

// The subjects in which the student has any mark row in the given years,
// by name (no short names).
QList<SubjectItem> StudentSubjects(int student, const QList<int> &years, QString *error = nullptr);

// Whether the student has a mark row for the subject in the exam of a year.
bool StudentHasYearMark(int student, int year, int exam, int subject);

// ---- Values -----------------------------------------------------------------------

// One student's mark per subject in one exam of the year (the mean of the
// mark rows, present or absent), for the ticked subjects.
QList<SubjectValue> StudentExamMarks(int year, int exam, int classCode, int division, int student,
    const QList<int> &subjects, SubjectOption option, QString *error = nullptr);

// One student's mark per subject in one exam of one academic year, for the
// years in which the student was placed.
QList<SubjectValue> StudentYearMarks(
    int year, int exam, int student, const QList<int> &subjects, QString *error = nullptr);

// The mean of the present students' marks per subject in one exam of a
// class-division; absent rows count in neither the sum nor the count.
QList<SubjectValue> ExamSubjectMeans(int year, int exam, int classCode, int division,
    const QList<int> &subjects, SubjectOption option, QString *error = nullptr);

// A division's average per subject as a percentage of the maximum mark:
// the present students' marks over (maximum mark x their number) x 100.
// A subject allotted with a maximum mark of 0 gives no value.
QList<SubjectValue> DivisionSubjectPercentages(int year, int exam, int classCode, int division,
    const QList<int> &subjects, SubjectOption option, QString *error = nullptr);

// The mean of the values above 0 (a 0 means no mark); nullopt when none is.
std::optional<double> MeanOfPositive(const QList<double> &values);

// An average as shown: two decimals, halves to even. The average comes from
// a division in binary (marks 55.55 and 70.32 average 62.934999999999995),
// so it is read at 15 significant digits, which gives back the decimal.
QString AverageTwoDecimals(double value);

// ---- Division checks of the class-division comparison ----------------------------

// True when no student is placed in the division in the year.
bool CheckAdmission(int year, int classCode, int division);
// True when the division has at least one allotted subject under the option.
bool CheckSubjectTeacher(int year, int classCode, int division, SubjectOption option);
// True when, for the exam, not every allotted subject (under the option) has
// a mark row for every student placed in the division.
bool MarksIncomplete(int year, int exam, int classCode, int division, SubjectOption option);
// True when the two divisions have different numbers of allotted subjects.
bool CompareSubjectCounts(int year, int classCode, int first, int second, SubjectOption option);
// True when every subject of the reference division (under the option) is
// allotted to the other division with the same maximum mark, allowed mark
// and rank flag, and the other division has no more subjects.
bool AllotmentMatches(int year, int classCode, int reference, int other, SubjectOption option);

// The subjects whose marks for the exam are complete over the ticked
// divisions together: as many mark rows as placed students, and at least
// one; distinct per allotment order.
QList<SubjectItem> CompleteSubjects(int year, int exam, int classCode, const QList<int> &divisions,
    SubjectOption option, QString *error = nullptr);

} // namespace analysis
