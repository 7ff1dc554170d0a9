// Students of one name come in one order in every list of students: by the
// name order, then by the student's code, whatever order the rows were
// stored in, alike on both engines.

#include "classes/ClassTestHelpers.h"

#include "analysis/AnalysisForms.h"
#include "averagelists/AverageForms.h"
#include "marks/MarkForms.h"
#include "ranklist/RankForms.h"
#include "reports/ReportForms.h"
#include "students/AdmissionForms.h"
#include "students/StudentForms.h"
#include "support/Keyboard.h"

#include <QCheckBox>
#include <QListWidget>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>

class tst_identicalnames : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void oneOrderInEveryList_data();
    void oneOrderInEveryList();

private:
    // The students of the list, by their codes in the order shown.
    QList<int> listed(const QString &screen);
    // The codes of the students whose admission numbers (as shown) are given.
    QList<int> codesOf(const QString &column, const QStringList &numbers) const;
    // Ticks one item of a list widget and settles the screen so it reacts to the tick.
    void tick(const QString &listName, const QString &text);
};

// Registration is tested by one form name only, so all seven form sets are registered together the
// first time. The folder is started afresh for every test, and the class is built again in it.
void tst_identicalnames::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered(QStringLiteral("frmrptClassList"))) {
        reports::RegisterReportForms();
        averagelists::RegisterAverageForms();
        ranklist::RegisterRankForms();
        students::RegisterStudentForms();
        students::RegisterAdmissionForms();
        analysis::RegisterAnalysisForms();
        marks::RegisterMarkForms();
    }
    // Class X, division A, one subject of one exam, its grade bands.
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 1)"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 0, 100, 100, "Yes", 1), QString());
    // Two grade bands for division 1 of exam 1, P and F. Every mark below, from 40 to 90, falls
    // into the P band.
    QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 1, 1, 35, 35, 'P', 1, NULL), "
                  "(1, 1, 1, 1, 0, 0, 'F', 2, NULL)"),
        QString());
    // Stored in an order that is neither the codes' nor the admission
    // numbers': three of them named Anu, the earliest code with the latest
    // numbers.
    const struct
    {
        int code;
        const char *name;
        int admission;
        double mark;
    } students[] = { { 5, "Anu", 10, 40 }, { 2, "Anu", 20, 50 }, { 6, "Anu  K", 30, 60 },
        { 1, "Anu", 40, 70 }, { 4, "Anu K", 50, 80 }, { 3, "ANU", 60, 90 } };
    // Rows are stored in the order 5, 2, 6, 1, 4, 3, and admission numbers rise in that same
    // order. A list sorted by admission number would show 5, 2, 6, 1, 4, 3, which never matches
    // the expected 3, 1, 2, 5, 6, 4.
    for (const auto &s : students) {
        // The optional admission number is "O" followed by the admission number, so code 5 gets
        // O10. codesOf maps these shown numbers back to codes.
        QCOMPARE(exec("INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                      "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, "
                      "DOB, BloodGroupCode, ManGenAutoGen) VALUES (:s, :a, :o, '2024-06-01', 1, "
                      ":n, 'M', 'Street', 0, '2010-01-01', 0, 'A')",
                     vals({ { "s", s.code }, { "a", s.admission },
                         { "o", QString("O%1").arg(s.admission) }, { "n", s.name } })),
            QString());
        QCOMPARE(exec("INSERT INTO StudentClassDivision VALUES (:s, 1, 1, 1, 'Y', 1)",
                     vals({ { "s", s.code } })),
            QString());
        QCOMPARE(addMark(s.code, 1, 1, 1, s.mark), QString());
    }
}

void tst_identicalnames::cleanup()
{
    // Every screen that listed opened is unloaded before the folder it reads from is finished.
    screenkit::UnloadAllForms();
    finishFolder();
}

// Each row's key picks a branch in listed; "analysis" matches none of the earlier tests, so it
// falls through to the yearly averages screen at the end.
void tst_identicalnames::oneOrderInEveryList_data()
{
    QTest::addColumn<QString>("screen");
    QTest::newRow("class list") << "class list";
    QTest::newRow("rank cards' students") << "rank card students";
    QTest::newRow("rank cards") << "rank cards";
    QTest::newRow("Student List") << "student list";
    QTest::newRow("rank list") << "rank list";
    QTest::newRow("below-average list") << "below";
    QTest::newRow("above-average list") << "above";
    QTest::newRow("yearly averages' students") << "analysis";
    QTest::newRow("register search") << "register search";
    QTest::newRow("admission search") << "admission search";
    QTest::newRow("mark entry's students") << "mark entry students";
    QTest::newRow("mark entry's grid") << "mark entry grid";
}

