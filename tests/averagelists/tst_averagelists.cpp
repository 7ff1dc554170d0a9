// The class-average lists: the comparison and the text layout on their own,
// then both screens driven through their controls, with the working table,
// the grids, the export and the text reports they leave behind.

#include "classes/ClassTestHelpers.h"
#include "support/ComboPicks.h"
#include "support/OtherWorkstation.h"
#include "support/TestMainWindow.h"

#include "averagelists/AverageForms.h"
#include "averagelists/AverageListRules.h"
#include "averagelists/AverageTextReports.h"
#include "common/ExactDecimal.h"
#include "platform/FileOpener.h"
#include "platform/WorkbookWriter.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>

using namespace averagelists;

namespace {

class RecordingWriter final : public platform::WorkbookWriter
{
public:
    bool write(const platform::Workbook &workbook, const QString &path, QString *) override
    {
        workbooks << workbook;
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    QList<platform::Workbook> workbooks;
};

} // namespace

class tst_averagelists : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // The rules on their own
    void averageText_data();
    void averageText();
    void qualifies_data();
    void qualifies();
    void compareStudents();
    void textLayout();

    // The screens
    void viewChecksInOrder();
    void belowListDetailAndSummary();
    void aboveListComparesMarks();
    void givenValueAndFractions();
    void divisionMarkersAndSelectAll();
    void inconsistentDivisionsAreUnticked();
    void untickingUnderSelectAllKeepsListWorking();
    void allSubjectsShownCompareEveryTickedDivision_data();
    void allSubjectsShownCompareEveryTickedDivision();
    void viewComparesTheTickedDivisionsAgain_data();
    void viewComparesTheTickedDivisionsAgain();
    void viewChecksEachTickedDivisionAgain_data();
    void viewChecksEachTickedDivisionAgain();
    void viewChecksEachTickedSubjectAgain_data();
    void viewChecksEachTickedSubjectAgain();
    void selectAllAfterAHandTickKeepsThoseThatAgree_data();
    void selectAllAfterAHandTickKeepsThoseThatAgree();
    void ticksAfterSelectAllIsClearedCount_data();
    void ticksAfterSelectAllIsClearedCount();
    void newClassStartsANewComparison_data();
    void newClassStartsANewComparison();
    void choosingTheClassAgainReadsAgain_data();
    void choosingTheClassAgainReadsAgain();
    void subjectListFollowsMarksAndOption();
    void subjectListedTwiceIsOneColumn();
    void longNameOutOfViewFitsItsColumn();
    void relievedStudentsCountOnlyWithMarks_data();
    void relievedStudentsCountOnlyWithMarks();
    void viewChecksSubjectsByTheSubjectListsRule_data();
    void viewChecksSubjectsByTheSubjectListsRule();
    void selectAllReferenceHasAnAllotment();
    void selectAllComparesWithTheFirstItTicks_data();
    void selectAllComparesWithTheFirstItTicks();
    void criteriaChangeResetsResults();
    void workingTableStaysWithThisCopy();
    void failedBuildIsReported();
    void cancelRestoresStartState();
    void exportTitlesAndRights();
    void printWritesTextReports();
    void printedNamesCutBetweenWholeCharacters_data();
    void printedNamesCutBetweenWholeCharacters();
    void keysAndExit();
    void typeAheadChoosesExamAndClass_data();
    void typeAheadChoosesExamAndClass();
    void screensFitSmallMainWindow();

private:
    QWidget *openList(const QString &form)
    {
        QWidget *screen = open(form);
        if (screen)
            screen->resize(1060, 760);
        settle();
        return screen;
    }
    QListWidget *list(const QString &name) const { return m_ui.child<QListWidget>(name); }
    QListWidgetItem *itemOf(const QString &listName, const QString &text) const
    {
        QListWidget *l = list(listName);
        for (int i = 0; i < l->count(); ++i)
            if (l->item(i)->text().trimmed() == text.trimmed() || l->item(i)->text().mid(2) == text)
                return l->item(i);
        qFatal("no item %s in %s", qPrintable(text), qPrintable(listName));
        return nullptr;
    }
    // A click on the item's text, as the user ticks or unticks it.
    void clickItem(const QString &listName, const QString &text)
    {
        QListWidget *l = list(listName);
        QListWidgetItem *item = itemOf(listName, text);
        l->scrollToItem(item);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(item).center());
        settle();
    }
    bool ticked(const QString &listName, const QString &text) const
    {
        return itemOf(listName, text)->checkState() == Qt::Checked;
    }
    QStringList items(const QString &listName) const
    {
        QStringList out;
        QListWidget *l = list(listName);
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }
    // The user clicks a check box: it takes the focus, then toggles.
    void clickBox(const QString &name)
    {
        auto *box = m_ui.child<QCheckBox>(name);
        box->setFocus(Qt::MouseFocusReason);
        settle();
        box->click();
        settle();
    }
    void choose(const QString &exam, const QString &className)
    {
        m_ui.pick("Cboexamname", exam);
        m_ui.pick("cboClass", className);
    }
    // Exam, class, the divisions and the subjects ticked one by one, a report type.
    void prepare(const QStringList &divisions, const QStringList &subjects, const QString &type)
    {
        choose("Term 1", "X");
        for (const QString &d : divisions)
            clickItem("Lstdivision", d);
        for (const QString &s : subjects)
            clickItem("Lstsubjects", s);
        m_ui.pick("cboReportType", type);
    }
    // A grid by its own row numbers: row 0 is the heading row.
    QStringList gridRow(const QString &gridName, int row) const
    {
        auto *grid = m_ui.child<QTableWidget>(gridName);
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item
                = row == 0 ? grid->horizontalHeaderItem(c) : grid->item(row - 1, c);
            out << (item ? item->text() : QString());
        }
        return out;
    }
    int gridRows(const QString &gridName) const
    {
        return m_ui.child<QTableWidget>(gridName)->rowCount() + 1;
    }
    QString addStudent(int code, const QString &name, int classCode, int division)
    {
        QString error = exec(
            "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
            "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
            "BloodGroupCode, ManGenAutoGen) VALUES (:s, :s, :o, '2024-06-01', 1, :n, 'M', "
            "'Street', 0, '2010-01-01', 0, 'A')",
            vals(
                { { "s", code }, { "o", QString(" O%1 ").arg(code) }, { "n", " " + name + " " } }));
        if (error.isEmpty())
            error = exec("INSERT INTO StudentClassDivision VALUES (:s, 1, :c, :d, 'N', 1)",
                vals({ { "s", code }, { "c", classCode }, { "d", division } }));
        return error;
    }
    void allot(int classCode, int division, int subject, double maximum, const QString &rank,
        int order, double allowed = -1)
    {
        QCOMPARE(addAllotmentRow(classCode, division, subject, 0, maximum,
                     allowed < 0 ? maximum : allowed, rank, order),
            QString());
    }
    // The working table of Maths and Science in exam 1 for the divisions.
    static QList<StudentMarks> working(ListSide side, const QList<int> &divisions)
    {
        Selection s;
        s.year = 1;
        s.examCode = 1;
        s.classCode = 1;
        s.divisions = divisions;
        s.subjects = { 1, 2 };
        QList<StudentMarks> students;
        QString error;
        if (!BuildTempClassAverage(s, side, &students, &error))
            qWarning("%s", qPrintable(error));
        return students;
    }
    // Whether the shared database file holds a table or view of that name,
    // as another workstation opening it would see.
    int sharedObjects(const QString &name) const
    {
        int n = -1;
        if (m_folder->openOtherConnection("otherCopy").isEmpty())
            n = TestProgramFolder::sharedObjects("otherCopy", name);
        QSqlDatabase::removeDatabase("otherCopy");
        return n;
    }
    QString readFile(const QString &name) const
    {
        QFile file(m_folder->path(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(none)");
        return QString::fromLocal8Bit(file.readAll());
    }

    RecordingWriter m_writer;
    QStringList m_opened;
};

void tst_averagelists::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmstudentslistbelow"))
        RegisterAverageForms();
    platform::setWorkbookWriter(&m_writer);
    m_writer.workbooks.clear();
    m_opened.clear();
    platform::setFileOpener([this](const QString &path) {
        m_opened << path;
        return true;
    });

    // Class X, divisions A and B with one allotment; Drawing is not taken
    // for rank. Marks of exam 1: Maths out of 100, Science out of 50.
    QCOMPARE(addClass(1, "X", 2, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "Science"), QString());
    QCOMPARE(addSubject(3, "Drawing"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 1)"), QString());
    for (int d = 1; d <= 2; ++d) {
        allot(1, d, 1, 100, "Yes", 1);
        allot(1, d, 2, 50, "Yes", 2);
        allot(1, d, 3, 50, "No", 3);
    }
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    QCOMPARE(addStudent(2, "Bala", 1, 1), QString());
    QCOMPARE(addStudent(3, "Chitra", 1, 1), QString());
    QCOMPARE(addStudent(4, "Deepa", 1, 2), QString());
    const double maths[] = { 80, 40, 0, 60 };
    const double science[] = { 45, 20, 25, 30 };
    for (int s = 1; s <= 4; ++s) {
        const int division = s == 4 ? 2 : 1;
        QCOMPARE(addMark(s, 1, division, 1, maths[s - 1]), QString());
        QCOMPARE(addMark(s, 1, division, 2, science[s - 1]), QString());
        QCOMPARE(addMark(s, 1, division, 3, 30), QString());
    }
}

void tst_averagelists::cleanup()
{
    platform::setWorkbookWriter(nullptr);
    finishFolder();
    QVERIFY(!QApplication::overrideCursor());
}

// ---- The rules on their own ----------------------------------------------------------

void tst_averagelists::averageText_data()
{
    // The class average in marks: the total over the number of marks,
    // written in the "0.00" format, which takes a half away from zero. In
    // binary some of these quotients land below the half (201 / 8 x 100 is
    // not 2512.5 exactly), others on or above it.
    QTest::addColumn<double>("total");
    QTest::addColumn<int>("marks");
    QTest::addColumn<QString>("text");
    QTest::newRow("repeating") << 137.0 << 3 << "45.67";
    QTest::newRow("half goes up") << 365.32 << 8 << "45.67";
    QTest::newRow("half of even goes up too") << 1.0 << 8 << "0.13";
    QTest::newRow("whole") << 180.0 << 3 << "60.00";
    QTest::newRow("below half") << 37.03 << 3 << "12.34";
    QTest::newRow("binary below the half") << 201.0 << 8 << "25.13";
    QTest::newRow("binary below the half, 435 over 8") << 435.0 << 8 << "54.38";
    QTest::newRow("binary above the half") << 1076.0 << 80 << "13.45";
    // The full mark takes no part: 687 over 21 marks out of 50 is 32.71
    // (by way of 65.43 per cent it would read 32.72).
    QTest::newRow("687 over 21 marks out of 50") << 687.0 << 21 << "32.71";
    QTest::newRow("two decimals over many marks") << 1864.65 << 30 << "62.16";
    QTest::newRow("no marks") << 0.0 << 0 << "0.00";
}

void tst_averagelists::averageText()
{
    QFETCH(double, total);
    QFETCH(int, marks);
    QFETCH(QString, text);
    const qint64 average = ClassAverageHundredths(common::ToHundredths(total), marks);
    QCOMPARE(AverageText(double(average) / 100), text);
    QCOMPARE(common::ScaledText(average, 2), text);
    // A given value is written as typed, with two decimals.
    QCOMPARE(AverageText(45), QString("45.00"));
    QCOMPARE(AverageText(4.5), QString("4.50"));
}

void tst_averagelists::qualifies_data()
{
    QTest::addColumn<bool>("below");
    QTest::addColumn<double>("mark");
    QTest::addColumn<double>("threshold"); // as written, in marks
    QTest::addColumn<bool>("expected");
    QTest::newRow("below") << true << 40.0 << 60.0 << true;
    QTest::newRow("equal is not below") << true << 45.67 << 45.67 << false;
    QTest::newRow("equal is not above") << false << 45.67 << 45.67 << false;
    // Products and sums of these decimals miss each other in binary.
    QTest::newRow("22.84 is not above 22.84") << false << 22.84 << 22.84 << false;
    QTest::newRow("13.17 is not above 13.17") << false << 13.17 << 13.17 << false;
    QTest::newRow("0.29 is not below 0.29") << true << 0.29 << 0.29 << false;
    QTest::newRow("a hundredth below") << true << 14.35 << 14.36 << true;
    QTest::newRow("a hundredth above") << false << 131.50 << 131.49 << true;
    QTest::newRow("above") << false << 80.0 << 60.0 << true;
    QTest::newRow("mark 0 kept as -1") << true << -1.0 << 0.0 << true;
    QTest::newRow("no average: any mark above") << false << 5.0 << 0.0 << true;
    // The marks stand as they are: out of 50, 35 is below an average of 36.
    QTest::newRow("marks, not percentages") << true << 35.0 << 36.0 << true;
}

void tst_averagelists::qualifies()
{
    QFETCH(bool, below);
    QFETCH(double, mark);
    QFETCH(double, threshold);
    QFETCH(bool, expected);
    QCOMPARE(Qualifies(below ? ListSide::Below : ListSide::Above,
                 ShownHundredths(mark, true, false), ThresholdHundredths(threshold)),
        expected);
}

void tst_averagelists::compareStudents()
{
    const QList<StudentMarks> students {
        { 1, "Anu(1)", { QVariant(), QVariant(70.0) } },
        { 2, "Bala(2)", { QVariant(44.5), QVariant(-1.0) } },
        { 3, "Chitra(3)", { QVariant(45.5), QVariant(0.4) } },
    };
    const QList<qint64> thresholds { 5000, 5000 };

    Comparison below = CompareStudents(ListSide::Below, students, thresholds, false, false);
    QVERIFY(below.recordsFound);
    QCOMPARE(below.listed.size(), 2);
    QCOMPARE(below.listed[0].cells, QStringList({ "44", "0" })); // halves to even, -1 shows 0
    QCOMPARE(below.listed[1].cells, QStringList({ "46", "0" }));
    QCOMPARE(below.counts, QList<int>({ 2, 2 }));

    below = CompareStudents(ListSide::Below, students, thresholds, true, false);
    QCOMPARE(below.listed[0].cells, QStringList({ "44.50", "0.00" }));
    QCOMPARE(CompareStudents(ListSide::Below, students, thresholds, true, true).listed[0].cells,
        QStringList({ "44", "0" }));

    // A mark is compared as shown: 0.4 shown whole reads "0", which is not
    // above 0.20; with two decimals it reads "0.40", which is.
    Comparison above = CompareStudents(ListSide::Above, students, { 5000, 20 }, false, false);
    QCOMPARE(above.listed.size(), 1);
    QCOMPARE(above.listed[0].name, QString("Anu(1)"));
    QCOMPARE(above.listed[0].cells, QStringList({ "", "70" }));
    QCOMPARE(above.counts, QList<int>({ 0, 1 }));
    above = CompareStudents(ListSide::Above, students, { 5000, 20 }, true, false);
    QCOMPARE(above.listed.size(), 2);
    QCOMPARE(above.listed[1].cells, QStringList({ "", "0.40" }));
    QCOMPARE(above.counts, QList<int>({ 0, 2 }));

    // A stored mark of more decimals than two is written as the common
    // mark format writes it; a typed one from its hundredths, alike.
    QCOMPARE(MarkCellText(45.255, true, false), QString("45.26"));
    QCOMPARE(MarkCellText(2.675, true, false), QString("2.68"));
    QCOMPARE(MarkCellText(0.125, false, false), QString("0"));
    QCOMPARE(MarkCellText(131.5, true, true), QString("132"));
    QCOMPARE(MarkCellText(130.5, false, false), QString("130"));

    const Comparison none = CompareStudents(ListSide::Above, {}, thresholds, false, false);
    QVERIFY(!none.recordsFound);
    QCOMPARE(none.counts, QList<int>({ 0, 0 }));
}

void tst_averagelists::textLayout()
{
    QCOMPARE(CutOrPad("Subject" + QString(36, ' '), 10), QString("Subject   "));
    QCOMPARE(Centred("3", 15), QString(7, ' ') + "3" + QString(7, ' '));
    QCOMPARE(Centred("", 5), QString(5, ' '));
    QCOMPARE(Centred("8", 5), QString("  8  "));
    QCOMPARE(Centred("45", 5), QString("  45 ")); // 1.5 blanks: halves to even
    QCOMPARE(Centred("45.5", 5), QString("45.5 "));
    QCOMPARE(Centred("100.25", 5), QString("100.2"));
    QCOMPARE(Centred("No. Of Students  ", 15), QString("No. Of Students"));

    const QStringList summary = SummaryTableLines(
        { { "Subject" + QString(36, ' '), "No. Of Students  " }, { "MAT", "3" }, { "SCI", "" } });
    QCOMPARE(summary[0], QString("|Subject   |No. Of Students|"));
    QCOMPARE(summary[1], QString("|MAT       |       3       |"));
    QCOMPARE(summary[2], QString("|SCI       |" + QString(15, ' ') + "|"));

    const QStringList details = DetailTableLines(
        { { "Student Name (Admission No)", "MAT", "SCI" }, { "Anu(O1)", "80", "" } });
    QCOMPARE(details[0], QString("|Student Name (A| MAT | SCI |"));
    QCOMPARE(details[1], QString("|Anu(O1)        |  80 |     |"));

    const QString school(20, 'S');
    const QString title = "Summary of List of Students Above Class Average/Given value";
    const QStringList lines = TextReportLines({ school, "", "City-1" }, title, summary);
    QCOMPARE(lines[0], QString(3, ' ') + school); // print position 4
    QCOMPARE(lines[3], title); // wider than the table: column 1
    QCOMPARE(lines[4], QString(28, '-'));
    QCOMPARE(lines.size(), 5 + 2 * 3);
    QCOMPARE(lines.last(), QString(28, '-'));
}

// ---- The screens ------------------------------------------------------------------------

void tst_averagelists::viewChecksInOrder()
{
    QVERIFY(openList("frmstudentslistbelow"));
    QVERIFY(!m_ui.enabled("cboClass"));
    m_screen->grab().save("/tmp/averagelists_start.png");
    const auto view = [this](const QString &message) {
        clearMessages();
        m_ui.click("cmdView");
        QCOMPARE(texts(), QStringList { message });
    };
    view("Select Exam Name");
    m_ui.pick("Cboexamname", "Term 1");
    QVERIFY(m_ui.enabled("cboClass"));
    view("Select Class");
    m_ui.pick("cboClass", "X");
    QCOMPARE(items("Lstdivision"), QStringList({ "  A", "  B" }));
    view("Select Division(s)");
    clickItem("Lstdivision", "A");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    view("Select Subject(s)");
    clickItem("Lstsubjects", "Maths");
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    view("'Given Value' Should Be Greater Than 0(Zero)");
    m_ui.type("Txtgivenvalue", "0");
    view("'Given Value' Should Be Greater Than 0(Zero)");
    m_ui.child<QRadioButton>("optClassAverage")->setChecked(true);
    view("Select Report Type");
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_averagelists::belowListDetailAndSummary()
{
    QVERIFY(openList("frmstudentslistbelow"));
    prepare({ "A", "B" }, { "Maths", "Science" }, "Detail ( With Student Name)");
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());

    // The working table: every admitted student by name, the name with the
    // admission number, a mark of 0 kept as -1.
    const QList<StudentMarks> table = working(ListSide::Below, { 1, 2 });
    QCOMPARE(table.size(), 4);
    QCOMPARE(table[0].name, QString("Anu(O1)"));
    QCOMPARE(table[2].studentCode, 3);
    QCOMPARE(table[2].marks[0].toDouble(), -1.0);
    QCOMPARE(table[3].marks[1].toDouble(), 30.0);

    // Averages in marks: Maths 180 / 3 marks above 0 = 60; Science 120 / 4
    // = 30 (out of 50).
    QCOMPARE(gridRow("msgClassAvgDetails", 1), QStringList({ "1", "180", "60.00" }));
    QCOMPARE(gridRow("msgClassAvgDetails", 2), QStringList({ "2", "120", "30.00" }));

    // Bala is below in both; Chitra's 0 shows as 0 and her 25 is below 30;
    // Deepa's 60 and 30 equal the averages.
    QCOMPARE(gridRows("msgDetails"), 5);
    QCOMPARE(
        gridRow("msgDetails", 0), QStringList({ "", "Student Name (Admission No)", "MAT", "SCI" }));
    QCOMPARE(gridRow("msgDetails", 1), QStringList({ "", "Bala(O2)", "40", "20" }));
    QCOMPARE(gridRow("msgDetails", 2), QStringList({ "", "Chitra(O3)", "0", "25" }));
    QCOMPARE(gridRow("msgDetails", 3), QStringList({ "", "", "", "" }));
    // The closing row in marks, as the marks above it.
    QCOMPARE(gridRow("msgDetails", 4), QStringList({ "", "", "60", "30" }));
    auto *details = m_ui.child<QTableWidget>("msgDetails");
    for (int r = 0; r < details->rowCount(); ++r)
        QVERIFY(details->rowHeight(r) > 0);
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(!m_ui.child<QGroupBox>("Frame6")->isVisible());

    QCOMPARE(gridRow("msgSummary", 1).mid(0, 3), QStringList({ "MAT", "2", "1" }));
    QCOMPARE(gridRow("msgSummary", 2).mid(0, 3), QStringList({ "SCI", "2", "2" }));
    QCOMPARE(gridRows("msgSummary"), 4);
    QVERIFY(m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.child<QPushButton>("cmdPrint")->isVisible());

    // The summary is shown for the other report type; a second View replaces
    // the working table without a word.
    m_ui.pick("cboReportType", "Summary ( No.Of Sudents)");
    QVERIFY(!m_ui.enabled("cmdExport"));
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.child<QGroupBox>("Frame6")->isVisible());
    QVERIFY(!m_ui.child<QGroupBox>("Frame2")->isVisible());
    QCOMPARE(gridRow("msgSummary", 1).mid(0, 2), QStringList({ "MAT", "2" }));

    m_screen->grab().save("/tmp/averagelists_below.png");
}

