// The class and division entry saving while another workstation stores a
// class: the class stored meanwhile keeps its code, name and divisions (also
// under the code of the empty row opened for the next class), a class typed
// here takes a code of its own when it is written, and a name stored
// meanwhile is not stored a second time.

#include "ClassTestHelpers.h"

#include "classes/frmMasClassSectionEntry.h"

#include "../ranklist/SqliteStatements.h"

class tst_classesmeanwhile : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init() { startFolder(); }
    void cleanup() { finishFolder(); }

    void classStoredMeanwhileIsKept_data();
    void classStoredMeanwhileIsKept();
    void nameStoredMeanwhileIsRefused_data();
    void nameStoredMeanwhileIsRefused();
    void namesReadCutShortAtTheSaveAreTold();

private:
    // Every stored class with its divisions, in code order.
    QString storedClasses() const
    {
        return m_folder->joinedRows(
            "SELECT m.ClassCode || ':' || m.ClassName || ':' || m.NoOfDivisions || ':' || "
            "m.ClassOrder || ':' || coalesce(d.DivisionCode || d.DivisionName, '-') "
            "FROM ClassDivisionMaster m LEFT JOIN ClassDivisionDetails d "
            "ON d.ClassCode = m.ClassCode ORDER BY m.ClassCode, d.DivisionCode");
    }
    QString divisionsOf(int classCode) const
    {
        return m_folder->joinedRows("SELECT DivisionName FROM ClassDivisionDetails "
                                    "WHERE ClassCode = :c ORDER BY DivisionCode",
            vals({ { "c", classCode } }));
    }
    // The entry opened on a first entry (New) or, with X and IX stored, on
    // an edit; the help frame closed first. Null when it cannot be.
    classes::frmMasClassSectionEntry *startEntry(bool firstEntry)
    {
        if (!firstEntry
            && (!addClass(1, "X", 1, 1).isEmpty() || !addClass(2, "IX", 1, 2).isEmpty()))
            return nullptr;
        auto *screen
            = qobject_cast<classes::frmMasClassSectionEntry *>(open("frmMasClassSectionEntry"));
        if (screen) {
            m_ui.click("cmdClose");
            m_ui.click(firstEntry ? "cmdNew" : "cmdEdit");
        }
        return screen;
    }
};

void tst_classesmeanwhile::classStoredMeanwhileIsKept_data()
{
    QTest::addColumn<bool>("firstEntry"); // no class stored when the screen was filled
    // Enter in the last loaded class's order, which opens an empty row
    QTest::addColumn<bool>("openRow");
    QTest::addColumn<bool>("typeClass"); // VII typed on the screen before the other save
    // clang-format off
    QTest::newRow("edit, nothing typed")            << false << false << false;
    QTest::newRow("edit, an empty row opened")      << false << true  << false;
    QTest::newRow("edit, a class typed")            << false << true  << true;
    QTest::newRow("first entry, a class typed")     << true  << false << true;
    // clang-format on
}

void tst_classesmeanwhile::classStoredMeanwhileIsKept()
{
    QFETCH(bool, firstEntry);
    QFETCH(bool, openRow);
    QFETCH(bool, typeClass);
    auto *screen = startEntry(firstEntry);
    QVERIFY(screen);
    int row = 0;
    if (openRow) {
        // Enter in the last row's order opens a new row.
        clickCell("msgClassDetails", 1, 3);
        enter("txtClassOrder");
        row = 2;
    }
    if (typeClass) {
        typeEnter("txtClassName", "VII");
        typeEnter("txtNoOfDivisions", "1");
        enter("txtClassOrder");
    }
    // The code the screen shows for its new row, or the next free one.
    const int taken = openRow || typeClass ? cell("msgClassDetails", row, 6).toInt() : 3;
    QCOMPARE(taken, firstEntry ? 1 : 3);
    QCOMPARE(addClass(taken, "VIII", 2, 9), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ firstEntry ? "Record Saved" : "Record Updated" }));
    QCOMPARE(m_folder
                 ->scalar("SELECT ClassName || ':' || NoOfDivisions FROM ClassDivisionMaster "
                          "WHERE ClassCode = :c",
                     vals({ { "c", taken } }))
                 .toString(),
        QString("VIII:2"));
    QCOMPARE(divisionsOf(taken), QString("A;B"));
    if (typeClass) {
        QCOMPARE(
            m_folder->scalar("SELECT ClassCode FROM ClassDivisionMaster WHERE ClassName = 'VII'")
                .toInt(),
            taken + 1);
        QCOMPARE(divisionsOf(taken + 1), QString("A"));
    }
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster"),
        (firstEntry ? 0 : 2) + 1 + (typeClass ? 1 : 0));
    QVERIFY(!screen->isEditMode());
}

