// The master screen pattern, driven through its reference member, the State
// Master: the four states, the save and delete flow with its messages, the
// rights, the refusals of the database and the keys.

#include "../masters/MasterTestHelpers.h"

#include "common/Database.h"
#include "common/modScorelens.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

using screenkit::MasterState;

// Each private slot is run by QtTest as one test on the State Master screen, with the
// MasterFixture helpers (m_folder, m_ui, m_screen) inherited privately; init and cleanup bracket
// every slot.
class tst_MasterScreen : public QObject, private MasterFixture
{
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each one starts in a
    // fresh folder from startFolder.
    void init();
    // Called after every test function and data row, even one that failed, to end the folder
    // started by init.
    void cleanup();

    // A slot whose name ends in _data fills the rows for the slot of the same name without it,
    // which then runs once for each row.
    void startsIdleWithEmptyList();
    void addSelectEditFollowTheStates();
    void pickAskesOnlyForTheUsersMove();
    void pickWhileAddingReplacesTheEntry();
    void saveRefusesBadNames_data();
    void saveRefusesBadNames();
    void editKeepsOwnNameInAnotherCase();
    void deleteFollowsTheAnswer_data();
    void deleteFollowsTheAnswer();
    void deleteOfAStateInUseIsRefused();
    void updateOfAVanishedRowIsNotReportedAsSaved();
    void saveTheServerStopsKeepsTheEntry();
    void keyStoredMeanwhileIsToldAsADuplicate_data();
    void keyStoredMeanwhileIsToldAsADuplicate();
    void rightsAreAsked_data();
    void rightsAreAsked();
    void hostileInput_data();
    void hostileInput();
    void searchTakesWildcardsLiterally();
    void blankLookingCharacters_data();
    void blankLookingCharacters();
    void searchFindsNamesStoredWithOtherSpaces();
    void keys();
    void frameCloseIsRefusedExitConfirms();

private:
    // Writes a state row straight into StateMaster, past the screen and its key filters; the
    // returned text is empty on success, which is why callers wrap it in QVERIFY(...isEmpty()).
    QString addState(int code, const QString &name);
    // Returns the loaded screen, or null when it could not be opened, so callers may test it as a
    // truth value.
    QWidget *open() { return MasterFixture::open(QStringLiteral("frmMasStateMaster")); }
    void select(const QString &name)
    {
        // Picks the named row and passes along the question the screen is expected to ask when a
        // row is picked.
        selectRow(0, name, QStringLiteral("Do You Want To Edit/Delete ? "));
    }
};

void tst_MasterScreen::init()
{
    startFolder();
}

void tst_MasterScreen::cleanup()
{
    finishFolder();
}

QString tst_MasterScreen::addState(int code, const QString &name)
{
    return m_folder->exec(
        "INSERT INTO StateMaster VALUES (:c, :n, 0)", vals({ { "c", code }, { "n", name } }));
}

// The table already holds one row before any test adds one: with no other rows, StateMaster counts
// 1.
void tst_MasterScreen::startsIdleWithEmptyList()
{
    QVERIFY(open());
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("State Master"));
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    QVERIFY(m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.enabled("cmdEdit"));
    QVERIFY(!m_ui.enabled("cmdDelete"));
    QVERIFY(m_ui.enabled("cmdCancel"));
    // In Idle the entry frame stays locked until New or Edit opens it.
    QVERIFY(!m_ui.child<QGroupBox>("Frame1")->isEnabled());

    // The shipped code-0 row is never listed, and clicking the empty grid asks nothing.
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    QCOMPARE(grid->model()->rowCount(), 0);
    // A click on an empty grid lands on no row, so no question may appear; settle lets queued
    // events run before the message list is checked.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    QVERIFY(m_folder->messages.shown().isEmpty());

    // The first state gets code 1.
    m_ui.click("cmdNew");
    m_ui.type("txtStateName", "Kerala");
    m_ui.click("cmdSave");
    // New codes follow the highest one stored: only code 0 is present, so 0 + 1 gives 1.
    QCOMPARE(
        m_folder->scalar("SELECT StateCode FROM StateMaster WHERE StateName = 'Kerala'").toInt(),
        1);
}