void tst_averagelists::aboveListComparesMarks()
{
    QVERIFY(openList("frmstudentslistabove"));
    QVERIFY(m_ui.child<QPushButton>("cmdPrint")->isVisible());
    QVERIFY(!m_ui.enabled("cmdPrint"));
    prepare({ "A", "B" }, { "Maths", "Science" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());

    // Marks of 0 never reach the above list's table.
    QVERIFY(working(ListSide::Above, { 1, 2 })[2].marks[0].isNull());
    // Anu's 45 of 50 is above the average of 30; Deepa's 30 equals it.
    QCOMPARE(gridRows("msgDetails"), 4);
    QCOMPARE(gridRow("msgDetails", 1), QStringList({ "", "Anu(O1)", "80", "45" }));
    QCOMPARE(gridRow("msgDetails", 3), QStringList({ "", "", "60", "30" }));
    QCOMPARE(gridRow("msgSummary", 1).mid(0, 2), QStringList({ "MAT", "1" }));
    QCOMPARE(gridRow("msgSummary", 2).mid(0, 2), QStringList({ "SCI", "1" }));
    QVERIFY(m_ui.enabled("cmdPrint"));

    m_screen->grab().save("/tmp/averagelists_above.png");
}

void tst_averagelists::givenValueAndFractions()
{
    QCOMPARE(exec("UPDATE MarkMaster SET Mark = 44.5 WHERE StudentCode = 2 AND SubjectCode = 1"),
        QString());
    common::gblnFractionMarks = true;
    QVERIFY(openList("frmstudentslistbelow"));
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    QVERIFY(m_ui.enabled("Txtgivenvalue"));
    m_ui.type("Txtgivenvalue", "45");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    // Compared with the value as typed, not with the class average.
    QCOMPARE(gridRow("msgDetails", 1), QStringList({ "", "Bala(O2)", "44.50" }));
    QCOMPARE(gridRow("msgDetails", 2), QStringList({ "", "Chitra(O3)", "0.00" }));
    QCOMPARE(gridRow("msgDetails", 4), QStringList({ "", "", "45" }));
    QCOMPARE(gridRow("msgClassAvgDetails", 1), QStringList({ "1", "124.5", "45.00" }));

    // No admitted student in the ticked division any more: no list is made
    // of it, it is marked and its tick goes, as a tick of it would go.
    QCOMPARE(exec("DELETE FROM MarkMaster WHERE DivisionCode = 1"), QString());
    QCOMPARE(exec("DELETE FROM StudentClassDivision WHERE DivisionCode = 1"), QString());
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(working(ListSide::Below, { 1 }).size(), 0);
    QCOMPARE(texts(),
        QStringList({ "Student Admission Entry Is Not Made For The Following Division(s) . A" }));
    QCOMPARE(items("Lstdivision"), QStringList({ ". A", "  B" }));
    QVERIFY(!ticked("Lstdivision", "A"));
    QCOMPARE(gridRows("msgDetails"), 2);
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_averagelists::divisionMarkersAndSelectAll()
{
    // Class IX: A usable, B without students, C without allotment, D with
    // only a subject not taken for rank.
    QCOMPARE(addClass(2, "IX", 4, 2), QString());
    allot(2, 1, 1, 100, "Yes", 1);
    allot(2, 4, 3, 50, "No", 1);
    QCOMPARE(addStudent(11, "Esha", 2, 1), QString());
    QCOMPARE(addStudent(12, "Farah", 2, 3), QString());
    QCOMPARE(addStudent(13, "Gopi", 2, 4), QString());
    QCOMPARE(addMark(11, 2, 1, 1, 50), QString());

    QVERIFY(openList("frmstudentslistabove"));
    choose("Term 1", "IX");
    QCOMPARE(items("Lstdivision"), QStringList({ "  A", ". B", "$ C", "$ D" }));
    m_screen->grab().save("/tmp/averagelists_markers.png");

    // A marked division never stays ticked.
    clickItem("Lstdivision", "C");
    QVERIFY(!ticked("Lstdivision", "C"));
    clickItem("Lstdivision", "A");
    QVERIFY(ticked("Lstdivision", "A"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths" }));
    clickItem("Lstdivision", "A");

    clearMessages();
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts().first(),
        QString("Student Admission Entry Is Not Made For The Following Division(s) . B"));
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAllDivision")->isChecked());
    QVERIFY(ticked("Lstdivision", "A"));
    for (const char *d : { "B", "C", "D" })
        QVERIFY(!ticked("Lstdivision", d));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths" }));

    // With all subjects shown, D counts as allotted when the class is chosen again.
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->setChecked(true);
    m_ui.pick("cboClass", " ");
    clearMessages();
    m_ui.pick("cboClass", "IX");
    QCOMPARE(items("Lstdivision"), QStringList({ "  A", ". B", "$ C", "  D" }));

    // A class without divisions: Select All stays ticked and nothing is said.
    QCOMPARE(addClass(3, "XI", 0, 3), QString());
    screenkit::UnloadAllForms();
    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "XI");
    clearMessages();
    clickBox("chkSelectAllDivision");
    QVERIFY(m_ui.child<QCheckBox>("chkSelectAllDivision")->isChecked());
    QCOMPARE(texts(), QStringList());
}

void tst_averagelists::inconsistentDivisionsAreUnticked()
{
    // Division C of class X: same subjects, but Maths allows a different
    // highest mark.
    QCOMPARE(
        exec("UPDATE ClassDivisionMaster SET NoOfDivisions = 3 WHERE ClassCode = 1"), QString());
    QCOMPARE(exec("INSERT INTO ClassDivisionDetails VALUES (1, 'C', 3)"), QString());
    allot(1, 3, 1, 100, "Yes", 1, 90);
    allot(1, 3, 2, 50, "Yes", 2);
    allot(1, 3, 3, 50, "No", 3);
    QCOMPARE(addStudent(5, "Hari", 1, 3), QString());

    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "X");
    clickItem("Lstdivision", "A");
    clearMessages();
    clickItem("Lstdivision", "C");
    QCOMPARE(texts(),
        QStringList { "Selected Division's 'Subjects Taken For Rank' Does Not Match "
                      "With Already Selected Division(s)" });
    QVERIFY(!ticked("Lstdivision", "C"));
    QVERIFY(ticked("Lstdivision", "A"));
    clickItem("Lstdivision", "B");
    QVERIFY(ticked("Lstdivision", "B"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));

    // Select All names the differing division and leaves it unticked.
    clickItem("Lstdivision", "A");
    clickItem("Lstdivision", "B");
    clearMessages();
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts(),
        QStringList { "Subjects' Maximum Mark For C Division(s) Does Not Match With "
                      "The Selected Division(s)" });
    QVERIFY(ticked("Lstdivision", "A"));
    QVERIFY(ticked("Lstdivision", "B"));
    QVERIFY(!ticked("Lstdivision", "C"));
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAllDivision")->isChecked());
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
}

