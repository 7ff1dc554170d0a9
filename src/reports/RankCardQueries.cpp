/*
 * Builds rank card rows with at most three queries, however many students are asked for. One query
 * reads the subjects, one reads every requested student's marks in every requested exam, and one
 * reads the matching stored results. readMarks groups marks by student code and readResults keys
 * results by (student, exam). build then walks the request's student list, starting a row whenever
 * the exam code changes and filling its result from the hash. Absences show as "A" in place of
 * their stored mark, and any failed read returns false with the message in *error.
 */
#include "reports/RankCardQueries.h"

#include "common/Database.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <utility>

namespace reports {

namespace {

// The text an absent student's cell shows in place of a mark.
const char kAbsent[] = "A";

// A stored value as the card shows it: as stored, nothing for a null.
QString storedText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    // Text columns stay as stored even when they read as numbers, so "007" keeps its zeros; only
    // numeric column values go through PlainNumber.
    if (isNumber && value.typeId() != QMetaType::QString)
        return common::PlainNumber(number);
    return value.toString();
}

} // namespace

RankCardBuilder::RankCardBuilder(RankCardRequest request)
    : m_request(std::move(request))
{
}

QString RankCardBuilder::rankText(const QVariant &stored)
{
    // Null or kUnranked gives an empty rank cell. A non-numeric text rank reads as 0 here and is
    // shown as stored.
    if (stored.isNull() || stored.toLongLong() == kUnranked)
        return QString();
    return storedText(stored);
}

bool RankCardBuilder::build(RankCards *cards, QString *error) const
{
    *cards = RankCards();
    if (!readSubjects(cards, error))
        return false;
    // Either list empty would give an empty "IN ()" in both queries, so only the subject columns
    // are returned.
    if (m_request.examCodes.isEmpty() || m_request.studentCodes.isEmpty())
        return true;
    // The marks and the stored results of all the cards are read at once,
    // then laid out card by card in the order of the student list.
    QHash<int, QList<MarkRow>> marks;
    QHash<QPair<int, int>, StoredResult> results;
    if (!readMarks(&marks, error) || !readResults(&results, error))
        return false;
    // Students are walked in the request's order, not the query's. A student absent from the hash
    // gets an empty list from value(), and so no rows.
    for (int student : m_request.studentCodes) {
        RankCardRow *current = nullptr;
        for (const MarkRow &mark : marks.value(student)) {
            // Each student's marks arrive ordered by ExamOrder and then ExamCode, so a change of
            // exam code means one row per exam. The result lookup runs once per row; with no
            // stored result, the four fields stay empty.
            if (!current || current->examCode != mark.examCode) {
                cards->rows.append(RankCardRow());
                current = &cards->rows.last();
                current->studentCode = student;
                current->examCode = mark.examCode;
                current->examName = mark.examName;
                current->studentName = mark.studentName;
                current->admissionNo = mark.admissionNo;
                current->className = mark.className;
                current->divisionName = mark.divisionName;
                const auto result = results.constFind({ student, mark.examCode });
                if (result != results.constEnd()) {
                    current->total = result->total;
                    current->rank = result->rank;
                    current->grade = result->grade;
                    current->average = result->average;
                }
            }
            // If one exam holds the same subject twice, the later mark replaces the earlier.
            current->marks.insert(mark.subjectCode, mark.text);
        }
    }
    return true;
}

bool RankCardBuilder::readSubjects(RankCards *cards, QString *error) const
{
    QString sql = QStringLiteral("SELECT a.SubjectShortName, a.SubjectCode FROM SubjectMaster a "
                                 "JOIN ClassSubjectTeacher b ON a.SubjectCode = b.SubjectCode "
                                 "WHERE b.AcademicYearCode = :year AND b.ClassCode = :class "
                                 "AND b.DivisionCode = :division");
    // Without allSubjects, only subjects taken for rank become columns. Names and codes are
    // appended together, so their indexes match.
    if (!m_request.allSubjects)
        sql += QStringLiteral(" AND b.TakenForRank = 'Yes'");
    sql += QStringLiteral(" ORDER BY b.SlNo");
    QSqlQuery query = common::prepared(sql,
        { { QStringLiteral("year"), m_request.academicYear },
            { QStringLiteral("class"), m_request.classCode },
            { QStringLiteral("division"), m_request.divisionCode } });
    const common::DbResult read = common::readRows(query, [&] {
        cards->subjectNames << query.value(0).toString();
        cards->subjectCodes << query.value(1).toInt();
    });
    return common::succeeded(read, error);
}

