// The class and division entry: its rules on their own, and the screen with
// its floating editors and its save.

#include "ClassTestHelpers.h"

#include "classes/ClassDivisionRules.h"
#include "classes/frmMasClassSectionEntry.h"
#include "support/OtherWorkstation.h"

#include <QPushButton>
#include <QSqlQuery>

using namespace classes;

// Each test function runs between init and cleanup. The rule tests call the classes functions
// directly on plain lists. The screen tests drive frmMasClassSectionEntry through its widgets by
// object name, then check both the grids and the stored tables.
class tst_classes : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Rules
    void defaultDivisionNames_data();
    void defaultDivisionNames();
    void shiftClassOrders_data();
    void shiftClassOrders();
    void checkClassEntry_data();
    void checkClassEntry();
    void divisionRemovalStopsAtFirstInUse();

    // Screen
    void opensBehindGuidanceAndClosesOnlyByExit();
    void firstEntryByKeyboardIsSaved();
    void editorsWriteOnChangeAndGuardTheRow();
    void divisionCountChangeReplacesNames();
    void duplicateDivisionNameIsRefused();
    void saveRefusalPutsEditorOnRow();
    void reducingDivisionsKeepsThoseInUse();
    void removedClassesGoUnlessStudentsArePlaced();
    void removedClassGuardedByDatabaseRollsBack();
    void sharedOrdersAreRenumberedInTheUsersOrder();
    void gridEditorsRefuseAnOverlongPaste();
    void deleteRowOnlyForLastRow();
    void newClassCodeNeverReusesStoredCode();
    void codeThatCannotBeReadIsTold_data();
    void codeThatCannotBeReadIsTold();
    void rightsAreAsked();

