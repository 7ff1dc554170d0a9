// What each simple master adds to the master screen pattern: its fields,
// key rules, duplicate rules, list, messages and refusals.

#include "MasterTestHelpers.h"

#include "common/modScorelens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using screenkit::MasterState;

// Records how many rows the list grid held when each message was shown.
class GridWatchingMessages final : public platform::MessageService
{
public:
    // The watcher holds the scripted messages by reference and the grid by pointer without owning
    // either, so a test that installs it must put the folder's own service back with
    // setMessageService before the watcher goes out of scope.
    GridWatchingMessages(ScriptedMessages &inner, QTableView *grid)
        : m_inner(inner)
        , m_grid(grid)
    {
    }
    // The row count is taken before the message is passed on, so it is what the grid held when the
    // message appeared, not after the screen's code went on; a text shown twice keeps the later
    // count, as QHash::insert replaces the value.
    platform::MsgAnswer show(const platform::MsgRequest &request) override
    {
        rowsAt.insert(request.text, m_grid->model()->rowCount());
        // The answer still comes from the script, so the fixture's check for unscripted questions
        // and unused answers holds while the watcher is in place.
        return m_inner.show(request);
    }
    // Keyed by the exact message text, read back with value() by the test after the action.
    QHash<QString, int> rowsAt;

private:
    ScriptedMessages &m_inner;
    QTableView *m_grid;
};

// MasterFixture is inherited privately for its folder, driver and helpers; QTest runs init() and
// cleanup() around each test function, so each test starts on an empty program folder.
class tst_CodeMasters : public QObject, private MasterFixture
{
    Q_OBJECT

private slots:
    void init();
    // finishFolder fails the test if a question went unanswered or a scripted answer was never
    // asked for.
    void cleanup();

    void eachMasterOpensFromItsName_data();
    void eachMasterOpensFromItsName();
    // The three list tests share one data table: the form, an insert binding :code and :name, and
    // the name of its search box.
    void listSearchFoldsEveryAlphabet_data();
    void listSearchFoldsEveryAlphabet();
    void listOrdersNamesAlikeOnBothEngines_data();
    void listOrdersNamesAlikeOnBothEngines();
    void listSearchReadsAlikeWithBackslashEscapes_data();
    void listSearchReadsAlikeWithBackslashEscapes();

    void cityNameUniqueWithinItsState();
    void cityListFollowsStateListAndPick();
    void cityEditMovesToAnotherState();
    void cityInUseIsNotDeleted();
    void cityWithStateDeletedMeanwhileIsNotSaved();
    void cityPlusButtonReloadsStates();

    void examChecks_data();
    void examChecks();
    void examListAndStoredOrder();

    void subjectShortNameKeys();
    void subjectDuplicates_data();
    void subjectDuplicates();
    void subjectEditAndSearch();

    void bloodGroupDeleteMessageComesBeforeReload();
    void bloodGroupVanishedOnSaveKeepsTheEntry();
    void bloodGroupKeysAndUse();

    void salutationDuplicates();
    void salutationListsEveryRow();

private:
    // Every master asks the same question when a list row is picked; the answer given is Yes, so
    // the picked row loads into the entry.
    void select(int column, const QString &text)
    {
        selectRow(column, text, QStringLiteral("Do You Want To Edit/Delete ?"));
    }
    // A teacher living in that city and of that blood group, so that neither
    // may be deleted.
    QString addTeacherUsing(int cityCode, int bloodGroupCode);
};

void tst_CodeMasters::init()
{
    startFolder();
}

void tst_CodeMasters::cleanup()
{
    finishFolder();
}

// The salutation goes in first because the teacher row carries salutation code 1; the first
// failing insert's error text is returned, and an empty text means both went in.
QString tst_CodeMasters::addTeacherUsing(int cityCode, int bloodGroupCode)
{
    const QString error = m_folder->exec("INSERT INTO SalutationMaster VALUES (1, 'Mr', 0)");
    if (!error.isEmpty())
        return error;
    // City and blood group are bound by name; a test passes 0 for the one it does not need.
    return m_folder->exec("INSERT INTO TeacherMaster VALUES (1, 1, 'Anil', 'ANL', NULL, 'S', "
                          "NULL, NULL, '', '', '', :city, '', '', :bloodGroup, '', 0)",
        vals({ { "city", cityCode }, { "bloodGroup", bloodGroupCode } }));
}

