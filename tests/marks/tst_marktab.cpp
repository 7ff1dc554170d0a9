// Tab in the floating editors of mark entry and of the grade band setup
// moves on to the next cell as Enter does.

#include "MarkFixture.h"

class tst_marktab : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init() { startMarks(); }
    void cleanup() { finishFolder(); }

    void markGrid_tabMovesOn();
    void gradeBandGrid_tabMovesOn();

private:
    int row(const QString &grid) const { return m_ui.child<QTableWidget>(grid)->currentRow(); }
};

void tst_marktab::markGrid_tabMovesOn()
{
    QCOMPARE(addStudent(1, "Asha"), QString());
    QCOMPARE(addStudent(2, "Bala"), QString());
    QVERIFY(open("frmexammarkentry"));
    m_ui.click("cmdNew");
    choose();
    pickAndLeave("dbcSubject", "Science");
    QVERIFY(visible("txtmarkobtained"));
    typeTab("txtmarkobtained", "35");
    QCOMPARE(cell("msgDetails", 0, 2), QString("35"));
    QVERIFY(visible("txtmarkobtained"));
    QCOMPARE(row("msgDetails"), 1);
    // A zero mark asks present or absent; Tab takes the choice as well.
    typeTab("txtmarkobtained", "0");
    QVERIFY(visible("cboPresentAbsent"));
    chooseTab("cboPresentAbsent", "Absent");
    QVERIFY(!visible("cboPresentAbsent"));
    QVERIFY(m_ui.enabled("cmdSave"));
}

void tst_marktab::gradeBandGrid_tabMovesOn()
{
    QVERIFY(open("frmClassRankSetup"));
    newBands();
    QVERIFY(visible("Txttotalaverage"));
    typeTab("Txttotalaverage", "90");
    QVERIFY(visible("txtsubjectaverage"));
    typeTab("txtsubjectaverage", "75");
    QVERIFY(visible("Txtgrade"));
    typeTab("Txtgrade", "A");
    QVERIFY(visible("Txttotalaverage"));
    QCOMPARE(row("msgDetails"), 1);
    QCOMPARE(cell("msgDetails", 0, 3), QString("A"));
}

QTEST_MAIN(tst_marktab)
#include "tst_marktab.moc"
