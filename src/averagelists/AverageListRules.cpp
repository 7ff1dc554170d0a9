#include "averagelists/AverageListRules.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace averagelists {

namespace {

// The subjects of the divisions whose mark rows in the exam are as many as
// the placements of those divisions that can have marks, counted over all
// of them together. View applies the same rule to the rows it reads anyway
// (completeOf, below): the two are kept one rule by the tests.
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

// The full mark of each ticked subject in each ticked division.
const char kFullMarks[] = "SELECT DivisionCode, SubjectCode, MaximumMark FROM ClassSubjectTeacher "
                          "WHERE AcademicYearCode = :year AND ClassCode = :class "
                          "AND DivisionCode IN (%1) AND SubjectCode IN (%2)";

// Every placement of the selection, the student's name with the admission
// number, in the order of every list of students: by the name, not by the
// text shown, whose admission number would part two of one name. With the
// division and whether the student is relieved (%3), what the test of
// complete marks asks of a placement.
const char kStudents[]
    = "SELECT a.StudentCode, trim(b.StudentName) || '(' || trim(b.OptionalAdmissionNo) || ')' "
      "AS StudentName, a.DivisionCode, %3 FROM StudentClassDivision a INNER JOIN StudentMaster b "
      "ON a.StudentCode = b.StudentCode "
      "WHERE a.AcademicYearCode = :year AND a.ClassCode = :class AND a.DivisionCode IN (%1) "
      "ORDER BY %2";
// The exam's marks of the ticked divisions: one read serves both the class
// averages and the working table. The marks of subjects not ticked are
// passed over as they are read (neither a full mark nor a column is theirs):
// a test of every row against the ticked subjects costs the engine more
// than those rows, and the read stays that of the class's marks as a whole.
const char kMarks[] = "SELECT StudentCode, DivisionCode, SubjectCode, Mark FROM MarkMaster "
                      "WHERE AcademicYearCode = :year AND ExamCode = :exam "
                      "AND ClassCode = :class AND DivisionCode IN (%1)";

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

struct MarkRow
{
    int student = 0;
    int division = 0;
    int subject = 0;
    double mark = 0;
};

// A placement of the selection as the students' read gives it.
struct Placement
{
    int student = 0;
    int division = 0;
    bool relieved = false;
};

// The subject list's rule (kCompleteSubjects) over the rows a View reads
// anyway: the subjects of the allotment rows listed, whose mark rows of the
// exam in the ticked divisions, at least one, are as many as the
// placements there that can have marks (classes::CountedPlacement).
QSet<int> completeOf(const classes::Allotments &allotments, const QList<MarkRow> &marks,
    const QList<Placement> &placements)
{
    QHash<int, qint64> markRows;
    QSet<QPair<int, int>> marked; // (student, division)
    for (const MarkRow &mark : marks) {
        ++markRows[mark.subject];
        marked.insert({ mark.student, mark.division });
    }
    qint64 counted = 0;
    for (const Placement &placement : placements)
        if (classes::CountedPlacement(
                placement.relieved, marked.contains({ placement.student, placement.division })))
            ++counted;
    QSet<int> complete;
    for (const QList<classes::AllottedSubject> &rows : allotments)
        for (const classes::AllottedSubject &row : rows) {
            const qint64 found = markRows.value(row.subjectCode);
            if (found > 0 && found == counted)
                complete.insert(row.subjectCode);
        }
    return complete;
}

// The selection's codes as bound values, with their IN lists.
struct Bound
{
    explicit Bound(const Selection &selection)
        : values { { QStringLiteral("exam"), selection.examCode },
            { QStringLiteral("class"), selection.classCode },
            { QStringLiteral("year"), selection.year } }
    {
        divisions = inList(QStringLiteral("d"), selection.divisions, &values);
        subjects = inList(QStringLiteral("s"), selection.subjects, &values);
    }
    QVariantMap values;
    QString divisions;
    QString subjects;
};

// Runs a read (through the statements kept by the screen when given) and
// hands `row` the query at each of its rows, to the last (common::readRows).
template<class Row>
bool runRead(common::StatementCache *statements, const QString &sql, const QVariantMap &values,
    QString *error, Row row)
{
    if (!statements) {
        QSqlQuery query = common::prepared(sql, values);
        return common::succeeded(common::readRows(query, [&] { row(query); }), error);
    }
    QSqlQuery &query = statements->run(sql, values);
    const bool read = common::succeeded(common::readRows(query, [&] { row(query); }), error);
    query.finish();
    return read;
}

bool readMarks(const Selection &selection, QList<MarkRow> *marks, QString *error,
    common::StatementCache *statements = nullptr)
{
    marks->clear();
    QVariantMap values { { QStringLiteral("exam"), selection.examCode },
        { QStringLiteral("class"), selection.classCode },
        { QStringLiteral("year"), selection.year } };
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    return runRead(statements, QString::fromLatin1(kMarks).arg(divisions), values, error,
        [marks](QSqlQuery &query) {
            marks->append({ query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt(),
                query.value(3).toDouble() });
        });
}

// The class averages from the marks: per subject and full mark, the sum of
// the marks shown above 0 of the divisions that allot the subject over their
// number, in the order of the subject code and the full mark. Marks shown as
// 0 count neither in the sum nor in the number of marks. Each mark counts as
// the lists show it (whole, or with two decimals): an average of the stored
// marks would list a mark shown as 18 below an average of 17.78. The average stays in
// marks, as the rank list's Average row has it: a percentage of the full
// mark turned back into marks would carry a second rounding.
bool averagesOf(const Selection &selection, const QList<MarkRow> &marks,
    QList<ClassAverageRow> *rows, QString *error, common::StatementCache *statements = nullptr)
{
    rows->clear();
    const Bound bound(selection);
    QHash<QPair<int, int>, double> fullMarks;
    if (!runRead(statements, QString::fromLatin1(kFullMarks).arg(bound.divisions, bound.subjects),
            bound.values, error, [&fullMarks](QSqlQuery &query) {
                fullMarks.insert(
                    { query.value(0).toInt(), query.value(1).toInt() }, query.value(2).toDouble());
            }))
        return false;

    QMap<QPair<int, qint64>, ClassAverageRow> groups;
    for (const MarkRow &mark : marks) {
        if (mark.mark <= 0)
            continue;
        const qint64 shown = common::ShownMarkHundredths(
            mark.mark, selection.fractionMarks, selection.roundedMarks);
        if (shown <= 0)
            continue;
        const auto full = fullMarks.constFind({ mark.division, mark.subject });
        if (full == fullMarks.constEnd())
            continue;
        ClassAverageRow &row = groups[{ mark.subject, common::ToHundredths(*full) }];
        row.subjectCode = mark.subject;
        row.maximumMark = *full;
        row.totalHundredths += shown;
        ++row.count;
    }
    for (ClassAverageRow row : std::as_const(groups)) {
        row.maximumHundredths = common::ToHundredths(row.maximumMark);
        row.averageHundredths = ClassAverageHundredths(row.totalHundredths, row.count);
        row.total = double(row.totalHundredths) / 100;
        row.average = double(row.averageHundredths) / 100;
        rows->append(row);
    }
    return true;
}

bool readStudents(const Selection &selection, QList<StudentMarks> *students, QString *error,
    common::StatementCache *statements = nullptr, QList<Placement> *placements = nullptr)
{
    students->clear();
    QVariantMap values { { QStringLiteral("class"), selection.classCode },
        { QStringLiteral("year"), selection.year } };
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    return runRead(statements,
        QString::fromLatin1(kStudents).arg(divisions,
            common::dialect::studentOrder(
                QStringLiteral("b.StudentName"), QStringLiteral("a.StudentCode")),
            classes::RelievedColumnSql(QStringLiteral("a"))),
        values, error, [&selection, students, placements](QSqlQuery &query) {
            if (placements)
                placements->append({ query.value(0).toInt(), query.value(2).toInt(),
                    query.value(3).toInt() != 0 });
            StudentMarks student;
            student.studentCode = query.value(0).toInt();
            student.name = query.value(1).toString();
            student.marks = QList<QVariant>(selection.subjects.size());
            students->append(student);
        });
}

// Each student's mark of each subject into the working table. The below
// list keeps a mark of 0 as -1 so that it stands apart from "no mark"; the
// above list takes marks above 0 only.
void placeMarks(const Selection &selection, ListSide side, const QList<MarkRow> &marks,
    QList<StudentMarks> *students)
{
    QHash<int, qsizetype> rowOf;
    for (qsizetype i = 0; i < students->size(); ++i)
        rowOf.insert(students->at(i).studentCode, i);
    QHash<int, qsizetype> columnOf;
    for (qsizetype i = 0; i < selection.subjects.size(); ++i)
        if (!columnOf.contains(selection.subjects.at(i)))
            columnOf.insert(selection.subjects.at(i), i);
    for (const MarkRow &mark : marks) {
        if (side == ListSide::Above && mark.mark <= 0)
            continue;
        const auto row = rowOf.constFind(mark.student);
        const auto column = columnOf.constFind(mark.subject);
        if (row == rowOf.constEnd() || column == columnOf.constEnd())
            continue;
        (*students)[*row].marks[*column] = QVariant(mark.mark == 0 ? -1.0 : mark.mark);
    }
}

} // namespace