// Each row gives the registered form name, the caption the window must show and the help topic F1
// must set.
void tst_CodeMasters::eachMasterOpensFromItsName_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("topic");

    // clang-format off
    QTest::newRow("state")       << "frmMasStateMaster"      << "State Master"       << 1;
    QTest::newRow("city")        << "frmMasCityMaster"       << "City Master"        << 2;
    QTest::newRow("exam")        << "frmexamnamemaster"      << "Exam Name Master"   << 5;
    QTest::newRow("subject")     << "frmSubjectMaster"       << "Subject Master"     << 6;
    QTest::newRow("blood group") << "frmMasBloodGroupMaster" << "Blood Group Master" << 7;
    QTest::newRow("salutation")  << "frmSalutationMaster"    << "Salutation Master"  << 8;
    QTest::newRow("teacher")     << "frmTeacherMaster"       << "Teacher Master"     << 9;
    // clang-format on
}

void tst_CodeMasters::eachMasterOpensFromItsName()
{
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(int, topic);
    QVERIFY(open(form));
    QCOMPARE(m_screen->objectName(), form);
    QCOMPARE(m_screen->windowTitle(), caption);
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    // F1 on the New button stores the screen's topic number in common::glngHelpTopic, checked as a
    // long.
    QTest::keyClick(m_ui.child<QWidget>("cmdNew"), Qt::Key_F1);
    QCOMPARE(common::glngHelpTopic, long(topic));
    // Without a login every right is granted: New opens the entry.
    m_ui.click("cmdNew");
    // Adding is the state New moves an Idle screen into.
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
}

void tst_CodeMasters::listSearchFoldsEveryAlphabet_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("insert"); // binds :code and :name
    QTest::addColumn<QString>("search");

    // clang-format off
    QTest::newRow("state")       << "frmMasStateMaster"
        << "INSERT INTO StateMaster (StateCode, StateName) VALUES (:code, :name)"
        << "txtSearchStateName";
    // Every city hangs on state 1, which the test inserts before the loop.
    QTest::newRow("city")        << "frmMasCityMaster"
        << "INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (:code, 1, :name)"
        << "txtSearchCityName";
    // The exam order is bound to the code as well, so each of the three gets a different order.
    QTest::newRow("exam")        << "frmexamnamemaster"
        << "INSERT INTO ExamMaster (ExamCode, ExamName, ExamOrder) VALUES (:code, :name, :code)"
        << "txtExamNameSearch";
    // The short name is bound to the name, so the three short names differ too.
    QTest::newRow("subject")     << "frmSubjectMaster"
        << "INSERT INTO SubjectMaster (SubjectCode, SubjectName, SubjectShortName) "
           "VALUES (:code, :name, :name)"
        << "txtSubjectNameSearch";
    QTest::newRow("blood group") << "frmMasBloodGroupMaster"
        << "INSERT INTO BloodGroupMaster (BloodGroupCode, BloodGroupName) VALUES (:code, :name)"
        << "txtSearchBloodGroupName";
    QTest::newRow("salutation")  << "frmSalutationMaster"
        << "INSERT INTO SalutationMaster (SalutationCode, SalutationName) VALUES (:code, :name)"
        << "txtSearchSalutationName";
    // clang-format on
}

void tst_CodeMasters::listSearchFoldsEveryAlphabet()
{
    QFETCH(QString, form);
    QFETCH(QString, insert);
    QFETCH(QString, search);
    // A state for the cities; the state list shows it beside the three.
    QVERIFY(m_folder->exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")
                .isEmpty());
    // Codes start at 2 because code 1 is taken by Kerala, which the State Master also lists.
    const int first = 2;
    // An accented Latin lower case name, a Cyrillic one and one ending in a letter with a
    // diaeresis.
    const QStringList names
        = { QStringLiteral("éva"), QStringLiteral("ира"), QStringLiteral("Zoë") };
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(m_folder->exec(insert, vals({ { "code", first + i }, { "name", names.at(i) } }))
                    .isEmpty());
    QVERIFY(open(form));
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    auto *box = m_ui.child<QLineEdit>(search);
    // Every cell is collected because the name sits in a different column per master: the city
    // grid shows the state name before the city name.
    const auto listed = [grid] {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            for (int column = 0; column < grid->model()->columnCount(); ++column)
                texts << grid->model()->index(row, column).data().toString();
        return texts;
    };
    // Letters outside A to Z match whatever their case, as typed or stored.
    for (const auto &[typed, found] :
        { std::pair { "ÉV", "éva" }, { "ИР", "ира" }, { "zoË", "Zoë" }, { "ë", "Zoë" } }) {
        // The grid is read straight after setText, with no settle(), so the list must refilter
        // within the text change.
        box->setText(QString::fromUtf8(typed));
        QVERIFY2(listed().contains(QString::fromUtf8(found)), typed);
        // One row each time: none of the typed texts occurs in Kerala or in the other two names.
        QCOMPARE(grid->model()->rowCount(), 1);
    }
    // An accent still counts.
    box->setText(QStringLiteral("eva"));
    // Typed "eva" finds nothing though "éva" is stored: only case is folded, not accents.
    QCOMPARE(grid->model()->rowCount(), 0);
}

