// The mark comparison screens: the averages and division checks on their
// own, the chart table, a student's marks across exams and across academic
// years, the class-division subject averages and the chart window.

#include "AnalysisFixture.h"

#include "analysis/ChartTableStore.h"
#include "analysis/SubjectAverageQueries.h"
#include "classes/DivisionReadinessRules.h"
#include "common/Database.h"
#include "common/Rounding.h"
#include "support/ComboPicks.h"
#include "support/Keyboard.h"
#include "support/OtherWorkstation.h"

using namespace analysis;

class tst_analysis : public QObject, private AnalysisFixture
{
    Q_OBJECT

private slots:
    void init() { startSchool(); }
    void cleanup() { finishSchool(); }

    // Plain functions
    void averagesOfPresentMarks_data();
    void averagesOfPresentMarks();
    void divisionChecks();
    void allotmentComparison_data();
    void allotmentComparison();
    void chartTable();

    // Student marks across exams
    void studentSelectionAndSubjectMarkers();
    void studentMarksAndTotalAverage_data();
    void studentMarksAndTotalAverage();
    void studentViewRefusals();
    void studentViewAgainShowsOnlyItsOwnCells();
    void studentChartAndExport();

    // Student marks across academic years
    void yearsAndSubjectsOfTheStudent();
    void yearValuesFollowMarkOptions_data();
    void yearValuesFollowMarkOptions();
    void yearChartAndItsRefusal();
    void yearViewRefusals();

    // Subject average by class-division
    void divisionMarkers();
    void selectAllUnticksMismatchedDivisions();
    void handTicksKeepDivisionsComparable();
    void allSubjectsShownCompareEveryTickedDivision();
    void viewComparesTheTickedDivisionsAgain_data();
    void viewComparesTheTickedDivisionsAgain();
    void viewChecksEachTickedDivisionAgain_data();
    void viewChecksEachTickedDivisionAgain();
    void viewReadsEachDivisionAsItsTickReads_data();
    void viewReadsEachDivisionAsItsTickReads();
    void divisionAveragesChartAndExport();
    void subjectsNeedCompleteMarks();
    void relievedStudentsCountOnlyWithMarks_data();
    void relievedStudentsCountOnlyWithMarks();
    void chartTableStaysWithThisCopy();
    void markersFollowTheSubjectsListed();

    // Every comparison screen
    void failedReadIsToldNotShown_data();
    void failedReadIsToldNotShown();
    void choosingTheClassAgainReadsAgain_data();
    void choosingTheClassAgainReadsAgain();

private:
    // Every cell of the result grid as "text|alignment|background", or "-"
    // where the grid holds no cell.
    QStringList gridCells() const;
    void studentSchool();
    void yearSchool();
    void divisionSchool();
    void comparisonSchool();
    static QString firstPercentage(const QList<SubjectValue> &values)
    {
        return values.isEmpty() ? QString() : PercentageText(values.first());
    }
    static QString firstMean(const QList<SubjectValue> &values)
    {
        return values.isEmpty() ? QString() : MeanTwoDecimals(values.first());
    }
};

// ---- Plain functions ---------------------------------------------------------------

void tst_analysis::averagesOfPresentMarks_data()
{
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QStringList>("marks"); // "P40", "A0" ...
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("mean");
    // The percentage is shown in the "0.00" format, which takes a half away
    // from zero; the mean is rounded to two decimals, halves to even. The
    // binary quotient of some of these lands below the half (2.675, 62.935),
    // of others above it (1.345).
    // clang-format off
    QTest::newRow("absent left out, zero counts") << 50.0 << QStringList{"P40", "P35", "P0", "A0"} << "50.00" << "25.00";
    QTest::newRow("two marks")                     << 100.0 << QStringList{"P67", "P72"} << "69.50" << "69.50";
    QTest::newRow("half, even digit below")        << 100.0 << QStringList{"P10", "P10.25"} << "10.13" << "10.12";
    QTest::newRow("half, odd digit below")         << 100.0 << QStringList{"P10", "P10.75"} << "10.38" << "10.38";
    QTest::newRow("half from a binary sum")        << 100.0 << QStringList{"P55.55", "P70.32"} << "62.94" << "62.94";
    QTest::newRow("binary half above, even")       << 100.0 << QStringList{"P1.34", "P1.35"} << "1.35" << "1.34";
    QTest::newRow("binary half below, odd")        << 100.0 << QStringList{"P2.67", "P2.68"} << "2.68" << "2.68";
    QTest::newRow("half of a percentage of 50")    << 50.0 << QStringList{"P33.5", "P34.25", "P33.25", "P34.01"} << "67.51" << "33.75";
    QTest::newRow("435 over 8 marks of 100")       << 100.0 << QStringList{"P50", "P50", "P50", "P50", "P60", "P60", "P60", "P55"} << "54.38" << "54.38";
    QTest::newRow("half, percentage up, mean down") << 100.0 << QStringList{"P67", "P72.25"} << "69.63" << "69.62";
    QTest::newRow("only absent")                   << 100.0 << QStringList{"A12"} << "" << "";
    QTest::newRow("maximum of 0")                  << 0.0 << QStringList{"P40"} << "" << "40.00";
    // clang-format on
}

void tst_analysis::averagesOfPresentMarks()
{
    QFETCH(double, maximum);
    QFETCH(QStringList, marks);
    QFETCH(QString, percent);
    QFETCH(QString, mean);
    QCOMPARE(addClassNamed(1, "5", 1), QString());
    QCOMPARE(addDivision(1, 1, "A"), QString());
    QCOMPARE(allot(1, 1, 1, maximum), QString());
    for (int i = 0; i < marks.size(); ++i) {
        QCOMPARE(student(i + 1, QString("S%1").arg(i)), QString());
        QCOMPARE(place(i + 1, 1, 1), QString());
        QCOMPARE(
            mark(i + 1, 1, 1, marks[i].mid(1).toDouble(), 1, 1, 1, marks[i].left(1)), QString());
    }
    QString error;
    DivisionAverages averages;
    const common::DbResult read
        = ReadDivisionAverages(1, 1, 1, { 1 }, { 1 }, SubjectOption::TakenForRank, &averages);
    QVERIFY2(read, qPrintable(read.error()));
    QCOMPARE(firstPercentage(averages.values), percent);
    QCOMPARE(
        firstMean(ExamSubjectMeans(1, { 1 }, 1, 1, { 1 }, SubjectOption::TakenForRank, &error)),
        mean);
    QCOMPARE(error, QString());
    QCOMPARE(MeanOfPositiveText({ 4000, 0, 5000 }), QString("45.00"));
    QCOMPARE(MeanOfPositiveText({ 4550, 0, 4475 }), QString("45.13")); // 45.125
    QCOMPARE(MeanOfPositiveText({ 0, 0 }), QString());
}

void tst_analysis::divisionChecks()
{
    QCOMPARE(addClassNamed(1, "6", 1), QString());
    const QStringList names { "A", "B", "C", "D", "E", "F" };
    for (int d = 1; d <= 6; ++d)
        QCOMPARE(addDivision(1, d, names[d - 1]), QString());
    // A complete; B no students; C no allotment; D one mark missing;
    // E only subjects not taken for rank; F an absent row, which counts.
    for (int d : { 1, 2, 4, 6 })
        QCOMPARE(allot(1, d, 1), QString());
    QCOMPARE(allot(1, 5, 4, 50, "No"), QString());
    int code = 1;
    for (int d : { 1, 3, 4, 5, 6 }) {
        for (int k = 0; k < 2; ++k, ++code) {
            QCOMPARE(student(code, QString("S%1").arg(code)), QString());
            QCOMPARE(place(code, 1, d), QString());
            const bool missing = d == 4 && k == 1;
            if (!missing)
                QCOMPARE(mark(code, 1, d == 5 ? 4 : 1, 50, 1, d, 1, d == 6 && k == 1 ? "A" : "P"),
                    QString());
        }
    }
    // Grade bands of TERM 1 for A and D alone.
    for (int d : { 1, 4 })
        QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 1, :d, 80, 80, 'A', 1, NULL)",
                     vals({ { "d", d } })),
            QString());
    const auto rank = SubjectOption::TakenForRank;
    // What each division lacks for a list, A to F: - nothing, S students,
    // J subjects, G grade bands, M marks.
    const auto lacking = [](int exam, const classes::ListNeeds &needs) {
        classes::DivisionStates states;
        const common::DbResult read
            = classes::ReadDivisionStates(1, exam, 1, { 1, 2, 3, 4, 5, 6 }, needs, &states);
        if (!read)
            return read.error();
        QString out;
        for (int d = 1; d <= 6; ++d)
            out += QStringLiteral("-SJGM").at(int(classes::LackingOf(states.value(d), needs)));
        return out;
    };
    QCOMPARE(lacking(1, classes::SubjectAverageNeeds(rank)), QString("-SJMJ-"));
    QCOMPARE(
        lacking(1, classes::SubjectAverageNeeds(SubjectOption::TakenOrNot)), QString("-SJM--"));
    QCOMPARE(
        lacking(2, classes::SubjectAverageNeeds(rank)), QString("MSJMJM")); // no marks in TERM 2
    QCOMPARE(lacking(1, classes::ClassAverageListNeeds(rank)), QString("-SJ-J-"));
    QCOMPARE(lacking(1, classes::RankListNeeds(rank)), QString("-SJMGG"));
    // C, without an allotment, differs from A; D, with A's, agrees.
    common::DbResult failure;
    const auto check = classes::CheckTickedDivisions(1, 1, 1, { 1, 3, 4 }, rank, &failure);
    QVERIFY2(check, qPrintable(failure.error()));
    QCOMPARE(check->differing, QList<int> { 3 });
    QCOMPARE(check->differingInNumber, QList<int> { 3 });
}

