#include "marks/GradeBandCopyStore.h"

#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlQuery>
#include <QVariantMap>

namespace marks {

namespace {

const char kBandCount[]
    = "SELECT count(*) FROM RankMaster WHERE AcademicYearCode = :year "
      "AND ExamCode = :exam AND ClassCode = :class AND DivisionCode = :division";
const char kDeleteTarget[] = "DELETE FROM RankMaster WHERE AcademicYearCode = :year "
                             "AND ExamCode = :exam AND ClassCode = :class "
                             "AND DivisionCode = :division";
const char kInsertBand[] = "INSERT INTO RankMaster (AcademicYearCode, ExamCode, ClassCode, "
                           "DivisionCode, TotalAverage, SubjectAverage, Grade, Status, UserCode) "
                           "VALUES (:year, :exam, :class, :division, :total, :subject, :grade, "
                           ":status, :user)";

QVariantMap divisionKeys(const GradeBandTarget &target, int division)
{
    return { { QStringLiteral("year"), target.academicYear },
        { QStringLiteral("exam"), target.examCode }, { QStringLiteral("class"), target.classCode },
        { QStringLiteral("division"), division } };
}

} // namespace

std::optional<int> StoredBandCount(const GradeBandTarget &target, int division, DbResult *error)
{
    return common::countRows(
        QString::fromLatin1(kBandCount), divisionKeys(target, division), error);
}

GradeBandCopy CopyGradeBands(
    const GradeBandTarget &target, const QList<GradeBand> &bands, int userCode)
{
    GradeBandCopy copy;
    // Made before the transaction, so that it is let go of only after it.
    QSqlQuery insert(gobjConnection());
    copy.result = common::inWriteTransaction([&]() -> DbResult {
        DbResult result;
        // The ticked divisions had no bands when the list was read; bands
        // another workstation stored for one since then are not replaced.
        for (int division : target.divisions) {
            const auto stored = StoredBandCount(target, division, &result);
            if (!result)
                return result;
            if (stored && *stored > 0) {
                copy.bandsStoredMeanwhile = true;
                return DbResult::failure(QString()); // rolled back: nothing was written
            }
        }
        for (int division : target.divisions) {
            result = common::execute(
                QString::fromLatin1(kDeleteTarget), divisionKeys(target, division));
            if (!result)
                return result;
        }
        for (int division : target.divisions) {
            for (const GradeBand &band : bands) {
                QVariantMap values = divisionKeys(target, division);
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
