// The rank cards, the class list and the classwise subject-teacher-marks
// report: their screens, what they show and the workbooks they export.

#include "classes/ClassTestHelpers.h"

#include "platform/WorkbookWriter.h"
#include "reports/RankCardQueries.h"
#include "reports/ReportForms.h"
#include "reports/frmrptClasssubjectteacher.h"
#include "screenkit/ExcelExport.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using platform::CellRange;
using platform::SheetModel;

namespace {

// Keeps the workbook an export hands to the writer, and writes the real
// file too, so every look a report asks for reaches the .xlsx writer.
class RecordingWriter final : public platform::WorkbookWriter
{
public:
    // Records each workbook and then hands it to the real .xlsx writer, returning that writer's
    // result and error. An export that cannot be written therefore still fails as it would outside
    // the tests.
    bool write(const platform::Workbook &workbook, const QString &path, QString *error) override
    {
        workbooks << workbook;
        return platform::XlsxWorkbookWriter().write(workbook, path, error);
    }
    QList<platform::Workbook> workbooks;
};

} // namespace

class tst_reports : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Rank cards
    void rankCard_opensEmpty();
    void rankCard_examTickResetsTheChoice();
    void rankCard_selectAllBoxes();
    void rankCard_studentMarkers();
    void rankCard_viewRefusals_data();
    void rankCard_viewRefusals();
    void rankCard_builderRows();
    void rankCard_viewBuildsTheGrid();
    void rankCard_unreadableResultsOfferNoExport();
    void rankCard_subjectsNotTakenForRank();
    void rankCard_markFormat_data();
    void rankCard_markFormat();
    void rankCard_export();
    void rankCard_exportNeedsTheRight();
    void rankCard_cancelAndExit();

    // Class list
    void classList_divisionChoice();
    void classList_view_data();
    void classList_view();
    void classList_nameOrderOfEveryList();
    void classList_refusals();
    void classList_unreadableListOffersNoExport();
    void classList_exportAndCancel();

    // Classwise subject-teacher-marks report
    void classwise_choices();
    void classwise_view_data();
    void classwise_view();
    void classwise_export();
    void classwise_sheetRules();
    void classwise_cancelAndExit();

private:
    // The student row is written first, then the placement in StudentClassDivision, which is
    // skipped if the first insert failed. Either way the first error is returned. AdmissionNo is
    // 1000 + code, so code 5 gets 1005, and this drives admission order. The shown admission text
    // is the given one, or "ADM<code>" when none is given.
    QString addStudent(int code, const QString &name, int classCode, int division, int year = 1,
        const QString &admission = QString())
    {
        QString error
            = exec("INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                   "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
                   "BloodGroupCode, ManGenAutoGen) VALUES (:s, :a, :o, '2024-06-01', 1, :n, 'M', "
                   "'Street', 0, '2010-01-01', 0, 'A')",
                vals({ { "s", code }, { "a", 1000 + code },
                    { "o", admission.isEmpty() ? QString("ADM%1").arg(code) : admission },
                    { "n", name } }));
        if (error.isEmpty())
            error = exec("INSERT INTO StudentClassDivision VALUES (:s, :y, :c, :d, 'A', 1)",
                vals({ { "s", code }, { "y", year }, { "c", classCode }, { "d", division } }));
        return error;
    }
    // Every mark goes in with the present flag 'P'.
    QString mark(int student, int exam, int subject, double value, int classCode = 1,
        int division = 1, int year = 1)
    {
        return exec("INSERT INTO MarkMaster VALUES (:y, :s, :e, :c, :d, :sub, :m, 'P', 0, 1)",
            vals({ { "y", year }, { "s", student }, { "e", exam }, { "c", classCode },
                { "d", division }, { "sub", subject }, { "m", value } }));
    }
    // Marks of the three allotted subjects: base, base + 2, base + 4.
    void fullMarks(int student, int exam, double base)
    {
        // Subjects 1, 2 and 3 are Maths, Science and English. A base of 60 therefore gives Maths
        // 60, Science 62 and English 64, and the card's MAT and SCI columns read "60" and "62".
        for (int subject : { 1, 2, 3 })
            QCOMPARE(mark(student, exam, subject, base + 2 * (subject - 1)), QString());
    }
    // QVariant parameters let a test store NULL totals, averages, ranks and grades, as the builder
    // test does for one student.
    QString result(int student, int exam, const QVariant &total, const QVariant &average,
        const QVariant &rank, const QVariant &grade, int year = 1)
    {
        return exec("INSERT INTO TempRankTotal VALUES (:s, :y, :e, 1, 1, :t, :a, :r, :g)",
            vals({ { "s", student }, { "y", year }, { "e", exam }, { "t", total }, { "a", average },
                { "r", rank }, { "g", grade } }));
    }

    QListWidget *list(const QString &name) const { return m_ui.child<QListWidget>(name); }
    QListWidgetItem *item(const QString &listName, const QString &text) const
    {
        const auto found = list(listName)->findItems(text, Qt::MatchEndsWith);
        // qFatal stops the whole run at once, because the helper has to return an item and a
        // missing one would otherwise be dereferenced.
        if (found.isEmpty())
            qFatal("no item %s in %s", qPrintable(text), qPrintable(listName));
        return found.first();
    }
    // Ticks or unticks an item as the user does with its box.
    void tick(const QString &listName, const QString &text, bool on = true)
    {
        item(listName, text)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        // settle() lets the form's tick handlers run, so the next check sees the state they leave.
        settle();
    }
    bool ticked(const QString &listName, const QString &text) const
    {
        return item(listName, text)->checkState() == Qt::Checked;
    }
    QStringList items(const QString &listName) const
    {
        QStringList out;
        for (int i = 0; i < list(listName)->count(); ++i)
            out << list(listName)->item(i)->text();
        return out;
    }
    QStringList comboItems(const QString &name) const
    {
        auto *box = m_ui.child<QComboBox>(name);
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    void check(const QString &name, bool on)
    {
        m_ui.child<QCheckBox>(name)->setChecked(on);
        settle();
    }
    QTableWidget *grid() const { return m_ui.child<QTableWidget>("msgDetails"); }
    // A table row's texts (grid row r is table row r - 1).
    QStringList gridRow(int row) const
    {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c)
            out << cell("msgDetails", row, c);
        return out;
    }
    QStringList headings() const
    {
        QStringList out;
        for (int c = 0; c < grid()->columnCount(); ++c)
            out << grid()->horizontalHeaderItem(c)->text();
        return out;
    }

    // The rank card screen with exams, class X, division A and students
    // chosen and View pressed.
    void viewCards(const QStringList &exams, const QStringList &students)
    {
        for (const QString &exam : exams)
            tick("Lstexamnames", exam);
        m_ui.pick("cboClass", "X");
        m_ui.pick("cboDivision", "A");
        for (const QString &student : students)
            tick("LstStudents", student);
        m_ui.click("cmdView");
    }
    SheetModel lastSheet() const
    {
        // With no export recorded, an empty SheetModel comes back, so the callers' text
        // comparisons fail rather than index an empty list.
        if (m_writer.workbooks.isEmpty())
            return SheetModel();
        return m_writer.workbooks.last().sheets.value(0);
    }

    // X-A comes from init(): Maths (Yes, 100), English (No, 50), Science
    // (Yes, 100). X-C has nothing allotted.
    void addClasswiseRows()
    {
        // Division C is added to class X with nothing allotted. In the following rows the
        // arguments read as class, division, subject, teacher, maximum mark, maximum allowed,
        // taken for rank, display order and then the year, as the expected classwise rows bear
        // out.
        QCOMPARE(exec("INSERT INTO ClassDivisionDetails VALUES (1, 'C', 3)"), QString());
        QCOMPARE(addAllotmentRow(1, 2, 1, 1, 80, 80, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(2, 1, 3, 2, 50, 60, "No", 1), QString());
        // Another year's allotment never shows.
        QCOMPARE(addAllotmentRow(1, 1, 2, 1, 75, 75, "Yes", 9, 2), QString());
    }

    RecordingWriter m_writer;
};

