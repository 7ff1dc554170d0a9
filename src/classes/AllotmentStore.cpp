#include "classes/AllotmentStore.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "common/modScorelens.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace classes {

namespace {

const char kDeleteSet[] = "DELETE FROM ClassSubjectTeacher WHERE ClassCode = :class "
                          "AND DivisionCode = :division AND AcademicYearCode = :year";
const char kSetCount[] = "SELECT count(*) FROM ClassSubjectTeacher WHERE ClassCode = :class "
                         "AND DivisionCode = :division AND AcademicYearCode = :year";
// The highest mark of each subject of the class-division, in one read.
const char kHighestMarks[]
    = "SELECT SubjectCode, max(Mark) FROM MarkMaster WHERE ClassCode = :class "
      "AND DivisionCode = :division AND AcademicYearCode = :year "
      "GROUP BY SubjectCode";
// Every column a save writes back, so that none changed meanwhile is lost.
const char kShownSet[] = "SELECT SubjectCode, TeacherCode, MaximumMark, MaximumAllowed, "
                         "TakenForRank, SlNo FROM ClassSubjectTeacher WHERE ClassCode = :class "
                         "AND DivisionCode = :division AND AcademicYearCode = :year";
const char kMarksOfDivision[] = "SELECT count(*) FROM MarkMaster WHERE AcademicYearCode = :year "
                                "AND ClassCode = :class AND DivisionCode = :division";
const char kSubjectsWithMarks[] = "SELECT DISTINCT SubjectCode FROM MarkMaster "
                                  "WHERE AcademicYearCode = :year AND ClassCode = :class "
                                  "AND DivisionCode = :division";

QVariantMap valuesOf(const AllotmentSet &set)
{
    return { { QStringLiteral("class"), set.classCode },
        { QStringLiteral("division"), set.divisionCode },
        { QStringLiteral("year"), set.academicYear } };
}

// A subject's row was let go from the grid while it had no marks; marks
// stored for it since then must keep their subject.
bool subjectWithMarksLeftOut(
    const QVariantMap &set, const QList<AllotmentRow> &rows, DbResult *error)
{
    QSet<int> kept;
    for (const AllotmentRow &row : rows)
        if (row.isSubjectRow())
            kept.insert(static_cast<int>(LeadingNumber(row.subjectCode)));
    bool leftOut = false;
    *error = common::readEach(gobjConnection(),
        { { QString::fromLatin1(kSubjectsWithMarks), set } }, [&](int, const common::Rows &marked) {
            if (!kept.contains(marked.value(0).toInt()))
                leftOut = true;
        });
    return *error && leftOut;
}

// The allowed maximum was weighed against the marks stored when it was typed;
// a higher mark may have been stored since. The first such row, or -1.
int rowAllowingLessThanMarks(
    const QVariantMap &set, const QList<AllotmentRow> &rows, double *highestMark, DbResult *error)
{
    QHash<int, double> highestOf;
    *error = common::readEach(gobjConnection(), { { QString::fromLatin1(kHighestMarks), set } },
        [&](int, const common::Rows &highest) {
            if (!highest.value(1).isNull())
                highestOf.insert(highest.value(0).toInt(), highest.value(1).toDouble());
        });
    if (!*error)
        return -1;
    for (int r = 0; r < rows.size(); ++r) {
        if (!rows.at(r).isSubjectRow())
            continue;
        const auto found = highestOf.constFind(int(LeadingNumber(rows.at(r).subjectCode)));
        if (found == highestOf.constEnd())
            continue;
        const double mark = *found;
        if (common::ToHundredths(mark)
            > common::ToHundredths(LeadingNumber(rows.at(r).maximumAllowed))) {
            *highestMark = mark;
            return r;
        }
    }
    return -1;
}

// A code or an order the grid holds as text, as the whole number its
// integer column takes (the screens let only digits be typed there).
qlonglong wholeNumber(const QString &text)
{
    return qlonglong(common::RoundWhole(LeadingNumber(text)));
}

// The columns of the allotment's rows, in the order of their values.
QList<common::SetColumn> allotmentColumns()
{
    return { { QStringLiteral("AcademicYearCode") }, { QStringLiteral("ClassCode") },
        { QStringLiteral("DivisionCode") }, { QStringLiteral("SubjectCode") },
        { QStringLiteral("TeacherCode") }, { QStringLiteral("MaximumMark"), true },
        { QStringLiteral("MaximumAllowed"), true }, { QStringLiteral("TakenForRank") },
        { QStringLiteral("SlNo") } };
}

} // namespace

