#include "averagelists/AverageListRules.h"

#include "analysis/SubjectAverages.h"
#include "classes/GridScreen.h"
#include "common/Database.h"
#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace averagelists {

namespace {

// The subjects of the divisions whose mark rows in the exam are as many as
// the placements of those divisions that can have marks, counted over all
// of them together.
const char kCompleteSubjects[]
    = "SELECT DISTINCT a.SubjectCode, a.SubjectName, e.SlNo "
      "FROM (SubjectMaster a LEFT JOIN ClassSubjectTeacher e ON a.SubjectCode = e.SubjectCode) "
      "LEFT JOIN (SELECT SubjectCode, count(*) AS MarkCount FROM MarkMaster "
      "WHERE ExamCode = :exam AND ClassCode = :class AND DivisionCode IN (%1) "
      "AND AcademicYearCode = :year GROUP BY SubjectCode) b ON a.SubjectCode = b.SubjectCode "
      "WHERE b.MarkCount = (SELECT count(*) FROM StudentClassDivision c WHERE c.ClassCode = :class "
      "AND c.DivisionCode IN (%1) AND c.AcademicYearCode = :year AND %3) "
      "AND e.ClassCode = :class AND e.DivisionCode IN (%1) AND e.AcademicYearCode = :year%2 "
      "ORDER BY e.SlNo";

// Marks of 0 count neither in the sum nor in the number of marks. The sum
// is taken in hundredths, a whole number.
const char kClassAverages[]
    = "SELECT sum(CAST(round(a.Mark * 100) AS INTEGER)), count(a.StudentCode), "
      "a.SubjectCode, b.MaximumMark "
      "FROM MarkMaster a, ClassSubjectTeacher b "
      "WHERE a.ClassCode = b.ClassCode AND a.DivisionCode = b.DivisionCode "
      "AND a.SubjectCode = b.SubjectCode AND a.ExamCode = :exam AND a.ClassCode = :class "
      "AND a.DivisionCode IN (%1) AND a.SubjectCode IN (%2) "
      "AND a.AcademicYearCode = b.AcademicYearCode AND a.AcademicYearCode = :year "
      "AND a.Mark > 0 GROUP BY a.SubjectCode, b.MaximumMark";

// Every placement of the selection, the student's name with the admission
// number, in the order of that text.
const char kStudents[]
    = "SELECT a.StudentCode, trim(b.StudentName) || '(' || trim(b.OptionalAdmissionNo) || ')' "
      "AS StudentName FROM StudentClassDivision a INNER JOIN StudentMaster b "
      "ON a.StudentCode = b.StudentCode "
      "WHERE a.AcademicYearCode = :year AND a.ClassCode = :class AND a.DivisionCode IN (%1) "
      "ORDER BY upper(trim(b.StudentName) || '(' || trim(b.OptionalAdmissionNo) || ')'), "
      "a.StudentCode";
const char kMarks[] = "SELECT StudentCode, SubjectCode, Mark FROM MarkMaster "
                      "WHERE AcademicYearCode = :year AND ClassCode = :class "
                      "AND DivisionCode IN (%1) AND SubjectCode IN (%2) AND ExamCode = :exam%3";

// Placeholders ":<prefix>0, :<prefix>1, ..." for an IN list, with their values.
QString inList(const QString &prefix, const QList<int> &codes, QVariantMap *values)
{
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        values->insert(name, codes.at(i));
    }
    return names.join(QStringLiteral(", "));
}

bool failedQuery(const QSqlQuery &query, QString *error)
{
    if (!query.lastError().isValid())
        return false;
    if (error)
        *error = common::engineMessage(query.lastError());
    return true;
}

} // namespace

bool CompleteSubjects(const Selection &selection, SubjectDisplay display,
                      QList<SubjectItem> *subjects, QString *error)
{
    subjects->clear();
    QVariantMap values{{QStringLiteral("exam"), selection.examCode},
                       {QStringLiteral("class"), selection.classCode},
                       {QStringLiteral("year"), selection.year}};
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    QString filter;
    if (display == SubjectDisplay::RankOnly)
        filter = QStringLiteral(" AND e.TakenForRank = 'Yes'");
    else if (display == SubjectDisplay::All)
        filter = QStringLiteral(" AND (e.TakenForRank = 'No' OR e.TakenForRank = 'Yes')");
    QSqlQuery query = classes::runQuery(
        QString::fromLatin1(kCompleteSubjects)
            .arg(divisions, filter,
                 analysis::CountedPlacementSql(QStringLiteral("c"), QStringLiteral(":exam"))),
        values);
    if (failedQuery(query, error))
        return false;
    while (query.next())
        subjects->append({query.value(0).toInt(), query.value(1).toString()});
    return true;
}

