/*
 * Exercises the security and upkeep screens end to end: the rights catalogue and its tick tree,
 * the privileges screen and the guard that always keeps one unblocked login able to give rights,
 * copying rights between logins, the user master, and backup and restore on the SQLite file or on
 * a server. init gives each test a fresh TestProgramFolder and sends every file dialog to the
 * scripted queue in m_dialogs. Screens are opened through openScreen and driven with the
 * ScreenDriver m_ui, while message-box answers are queued on the folder's message service before
 * the click that raises them. meanwhileAsked swaps in a WhileAsking service so that another
 * workstation writes while a question is open. cleanup unloads every form, closes the real shell
 * and restores the message service, and fails the test if any question went unanswered or any
 * queued answer went unused.
 */
#include "common/Database.h"
#include "common/Dates.h"
#include "common/Passwords.h"
#include "common/ProgramFolder.h"
#include "common/ServerSettings.h"
#include "common/ServerTools.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/FileDialogs.h"
#include "platform/SingleInstance.h"
#include "restore/DatabaseFileStore.h"
#include "restore/DumpCheckStore.h"
#include "restore/frmUtilBackupRestore.h"
#include "screenkit/ChildForms.h"
#include "security/RightsTree.h"
#include "security/UserRightsStore.h"
#include "security/frmUtilUserMaster.h"
#include "security/frmUtilUserPrivileges.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/frmStartLogin.h"
#include "shell/mdiScorelens.h"
#include "support/EarlierBuild.h"
#include "support/Keyboard.h"
#include "support/OtherWorkstation.h"
#include "support/ProgramWindows.h"
#include "support/RestoreScreen.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"
#include "support/WhileAsking.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QQueue>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QUuid>

#include <memory>

using security::RightRow;

namespace {

// Answers the file dialogs from a queue; an empty answer is a cancel.
class ScriptedFileDialogs final : public platform::FileDialogs
{
public:
    // Answers are taken in order by open and save dialogs alike, so a test queues them in the
    // order the screen asks, whatever the kind; once the queue is empty every dialog gets an empty
    // string, which the screens treat as a cancel.
    QQueue<QString> answers;
    // Counts every dialog shown, the cancelled ones included; init sets it back to 0 because this
    // object outlives each test, and backup_existingDestination reads it to see whether the screen
    // asked for a new path.
    int asked = 0;
    // Parent, caption, folder and filter are all ignored: only the queue decides what the screen
    // receives.
    QString openFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return next();
    }
    QString saveFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        return next();
    }

private:
    // The count goes up before the queue is checked, so a dialog that got the empty answer is
    // still counted as asked.
    QString next()
    {
        ++asked;
        return answers.isEmpty() ? QString() : answers.dequeue();
    }
};

// The first name that is not yet registered registers every form of the program at once; later
// calls find the name and open the screen straight away.
QWidget *openScreen(const QString &formName)
{
    if (!screenkit::IsFormRegistered(formName))
        shell::RegisterAllForms();
    return openActiveScreen(formName);
}

// Reads the rights stored for one user through the main connection, ordered by form and then by
// button, so the result can be compared with a list passed through sorted(); if the query fails
// the list comes back empty.
QList<RightRow> rowsOf(int userCode)
{
    QList<RightRow> rows;
    QSqlQuery query(common::gobjConnection());
    query.prepare(QStringLiteral("SELECT FormName, ButtonName FROM UserPrivilegeDetails "
                                 "WHERE UserCode = :code ORDER BY FormName, ButtonName"));
    query.bindValue(QStringLiteral(":code"), userCode);
    query.exec();
    while (query.next())
        rows.append({ query.value(0).toString(), query.value(1).toString() });
    return rows;
}

// Orders expected rows by form name and then by letter, the same keys rowsOf orders by, so a list
// built in catalogue order, such as positions 100 to 115, can be compared with what was stored.
QList<RightRow> sorted(QList<RightRow> rows)
{
    std::sort(rows.begin(), rows.end(), [](const RightRow &a, const RightRow &b) {
        return std::make_pair(a.formName, a.letter) < std::make_pair(b.formName, b.letter);
    });
    return rows;
}

// The positions of the ticked nodes.
QList<int> tickedPositions(QTreeWidget *tree)
{
    QList<int> out;
    const QList<QTreeWidgetItem *> nodes = security::TreeNodes(tree);
    // Positions are counted from 1, as positionOf and PositionOfRow count them; that is why index
    // i is reported as i + 1.
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i)->checkState(0) == Qt::Checked)
            out.append(i + 1);
    return out;
}

// The text is trimmed, so a list showing its blank entry, or nothing but spaces, counts as blank.
bool listTextIsBlank(const QComboBox *box)
{
    return box->currentText().trimmed().isEmpty();
}

// Both ends are included and a reversed range gives an empty list: range(1, 53) gives the 53
// positions of the Masters group.
QList<int> range(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out.append(i);
    return out;
}

// Gives the 1-based place of the catalogue node with this key, or 0 when no node has it, the same
// 0 that PositionOfRow returns for a row that ticks nothing.
int positionOf(const QString &key)
{
    const auto &nodes = security::RightsCatalogue();
    for (int i = 0; i < nodes.size(); ++i)
        if (nodes.at(i).key == key)
            return i + 1;
    return 0;
}

// Ticks a node as the user's click would, so that it propagates.
void tick(QTreeWidget *tree, int position, bool on = true)
{
    // Only the item's check state is changed here; any ticking of the nodes beneath comes from the
    // tree's own handling of that change, which is what the tree tests check.
    security::TreeNodes(tree).at(position - 1)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Each letter string is stored as one row per letter: 1 for the Tools menu, 3 for the privileges
// screen and 4 for the user master, which is the 8 rows copy_refusals counts for this login.
const QList<QPair<QString, QString>> kAdminRights
    = { { "ToolsMenu", "D" }, { "frmUtilUserPrivileges", "DNE" }, { "frmUtilUserMaster", "DNEX" } };
// The same with the backup and restore screen.
const QList<QPair<QString, QString>> kRestoringAdminRights
    = kAdminRights + QList<QPair<QString, QString>> { { "frmUtilBackupRestore", "D" } };

} // namespace

// Holds what a test shares between its helpers: the program folder, the host of the backup screen,
// the scripted dialogs, the screen driver and the other workstation; init and cleanup create and
// release them around every test.
class tst_security : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The catalogue tests read the fixed list of rights nodes and open no screen.
    void catalogue_shapeAndLetters();
    void catalogue_rowsAndNodesUndoEachOther();
    void catalogue_rowsThatTickNothing();
    void tree_propagatesDownwardsOnly();
    void tree_singleTicksSaveTheirRows_data();
    void tree_singleTicksSaveTheirRows();

    // The privileges tests drive the screen as a clerk does, through its boxes, lists, tree and
    // buttons.
    void privileges_firstLoginNeedsAnUnblockedAdministrator();
    void privileges_savedRightsEnableExactlyTheirMenusAtLogin();
    void privileges_showsLoginAndRightsAndEditKeepsPassword();
    void privileges_editWithNewPasswordAndClearedTicks();
    void privileges_fieldRules();
    void privileges_userWithoutLoginStaysInAdding();
    void privileges_loginStoredMeanwhile_data();
    void privileges_loginStoredMeanwhile();
    void privileges_viewShowsWhatIsStoredWhenAnswered_data();
    void privileges_viewShowsWhatIsStoredWhenAnswered();
    void guard_keepsAnAdministrator_data();
    void guard_keepsAnAdministrator();
    void guard_refusesTheLastAdministratorsEditOnScreen();

    void copy_rightsBetweenUsers();
    void copy_refusals();
    void copy_needsTheEditRight();
    void copy_replacesOnlyTheRightsAskedAbout_data();
    void copy_replacesOnlyTheRightsAskedAbout();

    void userMaster_addEditDelete();

    // The backup and restore tests run on either engine; a test that has meaning on only one of
    // them skips itself on the other.
    void backup_writesCopyAndLog();
    void backup_existingDestination();
    void backup_refusedPaths_data();
    void backup_refusedPaths();
    void backup_failedCopy_data();
    void backup_failedCopy();
    void backup_waitsForAWriterInsteadOfCopyingHalfAWrite();
    void backup_onServer_failuresLeaveNoDump();
    void restore_refusesBadFilesAndKeepsLiveDatabase();
    void restore_replacesLiveDatabase();
    void restore_bringsAnEarlierBuildsBackupUpToDate();
    void restore_onServer_failureLeavesDatabaseAsItWas();
    void restore_carriesOnWithTheRestoredFile();
    void restore_loginGoneReturnsToLogin();

    void screens_lookFinished();

private:
    // Opens the privileges screen and points m_ui at it; the result is null when the form that
    // opened is of another type.
    security::frmUtilUserPrivileges *openPrivileges();
    // While the next question is open, another workstation (a connection of
    // its own) runs `statements`; the answer is then `answer`.
    void meanwhileAsked(const QStringList &statements, platform::MsgAnswer answer);
    // Unlike m_ui.click, this fails the test when the button is disabled, and it sends a real
    // mouse click before processing pending events.
    void clickButton(const QString &name);
    void chooseUser(const QString &name);
    void leave(const QString &name);
    // Adds a user that has no login, stamped by user 0, and gives the engine's error text, empty
    // on success.
    QString addUser(int code, const QString &name);
    restore::frmUtilBackupRestore *openBackup();
    void setUpSchool(bool withWorkingDay = true);
    // Goes through the login window the program itself shows and gives the main window it leaves
    // open, or null.
    shell::mdiScorelens *loginForReal(const QString &loginId, const QString &password);
    restore::frmUtilBackupRestore *restoreInMainWindow(const QString &source);

    // Created anew in init and released last in cleanup, after everything that still uses its
    // database or its message service.
    std::unique_ptr<TestProgramFolder> m_folder;
    // Made only by openBackup; the host gives the backup screen its place to open and records each
    // heartbeat call as a bool.
    std::unique_ptr<RecordingHost> m_host;
    // Set by loginForReal so that cleanup knows to close the program's own windows.
    bool m_realShell = false;
    // Installed as the file-dialog service in init; being a member, it lives as long as the test
    // object.
    ScriptedFileDialogs m_dialogs;
    ScreenDriver m_ui;
    // The other workstation of meanwhileAsked, with a connection of its own; null unless a test
    // asked for it.
    std::unique_ptr<OtherWorkstation> m_other;
    // When set, it is the message service in use, and cleanup hands the service back to the folder
    // before releasing it.
    std::unique_ptr<WhileAsking> m_otherWhileAsking;
};

// A fresh folder for every test keeps one test's rows out of the next; when it cannot be set up,
// the QVERIFY fails and the test does not run.
void tst_security::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    m_dialogs.answers.clear();
    m_dialogs.asked = 0;
    platform::setFileDialogs(&m_dialogs);
}

void tst_security::cleanup()
{
    // Both counts are read before the folder and its messages are destroyed, and compared only at
    // the very end, so that a failing compare cannot cut the teardown short.
    const int unscripted = m_folder ? m_folder->messages.unscriptedQuestions() : 0;
    const int unused = m_folder ? m_folder->messages.unusedAnswers() : 0;
    // Forms are unloaded and their deferred deletes delivered while the folder and its database
    // still exist, so no screen outlives the data it shows.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_realShell) {
        closeProgramWindows();
        m_realShell = false;
    }
    screenkit::SetMainWindowHost(nullptr);
    m_host.reset();
    // The platform is pointed back at the folder's messages before the WhileAsking object is
    // freed, so it never keeps a pointer to a deleted service.
    if (m_otherWhileAsking)
        platform::setMessageService(&m_folder->messages);
    m_otherWhileAsking.reset();
    m_other.reset();
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

// Bound values keep the name out of the SQL text, so names such as one with an apostrophe go in as
// typed.
QString tst_security::addUser(int code, const QString &name)
{
    return m_folder->exec(
        QStringLiteral("INSERT INTO UserMaster (UserCode, UserName, EntryUserCode) "
                       "VALUES (:code, :name, 0)"),
        { { "code", code }, { "name", name } });
}

security::frmUtilUserPrivileges *tst_security::openPrivileges()
{
    auto *screen
        = qobject_cast<security::frmUtilUserPrivileges *>(openScreen("frmUtilUserPrivileges"));
    m_ui.setScreen(screen);
    return screen;
}

// The WhileAsking service is given the folder's messages and a callback that runs the statements
// on the other workstation's connection, failing the test if they fail; with it installed, the
// answer queued last is given once they have run. Example: in the view test the other workstation
// adds a right while the view question is open, and the Yes answer then lets the screen read the
// login.
void tst_security::meanwhileAsked(const QStringList &statements, platform::MsgAnswer answer)
{
    m_other = std::make_unique<OtherWorkstation>(*m_folder);
    QCOMPARE(m_other->error(), QString());
    m_otherWhileAsking = std::make_unique<WhileAsking>(
        m_folder->messages, [this, statements] { QCOMPARE(m_other->run(statements), QString()); });
    platform::setMessageService(m_otherWhileAsking.get());
    m_folder->messages.answerNext(answer);
}