void tst_analysis::allotmentComparison_data()
{
    QTest::addColumn<QStringList>("other"); // "subject/maximum/allowed/rank"
    QTest::addColumn<bool>("matches");
    QTest::addColumn<bool>("countsDiffer");
    // clang-format off
    QTest::newRow("same")             << QStringList{"1/100/100/Yes", "2/50/50/Yes"} << true << false;
    QTest::newRow("maximum differs")  << QStringList{"1/100/100/Yes", "2/60/50/Yes"} << false << false;
    QTest::newRow("allowed differs")  << QStringList{"1/100/90/Yes", "2/50/50/Yes"} << false << false;
    QTest::newRow("rank flag differs")<< QStringList{"1/100/100/Yes", "2/50/50/No"} << false << true;
    QTest::newRow("other subject")    << QStringList{"1/100/100/Yes", "3/50/50/Yes"} << false << false;
    QTest::newRow("one subject more") << QStringList{"1/100/100/Yes", "2/50/50/Yes", "3/50/50/Yes"} << false << true;
    QTest::newRow("one subject fewer")<< QStringList{"1/100/100/Yes"} << false << true;
    // clang-format on
}

void tst_analysis::allotmentComparison()
{
    QFETCH(QStringList, other);
    QFETCH(bool, matches);
    QFETCH(bool, countsDiffer);
    QCOMPARE(addClassNamed(1, "5", 1), QString());
    QCOMPARE(addDivision(1, 1, "A"), QString());
    QCOMPARE(addDivision(1, 2, "B"), QString());
    QCOMPARE(allot(1, 1, 1, 100), QString());
    QCOMPARE(allot(1, 1, 2, 50), QString());
    for (const QString &row : other) {
        const QStringList f = row.split('/');
        QCOMPARE(
            allot(1, 2, f[0].toInt(), f[1].toDouble(), f[3], 0, 1, f[2].toDouble()), QString());
    }
    common::DbResult failure;
    const auto check
        = classes::CheckTickedDivisions(1, 1, 1, { 1, 2 }, SubjectOption::TakenForRank, &failure);
    QVERIFY2(check, qPrintable(failure.error()));
    QCOMPARE(check->differing.isEmpty(), matches);
    QCOMPARE(!check->differingInNumber.isEmpty(), countsDiffer);
}

void tst_analysis::chartTable()
{
    dropChartTable();
    ChartTable table;
    table.labelColumn = "ExamName";
    table.seriesColumns = { "ENG", "ORDER" }; // a keyword, quoted as a column name
    table.rows = { { "TERM 1", { "43.67", "10.12" } }, { "TERM 2", { "10.38", "0" } } };
    int inserted = -1;
    QVERIFY(WriteChartTable(table, false, nullptr, &inserted));
    QCOMPARE(inserted, 2);
    QCOMPARE(chartColumns(), QStringList({ "ExamName", "ENG", "ORDER" }));
    QCOMPARE(chartRows(), QStringList({ "TERM 1|43.67|10.12", "TERM 2|10.38|0" }));
    ChartTable back;
    QVERIFY(ReadChartTable(&back));
    QCOMPARE(back.seriesColumns, table.seriesColumns);
    QCOMPARE(back.rows.size(), 2);

    // Each chart replaces the table; a failing build reports it.
    table.seriesColumns = { "ENG", "ENG" };
    QString error;
    QVERIFY(!WriteChartTable(table, false, &error));
    QVERIFY(!error.isEmpty());
    table.seriesColumns = { "ENG", "MAT" };
    table.rows = { { "TERM 1", { "43.67", "" } } };
    QVERIFY(WriteChartTable(table, false, nullptr, &inserted));
    QCOMPARE(chartRows(), QStringList({ "TERM 1|43.67|" }));
    QVERIFY(!WriteChartTable(table, true, nullptr, &inserted));
    QCOMPARE(inserted, 0);
}

// ---- Student marks across exams ----------------------------------------------------

// Class VIII with divisions B (code 1) and A (code 2); three students in B.
// Xavier's marks: English 45.5, 44.5, 50 and Maths 40, 0, 50 in TERM 1 to 3;
// Science only in TERM 1; Drawing (not for rank) in TERM 1.
void tst_analysis::studentSchool()
{
    QCOMPARE(addClassNamed(1, "VIII", 1), QString());
    QCOMPARE(addDivision(1, 1, "B"), QString());
    QCOMPARE(addDivision(1, 2, "A"), QString());
    QCOMPARE(allot(1, 1, 1), QString());
    QCOMPARE(allot(1, 1, 2), QString());
    QCOMPARE(allot(1, 1, 3), QString());
    QCOMPARE(allot(1, 1, 4, 50, "No"), QString());
    QCOMPARE(student(11, "Xavier", "12"), QString());
    QCOMPARE(student(12, "Anu", ""), QString());
    QCOMPARE(student(13, "Mini", "7"), QString());
    for (int s : { 11, 12, 13 })
        QCOMPARE(place(s, 1, 1), QString());
    const double english[] = { 45.5, 44.5, 50 };
    const double maths[] = { 40, 0, 50 };
    for (int e = 1; e <= 3; ++e) {
        QCOMPARE(mark(11, e, 1, english[e - 1]), QString());
        QCOMPARE(mark(11, e, 2, maths[e - 1]), QString());
    }
    QCOMPARE(mark(11, 1, 3, 70), QString());
    QCOMPARE(mark(11, 1, 4, 30), QString());
    QVERIFY(open("frmstudentexamavg"));
}

void tst_analysis::studentSelectionAndSubjectMarkers()
{
    studentSchool();
    QVERIFY(!m_ui.enabled("cboClass"));
    tick("Lstexamnames", "TERM 1");
    QVERIFY(m_ui.enabled("cboClass"));
    m_ui.pick("cboClass", "VIII");
    QCOMPARE(choices("cboDivision"), QStringList({ " ", "A", "B" })); // by name
    m_ui.pick("cboDivision", "B");
    QCOMPARE(choices("cbostudent"), QStringList({ " ", "Anu ()", "Mini (7)", "Xavier (12)" }));
    m_ui.pick("cbostudent", "Xavier (12)");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths", "  Science" }));

    // Ticking an exam starts the class over; Science lacks TERM 2.
    tick("Lstexamnames", "TERM 2");
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QString(" "));
    QCOMPARE(items("Lstsubjects"), QStringList());
    m_ui.pick("cboClass", "VIII");
    m_ui.pick("cboDivision", "B");
    m_ui.pick("cbostudent", "Xavier (12)");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths", ". Science" }));
    check("chkSelectSubjects", true);
    QCOMPARE(tickedItems("Lstsubjects"), QStringList({ "  English", "  Maths" }));
    tick("Lstsubjects", "Science");
    QCOMPARE(
        texts(), QStringList({ "'Classwise Mark Entry' Is Not Made For The Subject - . Science" }));
    QVERIFY(!ticked("Lstsubjects", "Science"));
    QVERIFY(!isChecked("chkSelectSubjects"));
    QCOMPARE(tickedItems("Lstsubjects"), QStringList({ "  English", "  Maths" }));

    // A division without placements this year.
    clearMessages();
    m_ui.pick("cboDivision", "A");
    QCOMPARE(
        texts(), QStringList({ "Student Admission Entry Is Not Made In This Class-Division" }));
    QCOMPARE(choices("cbostudent"), QStringList({ " " }));

    // Drawing is offered only with every subject.
    m_ui.pick("cboDivision", "B");
    m_ui.pick("cbostudent", "Xavier (12)");
    m_ui.click("Optsubjectdisplayyes");
    QCOMPARE(items("Lstsubjects").last(), QString(". Drawing"));
}

