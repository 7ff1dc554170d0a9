// Mark entry: the average and the checks of a mark set on their own, and the
// screen that builds its grid by subject or by student, edits it through its
// floating editors and saves or deletes whole mark sets.

#include "MarkFixture.h"
#include "support/OtherWorkstation.h"

#include "common/Database.h"
#include "marks/MarkRules.h"
#include "marks/frmexammarkentry.h"

#include <QRegularExpression>

using namespace marks;

// Test class for the mark-entry rules and screen. QtTest runs each private slot as a test. A slot
// named with "_data" fills the table of rows that its partner reads with QFETCH. The private
// MarkFixture base supplies the database and screen helpers used below.
class tst_marks : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    // Runs before every test function and before each of its data rows, so every case starts from
    // a fresh set of three students. Each helper returns a message, and the test expects that
    // message to be empty.
    void init();
    // Runs after every test function and after each data row. It closes what init started, so no
    // marks or logins carry over into the next case.
    void cleanup();

    // Rules
    void markAverage_data();
    void markAverage();
    void checkMarkSet_data();
    void checkMarkSet();

    // The screen
    void opensIdleInSubjectMode();
    void selectionResets();
    void subjectModeListsStudents();
    void studentModeListsSubjects();
    void idleShowsMarksReadOnly();
    void enterAndSaveBySubject();
    void typedMarkChecks();
    void presentAbsentEditor();
    void saveNextSetOfSameDivision();
    void existingMarksAskBeforeViewing();
    void keysInTheChosenList();
    void saveShortcutFromChosenListAsksFirst_data();
    void saveShortcutFromChosenListAsksFirst();
    void editReplacesTheRowsShown();
    void failedEditKeepsTheOldSet_data();
    void failedEditKeepsTheOldSet();
    void saveRefusals();
    void vanishedExamRefusesTheSave();
    void saveByStudentWithAverage();
    void deleteNeedsRightAndYes();
    void deleteAndEditNeedTheViewedSet_data();
    void deleteAndEditNeedTheViewedSet();
    void exitAndFrame();

private:
    // Casts the widget that open returns to the entry screen. qobject_cast yields null when the
    // widget is of another class, and the QVERIFY(openEntry()) calls catch that.
    frmexammarkentry *openEntry()
    {
        return qobject_cast<frmexammarkentry *>(open("frmexammarkentry"));
    }
    // Needs m_screen to hold the screen that openEntry opened. Call it only after openEntry in the
    // same test.
    frmexammarkentry::State state() const
    {
        return qobject_cast<frmexammarkentry *>(m_screen)->state();
    }
    // The grid's current row shows which row the floating mark or presence editor is on after
    // Enter or a refusal.
    int gridRowOf() const { return m_ui.child<QTableWidget>("msgDetails")->currentRow(); }
    // Returns an empty string when no widget has the focus. A comparison with a widget name then
    // fails instead of reading through a null pointer.
    QString focused() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

void tst_marks::init()
{
    startMarks();
    QCOMPARE(addStudent(1, "Asha"), QString());
    QCOMPARE(addStudent(2, "Bala"), QString());
    QCOMPARE(addStudent(3, "Chitra"), QString());
}

void tst_marks::cleanup()
{
    finishFolder();
}

// ---- Rules ----------------------------------------------------------------------

void tst_marks::markAverage_data()
{
    // Rows as "mark|presence|maximum mark".
    QTest::addColumn<QStringList>("rows");
    // True averages the marks of one subject across students. False averages one student across
    // subjects, weighted by each subject's maximum mark.
    QTest::addColumn<bool>("bySubject");
    // Two decimals at most, with no trailing zeros. An empty string means there is no average.
    QTest::addColumn<QString>("average");
    // clang-format off
    QTest::newRow("subject, empty mark counts")  << QStringList{"50|Present|0", "60|Present|0", "|Present|0"} << true << "36.67";
    // Absent rows drop out: (50 + 60) / 2 present = 55. In the row above, an empty mark on a
    // present row counts as zero: 110 / 3 = 36.67.
    QTest::newRow("subject, absent left out")    << QStringList{"50|Present|0", "60|Present|0", "0|Absent|0"} << true << "55";
    // With no mark anywhere, the result is an empty string, not 0.
    QTest::newRow("subject, no marks")           << QStringList{"|Present|0", "|Present|0"} << true << "";
    // Marks and maximums are summed before dividing: (40 + 30) / (50 + 100) × 100 = 46.67.
    QTest::newRow("student")                     << QStringList{"40|Present|50", "30|Present|100"} << false << "46.67";
    // The absent subject's maximum leaves the divisor too: 40 / 50 × 100 = 80.
    QTest::newRow("student, absent left out")    << QStringList{"40|Present|50", "0|Absent|100"} << false << "80";
    // 1 / 8 × 100 = 12.5 exactly, so it needs no rounding and is not padded to 12.50.
    QTest::newRow("student, halves to even")     << QStringList{"1|Present|8"} << false << "12.5";
    // 435 / 800 × 100 = 54.375. The second decimal 7 is odd, so the half rounds up to the even 8,
    // giving 54.38.
    QTest::newRow("student, exact half up")      << QStringList{"435|Present|800"} << false << "54.38";
    // 437 / 800 × 100 = 54.625. The second decimal 2 is already even, so the half is dropped,
    // giving 54.62.
    QTest::newRow("student, exact half down")    << QStringList{"437|Present|800"} << false << "54.62";
    // (43.5 + 43.5) / 2 = 43.5. The subject average keeps its single decimal.
    QTest::newRow("subject, exact half")         << QStringList{"43.5|Present|0", "43.5|Present|0"} << true << "43.5";
    // When no row is present, the divisor is empty, so the result is an empty string rather than a
    // zero.
    QTest::newRow("student, nothing present")    << QStringList{"0|Absent|50"} << false << "";
    // clang-format on
}