void tst_security::clickButton(const QString &name)
{
    // Failing on a disabled button matters because a disabled button would swallow the click and
    // the test would go on as if it had been pressed.
    auto *button = m_ui.child<QPushButton>(name);
    QVERIFY2(button->isEnabled(), qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

// The screen looks up the chosen user when focus leaves the list, not when the pick is made, so
// the pick alone would change nothing.
void tst_security::chooseUser(const QString &name)
{
    m_ui.pick("dbcUserName", name);
    leave("dbcUserName");
}

// Moves the focus into a control and on to the next one, as Tab does.
void tst_security::leave(const QString &name)
{
    // Focus goes into the control first so that moving it on to cmdExit makes the control lose
    // focus and run its checks; events are processed after each move so the handlers run before
    // the test reads the result.
    QWidget *control = m_ui.child<QWidget>(name);
    control->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    m_ui.child<QWidget>("cmdExit")->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
}

// ---- The catalogue ---------------------------------------------------------------------

void tst_security::catalogue_shapeAndLetters()
{
    // With the roots at 1, 54, 76 and 100, the groups hold 53, 22, 24 and 16 nodes, and 115 nodes
    // in all.
    const auto &nodes = security::RightsCatalogue();
    QCOMPARE(nodes.size(), 115);
    QStringList roots;
    QMap<QString, int> letters;
    for (const auto &node : nodes) {
        if (node.parent.isEmpty())
            roots << node.key;
        // Every node yields exactly one row, so the letter counts must add up to the node count:
        // 44 + 21 + 21 + 15 + 10 + 2 + 1 + 1 = 115.
        letters[security::RowOfNode(node).letter]++;
    }
    QCOMPARE(roots, QStringList({ "Masters", "Transactions", "Reports", "ToolsMenu" }));
    QCOMPARE(positionOf("Masters"), 1);
    QCOMPARE(positionOf("Transactions"), 54);
    QCOMPARE(positionOf("Reports"), 76);
    QCOMPARE(positionOf("ToolsMenu"), 100);
    QCOMPARE(positionOf("frmUtilUserPrivileges"), 105);
    QCOMPARE(positionOf("frmUtilUserPrivilegesNew"), 106);
    QCOMPARE(positionOf("frmUtilUserPrivilegesEdit"), 107);
    QCOMPARE(positionOf("frmUtilOptions"), 115);
    QCOMPARE(nodes.at(positionOf("frmUtilApplicationDateSetupDel") - 1).caption,
        QStringLiteral("Delete"));
    // at() counts from 0, so index 16 is the node at position 17.
    QCOMPARE(nodes.at(16).caption, QStringLiteral("Class&Section Details"));

    const QMap<QString, int> expected { { "D", 44 }, { "N", 21 }, { "E", 21 }, { "X", 15 },
        { "P", 10 }, { "S", 2 }, { "A", 1 }, { "M", 1 } };
    QCOMPARE(letters, expected);
}

void tst_security::catalogue_rowsAndNodesUndoEachOther()
{
    // RowOfNode and PositionOfRow must undo each other for every node, and 115 distinct rows show
    // that no two nodes share a row, so a stored row can always be ticked back in its one place.
    const auto &nodes = security::RightsCatalogue();
    QSet<QPair<QString, QString>> distinct;
    for (int i = 0; i < nodes.size(); ++i) {
        const RightRow row = security::RowOfNode(nodes.at(i));
        QCOMPARE(security::PositionOfRow(row), i + 1);
        distinct.insert({ row.formName, row.letter });
    }
    QCOMPARE(distinct.size(), 115);
}

// Each of these rows matches no node: an unknown letter, the form name in other capitals, an empty
// letter, or a screen that is not in the catalogue.
void tst_security::catalogue_rowsThatTickNothing()
{
    // clang-format off
    const QList<RightRow> none = {{"frmMasStateMaster", "C"}, {"frmUtilBackupRestore", "B"},
                                  {"frmUtilBackupRestore", "R"}, {"FRMMASSTATEMASTER", "D"},
                                  {"frmPromotionEntry", "N"}, {"frmMasStateMaster", ""},
                                  {"NoSuchScreen", "D"}};
    // clang-format on
    for (const RightRow &row : none)
        QVERIFY2(security::PositionOfRow(row) == 0, qPrintable(row.formName + row.letter));
    // The calendar's letters find their nodes whatever the screen they name.
    QCOMPARE(security::PositionOfRow({ "anything", "A" }), 109);
    // The letters A and M find their calendar nodes whatever the form name, so a row carrying
    // either letter always ticks position 109 or 110.
    QCOMPARE(security::PositionOfRow({ "frmUtilApplicationDateSetup", "M" }), 110);
}

void tst_security::tree_propagatesDownwardsOnly()
{
    // A new screen starts with no tick in a tree of 115 nodes under four top-level items.
    security::frmUtilUserPrivileges *screen = openPrivileges();
    QVERIFY(screen);
    auto *tree = m_ui.child<QTreeWidget>("tvwDisplay");
    QCOMPARE(security::TreeNodes(tree).size(), 115);
    QCOMPARE(tree->topLevelItemCount(), 4);
    QVERIFY(tickedPositions(tree).isEmpty());

    // Ticking the Masters root ticks every node beneath it, that is 1 to 53, and stops at 54,
    // where Transactions begins.
    tick(tree, 1);
    QCOMPARE(tickedPositions(tree), range(1, 53));

    // Ticking Reports at 76 ticks 76 to 99; unticking SubjectAverage then clears it and the nodes
    // beneath it. The expected list holds only if SubjectAverage is at 79 with 80 to 83 under it.
    tick(tree, 76);
    tick(tree, positionOf("SubjectAverage"), false);
    QList<int> expected = range(1, 53) + QList<int> { 76, 77, 78, 79 } + range(84, 99);
    expected.removeAll(79);
    QCOMPARE(tickedPositions(tree), expected);

    // A button leaves its screen and its group as they are.
    m_ui.click("cmdCancel");
    // After Cancel has cleared every tick, ticking button node 78 ticks only itself: nothing above
    // it is ticked, so ticks never travel upwards.
    tick(tree, 78);
    QCOMPARE(tickedPositions(tree), QList<int> { 78 });
    tick(tree, 78, false);
    // Ticking screen node 2 ticks its buttons 3 to 5, and unticking them one by one leaves node 2
    // ticked, so clearing a child never clears its parent.
    tick(tree, 2);
    tick(tree, 3, false);
    tick(tree, 4, false);
    tick(tree, 5, false);
    QCOMPARE(tickedPositions(tree), QList<int> { 2 });
}

void tst_security::tree_singleTicksSaveTheirRows_data()
{
    // Each row gives one position and the single stored row its tick should produce.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("letter");
    // clang-format off
    QTest::newRow("state new")       << 3   << "frmMasStateMaster"            << "N";
    QTest::newRow("year change")     << 41  << "frmMasAcademicYearChange"     << "S";
    QTest::newRow("rank export")     << 78  << "frmRankCalculation"           << "P";
    QTest::newRow("date add")        << 109 << "frmUtilApplicationDateSetup"  << "A";
    QTest::newRow("date delete")     << 110 << "frmUtilApplicationDateSetup"  << "M";
    QTest::newRow("date change")     << 112 << "frmUtilApplicationDateChange" << "S";
    QTest::newRow("compaction")      << 114 << "frmCompactDatabase"           << "D";
    QTest::newRow("user delete")     << 104 << "frmUtilUserMaster"            << "X";
    // clang-format on
}

void tst_security::tree_singleTicksSaveTheirRows()
{
    QFETCH(int, position);
    QFETCH(QString, form);
    QFETCH(QString, letter);
    // The tree is built outside any screen; building it twice must still give one node per
    // catalogue entry, or the positions the test ticks would point at other nodes.
    QTreeWidget tree;
    security::DisplayTreeView(&tree);
    security::DisplayTreeView(&tree); // a second build does not double the nodes
    // Each position in the table has no nodes beneath it, so one tick must give exactly one row;
    // positions 109 and 110 both name the date-setup screen, with letters A and M.
    tick(&tree, position);
    QCOMPARE(security::TickedRows(&tree), (QList<RightRow> { { form, letter } }));
}

// ---- The privileges screen ---------------------------------------------------------------

void tst_security::privileges_firstLoginNeedsAnUnblockedAdministrator()
{
    // The first login is made for a user who exists but has no login yet; with no login stored,
    // the screen starts Idle with only Frame4 enabled.
    QVERIFY(addUser(1, "Asha").isEmpty());
    security::frmUtilUserPrivileges *screen = openPrivileges();
    QVERIFY(screen);
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Idle);
    QVERIFY(!m_ui.enabled("Frame1") && !m_ui.enabled("Frame2") && m_ui.enabled("Frame4"));

    m_ui.click("cmdNew");
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Adding);
    chooseUser("Asha");
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Adding);
    m_ui.type("txtLoginID", "asha");
    // Both password boxes carry a trailing space; the check at 721 shows the space was trimmed
    // before the password was stored.
    m_ui.type("txtPassword", "Secret1 ");
    m_ui.type("txtRePassword", "Secret1 ");
    m_ui.pick("cboBlocked", "YES");
    m_ui.type("txtDays", "365");
    auto *tree = m_ui.child<QTreeWidget>("tvwDisplay");

    // The first save is refused because the only login would be blocked, and nobody could then
    // sign in to unblock it.
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(security::kAllUsersBlocked));
    m_ui.pick("cboBlocked", "NO");
    // Ticking Tools at 100 ticks 100 to 115, and unticking 107, the Edit button of the privileges
    // screen, leaves a login that could never give rights, so this save is refused as well and no
    // login row is written.
    tick(tree, 100);
    tick(tree, 107, false);
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(security::kNoUtilityPrivilege));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserPrivilegeMaster").toInt(), 0);

    // With 107 ticked again, all 16 Tools nodes are ticked and the save goes through.
    tick(tree, 107);
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Idle);

    QSqlQuery login(common::gobjConnection());
    QVERIFY(
        login.exec("SELECT LoginId, Password, Block, Days, EntryUserCode FROM UserPrivilegeMaster "
                   "WHERE UserCode = 1"));
    QVERIFY(login.next());
    QCOMPARE(login.value(0).toString(), QStringLiteral("asha"));
    const QString hash = login.value(1).toString();
    // The password is stored only as a hash, never as the text that was typed.
    QVERIFY(!hash.contains("Secret1", Qt::CaseInsensitive));
    QVERIFY(common::VerifyLoginPassword("SECRET1", hash)); // stored trimmed, case does not count
    QCOMPARE(login.value(2).toString(), QStringLiteral("N"));
    QCOMPARE(login.value(3).toInt(), 365);
    // The stamp is 0 because no signed-in user was set in this test.
    QCOMPARE(login.value(4).toInt(), 0);

    QList<RightRow> expected;
    // Builds the 16 rows of positions 100 to 115 and sorts them, since rowsOf returns rows ordered
    // by form and letter rather than in catalogue order.
    for (int p = 100; p <= 115; ++p)
        expected.append(security::RowOfNode(security::RightsCatalogue().at(p - 1)));
    QCOMPARE(rowsOf(1), sorted(expected));
}

void tst_security::privileges_savedRightsEnableExactlyTheirMenusAtLogin()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(addUser(2, "Bina").isEmpty());
    openPrivileges();
    m_ui.click("cmdNew");
    chooseUser("Bina");
    m_ui.type("txtLoginID", "bina");
    m_ui.type("txtPassword", "b2");
    m_ui.type("txtRePassword", "b2");
    m_ui.pick("cboBlocked", "NO");
    auto *tree = m_ui.child<QTreeWidget>("tvwDisplay");
    // Ticking Masters ticks its 53 nodes; unticking 2 to 53 leaves the root alone ticked, because
    // clearing children leaves the parent as it is.
    tick(tree, 1);
    for (int p = 2; p <= 53; ++p)
        tick(tree, p, false);
    // The city screen brings its D, N, E and X nodes; once its Edit is cleared, D, N and X remain,
    // and the state screen's New adds N alone, giving the five rows checked below.
    tick(tree, positionOf("frmMasCityMaster"));
    tick(tree, positionOf("frmMasCityMasterEdit"), false);
    tick(tree, positionOf("frmMasStateMasterNew"));
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(rowsOf(2),
        (QList<RightRow> { { "Masters", "D" }, { "frmMasCityMaster", "D" },
            { "frmMasCityMaster", "N" }, { "frmMasCityMaster", "X" },
            { "frmMasStateMaster", "N" } }));
    // The privileges screen is unloaded and its deletion delivered so that no form is still loaded
    // when the real login runs.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The real login, as Bina, on a school that is set up, so no setup screen is forced.
    setUpSchool(false);
    // The login ID and the password are typed in other capitals than they were stored with, and
    // the login still succeeds.
    shell::mdiScorelens *main = loginForReal("BINA", "B2");
    QVERIFY(main);
    QCOMPARE(common::gintUserCode, 2);
    QVERIFY2(main->menuItem("mnuMasters")->isEnabled(),
        qPrintable(screenkit::LoadedFormNames().join(",")));
    QVERIFY(main->menuItem("mnufrmMasCityMaster")->isEnabled());
    for (const char *off : { "mnufrmMasStateMaster", "mnuToolsMenu", "mnufrmUtilUserMaster",
             "mnufrmUtilUserPrivileges", "mnufrmUtilBackupRestore" })
        QVERIFY2(!main->menuItem(off)->isEnabled(), off);
    // CheckPrivilege answers from the rights of the signed-in login: New on the state screen was
    // given, Edit on the city screen was taken away.
    QVERIFY(common::CheckPrivilege("frmMasStateMaster", "N"));
    QVERIFY(!common::CheckPrivilege("frmMasCityMaster", "E"));
}

