// The class and division entry saving while another workstation stores a
// class: the class stored meanwhile keeps its code, name and divisions, and a
// class typed here takes a code of its own when it is written.

#include "ClassTestHelpers.h"

#include "classes/frmMasClassSectionEntry.h"

class tst_classesmeanwhile : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init() { startFolder(); }
    void cleanup() { finishFolder(); }

    void classStoredMeanwhileIsKept_data();
    void classStoredMeanwhileIsKept();

private:
    QString divisionsOf(int classCode) const
    {
        return m_folder->joinedRows("SELECT DivisionName FROM ClassDivisionDetails "
                                    "WHERE ClassCode = :c ORDER BY DivisionCode",
            vals({ { "c", classCode } }));
    }
};

void tst_classesmeanwhile::classStoredMeanwhileIsKept_data()
{
    QTest::addColumn<bool>("firstEntry"); // no class stored when the screen was filled
    QTest::addColumn<bool>("typeClass"); // VII typed on the screen before the other save
    // clang-format off
    QTest::newRow("edit, nothing typed")            << false << false;
    QTest::newRow("edit, a class typed")            << false << true;
    QTest::newRow("first entry, a class typed")     << true  << true;
    // clang-format on
}

void tst_classesmeanwhile::classStoredMeanwhileIsKept()
{
    QFETCH(bool, firstEntry);
    QFETCH(bool, typeClass);
    if (!firstEntry) {
        QCOMPARE(addClass(1, "X", 1, 1), QString());
        QCOMPARE(addClass(2, "IX", 1, 2), QString());
    }
    auto *screen = qobject_cast<frmMasClassSectionEntry *>(open("frmMasClassSectionEntry"));
    QVERIFY(screen);
    m_ui.click("cmdClose");
    m_ui.click(firstEntry ? "cmdNew" : "cmdEdit");
    int row = 0;
    if (typeClass) {
        if (!firstEntry) {
            // Enter in the last row's order opens a new row.
            clickCell("msgClassDetails", 1, 3);
            enter("txtClassOrder");
            row = 2;
        }
        typeEnter("txtClassName", "VII");
        typeEnter("txtNoOfDivisions", "1");
        enter("txtClassOrder");
    }
    // The code the screen shows for its new row, or the next free one.
    const int taken = typeClass ? cell("msgClassDetails", row, 6).toInt() : 3;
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

QTEST_MAIN(tst_classesmeanwhile)
#include "tst_classesmeanwhile.moc"