// Each row string is turned into a MarkRow with a fixed name. The two trailing 100 arguments are
// the same for every data row.
void tst_marks::markAverage()
{
    QFETCH(QStringList, rows);
    QFETCH(bool, bySubject);
    QFETCH(QString, average);
    QList<MarkRow> grid;
    for (const QString &text : rows) {
        // QString::split keeps empty parts by default. So "|Present|0" still yields three fields,
        // the first one empty, and f[2] exists.
        const QStringList f = text.split('|');
        grid.append({ "Name", f[0], f[1], f[2].toDouble() });
    }
    QCOMPARE(MarkAverage(grid, bySubject, 100, 100), average);
}

// The refused row and column are zero-based. Column 2 is the mark and column 3 is the presence, as
// in the screen's grid.
void tst_marks::checkMarkSet_data()
{
    // Rows as "name|mark|presence"; the refusal as "message@row,column".
    QTest::addColumn<QStringList>("rows");
    // An empty string means CheckMarkSet must return nothing.
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("fine")                   << QStringList{"A|45|Present", "B|0|Absent", "||"} << "";
    // Row A has no mark, yet B's absent-with-mark refusal is the one returned. That check covers
    // every row before any empty-mark check runs.
    QTest::newRow("absent with mark first") << QStringList{"A||", "B|5|Absent", "||"} << "Mark Entry Is Not Allowed When A Student Is Absent@1,2";
    // B has neither mark nor presence. The presence refusal at column 3 comes before any mark
    // refusal.
    QTest::newRow("presence before mark")   << QStringList{"A|45|Present", "B||", "||"} << "Select Present/Absent@1,3";
    // An absent row still needs its mark typed as 0. An empty mark is refused at column 2.
    QTest::newRow("absent needs the 0")     << QStringList{"A||Absent", "||"} << "Enter Mark@0,2";
    // The last row is treated like the grid's empty trailing row. Its absent-with-mark content is
    // ignored.
    QTest::newRow("trailing row ignored")   << QStringList{"A|1|Present", "|7|Absent"} << "";
    // clang-format on
}

void tst_marks::checkMarkSet()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, refusal);
    QList<MarkRow> grid;
    for (const QString &text : rows) {
        const QStringList f = text.split('|');
        // Maximum marks play no part in the checks, so 0 is passed for every row.
        grid.append({ f[0], f[1], f[2], 0 });
    }
    // The result is truthy only on a refusal. It then carries the message and the zero-based row
    // and column.
    const auto result = CheckMarkSet(grid);
    if (refusal.isEmpty()) {
        // On an unexpected refusal, the failure prints the refusal's message.
        QVERIFY2(!result, qPrintable(result ? result->message : QString()));
        return;
    }
    QVERIFY(result);
    QCOMPARE(
        QString("%1@%2,%3").arg(result->message).arg(result->row).arg(result->column), refusal);
}

// ---- The screen ------------------------------------------------------------------

void tst_marks::opensIdleInSubjectMode()
{
    QWidget *screen = openEntry();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Classwise Mark Entry"));
    QVERIFY(m_ui.child<QRadioButton>("Optsubject")->isChecked());
    QVERIFY(!m_ui.enabled("fraMain"));
    QVERIFY(m_ui.enabled("Frame1"));
    QVERIFY(m_ui.enabled("cmdNew"));
    for (const char *b : { "cmdEdit", "cmdSave", "cmdDelete" })
        QVERIFY(!m_ui.enabled(b));
    // A single blank item heads each list and stands for "nothing chosen".
    QCOMPARE(items("dbcExam"), QStringList({ " ", "Mid Term", "Annual" }));
    QCOMPARE(items("cboClass"), QStringList({ " ", "X", "IX" }));
    // The division list holds only its blank item until a class is picked.
    QCOMPARE(items("cboDivision"), QStringList({ " " }));
    QVERIFY(visible("dbcSubject"));
    QVERIFY(!visible("dbcStudent"));
    QVERIFY(!visible("txtmarkobtained"));
    // The label names the list shown. Student mode changes it to "Student Name :".
    QCOMPARE(labelText("Label4"), QString("Subject Name :"));
    QCOMPARE(items("cboPresentAbsent"), QStringList({ " ", "Present", "Absent" }));
    grab("frmexammarkentry_idle.png");
}

void tst_marks::selectionResets()
{
    QVERIFY(openEntry());
    choose();
    QCOMPARE(items("dbcSubject"), QStringList({ " ", "English", "Maths", "Science" }));
    // Three students plus the grid's empty trailing row.
    QCOMPARE(column("msgDetails", 1).size(), 4);

    // A division choice always returns to subject mode.
    m_ui.child<QRadioButton>("Optstudent")->click();
    settle();
    QVERIFY(visible("dbcStudent"));
    // Division B has neither an allotment nor students. Choosing it therefore raises both messages
    // shown next.
    m_ui.pick("cboDivision", "B");
    QVERIFY(m_ui.child<QRadioButton>("Optsubject")->isChecked());
    QVERIFY(visible("dbcSubject"));
    QCOMPARE(texts(),
        QStringList({ "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Selected "
                      "Class-Division",
            "Student Admission Entry Is Not Made For The Selected Class-Division" }));
    clearMessages();

    // Another class empties the lists and lists its own divisions.
    m_ui.pick("cboDivision", "A");
    m_ui.pick("cboClass", "IX");
    QCOMPARE(items("cboDivision"), QStringList({ " ", "A" }));
    QCOMPARE(m_ui.child<QComboBox>("dbcSubject")->count(), 0);
    // Only the empty trailing row remains after the lists are emptied.
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);

    // Another exam blanks the class and the division and empties the grid.
    choose();
    m_ui.pick("dbcExam", "Annual");
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QString(" "));
    QCOMPARE(m_ui.child<QComboBox>("cboDivision")->currentText(), QString(" "));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
}

