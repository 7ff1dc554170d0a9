/*
 * Runs the student screens' database writes and the counts those screens check first: optional
 * admission numbers, class-division placements and the student master. Each write runs inside
 * common::inWriteTransaction, whose lambda returns a failure to roll everything back. A refusal
 * returns refused() and records its reason in the output struct (takenRow, changedRow, lock or
 * overLimit); the caller then leaves that struct's result at its default, so a refusal never reads
 * as an engine error. Placement locks are tested inside the write by lockOnPlacement over
 * kLockChecks, the same queries CountPlacementLock runs for the screens before a write.
 */
#include "students/StudentStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace students {

namespace {

// The stored numbers are compared as the original engine compared text:
// without regard to letter case.
const char kCountNumber[] = "SELECT count(*) FROM StudentMaster "
                            "WHERE upper(OptionalAdmissionNo) = upper(:no) "
                            "AND StudentCode <> :code";
// Only while the number is still the one shown: a number changed on another
// workstation meanwhile is not overwritten unseen.
const char kUpdate[] = "UPDATE StudentMaster SET OptionalAdmissionNo = :no "
                       "WHERE StudentCode = :code AND OptionalAdmissionNo = :shown";
// Read only after the guarded update touched no row, to tell a number changed elsewhere apart from
// a student deleted meanwhile.
const char kStoredNumber[]
    = "SELECT OptionalAdmissionNo FROM StudentMaster WHERE StudentCode = :code";

// The placement of the year.
const char kUpdatePlacement[]
    = "UPDATE StudentClassDivision SET ClassCode = :c, DivisionCode = :d, "
      "UserCode = :u WHERE StudentCode = :s AND AcademicYearCode = :y";
// The VALUES follow the table's column order: student, year, class, division, Status, user. A new
// placement gets Status 'Y', not the 'N' that PlacementMovedOn reads as moved on.
const char kInsertPlacement[] = "INSERT INTO StudentClassDivision "
                                "VALUES (:s, :y, :c, :d, 'Y', :u)";
const char kDeletePlacement[] = "DELETE FROM StudentClassDivision WHERE "
                                "StudentCode = :s AND AcademicYearCode = :y";

const char kPlacements[] = "SELECT count(*) FROM StudentClassDivision WHERE StudentCode = :s";
const char kYearPlacements[] = "SELECT count(*) FROM StudentClassDivision WHERE StudentCode = :s "
                               "AND AcademicYearCode = :y";
const char kDivisionStudents[]
    = "SELECT count(*) FROM StudentClassDivision WHERE ClassCode = :class "
      "AND DivisionCode = :division AND AcademicYearCode = :year";

// Each lock on a placement, counted on the connection's open transaction.
struct LockCheck
{
    // Each statement binds :s and may bind :y; lockOnPlacement passes every check one map that
    // holds both.
    const char *sql;
    PlacementLock lock;
};
// The order decides which lock is reported when several hold: a relieved student comes before a
// later placement, and a later placement before marks. trim() keeps a TC number made only of
// blanks from counting as relieved.
const LockCheck kLockChecks[] = {
    { "SELECT count(*) FROM StudentMaster WHERE StudentCode = :s AND trim(TCNo) <> ''",
        PlacementLock::Relieved },
    { "SELECT count(*) FROM StudentClassDivision WHERE StudentCode = :s AND AcademicYearCode > :y",
        PlacementLock::PlacedLater },
    { "SELECT count(*) FROM MarkMaster WHERE StudentCode = :s AND AcademicYearCode = :y",
        PlacementLock::MarksEntered },
};

// The student master.
const char kInsertStudent[]
    = "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, AdmissionDate, "
      "AcademicYearCode, StudentName, FgName, Sex, Address1, Address2, CityCode, Pincode, "
      "Telephone, Email, DOB, BloodGroupCode, ManGenAutoGen, RelievingDate, RelievingReason, TCNo, "
      "TCDate, UserCode) VALUES (:code, :admissionNo, :optionalNo, :admissionDate, :year, :name, "
      ":fgName, :sex, :address1, :address2, :city, :pin, :telephone, :email, :dob, :bloodGroup, "
      ":generated, NULL, '', '', NULL, :user)";
// Leaves StudentCode, AdmissionNo, AcademicYearCode, ManGenAutoGen and the relieving columns as
// they are.
const char kUpdateStudent[]
    = "UPDATE StudentMaster SET StudentName = :name, OptionalAdmissionNo = :optionalNo, "
      "AdmissionDate = :admissionDate, FgName = :fgName, Sex = :sex, Address1 = :address1, "
      "Address2 = :address2, CityCode = :city, Pincode = :pin, Telephone = :telephone, "
      "Email = :email, DOB = :dob, BloodGroupCode = :bloodGroup, UserCode = :user "
      "WHERE StudentCode = :code";
const char kDeleteStudent[] = "DELETE FROM StudentMaster WHERE StudentCode = :code";

// Generated admission numbers end where the field does.
constexpr int kAdmissionNoLength = 9;

// Rolls a write transaction back on a refusal; the refusal itself is told by
// the outcome, not by this result.
common::DbResult refused()
{
    return common::DbResult::failure(QStringLiteral("refused"));
}

// Inside the caller's write transaction: the first lock that holds on the
// student's placement of the year now. A failed read leaves its failure in
// `result`.
PlacementLock lockOnPlacement(const QVariantMap &student, common::DbResult &result)
{
    // count(*) yields a row whenever the query runs, so a missing row means the read failed. The
    // failure goes into `result` together with None, and callers test `result` before the lock.
    for (const LockCheck &check : kLockChecks) {
        QSqlQuery found = common::prepared(QString::fromLatin1(check.sql), student);
        if (!found.next()) {
            result = common::failed(found);
            return PlacementLock::None;
        }
        if (found.value(0).toInt() > 0)
            return check.lock;
    }
    return PlacementLock::None;
}

// The values the insert and the update share.
QVariantMap detailValues(const StudentDetails &student)
{
    // The keys match the named placeholders that kInsertStudent and kUpdateStudent share; each
    // caller adds the code, the numbers, the year and the generated flag itself.
    return {
        { "name", student.name },
        { "admissionDate", student.admissionDate },
        { "fgName", student.fgName },
        { "sex", student.sex },
        { "address1", student.address1 },
        { "address2", student.address2 },
        { "city", student.city },
        { "pin", student.pin },
        { "telephone", student.telephone },
        { "email", student.email },
        { "dob", student.dob },
        { "bloodGroup", student.bloodGroup },
        { "user", student.userCode },
    };
}

// The first optional number from `start` on that no other student holds. A
// count that cannot be read stops the search at its number and leaves its
// failure in `failure`.
int nextFreeOptionalNo(int start, int studentCode, std::optional<common::DbResult> &failure)
{
    // Example: starting from 120, with "120" held by another student and "121" free, it returns
    // 121. The loop has no upper bound and ends only at a free number or at a failed count, which
    // returns that number.
    for (int n = start;; ++n) {
        common::DbResult error;
        const auto count = CountOptionalNoHolders(QString::number(n), studentCode, &error);
        if (!count)
            failure = error;
        if (!count || *count == 0)
            return n;
    }
}

QVariantMap studentOfYear(long studentCode, int academicYear)
{
    return { { QStringLiteral("s"), qlonglong(studentCode) },
        { QStringLiteral("y"), academicYear } };
}

} // namespace