void tst_CodeMasters::listOrdersNamesAlikeOnBothEngines_data()
{
    // Same rows as the search test; the search column is simply not fetched here.
    listSearchFoldsEveryAlphabet_data();
}

void tst_CodeMasters::listOrdersNamesAlikeOnBothEngines()
{
    QFETCH(QString, form);
    QFETCH(QString, insert);
    // Exam rows follow ExamOrder, which the insert sets to the codes 2 to 5, so a name order
    // cannot be checked there.
    if (form == QLatin1String("frmexamnamemaster"))
        QSKIP("exams are listed in their exam order");
    QVERIFY(m_folder->exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")
                .isEmpty());
    // By the folded names, letter by letter in the order of their code
    // points: "élan" before "Éric" whatever the case of the accented letter,
    // the accented ones after the English letters, on either engine.
    const QStringList stored = { QStringLiteral("Éric"), QStringLiteral("Zeta"),
        QStringLiteral("élan"), QStringLiteral("alpha") };
    for (int i = 0; i < stored.size(); ++i)
        QCOMPARE(m_folder->exec(insert, vals({ { "code", 2 + i }, { "name", stored.at(i) } })),
            QString());
    QVERIFY(open(form));
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    QStringList listed;
    // From each row only the first cell that is one of the stored names is kept, which passes over
    // the city grid's state column and the Kerala row of the state list.
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString text = grid->model()->index(row, column).data().toString();
            if (stored.contains(text)) {
                listed << text;
                break;
            }
        }
    // Folded, "alpha" starts with a, "zeta" with z (U+007A), and both accented names with é
    // (U+00E9), which sorts after z; between them "élan" comes first because l sorts before r.
    QCOMPARE(listed,
        QStringList({ QStringLiteral("alpha"), QStringLiteral("Zeta"), QStringLiteral("élan"),
            QStringLiteral("Éric") }));
}

void tst_CodeMasters::listSearchReadsAlikeWithBackslashEscapes_data()
{
    listSearchFoldsEveryAlphabet_data();
}

void tst_CodeMasters::listSearchReadsAlikeWithBackslashEscapes()
{
    QFETCH(QString, form);
    QFETCH(QString, insert);
    QFETCH(QString, search);
    // The backslash setting below exists only on the PostgreSQL server, so SQLite skips.
    if (!TestProgramFolder::onServer())
        QSKIP("SQLite reads every quoted text one way");
    // A login whose sessions read a backslash in quoted text as an escape.
    QCOMPARE(m_folder->setServerSetting("standard_conforming_strings", "off"), QString());
    QVERIFY(m_folder->exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")
                .isEmpty());
    // Short enough for every master's name.
    const QStringList stored = { QStringLiteral("5%O"), QStringLiteral("A_B"),
        QStringLiteral("C\\D"), QStringLiteral("E!F"), QStringLiteral("O'N") };
    for (int i = 0; i < stored.size(); ++i)
        QCOMPARE(m_folder->exec(insert, vals({ { "code", 2 + i }, { "name", stored.at(i) } })),
            QString());
    QVERIFY(open(form));
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    auto *box = m_ui.child<QLineEdit>(search);
    // Each character a pattern or a quote may take for its own finds its
    // name alone.
    for (const auto &[typed, found] : { std::pair { "%", "5%O" }, { "_", "A_B" }, { "\\", "C\\D" },
             { "!", "E!F" }, { "'", "O'N" }, { "c\\d", "C\\D" } }) {
        box->setText(QString::fromLatin1(typed));
        QCOMPARE(grid->model()->rowCount(), 1);
        // The name may be in column 0 or column 1, as the city grid puts the state name first.
        QVERIFY2(gridColumn(grid, 0).contains(QString::fromLatin1(found))
                || gridColumn(grid, 1).contains(QString::fromLatin1(found)),
            typed);
    }
    box->clear();
    // At least the five names return once the box is empty; the State Master lists Kerala as well,
    // hence the lower bound.
    QVERIFY(grid->model()->rowCount() >= stored.size());
    // No message box was shown during any of the searches.
    QVERIFY2(m_folder->messages.shown().isEmpty(), qPrintable(m_folder->messages.lastText()));
}

