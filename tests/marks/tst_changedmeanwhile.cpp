// Saves over an allotment or placements that another workstation changed
// after the screen read them: a set stored meanwhile for the same division, a
// lowered allowed maximum, a subject taken out, a student moved out of the
// class-division. The save reads them again inside its write, refuses in the
// screen's own words and writes nothing. Likewise Edit's Save and Delete of a
// stored mark set that another workstation changed after it was shown.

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
    void shownMarkSetChangedMeanwhile_data();
    void shownMarkSetChangedMeanwhile();
    void changedBeforeThePick_data();
    void changedBeforeThePick();
    void deleteLeavesMarksNotShown();
    void markSetOfSubjectGivenToAnotherTeacher_data();
    void markSetOfSubjectGivenToAnotherTeacher();

private:
    // Chitra placed in X-A with her English 50, Hindi allotted to X-A with
    // Asha's Hindi 70: written by the other workstation.
    static QStringList chitraWithEnglish()
    {
        return { "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                 "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
                 "BloodGroupCode, ManGenAutoGen) VALUES (3, 3, 'A3', '2024-06-01', 1, 'Chitra', "
                 "'F', 'Street', 0, '2010-01-01', 0, 'A')",
            "INSERT INTO StudentClassDivision VALUES (3, 1, 1, 1, 'Y', 1)",
            "INSERT INTO MarkMaster VALUES (1, 3, 1, 1, 1, 3, 50, 'P', 1, 2)" };
    }
    static QStringList hindiAllotted()
    {
        return { "INSERT INTO SubjectMaster VALUES (4, 'Hindi', 'HIN', 1)",
            "INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 4, 2, 100, 100, 'Yes', 4)" };
    }
    void storeAshaAndBala()
    {
        QCOMPARE(storeMark(1, 1, 40), QString());
        QCOMPARE(storeMark(1, 2, 35), QString());
        QCOMPARE(storeMark(1, 3, 30), QString());
        QCOMPARE(storeMark(2, 3, 45), QString());
    }
};

// X-B had no set when it was chosen; another workstation stores one with a
// different subject before Save.
void tst_changedmeanwhile::allotmentOfOtherSubjectsIsNotMerged()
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
    QCOMPARE(addAllotmentRow(1, 2, 2, 2, 50, 40, "No", 1), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(),
        QStringList({ "'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division" }));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
    QCOMPARE(m_folder->joinedRows("SELECT SubjectCode || ':' || SlNo FROM ClassSubjectTeacher "
                                  "WHERE ClassCode = 1 AND DivisionCode = 2 ORDER BY SlNo"),
        QString("2:1"));
    QCOMPARE(screen->state(), classes::frmClassSubjectTeacher::State::Adding);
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
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    typeMarkSet(bySubject, "Asha(A1)");
    QCOMPARE(exec(change), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ message }));
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 0);
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Adding);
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
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    typeMarkSet(bySubject, "Bala(A2)");
    QCOMPARE(exec(change), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 0);
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Adding);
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
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    QCOMPARE(texts().first(), QString("Record Saved"));
    QCOMPARE(storedMarks("1 = 1"), QString("1/3:30.0:P:1:0"));
}