// Runs the check's own SQL outside any write. PlacementLock::None matches no check and falls
// through to 0.
std::optional<int> CountPlacementLock(
    PlacementLock lock, long studentCode, int academicYear, common::DbResult *error)
{
    for (const LockCheck &check : kLockChecks)
        if (check.lock == lock)
            return common::countRows(
                QString::fromLatin1(check.sql), studentOfYear(studentCode, academicYear), error);
    return 0;
}

std::optional<int> CountPlacements(long studentCode, common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kPlacements),
        { { QStringLiteral("s"), qlonglong(studentCode) } }, error);
}

std::optional<int> CountPlacements(long studentCode, int academicYear, common::DbResult *error)
{
    return common::countRows(
        QString::fromLatin1(kYearPlacements), studentOfYear(studentCode, academicYear), error);
}

std::optional<int> CountDivisionStudents(
    int academicYear, int classCode, int divisionCode, common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kDivisionStudents),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("division"), divisionCode },
            { QStringLiteral("year"), academicYear } },
        error);
}

std::optional<int> CountOptionalNoHolders(
    const QString &number, long studentCode, common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kCountNumber),
        { { QStringLiteral("no"), number }, { QStringLiteral("code"), qlonglong(studentCode) } },
        error);
}

OptionalNumberSave SaveOptionalNumbers(const QList<OptionalNumberChange> &changes)
{
    OptionalNumberSave save;
    const common::DbResult written = common::inWriteTransaction([&]() {
        // Each number is checked before its own update but after the earlier ones. When two rows
        // swap numbers, the first finds the other student still holding its new number, and the
        // save is refused at that row.
        for (const OptionalNumberChange &change : changes) {
            QSqlQuery taken = common::prepared(QString::fromLatin1(kCountNumber),
                { { "no", change.number }, { "code", change.studentCode } });
            if (taken.lastError().isValid() || !taken.next()) {
                const common::DbResult failure = common::failed(taken);
                common::releaseAfterTransaction(std::move(taken));
                return failure;
            }
            // Any holder other than this student refuses the whole save, which rolls back the rows
            // already updated.
            if (taken.value(0).toInt() > 0) {
                save.takenRow = change.row;
                return refused();
            }
            QSqlQuery update = common::prepared(QString::fromLatin1(kUpdate),
                { { "no", change.number }, { "code", change.studentCode },
                    { "shown", change.shown } });
            if (update.lastError().isValid()) {
                const common::DbResult failure = common::failed(update);
                common::releaseAfterTransaction(std::move(update));
                return failure;
            }
            // One row means the stored number was still `shown`. Zero means the number changed or
            // the student is gone, and the next read tells the two apart.
            if (update.numRowsAffected() == 1)
                continue;
            QSqlQuery stored = common::prepared(
                QString::fromLatin1(kStoredNumber), { { "code", change.studentCode } });
            if (!stored.next()) {
                // A student deleted meanwhile must not pass as updated.
                return common::DbResult::failure(
                    QString::fromLatin1(common::kMasterDataDeleted), true);
            }
            // The number stored now goes back with the row, so the screen can show what replaced
            // the number it read.
            save.changedRow = change.row;
            save.storedNow = stored.value(0).toString();
            return refused();
        }
        return common::DbResult::ok();
    });
    // A refused save was rolled back: no number changes unless all do.
    if (save.changedRow < 0 && save.takenRow < 0)
        save.result = written;
    return save;
}