void tst_averagelists::allSubjectsShownCompareEveryTickedDivision_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("below the average") << "frmstudentslistbelow";
    QTest::newRow("above the average") << "frmstudentslistabove";
}

// Division C like A, but Drawing, not taken for rank, out of 40 in B and C:
// the three agree while the subjects taken for rank alone are shown. With
// every subject shown, B and C both go at once, with the message once.
void tst_averagelists::allSubjectsShownCompareEveryTickedDivision()
{
    QFETCH(QString, form);
    QCOMPARE(
        exec("UPDATE ClassDivisionMaster SET NoOfDivisions = 3 WHERE ClassCode = 1"), QString());
    QCOMPARE(exec("INSERT INTO ClassDivisionDetails VALUES (1, 'C', 3)"), QString());
    allot(1, 3, 1, 100, "Yes", 1);
    allot(1, 3, 2, 50, "Yes", 2);
    allot(1, 3, 3, 50, "No", 3);
    QCOMPARE(addStudent(5, "Hari", 1, 3), QString());
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(addMark(5, 1, 3, k, 30), QString());
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumMark = 40, MaximumAllowed = 40 "
                  "WHERE SubjectCode = 3 AND DivisionCode IN (2, 3)"),
        QString());

    QVERIFY(openList(form));
    choose("Term 1", "X");
    for (const char *d : { "A", "B", "C" })
        clickItem("Lstdivision", d);
    QCOMPARE(texts(), QStringList());
    QVERIFY(ticked("Lstdivision", "B") && ticked("Lstdivision", "C"));
    auto *all = m_ui.child<QRadioButton>("Optsubjectdisplayyes");
    QTest::mouseClick(
        all, Qt::LeftButton, {}, QPoint(all->sizeHint().width() / 2, all->height() / 2));
    settle();
    QCOMPARE(texts(),
        QStringList { "Selected Division's 'Subjects Taken For Rank' Does Not Match "
                      "With Already Selected Division(s)" });
    QVERIFY(ticked("Lstdivision", "A"));
    QVERIFY(!ticked("Lstdivision", "B"));
    QVERIFY(!ticked("Lstdivision", "C"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science", "  Drawing" }));
}

void tst_averagelists::untickingUnderSelectAllKeepsListWorking()
{
    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "X");
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts(), QStringList());
    auto *all = m_ui.child<QCheckBox>("chkSelectAllDivision");
    QVERIFY(all->isChecked());
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));

    // Unticked again before the box lost the focus: the divisions stay.
    all->click();
    settle();
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    all->click();
    settle();

    // Unticking one division unticks the box only; the subjects follow B
    // alone (Chitra's division is gone) and later clicks still count.
    clickItem("Lstdivision", "A");
    QVERIFY(!all->isChecked());
    QVERIFY(ticked("Lstdivision", "B"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clickItem("Lstdivision", "B");
    QVERIFY(!ticked("Lstdivision", "B"));
    QCOMPARE(lastText(), QString("Select Division(s)"));
    QCOMPARE(items("Lstsubjects"), QStringList());
    clickItem("Lstdivision", "A");
    QVERIFY(ticked("Lstdivision", "A"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));

    // Unticked after the box lost and regained the focus: all go.
    clickBox("chkSelectAllDivision");
    clickItem("Lstdivision", "B");
    clickBox("chkSelectAllDivision");
    QVERIFY(all->isChecked());
    list("Lstdivision")->setFocus(Qt::TabFocusReason);
    settle();
    clickBox("chkSelectAllDivision");
    QVERIFY(!ticked("Lstdivision", "A") && !ticked("Lstdivision", "B"));
}

void tst_averagelists::viewComparesTheTickedDivisionsAgain_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("untickA"); // A's tick taken away before the change
    QTest::addColumn<int>("changed"); // the division whose Maths is then out of 90
    QTest::addColumn<bool>("selectAll"); // the divisions ticked by Select All
    for (const auto &[row, form] : { std::pair { "below", "frmstudentslistbelow" },
             std::pair { "above", "frmstudentslistabove" } }) {
        QTest::addRow("%s, Maths of B out of 90", row) << form << false << 2 << false;
        QTest::addRow("%s, Maths of A, no longer ticked, out of 90", row)
            << form << true << 1 << false;
        QTest::addRow("%s, Select All, Maths of B out of 90", row) << form << false << 2 << true;
    }
}

