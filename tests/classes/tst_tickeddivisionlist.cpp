// The ticked-division list the rank list, the subject averages and the
// class-average lists share, driven on its own: a list and its Select All
// box, ticked with the mouse and Space as a clerk ticks, over a class whose
// divisions lack one thing or another. Its markers come from the rule under
// the subjects listed, made again when they change; a refused tick says
// why; the reference division follows the ticks; a read that fails is told.
// Its Select All box runs a pass as the screens run it: what the pass does
// with a division that lacks something or differs, the pass it raises
// itself, and the box's focus holding the list's own rules.

#include "ClassTestHelpers.h"

#include "classes/TickedDivisionList.h"
#include "common/Database.h"
#include "support/Keyboard.h"

#include <QCheckBox>
#include <QListWidget>
#include <QSqlQuery>
#include <QVBoxLayout>

using classes::Lacking;
using classes::ListedSubjects;
using classes::TickedDivisionList;

class tst_tickeddivisionlist : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void markersFollowTheSubjectsListed_data();
    void markersFollowTheSubjectsListed();
    void refusedTickSaysWhy_data();
    void refusedTickSaysWhy();
    void listedRefusesTheTickedThatLack_data();
    void listedRefusesTheTickedThatLack();
    void selectAllTicksThoseThatLackNothing();
    void referenceFollowsTheTicks();
    void failedReadIsToldAndReadAgain_data();
    void failedReadIsToldAndReadAgain();
    void selectAllLeavesOutAsConfigured_data();
    void selectAllLeavesOutAsConfigured();
    void boxFocusHoldsTheList_data();
    void boxFocusHoldsTheList();

private:
    // The list on a small window, configured as a screen configures it:
    // its needs those of the subject averages (students, the subjects
    // listed, their marks complete), a tick it takes away taken as the
    // screen takes one.
    // The box's handler runs a pass as the screens' handlers do, the
    // divisions in m_differing found differing by the screen's comparison;
    // the focus coming to the box or the list, and leaving the box, is told
    // as the screens tell it.
    void makeList(TickedDivisionList::Words words = TickedDivisionList::Words::OfTheTick,
        const std::function<void(TickedDivisionList::Settings &)> &configure = {});
    bool load(ListedSubjects listed = ListedSubjects::TakenForRank);
    QStringList items() const;
    QStringList ticked() const;
    // Clicks the division and ticks it with Space; the list's tick rule
    // runs as a screen runs it.
    void tick(const QString &name);

    std::unique_ptr<QWidget> m_window;
    QListWidget *m_items = nullptr;
    QCheckBox *m_selectAll = nullptr;
    std::unique_ptr<TickedDivisionList> m_list;
    QList<int> m_differing;
};

namespace {

QString markerOf(Lacking lacking)
{
    switch (lacking) {
    case Lacking::Students:
        return QStringLiteral(". ");
    case Lacking::Subjects:
        return QStringLiteral("$ ");
    case Lacking::Marks:
        return QStringLiteral("# ");
    case Lacking::GradeBands:
    case Lacking::Nothing:
        break;
    }
    return QStringLiteral("  ");
}

const QString kMarksIncomplete
    = "'Classwise Mark Entry' Is Not Fully Completed For Student(s) In This Division";

// Tells the list of the focus coming to its box or to it, and of the focus
// leaving the box, as a screen's focus handlers do.
class FocusSteps : public QObject
{
public:
    FocusSteps(TickedDivisionList *list, QWidget *items, QWidget *box, QObject *parent)
        : QObject(parent)
        , m_list(list)
        , m_items(items)
        , m_box(box)
    {
        items->installEventFilter(this);
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched == m_box)
            m_list->boxGotFocus();
        else if (event->type() == QEvent::FocusIn && watched == m_items)
            m_list->listGotFocus();
        else if (event->type() == QEvent::FocusOut && watched == m_box)
            m_list->boxLeft();
        return false;
    }

private:
    TickedDivisionList *m_list;
    QWidget *m_items;
    QWidget *m_box;
};

} // namespace