// Worked order: ANU is code 3; the three named Anu are codes 1, 2 and 5 in code order; "Anu  K",
// with two spaces, is code 6 and comes before "Anu K", code 4. The empty texts() check means no
// screen showed a message along the way.
void tst_identicalnames::oneOrderInEveryList()
{
    QFETCH(QString, screen);
    // "ANU" before "Anu" (the name order's capitals first between names that
    // fold alike), the three named Anu by their codes, then "Anu  K" and
    // "Anu K": never by the admission number.
    QCOMPARE(listed(screen), (QList<int> { 3, 1, 2, 5, 6, 4 }));
    QCOMPARE(texts(), QStringList());
}

// Opens the screen, picks Term 1, class X and division A as that screen asks, then turns the rows
// it shows into student codes. Screens that show admission numbers go through codesOf; the others
// hold the code in item data or in a StudentCode column.
QList<int> tst_identicalnames::listed(const QString &screen)
{
    if (screen == "class list" || screen == "student list") {
        // The class list shows the optional admission number, the Student
        // List the admission number.
        const bool classList = screen == "class list";
        open(classList ? "frmrptClassList" : "frmStudentList");
        m_ui.pick("cboClass", "X");
        tick("Lstdivision", "A");
        m_ui.click("cmdView");
        // Column 0 of msgDetails holds the number the screen shows for each student.
        return codesOf(classList ? "OptionalAdmissionNo" : "AdmissionNo", column("msgDetails", 0));
    }
    if (screen == "rank card students" || screen == "rank cards") {
        open("frmRankCardPrinting");
        tick("Lstexamnames", "Term 1");
        m_ui.pick("cboClass", "X");
        m_ui.pick("cboDivision", "A");
        if (screen == "rank cards") {
            m_ui.child<QCheckBox>("chkSelectStudents")->setChecked(true);
            settle();
            m_ui.click("cmdView");
            // The first row, hidden, keys the subject columns.
            return codesOf("OptionalAdmissionNo", column("msgDetails", 2).mid(1));
        }
        // The students list keeps each student's code in the item's UserRole data.
        QList<int> codes;
        auto *students = m_ui.child<QListWidget>("LstStudents");
        for (int i = 0; i < students->count(); ++i)
            codes << students->item(i)->data(Qt::UserRole).toInt();
        return codes;
    }
    if (screen == "rank list") {
        open("frmRankCalculation");
        m_ui.pick("Cboexamname", "Term 1");
        m_ui.pick("cboClass", "X");
        tick("Lstdivision", "A");
        m_ui.click("cmdUpdate");
        // Alphabetical order is chosen only after the list is computed, and settle lets the grid
        // redraw before it is read.
        m_ui.child<QRadioButton>("optAlphabeticalOrder")->click();
        settle();
        // Under the heading row; the Average row closes the list.
        return codesOf("OptionalAdmissionNo", column("msgDisplayDetails", 1).mid(1));
    }
    if (screen == "below" || screen == "above") {
        open(screen == "below" ? "frmstudentslistbelow" : "frmstudentslistabove");
        m_ui.pick("Cboexamname", "Term 1");
        m_ui.pick("cboClass", "X");
        tick("Lstdivision", "A");
        tick("Lstsubjects", "Maths");
        m_ui.pick("cboReportType", "Detail ( With Student Name)");
        // A value every mark is below, or above: every student is listed.
        m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
        // Marks run from 40 to 90, so 100 lists every student as below and 1 lists every student
        // as above.
        m_ui.type("Txtgivenvalue", screen == "below" ? "100" : "1");
        m_ui.click("cmdView");
        QStringList numbers;
        // Only cells ending in ')' carry a number, taken from the last parentheses: a cell ending
        // "(O10)" gives O10.
        for (const QString &shown : column("msgDetails", 1))
            if (shown.endsWith(')'))
                numbers << shown.section('(', -1).chopped(1);
        return codesOf("OptionalAdmissionNo", numbers);
    }
    if (screen.startsWith("mark entry")) {
        open("frmexammarkentry");
        m_ui.click("cmdNew");
        m_ui.pick("dbcExam", "Term 1");
        m_ui.pick("cboClass", "X");
        m_ui.pick("cboDivision", "A");
        QList<int> codes;
        if (screen == "mark entry students") {
            // Choosing Optstudent fills dbcStudent. Items whose data is not above zero are
            // skipped.
            m_ui.child<QRadioButton>("Optstudent")->click();
            settle();
            auto *students = m_ui.child<QComboBox>("dbcStudent");
            for (int i = 0; i < students->count(); ++i)
                if (students->itemData(i).toInt() > 0)
                    codes << students->itemData(i).toInt();
            return codes;
        }
        // The marks stored: the screen asks before it shows them.
        answer(platform::MsgAnswer::Yes);
        m_ui.pick("dbcSubject", "Maths");
        // Tabbing out of the subject makes the grid load; the Yes answered above meets its
        // question. clearMessages then drops that question, so the test's texts() check sees only
        // later messages.
        m_ui.child<QWidget>("dbcSubject")->setFocus(Qt::TabFocusReason);
        settle();
        keyboard::press(m_screen, Qt::Key_Tab);
        settle();
        clearMessages();
        auto *grid = m_ui.child<QTableWidget>("msgDetails");
        // Reads the column headed "Studentcode", skipping missing or empty cells.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->horizontalHeaderItem(c)->text() == "Studentcode")
                for (int r = 0; r < grid->rowCount(); ++r)
                    if (grid->item(r, c) && !grid->item(r, c)->text().isEmpty())
                        codes << grid->item(r, c)->text().toInt();
        return codes;
    }
    if (screen.endsWith("search")) {
        const bool studentRegister = screen == "register search";
        open(studentRegister ? "frmMasStudentMasterSearch" : "frmMasStudentAdmissionSearch");
        auto *name
            = m_ui.child<QLineEdit>(studentRegister ? "txtstudentName" : "txtSearchStudentName");
        name->setFocus();
        // The name is typed in lowercase; the expected list holds all six students, ANU and both
        // Anu K names included.
        keyboard::type(name, "anu");
        m_ui.click("cmdSearch");
        const QAbstractItemModel *found = m_ui.child<QTableView>("dgdDetails")->model();
        QList<int> codes;
        // The StudentCode header is matched without regard to case.
        for (int c = 0; c < found->columnCount(); ++c)
            if (found->headerData(c, Qt::Horizontal)
                    .toString()
                    .compare("StudentCode", Qt::CaseInsensitive)
                == 0)
                for (int r = 0; r < found->rowCount(); ++r)
                    codes << found->index(r, c).data().toInt();
        return codes;
    }
    // The remaining key, "analysis". The loop starts at item 1, so the combo's first item is never
    // counted.
    open("frmstudentyearlyexamavg");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    QList<int> codes;
    auto *students = m_ui.child<QComboBox>("cbostudent");
    for (int i = 1; i < students->count(); ++i)
        codes << students->itemData(i).toInt();
    return codes;
}

