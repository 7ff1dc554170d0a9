#include "classes/AllotmentCopyStore.h"

#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QVariantMap>

namespace classes {

namespace {

// The copy writes the allotment that screen keeps, and under its rights.
const char kAllotmentForm[] = "frmClassSubjectTeacher";

} // namespace

AllotmentCopyOutcome CopyAllotment(
    int academicYear, int classCode, const CopyTarget &listed, const QList<AllotmentRow> &rows)
{
    const AllotmentSet set { classCode, listed.divisionCode, academicYear };
    const QVariantMap target { { QStringLiteral("year"), academicYear },
        { QStringLiteral("class"), classCode },
        { QStringLiteral("division"), listed.divisionCode } };
    AllotmentCopyOutcome outcome;
    const auto refuse = [&outcome](AllotmentCopyRefusal why) {
        outcome.refusal = why;
        return common::DbResult::failure(QString()); // rolled back: nothing was written
    };
    outcome.result = common::inWriteTransaction([&]() -> common::DbResult {
        // The clerk copies over the set the list showed for the division, or
        // onto none: a set stored or changed there since is not replaced.
        common::DbResult result
            = CopyTargetsAsListed(AllotmentCopyTargets(academicYear, classCode), { listed });
        if (!result)
            return result;
        // Replacing a stored set is an edit of it; a first set is a new one.
        // The set is still the one listed, so it has the rows listed then.
        const QString letter = listed.storedRows() > 0 ? QStringLiteral("E") : QStringLiteral("N");
        common::gblnPrivilegeOK
            = common::CheckPrivilege(QString::fromLatin1(kAllotmentForm), letter);
        if (!common::gblnPrivilegeOK) {
            outcome.rightRefusal = common::gstrPrivilegeMessage;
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
        outcome.result = common::DbResult::ok();
    return outcome;
}

} // namespace classes