// ---- City ---------------------------------------------------------------------------

void tst_CodeMasters::cityNameUniqueWithinItsState()
{
    // Two states and one city, Kochi, in Kerala.
    QVERIFY(
        m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0), (2, 'Goa', 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0)").isEmpty());
    open("frmMasCityMaster");

    // The state is asked for before the name is looked at.
    m_ui.click("cmdNew");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select State"));
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("dbcStateName"));
    m_ui.pick("dbcStateName", "Kerala");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter City Name"));

    // Padded and in upper case, the name still matches Kochi in Kerala: the check trims and
    // ignores case.
    m_ui.type("txtCityName", " KOCHI ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("City Name Already Exists For The Selected State Name"));
    QCOMPARE(count("SELECT count(*) FROM CityMaster"), 2);

    // The same name in Goa is accepted, since uniqueness is within a state.
    m_ui.pick("dbcStateName", "Goa");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    // Stored in the new state 2, trimmed, with the case as typed.
    QCOMPARE(
        m_folder->scalar("SELECT StateCode || '|' || CityName FROM CityMaster WHERE CityCode = 2")
            .toString(),
        QStringLiteral("2|KOCHI"));
}

void tst_CodeMasters::cityListFollowsStateListAndPick()
{
    QVERIFY(
        m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0), (2, 'Goa', 0)").isEmpty());
    QVERIFY(m_folder
                ->exec("INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0), (2, 1, 'Kollam', 0), "
                       "(3, 2, 'Panaji', 0), (4, 2, 'Margao', 0)")
                .isEmpty());
    open("frmMasCityMaster");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // Listed by state name and then city name: Goa's cities before Kerala's.
    QCOMPARE(gridColumn(grid, 1), QStringList({ "Margao", "Panaji", "Kochi", "Kollam" }));
    QVERIFY(grid->isColumnHidden(2) && grid->isColumnHidden(3));

    m_ui.click("cmdNew");
    // Picking a state in New narrows the list to that state's cities, and the search then narrows
    // it further.
    m_ui.pick("dbcStateName", "Kerala");
    QCOMPARE(gridColumn(grid, 1), QStringList({ "Kochi", "Kollam" }));
    m_ui.type("txtSearchCityName", "lam");
    QCOMPARE(gridColumn(grid, 1), QStringList({ "Kollam" }));
    m_ui.click("cmdCancel");
    // Cancel drops both the state filter and the search, giving back all four cities.
    QCOMPARE(grid->model()->rowCount(), 4);

    // Picking a city fills the state list and the name, and narrows the list to that city's state.
    select(1, "Panaji");
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral("Goa"));
    QCOMPARE(m_ui.child<QLineEdit>("txtCityName")->text(), QStringLiteral("Panaji"));
    QCOMPARE(gridColumn(grid, 1), QStringList({ "Margao", "Panaji" }));
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
}

void tst_CodeMasters::cityEditMovesToAnotherState()
{
    QVERIFY(
        m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0), (2, 'Goa', 0)").isEmpty());
    // Codes 5 and 6 carry the same name in different case and different states.
    QVERIFY(m_folder->exec("INSERT INTO CityMaster VALUES (5, 1, 'Vasco', 0), (6, 2, 'vasco', 0)")
                .isEmpty());
    open("frmMasCityMaster");
    // The row is picked by its state column; Kerala's only city is Vasco, code 5.
    select(0, "Kerala");
    m_ui.click("cmdEdit");
    // The duplicate test looks in the new state.
    m_ui.pick("dbcStateName", "Goa");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("City Name Already Exists For The Selected State Name"));
    // With Goa's vasco gone, the same pending edit saves on the second click.
    QVERIFY(m_folder->exec("DELETE FROM CityMaster WHERE CityCode = 6").isEmpty());
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(m_folder->scalar("SELECT StateCode FROM CityMaster WHERE CityCode = 5").toInt(), 2);
}