void tst_MasterScreen::addSelectEditFollowTheStates()
{
    QVERIFY(addState(4, "Goa").isEmpty());
    // User code 7 gets the letters N, E and X for this screen; the rights rows further down show
    // that each letter allows New, Edit and Delete in turn. Saved rows are stamped with this code.
    QVERIFY(m_folder->addLogin(7, "Clerk", "clerk", { { "frmMasStateMaster", "NEX" } }).isEmpty());
    open();
    auto *grid = m_ui.child<QTableView>("dgdDetails");

    // Adding: the entry frame opens and the search box is emptied.
    m_ui.type("txtSearchStateName", "go");
    // Switching to Adding clears the search, so the grid lists every state again.
    m_ui.click("cmdNew");
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    QVERIFY(m_ui.child<QGroupBox>("Frame1")->isEnabled());
    QVERIFY(!m_ui.enabled("cmdNew"));
    QVERIFY(m_ui.enabled("cmdSave"));
    QVERIFY(m_ui.child<QLineEdit>("txtSearchStateName")->text().isEmpty());

    // The blanks around the name are trimmed before saving, so the stored text is "Tamil Nadu".
    m_ui.type("txtStateName", "  Tamil Nadu ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    // The highest stored code is Goa's 4, so the new row gets 4 + 1 = 5 and carries the login's
    // user code 7.
    QCOMPARE(
        m_folder
            ->scalar("SELECT StateName || '|' || StateCode || '|' || UserCode FROM StateMaster "
                     "WHERE StateCode = 5")
            .toString(),
        QStringLiteral("Tamil Nadu|5|7"));
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    QVERIFY(m_ui.child<QLineEdit>("txtStateName")->text().isEmpty());
    // The grid is sorted by name and not by code; the code-0 row never shows in it.
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Goa", "Tamil Nadu" }));
    // Only the first column is visible; the second stays in the model but hidden.
    QVERIFY(grid->isColumnHidden(1));
    // 3750 divided by 15 gives an expected width of 250 pixels for the name column.
    QCOMPARE(grid->columnWidth(0), 3750 / 15);

    // Selected, from Idle, then Editing.
    select("Tamil Nadu");
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), QStringLiteral("Tamil Nadu"));
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete"));
    QVERIFY(!m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.child<QGroupBox>("Frame1")->isEnabled());
    // Once a row is picked, focus goes to Edit, the next likely action.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdEdit"));

    m_ui.click("cmdEdit");
    QCOMPARE(stateOf(m_screen), MasterState::Editing);
    QVERIFY(m_ui.child<QGroupBox>("Frame1")->isEnabled());
    QVERIFY(m_ui.enabled("cmdSave") && !m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete"));
    // Going into Editing sends focus to Save.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdSave"));

    // Cancel from Editing drops the change.
    m_ui.type("txtStateName", "Other");
    // Cancel throws away the typed "Other" without writing it and returns to Idle with focus on
    // New.
    m_ui.click("cmdCancel");
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdNew"));
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateName = 'Other'").toInt(), 0);

    // A saved edit keeps the code and stamps the user.
    select("Goa");
    m_ui.click("cmdEdit");
    m_ui.type("txtStateName", "Goa North");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(
        m_folder->scalar("SELECT StateName || '|' || UserCode FROM StateMaster WHERE StateCode = 4")
            .toString(),
        QStringLiteral("Goa North|7"));
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
}