// Another workstation gives a division's Maths another maximum after A and
// B were ticked: View compares the ticked divisions again and makes no list
// of divisions that differ; B goes, as its tick would have gone. A division
// no longer ticked is not compared with.
void tst_averagelists::viewComparesTheTickedDivisionsAgain()
{
    QFETCH(QString, form);
    QFETCH(bool, untickA);
    QFETCH(int, changed);
    QFETCH(bool, selectAll);
    QVERIFY(openList(form));
    if (selectAll) {
        choose("Term 1", "X");
        clickBox("chkSelectAllDivision");
        for (const char *subject : { "Maths", "Science" })
            clickItem("Lstsubjects", subject);
        m_ui.pick("cboReportType", "Detail ( With Student Name)");
    } else {
        prepare({ "A", "B" }, { "Maths", "Science" }, "Detail ( With Student Name)");
    }
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    if (untickA) {
        // The subjects follow the divisions still ticked: ticked again.
        clickItem("Lstdivision", "A");
        for (const char *subject : { "Maths", "Science" })
            clickItem("Lstsubjects", subject);
    }
    QVERIFY(ticked("Lstdivision", "A") != untickA);
    QCOMPARE(otherWorkstationWrites(*m_folder,
                 { QString("UPDATE ClassSubjectTeacher SET MaximumMark = 90, MaximumAllowed = 90 "
                           "WHERE ClassCode = 1 AND DivisionCode = %1 AND SubjectCode = 1")
                         .arg(changed) }),
        QString());
    clearMessages();
    m_ui.click("cmdView");
    if (untickA) {
        QCOMPARE(texts(), QStringList());
        QVERIFY(ticked("Lstdivision", "B"));
        QVERIFY(m_ui.enabled("cmdExport"));
        return;
    }
    QCOMPARE(texts(),
        QStringList { "Selected Division's 'Subjects Taken For Rank' Does Not Match "
                      "With Already Selected Division(s)" });
    QVERIFY(ticked("Lstdivision", "A"));
    QVERIFY(!ticked("Lstdivision", "B"));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.enabled("cmdPrint"));
}

void tst_averagelists::viewChecksEachTickedDivisionAgain_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("change"); // on another workstation after the ticks
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("divisions"); // the list as View leaves it
    const QStringList studentsGone { "DELETE FROM MarkMaster WHERE DivisionCode = 2",
        "DELETE FROM StudentClassDivision WHERE DivisionCode = 2" };
    const QStringList allotmentGone { "DELETE FROM ClassSubjectTeacher WHERE DivisionCode = 2" };
    for (const auto &[row, form] : { std::pair { "below", "frmstudentslistbelow" },
             std::pair { "above", "frmstudentslistabove" } }) {
        QTest::addRow("%s, Deepa gone from B", row)
            << form << studentsGone
            << "Student Admission Entry Is Not Made For The Following Division(s) . B"
            << QStringList { "  A", ". B" };
        QTest::addRow("%s, the allotment of B removed", row)
            << form << allotmentGone
            << "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Following "
               "Division(s) $ B"
            << QStringList { "  A", "$ B" };
    }
}

// Another workstation removes the students or the allotment of B after A
// and B were ticked: View checks again, in the read that makes the list,
// what the tick checked of each ticked division. B is marked as a new
// choice of the class would mark it, its tick goes, the clerk is told in
// Select All's words and no list is made.
void tst_averagelists::viewChecksEachTickedDivisionAgain()
{
    QFETCH(QString, form);
    QFETCH(QStringList, change);
    QFETCH(QString, message);
    QFETCH(QStringList, divisions);
    QVERIFY(openList(form));
    prepare({ "A", "B" }, { "Maths", "Science" }, "Detail ( With Student Name)");
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    QCOMPARE(otherWorkstationWrites(*m_folder, change), QString());
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { message });
    QCOMPARE(items("Lstdivision"), divisions);
    QVERIFY(ticked("Lstdivision", "A"));
    QVERIFY(!ticked("Lstdivision", "B"));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QCOMPARE(gridRows("msgDetails"), 2);
    // The subjects follow A alone; a View of them makes the list.
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clearMessages();
    for (const char *subject : { "Maths", "Science" })
        clickItem("Lstsubjects", subject);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
}

void tst_averagelists::viewChecksEachTickedSubjectAgain_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("ticks"); // the subjects ticked
    QTest::addColumn<QStringList>("change"); // on another workstation after a View
    QTest::addColumn<QString>("named"); // the subjects the refusal names
    QTest::addColumn<QStringList>("offered"); // the subject list as View leaves it
    const QStringList marksGone { "DELETE FROM MarkMaster WHERE StudentCode = 2" };
    const QStringList markRowGone {
        "DELETE FROM MarkMaster WHERE StudentCode = 2 AND SubjectCode = 1"
    };
    const QStringList studentPlaced {
        "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
        "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
        "BloodGroupCode, ManGenAutoGen) VALUES (5, 5, 'O5', '2024-06-01', 1, 'Esha', 'M', "
        "'Street', 0, '2010-01-01', 0, 'A')",
        "INSERT INTO StudentClassDivision VALUES (5, 1, 1, 1, 'N', 1)"
    };
    const QStringList placementGone { "DELETE FROM StudentClassDivision WHERE StudentCode = 2" };
    const QStringList maths { "Maths" };
    const QStringList both { "Maths", "Science" };
    for (const auto &[row, form] : { std::pair { "below", "frmstudentslistbelow" },
             std::pair { "above", "frmstudentslistabove" } }) {
        QTest::addRow("%s, Bala's mark entry deleted", row)
            << form << maths << marksGone << "  Maths" << QStringList {};
        QTest::addRow("%s, Bala's Maths mark deleted", row)
            << form << maths << markRowGone << "  Maths" << QStringList { "  Science" };
        QTest::addRow("%s, Bala's Maths mark deleted, both ticked", row)
            << form << both << markRowGone << "  Maths" << QStringList { "  Science" };
        QTest::addRow("%s, a student placed in A", row)
            << form << maths << studentPlaced << "  Maths" << QStringList {};
        QTest::addRow("%s, a student placed in A, both ticked", row)
            << form << both << studentPlaced << "  Maths,   Science" << QStringList {};
        QTest::addRow("%s, Bala's placement removed", row)
            << form << maths << placementGone << "  Maths" << QStringList {};
    }
}