void tst_security::privileges_showsLoginAndRightsAndEditKeepsPassword()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    // The C row matches no catalogue node, so it shows no tick; the save at 810 writes only ticked
    // rows and so drops it.
    QVERIFY(
        m_folder
            ->addLogin(2, "Bina", "bina",
                { { "Masters", "D" }, { "frmMasStateMaster", "DN" }, { "frmMasStateMaster", "C" } },
                false, "b2")
            .isEmpty());
    // The admin is the signed-in user, so the save at 810 stamps the login with code 1.
    m_folder->setLoggedInUser(1, "Admin");
    QVERIFY(
        m_folder->exec("UPDATE UserPrivilegeMaster SET Days = 12 WHERE UserCode = 2").isEmpty());
    // The stored hash is read now to show that an Edit saved with empty password boxes keeps the
    // old password.
    const QString storedHash = m_folder
                                   ->scalar("SELECT Password FROM UserPrivilegeMaster "
                                            "WHERE UserCode = 2")
                                   .toString();

    security::frmUtilUserPrivileges *screen = openPrivileges();
    m_ui.click("cmdNew");
    // The answer is queued before the user is chosen because the view question appears as focus
    // leaves the user list.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    chooseUser("Bina");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Privilege Already Exists To This User. Do You Want To View The Details ?"));
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Viewing);
    QCOMPARE(m_ui.child<QLineEdit>("txtLoginID")->text(), QStringLiteral("bina"));
    // An existing login shows empty password boxes: its hash is never shown on the screen.
    QVERIFY(m_ui.child<QLineEdit>("txtPassword")->text().isEmpty());
    QVERIFY(m_ui.child<QLineEdit>("txtRePassword")->text().isEmpty());
    QCOMPARE(m_ui.child<QComboBox>("cboBlocked")->currentText(), QStringLiteral("NO"));
    QCOMPARE(m_ui.child<QLineEdit>("txtDays")->text(), QStringLiteral("12"));
    // The shown ticks are Masters, the state screen and its New, positions 1, 2 and 3; the C row
    // ticks nothing.
    QCOMPARE(tickedPositions(m_ui.child<QTreeWidget>("tvwDisplay")), (QList<int> { 1, 2, 3 }));
    QVERIFY(m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdSave") && !m_ui.enabled("cmdNew"));
    // In Viewing every box frame and the copy area are shut, and only Edit can be pressed.
    QVERIFY(!m_ui.enabled("Frame1") && !m_ui.enabled("Frame2") && !m_ui.enabled("Frame4"));

    m_ui.click("cmdEdit");
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Editing);
    m_ui.type("txtDays", "30");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(
        m_folder->scalar("SELECT Password FROM UserPrivilegeMaster WHERE UserCode = 2").toString(),
        storedHash);
    QCOMPARE(
        m_folder->scalar("SELECT Days FROM UserPrivilegeMaster WHERE UserCode = 2").toInt(), 30);
    QCOMPARE(m_folder->scalar("SELECT EntryUserCode FROM UserPrivilegeMaster WHERE UserCode = 2")
                 .toInt(),
        1);
    // The row that ticks nothing is gone; the rest is as it was.
    QCOMPARE(rowsOf(2),
        (QList<RightRow> {
            { "Masters", "D" }, { "frmMasStateMaster", "D" }, { "frmMasStateMaster", "N" } }));

    // Declining to view cancels to Idle.
    m_ui.click("cmdNew");
    // No to the view question returns the screen to Idle and clears what had been entered.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    chooseUser("Bina");
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Idle);
    QVERIFY(m_ui.child<QLineEdit>("txtLoginID")->text().isEmpty());
}

void tst_security::privileges_editWithNewPasswordAndClearedTicks()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(m_folder->addLogin(2, "Bina", "bina", { { "Masters", "D" } }, false, "old").isEmpty());
    m_folder->setLoggedInUser(1, "Admin");
    openPrivileges();
    m_ui.click("cmdNew");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    chooseUser("Bina");
    m_ui.click("cmdEdit");
    // Unticking Masters clears everything under it, so this login is saved with no rights at all.
    tick(m_ui.child<QTreeWidget>("tvwDisplay"), 1, false);
    m_ui.type("txtPassword", "new");
    m_ui.click("cmdSave");
    // A new password typed during Edit needs its re-typed copy before the save goes through.
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter Re-Type Password"));
    m_ui.type("txtRePassword", "new");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    const QString hash
        = m_folder->scalar("SELECT Password FROM UserPrivilegeMaster WHERE UserCode = 2")
              .toString();
    // The new password checks true in capitals, which shows that case does not count when a
    // password is checked.
    QVERIFY(common::VerifyLoginPassword("NEW", hash));
    QVERIFY(!common::VerifyLoginPassword("old", hash));
    QVERIFY(rowsOf(2).isEmpty());
}

void tst_security::privileges_fieldRules()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(addUser(2, "Bina").isEmpty());
    openPrivileges();
    m_ui.click("cmdNew");

    // Enter in the login ID before a user is chosen.
    m_ui.child<QLineEdit>("txtLoginID")->setFocus();
    QTest::keyClick(m_ui.child<QLineEdit>("txtLoginID"), Qt::Key_Return);
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select User Name"));

    chooseUser("Bina");
    // ADMIN is refused when focus leaves the box because the stored admin is the same ID in other
    // capitals.
    m_ui.type("txtLoginID", "ADMIN");
    leave("txtLoginID");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Login ID Already Exists"));
    m_ui.type("txtLoginID", "bina");

    // The two boxes differ only in case and are refused as not matching, and both are cleared so
    // the password has to be typed again.
    m_ui.type("txtPassword", "abc");
    m_ui.type("txtRePassword", "ABC");
    leave("txtRePassword");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Password Does Not Match"));
    QVERIFY(m_ui.child<QLineEdit>("txtPassword")->text().isEmpty());
    QVERIFY(m_ui.child<QLineEdit>("txtRePassword")->text().isEmpty());

    // Characters the login screen cannot take never get in.
    m_ui.type("txtPassword", "a'b\"c#d");
    QCOMPARE(m_ui.child<QLineEdit>("txtPassword")->text(), QStringLiteral("abcd"));

    // Typing 36 raises no new message, so three messages are still shown; the next 6 makes 366,
    // which is over the limit, so the message appears and the box is emptied.
    m_ui.type("txtDays", "36");
    QCOMPARE(m_folder->messages.shown().size(), 3);
    QTest::keyClicks(m_ui.child<QLineEdit>("txtDays"), "6");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Days Should Not Be Greater Than 365"));
    QVERIFY(m_ui.child<QLineEdit>("txtDays")->text().isEmpty());
    // Anything that is not a digit is dropped, so 1x2 is kept as 12.
    m_ui.type("txtDays", "1x2");
    QCOMPARE(m_ui.child<QLineEdit>("txtDays")->text(), QStringLiteral("12"));

    // The save's own checks, first failure first.
    m_ui.type("txtPassword", "pw");
    m_ui.type("txtRePassword", "pw");
    m_ui.click("cmdSave");
    QCOMPARE(
        m_folder->messages.lastText(), QStringLiteral("Select Whether User Is Blocked Or Not"));
    m_ui.pick("cboBlocked", "NO");
    // setText changes the box without moving focus, so this duplicate reaches the save's own check
    // rather than the check run on leaving the box.
    m_ui.child<QLineEdit>("txtLoginID")->setText("Admin");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Login ID Already Exists"));
    m_ui.child<QLineEdit>("txtLoginID")->setText("bina");
    // At save time the trailing space makes the two boxes differ, and the save is refused.
    m_ui.child<QLineEdit>("txtPassword")->setText("pw ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Password Does Not Match"));
    m_ui.type("txtPassword", "pw");
    m_ui.type("txtRePassword", "pw");
    // An empty days box is saved as 0, and with nothing ticked no rights rows are written.
    m_ui.child<QLineEdit>("txtDays")->clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(
        m_folder->scalar("SELECT Days FROM UserPrivilegeMaster WHERE UserCode = 2").toInt(), 0);
    QVERIFY(rowsOf(2).isEmpty());
}

void tst_security::privileges_userWithoutLoginStaysInAdding()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(m_folder->addLogin(2, "Bina", "bina", { { "Masters", "D" } }, false, "b").isEmpty());
    QVERIFY(addUser(3, "Chitra").isEmpty());
    m_folder->setLoggedInUser(1, "Admin");
    security::frmUtilUserPrivileges *screen = openPrivileges();
    m_ui.click("cmdNew");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    chooseUser("Bina");
    // Edit is pressed on user 2's login, and then user 3, who has no login, is chosen from the
    // list.
    m_ui.click("cmdEdit");
    chooseUser("Chitra");
    // The screen stays in Editing with user code 0 and empty boxes and tree, so the save at 943
    // writes user 3's login while user 2's login and rights stay as they were.
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Editing);
    QCOMPARE(screen->userCode(), 0);
    QVERIFY(m_ui.child<QLineEdit>("txtLoginID")->text().isEmpty());
    QVERIFY(tickedPositions(m_ui.child<QTreeWidget>("tvwDisplay")).isEmpty());
    QCOMPARE(m_ui.child<QComboBox>("dbcUserName")->currentText(), QStringLiteral("Chitra"));
    // No stored password to keep: one must be typed.
    m_ui.type("txtLoginID", "chitra");
    m_ui.pick("cboBlocked", "NO");
    m_ui.click("cmdSave");
    // With no stored password to fall back on, a save without a typed password is refused.
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter Password"));
    m_ui.type("txtPassword", "c");
    m_ui.type("txtRePassword", "c");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(
        m_folder->scalar("SELECT LoginId FROM UserPrivilegeMaster WHERE UserCode = 3").toString(),
        QStringLiteral("chitra"));
    QCOMPARE(
        m_folder->scalar("SELECT LoginId FROM UserPrivilegeMaster WHERE UserCode = 2").toString(),
        QStringLiteral("bina"));
    QCOMPARE(rowsOf(2), (QList<RightRow> { { "Masters", "D" } }));
}

namespace {

// Rights of a login in the guard table: T the Utilities menu, O opening the
// privileges screen, N and E its New and Edit; B blocks the login.
QList<QPair<QString, QString>> guardRights(const QString &flags)
{
    // Example: "TONEB" gives the Tools menu with D and the privileges screen with "DNE"; the B is
    // not read here, because the caller passes blocking to addLogin on its own.
    QList<QPair<QString, QString>> rights;
    if (flags.contains('T'))
        rights.append({ QStringLiteral("ToolsMenu"), QStringLiteral("D") });
    QString letters;
    // O stands for opening the privileges screen, which is stored as D; N and E are stored as they
    // are.
    for (const char *letter : { "O", "N", "E" })
        if (flags.contains(QLatin1String(letter)))
            letters += QLatin1String(letter[0] == 'O' ? "D" : letter);
    if (!letters.isEmpty())
        rights.append({ QStringLiteral("frmUtilUserPrivileges"), letters });
    return rights;
}

// Every login and right as stored, to see that a refused change wrote nothing.
QStringList loginsAndRights()
{
    // The LEFT JOIN keeps a login that has no rights as one row with empty form and button, so
    // losing the last right also shows up as a difference.
    QStringList rows;
    QSqlQuery query(common::gobjConnection());
    query.exec("SELECT m.UserCode, m.Block, d.FormName, d.ButtonName FROM UserPrivilegeMaster m "
               "LEFT JOIN UserPrivilegeDetails d ON d.UserCode = m.UserCode "
               "ORDER BY 1, 3, 4");
    while (query.next())
        rows << QStringLiteral("%1 %2 %3 %4")
                    .arg(query.value(0).toString(), query.value(1).toString(),
                        query.value(2).toString(), query.value(3).toString());
    return rows;
}

} // namespace

void tst_security::privileges_loginStoredMeanwhile_data()
{
    // The text is pasted into the VALUES list as it stands: a user code and a quoted login ID.
    QTest::addColumn<QString>("login"); // stored by another workstation: user code and login ID
    QTest::addColumn<QString>("message");
    // The ID differs from the typed one only in capitals, and the database still refuses the
    // screen's write.
    QTest::newRow("same login ID") << "3, 'BINA'"
                                   << "Login ID Already Exists";
    QTest::newRow("same user") << "2, 'bina2'"
                               << "Privilege Already Exists To This User";
}

