#include "classes/AllotmentCopyStore.h"

#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QVariantMap>

namespace classes {

namespace {

const char kCountSet[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE AcademicYearCode = :year "
                         "AND ClassCode = :class AND DivisionCode = :division";
const char kMarksOfDivision[] = "SELECT count(*) FROM MarkMaster WHERE AcademicYearCode = :year "
                                "AND ClassCode = :class AND DivisionCode = :division";
const char kDeleteSet[] = "DELETE FROM ClassSubjectTeacher WHERE AcademicYearCode = :year "
                          "AND ClassCode = :class AND DivisionCode = :division";
const char kInsertRow[] = "INSERT INTO ClassSubjectTeacher (AcademicYearCode, ClassCode, "
                          "DivisionCode, SubjectCode, TeacherCode, MaximumMark, MaximumAllowed, "
                          "TakenForRank, SlNo) VALUES (:year, :class, :division, :subject, "
                          ":teacher, :maximum, :allowed, :rank, :order)";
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
        const auto marks
            = common::countRows(QString::fromLatin1(kMarksOfDivision), target, &result);
        if (!marks)
            return result;
        if (*marks > 0)
            return refuse(AllotmentCopyRefusal::MarksEntered);
        result = common::execute(QString::fromLatin1(kDeleteSet), target);
        for (const AllotmentRow &row : rows) {
            if (!result)
                break;
            if (!row.isSubjectRow())
                continue;
            QVariantMap values = target;
            values.insert(QStringLiteral("subject"), LeadingNumber(row.subjectCode));
            values.insert(QStringLiteral("teacher"), LeadingNumber(row.teacherCode));
            values.insert(QStringLiteral("maximum"), LeadingNumber(row.maximumMark));
            values.insert(QStringLiteral("allowed"), LeadingNumber(row.maximumAllowed));
            values.insert(QStringLiteral("rank"), row.takenForRank.trimmed());
            values.insert(QStringLiteral("order"), LeadingNumber(row.order));
            result = common::execute(QString::fromLatin1(kInsertRow), values);
        }
        return result;
    });
    if (outcome.refusal != AllotmentCopyRefusal::None)
        outcome.result = DbResult::ok();
    return outcome;
}

} // namespace classes