// Only a row change the user makes, by mouse click or arrow key, asks the edit/delete question;
// filtering the list and tabbing into the grid do not.
void tst_MasterScreen::pickAskesOnlyForTheUsersMove()
{
    QVERIFY(addState(1, "Assam").isEmpty());
    QVERIFY(addState(2, "Bihar").isEmpty());
    open();
    auto *grid = m_ui.child<QTableView>("dgdDetails");

    // Loading and narrowing the list ask nothing; a search that matches
    // nothing empties the grid, clearing it lists every state again.
    m_ui.type("txtSearchStateName", "xyz");
    QCOMPARE(grid->model()->rowCount(), 0);
    m_ui.type("txtSearchStateName", "");
    QCOMPARE(grid->model()->rowCount(), 2);
    // The search is a case-insensitive substring match: "HA" finds "Bihar" and leaves out "Assam".
    m_ui.type("txtSearchStateName", "HA");
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Bihar" }));
    m_ui.type("txtSearchStateName", "");
    QVERIFY(m_folder->messages.shown().isEmpty());

    // Tabbing into the grid makes a row current without asking.
    grid->setFocus(Qt::TabFocusReason);
    settle();
    QVERIFY(m_folder->messages.shown().isEmpty());

    // No to the question changes nothing.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    // Row 1 is Bihar, because the grid lists names in order; answering No leaves the screen in
    // Idle with an empty entry box.
    clickCell(grid, 1, 0);
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    QVERIFY(m_ui.child<QLineEdit>("txtStateName")->text().isEmpty());

    // A keyboard move to another row asks again.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    // Up moves from Bihar to Assam, so the question comes a second time; Yes loads Assam and code
    // 1 becomes the picked code.
    QTest::keyClick(grid, Qt::Key_Up);
    settle();
    QCOMPARE(m_folder->messages.shown().size(), 2);
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), QStringLiteral("Assam"));
    QCOMPARE(static_cast<screenkit::MasterScreen *>(m_screen)->pickedCode(), 1);
}

// Picking a row while Adding drops the half-typed entry without asking whether to keep it; the
// row's name takes its place and Save is locked.
void tst_MasterScreen::pickWhileAddingReplacesTheEntry()
{
    QVERIFY(addState(1, "Assam").isEmpty());
    open();
    m_ui.click("cmdNew");
    m_ui.type("txtStateName", "Typed");
    select("Assam");
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), QStringLiteral("Assam"));
    QVERIFY(!m_ui.enabled("cmdSave"));
}

// Names are trimmed and compared ignoring case before the duplicate check, so blanks alone count
// as empty and "  kERALA " clashes with "Kerala".
void tst_MasterScreen::saveRefusesBadNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("empty")              << "" << "Enter State Name";
    QTest::newRow("blanks")             << "    " << "Enter State Name";
    QTest::newRow("same name")          << "Kerala" << "State Name Already Exists";
    QTest::newRow("other case, blanks") << "  kERALA " << "State Name Already Exists";
    // clang-format on
}

void tst_MasterScreen::saveRefusesBadNames()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QVERIFY(addState(3, "Kerala").isEmpty());
    open();

    m_ui.click("cmdNew");
    m_ui.type("txtStateName", name);
    m_ui.click("cmdSave");
    // Exactly one message: the refusal, with no "Record Saved" after it.
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // Two rows means the code-0 row plus Kerala, so nothing was written.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster").toInt(), 2);
    // After a refusal the screen stays in Adding, keeps the text exactly as typed (untrimmed) and
    // puts focus back in the name box to correct it.
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), name);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtStateName"));
}

// The duplicate check leaves out the row being edited, so a change of case alone is saved,
// trimmed, as "KERALA".
void tst_MasterScreen::editKeepsOwnNameInAnotherCase()
{
    QVERIFY(addState(3, "Kerala").isEmpty());
    open();
    select("Kerala");
    m_ui.click("cmdEdit");
    m_ui.type("txtStateName", " KERALA  ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(m_folder->scalar("SELECT StateName FROM StateMaster WHERE StateCode = 3").toString(),
        QStringLiteral("KERALA"));
}

void tst_MasterScreen::deleteFollowsTheAnswer_data()
{
    QTest::addColumn<platform::MsgAnswer>("answer");
    QTest::addColumn<bool>("stillThere");
    QTest::newRow("yes") << platform::MsgAnswer::Yes << false;
    QTest::newRow("no") << platform::MsgAnswer::No << true;
}

