#include "averagelists/AverageListRules.h"

#include "classes/GridScreen.h"
#include "common/Database.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace averagelists {

namespace {

// The subjects of the divisions whose mark rows in the exam are as many as
// the placements of those divisions, counted over all of them together.
const char kCompleteSubjects[]
    = "SELECT DISTINCT a.SubjectCode, a.SubjectName, e.SlNo "
      "FROM (SubjectMaster a LEFT JOIN ClassSubjectTeacher e ON a.SubjectCode = e.SubjectCode) "
      "LEFT JOIN (SELECT SubjectCode, count(*) AS MarkCount FROM MarkMaster "
      "WHERE ExamCode = :exam AND ClassCode = :class AND DivisionCode IN (%1) "
      "AND AcademicYearCode = :year GROUP BY SubjectCode) b ON a.SubjectCode = b.SubjectCode "
      "WHERE b.MarkCount = (SELECT count(*) FROM StudentClassDivision WHERE ClassCode = :class "
      "AND DivisionCode IN (%1) AND AcademicYearCode = :year) "
      "AND e.ClassCode = :class AND e.DivisionCode IN (%1) AND e.AcademicYearCode = :year%2 "
      "ORDER BY e.SlNo";

// Marks of 0 count neither in the sum nor in the number of marks.
const char kClassAverages[]
    = "SELECT sum(a.Mark) AS Mark, "
      "(sum(a.Mark) / (b.MaximumMark * count(a.StudentCode))) * 100 AS MarkAvgw, "
      "a.SubjectCode, b.MaximumMark "
      "FROM MarkMaster a, ClassSubjectTeacher b "
      "WHERE a.ClassCode = b.ClassCode AND a.DivisionCode = b.DivisionCode "
      "AND a.SubjectCode = b.SubjectCode AND a.ExamCode = :exam AND a.ClassCode = :class "
      "AND a.DivisionCode IN (%1) AND a.SubjectCode IN (%2) "
      "AND a.AcademicYearCode = b.AcademicYearCode AND a.AcademicYearCode = :year "
      "AND a.Mark > 0 GROUP BY a.SubjectCode, b.MaximumMark";

const char kDropTable[] = "DROP TABLE IF EXISTS TempClassAverage";
const char kCreateTable[]
    = "CREATE TABLE TempClassAverage (StudentCode INTEGER, StudentName VARCHAR(100)%1)";
const char kInsertStudents[]
    = "INSERT INTO TempClassAverage (StudentCode, StudentName) "
      "SELECT a.StudentCode, trim(b.StudentName) || '(' || trim(b.OptionalAdmissionNo) || ')' "
      "FROM StudentClassDivision a INNER JOIN StudentMaster b ON a.StudentCode = b.StudentCode "
      "WHERE a.AcademicYearCode = :year AND a.ClassCode = :class AND a.DivisionCode IN (%1)";
const char kMarks[] = "SELECT StudentCode, SubjectCode, Mark FROM MarkMaster "
                      "WHERE AcademicYearCode = :year AND ClassCode = :class "
                      "AND DivisionCode IN (%1) AND SubjectCode IN (%2) AND ExamCode = :exam%3 "
                      "ORDER BY StudentCode";
// Each mark is written to its student's row: without this index every
// update would read the whole table.
const char kIndexTable[]
    = "CREATE INDEX TempClassAverage_StudentCode ON TempClassAverage (StudentCode)";
const char kSetMark[] = "UPDATE TempClassAverage SET S%1 = :mark WHERE StudentCode = :student";
const char kReadTable[] = "SELECT * FROM TempClassAverage ORDER BY upper(StudentName)";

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
        QString::fromLatin1(kCompleteSubjects).arg(divisions, filter), values);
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
        row.total = query.value(0).toDouble();
        row.average = query.value(1).toDouble();
        row.subjectCode = query.value(2).toInt();
        row.maximumMark = query.value(3).toDouble();
        rows->append(row);
    }
    return true;
}