// Of the two relieved students, only one belongs in the grid. Only Dev has a mark of the exam
// being entered.
void tst_marks::subjectModeListsStudents()
{
    // Relieved students: Dev has a mark of this exam (in any subject), Esha
    // only of another exam.
    QCOMPARE(addStudent(4, "Dev", 1, 1, "TC1"), QString());
    QCOMPARE(addStudent(5, "Esha", 1, 1, "TC2"), QString());
    QCOMPARE(storeMark(4, 3, 20), QString());
    // The extra arguments store Esha's mark under exam 2, so exam 1's list leaves her out.
    QCOMPARE(storeMark(5, 1, 20, "P", 2), QString());
    QVERIFY(openEntry());
    choose();
    QCOMPARE(column("msgDetails", 1),
        QStringList({ "Asha(A1)", "Bala(A2)", "Chitra(A3)", "Dev(A4)", "" }));
    QCOMPARE(column("msgDetails", 0), QStringList({ "1", "2", "3", "4", "" }));
    QCOMPARE(
        column("msgDetails", 3), QStringList({ "Present", "Present", "Present", "Present", "" }));
    // Column 4 holds each row's student code, which the save writes back.
    QCOMPARE(column("msgDetails", 4), QStringList({ "1", "2", "3", "4", "" }));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->horizontalHeaderItem(1)->text(),
        QString("Student Name"));
    QCOMPARE(labelText("Label2"), QString("Class Average For The Selected Subject :"));
}

