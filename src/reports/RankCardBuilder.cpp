/*
 * Builds rank card rows one student at a time. build resets the output and reads the
 * class-division's subject columns. Then, for each requested student, it runs one marks query
 * across all requested exams. For each new exam it meets, it runs a second query for that exam's
 * stored total, rank, grade and average. Rows are appended in the request's student order and,
 * within a student, in the order the marks query returns them. Any failed read stops the build at
 * once with the engine's message, and the rows read so far stay in place.
 */
#include "reports/RankCardBuilder.h"

#include "classes/GridScreen.h"
#include "common/Database.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace reports {

namespace {

// A stored value as the card shows it: as stored, nothing for a null.
QString storedText(const QVariant &value)
{
    // A null gives an empty string, so the card shows a blank cell rather than a zero.
    if (value.isNull())
        return QString();
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // Only values the engine returned as numbers go through PlainNumber. A text column that reads
    // as a number, such as an admission number "007", stays as stored and keeps the leading zeros
    // that a trip through a double would lose.
    if (isNumber && value.typeId() != QMetaType::QString)
        return PlainNumber(number);
    return value.toString();
}

// When the query carries an error, this returns true and puts the engine's message in *error if
// error is not null; callers then return false.
bool readFailed(const QSqlQuery &query, QString *error)
{
    if (!query.lastError().isValid())
        return false;
    if (error)
        *error = common::engineMessage(query.lastError());
    return true;
}

} // namespace

RankCardBuilder::RankCardBuilder(RankCardRequest request)
    : m_request(std::move(request))
{
}

QString RankCardBuilder::rankText(const QVariant &stored)
{
    // A null rank or the kUnranked value gives an empty cell. A non-numeric text rank reads as 0
    // here, so it is shown as stored.
    if (stored.isNull() || stored.toLongLong() == kUnranked)
        return QString();
    return storedText(stored);
}

// *cards is reset first, so no rows from an earlier call survive. A failure in the subject read or
// in any student's read returns false straight away and leaves the rows read up to then in *cards.
bool RankCardBuilder::build(RankCards *cards, QString *error) const
{
    *cards = RankCards();
    if (!readSubjects(cards, error))
        return false;
    for (int student : m_request.studentCodes)
        if (!readStudent(student, cards, error))
            return false;
    return true;
}

bool RankCardBuilder::readSubjects(RankCards *cards, QString *error) const
{
    QString sql = QStringLiteral("SELECT a.SubjectShortName, a.SubjectCode FROM SubjectMaster a "
                                 "JOIN ClassSubjectTeacher b ON a.SubjectCode = b.SubjectCode "
                                 "WHERE b.AcademicYearCode = :year AND b.ClassCode = :class "
                                 "AND b.DivisionCode = :division");
    // Without allSubjects, only subjects flagged for rank become columns. SlNo fixes their
    // left-to-right order, and names and codes are appended together so index s of one matches
    // index s of the other.
    if (!m_request.allSubjects)
        sql += QStringLiteral(" AND b.TakenForRank = 'Yes'");
    sql += QStringLiteral(" ORDER BY b.SlNo");
    QSqlQuery query = classes::runQuery(sql,
        { { QStringLiteral("year"), m_request.academicYear },
            { QStringLiteral("class"), m_request.classCode },
            { QStringLiteral("division"), m_request.divisionCode } });
    if (readFailed(query, error))
        return false;
    while (query.next()) {
        cards->subjectNames << query.value(0).toString();
        cards->subjectCodes << query.value(1).toInt();
    }
    return true;
}

