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
// division the others are compared with. It also holds the state of the
// Select All box's passes: a pass running (and the pass it raises itself,
// which does nothing), the focus guards that keep the list's own rules
// idle meanwhile, what the pass does with a division that lacks something
// and with one that differs from the reference. The screen keeps its
// handlers and its comparisons; it configures the list with what its list
// needs, its markers, its words and its Select All, forwards its handlers'
// steps to it, and hands it the states its Proceed or View read.
class TickedDivisionList
{
public:
    // How a division's lack is said: of the division just ticked, or naming
    // the divisions.
    enum class Words { OfTheTick, NamingDivisions };
    // What Select All does with a division that lacks something: leaves it
    // unticked and says nothing (the box is offered only while none does),
    // or unticks it, also one ticked before the subjects listed changed,
    // names the divisions of the first lack and unticks the box.
    enum class LackingAtSelectAll { LeftQuietly, Named };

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
        LackingAtSelectAll lackingAtSelectAll = LackingAtSelectAll::LeftQuietly;
        // The box's focus holds the list: while the box has it (and until
        // the focus comes to the list), the list's own rules of a tick wait,
        // and the box's clerk-made state lasts until the box is left.
        // Otherwise leaving the box ends a pass still running.
        bool boxFocusHoldsTheList = false;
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
    // are left unticked, or treated as the settings say, and returned, in
    // list order. The pass starts a new comparison: the others are compared
    // with the first division it ticks (none when it ticks none), never
    // with one it leaves out.
    QList<LackingDivision> tickAllThatLackNothing();

    QList<QListWidgetItem *> tickedItems() const;
    QList<int> tickedCodes() const;
    int codeOf(const QListWidgetItem *item) const;
    // The division's name, as the list shows it without a marker.
    QString nameOf(int division) const;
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

    // ---- The Select All pass
    // One run of the box's handler, from its start to the end of the
    // object's scope. A run started while another runs is the box changed
    // by the pass itself (a division it leaves out unticks the box): it is
    // nested, and its handler does nothing. Where the box's focus holds the
    // list, a run ends with the list held as it was before it, unless the
    // box keeps the focus: a run raised by the program, or one that put the
    // focus on the list, leaves the list free.
    class SelectAllRun
    {
    public:
        explicit SelectAllRun(TickedDivisionList *list);
        ~SelectAllRun();
        SelectAllRun(const SelectAllRun &) = delete;
        SelectAllRun &operator=(const SelectAllRun &) = delete;
        bool nested() const { return m_nested; }

    private:
        TickedDivisionList *m_list;
        bool m_nested;
        bool m_heldBefore;
        int m_listFocusInsBefore;
    };
    SelectAllRun startSelectAll() { return SelectAllRun(this); }
    bool selectAllRunning() const { return m_selectAllRuns > 0; }
    // Whether the list's own rules of a tick wait: while the box is ticked
    // (Select All checks once for all the divisions it ticks), while a pass
    // runs, or while the box holds the list.
    bool listWaits() const;
    // The focus came to the box, or to the list.
    void boxGotFocus() { m_boxHoldsTheList = true; }
    void listGotFocus();
    bool boxHoldsTheList() const { return m_boxHoldsTheList; }
    // The focus left the box for another control. Where the box's focus
    // holds the list: never in the middle of a pass (a message box takes the
    // focus while it runs); otherwise the list is free, the divisions found
    // differing are forgotten and so is the box's tick. Elsewhere a pass
    // still running ends. Whether the box was left.
    bool boxLeft();
    // Whether Select All has ticked the divisions: since the box was last
    // left, where its focus holds the list; its untick then leaves the
    // ticks alone, and the differences a tick check finds go unsaid.
    bool boxTickedAll() const { return m_boxTickedAll; }

    // Select All's treatment of the divisions the screen found differing
    // from the reference: each that lacks nothing is unticked, and the box
    // with it. They are kept until the box is left or the list made again.
    void leaveOutDiffering(const QList<int> &differing);
    bool differedAtSelectAll(int division) const { return m_differing.contains(division); }
    // A division ticked by hand: those Select All found differing are
    // unticked again.
    void untickDifferingAtSelectAll();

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
    // What each division of the list lacks under the subjects listed, read
    // at once; a read that fails is told. Whether it was read.
    bool readLacks();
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
    int m_selectAllRuns = 0;
    bool m_boxHoldsTheList = false;
    int m_listFocusIns = 0;
    bool m_boxTickedAll = false;
    QList<int> m_differing; // found by the last Select All
};

} // namespace classes