PlacementWrite SavePlacement(const Placement &placement, bool editing)
{
    PlacementWrite write;
    const QVariantMap values { { QStringLiteral("c"), placement.classCode },
        { QStringLiteral("d"), placement.divisionCode },
        { QStringLiteral("u"), placement.userCode },
        { QStringLiteral("y"), placement.academicYear },
        { QStringLiteral("s"), qlonglong(placement.studentCode) } };
    const common::DbResult written = common::inWriteTransaction([&]() {
        // Set first, so `begun` stays false only when the lambda never ran.
        write.begun = true;
        common::DbResult result;
        // Only an edit is checked for locks; a new placement is inserted directly.
        if (editing)
            write.lock = lockOnPlacement(values, result);
        if (!result)
            return result;
        if (write.lock != PlacementLock::None)
            return refused();
        // The true flag on the update goes with the header's rule that an edit of a placement
        // deleted meanwhile counts as a vanished row.
        return editing ? common::execute(QString::fromLatin1(kUpdatePlacement), values, true)
                       : common::execute(QString::fromLatin1(kInsertPlacement), values);
    });
    // A lock leaves `result` at its default, and the caller reads the refusal from `lock`.
    if (write.lock == PlacementLock::None)
        write.result = written;
    return write;
}

PlacementWrite DeletePlacement(long studentCode, int academicYear)
{
    PlacementWrite write;
    const QVariantMap student { { QStringLiteral("s"), qlonglong(studentCode) },
        { QStringLiteral("y"), academicYear } };
    const common::DbResult written = common::inWriteTransaction([&]() {
        write.begun = true;
        common::DbResult result;
        // Unlike SavePlacement, a delete is always checked for locks.
        write.lock = lockOnPlacement(student, result);
        if (!result)
            return result;
        if (write.lock != PlacementLock::None)
            return refused();
        return common::execute(QString::fromLatin1(kDeletePlacement), student);
    });
    if (write.lock == PlacementLock::None)
        write.result = written;
    return write;
}