void tst_reports::init()
{
    startFolder();
    // init() runs before every test function, so the report forms are registered only the first
    // time.
    if (!screenkit::IsFormRegistered(QStringLiteral("frmrptClassList")))
        reports::RegisterReportForms();
    m_writer = RecordingWriter();
    platform::setWorkbookWriter(&m_writer);
    // These header globals fill the first rows of every exported sheet, and the user name feeds
    // the classwise sheet's user and date line.
    common::gstrHeaderSchoolName = QStringLiteral("Velmora Public School");
    common::gstrHeaderAddress = QStringLiteral("12 Lake Road");
    common::gstrHeaderCityLine = QStringLiteral("Kochi - 682001");
    common::gstrUserName = QStringLiteral("Asha");

    // A second academic year, code 2, gives the "other year" rows something to belong to. The
    // reports must leave those rows out.
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2023, 2024, '2023-06-01', "
                  "'2024-05-31', 'N', 'N', 1)"),
        QString());
    QCOMPARE(addClass(1, "X", 2, 2), QString());
    QCOMPARE(addClass(2, "IX", 1, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "Science"), QString());
    QCOMPARE(addSubject(3, "English"), QString());
    QCOMPARE(addTeacher(1, "Anil Kumar"), QString());
    QCOMPARE(addTeacher(2, "Bina Thomas"), QString());
    // Exam codes and display order differ on purpose.
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Annual', 3, 1), (2, 'Quarterly', 1, 1), "
                  "(3, 'Half Yearly', 2, 1)"),
        QString());
    // Class X division A gets Maths (taken for rank, order 1), English (not taken, maximum 50,
    // order 2) and Science (taken, order 3).
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 100, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 3, 2, 50, 50, "No", 2), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 100, 100, "Yes", 3), QString());
}

void tst_reports::cleanup()
{
    // The writer pointer goes back to null before m_writer is replaced in the next init().
    platform::setWorkbookWriter(nullptr);
    finishFolder();
}

// ---- Rank cards ----------------------------------------------------------------------

void tst_reports::rankCard_opensEmpty()
{
    QVERIFY(open("frmRankCardPrinting"));
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Rank Card"));
    // The exams are listed in display order, not by exam code.
    QCOMPARE(items("Lstexamnames"), (QStringList { "Quarterly", "Half Yearly", "Annual" }));
    // The class box starts with a blank entry. IX comes before X even though X has the lower code.
    QCOMPARE(comboItems("cboClass"), (QStringList { " ", "IX", "X" }));
    QCOMPARE(comboItems("cboDivision"), QStringList { " " });
    QVERIFY(m_ui.enabled("cboClass"));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(!m_ui.child<QPushButton>("cmdPrint")->isVisible());
    QVERIFY(m_ui.child<QRadioButton>("Optsubjectdisplayno")->isChecked());
    // Before any View the grid has its five fixed columns and a single row.
    QCOMPARE(grid()->columnCount(), 5);
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(m_ui.child<QLabel>("Label4")->text(),
        QStringLiteral("Note :") + QString(53, ' ') + "[   ] Denotes Marks Are Not Entered ");
}

void tst_reports::rankCard_examTickResetsTheChoice()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    fullMarks(1, 2, 80);
    fullMarks(1, 1, 50);
    QVERIFY(open("frmRankCardPrinting"));
    viewCards({ "Quarterly" }, { "Anu" });
    QVERIFY(m_ui.enabled("cmdExport"));
    // Three rows: the hidden subject-code row, the one card row and the trailing empty row.
    QCOMPARE(grid()->rowCount(), 3);

    // Ticking another exam throws away the class, division, students and built cards. Export goes
    // off, but the class box stays usable.
    tick("Lstexamnames", "Annual");
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QStringLiteral(" "));
    QCOMPARE(comboItems("cboDivision"), QStringList { " " });
    QCOMPARE(list("LstStudents")->count(), 0);
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(grid()->columnCount(), 5);
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(m_ui.enabled("cboClass"));

    // Unticking leaves one exam: the class box stays; none left: it goes.
    tick("Lstexamnames", "Quarterly", false);
    QVERIFY(m_ui.enabled("cboClass"));
    tick("Lstexamnames", "Annual", false);
    QVERIFY(!m_ui.enabled("cboClass"));
    tick("Lstexamnames", "Annual");
    QVERIFY(m_ui.enabled("cboClass"));

    // The blank division clears the grid and keeps the student list.
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    tick("LstStudents", "Anu");
    m_ui.click("cmdView");
    // Only the grid is cleared here, so the students already listed stay listed.
    m_ui.pick("cboDivision", " ");
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(items("LstStudents"), QStringList { "  Anu" });
}

void tst_reports::rankCard_selectAllBoxes()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    QCOMPARE(addStudent(2, "Ravi", 1, 1), QString());
    QCOMPARE(addStudent(3, "Meera", 1, 1), QString());
    for (int subject : { 1, 2, 3 }) {
        // Students 1 and 3 have Quarterly marks in every allotted subject. Student 2 has none,
        // which earns the ". " marker seen below.
        QCOMPARE(mark(1, 2, subject, 50), QString());
        QCOMPARE(mark(3, 2, subject, 60), QString());
    }
    QVERIFY(open("frmRankCardPrinting"));

    check("chkSelectExamName", true);
    QVERIFY(ticked("Lstexamnames", "Quarterly") && ticked("Lstexamnames", "Annual"));
    // Unticking one exam turns Select All off but keeps the other exams ticked.
    tick("Lstexamnames", "Annual", false);
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectExamName")->isChecked());
    QVERIFY(ticked("Lstexamnames", "Quarterly") && ticked("Lstexamnames", "Half Yearly"));
    // Turning Select All on and then off unticks every exam. With none left, the class box locks
    // again.
    check("chkSelectExamName", true);
    check("chkSelectExamName", false);
    QVERIFY(!ticked("Lstexamnames", "Quarterly") && !ticked("Lstexamnames", "Half Yearly"));
    QVERIFY(!m_ui.enabled("cboClass"));

    // No student listed yet: Select All does not stay ticked.
    check("chkSelectStudents", true);
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectStudents")->isChecked());

    tick("Lstexamnames", "Quarterly");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    QCOMPARE(items("LstStudents"), (QStringList { "  Anu", "  Meera", ". Ravi" }));
    // Select All skips students listed with ". ", and ticks cause no message.
    check("chkSelectStudents", true);
    QVERIFY(ticked("LstStudents", "Anu") && ticked("LstStudents", "Meera"));
    QVERIFY(!ticked("LstStudents", "Ravi"));
    QCOMPARE(texts(), QStringList());

    tick("LstStudents", "Meera", false);
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectStudents")->isChecked());
    QVERIFY(ticked("LstStudents", "Anu"));

    // Ticking a ". " student by hand shows the message naming the item text, and the tick is taken
    // back.
    tick("LstStudents", "Ravi");
    QCOMPARE(
        texts(), QStringList { "'Classwise Mark Entry' Is Not Made For This Student - . Ravi" });
    QVERIFY(!ticked("LstStudents", "Ravi"));
}