void tst_CodeMasters::cityInUseIsNotDeleted()
{
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0)").isEmpty());
    // The teacher lives in city 1 and has no blood group.
    QVERIFY(addTeacherUsing(1, 0).isEmpty());
    open("frmMasCityMaster");
    select(1, "Kochi");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // mid(1) skips the pick question; the delete confirmation comes next, then the refusal.
    QCOMPARE(m_folder->messages.texts().mid(1),
        QStringList({ "Do You Want To Delete This City Name ?",
            QString::fromLatin1(common::kUsedByOtherScreens) }));
    QCOMPARE(count("SELECT count(*) FROM CityMaster WHERE CityCode = 1"), 1);
    // After a refused delete the screen still holds the picked city.
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
}

void tst_CodeMasters::cityWithStateDeletedMeanwhileIsNotSaved()
{
    QVERIFY(
        m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0), (2, 'Goa', 0)").isEmpty());
    open("frmMasCityMaster");
    m_ui.click("cmdNew");
    m_ui.pick("dbcStateName", "Goa");
    m_ui.type("txtCityName", "Panaji");
    // The state is removed after it was picked but before Save.
    QVERIFY(m_folder->exec("DELETE FROM StateMaster WHERE StateCode = 2").isEmpty());
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kMasterDataDeleted));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(count("SELECT count(*) FROM CityMaster"), 1);
    // The entry stays as typed, to be corrected or cancelled.
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    QCOMPARE(m_ui.child<QLineEdit>("txtCityName")->text(), QStringLiteral("Panaji"));
}

void tst_CodeMasters::cityPlusButtonReloadsStates()
{
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0)").isEmpty());
    // The city screen is kept so it can be made active again after the State Master takes over.
    QWidget *city = open("frmMasCityMaster");
    m_ui.click("cmdNew");
    m_ui.pick("dbcStateName", "Kerala");
    auto *plus = m_ui.child<QPushButton>("cmdAddStateName");
    // The focus is put on the button first so that moving it later to the name box is a real focus
    // change away from the button.
    plus->setFocus();
    m_ui.click("cmdAddStateName");
    // The plus button loads the State Master as a separate window, which becomes active.
    QWidget *state = screenkit::LoadedForm("frmMasStateMaster");
    QVERIFY(state);
    QVERIFY(QTest::qWaitForWindowActive(state));

    // A state added there meanwhile is listed once the user moves on from the button.
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (2, 'Goa', 0)").isEmpty());
    city->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(city));
    plus->setFocus();
    // Leaving the plus button is what reloads the state list here.
    m_ui.child<QWidget>("txtCityName")->setFocus();
    // Greater than 0 because index 0 holds the blank entry seen below.
    QVERIFY(m_ui.child<QComboBox>("dbcStateName")->findText("Goa") > 0);
    // The reload drops the earlier pick of Kerala and leaves the blank entry current.
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral(" "));
}

// ---- Exam Name -----------------------------------------------------------------------

void tst_CodeMasters::examChecks_data()
{
    // A name of spaces counts as empty; "0" and "000" are both refused as order zero; the name
    // match ignores case and padding; "007" equals the stored order 7 as a number.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // clang-format off
    QTest::newRow("no name")         << "  "           << "3"   << "Enter Exam Name"           << "txtExamName";
    QTest::newRow("no order")        << "Mid Term"     << ""    << "Enter Exam Order"          << "txtExamOrder";
    QTest::newRow("order 0")         << "Mid Term"     << "0"   << "Enter Exam Order"          << "txtExamOrder";
    QTest::newRow("zeros")           << "Mid Term"     << "000" << "Enter Exam Order"          << "txtExamOrder";
    QTest::newRow("name other case") << " first TERM " << "9"   << "Exam Name Already Exists"  << "txtExamName";
    QTest::newRow("same order")      << "Mid Term"     << "007" << "Exam Order Already Exists" << "txtExamOrder";
    // clang-format on
}