bool RankCardBuilder::readStudent(int studentCode, RankCards *cards, QString *error) const
{
    // The fixed filters and the student are bound first. Each exam code then gets its own numbered
    // placeholder: exam codes {7, 9} give "IN (:exam0, :exam1)" with exam0 = 7 and exam1 = 9.
    QVariantMap values { { QStringLiteral("year"), m_request.academicYear },
        { QStringLiteral("class"), m_request.classCode },
        { QStringLiteral("division"), m_request.divisionCode },
        { QStringLiteral("student"), studentCode } };
    QStringList examHolders;
    for (int i = 0; i < m_request.examCodes.size(); ++i) {
        examHolders << QStringLiteral(":exam%1").arg(i);
        values.insert(QStringLiteral("exam%1").arg(i), m_request.examCodes.at(i));
    }
    // With no exams the IN list would be empty, so the query is skipped and the student gets no
    // rows.
    if (examHolders.isEmpty())
        return true;

    const QString sql = QStringLiteral(
        "SELECT c.ExamName, a.ExamCode, a.SubjectCode, a.Mark, d.ClassName, e.DivisionName, "
        "b.StudentName, b.OptionalAdmissionNo FROM MarkMaster a "
        "JOIN StudentMaster b ON a.StudentCode = b.StudentCode "
        "JOIN ExamMaster c ON a.ExamCode = c.ExamCode "
        "JOIN ClassDivisionMaster d ON a.ClassCode = d.ClassCode "
        "JOIN ClassDivisionDetails e ON a.ClassCode = e.ClassCode "
        "AND a.DivisionCode = e.DivisionCode "
        "WHERE a.ClassCode = :class AND a.ExamCode IN (%1) AND a.StudentCode = :student "
        "AND a.DivisionCode = :division AND a.AcademicYearCode = :year "
        "ORDER BY c.ExamOrder")
                            .arg(examHolders.join(QStringLiteral(", ")));
    QSqlQuery query = classes::runQuery(sql, values);
    if (readFailed(query, error))
        return false;

    // current points at the row being filled. A new row starts whenever the exam code differs from
    // the previous mark's, so each run of consecutive marks of one exam shares a row. The pointer
    // is used only until the next append, which reassigns it.
    RankCardRow *current = nullptr;
    while (query.next()) {
        const int exam = query.value(1).toInt();
        if (!current || current->examCode != exam) {
            cards->rows.append(RankCardRow());
            current = &cards->rows.last();
            current->studentCode = studentCode;
            current->examCode = exam;
            current->examName = query.value(0).toString();
            current->studentName = query.value(6).toString();
            current->admissionNo = storedText(query.value(7));
            current->className = query.value(4).toString();
            current->divisionName = query.value(5).toString();
            // The stored result is read once per new row, before that row's marks are added. A
            // failure there ends the whole build.
            if (!readResult(current, error))
                return false;
        }
        // A null mark leaves the cell empty; otherwise FormatMark applies the request's fraction
        // and rounding settings. A second mark for the same subject in one row replaces the first,
        // as QMap::insert does.
        const QVariant mark = query.value(3);
        current->marks.insert(query.value(2).toInt(),
            mark.isNull() ? QString()
                          : common::FormatMark(
                              mark.toDouble(), m_request.fractionMarks, m_request.roundedMarks));
    }
    // Checked again after the loop, since an error can also surface while stepping through the
    // rows.
    return !readFailed(query, error);
}

bool RankCardBuilder::readResult(RankCardRow *row, QString *error) const
{
    QSqlQuery query = classes::runQuery(
        QStringLiteral("SELECT Total, Rank, Grade, Average FROM TempRankTotal "
                       "WHERE ClassCode = :class AND DivisionCode = :division AND ExamCode = :exam "
                       "AND StudentCode = :student AND AcademicYearCode = :year"),
        { { QStringLiteral("class"), m_request.classCode },
            { QStringLiteral("division"), m_request.divisionCode },
            { QStringLiteral("exam"), row->examCode },
            { QStringLiteral("student"), row->studentCode },
            { QStringLiteral("year"), m_request.academicYear } });
    if (readFailed(query, error))
        return false;
    // Only the first matching TempRankTotal row is used. With none, the row's total, rank, grade
    // and average stay empty and the build goes on.
    if (query.next()) {
        row->total = storedText(query.value(0));
        row->rank = rankText(query.value(1));
        row->grade = storedText(query.value(2));
        row->average = storedText(query.value(3));
    }
    return true;
}

} // namespace reports