void tst_classesmeanwhile::nameStoredMeanwhileIsRefused_data()
{
    QTest::addColumn<bool>("firstEntry"); // no class stored when the screen was filled
    QTest::addColumn<int>("row"); // the row given the name: IX is row 1, 2 a new row
    QTest::addColumn<QString>("stored"); // the name the other workstation stores meanwhile
    QTest::addColumn<bool>("refused");
    // clang-format off
    QTest::newRow("first entry, the same name")     << true  << 0 << "VIII" << true;
    QTest::newRow("edit, a new row")                << false << 2 << "VIII" << true;
    QTest::newRow("edit, IX renamed")               << false << 1 << "VIII" << true;
    QTest::newRow("edit, case differs")             << false << 2 << "viii" << false;
    // clang-format on
}

void tst_classesmeanwhile::nameStoredMeanwhileIsRefused()
{
    QFETCH(bool, firstEntry);
    QFETCH(int, row);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    auto *screen = startEntry(firstEntry);
    QVERIFY(screen);
    if (row == 2) {
        clickCell("msgClassDetails", 1, 3);
        enter("txtClassOrder");
    } else if (!firstEntry) {
        clickCell("msgClassDetails", row, 1);
    }
    typeEnter("txtClassName", "VIII");
    if (row != 1) {
        typeEnter("txtNoOfDivisions", "1");
        enter("txtClassOrder");
    }
    QCOMPARE(cell("msgClassDetails", row, 1), QString("VIII"));
    QCOMPARE(addClass(9, stored, 2, 9), QString());
    const QString before = storedClasses();

    clearMessages();
    m_ui.click("cmdSave");
    if (refused) {
        QCOMPARE(texts(), QStringList { "Class Name Already Exists" });
        QCOMPARE(storedClasses(), before);
        // The screen keeps what was typed, the name editor on the row.
        QCOMPARE(cell("msgClassDetails", row, 1), QString("VIII"));
        auto *editor = m_ui.child<QLineEdit>("txtClassName");
        QVERIFY(editor->isVisible());
        QCOMPARE(m_ui.child<QTableWidget>("msgClassDetails")->currentRow(), row);
        QCOMPARE(screen->isEditMode(), !firstEntry);
        QVERIFY(m_ui.enabled("cmdSave"));
    } else {
        QCOMPARE(texts(), QStringList { "Record Updated" });
        QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster WHERE ClassName = 'VIII'"), 1);
        QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster WHERE ClassName = 'viii'"), 1);
    }
}

// The names the save compares are read whole, or the save is refused: a
// name stored meanwhile and left unread would be stored a second time.
void tst_classesmeanwhile::namesReadCutShortAtTheSaveAreTold()
{
    if (TestProgramFolder::onServer())
        QSKIP("The server sends a statement's rows whole");
    auto *screen = startEntry(false);
    QVERIFY(screen);
    clickCell("msgClassDetails", 1, 3);
    enter("txtClassOrder");
    typeEnter("txtClassName", "VIII");
    typeEnter("txtNoOfDivisions", "1");
    enter("txtClassOrder");
    QCOMPARE(addClass(9, "VIII", 2, 9), QString());
    const QString before = storedClasses();

    clearMessages();
    {
        // X and IX read, then the read fails before VIII.
        SqliteStatements watch(common::gobjConnection());
        watch.cutStatementAfter("SELECT ClassCode, ClassName FROM ClassDivisionMaster", 2);
        m_ui.click("cmdSave");
        QVERIFY(watch.cut());
    }
    QCOMPARE(texts().size(), 1);
    QVERIFY2(texts().first().contains("interrupt"), qPrintable(texts().first()));
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(storedClasses(), before);
    QCOMPARE(cell("msgClassDetails", 2, 1), QString("VIII"));
    QVERIFY(m_ui.enabled("cmdSave"));

    // Read whole, the clash is found.
    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList { "Class Name Already Exists" });
    QCOMPARE(storedClasses(), before);
}

QTEST_MAIN(tst_classesmeanwhile)
#include "tst_classesmeanwhile.moc"