StudentAdd AddStudent(const StudentDetails &student)
{
    StudentAdd add;
    const common::DbResult written = common::inWriteTransaction([&]() {
        QString error;
        // Both generated codes share one error text. The StudentCode is generated first, and the
        // AdmissionNo only if that succeeded.
        const auto code = common::GenerateCode(
            QStringLiteral("StudentMaster"), QStringLiteral("StudentCode"), 0, &error);
        std::optional<int> admissionNo;
        if (code && student.generated)
            admissionNo = common::GenerateCode(
                QStringLiteral("StudentMaster"), QStringLiteral("AdmissionNo"), 0, &error);
        if (!code || (student.generated && !admissionNo))
            return common::DbResult::failure(error);
        // Example: a generated 1234567890 has 10 digits, more than the 9 the field holds, so
        // nothing is inserted and overLimit is set.
        if (student.generated && QString::number(*admissionNo).size() > kAdmissionNoLength) {
            add.overLimit = true;
            return refused();
        }
        QVariantMap values = detailValues(student);
        // The typed numbers go in first; with `generated`, QVariantMap::insert overwrites them
        // with the generated ones.
        values.insert(QStringLiteral("admissionNo"), student.admissionNo);
        values.insert(QStringLiteral("optionalNo"), student.optionalNo);
        if (student.generated) {
            add.admissionNo = *admissionNo;
            // The search for an optional number starts at the generated admission number. A failed
            // look-up still yields a number and the insert goes ahead with it; numberReadFailure
            // reports the failure.
            add.optionalNo = QString::number(
                nextFreeOptionalNo(*admissionNo, student.studentCode, add.numberReadFailure));
            values.insert(QStringLiteral("admissionNo"), *admissionNo);
            values.insert(QStringLiteral("optionalNo"), add.optionalNo);
        }
        values.insert(QStringLiteral("code"), *code);
        values.insert(QStringLiteral("year"), student.academicYear);
        values.insert(QStringLiteral("generated"),
            student.generated ? QStringLiteral("Y") : QStringLiteral("N"));
        const common::DbResult result
            = common::execute(QString::fromLatin1(kInsertStudent), values);
        if (result)
            add.studentCode = *code;
        return result;
    });
    if (!add.overLimit)
        add.result = written;
    // Clears the code whenever the transaction's outcome failed, as when the commit fails after a
    // good insert.
    if (!add.result)
        add.studentCode = 0;
    return add;
}

common::DbResult UpdateStudent(const StudentDetails &student)
{
    QVariantMap values = detailValues(student);
    values.insert(QStringLiteral("optionalNo"), student.optionalNo);
    // StudentCode is the only WHERE key; all the other details are rewritten at once.
    values.insert(QStringLiteral("code"), student.studentCode);
    return common::inWriteTransaction(
        [&]() { return common::execute(QString::fromLatin1(kUpdateStudent), values, true); });
}

common::DbResult DeleteStudent(int studentCode)
{
    return common::inWriteTransaction([&]() {
        // Removes only the StudentMaster row; this statement touches no placement.
        return common::execute(QString::fromLatin1(kDeleteStudent), { { "code", studentCode } });
    });
}

} // namespace students