// Placeholders ":<prefix>0, :<prefix>1, ..." with their values.
QString RankCardBuilder::inList(const QString &prefix, const QList<int> &codes, QVariantMap *values)
{
    // Example: prefix "exam" with codes {4, 8} gives ":exam0, :exam1" and puts exam0 = 4 and exam1
    // = 8 into values. Distinct prefixes keep exam and student keys apart in the one map. An empty
    // list gives an empty string.
    QStringList holders;
    for (int i = 0; i < codes.size(); ++i) {
        holders << QLatin1Char(':') + prefix + QString::number(i);
        values->insert(prefix + QString::number(i), codes.at(i));
    }
    return holders.join(QStringLiteral(", "));
}

bool RankCardBuilder::readMarks(QHash<int, QList<MarkRow>> *marks, QString *error) const
{
    // The three fixed filters are bound here; the exam and student lists are then added to the
    // same map, each under its own prefix.
    QVariantMap values { { QStringLiteral("year"), m_request.academicYear },
        { QStringLiteral("class"), m_request.classCode },
        { QStringLiteral("division"), m_request.divisionCode } };
    const QString exams = inList(QStringLiteral("exam"), m_request.examCodes, &values);
    const QString students = inList(QStringLiteral("student"), m_request.studentCodes, &values);
    // Exams of one display order still come one after the other, whatever
    // order the engine reads the marks in.
    const QString sql = QStringLiteral(
        "SELECT c.ExamName, a.ExamCode, a.SubjectCode, a.Mark, d.ClassName, e.DivisionName, "
        "b.StudentName, b.OptionalAdmissionNo, a.StudentCode, a.LeaveOrPresent "
        "FROM MarkMaster a "
        "JOIN StudentMaster b ON a.StudentCode = b.StudentCode "
        "JOIN ExamMaster c ON a.ExamCode = c.ExamCode "
        "JOIN ClassDivisionMaster d ON a.ClassCode = d.ClassCode "
        "JOIN ClassDivisionDetails e ON a.ClassCode = e.ClassCode "
        "AND a.DivisionCode = e.DivisionCode "
        "WHERE a.ClassCode = :class AND a.ExamCode IN (%1) AND a.StudentCode IN (%2) "
        "AND a.DivisionCode = :division AND a.AcademicYearCode = :year "
        "ORDER BY c.ExamOrder, a.ExamCode")
                            .arg(exams, students);
    QSqlQuery query = common::prepared(sql, values);
    const common::DbResult read = common::readRows(query, [&] {
        // The student's name, admission number, class and division are repeated on every mark, so
        // build can fill a row from its first mark alone.
        MarkRow row;
        row.examCode = query.value(1).toInt();
        row.examName = query.value(0).toString();
        row.subjectCode = query.value(2).toInt();
        // Only a LeaveOrPresent of exactly "P" shows the mark. Any other value, including a null
        // (it reads as an empty string), shows kAbsent. A present student with a null mark gets an
        // empty cell.
        const QVariant mark = query.value(3);
        // An absence is stored with a mark of 0; the card tells it as the
        // rank list does, never as a mark the student scored.
        if (query.value(9).toString() != QLatin1String("P"))
            row.text = QString::fromLatin1(kAbsent);
        else if (!mark.isNull())
            row.text = common::FormatMark(
                mark.toDouble(), m_request.fractionMarks, m_request.roundedMarks);
        row.className = query.value(4).toString();
        row.divisionName = query.value(5).toString();
        row.studentName = query.value(6).toString();
        row.admissionNo = storedText(query.value(7));
        (*marks)[query.value(8).toInt()].append(row);
    });
    return common::succeeded(read, error);
}

bool RankCardBuilder::readResults(
    QHash<QPair<int, int>, StoredResult> *results, QString *error) const
{
    QVariantMap values { { QStringLiteral("year"), m_request.academicYear },
        { QStringLiteral("class"), m_request.classCode },
        { QStringLiteral("division"), m_request.divisionCode } };
    const QString exams = inList(QStringLiteral("exam"), m_request.examCodes, &values);
    const QString students = inList(QStringLiteral("student"), m_request.studentCodes, &values);
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT StudentCode, ExamCode, Total, Rank, Grade, Average "
                       "FROM TempRankTotal WHERE ClassCode = :class AND DivisionCode = :division "
                       "AND ExamCode IN (%1) AND StudentCode IN (%2) "
                       "AND AcademicYearCode = :year")
            .arg(exams, students),
        values);
    // A second stored row for the same student and exam replaces the first, as QHash::insert does.
    // Rank goes through rankText, so an unranked student shows no rank.
    const common::DbResult read = common::readRows(query, [&] {
        StoredResult result;
        result.total = storedText(query.value(2));
        result.rank = rankText(query.value(3));
        result.grade = storedText(query.value(4));
        result.average = storedText(query.value(5));
        results->insert({ query.value(0).toInt(), query.value(1).toInt() }, result);
    });
    return common::succeeded(read, error);
}

} // namespace reports