// A login stored by another workstation after the screen's checks, just
// before the write, is refused by the database: told in the screen's words,
// nothing written, the entry kept.
void tst_security::privileges_loginStoredMeanwhile()
{
    QFETCH(QString, login);
    QFETCH(QString, message);
    // Users 2 and 3 exist but have no login, so the screen's own checks find nothing in the way.
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(addUser(2, "Bina").isEmpty());
    QVERIFY(addUser(3, "Chitra").isEmpty());
    security::frmUtilUserPrivileges *screen = openPrivileges();
    m_ui.click("cmdNew");
    chooseUser("Bina");
    m_ui.type("txtLoginID", "bina");
    m_ui.type("txtPassword", "pw");
    m_ui.type("txtRePassword", "pw");
    m_ui.pick("cboBlocked", "NO");
    // The other workstation's row (password 'x') does not set it off again.
    QCOMPARE(m_folder->addTrigger("meanwhile", "BEFORE INSERT", "UserPrivilegeMaster",
                 "INSERT INTO UserPrivilegeMaster (UserCode, LoginId, Password, "
                 "Block, EntryUserCode, Days) VALUES ("
                     + login + ", 'x', 'N', 0, 0)",
                 "NEW.Password <> 'x'"),
        QString());
    // Earlier messages are cleared so that texts() holds only what the save shows.
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    // The trigger is dropped straight after the save so the checks below read the table as it
    // stands.
    QCOMPARE(m_folder->dropTrigger("meanwhile", "UserPrivilegeMaster"), QString());

    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // Only the admin row is left: the other workstation's row went with the refused insert it ran
    // inside.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserPrivilegeMaster").toInt(), 1);
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Adding);
    QCOMPARE(m_ui.child<QLineEdit>("txtLoginID")->text(), QStringLiteral("bina"));
}

void tst_security::privileges_viewShowsWhatIsStoredWhenAnswered_data()
{
    // Each row gives what the other workstation does to user 2's login and what the screen must
    // then show.
    QTest::addColumn<QStringList>("meanwhile"); // to Bina's login while she is asked about
    QTest::addColumn<QList<int>>("ticked"); // the tree's ticks then shown
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("days");
    const int masters = positionOf("Masters");
    const int city = positionOf("frmMasCityMaster");
    // clang-format off
    QTest::newRow("a right given")
        << QStringList { "INSERT INTO UserPrivilegeDetails VALUES ('frmMasCityMaster', 'D', 2)" }
        << QList<int> { masters, city } << "NO" << "12";
    QTest::newRow("a right taken, the login blocked, days changed")
        << QStringList { "DELETE FROM UserPrivilegeDetails WHERE UserCode = 2",
                         "UPDATE UserPrivilegeMaster SET Block = 'Y', Days = 20 WHERE UserCode = 2" }
        << QList<int> {} << "YES" << "20";
    QTest::newRow("nothing changed")
        << QStringList {} << QList<int> { masters } << "NO" << "12";
    // clang-format on
}

// Bina's login is chosen; while "Do You Want To View The Details ?" is open,
// another workstation changes it. The screen shows it as it stands when the
// question is answered, and Edit's Save keeps the change, since it was shown.
void tst_security::privileges_viewShowsWhatIsStoredWhenAnswered()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(QList<int>, ticked);
    QFETCH(QString, blocked);
    QFETCH(QString, days);
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(m_folder->addLogin(2, "Bina", "bina", { { "Masters", "D" } }, false, "b2").isEmpty());
    // Days is set to 12 so that the rows can tell the shown value from a changed one.
    QVERIFY(
        m_folder->exec("UPDATE UserPrivilegeMaster SET Days = 12 WHERE UserCode = 2").isEmpty());
    m_folder->setLoggedInUser(1, "Admin");
    security::frmUtilUserPrivileges *screen = openPrivileges();
    clickButton("cmdNew");
    // The statements run while the view question is open, after the choice but before the screen
    // reads the login.
    meanwhileAsked(meanwhile, platform::MsgAnswer::Yes);
    chooseUser("Bina");
    QCOMPARE(m_folder->messages.texts(),
        QStringList { "Privilege Already Exists To This User. Do You Want To View The Details ?" });
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Viewing);
    QCOMPARE(tickedPositions(m_ui.child<QTreeWidget>("tvwDisplay")), ticked);
    QCOMPARE(m_ui.child<QComboBox>("cboBlocked")->currentText(), blocked);
    QCOMPARE(m_ui.child<QLineEdit>("txtDays")->text(), days);
    // The rights as stored when the answer was given; the Edit save must write exactly these.
    const QList<RightRow> shownRights = rowsOf(2);

    // Edit, the allowance typed anew, Save: the login as shown, the days typed.
    clickButton("cmdEdit");
    // The days box is clicked, selected and typed into with keys so that the screen's own edit
    // handling runs, not a plain setText.
    auto *allowance = m_ui.child<QLineEdit>("txtDays");
    QTest::mouseClick(allowance, Qt::LeftButton);
    allowance->selectAll();
    keyboard::type(allowance, "30");
    m_folder->messages.clear();
    clickButton("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList { "Record Updated" });
    QCOMPARE(rowsOf(2), shownRights);
    // Block comes from what was shown, Days from what was typed: a login blocked meanwhile saves
    // Y:30.
    QCOMPARE(
        m_folder->scalar("SELECT Block || ':' || Days FROM UserPrivilegeMaster WHERE UserCode = 2")
            .toString(),
        QString(blocked == "YES" ? "Y:30" : "N:30"));
}

void tst_security::guard_keepsAnAdministrator_data()
{
    // Logins are separated by spaces and each is written code:flags, for example "1:TONE 2:TN".
    QTest::addColumn<QString>("setup"); // per login: code:flags (see guardRights)
    QTest::addColumn<QString>("change"); // add, edit, delete or copy
    QTest::addColumn<int>("user"); // the login changed (the copy's target)
    // For add and edit these are the guardRights flags of the saved login; for copy it is the code
    // of the login copied from.
    QTest::addColumn<QString>("flags"); // what an add or edit saves; the copy's source code
    QTest::addColumn<QString>("refusal");
    const QString A = security::kNoUtilityPrivilege;
    const QString B = security::kAllUsersBlocked;
    const QString C = security::kLastHolderCannotLose;
    // clang-format off
    QTest::newRow("first login blocked")          << ""              << "add"    << 1 << "TONEB" << B;
    QTest::newRow("first login without Edit")     << ""              << "add"    << 1 << "TON"   << A;
    QTest::newRow("first login administrator")    << ""              << "add"    << 1 << "TONE"  << "";
    // Worked example: login 1 keeps only the Tools menu, and login 2 holds the privileges screen
    // with New but not Edit, so nobody could give rights afterwards and the change is refused with
    // A.
    QTest::newRow("edit: admin loses the screen") << "1:TONE 2:TN"   << "edit"   << 1 << "T"     << A;
    QTest::newRow("edit: admin loses Edit")       << "1:TONE 2:TONB" << "edit"   << 1 << "TON"   << A;
    QTest::newRow("edit: one admin of two")       << "1:TONE 2:TONE" << "edit"   << 1 << ""      << "";
    QTest::newRow("edit: another login")          << "1:TONE 2:TN"   << "edit"   << 2 << ""      << "";
    QTest::newRow("edit: gives a new admin")      << "1:TONEB 2:T"   << "edit"   << 2 << "TONE"  << "";
    QTest::newRow("block: the only admin")        << "1:TONE 2:TN"   << "edit"   << 1 << "TONEB" << B;
    QTest::newRow("block: the last unblocked")    << "1:TONE 2:TONEB" << "edit"  << 1 << "TONEB" << B;
    QTest::newRow("block: one admin of two")      << "1:TONE 2:TONE" << "edit"   << 2 << "TONEB" << "";
    QTest::newRow("delete: the only admin")       << "1:TONE 2:TN"   << "delete" << 1 << ""      << A;
    QTest::newRow("delete: another login")        << "1:TONE 2:TN"   << "delete" << 2 << ""      << "";
    // Copying login 2's rights over login 1 would take Edit from its only holder, so the copy is
    // refused with C.
    QTest::newRow("copy: one screen onto admin")  << "1:TONE 2:TN"   << "copy"   << 1 << "2"     << C;
    QTest::newRow("copy: onto one admin of two")  << "1:TONE 2:TONE 3:O" << "copy" << 1 << "3"   << "";
    QTest::newRow("copy: admin onto another")     << "1:TONE 2:TN"   << "copy"   << 2 << "1"     << "";
    // clang-format on
}

// The guard looks at the logins as the change leaves them, inside the
// change's transaction, and a refused change leaves every row as it was.
void tst_security::guard_keepsAnAdministrator()
{
    QFETCH(QString, setup);
    QFETCH(QString, change);
    QFETCH(int, user);
    QFETCH(QString, flags);
    QFETCH(QString, refusal);
    // Each login is split at its colon: section 0 is the code and section 1 the flags, and a B
    // among the flags makes the login blocked.
    for (const QString &login : setup.split(' ', Qt::SkipEmptyParts)) {
        const int code = login.section(':', 0, 0).toInt();
        const QString rights = login.section(':', 1);
        QVERIFY(m_folder
                    ->addLogin(code, QString("User%1").arg(code), QString("u%1").arg(code),
                        guardRights(rights), rights.contains('B'))
                    .isEmpty());
    }
    if (change == "add")
        QVERIFY(addUser(user, QString("User%1").arg(user)).isEmpty());
    // The snapshot is taken before the change so a refused change can be shown to have written
    // nothing.
    const QStringList before = loginsAndRights();

    QSqlDatabase db = common::gobjConnection();
    QString lockOut;
    common::DbResult result = common::DbResult::ok();
    if (change == "add" || change == "edit") {
        // The hash is a placeholder because the guard looks only at blocking and rights, never at
        // the password.
        security::LoginRecord record;
        record.userCode = user;
        record.loginId = QString("u%1").arg(user);
        record.passwordHash = QStringLiteral("-");
        record.block = flags.contains('B') ? QStringLiteral("Y") : QStringLiteral("N");
        QList<RightRow> rows;
        // Each letter becomes its own row: "TONE" gives ToolsMenu D and frmUtilUserPrivileges D, N
        // and E, four rows.
        for (const auto &right : guardRights(flags))
            for (QChar letter : right.second)
                rows.append({ right.first, QString(letter) });
        common::DbResult readError;
        // The login as a screen would have shown it is read first and handed to SaveLogin as what
        // the save replaces.
        const auto shown = security::ReadShownLogin(db, user, &readError);
        QVERIFY2(shown, qPrintable(readError.error()));
        result = security::SaveLogin(db, record, rows, change == "edit", *shown, &lockOut);
    } else if (change == "copy") {
        common::DbResult readError;
        const auto shown = security::ReadShownRights(db, user, &readError);
        QVERIFY2(shown, qPrintable(readError.error()));
        // The source code travels in flags as text, so "2" copies login 2's rights onto user.
        result = security::CopyRights(db, flags.toInt(), user, *shown, &lockOut);
    } else {
        // No screen deletes a login (a user with one cannot be deleted); the
        // guard judges the logins a delete would leave all the same.
        common::Transaction transaction(db);
        QSqlQuery remove(db);
        for (const char *sql : { "DELETE FROM UserPrivilegeDetails WHERE UserCode = ?",
                 "DELETE FROM UserPrivilegeMaster WHERE UserCode = ?" }) {
            remove.prepare(sql);
            remove.addBindValue(user);
            QVERIFY(remove.exec());
        }
        QString error;
        const std::optional<bool> kept = security::AdministratorRemains(db, &error);
        QVERIFY2(kept.has_value(), qPrintable(error));
        if (*kept) {
            result = transaction.commit();
        } else {
            lockOut = security::kNoUtilityPrivilege;
            result = common::DbResult::failure(lockOut);
        }
    }
    // lockOut carries the refusal's text, so an empty expectation also requires that nothing was
    // refused.
    QCOMPARE(lockOut, refusal);
    if (refusal.isEmpty()) {
        QVERIFY2(result, qPrintable(result.error()));
    } else {
        QVERIFY(!result);
        QCOMPARE(loginsAndRights(), before);
    }
}

// The only full administrator edits himself while another login holds the
// Utilities menu and New alone: neither losing the privileges screen nor
// blocking himself gets through, and his rows stay as they were.
void tst_security::guard_refusesTheLastAdministratorsEditOnScreen()
{
    // The other login holds the Tools menu and the privileges screen's New but not its Edit, so
    // the admin is the only login that can give rights.
    QVERIFY(m_folder
                ->addLogin(
                    2, "Bina", "bina", { { "ToolsMenu", "D" }, { "frmUtilUserPrivileges", "N" } })
                .isEmpty());
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    const QStringList before = loginsAndRights();
    security::frmUtilUserPrivileges *screen = openPrivileges();
    m_ui.click("cmdNew");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    chooseUser("Admin");
    m_ui.click("cmdEdit");
    auto *tree = m_ui.child<QTreeWidget>("tvwDisplay");
    // Unticking the privileges screen also clears its New and Edit nodes beneath it; the save is
    // refused, the screen stays in Editing and no row changes.
    tick(tree, positionOf("frmUtilUserPrivileges"), false);
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(security::kNoUtilityPrivilege));
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Editing);
    QCOMPARE(loginsAndRights(), before);

    // With the screen ticked again, only blocking is tried, and it is refused because no unblocked
    // login would be left to give rights.
    tick(tree, positionOf("frmUtilUserPrivileges"));
    m_ui.pick("cboBlocked", "YES");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(security::kAllUsersBlocked));
    QCOMPARE(loginsAndRights(), before);

    m_ui.pick("cboBlocked", "NO");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
}

// ---- Copying rights ---------------------------------------------------------------------------