bool CompleteSubjects(const Selection &selection, SubjectDisplay display,
    QList<SubjectItem> *subjects, QString *error)
{
    subjects->clear();
    QVariantMap values { { QStringLiteral("exam"), selection.examCode },
        { QStringLiteral("class"), selection.classCode },
        { QStringLiteral("year"), selection.year } };
    const QString divisions = inList(QStringLiteral("d"), selection.divisions, &values);
    const QString filter
        = QStringLiteral(" AND ") + classes::ListedSubjectsCondition(display, QStringLiteral("e."));
    QSqlQuery query = common::prepared(
        QString::fromLatin1(kCompleteSubjects)
            .arg(divisions, filter,
                classes::CountedPlacementSql(QStringLiteral("c"), QStringLiteral(":exam"))),
        values);
    const common::DbResult read = common::readRows(query, [&] {
        subjects->append({ query.value(0).toInt(), query.value(1).toString() });
    });
    return common::succeeded(read, error);
}

bool ClassAverages(const Selection &selection, QList<ClassAverageRow> *rows, QString *error)
{
    rows->clear();
    QList<MarkRow> marks;
    return readMarks(selection, &marks, error) && averagesOf(selection, marks, rows, error);
}

bool ReadClassAverageList(const Selection &selection, ListSide side,
    QList<ClassAverageRow> *averages, QList<StudentMarks> *students, QString *error,
    common::StatementCache *statements, DivisionsChecked *checked)
{
    averages->clear();
    students->clear();
    if (checked) {
        checked->read = classes::TickedDivisions();
        checked->incompleteSubjects.clear();
    }
    QList<MarkRow> marks;
    QList<Placement> placements;
    QString readError;
    const common::DbResult read
        = common::inReadTransaction(common::gobjConnection(), [&]() -> common::DbResult {
              // The ticked divisions' allotment rows: what they are compared
              // by, and with the marks and placements read for the list,
              // what each division and each ticked subject is checked by.
              if (checked) {
                  const common::DbResult allotted = common::readEach(common::gobjConnection(),
                      { classes::AllotmentsStatement(selection.year, selection.classCode,
                          selection.divisions, checked->needs.listed) },
                      [checked](int, const common::Rows &row) {
                          classes::AddAllotmentRow(row, &checked->read.allotments);
                      });
                  if (!allotted)
                      return allotted;
              }
              const bool whole = readMarks(selection, &marks, &readError, statements)
                  && averagesOf(selection, marks, averages, &readError, statements)
                  && readStudents(
                      selection, students, &readError, statements, checked ? &placements : nullptr);
              return whole ? common::DbResult::ok() : common::DbResult::failure(readError);
          });
    if (!read) {
        averages->clear();
        students->clear();
        return common::fail(error, read.error());
    }
    if (checked) {
        // Each division's state, as its tick reads it, of the same rows.
        classes::DivisionStatesFromRows states(checked->needs);
        for (const Placement &placement : std::as_const(placements)) {
            states.addDivision(placement.division);
            states.addPlacements(placement.division, 1, 0);
        }
        for (auto it = checked->read.allotments.cbegin(); it != checked->read.allotments.cend();
             ++it) {
            states.addDivision(it.key());
            for (const classes::AllottedSubject &subject : it.value())
                states.addAllotment(it.key(), subject.subjectCode, subject.takenForRank);
        }
        checked->read.states = states.states();
        const QSet<int> complete = completeOf(checked->read.allotments, marks, placements);
        for (int subject : selection.subjects)
            if (!complete.contains(subject) && !checked->incompleteSubjects.contains(subject))
                checked->incompleteSubjects.append(subject);
        // No list is made over a subject the list would not offer.
        if (!checked->incompleteSubjects.isEmpty()) {
            averages->clear();
            students->clear();
            return true;
        }
    }
    placeMarks(selection, side, marks, students);
    return true;
}

