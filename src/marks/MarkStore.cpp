#include "marks/MarkStore.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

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
const char kDeleteStudentSet[]
    = "DELETE FROM MarkMaster WHERE ClassCode = :class AND DivisionCode = :division "
      "AND ExamCode = :exam AND StudentCode = :student AND AcademicYearCode = :year";
const char kDeleteSubjectSet[]
    = "DELETE FROM MarkMaster WHERE ClassCode = :class AND DivisionCode = :division "
      "AND ExamCode = :exam AND SubjectCode = :subject AND AcademicYearCode = :year";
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
const char kInsertMark[]
    = "INSERT INTO MarkMaster (AcademicYearCode, StudentCode, ExamCode, ClassCode, "
      "DivisionCode, SubjectCode, Mark, LeaveOrPresent, TeacherCode, UserCode) VALUES (:year, "
      ":student, :exam, :class, :division, :subject, :mark, :presence, :teacher, :user)";

QVariantMap setKeys(const MarkSetKey &key)
{
    QVariantMap keys { { QStringLiteral("class"), key.classCode },
        { QStringLiteral("division"), key.divisionCode }, { QStringLiteral("exam"), key.examCode },
        { QStringLiteral("year"), key.academicYear } };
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
DbResult stillAsShown(QSqlDatabase main, const MarkSetKey &key, const common::ShownSet &shown)
{
    return common::StillAsShown(
        main, shown, shownSetSql(key), setKeys(key), QStringLiteral("marks"));
}

DbResult deleteSet(const MarkSetKey &key, int *deleted = nullptr)
{
    QSqlQuery query = common::prepared(
        QString::fromLatin1(key.bySubject ? kDeleteSubjectSet : kDeleteStudentSet), setKeys(key));
    if (query.lastError().isValid()) {
        const DbResult failure = common::failed(query);
        common::releaseAfterTransaction(std::move(query));
        return failure;
    }
    if (deleted)
        *deleted = query.numRowsAffected();
    return DbResult::ok();
}

// The grid holds the allotment as it was read; it may have been changed
// since on another workstation.
std::optional<AllotmentRefusal> checkStoredAllotment(
    QSqlDatabase main, const MarkSetKey &key, const QList<MarkSetRow> &rows, DbResult *error)
{
    QSqlQuery query(main);
    common::dialect::readOnce(query);
    common::runBound(query, QString::fromLatin1(kAllotment),
        { { QStringLiteral("class"), key.classCode },
            { QStringLiteral("division"), key.divisionCode },
            { QStringLiteral("year"), key.academicYear } });
    if (query.lastError().isValid()) {
        *error = common::failed(query);
        return std::nullopt;
    }
    QHash<int, double> allowed;
    while (query.next())
        allowed.insert(query.value(0).toInt(), query.value(2).toDouble());
    query.finish();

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
QList<int> studentsNoLongerPlaced(
    QSqlDatabase main, const MarkSetKey &key, const QList<MarkSetRow> &rows, DbResult *error)
{
    QSqlQuery query(main);
    common::dialect::readOnce(query);
    common::runBound(query, QString::fromLatin1(kPlacedStudents),
        { { QStringLiteral("class"), key.classCode },
            { QStringLiteral("division"), key.divisionCode },
            { QStringLiteral("year"), key.academicYear } });
    if (query.lastError().isValid()) {
        *error = common::failed(query);
        return {};
    }
    QSet<int> placed;
    while (query.next())
        placed.insert(query.value(0).toInt());
    query.finish();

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

std::optional<common::ShownSet> ReadShownMarkSet(
    QSqlDatabase main, const MarkSetKey &key, DbResult *error)
{
    return common::ShownSet::read(main, shownSetSql(key), setKeys(key), error);
}

MarkSetSave SaveMarkSet(QSqlDatabase main, const MarkSetKey &key, const QList<MarkSetRow> &rows,
    bool replace, int userCode, const common::ShownSet &shown)
{
    MarkSetSave save;
    // Made before the transaction, so that after a failed row it is let go
    // of once the transaction has been rolled back.
    QSqlQuery insert(main);
    bool refused = false;
    save.result = common::inWriteTransaction(main, [&]() -> DbResult {
        DbResult result;
        save.refusal = checkStoredAllotment(main, key, rows, &result);
        if (!result)
            return result;
        if (save.refusal) {
            refused = true;
            return DbResult::failure(QString()); // rolled back, nothing written
        }
        save.studentsGone = studentsNoLongerPlaced(main, key, rows, &result);
        if (!result)
            return result;
        if (!save.studentsGone.isEmpty()) {
            refused = true;
            return DbResult::failure(QString());
        }
        if (replace) {
            result = stillAsShown(main, key, shown);
            if (!result)
                return result;
            result = deleteSet(key);
            if (!result)
                return result;
        }
        // Prepared on the first row, only bound and run for the next ones.
        const QString sql = QString::fromLatin1(kInsertMark);
        for (const MarkSetRow &row : rows) {
            const QVariantMap values { { QStringLiteral("class"), key.classCode },
                { QStringLiteral("division"), key.divisionCode },
                { QStringLiteral("exam"), key.examCode },
                { QStringLiteral("year"), key.academicYear },
                { QStringLiteral("student"), key.bySubject ? row.code : key.chosenCode },
                { QStringLiteral("subject"), key.bySubject ? key.chosenCode : row.code },
                { QStringLiteral("mark"), row.mark }, { QStringLiteral("presence"), row.presence },
                { QStringLiteral("teacher"), row.teacherCode },
                { QStringLiteral("user"), userCode } };
            result = common::executeRow(insert, sql, values);
            if (!result)
                return result;
        }
        return result;
    });
    if (refused)
        save.result = DbResult::ok();
    return save;
}

DbResult DeleteMarkSet(
    QSqlDatabase main, const MarkSetKey &key, const common::ShownSet &shown, int *deleted)
{
    int count = 0;
    const DbResult result = common::inWriteTransaction(main, [&]() {
        const DbResult same = stillAsShown(main, key, shown);
        return same ? deleteSet(key, &count) : same;
    });
    if (deleted)
        *deleted = result ? count : 0;
    return result;
}

} // namespace marks
