#include "marks/MarkStore.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

#include <functional>

namespace marks {

namespace {

const char kAllotment[]
    = "SELECT a.SubjectCode, b.SubjectName, a.MaximumAllowed, a.MaximumMark, a.TeacherCode "
      "FROM ClassSubjectTeacher a JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
      "WHERE a.ClassCode = :class AND a.DivisionCode = :division "
      "AND a.AcademicYearCode = :year ORDER BY a.SlNo";
const char kPlacedStudents[]
    = "SELECT StudentCode FROM StudentClassDivision WHERE AcademicYearCode = :year "
      "AND ClassCode = :class AND DivisionCode = :division";
// Every admitted student, relieved ones included, with his count of marks of
// the exam in any subject: a relieved student is listed only when he has some.
const char kAdmittedStudents[]
    = "SELECT a.StudentCode, trim(b.StudentName) || '(' || b.OptionalAdmissionNo || ')' "
      "AS StudentName, coalesce(b.TCNo, ''), (SELECT count(*) FROM MarkMaster m "
      "WHERE m.StudentCode = a.StudentCode AND m.ClassCode = a.ClassCode "
      "AND m.DivisionCode = a.DivisionCode AND m.ExamCode = :exam "
      "AND m.AcademicYearCode = a.AcademicYearCode) FROM StudentClassDivision a "
      "JOIN StudentMaster b ON a.StudentCode = b.StudentCode WHERE a.ClassCode = :class "
      "AND a.DivisionCode = :division AND a.AcademicYearCode = :year "
      "ORDER BY %1";
const char kSubjectAllotment[]
    = "SELECT MaximumAllowed, MaximumMark, TeacherCode FROM ClassSubjectTeacher "
      "WHERE SubjectCode = :subject AND ClassCode = :class AND DivisionCode = :division "
      "AND AcademicYearCode = :year";
// The stored marks of the rows a grid shows (their codes joined in for %1),
// and no other: a student placed or a subject allotted on another
// workstation after the grid was read keeps his marks.
const char kDeleteStudentRows[]
    = "DELETE FROM MarkMaster WHERE ClassCode = :class AND DivisionCode = :division "
      "AND ExamCode = :exam AND StudentCode = :student AND AcademicYearCode = :year "
      "AND SubjectCode IN (%1)";
const char kDeleteSubjectRows[]
    = "DELETE FROM MarkMaster WHERE ClassCode = :class AND DivisionCode = :division "
      "AND ExamCode = :exam AND SubjectCode = :subject AND AcademicYearCode = :year "
      "AND StudentCode IN (%1)";
// A set as the screen shows it: the rows its delete removes, with every
// value its save writes back.
const char kStudentSet[]
    = "SELECT SubjectCode, Mark, LeaveOrPresent, TeacherCode FROM MarkMaster "
      "WHERE ClassCode = :class AND DivisionCode = :division AND ExamCode = :exam "
      "AND StudentCode = :student AND AcademicYearCode = :year";
const char kSubjectSet[]
    = "SELECT StudentCode, Mark, LeaveOrPresent, TeacherCode FROM MarkMaster "
      "WHERE ClassCode = :class AND DivisionCode = :division AND ExamCode = :exam "
      "AND SubjectCode = :subject AND AcademicYearCode = :year";
// The columns a mark set writes, in the order of its rows' values.
QList<common::SetColumn> markColumns()
{
    return { { QStringLiteral("AcademicYearCode") }, { QStringLiteral("StudentCode") },
        { QStringLiteral("ExamCode") }, { QStringLiteral("ClassCode") },
        { QStringLiteral("DivisionCode") }, { QStringLiteral("SubjectCode") },
        { QStringLiteral("Mark"), true }, { QStringLiteral("LeaveOrPresent") },
        { QStringLiteral("TeacherCode") }, { QStringLiteral("UserCode") } };
}

QVariantMap divisionKeys(const MarkSetKey &key)
{
    return { { QStringLiteral("class"), key.classCode },
        { QStringLiteral("division"), key.divisionCode },
        { QStringLiteral("year"), key.academicYear } };
}

QVariantMap setKeys(const MarkSetKey &key)
{
    QVariantMap keys = divisionKeys(key);
    keys.insert(QStringLiteral("exam"), key.examCode);
    keys.insert(
        key.bySubject ? QStringLiteral("subject") : QStringLiteral("student"), key.chosenCode);
    return keys;
}

QString shownSetSql(const MarkSetKey &key)
{
    return QString::fromLatin1(key.bySubject ? kSubjectSet : kStudentSet);
}

// Inside the write: the stored set must still be the one shown, or the
// delete that follows would take marks stored meanwhile and the insert put
// back values corrected meanwhile.
common::DbResult stillAsShown(
    QSqlDatabase main, const MarkSetKey &key, const common::ShownSet &shown)
{
    return common::StillAsShown(
        main, shown, shownSetSql(key), setKeys(key), QStringLiteral("marks"));
}

// Deletes the stored marks of the rows with the given codes.
common::DbResult deleteRows(const MarkSetKey &key, const QList<int> &codes, int *deleted = nullptr)
{
    if (deleted)
        *deleted = 0;
    if (codes.isEmpty())
        return common::DbResult::ok();
    QVariantMap values = setKeys(key);
    QStringList placeholders;
    for (int i = 0; i < codes.size(); ++i) {
        const QString name = QStringLiteral("row%1").arg(i);
        placeholders << QLatin1Char(':') + name;
        values.insert(name, codes.at(i));
    }
    const common::Rows done = common::runOnce(common::gobjConnection(),
        QString::fromLatin1(key.bySubject ? kDeleteSubjectRows : kDeleteStudentRows)
            .arg(placeholders.join(QStringLiteral(", "))),
        values);
    if (!done)
        return done.result();
    if (deleted)
        *deleted = done.rowsAffected();
    return common::DbResult::ok();
}

// The grid holds the allotment as it was read; it may have been changed
// since on another workstation. `teachers` takes the teacher of each
// subject allotted now.
std::optional<AllotmentRefusal> checkStoredAllotment(QSqlDatabase main, const MarkSetKey &key,
    const QList<MarkSetRow> &rows, QHash<int, int> *teachers, common::DbResult *error)
{
    QHash<int, double> allowed;
    *error = common::readEach(main, { { QString::fromLatin1(kAllotment), divisionKeys(key) } },
        [&](int, const common::Rows &query) {
            allowed.insert(query.value(0).toInt(), query.value(2).toDouble());
            teachers->insert(query.value(0).toInt(), query.value(4).toInt());
        });
    if (!*error)
        return std::nullopt;

    if (key.bySubject && !allowed.contains(key.chosenCode))
        return AllotmentRefusal {};
    for (const MarkSetRow &row : rows) {
        const int subject = key.bySubject ? key.chosenCode : row.code;
        if (!allowed.contains(subject))
            return AllotmentRefusal {};
        const double maximum = allowed.value(subject);
        if (common::ToHundredths(row.mark) > common::ToHundredths(maximum))
            return AllotmentRefusal { AllotmentRefusal::Kind::AboveMaximum, row.gridRow, maximum };
    }
    return std::nullopt;
}

// The students were placed in the class-division when the grid was read;
// another workstation may have moved one to another division, or unplaced
// him, since.
QList<int> studentsNoLongerPlaced(QSqlDatabase main, const MarkSetKey &key,
    const QList<MarkSetRow> &rows, common::DbResult *error)
{
    QSet<int> placed;
    *error = common::readEach(main, { { QString::fromLatin1(kPlacedStudents), divisionKeys(key) } },
        [&placed](int, const common::Rows &query) { placed.insert(query.value(0).toInt()); });
    if (!*error)
        return {};

    QList<int> gone;
    if (!key.bySubject) {
        if (!placed.contains(key.chosenCode))
            gone.append(key.chosenCode);
        return gone;
    }
    for (const MarkSetRow &row : rows) {
        if (!placed.contains(row.code))
            gone.append(row.code);
    }
    return gone;
}

} // namespace

namespace {

// Runs a read inside the caller's read transaction and hands each row on,
// to the last (common::readRows); a failed statement is let go of once the
// transaction has ended.
common::DbResult eachRow(QSqlDatabase main, const QString &sql, const QVariantMap &values,
    const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery query(main);
    common::dialect::readOnce(query);
    common::runBound(query, sql, values);
    const common::DbResult read = common::readRows(query, [&] { row(query); });
    if (!read) {
        common::releaseAfterTransaction(std::move(query));
        return read;
    }
    query.finish();
    return common::DbResult::ok();
}

// The maximum allowed, the maximum mark and the teacher, from `first` on.
SubjectAllotment allotmentOf(const QSqlQuery &query, int first)
{
    return { query.value(first + 2).toInt(), query.value(first).toDouble(),
        query.value(first + 1).toDouble() };
}

common::DbResult readRows(QSqlDatabase main, const MarkSetKey &key, ShownMarkSet *set)
{
    if (!key.bySubject) {
        return eachRow(main, QString::fromLatin1(kAllotment), divisionKeys(key),
            [set](const QSqlQuery &query) {
                ShownMarkRow row;
                row.code = query.value(0).toInt();
                row.name = query.value(1).toString();
                row.allotment = allotmentOf(query, 2);
                set->rows.append(row);
            });
    }
    QVariantMap values = divisionKeys(key);
    values.insert(QStringLiteral("exam"), key.examCode);
    return eachRow(main,
        QString::fromLatin1(kAdmittedStudents)
            .arg(common::dialect::studentOrder(
                QStringLiteral("b.StudentName"), QStringLiteral("a.StudentCode"))),
        values, [set](const QSqlQuery &query) {
            set->admitted = true;
            const bool relieved = !query.value(2).toString().isEmpty();
            if (relieved && query.value(3).toInt() == 0)
                return;
            ShownMarkRow row;
            row.code = query.value(0).toInt();
            row.name = query.value(1).toString();
            set->rows.append(row);
        });
}

// The set's stored marks into the rows they belong to; a mark of a student
// or subject without a row is not shown.
common::DbResult readMarks(QSqlDatabase main, const MarkSetKey &key, ShownMarkSet *set)
{
    return eachRow(main, shownSetSql(key), setKeys(key), [set](const QSqlQuery &query) {
        set->marksExist = true;
        const int code = query.value(0).toInt();
        for (ShownMarkRow &row : set->rows) {
            if (row.code != code)
                continue;
            row.marked = true;
            row.mark = query.value(1).toDouble();
            row.presence = query.value(2).toString();
        }
    });
}

} // namespace

std::optional<ShownMarkSet> ReadMarkSetAsShown(
    QSqlDatabase main, const MarkSetKey &key, common::DbResult *error)
{
    ShownMarkSet set;
    const common::DbResult result = common::inReadTransaction(main, [&]() -> common::DbResult {
        common::DbResult read = readRows(main, key, &set);
        if (!read || key.chosenCode == 0)
            return read;
        if (key.bySubject) {
            QVariantMap values = divisionKeys(key);
            values.insert(QStringLiteral("subject"), key.chosenCode);
            read = eachRow(main, QString::fromLatin1(kSubjectAllotment), values,
                [&set](const QSqlQuery &query) { set.chosenAllotment = allotmentOf(query, 0); });
            if (!read)
                return read;
        }
        const auto shown = common::ShownSet::read(main, shownSetSql(key), setKeys(key), &read);
        if (!shown)
            return read;
        set.shown = *shown;
        return readMarks(main, key, &set);
    });
    if (!result) {
        *error = result;
        return std::nullopt;
    }
    return set;
}

MarkSetSave SaveMarkSet(QSqlDatabase main, const MarkSetKey &key, const QList<MarkSetRow> &rows,
    bool replace, int userCode, const common::ShownSet &shown)
{
    MarkSetSave save;
    bool refused = false;
    save.result = common::inWriteTransaction(main, [&]() -> common::DbResult {
        common::DbResult result;
        QHash<int, int> teachers;
        save.refusal = checkStoredAllotment(main, key, rows, &teachers, &result);
        if (!result)
            return result;
        if (save.refusal) {
            refused = true;
            return common::DbResult::failure(QString()); // rolled back, nothing written
        }
        save.studentsGone = studentsNoLongerPlaced(main, key, rows, &result);
        if (!result)
            return result;
        if (!save.studentsGone.isEmpty()) {
            refused = true;
            return common::DbResult::failure(QString());
        }
        if (replace) {
            result = stillAsShown(main, key, shown);
            if (!result)
                return result;
            QList<int> codes;
            for (const MarkSetRow &row : rows)
                codes.append(row.code);
            result = deleteRows(key, codes);
            if (!result)
                return result;
        }
        // Each mark goes in under the teacher its subject is allotted to now:
        // another workstation may have given the subject to another teacher
        // since the grid was read.
        QList<QVariantList> values;
        values.reserve(rows.size());
        for (const MarkSetRow &row : rows) {
            const int subject = key.bySubject ? key.chosenCode : row.code;
            values.append({ key.academicYear, key.bySubject ? row.code : key.chosenCode,
                key.examCode, key.classCode, key.divisionCode, subject, row.mark, row.presence,
                teachers.value(subject), userCode });
        }
        return common::insertRows(main, QStringLiteral("MarkMaster"), markColumns(), values);
    });
    if (refused)
        save.result = common::DbResult::ok();
    return save;
}

common::DbResult DeleteMarkSet(QSqlDatabase main, const MarkSetKey &key, const QList<int> &codes,
    const common::ShownSet &shown, int *deleted)
{
    int count = 0;
    const common::DbResult result = common::inWriteTransaction(main, [&]() {
        const common::DbResult same = stillAsShown(main, key, shown);
        return same ? deleteRows(key, codes, &count) : same;
    });
    if (deleted)
        *deleted = result ? count : 0;
    return result;
}

} // namespace marks
