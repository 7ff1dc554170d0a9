#pragma once

#include "classes/DivisionReadinessRules.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QListWidget;
class QListWidgetItem;

namespace classes {

// The divisions of one class in a check-box list, ticked for a list made
// over several of them: the rank list, the subject averages of a class's
// divisions and the class-average lists. It holds what each division lacks
// (read from the rule, DivisionReadinessRules, under the subjects the
// screen lists), shows it as the division's marker, refuses the tick of a
// division that lacks something and says why, and keeps the reference
// division the others are compared with. The screen keeps its handlers and
// its comparisons; it configures the list with what its list needs, its
// markers and its words, and hands it the states its Proceed or View read.
class TickedDivisionList
{
public:
    // How a division's lack is said: of the division just ticked, or naming
    // the divisions.
    enum class Words { OfTheTick, NamingDivisions };

    struct Settings
    {
        // What the screen's list needs of each division, with the subjects
        // it lists.
        std::function<ListNeeds(ListedSubjects)> needs;
        // A division's marker: two characters, two blanks for one that has
        // it all.
        std::function<QString(Lacking)> marker;
        Words words = Words::OfTheTick;
        // The Select All box is offered only while no division lacks
        // anything under the subjects listed.
        bool selectAllWithoutMarkers = false;
        // Sets a tick as the screen's own ticks are set, so that its
        // handlers follow as they follow any tick of the program's.
        std::function<void(QListWidgetItem *, bool)> setTick;
    };

    TickedDivisionList(QListWidget *list, QCheckBox *selectAll, Settings settings);

    // ---- The class's divisions
    // Lists the class's divisions (code, name, in the order given), each
    // marked with what it lacks under `listed`, read at once. A read that
    // fails is told and leaves the list empty: a division whose state is not
    // known is never offered. Whether it was read.
    bool load(int year, int exam, int classCode, const QList<QPair<int, QString>> &divisions,
        ListedSubjects listed);
    // The list emptied, the reference with it.
    void clear();

    // The subjects listed changed: each division's state is read again and
    // its marker made again under them, from the same rule, so that a marker
    // always says what the division lacks under the subjects shown. A tick
    // stays, its division unmarked while it is ticked: Proceed or View
    // refuses it, marked, when it lacks something.
    // A read that fails is told and empties the list, as a failed choice of
    // the class does (choosing the class again reads again).
    enum class Remarked { Unchanged, Changed, Failed };
    Remarked remark(ListedSubjects listed);

    // ---- Ticks
    // What the division lacks under the subjects listed, as its marker
    // shows it while it is not ticked.
    Lacking lackingOf(const QListWidgetItem *item) const;
    bool anyMarked() const;
    // A division just ticked that lacks something: its tick is taken away
    // and the clerk told why. Whether it was refused.
    bool refuseTick(QListWidgetItem *item);
    // The ticked divisions that lack something by the states read (at
    // Proceed or View, with the list): each marked with its lack, its tick
    // taken away, and each lack said once. Whether any was refused.
    bool refuseLacking(const DivisionStates &states);
    // Every division that lacks nothing ticked (Select All); the marked ones
    // are left unticked and returned, in list order.
    QList<LackingDivision> tickAllThatLackNothing();

    QList<QListWidgetItem *> tickedItems() const;
    QList<int> tickedCodes() const;
    int codeOf(const QListWidgetItem *item) const;
    // The division's name with the marker of what it lacks, as the list
    // shows it unticked.
    QString markedText(int division) const;
    void untick(const QList<int> &divisions);

    // ---- The Select All box
    // A division's tick taken away unticks the box; that untick of the box
    // is no clerk's untick of every division.
    void tickTakenAway(const QListWidgetItem *item);
    // Whether the box, unticked now, was unticked by a tick taken away: its
    // handler then leaves the other ticks alone.
    bool boxFollowsATick() const;
    // Any other change of the box, or a new start.
    void forgetTickTakenAway() { m_untickedByATick = false; }

    // ---- The reference division
    // The ticked division the others are compared with: the first ticked
    // since none was, kept while it is ticked, then the first still ticked.
    std::optional<int> reference() const { return m_reference; }
    // The reference, taken from the first ticked division when none is set;
    // none when nothing is ticked.
    std::optional<int> takeReference();
    // Called once ticks may have been taken away: a reference no longer
    // ticked gives way to the first division still ticked, and a division
    // unticked shows what it lacks.
    void keepReference();
    // The same, and the first ticked division taken when none is set.
    std::optional<int> settleReference();
    void resetReference() { m_reference.reset(); }

private:
    // Each division unticked shows the marker of what it lacks.
    void showMarkers();
    void offerSelectAll();
    void tell(const QList<LackingDivision> &lacking);

    QListWidget *m_list;
    QCheckBox *m_selectAll;
    Settings m_settings;
    int m_year = 0;
    int m_exam = 0;
    int m_class = 0;
    ListedSubjects m_listed = ListedSubjects::TakenForRank;
    // By row: the division's code, name and lack.
    struct Division
    {
        int code = 0;
        QString name;
        Lacking lacking = Lacking::Nothing;
    };
    QList<Division> m_divisions;
    std::optional<int> m_reference;
    bool m_untickedByATick = false;
};

} // namespace classes
