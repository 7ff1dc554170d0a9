// A student absent in a subject: his rank card tells the absence as the rank
// list does, "A", on the screen and in the workbook, never as a mark of 0.

#include "classes/ClassTestHelpers.h"

#include "platform/WorkbookWriter.h"
#include "reports/ReportForms.h"

#include <QFile>
#include <QListWidget>
#include <QRadioButton>

namespace {

// Keeps every workbook an export hands over, so the test can read the sheet's cells. It only opens
// the target path for writing, which leaves the file there but writes none of the workbook into
// it.
class RecordingWriter final : public platform::WorkbookWriter
{
public:
    bool write(const platform::Workbook &workbook, const QString &path, QString *) override
    {
        // The workbook is kept before the file is opened, so a path that cannot be opened still
        // leaves the workbook to inspect while the export is told the write failed.
        workbooks << workbook;
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    QList<platform::Workbook> workbooks;
};

} // namespace

class tst_rankcardabsence : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void absenceShowsAsA_data();
    void absenceShowsAsA();

private:
    void tick(const QString &listName, const QString &text);
    RecordingWriter m_writer;
};

void tst_rankcardabsence::init()
{
    startFolder();
    // init() runs before every data row, and the forms only need registering once per process, so
    // later rows skip the registration.
    if (!screenkit::IsFormRegistered(QStringLiteral("frmRankCardPrinting")))
        reports::RegisterReportForms();
    // A fresh writer drops the previous row's workbooks, so the later size check of 1 counts only
    // this row's export.
    m_writer = RecordingWriter();
    platform::setWorkbookWriter(&m_writer);
}

void tst_rankcardabsence::cleanup()
{
    // The writer is unhooked before the fixture goes away. The mark flags are process-wide globals
    // that absenceShowsAsA sets from its data, so they go back to false here or the next row or
    // test would inherit them.
    platform::setWorkbookWriter(nullptr);
    common::gblnFractionMarks = false;
    common::gblnRoundedMarks = false;
    finishFolder();
}

void tst_rankcardabsence::tick(const QString &listName, const QString &text)
{
    // MatchEndsWith lets a bare name find the item, since list items carry a two-character marker
    // before the name.
    const auto found = m_ui.child<QListWidget>(listName)->findItems(text, Qt::MatchEndsWith);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    found.first()->setCheckState(Qt::Checked);
    settle();
}

void tst_rankcardabsence::absenceShowsAsA_data()
{
    QTest::addColumn<bool>("allSubjects");
    QTest::addColumn<bool>("fractions");
    // The card's subject headings, then Anu's marks under them.
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("marks");

    // Maths and English absent, Science a present 0, Social 45.5.
    // clang-format off
    QTest::newRow("subjects taken for rank, whole marks")
        << false << false << QStringList{ "MAT", "SCI", "SOC" } << QStringList{ "A", "0", "46" };
    // With every subject shown, English comes in as well, although it is not taken for rank. With
    // fraction marks every figure has two places, so the present 0 reads "0.00" and 45.5 reads
    // "45.50". In the first row, 45.5 as a whole mark shows as "46".
    QTest::newRow("all subjects, fraction marks")
        << true << true << QStringList{ "MAT", "ENG", "SCI", "SOC" }
        << QStringList{ "A", "A", "0.00", "45.50" };
    // clang-format on
}

void tst_rankcardabsence::absenceShowsAsA()
{
    QFETCH(bool, allSubjects);
    QFETCH(bool, fractions);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, marks);
    common::gblnFractionMarks = fractions;

    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Quarterly', 1, 1)"), QString());
    // Absent subjects are stored with a mark of 0, the same as the present Science 0. Only the
    // "A"/"P" column tells them apart, which is what the expected "A" against "0" checks.
    const struct
    {
        const char *name;
        const char *forRank;
        double mark;
        const char *present;
    } subjects[] = { { "Maths", "Yes", 0, "A" }, { "English", "No", 0, "A" },
        { "Science", "Yes", 0, "P" }, { "Social", "Yes", 45.5, "P" } };
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    QCOMPARE(exec("UPDATE StudentMaster SET StudentName = 'Anu' WHERE StudentCode = 1"), QString());
    // Subject code k + 1 is also its display order, so the columns come as Maths, English,
    // Science, Social. English's "No" keeps it off the card unless every subject is asked for.
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(addSubject(k + 1, subjects[k].name), QString());
        QCOMPARE(addAllotmentRow(1, 1, k + 1, 0, 100, 100, subjects[k].forRank, k + 1), QString());
        QCOMPARE(
            exec("INSERT INTO MarkMaster VALUES (1, 1, 1, 1, 1, :s, :m, :p, 0, 1)",
                vals({ { "s", k + 1 }, { "m", subjects[k].mark }, { "p", subjects[k].present } })),
            QString());
    }
    // The stored total is 45.5, the only nonzero mark. 45.5 / 3 subjects taken for rank gives
    // 15.1666…, stored as 15.17.
    QCOMPARE(exec("INSERT INTO TempRankTotal VALUES (1, 1, 1, 1, 1, 45.5, 15.17, 999999999, ' ')"),
        QString());

    QVERIFY(open("frmRankCardPrinting"));
    // This option shows every allotted subject, not only those taken for rank.
    if (allSubjects)
        m_ui.child<QRadioButton>("Optsubjectdisplayyes")->click();
    tick("Lstexamnames", "Quarterly");
    m_ui.pick("cboClass", "X");
    m_ui.pick("cboDivision", "A");
    tick("LstStudents", "Anu");
    m_ui.click("cmdView");
    // A View that refuses or fails shows a message, so an empty list of texts means the cards were
    // built.
    QVERIFY(texts().isEmpty());

    auto *grid = m_ui.child<QTableWidget>("msgDetails");
    QStringList shownHeadings;
    QStringList shownMarks;
    // Grid row 0 is the hidden row of subject codes, so the student's row is 1. The first five
    // columns are exam, name, admission number, class and division, so the subjects start at
    // column 5.
    for (int k = 0; k < headings.size(); ++k) {
        shownHeadings << grid->horizontalHeaderItem(5 + k)->text();
        shownMarks << cell("msgDetails", 1, 5 + k);
    }
    QCOMPARE(shownHeadings, headings);
    QCOMPARE(shownMarks, marks);

    // The card's table: captions on sheet row 12, the exam's row under them,
    // the exam name first.
    m_ui.click("cmdExport");
    QCOMPARE(m_writer.workbooks.size(), 1);
    // value(0) gives a default sheet when the workbook has none, so the comparisons below fail
    // instead of crashing.
    const platform::SheetModel sheet = m_writer.workbooks.last().sheets.value(0);
    QStringList sheetHeadings;
    QStringList sheetMarks;
    // Sheet columns count from 1, and column 1 holds the exam name, so the subject marks start at
    // column 2 on the row under the captions.
    for (int k = 0; k < headings.size(); ++k) {
        sheetHeadings << sheet.text(12, 2 + k);
        sheetMarks << sheet.text(13, 2 + k);
    }
    QCOMPARE(sheet.text(13, 1), QString("Quarterly"));
    QCOMPARE(sheetHeadings, headings);
    QCOMPARE(sheetMarks, marks);
}

QTEST_MAIN(tst_rankcardabsence)
#include "tst_rankcardabsence.moc"
