/*
 * Copies one grid of grade bands into the ticked divisions of a class for an exam, inside one
 * write transaction on the main connection. GradeBandCopyTargets supplies the listing query with
 * its year, exam and class keys. CopyGradeBands passes the same set to
 * classes::CopyTargetsAsListed to check the ticked divisions again. It then deletes their
 * RankMaster rows through a generated IN list and inserts one row per band per division. A
 * division found holding bands rolls back the whole copy and is reported by a flag, not as a
 * failure.
 */
#include "marks/GradeBandCopyStore.h"

#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace marks {

namespace {

// Every column a copy writes.
const char kTargetBands[]
    = "SELECT TotalAverage, SubjectAverage, Grade, Status, UserCode FROM RankMaster "
      "WHERE AcademicYearCode = :year AND ExamCode = :exam AND ClassCode = :class "
      "AND DivisionCode = :division";
// The bands of the ticked divisions (their codes joined in for %1).
const char kDeleteTargets[] = "DELETE FROM RankMaster WHERE AcademicYearCode = :year "
                              "AND ExamCode = :exam AND ClassCode = :class "
                              "AND DivisionCode IN (%1)";

// The columns of the bands' rows, in the order of their values.
QList<common::SetColumn> bandColumns()
{
    // The order must match the values CopyGradeBands appends for each row, UserCode last.
    return { { QStringLiteral("AcademicYearCode") }, { QStringLiteral("ExamCode") },
        { QStringLiteral("ClassCode") }, { QStringLiteral("DivisionCode") },
        { QStringLiteral("TotalAverage"), true }, { QStringLiteral("SubjectAverage"), true },
        { QStringLiteral("Grade") }, { QStringLiteral("Status") }, { QStringLiteral("UserCode") } };
}

} // namespace

classes::CopyTargetSet GradeBandCopyTargets(int academicYear, int examCode, int classCode)
{
    return { QString::fromLatin1(kTargetBands),
        { { QStringLiteral("year"), academicYear }, { QStringLiteral("exam"), examCode },
            { QStringLiteral("class"), classCode } },
        QStringLiteral("grade bands") };
}

GradeBandCopy CopyGradeBands(
    const GradeBandTarget &target, const QList<GradeBand> &bands, int userCode)
{
    GradeBandCopy copy;
    copy.result = common::inWriteTransaction([&]() -> common::DbResult {
        // The ticked divisions had no bands when the list was read; bands
        // another workstation stored for one since then are not replaced.
        common::DbResult result = classes::CopyTargetsAsListed(
            GradeBandCopyTargets(target.academicYear, target.examCode, target.classCode),
            target.divisions);
        // Either the check's own verdict or any ticked division now holding rows stops the copy
        // for every division.
        bool stored = result.isChangedMeanwhile();
        for (const classes::CopyTarget &division : target.divisions)
            stored = stored || division.storedRows() > 0;
        if (stored) {
            copy.bandsStoredMeanwhile = true;
            // A failure with no message makes the transaction roll back; it is turned into ok once
            // the transaction has ended.
            return common::DbResult::failure(QString()); // rolled back: nothing was written
        }
        if (!result)
            return result;
        if (target.divisions.isEmpty())
            return result;
        QVariantMap keys
            = GradeBandCopyTargets(target.academicYear, target.examCode, target.classCode).keys;
        QStringList placeholders;
        QList<QVariantList> rows;
        for (const classes::CopyTarget &division : target.divisions) {
            // With divisions 4 and 7 ticked, this gives :division0 and :division1 bound to 4 and
            // 7, and with 3 bands, 6 rows to insert.
            const QString name = QStringLiteral("division%1").arg(placeholders.size());
            placeholders << QLatin1Char(':') + name;
            keys.insert(name, division.divisionCode);
            for (const GradeBand &band : bands)
                rows.append({ target.academicYear, target.examCode, target.classCode,
                    division.divisionCode, band.totalAverage, band.subjectAverage, band.grade,
                    band.status, userCode });
        }
        // The delete runs before the insert, so the inserted rows become the divisions' only
        // bands.
        result = common::execute(
            QString::fromLatin1(kDeleteTargets).arg(placeholders.join(QStringLiteral(", "))), keys);
        if (!result)
            return result;
        return common::insertRows(
            common::gobjConnection(), QStringLiteral("RankMaster"), bandColumns(), rows);
    });
    if (copy.bandsStoredMeanwhile)
        copy.result = common::DbResult::ok();
    return copy;
}

} // namespace marks