void tst_changedmeanwhile::shownMarkSetChangedMeanwhile_data()
{
    QTest::addColumn<bool>("bySubject"); // X-A's English, or Asha's marks
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("change"); // written on the other workstation
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored"); // every mark after the button
    const QStringList chitra = { "INSERT INTO StudentMaster (StudentCode, AdmissionNo, "
                                 "OptionalAdmissionNo, AdmissionDate, AcademicYearCode, "
                                 "StudentName, Sex, Address1, CityCode, DOB, BloodGroupCode, "
                                 "ManGenAutoGen) VALUES (3, 3, 'A3', '2024-06-01', 1, 'Chitra', "
                                 "'F', 'Street', 0, '2010-01-01', 0, 'A')",
        "INSERT INTO StudentClassDivision VALUES (3, 1, 1, 1, 'Y', 1)",
        "INSERT INTO MarkMaster VALUES (1, 3, 1, 1, 1, 3, 50, 'P', 1, 2)" };
    const QStringList bala
        = { "UPDATE MarkMaster SET Mark = 48 WHERE StudentCode = 2 AND SubjectCode = 3" };
    const QStringList hindi = { "INSERT INTO SubjectMaster VALUES (4, 'Hindi', 'HIN', 1)",
        "INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 4, 2, 100, 100, 'Yes', 4)",
        "INSERT INTO MarkMaster VALUES (1, 1, 1, 1, 1, 4, 70, 'P', 2, 2)" };
    const QStringList ashaMaths
        = { "UPDATE MarkMaster SET Mark = 42 WHERE StudentCode = 1 AND SubjectCode = 1" };
    const QString others = "1/1:40.0:P:1:1;1/2:35.0:P:1:1;";
    // clang-format off
    QTest::newRow("by subject, Chitra's English stored, save") << true << "cmdSave" << chitra << true
        << others + "1/3:30.0:P:1:1;2/3:45.0:P:1:1;3/3:50.0:P:1:2";
    QTest::newRow("by subject, Chitra's English stored, delete") << true << "cmdDelete" << chitra << true
        << others + "1/3:30.0:P:1:1;2/3:45.0:P:1:1;3/3:50.0:P:1:2";
    QTest::newRow("by subject, Bala corrected, save") << true << "cmdSave" << bala << true
        << others + "1/3:30.0:P:1:1;2/3:48.0:P:1:1";
    QTest::newRow("by subject, Bala corrected, delete") << true << "cmdDelete" << bala << true
        << others + "1/3:30.0:P:1:1;2/3:48.0:P:1:1";
    QTest::newRow("by student, Hindi stored, save") << false << "cmdSave" << hindi << true
        << others + "1/3:30.0:P:1:1;1/4:70.0:P:2:2;2/3:45.0:P:1:1";
    QTest::newRow("by student, Hindi stored, delete") << false << "cmdDelete" << hindi << true
        << others + "1/3:30.0:P:1:1;1/4:70.0:P:2:2;2/3:45.0:P:1:1";
    // A change outside the set shown does not hold it up.
    QTest::newRow("by subject, Asha's Maths changed, save") << true << "cmdSave" << ashaMaths << false
        << "1/1:42.0:P:1:1;1/2:35.0:P:1:1;1/3:31.0:P:1:0;2/3:45.0:P:1:0";
    QTest::newRow("by subject, Asha's Maths changed, delete") << true << "cmdDelete" << ashaMaths << false
        << "1/1:42.0:P:1:1;1/2:35.0:P:1:1";
    QTest::newRow("by student, Bala corrected, save") << false << "cmdSave" << bala << false
        << "1/1:41.0:P:1:0;1/2:35.0:P:2:0;1/3:30.0:P:1:0;2/3:48.0:P:1:1";
    QTest::newRow("by student, Bala corrected, delete") << false << "cmdDelete" << bala << false
        << "2/3:48.0:P:1:1";
    // clang-format on
}

// Asha has 40, 35 and 30 in Maths, Science and English, Bala 45 in English.
// The set is shown, Edit, the first mark raised by one, and Save; or Delete:
// meanwhile another workstation changes the marks. Replacing or deleting the
// set as stored now would delete marks never shown here, or put back a mark
// corrected there: nothing is written and the user is told.
void tst_changedmeanwhile::shownMarkSetChangedMeanwhile()
{
    QFETCH(bool, bySubject);
    QFETCH(QString, button);
    QFETCH(QStringList, change);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    QCOMPARE(storeMark(1, 1, 40), QString());
    QCOMPARE(storeMark(1, 2, 35), QString());
    QCOMPARE(storeMark(1, 3, 30), QString());
    QCOMPARE(storeMark(2, 3, 45), QString());
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    showStoredSet(bySubject, bySubject ? "English" : "Asha(A1)");
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Viewing);
    const QString typed = bySubject ? "31" : "41";
    if (button == "cmdSave") {
        m_ui.click("cmdEdit");
        clickCell("msgDetails", 0, 2);
        typeEnter("txtmarkobtained", typed);
    }
    QCOMPARE(otherWorkstationWrites(change), QString());

    clearMessages();
    if (button == "cmdDelete")
        answer(platform::MsgAnswer::Yes);
    m_ui.click(button);
    QStringList said;
    if (button == "cmdDelete")
        said << "Do You Want To Delete This 'Classwise Mark Entry' ?";
    said << (refused ? "The marks were changed on another workstation since they were shown. "
                       "Nothing is saved; view them again."
            : button == "cmdSave" ? "Record Updated"
                                  : "Record Deleted");
    QCOMPARE(texts(), said);
    QCOMPARE(storedMarks("1 = 1"), stored);
    if (!refused) {
        QCOMPARE(screen->state(), marks::frmexammarkentry::State::Idle);
        return;
    }
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Exclamation);
    // The entry stays as it was, for the user to view the set again.
    QCOMPARE(screen->state(),
        button == "cmdSave" ? marks::frmexammarkentry::State::Editing
                            : marks::frmexammarkentry::State::Viewing);
    QCOMPARE(column("msgDetails", 2).first(),
        button == "cmdSave" ? typed : QString(bySubject ? "30" : "40"));
}