private:
    // Opens the screen by name and clicks cmdClose to dismiss the guidance frame, so every screen
    // test starts where New or Edit can be clicked. It returns null when the screen does not open
    // as this type, and callers fail on that with QVERIFY.
    frmMasClassSectionEntry *openEntry()
    {
        auto *screen = qobject_cast<frmMasClassSectionEntry *>(open("frmMasClassSectionEntry"));
        // Close is clicked only when the cast succeeded, so a null screen goes straight back to
        // the caller.
        if (screen)
            m_ui.click("cmdClose");
        return screen;
    }
    // Reads one class's division names from the store, ordered by DivisionCode so the list lines
    // up with the rows of the division grid. The result is an empty list both when the class has
    // no divisions and when the query does not run.
    QStringList divisionsOf(int classCode)
    {
        QStringList out;
        QSqlQuery q(common::gobjConnection());
        q.prepare("SELECT DivisionName FROM ClassDivisionDetails WHERE ClassCode = :c "
                  "ORDER BY DivisionCode");
        q.bindValue(":c", classCode);
        q.exec();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

// QtTest calls init before every test function, so each one works in a folder started for it
// alone.
void tst_classes::init()
{
    startFolder();
}

// QtTest calls cleanup after every test function, including one that failed part-way, so the
// folder is always finished.
void tst_classes::cleanup()
{
    finishFolder();
}

// ---- Rules ----------------------------------------------------------------------

void tst_classes::defaultDivisionNames_data()
{
    // The position is 1-based. The rows sit on both sides of each point where the last letter
    // wraps. For example, 52 = 2*26 gives AZ, and 53 = 2*26 + 1 gives BA. Likewise 99 = 3*26 + 21
    // gives C then the 21st letter, U.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("name");
    // clang-format off
    QTest::newRow("1")  << 1  << "A";
    QTest::newRow("26") << 26 << "Z";
    QTest::newRow("27") << 27 << "AA";
    QTest::newRow("52") << 52 << "AZ";
    QTest::newRow("53") << 53 << "BA";
    QTest::newRow("78") << 78 << "BZ";
    QTest::newRow("79") << 79 << "CA";
    QTest::newRow("99") << 99 << "CU";
    // clang-format on
}

void tst_classes::defaultDivisionNames()
{
    QFETCH(int, position);
    QFETCH(QString, name);
    QCOMPARE(DefaultDivisionName(position), name);
}

void tst_classes::shiftClassOrders_data()
{
    // The orders are the order column as text, one per row, and current is the 0-based row whose
    // order was just typed. The typed value stays put. Other rows at or above it are renumbered
    // upward after it with no gaps, rows below it keep their values, and blanks and a typed 0
    // change nothing.
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected");
    // clang-format off
    QTest::newRow("2 typed in row 4")  << QStringList{"1", "2", "3", "2"} << 3 << QStringList{"1", "3", "4", "2"};
    QTest::newRow("gaps close up")     << QStringList{"1", "5", "9", "2"} << 3 << QStringList{"1", "3", "4", "2"};
    QTest::newRow("lower stay")        << QStringList{"3", "1", "2", "3"} << 0 << QStringList{"3", "1", "2", "4"};
    QTest::newRow("blank stays")       << QStringList{"1", "",  "1"}      << 2 << QStringList{"2", "",  "1"};
    QTest::newRow("0 typed: nothing")  << QStringList{"1", "2", "0"}      << 2 << QStringList{"1", "2", "0"};
    // clang-format on
}

void tst_classes::shiftClassOrders()
{
    QFETCH(QStringList, orders);
    QFETCH(int, current);
    QFETCH(QStringList, expected);
    // The list is changed in place: the comparison reads the same variable that was passed in.
    classes::ShiftClassOrders(orders, current);
    QCOMPARE(orders, expected);
    // It runs for Enter and again when the editor is left: no further change.
    classes::ShiftClassOrders(orders, current);
    QCOMPARE(orders, expected);
}

void tst_classes::checkClassEntry_data()
{
    // The division names are given per class code (row i holds code i + 1). Each non-empty entry
    // becomes one stored division, and an empty entry leaves that class with none in the store.
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("divisions");
    QTest::addColumn<QStringList>("orders");
    QTest::addColumn<QStringList>("divisionNames"); // of class code 1, then 2 ...
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // clang-format off
    QTest::newRow("fine")           << QStringList{"X", "IX"} << QStringList{"1", "1"} << QStringList{"1", "2"} << QStringList{"A", "A"} << "" << 0 << 0;
    QTest::newRow("case differs")   << QStringList{"ix", "IX"} << QStringList{"1", "1"} << QStringList{"1", "2"} << QStringList{"A", "A"} << "" << 0 << 0;
    QTest::newRow("same name")      << QStringList{"IX", "X", "IX"} << QStringList{"1", "1", "1"} << QStringList{"1", "2", "3"} << QStringList{"A", "A", "A"} << "Class Name Already Exists" << 0 << 1;
    QTest::newRow("no name")        << QStringList{"X", ""} << QStringList{"1", "2"} << QStringList{"1", ""} << QStringList{"A", "A"} << "Class Name Should Not Be Empty" << 1 << 1;
    QTest::newRow("no divisions")   << QStringList{"X", "IX"} << QStringList{"1", "0"} << QStringList{"1", "2"} << QStringList{"A", ""} << "Each Class Should Have Atleast One Division" << 1 << 2;
    QTest::newRow("no order")       << QStringList{"X", "IX"} << QStringList{"1", "1"} << QStringList{"1", ""} << QStringList{"A", "A"} << "Class Order Should Not Be Empty" << 1 << 3;
    QTest::newRow("same order")     << QStringList{"X", "IX"} << QStringList{"1", "1"} << QStringList{"2", "2"} << QStringList{"A", "A"} << "Class Order Already Exists" << 0 << 3;
    // Two blank rows are refused as a repeated name at row 0 rather than as an empty name. With
    // these inputs the duplicate check is met before the empty-name check.
    QTest::newRow("no division")    << QStringList{"", ""} << QStringList{"", ""} << QStringList{"", ""} << QStringList{"", ""} << "Class Name Already Exists" << 0 << 1;
    // A single blank row with nothing stored is the empty screen, and its own message points at
    // the name column.
    QTest::newRow("store empty")    << QStringList{""} << QStringList{""} << QStringList{""} << QStringList{""} << "Enter Class-Division Details" << 0 << 1;
    // A division name of one space is not empty here, so it reaches the store. The checker still
    // refuses it and names the class in its message.
    QTest::newRow("erased name")    << QStringList{"X", "IX"} << QStringList{"1", "1"} << QStringList{"1", "2"} << QStringList{"A", " "} << "Enter Division Name To Class IX" << 1 << 2;
    // clang-format on
}

void tst_classes::checkClassEntry()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, divisions);
    QFETCH(QStringList, orders);
    QFETCH(QStringList, divisionNames);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(int, column);

    // Each row is built as name, divisions, order and a class code of i + 1, so row i pairs with
    // the store entry built for code i + 1.
    QList<ClassRow> rows;
    DivisionStore store;
    for (int i = 0; i < names.size(); ++i) {
        rows.append({ names.at(i), divisions.at(i), orders.at(i), i + 1 });
        if (!divisionNames.at(i).isEmpty())
            store.append({ i + 1, divisionNames.at(i), 1 });
    }
    // A refusal that tests false means the entry was accepted. When it is set, it carries the
    // message and the grid cell to put the editor on.
    const auto refusal = CheckClassEntry(rows, store);
    if (message.isEmpty()) {
        // On an unexpected refusal, its message is printed to show which rule fired.
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->row, row);
    // The column is converted to int so it can be compared with the int data column.
    QCOMPARE(int(refusal->column), column);
}