void tst_analysis::studentMarksAndTotalAverage_data()
{
    QTest::addColumn<bool>("fractions");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<QStringList>("english"); // TERM 1 to 3, then the total average
    QTest::addColumn<QStringList>("maths");
    QTest::addColumn<double>("mathsTerm3");
    // The total average is written in the "0.00" format: 90.25 / 2 = 45.125
    // takes its half away from zero, from the marks as first written.
    // clang-format off
    QTest::newRow("fractions") << true << false << QStringList{"45.50", "44.50", "50.00", "46.67"} << QStringList{"40.00", "0.00", "50.00", "45.00"} << 50.0;
    QTest::newRow("rounded")   << true << true  << QStringList{"46", "44", "50", "46.67"} << QStringList{"40", "0.00", "50", "45.00"} << 50.0;
    QTest::newRow("whole")     << false << false << QStringList{"46", "44", "50", "46.67"} << QStringList{"40", "0.00", "50", "45.00"} << 50.0;
    QTest::newRow("half of the total, fractions") << true << false << QStringList{"45.50", "44.50", "50.00", "46.67"} << QStringList{"40.00", "0.00", "50.25", "45.13"} << 50.25;
    QTest::newRow("half of the total, rounded")   << true << true  << QStringList{"46", "44", "50", "46.67"} << QStringList{"40", "0.00", "50", "45.13"} << 50.25;
    // clang-format on
}

void tst_analysis::studentMarksAndTotalAverage()
{
    QFETCH(bool, fractions);
    QFETCH(bool, rounded);
    QFETCH(QStringList, english);
    QFETCH(QStringList, maths);
    QFETCH(double, mathsTerm3);
    common::gblnFractionMarks = fractions;
    common::gblnRoundedMarks = rounded;
    studentSchool();
    QCOMPARE(exec("UPDATE MarkMaster SET Mark = :m WHERE StudentCode = 11 AND ExamCode = 3 "
                  "AND SubjectCode = 2",
                 vals({ { "m", mathsTerm3 } })),
        QString());
    check("chkSelectExamName", true);
    m_ui.pick("cboClass", "VIII");
    m_ui.pick("cboDivision", "B");
    m_ui.pick("cbostudent", "Xavier (12)");
    tick("Lstsubjects", "English");
    tick("Lstsubjects", "Maths");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRow(0),
        QStringList(
            { "SlNo", "Student Name", "ExamName", "Class", "Div", "1", "ENG", "2", "MAT" }));
    QCOMPARE(gridRows(), 7); // heading, 3 exams, empty, total, empty
    for (int r = 1; r <= 3; ++r) {
        QCOMPARE(visibleRow(r),
            QStringList(
                { QString::number(r), QString("TERM %1").arg(r), english[r - 1], maths[r - 1] }));
        QCOMPARE(gridText(r, 5), QString("0"));
    }
    QCOMPARE(visibleRow(4), QStringList({ "", "", "", "" }));
    QCOMPARE(visibleRow(5), QStringList({ "", "Total Average", english[3], maths[3] }));
    QCOMPARE(visibleRow(6), QStringList({ "", "", "", "" }));
}

QStringList tst_analysis::gridCells() const
{
    QStringList out;
    for (int r = 0; r < grid()->rowCount(); ++r) {
        for (int c = 0; c < grid()->columnCount(); ++c) {
            const QTableWidgetItem *item = grid()->item(r, c);
            out << (item ? QStringLiteral("%1|%2|%3")
                               .arg(item->text())
                               .arg(item->textAlignment())
                               .arg(item->background().color().name())
                         : QStringLiteral("-"));
        }
    }
    return out;
}

void tst_analysis::studentViewAgainShowsOnlyItsOwnCells()
{
    common::gblnFractionMarks = true;
    common::gblnRoundedMarks = false;
    studentSchool();
    check("chkSelectExamName", true);
    m_ui.pick("cboClass", "VIII");
    m_ui.pick("cboDivision", "B");
    m_ui.pick("cbostudent", "Xavier (12)");
    tick("Lstsubjects", "English");
    tick("Lstsubjects", "Maths");
    m_ui.click("cmdView");
    QCOMPARE(visibleRow(3), QStringList({ "3", "TERM 3", "50.00", "50.00" }));
    // Another workstation takes a mark out and changes one; the same
    // selection is viewed again on the grid as it stands.
    QCOMPARE(exec("DELETE FROM MarkMaster WHERE StudentCode = 11 AND ExamCode = 3 AND "
                  "SubjectCode = 1"),
        QString());
    QCOMPARE(exec("UPDATE MarkMaster SET Mark = 41 WHERE StudentCode = 11 AND ExamCode = 1 AND "
                  "SubjectCode = 2"),
        QString());
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(visibleRow(1), QStringList({ "1", "TERM 1", "45.50", "41.00" }));
    QCOMPARE(visibleRow(3), QStringList({ "3", "TERM 3", "", "50.00" }));
    QCOMPARE(visibleRow(5), QStringList({ "", "Total Average", "45.00", "45.50" }));
    // Cell for cell as a View on a grid made anew.
    const QStringList again = gridCells();
    tick("Lstsubjects", "Maths", false);
    tick("Lstsubjects", "Maths");
    m_ui.click("cmdView");
    QCOMPARE(again, gridCells());
}

void tst_analysis::studentViewRefusals()
{
    studentSchool();
    const QList<std::function<void()>> steps {
        [] {},
        [this] { tick("Lstexamnames", "TERM 1"); },
        [this] { m_ui.pick("cboClass", "VIII"); },
        [this] { m_ui.pick("cboDivision", "B"); },
        [this] { m_ui.pick("cbostudent", "Xavier (12)"); },
    };
    const QStringList refusals { "Select Exam Name(s)", "Select Class", "Select Division",
        "Select Student", "Select Subject(s)" };
    expectRefusals(steps, refusals);
}

void tst_analysis::studentChartAndExport()
{
    studentSchool();
    tick("Lstexamnames", "TERM 1");
    tick("Lstexamnames", "TERM 2");
    m_ui.pick("cboClass", "VIII");
    m_ui.pick("cboDivision", "B");
    m_ui.pick("cbostudent", "Xavier (12)");
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QVERIFY(usable("optLineGrph"));
    m_ui.click("cmdChart");
    QCOMPARE(chartColumns(), QStringList({ "ExamName", "ENG", "MAT" }));
    // The total average is never charted; a 0 mark is charted as 0.
    QCOMPARE(chartRows(), QStringList({ "TERM 1|45.5|40", "TERM 2|44.5|0" }));
    frmStudentExamAvgChart *chart = chartWindow();
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(chart->chartTitle(), QString("Examwise Comparison for Xavier (12) (VIII B)"));
    QCOMPARE(chart->categoryAxisTitle(), QString("EXAMS"));
    QCOMPARE(chart->valueAxisTitle(), QString("MARKS"));
    QCOMPARE(chart->chartType(), int(frmStudentExamAvgChart::BarChart));

    m_ui.click("cmdExport");
    QCOMPARE(m_workbooks.workbooks.size(), 1);
    const platform::SheetModel sheet = m_workbooks.workbooks.first().sheets.first();
    QCOMPARE(sheet.text(5, 1), QString("Student Marks Based on Exam(s)"));
    QCOMPARE(sheet.text(6, 1), QString("Class :VIII Division : B Student Name :Xavier (12)"));
    QCOMPARE(sheet.text(11, 2), QString("Total Average"));

    // The chart window closes by Esc, or Enter on Close, through the exit
    // question, which names its empty caption.
    common::gblnConfirmExit = true;
    answer(platform::MsgAnswer::No);
    QTest::keyClick(chart, Qt::Key_Escape);
    settle();
    QCOMPARE(lastText(), QString("Do You Want To Exit  ?"));
    QVERIFY(chartWindow());
    answer(platform::MsgAnswer::Yes);
    QTest::keyClick(chart->findChild<QPushButton *>("cmdClose"), Qt::Key_Return);
    settle();
    QVERIFY(!chartWindow());
}

// ---- Student marks across academic years -----------------------------------------

// Ravi was in VI/A in 2022 - 2023, VII/A in 2023 - 2024 and is in VIII/A now.
void tst_analysis::yearSchool()
{
    const QStringList classes { "VIII", "VII", "VI" };
    for (int c = 1; c <= 3; ++c) {
        QCOMPARE(addClassNamed(c, classes[c - 1], c), QString());
        QCOMPARE(addDivision(c, 1, "A"), QString());
    }
    QCOMPARE(student(21, "Ravi", "R1"), QString());
    QCOMPARE(student(22, "Bala", "B1"), QString());
    for (int y = 1; y <= 3; ++y)
        QCOMPARE(place(21, y, 1, y), QString());
    QCOMPARE(place(22, 1, 1, 1), QString());
    // TERM 1: English 45.5 / 70 / 55, Maths 60 / 65 / none.
    QCOMPARE(mark(21, 1, 1, 45.5, 1, 1, 1), QString());
    QCOMPARE(mark(21, 1, 2, 60, 1, 1, 1), QString());
    QCOMPARE(mark(21, 1, 1, 70, 2, 1, 2), QString());
    QCOMPARE(mark(21, 1, 2, 65, 2, 1, 2), QString());
    QCOMPARE(mark(21, 1, 1, 55, 3, 1, 3), QString());
    QVERIFY(open("frmstudentyearlyexamavg"));
    m_ui.pick("cboClass", "VIII");
    m_ui.pick("cboDivision", "A");
}

