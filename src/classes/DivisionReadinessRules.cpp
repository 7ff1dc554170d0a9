/*
 * Decides whether each division has what a list needs: students placed, subjects allotted, the
 * exam's grade bands and complete marks. A division's counts come from one of two sources. One is
 * a single statement, DivisionStatesStatement, whose rows AddDivisionStateRow or
 * ReadDivisionStates read. The other is DivisionStatesFromRows, which rebuilds them from rows a
 * list reads anyway; its other counts show only for divisions passed to addDivision. LackingOf
 * then names the first need the counts leave unmet, and the text functions turn that into the
 * words shown.
 */
#include "classes/DivisionReadinessRules.h"

#include "common/modScorelens.h"

#include <QVariantMap>

namespace classes {

namespace {

// One row per division of the class among those given, with its
// placements counted once: all of them, and those that can have marks of
// the exam (%3, CountedPlacementSql; 0 when not asked for). The division
// list takes %1, the further columns %2.
const char kPlaced[]
    = "SELECT d.DivisionCode, coalesce(p.Placed, 0), %2 "
      "FROM ClassDivisionDetails d LEFT JOIN (SELECT c.DivisionCode, count(*) AS Placed, "
      "sum(CASE WHEN %3 THEN 1 ELSE 0 END) AS Counted FROM StudentClassDivision c "
      "WHERE c.AcademicYearCode = :year AND c.ClassCode = :class AND c.DivisionCode IN (%1) "
      "GROUP BY c.DivisionCode) p ON p.DivisionCode = d.DivisionCode "
      "WHERE d.ClassCode = :class AND d.DivisionCode IN (%1)";
// Counts a division's allotment rows of the year that meet condition %1: the rows shown, or every
// row with "1 = 1". It reads d from the outer statement, so it only works as a column of kPlaced.
const char kAllotted[] = "(SELECT count(*) FROM ClassSubjectTeacher a "
                         "WHERE a.AcademicYearCode = :year AND a.ClassCode = d.ClassCode "
                         "AND a.DivisionCode = d.DivisionCode AND %1)";
// Names :exam, so a statement using it must bind exam; DivisionStatesStatement does so whenever
// grade bands are asked for.
const char kBands[] = "(SELECT count(*) FROM RankMaster r WHERE r.AcademicYearCode = :year "
                      "AND r.ExamCode = :exam AND r.ClassCode = d.ClassCode "
                      "AND r.DivisionCode = d.DivisionCode)";
// The shown subjects whose mark rows of the exam number the placements
// that can have them; a subject without any mark row never counts as
// complete (no placement that can have marks, none complete).
const char kComplete[]
    = "(SELECT count(*) FROM ClassSubjectTeacher a JOIN SubjectMaster b "
      "ON b.SubjectCode = a.SubjectCode WHERE a.AcademicYearCode = :year "
      "AND a.ClassCode = d.ClassCode AND a.DivisionCode = d.DivisionCode AND %1 "
      "AND p.Counted > 0 AND (SELECT count(*) FROM MarkMaster m "
      "WHERE m.AcademicYearCode = :year AND m.ExamCode = :exam AND m.ClassCode = d.ClassCode "
      "AND m.DivisionCode = d.DivisionCode AND m.SubjectCode = a.SubjectCode) = p.Counted)";

// The condition that a placement row's student is not relieved.
QString notRelievedSql(const QString &placement)
{
    // A student without a StudentMaster row, or with a NULL TC number, reads as '' through
    // coalesce and so counts as not relieved.
    return QStringLiteral(
        "coalesce((SELECT r.TCNo FROM StudentMaster r WHERE r.StudentCode = %1.StudentCode), "
        "'') = ''")
        .arg(placement);
}

} // namespace

// The flags follow ListNeeds: listed, anySubject, gradeBands, completeMarks.
ListNeeds RankListNeeds(ListedSubjects listed)
{
    return { listed, true, true, true };
}

ListNeeds SubjectAverageNeeds(ListedSubjects listed)
{
    return { listed, false, false, true };
}

ListNeeds ClassAverageListNeeds(ListedSubjects listed)
{
    return { listed, false, false, false };
}

// Checks run from students to marks and stop at the first unmet one, so a division without
// students reports Students even when it also has no subjects. Marks compares complete subjects
// with shown ones: 5 shown and 4 complete gives Marks; 5 and 5 gives Nothing.
Lacking LackingOf(const DivisionState &state, const ListNeeds &needs)
{
    if (state.placed <= 0)
        return Lacking::Students;
    if ((needs.anySubject ? state.subjects : state.listedSubjects) <= 0)
        return Lacking::Subjects;
    if (needs.gradeBands && state.gradeBands <= 0)
        return Lacking::GradeBands;
    if (needs.completeMarks && state.completeSubjects != state.listedSubjects)
        return Lacking::Marks;
    return Lacking::Nothing;
}

QList<LackingDivision> LackingDivisions(
    const QList<int> &divisions, const DivisionStates &states, const ListNeeds &needs)
{
    QList<LackingDivision> lacking;
    for (int division : divisions) {
        // A division absent from states reads as a default DivisionState with placed 0, and so
        // lacks Students.
        const Lacking what = LackingOf(states.value(division), needs);
        if (what != Lacking::Nothing)
            lacking.append({ division, what });
    }
    return lacking;
}

// Only a relieved placement without a mark of the exam drops out: (relieved, no mark) gives false,
// and every other pair gives true.
bool CountedPlacement(bool relieved, bool hasMarkOfExam)
{
    return !relieved || hasMarkOfExam;
}

QString CountedPlacementSql(const QString &placement, const QString &examParameter)
{
    return QStringLiteral("(%1 OR EXISTS (SELECT 1 FROM MarkMaster r WHERE r.StudentCode = "
                          "%2.StudentCode AND r.ExamCode = %3 AND r.ClassCode = %2.ClassCode AND "
                          "r.DivisionCode = %2.DivisionCode AND r.AcademicYearCode = "
                          "%2.AcademicYearCode))")
        .arg(notRelievedSql(placement), placement, examParameter);
}

QString RelievedColumnSql(const QString &placement)
{
    return QStringLiteral("CASE WHEN %1 THEN 0 ELSE 1 END").arg(notRelievedSql(placement));
}

DivisionStatesFromRows::DivisionStatesFromRows(const ListNeeds &needs)
    : m_needs(needs)
{
}

// The division takes the high 32 bits and the subject the low 32. The cast to quint32 keeps a
// negative subject from sign-extending over the division's bits. Division 3 with subject 7 gives
// 3·2^32 + 7.
qint64 DivisionStatesFromRows::key(int division, int subject)
{
    return (qint64(division) << 32) | quint32(subject);
}

// Only this call sets found. The other add calls create entries through operator[] too, but
// states() skips any entry not found here, so rows naming a division the read did not find are
// dropped.
void DivisionStatesFromRows::addDivision(int division)
{
    m_divisions[division].found = true;
}

// Adds rather than sets, so several rows for one division sum.
void DivisionStatesFromRows::addPlacements(int division, qint64 placed, qint64 counted)
{
    Counts &counts = m_divisions[division];
    counts.placed += placed;
    counts.counted += counted;
}

// Every row counts toward subjects; only listed rows keep their subject code, for matching against
// mark rows in states().
void DivisionStatesFromRows::addAllotment(int division, int subject, const QString &takenForRank)
{
    Counts &counts = m_divisions[division];
    ++counts.subjects;
    if (IsListed(m_needs.listed, takenForRank))
        counts.listed.append(subject);
}

void DivisionStatesFromRows::addGradeBand(int division)
{
    ++m_divisions[division].gradeBands;
}

void DivisionStatesFromRows::addMarkRows(int division, int subject, qint64 rows)
{
    m_markRows[key(division, subject)] += rows;
}

// Counts the needs do not ask for are zeroed here, as the statement reads them as 0, so both
// sources give the same state.
DivisionStates DivisionStatesFromRows::states() const
{
    DivisionStates states;
    for (auto it = m_divisions.cbegin(); it != m_divisions.cend(); ++it) {
        const Counts &counts = it.value();
        if (!counts.found)
            continue;
        DivisionState &state = states[it.key()];
        state.placed = counts.placed;
        state.subjects = m_needs.anySubject ? counts.subjects : 0;
        state.listedSubjects = counts.listed.size();
        state.gradeBands = m_needs.gradeBands ? counts.gradeBands : 0;
        // With no placement that counts, no subject is complete, as p.Counted > 0 requires in
        // kComplete.
        if (!m_needs.completeMarks || counts.counted <= 0)
            continue;
        // A subject without any mark row never counts as complete.
        for (int subject : counts.listed)
            if (m_markRows.value(key(it.key(), subject)) == counts.counted)
                ++state.completeSubjects;
    }
    return states;
}

// Fills kPlaced with coalesce(p.Counted, 0) as its one further column, so each row is division,
// placed, counted: the order AddPlacementCountsRow reads. :exam is always bound, since the counted
// condition names it. One multi-argument arg() fills %1, %2 and %3 in a single pass, so inserted
// text is not searched again for markers.
common::Statement PlacementCountsStatement(
    int year, int exam, int classCode, const QList<int> &divisions)
{
    QVariantMap values { { QStringLiteral("year"), year }, { QStringLiteral("exam"), exam },
        { QStringLiteral("class"), classCode } };
    const QString in = NamedDivisions(divisions, &values);
    return { QString::fromLatin1(kPlaced).arg(in, QStringLiteral("coalesce(p.Counted, 0)"),
                 CountedPlacementSql(QStringLiteral("c"), QStringLiteral(":exam"))),
        values };
}

// addDivision comes first so the placements land on a division marked found.
void AddPlacementCountsRow(const common::Rows &row, DivisionStatesFromRows *rows)
{
    const int division = row.value(0).toInt();
    rows->addDivision(division);
    rows->addPlacements(division, row.value(1).toLongLong(), row.value(2).toLongLong());
}

// When marks are not asked for, the counted condition stays "1 = 0", so Counted sums to 0, and the
// complete column stays the constant 0.
common::Statement DivisionStatesStatement(
    int year, int exam, int classCode, const QList<int> &divisions, const ListNeeds &needs)
{
    QVariantMap values { { QStringLiteral("year"), year }, { QStringLiteral("class"), classCode } };
    const QString listed = ListedSubjectsCondition(needs.listed, QStringLiteral("a."));
    const QString none = QStringLiteral("0");
    QString complete = none;
    QString counted = QStringLiteral("1 = 0");
    if (needs.completeMarks) {
        complete = QString::fromLatin1(kComplete).arg(listed);
        counted = CountedPlacementSql(QStringLiteral("c"), QStringLiteral(":exam"));
    }
    // Binds exam only when kBands, or kComplete with the counted condition, names it.
    if (needs.gradeBands || needs.completeMarks)
        values.insert(QStringLiteral("exam"), exam);
    const QString in = NamedDivisions(divisions, &values);
    // The further columns: any allotment, the rows shown, the bands and the
    // complete subjects, each 0 when not asked for.
    const QStringList columns {
        needs.anySubject ? QString::fromLatin1(kAllotted).arg(QStringLiteral("1 = 1")) : none,
        QString::fromLatin1(kAllotted).arg(listed),
        needs.gradeBands ? QString::fromLatin1(kBands) : none, complete
    };
    return { QString::fromLatin1(kPlaced).arg(in, columns.join(QStringLiteral(", ")), counted),
        values };
}

// Reads indexes 0 to 5 in the column order DivisionStatesStatement builds; a second row for the
// same division overwrites the first.
void AddDivisionStateRow(const common::Rows &row, DivisionStates *states)
{
    DivisionState &state = (*states)[row.value(0).toInt()];
    state.placed = row.value(1).toLongLong();
    state.subjects = row.value(2).toLongLong();
    state.listedSubjects = row.value(3).toLongLong();
    state.gradeBands = row.value(4).toLongLong();
    state.completeSubjects = row.value(5).toLongLong();
}

// Clears states first, so a division gone since an earlier read is left with nothing; an empty
// list returns ok without any round trip.
common::DbResult ReadDivisionStates(int year, int exam, int classCode, const QList<int> &divisions,
    const ListNeeds &needs, DivisionStates *states)
{
    states->clear();
    if (divisions.isEmpty())
        return common::DbResult::ok();
    return common::readEach(common::gobjConnection(),
        { DivisionStatesStatement(year, exam, classCode, divisions, needs) },
        [states](int, const common::Rows &row) { AddDivisionStateRow(row, states); });
}

// Nothing has no refusal and gives an empty string.
QString LackingText(Lacking lacking)
{
    switch (lacking) {
    case Lacking::Students:
        return QStringLiteral("Student Admission Entry Is Not Made In This Division");
    case Lacking::Subjects:
        return QStringLiteral(
            "'Classwise Subject-Teacher-Mark Entry' Is Not Made For This Division");
    case Lacking::GradeBands:
        return QStringLiteral("'Classwise Rank-Grade Setup' Is Not Made For This Division");
    case Lacking::Marks:
        return QStringLiteral(
            "'Classwise Mark Entry' Is Not Fully Completed For Student(s) In This Division");
    case Lacking::Nothing:
        break;
    }
    return QString();
}

QString LackingInDivisionsText(Lacking lacking, const QStringList &names)
{
    const QString named = names.join(QStringLiteral(", "));
    switch (lacking) {
    case Lacking::Students:
        return QStringLiteral("Student Admission Entry Is Not Made For The Following Division(s) ")
            + named;
    case Lacking::Subjects:
        return QStringLiteral("'Classwise Subject-Teacher-Mark Entry' Is Not Made For The "
                              "Following Division(s) ")
            + named;
    case Lacking::GradeBands:
    case Lacking::Marks:
    case Lacking::Nothing:
        break;
    }
    // The lists that name divisions ask students and subjects alone.
    return LackingText(lacking);
}

} // namespace classes