// The walk starts at the highest code and deletes divisions that are not kept on the screen. It
// stops at the first one in use, which is refused, and the class keeps as many divisions as that
// code. Here onScreen keeps codes 1 and 2.
void tst_classes::divisionRemovalStopsAtFirstInUse()
{
    const auto onScreen = [](int code) { return code <= 2; };
    // Students in division 4 of 5: 5 goes, 4 and 3 stay, the class keeps 4.
    DivisionRemoval plan
        = PlanDivisionRemoval({ 5, 4, 3, 2, 1 }, 5, onScreen, [](int code) { return code == 4; });
    QCOMPARE(plan.deleted, QList<int> { 5 });
    QCOMPARE(plan.refused, QList<int> { 4 });
    QCOMPARE(plan.kept, 4);

    // With nothing in use, everything above the two kept on the screen goes: 5, 4 and 3 are
    // deleted and 2 are kept.
    plan = PlanDivisionRemoval({ 5, 4, 3, 2, 1 }, 5, onScreen, [](int) { return false; });
    QCOMPARE(plan.deleted, (QList<int> { 5, 4, 3 }));
    QVERIFY(plan.refused.isEmpty());
    QCOMPARE(plan.kept, 2);

    // The top division in use keeps every one below it, used or not.
    plan = PlanDivisionRemoval(
        { 3, 2, 1 }, 3, [](int c) { return c == 1; }, [](int c) { return c == 3; });
    // Code 3 is the first one met and it is in use, so the walk stops before code 2 is looked at,
    // even though the screen keeps only code 1.
    QVERIFY(plan.deleted.isEmpty());
    QCOMPARE(plan.kept, 3);
}

// ---- Screen ---------------------------------------------------------------------

void tst_classes::opensBehindGuidanceAndClosesOnlyByExit()
{
    // The screen is opened without openEntry so its state before the guidance is closed can be
    // checked.
    QWidget *screen = open("frmMasClassSectionEntry");
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Class Section Entry"));
    // While the guidance frame shows, the buttons and the class grid are disabled, so nothing can
    // be entered behind it.
    QVERIFY(m_ui.child<QWidget>("fraAboutEntry")->isVisible());
    QVERIFY(!m_ui.enabled("fraButtons"));
    QVERIFY(!m_ui.enabled("fraClassDetails"));

    m_ui.click("cmdClose");
    QVERIFY(!m_ui.child<QWidget>("fraAboutEntry")->isVisible());
    // No class stored: New is the way in, row 1 numbered 1.
    QVERIFY(m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("cmdEdit"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    QCOMPARE(cell("msgClassDetails", 0, 0), QString("1"));
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdNew"));

    // Closing the window does not unload the form: only Exit does, as the LoadedForm checks on
    // either side of cmdExit show.
    screen->close();
    QVERIFY(screenkit::LoadedForm("frmMasClassSectionEntry"));
    // F1 on a control of this screen sets the shared help topic, which is compared as a long.
    QTest::keyClick(m_ui.child<QWidget>("cmdNew"), Qt::Key_F1);
    QCOMPARE(common::glngHelpTopic, 4L);
    m_ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm("frmMasClassSectionEntry"));
}

void tst_classes::firstEntryByKeyboardIsSaved()
{
    auto *screen = openEntry();
    QVERIFY(screen);
    m_ui.click("cmdNew");
    // New puts the name editor on the first row, and from there Enter moves the editor from column
    // to column.
    QVERIFY(m_ui.child<QLineEdit>("txtClassName")->isVisible());

    typeEnter("txtClassName", "XII");
    // Enter on the name moves the editor to the number of divisions for the same row.
    QVERIFY(m_ui.child<QLineEdit>("txtNoOfDivisions")->isVisible());
    typeEnter("txtNoOfDivisions", "2");
    // An empty order becomes the next free one.
    QCOMPARE(cell("msgClassDetails", 0, 3), QString("1"));
    QVERIFY(m_ui.child<QLineEdit>("txtClassOrder")->isVisible());
    enter("txtClassOrder");
    // Enter on the order adds row 2, numbered 2 in the serial column, and returns the editor to
    // the name column.
    QCOMPARE(column("msgClassDetails", 0), (QStringList { "1", "2" }));
    QVERIFY(m_ui.child<QLineEdit>("txtClassName")->isVisible());
    typeEnter("txtClassName", "XI");
    typeEnter("txtNoOfDivisions", "3");
    // The division grid follows the current class and fills default names A, B, C for the count
    // just typed.
    QCOMPARE(column("msgDivisionDetails", 1), (QStringList { "A", "B", "C" }));
    enter("txtClassOrder");

    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    // Two classes were entered, so two master rows are expected. The second class was given the
    // next free order, 2.
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster"), 2);
    QCOMPARE(m_folder->scalar("SELECT ClassOrder FROM ClassDivisionMaster WHERE ClassName = 'XI'")
                 .toInt(),
        2);
    QCOMPARE(divisionsOf(1), (QStringList { "A", "B" }));
    QCOMPARE(divisionsOf(2), (QStringList { "A", "B", "C" }));
    // Back to idle with classes stored.
    QVERIFY(m_ui.enabled("cmdEdit"));
    QVERIFY(!m_ui.enabled("cmdNew"));
    QVERIFY(!screen->isEditMode());
    QCOMPARE(column("msgClassDetails", 1), (QStringList { "XII", "XI" }));
    QCOMPARE(column("msgDivisionDetails", 1), QStringList {});
}

void tst_classes::editorsWriteOnChangeAndGuardTheRow()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    auto *name = m_ui.child<QLineEdit>("txtClassName");
    QTest::keyClicks(name, "VII");
    // The name editor writes to the grid cell on every key stroke, before Enter.
    QCOMPARE(cell("msgClassDetails", 0, 1), QString("VII"));
    // Erasing the name leaves the last name typed.
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QCOMPARE(cell("msgClassDetails", 0, 1), QString("VII"));
    // A class's name is free text: the apostrophe arrives.
    QTest::keyClicks(name, "V'I");
    QCOMPARE(name->text(), QString("V'I"));
    QTest::keyClick(name, Qt::Key_Return);

    // A letter in the divisions editor is dropped.
    auto *divisions = m_ui.child<QLineEdit>("txtNoOfDivisions");
    QTest::keyClicks(divisions, "x2");
    QCOMPARE(divisions->text(), QString("2"));
    // Enter keeps an order already there.
    typeEnter("txtNoOfDivisions", "2");
    typeEnter("txtClassOrder", "5");
    QCOMPARE(cell("msgClassDetails", 0, 3), QString("5"));
    // Enter on the order of the last row adds row 2 with serial 2.
    QCOMPARE(cell("msgClassDetails", 1, 0), QString("2"));

    // A row without a name: any key in the divisions editor sends the user back.
    clickCell("msgClassDetails", 1, 2);
    QVERIFY(divisions->isVisible());
    QTest::keyClicks(divisions, "3");
    QCOMPARE(lastText(), QString("Enter Class Name"));
    QVERIFY(name->isVisible());
    // The refused key is not written: the divisions cell of the nameless row stays empty.
    QCOMPARE(cell("msgClassDetails", 1, 2), QString());

    // A name used on another row is refused at Enter and the editor stays.
    QTest::keyClicks(name, "V'I");
    // Messages are cleared so exactly one message, the refusal, is expected at Enter.
    clearMessages();
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(texts(), QStringList { "Class Name Already Exists" });
    QVERIFY(name->isVisible());
    QVERIFY(!divisions->isVisible());
}