void tst_CodeMasters::examChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, order);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // One exam, First Term, with order 7, for the duplicate rows to hit.
    QVERIFY(m_folder->exec("INSERT INTO ExamMaster VALUES (1, 'First Term', 7, 0)").isEmpty());
    open("frmexamnamemaster");
    m_ui.click("cmdNew");
    m_ui.type("txtExamName", name);
    m_ui.type("txtExamOrder", order);
    m_ui.click("cmdSave");
    // Exactly one message each time, so no later check runs after the first failure.
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>(focus));
    QCOMPARE(count("SELECT count(*) FROM ExamMaster"), 1);
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
}

void tst_CodeMasters::examListAndStoredOrder()
{
    QVERIFY(
        m_folder->exec(
                    "INSERT INTO ExamMaster VALUES (1, 'Annual', 30, 3), (2, 'Quarterly', 10, 3)")
            .isEmpty());
    // A login with code 8 and rights on this screen; the saved row records user 8.
    QVERIFY(m_folder->addLogin(8, "Clerk", "clerk", { { "frmexamnamemaster", "NE" } }).isEmpty());
    open("frmexamnamemaster");
    auto *grid = m_ui.child<QTableView>("dgdDetails");

    m_ui.click("cmdNew");
    // Only digits are kept as typed: "0a2-0" leaves 0, 2 and 0, giving "020".
    m_ui.type("txtExamOrder", "0a2-0");
    QCOMPARE(m_ui.child<QLineEdit>("txtExamOrder")->text(), QStringLiteral("020"));
    m_ui.type("txtExamName", "Half Yearly");
    m_ui.click("cmdSave");
    // The order is stored as the number 20, losing the leading zero, beside user code 8.
    QCOMPARE(
        m_folder->scalar("SELECT ExamOrder || '|' || UserCode FROM ExamMaster WHERE ExamCode = 3")
            .toString(),
        QStringLiteral("20|8"));
    // Listed by exam order: Quarterly 10, Half Yearly 20, Annual 30.
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Quarterly", "Half Yearly", "Annual" }));
    // The order column is centred.
    QCOMPARE(grid->model()->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
        Qt::Alignment(Qt::AlignCenter));

    // An edit keeps the user who created the exam.
    select(0, "Annual");
    // The stored order comes back as plain "30".
    QCOMPARE(m_ui.child<QLineEdit>("txtExamOrder")->text(), QStringLiteral("30"));
    m_ui.click("cmdEdit");
    m_ui.type("txtExamOrder", "5");
    m_ui.click("cmdSave");
    QCOMPARE(
        m_folder->scalar("SELECT ExamOrder || '|' || UserCode FROM ExamMaster WHERE ExamCode = 1")
            .toString(),
        QStringLiteral("5|3"));
    // With order 5 Annual now sorts before Quarterly's 10.
    QCOMPARE(gridColumn(grid, 0).first(), QStringLiteral("Annual"));
}

// ---- Subject ----------------------------------------------------------------------------

void tst_CodeMasters::subjectShortNameKeys()
{
    open("frmSubjectMaster");
    m_ui.click("cmdNew");
    // Only letters are kept, six at most: "a b.1Cdefgh" loses the space, the dot and the 1, and
    // "abCdefgh" is cut to "abCdef".
    m_ui.type("txtSubjectShort", "a b.1Cdefgh");
    QCOMPARE(m_ui.child<QLineEdit>("txtSubjectShort")->text(), QStringLiteral("abCdef"));
    // With the box already holding six letters, neither paste changes it.
    m_ui.paste("txtSubjectShort", "MA TH");
    QCOMPARE(m_ui.child<QLineEdit>("txtSubjectShort")->text(), QStringLiteral("abCdef"));
    m_ui.paste("txtSubjectShort", "Physics");
    QCOMPARE(m_ui.child<QLineEdit>("txtSubjectShort")->text(), QStringLiteral("abCdef"));
    // The name box keeps an apostrophe as typed.
    m_ui.type("txtSubjectName", "Maths'");
    QCOMPARE(m_ui.child<QLineEdit>("txtSubjectName")->text(), QStringLiteral("Maths'"));
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->scalar("SELECT SubjectShortName FROM SubjectMaster").toString(),
        QStringLiteral("abCdef"));
}

void tst_CodeMasters::subjectDuplicates_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("no name")          << " "         << "PH"   << "Enter Subject Name";
    QTest::newRow("no short name")    << "Physics"   << ""     << "Enter Subject Short Name";
    QTest::newRow("same name")        << "ENGLISH "  << "PH"   << "Subject Name/Short Name Already Exists";
    QTest::newRow("same short name")  << "Physics"   << "eng"  << "Subject Name/Short Name Already Exists";
    QTest::newRow("short = a name")   << "Physics"   << "Hindi" << "Record Saved";
    // clang-format on
}