// Runs once with Yes and once with No to the delete question, expecting the row to be gone or
// kept.
void tst_MasterScreen::deleteFollowsTheAnswer()
{
    QFETCH(platform::MsgAnswer, answer);
    QFETCH(bool, stillThere);
    QVERIFY(addState(3, "Kerala").isEmpty());
    open();
    select("Kerala");
    // Clears the question asked when the row was picked, so the first text left is the delete
    // question.
    m_folder->messages.clear();
    m_folder->messages.answerNext(answer);
    m_ui.click("cmdDelete");

    QCOMPARE(m_folder->messages.texts().first(),
        QStringLiteral("Do You Want To Delete This State Name ?"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 3").toInt(),
        stillThere ? 1 : 0);
    if (stillThere) {
        // With No, nothing is shown after the question and the row stays picked.
        QCOMPARE(m_folder->messages.shown().size(), 1);
        QCOMPARE(stateOf(m_screen), MasterState::Selected);
    } else {
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Deleted"));
        QCOMPARE(stateOf(m_screen), MasterState::Idle);
        // After the delete the grid is empty, since the only row left is the code-0 one, which is
        // never listed.
        QCOMPARE(m_ui.child<QTableView>("dgdDetails")->model()->rowCount(), 0);
    }
}

// A CityMaster row refers to state code 3, so the delete is refused with a critical message, the
// row stays, and the screen keeps it selected.
void tst_MasterScreen::deleteOfAStateInUseIsRefused()
{
    QVERIFY(addState(3, "Kerala").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO CityMaster VALUES (1, 3, 'Kochi', 0)").isEmpty());
    open();
    select("Kerala");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");

    const auto &last = m_folder->messages.shown().last();
    QCOMPARE(last.text, QString::fromLatin1(common::kUsedByOtherScreens));
    QCOMPARE(last.icon, platform::MsgIcon::Critical);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 3").toInt(), 1);
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
    QCOMPARE(gridColumn(m_ui.child<QTableView>("dgdDetails"), 0), QStringList({ "Kerala" }));
    // The transaction was rolled back: the connection takes new work.
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (9, 'Goa', 0)").isEmpty());
}

// When the row being edited is deleted elsewhere, the update matches no row; the screen reports
// this as a critical message rather than "Record Updated", and does not insert the name as a new
// row.
void tst_MasterScreen::updateOfAVanishedRowIsNotReportedAsSaved()
{
    QVERIFY(addState(3, "Kerala").isEmpty());
    open();
    select("Kerala");
    m_ui.click("cmdEdit");
    m_ui.type("txtStateName", "Keralam");
    // Another workstation deletes the state meanwhile.
    QVERIFY(m_folder->exec("DELETE FROM StateMaster WHERE StateCode = 3").isEmpty());
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kMasterDataDeleted));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QVERIFY(!m_folder->messages.texts().contains("Record Updated"));
    // No row above code 0 remains, so "Keralam" was not written in place of the missing row.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateCode > 0").toInt(), 0);
    // The State Master keeps the entry for another try.
    QCOMPARE(stateOf(m_screen), MasterState::Editing);
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), QStringLiteral("Keralam"));
}

// A time limit set for the login on the server stops a save that takes
// longer: the clerk is told so in the program's words, nothing is stored,
// and the entry stays for another try.
void tst_MasterScreen::saveTheServerStopsKeepsTheEntry()
{
    // Only the server build runs this; pg_sleep and statement_timeout are PostgreSQL features.
    if (!TestProgramFolder::onServer())
        QSKIP("SQLite has no statement time limit");
    // The timeout is in milliseconds, so each statement gets one second while the trigger sleeps
    // five; the insert is cancelled.
    QCOMPARE(m_folder->setServerSetting("statement_timeout", "1000"), QString());
    open();
    m_ui.click("cmdNew");
    m_ui.type("txtStateName", "Kerala");
    // The slow trigger is added after the text is typed, so only the save's insert meets it.
    QCOMPARE(m_folder->addTrigger("slow", "BEFORE INSERT", "StateMaster", "SELECT pg_sleep(5)"),
        QString());
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.texts(),
        QStringList { QString::fromLatin1(common::kStatementStoppedMessage) });
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(count("SELECT count(*) FROM StateMaster WHERE StateCode > 0"), 0);
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), QStringLiteral("Kerala"));

    // With the trigger gone, the same kept entry saves on the next press, which shows nothing was
    // left half done.
    QCOMPARE(m_folder->dropTrigger("slow", "StateMaster"), QString());
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList { "Record Saved" });
    QCOMPARE(count("SELECT count(*) FROM StateMaster WHERE StateCode > 0"), 1);
}