void tst_classes::divisionCountChangeReplacesNames()
{
    // The helpers return an empty string on success. addClass is given the class code, name,
    // number of divisions and order, as the later queries by ClassCode and ClassOrder show.
    QCOMPARE(addClass(1, "X", 3, 1), QString());
    // Every stored division is renamed 'R' followed by its code, so stored names can be told apart
    // from the defaults A, B, C.
    QCOMPARE(exec("UPDATE ClassDivisionDetails SET DivisionName = 'R' || DivisionCode"), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    clickCell("msgClassDetails", 0, 1);
    QCOMPARE(column("msgDivisionDetails", 1), (QStringList { "R1", "R2", "R3" }));

    // Each key in the divisions editor rebuilds the whole division list from defaults. The stored
    // R names are not brought back even when the count returns to 3.
    clickCell("msgClassDetails", 0, 2);
    auto *divisions = m_ui.child<QLineEdit>("txtNoOfDivisions");
    divisions->selectAll();
    QTest::keyClick(divisions, Qt::Key_Delete);
    QTest::keyClicks(divisions, "4");
    QCOMPARE(column("msgDivisionDetails", 1), (QStringList { "A", "B", "C", "D" }));
    // Back to 3: default names again, the stored names come back only by Cancel.
    QTest::keyClick(divisions, Qt::Key_Backspace);
    QTest::keyClicks(divisions, "3");
    QCOMPARE(column("msgDivisionDetails", 1), (QStringList { "A", "B", "C" }));
    QTest::keyClick(divisions, Qt::Key_Backspace);
    QTest::keyClicks(divisions, "27");
    // 27 divisions end in AA, the same default DefaultDivisionName gives for position 27.
    QCOMPARE(column("msgDivisionDetails", 1).last(), QString("AA"));
    QTest::keyClick(divisions, Qt::Key_Backspace);
    QTest::keyClick(divisions, Qt::Key_Backspace);
    QTest::keyClicks(divisions, "0");
    QCOMPARE(column("msgDivisionDetails", 1), QStringList {});

    // Cancel drops the edit without writing, so the store still holds the three R names.
    m_ui.click("cmdCancel");
    QCOMPARE(divisionsOf(1), (QStringList { "R1", "R2", "R3" }));
}

void tst_classes::duplicateDivisionNameIsRefused()
{
    QCOMPARE(addClass(1, "X", 2, 1), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    clickCell("msgClassDetails", 0, 1);
    // Clicking the name cell of class X loads its divisions. Row 1 is then division B, which is
    // emptied and retyped as A to match row 0.
    clickCell("msgDivisionDetails", 1, 1);
    auto *division = m_ui.child<QLineEdit>("txtDivisionName");
    QVERIFY(division->isVisible());
    division->selectAll();
    QTest::keyClick(division, Qt::Key_Delete);
    QTest::keyClicks(division, "A");
    // Refused at the key stroke that completes the duplicate.
    QCOMPARE(lastText(), QString("Division Name Already Exists"));
    QCOMPARE(cell("msgDivisionDetails", 1, 1), QString());
    // The refused text is selected: the next key replaces it.
    QTest::keyClicks(division, "X");
    QCOMPARE(cell("msgDivisionDetails", 1, 1), QString("X"));
    // Enter on the last row keeps the editor there.
    QTest::keyClick(division, Qt::Key_Return);
    // Row 1 is the last division row, so Enter leaves the current row where it is instead of
    // moving on.
    QCOMPARE(m_ui.child<QTableWidget>("msgDivisionDetails")->currentRow(), 1);

    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Updated"));
    QCOMPARE(divisionsOf(1), (QStringList { "A", "X" }));
}

void tst_classes::saveRefusalPutsEditorOnRow()
{
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addClass(2, "IX", 1, 2), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    // Class IX is row 1 and column 3 is its order. The order is erased so the save meets an empty
    // order.
    clickCell("msgClassDetails", 1, 3);
    auto *order = m_ui.child<QLineEdit>("txtClassOrder");
    order->selectAll();
    QTest::keyClick(order, Qt::Key_Delete);
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Class Order Should Not Be Empty"));
    QVERIFY(order->isVisible());
    QCOMPARE(m_ui.child<QTableWidget>("msgClassDetails")->currentRow(), 1);
    // A refused save stays in edit: Save is still enabled and the stored order of class code 2 is
    // untouched.
    QVERIFY(m_ui.enabled("cmdSave"));
    QCOMPARE(
        m_folder->scalar("SELECT ClassOrder FROM ClassDivisionMaster WHERE ClassCode = 2").toInt(),
        2);
}

void tst_classes::reducingDivisionsKeepsThoseInUse()
{
    QCOMPARE(addClass(1, "X", 5, 1), QString());
    QCOMPARE(addClass(2, "IX", 3, 2), QString());
    QCOMPARE(exec("UPDATE ClassDivisionDetails SET DivisionName = 'R' || DivisionCode"), QString());
    // A student is placed in class 1, division 4, so the plan for class X stops there.
    QCOMPARE(addStudentIn(1, 1, 4), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    clickCell("msgClassDetails", 0, 2);
    // Going from 5 to 2 plans to delete 5, refuse 4 and so keep 4 divisions. The grid's default
    // names A and B replace R1 and R2 for the kept rows.
    typeEnter("txtNoOfDivisions", "2");
    // The other class loses its third division, which nothing uses.
    clickCell("msgClassDetails", 1, 2);
    typeEnter("txtNoOfDivisions", "2");
    m_ui.click("cmdSave");

    // The refusal is shown before the save is reported, and the save still goes through for the
    // rest.
    QCOMPARE(texts(),
        (QStringList { "This Division X - R4 Is Used In Other Entry Screen(s). So You Cannot "
                       "Delete",
            "Record Updated" }));
    QCOMPARE(divisionsOf(1), (QStringList { "A", "B", "R3", "R4" }));
    // The stored count follows the plan, not the 2 typed: divisions up to the refused code 4 stay.
    QCOMPARE(m_folder->scalar("SELECT NoOfDivisions FROM ClassDivisionMaster WHERE ClassCode = 1")
                 .toInt(),
        4);
    QCOMPARE(divisionsOf(2), (QStringList { "A", "B" }));
    QCOMPARE(m_folder->scalar("SELECT NoOfDivisions FROM ClassDivisionMaster WHERE ClassCode = 2")
                 .toInt(),
        2);
}

void tst_classes::removedClassesGoUnlessStudentsArePlaced()
{
    // VIII is class 3 and has a student, while IX is class 2 and has none. Rows are removed from
    // the bottom because Delete Row is enabled only for the last row.
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addClass(2, "IX", 2, 2), QString());
    QCOMPARE(addClass(3, "VIII", 1, 3), QString());
    QCOMPARE(addStudentIn(1, 3, 1), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    // Remove VIII (in use), then IX (free).
    for (const char *row : { "3", "2" }) {
        m_ui.type("txtDeleteSlNo", row);
        QVERIFY(m_ui.enabled("cmdDeleteRow"));
        // The answer is queued before the click so the confirmation raised by Delete Row is
        // answered Yes.
        answer(platform::MsgAnswer::Yes);
        m_ui.click("cmdDeleteRow");
        QCOMPARE(texts().last(), QString("Do You Want To Delete S.No. %1 ?").arg(row));
    }
    QCOMPARE(column("msgClassDetails", 1), QStringList { "X" });
    m_ui.click("cmdSave");
    // Only the last two messages are compared, since the confirmations came first.
    QCOMPARE(texts().mid(texts().size() - 2),
        (QStringList { "The Class VIII Is Used In Other Entry Screen(s). So You Cannot Delete",
            "Record Updated" }));
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster WHERE ClassCode = 2"), 0);
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionDetails WHERE ClassCode = 2"), 0);
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster WHERE ClassCode = 3"), 1);
}

void tst_classes::removedClassGuardedByDatabaseRollsBack()
{
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addClass(2, "IX", 1, 2), QString());
    // The subject and allotment row are set up so that deleting class IX is refused by the
    // database itself rather than by the in-use checks.
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addAllotmentRow(2, 1, 1, 0, 100, 100, "Yes", 1), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    // A change to class X that must not survive the refused save.
    clickCell("msgClassDetails", 0, 1);
    // The rename of X to XA is part of the same save, so it shows whether the refused save kept
    // any part of it.
    typeEnter("txtClassName", "XA");
    m_ui.type("txtDeleteSlNo", "2");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(),
        QString("This Data Is Already Used By Other Screen(s).\nYou Cannot Delete This Data."));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    // Class X keeps its old name and IX keeps its division, so nothing from the refused save was
    // stored.
    QCOMPARE(m_folder->scalar("SELECT ClassName FROM ClassDivisionMaster WHERE ClassCode = 1")
                 .toString(),
        QString("X"));
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionDetails WHERE ClassCode = 2"), 1);
    // Reloaded and idle.
    QCOMPARE(column("msgClassDetails", 1), (QStringList { "X", "IX" }));
    QVERIFY(m_ui.enabled("cmdEdit"));
}

void tst_classes::sharedOrdersAreRenumberedInTheUsersOrder()
{
    // Created from the lowest class up, then ordered from the highest down.
    QCOMPARE(addClass(1, "VIII", 1, 3), QString());
    QCOMPARE(addClass(2, "IX", 1, 2), QString());
    QCOMPARE(addClass(3, "X", 1, 1), QString());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    // VIII stays in use with order 3 while IX takes order 3 on the screen.
    m_ui.type("txtDeleteSlNo", "3");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    // Row 1 is IX, whose order is changed from 2 to 3, the same order VIII keeps in the store.
    clickCell("msgClassDetails", 1, 3);
    auto *order = m_ui.child<QLineEdit>("txtClassOrder");
    order->selectAll();
    QTest::keyClick(order, Qt::Key_Delete);
    QTest::keyClicks(order, "3");
    m_ui.click("cmdSave");
    // VIII's refusal leaves two classes on order 3. The save says so before renumbering, and the
    // last three messages are checked in that order.
    QCOMPARE(texts().mid(texts().size() - 3),
        (QStringList { "The Class VIII Is Used In Other Entry Screen(s). So You Cannot Delete",
            "Re-Arrange Class Order", "Record Updated" }));
    // The orders given stay; the two classes sharing 3 follow their codes.
    QCOMPARE(m_folder
                 ->scalar("SELECT " + TestProgramFolder::joined("ClassName || ':' || ClassOrder")
                     + " FROM (SELECT ClassName, ClassOrder FROM ClassDivisionMaster "
                       "ORDER BY ClassOrder) AS ordered")
                 .toString(),
        QString("X:1,VIII:2,IX:3"));
}

void tst_classes::gridEditorsRefuseAnOverlongPaste()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    // One class is entered first so every editor has a filled row 0 to try its paste on.
    typeEnter("txtClassName", "X");
    typeEnter("txtNoOfDivisions", "2");
    enter("txtClassOrder");
    // A paste that does not fit its column leaves the editor as it was.
    const struct
    {
        const char *grid;
        int column;
        const char *editor;
        const char *paste;
    } pastes[] = { { "msgClassDetails", 1, "txtClassName", "ABCDE" },
        { "msgClassDetails", 2, "txtNoOfDivisions", "123" },
        { "msgClassDetails", 3, "txtClassOrder", "123" },
        { "msgDivisionDetails", 1, "txtDivisionName", "ABCDEFG" } };
    for (const auto &p : pastes) {
        clickCell(p.grid, 0, p.column);
        auto *editor = m_ui.child<QLineEdit>(p.editor);
        QVERIFY2(editor->isVisible(), p.editor);
        // The text is captured before the paste so the editor and its cell can both be shown
        // unchanged.
        const QString before = editor->text();
        m_ui.paste(p.editor, p.paste);
        QCOMPARE(editor->text(), before);
        QCOMPARE(cell(p.grid, 0, p.column), before);
    }
    // A paste that fits is taken.
    m_ui.paste("txtDivisionName", "AB");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    QCOMPARE(m_folder
                 ->scalar("SELECT ClassName || ':' || NoOfDivisions || ':' || ClassOrder FROM "
                          "ClassDivisionMaster")
                 .toString(),
        QString("X:2:1"));
    QCOMPARE(divisionsOf(1), (QStringList { "AB", "B" }));
}

