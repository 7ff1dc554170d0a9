/*
 * Reads and writes a student's relieving entry, which is the RelievingDate, RelievingReason, TCNo
 * and TCDate columns of StudentMaster. Each write runs in common::inWriteTransaction, where a
 * failure returned from the lambda rolls the whole write back. SaveRelieving first blanks a picked
 * entry that was moved to another student, then writes the entry. CancelRelieving blanks the entry
 * only while the guards in its statement hold, and reports a failed guard as `changed` rather than
 * as an error. Both PlacementMovedOn overloads share movedOn and differ only in how the placement
 * row is found.
 */
#include "students/RelievingStore.h"

#include "common/Database.h"
#include "common/Dates.h"
#include "common/Sql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace students {

namespace {

// Used only by SaveRelieving, on the picked student, so that an entry moved to another student
// does not stay on both.
const char kBlankEntry[] = "UPDATE StudentMaster SET RelievingDate = NULL, RelievingReason = '', "
                           "TCNo = '', TCDate = NULL WHERE StudentCode = :s";
const char kWriteEntry[] = "UPDATE StudentMaster SET RelievingDate = :rd, "
                           "RelievingReason = :reason, TCNo = :tc, TCDate = :td "
                           "WHERE StudentCode = :s";
// Blanks the entry that was picked, and only while its student is still in
// his placement of this year, as the pick found him.
const char kCancelEntry[]
    = "UPDATE StudentMaster SET RelievingDate = NULL, RelievingReason = '', TCNo = '', "
      "TCDate = NULL WHERE StudentCode = :s AND TCNo = :tc AND NOT EXISTS (SELECT 1 FROM "
      "StudentClassDivision b WHERE b.StudentCode = StudentMaster.StudentCode "
      "AND b.AcademicYearCode = :y AND b.Status = 'N')";

const char kStatusByCode[] = "SELECT Status FROM StudentClassDivision WHERE StudentCode = :s "
                             "AND AcademicYearCode = :y";
// upper() on both sides matches the number without regard to letter case, and the join keeps only
// placements of year :y.
const char kStatusByNumber[] = "SELECT b.Status FROM StudentMaster a JOIN StudentClassDivision b "
                               "ON b.StudentCode = a.StudentCode AND b.AcademicYearCode = :y "
                               "WHERE upper(a.OptionalAdmissionNo) = upper(:no)";

// The first placement's Status read by `sql`.
std::optional<bool> movedOn(const char *sql, const QVariantMap &values, common::DbResult *error)
{
    QSqlQuery query = common::prepared(QString::fromLatin1(sql), values);
    bool moved = false;
    // The callback reads one row and returns false, so at most the first placement counts; when no
    // row is read, moved stays false. A Status of 'N' with trailing blanks still counts as moved
    // on, because of trimmed().
    const common::DbResult read = common::readRowsUntil(query, [&] {
        moved = query.value(0).toString().trimmed() == QLatin1String("N");
        return false;
    });
    if (!read) {
        if (error)
            *error = read;
        return std::nullopt;
    }
    return moved;
}

} // namespace

std::optional<bool> PlacementMovedOn(long studentCode, int academicYear, common::DbResult *error)
{
    return movedOn(kStatusByCode,
        { { QStringLiteral("s"), qlonglong(studentCode) }, { QStringLiteral("y"), academicYear } },
        error);
}

std::optional<bool> PlacementMovedOn(
    const QString &optionalNo, int academicYear, common::DbResult *error)
{
    return movedOn(kStatusByNumber,
        { { QStringLiteral("no"), optionalNo }, { QStringLiteral("y"), academicYear } }, error);
}

common::DbResult SaveRelieving(const RelievingEntry &entry)
{
    return common::inWriteTransaction([&]() {
        common::DbResult result;
        // Example: picked 12, box 15, so 12 is blanked and then 15 is written. A new entry (picked
        // 0), or one kept on its own student, skips the blank, and the write then runs on the
        // default result.
        if (entry.studentCode != entry.pickedStudent && entry.pickedStudent != 0)
            result = common::execute(QString::fromLatin1(kBlankEntry),
                { { QStringLiteral("s"), qlonglong(entry.pickedStudent) } });
        if (result)
            result = common::execute(QString::fromLatin1(kWriteEntry),
                { { QStringLiteral("rd"), common::StoredDate(entry.relievingDate) },
                    { QStringLiteral("reason"), entry.reason },
                    { QStringLiteral("tc"), entry.tcNo },
                    { QStringLiteral("td"), common::StoredDate(entry.tcDate) },
                    { QStringLiteral("s"), qlonglong(entry.studentCode) } },
                true);
        return result;
    });
}

RelievingCancel CancelRelieving(long studentCode, const QString &shownTcNo, int academicYear)
{
    RelievingCancel cancel;
    const common::DbResult written = common::inWriteTransaction([&]() {
        QSqlQuery blank = common::prepared(QString::fromLatin1(kCancelEntry),
            { { QStringLiteral("s"), qlonglong(studentCode) }, { QStringLiteral("tc"), shownTcNo },
                { QStringLiteral("y"), academicYear } });
        if (blank.lastError().isValid())
            return common::failed(blank);
        cancel.changed = blank.numRowsAffected() != 1;
        // A changed entry is left as it is: rolled back.
        return cancel.changed ? common::DbResult::failure(QStringLiteral("changed"))
                              : common::DbResult::ok();
    });
    // A changed entry keeps `result` at its default, so the caller tells it apart from an engine
    // failure by `changed` alone.
    if (!cancel.changed)
        cancel.result = written;
    return cancel;
}

} // namespace students