qint64 ClassAverageHundredths(qint64 totalHundredths, qint64 count)
{
    if (count <= 0)
        return 0;
    return common::DivideRounded(totalHundredths, count, common::HalfRule::AwayFromZero);
}

QString AverageText(double value)
{
    return common::FormatFixed(value, 2);
}

bool BuildTempClassAverage(
    const Selection &selection, ListSide side, QList<StudentMarks> *students, QString *error)
{
    QList<MarkRow> marks;
    if (!readStudents(selection, students, error) || !readMarks(selection, &marks, error)) {
        students->clear();
        return false;
    }
    placeMarks(selection, side, marks, students);
    return true;
}

qint64 ShownHundredths(double stored, bool fractionMarks, bool roundedMarks)
{
    if (stored == -1)
        return -100;
    return common::ShownMarkHundredths(stored, fractionMarks, roundedMarks);
}

bool Qualifies(ListSide side, qint64 shownHundredths, qint64 thresholdHundredths)
{
    // The mark as shown and the threshold as written are both whole
    // hundredths: a mark that reads as the threshold is never below or
    // above it.
    return side == ListSide::Below ? shownHundredths < thresholdHundredths
                                   : shownHundredths > thresholdHundredths;
}

qint64 ThresholdHundredths(double written)
{
    return common::ToHundredths(written);
}

QString ThresholdText(qint64 thresholdHundredths)
{
    return common::PlainText(thresholdHundredths);
}

QString MarkCellText(double stored, bool fractionMarks, bool roundedMarks)
{
    return common::FormatMark(stored == -1 ? 0.0 : stored, fractionMarks, roundedMarks);
}

Comparison CompareStudents(ListSide side, const QList<StudentMarks> &students,
    const QList<qint64> &thresholds, bool fractionMarks, bool roundedMarks)
{
    Comparison result;
    result.counts = QList<int>(thresholds.size(), 0);
    for (const StudentMarks &student : students) {
        result.recordsFound = true;
        ListedStudent listed;
        listed.name = student.name;
        bool any = false;
        for (int i = 0; i < thresholds.size(); ++i) {
            QString cell;
            if (i < student.marks.size() && !student.marks.at(i).isNull()) {
                const double mark = student.marks.at(i).toDouble();
                if (Qualifies(side, ShownHundredths(mark, fractionMarks, roundedMarks),
                        thresholds.at(i))) {
                    cell = MarkCellText(mark, fractionMarks, roundedMarks);
                    any = true;
                }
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
