#include "marks/GradeBandStore.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace marks {

namespace {

const char kLoadBands[] = "SELECT TotalAverage, SubjectAverage, Grade FROM RankMaster "
                          "WHERE ClassCode = :class AND DivisionCode = :division "
                          "AND AcademicYearCode = :year AND ExamCode = :exam ORDER BY Status";
// The bands as the screen shows them, their order among them.
const char kShownBands[] = "SELECT TotalAverage, SubjectAverage, Grade, Status FROM RankMaster "
                           "WHERE ClassCode = :class AND DivisionCode = :division "
                           "AND AcademicYearCode = :year AND ExamCode = :exam";
const char kMarksOfSet[] = "SELECT count(*) FROM MarkMaster WHERE ClassCode = :class "
                           "AND DivisionCode = :division AND ExamCode = :exam "
                           "AND AcademicYearCode = :year";
const char kDeleteBands[] = "DELETE FROM RankMaster WHERE ClassCode = :class "
                            "AND DivisionCode = :division AND AcademicYearCode = :year "
                            "AND ExamCode = :exam";
// The columns of the bands' rows, in the order of their values.
QList<common::SetColumn> bandColumns()
{
    return { { QStringLiteral("AcademicYearCode") }, { QStringLiteral("ExamCode") },
        { QStringLiteral("ClassCode") }, { QStringLiteral("DivisionCode") },
        { QStringLiteral("TotalAverage"), true }, { QStringLiteral("SubjectAverage"), true },
        { QStringLiteral("Grade") }, { QStringLiteral("Status") } };
}

QVariantMap keysOf(const GradeBandSet &set)
{
    return { { QStringLiteral("class"), set.classCode },
        { QStringLiteral("division"), set.divisionCode }, { QStringLiteral("exam"), set.examCode },
        { QStringLiteral("year"), set.academicYear } };
}

// Whether marks of the set's exam are stored for its class-division; a
// failed read is kept in `error`.
bool marksStored(const QVariantMap &keys, common::DbResult *error)
{
    const auto marks = common::countRows(QString::fromLatin1(kMarksOfSet), keys, error);
    return marks && *marks > 0;
}

// Inside the write: bands stored again or changed on another workstation
// since they were shown would be lost to the delete that follows.
common::DbResult stillAsShown(const QVariantMap &keys, const common::ShownSet &shown)
{
    return common::StillAsShown(common::gobjConnection(), shown, QString::fromLatin1(kShownBands),
        keys, QStringLiteral("grade bands"));
}

} // namespace

std::optional<QList<GradeBand>> LoadGradeBands(
    const GradeBandSet &set, common::DbResult *error, common::ShownSet *shown)
{
    if (shown) {
        // Before the bands themselves: a change in between refuses the
        // save rather than slipping through.
        const auto read
            = common::ShownSet::read(QString::fromLatin1(kShownBands), keysOf(set), error);
        if (!read)
            return std::nullopt;
        *shown = *read;
    }
    QSqlQuery query = common::prepared(QString::fromLatin1(kLoadBands), keysOf(set));
    QList<GradeBand> bands;
    const common::DbResult read = common::readRows(query, [&] {
        bands.append({ query.value(0).toDouble(), query.value(1).toDouble(),
            query.value(2).toString(), int(bands.size()) + 1 });
    });
    if (!read) {
        *error = read;
        return std::nullopt;
    }
    return bands;
}

std::optional<int> CountSetMarks(const GradeBandSet &set, common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kMarksOfSet), keysOf(set), error);
}

GradeBandWrite SaveGradeBands(const GradeBandSet &set, const QList<GradeBand> &bands, bool replace,
    const common::ShownSet &shown)
{
    const QVariantMap keys = keysOf(set);
    GradeBandWrite write;
    write.result = common::inWriteTransaction([&] {
        common::DbResult result;
        // The lock was read when the bands were shown; marks stored since
        // then by another workstation lock them as well.
        if (replace) {
            write.marksStored = marksStored(keys, &result);
            if (!result || write.marksStored)
                return result;
            result = stillAsShown(keys, shown);
            if (!result)
                return result;
            result = common::execute(QString::fromLatin1(kDeleteBands), keys);
        }
        if (!result)
            return result;
        QList<QVariantList> rows;
        for (const GradeBand &band : bands)
            rows.append({ set.academicYear, set.examCode, set.classCode, set.divisionCode,
                band.totalAverage, band.subjectAverage, band.grade, band.status });
        return common::insertRows(
            common::gobjConnection(), QStringLiteral("RankMaster"), bandColumns(), rows);
    });
    return write;
}

GradeBandWrite DeleteGradeBands(const GradeBandSet &set, const common::ShownSet &shown)
{
    const QVariantMap keys = keysOf(set);
    GradeBandWrite write;
    write.result = common::inWriteTransaction([&] {
        common::DbResult result;
        write.marksStored = marksStored(keys, &result);
        if (!result || write.marksStored)
            return result;
        result = stillAsShown(keys, shown);
        if (!result)
            return result;
        return common::execute(QString::fromLatin1(kDeleteBands), keys);
    });
    return write;
}

} // namespace marks