void tst_security::copy_rightsBetweenUsers()
{
    // Users 1 to 3 get logins and user 4 gets only a user row; the admin is signed in.
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(m_folder->addLogin(2, "Bina", "bina", { { "frmMasCityMaster", "DN" } }, false, "b")
                .isEmpty());
    QVERIFY(m_folder->addLogin(3, "Chitra", "chitra", {}, false, "c").isEmpty());
    QVERIFY(addUser(4, "Dev").isEmpty());
    m_folder->setLoggedInUser(1, "Admin");
    // The target's hash is kept to show that copying rights leaves its password as it was.
    const QString chitraHash
        = m_folder->scalar("SELECT Password FROM UserPrivilegeMaster WHERE UserCode = 3")
              .toString();
    security::frmUtilUserPrivileges *screen = openPrivileges();
    auto *from = m_ui.child<QComboBox>("dbcFromUser");
    auto *to = m_ui.child<QComboBox>("dbcToUser");
    // The From list holds a blank entry and the three logins; user 4 has no login and is not
    // offered.
    QCOMPARE(from->count(), 4); // the blank and the three logins; Dev has none
    QCOMPARE(from->findText("Dev"), -1);

    // Leaving the From list while To is blank takes the chosen user out of To.
    m_ui.pick("dbcFromUser", "Bina");
    leave("dbcFromUser");
    QCOMPARE(to->findText("Bina"), -1);
    QCOMPARE(to->count(), 3);

    m_ui.pick("dbcToUser", "Chitra");
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Privilege Copied"));
    // After the copy the target holds exactly the source's two rows, and both lists return to
    // blank with the screen Idle.
    QCOMPARE(rowsOf(3), rowsOf(2));
    QCOMPARE(rowsOf(3).size(), 2);
    QCOMPARE(
        m_folder->scalar("SELECT Password FROM UserPrivilegeMaster WHERE UserCode = 3").toString(),
        chitraHash);
    QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Idle);
    QVERIFY(listTextIsBlank(from) && listTextIsBlank(to));

    // Replacing asks; No changes nothing, Yes leaves exactly the source's rows.
    m_ui.pick("dbcFromUser", "Admin");
    m_ui.pick("dbcToUser", "Bina");
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Privilege Already Exists For Bina.Do You Want To Replace The Existing "
                       "Privilege ?"));
    // Answering No keeps the target's two rows and leaves the From choice in place, so the copy
    // can be asked again straight away.
    QCOMPARE(rowsOf(2).size(), 2);
    QCOMPARE(from->currentText(), QStringLiteral("Admin"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Privilege Copied"));
    QCOMPARE(rowsOf(2), rowsOf(1));
}

void tst_security::copy_refusals()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(m_folder->addLogin(2, "Bina", "bina", {}, false, "b").isEmpty());
    QVERIFY(
        m_folder->addLogin(3, "Chitra", "chitra", { { "Masters", "D" } }, false, "c").isEmpty());
    m_folder->setLoggedInUser(1, "Admin");
    openPrivileges();

    // The refusals come in order: no From user, then no To user, then a From user that has no
    // rights to copy.
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select 'From User'"));
    m_ui.pick("dbcFromUser", "Bina");
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select 'To User'"));
    m_ui.pick("dbcToUser", "Chitra");
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("No Privilege Exists For Bina"));

    // The only holder of the privileges screen's New right keeps his rights.
    m_ui.pick("dbcFromUser", "Chitra");
    m_ui.pick("dbcToUser", "Admin");
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(security::kLastHolderCannotLose));
    QCOMPARE(rowsOf(1).size(), 8);

    // Nobody holds New any more; the copier still holds Edit, which the copy needs.
    QVERIFY(m_folder->exec("DELETE FROM UserPrivilegeDetails WHERE ButtonName = 'N'").isEmpty());
    m_ui.pick("dbcToUser", "Bina");
    m_ui.click("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(security::kNoPrivilegeToTransfer));
    QVERIFY(rowsOf(2).isEmpty());
}

// Copying rights gives them: without the Edit right of the privileges
// screen the copy area stays shut and the copy itself is refused.
void tst_security::copy_needsTheEditRight()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    // The second login can open the privileges screen but lacks its Edit right.
    QVERIFY(m_folder
                ->addLogin(
                    2, "Bina", "bina", { { "ToolsMenu", "D" }, { "frmUtilUserPrivileges", "D" } })
                .isEmpty());
    m_folder->setLoggedInUser(2, "Bina");
    security::frmUtilUserPrivileges *screen = openPrivileges();
    QVERIFY(!m_ui.enabled("Frame4"));
    m_ui.pick("dbcFromUser", "Admin");
    m_ui.pick("dbcToUser", "Bina");
    // The copy is called directly because the shut Frame4 would stop a click; the refusal must
    // come from the copy itself, and the target's rights stay as they were.
    screen->cmdTransfer_Click();
    QCOMPARE(m_folder->messages.texts(), QStringList { common::gstrPrivilegeMessage });
    QCOMPARE(
        rowsOf(2), (QList<RightRow> { { "ToolsMenu", "D" }, { "frmUtilUserPrivileges", "D" } }));
    m_ui.click("cmdCancel");
    QVERIFY(!m_ui.enabled("Frame4"));

    // The screen is opened again with the admin signed in, to show that Frame4 opens for a login
    // that holds Edit.
    screenkit::UnloadAllForms();
    m_folder->setLoggedInUser(1, "Admin");
    openPrivileges();
    QVERIFY(m_ui.enabled("Frame4"));
}

void tst_security::copy_replacesOnlyTheRightsAskedAbout_data()
{
    // Each entry of refusedWith is written form:letter and listed in sorted order.
    QTest::addColumn<QStringList>("meanwhile"); // while the copy asks to replace Chitra's rights
    QTest::addColumn<QStringList>("refusedWith"); // Chitra's rights after a refusal; none: copied
    // clang-format off
    QTest::newRow("a right given to Chitra")
        << QStringList { "INSERT INTO UserPrivilegeDetails VALUES ('frmMasCityMaster', 'D', 3)" }
        << QStringList { "Masters:D", "frmMasCityMaster:D", "frmMasStateMaster:D" };
    QTest::newRow("a right taken from Chitra")
        << QStringList { "DELETE FROM UserPrivilegeDetails WHERE UserCode = 3 "
                         "AND FormName = 'frmMasStateMaster'" }
        << QStringList { "Masters:D" };
    QTest::newRow("a right given to Bina, the one copied from")
        << QStringList { "INSERT INTO UserPrivilegeDetails VALUES ('frmMasCityMaster', 'D', 2)" }
        << QStringList {};
    QTest::newRow("nothing changed") << QStringList {} << QStringList {};
    // clang-format on
}

// Bina's rights are copied to Chitra, who holds rights of her own; while
// "Privilege Already Exists For Chitra..." is open, another workstation
// changes rights. What the clerk agreed to replace is what Chitra held when
// asked: a change to it refuses the copy, in words, and nothing is written.
void tst_security::copy_replacesOnlyTheRightsAskedAbout()
{
    // A change made meanwhile to the source's rights does not refuse the copy; a change to the
    // target's rights refuses it, because those are what the clerk agreed to replace.
    QFETCH(QStringList, meanwhile);
    QFETCH(QStringList, refusedWith);
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(m_folder->addLogin(2, "Bina", "bina", { { "Masters", "D" } }, false, "b").isEmpty());
    QVERIFY(m_folder
                ->addLogin(3, "Chitra", "chitra",
                    { { "Masters", "D" }, { "frmMasStateMaster", "D" } }, false, "c")
                .isEmpty());
    m_folder->setLoggedInUser(1, "Admin");
    security::frmUtilUserPrivileges *screen = openPrivileges();
    m_ui.pick("dbcFromUser", "Bina");
    m_ui.pick("dbcToUser", "Chitra");
    meanwhileAsked(meanwhile, platform::MsgAnswer::Yes);
    clickButton("cmdTransfer");

    // The question text shows the form the screen uses, with no space after the full stop.
    const QString asked
        = "Privilege Already Exists For Chitra.Do You Want To Replace The Existing Privilege ?";
    if (refusedWith.isEmpty()) {
        QCOMPARE(m_folder->messages.texts(), (QStringList { asked, "Privilege Copied" }));
        QCOMPARE(rowsOf(3), rowsOf(2));
        QCOMPARE(screen->state(), security::frmUtilUserPrivileges::State::Idle);
        return;
    }
    QCOMPARE(m_folder->messages.texts(),
        (QStringList { asked,
            "The rights of the 'To User' were changed on another workstation since they were "
            "shown. Nothing is saved; view them again." }));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Exclamation);
    // Chitra's rights as the other workstation left them.
    QStringList chitra;
    for (const RightRow &row : sorted(rowsOf(3)))
        chitra.append(row.formName + ":" + row.letter);
    QCOMPARE(chitra, refusedWith);
    // The choices stay; asked again, the copy replaces what is asked about now.
    QCOMPARE(m_ui.child<QComboBox>("dbcToUser")->currentText(), QStringLiteral("Chitra"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    clickButton("cmdTransfer");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Privilege Copied"));
    QCOMPARE(rowsOf(3), rowsOf(2));
}

// ---- The user master
// ------------------------------------------------------------------------------

void tst_security::userMaster_addEditDelete()
{
    // The grid starts with two users: the admin and the user with no login.
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kAdminRights).isEmpty());
    QVERIFY(addUser(2, "Alpha").isEmpty());
    auto *screen = qobject_cast<screenkit::MasterScreen *>(openScreen("frmUtilUserMaster"));
    QVERIFY(screen);
    m_ui.setScreen(screen);
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    QCOMPARE(grid->model()->rowCount(), 2);

    m_ui.click("cmdNew");
    m_ui.type("txtName", "alpha");
    m_ui.click("cmdSave");
    // The duplicate check ignores case, so "alpha" matches the stored Alpha.
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("User Name Already Exists"));
    // Letters only, and the apostrophe of a person's name (D'Souza).
    m_ui.type("txtName", "Gr4aphic'");
    // The digit is dropped as it is typed, and the apostrophe is kept.
    QCOMPARE(m_ui.child<QLineEdit>("txtName")->text(), QStringLiteral("Graphic'"));
    // The saved name loses its leading and trailing spaces but keeps the two spaces inside; the
    // new user gets code 3 and is stamped 1.
    m_ui.type("txtName", "  Graphic  A. ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(m_folder
                 ->scalar("SELECT UserName || '|' || UserCode || '|' || EntryUserCode "
                          "FROM UserMaster WHERE UserCode = 3")
                 .toString(),
        QStringLiteral("Graphic  A.|3|1"));

    // The search matches the text anywhere in the name, so "ph" finds the names holding it and not
    // Admin.
    m_ui.type("txtSearchUserName", "ph");
    QCOMPARE(grid->model()->rowCount(), 2); // Alpha and Graphic, not Admin
    m_ui.type("txtSearchUserName", "");

    // Rename Alpha in other letter case; the creator's stamp stays.
    const int alphaRow = [&] {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, 0).data().toString() == "Alpha")
                return r;
        return -1;
    }();
    QVERIFY(alphaRow >= 0);
    // The Yes is queued before the click because choosing a grid row raises a question; events are
    // processed three times so the queued handlers run before the state is read.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
        grid->visualRect(grid->model()->index(alphaRow, 0)).center());
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    QCOMPARE(screen->state(), screenkit::MasterState::Selected);
    m_ui.click("cmdEdit");
    // The same name in other capitals is accepted as a rename of the same user, and the creator's
    // stamp 0 stays.
    m_ui.type("txtName", "ALPHA");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(
        m_folder
            ->scalar("SELECT UserName || '|' || EntryUserCode FROM UserMaster WHERE UserCode = 2")
            .toString(),
        QStringLiteral("ALPHA|0"));

    // A user with a login cannot be deleted; one without can.
    const auto pickAndDelete = [&](const QString &name) {
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            if (grid->model()->index(r, 0).data().toString() != name)
                continue;
            m_folder->messages.answerNext(platform::MsgAnswer::Yes);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                grid->visualRect(grid->model()->index(r, 0)).center());
            for (int i = 0; i < 3; ++i)
                QApplication::processEvents();
            m_folder->messages.answerNext(platform::MsgAnswer::Yes);
            m_ui.click("cmdDelete");
            return;
        }
        QFAIL("row not found");
    };
    pickAndDelete("Admin");
    // The admin has a login, so the delete is refused and the user stays; Cancel then clears the
    // selection before the next row is chosen.
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 1").toInt(), 1);
    m_ui.click("cmdCancel");
    pickAndDelete("ALPHA");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Deleted"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 2").toInt(), 0);
    QCOMPARE(screen->state(), screenkit::MasterState::Idle);
}

// ---- Backup and restore
// ------------------------------------------------------------------------------

restore::frmUtilBackupRestore *tst_security::openBackup()
{
    // The host area is sized and shown, and set as main window host, before the screen opens, so
    // the screen opens inside it and its heartbeat calls are recorded.
    m_host = std::make_unique<RecordingHost>();
    m_host->area.resize(1000, 800);
    m_host->area.show();
    screenkit::SetMainWindowHost(m_host.get());
    auto *screen
        = qobject_cast<restore::frmUtilBackupRestore *>(openScreen("frmUtilBackupRestore"));
    m_ui.setScreen(screen);
    return screen;
}

