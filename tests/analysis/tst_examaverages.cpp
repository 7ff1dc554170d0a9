// The subject averages of one class-division across exams: the averages,
// the selection rules, the chart table and the export.

#include "AnalysisFixture.h"
#include "support/TestMainWindow.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

// Drives the screen that averages each subject of one class-division over several exams, ticking
// and picking its controls as a user would, then reading back the grid, the messages, the chart
// window and the exported workbook. init builds a school with class 10, divisions A and B, three
// allotted subjects (subject 4 out of 50 and not taken for rank), four pupils placed in A, and
// marks of TERM 1 and TERM 2, then opens the screen. cleanup tears the school down. The tests
// choose exams, class, division, subject option and subjects in that order, because each choice
// fills or enables the next and changing an earlier one clears what follows.
class tst_examaverages : public QObject, private AnalysisFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void averagesOfPresentStudentsPerExam();
    void rankOptionDecidesSubjectsAndColumns();
    void examTicksResetTheSelection();
    void subjectOptionRefusals();
    void markedSubjectCannotBeTicked();
    void chartTableAndWindow();
    void exportAndItsRight();
    void cancelStartsOver();
    void insideTheMainWindow();

private:
    // TERM 1 and TERM 2 ticked, class 10, division A, every usable subject.
    void chooseAll(bool displayAll = false)
    {
        // Two exams are ticked so the line chart can be chosen; the class combo is enabled once
        // the first exam is ticked.
        tick("Lstexamnames", "TERM 1");
        tick("Lstexamnames", "TERM 2");
        m_ui.pick("cboClass", "10");
        m_ui.pick("cboDivision", "A");
        // The option comes after the division, because without a division the screen refuses it
        // and leaves neither option checked.
        if (displayAll)
            m_ui.click("Optsubjectdisplayyes");
        // Ticked last, since the subject list is filled only once exams, class, division and
        // option are set; Select All leaves out any subject marked as lacking marks.
        check("chkSelectSubjects", true);
    }
};

void tst_examaverages::init()
{
    startSchool();
    // Each fixture helper returns an empty string on success, so every setup step is checked as it
    // runs.
    QCOMPARE(addClassNamed(1, "10", 1), QString());
    QCOMPARE(addDivision(1, 1, "A"), QString());
    QCOMPARE(addDivision(1, 2, "B"), QString());
    QCOMPARE(allot(1, 1, 1), QString());
    QCOMPARE(allot(1, 1, 2), QString());
    // Subject 4 is allotted with "No", so it is offered only under the Display All option.
    QCOMPARE(allot(1, 1, 4, 50, "No"), QString());
    for (int s = 1; s <= 4; ++s) {
        QCOMPARE(student(s, QString("Pupil %1").arg(s)), QString());
        QCOMPARE(place(s, 1, 1), QString());
    }
    // TERM 1: English 40, 45, 46 and one absent; Maths 10 and 10.25.
    QCOMPARE(mark(1, 1, 1, 40), QString());
    QCOMPARE(mark(2, 1, 1, 45), QString());
    QCOMPARE(mark(3, 1, 1, 46), QString());
    // Pupil 4's absent English row counts in neither the sum nor the count: 40 + 45 + 46 = 131
    // over 3 gives 43.67.
    QCOMPARE(mark(4, 1, 1, 0, 1, 1, 1, "A"), QString());
    QCOMPARE(mark(1, 1, 2, 10), QString());
    // Maths is 10 + 10.25 = 20.25 over 2 = 10.125, which reads 10.12 because a half of a hundredth
    // goes to the even digit.
    QCOMPARE(mark(2, 1, 2, 10.25), QString());
    QCOMPARE(mark(1, 1, 4, 30), QString());
    // TERM 2: English 10 and 10.75; Maths only an absent row.
    QCOMPARE(mark(1, 2, 1, 10), QString());
    // English is 10 + 10.75 = 20.75 over 2 = 10.375, which reads 10.38 by the same even rule.
    QCOMPARE(mark(2, 2, 1, 10.75), QString());
    QCOMPARE(mark(1, 2, 2, 0, 1, 1, 1, "A"), QString());
    QCOMPARE(mark(1, 2, 4, 20), QString());
    QVERIFY(open("frmdivisionsubjectexamavg"));
}