// Each row names a screen, the boxes to fill, and an insert that a trigger runs just before the
// screen's own, so the key clashes only in the database.
void tst_MasterScreen::keyStoredMeanwhileIsToldAsADuplicate_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("entry"); // box and text; a "cbo" box is picked
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("meanwhile"); // another workstation's row
    QTest::addColumn<QString>("message");

    // The exam entry fills both name and order; one row clashes on the name, in another case, and
    // the other on order 3 alone.
    const QStringList exam { "txtExamName", "Mid Term", "txtExamOrder", "3" };
    // clang-format off
    QTest::newRow("state name") << "frmMasStateMaster" << QStringList{"txtStateName", "Kerala"}
        << "StateMaster" << "INSERT INTO StateMaster VALUES (9, 'KERALA', 0)"
        << "State Name Already Exists";
    QTest::newRow("exam name") << "frmexamnamemaster" << exam
        << "ExamMaster" << "INSERT INTO ExamMaster VALUES (9, 'MID TERM', 5, 0)"
        << "Exam Name Already Exists";
    QTest::newRow("exam order") << "frmexamnamemaster" << exam
        << "ExamMaster" << "INSERT INTO ExamMaster VALUES (9, 'Final', 3, 0)"
        << "Exam Order Already Exists";
    // The teacher row clashes only on its short name, "jo" against the typed "JO".
    QTest::newRow("teacher short name") << "frmTeacherMaster"
        << QStringList{"cboPrefix", "Mr", "txtTeacherName", "Joseph", "txtTeacherShortName", "JO"}
        << "TeacherMaster" << "INSERT INTO TeacherMaster VALUES (9, 1, 'Other', 'jo', NULL, 'S', "
                              "NULL, NULL, '', '', '', 0, '', '', 0, '', 0)"
        << "Teacher Short Name Already Exists";
    // clang-format on
}

// A key that another workstation stores after the master's own check, just
// before the write, is refused by the database; the user is told it in the
// master's words for a duplicate, and the entry stays as typed.
void tst_MasterScreen::keyStoredMeanwhileIsToldAsADuplicate()
{
    QFETCH(QString, form);
    QFETCH(QStringList, entry);
    QFETCH(QString, table);
    QFETCH(QString, meanwhile);
    // A salutation "Mr" is stored for every row so the teacher screen's prefix box has an item to
    // pick.
    QVERIFY(m_folder->exec("INSERT INTO SalutationMaster VALUES (1, 'Mr', 0)").isEmpty());
    QVERIFY(MasterFixture::open(form));
    m_ui.click("cmdNew");
    // The entry list holds pairs of box name and value; a trailing odd item is ignored.
    for (int i = 0; i + 1 < entry.size(); i += 2) {
        if (entry.at(i).startsWith(QLatin1String("cbo")))
            m_ui.pick(entry.at(i), entry.at(i + 1));
        else
            m_ui.type(entry.at(i), entry.at(i + 1));
    }
    // Counted before the save so the check afterwards can show that both the trigger's row and the
    // screen's row were undone.
    const int stored = count("SELECT count(*) FROM " + table);
    // The other workstation's row (code 9) must not set the trigger off again
    // where triggers fire for the rows their own statements write.
    const QString code = table.left(table.size() - int(qstrlen("Master"))) + "Code";
    QCOMPARE(m_folder->addTrigger("meanwhile", "BEFORE INSERT", table, meanwhile,
                 QStringLiteral("NEW.%1 <> 9").arg(code)),
        QString());
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->dropTrigger("meanwhile", table), QString());

    QFETCH(QString, message);
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // A duplicate is told with the information icon, unlike the critical icon for the refusals
    // above.
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
    // The failed insert takes the trigger's row with it, so the count is the same as before the
    // save.
    QCOMPARE(count("SELECT count(*) FROM " + table), stored);
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    // Only line edits are checked again; the picked combo boxes are not.
    for (int i = 0; i + 1 < entry.size(); i += 2)
        if (!entry.at(i).startsWith(QLatin1String("cbo")))
            QCOMPARE(m_ui.child<QLineEdit>(entry.at(i))->text(), entry.at(i + 1));
}

