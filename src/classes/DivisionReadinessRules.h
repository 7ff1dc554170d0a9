#pragma once

#include "classes/DivisionAgreementRules.h"
#include "common/DbResult.h"
#include "common/Sql.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// Whether a division has what a list needs before the list can be made of
// it: students placed in it, subjects allotted to it, the exam's grade
// bands, the exam's marks complete. The division list marks a division that
// lacks one and refuses its tick; the list itself, made later, reads the
// same of each ticked division again, in the read that makes it, and is
// made only of divisions that still have it all (another workstation may
// have allotted a subject, removed a mark or placed a student since). One
// rule for the tick and for the list, and for the rank list, the subject
// averages of a class's divisions and the class-average lists alike. Read
// only; nothing here speaks to the user.
namespace classes {

// What a list asks of each division it is made of, beside agreeing with the
// others (DivisionAgreementRules).
struct ListNeeds
{
    // The allotment rows the list shows.
    ListedSubjects listed = ListedSubjects::TakenForRank;
    // Any allotment row will do (taken for rank or not), not only those the
    // list shows.
    bool anySubject = false;
    bool gradeBands = false; // the exam's grade bands
    bool completeMarks = false; // the exam's marks complete in the subjects shown
};

// The rank list: students, any allotment, the exam's bands and complete
// marks in the subjects it shows.
ListNeeds RankListNeeds(ListedSubjects listed);
// The subject averages of a class's divisions: students, the subjects they
// show, complete marks in them.
ListNeeds SubjectAverageNeeds(ListedSubjects listed);
// The class-average lists: students and the subjects they show (each
// subject's marks are the subject list's own test).
ListNeeds ClassAverageListNeeds(ListedSubjects listed);

// A division's counts as a list's needs look at them, read at one moment;
// a count the needs do not ask for reads 0.
struct DivisionState
{
    qint64 placed = 0; // placements in the year, whatever their status
    qint64 subjects = 0; // allotment rows, whatever their rank flag
    qint64 listedSubjects = 0; // the rows the list shows
    qint64 gradeBands = 0; // of the exam
    // Of the rows shown, those whose mark rows for the exam number the
    // placements that can have marks there (a relieved student only with a
    // mark row of the exam already), and at least one.
    qint64 completeSubjects = 0;
};
// By division; a division read without a row (gone meanwhile) has nothing.
using DivisionStates = QHash<int, DivisionState>;

// What a division lacks for a list, the first found in this order.
enum class Lacking { Nothing, Students, Subjects, GradeBands, Marks };
Lacking LackingOf(const DivisionState &state, const ListNeeds &needs);

// The divisions of `divisions` that lack something, each with what it
// lacks first, in the order given.
struct LackingDivision
{
    int division = 0;
    Lacking lacking = Lacking::Nothing;
};
QList<LackingDivision> LackingDivisions(
    const QList<int> &divisions, const DivisionStates &states, const ListNeeds &needs);

// Whether a placement counts in a test of complete marks of an exam: its
// student is not relieved, or was relieved but has a mark row for that exam
// in that class-division and year. Mark entry lists no relieved student
// without marks, so such a placement could never be completed.
bool CountedPlacement(bool relieved, bool hasMarkOfExam);
// The same as a condition on a placement row (alias `placement`), the exam
// bound as `examParameter`.
QString CountedPlacementSql(const QString &placement, const QString &examParameter);
// A column of a read of placement rows (alias `placement`) that is 1 when
// its student is relieved (holds a TC number), else 0: what
// CountedPlacement takes of a placement read as a row.
QString RelievedColumnSql(const QString &placement);

// The states of divisions made from the rows a list reads anyway (its
// allotment, bands, marks and placements), by the rule the statement below
// counts them: a list that reads those rows in its own read checks each
// ticked division again without counting them a second time. Rows are
// handed over as they are read, in any order.
class DivisionStatesFromRows
{
public:
    explicit DivisionStatesFromRows(const ListNeeds &needs);

    // A division of the class as the read found it; a division never added
    // (gone meanwhile) has nothing, whatever rows name it.
    void addDivision(int division);
    // Placements of the division: how many, and how many of them count
    // (CountedPlacement).
    void addPlacements(int division, qint64 placed, qint64 counted);
    // An allotment row of the division, with its rank flag as stored.
    void addAllotment(int division, int subject, const QString &takenForRank);
    // A grade band of the exam for the division.
    void addGradeBand(int division);
    // Mark rows of the exam in the division and subject, present or absent.
    void addMarkRows(int division, int subject, qint64 rows);

    DivisionStates states() const;

private:
    struct Counts
    {
        bool found = false;
        qint64 placed = 0;
        qint64 counted = 0;
        qint64 subjects = 0;
        QList<int> listed; // the subjects of the rows shown
        qint64 gradeBands = 0;
    };
    static qint64 key(int division, int subject);

    ListNeeds m_needs;
    QHash<int, Counts> m_divisions;
    QHash<qint64, qint64> m_markRows; // by division and subject
};

// Placements counted by division, as addPlacements takes them: a row for
// each of the divisions that exists, with its placements and those that
// count in a test of complete marks of the exam; to run alone or beside
// others in one round trip, each row handed to AddPlacementCountsRow.
common::Statement PlacementCountsStatement(
    int year, int exam, int classCode, const QList<int> &divisions);
void AddPlacementCountsRow(const common::Rows &row, DivisionStatesFromRows *rows);

// The statement that reads the states of the divisions for the needs, in
// one go whatever their number, to run alone or beside others in one round
// trip; and the reading of one of its rows into `states`.
common::Statement DivisionStatesStatement(
    int year, int exam, int classCode, const QList<int> &divisions, const ListNeeds &needs);
void AddDivisionStateRow(const common::Rows &row, DivisionStates *states);

// The states of the divisions, read alone on the main connection.
common::DbResult ReadDivisionStates(int year, int exam, int classCode, const QList<int> &divisions,
    const ListNeeds &needs, DivisionStates *states);

// What a list made over ticked divisions checks again of them, in the read
// that makes the list: their states and their allotment rows.
struct TickedDivisions
{
    DivisionStates states;
    Allotments allotments;
};

// The refusal of a division that lacks something, said of the division
// just ticked (the rank list's tick), and said again when the list finds
// the lack.
QString LackingText(Lacking lacking);
// The same naming the divisions (`names`, each as the list shows it, joined
// by ", "): the class-average lists' words for the divisions without
// students or without the subjects they show.
QString LackingInDivisionsText(Lacking lacking, const QStringList &names);

} // namespace classes