void tst_examaverages::cleanup()
{
    finishSchool();
}

void tst_examaverages::averagesOfPresentStudentsPerExam()
{
    chooseAll();
    m_ui.click("cmdView");
    // An empty message list shows that View accepted the choices.
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRows(), 4); // heading, two exams, one empty row
    QCOMPARE(gridRow(0),
        QStringList(
            { "Sl.No.", "Student Name", "Exam Name", "Class", "Div", "1", "ENG", "2", "MAT" }));
    // Absent rows count nowhere; halves of a hundredth go to the even digit.
    QCOMPARE(visibleRow(1), QStringList({ "1", "TERM 1", "43.67", "10.12" }));
    QCOMPARE(visibleRow(2), QStringList({ "2", "TERM 2", "10.38", "" }));
    // visibleRow skips hidden columns; column 5 holds the first subject's code, which matches the
    // "1" heading above it.
    QCOMPARE(gridText(1, 5), QString("1"));
    QCOMPARE(gridText(2, 7), QString()); // no present Maths mark in TERM 2
    QCOMPARE(visibleRow(3), QStringList({ "", "", "", "" }));
    QVERIFY(m_ui.enabled("cmdExport"));
    QVERIFY(m_ui.child<QWidget>("Frame3")->isEnabled());

    // The mark-format options play no part here.
    common::gblnFractionMarks = false;
    m_ui.click("cmdView");
    QCOMPARE(visibleRow(1), QStringList({ "1", "TERM 1", "43.67", "10.12" }));
}

void tst_examaverages::rankOptionDecidesSubjectsAndColumns()
{
    chooseAll();
    // Under the default option only the subjects taken for rank are offered.
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths" }));
    m_ui.click("Optsubjectdisplayyes");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths", "  Drawing" }));
    QVERIFY(!isChecked("Optsubjectdisplayno"));
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(visibleRow(0), QStringList({ "Sl.No.", "Exam Name", "ENG", "MAT", "DRA" }));
    QCOMPARE(visibleRow(1), QStringList({ "1", "TERM 1", "43.67", "10.12", "30.00" }));

    // Changing the option empties the result again.
    m_ui.click("Optsubjectdisplayno");
    // A grid left with one column shows that the result was cleared, and Export goes off with it.
    QCOMPARE(grid()->columnCount(), 1);
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_examaverages::examTicksResetTheSelection()
{
    tick("Lstexamnames", "TERM 1");
    QVERIFY(m_ui.enabled("cboClass"));
    QVERIFY(!usable("optLineGrph"));
    tick("Lstexamnames", "TERM 2");
    QVERIFY(usable("optLineGrph"));
    m_ui.pick("cboClass", "10");
    // The leading blank entry is the "no division" choice.
    QCOMPARE(choices("cboDivision"), QStringList({ " ", "A", "B" }));
    m_ui.pick("cboDivision", "A");
    QCOMPARE(items("Lstsubjects").size(), 2);

    // Any change of the exams sets the class back to blank.
    tick("Lstexamnames", "TERM 2", false);
    // Unticking an exam resets the class to blank, which empties the divisions and subjects and
    // moves the chart choice back from line to bar.
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QString(" "));
    QCOMPARE(choices("cboDivision"), QStringList({ " " }));
    QCOMPARE(items("Lstsubjects"), QStringList());
    QVERIFY(!usable("optLineGrph"));
    QVERIFY(isChecked("optBarGrph"));

    // Select All, then one exam unticked by hand: the others stay.
    check("chkSelectExamName", true);
    QCOMPARE(tickedItems("Lstexamnames"), QStringList({ "TERM 1", "TERM 2", "TERM 3" }));
    tick("Lstexamnames", "TERM 3", false);
    // A hand untick clears the Select All box without unticking the other exams.
    QVERIFY(!isChecked("chkSelectExamName"));
    QCOMPARE(tickedItems("Lstexamnames"), QStringList({ "TERM 1", "TERM 2" }));
    // Unticking the box by hand unticks every exam.
    check("chkSelectExamName", true);
    check("chkSelectExamName", false);
    QCOMPARE(tickedItems("Lstexamnames"), QStringList());
    QVERIFY(!m_ui.enabled("cboClass"));
}