void tst_reports::rankCard_studentMarkers()
{
    // Three allotted subjects; the markers look at every ticked exam.
    QCOMPARE(addSubject(4, "Hindi"), QString());
    QCOMPARE(addStudent(1, "Complete", 1, 1), QString());
    QCOMPARE(addStudent(2, "MissingOne", 1, 1), QString());
    QCOMPARE(addStudent(3, "ExtraRow", 1, 1), QString());
    QCOMPARE(addStudent(4, "OtherYear", 1, 1), QString());
    // Student 1 has all three subjects in both exams. Student 2 lacks English in Annual. Student 3
    // also has an Annual mark in Hindi, which is not allotted. Student 4's marks belong to year 2
    // only.
    for (int exam : { 1, 2 })
        for (int subject : { 1, 2, 3 }) {
            QCOMPARE(mark(1, exam, subject, 40), QString());
            QCOMPARE(mark(3, exam, subject, 40), QString());
            if (exam == 2 || subject != 3)
                QCOMPARE(mark(2, exam, subject, 40), QString());
            QCOMPARE(mark(4, exam, subject, 40, 1, 1, 2), QString());
        }
    QCOMPARE(mark(3, 1, 4, 40), QString()); // a mark of a subject not allotted

    QVERIFY(open("frmRankCardPrinting"));
    tick("Lstexamnames", "Quarterly");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    // With only Quarterly ticked, students 1 to 3 match the allotment, and only the student with
    // other-year marks is marked.
    QCOMPARE(items("LstStudents"),
        (QStringList { "  Complete", "  ExtraRow", "  MissingOne", ". OtherYear" }));

    // The tick resets the choice, so the class and division are picked again. With Annual
    // included, both a missing subject and an extra unallotted one earn the ". " marker.
    tick("Lstexamnames", "Annual");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    QCOMPARE(items("LstStudents"),
        (QStringList { "  Complete", ". ExtraRow", ". MissingOne", ". OtherYear" }));
}

void tst_reports::rankCard_viewRefusals_data()
{
    QTest::addColumn<bool>("exam");
    QTest::addColumn<bool>("division");
    QTest::addColumn<bool>("student");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // clang-format off
    QTest::newRow("no exam")     << false << true  << true  << "Select Exam Name(s)" << "Lstexamnames";
    // The "no class" and "no division" rows carry the same flags. The test body tells them apart
    // by the message, and it skips the class pick only for "no class".
    QTest::newRow("no class")    << true  << false << false << "Select Class"        << "cboClass";
    QTest::newRow("no division") << true  << false << false << "Select Division"     << "cboDivision";
    QTest::newRow("no student")  << true  << true  << false << "Select Student(s)"   << "LstStudents";
    // clang-format on
}

void tst_reports::rankCard_viewRefusals()
{
    QFETCH(bool, exam);
    QFETCH(bool, division);
    QFETCH(bool, student);
    QFETCH(QString, message);
    QFETCH(QString, focus);

    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    QVERIFY(open("frmRankCardPrinting"));
    tick("Lstexamnames", "Quarterly");
    if (message != "Select Class")
        m_ui.pick("cboClass", "X");
    if (division)
        m_ui.pick("cboDivision", "A");
    if (student)
        tick("LstStudents", "Anu");
    // The exam is unticked only after the other choices are made. The "no exam" row thus has
    // class, division and student set, and is refused for the exam alone.
    if (!exam)
        tick("Lstexamnames", "Quarterly", false);
    // Messages raised while setting up are dropped, so texts() holds only what View says.
    clearMessages();

    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { message });
    // Each refusal moves the focus to the control that needs a choice.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>(focus));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QCOMPARE(grid()->rowCount(), 1);
}

void tst_reports::rankCard_builderRows()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1, 1, "A-01"), QString());
    QCOMPARE(addStudent(2, "Ravi", 1, 1), QString());
    QCOMPARE(addStudent(3, "Zara", 1, 1), QString());
    QCOMPARE(addStudent(4, "Binu", 1, 1), QString());
    // Anu: both exams, ranked in Annual, unranked in Quarterly.
    QCOMPARE(mark(1, 1, 1, 70), QString());
    QCOMPARE(mark(1, 1, 2, 80), QString());
    QCOMPARE(mark(1, 1, 3, 45), QString()); // English is not taken for rank
    QCOMPARE(mark(1, 2, 1, 60), QString()); // no Science mark in Quarterly
    QCOMPARE(result(1, 1, 150, 75, 2, "B"), QString());
    QCOMPARE(result(1, 2, 60.5, 30.25, 999999999, "E"), QString());
    // Ravi: only Annual, and his rank list was never saved.
    QCOMPARE(mark(2, 1, 1, 90), QString());
    // Zara: marks only in an exam not asked for, and in another year.
    QCOMPARE(mark(3, 3, 1, 55), QString());
    QCOMPARE(mark(3, 1, 1, 99, 1, 1, 2), QString());
    QCOMPARE(result(3, 1, 99, 99, 1, "A", 2), QString());
    // Binu: a stored result with nothing in it.
    QCOMPARE(mark(4, 2, 2, 33), QString());
    QCOMPARE(result(4, 2, QVariant(), QVariant(), QVariant(), QVariant()), QString());

    // The builder is driven directly with the same request the screen would make, without opening
    // the form.
    reports::RankCardRequest request;
    request.academicYear = 1;
    request.classCode = 1;
    request.divisionCode = 1;
    request.examCodes = { 1, 2 };
    request.studentCodes = { 1, 2, 3, 4 };
    reports::RankCards cards;
    QString error;
    QVERIFY(reports::RankCardBuilder(request).build(&cards, &error));
    // By default only subjects taken for rank become columns, in display order, so English (code
    // 3) is left out.
    QCOMPARE(cards.subjectNames, (QStringList { "MAT", "SCI" }));
    QCOMPARE(cards.subjectCodes, (QList<int> { 1, 2 }));

    // Each row is flattened to
    // "exam|name|admission|class|division|marks|total|average|rank|grade". Marks are listed as
    // code=value in the map's key order.
    const auto describe = [](const reports::RankCardRow &r) {
        QStringList marks;
        for (auto it = r.marks.constBegin(); it != r.marks.constEnd(); ++it)
            marks << QString("%1=%2").arg(it.key()).arg(it.value());
        return QStringList { r.examName, r.studentName, r.admissionNo, r.className, r.divisionName,
            marks.join(' '), r.total, r.average, r.rank, r.grade }
            .join('|');
    };
    QStringList rows;
    for (const auto &r : cards.rows)
        rows << describe(r);
    // Rows go by student, then by exam display order, so Quarterly comes before Annual for student
    // 1. A stored rank of 999999999 comes out as an empty rank, while the grade stays. The English
    // mark stays in the marks map (3=45) even though it has no column. A student with no saved
    // result, or a NULL one, has empty totals. Student 3 gets no row, because the only marks in
    // the requested year belong to an exam that was not asked for. Student 4 follows student 2, so
    // the rows are not sorted by name.
    QCOMPARE(rows,
        (QStringList { "Quarterly|Anu|A-01|X|A|1=60|60.5|30.25||E",
            "Annual|Anu|A-01|X|A|1=70 2=80 3=45|150|75|2|B", "Annual|Ravi|ADM2|X|A|1=90||||",
            "Quarterly|Binu|ADM4|X|A|2=33||||" }));

    // With every subject the English column comes in its display place.
    request.allSubjects = true;
    // The same request with allSubjects set brings English in at its display place between Maths
    // and Science.
    QVERIFY(reports::RankCardBuilder(request).build(&cards, &error));
    QCOMPARE(cards.subjectNames, (QStringList { "MAT", "ENG", "SCI" }));
}