// Each row grants two of the three letters and presses the button that needs the missing one.
void tst_MasterScreen::rightsAreAsked_data()
{
    QTest::addColumn<QString>("granted");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("new")    << "EX" << "cmdNew"    << "You Have No Privilege To Create New Entry";
    QTest::newRow("edit")   << "NX" << "cmdEdit"   << "You Have No Privilege To Modify This Entry";
    QTest::newRow("delete") << "NE" << "cmdDelete" << "You Have No Privilege To Delete";
    // clang-format on
}

void tst_MasterScreen::rightsAreAsked()
{
    QFETCH(QString, granted);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QVERIFY(addState(3, "Kerala").isEmpty());
    // Rights on another screen do not count.
    QVERIFY(m_folder
                ->addLogin(2, "Clerk", "clerk",
                    { { "frmMasStateMaster", granted }, { "frmMasCityMaster", "NEX" } })
                .isEmpty());
    open();
    // Edit and Delete act on a picked row, so one is selected first; New starts from Idle.
    if (button != QLatin1String("cmdNew"))
        select("Kerala");
    // The refusal must leave the screen in the state it was in before the button was pressed.
    const MasterState before = stateOf(m_screen);
    m_folder->messages.clear();

    m_ui.click(button);
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    QCOMPARE(stateOf(m_screen), before);
    // The row is still stored, so a refused Delete wrote nothing.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 3").toInt(), 1);
}

// A paste holding any refused character is refused whole and leaves the box empty; apostrophes and
// letters of any script pass, digits of any script do not, and the name takes at most 30
// characters, so 31 letters are refused.
void tst_MasterScreen::hostileInput_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored"); // empty: the paste is refused

    const QString longText(500, QLatin1Char('a'));
    // clang-format off
    QTest::newRow("apostrophe")   << "O'Neil"          << "O'Neil";
    QTest::newRow("typographic apostrophe") << QString::fromUtf8("O’Neil") << QString::fromUtf8("O’Neil");
    QTest::newRow("double quote") << "Say \"x\""       << "";
    QTest::newRow("percent")      << "Ab%"             << "";
    QTest::newRow("underscore")   << "A_b"             << "";
    QTest::newRow("sql text")     << "x'); DROP TABLE StateMaster; --" << "";
    QTest::newRow("digits")       << "State 42"        << "";
    QTest::newRow("500 letters")  << longText          << "";
    QTest::newRow("31 letters")   << longText.left(31) << "";
    QTest::newRow("30 letters")   << longText.left(30) << longText.left(30);
    QTest::newRow("plain")        << "Uttar Pradesh"   << "Uttar Pradesh";
    QTest::newRow("Malayalam")    << QString::fromUtf8("കേരളം") << QString::fromUtf8("കേരളം");
    QTest::newRow("Greek")        << QString::fromUtf8("Αττική") << QString::fromUtf8("Αττική");
    QTest::newRow("Hindi digits") << QString::fromUtf8("राज्य ४२") << "";
    // clang-format on
}