void tst_analysis::yearsAndSubjectsOfTheStudent()
{
    yearSchool();
    QCOMPARE(choices("cbostudent"), QStringList({ " ", "Bala (B1)", "Ravi (R1)" }));
    m_ui.pick("cbostudent", "Ravi (R1)");
    QCOMPARE(items("Lstacademicyear"),
        QStringList({ "2022 - 2023 VI/A", "2023 - 2024 VII/A", "2024 - 2025 VIII/A" }));
    tick("Lstacademicyear", "2023 - 2024 VII/A");
    QVERIFY(!usable("optLineGrph"));
    tick("Lstacademicyear", "2024 - 2025 VIII/A");
    QVERIFY(usable("optLineGrph"));
    m_ui.pick("Cboexamname", "TERM 1");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths" }));

    // One more year sets the exam back; Maths lacks a mark in 2022 - 2023.
    tick("Lstacademicyear", "2022 - 2023 VI/A");
    QCOMPARE(m_ui.child<QComboBox>("Cboexamname")->currentText(), QString(" "));
    QCOMPARE(items("Lstsubjects"), QStringList());
    m_ui.pick("Cboexamname", "TERM 1");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", ". Maths" }));
    check("chkSelectSubjects", true);
    QCOMPARE(tickedItems("Lstsubjects"), QStringList({ "  English" }));

    // Select All of the years, then one unticked: the others stay ticked.
    check("chkSelectYear", true);
    tick("Lstacademicyear", "2022 - 2023 VI/A", false);
    QVERIFY(!isChecked("chkSelectYear"));
    QCOMPARE(
        tickedItems("Lstacademicyear"), QStringList({ "2023 - 2024 VII/A", "2024 - 2025 VIII/A" }));
}

void tst_analysis::yearValuesFollowMarkOptions_data()
{
    QTest::addColumn<bool>("fractions");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<QString>("english");
    // clang-format off
    QTest::newRow("fractions") << true << false << "45.50";
    QTest::newRow("rounded")   << true << true << "46";
    QTest::newRow("whole")     << false << false << "46";
    // clang-format on
}

void tst_analysis::yearValuesFollowMarkOptions()
{
    QFETCH(bool, fractions);
    QFETCH(bool, rounded);
    QFETCH(QString, english);
    common::gblnFractionMarks = fractions;
    common::gblnRoundedMarks = rounded;
    yearSchool();
    m_ui.pick("cbostudent", "Ravi (R1)");
    tick("Lstacademicyear", "2023 - 2024 VII/A");
    tick("Lstacademicyear", "2024 - 2025 VIII/A");
    m_ui.pick("Cboexamname", "TERM 1");
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRows(), 4);
    QCOMPARE(
        visibleRow(0), QStringList({ "Sl.No.", "Academic Year/Class/Division", "ENG", "MAT" }));
    const QString seventy = fractions && !rounded ? "70.00" : "70";
    const QString sixty = fractions && !rounded ? "60.00" : "60";
    QCOMPARE(visibleRow(1).mid(0, 3), QStringList({ "1", "2023 - 2024 VII/A", seventy }));
    QCOMPARE(visibleRow(2), QStringList({ "2", "2024 - 2025 VIII/A", english, sixty }));
    QCOMPARE(visibleRow(3), QStringList({ "", "", "", "" }));
}

void tst_analysis::yearChartAndItsRefusal()
{
    yearSchool();
    m_ui.pick("cbostudent", "Ravi (R1)");
    tick("Lstacademicyear", "2023 - 2024 VII/A");
    tick("Lstacademicyear", "2024 - 2025 VIII/A");
    m_ui.pick("Cboexamname", "TERM 1");
    tick("Lstsubjects", "English");
    tick("Lstsubjects", "Maths");
    m_ui.click("cmdView");
    m_ui.click("cmdChart");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(chartColumns(), QStringList({ "AcdYear", "ENG", "MAT" }));
    QCOMPARE(chartRows(), QStringList({ "2023 - 2024 VII/A|70|65", "2024 - 2025 VIII/A|45.5|60" }));
    frmStudentExamAvgChart *chart = chartWindow();
    QVERIFY(chart);
    QCOMPARE(chart->chartTitle(), QString("Examwise Comparison for Ravi (R1) For TERM 1"));
    QCOMPARE(chart->categoryAxisTitle(), QString("ACADEMIC YEAR"));
    screenkit::UnloadForm(chart);
    settle();

    // A chart table that cannot be made (something else holds its name).
    QSqlQuery blocker(common::gobjConnection());
    QVERIFY(blocker.exec(QStringLiteral("DROP TABLE IF EXISTS %1.TempChartReport")
                             .arg(common::dialect::temporarySchema())));
    QVERIFY(blocker.exec("CREATE TEMP VIEW TempChartReport AS SELECT 1 AS x"));
    m_ui.click("cmdView");
    m_ui.click("cmdChart");
    QCOMPARE(texts(), QStringList({ "Required Data Is Not Available For Displaying The Chart" }));
    QVERIFY(!chartWindow());
    QVERIFY(!usable("cmdChart"));
    m_ui.click("cmdView");
    QVERIFY(usable("cmdChart"));
}

void tst_analysis::yearViewRefusals()
{
    yearSchool();
    const QList<std::function<void()>> steps {
        [this] { m_ui.pick("cboClass", " "); },
        [this] { m_ui.pick("cboClass", "VIII"); },
        [this] { m_ui.pick("cboDivision", "A"); },
        [this] { m_ui.pick("cbostudent", "Ravi (R1)"); },
        [this] { tick("Lstacademicyear", "2024 - 2025 VIII/A"); },
        [this] { m_ui.pick("Cboexamname", "TERM 1"); },
    };
    const QStringList refusals { "Select Class", "Select Division", "Select Student",
        "Select Academic Year(s)", "Select Exam Name", "Select Subject(s)" };
    expectRefusals(steps, refusals);
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    QCOMPARE(m_workbooks.workbooks.first().sheets.first().text(6, 1),
        QString("Class :VIII Division :A Student Name :Ravi (R1) Exam Name : TERM 1"));

    m_ui.click("cmdCancel");
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QString(" "));
    QCOMPARE(choices("cbostudent"), QStringList({ " " }));
    QCOMPARE(items("Lstacademicyear"), QStringList());
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.child<QWidget>("Frame3")->isEnabled());
}

// ---- Subject average by class-division -------------------------------------------

// Class 5: A and B agree (English of 50, Maths of 100); C has English of 100;
// D has Science besides. Class 6: A complete; B without students; C without
// allotment; D with a mark missing; E with Drawing (not for rank) only.
void tst_analysis::divisionSchool()
{
    QCOMPARE(addClassNamed(5, "5", 1), QString());
    QCOMPARE(addClassNamed(6, "6", 2), QString());
    const QStringList names { "A", "B", "C", "D", "E" };
    for (int d = 1; d <= 4; ++d)
        QCOMPARE(addDivision(5, d, names[d - 1]), QString());
    for (int d = 1; d <= 5; ++d)
        QCOMPARE(addDivision(6, d, names[d - 1]), QString());
    for (int d = 1; d <= 4; ++d) {
        QCOMPARE(allot(5, d, 1, d == 3 ? 100 : 50), QString());
        QCOMPARE(allot(5, d, 2, 100), QString());
    }
    QCOMPARE(allot(5, 4, 3, 100), QString());
    // Class 5 marks in TERM 1 (English, Maths): A 40/67, 35/72, 0/absent and
    // an absent student; B 25/80, 25/90; C 50/70; D 50/50 and Science 50.
    struct Row
    {
        int division;
        double english;
        double maths;
        bool englishAbsent;
        bool mathsAbsent;
    };
    const Row rows[] = { { 1, 40, 67, false, false }, { 1, 35, 72, false, false },
        { 1, 0, 0, false, true }, { 1, 0, 0, true, true }, { 2, 25, 80, false, false },
        { 2, 25, 90, false, false }, { 3, 50, 70, false, false }, { 4, 50, 50, false, false } };
    int code = 1;
    for (const Row &r : rows) {
        QCOMPARE(student(code, QString("S%1").arg(code)), QString());
        QCOMPARE(place(code, 5, r.division), QString());
        QCOMPARE(
            mark(code, 1, 1, r.english, 5, r.division, 1, r.englishAbsent ? "A" : "P"), QString());
        QCOMPARE(mark(code, 1, 2, r.maths, 5, r.division, 1, r.mathsAbsent ? "A" : "P"), QString());
        if (r.division == 4)
            QCOMPARE(mark(code, 1, 3, 50, 5, 4), QString());
        ++code;
    }
    QCOMPARE(allot(6, 1, 1), QString());
    QCOMPARE(allot(6, 1, 4, 50, "No"), QString());
    QCOMPARE(allot(6, 2, 1), QString());
    QCOMPARE(allot(6, 4, 1), QString());
    QCOMPARE(allot(6, 5, 4, 50, "No"), QString());
    for (int d : { 1, 3, 4, 5 }) {
        for (int k = 0; k < 2; ++k, ++code) {
            QCOMPARE(student(code, QString("S%1").arg(code)), QString());
            QCOMPARE(place(code, 6, d), QString());
            if (d == 1 || (d == 4 && k == 0))
                QCOMPARE(mark(code, 1, 1, 60, 6, d), QString());
            if (d == 5)
                QCOMPARE(mark(code, 1, 4, 30, 6, d), QString());
        }
    }
    QVERIFY(open("frmclassdivisionsubjectavg"));
    QVERIFY(!m_ui.enabled("cboClass"));
    m_ui.pick("Cboexamname", "TERM 1");
    QVERIFY(m_ui.enabled("cboClass"));
}