void tst_reports::rankCard_viewBuildsTheGrid()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1, 1, "A-01"), QString());
    QCOMPARE(addStudent(2, "Ravi", 1, 1), QString());
    fullMarks(1, 2, 60);
    fullMarks(2, 2, 70);
    QCOMPARE(mark(1, 1, 1, 66), QString());
    QCOMPARE(result(1, 2, 150, 75, 2, "B"), QString());
    QCOMPARE(result(2, 2, 160, 80, 999999999, "A"), QString());

    QVERIFY(open("frmRankCardPrinting"));
    viewCards({ "Quarterly" }, { "Anu", "Ravi" });
    QVERIFY(m_ui.enabled("cmdExport"));
    // A View that builds cards moves the focus to Export.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdExport"));
    QCOMPARE(headings().first(), QStringLiteral("Exam Name") + QString(28, ' '));
    QCOMPARE(
        headings().mid(5), (QStringList { "MAT", "SCI", "Total", "Average", "Rank", "Grade" }));
    // The hidden first row keys the subject columns.
    QVERIFY(grid()->isRowHidden(0));
    QCOMPARE(cell("msgDetails", 0, 5), QStringLiteral("1"));
    QCOMPARE(cell("msgDetails", 0, 6), QStringLiteral("2"));
    // Four rows: the code row, two card rows and the trailing empty row.
    QCOMPARE(grid()->rowCount(), 4);
    // clang-format off
    QCOMPARE(gridRow(1), (QStringList{ "Quarterly", "Anu", "A-01", "X", "A", "60", "62", "150", "75", "2", "B" }));
    // The stored rank of 999999999 shows as an empty Rank cell.
    QCOMPARE(gridRow(2), (QStringList{ "Quarterly", "Ravi", "ADM2", "X", "A", "70", "72", "160", "80", "", "A" }));
    // clang-format on
    QCOMPARE(gridRow(3), QStringList(11, QString()));

    // Exams ticked through Select All keep the students: Anu's Annual row
    // joins his card (a card follows the exams' display order).
    check("chkSelectExamName", true);
    m_ui.click("cmdView");
    QCOMPARE(grid()->rowCount(), 5);
    QCOMPARE(gridRow(1).mid(0, 2), (QStringList { "Quarterly", "Anu" }));
    QCOMPARE(gridRow(2).mid(0, 2), (QStringList { "Annual", "Anu" }));
    // In Annual student 1 has only a Maths mark of 66, so the SCI cell stays empty.
    QCOMPARE(gridRow(2).mid(5, 2), (QStringList { "66", "" }));
    QCOMPARE(gridRow(3).mid(0, 2), (QStringList { "Quarterly", "Ravi" }));
}

void tst_reports::rankCard_unreadableResultsOfferNoExport()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    fullMarks(1, 2, 60);
    QVERIFY(open("frmRankCardPrinting"));
    // The stored rank lists cannot be read: the cards would lack their
    // totals and ranks.
    QCOMPARE(exec("DROP TABLE TempRankTotal"), QString());
    viewCards({ "Quarterly" }, { "Anu" });
    QCOMPARE(texts().size(), 1);
    // The server folds the unquoted table name to lower case.
    QVERIFY2(texts().first().contains("TempRankTotal", Qt::CaseInsensitive),
        qPrintable(texts().first()));
    // The failed read shows a single critical message, and Export stays off, so no cards without
    // totals can be exported.
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_reports::rankCard_subjectsNotTakenForRank()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    QCOMPARE(mark(1, 2, 1, 70), QString());
    QCOMPARE(mark(1, 2, 3, 41), QString());
    QCOMPARE(mark(1, 2, 2, 52), QString());
    QVERIFY(open("frmRankCardPrinting"));
    viewCards({ "Quarterly" }, { "Anu" });
    QCOMPARE(headings().mid(5, 3), (QStringList { "MAT", "SCI", "Total" }));
    // English (41) has no column here. Maths 70 and Science 52 sit under MAT and SCI.
    QCOMPARE(gridRow(1).mid(5, 2), (QStringList { "70", "52" }));

    // The option clears the cards but leaves Export as it was.
    m_ui.child<QRadioButton>("Optsubjectdisplayyes")->click();
    // The grid is down to a single row, yet Export stays enabled from the earlier View.
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(m_ui.enabled("cmdExport"));
    m_ui.click("cmdView");
    // With every subject shown, English 41 takes its display place between the other two.
    QCOMPARE(headings().mid(5, 4), (QStringList { "MAT", "ENG", "SCI", "Total" }));
    QCOMPARE(gridRow(1).mid(5, 3), (QStringList { "70", "41", "52" }));

    // Marks taken away since the list was loaded: only the empty row.
    QCOMPARE(exec("DELETE FROM MarkMaster"), QString());
    m_ui.click("cmdView");
    // The students were listed before the marks were deleted, so View still runs but finds no
    // rows, leaving only the code row and the empty row.
    QCOMPARE(grid()->rowCount(), 2);
    QCOMPARE(gridRow(1), QStringList(grid()->columnCount(), QString()));
}

void tst_reports::rankCard_markFormat_data()
{
    QTest::addColumn<bool>("fractions");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    // clang-format off
    QTest::newRow("whole, half up to even")   << false << false << 45.5 << "46";
    QTest::newRow("whole, half down to even") << false << false << 44.5 << "44";
    QTest::newRow("whole, rounded option")    << false << true  << 45.5 << "46";
    QTest::newRow("fractions")                << true  << false << 45.5 << "45.50";
    // With fractions on, a mark keeps two places: 45.125 shows as "45.12", a tie also going to the
    // even digit.
    QTest::newRow("fractions, three places")  << true  << false << 45.125 << "45.12";
    // The rounded option takes precedence over fractions, so 45.5 shows as the whole "46".
    QTest::newRow("fractions and rounded")    << true  << true  << 45.5 << "46";
    // clang-format on
}

void tst_reports::rankCard_markFormat()
{
    QFETCH(bool, fractions);
    QFETCH(bool, rounded);
    QFETCH(double, value);
    QFETCH(QString, shown);
    // A mark whose hundredths are not whole is skipped on the server. For example 45.125 × 100 =
    // 4512.5, so 45.125 cannot be stored there.
    if (TestProgramFolder::onServer() && qRound64(value * 100) != value * 100)
        QSKIP("the server's marks are NUMERIC(10,2): a third decimal place cannot be stored");

    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    QCOMPARE(mark(1, 2, 1, value), QString());
    reports::RankCardRequest request;
    request.academicYear = 1;
    request.classCode = 1;
    request.divisionCode = 1;
    request.examCodes = { 2 };
    request.studentCodes = { 1 };
    request.fractionMarks = fractions;
    request.roundedMarks = rounded;
    reports::RankCards cards;
    // A null error pointer is passed here, and the builder must still report success through its
    // return value.
    QVERIFY(reports::RankCardBuilder(request).build(&cards, nullptr));
    QCOMPARE(cards.rows.size(), 1);
    QCOMPARE(cards.rows.first().marks.value(1), shown);
}

