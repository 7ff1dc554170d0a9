#include "ranklist/RankListStore.h"

#include "classes/DivisionAgreementRules.h"
#include "common/ShownSet.h"
#include "common/Sql.h"

#include <QVariantMap>

namespace ranklist {

namespace {

// The stored list of the selection, which a Save replaces; the division
// list takes %1.
const char kDeleteStored[] = "DELETE FROM TempRankTotal WHERE AcademicYearCode = :year AND "
                             "ExamCode = :exam AND ClassCode = :class AND DivisionCode IN (%1)";

// The columns of a stored list's rows, in the order of their values.
QList<common::SetColumn> storedColumns()
{
    return { { QStringLiteral("StudentCode") }, { QStringLiteral("AcademicYearCode") },
        { QStringLiteral("ExamCode") }, { QStringLiteral("ClassCode") },
        { QStringLiteral("DivisionCode") }, { QStringLiteral("Total"), true },
        { QStringLiteral("Average"), true }, { QStringLiteral("Rank") },
        { QStringLiteral("Grade") } };
}

// Inside the write: what Proceed read of the selection, each set read again
// as it was read then. A list made from marks corrected since, or saved over
// a list another workstation stored meanwhile, would be filed for the rank
// cards as if it were current.
common::DbResult stillAsRead(
    QSqlDatabase main, const Selection &selection, const RankInputs::Read &read)
{
    for (const SetAsRead &set : SetsAsRead(selection, read)) {
        const common::DbResult same = common::StillAsShown(
            main, *set.shown, set.sql, set.values, QStringLiteral("rank list"));
        if (same.isChangedMeanwhile())
            return common::DbResult::changedMeanwhile(RankListChangedText());
        if (!same)
            return same;
    }
    return common::DbResult::ok();
}

} // namespace

common::DbResult SaveRankList(QSqlDatabase main, const Selection &selection,
    const QList<ResultRow> &rows, const RankInputs::Read &read)
{
    return common::inWriteTransaction(main, [&]() -> common::DbResult {
        const common::DbResult same = stillAsRead(main, selection, read);
        if (!same)
            return same;
        QVariantMap stored { { QStringLiteral("year"), selection.academicYear },
            { QStringLiteral("exam"), selection.examCode },
            { QStringLiteral("class"), selection.classCode } };
        const QString in = classes::NamedDivisions(selection.divisions, &stored);
        const common::Rows removed
            = common::runOnce(main, QString::fromLatin1(kDeleteStored).arg(in), stored);
        if (!removed)
            return removed.result();
        QList<QVariantList> values;
        values.reserve(rows.size());
        for (const ResultRow &row : rows) {
            // A row of another division was never part of this selection.
            if (!selection.divisions.contains(row.divisionCode))
                continue;
            // No grade is stored as an empty text, never as NULL.
            values.append({ row.studentCode, selection.academicYear, selection.examCode,
                selection.classCode, row.divisionCode, row.rankTotal, row.average,
                qlonglong(row.rank), row.grade.isNull() ? QStringLiteral("") : row.grade });
        }
        return common::insertRows(main, QStringLiteral("TempRankTotal"), storedColumns(), values);
    });
}

QString RankListChangedText()
{
    return QStringLiteral(
        "The marks, students, subjects or grade bands of this rank list, or the rank list "
        "saved for it, were changed on another workstation since Proceed. Nothing is saved; "
        "press Cancel and Proceed again.");
}

} // namespace ranklist
