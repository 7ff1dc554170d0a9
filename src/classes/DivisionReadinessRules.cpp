#include "classes/DivisionReadinessRules.h"

#include "common/modScorelens.h"

#include <QVariantMap>

namespace classes {

namespace {

// One row per division of the class among those given, with its
// placements counted once: all of them, and those that can have marks of
// the exam (%6, CountedPlacementSql; 0 when not asked for). The division
// list takes %1; the counts %2 (any allotment), %3 (the rows shown), %4 (the
// bands) and %5 (the complete subjects), each 0 when not asked for.
const char kStates[]
    = "SELECT d.DivisionCode, coalesce(p.Placed, 0), %2, %3, %4, %5 "
      "FROM ClassDivisionDetails d LEFT JOIN (SELECT c.DivisionCode, count(*) AS Placed, "
      "sum(CASE WHEN %6 THEN 1 ELSE 0 END) AS Counted FROM StudentClassDivision c "
      "WHERE c.AcademicYearCode = :year AND c.ClassCode = :class AND c.DivisionCode IN (%1) "
      "GROUP BY c.DivisionCode) p ON p.DivisionCode = d.DivisionCode "
      "WHERE d.ClassCode = :class AND d.DivisionCode IN (%1)";
const char kAllotted[] = "(SELECT count(*) FROM ClassSubjectTeacher a "
                         "WHERE a.AcademicYearCode = :year AND a.ClassCode = d.ClassCode "
                         "AND a.DivisionCode = d.DivisionCode AND %1)";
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

} // namespace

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
        const Lacking what = LackingOf(states.value(division), needs);
        if (what != Lacking::Nothing)
            lacking.append({ division, what });
    }
    return lacking;
}

QString CountedPlacementSql(const QString &placement, const QString &examParameter)
{
    return QStringLiteral(
        "(coalesce((SELECT r.TCNo FROM StudentMaster r WHERE r.StudentCode = %1.StudentCode), "
        "'') = '' OR EXISTS (SELECT 1 FROM MarkMaster r WHERE r.StudentCode = %1.StudentCode "
        "AND r.ExamCode = %2 AND r.ClassCode = %1.ClassCode AND r.DivisionCode = %1.DivisionCode "
        "AND r.AcademicYearCode = %1.AcademicYearCode))")
        .arg(placement, examParameter);
}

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
    if (needs.gradeBands || needs.completeMarks)
        values.insert(QStringLiteral("exam"), exam);
    const QString in = NamedDivisions(divisions, &values);
    const QString sql = QString::fromLatin1(kStates).arg(in,
        needs.anySubject ? QString::fromLatin1(kAllotted).arg(QStringLiteral("1 = 1")) : none,
        QString::fromLatin1(kAllotted).arg(listed),
        needs.gradeBands ? QString::fromLatin1(kBands) : none, complete, counted);
    return { sql, values };
}

void AddDivisionStateRow(const common::Rows &row, DivisionStates *states)
{
    DivisionState &state = (*states)[row.value(0).toInt()];
    state.placed = row.value(1).toLongLong();
    state.subjects = row.value(2).toLongLong();
    state.listedSubjects = row.value(3).toLongLong();
    state.gradeBands = row.value(4).toLongLong();
    state.completeSubjects = row.value(5).toLongLong();
}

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

common::DbResult ReadTickedDivisions(int year, int exam, int classCode, const QList<int> &divisions,
    const ListNeeds &needs, TickedDivisions *read)
{
    return ReadTickedDivisions(year, exam, classCode, divisions, needs, read, {}, {});
}

common::DbResult ReadTickedDivisions(int year, int exam, int classCode, const QList<int> &divisions,
    const ListNeeds &needs, TickedDivisions *read, const QList<common::Statement> &more,
    const std::function<void(int, const common::Rows &)> &moreRow)
{
    *read = TickedDivisions();
    QList<common::Statement> statements;
    if (!divisions.isEmpty())
        statements = { DivisionStatesStatement(year, exam, classCode, divisions, needs),
            AllotmentsStatement(year, classCode, divisions, needs.listed) };
    const int own = int(statements.size());
    statements += more;
    if (statements.isEmpty())
        return common::DbResult::ok();
    return common::readEach(common::gobjConnection(), statements,
        [read, own, &moreRow](int statement, const common::Rows &row) {
            if (statement >= own)
                moreRow(statement - own, row);
            else if (statement == 0)
                AddDivisionStateRow(row, &read->states);
            else
                AddAllotmentRow(row, &read->allotments);
        });
}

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
