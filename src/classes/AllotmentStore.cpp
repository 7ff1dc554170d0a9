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

#include <algorithm>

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
const char kShownRows[] = "SELECT a.SlNo, a.SubjectCode, a.TeacherCode, a.MaximumMark, "
                          "a.MaximumAllowed, a.TakenForRank, b.SubjectName, c.TeacherName "
                          "FROM ClassSubjectTeacher a "
                          "JOIN SubjectMaster b ON a.SubjectCode = b.SubjectCode "
                          "JOIN TeacherMaster c ON a.TeacherCode = c.TeacherCode "
                          "WHERE a.ClassCode = :class AND a.DivisionCode = :division "
                          "AND a.AcademicYearCode = :year ORDER BY a.SlNo";
// Every column a save writes back, so that none changed meanwhile is lost.
const char kShownSet[] = "SELECT SubjectCode, TeacherCode, MaximumMark, MaximumAllowed, "
                         "TakenForRank, SlNo FROM ClassSubjectTeacher WHERE ClassCode = :class "
                         "AND DivisionCode = :division AND AcademicYearCode = :year";
const char kMarksOfDivision[] = "SELECT count(*) FROM MarkMaster WHERE AcademicYearCode = :year "
                                "AND ClassCode = :class AND DivisionCode = :division";
QVariantMap valuesOf(const AllotmentSet &set)
{
    return { { QStringLiteral("class"), set.classCode },
        { QStringLiteral("division"), set.divisionCode },
        { QStringLiteral("year"), set.academicYear } };
}

// The highest mark of each subject with marks stored for the class-division
// (none when every mark of it is empty), read in one statement.
struct MarkedSubjects
{
    QSet<int> subjects;
    QHash<int, double> highest;
};

MarkedSubjects markedSubjects(const QVariantMap &set, common::DbResult *error)
{
    MarkedSubjects marked;
    *error = common::readEach(common::gobjConnection(),
        { { QString::fromLatin1(kHighestMarks), set } }, [&](int, const common::Rows &row) {
            const int subject = row.value(0).toInt();
            marked.subjects.insert(subject);
            if (!row.value(1).isNull())
                marked.highest.insert(subject, row.value(1).toDouble());
        });
    return marked;
}

// A subject's row was let go from the grid while it had no marks; marks
// stored for it since then must keep their subject.
bool subjectWithMarksLeftOut(const MarkedSubjects &marked, const QList<AllotmentRow> &rows)
{
    QSet<int> kept;
    for (const AllotmentRow &row : rows)
        if (row.isSubjectRow())
            kept.insert(static_cast<int>(common::LeadingNumber(row.subjectCode)));
    return std::any_of(marked.subjects.cbegin(), marked.subjects.cend(),
        [&kept](int subject) { return !kept.contains(subject); });
}

// The allowed maximum was weighed against the marks stored when it was typed;
// a higher mark may have been stored since. The first such row, or -1.
int rowAllowingLessThanMarks(
    const MarkedSubjects &marked, const QList<AllotmentRow> &rows, double *highestMark)
{
    for (int r = 0; r < rows.size(); ++r) {
        if (!rows.at(r).isSubjectRow())
            continue;
        const auto found
            = marked.highest.constFind(int(common::LeadingNumber(rows.at(r).subjectCode)));
        if (found == marked.highest.constEnd())
            continue;
        const double mark = *found;
        if (common::ToHundredths(mark)
            > common::ToHundredths(common::LeadingNumber(rows.at(r).maximumAllowed))) {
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
    return qlonglong(common::RoundWhole(common::LeadingNumber(text)));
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

common::DbResult WriteAllotmentRows(
    const QVariantMap &set, const QList<AllotmentRow> &rows, bool replace)
{
    if (replace) {
        const common::DbResult result = common::execute(QString::fromLatin1(kDeleteSet), set);
        if (!result)
            return result;
    }
    QList<QVariantList> values;
    for (const AllotmentRow &row : rows) {
        if (!row.isSubjectRow())
            continue;
        values.append({ set.value(QStringLiteral("year")), set.value(QStringLiteral("class")),
            set.value(QStringLiteral("division")), wholeNumber(row.subjectCode),
            wholeNumber(row.teacherCode), common::LeadingNumber(row.maximumMark),
            common::LeadingNumber(row.maximumAllowed), row.takenForRank.trimmed(),
            wholeNumber(row.order) });
    }
    return common::insertRows(common::gobjConnection(), QStringLiteral("ClassSubjectTeacher"),
        allotmentColumns(), values);
}

std::optional<common::ShownSet> ReadShownAllotment(const AllotmentSet &set, common::DbResult *error)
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
common::DbResult stillAsShown(const QVariantMap &set, const common::ShownSet &shown)
{
    return common::StillAsShown(common::gobjConnection(), shown, QString::fromLatin1(kShownSet),
        set, QString::fromLatin1(kAllotmentWhat));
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
    outcome.result = common::inWriteTransaction([&]() -> common::DbResult {
        common::DbResult result;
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
        if (!result)
            return result;
        if (!storedMeanwhile) {
            // The subjects with marks and their highest marks: one read for
            // both checks.
            const MarkedSubjects marked = markedSubjects(set, &result);
            if (!result)
                return result;
            marksLost = editing && subjectWithMarksLeftOut(marked, rows);
            if (!marksLost)
                rowBelowMarks = rowAllowingLessThanMarks(marked, rows, &outcome.highestMark);
        }
        if (storedMeanwhile || marksLost || rowBelowMarks >= 0)
            return common::DbResult::failure(QString()); // refused: rolled back, nothing written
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
        outcome.result = common::DbResult::ok();
    return outcome;
}

QSqlQuery ReadAllotmentRows(const AllotmentSet &set)
{
    return common::prepared(QString::fromLatin1(kShownRows), valuesOf(set));
}

std::optional<int> CountAllottedSubjects(const AllotmentSet &set, common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kSetCount), valuesOf(set), error);
}

std::optional<int> CountDivisionMarks(const AllotmentSet &set, common::DbResult *error)
{
    return common::countRows(QString::fromLatin1(kMarksOfDivision), valuesOf(set), error);
}

AllotmentDeleteOutcome DeleteAllotment(const AllotmentSet &allotment, const common::ShownSet &shown)
{
    const QVariantMap set = valuesOf(allotment);
    AllotmentDeleteOutcome outcome;
    outcome.result = common::inWriteTransaction([&]() -> common::DbResult {
        // Only the rows the screen showed go: a set changed since is kept.
        common::DbResult result = stillAsShown(set, shown);
        if (!result)
            return result;
        // Marks may have been stored while the question was open.
        const auto stored = common::countRows(QString::fromLatin1(kMarksOfDivision), set, &result);
        if (!stored)
            return result;
        outcome.marked = *stored > 0;
        if (outcome.marked)
            return common::DbResult::failure(QString()); // refused: rolled back, nothing deleted
        return common::execute(QString::fromLatin1(kDeleteSet), set);
    });
    if (outcome.marked)
        outcome.result = common::DbResult::ok();
    return outcome;
}

} // namespace classes
