// Tab in the floating editors of the class and division grid and of the
// subject allotment moves on to the next cell as Enter does, so that what
// the clerk types next lands in the grid.

#include "ClassTestHelpers.h"

#include "classes/frmClassSubjectTeacher.h"
#include "classes/frmMasClassSectionEntry.h"

#include <QSqlQuery>

// Drives the class and division entry screen and the subject allotment screen with Tab instead of
// Enter. After each key it checks that the next floating editor is shown and holds the focus. It
// then saves and reads the stored rows to confirm every typed value reached its own column. Each
// test starts on a fresh folder through init and cleanup.
class tst_gridtab : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init() { startFolder(); }
    void cleanup() { finishFolder(); }

    void classAndDivisionGrid_tabMovesOn();
    void allotmentGrid_tabMovesOn();

private:
    // True only when the named editor is both visible and the application's focus widget; a shown
    // editor without the focus would let the next keys land elsewhere.
    bool editing(const QString &editor) const
    {
        QWidget *w = m_ui.child<QWidget>(editor);
        return w->isVisible() && QApplication::focusWidget() == w;
    }
};

void tst_gridtab::classAndDivisionGrid_tabMovesOn()
{
    QVERIFY(open("frmMasClassSectionEntry"));
    m_ui.click("cmdClose");
    m_ui.click("cmdNew");
    QVERIFY(editing("txtClassName"));
    typeTab("txtClassName", "XII");
    QVERIFY(editing("txtNoOfDivisions"));
    typeTab("txtNoOfDivisions", "2");
    QVERIFY(editing("txtClassOrder"));
    // Order is the row's last column, so Tab here makes a new row as Enter does, and the current
    // row becomes 1.
    typeTab("txtClassOrder", "1");
    // On to the next row's name, the row made as Enter makes it.
    QVERIFY(editing("txtClassName"));
    QCOMPARE(m_ui.child<QTableWidget>("msgClassDetails")->currentRow(), 1);

    // The division names of the first class, renamed one after the other.
    clickCell("msgDivisionDetails", 0, 1);
    QVERIFY(editing("txtDivisionName"));
    // Tab in a division name moves to the next division's row with the editor still open, so Tan
    // renames the second division, not the first.
    typeTab("txtDivisionName", "Red");
    QVERIFY(editing("txtDivisionName"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDivisionDetails")->currentRow(), 1);
    typeTab("txtDivisionName", "Tan");

    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    // The names are joined in DivisionCode order, so "Red,Tan" also proves the first name went to
    // the first division.
    QCOMPARE(m_folder
                 ->scalar("SELECT " + TestProgramFolder::joined("DivisionName")
                     + " FROM (SELECT DivisionName FROM ClassDivisionDetails "
                       "ORDER BY DivisionCode) AS ordered")
                 .toString(),
        QString("Red,Tan"));
    QCOMPARE(count("SELECT count(*) FROM ClassDivisionMaster WHERE ClassName = 'XII' "
                   "AND NoOfDivisions = 2 AND ClassOrder = 1"),
        1);
}

void tst_gridtab::allotmentGrid_tabMovesOn()
{
    // Class X with 2 divisions offers division A; one subject and one teacher leave each picker a
    // single choice.
    QCOMPARE(addClass(1, "X", 2, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addTeacher(1, "Anil"), QString());
    QVERIFY(open("frmClassSubjectTeacher"));
    m_ui.click("cmdNew");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    // Enter on the division opens the subject editor on the first row.
    enter("cboDivision");
    QVERIFY(editing("dbcSubject"));
    chooseTab("dbcSubject", "Maths");
    QVERIFY(editing("dbcTeacher"));
    chooseTab("dbcTeacher", "Anil");
    QVERIFY(editing("txtmaximummark"));
    typeTab("txtmaximummark", "85");
    QVERIFY(editing("txtmaximumallowed"));
    typeTab("txtmaximumallowed", "80");
    QVERIFY(editing("cboRankYesNo"));
    chooseTab("cboRankYesNo", "Yes");
    QVERIFY(editing("txtOrder"));
    typeTab("txtOrder", "1");
    // Order is the last column, so Tab moves on to the subject of a new row 1.
    QVERIFY(editing("dbcSubject"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 1);

    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    // A single row matching every column shows each value typed with Tab landed where it belongs.
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE SubjectCode = 1 AND "
                   "TeacherCode = 1 AND MaximumMark = 85 AND MaximumAllowed = 80 AND "
                   "TakenForRank = 'Yes' AND SlNo = 1"),
        1);
}

QTEST_MAIN(tst_gridtab)
#include "tst_gridtab.moc"