namespace {

// A copy of a database file (or, from nothing, a new one) with statements
// run on it; the engine's message on a failure.
QString changedCopy(const QString &from, const QString &to, const QStringList &statements)
{
    // With an empty from, the file is created from nothing; a failed copy is reported without
    // opening anything.
    if (!from.isEmpty() && !QFile::copy(from, to))
        return QStringLiteral("cannot copy to ") + to;
    QString error;
    {
        // The connection and query are confined to this block so both are destroyed before
        // removeDatabase, which Qt warns about while a connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "changedCopy");
        db.setDatabaseName(to);
        if (!db.open())
            error = db.lastError().text();
        QSqlQuery query(db);
        // Statements stop at the first failure, whose error is reported with its SQL; a failed
        // open makes every statement be skipped.
        for (const QString &sql : statements)
            if (error.isEmpty() && !query.exec(sql))
                error = query.lastError().text() + " " + sql;
        query.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase("changedCopy");
    return error;
}

// A copy of the folder's main database with statements run on it, as a
// backup the restore takes: a changed copy of the file, or on the server a
// dump of a changed copy of the database.
QString changedBackup(
    const TestProgramFolder &folder, const QString &to, const QStringList &statements)
{
    // The statements run on a copy and never on the main database, so the test's live data stays
    // as it was.
    return TestProgramFolder::onServer() ? folder.dumpChangedCopy(to, statements)
                                         : changedCopy(folder.path("Scorelens.db"), to, statements);
}

// A file of the folder named as the engine's backups are: a copy of the
// SQLite file, or on the server a dump.
QString backupPath(const TestProgramFolder &folder, const QString &name)
{
    // For example, "copy1" becomes copy1 followed by the engine's backup suffix, inside the
    // folder.
    return folder.path(name + restore::BackupSuffix());
}

// Whether a file is a whole backup of the main database: a sound database
// file, or a dump that pg_restore lists with every shipped table.
bool isBackup(const QString &path)
{
    return TestProgramFolder::onServer() ? restore::server::isRestorableDump(path)
                                         : restore::IsScorelensDatabase(path);
}

// What the backup screen names as the main database.
QString mainDatabaseText(const TestProgramFolder &folder)
{
    // On SQLite the box shows the main file's path with native separators.
    if (!TestProgramFolder::onServer())
        return QDir::toNativeSeparators(folder.path("Scorelens.db"));
    common::ServerSettings server;
    QString error;
    // A failure to read the settings is ignored, and the text comes from whatever settings were
    // read.
    common::readServerSettings(folder.path(), &server, &error);
    return server.describe();
}

bool mainConnectionWorks()
{
    QSqlQuery query(common::gobjConnection());
    return common::gobjConnection().isOpen() && query.exec("SELECT count(*) FROM MRCODE")
        && query.next();
}

QStringList gridRow(QTableWidget *grid, int row)
{
    // A cell with no item is read as an empty string so that rows stay the same length.
    QStringList out;
    for (int c = 0; c < grid->columnCount(); ++c)
        out << (grid->item(row, c) ? grid->item(row, c)->text() : QString());
    return out;
}

} // namespace

void tst_security::backup_writesCopyAndLog()
{
    // A log with no entries shows one empty row; the source box shows the main database, cannot be
    // typed into, and its browse button is shut.
    restore::frmUtilBackupRestore *screen = openBackup();
    QVERIFY(screen);
    auto *log = m_ui.child<QTableWidget>("msgDetails");
    QVERIFY(!screen->isLogShown());
    QCOMPARE(log->rowCount(), 1); // only the empty row
    QCOMPARE(m_ui.child<QLineEdit>("txtSourcePath")->text(), mainDatabaseText(*m_folder));
    QVERIFY(m_ui.child<QLineEdit>("txtSourcePath")->isReadOnly());
    QVERIFY(!m_ui.enabled("cmdSourcePath"));

    // A marker user is written before the copy so that the backup holds something made by this
    // test.
    QVERIFY(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Marker')")
                .isEmpty());
    const QString target = backupPath(*m_folder, "copy1");
    m_dialogs.answers.enqueue(target);
    m_ui.click("cmdDestPath");
    QCOMPARE(m_ui.child<QLineEdit>("txtDestinationPath")->text(), QDir::toNativeSeparators(target));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    QVERIFY(isBackup(target));
    // The host records two heartbeat calls around the backup, false and then true, and the main
    // connection works afterwards.
    QCOMPARE(m_host->heartbeat, (QList<bool> { false, true }));
    QVERIFY(mainConnectionWorks());

    m_ui.click("cmdDetails");
    QVERIFY(screen->isLogShown());
    QCOMPARE(m_ui.child<QPushButton>("cmdDetails")->text(), QStringLiteral("Cancel"));
    QCOMPARE(log->rowCount(), 2);
    // The log shows code 1, today's date as the program displays it, and the path written to.
    QCOMPARE(gridRow(log, 0),
        QStringList(
            { "1", common::DisplayDate(QDate::currentDate()), QDir::toNativeSeparators(target) }));
    QCOMPARE(log->horizontalHeaderItem(2)->text(), QStringLiteral("Destination Path"));

    // The restore log is its own, with its own codes.
    m_ui.child<QRadioButton>("optRecovery")->click();
    QCOMPARE(log->rowCount(), 1);
    QCOMPARE(log->horizontalHeaderItem(2)->text(), QStringLiteral("Source Path"));
    QCOMPARE(m_ui.child<QPushButton>("cmdBackup")->text(), QStringLiteral("  Re Store"));
    m_ui.click("cmdCancel");
    QVERIFY(!screen->isRestoreMode());
    QVERIFY(screen->isLogShown());
    QCOMPARE(log->rowCount(), 2);

    // A second backup gets the next code; a path is free text, typed with its
    // apostrophe.
    const QString second = backupPath(*m_folder, "St Mary's copy2");
    // The destination is free text: the apostrophe is kept as typed, and the second backup is
    // logged with code 2 in the second row, ahead of the empty row.
    m_ui.type("txtDestinationPath", second);
    QCOMPARE(m_ui.child<QLineEdit>("txtDestinationPath")->text(), second);
    m_ui.click("cmdBackup");
    QVERIFY(isBackup(second));
    QCOMPARE(log->rowCount(), 3);
    QCOMPARE(log->item(1, 0)->text(), QStringLiteral("2"));
    m_ui.click("cmdDetails");
    QVERIFY(!screen->isLogShown());

    // A cancelled dialog empties the box.
    m_ui.click("cmdDestPath");
    QVERIFY(m_ui.child<QLineEdit>("txtDestinationPath")->text().isEmpty());
}

void tst_security::backup_existingDestination()
{
    openBackup();
    const QString target = backupPath(*m_folder, "old");
    {
        // The destination already exists with known bytes, so any write to it would show.
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old contents");
    }
    const auto contents = [&] {
        QFile file(target);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    };
    m_ui.type("txtDestinationPath", target);

    // Cancel to the question about the existing file writes nothing and opens no dialog.
    m_folder->messages.answerNext(platform::MsgAnswer::Cancel);
    m_ui.click("cmdBackup");
    QCOMPARE(contents(), QByteArray("old contents"));
    QCOMPARE(m_dialogs.asked, 0);

    // No opens the file dialog, whose empty answer clears the box; no heartbeat call is recorded.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdBackup");
    QCOMPARE(m_dialogs.asked, 1);
    QVERIFY(m_ui.child<QLineEdit>("txtDestinationPath")->text().isEmpty());
    QVERIFY(m_host->heartbeat.isEmpty());

    m_ui.type("txtDestinationPath", target);
    // Yes then Cancel to the last warning still leaves the file untouched, although the host
    // records the same false, true pair.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::Cancel);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Old Database Will Be Lost"));
    QCOMPARE(contents(), QByteArray("old contents"));
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_host->heartbeat, (QList<bool> { false, true }));

    // Yes then OK writes the backup over the old file, and the log gains its first entry.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    QVERIFY(isBackup(target));
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 2);

    // A copy that cannot be written reports it and leaves the program working.
    m_ui.type("txtDestinationPath", backupPath(*m_folder, "no/such/folder/x"));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_host->heartbeat.last(), true);
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 2);
}

void tst_security::backup_refusedPaths_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("empty")        << "   "              << "Enter Destination Path";
    QTest::newRow("capitals")     << "<dir>/b<SUFFIX>"   << "Give File Name With <suffix> As Its Suffix";
    // A name that continues after the suffix is refused, so the name has to end with the suffix
    // exactly.
    QTest::newRow("longer")       << "<dir>/b<suffix>x"  << "Give File Name With <suffix> As Its Suffix";
    QTest::newRow("same as main") << "<dir>/Scorelens.db" << "Source And Destination Paths Should Not Be Same";
    QTest::newRow("main, dotted") << "<dir>/./Scorelens.db" << "Source And Destination Paths Should Not Be Same";
    QTest::newRow("main, relative") << "./Scorelens.db"  << "Source And Destination Paths Should Not Be Same";
    // link.db is a link to the main file made by the test, so the refusal has to see through it.
    QTest::newRow("main, by a link") << "<dir>/link.db"  << "Source And Destination Paths Should Not Be Same";
    // clang-format on
}