// Student mode lists subjects instead of students. Every column keeps a trailing empty row here
// too.
void tst_marks::studentModeListsSubjects()
{
    QCOMPARE(addStudent(4, "Dev", 1, 1, "TC1"), QString());
    QCOMPARE(storeMark(4, 3, 20), QString());
    QVERIFY(openEntry());
    choose();
    m_ui.child<QRadioButton>("Optstudent")->click();
    settle();
    // A relieved student is never offered by student; subjects follow the
    // allotment order.
    QCOMPARE(items("dbcStudent"), QStringList({ " ", "Asha(A1)", "Bala(A2)", "Chitra(A3)" }));
    QCOMPARE(column("msgDetails", 1), QStringList({ "Maths", "Science", "English", "" }));
    // Column 5 is the highest mark allowed to be typed. Science allows 40.
    QCOMPARE(column("msgDetails", 5), QStringList({ "100", "40", "100", "" }));
    // Column 7 is the subject's maximum mark, which weighs the by-student average. Science has 50.
    QCOMPARE(column("msgDetails", 7), QStringList({ "100", "50", "100", "" }));
    QCOMPARE(labelText("Label4"), QString("Student Name :"));
    QCOMPARE(labelText("Label2"), QString("Average :"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->horizontalHeaderItem(1)->text(),
        QString("Subject Name"));
    QVERIFY(texts().isEmpty());
}

// Marks stored before the screen opens are shown without the view question while Idle.
void tst_marks::idleShowsMarksReadOnly()
{
    QCOMPARE(storeMark(1, 1, 45), QString());
    QCOMPARE(storeMark(2, 1, 45.25), QString());
    QCOMPARE(storeMark(3, 1, 0, "A"), QString());
    QVERIFY(openEntry());
    choose();
    pickAndLeave("dbcSubject", "Maths");
    QCOMPARE(column("msgDetails", 2), QStringList({ "45", "45.25", "0", "" }));
    QCOMPARE(column("msgDetails", 3), QStringList({ "Present", "Present", "Absent", "" }));
    // Asha's 45 and Bala's 45.25 over the two present rows give 45.125. Chitra's absent row is
    // left out.
    QCOMPARE(labelText("txtaverageMark"), QString("45.12")); // 45.125: halves to even
    // No question in Idle, and the grid cannot be edited.
    QVERIFY(texts().isEmpty());
    QCOMPARE(state(), frmexammarkentry::State::Idle);
    QVERIFY(!m_ui.enabled("cmdEdit"));
    // In Idle a click on a mark cell opens no editor, because the grid is read-only.
    clickCell("msgDetails", 0, 2);
    QVERIFY(!visible("txtmarkobtained"));
}

void tst_marks::enterAndSaveBySubject()
{
    // The user code set here becomes the last field of every row this save writes.
    common::gintUserCode = 7;
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    // New numbers the first grid row even before an exam, class or division is chosen.
    QCOMPARE(cell("msgDetails", 0, 0), QString("1"));
    QCOMPARE(state(), frmexammarkentry::State::Adding);
    choose();
    // A grid click before the subject is chosen.
    clickCell("msgDetails", 0, 2);
    QCOMPARE(lastText(), QString("Select Subject Name"));
    clearMessages();

    pickAndLeave("dbcSubject", "Science");
    QVERIFY(visible("txtmarkobtained"));
    QCOMPARE(focused(), QString("txtmarkobtained"));
    // Enter stores the typed mark in the current row and moves the editor to the next row's mark.
    typeEnter("txtmarkobtained", "35");
    QCOMPARE(cell("msgDetails", 0, 2), QString("35"));
    // A zero mark is followed by present or absent on the same row.
    typeEnter("txtmarkobtained", "0");
    QVERIFY(visible("cboPresentAbsent"));
    QCOMPARE(gridRowOf(), 1);
    chooseEnter("cboPresentAbsent", "Absent");
    QCOMPARE(cell("msgDetails", 1, 3), QString("Absent"));
    QCOMPARE(labelText("txtaverageMark"), QString("35")); // 35 over two present of 50
    // This goes into the third and last data row. Enter then moves the focus to Save rather than
    // to the empty trailing row.
    typeEnter("txtmarkobtained", "12.5");
    // The last data row hands on to Save.
    QCOMPARE(focused(), QString("cmdSave"));
    clickCell("msgDetails", 1, 3);
    grab("frmexammarkentry_entry.png");

    // The answer is queued before the click, so the follow-up question after "Record Saved" gets
    // No.
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    QCOMPARE(texts(),
        QStringList(
            { "Record Saved", "Do You Want To Enter Marks For The Same 'Exam-Class-Division' ?" }));
    // Each stored row reads student/subject:mark:presence:teacher:user. Science's teacher is 2 and
    // the user is 7.
    QCOMPARE(storedMarks("SubjectCode = 2 AND ExamCode = 1"),
        QString("1/2:35.0:P:2:7;2/2:0.0:A:2:7;3/2:12.5:P:2:7"));
    QCOMPARE(state(), frmexammarkentry::State::Idle);
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
    QVERIFY(m_ui.child<QRadioButton>("Optsubject")->isChecked());
}

void tst_marks::typedMarkChecks()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    pickAndLeave("dbcSubject", "Science"); // allowed 40

    // The editor holds at most two decimals, so the keystroke that would add a third is dropped.
    typeKeys("txtmarkobtained", "12.345");
    QCOMPARE(m_ui.child<QLineEdit>("txtmarkobtained")->text(), QString("12.34"));
    QCOMPARE(cell("msgDetails", 0, 2), QString("12.34"));
    QVERIFY(texts().isEmpty());

    // 41 is over Science's allowed 40. The editor is cleared and the cell is left at 0.
    typeKeys("txtmarkobtained", "41");
    QCOMPARE(texts(), QStringList({ "Entered Mark Should Not Exceed Maximum Allowed Mark : 40" }));
    QCOMPARE(m_ui.child<QLineEdit>("txtmarkobtained")->text(), QString());
    QCOMPARE(cell("msgDetails", 0, 2), QString("0"));
    clearMessages();

    // Above the program's own limit of 999.99 (Maths allows 100: raise it).
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumAllowed = 5000, MaximumMark = 5000 "
                  "WHERE SubjectCode = 1"),
        QString());
    m_ui.pick("dbcSubject", "Maths");
    clickCell("msgDetails", 1, 2);
    // 1200 is below the raised limit of 5000 but above 999.99.
    typeKeys("txtmarkobtained", "1200");
    QCOMPARE(texts(), QStringList({ "Mark Obtained Should Not Exceed 999.99" }));
    QCOMPARE(cell("msgDetails", 1, 2), QString("0"));
    clearMessages();

    // No mark for an absent student.
    clickCell("msgDetails", 2, 3);
    chooseEnter("cboPresentAbsent", "Absent");
    clickCell("msgDetails", 2, 2);
    typeKeys("txtmarkobtained", "5");
    QCOMPARE(texts(), QStringList({ "Mark Entry Is Not Allowed When A Student Is Absent" }));
    QCOMPARE(cell("msgDetails", 2, 2), QString("0"));

    // Letters never reach the mark.
    clickCell("msgDetails", 0, 2);
    // Only digits and the decimal point reach the editor, so "7a" leaves "7".
    typeKeys("txtmarkobtained", "7a");
    QCOMPARE(m_ui.child<QLineEdit>("txtmarkobtained")->text(), QString("7"));
}

void tst_marks::presentAbsentEditor()
{
    // This mark is for subject 1 (Maths). English holds none, so choosing English asks no
    // question.
    QCOMPARE(storeMark(1, 1, 45), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    pickAndLeave("dbcSubject", "English");
    clickCell("msgDetails", 0, 2);
    typeEnter("txtmarkobtained", "30");
    // "Absent" for a row with a mark sends the editor back to the mark.
    clickCell("msgDetails", 0, 3);
    chooseEnter("cboPresentAbsent", "Absent");
    QCOMPARE(texts(), QStringList({ "Mark Entry Is Not Allowed When A Student Is Absent" }));
    QVERIFY(visible("txtmarkobtained"));
    QCOMPARE(cell("msgDetails", 0, 3), QString("Present"));
    clearMessages();
    // The arrows are dropped; a first letter chooses.
    clickCell("msgDetails", 1, 3);
    auto *box = m_ui.child<QComboBox>("cboPresentAbsent");
    QCOMPARE(box->currentText(), QString("Present"));
    // Down does not step through the presence list.
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), QString("Present"));
    // Typing the first letter of a choice selects it, and Return confirms it.
    QTest::keyClick(box, Qt::Key_A);
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    QCOMPARE(cell("msgDetails", 1, 3), QString("Absent"));
    // The last row's Enter hands on to Save.
    clickCell("msgDetails", 2, 3);
    chooseEnter("cboPresentAbsent", "Present");
    QCOMPARE(focused(), QString("cmdSave"));
    QVERIFY(texts().isEmpty());
}

