#include "ranklist/RankQueries.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>

#include <algorithm>

namespace ranklist {

namespace {

const char kStudents[]
    = "SELECT a.StudentCode, b.StudentName, c.ClassName, d.DivisionName, a.DivisionCode, "
      "b.OptionalAdmissionNo FROM StudentClassDivision a "
      "JOIN StudentMaster b ON b.StudentCode = a.StudentCode "
      "JOIN ClassDivisionMaster c ON c.ClassCode = a.ClassCode "
      "JOIN ClassDivisionDetails d ON d.DivisionCode = a.DivisionCode AND d.ClassCode = "
      "c.ClassCode "
      "WHERE a.ClassCode = :class AND a.DivisionCode %1 AND a.AcademicYearCode = :year "
      "ORDER BY a.StudentCode";
const char kSubjects[]
    = "SELECT b.SubjectShortName, a.SubjectCode, a.TakenForRank, a.MaximumMark "
      "FROM ClassSubjectTeacher a JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
      "WHERE a.AcademicYearCode = :year AND a.ClassCode = :class AND a.DivisionCode %1 "
      "ORDER BY a.SlNo, a.DivisionCode";
const char kMarks[] = "SELECT StudentCode, DivisionCode, SubjectCode, Mark, LeaveOrPresent "
                      "FROM MarkMaster WHERE AcademicYearCode = :year AND ExamCode = :exam "
                      "AND ClassCode = :class AND DivisionCode %1";
const char kBands[]
    = "SELECT ClassCode, DivisionCode, TotalAverage, SubjectAverage, Grade, Status "
      "FROM RankMaster WHERE AcademicYearCode = :year AND ClassCode = :class "
      "AND DivisionCode %1 AND ExamCode = :exam ORDER BY SubjectAverage, Status";

const char kDeleteStored[] = "DELETE FROM TempRankTotal WHERE ClassCode = :class AND DivisionCode "
                             "%1 AND AcademicYearCode = :year AND ExamCode = :exam";
const char kInsertStored[] = "INSERT INTO TempRankTotal (StudentCode, AcademicYearCode, "
                             "ExamCode, ClassCode, DivisionCode, Total, Average, Rank, Grade) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";

QVariantMap selectionValues(const Selection &selection)
{
    return { { QStringLiteral("year"), selection.academicYear },
        { QStringLiteral("exam"), selection.examCode },
        { QStringLiteral("class"), selection.classCode } };
}

// Runs one of the statements above over the selected divisions.
bool runOverDivisions(
    QSqlQuery &query, const char *statement, const Selection &selection, QString *error)
{
    QVariantMap values = selectionValues(selection);
    const QString sql
        = QString::fromLatin1(statement).arg(DivisionsIn(selection.divisions, values));
    return RunQuery(query, sql, values, error);
}

bool readBands(const Selection &selection, QList<GradeBand> *bands, QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!runOverDivisions(query, kBands, selection, error))
        return false;
    QList<GradeBand> read;
    while (query.next()) {
        GradeBand band;
        band.classCode = query.value(0).toInt();
        band.divisionCode = query.value(1).toInt();
        band.totalAverage = query.value(2).toDouble();
        band.subjectAverage = query.value(3).toDouble();
        band.grade = query.value(4).toString();
        band.status = query.value(5).toInt();
        read.append(band);
    }
    // Division by division in the order of the list, each still by
    // ascending subject average.
    bands->clear();
    for (int division : selection.divisions)
        for (const GradeBand &band : read)
            if (band.divisionCode == division)
                bands->append(band);
    return true;
}

bool readSubjects(const Selection &selection, QList<SubjectRow> *rows, QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!runOverDivisions(query, kSubjects, selection, error))
        return false;
    rows->clear();
    while (query.next()) {
        SubjectRow row;
        row.shortName = query.value(0).toString();
        row.subjectCode = query.value(1).toInt();
        row.takenForRank = query.value(2).toString();
        row.maximumMark = query.value(3).toDouble();
        rows->append(row);
    }
    return true;
}

// The placed students of the selection who have a mark row for the exam in
// a selected division: the marks, already read, tell which.
bool readStudents(
    const Selection &selection, const MarkTable &marks, QList<Student> *students, QString *error)
{
    QSqlQuery query(gobjConnection());
    if (!runOverDivisions(query, kStudents, selection, error))
        return false;
    students->clear();
    while (query.next()) {
        const int code = query.value(0).toInt();
        if (!marks.hasStudent(code))
            continue;
        Student s;
        s.studentCode = code;
        s.studentName = query.value(1).toString();
        s.className = query.value(2).toString();
        s.divisionName = query.value(3).toString();
        s.divisionCode = query.value(4).toInt();
        s.admissionNo = query.value(5).toString();
        students->append(s);
    }
    return true;
}

} // namespace