// Class X: A whole (Maths for rank, Art not, both marked); B without
// students; C with every Maths mark but no Art mark; D with only Art.
void tst_tickeddivisionlist::init()
{
    startFolder();
    QCOMPARE(addClass(1, "X", 4, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "Art"), QString());
    for (int d : { 1, 2, 3 }) {
        QCOMPARE(addAllotmentRow(1, d, 1, 0, 100, 100, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(1, d, 2, 0, 50, 50, "No", 2), QString());
    }
    QCOMPARE(addAllotmentRow(1, 4, 2, 0, 50, 50, "No", 1), QString());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    QCOMPARE(addStudentIn(3, 1, 3), QString());
    QCOMPARE(addStudentIn(4, 1, 4), QString());
    QCOMPARE(addMark(1, 1, 1, 1, 60), QString());
    QCOMPARE(addMark(1, 1, 1, 2, 30), QString());
    QCOMPARE(addMark(3, 1, 3, 1, 70), QString());
    QCOMPARE(addMark(4, 1, 4, 2, 20), QString());
}

void tst_tickeddivisionlist::cleanup()
{
    m_list.reset();
    m_window.reset();
    m_differing.clear();
    finishFolder();
}

void tst_tickeddivisionlist::makeList(TickedDivisionList::Words words,
    const std::function<void(TickedDivisionList::Settings &)> &configure)
{
    m_window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_window.get());
    m_items = new QListWidget(m_window.get());
    m_selectAll = new QCheckBox(QStringLiteral("Select All"), m_window.get());
    layout->addWidget(m_items);
    layout->addWidget(m_selectAll);
    TickedDivisionList::Settings settings;
    settings.needs = classes::SubjectAverageNeeds;
    settings.marker = markerOf;
    settings.words = words;
    settings.selectAllWithoutMarkers = true;
    settings.setTick = [this](QListWidgetItem *item, bool on) {
        {
            const QSignalBlocker quiet(m_items);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        }
        m_list->tickTakenAway(item);
    };
    if (configure)
        configure(settings);
    const bool holds = settings.boxFocusHoldsTheList;
    m_list = std::make_unique<TickedDivisionList>(m_items, m_selectAll, std::move(settings));
    connect(m_items, &QListWidget::itemChanged, m_window.get(), [this](QListWidgetItem *item) {
        m_list->tickTakenAway(item);
        if (item->checkState() == Qt::Checked)
            m_list->refuseTick(item);
        m_list->keepReference();
    });
    // Where the box's focus holds the list, the box's untick after it ticked
    // them all leaves the ticks alone, as the class-average lists have it.
    connect(m_selectAll, &QCheckBox::toggled, m_window.get(), [this, holds] {
        const auto run = m_list->startSelectAll();
        if (run.nested())
            return;
        m_list->boxGotFocus();
        if (m_list->boxFollowsATick())
            return;
        m_list->forgetTickTakenAway();
        if (m_selectAll->isChecked()) {
            m_list->tickAllThatLackNothing();
            m_list->leaveOutDiffering(m_differing);
        } else if (!(holds && m_list->boxTickedAll())) {
            for (QListWidgetItem *item : m_list->tickedItems())
                m_list->untick({ m_list->codeOf(item) });
        }
        m_list->keepReference();
    });
    new FocusSteps(m_list.get(), m_items, m_selectAll, m_window.get());
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

bool tst_tickeddivisionlist::load(ListedSubjects listed)
{
    return m_list->load(1, 1, 1, { { 1, "A" }, { 2, "B" }, { 3, "C" }, { 4, "D" } }, listed);
}

QStringList tst_tickeddivisionlist::items() const
{
    QStringList out;
    for (int i = 0; i < m_items->count(); ++i)
        out << m_items->item(i)->text();
    return out;
}

QStringList tst_tickeddivisionlist::ticked() const
{
    QStringList out;
    for (QListWidgetItem *item : m_list->tickedItems())
        out << item->text().mid(2);
    return out;
}

void tst_tickeddivisionlist::tick(const QString &name)
{
    const QList<QListWidgetItem *> found = m_items->findItems(name, Qt::MatchEndsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(name));
    QTest::mouseClick(
        m_items->viewport(), Qt::LeftButton, {}, m_items->visualItemRect(found.first()).center());
    keyboard::press(m_items, Qt::Key_Space);
    settle();
}

void tst_tickeddivisionlist::markersFollowTheSubjectsListed_data()
{
    QTest::addColumn<QList<ListedSubjects>>(
        "listed"); // at the choice of the class, then each change
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<bool>("selectAll"); // offered
    const ListedSubjects forRank = ListedSubjects::TakenForRank;
    const ListedSubjects others = ListedSubjects::TakenOrNot;
    // clang-format off
    QTest::newRow("taken for rank")
        << QList<ListedSubjects>{ forRank } << QStringList{ "  A", ". B", "  C", "$ D" } << false;
    QTest::newRow("taken or not")
        << QList<ListedSubjects>{ others } << QStringList{ "  A", ". B", "# C", "  D" } << false;
    QTest::newRow("taken or not, then taken for rank")
        << QList<ListedSubjects>{ others, forRank } << QStringList{ "  A", ". B", "  C", "$ D" } << false;
    QTest::newRow("taken for rank, then every subject")
        << QList<ListedSubjects>{ forRank, ListedSubjects::Every }
        << QStringList{ "  A", ". B", "# C", "  D" } << false;
    // clang-format on
}

// What a division lacks depends on the subjects listed: its marker is made
// from the rule under those shown, again whenever they change.
void tst_tickeddivisionlist::markersFollowTheSubjectsListed()
{
    QFETCH(QList<ListedSubjects>, listed);
    QFETCH(QStringList, markers);
    QFETCH(bool, selectAll);
    makeList();
    QVERIFY(load(listed.first()));
    for (qsizetype i = 1; i < listed.size(); ++i)
        QCOMPARE(m_list->remark(listed.at(i)), TickedDivisionList::Remarked::Changed);
    QCOMPARE(items(), markers);
    QCOMPARE(m_selectAll->isEnabled(), selectAll);
    QCOMPARE(texts(), QStringList());

    // A and C alone: the Select All box is offered while neither is marked.
    QVERIFY(m_list->load(1, 1, 1, { { 1, "A" }, { 3, "C" } }, ListedSubjects::TakenForRank));
    QVERIFY(m_selectAll->isEnabled());
    m_list->remark(ListedSubjects::TakenOrNot);
    QVERIFY(!m_selectAll->isEnabled());
}

void tst_tickeddivisionlist::refusedTickSaysWhy_data()
{
    QTest::addColumn<bool>("naming"); // the words name the divisions
    QTest::addColumn<ListedSubjects>("listed");
    QTest::addColumn<QString>("division");
    QTest::addColumn<QString>("message");
    const ListedSubjects forRank = ListedSubjects::TakenForRank;
    // clang-format off
    QTest::newRow("no students, said of the tick")
        << false << forRank << "B" << "Student Admission Entry Is Not Made In This Division";
    QTest::newRow("no students, naming the division")
        << true << forRank << "B" << "Student Admission Entry Is Not Made For The Following Division(s) . B";
    QTest::newRow("no subject for rank, naming the division")
        << true << forRank << "D"
        << "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Following Division(s) $ D";
    QTest::newRow("an Art mark missing, Art listed")
        << false << ListedSubjects::TakenOrNot << "C" << kMarksIncomplete;
    // clang-format on
}

// A division that lacks something is never left ticked, and the clerk is
// told why, in the screen's words.
void tst_tickeddivisionlist::refusedTickSaysWhy()
{
    QFETCH(bool, naming);
    QFETCH(ListedSubjects, listed);
    QFETCH(QString, division);
    QFETCH(QString, message);
    makeList(
        naming ? TickedDivisionList::Words::NamingDivisions : TickedDivisionList::Words::OfTheTick);
    QVERIFY(load(listed));
    tick("A");
    tick(division);
    QCOMPARE(texts(), QStringList { message });
    QCOMPARE(ticked(), QStringList { "A" });
}

void tst_tickeddivisionlist::listedRefusesTheTickedThatLack_data()
{
    QTest::addColumn<bool>("naming");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("said of the tick")
        << false
        << QStringList { "Student Admission Entry Is Not Made In This Division", kMarksIncomplete };
    QTest::newRow("naming the divisions")
        << true
        << QStringList { "Student Admission Entry Is Not Made For The Following Division(s) . A",
               kMarksIncomplete };
}

// What Proceed or View reads of the ticked divisions: each that now lacks
// something is marked, its tick goes, each lack is said once; the next
// change of the subjects listed marks them again by the rule, and a
// division that then lacks nothing is ticked.
void tst_tickeddivisionlist::listedRefusesTheTickedThatLack()
{
    QFETCH(bool, naming);
    QFETCH(QStringList, messages);
    makeList(
        naming ? TickedDivisionList::Words::NamingDivisions : TickedDivisionList::Words::OfTheTick);
    QCOMPARE(addStudentIn(2, 1, 2), QString());
    QCOMPARE(addMark(2, 1, 2, 1, 50), QString());
    QVERIFY(load());
    for (const QString &division : { "A", "B", "C" })
        tick(division);
    QCOMPARE(ticked(), (QStringList { "A", "B", "C" }));
    QCOMPARE(texts(), QStringList());

    // A's student gone; every subject listed, B and C lack their Art marks.
    QCOMPARE(exec("DELETE FROM MarkMaster WHERE StudentCode = 1"), QString());
    QCOMPARE(exec("DELETE FROM StudentClassDivision WHERE StudentCode = 1"), QString());
    // Their ticks stay, for Proceed or View to refuse.
    m_list->remark(ListedSubjects::TakenOrNot);
    QCOMPARE(items(), (QStringList { "  A", "  B", "  C", "  D" }));
    QCOMPARE(ticked(), (QStringList { "A", "B", "C" }));
    classes::DivisionStates states;
    QVERIFY(classes::ReadDivisionStates(
        1, 1, 1, { 1, 2, 3 }, classes::SubjectAverageNeeds(ListedSubjects::TakenOrNot), &states));
    QVERIFY(m_list->refuseLacking(states));
    QCOMPARE(texts(), messages);
    QCOMPARE(ticked(), QStringList());
    QCOMPARE(items(), (QStringList { ". A", "# B", "# C", "  D" }));

    clearMessages();
    m_list->remark(ListedSubjects::TakenForRank);
    QCOMPARE(items(), (QStringList { ". A", "  B", "  C", "$ D" }));
    tick("C");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(ticked(), QStringList { "C" });
}

void tst_tickeddivisionlist::selectAllTicksThoseThatLackNothing()
{
    makeList();
    QVERIFY(load(ListedSubjects::TakenOrNot));
    const QList<classes::LackingDivision> left = m_list->tickAllThatLackNothing();
    QCOMPARE(ticked(), (QStringList { "A", "D" }));
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.at(0).division, 2);
    QCOMPARE(left.at(0).lacking, Lacking::Students);
    QCOMPARE(left.at(1).division, 3);
    QCOMPARE(left.at(1).lacking, Lacking::Marks);
    QCOMPARE(texts(), QStringList());
}