void tst_reports::rankCard_export()
{
    // Two students of one name, and students with a different number of
    // exam rows: each card holds its own student's rows and only those.
    QCOMPARE(addStudent(1, "Anu", 1, 1, 1, "A-01"), QString());
    QCOMPARE(addStudent(2, "Anu", 1, 1, 1, "A-02"), QString());
    QCOMPARE(addStudent(3, "Ravi", 1, 1, 1, "007"), QString());
    fullMarks(1, 2, 60);
    fullMarks(2, 2, 20);
    fullMarks(3, 2, 80);
    fullMarks(1, 1, 70);
    fullMarks(3, 1, 75);
    QCOMPARE(result(1, 1, 145, 72.5, 1, "A"), QString());

    QVERIFY(open("frmRankCardPrinting"));
    tick("Lstexamnames", "Quarterly");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    // The students are selected before Select All ticks every exam, since Select All keeps the
    // student choice while a single exam tick would reset it.
    check("chkSelectStudents", true);
    check("chkSelectExamName", true);
    m_ui.click("cmdView");
    QCOMPARE(grid()->rowCount(), 7); // code row, 5 exam rows, empty row
    m_ui.click("cmdExport");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(m_writer.workbooks.size(), 1);
    const SheetModel sheet = lastSheet();

    // First card: header from row 1, table from row 12.
    QCOMPARE(sheet.text(1, 1), QStringLiteral("Velmora Public School"));
    QCOMPARE(sheet.text(2, 1), QStringLiteral("12 Lake Road"));
    QCOMPARE(sheet.text(3, 1), QStringLiteral("Kochi - 682001"));
    // Rows 1 to 5 of each card are the header block, each merged across the 11 grid columns.
    for (int row = 1; row <= 5; ++row)
        QCOMPARE(sheet.mergeAt(row, 1), std::optional<CellRange>(CellRange { row, 1, row, 11 }));
    QVERIFY(sheet.styleAt(1, 1).centred);
    QVERIFY(!sheet.mergeAt(6, 1));
    QCOMPARE(sheet.text(7, 1), QStringLiteral(" Student Name : Anu"));
    QCOMPARE(sheet.text(8, 1), QStringLiteral("  Admission No : A-01"));
    QCOMPARE(sheet.text(9, 1), QStringLiteral("               Class : X"));
    QCOMPARE(sheet.text(10, 1), QStringLiteral("           Division : A"));
    QVERIFY(sheet.styleAt(9, 1).left);
    QCOMPARE(sheet.mergeAt(10, 1), std::optional<CellRange>(CellRange { 10, 1, 10, 11 }));
    const QStringList captions { "Exam Name", "MAT", "SCI", "Total", "Average", "Rank", "Grade" };
    for (int c = 0; c < captions.size(); ++c)
        QCOMPARE(sheet.text(12, c + 1), captions.at(c));
    QCOMPARE(sheet.text(13, 1), QStringLiteral("Quarterly"));
    QCOMPARE(sheet.text(13, 2), QStringLiteral("60"));
    QCOMPARE(sheet.text(14, 1), QStringLiteral("Annual"));
    // The Annual total 145 and average 72.5 come from the one stored result, not from the marks.
    QCOMPARE(sheet.text(14, 4), QStringLiteral("145"));
    QCOMPARE(sheet.text(14, 5), QStringLiteral("72.5"));
    QCOMPARE(sheet.text(14, 7), QStringLiteral("A"));
    QVERIFY(sheet.text(15, 1).isEmpty());
    // The border covers columns 1 to 7 (exam, two subjects and four result columns) from the
    // captions down through the card's empty row. It stops at row 16 and at column 8.
    for (int row = 12; row <= 15; ++row)
        for (int c = 1; c <= 7; ++c)
            QVERIFY(sheet.styleAt(row, c).border);
    QVERIFY(!sheet.styleAt(16, 1).border);
    QVERIFY(!sheet.styleAt(12, 8).border);
    QVERIFY(sheet.text(24, 1).isEmpty());
    // The signature line sits ten rows below the table's empty row (15 → 25). The next card starts
    // three rows after it (25 → 28, and 52 → 55 for the third).
    QCOMPARE(sheet.text(25, 1),
        QStringLiteral(" Principal:                   Class Teacher:                  "
                       "Parents/Guardian:"));
    QCOMPARE(sheet.mergeAt(25, 1), std::optional<CellRange>(CellRange { 25, 1, 25, 11 }));

    // Second card (the other Anu, one row) starts at T + 25 = 28, three
    // rows below the signature line, with its table two rows below the
    // division line.
    QCOMPARE(sheet.text(28, 1), QStringLiteral("Velmora Public School"));
    QCOMPARE(sheet.text(35, 1), QStringLiteral("  Admission No : A-02"));
    QCOMPARE(sheet.text(37, 1), QStringLiteral("           Division : A"));
    QCOMPARE(sheet.text(40, 1), QStringLiteral("Exam Name"));
    QCOMPARE(sheet.text(41, 1), QStringLiteral("Quarterly"));
    QCOMPARE(sheet.text(41, 2), QStringLiteral("20"));
    QVERIFY(sheet.text(42, 1).isEmpty());
    QVERIFY(sheet.styleAt(42, 1).border);
    QVERIFY(!sheet.styleAt(43, 1).border);
    QVERIFY(sheet.text(52, 1).startsWith(" Principal:"));

    // Third card: Ravi with his two rows.
    QCOMPARE(sheet.text(55, 1), QStringLiteral("Velmora Public School"));
    QCOMPARE(sheet.text(61, 1), QStringLiteral(" Student Name : Ravi"));
    QCOMPARE(sheet.text(62, 1), QStringLiteral("  Admission No : 007"));
    QCOMPARE(sheet.text(68, 1), QStringLiteral("Quarterly"));
    QCOMPARE(sheet.text(68, 3), QStringLiteral("82"));
    QCOMPARE(sheet.text(69, 1), QStringLiteral("Annual"));
    QVERIFY(sheet.text(80, 1).startsWith(" Principal:"));
    // Ravi's card ends with its signature on row 80, and the sheet's last row counts three rows
    // past it.
    QCOMPARE(sheet.lastRow(), 83);

    // Everything is bold; the exam column fits its longest name.
    QVERIFY(sheet.styleAt(13, 1).bold && sheet.styleAt(80, 1).bold);
    QVERIFY(sheet.columnWidth(1).has_value());
    // Column 1 is widened to fit the longest exam name on the sheet.
    QVERIFY(*sheet.columnWidth(1) >= QStringLiteral("Quarterly").size());
}

void tst_reports::rankCard_exportNeedsTheRight()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    fullMarks(1, 2, 80);
    // With the login added here, the form's right does not cover export.
    m_folder->addLogin(5, "Clerk", "clerk", { { "frmRankCardPrinting", "D" } });
    QVERIFY(open("frmRankCardPrinting"));
    viewCards({ "Quarterly" }, { "Anu" });
    m_ui.click("cmdExport");
    // The refusal writes no workbook and leaves the built cards in the grid.
    QCOMPARE(texts(), QStringList { "You Have No Privilege To Export This Report" });
    QVERIFY(m_writer.workbooks.isEmpty());
    QCOMPARE(grid()->rowCount(), 3);
}

void tst_reports::rankCard_cancelAndExit()
{
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    QVERIFY(open("frmRankCardPrinting"));
    check("chkSelectExamName", true);
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    check("chkSelectStudents", true);
    // Cancel brings the screen back to its opening state: lists reloaded, nothing ticked, no
    // students and Export off.
    m_ui.click("cmdCancel");
    QCOMPARE(comboItems("cboClass"), (QStringList { " ", "IX", "X" }));
    QCOMPARE(comboItems("cboDivision"), QStringList { " " });
    QCOMPARE(list("LstStudents")->count(), 0);
    QCOMPARE(items("Lstexamnames").size(), 3);
    QVERIFY(!ticked("Lstexamnames", "Annual"));
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectExamName")->isChecked());
    QVERIFY(!m_ui.enabled("cmdExport"));

    // gblnConfirmExit makes Exit ask first. answer() queues the reply the next question receives.
    common::gblnConfirmExit = true;
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdExit");
    // Answering No keeps the same form loaded.
    QCOMPARE(screenkit::LoadedForm("frmRankCardPrinting"), m_screen);
    QCOMPARE(lastText(), QStringLiteral("Do You Want To Exit Rank Card ?"));
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QCOMPARE(screenkit::LoadedForm("frmRankCardPrinting"), nullptr);
    // After a confirmed exit the form is unloaded, and reopening it starts with an empty student
    // list.
    QVERIFY(open("frmRankCardPrinting"));
    QCOMPARE(list("LstStudents")->count(), 0);
}