void tst_examaverages::subjectOptionRefusals()
{
    m_ui.click("Optsubjectdisplayyes");
    QCOMPARE(texts(), QStringList({ "Select Exam Name(s)" }));
    // Refused before any exam is ticked, the option falls back to "no".
    QVERIFY(isChecked("Optsubjectdisplayno"));
    QVERIFY(!isChecked("Optsubjectdisplayyes"));
    clearMessages();

    tick("Lstexamnames", "TERM 1");
    m_ui.pick("cboClass", "10");
    m_ui.click("Optsubjectdisplayyes");
    QCOMPARE(texts(), QStringList({ "Select Division" }));
    QVERIFY(!isChecked("Optsubjectdisplayno"));
    // Refused for want of a division, neither option stays checked, so the View below asks for the
    // option.
    QVERIFY(!isChecked("Optsubjectdisplayyes"));
    clearMessages();

    m_ui.pick("cboDivision", "A");
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList({ "Select 'Subjects Taken For Rank' Option" }));
    clearMessages();
    m_ui.click("Optsubjectdisplayno");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths" }));
    m_ui.click("cmdView");
    // The option change reloaded the subject list with nothing ticked, so View now asks for
    // subjects.
    QCOMPARE(texts(), QStringList({ "Select Subject(s)" }));
}

void tst_examaverages::markedSubjectCannotBeTicked()
{
    // Science is allotted but has no mark in TERM 1.
    QCOMPARE(allot(1, 1, 3), QString());
    tick("Lstexamnames", "TERM 1");
    m_ui.pick("cboClass", "10");
    m_ui.pick("cboDivision", "A");
    // The ". " marker flags a subject without marks, and Select All ticks around it.
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths", ". Science" }));
    check("chkSelectSubjects", true);
    QCOMPARE(tickedItems("Lstsubjects"), QStringList({ "  English", "  Maths" }));
    tick("Lstsubjects", "Science");
    QCOMPARE(lastText(),
        QString("'Classwise Mark Entry' Is Not Made To The Subject-. Science For "
                "One Or More Student(s)"));
    QVERIFY(!ticked("Lstsubjects", "Science"));
    // Ticking the marked subject is undone and the Select All box is cleared, but the earlier
    // ticks stay.
    QVERIFY(!isChecked("chkSelectSubjects"));
    QCOMPARE(tickedItems("Lstsubjects"), QStringList({ "  English", "  Maths" }));
}

void tst_examaverages::chartTableAndWindow()
{
    dropChartTable(); // the first chart on a scratch database without the table
    // TERM 3: English only absent, so its first subject has no average.
    QCOMPARE(mark(1, 3, 1, 0, 1, 1, 1, "A"), QString());
    QCOMPARE(mark(1, 3, 2, 60), QString());
    tick("Lstexamnames", "TERM 3");
    chooseAll();
    m_ui.click("cmdView");
    // TERM 3 is ticked as well, so the grid gets a third row with English blank.
    QCOMPARE(visibleRow(3), QStringList({ "3", "TERM 3", "", "60.00" }));
    m_ui.child<QRadioButton>("optLineGrph")->setChecked(true);
    m_ui.click("cmdChart");
    QCOMPARE(chartColumns(), QStringList({ "ExamName", "ENG", "MAT" }));
    // The chart table takes only TERM 1 and TERM 2, leaving out TERM 3 because its first subject
    // is blank. TERM 2's blank Maths goes in as 0.
    QCOMPARE(chartRows(), QStringList({ "TERM 1|43.67|10.12", "TERM 2|10.38|0" }));
    analysis::frmStudentExamAvgChart *chart = chartWindow();
    QVERIFY(chart);
    QVERIFY(chart->isVisible());
    QVERIFY(chart->isWindow());
    QCOMPARE(chart->chartTitle(), QString("Classwise Comparison For Multiple Exams Marks"));
    QCOMPARE(chart->categoryAxisTitle(), QString("EXAMS"));
    QCOMPARE(chart->valueAxisTitle(), QString("MARKS"));
    QCOMPARE(chart->chartType(), int(analysis::frmStudentExamAvgChart::LineChart));
    QCOMPARE(chart->chartData().rows.size(), 2);
    QCOMPARE(chart->chartData().seriesColumns, QStringList({ "ENG", "MAT" }));
}