// After a View of A and B, another workstation deletes a mark entry, places
// a student or removes a placement: a ticked subject's marks are no longer
// complete over the ticked divisions. View reads that in the read that
// makes the list, by the subject list's own test, and refuses as the
// subject list would: the clerk is told which subjects, no list is left
// shown, Export and Print stay off and the subject list follows the marks.
void tst_averagelists::viewChecksEachTickedSubjectAgain()
{
    QFETCH(QString, form);
    QFETCH(QStringList, ticks);
    QFETCH(QStringList, change);
    QFETCH(QString, named);
    QFETCH(QStringList, offered);
    QVERIFY(openList(form));
    prepare({ "A", "B" }, ticks, "Detail ( With Student Name)");
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
    QCOMPARE(otherWorkstationWrites(*m_folder, change), QString());
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(),
        QStringList { "'Classwise Mark Entry' Is Not Made To The Subject-" + named
            + " For One Or More Student(s)" });
    QCOMPARE(gridRows("msgDetails"), 2);
    QCOMPARE(gridRows("msgSummary"), 2);
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.enabled("cmdPrint"));
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    QCOMPARE(items("Lstsubjects"), offered);
    if (offered.isEmpty())
        return;
    // A View of the subjects still offered makes the list.
    clearMessages();
    for (const QString &subject : offered)
        clickItem("Lstsubjects", subject);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
}

void tst_averagelists::selectAllAfterAHandTickKeepsThoseThatAgree_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("below the average") << "frmstudentslistbelow";
    QTest::newRow("above the average") << "frmstudentslistabove";
}

// Divisions A, B and C, B's Maths out of 90: B ticked by hand, then Select
// All. Select All names B and leaves it unticked; A and C, which agree,
// stay ticked and are compared with one still ticked, not with B.
void tst_averagelists::selectAllAfterAHandTickKeepsThoseThatAgree()
{
    QFETCH(QString, form);
    QCOMPARE(
        exec("UPDATE ClassDivisionMaster SET NoOfDivisions = 3 WHERE ClassCode = 1"), QString());
    QCOMPARE(exec("INSERT INTO ClassDivisionDetails VALUES (1, 'C', 3)"), QString());
    allot(1, 3, 1, 100, "Yes", 1);
    allot(1, 3, 2, 50, "Yes", 2);
    allot(1, 3, 3, 50, "No", 3);
    QCOMPARE(addStudent(5, "Hari", 1, 3), QString());
    for (int k = 1; k <= 3; ++k)
        QCOMPARE(addMark(5, 1, 3, k, 30), QString());
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumMark = 90, MaximumAllowed = 90 "
                  "WHERE SubjectCode = 1 AND DivisionCode = 2"),
        QString());

    QVERIFY(openList(form));
    choose("Term 1", "X");
    clickItem("Lstdivision", "B");
    QVERIFY(ticked("Lstdivision", "B"));
    clearMessages();
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts(),
        QStringList { "Subjects' Maximum Mark For B Division(s) Does Not Match With "
                      "The Selected Division(s)" });
    QVERIFY(ticked("Lstdivision", "A"));
    QVERIFY(!ticked("Lstdivision", "B"));
    QVERIFY(ticked("Lstdivision", "C"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clearMessages();
    for (const char *subject : { "Maths", "Science" })
        clickItem("Lstsubjects", subject);
    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
}

void tst_averagelists::ticksAfterSelectAllIsClearedCount_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("below the average") << "frmstudentslistbelow";
    QTest::newRow("above the average") << "frmstudentslistabove";
}

// Select All, a click on the subject list, Select All again: every division
// is unticked and the focus is put on the division list. The ticks made
// there next, while it keeps the focus, are taken: the subjects follow them.
void tst_averagelists::ticksAfterSelectAllIsClearedCount()
{
    QFETCH(QString, form);
    QVERIFY(openList(form));
    choose("Term 1", "X");
    clickBox("chkSelectAllDivision");
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    clickItem("Lstsubjects", "Maths");
    clearMessages();
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts(), QStringList { "Select Division(s)" });
    QVERIFY(!ticked("Lstdivision", "A") && !ticked("Lstdivision", "B"));
    QVERIFY(list("Lstdivision")->hasFocus());

    clickItem("Lstdivision", "A");
    QVERIFY(ticked("Lstdivision", "A"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clickItem("Lstdivision", "B");
    QVERIFY(ticked("Lstdivision", "B"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clearMessages();
    for (const char *subject : { "Maths", "Science" })
        clickItem("Lstsubjects", subject);
    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
}

void tst_averagelists::newClassStartsANewComparison_data()
{
    QTest::addColumn<QString>("way"); // how class Y comes to be chosen
    QTest::newRow("another class") << "class";
    QTest::newRow("another exam, then the class") << "exam";
}

// Class Y, whose B has Maths out of 90: after A of X was ticked, B of Y is
// the first tick of a new comparison and is taken, and A of Y, compared
// with it, is refused. Compared with the A of the choice before, it was
// the other way round.
void tst_averagelists::newClassStartsANewComparison()
{
    QFETCH(QString, way);
    QCOMPARE(addClass(2, "Y", 2, 2), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (2, 'Term 2', 2, 1)"), QString());
    for (int d = 1; d <= 2; ++d) {
        allot(2, d, 1, d == 2 ? 90 : 100, "Yes", 1);
        allot(2, d, 2, 50, "Yes", 2);
        QCOMPARE(addStudent(20 + d, QString("Student %1").arg(d), 2, d), QString());
    }
    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "X");
    clickItem("Lstdivision", "A");
    QVERIFY(ticked("Lstdivision", "A"));
    if (way == "exam")
        m_ui.pick("Cboexamname", "Term 2");
    m_ui.pick("cboClass", "Y");
    clearMessages();
    clickItem("Lstdivision", "B");
    QCOMPARE(texts(), QStringList());
    QVERIFY(ticked("Lstdivision", "B"));
    clickItem("Lstdivision", "A");
    QCOMPARE(texts(),
        QStringList { "Selected Division's 'Subjects Taken For Rank' Does Not Match "
                      "With Already Selected Division(s)" });
    QVERIFY(!ticked("Lstdivision", "A"));
    QVERIFY(ticked("Lstdivision", "B"));
}

void tst_averagelists::choosingTheClassAgainReadsAgain_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("below the average") << "frmstudentslistbelow";
    QTest::newRow("above the average") << "frmstudentslistabove";
}

// The class's divisions read while a table behind their markers is gone:
// the failure is told and nothing is listed, the class still chosen. Once
// the table is back, choosing the same class again from its list reads
// them again.
void tst_averagelists::choosingTheClassAgainReadsAgain()
{
    QFETCH(QString, form);
    QVERIFY(openList(form));
    m_ui.pick("Cboexamname", "Term 1");
    auto *box = m_ui.child<QComboBox>("cboClass");
    // One connection throughout: on a server, none opens on a school that
    // lacks a table.
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    QCOMPARE(other.run({ "ALTER TABLE ClassSubjectTeacher RENAME TO ClassSubjectTeacherGone" }),
        QString());
    QVERIFY(clickItemOfList(box, "X"));
    QCOMPARE(texts().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(items("Lstdivision"), QStringList());

    QCOMPARE(other.run({ "ALTER TABLE ClassSubjectTeacherGone RENAME TO ClassSubjectTeacher" }),
        QString());
    clearMessages();
    QVERIFY(clickItemOfList(box, "X"));
    QCOMPARE(texts(), QStringList());
    QCOMPARE(items("Lstdivision"), (QStringList { "  A", "  B" }));
    clickItem("Lstdivision", "A");
    QCOMPARE(items("Lstsubjects"), (QStringList { "  Maths", "  Science" }));
}

void tst_averagelists::subjectListFollowsMarksAndOption()
{
    // Deepa has no Science mark: Science is incomplete over A and B.
    QCOMPARE(exec("DELETE FROM MarkMaster WHERE StudentCode = 4 AND SubjectCode = 2"), QString());
    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "X");
    clickItem("Lstdivision", "A");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clickItem("Lstdivision", "B");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths" }));
    QCOMPARE(addMark(4, 1, 2, 2, 30), QString());
    clickItem("Lstdivision", "B");
    clickItem("Lstdivision", "B");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));

    // Drawing is not taken for rank: offered only while all subjects show.
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->setChecked(true);
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science", "  Drawing" }));

    clickBox("chkSelectAll");
    QVERIFY(ticked("Lstsubjects", "Maths") && ticked("Lstsubjects", "Drawing"));
    clickItem("Lstsubjects", "Science");
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAll")->isChecked());
    QVERIFY(ticked("Lstsubjects", "Maths") && ticked("Lstsubjects", "Drawing"));
    QVERIFY(!ticked("Lstsubjects", "Science"));

    m_ui.child<QRadioButton>("Optsubjectdisplayno")->setChecked(true);
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    QVERIFY(!ticked("Lstsubjects", "Maths"));

    // With no division ticked, "Display All" is refused twice and falls back.
    clickItem("Lstdivision", "A");
    clickItem("Lstdivision", "B");
    clearMessages();
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->setChecked(true);
    QCOMPARE(texts(), QStringList({ "Select Division(s)", "Select Division(s)" }));
    QVERIFY(m_ui.child<QRadioButton>("Optsubjectdisplayno")->isChecked());
}