void tst_CodeMasters::subjectDuplicates()
{
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QFETCH(QString, message);
    QVERIFY(m_folder
                ->exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0), "
                       "(2, 'Hindi', 'HIN', 0)")
                .isEmpty());
    open("frmSubjectMaster");
    m_ui.click("cmdNew");
    m_ui.type("txtSubjectName", name);
    m_ui.type("txtSubjectShort", shortName);
    QWidget *focusBefore = m_ui.child<QWidget>("txtSubjectShort");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    const bool saved = message == QLatin1String("Record Saved");
    // A saved subject makes three rows; any refusal leaves the two inserted.
    QCOMPARE(count("SELECT count(*) FROM SubjectMaster"), saved ? 3 : 2);
    if (message == QLatin1String("Subject Name/Short Name Already Exists")) {
        // This check leaves the focus where it was.
        QCOMPARE(QApplication::focusWidget(), focusBefore);
    }
}

void tst_CodeMasters::subjectEditAndSearch()
{
    QVERIFY(m_folder
                ->exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 4), "
                       "(2, 'Mathematics', 'MATHS', 4)")
                .isEmpty());
    open("frmSubjectMaster");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // The search matches names only, not short names.
    m_ui.type("txtSubjectNameSearch", "eng");
    QCOMPARE(gridColumn(grid, 0), QStringList({ "English" }));
    m_ui.type("txtSubjectNameSearch", "MAT");
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Mathematics" }));
    m_ui.type("txtSubjectNameSearch", "");

    select(0, "English");
    QCOMPARE(m_ui.child<QLineEdit>("txtSubjectShort")->text(), QStringLiteral("ENG"));
    m_ui.click("cmdEdit");
    // Edit puts the focus on the subject name.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtSubjectName"));
    // Renaming to its own name in another case is accepted, so the duplicate test leaves out the
    // subject being edited.
    m_ui.type("txtSubjectName", "ENGLISH");
    m_ui.type("txtSubjectShort", "eng");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    // The edit keeps user code 4 from the stored row.
    QCOMPARE(m_folder
                 ->scalar("SELECT SubjectName || '|' || SubjectShortName || '|' || UserCode "
                          "FROM SubjectMaster WHERE SubjectCode = 1")
                 .toString(),
        QStringLiteral("ENGLISH|eng|4"));
}

// ---- Blood Group ---------------------------------------------------------------------

void tst_CodeMasters::bloodGroupDeleteMessageComesBeforeReload()
{
    QVERIFY(m_folder->exec("INSERT INTO BloodGroupMaster VALUES (1, 'A+', 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0)").isEmpty());
    open("frmMasBloodGroupMaster");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // The first column is hidden; the name is in column 1, which is why picks use column 1.
    QVERIFY(grid->isColumnHidden(0));
    // The width is checked as 3720 / 15, that is 248.
    QCOMPARE(grid->columnWidth(1), 3720 / 15);
    // Installed after open, so only messages from the pick onwards are counted.
    GridWatchingMessages watcher(m_folder->messages, grid);
    platform::setMessageService(&watcher);
    select(1, "A+");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Deleted"));
    // One row still listed when "Record Deleted" appeared: the message is shown before the list
    // reloads.
    QCOMPARE(watcher.rowsAt.value("Record Deleted"), 1);
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    // The folder's own service goes back before the watcher leaves scope.
    platform::setMessageService(&m_folder->messages);

    // The State Master reloads first.
    screenkit::UnloadAllForms();
    open("frmMasStateMaster");
    auto *stateGrid = m_ui.child<QTableView>("dgdDetails");
    GridWatchingMessages stateWatcher(m_folder->messages, stateGrid);
    platform::setMessageService(&stateWatcher);
    // The first answer is for the pick question, the second for the delete confirmation.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    QVERIFY(pickRow(stateGrid, 0, "Kerala"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // Here the list was already empty when the message showed, the other order from the blood
    // group screen.
    QCOMPARE(stateWatcher.rowsAt.value("Record Deleted"), 0);
    platform::setMessageService(&m_folder->messages);
}