void tst_examaverages::exportAndItsRight()
{
    chooseAll();
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    // The recording writer keeps each workbook. On its first sheet, rows 5 and 6 hold the title
    // and the class-division label, row 7 the headings and row 8 the first exam.
    QCOMPARE(m_workbooks.workbooks.size(), 1);
    const platform::SheetModel sheet = m_workbooks.workbooks.first().sheets.first();
    QCOMPARE(sheet.text(5, 1), QString("Subject Average Based On Exam(s)"));
    QCOMPARE(sheet.text(6, 1), QString("Class :10  Division :A"));
    QCOMPARE(sheet.text(7, 2), QString("Exam Name"));
    QCOMPARE(sheet.text(8, 3), QString("43.67"));

    // With a login that holds only the "D" right on this screen, Export is refused and no second
    // workbook is written.
    QCOMPARE(m_folder->addLogin(5, "Clerk", "clerk", { { "frmdivisionsubjectexamavg", "D" } }),
        QString());
    m_ui.click("cmdExport");
    QCOMPARE(lastText(), QString("You Have No Privilege To Export This Report"));
    QCOMPARE(m_workbooks.workbooks.size(), 1);
}

void tst_examaverages::cancelStartsOver()
{
    chooseAll();
    m_ui.click("cmdView");
    m_ui.click("cmdCancel");
    // Cancel clears the exam ticks but keeps all three exams listed.
    QCOMPARE(choices("cboDivision"), QStringList({ " " }));
    QCOMPARE(tickedItems("Lstexamnames"), QStringList());
    QCOMPARE(items("Lstexamnames").size(), 3);
    QCOMPARE(items("Lstsubjects"), QStringList());
    QVERIFY(!m_ui.enabled("cboClass"));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.child<QWidget>("Frame3")->isEnabled());
    QVERIFY(isChecked("Optsubjectdisplayno"));
    // Cancel also restores the default subject option and shrinks the grid back to one column.
    QCOMPARE(grid()->columnCount(), 1);
}

void tst_examaverages::insideTheMainWindow()
{
    // The screen opens as a child of the main window; the chart window is a
    // window of its own in front of it, not a child screen.
    screenkit::UnloadAllForms();
    // The host main window has an MDI area that the screen opens into.
    TestMainWindow host({ 1100, 800 }, false, { 1280, 1024 });
    screenkit::SetMainWindowHost(&host);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QVERIFY(open("frmdivisionsubjectexamavg"));
    // The screen's parent is an MDI sub-window, which shows it opened inside the area.
    QVERIFY(qobject_cast<QMdiSubWindow *>(m_screen->parentWidget()));
    chooseAll();
    m_ui.click("cmdView");
    m_ui.click("cmdChart");
    analysis::frmStudentExamAvgChart *chart = chartWindow();
    QVERIFY(chart);
    QVERIFY(chart->isWindow());
    QCOMPARE(chart->window(), static_cast<QWidget *>(chart));
    // The chart is parented to the main window yet remains a top-level window, so it stays in
    // front without becoming an MDI child.
    QCOMPARE(chart->parentWidget(), static_cast<QWidget *>(&host.window));
    // Only one sub-window exists: the screen itself.
    QCOMPARE(host.area->subWindowList().size(), 1);
    // Forms are unloaded and the host is unset before the local host is destroyed.
    screenkit::UnloadAllForms();
    screenkit::SetMainWindowHost(nullptr);
}

QTEST_MAIN(tst_examaverages)
#include "tst_examaverages.moc"