void tst_changedmeanwhile::changedBeforeThePick_data()
{
    QTest::addColumn<bool>("bySubject"); // X-A's English, or Asha's marks
    QTest::addColumn<QString>("button");
    // A set saved first, and "the same 'Exam-Class-Division'" answered Yes.
    QTest::addColumn<bool>("again");
    QTest::addColumn<QStringList>("names"); // the grid once the set is picked
    QTest::addColumn<QStringList>("marks");
    QTest::addColumn<QString>("stored"); // every mark of exam 1 after the button
    const QStringList students = { "Asha(A1)", "Bala(A2)", "Chitra(A3)" };
    const QStringList subjects = { "Maths", "Science", "English", "Hindi" };
    const QStringList english = { "30", "45", "50" };
    const QStringList asha = { "40", "35", "30", "70" };
    // clang-format off
    QTest::newRow("by subject, save") << true << "cmdSave" << false << students << english
        << "1/1:40.0:P:1:1;1/2:35.0:P:1:1;1/3:31.0:P:1:0;2/3:45.0:P:1:0;3/3:50.0:P:1:0";
    QTest::newRow("by subject, delete") << true << "cmdDelete" << false << students << english
        << "1/1:40.0:P:1:1;1/2:35.0:P:1:1";
    QTest::newRow("by subject, after the same division again, save") << true << "cmdSave" << true
        << students << english
        << "1/1:40.0:P:1:1;1/2:35.0:P:1:1;1/3:31.0:P:1:0;1/4:60.0:P:2:0;2/3:45.0:P:1:0;"
           "2/4:65.0:P:2:0;3/3:50.0:P:1:0";
    QTest::newRow("by student, save") << false << "cmdSave" << false << subjects << asha
        << "1/1:41.0:P:1:0;1/2:35.0:P:2:0;1/3:30.0:P:1:0;1/4:70.0:P:2:0;2/3:45.0:P:1:1";
    QTest::newRow("by student, delete") << false << "cmdDelete" << false << subjects << asha
        << "2/3:45.0:P:1:1";
    // clang-format on
}

// Asha has 40, 35 and 30 in Maths, Science and English, Bala 45 in English.
// X-A is chosen here (the grid: Asha and Bala, or three subjects); before
// the set is picked another workstation places Chitra in X-A and stores
// her English 50 (by subject), or allots Hindi and stores Asha's Hindi 70
// (by student). The grid shows them once the set is picked, and the Save
// or Delete that follows writes and deletes what it shows: a mark stored
// meanwhile is never lost unseen.
void tst_changedmeanwhile::changedBeforeThePick()
{
    QFETCH(bool, bySubject);
    QFETCH(QString, button);
    QFETCH(bool, again);
    QFETCH(QStringList, names);
    QFETCH(QStringList, marks);
    QFETCH(QString, stored);
    storeAshaAndBala();
    if (again) {
        for (const QString &sql : hindiAllotted())
            QCOMPARE(exec(sql), QString());
    }
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    m_ui.click("cmdNew");
    choose();
    if (again) {
        // Hindi's marks typed and saved; the clerk stays on X-A.
        pickAndLeave("dbcSubject", "Hindi");
        typeEnter("txtmarkobtained", "60");
        typeEnter("txtmarkobtained", "65");
        answer(platform::MsgAnswer::Yes);
        m_ui.click("cmdSave");
        QCOMPARE(texts(),
            QStringList({ "Record Saved",
                "Do You Want To Enter Marks For The Same 'Exam-Class-Division' ?" }));
        clearMessages();
    }
    if (!bySubject) {
        m_ui.child<QRadioButton>("Optstudent")->click();
        settle();
    }
    QCOMPARE(column("msgDetails", 1).mid(0, 2),
        bySubject ? QStringList({ "Asha(A1)", "Bala(A2)" }) : QStringList({ "Maths", "Science" }));
    if (bySubject) {
        QCOMPARE(otherWorkstationWrites(chitraWithEnglish()), QString());
    } else {
        QCOMPARE(otherWorkstationWrites(hindiAllotted()
                     << "INSERT INTO MarkMaster VALUES (1, 1, 1, 1, 1, 4, 70, 'P', 2, 2)"),
            QString());
    }

    answer(platform::MsgAnswer::Yes);
    pickAndLeave(bySubject ? "dbcSubject" : "dbcStudent", bySubject ? "English" : "Asha(A1)");
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Viewing);
    QCOMPARE(column("msgDetails", 1), names << "");
    QCOMPARE(column("msgDetails", 2), marks << "");
    clearMessages();
    if (button == "cmdSave") {
        m_ui.click("cmdEdit");
        clickCell("msgDetails", 0, 2);
        typeEnter("txtmarkobtained", bySubject ? "31" : "41");
    } else {
        answer(platform::MsgAnswer::Yes);
    }
    m_ui.click(button);
    QCOMPARE(texts().last(), QString(button == "cmdSave" ? "Record Updated" : "Record Deleted"));
    QCOMPARE(storedMarks("ExamCode = 1"), stored);
    QCOMPARE(screen->state(), marks::frmexammarkentry::State::Idle);
}