void tst_analysis::divisionMarkers()
{
    divisionSchool();
    m_ui.pick("cboClass", "6");
    QCOMPARE(items("Lstdivision"), QStringList({ "  A", ". B", "$ C", "# D", "$ E" }));
    QVERIFY(!m_ui.enabled("ChkSelectDivision"));
    tick("Lstdivision", "C");
    QVERIFY(!ticked("Lstdivision", "C"));
    QCOMPARE(texts(),
        QStringList { "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Following "
                      "Division(s) $ C" });

    // Markers follow the subject option chosen when the class is chosen.
    tick("Lstdivision", "A");
    m_ui.click("Optsubjectdisplayyes");
    m_ui.pick("cboClass", "5");
    m_ui.pick("cboClass", "6");
    QCOMPARE(items("Lstdivision"), QStringList({ "# A", ". B", "$ C", "# D", "  E" }));

    m_ui.pick("cboClass", "5");
    QCOMPARE(items("Lstdivision"), QStringList({ "  A", "  B", "  C", "  D" }));
    QVERIFY(m_ui.enabled("ChkSelectDivision"));
}

void tst_analysis::selectAllUnticksMismatchedDivisions()
{
    divisionSchool();
    m_ui.pick("cboClass", "5");
    check("ChkSelectDivision", true);
    QCOMPARE(texts(),
        QStringList({ "Subjects' Maximum Mark For C, D Division(s) Does Not Match "
                      "With The Selected Division(s)" }));
    QCOMPARE(tickedItems("Lstdivision"), QStringList({ "  A", "  B" }));
    QVERIFY(!isChecked("ChkSelectDivision"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English", "  Maths" }));
    QVERIFY(usable("optLineGrph"));

    // With every division agreeing: one unticked by hand keeps the others,
    // and unticking the box by hand unticks every division.
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumMark = 50, MaximumAllowed = 50 "
                  "WHERE ClassCode = 5 AND SubjectCode = 1"),
        QString());
    QCOMPARE(
        exec("DELETE FROM ClassSubjectTeacher WHERE ClassCode = 5 AND SubjectCode = 3"), QString());
    m_ui.pick("cboClass", "6");
    m_ui.pick("cboClass", "5");
    clearMessages();
    check("ChkSelectDivision", true);
    QCOMPARE(texts(), QStringList());
    QCOMPARE(tickedItems("Lstdivision").size(), 4);
    QVERIFY(isChecked("ChkSelectDivision"));
    tick("Lstdivision", "B", false);
    QVERIFY(!isChecked("ChkSelectDivision"));
    QCOMPARE(tickedItems("Lstdivision"), QStringList({ "  A", "  C", "  D" }));
    check("ChkSelectDivision", true);
    QCOMPARE(tickedItems("Lstdivision").size(), 4);
    check("ChkSelectDivision", false);
    QCOMPARE(tickedItems("Lstdivision"), QStringList());
    QCOMPARE(texts(), QStringList({ "Select Division(s)" }));
}

void tst_analysis::handTicksKeepDivisionsComparable()
{
    divisionSchool();
    m_ui.pick("cboClass", "5");
    tick("Lstdivision", "B");
    tick("Lstdivision", "A");
    auto *screen = qobject_cast<frmclassdivisionsubjectavg *>(m_screen);
    QVERIFY(screen);
    QCOMPARE(screen->referenceDivision(), 2); // B, the first ticked
    // D has one subject more: its tick is taken back, without a message.
    tick("Lstdivision", "D");
    QCOMPARE(tickedItems("Lstdivision"), QStringList({ "  A", "  B" }));
    // C has as many subjects, one with another maximum: taken back too, as
    // Select All leaves it out.
    tick("Lstdivision", "C");
    QCOMPARE(tickedItems("Lstdivision"), QStringList({ "  A", "  B" }));
    QCOMPARE(texts(), QStringList());
    for (const QString &d : { "A", "B" })
        tick("Lstdivision", d, false);
    QCOMPARE(screen->referenceDivision(), -1);
}

// Drawing, not taken for rank, of 20 in B and C and of 25 in A and D: the
// divisions agree while the subjects taken for rank alone are listed. Once
// every subject is listed, each ticked division that differs from the
// first one ticked goes, not the first of them only.
void tst_analysis::allSubjectsShownCompareEveryTickedDivision()
{
    divisionSchool();
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumMark = 50, MaximumAllowed = 50 "
                  "WHERE ClassCode = 5 AND SubjectCode = 1"),
        QString());
    QCOMPARE(
        exec("DELETE FROM ClassSubjectTeacher WHERE ClassCode = 5 AND SubjectCode = 3"), QString());
    for (int d = 1; d <= 4; ++d)
        QCOMPARE(allot(5, d, 4, d == 2 || d == 3 ? 20 : 25, "No"), QString());
    m_ui.pick("cboClass", "5");
    auto *divisions = m_ui.child<QListWidget>("Lstdivision");
    for (const QString &d : { "A", "B", "C", "D" }) {
        QListWidgetItem *it = item("Lstdivision", d);
        QTest::mouseClick(
            divisions->viewport(), Qt::LeftButton, {}, divisions->visualItemRect(it).center());
        keyboard::press(divisions, Qt::Key_Space);
        settle();
    }
    QCOMPARE(tickedItems("Lstdivision").size(), 4);
    auto *all = m_ui.child<QRadioButton>("Optsubjectdisplayyes");
    QTest::mouseClick(
        all, Qt::LeftButton, {}, QPoint(all->sizeHint().width() / 2, all->height() / 2));
    settle();
    QVERIFY(all->isChecked());
    QCOMPARE(tickedItems("Lstdivision"), (QStringList { "  A", "  D" }));
    QCOMPARE(texts(), QStringList());
}

void tst_analysis::viewComparesTheTickedDivisionsAgain_data()
{
    QTest::addColumn<bool>("untickA"); // A's tick taken away before the change
    QTest::addColumn<int>("changed"); // the division whose Maths is then out of 90
    QTest::addColumn<bool>("selectAll"); // A and B ticked by Select All (C and D differ)
    QTest::newRow("Maths of B out of 90") << false << 2 << false;
    QTest::newRow("Maths of A, no longer ticked, out of 90") << true << 1 << false;
    QTest::newRow("Select All, Maths of B out of 90") << false << 2 << true;
}

// Another workstation gives a division's Maths another maximum after A and
// B were ticked: View compares the ticked divisions again and makes no
// grid of divisions that differ; B goes, as its tick would have gone. A
// division no longer ticked is not compared with.
void tst_analysis::viewComparesTheTickedDivisionsAgain()
{
    QFETCH(bool, untickA);
    QFETCH(int, changed);
    QFETCH(bool, selectAll);
    divisionSchool();
    m_ui.pick("cboClass", "5");
    if (selectAll) {
        check("ChkSelectDivision", true);
        clearMessages();
    } else {
        tick("Lstdivision", "A");
        tick("Lstdivision", "B");
    }
    QCOMPARE(tickedItems("Lstdivision"), QStringList({ "  A", "  B" }));
    if (untickA)
        tick("Lstdivision", "A", false);
    check("chkSelectSubjects", true);
    QCOMPARE(otherWorkstationWrites(*m_folder,
                 { QString("UPDATE ClassSubjectTeacher SET MaximumMark = 90, MaximumAllowed = 90 "
                           "WHERE ClassCode = 5 AND DivisionCode = %1 AND SubjectCode = 2")
                         .arg(changed) }),
        QString());
    m_ui.click("cmdView");
    if (untickA) {
        QCOMPARE(texts(), QStringList());
        QCOMPARE(visibleRow(1), QStringList({ "1", "5", "  B", "50.00", "85.00" }));
        QCOMPARE(gridRows(), 3);
        return;
    }
    QCOMPARE(texts(),
        QStringList({ "Subjects' Maximum Mark For B Division(s) Does Not Match "
                      "With The Selected Division(s)" }));
    QCOMPARE(tickedItems("Lstdivision"), QStringList({ "  A" }));
    QVERIFY(!m_ui.enabled("cmdPrint"));
    QCOMPARE(visibleRow(0), QStringList { QString() }); // no grid made

    clearMessages();
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(visibleRow(1), QStringList({ "1", "5", "  A", "50.00", "69.50" }));
    QCOMPARE(gridRows(), 3);
}