DbResult WriteAllotmentRows(const QVariantMap &set, const QList<AllotmentRow> &rows, bool replace)
{
    if (replace) {
        const DbResult result = common::execute(QString::fromLatin1(kDeleteSet), set);
        if (!result)
            return result;
    }
    QList<QVariantList> values;
    for (const AllotmentRow &row : rows) {
        if (!row.isSubjectRow())
            continue;
        values.append({ set.value(QStringLiteral("year")), set.value(QStringLiteral("class")),
            set.value(QStringLiteral("division")), wholeNumber(row.subjectCode),
            wholeNumber(row.teacherCode), LeadingNumber(row.maximumMark),
            LeadingNumber(row.maximumAllowed), row.takenForRank.trimmed(),
            wholeNumber(row.order) });
    }
    return common::insertRows(
        gobjConnection(), QStringLiteral("ClassSubjectTeacher"), allotmentColumns(), values);
}

std::optional<common::ShownSet> ReadShownAllotment(const AllotmentSet &set, DbResult *error)
{
    return common::ShownSet::read(QString::fromLatin1(kShownSet), valuesOf(set), error);
}

CopyTargetSet AllotmentCopyTargets(int academicYear, int classCode)
{
    return { QString::fromLatin1(kShownSet),
        { { QStringLiteral("class"), classCode }, { QStringLiteral("year"), academicYear } },
        QString::fromLatin1(kAllotmentWhat) };
}

namespace {

// Inside the write: a set read for another division stands for none.
DbResult stillAsShown(const QVariantMap &set, const common::ShownSet &shown)
{
    return common::StillAsShown(gobjConnection(), shown, QString::fromLatin1(kShownSet), set,
        QString::fromLatin1(kAllotmentWhat));
}

} // namespace

AllotmentSaveOutcome SaveAllotment(const AllotmentSet &allotment, bool editing,
    const QList<AllotmentRow> &rows, const common::ShownSet &shown)
{
    const QVariantMap set = valuesOf(allotment);
    AllotmentSaveOutcome outcome;
    bool storedMeanwhile = false;
    bool marksLost = false;
    int rowBelowMarks = -1;
    outcome.result = common::inWriteTransaction([&]() -> DbResult {
        DbResult result;
        // An edit deletes the stored set and writes the grid back: a row
        // stored or changed since the set was shown would be lost.
        if (editing) {
            result = stillAsShown(set, shown);
            if (!result)
                return result;
        }
        // The division had no set when it was chosen; one stored since by
        // another workstation is not merged with this one.
        if (!editing) {
            const auto stored = common::countRows(QString::fromLatin1(kSetCount), set, &result);
            storedMeanwhile = stored && *stored > 0;
        }
        if (result && editing)
            marksLost = subjectWithMarksLeftOut(set, rows, &result);
        if (result && !storedMeanwhile && !marksLost)
            rowBelowMarks = rowAllowingLessThanMarks(set, rows, &outcome.highestMark, &result);
        if (!result)
            return result;
        if (storedMeanwhile || marksLost || rowBelowMarks >= 0)
            return DbResult::failure(QString()); // refused: rolled back, nothing written
        return WriteAllotmentRows(set, rows, editing);
    });
    if (storedMeanwhile)
        outcome.refusal = AllotmentSaveRefusal::StoredMeanwhile;
    else if (marksLost)
        outcome.refusal = AllotmentSaveRefusal::MarksLeftOut;
    else if (rowBelowMarks >= 0)
        outcome.refusal = AllotmentSaveRefusal::BelowMarks;
    outcome.row = rowBelowMarks;
    if (outcome.refusal != AllotmentSaveRefusal::None)
        outcome.result = DbResult::ok();
    return outcome;
}

std::optional<int> CountDivisionMarks(const AllotmentSet &set, DbResult *error)
{
    return common::countRows(QString::fromLatin1(kMarksOfDivision), valuesOf(set), error);
}

AllotmentDeleteOutcome DeleteAllotment(const AllotmentSet &allotment, const common::ShownSet &shown)
{
    const QVariantMap set = valuesOf(allotment);
    AllotmentDeleteOutcome outcome;
    outcome.result = common::inWriteTransaction([&]() -> DbResult {
        // Only the rows the screen showed go: a set changed since is kept.
        DbResult result = stillAsShown(set, shown);
        if (!result)
            return result;
        // Marks may have been stored while the question was open.
        const auto stored = common::countRows(QString::fromLatin1(kMarksOfDivision), set, &result);
        if (!stored)
            return result;
        outcome.marked = *stored > 0;
        if (outcome.marked)
            return DbResult::failure(QString()); // refused: rolled back, nothing deleted
        return common::execute(QString::fromLatin1(kDeleteSet), set);
    });
    if (outcome.marked)
        outcome.result = DbResult::ok();
    return outcome;
}

} // namespace classes
