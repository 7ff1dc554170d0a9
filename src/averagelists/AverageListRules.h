#pragma once

#include "classes/DivisionAgreementRules.h"
#include "classes/DivisionReadinessRules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

// The computation behind the two class-average list screens, apart from
// their widgets: the subjects offered, the class averages, the working
// table of each student's marks (kept in memory, so private to this copy of
// the program) and the comparison of each student's marks with the
// threshold of each subject. Marks hold at most two decimals: sums,
// averages and comparisons are made on whole hundredths.
namespace common {
class StatementCache;
}

namespace averagelists {

// Which screen: students below, or above, the threshold.
enum class ListSide { Below, Above };

// The taken-for-rank filter of the subject queries: the rows the divisions
// ticked together must agree on.
using SubjectDisplay = classes::ListedSubjects;

// What a View works on: one exam, one class, the ticked divisions and the
// ticked subjects (both in list order), in one academic year.
struct Selection
{
    int year = 0;
    int examCode = 0;
    int classCode = 0;
    QList<int> divisions;
    QList<int> subjects;
    // The options that say how the lists show the marks (two decimals, or
    // whole numbers): the class averages are those of the marks as shown.
    bool fractionMarks = false;
    bool roundedMarks = false;
};

struct SubjectItem
{
    int code = 0;
    QString name;
};

// The subjects allotted to the divisions whose marks in the exam are
// complete (as many mark rows as placements that can have marks: a student
// relieved without a mark row of the exam there is not counted), in subject
// order.
bool CompleteSubjects(const Selection &selection, SubjectDisplay display,
    QList<SubjectItem> *subjects, QString *error);

struct ClassAverageRow
{
    int subjectCode = 0;
    double total = 0; // sum of the marks shown above 0
    double average = 0; // the class average in marks, as written (two decimals)
    double maximumMark = 0; // the subject's full mark in the divisions
    // The same exactly: the sum and the full mark in hundredths, the number
    // of marks, and the average in hundredths of a mark, rounded as the
    // "0.00" format rounds (halves away from zero).
    qint64 totalHundredths = 0;
    qint64 maximumHundredths = 0;
    qint64 count = 0;
    qint64 averageHundredths = 0;
};

// One row per subject (and maximum mark) that has a mark shown above 0, in
// the order of the subject code and the maximum mark. Each mark counts as
// the lists show it under the selection's options, as the rank list's
// Average row counts it: shown whole, 17.6 counts as 18.
bool ClassAverages(const Selection &selection, QList<ClassAverageRow> *rows, QString *error);

// A class average in hundredths of a mark: the sum of the marks (in
// hundredths) over their number, halves away from zero as the "0.00" format
// writes it, the rule of the rank list's Average row; 0 without marks.
qint64 ClassAverageHundredths(qint64 totalHundredths, qint64 count);

// A value of at most two decimals (a typed value, or an average already
// held in hundredths) in the "0.00" format: "45.67", "60.00".
QString AverageText(double value);

// A student row of the working table: one value per ticked subject, null
// where no mark is counted. On the below list a mark of 0 is held as -1.
struct StudentMarks
{
    int studentCode = 0;
    QString name; // "Name(AdmissionNo)"
    QList<QVariant> marks;
};

// The working table of the selection, in name order: one row per placement
// of the class and the ticked divisions in the year, with the student's
// mark rows of the exam (on the above list only marks above 0). It is built
// in memory from two reads: nothing is written, so Views on other
// workstations never meet it.
bool BuildTempClassAverage(
    const Selection &selection, ListSide side, QList<StudentMarks> *students, QString *error);

// What a View checks again of the ticked divisions (their states for the
// needs, and their allotment rows) and of the ticked subjects, made of the
// rows the list is made of, read at the same moment: the list is then made
// of divisions that had what it needs and agreed, and of subjects the
// subject list offered (their marks complete over the ticked divisions,
// CompleteSubjects' rule under `needs.listed`), in the state it is made of.
struct DivisionsChecked
{
    classes::ListNeeds needs;
    classes::TickedDivisions read;
    // The ticked subjects the subject list would no longer offer, in list
    // order; with any, nothing else is read and no list is made.
    QList<int> incompleteSubjects {};
};

// The class averages and the working table together, from one read of the
// marks (the View of either list), every read at one moment; `statements`,
// when given, keeps the statements prepared for the next View. With
// `checked`, the ticked divisions' allotment rows are read as well, in the
// same read, and the divisions and subjects checked from what it read;
// averages and students stay empty when a ticked subject is no longer
// complete.
bool ReadClassAverageList(const Selection &selection, ListSide side,
    QList<ClassAverageRow> *averages, QList<StudentMarks> *students, QString *error,
    common::StatementCache *statements = nullptr, DivisionsChecked *checked = nullptr);

// A stored mark of the working table as the lists show it, in hundredths
// (see common::ShownMarkHundredths); the below list's -1, a mark of 0,
// stays below every threshold.
qint64 ShownHundredths(double stored, bool fractionMarks, bool roundedMarks);

// Strict comparison of a mark as shown (ShownHundredths) with a threshold in
// hundredths of a mark (the class average or the given value as written
// with two decimals): a mark equal to the threshold as written never
// qualifies, and a listed mark lies on its side of the threshold as it
// reads.
bool Qualifies(ListSide side, qint64 shownHundredths, qint64 thresholdHundredths);

// A threshold as written with two decimals ("32.71", a typed "4.5"), in
// hundredths of a mark.
qint64 ThresholdHundredths(double written);

// That threshold as the closing row of the lists shows it: a plain number,
// without trailing zeros ("131.5", "60").
QString ThresholdText(qint64 thresholdHundredths);

// The text of a listed mark (a stored -1 is the mark 0).
QString MarkCellText(double stored, bool fractionMarks, bool roundedMarks);

struct ListedStudent
{
    QString name;
    QStringList cells; // one per subject; empty when the mark does not qualify
};

struct Comparison
{
    bool recordsFound = false; // the table held at least one student
    QList<ListedStudent> listed; // students with at least one qualifying mark
    QList<int> counts; // per subject, the listed students counted in it
};

// `thresholds` holds one threshold per subject column, in hundredths of a
// mark.
Comparison CompareStudents(ListSide side, const QList<StudentMarks> &students,
    const QList<qint64> &thresholds, bool fractionMarks, bool roundedMarks);

} // namespace averagelists