void tst_analysis::viewChecksEachTickedDivisionAgain_data()
{
    QTest::addColumn<QStringList>("change"); // on another workstation after the ticks
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("divisions"); // the list as View leaves it
    QTest::addColumn<QStringList>("row"); // of the grid made next, of the division left
    const QString marksIncomplete
        = "'Classwise Mark Entry' Is Not Fully Completed For Student(s) In This Division";
    const QStringList rowOfA { "1", "5", "  A", "50.00", "69.50" };
    const QStringList rowOfB { "1", "5", "  B", "50.00", "85.00" };
    // clang-format off
    QTest::newRow("an English mark of B removed")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 5 AND SubjectCode = 1" }
        << marksIncomplete << QStringList{ "  A", "# B", "  C", "  D" } << rowOfA;
    QTest::newRow("a student placed in A, the reference")
        << QStringList{ "INSERT INTO StudentClassDivision VALUES (99, 1, 5, 1, 'Y', 1)" }
        << marksIncomplete << QStringList{ "# A", "  B", "  C", "  D" } << rowOfB;
    QTest::newRow("the students of B gone")
        << QStringList{ "DELETE FROM MarkMaster WHERE DivisionCode = 2 AND ClassCode = 5",
                        "DELETE FROM StudentClassDivision WHERE DivisionCode = 2 AND ClassCode = 5" }
        << "Student Admission Entry Is Not Made For The Following Division(s) . B"
        << QStringList{ "  A", ". B", "  C", "  D" } << rowOfA;
    // clang-format on
}

// Another workstation removes a mark, places a student or removes the
// students of a ticked division after the ticks: View checks again what the
// tick checked of each ticked division. The division is marked as a new
// choice of the class would mark it, its tick goes, the clerk is told and
// no grid is made; the next View makes it of the division left.
void tst_analysis::viewChecksEachTickedDivisionAgain()
{
    QFETCH(QStringList, change);
    QFETCH(QString, message);
    QFETCH(QStringList, divisions);
    QFETCH(QStringList, row);
    divisionSchool();
    QCOMPARE(student(99, "S99"), QString());
    m_ui.pick("cboClass", "5");
    tick("Lstdivision", "A");
    tick("Lstdivision", "B");
    check("chkSelectSubjects", true);
    QCOMPARE(texts(), QStringList());
    QCOMPARE(otherWorkstationWrites(*m_folder, change), QString());
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { message });
    QCOMPARE(items("Lstdivision"), divisions);
    QCOMPARE(tickedItems("Lstdivision").size(), 1);
    QVERIFY(!m_ui.enabled("cmdPrint"));
    QVERIFY(!m_ui.enabled("ChkSelectDivision"));
    QCOMPARE(visibleRow(0), QStringList { QString() }); // no grid made

    clearMessages();
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(visibleRow(1), row);
    QCOMPARE(gridRows(), 3);
}

// Drawing, not taken for rank, allotted to A and B of class 5 alike, its
// marks entered in A alone: B lacks nothing while the subjects taken for
// rank are listed, and its marks once the others are too. Its marker says
// so under the option chosen, made again as the option changes; View under
// "taken for rank and others" refuses it, and back under "taken for rank"
// its tick is taken and the grid made of A and B.
void tst_analysis::markersFollowTheSubjectsListed()
{
    divisionSchool();
    for (int d : { 1, 2 })
        QCOMPARE(allot(5, d, 4, 20, "No"), QString());
    for (int code = 1; code <= 4; ++code)
        QCOMPARE(mark(code, 1, 4, 10, 5, 1), QString());
    m_ui.pick("cboClass", "5");
    tick("Lstdivision", "A");
    tick("Lstdivision", "B");
    QCOMPARE(tickedItems("Lstdivision"), (QStringList { "  A", "  B" }));
    m_ui.click("Optsubjectdisplayyes");
    QVERIFY(!m_ui.enabled("ChkSelectDivision"));
    check("chkSelectSubjects", true);
    QCOMPARE(texts(), QStringList());
    m_ui.click("cmdView");
    QCOMPARE(texts(),
        QStringList {
            "'Classwise Mark Entry' Is Not Fully Completed For Student(s) In This Division" });
    QCOMPARE(items("Lstdivision"), (QStringList { "  A", "# B", "  C", "  D" }));
    QCOMPARE(tickedItems("Lstdivision"), QStringList { "  A" });

    clearMessages();
    m_ui.click("Optsubjectdisplayno");
    QCOMPARE(items("Lstdivision"), (QStringList { "  A", "  B", "  C", "  D" }));
    QVERIFY(m_ui.enabled("ChkSelectDivision"));
    tick("Lstdivision", "B");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(tickedItems("Lstdivision"), (QStringList { "  A", "  B" }));
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRows(), 4);
}

void tst_analysis::viewReadsEachDivisionAsItsTickReads_data()
{
    QTest::addColumn<QStringList>("change"); // to the class as set up
    const QString relieved = "UPDATE StudentMaster SET TCNo = 'TC5', RelievingDate = '2024-07-01' "
                             "WHERE StudentCode = 5";
    const QString markOf5 = "INSERT INTO MarkMaster VALUES (1, 5, %1, 7, 2, %2, 50, 'P', 0, 1)";
    // clang-format off
    QTest::newRow("as set up: a student without marks in B") << QStringList{};
    QTest::newRow("a relieved student without marks in B")
        << QStringList{ relieved };
    QTest::newRow("a relieved student with one mark in B")
        << QStringList{ relieved, markOf5.arg(1).arg(1) };
    QTest::newRow("a relieved student with every mark in B")
        << QStringList{ relieved, markOf5.arg(1).arg(1), markOf5.arg(1).arg(2),
                        markOf5.arg(1).arg(4) };
    QTest::newRow("a relieved student with a mark of another exam in B")
        << QStringList{ relieved, markOf5.arg(2).arg(1) };
    QTest::newRow("every mark in B")
        << QStringList{ markOf5.arg(1).arg(1), markOf5.arg(1).arg(2), markOf5.arg(1).arg(4) };
    QTest::newRow("a Drawing mark missing in C")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 3 AND SubjectCode = 4" };
    QTest::newRow("an absent mark in C")
        << QStringList{ "UPDATE MarkMaster SET LeaveOrPresent = 'A', Mark = 0 "
                        "WHERE StudentCode = 3 AND SubjectCode = 1" };
    QTest::newRow("a mark row in B of a student placed in A")
        << QStringList{ "INSERT INTO MarkMaster VALUES (1, 1, 1, 7, 2, 1, 50, 'P', 0, 1)" };
    QTest::newRow("no students in D")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 4",
                        "DELETE FROM StudentClassDivision WHERE StudentCode = 4" };
    QTest::newRow("no allotment in B")
        << QStringList{ "DELETE FROM ClassSubjectTeacher WHERE DivisionCode = 2" };
    QTest::newRow("Drawing's rank flag neither Yes nor No in C")
        << QStringList{ "UPDATE ClassSubjectTeacher SET TakenForRank = 'X' "
                        "WHERE DivisionCode = 3 AND SubjectCode = 4" };
    QTest::newRow("Drawing alone in C")
        << QStringList{ "DELETE FROM ClassSubjectTeacher WHERE DivisionCode = 3 AND SubjectCode < 3" };
    // clang-format on
}

// View makes each ticked division's state of the rows it reads for the
// grid: what its marks, placements and allotment give must be what the
// tick's own read of the division gives, relieved students, absent marks
// and stray mark rows included, under either subject option.
void tst_analysis::viewReadsEachDivisionAsItsTickReads()
{
    QFETCH(QStringList, change);
    QCOMPARE(addClassNamed(7, "7", 1), QString());
    for (int d = 1; d <= 4; ++d) {
        QCOMPARE(addDivision(7, d, QString(QChar('A' + d - 1))), QString());
        QCOMPARE(allot(7, d, 1), QString());
        QCOMPARE(allot(7, d, 2), QString());
        QCOMPARE(allot(7, d, 4, 50, "No"), QString());
        QCOMPARE(student(d, QString("S%1").arg(d)), QString());
        QCOMPARE(place(d, 7, d), QString());
        for (int subject : { 1, 2, 4 })
            QCOMPARE(mark(d, 1, subject, 40, 7, d), QString());
    }
    // A second student in B, without marks unless a change gives him some.
    QCOMPARE(student(5, "S5"), QString());
    QCOMPARE(place(5, 7, 2), QString());
    for (const QString &statement : change)
        QCOMPARE(exec(statement), QString());
    const auto shown = [](const classes::DivisionStates &states) {
        QStringList out;
        for (int d = 1; d <= 4; ++d) {
            const classes::DivisionState state = states.value(d);
            out << QStringLiteral("%1:%2/%3/%4/%5/%6")
                       .arg(d)
                       .arg(state.placed)
                       .arg(state.subjects)
                       .arg(state.listedSubjects)
                       .arg(state.gradeBands)
                       .arg(state.completeSubjects);
        }
        return out;
    };
    const QList<int> divisions { 1, 2, 3, 4 };
    for (const SubjectOption option : { SubjectOption::TakenForRank, SubjectOption::TakenOrNot }) {
        classes::DivisionStates ticks;
        QVERIFY(classes::ReadDivisionStates(
            1, 1, 7, divisions, classes::SubjectAverageNeeds(option), &ticks));
        DivisionAverages read;
        const common::DbResult viewed
            = ReadDivisionAverages(1, 1, 7, divisions, { 1, 2, 4 }, option, &read);
        QVERIFY2(viewed, qPrintable(viewed.error()));
        QCOMPARE(shown(read.divisions.states), shown(ticks));
    }
}