void tst_averagelists::subjectListedTwiceIsOneColumn()
{
    // Division B gives Maths another serial number: Maths is offered twice.
    QCOMPARE(exec("UPDATE ClassSubjectTeacher SET SlNo = 5 WHERE DivisionCode = 2 "
                  "AND SubjectCode = 1"),
        QString());
    QVERIFY(openList("frmstudentslistabove"));
    choose("Term 1", "X");
    clickItem("Lstdivision", "A");
    clickItem("Lstdivision", "B");
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science", "  Maths" }));
    clickBox("chkSelectAll");
    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(
        gridRow("msgDetails", 0), QStringList({ "", "Student Name (Admission No)", "MAT", "SCI" }));
    QCOMPARE(gridRow("msgDetails", 1), QStringList({ "", "Anu(O1)", "80", "45" }));
}

// The name column takes the longest listed name, also one far below the
// rows in view.
void tst_averagelists::longNameOutOfViewFitsItsColumn()
{
    const QString longName = "Zacharias Venkataraghavan Subramaniam Pillai";
    for (int s = 5; s <= 40; ++s) {
        QCOMPARE(addStudent(s, s == 40 ? longName : QString("Student %1").arg(s), 1, 1), QString());
        QCOMPARE(addMark(s, 1, 1, 1, 10), QString());
        QCOMPARE(addMark(s, 1, 1, 2, 10), QString());
    }
    QVERIFY(openList("frmstudentslistbelow"));
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    settle();
    QCOMPARE(texts(), QStringList());
    auto *grid = m_ui.child<QTableWidget>("msgDetails");
    const int last = grid->rowCount() - 3;
    QCOMPARE(grid->item(last, 1)->text(), longName + "(O40)");
    QVERIFY(grid->rowViewportPosition(last) > grid->viewport()->height());
    const int needs = grid->fontMetrics().horizontalAdvance(longName + "(O40)");
    QVERIFY2(grid->columnWidth(1) > needs,
        qPrintable(QString("%1 for %2").arg(grid->columnWidth(1)).arg(needs)));
}

void tst_averagelists::relievedStudentsCountOnlyWithMarks_data()
{
    QTest::addColumn<bool>("relieved");
    QTest::addColumn<QStringList>("marked"); // Esha's subjects with a mark row of exam 1
    QTest::addColumn<QStringList>("offered");
    // clang-format off
    QTest::newRow("relieved, no marks")     << true  << QStringList{} << QStringList{"  Maths", "  Science"};
    QTest::newRow("relieved, Maths only")   << true  << QStringList{"Maths"} << QStringList{"  Maths"};
    QTest::newRow("relieved, every mark")   << true  << QStringList{"Maths", "Science"} << QStringList{"  Maths", "  Science"};
    QTest::newRow("not relieved, no marks") << false << QStringList{} << QStringList{};
    // clang-format on
}

// A student relieved before the exam never gets marks: his placement does
// not keep the subjects of his division from being complete, unless marks
// of the exam were entered for him there.
void tst_averagelists::relievedStudentsCountOnlyWithMarks()
{
    QFETCH(bool, relieved);
    QFETCH(QStringList, marked);
    QFETCH(QStringList, offered);
    QCOMPARE(addStudent(5, "Esha", 1, 1), QString());
    for (const QString &subject : marked)
        QCOMPARE(addMark(5, 1, 1, subject == "Maths" ? 1 : 2, 50), QString());
    if (relieved)
        QCOMPARE(exec("UPDATE StudentMaster SET TCNo = 'TC5', RelievingDate = '2024-07-01' "
                      "WHERE StudentCode = 5"),
            QString());
    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "X");
    clickItem("Lstdivision", "A");
    QCOMPARE(items("Lstsubjects"), offered);
}

void tst_averagelists::viewChecksSubjectsByTheSubjectListsRule_data()
{
    QTest::addColumn<QStringList>("change"); // to the school as set up
    const QString esha = "INSERT INTO StudentMaster (StudentCode, AdmissionNo, "
                         "OptionalAdmissionNo, AdmissionDate, AcademicYearCode, StudentName, Sex, "
                         "Address1, CityCode, DOB, BloodGroupCode, ManGenAutoGen) VALUES (5, 5, "
                         "'O5', '2024-06-01', 1, 'Esha', 'M', 'Street', 0, '2010-01-01', 0, 'A')";
    const QString inA = "INSERT INTO StudentClassDivision VALUES (5, 1, 1, 1, 'N', 1)";
    const QString relieved = "UPDATE StudentMaster SET TCNo = 'TC5', RelievingDate = '2024-07-01' "
                             "WHERE StudentCode = 5";
    const QString markOf5 = "INSERT INTO MarkMaster VALUES (1, 5, 1, 1, %1, %2, 50, 'P', 0, 1)";
    // clang-format off
    QTest::newRow("as set up") << QStringList{};
    QTest::newRow("a student placed in A without marks") << QStringList{ esha, inA };
    QTest::newRow("a relieved student in A without marks") << QStringList{ esha, inA, relieved };
    QTest::newRow("a relieved student in A with a Maths mark")
        << QStringList{ esha, inA, relieved, markOf5.arg(1).arg(1) };
    QTest::newRow("a relieved student in A with a Maths mark in B")
        << QStringList{ esha, inA, relieved, markOf5.arg(2).arg(1) };
    QTest::newRow("a mark row gone")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 2 AND SubjectCode = 1" };
    QTest::newRow("an absent mark")
        << QStringList{ "UPDATE MarkMaster SET LeaveOrPresent = 'A', Mark = 0 "
                        "WHERE StudentCode = 2 AND SubjectCode = 2" };
    QTest::newRow("a mark row in A of a student placed in B")
        << QStringList{ "INSERT INTO MarkMaster VALUES (1, 4, 1, 1, 1, 1, 50, 'P', 0, 1)" };
    QTest::newRow("Drawing allotted to B alone")
        << QStringList{ "DELETE FROM MarkMaster WHERE SubjectCode = 3 AND DivisionCode = 1",
                        "DELETE FROM ClassSubjectTeacher WHERE SubjectCode = 3 AND DivisionCode = 1" };
    QTest::newRow("no marks of Science")
        << QStringList{ "DELETE FROM MarkMaster WHERE SubjectCode = 2" };
    QTest::newRow("B emptied")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 4",
                        "DELETE FROM StudentClassDivision WHERE StudentCode = 4" };
    // clang-format on
}

// View checks each ticked subject of the rows it reads for the list, the
// subject list by its own statement: under every option and over one
// division or two, View takes exactly the subjects the list offers (none of
// a division without students or marks).
void tst_averagelists::viewChecksSubjectsByTheSubjectListsRule()
{
    QFETCH(QStringList, change);
    for (const QString &sql : change)
        QCOMPARE(exec(sql), QString());
    for (const SubjectDisplay display :
        { SubjectDisplay::TakenForRank, SubjectDisplay::TakenOrNot, SubjectDisplay::Every })
        for (const QList<int> &divisions :
            { QList<int> { 1 }, QList<int> { 2 }, QList<int> { 1, 2 } }) {
            Selection selection;
            selection.year = 1;
            selection.examCode = 1;
            selection.classCode = 1;
            selection.divisions = divisions;
            selection.subjects = { 1, 2, 3 };
            QList<SubjectItem> items;
            QString error;
            QVERIFY2(CompleteSubjects(selection, display, &items, &error), qPrintable(error));
            QSet<int> offered;
            for (const SubjectItem &item : std::as_const(items))
                offered.insert(item.code);
            QList<ClassAverageRow> averages;
            QList<StudentMarks> students;
            DivisionsChecked checked { classes::ClassAverageListNeeds(display), {} };
            QVERIFY2(ReadClassAverageList(selection, ListSide::Below, &averages, &students, &error,
                         nullptr, &checked),
                qPrintable(error));
            QSet<int> taken { 1, 2, 3 };
            for (int subject : std::as_const(checked.incompleteSubjects))
                taken.remove(subject);
            QCOMPARE(taken, offered);
        }
}

// Select All compares the divisions with the first one that has subjects
// allotted: a first division without any does not turn the others away.
void tst_averagelists::selectAllReferenceHasAnAllotment()
{
    QCOMPARE(addClass(2, "IX", 3, 2), QString());
    for (int d = 2; d <= 3; ++d) {
        allot(2, d, 1, 100, "Yes", 1);
        allot(2, d, 2, 50, "Yes", 2);
    }
    QCOMPARE(addStudent(11, "Esha", 2, 1), QString());
    QCOMPARE(addStudent(12, "Farah", 2, 2), QString());
    QCOMPARE(addStudent(13, "Gopi", 2, 3), QString());
    for (int s = 12; s <= 13; ++s) {
        QCOMPARE(addMark(s, 2, s - 10, 1, 50), QString());
        QCOMPARE(addMark(s, 2, s - 10, 2, 40), QString());
    }

    QVERIFY(openList("frmstudentslistbelow"));
    choose("Term 1", "IX");
    QCOMPARE(items("Lstdivision"), QStringList({ "$ A", "  B", "  C" }));
    clearMessages();
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts(),
        QStringList({ "'Classwise Subject-Teacher-Mark Entry' Is Not Made For The "
                      "Following Division(s) $ A",
            "Subjects' Maximum Mark For A Division(s) Does Not Match With "
            "The Selected Division(s)" }));
    QVERIFY(!ticked("Lstdivision", "A"));
    QVERIFY(ticked("Lstdivision", "B"));
    QVERIFY(ticked("Lstdivision", "C"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
}

void tst_averagelists::selectAllComparesWithTheFirstItTicks_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("below the average") << "frmstudentslistbelow";
    QTest::newRow("above the average") << "frmstudentslistabove";
}

