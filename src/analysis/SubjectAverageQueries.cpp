#include "analysis/SubjectAverageQueries.h"

#include "classes/DivisionReadinessRules.h"
#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include <algorithm>

namespace analysis {

namespace {

// The condition on the allotment rows (alias `alias`) for a subject option.
QString rankCondition(SubjectOption option, const QString &alias)
{
    return QStringLiteral(" AND ")
        + classes::ListedSubjectsCondition(option, alias + QLatin1Char('.'));
}

// "(?, ?, ...)" for the codes, whose values follow in `values` in the same
// order. The statements of a View bind their values by position, which
// spares making and looking up a name for every value at every View.
QString inList(const QList<int> &codes, QVariantList &values)
{
    if (codes.isEmpty())
        return QStringLiteral("(NULL)");
    QString out;
    out.reserve(3 * int(codes.size()) + 2);
    out += QLatin1Char('(');
    for (int i = 0; i < codes.size(); ++i) {
        if (i > 0)
            out += QLatin1String(", ");
        out += QLatin1Char('?');
        values.append(codes.at(i));
    }
    out += QLatin1Char(')');
    return out;
}

// "(:prefix0, :prefix1, ...)" for the codes, whose values go into `values`:
// for the reads made once, by name.
QString namedInList(const QString &prefix, const QList<int> &codes, QVariantMap &values)
{
    QStringList names;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = prefix + QString::number(i);
        names << QLatin1Char(':') + name;
        values.insert(name, codes.at(i));
    }
    if (names.isEmpty())
        return QStringLiteral("(NULL)");
    return QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The sum of the marks in hundredths, as one whole number per group.
const char kMarkSum[] = "sum(CAST(round(a.Mark * 100) AS INTEGER)), count(*)";

// What the rows of a values read hold after (key, subject).
enum class ValueRows {
    SumAndCount, // the sum of the marks in hundredths and their count
    OneMark, // one mark in hundredths (a count of 1)
};

// The engine hands whole numbers over as 64-bit values: taken as such, each
// is read without a conversion through the type system.
int codeOf(const QVariant &value)
{
    return int(value.toLongLong());
}

QList<SubjectValue> readValues(QSqlQuery &query, QString *error, ValueRows rows)
{
    QList<SubjectValue> out;
    const common::DbResult read = common::readRows(query, [&] {
        SubjectValue value;
        value.key = codeOf(query.value(0));
        value.subjectCode = codeOf(query.value(1));
        value.sum = query.value(2).toLongLong();
        value.count = rows == ValueRows::OneMark ? 1 : query.value(3).toLongLong();
        if (value.count > 0)
            out.append(value);
    });
    if (!common::succeeded(read, error))
        out.clear();
    return out;
}

// Rows of (code, name, short name).
QList<SubjectItem> readSubjects(QSqlQuery &query, QString *error)
{
    QList<SubjectItem> out;
    const common::DbResult read = common::readRows(query, [&] {
        out.append(
            { codeOf(query.value(0)), query.value(1).toString(), query.value(2).toString() });
    });
    if (!common::succeeded(read, error))
        out.clear();
    return out;
}

// Runs the statement (through the cache when there is one, else prepared
// for this read alone) and reads it.
template<class Read>
auto runAndRead(StatementCache *cache, const QString &sql, const QVariantList &values, Read read)
{
    StatementCache once;
    QSqlQuery &query = (cache ? cache : &once)->run(sql, values);
    auto rows = read(query);
    query.finish();
    return rows;
}

// Whether the count a check reads is above 0; nullopt, with `failure` set,
// when it could not be read: a count that failed is no count of 0.
std::optional<bool> countAboveZero(
    const QString &sql, const QVariantMap &values, common::DbResult *failure)
{
    const std::optional<int> count = common::countRows(sql, values, failure);
    if (!count)
        return std::nullopt;
    return *count > 0;
}

} // namespace

QList<SubjectItem> AllottedSubjects(int year, int classCode, int division, SubjectOption option,
    const QList<int> &onlyCodes, QString *error, StatementCache *cache)
{
    // A division has a handful of subjects: they are read whole and the
    // chosen ones kept here, which costs less than binding each code.
    const QString sql
        = QStringLiteral(
              "SELECT a.SubjectCode, b.SubjectName, b.SubjectShortName FROM ClassSubjectTeacher a "
              "JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode WHERE a.AcademicYearCode = ? "
              "AND a.ClassCode = ? AND a.DivisionCode = ?")
        + rankCondition(option, QStringLiteral("a"))
        + QStringLiteral(" ORDER BY a.SlNo, a.SubjectCode");
    QList<SubjectItem> subjects = runAndRead(cache, sql, { year, classCode, division },
        [error](QSqlQuery &query) { return readSubjects(query, error); });
    if (!onlyCodes.isEmpty())
        subjects.removeIf(
            [&onlyCodes](const SubjectItem &subject) { return !onlyCodes.contains(subject.code); });
    return subjects;
}

namespace {

// Whether a mark row exists for the subject in the exam whose student is
// placed in the class-division; for one student, or for the year's marks.
std::optional<bool> placedMarkExists(int classCode, int division, int exam, int subject,
    std::optional<int> student, std::optional<int> year, common::DbResult *failure)
{
    QVariantMap values { { "class", classCode }, { "division", division }, { "exam", exam },
        { "subject", subject } };
    QString sql = QStringLiteral(
        "SELECT count(*) FROM MarkMaster a JOIN StudentClassDivision b ON "
        "a.ClassCode = b.ClassCode AND a.DivisionCode = b.DivisionCode AND "
        "a.StudentCode = b.StudentCode WHERE b.ClassCode = :class AND "
        "b.DivisionCode = :division AND a.ExamCode = :exam AND a.SubjectCode = :subject");
    if (student) {
        sql += QStringLiteral(" AND b.StudentCode = :student");
        values.insert(QStringLiteral("student"), *student);
    }
    if (year) {
        sql += QStringLiteral(" AND a.AcademicYearCode = :year");
        values.insert(QStringLiteral("year"), *year);
    }
    return countAboveZero(sql, values, failure);
}

} // namespace

std::optional<bool> StudentHasMark(
    int classCode, int division, int student, int exam, int subject, common::DbResult *failure)
{
    return placedMarkExists(classCode, division, exam, subject, student, std::nullopt, failure);
}

std::optional<bool> DivisionHasMark(
    int year, int classCode, int division, int exam, int subject, common::DbResult *failure)
{
    return placedMarkExists(classCode, division, exam, subject, std::nullopt, year, failure);
}

QString MarkEntryNotMadeText(const QString &itemText)
{
    return QStringLiteral("'Classwise Mark Entry' Is Not Made To The Subject-") + itemText
        + QStringLiteral(" For One Or More Student(s)");
}

QList<SubjectItem> StudentSubjects(int student, const QList<int> &years, QString *error)
{
    QVariantMap values { { "student", student } };
    QSqlQuery query = common::prepared(
        QStringLiteral("SELECT DISTINCT b.SubjectCode, b.SubjectName, b.SubjectShortName "
                       "FROM MarkMaster a JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
                       "WHERE a.StudentCode = :student AND a.AcademicYearCode IN ")
            + namedInList(QStringLiteral("y"), years, values)
            + QStringLiteral(" ORDER BY b.SubjectName, b.SubjectCode"),
        values);
    return readSubjects(query, error);
}

std::optional<bool> StudentHasYearMark(
    int student, int year, int exam, int subject, common::DbResult *failure)
{
    return countAboveZero(
        QStringLiteral("SELECT count(*) FROM MarkMaster WHERE StudentCode = :student "
                       "AND AcademicYearCode = :year AND SubjectCode = :subject AND "
                       "ExamCode = :exam"),
        { { "student", student }, { "year", year }, { "subject", subject }, { "exam", exam } },
        failure);
}

QList<SubjectValue> StudentExamMarks(int year, const QList<int> &exams, int classCode, int division,
    int student, const QList<int> &subjects, QString *error, StatementCache *cache)
{
    // The key holds at most one row per exam and subject for a student of
    // one class-division in a year: each row is its own value (a count of
    // 1), read as it lies in the key, without grouping. The student's rows
    // of an exam lie together in the key: reading them whole and keeping
    // the chosen subjects here beats a seek or a bound code per subject.
    QVariantList values { year };
    QString sql = QStringLiteral("SELECT a.ExamCode, a.SubjectCode, "
                                 "CAST(round(a.Mark * 100) AS INTEGER) FROM MarkMaster a "
                                 "WHERE a.AcademicYearCode = ? AND a.ExamCode IN ")
        + inList(exams, values);
    sql += QStringLiteral(" AND a.ClassCode = ? AND a.DivisionCode = ? AND a.StudentCode = ?");
    values << classCode << division << student;
    QList<SubjectValue> marks = runAndRead(cache, sql, values,
        [error](QSqlQuery &query) { return readValues(query, error, ValueRows::OneMark); });
    marks.removeIf(
        [&subjects](const SubjectValue &mark) { return !subjects.contains(mark.subjectCode); });
    return marks;
}

QList<SubjectValue> StudentYearMarks(const QList<int> &years, int exam, int student,
    const QList<int> &subjects, QString *error, StatementCache *cache)
{
    // The student's rows of the exam in the years of a placement, read as
    // they lie in the key and taken together per year and subject here (a
    // year may hold rows of more than one class-division), the chosen
    // subjects kept here too: for a handful of rows that is cheaper than a
    // sort in the engine and a bound value for every subject.
    QVariantList values { exam, student };
    const QString sql
        = QStringLiteral("SELECT a.AcademicYearCode, a.SubjectCode, "
                         "CAST(round(a.Mark * 100) AS INTEGER) FROM MarkMaster a "
                         "JOIN StudentMaster b ON a.StudentCode = b.StudentCode "
                         "JOIN StudentClassDivision c ON c.StudentCode = a.StudentCode AND "
                         "c.AcademicYearCode = a.AcademicYearCode "
                         "WHERE a.ExamCode = ? AND a.StudentCode = ? AND a.AcademicYearCode IN ")
        + inList(years, values);
    const QList<SubjectValue> rows = runAndRead(cache, sql, values,
        [error](QSqlQuery &query) { return readValues(query, error, ValueRows::OneMark); });
    QList<SubjectValue> out;
    for (const SubjectValue &row : rows) {
        if (!subjects.contains(row.subjectCode))
            continue;
        const auto same = std::find_if(out.begin(), out.end(), [&row](const SubjectValue &v) {
            return v.key == row.key && v.subjectCode == row.subjectCode;
        });
        if (same == out.end()) {
            out.append(row);
        } else {
            same->sum += row.sum;
            same->count += row.count;
        }
    }
    return out;
}

namespace {

// The present marks of a class-division, per exam or division (`key`) and
// subject, with the allotment row of the same year beside them. The values
// of `keyFilter`'s placeholders are in `values` already.
QString presentMarksQuery(const QString &key, const QString &valueExpression,
    const QString &keyFilter, const QList<int> &subjects, SubjectOption option,
    QVariantList &values)
{
    return QStringLiteral("SELECT ") + key + QStringLiteral(", a.SubjectCode, ") + valueExpression
        + QStringLiteral(
            " FROM MarkMaster a JOIN ClassSubjectTeacher b ON a.SubjectCode = b.SubjectCode "
            "AND a.ClassCode = b.ClassCode AND a.DivisionCode = b.DivisionCode AND "
            "a.AcademicYearCode = b.AcademicYearCode "
            "JOIN ClassDivisionMaster c ON a.ClassCode = c.ClassCode "
            "JOIN ClassDivisionDetails d ON a.ClassCode = d.ClassCode AND "
            "a.DivisionCode = d.DivisionCode "
            "WHERE a.AcademicYearCode = ? AND a.ClassCode = ? AND ")
        + keyFilter + QStringLiteral(" AND a.LeaveOrPresent = 'P' AND a.SubjectCode IN ")
        + inList(subjects, values) + rankCondition(option, QStringLiteral("b"))
        + QStringLiteral(" GROUP BY ") + key + QStringLiteral(", a.SubjectCode, b.MaximumMark");
}

} // namespace

QList<SubjectValue> ExamSubjectMeans(int year, const QList<int> &exams, int classCode, int division,
    const QList<int> &subjects, SubjectOption option, QString *error, StatementCache *cache)
{
    QVariantList values { year, classCode, division };
    const QString keyFilter
        = QStringLiteral("a.DivisionCode = ? AND a.ExamCode IN ") + inList(exams, values);
    const QString sql = presentMarksQuery(
        QStringLiteral("a.ExamCode"), QLatin1String(kMarkSum), keyFilter, subjects, option, values);
    return runAndRead(cache, sql, values,
        [error](QSqlQuery &query) { return readValues(query, error, ValueRows::SumAndCount); });
}

namespace {

// The marks of the exam per division and subject of the allotment rows of
// `option`: the present marks' sum in hundredths and their count, the
// subject's maximum mark, and every mark row, present or absent, which the
// test of complete marks counts. The marks are taken together first, read
// along their key (year, exam, class, division), and only then matched with
// their allotment row: matched row by row, each of the class's thousands of
// marks would be looked up on its own. The subject is grouped as "+" of it
// so that SQLite, to spare itself the sort, does not read the marks in the
// grouping's order by the class-division-subject index instead, through
// every exam and year of the class (four times the rows, each looked up in
// the table). Its values go into `values`.
QString divisionMarksQuery(int year, int exam, int classCode, const QList<int> &divisions,
    SubjectOption option, QVariantList &values)
{
    values << year << exam << classCode;
    QString sql
        = QStringLiteral("SELECT m.DivisionCode, m.SubjectCode, m.PresentSum, m.Present, "
                         "b.MaximumMark, m.MarkRows FROM (SELECT a.DivisionCode, "
                         "+a.SubjectCode AS SubjectCode, sum(CASE WHEN a.LeaveOrPresent = 'P' "
                         "THEN CAST(round(a.Mark * 100) AS INTEGER) ELSE 0 END) AS PresentSum, "
                         "sum(CASE WHEN a.LeaveOrPresent = 'P' THEN 1 ELSE 0 END) AS Present, "
                         "count(*) AS MarkRows FROM MarkMaster a WHERE a.AcademicYearCode = ? "
                         "AND a.ExamCode = ? AND a.ClassCode = ? AND a.DivisionCode IN ")
        + inList(divisions, values)
        + QStringLiteral(" GROUP BY a.DivisionCode, +a.SubjectCode) m "
                         "JOIN ClassSubjectTeacher b ON b.AcademicYearCode = ? "
                         "AND b.ClassCode = ? AND b.DivisionCode = m.DivisionCode "
                         "AND b.SubjectCode = m.SubjectCode")
        + rankCondition(option, QStringLiteral("b"));
    values << year << classCode;
    return sql;
}

} // namespace

common::DbResult ReadDivisionAverages(int year, int exam, int classCode,
    const QList<int> &divisions, const QList<int> &subjects, SubjectOption option,
    DivisionAverages *read, StatementCache *cache)
{
    *read = DivisionAverages();
    if (divisions.isEmpty())
        return common::DbResult::ok();
    const classes::ListNeeds needs = classes::SubjectAverageNeeds(option);
    // The grid lists the subjects taken for rank, or every one: the rows
    // the needs look at are among them.
    const SubjectOption listed = option == SubjectOption::TakenForRank ? SubjectOption::TakenForRank
                                                                       : SubjectOption::Every;
    return common::inReadTransaction(common::gobjConnection(), [&]() -> common::DbResult {
        classes::DivisionStatesFromRows states(needs);
        // The ticked divisions' allotment rows and placements in one go (one
        // round trip on a server).
        const common::DbResult ticked = common::readEach(common::gobjConnection(),
            { classes::AllotmentsStatement(year, classCode, divisions, needs.listed),
                classes::PlacementCountsStatement(year, exam, classCode, divisions) },
            [&](int statement, const common::Rows &row) {
                if (statement == 0)
                    classes::AddAllotmentRow(row, &read->divisions.allotments);
                else
                    classes::AddPlacementCountsRow(row, &states);
            });
        if (!ticked)
            return ticked;
        for (auto it = read->divisions.allotments.cbegin(); it != read->divisions.allotments.cend();
             ++it)
            for (const classes::AllottedSubject &subject : it.value())
                states.addAllotment(it.key(), subject.subjectCode, subject.takenForRank);
        // The subject columns come from the first ticked division.
        QString error;
        read->columns
            = AllottedSubjects(year, classCode, divisions.first(), listed, subjects, &error, cache);
        if (!error.isEmpty())
            return common::DbResult::failure(error);
        QVariantList values;
        const QString sql = divisionMarksQuery(year, exam, classCode, divisions, listed, values);
        StatementCache once;
        QSqlQuery &query = (cache ? cache : &once)->run(sql, values);
        const common::DbResult whole = common::readRows(query, [&] {
            const int division = codeOf(query.value(0));
            const int subject = codeOf(query.value(1));
            states.addMarkRows(division, subject, query.value(5).toLongLong());
            SubjectValue value;
            value.key = division;
            value.subjectCode = subject;
            value.sum = query.value(2).toLongLong();
            value.count = query.value(3).toLongLong();
            value.maximum = common::ToHundredths(query.value(4).toDouble());
            if (value.count > 0 && subjects.contains(subject))
                read->values.append(value);
        });
        query.finish();
        if (!whole) {
            read->values.clear();
            return whole;
        }
        read->divisions.states = states.states();
        return common::DbResult::ok();
    });
}

QString MeanTwoDecimals(const SubjectValue &value)
{
    if (value.count <= 0)
        return QString();
    return common::AverageText(value.sum, value.count, 2, common::HalfRule::ToEven);
}

QString MeanAsMark(const SubjectValue &value, bool fractionMarks, bool roundedMarks)
{
    if (value.count <= 0)
        return QString();
    return common::AverageText(
        value.sum, value.count, fractionMarks && !roundedMarks ? 2 : 0, common::HalfRule::ToEven);
}

QString PercentageText(const SubjectValue &value)
{
    // A maximum mark of 0 has no percentage: the subject then shows none
    // rather than a wrong one.
    if (value.count <= 0 || value.maximum <= 0)
        return QString();
    return common::PercentText(
        value.sum, value.maximum * value.count, 2, common::HalfRule::AwayFromZero);
}

QString MeanOfPositiveText(const QList<qint64> &hundredths)
{
    qint64 sum = 0;
    qint64 count = 0;
    for (qint64 v : hundredths) {
        if (v > 0) {
            sum += v;
            ++count;
        }
    }
    if (count == 0)
        return QString();
    return common::AverageText(sum, count, 2, common::HalfRule::AwayFromZero);
}

QList<SubjectItem> CompleteSubjects(int year, int exam, int classCode, const QList<int> &divisions,
    SubjectOption option, QString *error)
{
    QVariantMap values { { "year", year }, { "exam", exam }, { "class", classCode } };
    const QString divisionsA = namedInList(QStringLiteral("a"), divisions, values);
    const QString divisionsM = namedInList(QStringLiteral("m"), divisions, values);
    const QString divisionsC = namedInList(QStringLiteral("c"), divisions, values);
    const QString marks
        = QStringLiteral("(SELECT count(*) FROM MarkMaster m WHERE m.ExamCode = :exam AND "
                         "m.ClassCode = :class AND m.AcademicYearCode = :year AND "
                         "m.SubjectCode = a.SubjectCode AND m.DivisionCode IN ")
        + divisionsM + QLatin1Char(')');
    const QString sql
        = QStringLiteral("SELECT DISTINCT a.SubjectCode, s.SubjectName, s.SubjectShortName, a.SlNo "
                         "FROM SubjectMaster s JOIN ClassSubjectTeacher a ON "
                         "s.SubjectCode = a.SubjectCode WHERE a.ClassCode = :class AND "
                         "a.AcademicYearCode = :year AND a.DivisionCode IN ")
        + divisionsA + rankCondition(option, QStringLiteral("a")) + QStringLiteral(" AND ") + marks
        + QStringLiteral(" = (SELECT count(*) FROM StudentClassDivision c WHERE "
                         "c.ClassCode = :class AND c.AcademicYearCode = :year AND ")
        + classes::CountedPlacementSql(QStringLiteral("c"), QStringLiteral(":exam"))
        + QStringLiteral(" AND c.DivisionCode IN ") + divisionsC + QStringLiteral(") AND ") + marks
        + QStringLiteral(" > 0 ORDER BY a.SlNo, a.SubjectCode");
    QSqlQuery query = common::prepared(sql, values);
    return readSubjects(query, error);
}

} // namespace analysis