void tst_marks::saveNextSetOfSameDivision()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    pickAndLeave("dbcSubject", "Maths");
    for (const char *mark : { "50", "60", "70" })
        typeEnter("txtmarkobtained", mark);
    // Yes to the follow-up question keeps Adding with the same exam, class and division. Only the
    // subject and the marks are cleared.
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdSave");
    QCOMPARE(
        lastText(), QString("Do You Want To Enter Marks For The Same 'Exam-Class-Division' ?"));
    QCOMPARE(state(), frmexammarkentry::State::Adding);
    QCOMPARE(m_ui.child<QComboBox>("dbcSubject")->currentText(), QString(" "));
    QCOMPARE(focused(), QString("dbcSubject"));
    QCOMPARE(column("msgDetails", 1), QStringList({ "Asha(A1)", "Bala(A2)", "Chitra(A3)", "" }));
    QCOMPARE(column("msgDetails", 2), QStringList({ "", "", "", "" }));
    QCOMPARE(m_ui.child<QComboBox>("dbcExam")->currentText(), QString("Mid Term"));
    // One row is stored for each of the three students.
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 3);
    clearMessages();

    // The next subject, then an empty mark is refused by the save.
    pickAndLeave("dbcSubject", "English");
    // Only Asha's mark is typed. Bala's empty mark makes the save refuse, and the editor returns
    // to row 1.
    typeEnter("txtmarkobtained", "80");
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Enter Mark" }));
    QVERIFY(visible("txtmarkobtained"));
    QCOMPARE(gridRowOf(), 1);
    // The refused save writes nothing, so only the first set's three rows remain.
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 3);
}

