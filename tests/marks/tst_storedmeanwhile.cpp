// Sets that another workstation stores while the same set is being entered
// here: the subject allotment of a class-division, the grade bands of an
// exam's class-division and a mark set. The database refuses the second set;
// the user is told in the screen's own words for a set that exists, nothing
// is written and what was typed stays on the screen.

#include "MarkFixture.h"

#include "classes/frmClassSubjectTeacher.h"
#include "marks/frmexammarkentry.h"

class tst_storedmeanwhile : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startMarks();
        QCOMPARE(addStudent(1, "Asha"), QString());
        QCOMPARE(addStudent(2, "Bala"), QString());
    }
    void cleanup() { finishFolder(); }

    void allotment();
    void gradeBands();
    void markSet();

private:
    // Save, refused by the database for the set stored meanwhile.
    void saveRefusedWith(const QString &message)
    {
        clearMessages();
        m_ui.click("cmdSave");
        QCOMPARE(texts(), QStringList({ message }));
        QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
        QVERIFY(m_ui.enabled("cmdSave"));
    }
};

void tst_storedmeanwhile::allotment()
{
    auto *screen = qobject_cast<classes::frmClassSubjectTeacher *>(open("frmClassSubjectTeacher"));
    QVERIFY(screen);
    m_ui.click("cmdNew");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "B");
    enter("cboDivision");
    chooseEnter("dbcSubject", "Maths");
    chooseEnter("dbcTeacher", "Anil");
    typeEnter("txtmaximummark", "100");
    typeEnter("txtmaximumallowed", "90");
    chooseEnter("cboRankYesNo", "Yes");
    typeEnter("txtOrder", "1");
    QCOMPARE(addAllotmentRow(1, 2, 1, 2, 80, 80, "No", 1), QString());

    saveRefusedWith("'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division");
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE DivisionCode = 2"), 1);
    QCOMPARE(screen->state(), classes::frmClassSubjectTeacher::State::Adding);
    QCOMPARE(column("msgDetails", 3).first(), QString("100"));
}

void tst_storedmeanwhile::gradeBands()
{
    QVERIFY(open("frmClassRankSetup"));
    newBands("B");
    enterBand("90", "75", "A");
    enterBand("0", "0", "F");
    QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 1, 2, 50, 50, 'P', 1, 1)"), QString());

    saveRefusedWith("'Classwise Rank-Grade Setup' Already Exists For This Division");
    QCOMPARE(count("SELECT count(*) FROM RankMaster"), 1);
    QCOMPARE(column("msgDetails", 3).mid(0, 2), QStringList({ "A", "F" }));
}

void tst_storedmeanwhile::markSet()
{
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    m_ui.click("cmdNew");
    choose();
    pickAndLeave("dbcSubject", "Maths");
    typeEnter("txtmarkobtained", "50");
    typeEnter("txtmarkobtained", "60");
    // Asha's Maths mark, entered meanwhile for her by student.
    QCOMPARE(storeMark(1, 1, 40), QString());

    saveRefusedWith("Marks Are Already Entered For This Subject");
    QCOMPARE(storedMarks("1 = 1"), QString("1/1:40.0:P:1:1"));
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Adding);
    QCOMPARE(column("msgDetails", 2).mid(0, 2), QStringList({ "50", "60" }));
}

QTEST_MAIN(tst_storedmeanwhile)
#include "tst_storedmeanwhile.moc"