void tst_MasterScreen::hostileInput()
{
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    open();
    m_ui.click("cmdNew");
    // A paste goes through the box's whole-text check, not the key-by-key filter used for typing.
    m_ui.paste("txtStateName", pasted);
    const QString shown = m_ui.child<QLineEdit>("txtStateName")->text();
    QCOMPARE(shown, stored);
    m_ui.click("cmdSave");

    // An empty stored value means the paste was refused, so Save finds no name; a count of 1 is
    // the code-0 row alone.
    if (stored.isEmpty()) {
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter State Name"));
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster").toInt(), 1);
    } else {
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
        QCOMPARE(
            m_folder->scalar("SELECT StateName FROM StateMaster WHERE StateCode = 1").toString(),
            stored);
    }
}

// Each search character is matched literally, never as a LIKE wildcard: "%" finds only A%B and "_"
// only A_B, not AxB; a backslash matches no row.
void tst_MasterScreen::searchTakesWildcardsLiterally()
{
    // Rows written by other means may hold characters the keys refuse; a
    // search for them matches them as plain characters.
    QVERIFY(addState(1, "A%B").isEmpty());
    QVERIFY(addState(2, "AxB").isEmpty());
    QVERIFY(addState(3, "A_B").isEmpty());
    QVERIFY(addState(4, "O'Neil").isEmpty());
    open();
    auto *search = m_ui.child<QLineEdit>("txtSearchStateName");
    auto *grid = m_ui.child<QTableView>("dgdDetails");

    search->setText("%");
    QCOMPARE(gridColumn(grid, 0), QStringList({ "A%B" }));
    search->setText("_");
    QCOMPARE(gridColumn(grid, 0), QStringList({ "A_B" }));
    search->setText("'");
    QCOMPARE(gridColumn(grid, 0), QStringList({ "O'Neil" }));
    search->setText("\\");
    QCOMPARE(grid->model()->rowCount(), 0);
    search->clear();
    QCOMPARE(grid->model()->rowCount(), 4);
}

// For each character, a hidden one typed is dropped and a space-like one typed becomes a plain
// space; a paste holding a hidden one is refused whole, while a space-like one in a paste is
// turned into a plain space.
void tst_MasterScreen::blankLookingCharacters_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("stored"); // empty: nothing is saved

    // Characters that show as nothing, and spaces that look like the plain
    // one: a name holding them reads as another name (or as none).
    const struct
    {
        const char *name;
        char32_t character;
        bool space;
    } characters[] = {
        { "Hangul filler", 0x3164, false },
        { "Hangul choseong filler", 0x115F, false },
        { "variation selector 16", 0xFE0F, false },
        { "variation selector 17", 0xE0100, false },
        { "grapheme joiner", 0x034F, false },
        { "no-break space", 0x00A0, true },
        { "ideographic space", 0x3000, true },
        { "braille blank", 0x2800, true },
        { "thin space", 0x2009, true },
        { "narrow no-break space", 0x202F, true },
    };
    // Two rows per character, typed and pasted, so ten characters give twenty rows.
    for (const auto &c : characters) {
        // "Goa", the character, then "North": for example the thin space gives a text that looks
        // like "Goa North".
        const QString entered
            = QStringLiteral("Goa") + QString::fromUcs4(&c.character, 1) + QStringLiteral("North");
        // A typed hidden key is dropped; a paste holding one is refused whole.
        QTest::newRow(qPrintable(QStringLiteral("typed ") + QLatin1String(c.name)))
            << entered << false << (c.space ? "Goa North" : "GoaNorth");
        QTest::newRow(qPrintable(QStringLiteral("pasted ") + QLatin1String(c.name)))
            << entered << true << (c.space ? "Goa North" : "");
    }
}