// Class IX: A, first in the list, has its subjects allotted, Maths out of
// 90, but no student yet; B and C have theirs out of 100 and agree. Select
// All leaves A out, naming it, and compares the others with B, the first it
// ticks: B and C stay ticked, and A is named as differing from them.
void tst_averagelists::selectAllComparesWithTheFirstItTicks()
{
    QFETCH(QString, form);
    QCOMPARE(addClass(2, "IX", 3, 2), QString());
    for (int d = 1; d <= 3; ++d) {
        allot(2, d, 1, d == 1 ? 90 : 100, "Yes", 1);
        allot(2, d, 2, 50, "Yes", 2);
    }
    for (int s = 12; s <= 13; ++s) {
        QCOMPARE(addStudent(s, QString("Student %1").arg(s), 2, s - 10), QString());
        QCOMPARE(addMark(s, 2, s - 10, 1, 50), QString());
        QCOMPARE(addMark(s, 2, s - 10, 2, 40), QString());
    }

    QVERIFY(openList(form));
    choose("Term 1", "IX");
    QCOMPARE(items("Lstdivision"), QStringList({ ". A", "  B", "  C" }));
    clearMessages();
    clickBox("chkSelectAllDivision");
    QCOMPARE(texts(),
        QStringList({ "Student Admission Entry Is Not Made For The Following Division(s) . A",
            "Subjects' Maximum Mark For A Division(s) Does Not Match With "
            "The Selected Division(s)" }));
    QVERIFY(!ticked("Lstdivision", "A"));
    QVERIFY(ticked("Lstdivision", "B"));
    QVERIFY(ticked("Lstdivision", "C"));
    QCOMPARE(items("Lstsubjects"), QStringList({ "  Maths", "  Science" }));
    clearMessages();
    for (const char *subject : { "Maths", "Science" })
        clickItem("Lstsubjects", subject);
    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
}

void tst_averagelists::criteriaChangeResetsResults()
{
    QVERIFY(openList("frmstudentslistabove"));
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    const auto viewAgain = [this] {
        m_ui.click("cmdView");
        QVERIFY(m_ui.enabled("cmdExport"));
        QCOMPARE(gridRows("msgDetails"), 4);
    };
    const auto isReset = [this] {
        QVERIFY(!m_ui.enabled("cmdExport"));
        QCOMPARE(gridRows("msgDetails"), 2);
        QCOMPARE(gridRows("msgSummary"), 2);
        QVERIFY(!m_ui.enabled("cmdPrint")); // nothing left to print
    };
    viewAgain();
    m_ui.pick("cboReportType", "Summary ( No.Of Sudents)");
    isReset();
    QVERIFY(ticked("Lstsubjects", "Maths"));
    viewAgain();
    clickItem("Lstsubjects", "Science");
    isReset();
    viewAgain();
    m_ui.child<QRadioButton>("optAnyOne")->setChecked(true);
    isReset();
    viewAgain();
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    isReset();
    m_ui.type("Txtgivenvalue", "50");
    viewAgain();
    m_ui.type("Txtgivenvalue", "70");
    isReset();
    m_ui.child<QRadioButton>("optClassAverage")->setChecked(true);
    QVERIFY(m_ui.child<QLineEdit>("Txtgivenvalue")->text().isEmpty());
    QVERIFY(!m_ui.enabled("Txtgivenvalue"));
    viewAgain();
    clickItem("Lstdivision", "B");
    isReset();

    // Another exam: class back to blank, divisions and subjects gone.
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (2, 'Term 2', 2, 1)"), QString());
    screenkit::UnloadAllForms();
    QVERIFY(openList("frmstudentslistabove"));
    choose("Term 1", "X");
    clickItem("Lstdivision", "A");
    clearMessages();
    m_ui.pick("Cboexamname", "Term 2");
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QString(" "));
    QCOMPARE(items("Lstdivision"), QStringList());
    QCOMPARE(items("Lstsubjects"), QStringList());
}

// Another workstation on the same database, or an older copy of the
// program, may have left a table named TempClassAverage in the shared file:
// a View neither reads nor replaces it, and leaves nothing there itself.
void tst_averagelists::workingTableStaysWithThisCopy()
{
    QCOMPARE(exec("CREATE TABLE TempClassAverage (StudentCode INTEGER, StudentName "
                  "VARCHAR(100), S1 DOUBLE PRECISION)"),
        QString());
    QCOMPARE(exec("INSERT INTO TempClassAverage VALUES (99, 'Other(O99)', 12)"), QString());
    QVERIFY(openList("frmstudentslistbelow"));
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRow("msgDetails", 1), QStringList({ "", "Bala(O2)", "40" }));
    QCOMPARE(count("SELECT count(*) FROM TempClassAverage WHERE StudentCode = 99"), 1);
    QCOMPARE(count("SELECT count(*) FROM TempClassAverage"), 1);

    QCOMPARE(exec("DROP TABLE TempClassAverage"), QString());
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(sharedObjects("TempClassAverage"), 0);
    QCOMPARE(gridRow("msgDetails", 1), QStringList({ "", "Bala(O2)", "40" }));
}

void tst_averagelists::failedBuildIsReported()
{
    QVERIFY(openList("frmstudentslistabove"));
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QVERIFY(m_ui.enabled("cmdExport"));

    // The marks cannot be read: the engine's refusal is told and the
    // results are cleared.
    QCOMPARE(exec("ALTER TABLE MarkMaster RENAME TO MarkMasterAway"), QString());
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    // The server names the table as it folds it, in small letters.
    QVERIFY2(lastText().contains("MarkMaster", Qt::CaseInsensitive), qPrintable(lastText()));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.enabled("cmdPrint"));
    QCOMPARE(gridRows("msgDetails"), 2);
}

void tst_averagelists::cancelRestoresStartState()
{
    QVERIFY(openList("frmstudentslistabove"));
    prepare({ "A", "B" }, {}, "Summary ( No.Of Sudents)");
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->setChecked(true);
    clickItem("Lstsubjects", "Drawing");
    m_ui.child<QRadioButton>("optAnyOne")->setChecked(true);
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    m_ui.type("Txtgivenvalue", "20");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRow("msgSummary", 1).mid(0, 2), QStringList({ "DRA", "4" }));
    QVERIFY(m_ui.enabled("cmdPrint"));
    clearMessages();

    m_ui.click("cmdCancel");
    QCOMPARE(texts(), QStringList());
    auto *exam = m_ui.child<QComboBox>("Cboexamname");
    QCOMPARE(exam->currentText(), QString(" "));
    QVERIFY(exam->hasFocus());
    QVERIFY(!m_ui.enabled("cboClass"));
    QCOMPARE(items("Lstdivision"), QStringList());
    QCOMPARE(items("Lstsubjects"), QStringList());
    QCOMPARE(m_ui.child<QComboBox>("cboReportType")->currentText(), QString(" "));
    for (const char *option : { "Optsubjectdisplayno", "optAll", "optClassAverage" })
        QVERIFY(m_ui.child<QRadioButton>(option)->isChecked());
    QVERIFY(m_ui.child<QLineEdit>("Txtgivenvalue")->text().isEmpty());
    QVERIFY(!m_ui.enabled("Txtgivenvalue"));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.enabled("cmdPrint"));
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(!m_ui.child<QGroupBox>("Frame6")->isVisible());

    // Before an exam is chosen, "Display All" asks for it once and falls back.
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->setChecked(true);
    QCOMPARE(texts(), QStringList { "Select Exam" });
    QVERIFY(m_ui.child<QRadioButton>("Optsubjectdisplayno")->isChecked());
    clearMessages();
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(gridRow("msgDetails", 1).mid(1, 2), QStringList({ "Anu(O1)", "80" }));
}