bool RunQuery(QSqlQuery &query, const QString &sql, const QVariantMap &values, QString *error)
{
    query.setForwardOnly(true);
    if (!common::runBound(query, sql, values)) {
        if (error)
            *error = common::engineMessage(query.lastError());
        return false;
    }
    return true;
}

std::optional<double> ScalarOf(
    QSqlDatabase db, const QString &sql, const QVariantMap &values, QString *error)
{
    QSqlQuery query(db);
    if (!RunQuery(query, sql, values, error))
        return std::nullopt;
    return query.next() ? query.value(0).toDouble() : 0.0;
}

QString DivisionsIn(const QList<int> &divisions, QVariantMap &values)
{
    QStringList names;
    for (int i = 0; i < divisions.size(); ++i) {
        const QString name = QStringLiteral("div%1").arg(i);
        values.insert(name, divisions.at(i));
        names << QLatin1Char(':') + name;
    }
    // An empty selection matches nothing rather than breaking the statement.
    if (names.isEmpty())
        names << QStringLiteral("NULL");
    return QStringLiteral("IN (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool MarkTable::load(const Selection &selection, QString *error)
{
    m_marks.clear();
    m_students.clear();
    QSqlQuery query(gobjConnection());
    if (!runOverDivisions(query, kMarks, selection, error))
        return false;
    while (query.next()) {
        Mark mark;
        mark.mark = query.value(3).toDouble();
        mark.present = query.value(4).toString() == QLatin1String("P");
        const Key key { query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt() };
        m_marks.insert(key, mark);
        m_students.insert(key.student);
    }
    // A read that stops early would rank the class on part of its marks.
    if (query.lastError().isValid()) {
        if (error)
            *error = common::engineMessage(query.lastError());
        return false;
    }
    return true;
}

std::optional<Mark> MarkTable::find(int studentCode, int divisionCode, int subjectCode) const
{
    const auto it = m_marks.constFind(Key { studentCode, divisionCode, subjectCode });
    if (it == m_marks.constEnd())
        return std::nullopt;
    return *it;
}

bool ReadRankInputs(const Selection &selection, RankInputs *inputs, QString *error)
{
    return readBands(selection, &inputs->bands, error)
        && readSubjects(selection, &inputs->subjects, error)
        && inputs->marks.load(selection, error)
        && readStudents(selection, inputs->marks, &inputs->students, error);
}

RankList ComputeRankList(const RankInputs &inputs, const RankOptions &options)
{
    const MarkTable &marks = inputs.marks;
    return CalculateRank(
        inputs.students, inputs.subjects,
        [&marks](const Student &student, int subject) {
            return marks.find(student.studentCode, student.divisionCode, subject);
        },
        inputs.bands, options);
}

DbResult SaveRankList(QSqlDatabase main, const Selection &selection, const QList<ResultRow> &rows)
{
    common::Transaction transaction(main);
    if (!transaction.isActive())
        return DbResult::failure(transaction.beginError());

    QSqlQuery remove(main);
    QString error;
    if (!runOverDivisions(remove, kDeleteStored, selection, &error))
        return DbResult::failure(error);

    QSqlQuery insert(main);
    if (!insert.prepare(QString::fromLatin1(kInsertStored)))
        return common::failed(insert);
    for (const ResultRow &row : rows) {
        // A row of another division was never part of this selection.
        if (!selection.divisions.contains(row.divisionCode))
            continue;
        insert.bindValue(0, row.studentCode);
        insert.bindValue(1, selection.academicYear);
        insert.bindValue(2, selection.examCode);
        insert.bindValue(3, selection.classCode);
        insert.bindValue(4, row.divisionCode);
        insert.bindValue(5, row.rankTotal);
        insert.bindValue(6, row.average);
        insert.bindValue(7, row.rank);
        // No grade is stored as an empty text, never as NULL.
        insert.bindValue(8, row.grade.isNull() ? QStringLiteral("") : row.grade);
        if (!insert.exec())
            return common::failed(insert);
    }
    return transaction.commit();
}

} // namespace ranklist