void tst_security::backup_refusedPaths()
{
    QFETCH(QString, destination);
    QFETCH(QString, message);
    // Every row tagged main names the main file, which on a server is no file, so those rows are
    // skipped there.
    if (TestProgramFolder::onServer() && QByteArray(QTest::currentDataTag()).contains("main"))
        QSKIP("The main database on a server is no file a backup could overwrite.");
    openBackup();
    const QString suffix = restore::BackupSuffix();
    destination.replace("<dir>/", QDir::toNativeSeparators(m_folder->path() + "/"));
    destination.replace("<SUFFIX>", suffix.toUpper()).replace("<suffix>", suffix);
    message.replace("<suffix>", suffix);
    // The working folder is moved into the program folder so "./" names the main file; the scope
    // guard moves it back even when a check fails.
    QVERIFY(QFile::link(m_folder->path("Scorelens.db"), m_folder->path("link.db")));
    const QString before = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    // The main file's bytes are read before the click so that the file can be shown byte for byte
    // unchanged afterwards.
    const QByteArray live = [this] {
        QFile file(m_folder->path("Scorelens.db"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    m_ui.child<QLineEdit>("txtDestinationPath")->setText(destination);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.texts(), QStringList { message });
    // No heartbeat call means the refusal came before the main connection was touched.
    QVERIFY(m_host->heartbeat.isEmpty());
    QVERIFY(mainConnectionWorks());
    if (TestProgramFolder::onServer())
        return;
    QFile file(m_folder->path("Scorelens.db"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), live);
}

void tst_security::backup_failedCopy_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("badName");
    // A folder that does not exist fails while copying; 260 characters before the suffix fail as
    // an invalid name.
    QTest::newRow("missing folder") << "no/such/folder/x<suffix>" << false;
    QTest::newRow("name too long") << QString(260, QLatin1Char('n')) + "<suffix>" << true;
}

// The copy fails after the main connection was closed: the user is told
// why, nothing is logged and the program works on as before.
void tst_security::backup_waitsForAWriterInsteadOfCopyingHalfAWrite()
{
    // A second connection holds an exclusive transaction with an insert not yet committed, as
    // another workstation in the middle of a write would.
    if (TestProgramFolder::onServer())
        QSKIP("Copies the SQLite file under its lock; pg_dump reads one snapshot.");
    const QString live = m_folder->path("Scorelens.db");
    const QString copy = m_folder->path("copy.db");
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", "other-workstation");
        writer.setDatabaseName(live);
        QVERIFY(writer.open());
        QSqlQuery write(writer);
        QVERIFY(write.exec("BEGIN EXCLUSIVE"));
        QVERIFY(write.exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (9, 'Half')"));

        // The copy, given 50 as its last argument, is refused while the write is open, reports an
        // error and leaves no copy behind.
        const common::DbResult refused = restore::CopyWholeFile(live, copy, 50);
        QVERIFY(!refused);
        QVERIFY(!refused.error().isEmpty());
        QVERIFY(!QFile::exists(copy));

        QVERIFY(write.exec("COMMIT"));
        writer.close();
    }
    QSqlDatabase::removeDatabase("other-workstation");
    // Once the write is committed the same copy succeeds and gives a database the program accepts.
    QVERIFY(restore::CopyWholeFile(live, copy, 50));
    QVERIFY(restore::IsScorelensDatabase(copy));
    // Other files are copied as they are.
    const QString text = m_folder->path("notes.txt");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a database");
    file.close();
    // A file that is not a database is copied as it is, with the default last argument.
    QVERIFY(restore::CopyWholeFile(text, m_folder->path("notes-copy.txt")));
}

// On a server: without the client programs, or when pg_dump fails, the
// user is told why (pg_dump's own words), no file is left and nothing is
// logged.
void tst_security::backup_onServer_failuresLeaveNoDump()
{
    // Only a server backup runs the client programs, so the test is skipped on SQLite.
    if (!TestProgramFolder::onServer())
        QSKIP("pg_dump writes the backups of a database on a server only.");
    openBackup();
    const QString target = backupPath(*m_folder, "failed");
    const auto noFileLeft = [this] {
        for (const QString &file : QDir(m_folder->path()).entryList(QDir::Files))
            if (file.startsWith("failed"))
                return false;
        return true;
    };
    {
        // PATH is pointed at the folder's Temp so no client program can be found; the scope guard
        // puts it back after the click even if a check fails.
        const QByteArray path = qgetenv("PATH");
        const auto back = qScopeGuard([&path] { qputenv("PATH", path); });
        qputenv("PATH", m_folder->path("Temp").toLocal8Bit());
        m_ui.type("txtDestinationPath", target);
        m_ui.click("cmdBackup");
    }
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QVERIFY2(m_folder->messages.lastText().contains("PostgreSQL client programs"),
        qPrintable(m_folder->messages.lastText()));
    QVERIFY(noFileLeft());

    common::ServerSettings server;
    QString error;
    // The settings are pointed at a database that does not exist and put back straight after the
    // click, before any check could end the test early.
    QVERIFY(common::readServerSettings(m_folder->path(), &server, &error));
    const QString database = server.database;
    server.database = "no_such_database_here";
    QVERIFY(common::writeServerSettings(m_folder->path(), server));
    m_ui.type("txtDestinationPath", target);
    m_ui.click("cmdBackup");
    server.database = database;
    QVERIFY(common::writeServerSettings(m_folder->path(), server));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    // The message passes on the client program's own words, which name the missing database.
    QVERIFY2(m_folder->messages.lastText().contains("no_such_database_here"),
        qPrintable(m_folder->messages.lastText()));
    QVERIFY(noFileLeft());
    QVERIFY(mainConnectionWorks());
    // Cancel reloads the log from the database, and only the empty row shows: neither failure was
    // logged.
    m_ui.click("cmdCancel"); // reloads the log
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
}

void tst_security::backup_failedCopy()
{
    QFETCH(QString, destination);
    QFETCH(bool, badName);
    openBackup();
    // The placeholder takes the real suffix, so only the folder or the length can make the copy
    // fail.
    destination.replace("<suffix>", restore::BackupSuffix());
    m_ui.type("txtDestinationPath", m_folder->path(destination));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    // Only the overlong name is told it is invalid; the missing folder gets another message.
    if (badName)
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Invalid File Name"));
    else
        QVERIFY(m_folder->messages.lastText() != QStringLiteral("Invalid File Name"));
    // Even though the copy failed, the host records the pair of heartbeat calls, and the main
    // connection is open again afterwards.
    QCOMPARE(m_host->heartbeat, (QList<bool> { false, true }));
    QVERIFY(mainConnectionWorks());
    m_ui.click("cmdCancel"); // reloads the log
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
}

void tst_security::restore_refusesBadFilesAndKeepsLiveDatabase()
{
    // In restore mode the destination box cannot be typed into; the live row written next must
    // survive every refused file.
    restore::frmUtilBackupRestore *screen = openBackup();
    m_ui.child<QRadioButton>("optRecovery")->click();
    QVERIFY(screen->isRestoreMode());
    QVERIFY(m_ui.child<QLineEdit>("txtDestinationPath")->isReadOnly());
    QVERIFY(
        m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Live')").isEmpty());

    // Not a database at all.
    const QString text = backupPath(*m_folder, "notes");
    {
        QFile file(text);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    QStringList bads { text };
    // On a server the refused files are a SQLite file and dumps of changed copies: a dropped
    // table, an added function, a trigger that deletes students, and an added view.
    if (TestProgramFolder::onServer()) {
        // A database file that is no dump, and dumps of the database changed
        // so that the screens could not work on them, or holding code the
        // server would run with the office's rights.
        bads << backupPath(*m_folder, "sqlite");
        QVERIFY(QFile::copy(m_folder->path("TempScorelens.db"), bads.last()));
        const QList<QPair<QString, QStringList>> changed = {
            { "no-table", { "DROP TABLE RankMaster CASCADE" } },
            { "function", { "CREATE FUNCTION Wipe() RETURNS integer LANGUAGE sql AS 'SELECT 1'" } },
            { "trigger",
                { "CREATE FUNCTION WipeRun() RETURNS trigger LANGUAGE plpgsql AS "
                  "$w$ BEGIN DELETE FROM StudentMaster; RETURN NEW; END $w$",
                    "CREATE TRIGGER Wipe AFTER INSERT ON MarkMaster FOR EACH ROW "
                    "EXECUTE FUNCTION WipeRun()" } },
            { "view", { "CREATE VIEW Extra AS SELECT * FROM UserPrivilegeMaster" } }
        };
        for (const auto &[name, statements] : changed) {
            bads << backupPath(*m_folder, name);
            QCOMPARE(m_folder->dumpChangedCopy(bads.last(), statements), QString());
        }
        // A dump of an unchanged copy must be restorable, so each refusal comes from its change;
        // if the dump fails, the empty path fails this check too.
        QVERIFY(restore::server::isRestorableDump([this] {
            const QString whole = backupPath(*m_folder, "whole");
            return m_folder->dumpChangedCopy(whole, {}).isEmpty() ? whole : QString();
        }()));
    } else {
        // A sound database without the marker table.
        const QString other = m_folder->path("other.db");
        QVERIFY(QFile::copy(m_folder->path("TempScorelens.db"), other));
        // A copy of the live database, damaged in its middle.
        const QString damaged = m_folder->path("damaged.db");
        QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), damaged));
        {
            QFile file(damaged);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The file is checked to be longer than 5 times 4096 bytes, so the two blocks written
            // from offset 8192 lie inside it and not at its end.
            QVERIFY(file.size() > 5 * 4096);
            file.seek(2 * 4096);
            file.write(QByteArray(2 * 4096, '\x5a'));
        }
        // Copies of the live database changed so that the screens could not work
        // on them, or would do harm as they work.
        const QList<QPair<QString, QStringList>> changed
            = { { "marker-only.db", { "CREATE TABLE MRCODE(x)" } },
                  { "no-column.db", { "ALTER TABLE StudentMaster DROP COLUMN FgName" } },
                  { "no-table.db", { "DROP TABLE RankMaster" } } };
        // A file with views or triggers of its own restores with the
        // shipped definitions (tst_restorechecks).
        bads << other << damaged;
        for (const auto &[name, statements] : changed) {
            bads << m_folder->path(name);
            // The marker-only file is built from nothing; the others start from the live file.
            const bool fresh = name == QLatin1String("marker-only.db");
            QCOMPARE(changedCopy(fresh ? QString() : m_folder->path("Scorelens.db"), bads.last(),
                         statements),
                QString());
        }
    }
    const QString critical
        = "The Source File Is Not A 'Velmora-Scorelens' Database File. Select Correct File";
    // Each file must give exactly one critical message whose first line is the fixed refusal and
    // whose next line gives the reason; no heartbeat call means the live database was never
    // closed.
    for (const QString &bad : bads) {
        m_folder->messages.clear();
        m_ui.child<QLineEdit>("txtSourcePath")->setText(bad);
        m_ui.click("cmdBackup");
        // The refusal says why, on a line of its own.
        QVERIFY2(m_folder->messages.texts().size() == 1
                && m_folder->messages.lastText().startsWith(critical + "\n"),
            qPrintable(bad + ": " + m_folder->messages.texts().join(" | ")));
        QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
        QVERIFY(m_host->heartbeat.isEmpty());
        QVERIFY(mainConnectionWorks());
    }
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Live"));

    // A path that does not exist and a suffix written in capitals each have their own refusal.
    const QString suffix = restore::BackupSuffix();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(backupPath(*m_folder, "missing"));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter Source File Path Correctly"));
    m_ui.child<QLineEdit>("txtSourcePath")->setText(m_folder->path("x" + suffix.toUpper()));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Give File Name With %1 As Its Suffix").arg(suffix));
}

void tst_security::restore_replacesLiveDatabase()
{
    // A backup the program takes holds the one current year.
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    openBackup();
    const QString saved = backupPath(*m_folder, "saved");
    QVERIFY(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Before')")
                .isEmpty());
    m_ui.type("txtDestinationPath", saved);
    m_ui.click("cmdBackup");
    QVERIFY(
        m_folder->exec("UPDATE UserMaster SET UserName = 'After' WHERE UserCode = 7").isEmpty());

    m_ui.child<QRadioButton>("optRecovery")->click();
    // The source comes through the file dialog, and the heartbeat record is cleared so that only
    // calls from the restore steps below are kept.
    m_dialogs.answers.enqueue(saved);
    m_ui.click("cmdSourcePath");
    m_host->heartbeat.clear();

    // No to the warning, then Cancel to the last question: nothing happens.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdBackup");
    QVERIFY(m_host->heartbeat.isEmpty());
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::Cancel);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("After"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);

    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Restore Completed"));
    QVERIFY(mainConnectionWorks());
    // The host records four heartbeat calls since the clear, alternating false and true, and the
    // row is back to Before.
    QCOMPARE(m_host->heartbeat, (QList<bool> { false, true, false, true }));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Before"));
    auto *log = m_ui.child<QTableWidget>("msgDetails");
    QCOMPARE(log->rowCount(), 2);
    QCOMPARE(log->item(0, 2)->text(), QDir::toNativeSeparators(saved));
    // Owner only, as every database file.
    const QFile::Permissions others
        = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    // On SQLite the restored file must not be readable or writable by the group or by others.
    if (!TestProgramFolder::onServer())
        QCOMPARE(QFile::permissions(m_folder->path("Scorelens.db")) & others, QFile::Permissions());

    // The file the restore replaced stays beside it, owner only; the next
    // restore keeps the file as it then is in its place. On the server it is
    // a dump of the database as it was.
    const QString kept
        = m_folder->path(TestProgramFolder::onServer() ? "Scorelens.before-restore.dump"
                                                       : "Scorelens.before-restore.db");
    // Reads user 7's name from the kept copy, or empty when it does not exist; the server reads
    // the dump's data lines, and SQLite opens a named connection that is released before
    // removeDatabase.
    const auto keptName = [&kept] {
        QString name;
        if (!QFileInfo::exists(kept))
            return name;
        if (TestProgramFolder::onServer()) {
            // The user's row as the dump's data holds it: "7<tab>name...".
            QProcess dump;
            dump.start(common::server::clientProgram("pg_restore"),
                { "--data-only", "--table=usermaster", "--file=-", kept });
            dump.waitForFinished(-1);
            for (const QByteArray &line : dump.readAllStandardOutput().split('\n'))
                if (line.startsWith("7\t"))
                    name = QString::fromUtf8(line.split('\t').value(1));
            return name;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kept");
        db.setDatabaseName(kept);
        if (db.open()) {
            QSqlQuery query("SELECT UserName FROM UserMaster WHERE UserCode = 7", db);
            name = query.next() ? query.value(0).toString() : QString();
        }
        // The query has already left its scope, and the handle is released here, so the connection
        // is no longer in use when it is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase("kept");
        return name;
    };
    // The kept copy holds the database as it stood before this restore, After, with the same
    // owner-only rights.
    QCOMPARE(keptName(), QStringLiteral("After"));
    QCOMPARE(QFile::permissions(kept) & others, QFile::Permissions());
    QVERIFY(
        m_folder->exec("UPDATE UserMaster SET UserName = 'Again' WHERE UserCode = 7").isEmpty());
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Restore Completed"));
    // A second restore replaces the kept copy with the state just before it, so it now holds Again
    // while the live row is Before again.
    QCOMPARE(keptName(), QStringLiteral("Again"));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Before"));
}

// A backup taken with an earlier build comes back brought up to date, with
// every row it holds; the chosen file itself is never written.
void tst_security::restore_bringsAnEarlierBuildsBackupUpToDate()
{
    if (TestProgramFolder::onServer())
        QSKIP("An earlier build's file is a SQLite file.");
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    openBackup();
    const QString earlier = m_folder->path("earlier.db");
    QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), earlier));
    // The copy is turned into an earlier build's file, and a row added to it must come back
    // through the restore.
    QCOMPARE(makeEarlierBuildFile(earlier), QString());
    QCOMPARE(runStatements(
                 earlier, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Earlier')" }),
        QString());
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The chosen file's bytes are read beforehand to show that the restore never writes to it.
    const QByteArray chosen = contents(earlier);

    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(earlier);
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Restore Completed"));
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Earlier"));
    // Its running copies' rows say nothing about the copies running now:
    // neither the screen it had registered nor its presence rows are kept.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 0);
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = ''").toInt(), 0);
    QVERIFY(restore::IsScorelensDatabase(m_folder->path("Scorelens.db")));
    QCOMPARE(contents(earlier), chosen);
}