void tst_marks::existingMarksAskBeforeViewing()
{
    // Student 2 (Bala) has an English mark, so leaving the list on English asks the view question.
    QCOMPARE(storeMark(2, 3, 70), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    // No: the choice is emptied and the list keeps the focus.
    answer(platform::MsgAnswer::No);
    pickAndLeave("dbcSubject", "English");
    QCOMPARE(texts(),
        QStringList({ "Marks Are Already Entered For This Subject. Do You Want To "
                      "View/Edit/Delete The Details ?" }));
    QCOMPARE(m_ui.child<QComboBox>("dbcSubject")->currentText(), QString(" "));
    settle();
    QCOMPARE(focused(), QString("dbcSubject"));
    QCOMPARE(state(), frmexammarkentry::State::Adding);
    clearMessages();

    // Yes: the marks are viewed; Edit waits for the user.
    answer(platform::MsgAnswer::Yes);
    pickAndLeave("dbcSubject", "English");
    QCOMPARE(state(), frmexammarkentry::State::Viewing);
    QVERIFY(!m_ui.enabled("fraMain"));
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    // Only Bala's row shows the stored mark. The other rows are empty.
    QCOMPARE(column("msgDetails", 2), QStringList({ "", "70", "", "" }));

    // In Viewing another subject loads without the question.
    m_ui.pick("dbcSubject", "Maths");
    QCOMPARE(column("msgDetails", 2), QStringList({ "", "", "", "" }));
    // The single message is the question asked earlier. Changing subjects while Viewing adds none.
    QCOMPARE(texts().size(), 1);

    // In Editing the selection is closed.
    m_ui.click("cmdEdit");
    QCOMPARE(state(), frmexammarkentry::State::Editing);
    QVERIFY(!m_ui.enabled("Frame1"));
    QVERIFY(m_ui.enabled("fraMain"));
}

void tst_marks::keysInTheChosenList()
{
    // Asha has an English mark, so English asks the question and Maths does not.
    QCOMPARE(storeMark(1, 3, 70), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    // Without marks Enter goes straight to the first mark.
    auto *subjects = m_ui.child<QComboBox>("dbcSubject");
    subjects->setFocus();
    m_ui.pick("dbcSubject", "Maths");
    // Maths has no marks, so Enter opens the mark editor on row 0 without leaving through the
    // question.
    enter("dbcSubject");
    QVERIFY(visible("txtmarkobtained"));
    QCOMPARE(focused(), QString("txtmarkobtained"));
    QCOMPARE(gridRowOf(), 0);
    // With marks Enter leaves the list, which asks first.
    subjects->setFocus();
    settle();
    m_ui.pick("dbcSubject", "English");
    answer(platform::MsgAnswer::Yes);
    // Enter on English leaves the list through the same question. Yes shows the marks and hands
    // the focus to Edit.
    enter("dbcSubject");
    QCOMPARE(texts(),
        QStringList({ "Marks Are Already Entered For This Subject. Do You Want To "
                      "View/Edit/Delete The Details ?" }));
    QCOMPARE(state(), frmexammarkentry::State::Viewing);
    QCOMPARE(focused(), QString("cmdEdit"));
}

void tst_marks::saveShortcutFromChosenListAsksFirst_data()
{
    QTest::addColumn<bool>("bySubject");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("endState");
    QTest::addColumn<QString>("chosenText");
    // The enums are stored as int so that the data columns need no registered enum type.
    const int yes = int(platform::MsgAnswer::Yes);
    const int no = int(platform::MsgAnswer::No);
    const int viewing = int(frmexammarkentry::State::Viewing);
    const int adding = int(frmexammarkentry::State::Adding);
    // clang-format off
    QTest::newRow("subject, view")  << true  << yes << viewing << "English";
    QTest::newRow("subject, no")    << true  << no  << adding  << " ";
    QTest::newRow("student, view")  << false << yes << viewing << "Bala(A2)";
    QTest::newRow("student, no")    << false << no  << adding  << " ";
    // clang-format on
}

// Alt+S straight from a student or subject that already has marks must ask
// about them as leaving the list does, never write the set a second time.
void tst_marks::saveShortcutFromChosenListAsksFirst()
{
    QFETCH(bool, bySubject);
    QFETCH(int, answer);
    QFETCH(int, endState);
    QFETCH(QString, chosenText);
    // Complete sets: English of every student, every subject of Bala.
    const QStringList stored = { "1/3:70.0:P:1:1", "2/1:60.0:P:1:1", "2/2:30.0:P:1:1",
        "2/3:70.0:P:1:1", "3/3:70.0:P:1:1" };
    // Only student, subject and mark are passed. The teacher and user fields in the list match
    // what storeMark stores by default, since the final comparison covers whole rows.
    for (const QString &row : stored) {
        const QStringList f = row.split(QRegularExpression("[/:]"));
        QCOMPARE(storeMark(f[0].toInt(), f[1].toInt(), f[2].toDouble()), QString());
    }
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    if (!bySubject) {
        m_ui.child<QRadioButton>("Optstudent")->click();
        settle();
    }
    const QString list = bySubject ? "dbcSubject" : "dbcStudent";
    auto *box = m_ui.child<QComboBox>(list);
    box->setFocus();
    settle();
    m_ui.pick(list, bySubject ? "English" : "Bala(A2)");
    this->answer(platform::MsgAnswer(answer));
    // Alt+S is sent to the list while it still has the focus, so the list's leave check and Save
    // compete.
    QTest::keyClick(box, Qt::Key_S, Qt::AltModifier);
    settle();
    QCOMPARE(texts(),
        QStringList({ QString("Marks Are Already Entered For This %1. Do You Want To "
                              "View/Edit/Delete The Details ?")
                          .arg(bySubject ? "Subject" : "Student") }));
    // Save was not pressed, not even on its way.
    QVERIFY(!m_ui.child<QPushButton>("cmdSave")->isDown());
    QCOMPARE(int(state()), endState);
    QCOMPARE(box->currentText(), chosenText);
    // Every stored row is compared, so any duplicate write or deletion caused by the shortcut
    // would show here.
    QCOMPARE(storedMarks("1 = 1"), stored.join(';'));
}

void tst_marks::editReplacesTheRowsShown()
{
    // A student's set by student holds a subject no longer allotted (4).
    QCOMPARE(addSubject(4, "History"), QString());
    for (int subject : { 1, 2, 3, 4 })
        QCOMPARE(storeMark(1, subject, 30, "P", 1, 2), QString());
    QVERIFY(openEntry());
    showStoredSet(false, "Asha(A1)");
    // Only the three allotted subjects are shown, plus the empty trailing row.
    QCOMPARE(column("msgDetails", 2), QStringList({ "30", "30", "30", "" }));
    common::gintUserCode = 3;
    m_ui.click("cmdEdit");
    // Edit opens the grid but sends the focus to Save, so a click is needed to reach a mark.
    QCOMPARE(focused(), QString("cmdSave"));
    clickCell("msgDetails", 0, 2);
    typeEnter("txtmarkobtained", "91");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Updated"));
    // Every row shown replaced, with the present teachers of the allotment;
    // the mark of the subject the grid does not show is left as it was.
    QCOMPARE(storedMarks("StudentCode = 1"),
        QString("1/1:91.0:P:1:3;1/2:30.0:P:2:3;1/3:30.0:P:1:3;1/4:30.0:P:2:1"));
    QCOMPARE(state(), frmexammarkentry::State::Idle);
}

void tst_marks::failedEditKeepsTheOldSet_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("endState");
    // This row's failure is the trigger body that raise builds. The screen shows its own "deleted"
    // message for it.
    QTest::newRow("refused by the engine")
        << TestProgramFolder::raise("refused", true)
        << "Selected Master Data Is Deleted.\nYou Cannot Save This Data."
        << int(frmexammarkentry::State::Editing);
    // The engine's own error text differs between the server and SQLite, so only a part of it is
    // matched.
    QTest::newRow("other error") << "SELECT * FROM NoSuchTable"
                                 << (TestProgramFolder::onServer() ? "does not exist"
                                                                   : "no such table")
                                 << int(frmexammarkentry::State::Editing);
    // The server's time limit for the login stops a write that takes longer.
    QTest::newRow("stopped by the server")
        << "SELECT pg_sleep(5)" << common::kStatementStoppedMessage
        << int(frmexammarkentry::State::Editing);
    // The server's administrator cancels it.
    QTest::newRow("cancelled on the server")
        << "SELECT pg_cancel_backend(pg_backend_pid()), pg_sleep(1)"
        << common::kStatementStoppedMessage << int(frmexammarkentry::State::Editing);
    // Another workstation holds the marks for longer than this one waits.
    QTest::newRow("held by another workstation")
        << "" << common::kDatabaseBusyMessage << int(frmexammarkentry::State::Editing);
}

// The old set is deleted before the new one is written: a failure on the way
// must leave the old set whole. Once its cause is gone, the same Save of the
// same entry stores it.
void tst_marks::failedEditKeepsTheOldSet()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    QFETCH(int, endState);
    // Every server-only row uses a pg_ function, so these rows are skipped on SQLite.
    if (failure.contains("pg_") && !TestProgramFolder::onServer())
        QSKIP("SQLite has no statement time limit, nor a cancel");
    // The value is in milliseconds, so the five-second sleep is cut off after one second.
    if (failure.contains("pg_sleep(5)"))
        QCOMPARE(m_folder->setServerSetting("statement_timeout", "1000"), QString());
    const bool held = failure.isEmpty();
    for (int subject : { 1, 2, 3 })
        QCOMPARE(storeMark(1, subject, 30), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    m_ui.child<QRadioButton>("Optstudent")->click();
    settle();
    answer(platform::MsgAnswer::Yes);
    pickAndLeave("dbcStudent", "Asha(A1)");
    m_ui.click("cmdEdit");
    clickCell("msgDetails", 0, 2);
    typeEnter("txtmarkobtained", "91");
    clearMessages();
    // A second connection to the same database, used only for the "held" row.
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    if (held) {
        // On the server, ACCESS EXCLUSIVE blocks even reads of MarkMaster. On SQLite, BEGIN
        // EXCLUSIVE locks the whole file.
        QCOMPARE(other.run(TestProgramFolder::onServer()
                         ? QStringList { "BEGIN", "LOCK TABLE MarkMaster IN ACCESS EXCLUSIVE MODE" }
                         : QStringList { "BEGIN EXCLUSIVE" }),
            QString());
        // A 300 ms busy timeout makes the save give up quickly instead of waiting out the other
        // workstation.
        QVERIFY(common::setBusyTimeout(common::gobjConnection(), 300));
    } else {
        // The old set is three rows of student 1. Once the save deletes them the table is empty,
        // so the first insert passes and the second finds one row and fails.
        QCOMPARE(m_folder->addTrigger("FailSecond", "BEFORE INSERT", "MarkMaster", failure,
                     "(SELECT count(*) FROM MarkMaster) >= 1"),
            QString());
    }
    m_ui.click("cmdSave");
    QCOMPARE(texts().size(), 1);
    QVERIFY2(texts().first().contains(message), qPrintable(texts().first()));
    // Every failure is shown with the critical icon.
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(int(state()), endState);
    // The lock or the trigger is removed before the check, so the failed save's effect can be
    // read.
    if (held)
        QCOMPARE(other.run({ "ROLLBACK" }), QString());
    else
        QCOMPARE(m_folder->dropTrigger("FailSecond", "MarkMaster"), QString());
    // Teachers and users are unchanged, which shows that the delete was undone along with the
    // partial insert.
    QCOMPARE(storedMarks("1 = 1"), QString("1/1:30.0:P:1:1;1/2:30.0:P:1:1;1/3:30.0:P:1:1"));

    clearMessages();
    // The entry is still in Editing with 91 typed, so the same Save now succeeds.
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Updated" });
    // Every row shown replaced, with the allotment's teachers.
    QCOMPARE(storedMarks("1 = 1"), QString("1/1:91.0:P:1:0;1/2:30.0:P:2:0;1/3:30.0:P:1:0"));
    QCOMPARE(int(state()), int(frmexammarkentry::State::Idle));
}

void tst_marks::saveRefusals()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    // The refusals come one at a time in order: exam, class, division, subject. Each is raised
    // before anything is written.
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Exam Name"));
    QCOMPARE(focused(), QString("dbcExam"));
    m_ui.pick("dbcExam", "Mid Term");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Class"));
    m_ui.pick("cboClass", "X");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Division"));
    m_ui.pick("cboDivision", "A");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Subject Name"));
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 0);
    clearMessages();

    // A stored absent row with a mark is refused on its way back.
    QCOMPARE(storeMark(3, 1, 0, "P"), QString());
    QCOMPARE(storeMark(1, 1, 12, "A"), QString());
    QCOMPARE(storeMark(2, 1, 10, "P"), QString());
    answer(platform::MsgAnswer::Yes);
    pickAndLeave("dbcSubject", "Maths");
    m_ui.click("cmdEdit");
    // Save runs the set's checks over the rows as shown, so Asha's row stops it and the stored
    // rows stay untouched.
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Mark Entry Is Not Allowed When A Student Is Absent"));
    QCOMPARE(
        storedMarks("SubjectCode = 1"), QString("1/1:12.0:A:1:1;2/1:10.0:P:1:1;3/1:0.0:P:1:1"));
}

