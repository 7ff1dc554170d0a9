#pragma once

#include "common/DbResult.h"
#include "common/Sql.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtGlobal>

#include <algorithm>
#include <optional>

// Whether the divisions ticked together for one list agree, so that the
// list compares like with like: the rank list, the subject averages of a
// class's divisions and the class-average lists each compare every ticked
// division with one reference division by this one rule. Read only.
namespace classes {

// The allotment rows a list shows, and so the rows its divisions must agree
// on: those taken for rank, those taken or not ('Yes' or 'No'), or every row.
enum class ListedSubjects { TakenForRank, TakenOrNot, Every };

// The condition on the rank flag of the listed rows, with `alias` ("a.")
// before the column; for every row, a condition that always holds.
QString ListedSubjectsCondition(ListedSubjects listed, const QString &alias = QString());
// The same condition on a rank flag as stored.
bool IsListed(ListedSubjects listed, const QString &takenForRank);

// A maximum or an average as the divisions ticked together compare it: in
// hundredths as stored, none when stored as NULL, which agrees with nothing,
// as in SQL.
std::optional<qint64> ComparedHundredths(const QVariant &stored);

// The divisions of a statement that reads them together, as named values
// (":d0, :d1, ..."), each put in `values`; NULL, which matches nothing, when
// there is none.
QString NamedDivisions(const QList<int> &divisions, QVariantMap *values);

// An allotment row of a division, as the divisions ticked together must
// agree on it (ComparedHundredths).
struct AllottedSubject
{
    int subjectCode = 0;
    std::optional<qint64> maximumMark;
    std::optional<qint64> maximumAllowed;
    QString takenForRank;
};
// The same subject with the same maxima, taken for rank the same way: with
// every subject listed, two divisions could otherwise swap which subjects
// count for rank.
bool SameAllotment(const AllottedSubject &a, const AllottedSubject &b);

// Two divisions' rows agree both ways: as many in each, every row of either
// matched by `same` in the other. Checked one way only, a division with a
// row more (a subject, a grade band) would agree with one without it, and
// the verdict would turn on which of the two was ticked first.
template<class Row, class Same> bool SameRows(const QList<Row> &a, const QList<Row> &b, Same same)
{
    const auto within = [&same](const QList<Row> &rows, const QList<Row> &others) {
        return std::all_of(rows.cbegin(), rows.cend(), [&](const Row &row) {
            return std::any_of(
                others.cbegin(), others.cend(), [&](const Row &other) { return same(row, other); });
        });
    };
    return a.size() == b.size() && within(a, b) && within(b, a);
}

// The listed allotment rows of divisions, by division; a division without
// any is absent.
using Allotments = QHash<int, QList<AllottedSubject>>;

// The statement that reads the listed allotment rows of the divisions (in
// one go, whatever their number), to run alone or beside others in one
// round trip; and the reading of one of its rows into `allotments`.
common::Statement AllotmentsStatement(
    int year, int classCode, const QList<int> &divisions, ListedSubjects listed);
void AddAllotmentRow(const common::Rows &row, Allotments *allotments);

// What comparing the ticked divisions with the reference found.
struct TickCheck
{
    // The reference has no listed row: no ticked division can stay, the
    // reference's own tick included.
    bool referenceHasNone = false;
    // Every ticked division whose rows differ from the reference's, in the
    // order given; each one is compared, none left out after the first (a
    // division with rows differs from a reference without).
    QList<int> differing;
    // Those of them that take, or leave, another number of subjects for
    // rank than the reference.
    QList<int> differingInNumber;
    // The ticked divisions to untick.
    QList<int> toUntick(const QList<int> &ticked) const
    {
        return referenceHasNone ? ticked : differing;
    }
};

// Compares every division of `ticked` (the reference among them or not)
// with the reference, by their rows (by division) and `same`, a row's match.
template<class Row, class Same>
TickCheck CompareWithReference(
    int reference, const QList<int> &ticked, const QHash<int, QList<Row>> &rows, Same same)
{
    TickCheck check;
    const QList<Row> referenceRows = rows.value(reference);
    check.referenceHasNone = referenceRows.isEmpty();
    for (int division : ticked)
        if (division != reference && !SameRows(referenceRows, rows.value(division), same))
            check.differing << division;
    return check;
}

// The reference once ticks may have been taken away: kept while it is
// ticked, else the first division still ticked (the ticked divisions agree
// with one another), none when none is. A division no longer ticked is not
// compared with: it may have changed since.
std::optional<int> KeptReference(std::optional<int> reference, const QList<int> &ticked);

// The same by the allotment rows, telling those that differ in number too.
TickCheck CompareSubjects(int reference, const QList<int> &ticked, const Allotments &allotments);

// The same over the listed rows of the reference and the ticked divisions,
// read in one statement; nullopt with `failure` set when the read fails.
std::optional<TickCheck> CheckTickedDivisions(int year, int classCode, int reference,
    const QList<int> &ticked, ListedSubjects listed, common::DbResult *failure);

// Said when a division just ticked is unticked because its subjects differ
// from those of the divisions ticked before it.
QString SubjectsDifferText();
// Said when the divisions a Select All finds differing from the reference's
// allotment are left unticked, naming them (`names` joined by ", ").
QString MaximumMarksDifferText(const QStringList &names);

} // namespace classes