void tst_analysis::divisionAveragesChartAndExport()
{
    divisionSchool();
    m_ui.pick("cboClass", "5");
    tick("Lstdivision", "A");
    QVERIFY(!usable("optLineGrph"));
    tick("Lstdivision", "B");
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(visibleRow(0), QStringList({ "Sl.No.", "Class", "Div", "ENG", "MAT" }));
    // English: (40 + 35 + 0) / (50 x 3) x 100; the absent student counts nowhere.
    QCOMPARE(visibleRow(1), QStringList({ "1", "5", "  A", "50.00", "69.50" }));
    QCOMPARE(visibleRow(2), QStringList({ "2", "5", "  B", "50.00", "85.00" }));
    QCOMPARE(gridText(1, 5), QString("1"));
    QCOMPARE(gridRows(), 4);
    QVERIFY(m_ui.enabled("cmdPrint"));

    m_ui.click("cmdChart");
    QCOMPARE(chartColumns(), QStringList({ "Class", "ENG", "MAT" }));
    QCOMPARE(chartRows(), QStringList({ "5 A|50|69.5", "5 B|50|85" }));
    frmStudentExamAvgChart *chart = chartWindow();
    QVERIFY(chart);
    QCOMPARE(chart->chartTitle(), QString("Class-Division wise Subject Average For TERM 1"));
    QCOMPARE(chart->categoryAxisTitle(), QString("CLASS"));
    QCOMPARE(chart->valueAxisTitle(), QString("AVERAGE"));
    QCOMPARE(chart->chartData().rows.size(), 2);

    m_ui.click("cmdExport");
    const platform::SheetModel sheet = m_workbooks.workbooks.first().sheets.first();
    QCOMPARE(sheet.text(5, 1), QString("Subject Average Based On Class/Division"));
    QCOMPARE(sheet.text(6, 1), QString("Exam Name :TERM 1"));

    // Exit asks with the screen's own words, not its caption.
    common::gblnConfirmExit = true;
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdExit");
    QCOMPARE(lastText(), QString("Do You Want To Exit Class - Division-Wise Subject Average ?"));
    QVERIFY(screenkit::LoadedForm("frmclassdivisionsubjectavg"));
}