// On a server the dump loads in one transaction: when it cannot (another
// workstation in the middle of reading a table it replaces), the database
// is as it was, the user is told so and nothing is logged.
void tst_security::restore_onServer_failureLeavesDatabaseAsItWas()
{
    if (!TestProgramFolder::onServer())
        QSKIP("pg_restore loads the backups of a database on a server only.");
    // The backup is a dump holding user 7, while the live database gains user 8.
    openBackup();
    const QString saved = backupPath(*m_folder, "saved");
    QCOMPARE(m_folder->dumpChangedCopy(
                 saved, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')" }),
        QString());
    QVERIFY(
        m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')").isEmpty());
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(saved);
    QCOMPARE(m_folder->openOtherConnection("reader"), QString());
    {
        // The reader's open transaction on UserMaster stays open through the restore click, and is
        // rolled back only afterwards.
        QSqlDatabase reader = QSqlDatabase::database("reader", false);
        QVERIFY(reader.transaction());
        QSqlQuery read(reader);
        QVERIFY(read.exec("SELECT count(*) FROM UserMaster") && read.next());
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        m_folder->messages.answerNext(platform::MsgAnswer::OK);
        m_ui.click("cmdBackup");
        read.finish();
        QVERIFY(reader.rollback());
    }
    common::closeDatabase("reader");
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    // The message must open with the sentence saying the database was not restored; user 8 stays
    // and user 7 never arrives.
    QVERIFY2(m_folder->messages.lastText().startsWith("The database was not restored"),
        qPrintable(m_folder->messages.lastText()));
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 8").toString(),
        QStringLiteral("Live"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    // Choosing restore mode again reloads the log, and only the empty row shows: the failed
    // restore was not logged.
    m_ui.child<QRadioButton>("optRecovery")->click(); // reloads the log
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
}

// A school with its current year and, unless told otherwise, a working day,
// so that the main window forces no setup screen.
void tst_security::setUpSchool(bool withWorkingDay)
{
    // The year row is marked current with Y, which every screen needs before it can work.
    QCOMPARE(m_folder->exec("INSERT INTO SchoolMaster (SchoolName, SAddress1, CCityCode, "
                            "MonthShortName, UserCode) VALUES ('Velmora High', 'Main Road', 0, "
                            "'Jun', 0)"),
        QString());
    QCOMPARE(m_folder->exec("INSERT INTO AcademicYearSetup VALUES (1, 2026, 2027, '2026-06-01', "
                            "'2027-05-31', 'Y', 'N', 0)"),
        QString());
    // The working day is optional so that a test can log in on a school without one.
    if (withWorkingDay)
        QCOMPARE(m_folder->exec("INSERT INTO ApplicationDate VALUES ('2026-06-10', 0)"), QString());
}

// The real login window and main window, as the program starts them.
shell::mdiScorelens *tst_security::loginForReal(const QString &loginId, const QString &password)
{
    // The first call prepares the run once: a random single-instance key so no other copy of the
    // program blocks it, an end-program handler that does nothing so ending the program does not
    // end the test process, reset globals, the folder's Temp, and registered forms.
    if (!m_realShell) {
        m_realShell = true;
        platform::setSingleInstanceKey(
            QStringLiteral("scorelens-security-") + QUuid::createUuid().toString(QUuid::Id128));
        shell::SetEndProgramHandler([](int) {});
        common::ResetRuntimeState();
        common::gstrTempFolder = m_folder->path("Temp");
        if (!screenkit::IsFormRegistered("frmUtilBackupRestore"))
            shell::RegisterAllForms();
    }
    // After a restore that signs the user out, the login window is already showing and is reused
    // rather than created again.
    shell::frmStartLogin *login = shell::frmStartLogin::current();
    if (!login) {
        login = new shell::frmStartLogin;
        login->show();
    }
    ScreenDriver driver(login);
    driver.type("txtLoginID", loginId);
    driver.type("txtPassword", password);
    driver.click("ImgOK");
    // Deferred deletes are delivered so that the closed login window is gone before the main
    // window is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shell::mdiScorelens::loaded();
}

restore::frmUtilBackupRestore *tst_security::restoreInMainWindow(const QString &source)
{
    // The screen is shown inside the real main window; null means it could not be shown there.
    if (!screenkit::ShowChildForm("frmUtilBackupRestore"))
        return nullptr;
    auto *screen = screenkit::Form<restore::frmUtilBackupRestore>("frmUtilBackupRestore");
    m_ui.setScreen(screen);
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(source);
    return screen;
}

// After a restore the run works with the restored file's year, working
// date, options and rights, as if it had started on it; a restore waits
// until no other screen is open.
void tst_security::restore_carriesOnWithTheRestoredFile()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kRestoringAdminRights, false, "pw").isEmpty());
    setUpSchool();
    const QString saved = backupPath(*m_folder, "saved");
    // The backup, taken before the login, has a new current year with its working day, changed
    // options, a renamed admin, and the user master right removed.
    QCOMPARE(changedBackup(*m_folder, saved,
                 { "UPDATE AcademicYearSetup SET Status = 'N'",
                     "INSERT INTO AcademicYearSetup VALUES (2, 2027, 2028, '2027-06-01', "
                     "'2028-05-31', 'Y', 'N', 0)",
                     "INSERT INTO ApplicationDate VALUES ('2027-06-15', 0)",
                     "UPDATE Options SET GenderOption = 'F', PromptOnExit = 'Y'",
                     "UPDATE UserMaster SET UserName = 'Administrator' WHERE UserCode = 1",
                     "DELETE FROM UserPrivilegeDetails WHERE UserCode = 1 "
                     "AND FormName = 'frmUtilUserMaster'" }),
        QString());
    shell::mdiScorelens *main = loginForReal("admin", "pw");
    QVERIFY(main);
    // The live database still gives the user master right and the live year at this point.
    QVERIFY(main->menuItem("mnufrmUtilUserMaster")->isEnabled());
    QCOMPARE(common::gintYearFrom, 2026);

    // An open user master makes the restore refuse, and the admin's live name stays unchanged.
    QVERIFY(screenkit::ShowChildForm("frmUtilUserMaster"));
    QVERIFY(restoreInMainWindow(saved));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.texts(),
        QStringList { "You Cannot Restore The Database When Other Forms Are Opened. First Close "
                      "Other Forms" });
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 1").toString(),
        QStringLiteral("Admin"));
    // The other form is unloaded and deleted so the next restore finds no form but its own.
    screenkit::UnloadForm(screenkit::LoadedForm("frmUtilUserMaster"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Restore Completed"));
    // After the restore the run takes its year, working date, options, user name and rights from
    // the restored file, and the status bar shows the new year.
    QCOMPARE(common::gintAcademicYearCode, 2);
    QCOMPARE(common::gintYearFrom, 2027);
    QCOMPARE(common::gdtApplicationDate, QDate(2027, 6, 15));
    QCOMPARE(common::gstrGenderOption, QStringLiteral("F"));
    QVERIFY(common::gblnConfirmExit);
    QCOMPARE(common::gintUserCode, 1);
    QCOMPARE(common::gstrUserName, QStringLiteral("Administrator"));
    QVERIFY(main->statusPanelText(1).contains("2027-2028"));
    QVERIFY(!main->menuItem("mnufrmUtilUserMaster")->isEnabled());
    QVERIFY(main->menuItem("mnufrmUtilBackupRestore")->isEnabled());
    // The restore screen itself stays loaded when the signed-in login survives the restore.
    QVERIFY(screenkit::LoadedForm("frmUtilBackupRestore"));
    // The dump, made before the login, has no presence row of this run; the
    // server restore keeps this run's own.
    if (TestProgramFolder::onServer())
        QCOMPARE(m_folder
                     ->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = :ws "
                              "AND ProcessId = :pid",
                         { { "ws", common::WorkstationName() },
                             { "pid", common::WorkstationProcessId() } })
                     .toInt(),
            1);
}

// A restored file without the login of this run sends the user back to the
// login window; only the restored file's logins open the program again,
// with their own rights.
void tst_security::restore_loginGoneReturnsToLogin()
{
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kRestoringAdminRights, false, "pw").isEmpty());
    setUpSchool();
    const QString saved = backupPath(*m_folder, "saved");
    // The backup drops the admin's login and rights, adds a login for user 2 with two rights, and
    // sets up a next year that is not current, whose working day is that year's first day.
    QCOMPARE(changedBackup(*m_folder, saved,
                 { "DELETE FROM UserPrivilegeDetails WHERE UserCode = 1",
                     "DELETE FROM UserPrivilegeMaster WHERE UserCode = 1",
                     "INSERT INTO UserMaster (UserCode, UserName) VALUES (2, 'Bina')",
                     QString("INSERT INTO UserPrivilegeMaster VALUES (2, 'bina', '%1', 'N', 0, 0)")
                         .arg(common::HashLoginPassword("b2")),
                     "INSERT INTO UserPrivilegeDetails VALUES ('Masters', 'D', 2)",
                     "INSERT INTO UserPrivilegeDetails VALUES ('frmMasStateMaster', 'D', 2)",
                     // Next year set up, its first day the last of the calendar.
                     "INSERT INTO AcademicYearSetup VALUES (2, 2027, 2028, '2027-06-01', "
                     "'2028-05-31', 'N', 'N', 0)",
                     "INSERT INTO ApplicationDate VALUES ('2027-06-01', 0)" }),
        QString());
    shell::mdiScorelens *main = loginForReal("admin", "pw");
    QVERIFY(main);
    QVERIFY(main->menuItem("mnuToolsMenu")->isEnabled());
    QVERIFY(restoreInMainWindow(saved));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Restore Completed"));
    // Deferred deletes are delivered so the unloaded restore screen is really gone before it is
    // looked for.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screenkit::LoadedForm("frmUtilBackupRestore"));
    QVERIFY(!main->isVisible());
    QVERIFY(shell::frmStartLogin::current() && shell::frmStartLogin::current()->isVisible());
    // With the signed-in login missing from the restored file, the user's code and name are
    // cleared and the login window is shown.
    QCOMPARE(common::gintUserCode, 0);
    QVERIFY(common::gstrUserName.isEmpty());

    // The old admin login is refused, since it exists only in the database that was replaced.
    loginForReal("admin", "pw");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter Correct Login ID And Password"));
    QVERIFY(!main->isVisible());
    // The restored login brings back the same main window with user 2's rights, and the working
    // date stays in the current year rather than moving to the next year's day.
    QCOMPARE(loginForReal("bina", "b2"), main);
    QVERIFY(main->isVisible());
    QCOMPARE(common::gintUserCode, 2);
    // The sign-in keeps the working date the restore narrowed to the year.
    QCOMPARE(common::gdtApplicationDate, QDate(2026, 6, 10));
    QCOMPARE(main->statusPanelText(3), QStringLiteral("Application Date : 10/Jun/2026"));
    QVERIFY(main->menuItem("mnuMasters")->isEnabled());
    QVERIFY(main->menuItem("mnufrmMasStateMaster")->isEnabled());
    for (const char *off :
        { "mnuToolsMenu", "mnufrmUtilUserPrivileges", "mnufrmUtilBackupRestore" })
        QVERIFY2(!main->menuItem(off)->isEnabled(), off);
}

// ---- The look
// ------------------------------------------------------------------------------------------

void tst_security::screens_lookFinished()
{
    // A very long user name and a login holding a transaction screen's rights make captions and
    // lists as wide as they will get.
    QVERIFY(m_folder->addLogin(1, "Admin", "admin", kRestoringAdminRights).isEmpty());
    QVERIFY(m_folder
                ->addLogin(2, "Bina", "bina",
                    { { "Transactions", "D" }, { "frmClassSubjectTeacherTransfer", "DN" } })
                .isEmpty());
    QVERIFY(addUser(3, "Chandrasekharan Venkataraman").isEmpty());
    m_folder->setLoggedInUser(1, "Admin");

    // The privileges screen showing a login with its rights; every caption
    // of the tree is shown whole.
    security::frmUtilUserPrivileges *privileges = openPrivileges();
    QVERIFY(privileges);
    m_ui.click("cmdNew");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    chooseUser("Bina");
    QCOMPARE(privileges->state(), security::frmUtilUserPrivileges::State::Viewing);
    auto *tree = m_ui.child<QTreeWidget>("tvwDisplay");
    const QFontMetrics metrics(tree->font());
    // Nodes under a collapsed parent are skipped because they take no space on screen; every node
    // that is shown must fit the viewport with its caption whole.
    for (QTreeWidgetItem *node : security::TreeNodes(tree)) {
        if (node->parent() && !node->parent()->isExpanded())
            continue;
        const QRect shown = tree->visualItemRect(node);
        QVERIFY2(shown.right() < tree->viewport()->width(), qPrintable(node->text(0)));
        QVERIFY2(
            metrics.horizontalAdvance(node->text(0)) < shown.width(), qPrintable(node->text(0)));
    }
    // Each screen is saved as an image that can be looked at by eye; the checks above do not
    // depend on it.
    QVERIFY(privileges->grab().save(QStringLiteral("/tmp/frmUtilUserPrivileges.png")));
    screenkit::UnloadAllForms();

    QWidget *master = openScreen("frmUtilUserMaster");
    QVERIFY(master);
    QVERIFY(master->grab().save(QStringLiteral("/tmp/frmUtilUserMaster.png")));
    screenkit::UnloadAllForms();

    // The backup log with a row: its columns fit the grid.
    restore::frmUtilBackupRestore *backup = openBackup();
    // A long file name makes the widest path column the log will show.
    m_ui.type("txtDestinationPath", backupPath(*m_folder, "a-backup-with-a-rather-long-file-name"));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    m_ui.click("cmdDetails");
    auto *log = m_ui.child<QTableWidget>("msgDetails");
    QCOMPARE(log->rowCount(), 2);
    int columns = 0;
    // The column widths added together must fit the grid's viewport, and the date must fit its own
    // column.
    for (int c = 0; c < log->columnCount(); ++c)
        columns += log->columnWidth(c);
    const QString date = log->item(0, 1)->text();
    QVERIFY2(log->fontMetrics().horizontalAdvance(date) < log->columnWidth(1), qPrintable(date));
    QVERIFY2(columns <= log->viewport()->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(columns).arg(log->viewport()->width())));
    QVERIFY(backup->grab().save("/tmp/frmUtilBackupRestore.png"));
}

// Builds the test program's main function, which creates the application object and runs every
// private slot of tst_security; the moc file is included because the Q_OBJECT class is declared in
// this source file.
QTEST_MAIN(tst_security)
#include "tst_security.moc"
