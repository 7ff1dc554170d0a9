// Saves over an allotment or placements that another workstation changed
// after the screen read them: a set stored meanwhile for the same division, a
// lowered allowed maximum, a subject taken out, a student moved out of the
// class-division. The save reads them again inside its write, refuses in the
// screen's own words and writes nothing.

#include "MarkFixture.h"

#include "classes/frmClassSubjectTeacher.h"
#include "marks/frmexammarkentry.h"

class tst_changedmeanwhile : public QObject, private MarkFixture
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

    void allotmentOfOtherSubjectsIsNotMerged();
    void markSetOnChangedAllotment_data();
    void markSetOnChangedAllotment();
    void markSetOfStudentMovedOut_data();
    void markSetOfStudentMovedOut();
};

// X-B had no set when it was chosen; another workstation stores one with a
// different subject before Save.
void tst_changedmeanwhile::allotmentOfOtherSubjectsIsNotMerged()
{
    auto *screen = qobject_cast<frmClassSubjectTeacher *>(open("frmClassSubjectTeacher"));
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
    QCOMPARE(addAllotmentRow(1, 2, 2, 2, 50, 40, "No", 1), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(),
        QStringList({ "'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division" }));
    QCOMPARE(m_folder->messages.shown().last().icon, MsgIcon::Information);
    QCOMPARE(m_folder->joinedRows("SELECT SubjectCode || ':' || SlNo FROM ClassSubjectTeacher "
                                  "WHERE ClassCode = 1 AND DivisionCode = 2 ORDER BY SlNo"),
        QString("2:1"));
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Adding);
    QCOMPARE(column("msgDetails", 1).first(), QString("Maths"));
}

void tst_changedmeanwhile::markSetOnChangedAllotment_data()
{
    QTest::addColumn<bool>("bySubject");
    QTest::addColumn<QString>("change"); // on English (subject 3) of X-A
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row"); // where the mark editor opens, -1 for none
    const QString lowered = "UPDATE ClassSubjectTeacher SET MaximumAllowed = 40 "
                            "WHERE SubjectCode = 3 AND ClassCode = 1 AND DivisionCode = 1";
    const QString removed = "DELETE FROM ClassSubjectTeacher "
                            "WHERE SubjectCode = 3 AND ClassCode = 1 AND DivisionCode = 1";
    const QString above = "Entered Mark Should Not Exceed Maximum Allowed Mark : 40";
    const QString notMade
        = "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Selected Class-Division";
    // clang-format off
    QTest::newRow("by subject, maximum lowered")  << true  << lowered << above   << 1;
    QTest::newRow("by subject, subject removed")  << true  << removed << notMade << -1;
    QTest::newRow("by student, maximum lowered")  << false << lowered << above   << 2;
    QTest::newRow("by student, subject removed")  << false << removed << notMade << -1;
    // clang-format on
}

// English allowed 100 when the grid was read: Bala's 45 (by subject), or
// Asha's English 45 (by student), was fine then.
void tst_changedmeanwhile::markSetOnChangedAllotment()
{
    QFETCH(bool, bySubject);
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(int, row);
    auto *screen = qobject_cast<frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    typeMarkSet(bySubject, "Asha(A1)");
    QCOMPARE(exec(change), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ message }));
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 0);
    QCOMPARE(screen->state(), frmexammarkentry::State::Adding);
    QVERIFY(m_ui.enabled("cmdSave"));
    if (row >= 0) {
        QVERIFY(visible("txtmarkobtained"));
        QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), row);
    }
    // What was typed stays on the screen.
    QCOMPARE(column("msgDetails", 2).mid(0, bySubject ? 2 : 3),
        bySubject ? QStringList({ "30", "45" }) : QStringList({ "30", "35", "45" }));
    if (row >= 0) {
        // The mark typed again is weighed against the maximum stored now.
        clearMessages();
        typeKeys("txtmarkobtained", "45");
        QCOMPARE(texts(), QStringList({ message }));
    }
}

void tst_changedmeanwhile::markSetOfStudentMovedOut_data()
{
    QTest::addColumn<bool>("bySubject");
    QTest::addColumn<QString>("change"); // to Bala's placement in X-A
    const QString moved = "UPDATE StudentClassDivision SET DivisionCode = 2 WHERE StudentCode = 2";
    const QString unplaced = "DELETE FROM StudentClassDivision WHERE StudentCode = 2";
    // clang-format off
    QTest::newRow("by subject, moved to X-B") << true  << moved;
    QTest::newRow("by subject, unplaced")     << true  << unplaced;
    QTest::newRow("by student, moved to X-B") << false << moved;
    QTest::newRow("by student, unplaced")     << false << unplaced;
    // clang-format on
}

// Bala was in X-A when his marks were typed; another workstation takes him
// out of it before Save. X-A marks of his would be left out of X-A's rank
// list and hold his new placement.
void tst_changedmeanwhile::markSetOfStudentMovedOut()
{
    QFETCH(bool, bySubject);
    QFETCH(QString, change);
    auto *screen = qobject_cast<frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    typeMarkSet(bySubject, "Bala(A2)");
    QCOMPARE(exec(change), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 0);
    QCOMPARE(screen->state(), frmexammarkentry::State::Adding);
    if (!bySubject) {
        QCOMPARE(texts(),
            QStringList({ "The Selected Student Is No Longer In The Selected Class-Division. "
                          "Nothing Is Saved" }));
        // He is no longer offered, and nothing typed for him is left.
        QCOMPARE(items("dbcStudent"), QStringList({ " ", "Asha(A1)" }));
        QCOMPARE(m_ui.child<QComboBox>("dbcStudent")->currentText(), QString(" "));
        QCOMPARE(column("msgDetails", 2), QStringList({ "", "", "", "" }));
        return;
    }
    QCOMPARE(texts(),
        QStringList({ "These Students Are No Longer In The Selected Class-Division: Bala(A2). "
                      "Their Rows Are Taken Out. Nothing Is Saved; Save Again" }));
    QCOMPARE(column("msgDetails", 1), QStringList({ "Asha(A1)", "" }));
    QCOMPARE(column("msgDetails", 2), QStringList({ "30", "" }));

    // The second Save writes the students still placed.
    clearMessages();
    answer(MsgAnswer::No);
    m_ui.click("cmdSave");
    QCOMPARE(texts().first(), QString("Record Saved"));
    QCOMPARE(storedMarks("1 = 1"), QString("1/3:30.0:P:1:0"));
}

QTEST_MAIN(tst_changedmeanwhile)
#include "tst_changedmeanwhile.moc"