void tst_analysis::subjectsNeedCompleteMarks()
{
    divisionSchool();
    m_ui.click("Optsubjectdisplayyes");
    QCOMPARE(texts(), QStringList({ "Select Class" }));
    QVERIFY(isChecked("Optsubjectdisplayno"));
    QVERIFY(!isChecked("Optsubjectdisplayyes"));
    clearMessages();
    m_ui.pick("cboClass", "6");
    tick("Lstdivision", "A");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English" }));
    // Drawing of 6 A has no marks: not offered with every subject either.
    m_ui.click("Optsubjectdisplayyes");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  English" }));
    QCOMPARE(texts(), QStringList());

    m_ui.click("cmdCancel");
    QCOMPARE(m_ui.child<QComboBox>("Cboexamname")->currentText(), QString(" "));
    QCOMPARE(items("Lstdivision"), QStringList());
    QVERIFY(!m_ui.enabled("cboClass"));
    QVERIFY(isChecked("Optsubjectdisplayno"));
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_analysis::relievedStudentsCountOnlyWithMarks_data()
{
    QTest::addColumn<bool>("relieved");
    QTest::addColumn<QStringList>("marked"); // the second student's subjects with a mark row
    QTest::addColumn<QString>("division");
    QTest::addColumn<QStringList>("complete");
    // clang-format off
    QTest::newRow("relieved, no marks")      << true  << QStringList{} << "  A" << QStringList{"English", "Maths"};
    QTest::newRow("relieved, one mark")      << true  << QStringList{"English"} << "# A" << QStringList{"English"};
    QTest::newRow("relieved, every mark")    << true  << QStringList{"English", "Maths"} << "  A" << QStringList{"English", "Maths"};
    QTest::newRow("not relieved, no marks")  << false << QStringList{} << "# A" << QStringList{};
    // clang-format on
}

// A student relieved before the exam can never get marks: he does not
// hold back the division, unless marks were entered for him there.
void tst_analysis::relievedStudentsCountOnlyWithMarks()
{
    QFETCH(bool, relieved);
    QFETCH(QStringList, marked);
    QFETCH(QString, division);
    QFETCH(QStringList, complete);
    QCOMPARE(addClassNamed(7, "7", 1), QString());
    QCOMPARE(addDivision(7, 1, "A"), QString());
    QCOMPARE(allot(7, 1, 1), QString());
    QCOMPARE(allot(7, 1, 2), QString());
    QCOMPARE(student(1, "Kiran"), QString());
    QCOMPARE(student(2, "Leela"), QString());
    QCOMPARE(place(1, 7, 1), QString());
    QCOMPARE(place(2, 7, 1), QString());
    QCOMPARE(mark(1, 1, 1, 60, 7, 1), QString());
    QCOMPARE(mark(1, 1, 2, 70, 7, 1), QString());
    for (const QString &subject : marked)
        QCOMPARE(mark(2, 1, subject == "English" ? 1 : 2, 50, 7, 1), QString());
    if (relieved)
        QCOMPARE(exec("UPDATE StudentMaster SET TCNo = 'TC2', RelievingDate = '2024-07-01' "
                      "WHERE StudentCode = 2"),
            QString());
    // A mark row of another exam does not count for this one.
    QCOMPARE(mark(2, 2, 1, 40, 7, 1), QString());

    QStringList names;
    QString error;
    for (const SubjectItem &subject :
        CompleteSubjects(1, 1, 7, { 1 }, SubjectOption::TakenForRank, &error))
        names << subject.name;
    QCOMPARE(error, QString());
    QCOMPARE(names, complete);
    QVERIFY(open("frmclassdivisionsubjectavg"));
    m_ui.pick("Cboexamname", "TERM 1");
    m_ui.pick("cboClass", "7");
    QCOMPARE(items("Lstdivision"), QStringList({ division }));
}

// Two copies of the program on one program folder: each chart table is the
// copy's own, and a table of that name in the shared scratch file is
// neither read nor replaced.
void tst_analysis::chartTableStaysWithThisCopy()
{
    QSqlQuery other(common::gobjTempConnection());
    QVERIFY(other.exec("CREATE TABLE TempChartReport (Class VARCHAR(50), ENG REAL)"));
    QVERIFY(other.exec("INSERT INTO TempChartReport VALUES ('II B', 12)"));

    divisionSchool();
    m_ui.pick("cboClass", "5");
    tick("Lstdivision", "A");
    tick("Lstdivision", "B");
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    m_ui.click("cmdChart");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(chartRows(), QStringList({ "5 A|50|69.5", "5 B|50|85" }));
    QVERIFY(chartWindow());
    QCOMPARE(chartWindow()->chartData().rows.size(), 2);

    QVERIFY(other.exec("SELECT * FROM TempChartReport"));
    QVERIFY(other.next());
    QCOMPARE(other.value(0).toString(), QString("II B"));
    QVERIFY(!other.next());
    other.finish();
    QCOMPARE(m_folder->openOtherConnection("secondCopy"), QString());
    QCOMPARE(TestProgramFolder::sharedObjects("secondCopy", "TempChartReport"), 0);
    QSqlDatabase::removeDatabase("secondCopy");
}

QTEST_MAIN(tst_analysis)
// ---- Every comparison screen -----------------------------------------------------

// Class VIII, division B (code 1) with English and Maths, division A (code
// 2) without students; Xavier's and Anu's TERM 1 marks: English 45.5 and 40,
// Maths 60 and 70.
void tst_analysis::comparisonSchool()
{
    QCOMPARE(addClassNamed(1, "VIII", 1), QString());
    QCOMPARE(addDivision(1, 1, "B"), QString());
    QCOMPARE(addDivision(1, 2, "A"), QString());
    QCOMPARE(allot(1, 1, 1), QString());
    QCOMPARE(allot(1, 1, 2), QString());
    QCOMPARE(student(11, "Xavier", "12"), QString());
    QCOMPARE(student(12, "Anu", "13"), QString());
    for (int s : { 11, 12 })
        QCOMPARE(place(s, 1, 1), QString());
    QCOMPARE(mark(11, 1, 1, 45.5), QString());
    QCOMPARE(mark(11, 1, 2, 60), QString());
    QCOMPARE(mark(12, 1, 1, 40), QString());
    QCOMPARE(mark(12, 1, 2, 70), QString());
}

void tst_analysis::failedReadIsToldNotShown_data()
{
    QTest::addColumn<QString>("screen");
    // What the failure meets: the choice that loads the subject list, the
    // class's division markers, or View.
    QTest::addColumn<QString>("step");
    // The table another workstation holds longer than this one waits (on
    // SQLite it holds the whole file), or, with "gone", a table no longer
    // there.
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("gone");
    struct Case
    {
        const char *screen;
        QStringList steps;
        QStringList tables; // the tables of its reads
    };
    const QList<Case> cases {
        { "frmstudentexamavg", { "subjects", "view" }, { "ClassSubjectTeacher", "MarkMaster" } },
        { "frmdivisionsubjectexamavg", { "subjects", "view" },
            { "ClassSubjectTeacher", "MarkMaster" } },
        { "frmstudentyearlyexamavg", { "subjects", "view" }, { "MarkMaster" } },
        { "frmclassdivisionsubjectavg", { "divisions", "subjects", "view" },
            { "ClassSubjectTeacher", "MarkMaster" } },
    };
    for (const Case &c : cases) {
        for (const QString &step : c.steps) {
            for (const QString &table : c.tables)
                QTest::addRow("%s, %s, %s held", c.screen, qPrintable(step), qPrintable(table))
                    << c.screen << step << table << false;
            QTest::addRow("%s, %s, marks gone", c.screen, qPrintable(step))
                << c.screen << step << "MarkMaster" << true;
        }
    }
}

// A read of the allotted subjects, of the marks behind a marker or of the
// values that fails (another workstation holds the table past the wait or
// the server's time limit; the table gone) is told, and shows nothing in
// its place: no subject list, no division called unplaced, unallotted or
// incomplete, no grid to chart or export. Once the cause is gone, the same
// step shows them.
void tst_analysis::failedReadIsToldNotShown()
{
    QFETCH(QString, screen);
    QFETCH(QString, step);
    QFETCH(QString, table);
    QFETCH(bool, gone);
    const bool onServer = TestProgramFolder::onServer();
    comparisonSchool();
    QVERIFY(open(screen));

    // The choices before the step, the step itself and the step taken back.
    std::function<void()> before;
    std::function<void()> take;
    std::function<void()> takeBack;
    QStringList listed { "  English", "  Maths" };
    QStringList shown; // the visible cells of the first row after View
    const QString list = step == "divisions" ? "Lstdivision" : "Lstsubjects";
    const auto choose = [this](const QString &box, const QString &text) {
        return [this, box, text] { m_ui.pick(box, text); };
    };
    if (screen == "frmstudentexamavg") {
        before = [this] {
            tick("Lstexamnames", "TERM 1");
            m_ui.pick("cboClass", "VIII");
            m_ui.pick("cboDivision", "B");
        };
        take = choose("cbostudent", "Xavier (12)");
        takeBack = choose("cbostudent", " ");
        shown = QStringList { "1", "TERM 1", "45.50", "60.00" };
    } else if (screen == "frmdivisionsubjectexamavg") {
        before = [this] {
            tick("Lstexamnames", "TERM 1");
            m_ui.pick("cboClass", "VIII");
        };
        take = choose("cboDivision", "B");
        takeBack = choose("cboDivision", " ");
        shown = QStringList { "1", "TERM 1", "42.75", "65.00" };
    } else if (screen == "frmstudentyearlyexamavg") {
        before = [this] {
            m_ui.pick("cboClass", "VIII");
            m_ui.pick("cboDivision", "B");
            m_ui.pick("cbostudent", "Xavier (12)");
            tick("Lstacademicyear", "2024 - 2025 VIII/B");
        };
        take = choose("Cboexamname", "TERM 1");
        takeBack = choose("Cboexamname", " ");
        shown = QStringList { "1", "2024 - 2025 VIII/B", "45.50", "60.00" };
    } else if (step == "divisions") {
        before = choose("Cboexamname", "TERM 1");
        take = choose("cboClass", "VIII");
        takeBack = choose("cboClass", " ");
        listed = QStringList { ". A", "  B" };
    } else {
        before = [this] {
            m_ui.pick("Cboexamname", "TERM 1");
            m_ui.pick("cboClass", "VIII");
        };
        take = [this] { tick("Lstdivision", "B"); };
        takeBack = [this] {
            if (ticked("Lstdivision", "B"))
                tick("Lstdivision", "B", false);
        };
        shown = QStringList { "1", "VIII", "  B", "42.75", "65.00" };
    }
    before();
    if (step == "view") {
        // A result shown before the failing View does not stay behind it.
        take();
        check("chkSelectSubjects", true);
        QCOMPARE(tickedItems("Lstsubjects"), listed);
        m_ui.click("cmdView");
        QCOMPARE(visibleRow(1), shown);
    }
    QCOMPARE(texts(), QStringList());

    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    if (onServer) {
        QSqlQuery limits(common::gobjConnection());
        QVERIFY(limits.exec("SET lock_timeout = 0") && limits.exec("SET statement_timeout = 300"));
    } else {
        QVERIFY(common::setBusyTimeout(common::gobjConnection(), 300));
    }
    const QString away = table + "Gone";
    if (gone)
        QCOMPARE(other.run({ "ALTER TABLE " + table + " RENAME TO " + away }), QString());
    else
        QCOMPARE(other.run(onServer ? QStringList { "BEGIN",
                               "LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE" }
                                    : QStringList { "BEGIN EXCLUSIVE" }),
            QString());
    if (step == "view")
        m_ui.click("cmdView");
    else
        take();
    QVERIFY(!texts().isEmpty());
    for (const auto &message : m_folder->messages.shown()) {
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
        if (!gone)
            QCOMPARE(message.text,
                QString::fromLatin1(
                    onServer ? common::kStatementStoppedMessage : common::kDatabaseBusyMessage));
    }
    if (step == "view") {
        QCOMPARE(grid()->columnCount(), 1);
        QVERIFY(!m_ui.enabled("cmdExport"));
        QVERIFY(!m_ui.child<QWidget>("Frame3")->isEnabled());
    } else {
        QCOMPARE(items(list), QStringList());
    }

    QCOMPARE(other.run(gone ? QStringList { "ALTER TABLE " + away + " RENAME TO " + table }
                            : QStringList { "ROLLBACK" }),
        QString());
    if (step != "view") {
        takeBack();
        clearMessages();
        take();
        QCOMPARE(texts(), QStringList());
        QCOMPARE(items(list), listed);
        return;
    }
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(visibleRow(1), shown);
    QVERIFY(m_ui.enabled("cmdExport"));
}

void tst_analysis::choosingTheClassAgainReadsAgain_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("filled"); // what choosing the class fills
    QTest::newRow("subject averages of a class's divisions") << "frmclassdivisionsubjectavg"
                                                             << "Lstdivision";
    QTest::newRow("a student's marks across exams") << "frmstudentexamavg"
                                                    << "cboDivision";
    QTest::newRow("a division's averages across exams") << "frmdivisionsubjectexamavg"
                                                        << "cboDivision";
    QTest::newRow("a student's marks across years") << "frmstudentyearlyexamavg"
                                                    << "cboDivision";
}

// The class's divisions read while their table is gone: the failure is
// told and nothing is listed, the class still chosen. Once the table is
// back, choosing the same class again from its list reads them again.
void tst_analysis::choosingTheClassAgainReadsAgain()
{
    QFETCH(QString, screen);
    QFETCH(QString, filled);
    comparisonSchool();
    QVERIFY(open(screen));
    if (screen == "frmclassdivisionsubjectavg")
        m_ui.pick("Cboexamname", "TERM 1");
    else if (screen != "frmstudentyearlyexamavg")
        tick("Lstexamnames", "TERM 1");
    const auto divisions = [this, filled] {
        if (filled == "Lstdivision")
            return items(filled);
        return listedChoices(m_ui.child<QComboBox>(filled));
    };
    auto *box = m_ui.child<QComboBox>("cboClass");
    // One connection throughout: on a server, none opens on a school that
    // lacks a table.
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    QCOMPARE(other.run({ "ALTER TABLE ClassDivisionDetails RENAME TO ClassDivisionDetailsGone" }),
        QString());
    QVERIFY(clickItemOfList(box, "VIII"));
    QVERIFY(!texts().isEmpty());
    for (const auto &message : m_folder->messages.shown())
        QCOMPARE(message.icon, platform::MsgIcon::Critical);
    QCOMPARE(divisions(), QStringList());

    QCOMPARE(other.run({ "ALTER TABLE ClassDivisionDetailsGone RENAME TO ClassDivisionDetails" }),
        QString());
    clearMessages();
    QVERIFY(clickItemOfList(box, "VIII"));
    QCOMPARE(texts(), QStringList());
    QCOMPARE(divisions(),
        filled == "Lstdivision" ? (QStringList { ". A", "  B" }) : (QStringList { "A", "B" }));
}

#include "tst_analysis.moc"