QString AverageText(double value)
{
    // An exact half in the third decimal goes away from zero: one more digit
    // behind it turns the tie into a plain "above half". The average comes
    // from a division in binary (201 / 800 x 100 is 25.124999999999996), so
    // it is read at 15 significant digits, which gives back the decimal.
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e')))
        text = common::ShortestDecimal(value);
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0 && text.mid(point + 3) == QLatin1String("5"))
        text += QLatin1Char('1');
    return common::RoundHalfEvenText(text, 2);
}

bool BuildTempClassAverage(const Selection &selection, ListSide side,
                           QList<StudentMarks> *students, QString *error)
{
    students->clear();
    QSqlDatabase db = gobjConnection();
    common::Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.beginError();
        return false;
    }

    QString columns;
    for (int code : selection.subjects)
        columns += QStringLiteral(", S%1 DOUBLE PRECISION").arg(code);

    QVariantMap values{{QStringLiteral("exam"), selection.examCode},
                       {QStringLiteral("class"), selection.classCode},
                       {QStringLiteral("year"), selection.year}};
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    const QString subjects = inList(QStringLiteral("s"), selection.subjects, &values);
    QVariantMap studentValues{{QStringLiteral("class"), selection.classCode},
                              {QStringLiteral("year"), selection.year}};
    inList(QStringLiteral("d"), selection.divisions, &studentValues);

    QSqlQuery drop = classes::runQuery(QString::fromLatin1(kDropTable));
    if (failedQuery(drop, error))
        return false;
    QSqlQuery create = classes::runQuery(QString::fromLatin1(kCreateTable).arg(columns));
    if (failedQuery(create, error))
        return false;
    QSqlQuery index = classes::runQuery(QString::fromLatin1(kIndexTable));
    if (failedQuery(index, error))
        return false;
    QSqlQuery insert
        = classes::runQuery(QString::fromLatin1(kInsertStudents).arg(divisions), studentValues);
    if (failedQuery(insert, error))
        return false;

    // The below list keeps a mark of 0 as -1 so that it stands apart from
    // "no mark"; the above list never reads it.
    const QString zeroFilter
        = side == ListSide::Above ? QStringLiteral(" AND Mark > 0") : QString();
    QSqlQuery marks = classes::runQuery(
        QString::fromLatin1(kMarks).arg(divisions, subjects, zeroFilter), values);
    if (failedQuery(marks, error))
        return false;
    // One prepared update per subject column, kept for all its marks.
    QHash<int, QSqlQuery> updates;
    while (marks.next()) {
        const int subject = marks.value(1).toInt();
        auto update = updates.find(subject);
        if (update == updates.end()) {
            update = updates.insert(subject, QSqlQuery(db));
            if (!update->prepare(QString::fromLatin1(kSetMark).arg(subject))) {
                failedQuery(*update, error);
                return false;
            }
        }
        const double mark = marks.value(2).toDouble();
        update->bindValue(QStringLiteral(":mark"), mark == 0 ? -1.0 : mark);
        update->bindValue(QStringLiteral(":student"), marks.value(0));
        if (!update->exec()) {
            failedQuery(*update, error);
            return false;
        }
    }
    updates.clear();

    QSqlQuery read = classes::runQuery(QString::fromLatin1(kReadTable));
    if (failedQuery(read, error))
        return false;
    while (read.next()) {
        StudentMarks student;
        student.studentCode = read.value(0).toInt();
        student.name = read.value(1).toString();
        for (int c = 2; c < read.record().count(); ++c)
            student.marks << (read.isNull(c) ? QVariant() : QVariant(read.value(c).toDouble()));
        students->append(student);
    }
    read.finish();

    const DbResult committed = transaction.commit();
    if (!committed) {
        students->clear();
        if (error)
            *error = committed.error();
        return false;
    }
    return true;
}

bool Qualifies(ListSide side, double stored, const Threshold &threshold)
{
    // Both sides scaled to per cent of the full mark; with a full mark of 100
    // the mark and the threshold are compared as they stand. Marks, full
    // marks and thresholds carry at most two decimals, so the products are
    // compared at a fixed precision: in binary, 0.29 x 100 and 1.45 x 20 miss
    // each other by one bit, and a mark equal to the threshold must never
    // count as below or above it.
    const long long mark = std::llround(stored * 100 * 1e6);
    const long long limit = std::llround(threshold.value * threshold.fullMark * 1e6);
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
