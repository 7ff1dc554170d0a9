/*
 * Keeps a check-box list of one class's divisions in step with a per-row record of what each
 * division lacks, read through ReadDivisionStates and LackingOf under the subjects the screen
 * lists. load must run first: it fills m_divisions and the list items in the same row order, and
 * every later step (lackingOf, showMarkers, refuseLacking, tickAllThatLackNothing) pairs them by
 * row index. Ticks are never set directly but through Settings::setTick, so the screen's handlers
 * run; messages go through tell or MsgBox. A counter of running Select All passes, a focus-in
 * count and the box-holds-the-list flag are shared between SelectAllRun, boxLeft, listGotFocus and
 * listWaits.
 */
#include "classes/TickedDivisionList.h"

#include "platform/MessageService.h"
#include "screenkit/CheckLists.h"
#include "screenkit/SqlMessages.h"

#include <QCheckBox>
#include <QListWidget>
#include <QMap>
#include <QSignalBlocker>

#include <algorithm>

namespace classes {

TickedDivisionList::TickedDivisionList(QListWidget *list, QCheckBox *selectAll, Settings settings)
    : m_list(list)
    , m_selectAll(selectAll)
    , m_settings(std::move(settings))
{
}

bool TickedDivisionList::load(int year, int exam, int classCode,
    const QList<QPair<int, QString>> &divisions, ListedSubjects listed)
{
    // Clearing first drops the old items, the reference and the differing divisions, so that rows
    // appended next line up with the items made below.
    clear();
    m_year = year;
    m_exam = exam;
    m_class = classCode;
    m_listed = listed;
    for (const auto &[code, name] : divisions)
        m_divisions.append({ code, name, Lacking::Nothing });
    if (!readLacks()) {
        m_divisions.clear();
        return false;
    }
    // Adding items and setting their check state would otherwise reach the screen's item handlers
    // as ticks.
    const QSignalBlocker quiet(m_list);
    for (const Division &division : std::as_const(m_divisions)) {
        // Text is the marker of the lack plus the name; the item's row equals the division's index
        // in m_divisions.
        auto *item
            = new QListWidgetItem(m_settings.marker(division.lacking) + division.name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setData(Qt::UserRole, division.code);
        // The tick the item had last, for screens that tell a change of the
        // tick from another change of the item.
        item->setData(Qt::UserRole + 1, false);
        item->setCheckState(Qt::Unchecked);
    }
    offerSelectAll();
    return true;
}

void TickedDivisionList::clear()
{
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
    }
    m_divisions.clear();
    m_reference.reset();
    // A new list: the box holds none of it, and no division has differed.
    m_boxHoldsTheList = false;
    m_differing.clear();
}

TickedDivisionList::Remarked TickedDivisionList::remark(ListedSubjects listed)
{
    // The same subjects listed need no read; the new listing is stored even when the list is
    // empty, so a later remark compares against it.
    if (listed == m_listed)
        return Remarked::Unchanged;
    m_listed = listed;
    if (m_divisions.isEmpty())
        return Remarked::Unchanged;
    // Lacks before the read, by row, so that the result can say whether any marker changed.
    QList<Lacking> before;
    for (const Division &division : std::as_const(m_divisions))
        before << division.lacking;
    // A failed read empties the whole list, as a failed load does.
    if (!readLacks()) {
        clear();
        return Remarked::Failed;
    }
    bool changed = false;
    // readLacks keeps the count of divisions, so before and after line up row for row.
    for (int row = 0; row < m_divisions.size(); ++row)
        changed = changed || m_divisions.at(row).lacking != before.at(row);
    showMarkers();
    offerSelectAll();
    return changed ? Remarked::Changed : Remarked::Unchanged;
}

bool TickedDivisionList::readLacks()
{
    QList<int> codes;
    for (const Division &division : std::as_const(m_divisions))
        codes << division.code;
    // The needs come from the screen's own function, so Settings::needs must be set before load.
    const ListNeeds needs = m_settings.needs(m_listed);
    DivisionStates states;
    const common::DbResult read
        = ReadDivisionStates(m_year, m_exam, m_class, codes, needs, &states);
    if (!read) {
        screenkit::showReadFailure(read);
        return false;
    }
    for (Division &division : m_divisions)
        division.lacking = LackingOf(states.value(division.code), needs);
    return true;
}

Lacking TickedDivisionList::lackingOf(const QListWidgetItem *item) const
{
    const int row = m_list->row(item);
    // An item not in the list (row -1) or past the divisions counts as lacking nothing, so
    // refuseTick lets it through.
    return row >= 0 && row < m_divisions.size() ? m_divisions.at(row).lacking : Lacking::Nothing;
}

bool TickedDivisionList::anyMarked() const
{
    return std::any_of(m_divisions.cbegin(), m_divisions.cend(),
        [](const Division &division) { return division.lacking != Lacking::Nothing; });
}

bool TickedDivisionList::refuseTick(QListWidgetItem *item)
{
    const Lacking lacking = lackingOf(item);
    if (lacking == Lacking::Nothing)
        return false;
    // The message is said before the tick is taken away; showMarkers then shows the marker the
    // tick was hiding.
    tell({ { codeOf(item), lacking } });
    m_settings.setTick(item, false);
    showMarkers();
    return true;
}

bool TickedDivisionList::refuseLacking(const DivisionStates &states)
{
    // Only ticked divisions are tested, against the states the screen read at Proceed or View.
    const QList<LackingDivision> lacking
        = LackingDivisions(tickedCodes(), states, m_settings.needs(m_listed));
    if (lacking.isEmpty())
        return false;
    for (const LackingDivision &division : lacking) {
        for (int row = 0; row < m_divisions.size(); ++row) {
            if (m_divisions.at(row).code != division.division)
                continue;
            // Marked as a new choice of the class would mark it now, so that
            // it is refused when ticked again.
            m_divisions[row].lacking = division.lacking;
            // The item at the same row as the division; a missing item leaves only the stored lack
            // changed.
            if (QListWidgetItem *item = m_list->item(row))
                m_settings.setTick(item, false);
        }
    }
    showMarkers();
    offerSelectAll();
    tell(lacking);
    return true;
}

QList<LackingDivision> TickedDivisionList::tickAllThatLackNothing()
{
    // Set before any tick so the screen's handlers, run by setTick, already see that Select All is
    // ticking.
    m_boxTickedAll = true;
    const bool named = m_settings.lackingAtSelectAll == LackingAtSelectAll::Named;
    QList<LackingDivision> marked;
    for (int row = 0; row < m_divisions.size(); ++row) {
        const Division &division = m_divisions.at(row);
        QListWidgetItem *item = m_list->item(row);
        if (division.lacking == Lacking::Nothing && item) {
            m_settings.setTick(item, true);
        } else {
            // A division ticked before the subjects listed changed may lack
            // something now.
            if (named && item && item->checkState() == Qt::Checked)
                m_settings.setTick(item, false);
            // Every division not ticked here is returned with its stored lack, in list order.
            marked.append({ division.code, division.lacking });
        }
    }
    // The comparison starts again: the reference becomes the first of the codes ticked now, or
    // none when nothing was ticked.
    m_reference.reset();
    takeReference();
    showMarkers();
    if (named && !marked.isEmpty()) {
        // The divisions of the first lack in the rule's order, each named
        // with the marker of what it lacks.
        const Lacking first = std::min_element(
            marked.cbegin(), marked.cend(), [](const LackingDivision &a, const LackingDivision &b) {
                return a.lacking < b.lacking;
            })->lacking;
        QStringList names;
        for (const LackingDivision &division : std::as_const(marked))
            if (division.lacking == first)
                names << markedText(division.division);
        platform::MsgBox(LackingInDivisionsText(first, names), platform::MsgButtons::OK,
            platform::MsgIcon::Information);
        // The box is unticked after the message, so a pass that left anything out does not stay
        // shown as all ticked.
        if (m_selectAll)
            m_selectAll->setChecked(false);
    }
    return marked;
}

QList<QListWidgetItem *> TickedDivisionList::tickedItems() const
{
    return screenkit::tickedItems(m_list);
}

QList<int> TickedDivisionList::tickedCodes() const
{
    return screenkit::tickedCodes(m_list);
}

int TickedDivisionList::codeOf(const QListWidgetItem *item) const
{
    // A null item gives code 0.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

QString TickedDivisionList::nameOf(int division) const
{
    for (const Division &each : m_divisions)
        if (each.code == division)
            return each.name;
    return QString();
}

QString TickedDivisionList::markedText(int division) const
{
    for (const Division &each : m_divisions)
        if (each.code == division)
            return m_settings.marker(each.lacking) + each.name;
    return QString();
}

void TickedDivisionList::untick(const QList<int> &divisions)
{
    // The ticked items are gathered before any is unticked, so unticking does not change the list
    // being walked.
    for (QListWidgetItem *item : tickedItems())
        if (divisions.contains(codeOf(item)))
            m_settings.setTick(item, false);
    showMarkers();
}

void TickedDivisionList::tickTakenAway(const QListWidgetItem *item)
{
    // Only a real untick in a non-empty list counts; a tick added or a null item leaves the box
    // alone.
    if (m_list->count() == 0 || !item || item->checkState() == Qt::Checked)
        return;
    // Set before the box is unticked, so the box's handler, asking boxFollowsATick, leaves the
    // other ticks alone.
    m_untickedByATick = true;
    if (m_selectAll)
        m_selectAll->setChecked(false);
}

bool TickedDivisionList::boxFollowsATick() const
{
    return m_selectAll && !m_selectAll->isChecked() && m_untickedByATick;
}

TickedDivisionList::SelectAllRun::SelectAllRun(TickedDivisionList *list)
    : m_list(list)
    , m_nested(list->m_selectAllRuns > 0)
    , m_heldBefore(list->m_boxHoldsTheList)
    , m_listFocusInsBefore(list->m_listFocusIns)
{
    ++m_list->m_selectAllRuns;
}

TickedDivisionList::SelectAllRun::~SelectAllRun()
{
    // A focus that left the box ended the pass already.
    if (m_list->m_selectAllRuns > 0)
        --m_list->m_selectAllRuns;
    // The box's flag keeps the list's own rules idle while the pass runs; a
    // run raised by the program (a division unticked in the list) must not
    // leave it set, nor a run that ends with the focus put on the list (no
    // division left ticked): the list, which has the focus, would ignore
    // every later tick until the focus left it and came back.
    if (m_list->m_selectAll && !m_list->m_selectAll->hasFocus())
        m_list->m_boxHoldsTheList = m_heldBefore && m_list->m_listFocusIns == m_listFocusInsBefore;
}

bool TickedDivisionList::listWaits() const
{
    return (m_selectAll && m_selectAll->isChecked()) || selectAllRunning()
        || (m_settings.boxFocusHoldsTheList && m_boxHoldsTheList);
}

void TickedDivisionList::listGotFocus()
{
    m_boxHoldsTheList = false;
    // Counted rather than flagged so that a SelectAllRun can tell whether the focus came to the
    // list while it ran.
    ++m_listFocusIns;
}

bool TickedDivisionList::boxLeft()
{
    if (!m_settings.boxFocusHoldsTheList) {
        // Leaving the box ends every run at once; runs still in scope then find the counter at
        // zero in their destructor.
        m_selectAllRuns = 0;
        return true;
    }
    if (selectAllRunning())
        return false;
    m_differing.clear();
    m_boxTickedAll = false;
    m_boxHoldsTheList = false;
    return true;
}

void TickedDivisionList::leaveOutDiffering(const QList<int> &differing)
{
    // Kept for untickDifferingAtSelectAll and differedAtSelectAll until the box is left or the
    // list cleared.
    m_differing = differing;
    for (int row = 0; row < m_divisions.size(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        // A division that lacks something is left to its own refusal; each one that differs
        // unticks the box, even if it was already unticked.
        if (!item || m_divisions.at(row).lacking != Lacking::Nothing
            || !differing.contains(m_divisions.at(row).code))
            continue;
        if (m_selectAll)
            m_selectAll->setChecked(false);
        if (item->checkState() == Qt::Checked)
            m_settings.setTick(item, false);
    }
}

void TickedDivisionList::untickDifferingAtSelectAll()
{
    for (int row = 0; row < m_divisions.size(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (item && item->checkState() == Qt::Checked
            && m_differing.contains(m_divisions.at(row).code))
            m_settings.setTick(item, false);
    }
}

std::optional<int> TickedDivisionList::takeReference()
{
    // An existing reference is kept as it is; only an unset one is taken from the ticks.
    if (!m_reference) {
        const QList<int> ticked = tickedCodes();
        if (!ticked.isEmpty())
            m_reference = ticked.first();
    }
    return m_reference;
}

void TickedDivisionList::keepReference()
{
    // Nothing is taken when no reference is set; settleReference is the variant that takes one.
    if (m_reference)
        m_reference = KeptReference(m_reference, tickedCodes());
    showMarkers();
}

std::optional<int> TickedDivisionList::settleReference()
{
    m_reference = KeptReference(m_reference, tickedCodes());
    showMarkers();
    return m_reference;
}

void TickedDivisionList::showMarkers()
{
    // setText would otherwise reach the screen as an item change.
    const QSignalBlocker quiet(m_list);
    for (int row = 0; row < m_divisions.size(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        if (!item)
            continue;
        // A ticked division keeps the blanks it was ticked with: Proceed or
        // View refuses it, marked, when it lacks something.
        const Division &division = m_divisions.at(row);
        // A ticked division gets the marker for nothing, so only unticked ones show their lack.
        const QString text = m_settings.marker(item->checkState() == Qt::Checked ? Lacking::Nothing
                                                                                 : division.lacking)
            + division.name;
        // Text set only when it differs, so unchanged items are not touched.
        if (item->text() != text)
            item->setText(text);
    }
}

void TickedDivisionList::offerSelectAll()
{
    // Without the setting the box's enabled state is never changed here.
    if (m_settings.selectAllWithoutMarkers && m_selectAll)
        m_selectAll->setEnabled(!anyMarked());
}

void TickedDivisionList::tell(const QList<LackingDivision> &lacking)
{
    // Each lack said once, in the order the rule tests them.
    QMap<Lacking, QStringList> named;
    for (const LackingDivision &division : lacking)
        named[division.lacking] << markedText(division.division);
    for (auto it = named.cbegin(); it != named.cend(); ++it)
        platform::MsgBox(m_settings.words == Words::OfTheTick
                ? LackingText(it.key())
                : LackingInDivisionsText(it.key(), it.value()),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
}

} // namespace classes