void tst_marks::vanishedExamRefusesTheSave()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    // The set is entered for exam 2, which the test then deletes under the open screen.
    choose("Annual");
    pickAndLeave("dbcSubject", "Maths");
    for (const char *mark : { "50", "60", "70" })
        typeEnter("txtmarkobtained", mark);
    // The exam is gone by the time Save runs, so Save finds its master row missing.
    QCOMPARE(exec("DELETE FROM ExamMaster WHERE ExamCode = 2"), QString());
    m_ui.click("cmdSave");
    QCOMPARE(
        texts(), QStringList({ "Selected Master Data Is Deleted.\nYou Cannot Save This Data." }));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 0);
    QCOMPARE(state(), frmexammarkentry::State::Adding);
    // The typed marks survive the refusal, so the user loses no entry.
    QCOMPARE(column("msgDetails", 2).mid(0, 3), QStringList({ "50", "60", "70" }));
}

void tst_marks::saveByStudentWithAverage()
{
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    m_ui.child<QRadioButton>("Optstudent")->click();
    settle();
    // New showed the subject list; Studentwise brings the student list back.
    QVERIFY(visible("dbcStudent"));
    pickAndLeave("dbcStudent", "Bala(A2)");
    QCOMPARE(column("msgDetails", 3), QStringList({ "Present", "Present", "Present", "" }));
    typeEnter("txtmarkobtained", "40"); // Maths, of 100
    typeEnter("txtmarkobtained", "41"); // Science allows 40
    QCOMPARE(texts(), QStringList({ "Entered Mark Should Not Exceed Maximum Allowed Mark : 40" }));
    typeEnter("txtmarkobtained", "30"); // Science, of 50
    QCOMPARE(labelText("txtaverageMark"), QString("28")); // 70 of 250: English counts while present
    typeEnter("txtmarkobtained", "0");
    chooseEnter("cboPresentAbsent", "Absent");
    QCOMPARE(labelText("txtaverageMark"), QString("46.67")); // 70 of 150: English left out
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    // Each subject's row carries its allotted teacher (1, 2, 1). English is stored as absent with
    // 0.
    QCOMPARE(
        storedMarks("StudentCode = 2"), QString("2/1:40.0:P:1:0;2/2:30.0:P:2:0;2/3:0.0:A:1:0"));
}