void tst_CodeMasters::bloodGroupVanishedOnSaveKeepsTheEntry()
{
    QVERIFY(m_folder->exec("INSERT INTO BloodGroupMaster VALUES (1, 'A+', 0)").isEmpty());
    open("frmMasBloodGroupMaster");
    select(1, "A+");
    m_ui.click("cmdEdit");
    m_ui.type("txtBloodGroupName", "A1+");
    // The row goes away behind the screen while the edit is pending.
    QVERIFY(m_folder->exec("DELETE FROM BloodGroupMaster WHERE BloodGroupCode = 1").isEmpty());
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kMasterDataDeleted));
    // The failed save leaves the screen in Editing with the typed name, and the stored row
    // untouched.
    QCOMPARE(stateOf(m_screen), MasterState::Editing);
    QCOMPARE(m_ui.child<QLineEdit>("txtBloodGroupName")->text(), QStringLiteral("A1+"));
    QCOMPARE(count("SELECT count(*) FROM BloodGroupMaster"), 1);
}

void tst_CodeMasters::bloodGroupKeysAndUse()
{
    QVERIFY(m_folder->exec("INSERT INTO BloodGroupMaster VALUES (1, 'O-', 0)").isEmpty());
    // The teacher has no city and blood group 1, so O- is in use.
    QVERIFY(addTeacherUsing(0, 1).isEmpty());
    open("frmMasBloodGroupMaster");
    m_ui.click("cmdNew");
    // The digit is refused while letters and the plus sign are kept.
    m_ui.type("txtBloodGroupName", "AB+ve1");
    QCOMPARE(m_ui.child<QLineEdit>("txtBloodGroupName")->text(), QStringLiteral("AB+ve"));
    m_ui.click("cmdSave");
    m_ui.click("cmdNew");
    // Only case differs from the saved AB+ve, and the save is refused.
    m_ui.type("txtBloodGroupName", "ab+VE");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Blood Group Name Already Exists"));
    // Cancel leaves the refused entry before the list row is picked.
    m_ui.click("cmdCancel");

    select(1, "O-");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
    QCOMPARE(count("SELECT count(*) FROM BloodGroupMaster WHERE BloodGroupCode = 1"), 1);
}

// ---- Salutation ---------------------------------------------------------------------------

void tst_CodeMasters::salutationDuplicates()
{
    QVERIFY(
        m_folder->exec("INSERT INTO SalutationMaster VALUES (1, 'Mr', 5), (2, 'Dr', 5)").isEmpty());
    open("frmSalutationMaster");

    // Renaming into another salutation is refused; only the case of its own is accepted.
    select(0, "Mr");
    m_ui.click("cmdEdit");
    // "dr" matches Dr whatever the case and is refused.
    m_ui.type("txtSalutationName", "dr");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Salutation Name Already Exists"));
    m_ui.type("txtSalutationName", "MR");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    // The rename keeps user code 5 from the stored row.
    QCOMPARE(m_folder
                 ->scalar("SELECT SalutationName || '|' || UserCode FROM SalutationMaster "
                          "WHERE SalutationCode = 1")
                 .toString(),
        QStringLiteral("MR|5"));

    // After a pick and Cancel, New counts every row again.
    select(0, "Dr");
    m_ui.click("cmdCancel");
    m_ui.click("cmdNew");
    // "DR" is refused against Dr, the row picked before Cancel, so that row is counted again.
    m_ui.type("txtSalutationName", "DR");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Salutation Name Already Exists"));
    m_ui.type("txtSalutationName", "Prof.");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    // Prof. joins Mr and Dr.
    QCOMPARE(count("SELECT count(*) FROM SalutationMaster"), 3);
}

void tst_CodeMasters::salutationListsEveryRow()
{
    QVERIFY(m_folder->exec("INSERT INTO SalutationMaster VALUES (0, 'Sri', 0), (1, 'Mrs', 0)")
                .isEmpty());
    open("frmSalutationMaster");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // Ordered by name, Mrs before Sri, though Sri has the lower code.
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Mrs", "Sri" }));
    // A code-0 row is listed but cannot be picked.
    QVERIFY(pickRow(grid, 0, "Sri"));
    // No pick question is shown, so no answer is scripted and the screen stays Idle.
    QVERIFY(m_folder->messages.shown().isEmpty());
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
}

// QTEST_MAIN creates the application object and runs every private slot as a test, with init and
// cleanup around each.
QTEST_MAIN(tst_CodeMasters)
#include "tst_CodeMasters.moc"