bool ClassAverages(const Selection &selection, QList<ClassAverageRow> *rows, QString *error)
{
    rows->clear();
    QVariantMap values{{QStringLiteral("exam"), selection.examCode},
                       {QStringLiteral("class"), selection.classCode},
                       {QStringLiteral("year"), selection.year}};
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    const QString subjects = inList(QStringLiteral("s"), selection.subjects, &values);
    QSqlQuery query
        = classes::runQuery(QString::fromLatin1(kClassAverages).arg(divisions, subjects), values);
    if (failedQuery(query, error))
        return false;
    while (query.next()) {
        ClassAverageRow row;
        row.totalHundredths = query.value(0).toLongLong();
        row.count = query.value(1).toLongLong();
        row.subjectCode = query.value(2).toInt();
        row.maximumMark = query.value(3).toDouble();
        row.maximumHundredths = common::ToHundredths(row.maximumMark);
        row.averageHundredths
            = ClassAverageHundredths(row.totalHundredths, row.maximumHundredths, row.count);
        row.total = double(row.totalHundredths) / 100;
        row.average = double(row.averageHundredths) / 100;
        rows->append(row);
    }
    return true;
}

qint64 ClassAverageHundredths(qint64 totalHundredths, qint64 maximumHundredths, qint64 count)
{
    // A full mark of 0 has no average: the threshold is then 0, as the
    // lookup of a subject without a class average gives.
    if (maximumHundredths <= 0 || count <= 0)
        return 0;
    return common::DivideRounded(totalHundredths * 10000, maximumHundredths * count,
                                 common::HalfRule::AwayFromZero);
}

QString AverageText(double value)
{
    return common::FormatFixed(value, 2);
}

bool BuildTempClassAverage(const Selection &selection, ListSide side,
                           QList<StudentMarks> *students, QString *error)
{
    students->clear();
    QVariantMap values{{QStringLiteral("exam"), selection.examCode},
                       {QStringLiteral("class"), selection.classCode},
                       {QStringLiteral("year"), selection.year}};
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    const QString subjects = inList(QStringLiteral("s"), selection.subjects, &values);
    QVariantMap studentValues{{QStringLiteral("class"), selection.classCode},
                              {QStringLiteral("year"), selection.year}};
    inList(QStringLiteral("d"), selection.divisions, &studentValues);

    QSqlQuery read
        = classes::runQuery(QString::fromLatin1(kStudents).arg(divisions), studentValues);
    if (failedQuery(read, error))
        return false;
    QHash<int, qsizetype> rowOf;
    while (read.next()) {
        StudentMarks student;
        student.studentCode = read.value(0).toInt();
        student.name = read.value(1).toString();
        student.marks = QList<QVariant>(selection.subjects.size());
        rowOf.insert(student.studentCode, students->size());
        students->append(student);
    }
    QHash<int, qsizetype> columnOf;
    for (qsizetype i = 0; i < selection.subjects.size(); ++i)
        if (!columnOf.contains(selection.subjects.at(i)))
            columnOf.insert(selection.subjects.at(i), i);

    // The below list keeps a mark of 0 as -1 so that it stands apart from
    // "no mark"; the above list never reads it.
    const QString zeroFilter
        = side == ListSide::Above ? QStringLiteral(" AND Mark > 0") : QString();
    QSqlQuery marks = classes::runQuery(
        QString::fromLatin1(kMarks).arg(divisions, subjects, zeroFilter), values);
    if (failedQuery(marks, error)) {
        students->clear();
        return false;
    }
    while (marks.next()) {
        const auto row = rowOf.constFind(marks.value(0).toInt());
        const auto column = columnOf.constFind(marks.value(1).toInt());
        if (row == rowOf.constEnd() || column == columnOf.constEnd())
            continue;
        const double mark = marks.value(2).toDouble();
        (*students)[*row].marks[*column] = QVariant(mark == 0 ? -1.0 : mark);
    }
    return true;
}

bool Qualifies(ListSide side, double stored, const Threshold &threshold)
{
    // Both sides scaled to per cent of the full mark; with a full mark of 100
    // the mark and the threshold are compared as they stand. Marks, full
    // marks and thresholds carry at most two decimals: in hundredths the
    // products are whole numbers, so a mark equal to the threshold never
    // counts as below or above it.
    const qint64 mark = common::ToHundredths(stored) * 10000;
    const qint64 limit
        = common::ToHundredths(threshold.value) * common::ToHundredths(threshold.fullMark);
    return side == ListSide::Below ? mark < limit : mark > limit;
}

QString MarkCellText(double stored, bool fractionMarks, bool roundedMarks)
{
    return common::FormatMark(stored == -1 ? 0.0 : stored, fractionMarks, roundedMarks);
}

Comparison CompareStudents(ListSide side, const QList<StudentMarks> &students,
                           const QList<Threshold> &thresholds, bool fractionMarks,
                           bool roundedMarks)
{
    Comparison result;
    result.counts = QList<int>(thresholds.size(), 0);
    for (const StudentMarks &student : students) {
        result.recordsFound = true;
        ListedStudent listed;
        listed.name = student.name;
        bool any = false;
        for (int i = 0; i < thresholds.size(); ++i) {
            const QVariant value = i < student.marks.size() ? student.marks.at(i) : QVariant();
            QString cell;
            if (!value.isNull() && Qualifies(side, value.toDouble(), thresholds.at(i))) {
                cell = MarkCellText(value.toDouble(), fractionMarks, roundedMarks);
                any = true;
            }
            listed.cells << cell;
        }
        if (!any)
            continue;
        // Every shown mark is a counted one, also a mark that shows as "0".
        for (int i = 0; i < listed.cells.size(); ++i)
            if (!listed.cells.at(i).isEmpty())
                ++result.counts[i];
        result.listed << listed;
    }
    return result;
}

} // namespace averagelists