// ---- Class list ----------------------------------------------------------------------

void tst_reports::classList_divisionChoice()
{
    // Class XI is added with no divisions at all.
    QCOMPARE(exec("INSERT INTO ClassDivisionMaster VALUES (3, 'XI', 0, 3, 1)"), QString());
    QVERIFY(open("frmrptClassList"));
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Class  List"));
    QCOMPARE(grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Admission.No."));
    QCOMPARE(comboItems("cboClass"), (QStringList { " ", "IX", "X", "XI" }));
    QVERIFY(m_ui.child<QRadioButton>("optAlphabeticalOrder")->isChecked());
    QVERIFY(!m_ui.enabled("cmdExport"));

    // A class without divisions: nothing to choose, View stops.
    m_ui.pick("cboClass", "XI");
    QCOMPARE(list("Lstdivision")->count(), 0);
    m_ui.click("cmdView");
    // With no division to tick, View refuses and sends the focus to the division list.
    QCOMPARE(texts(), QStringList { "Select Division(s)" });
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("Lstdivision"));

    m_ui.pick("cboClass", "X");
    QCOMPARE(items("Lstdivision"), (QStringList { "A", "B" }));
    check("chkSelectAll", true);
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));
    // Unticking one division turns Select All off and keeps the other division ticked.
    tick("Lstdivision", "A", false);
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAll")->isChecked());
    QVERIFY(ticked("Lstdivision", "B"));
    check("chkSelectAll", true);
    QVERIFY(ticked("Lstdivision", "A") && ticked("Lstdivision", "B"));

    // The blank class empties the division list and the grid.
    QCOMPARE(addStudent(1, "Anu", 1, 1), QString());
    m_ui.click("cmdView");
    QCOMPARE(grid()->rowCount(), 2);
    // Picking the blank class empties the division list, clears Select All, shrinks the grid to
    // one empty row and turns Export off.
    m_ui.pick("cboClass", " ");
    QCOMPARE(list("Lstdivision")->count(), 0);
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAll")->isChecked());
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(cell("msgDetails", 0, 0), QString());
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_reports::classList_view_data()
{
    QTest::addColumn<bool>("admissionOrder");
    QTest::addColumn<QStringList>("divisions");
    QTest::addColumn<QStringList>("names");

    // Admission numbers: Zara 1001, Anu 1002, Meera 1003 (division B),
    // Binu 1005 (relieved later).
    // clang-format off
    QTest::newRow("by name, A")       << false << QStringList{ "A" }      << QStringList{ "Anu", "Binu", "Zara" };
    // Admission order follows AdmissionNo, which is 1000 + code: 1001, 1002, 1005. The student
    // relieved later is still listed. The other year and the other class are left out.
    QTest::newRow("by admission, A")  << true  << QStringList{ "A" }      << QStringList{ "Zara", "Anu", "Binu" };
    QTest::newRow("by name, A and B") << false << QStringList{ "A", "B" } << QStringList{ "Anu", "Binu", "Meera", "Zara" };
    QTest::newRow("B only")           << true  << QStringList{ "B" }      << QStringList{ "Meera" };
    // clang-format on
}

void tst_reports::classList_view()
{
    QFETCH(bool, admissionOrder);
    QFETCH(QStringList, divisions);
    QFETCH(QStringList, names);

    QCOMPARE(addStudent(1, "Zara", 1, 1), QString());
    QCOMPARE(addStudent(2, "Anu", 1, 1), QString());
    QCOMPARE(addStudent(3, "Meera", 1, 2), QString());
    QCOMPARE(addStudent(5, "Binu", 1, 1), QString());
    // The relieving date comes after the academic year's start, and the expected lists still
    // include this student.
    QCOMPARE(exec("UPDATE StudentMaster SET RelievingDate = '2025-01-10' WHERE StudentCode = 5"),
        QString());
    QCOMPARE(addStudent(6, "Other Year", 1, 1, 2), QString());
    QCOMPARE(addStudent(7, "Other Class", 2, 1), QString());

    QVERIFY(open("frmrptClassList"));
    m_ui.pick("cboClass", "X");
    for (const QString &division : divisions)
        tick("Lstdivision", division);
    if (admissionOrder)
        m_ui.child<QRadioButton>("optAdmissionOrder")->click();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QVERIFY(m_ui.enabled("cmdExport"));
    QStringList expected = names;
    expected << QString();
    QCOMPARE(column("msgDetails", 1), expected);
    // Row 0 column 0 shows the first student's admission text, "ADM<code>". The expected first
    // name gives the code: 1, 2 or 3.
    QCOMPARE(cell("msgDetails", 0, 0),
        QString("ADM%1").arg(names.first() == "Zara" ? 1
                : names.first() == "Anu"             ? 2
                                                     : 3));

    // A change of the order clears the list.
    m_ui.child<QRadioButton>(admissionOrder ? "optAlphabeticalOrder" : "optAdmissionOrder")
        ->click();
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(!m_ui.enabled("cmdExport"));
}

// The class list by name and the rank cards' list of students give the
// one name order: letter case aside, accented letters after Z, "İ" among
// the I's, alike on both engines.
void tst_reports::classList_nameOrderOfEveryList()
{
    const QStringList stored { "Zara", "anu", QString::fromUtf8("Élan"), "Bala",
        QString::fromUtf8("İpek"), "Ira", "arun", "Esha" };
    for (int i = 0; i < stored.size(); ++i) {
        QCOMPARE(addStudent(i + 1, stored.at(i), 1, 1), QString());
        // Full Quarterly marks for everyone give every rank card item the blank marker, so only
        // the names decide the order.
        fullMarks(i + 1, 2, 50);
    }
    const QStringList order { "anu", "arun", "Bala", "Esha", "Ira", QString::fromUtf8("İpek"),
        "Zara", QString::fromUtf8("Élan") };

    QVERIFY(open("frmrptClassList"));
    m_ui.pick("cboClass", "X");
    tick("Lstdivision", "A");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(column("msgDetails", 1), QStringList(order) << QString());
    // Every form is unloaded before the rank card screen opens, so open() finds that form on its
    // own.
    screenkit::UnloadAllForms();

    QVERIFY(open("frmRankCardPrinting"));
    tick("Lstexamnames", "Quarterly");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    QStringList cards;
    for (const QString &text : items("LstStudents"))
        cards << text.mid(2);
    QCOMPARE(cards, order);
}