void tst_marks::deleteNeedsRightAndYes()
{
    QCOMPARE(storeMark(1, 1, 45), QString());
    QCOMPARE(storeMark(1, 2, 35), QString());
    QCOMPARE(storeMark(2, 1, 45), QString());
    // The login's privilege list for this screen holds only the entry given here. With it, the
    // checks below refuse Delete and Edit.
    m_folder->addLogin(5, "Clerk", "clerk", { { "frmexammarkentry", "DN" } });
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    m_ui.child<QRadioButton>("Optstudent")->click();
    settle();
    answer(platform::MsgAnswer::Yes);
    pickAndLeave("dbcStudent", "Asha(A1)");
    m_ui.click("cmdDelete");
    QCOMPARE(lastText(), QString("You Have No Privilege To Delete"));
    m_ui.click("cmdEdit");
    QCOMPARE(lastText(), QString("You Have No Privilege To Modify This Entry"));
    // Both refusals leave the set viewed. Neither changes the state.
    QCOMPARE(state(), frmexammarkentry::State::Viewing);

    // Adding this privilege row for user 5 lets the next Delete get past the privilege check to
    // its question.
    QCOMPARE(exec("INSERT INTO UserPrivilegeDetails (UserCode, FormName, ButtonName) "
                  "VALUES (5, 'frmexammarkentry', 'X')"),
        QString());
    // No to the delete question keeps all three stored rows.
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdDelete");
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 3);
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(lastText(), QString("Record Deleted"));
    // By student, Delete removes only Asha's two marks. Bala's Maths mark remains.
    QCOMPARE(storedMarks("1 = 1"), QString("2/1:45.0:P:1:1"));
    QCOMPARE(state(), frmexammarkentry::State::Idle);
}

void tst_marks::deleteAndEditNeedTheViewedSet_data()
{
    QTest::addColumn<QString>("change"); // made while Asha's English marks are viewed
    QTest::addColumn<QString>("message"); // from Edit and Delete alike; empty: Edit goes on
    QTest::addColumn<QString>("list"); // which list gets the focus
    // clang-format off
    QTest::newRow("Studentwise chosen")      << "Optstudent"  << "Select Student Name" << "dbcStudent";
    QTest::newRow("another division picked") << "cboDivision" << "Select Subject Name" << "dbcSubject";
    QTest::newRow("subject without marks")   << "dbcSubject"  << ""                    << "";
    // clang-format on
}

// Viewing keeps the selection open: a list emptied or changed after the
// marks were shown leaves no stored set behind Delete or Edit.
void tst_marks::deleteAndEditNeedTheViewedSet()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, list);
    QCOMPARE(storeMark(1, 3, 70), QString());
    QVERIFY(openEntry());
    m_ui.click("cmdNew");
    choose();
    answer(platform::MsgAnswer::Yes);
    pickAndLeave("dbcSubject", "English");
    QCOMPARE(state(), frmexammarkentry::State::Viewing);
    if (change == "Optstudent")
        m_ui.child<QRadioButton>("Optstudent")->click();
    else if (change == "cboDivision")
        m_ui.pick("cboDivision", "B");
    else
        m_ui.pick("dbcSubject", "Maths");
    settle();
    clearMessages();

    // Both buttons are tried in turn. Neither may move out of Viewing or touch the one stored row.
    if (!message.isEmpty()) {
        for (const char *button : { "cmdEdit", "cmdDelete" }) {
            m_ui.click(button);
            QCOMPARE(texts(), QStringList({ message }));
            QCOMPARE(state(), frmexammarkentry::State::Viewing);
            QCOMPARE(focused(), list);
            clearMessages();
        }
        QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 1);
        return;
    }
    // Maths holds no mark: nothing is deleted, and nothing said to be.
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(texts(),
        QStringList({ "Do You Want To Delete This 'Classwise Mark Entry' ?",
            "Marks Are Not Entered For This Subject" }));
    QCOMPARE(storedMarks("1 = 1"), QString("1/3:70.0:P:1:1"));
    QCOMPARE(state(), frmexammarkentry::State::Idle);
}

void tst_marks::exitAndFrame()
{
    QWidget *screen = openEntry();
    QVERIFY(screen);
    // Closing the window does not unload the form.
    screen->close();
    QVERIFY(screenkit::LoadedForm("frmexammarkentry"));
    // With this flag set, Exit asks before it closes the screen.
    common::gblnConfirmExit = true;
    answer(platform::MsgAnswer::No);
    // No keeps the form loaded, and the question and its title are checked.
    m_ui.click("cmdExit");
    QCOMPARE(m_folder->messages.shown().last().text, QString("Do You Want To Exit Marks Entry ?"));
    QCOMPARE(m_folder->messages.shown().last().title, QString("Marks Entry"));
    QVERIFY(screenkit::LoadedForm("frmexammarkentry"));
    answer(platform::MsgAnswer::Yes);
    // Yes unloads the form.
    m_ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm("frmexammarkentry"));
}

// QTEST_MAIN supplies main() and runs every private slot in order. The .moc include is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tst_marks)
#include "tst_marks.moc"