void tst_MasterScreen::blankLookingCharacters()
{
    QFETCH(QString, entered);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    open();
    // Clears the box before typing so the text typed is the only content; a paste replaces what is
    // there.
    const auto enter = [&](const QString &field) {
        if (pasted) {
            m_ui.paste(field, entered);
        } else {
            m_ui.type(field, QString());
            typeEveryScript(m_ui.child<QLineEdit>(field), entered);
        }
    };
    m_ui.click("cmdNew");
    enter("txtStateName");
    QCOMPARE(m_ui.child<QLineEdit>("txtStateName")->text(), stored);
    m_ui.click("cmdSave");
    // An empty expected value means no name was left, so Save refuses and only the code-0 row
    // stays.
    if (stored.isEmpty()) {
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter State Name"));
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster").toInt(), 1);
        return;
    }
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(m_folder->scalar("SELECT StateName FROM StateMaster WHERE StateCode = 1").toString(),
        stored);

    // The search box takes the same characters alike and finds the name.
    enter("txtSearchStateName");
    QCOMPARE(m_ui.child<QLineEdit>("txtSearchStateName")->text(), stored);
    QCOMPARE(gridColumn(m_ui.child<QTableView>("dgdDetails"), 0), QStringList({ stored }));
}

// Rows holding a no-break or ideographic space are found by a search typed with a plain space.
void tst_MasterScreen::searchFindsNamesStoredWithOtherSpaces()
{
    // Rows stored before the boxes took every space as the plain one.
    QVERIFY(addState(1, QString::fromUtf8("Uttar\u00a0Pradesh")).isEmpty());
    QVERIFY(addState(2, QString::fromUtf8("Madhya\u3000Pradesh")).isEmpty());
    QVERIFY(addState(3, QString::fromUtf8("Arunachal Pradesh")).isEmpty());
    open();
    auto *search = m_ui.child<QLineEdit>("txtSearchStateName");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    m_ui.type("txtSearchStateName", "uttar p");
    QCOMPARE(gridColumn(grid, 0), QStringList({ QString::fromUtf8("Uttar\u00a0Pradesh") }));
    m_ui.type("txtSearchStateName", " pradesh");
    // All three match " pradesh" whatever space their rows hold, listed in name order, not in the
    // order of their codes.
    QCOMPARE(gridColumn(grid, 0),
        QStringList({ QString::fromUtf8("Arunachal Pradesh"),
            QString::fromUtf8("Madhya\u3000Pradesh"), QString::fromUtf8("Uttar\u00a0Pradesh") }));
    search->clear();
    QCOMPARE(grid->model()->rowCount(), 3);
}

// The key filter on the name box keeps letters, the space and the apostrophe and drops digits, so
// "Ra'j 9" becomes "Ra'j " with its trailing space.
void tst_MasterScreen::keys()
{
    open();
    m_ui.click("cmdNew");
    auto *name = m_ui.child<QLineEdit>("txtStateName");
    name->setFocus();
    // Digits never reach the name; the apostrophe does (every statement
    // binds its values).
    QTest::keyClicks(name, "Ra'j 9");
    QCOMPARE(name->text(), QStringLiteral("Ra'j "));
    // Enter walks to the next tab stop and never saves by itself.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdSave"));
    QVERIFY(m_folder->messages.shown().isEmpty());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster").toInt(), 1);
    // Enter on a button presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
}

// With exit confirmation on, closing the window frame is refused and the screen stays loaded; only
// Exit, reached by click or Esc, closes it after a Yes.
void tst_MasterScreen::frameCloseIsRefusedExitConfirms()
{
    common::gblnConfirmExit = true;
    open();
    QVERIFY(!m_screen->close());
    QCOMPARE(screenkit::LoadedForm("frmMasStateMaster"), m_screen);

    // Esc presses Exit, which asks first.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    // Esc pressed in any control sends it to Exit, and No keeps the screen loaded.
    QTest::keyClick(m_ui.child<QWidget>("cmdNew"), Qt::Key_Escape);
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Do You Want To Exit State Master ?"));
    QCOMPARE(screenkit::LoadedForm("frmMasStateMaster"), m_screen);

    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm("frmMasStateMaster"));
    // The screen is no longer loaded after Exit, so the fixture's pointer to it is cleared.
    m_screen = nullptr;
}

// Creates the application object, runs every private slot with its data rows, and returns the
// failure count.
QTEST_MAIN(tst_MasterScreen)
#include "tst_MasterScreen.moc"
