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
const char kDeleteTarget[] = "DELETE FROM RankMaster WHERE AcademicYearCode = :year "
                             "AND ExamCode = :exam AND ClassCode = :class "
                             "AND DivisionCode = :division";
const char kInsertBand[] = "INSERT INTO RankMaster (AcademicYearCode, ExamCode, ClassCode, "
                           "DivisionCode, TotalAverage, SubjectAverage, Grade, Status, UserCode) "
                           "VALUES (:year, :exam, :class, :division, :total, :subject, :grade, "
                           ":status, :user)";

QVariantMap divisionKeys(const GradeBandTarget &target, int division)
{
    QVariantMap keys
        = GradeBandCopyTargets(target.academicYear, target.examCode, target.classCode).keys;
    keys.insert(QStringLiteral("division"), division);
    return keys;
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
    // Made before the transaction, so that it is let go of only after it.
    QSqlQuery insert(gobjConnection());
    copy.result = common::inWriteTransaction([&]() -> DbResult {
        // The ticked divisions had no bands when the list was read; bands
        // another workstation stored for one since then are not replaced.
        DbResult result = classes::CopyTargetsAsListed(
            GradeBandCopyTargets(target.academicYear, target.examCode, target.classCode),
            target.divisions);
        bool stored = result.isChangedMeanwhile();
        for (const classes::CopyTarget &division : target.divisions)
            stored = stored || division.storedRows() > 0;
        if (stored) {
            copy.bandsStoredMeanwhile = true;
            return DbResult::failure(QString()); // rolled back: nothing was written
        }
        if (!result)
            return result;
        for (const classes::CopyTarget &division : target.divisions) {
            result = common::execute(
                QString::fromLatin1(kDeleteTarget), divisionKeys(target, division.divisionCode));
            if (!result)
                return result;
        }
        for (const classes::CopyTarget &division : target.divisions) {
            for (const GradeBand &band : bands) {
                QVariantMap values = divisionKeys(target, division.divisionCode);
                values.insert(QStringLiteral("total"), band.totalAverage);
                values.insert(QStringLiteral("subject"), band.subjectAverage);
                values.insert(QStringLiteral("grade"), band.grade);
                values.insert(QStringLiteral("status"), band.status);
                values.insert(QStringLiteral("user"), userCode);
                result = common::executeRow(insert, QString::fromLatin1(kInsertBand), values);
                if (!result)
                    return result;
            }
        }
        return result;
    });
    if (copy.bandsStoredMeanwhile)
        copy.result = DbResult::ok();
    return copy;
}

} // namespace marks