// Runs one query per shown number after trimming it, and skips blank entries. CAST to TEXT lets a
// stored admission number of 20 match the shown text "20". A number with no student gives -1, so a
// wrong entry shows up as a mismatch in the compare instead of silently shortening the list.
QList<int> tst_identicalnames::codesOf(const QString &column, const QStringList &numbers) const
{
    QList<int> codes;
    for (const QString &number : numbers) {
        if (number.trimmed().isEmpty())
            continue;
        const QVariant code = m_folder->scalar(
            "SELECT StudentCode FROM StudentMaster WHERE CAST(" + column + " AS TEXT) = :n",
            vals({ { "n", number.trimmed() } }));
        codes << (code.isValid() ? code.toInt() : -1);
    }
    return codes;
}

// Checks only the first item whose trimmed text ends with the given text, so text placed before
// the name does not stop a match. If no item matches, qFatal stops the whole run instead of
// failing just this test.
void tst_identicalnames::tick(const QString &listName, const QString &text)
{
    auto *list = m_ui.child<QListWidget>(listName);
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().trimmed().endsWith(text)) {
            list->item(i)->setCheckState(Qt::Checked);
            settle();
            return;
        }
    }
    qFatal("no item %s in %s", qPrintable(text), qPrintable(listName));
}

QTEST_MAIN(tst_identicalnames)
#include "tst_identicalnames.moc"