void tst_averagelists::exportTitlesAndRights()
{
    QVERIFY(openList("frmstudentslistbelow"));
    prepare({ "A", "B" }, { "Maths", "Science" }, "Detail ( With Student Name)");
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    m_ui.type("Txtgivenvalue", "40");
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    QCOMPARE(m_writer.workbooks.size(), 1);
    platform::SheetModel sheet = m_writer.workbooks.last().sheets.first();
    QCOMPARE(sheet.text(5, 1), QString("List Of Students Average Below 40"));
    QCOMPARE(sheet.text(6, 1), QString("Exam Name :Term 1 Class :X Division :  A,  B"));
    QCOMPARE(sheet.text(7, 1), QString("Student Name (Admission No)"));
    QCOMPARE(sheet.text(8, 1), QString("Bala(O2)"));
    QCOMPARE(sheet.text(8, 2), QString());
    QCOMPARE(sheet.text(8, 3), QString("20"));
    QCOMPARE(sheet.text(10, 1), QString("Deepa(O4)"));
    QCOMPARE(m_opened.size(), 1);

    // The summary without its hidden code column.
    m_ui.pick("cboReportType", "Summary ( No.Of Sudents)");
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    sheet = m_writer.workbooks.last().sheets.first();
    QCOMPARE(sheet.text(7, 1), QString("Subject"));
    QCOMPARE(sheet.text(8, 1), QString("MAT"));
    QCOMPARE(sheet.text(8, 2), QString("1"));
    QCOMPARE(sheet.text(8, 3), QString());
    QCOMPARE(sheet.text(9, 2), QString("3"));

    // The above list keeps its own title and division label.
    screenkit::UnloadAllForms();
    QVERIFY(openList("frmstudentslistabove"));
    prepare({ "A" }, { "Maths" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    sheet = m_writer.workbooks.last().sheets.first();
    QCOMPARE(sheet.text(5, 1), QString("List Of Students Above Class Average"));
    QCOMPARE(sheet.text(6, 1), QString("Exam Name :Term 1 Class :X Division :   A"));

    // Without the right "P" nothing is exported.
    m_folder->addLogin(2, "Clerk", "CLERK", { { "frmstudentslistabove", "D" } });
    clearMessages();
    m_ui.click("cmdExport");
    QCOMPARE(texts(), QStringList { "You Have No Privilege To Export This Report" });
    QCOMPARE(m_writer.workbooks.size(), 3);
}

void tst_averagelists::printWritesTextReports()
{
    QCOMPARE(exec("INSERT INTO CityMaster (CityCode, StateCode, CityName, UserCode) "
                  "VALUES (1, 0, 'Kochi', 0)"),
        QString());
    QCOMPARE(exec("INSERT INTO SchoolMaster VALUES ('Velmora School', 'Main Road', 'Ward 4', 1, "
                  "'682001', 'JUN', 0)"),
        QString());
    QVERIFY(openList("frmstudentslistabove"));
    prepare({ "A", "B" }, { "Maths", "Science" }, "Summary ( No.Of Sudents)");
    m_ui.click("cmdView");
    m_ui.click("cmdPrint");
    QCOMPARE(m_opened, QStringList { m_folder->path("Summary.txt") });
    const QString rule = QString(28, '-');
    QCOMPARE(readFile("Summary.txt"),
        QString(6, ' ') + "Velmora School\r\n" + QString(5, ' ') + "Main Road,Ward 4\r\n"
            + QString(7, ' ') + "Kochi-682001\r\n"
            + "Summary of List of Students Above Class Average/Given value\r\n" + rule
            + "\r\n|Subject   |No. Of Students|\r\n" + rule + "\r\n|MAT       |       1       |\r\n"
            + rule + "\r\n|SCI       |       1       |\r\n" + rule + "\r\n");

    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    m_ui.click("cmdView");
    m_ui.click("cmdPrint");
    const QStringList lines = readFile("Details.txt").split("\r\n");
    QCOMPARE(lines.mid(5, 6),
        QStringList(
            { "|Student Name (A| MAT | SCI |", QString(29, '-'), "|Anu(O1)        |  80 |  45 |",
                QString(29, '-'), "|               |  60 |  30 |", QString(29, '-') }));
    QCOMPARE(m_opened.size(), 2);

    // A change of report type clears the result and Print with it; without
    // the right nothing is written.
    m_ui.pick("cboReportType", " ");
    QVERIFY(!m_ui.enabled("cmdPrint"));
    QCOMPARE(m_opened.size(), 2);
    m_folder->addLogin(2, "Clerk", "CLERK", { { "frmstudentslistabove", "D" } });
    QFile::remove(m_folder->path("Details.txt"));
    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    m_ui.click("cmdView");
    clearMessages();
    m_ui.click("cmdPrint");
    QCOMPARE(texts(), QStringList { "You Have No Privilege To Export This Report" });
    QVERIFY(!QFile::exists(m_folder->path("Details.txt")));
}

void tst_averagelists::printedNamesCutBetweenWholeCharacters_data()
{
    // The stored name of the one listed student, the name field of 15
    // characters as Details.txt prints it (the admission number follows the
    // name).
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field");
    const QString a14(14, QLatin1Char('a'));
    const QString twoUnits = QString::fromUcs4(U"\U00020BB7");
    const QString malayalam = QString::fromUtf8("ശ്രീനിവാസ രാമാനുജൻ");
    // clang-format off
    // 14 characters in 22 UTF-16 units: the vowel sign of "നു" is the 16th unit.
    QTest::newRow("vowel sign kept") << malayalam << malayalam + "(O1) ";
    QTest::newRow("two units at the cut") << a14 + twoUnits + "b" << a14 + twoUnits;
    QTest::newRow("accent at the cut") << a14 + "e\u0301z" << a14 + "e\u0301";
    // clang-format on
}

void tst_averagelists::printedNamesCutBetweenWholeCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QCOMPARE(exec("UPDATE StudentMaster SET StudentName = :n WHERE StudentCode = 1",
                 vals({ { "n", name } })),
        QString());
    QVERIFY(openList("frmstudentslistabove"));
    prepare({ "A", "B" }, { "Maths", "Science" }, "Detail ( With Student Name)");
    m_ui.click("cmdView");
    m_ui.click("cmdPrint");
    QCOMPARE(texts(), QStringList());
    const QStringList lines = readFile("Details.txt").split("\r\n");
    const qsizetype heading = lines.indexOf("|Student Name (A| MAT | SCI |");
    QVERIFY(heading > 0);
    QCOMPARE(lines.value(heading + 2), "|" + field + "|  80 |  45 |");
}

void tst_averagelists::keysAndExit()
{
    QWidget *screen = openList("frmstudentslistabove");
    QVERIFY(screen);
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    m_ui.type("Txtgivenvalue", "4a.5x9");
    QCOMPARE(m_ui.child<QLineEdit>("Txtgivenvalue")->text(), QString("4.5"));

    QTest::keyClick(m_ui.child<QWidget>("Cboexamname"), Qt::Key_F1);
    QCOMPARE(common::glngHelpTopic, 28L);

    // Enter moves on; from the subjects' Select All the above list moves twice.
    auto *selectAll = m_ui.child<QCheckBox>("chkSelectAll");
    selectAll->setFocus();
    QTest::keyClick(selectAll, Qt::Key_Return);
    QVERIFY(!selectAll->hasFocus());
    QVERIFY(!m_ui.child<QWidget>("cboReportType")->hasFocus());
    QVERIFY(!selectAll->isChecked());

    // The frame cannot close the screen; with the exit question on, No keeps it.
    screen->close();
    QVERIFY(screenkit::LoadedForm("frmstudentslistabove"));
    common::gblnConfirmExit = true;
    answer(platform::MsgAnswer::No);
    QTest::keyClick(m_ui.child<QWidget>("Cboexamname"), Qt::Key_Escape);
    settle();
    QCOMPARE(m_folder->messages.shown().last().title,
        QString("Students Above Class Avg. / Given Value Report"));
    QVERIFY(screenkit::LoadedForm("frmstudentslistabove"));
    QCOMPARE(m_ui.child<QLineEdit>("Txtgivenvalue")->text(), QString("4.5"));
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm("frmstudentslistabove"));

    QVERIFY(openList("frmstudentslistbelow"));
    selectAll = m_ui.child<QCheckBox>("chkSelectAll");
    selectAll->setFocus();
    QTest::keyClick(selectAll, Qt::Key_Return);
    QVERIFY(m_ui.child<QWidget>("cboReportType")->hasFocus());
    QTest::keyClick(selectAll, Qt::Key_F1);
    QCOMPARE(common::glngHelpTopic, 27L);
}

void tst_averagelists::typeAheadChoosesExamAndClass_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("above") << "frmstudentslistabove";
    QTest::newRow("below") << "frmstudentslistbelow";
}

// The lists take letters as on every other screen: the first letters of an
// exam or a class choose it, while the given value still takes a number
// alone.
void tst_averagelists::typeAheadChoosesExamAndClass()
{
    QFETCH(QString, form);
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (2, 'Annual', 2, 1)"), QString());
    QCOMPARE(addClass(2, "IX", 1, 2), QString());
    QVERIFY(openList(form));
    auto *exam = m_ui.child<QComboBox>("Cboexamname");
    exam->setFocus();
    QTest::keyClicks(exam, "An");
    settle();
    QCOMPARE(exam->currentText(), QString("Annual"));
    QTest::keyClick(exam, Qt::Key_Return);
    settle();
    auto *classes = m_ui.child<QComboBox>("cboClass");
    QVERIFY(classes->hasFocus());
    QTest::keyClicks(classes, "I");
    settle();
    QCOMPARE(classes->currentText(), QString("IX"));
    QCOMPARE(items("Lstdivision"), QStringList({ ". A" })); // no student admitted

    // Letters in the report type's list too; nothing was told meanwhile.
    auto *type = m_ui.child<QComboBox>("cboReportType");
    type->setFocus();
    QTest::keyClicks(type, "S");
    settle();
    QCOMPARE(type->currentText(), QString("Summary ( No.Of Sudents)"));
    QCOMPARE(texts(), QStringList());

    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    auto *given = m_ui.child<QLineEdit>("Txtgivenvalue");
    given->setFocus();
    QTest::keyClicks(given, "4a.5x");
    QCOMPARE(given->text(), QString("4.5"));
}

void tst_averagelists::screensFitSmallMainWindow()
{
    // Both screens, with a detail result shown, stand whole in the MDI area
    // of a 1024 x 768 main window: nothing to scroll to.
    screenkit::UnloadAllForms();
    TestMainWindow host({ 1024, 768 }, true);
    host.area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    host.area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    host.window.menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { padding: 2px; } QMenuBar::item { padding: 5px 2px; }"));
    screenkit::SetMainWindowHost(&host);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    for (const char *form : { "frmstudentslistbelow", "frmstudentslistabove" }) {
        QVERIFY(open(form));
        settle();
        auto *frame = qobject_cast<QMdiSubWindow *>(m_screen->parentWidget());
        QVERIFY(frame);
        const QRect inside = host.area->viewport()->rect();
        QVERIFY2(inside.contains(frame->geometry()),
            qPrintable(QStringLiteral("%1: frame %2 x %3 in an area of %4 x %5")
                           .arg(form)
                           .arg(frame->width())
                           .arg(frame->height())
                           .arg(inside.width())
                           .arg(inside.height())));
        QVERIFY(!host.area->verticalScrollBar()->isVisible());
        QVERIFY(!host.area->horizontalScrollBar()->isVisible());
        // Every part of the screen keeps a usable size.
        for (const char *name :
            { "Lstdivision", "Lstsubjects", "msgDetails", "cmdView", "Label2", "cmdExit" }) {
            auto *widget = m_ui.child<QWidget>(name);
            QVERIFY2(widget->isVisible() && widget->height() >= widget->minimumSizeHint().height(),
                name);
        }
        QVERIFY(m_ui.child<QWidget>("Label2")->height()
            >= m_ui.child<QWidget>("Label2")->sizeHint().height());
        screenkit::UnloadAllForms();
    }
    screenkit::SetMainWindowHost(nullptr);
}

QTEST_MAIN(tst_averagelists)
#include "tst_averagelists.moc"