void tst_classes::deleteRowOnlyForLastRow()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    typeEnter("txtClassName", "X");
    // After two classes, Enter on the last order leaves an empty third row, which the serial
    // column numbers 3.
    typeEnter("txtNoOfDivisions", "1");
    enter("txtClassOrder");
    typeEnter("txtClassName", "IX");
    typeEnter("txtNoOfDivisions", "1");
    enter("txtClassOrder");
    QCOMPARE(column("msgClassDetails", 0), (QStringList { "1", "2", "3" }));

    // Delete Row is enabled only when the number typed is the last row: 0, a middle row and a
    // number past the end all leave it disabled.
    for (const char *n : { "0", "1", "2", "4" }) {
        m_ui.type("txtDeleteSlNo", n);
        QVERIFY2(!m_ui.enabled("cmdDeleteRow"), n);
    }
    m_ui.type("txtDeleteSlNo", "3");
    QVERIFY(m_ui.enabled("cmdDeleteRow"));
    // Answering No keeps all three rows.
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgClassDetails", 1).size(), 3);
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgClassDetails", 1), (QStringList { "X", "IX" }));
    // The answer only has to be queued before the click, so setting it before typing the number
    // works the same.
    answer(platform::MsgAnswer::Yes);
    m_ui.type("txtDeleteSlNo", "2");
    m_ui.click("cmdDeleteRow");
    answer(platform::MsgAnswer::Yes);
    m_ui.type("txtDeleteSlNo", "1");
    m_ui.click("cmdDeleteRow");
    // The only class removed: one empty row numbered 1 with code 1.
    QCOMPARE(column("msgClassDetails", 1), QStringList { "" });
    QCOMPARE(cell("msgClassDetails", 0, 0), QString("1"));
    // Column 6 holds the class code, so the empty row left after the last class is removed gets
    // code 1 again when nothing is stored.
    QCOMPARE(cell("msgClassDetails", 0, 6), QString("1"));
    QVERIFY(m_ui.child<QLineEdit>("txtDeleteSlNo")->text().isEmpty());
    // Nothing left to save.
    m_ui.click("cmdSave");
    // A screen left with one empty row saves nothing and asks for details instead.
    QCOMPARE(lastText(), QString("Enter Class-Division Details"));
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster"), 0);
}

