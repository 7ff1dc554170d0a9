#include "ranklist/RankQueries.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlRecord>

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
      "AND b.StudentCode IN (SELECT DISTINCT StudentCode FROM MarkMaster WHERE ClassCode = :class "
      "AND DivisionCode %1 AND AcademicYearCode = :year AND ExamCode = :exam) "
      "ORDER BY a.StudentCode";
const char kSubjects[]
    = "SELECT b.SubjectShortName, a.SubjectCode, a.TakenForRank, a.MaximumMark "
      "FROM ClassSubjectTeacher a JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
      "WHERE a.AcademicYearCode = :year AND a.ClassCode = :class AND a.DivisionCode %1 "
      "ORDER BY a.SlNo, a.DivisionCode";
const char kMarks[] = "SELECT StudentCode, DivisionCode, SubjectCode, Mark, LeaveOrPresent "
                      "FROM MarkMaster WHERE AcademicYearCode = :year AND ExamCode = :exam "
                      "AND ClassCode = :class AND DivisionCode %1";
const char kBands[] = "SELECT ClassCode, DivisionCode, TotalAverage, SubjectAverage, Grade "
                      "FROM RankMaster WHERE AcademicYearCode = :year AND ClassCode = :class "
                      "AND DivisionCode = :division AND ExamCode = :exam "
                      "ORDER BY SubjectAverage, Status";
const char kGrades[] = "SELECT Grade FROM RankMaster WHERE AcademicYearCode = :year "
                       "AND ClassCode = :class AND ExamCode = :exam AND DivisionCode %1 "
                       "GROUP BY Grade ORDER BY min(Status), Grade";

const char kCreateResult[] = "CREATE TABLE TempRankCalculation(StudentName Text(100),"
                             "AdmissionNo text(15),Class Text(4),Division Text(3),"
                             "DivisionCode number,%1Total number,Average number,Rank number,"
                             "Grade Text(2),RankTotal Number,StudentCode Number)";
const char kDropResult[] = "DROP TABLE IF EXISTS TempRankCalculation";

const char kDeleteStored[] = "DELETE FROM TempRankTotal WHERE ClassCode = :class AND DivisionCode "
                             "%1 AND AcademicYearCode = :year AND ExamCode = :exam";
const char kReadResult[] = "SELECT StudentCode, RankTotal, Average, Rank, Grade, DivisionCode "
                           "FROM TempRankCalculation";
const char kInsertStored[] = "INSERT INTO TempRankTotal (StudentCode, AcademicYearCode, "
                             "ExamCode, ClassCode, DivisionCode, Total, Average, Rank, Grade) "
                             "VALUES (:student, :year, :exam, :class, :division, :total, "
                             ":average, :rank, :grade)";

QVariantMap selectionValues(const Selection &selection)
{
    return { { QStringLiteral("year"), selection.academicYear },
        { QStringLiteral("exam"), selection.examCode },
        { QStringLiteral("class"), selection.classCode } };
}

QString markKey(int studentCode, int divisionCode, int subjectCode)
{
    return QStringLiteral("%1/%2/%3").arg(studentCode).arg(divisionCode).arg(subjectCode);
}