void tst_reports::classList_refusals()
{
    QVERIFY(open("frmrptClassList"));
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { "Select Class" });
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cboClass"));

    clearMessages();
    m_ui.pick("cboClass", "X");
    // Division B has no students, so View finds nothing, and the grid stays at its one empty row.
    tick("Lstdivision", "B");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { "No Record Exists" });
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_reports::classList_unreadableListOffersNoExport()
{
    QCOMPARE(addStudent(1, "Zara", 1, 1), QString());
    QVERIFY(open("frmrptClassList"));
    m_ui.pick("cboClass", "X");
    tick("Lstdivision", "A");
    m_ui.click("cmdView");
    QVERIFY(m_ui.enabled("cmdExport"));

    // A second View that cannot read the placements leaves no list behind,
    // so the one shown before can no longer be exported.
    QCOMPARE(exec("ALTER TABLE StudentClassDivision RENAME TO PlacementsGone"), QString());
    m_ui.click("cmdView");
    QCOMPARE(texts().size(), 1);
    // The server may fold the unquoted name's case, so the match ignores case.
    QVERIFY2(texts().first().contains("StudentClassDivision", Qt::CaseInsensitive),
        qPrintable(texts().first()));
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_reports::classList_exportAndCancel()
{
    // An admission text of "0012" must reach the sheet as text with its leading zeros.
    QCOMPARE(addStudent(1, "Zara", 1, 1, 1, "0012"), QString());
    QCOMPARE(addStudent(2, "Anu", 1, 2), QString());
    QVERIFY(open("frmrptClassList"));
    m_ui.pick("cboClass", "X");
    check("chkSelectAll", true);
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    QCOMPARE(texts(), QStringList());
    const SheetModel sheet = lastSheet();
    QCOMPARE(sheet.text(5, 1), QStringLiteral("CLASS LIST"));
    // The sub-heading joins the chosen divisions with a comma.
    QCOMPARE(sheet.text(6, 1), QStringLiteral("STUDENT LIST FOR CLASS   X A,B"));
    QCOMPARE(sheet.text(7, 1), QStringLiteral("Admission.No."));
    // Rows follow name order, so the student with code 2 ("ADM2") comes before the one whose
    // admission text is "0012".
    QCOMPARE(sheet.text(8, 1), QStringLiteral("ADM2"));
    QCOMPARE(sheet.text(9, 1), QStringLiteral("0012"));
    QCOMPARE(sheet.text(9, 2), QStringLiteral("Zara"));

    m_ui.click("cmdCancel");
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QStringLiteral(" "));
    QCOMPARE(list("Lstdivision")->count(), 0);
    QCOMPARE(grid()->rowCount(), 1);
    QCOMPARE(grid()->columnCount(), 2);
    // Cancel rebuilds the empty two-column grid with the heading "Admission No.", unlike the
    // heading the form opens with.
    QCOMPARE(grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Admission No."));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QVERIFY(m_ui.child<QRadioButton>("optAlphabeticalOrder")->isChecked());
}

// ---- Classwise subject-teacher-marks report -------------------------------------------

void tst_reports::classwise_choices()
{
    addClasswiseRows();
    QVERIFY(open("frmrptClasssubjectteacher"));
    QCOMPARE(
        m_screen->windowTitle(), QStringLiteral("Classwise  Subject - Teacher - Marks Details"));
    QVERIFY(m_ui.child<QRadioButton>("optAllClass")->isChecked());
    QVERIFY(m_ui.child<QRadioButton>("optAllDivision")->isChecked());
    // With every class and division chosen, both boxes stay disabled and Export is off until a
    // View.
    QVERIFY(!m_ui.enabled("dbcClass"));
    QVERIFY(!m_ui.enabled("dbcDivision"));
    QVERIFY(!m_ui.enabled("cmdExport"));
    QCOMPARE(comboItems("dbcClass"), (QStringList { " ", "IX", "X" }));

    m_ui.child<QRadioButton>("optSpecificClass")->click();
    QVERIFY(m_ui.enabled("dbcClass"));
    // The division options stay disabled until a class is picked.
    QVERIFY(!m_ui.child<QWidget>("Frame3")->isEnabled());
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { "Select Class" });
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("dbcClass"));

    // Every division of the class is offered, allotted or not.
    m_ui.pick("dbcClass", "X");
    QVERIFY(m_ui.child<QWidget>("Frame3")->isEnabled());
    // Division C has nothing allotted but is still offered.
    QCOMPARE(comboItems("dbcDivision"), (QStringList { " ", "A", "B", "C" }));
    m_ui.child<QRadioButton>("optSpecificDivision")->click();
    QVERIFY(m_ui.enabled("dbcDivision"));
    clearMessages();
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { "Select Division" });
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("dbcDivision"));

    clearMessages();
    m_ui.pick("dbcDivision", "C");
    m_ui.click("cmdView");
    // Division C has no allotments, so View finds no record and Export stays off.
    QCOMPARE(texts(), QStringList { "No Record Exists" });
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(!m_ui.enabled("cmdExport"));

    // A View that finds nothing keeps Export as the last View left it.
    clearMessages();
    m_ui.pick("dbcDivision", "B");
    m_ui.click("cmdView");
    QVERIFY(m_ui.enabled("cmdExport"));
    QCOMPARE(exec("DELETE FROM ClassSubjectTeacher WHERE ClassCode = 1 AND DivisionCode = 2"),
        QString());
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList { "No Record Exists" });
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(m_ui.enabled("cmdExport"));

    // Back to every class: the lists are emptied and locked, the grid cleared.
    m_ui.child<QRadioButton>("optAllClass")->click();
    // Choosing every class again empties the class box, reselects every division and locks both
    // boxes.
    QVERIFY(!m_ui.enabled("dbcClass"));
    QCOMPARE(m_ui.child<QComboBox>("dbcClass")->currentText(), QStringLiteral(" "));
    QVERIFY(m_ui.child<QRadioButton>("optAllDivision")->isChecked());
    QVERIFY(!m_ui.child<QWidget>("Frame3")->isEnabled());
    QVERIFY(!m_ui.enabled("cmdExport"));
}

void tst_reports::classwise_view_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("division");
    QTest::addColumn<QStringList>("rows");
    // groups is the number of class-division pairs the grid holds. For every class that is IX-A,
    // X-A and X-B, so 3.
    QTest::addColumn<int>("groups");

    // clang-format off
    QTest::newRow("every class") << "" << ""
        << QStringList{ "1|IX|A|English|Bina Thomas|50|60|No|1", "2|X|A|Maths|Anil Kumar|100|100|Yes|1",
                        "3|X|A|English|Bina Thomas|50|50|No|2", "4|X|A|Science|Bina Thomas|100|100|Yes|3",
                        "5|X|B|Maths|Anil Kumar|80|80|Yes|1" } << 3;
    QTest::newRow("one class") << "X" << ""
        << QStringList{ "1|X|A|Maths|Anil Kumar|100|100|Yes|1", "2|X|A|English|Bina Thomas|50|50|No|2",
                        "3|X|A|Science|Bina Thomas|100|100|Yes|3", "4|X|B|Maths|Anil Kumar|80|80|Yes|1" } << 2;
    QTest::newRow("one division") << "X" << "B"
        << QStringList{ "1|X|B|Maths|Anil Kumar|80|80|Yes|1" } << 1;
    // clang-format on
}

void tst_reports::classwise_view()
{
    QFETCH(QString, className);
    QFETCH(QString, division);
    QFETCH(QStringList, rows);
    QFETCH(int, groups);

    addClasswiseRows();
    auto *screen
        = qobject_cast<reports::frmrptClasssubjectteacher *>(open("frmrptClasssubjectteacher"));
    QVERIFY(screen);
    if (!className.isEmpty()) {
        m_ui.child<QRadioButton>("optSpecificClass")->click();
        m_ui.pick("dbcClass", className);
    }
    if (!division.isEmpty()) {
        m_ui.child<QRadioButton>("optSpecificDivision")->click();
        m_ui.pick("dbcDivision", division);
    }
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QStringList shown;
    // The last grid row is the trailing empty row, so it is checked separately.
    for (int r = 0; r < grid()->rowCount() - 1; ++r)
        shown << gridRow(r).join('|');
    QCOMPARE(shown, rows);
    QCOMPARE(gridRow(grid()->rowCount() - 1), QStringList(9, QString()));
    QCOMPARE(screen->groupCount(), groups);
    QVERIFY(m_ui.enabled("cmdExport"));

    // Changing the class option, or picking another division, clears the grid and turns Export
    // off.
    if (className.isEmpty())
        m_ui.child<QRadioButton>("optSpecificClass")->click();
    else
        m_ui.pick("dbcDivision", division.isEmpty() ? "A" : " ");
    QVERIFY(!m_ui.enabled("cmdExport"));
    QCOMPARE(grid()->rowCount(), 1);
}