// Asha's History mark of a subject no longer allotted is no row of her
// grid: Delete takes the marks it shows and leaves that one.
void tst_changedmeanwhile::deleteLeavesMarksNotShown()
{
    QCOMPARE(addSubject(4, "History"), QString());
    storeAshaAndBala();
    QCOMPARE(storeMark(1, 4, 60), QString());
    QVERIFY(open("frmexammarkentry"));
    showStoredSet(false, "Asha(A1)");
    QCOMPARE(column("msgDetails", 1), QStringList({ "Maths", "Science", "English", "" }));
    clearMessages();
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(texts().last(), QString("Record Deleted"));
    QCOMPARE(storedMarks("1 = 1"), QString("1/4:60.0:P:1:1;2/3:45.0:P:1:1"));
}

void tst_changedmeanwhile::markSetOfSubjectGivenToAnotherTeacher_data()
{
    QTest::addColumn<bool>("bySubject"); // X-A's English, or Asha's marks
    QTest::addColumn<bool>("stored"); // Edit of the stored set, or a new one typed
    QTest::addColumn<QString>("marks"); // every mark after Save
    // clang-format off
    QTest::newRow("by subject, edit") << true << true
        << "1/1:40.0:P:1:1;1/2:35.0:P:1:1;1/3:31.0:P:2:0;2/3:45.0:P:2:0";
    QTest::newRow("by student, edit") << false << true
        << "1/1:41.0:P:1:0;1/2:35.0:P:2:0;1/3:30.0:P:2:0;2/3:45.0:P:1:1";
    QTest::newRow("by subject, new") << true << false << "1/3:30.0:P:2:0;2/3:45.0:P:2:0";
    QTest::newRow("by student, new") << false << false
        << "1/1:30.0:P:1:0;1/2:35.0:P:2:0;1/3:45.0:P:2:0";
    // clang-format on
}

// English of X-A is Anil's when the set is shown; another workstation gives
// it to Bina before Save. The marks go in under the teacher allotted now,
// never under the one the grid was read with.
void tst_changedmeanwhile::markSetOfSubjectGivenToAnotherTeacher()
{
    QFETCH(bool, bySubject);
    QFETCH(bool, stored);
    QFETCH(QString, marks);
    auto *screen = qobject_cast<marks::frmexammarkentry *>(open("frmexammarkentry"));
    QVERIFY(screen);
    if (stored) {
        storeAshaAndBala();
        showStoredSet(bySubject, bySubject ? "English" : "Asha(A1)");
        m_ui.click("cmdEdit");
        clickCell("msgDetails", 0, 2);
        typeEnter("txtmarkobtained", bySubject ? "31" : "41");
    } else {
        typeMarkSet(bySubject, "Asha(A1)");
    }
    QCOMPARE(otherWorkstationWrites({ "UPDATE ClassSubjectTeacher SET TeacherCode = 2 "
                                      "WHERE SubjectCode = 3 AND ClassCode = 1 "
                                      "AND DivisionCode = 1" }),
        QString());

    clearMessages();
    if (!stored)
        answer(platform::MsgAnswer::No); // no more marks for the same division
    m_ui.click("cmdSave");
    QCOMPARE(texts().first(), QString(stored ? "Record Updated" : "Record Saved"));
    QCOMPARE(storedMarks("1 = 1"), marks);
}

QTEST_MAIN(tst_changedmeanwhile)
#include "tst_changedmeanwhile.moc"