// A subject's column of the result table: its short name with "_", quoted
// so that any short name makes a valid name.
QString subjectColumnName(const QString &shortName)
{
    QString name = shortName.trimmed() + QLatin1Char('_');
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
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

std::optional<QList<Student>> LoadStudents(const Selection &selection, QString *error)
{
    QVariantMap values = selectionValues(selection);
    const QString sql
        = QString::fromLatin1(kStudents).arg(DivisionsIn(selection.divisions, values));
    QSqlQuery query(gobjConnection());
    if (!RunQuery(query, sql, values, error))
        return std::nullopt;
    QList<Student> students;
    while (query.next()) {
        Student s;
        s.studentCode = query.value(0).toInt();
        s.studentName = query.value(1).toString();
        s.className = query.value(2).toString();
        s.divisionName = query.value(3).toString();
        s.divisionCode = query.value(4).toInt();
        s.admissionNo = query.value(5).toString();
        students.append(s);
    }
    return students;
}

std::optional<QList<SubjectRow>> LoadSubjectRows(const Selection &selection, QString *error)
{
    QVariantMap values = selectionValues(selection);
    const QString sql
        = QString::fromLatin1(kSubjects).arg(DivisionsIn(selection.divisions, values));
    QSqlQuery query(gobjConnection());
    if (!RunQuery(query, sql, values, error))
        return std::nullopt;
    QList<SubjectRow> rows;
    while (query.next()) {
        SubjectRow row;
        row.shortName = query.value(0).toString();
        row.subjectCode = query.value(1).toInt();
        row.takenForRank = query.value(2).toString();
        row.maximumMark = query.value(3).toDouble();
        rows.append(row);
    }
    return rows;
}

std::optional<QList<GradeBand>> LoadGradeBands(const Selection &selection, QString *error)
{
    QList<GradeBand> bands;
    for (int division : selection.divisions) {
        QVariantMap values = selectionValues(selection);
        values.insert(QStringLiteral("division"), division);
        QSqlQuery query(gobjConnection());
        if (!RunQuery(query, QString::fromLatin1(kBands), values, error))
            return std::nullopt;
        while (query.next()) {
            GradeBand band;
            band.classCode = query.value(0).toInt();
            band.divisionCode = query.value(1).toInt();
            band.totalAverage = query.value(2).toDouble();
            band.subjectAverage = query.value(3).toDouble();
            band.grade = query.value(4).toString();
            bands.append(band);
        }
    }
    return bands;
}

std::optional<QStringList> LoadDistinctGrades(const Selection &selection, QString *error)
{
    QVariantMap values = selectionValues(selection);
    const QString sql = QString::fromLatin1(kGrades).arg(DivisionsIn(selection.divisions, values));
    QSqlQuery query(gobjConnection());
    if (!RunQuery(query, sql, values, error))
        return std::nullopt;
    QStringList grades;
    while (query.next())
        grades << query.value(0).toString();
    return grades;
}

bool MarkTable::load(const Selection &selection, QString *error)
{
    m_marks.clear();
    QVariantMap values = selectionValues(selection);
    const QString sql = QString::fromLatin1(kMarks).arg(DivisionsIn(selection.divisions, values));
    QSqlQuery query(gobjConnection());
    if (!RunQuery(query, sql, values, error))
        return false;
    while (query.next()) {
        Mark mark;
        mark.mark = query.value(3).toDouble();
        mark.present = query.value(4).toString() == QLatin1String("P");
        m_marks.insert(
            markKey(query.value(0).toInt(), query.value(1).toInt(), query.value(2).toInt()), mark);
    }
    return true;
}

std::optional<Mark> MarkTable::find(int studentCode, int divisionCode, int subjectCode) const
{
    const auto it = m_marks.constFind(markKey(studentCode, divisionCode, subjectCode));
    if (it == m_marks.constEnd())
        return std::nullopt;
    return *it;
}

void DropResultTable(QSqlDatabase scratch)
{
    common::execStatement(scratch, QString::fromLatin1(kDropResult));
}

DbResult CreateResultTable(QSqlDatabase scratch, const RankList &list)
{
    QSqlQuery query(scratch);
    if (!query.exec(QString::fromLatin1(kDropResult)))
        return common::failed(query);

    QString subjectColumns;
    for (const SubjectColumn &subject : list.subjects)
        subjectColumns += subjectColumnName(subject.shortName) + QStringLiteral(" Text(10),");
    if (!query.exec(QString::fromLatin1(kCreateResult).arg(subjectColumns)))
        return common::failed(query);

    const int columns = 5 + int(list.subjects.size()) + 6;
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("INSERT INTO TempRankCalculation VALUES (")
        + marks.join(QLatin1Char(',')) + QLatin1Char(')');

    // One transaction on the scratch file keeps the inserts fast; the table
    // is dropped again when any of them fails, so no half list is left.
    scratch.transaction();
    for (const RankRow &row : list.rows) {
        if (row.student.studentName.trimmed().isEmpty())
            continue;
        const ResultRow r = ToResultRow(row);
        QSqlQuery insertRow(scratch);
        insertRow.prepare(insert);
        insertRow.addBindValue(r.studentName);
        insertRow.addBindValue(r.admissionNo);
        insertRow.addBindValue(r.className);
        insertRow.addBindValue(r.divisionName);
        insertRow.addBindValue(r.divisionCode);
        for (const QString &value : r.subjectValues)
            insertRow.addBindValue(value);
        insertRow.addBindValue(r.total);
        insertRow.addBindValue(r.average);
        insertRow.addBindValue(r.rank);
        insertRow.addBindValue(r.grade);
        insertRow.addBindValue(r.rankTotal);
        insertRow.addBindValue(r.studentCode);
        if (!insertRow.exec()) {
            const DbResult failure = common::failed(insertRow);
            scratch.rollback();
            DropResultTable(scratch);
            return failure;
        }
    }
    if (!scratch.commit()) {
        const QString message = common::engineMessage(scratch.lastError());
        scratch.rollback();
        DropResultTable(scratch);
        return DbResult::failure(message);
    }
    return DbResult::ok();
}

DbResult SaveRankList(QSqlDatabase main, QSqlDatabase scratch, const Selection &selection)
{
    common::Transaction transaction(main);
    if (!transaction.isActive())
        return DbResult::failure(transaction.beginError());

    QVariantMap values = selectionValues(selection);
    QSqlQuery remove(main);
    QString error;
    if (!RunQuery(remove,
            QString::fromLatin1(kDeleteStored).arg(DivisionsIn(selection.divisions, values)),
            values, &error))
        return DbResult::failure(error);

    QSqlQuery result(scratch);
    if (!RunQuery(result, QString::fromLatin1(kReadResult), {}, &error))
        return DbResult::failure(error);
    while (result.next()) {
        const QVariant rank = result.value(3);
        const QVariant grade = result.value(4);
        const QVariantMap row {
            { QStringLiteral("student"), result.value(0) },
            { QStringLiteral("year"), selection.academicYear },
            { QStringLiteral("exam"), selection.examCode },
            { QStringLiteral("class"), selection.classCode },
            { QStringLiteral("division"), result.value(5) },
            { QStringLiteral("total"), result.value(1) },
            { QStringLiteral("average"), result.value(2) },
            { QStringLiteral("rank"), rank.isNull() ? QVariant() : rank },
            { QStringLiteral("grade"), grade.isNull() ? QStringLiteral("") : grade.toString() },
        };
        QSqlQuery insert(main);
        if (!RunQuery(insert, QString::fromLatin1(kInsertStored), row, &error))
            return DbResult::failure(error);
    }
    // A read that stops early would store part of the list as the whole.
    if (result.lastError().isValid())
        return DbResult::failure(common::engineMessage(result.lastError()));
    return transaction.commit();
}

} // namespace ranklist