// The reference is the first division ticked, kept while it stays ticked,
// then the first still ticked; none once nothing is, or a class is chosen.
void tst_tickeddivisionlist::referenceFollowsTheTicks()
{
    makeList();
    QVERIFY(load(ListedSubjects::TakenOrNot));
    QVERIFY(!m_list->takeReference());
    tick("D");
    QCOMPARE(m_list->takeReference(), std::optional<int>(4));
    tick("A");
    QCOMPARE(m_list->takeReference(), std::optional<int>(4));
    tick("D"); // taken away
    QCOMPARE(m_list->reference(), std::optional<int>(1));
    tick("A");
    QCOMPARE(m_list->reference(), std::nullopt);
    tick("D");
    QCOMPARE(m_list->reference(), std::nullopt);
    QCOMPARE(m_list->settleReference(), std::optional<int>(4));
    QVERIFY(load());
    QCOMPARE(m_list->reference(), std::nullopt);
}

void tst_tickeddivisionlist::failedReadIsToldAndReadAgain_data()
{
    QTest::addColumn<bool>("remarking"); // the read that fails: a change of the subjects listed
    QTest::newRow("choosing the class") << false;
    QTest::newRow("listing other subjects") << true;
}

// A read of the divisions' states that fails is told and leaves nothing
// offered, neither a division called whole nor one called lacking; the
// same step read again once the cause is gone shows them.
void tst_tickeddivisionlist::failedReadIsToldAndReadAgain()
{
    QFETCH(bool, remarking);
    makeList();
    if (remarking)
        QVERIFY(load());
    QCOMPARE(exec("ALTER TABLE MarkMaster RENAME TO MarkMasterGone"), QString());
    if (remarking)
        QCOMPARE(m_list->remark(ListedSubjects::TakenOrNot), TickedDivisionList::Remarked::Failed);
    else
        QVERIFY(!load(ListedSubjects::TakenOrNot));
    QCOMPARE(texts().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(items(), QStringList());
    QCOMPARE(ticked(), QStringList());

    QCOMPARE(exec("ALTER TABLE MarkMasterGone RENAME TO MarkMaster"), QString());
    clearMessages();
    QVERIFY(load(ListedSubjects::TakenOrNot));
    QCOMPARE(texts(), QStringList());
    QCOMPARE(items(), (QStringList { "  A", ". B", "# C", "  D" }));
}

void tst_tickeddivisionlist::selectAllLeavesOutAsConfigured_data()
{
    QTest::addColumn<bool>("named"); // a division that lacks something is named
    QTest::addColumn<ListedSubjects>("listed"); // when the box is ticked
    QTest::addColumn<QStringList>("tickedBefore"); // under the subjects taken for rank
    QTest::addColumn<QList<int>>("differing"); // found by the screen's comparison
    QTest::addColumn<QStringList>("leftTicked");
    QTest::addColumn<bool>("box");
    QTest::addColumn<QStringList>("messages");
    const ListedSubjects forRank = ListedSubjects::TakenForRank;
    const ListedSubjects others = ListedSubjects::TakenOrNot;
    const QString noStudents
        = "Student Admission Entry Is Not Made For The Following Division(s) . B";
    // clang-format off
    QTest::newRow("lacking left quietly")
        << false << others << QStringList() << QList<int>()
        << QStringList{ "A", "D" } << true << QStringList();
    QTest::newRow("lacking named, the first lack said")
        << true << others << QStringList() << QList<int>()
        << QStringList{ "A", "D" } << false << QStringList{ noStudents };
    QTest::newRow("lacking named, one ticked before the subjects changed unticked")
        << true << others << QStringList{ "C" } << QList<int>()
        << QStringList{ "A", "D" } << false << QStringList{ noStudents };
    QTest::newRow("a division that differs left out, the others kept")
        << false << forRank << QStringList() << QList<int>{ 3 }
        << QStringList{ "A" } << false << QStringList();
    QTest::newRow("lacking and differing")
        << true << forRank << QStringList() << QList<int>{ 1, 4 }
        << QStringList{ "C" } << false << QStringList{ noStudents };
    // clang-format on
}

// Select All ticks every division that lacks nothing; one that lacks
// something is left quietly or named, one the screen found differing is
// unticked with the box, and the pass the box's untick raises leaves the
// other ticks alone.
void tst_tickeddivisionlist::selectAllLeavesOutAsConfigured()
{
    QFETCH(bool, named);
    QFETCH(ListedSubjects, listed);
    QFETCH(QStringList, tickedBefore);
    QFETCH(QList<int>, differing);
    QFETCH(QStringList, leftTicked);
    QFETCH(bool, box);
    QFETCH(QStringList, messages);
    makeList(TickedDivisionList::Words::NamingDivisions,
        [named](TickedDivisionList::Settings &settings) {
            settings.selectAllWithoutMarkers = false;
            settings.lackingAtSelectAll = named
                ? TickedDivisionList::LackingAtSelectAll::Named
                : TickedDivisionList::LackingAtSelectAll::LeftQuietly;
        });
    m_differing = differing;
    QVERIFY(load());
    for (const QString &division : tickedBefore)
        tick(division);
    m_list->remark(listed);
    QCOMPARE(texts(), QStringList());
    // On the box itself, at its left, not on the room the layout gives it.
    QTest::mouseClick(m_selectAll, Qt::LeftButton, {}, QPoint(6, m_selectAll->height() / 2));
    settle();
    QCOMPARE(ticked(), leftTicked);
    QCOMPARE(m_selectAll->isChecked(), box);
    QCOMPARE(texts(), messages);
    for (int division : differing)
        QVERIFY(m_list->differedAtSelectAll(division));
}

void tst_tickeddivisionlist::boxFocusHoldsTheList_data()
{
    QTest::addColumn<bool>("holds");
    QTest::newRow("the box's focus holds the list") << true;
    QTest::newRow("leaving the box ends the pass") << false;
}

// Where the box's focus holds the list, the list's own rules wait while the
// box has the focus, the box's tick lasts until it is left, and a pass the
// program raises (a division unticked in the list) leaves the list free.
void tst_tickeddivisionlist::boxFocusHoldsTheList()
{
    QFETCH(bool, holds);
    makeList(TickedDivisionList::Words::NamingDivisions,
        [holds](TickedDivisionList::Settings &settings) {
            settings.selectAllWithoutMarkers = false;
            settings.boxFocusHoldsTheList = holds;
        });
    QVERIFY(load());
    const QList<QListWidgetItem *> a = m_items->findItems("A", Qt::MatchEndsWith);
    QTest::mouseClick(
        m_items->viewport(), Qt::LeftButton, {}, m_items->visualItemRect(a.first()).center());
    settle();
    QVERIFY(m_items->hasFocus());
    QVERIFY(!m_list->listWaits());

    keyboard::press(m_items, Qt::Key_Tab);
    settle();
    QVERIFY(m_selectAll->hasFocus());
    QCOMPARE(m_list->listWaits(), holds);

    keyboard::press(m_selectAll, Qt::Key_Space);
    settle();
    QCOMPARE(ticked(), (QStringList { "A", "C" }));
    QVERIFY(m_list->boxTickedAll());

    // Back to the list: the box is left.
    keyboard::press(m_selectAll, Qt::Key_Tab);
    settle();
    QVERIFY(m_items->hasFocus());
    QCOMPARE(m_list->boxTickedAll(), !holds);

    // A's tick taken away with Space unticks the box; the pass that raises
    // leaves C ticked and the list's rules free.
    m_items->setCurrentItem(a.first());
    keyboard::press(m_items, Qt::Key_Space);
    settle();
    QCOMPARE(ticked(), QStringList { "C" });
    QVERIFY(!m_selectAll->isChecked());
    QVERIFY(!m_list->listWaits());
    QCOMPARE(texts(), QStringList());
}

QTEST_MAIN(tst_tickeddivisionlist)
#include "tst_tickeddivisionlist.moc"