void tst_classes::newClassCodeNeverReusesStoredCode()
{
    // Class 5 stays because a student is placed in it; the screen drops it.
    QCOMPARE(addClass(5, "X", 1, 1), QString());
    QCOMPARE(addStudentIn(1, 5, 1), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdEdit");
    m_ui.type("txtDeleteSlNo", "1");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    // The emptied row takes code 6, one past the largest stored code, even though the screen no
    // longer shows class 5.
    QCOMPARE(cell("msgClassDetails", 0, 6), QString("6"));
    clickCell("msgClassDetails", 0, 1);
    typeEnter("txtClassName", "IX");
    typeEnter("txtNoOfDivisions", "2");
    typeEnter("txtClassOrder", "2");
    m_ui.click("cmdSave");
    // The save succeeds with IX stored under the new code 6, next to the kept class 5.
    QCOMPARE(lastText(), QString("Record Updated"));
    QCOMPARE(m_folder->scalar("SELECT ClassName FROM ClassDivisionMaster WHERE ClassCode = 5")
                 .toString(),
        QString("X"));
    QCOMPARE(m_folder->scalar("SELECT ClassName FROM ClassDivisionMaster WHERE ClassCode = 6")
                 .toString(),
        QString("IX"));
    QCOMPARE(divisionsOf(6), (QStringList { "A", "B" }));
}

void tst_classes::codeThatCannotBeReadIsTold_data()
{
    // The step names the action that has to read the largest stored class code.
    QTest::addColumn<QString>("step");
    // The classes held by another workstation past the wait (on SQLite the
    // whole file), or the table gone.
    QTest::addColumn<bool>("gone");
    // Each step is run once with the table held and once with it renamed away.
    for (const bool gone : { false, true }) {
        const char *cause = gone ? "table gone" : "held";
        QTest::addRow("first row of New, %s", cause) << "new" << gone;
        QTest::addRow("row added after the last, %s", cause) << "add" << gone;
        QTest::addRow("empty row left by Delete Row, %s", cause) << "delete" << gone;
    }
}

// A new row's code follows the largest stored one: when that cannot be read
// it is told, and no row takes a code made up without it. Once the cause is
// gone the same step gives the code.
void tst_classes::codeThatCannotBeReadIsTold()
{
    QFETCH(QString, step);
    QFETCH(bool, gone);
    if (step == "new" && !gone && !TestProgramFolder::onServer())
        QSKIP("On SQLite the hold of the whole file stops New at its rights check");
    QVERIFY(openEntry());
    // take holds the action under test; New is the default. For the other two steps, a first row
    // is filled in first so the action has a row to work from.
    std::function<void()> take = [this] { m_ui.click("cmdNew"); };
    if (step != "new") {
        m_ui.click("cmdNew");
        typeEnter("txtClassName", "XII");
        typeEnter("txtNoOfDivisions", "2");
    }
    if (step == "add") {
        take = [this] { enter("txtClassOrder"); };
    } else if (step == "delete") {
        take = [this] {
            m_ui.type("txtDeleteSlNo", "1");
            answer(platform::MsgAnswer::Yes);
            m_ui.click("cmdDeleteRow");
        };
    }
    // Messages are cleared so that only what the action tells is counted.
    clearMessages();
    // A second connection is opened on the same folder. An empty error means it opened.
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    // Renaming the table makes the read fail outright. The hold instead keeps the read waiting
    // past its limit.
    if (gone)
        QCOMPARE(other.run({ "ALTER TABLE ClassDivisionMaster RENAME TO ClassesGone" }), QString());
    else
        QCOMPARE(other.holdPastTheWait("ClassDivisionMaster"), QString());
    take();
    QStringList told = texts();
    // Delete Row asks for confirmation first, so that message is taken off before the count.
    if (step == "delete")
        QCOMPARE(told.takeFirst(), QString("Do You Want To Delete S.No. 1 ?"));
    QCOMPARE(told.size(), 1);
    // The wording is checked only for the hold; for a missing table only the count and the
    // critical icon are checked.
    if (!gone)
        QCOMPARE(told.first(), OtherWorkstation::keptWaitingText());
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    // A failed New leaves the screen idle with no editor shown.
    if (step == "new") {
        QVERIFY(m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave"));
        QVERIFY(!m_ui.child<QLineEdit>("txtClassName")->isVisible());
    } else if (step == "add") {
        QCOMPARE(column("msgClassDetails", 1), QStringList { "XII" });
        QVERIFY(m_ui.child<QLineEdit>("txtClassOrder")->isVisible());
    } else {
        // A failed Delete Row leaves the one empty row without any code in column 6.
        QCOMPARE(column("msgClassDetails", 1), QStringList { "" });
        QCOMPARE(cell("msgClassDetails", 0, 6), QString());
    }

    // The other connection puts the table back or ends its hold, removing the cause.
    QCOMPARE(
        other.run({ gone ? "ALTER TABLE ClassesGone RENAME TO ClassDivisionMaster" : "ROLLBACK" }),
        QString());
    clearMessages();
    take();
    // The same action now shows nothing beyond the Delete Row confirmation, and the rows get codes
    // 1, or 1 and 2 when a row was added.
    QCOMPARE(texts(),
        step == "delete" ? QStringList({ "Do You Want To Delete S.No. 1 ?" }) : QStringList());
    if (step == "add")
        QCOMPARE(column("msgClassDetails", 6), (QStringList { "1", "2" }));
    else
        QCOMPARE(column("msgClassDetails", 6), QStringList { "1" });
}

void tst_classes::rightsAreAsked()
{
    // A second login is added with its own rights entry for this screen.
    QCOMPARE(
        m_folder->addLogin(2, "Clerk", "clerk", { { "frmMasClassSectionEntry", "D" } }), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    // With those rights, New shows a single message and the class grid stays disabled, so no entry
    // starts.
    QCOMPARE(texts().size(), 1);
    QVERIFY(m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("fraClassDetails"));
}

// QTEST_MAIN provides main, which runs every private slot as a test. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_classes)
#include "tst_classes.moc"