void tst_reports::classwise_export()
{
    addClasswiseRows();
    // A class named like a number stays text in its heading line.
    QCOMPARE(
        exec("UPDATE ClassDivisionMaster SET ClassName = '10' WHERE ClassCode = 2"), QString());
    QVERIFY(open("frmrptClasssubjectteacher"));
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    QCOMPARE(texts(), QStringList());
    const SheetModel sheet = lastSheet();

    // Row 4 carries the user and the date, row 5 the title and row 6 the sub-heading, which stays
    // empty when every class is shown.
    QCOMPARE(sheet.text(5, 1), QStringLiteral("Classwise  Subject / Teacher / Marks Details"));
    QCOMPARE(sheet.text(6, 1), QString());
    QVERIFY(sheet.text(4, 1).startsWith("User Name : Asha    Date : "));
    const QStringList captions { "S.No.", "", "", "Subject Name", "Teacher Name", "Maximum Mark",
        "Maximum Allowed", "Taken For Rank", "Display Order" };
    for (int c = 0; c < captions.size(); ++c)
        QCOMPARE(sheet.text(7, c + 1), captions.at(c));

    const auto line = [&sheet](int row) {
        QStringList out;
        for (int c = 1; c <= 9; ++c)
            out << sheet.text(row, c);
        return out.join('|');
    };
    // Each group opens with a heading line. The class name sits in column 4, styled as text, so
    // "10" is not stored as a number.
    QCOMPARE(line(8), QStringLiteral("Class :|||10|Division :|A|||"));
    QVERIFY(sheet.styleAt(8, 4).textFormat && sheet.styleAt(8, 4).bold);
    QVERIFY(sheet.styleAt(8, 1).right);
    QCOMPARE(line(9), QStringLiteral("1|||English|Bina Thomas|50|60|No|1"));
    // The first group takes nothing for rank: no total line.
    QCOMPARE(line(10), QStringLiteral("Class :|||X|Division :|A|||"));
    QCOMPARE(line(11), QStringLiteral("2|||Maths|Anil Kumar|100|100|Yes|1"));
    QCOMPARE(line(13), QStringLiteral("4|||Science|Bina Thomas|100|100|Yes|3"));
    // The total sums only the maximum marks of subjects taken for rank: 100 + 100 for X-A, leaving
    // out English's 50. It prints with two places.
    QCOMPARE(line(14), QStringLiteral("||||Total :|200.00|||"));
    QVERIFY(sheet.styleAt(14, 5).right);
    for (int c = 3; c <= 7; ++c)
        QVERIFY(sheet.styleAt(14, c).bold);
    QCOMPARE(line(15), QStringLiteral("Class :|||X|Division :|B|||"));
    QCOMPARE(line(16), QStringLiteral("5|||Maths|Anil Kumar|80|80|Yes|1"));
    QCOMPARE(line(17), QStringLiteral("||||Total :|80.00|||"));
    QVERIFY(sheet.styleAt(16, 4).wrap);

    // The line count is (grid rows - 1) + 2 x groups - 1 = 11: borders run
    // to row 19, the class and division columns are hidden.
    QVERIFY(sheet.styleAt(19, 9).border);
    QVERIFY(!sheet.styleAt(20, 1).border);
    QVERIFY(!sheet.styleAt(7, 10).border);
    // The class and division columns get zero width because the group heading lines already name
    // them.
    QCOMPARE(sheet.columnWidth(2), std::optional<double>(0));
    QCOMPARE(sheet.columnWidth(3), std::optional<double>(0));
    // Each visible column is the length of its caption plus 2.5.
    QCOMPARE(sheet.columnWidth(4), std::optional<double>(QString("Subject Name").size() + 2.5));
    QCOMPARE(sheet.columnWidth(6), std::optional<double>(QString("Maximum Mark").size() + 2.5));

    // The sub-heading names the chosen class and division.
    m_ui.child<QRadioButton>("optSpecificClass")->click();
    m_ui.pick("dbcClass", "X");
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    QCOMPARE(lastSheet().text(6, 1), QStringLiteral("Class : X"));
    m_ui.child<QRadioButton>("optSpecificDivision")->click();
    m_ui.pick("dbcDivision", "A");
    m_ui.click("cmdView");
    m_ui.click("cmdExport");
    QCOMPARE(lastSheet().text(6, 1), QStringLiteral("Class : X  Division : A"));
    QCOMPARE(m_writer.workbooks.size(), 3);
    QCOMPARE(texts(), QStringList());
    // Each export writes its own file, so three exports leave three files in Exports.
    QCOMPARE(QDir(m_folder->path("Exports")).entryList(QDir::Files).size(), 3);
}

void tst_reports::classwise_sheetRules()
{
    // One group; a maximum mark that is no number counts its leading part.
    QTableWidget table(3, 9);
    table.setHorizontalHeaderLabels({ "S.No.", "Class  ", "Division", "Subject Name",
        "Teacher Name", "Maximum Mark", "Maximum Allowed", "Taken For Rank", "Display Order" });
    const QList<QStringList> rows { { "1", "XII", "A", "Maths", "Anil", "40abc", "40", "Yes", "1" },
        { "2", "XII", "A", "Art", "Bina", "x", "10", "Yes", "2" } };
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 9; ++c)
            table.setItem(r, c, new QTableWidgetItem(rows[r][c]));
    // The table has two data rows and one empty row in a single group, so 3 + 2 - 1 = 4 lines are
    // passed, starting from sheet row 8.
    const SheetModel sheet = reports::ClasswiseSheet(&table, 3 + 2 - 1, 8, "T", "S", QDateTime());
    QCOMPARE(sheet.text(8, 4), QStringLiteral("XII"));
    QCOMPARE(sheet.text(10, 4), QStringLiteral("Art"));
    // The total replaces the line of the grid's empty row; the bordered
    // block ends one row below it.
    QCOMPARE(sheet.text(11, 5), QStringLiteral("Total :"));
    // Only a leading number counts: "40abc" gives 40 and "x" gives 0, so the total is 40.00.
    QCOMPARE(sheet.text(11, 6), QStringLiteral("40.00"));
    QVERIFY(sheet.styleAt(12, 1).border);
    QVERIFY(!sheet.styleAt(13, 1).border);
}

void tst_reports::classwise_cancelAndExit()
{
    QVERIFY(open("frmrptClasssubjectteacher"));
    m_ui.child<QRadioButton>("optSpecificClass")->click();
    m_ui.pick("dbcClass", "X");
    m_ui.child<QRadioButton>("optSpecificDivision")->click();
    m_ui.pick("dbcDivision", "A");
    m_ui.click("cmdView");
    // Cancel goes back to every class and division, locks both boxes, reloads the class list and
    // clears the grid.
    m_ui.click("cmdCancel");
    QVERIFY(m_ui.child<QRadioButton>("optAllClass")->isChecked());
    QVERIFY(m_ui.child<QRadioButton>("optAllDivision")->isChecked());
    QVERIFY(!m_ui.enabled("dbcClass") && !m_ui.enabled("dbcDivision"));
    QCOMPARE(comboItems("dbcClass"), (QStringList { " ", "IX", "X" }));
    QCOMPARE(grid()->rowCount(), 1);
    QVERIFY(!m_ui.enabled("cmdExport"));

    common::gblnConfirmExit = true;
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdExit");
    // The exit question quotes the report's title.
    QCOMPARE(lastText(),
        QStringLiteral("Do You Want To Exit Classwise  Subject / Teacher / Marks Details ?"));
    QVERIFY(screenkit::LoadedForm("frmrptClasssubjectteacher"));
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm("frmrptClasssubjectteacher"));
}

QTEST_MAIN(tst_reports)
#include "tst_reports.moc"
