#include "classes/AllotmentCopyStore.h"

#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QVariantMap>

namespace classes {

namespace {

const char kCountSet[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE AcademicYearCode = :year "
                         "AND ClassCode = :class AND DivisionCode = :division";
// The copy writes the allotment that screen keeps, and under its rights.
const char kAllotmentForm[] = "frmClassSubjectTeacher";

} // namespace

AllotmentCopyOutcome CopyAllotment(const AllotmentSet &set, const QList<AllotmentRow> &rows)
{
    const QVariantMap target { { QStringLiteral("year"), set.academicYear },
        { QStringLiteral("class"), set.classCode },
        { QStringLiteral("division"), set.divisionCode } };
    AllotmentCopyOutcome outcome;
    const auto refuse = [&outcome](AllotmentCopyRefusal why) {
        outcome.refusal = why;
        return DbResult::failure(QString()); // rolled back: nothing was written
    };
    outcome.result = common::inWriteTransaction([&]() -> DbResult {
        DbResult result;
        // What the target holds is judged inside the write, not from the
        // list shown earlier: another workstation may have changed it since.
        const auto stored = common::countRows(QString::fromLatin1(kCountSet), target, &result);
        if (!stored)
            return result;
        // Replacing a stored set is an edit of it; a first set is a new one.
        const QString letter = *stored > 0 ? QStringLiteral("E") : QStringLiteral("N");
        gblnPrivilegeOK = CheckPrivilege(QString::fromLatin1(kAllotmentForm), letter);
        if (!gblnPrivilegeOK) {
            outcome.rightRefusal = gstrPrivilegeMessage;
            return refuse(AllotmentCopyRefusal::NoRight);
        }
        // Replacing a set whose class-division has marks would leave those
        // marks without their subject.
        const auto marks = CountDivisionMarks(set, &result);
        if (!marks)
            return result;
        if (*marks > 0)
            return refuse(AllotmentCopyRefusal::MarksEntered);
        return WriteAllotmentRows(target, rows, true);
    });
    if (outcome.refusal != AllotmentCopyRefusal::None)
        outcome.result = DbResult::ok();
    return outcome;
}

} // namespace classes
