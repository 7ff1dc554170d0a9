#pragma once

#include "classes/DivisionAgreementRules.h"
#include "classes/DivisionReadinessRules.h"
#include "common/DbResult.h"
#include "common/ShownSet.h"
#include "common/Sql.h"
#include "ranklist/RankRules.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <vector>

// Reading the marks, bands and students of a rank list (the computed list
// is stored by RankListStore). Every value is bound; the computed list
// itself stays in memory, so no other running copy of the program can see
// or replace it.
namespace ranklist {

// What a rank list is prepared for.
struct Selection
{
    int academicYear = 0;
    int examCode = 0;
    int classCode = 0;
    QList<int> divisions; // in the order of the division list
};

// ---- Reading the rank list ---------------------------------------------------

// The marks of the exam in the selected divisions, for the computation.
class MarkTable
{
public:
    // The marks as read are kept in `shown` too, for Save's comparison.
    bool load(const Selection &selection, QString *error, common::StatementCache *cache,
        common::ShownSet *shown);
    std::optional<Mark> find(int studentCode, int divisionCode, int subjectCode) const;
    // Whether the student has a mark row for the exam in a selected division,
    // or in the given one.
    bool hasStudent(int studentCode) const;
    bool hasStudentIn(int studentCode, int divisionCode) const;
    // Hands every mark row to what makes the divisions' states of them.
    void addRowsTo(classes::DivisionStatesFromRows *states) const;
    qsizetype size() const { return qsizetype(m_marks.size()); }

private:
    struct Entry
    {
        int student = 0;
        int division = 0;
        int subject = 0;
        Mark mark;
    };
    // By student, division and subject: found by halving, without a node
    // or a hash per mark.
    std::vector<Entry> m_marks;
};

// Everything the computation reads, each statement run once.
struct RankInputs
{
    // The bands of the selected divisions, division by division in list
    // order, each by ascending subject average, then total average.
    QList<GradeBand> bands;
    // The students placed in the selected divisions this year with at least
    // one mark row for the exam there, by student code.
    QList<Student> students;
    // The allotment rows of the selected divisions, by SlNo.
    QList<SubjectRow> subjects;
    MarkTable marks;
    // Each selected division's full mark (the sum of the maximum allowed of
    // its subjects taken for rank), for the grade summary; a division with
    // no subject taken for rank has none.
    QHash<int, QVariant> fullMarks;

    // The sets the list is made of, each as the read above gave it (the
    // students with their placements), and the stored list of the
    // selection that a Save replaces: compared by SaveRankList.
    struct Read
    {
        common::ShownSet bands;
        common::ShownSet subjects;
        common::ShownSet marks;
        common::ShownSet students;
        common::ShownSet stored;
    };
    Read read;
};
struct SetupsToCompare;
// With `cache` (the screen's), the statements stay prepared for the next
// Proceed. With `compared`, its setups are read first, in the same read.
bool ReadRankInputs(const Selection &selection, RankInputs *inputs, QString *error,
    common::StatementCache *cache = nullptr, SetupsToCompare *compared = nullptr);

// The rank list of the inputs.
RankList ComputeRankList(const RankInputs &inputs, const RankOptions &options);

// ---- Divisions ranked together ----------------------------------------------------

// A grade band of a division, as the divisions ticked together must agree
// on it: its averages in hundredths as stored, and its grade without regard
// to letter case, by the program's own fold in every alphabet (as the name
// searches fold). A grade stored in bytes that are not UTF-8 (an earlier
// build's restore) is its bytes themselves, the English letters alone
// folded: two bands stored alike always agree.
struct BandSetup
{
    std::optional<qint64> totalAverage;
    std::optional<qint64> subjectAverage;
    std::optional<QByteArray> grade;
};
bool SameBand(const BandSetup &a, const BandSetup &b);

// The allotment rows (by subject code) and the grade bands (by Status) of
// divisions, each by division; a division without any is absent. With them,
// when Proceed reads them, what each division has of what a rank list needs
// (classes::RankListNeeds).
struct DivisionSetups
{
    classes::Allotments subjects;
    QHash<int, QList<BandSetup>> bands;
    classes::DivisionStates states;
};

// The subjects a rank list shows: those taken for rank, or with
// `allSubjects` those not taken as well.
classes::ListedSubjects ListedSubjectsOf(bool allSubjects);
// The condition on an allotment row's rank flag of those subjects; `alias`
// ("a.") stands before the column.
QString SubjectFilter(bool allSubjects, const QString &alias = QString());

// The allotment rows and the grade bands of the exam of every division of
// the selection, read in one go (one round trip on a server) whatever the
// number of divisions, subjects and bands: the rows the list shows
// (SubjectFilter).
common::DbResult ReadDivisionSetups(
    const Selection &selection, bool allSubjects, DivisionSetups *setups);

// What a rank list needs of each division it is made of, with the subjects
// it shows.
classes::ListNeeds RankNeeds(bool allSubjects);

// What Proceed checks again of the divisions ticked together, read with the
// list's inputs at the same moment: the list is then made of divisions that
// had what a rank list needs (their states, made of the rows the list is
// made of) and agreed, in the state it is made of.
struct SetupsToCompare
{
    bool allSubjects = false;
    DivisionSetups setups; // as read, with the states
};

// Compares every ticked division's grade bands with the reference's, by the
// rule of divisions listed together: each student is graded by his own
// division's bands, so divisions ranked together must have the same bands,
// as many, each matched.
classes::TickCheck CompareBands(
    int reference, const QList<int> &ticked, const DivisionSetups &setups);

// Said when a division just ticked is unticked because its bands differ
// from those of the divisions ticked before it (its subjects differing are
// said in classes::SubjectsDifferText).
QString BandsDifferText();
// Said when ticking every division (Select All), or showing every subject,
// unticks those whose subjects, or whose bands, differ.
QString AllSubjectsDifferText();
QString AllBandsDifferText();

// ---- What a Save compares ----------------------------------------------------------

// A set Proceed read, with the statement that reads it again for the
// selection, by which a Save compares it (common::StillAsShown).
struct SetAsRead
{
    const common::ShownSet *shown = nullptr;
    QString sql;
    QVariantList values;
};
// Each set of `read`: the bands, allotment, marks, placements and the stored
// list of the selection.
QList<SetAsRead> SetsAsRead(const Selection &selection, const RankInputs::Read &read);

} // namespace ranklist
