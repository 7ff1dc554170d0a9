// The closing threshold row of the class-average lists, in the unit of the
// marks above it, on screen, in the export and in the printed details; and
// the printed reports keeping every figure whole.

#include "classes/ClassTestHelpers.h"

#include "averagelists/AverageForms.h"
#include "averagelists/AverageListRules.h"
#include "averagelists/AverageTextReports.h"
#include "common/ExactDecimal.h"
#include "platform/FileOpener.h"
#include "platform/WorkbookWriter.h"
#include "ranklist/RankForms.h"

#include <QFile>
#include <QListWidget>
#include <QRadioButton>

using namespace averagelists;

namespace {

class KeptWorkbooks final : public platform::WorkbookWriter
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

class tst_averagethresholds : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void thresholdText_data();
    void thresholdText();
    void printedFieldsKeepFigures_data();
    void printedFieldsKeepFigures();

    void thresholdRowOnScreenAndExport_data();
    void thresholdRowOnScreenAndExport();
    void printedReportsShowWholeFigures();
    void thresholdAsWritten_data();
    void thresholdAsWritten();

private:
    // Term 1, class X, division A, both subjects, the report type.
    void prepare(const QString &type)
    {
        m_ui.pick("Cboexamname", "Term 1");
        m_ui.pick("cboClass", "X");
        tickAll("Lstdivision");
        tickAll("Lstsubjects");
        m_ui.pick("cboReportType", type);
    }
    void tickAll(const QString &listName)
    {
        auto *list = m_ui.child<QListWidget>(listName);
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem *item = list->item(i);
            QTest::mouseClick(
                list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
            settle();
        }
    }
    // A grid by its own row numbers: row 0 is the heading row.
    QStringList gridRow(int row) const
    {
        auto *grid = m_ui.child<QTableWidget>("msgDetails");
        QStringList out;
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem *item
                = row == 0 ? grid->horizontalHeaderItem(c) : grid->item(row - 1, c);
            out << (item ? item->text() : QString());
        }
        return out;
    }
    QString readFile(const QString &name) const
    {
        QFile file(m_folder->path(name));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(none)");
        return QString::fromLocal8Bit(file.readAll());
    }

    KeptWorkbooks m_workbooks;
};

void tst_averagethresholds::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmstudentslistbelow"))
        RegisterAverageForms();
    platform::setWorkbookWriter(&m_workbooks);
    m_workbooks.workbooks.clear();
    platform::setFileOpener([](const QString &) { return true; });
    common::gblnFractionMarks = true;
    common::gblnRoundedMarks = false;

    // Class X, one division; both subjects out of 200.
    // Maths: 120, 60, 170, 176 make 526 over 4 marks, a class average of
    // 131.5. Science: 496.5 over 4 is 124.125, written 124.13 (by way of
    // 62.06 per cent it would read 124.12).
    QCOMPARE(addClass(1, "X", 1, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "Science"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 1)"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 0, 200, 200, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 0, 200, 200, "Yes", 2), QString());
    const char *names[] = { "Anu", "Bala", "Chitra", "Deepa" };
    const double maths[] = { 120, 60, 170, 176 };
    const double science[] = { 195.75, 150.25, 100, 50.5 };
    for (int s = 1; s <= 4; ++s) {
        QCOMPARE(addStudentIn(s, 1, 1), QString());
        QCOMPARE(exec("UPDATE StudentMaster SET StudentName = :n WHERE StudentCode = :s",
                     vals({ { "n", names[s - 1] }, { "s", s } })),
            QString());
        QCOMPARE(addMark(s, 1, 1, 1, maths[s - 1]), QString());
        QCOMPARE(addMark(s, 1, 1, 2, science[s - 1]), QString());
    }
}

void tst_averagethresholds::cleanup()
{
    platform::setWorkbookWriter(nullptr);
    platform::setFileOpener({});
    common::gblnFractionMarks = false;
    common::gblnRoundedMarks = false;
    finishFolder();
}

// ---- The rules on their own ----------------------------------------------------------------

void tst_averagethresholds::thresholdText_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<QString>("text");
    QTest::newRow("one decimal") << 131.50 << "131.5";
    QTest::newRow("whole") << 60.00 << "60";
    QTest::newRow("two decimals") << 22.84 << "22.84";
    QTest::newRow("no class average") << 0.0 << "0";
}

void tst_averagethresholds::thresholdText()
{
    QFETCH(double, written);
    QFETCH(QString, text);
    QCOMPARE(ThresholdText(ThresholdHundredths(written)), text);
}

void tst_averagethresholds::printedFieldsKeepFigures_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<QString>("line");
    QTest::newRow("whole marks keep the field of 5")
        << QStringList { "Anu(O1)", "80", "45" } << "|Anu(O1)        |  80 |  45 |";
    QTest::newRow("two decimals widen every mark field")
        << QStringList { "Anu(O1)", "195.75", "" } << "|Anu(O1)        |195.75|      |";
    QTest::newRow("a six-letter heading is not cut")
        << QStringList { "Student Name (Admission No)", "ENGLSH" } << "|Student Name (A|ENGLSH|";
}

void tst_averagethresholds::printedFieldsKeepFigures()
{
    QFETCH(QStringList, row);
    QFETCH(QString, line);
    QCOMPARE(DetailTableLines({ row }), QStringList { line });
    // Every line of one table takes the width of the longest figure.
    QStringList narrow(row.size(), QStringLiteral("1"));
    narrow[0] = QString();
    const QStringList lines = DetailTableLines({ narrow, row });
    QCOMPARE(lines.first().size(), lines.last().size());
}

// ---- The screens ---------------------------------------------------------------------------

void tst_averagethresholds::thresholdRowOnScreenAndExport_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QList<QStringList>>("listed");
    // Below 131.5 of 200 in Maths: 120 and 60; below 124.13 in Science: 100 and 50.5.
    QTest::newRow("below") << "frmstudentslistbelow"
                           << QList<QStringList> { { "", "Anu(O1)", "120.00", "" },
                                  { "", "Bala(O2)", "60.00", "" },
                                  { "", "Chitra(O3)", "", "100.00" },
                                  { "", "Deepa(O4)", "", "50.50" } };
    QTest::newRow("above") << "frmstudentslistabove"
                           << QList<QStringList> { { "", "Anu(O1)", "", "195.75" },
                                  { "", "Bala(O2)", "", "150.25" },
                                  { "", "Chitra(O3)", "170.00", "" },
                                  { "", "Deepa(O4)", "176.00", "" } };
}

void tst_averagethresholds::thresholdRowOnScreenAndExport()
{
    QFETCH(QString, form);
    QFETCH(QList<QStringList>, listed);
    QWidget *screen = open(form);
    QVERIFY(screen);
    screen->resize(1000, 740);
    prepare("Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());

    // The closing row gives the class average in marks of 200, as the
    // marks above it stand.
    QCOMPARE(gridRow(0), QStringList({ "", "Student Name (Admission No)", "MAT", "SCI" }));
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(gridRow(1 + i), listed.at(i));
    const int last = int(listed.size()) + 2;
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), last);
    QCOMPARE(gridRow(last), QStringList({ "", "", "131.5", "124.13" }));
    screen->grab().save(QStringLiteral("/tmp/averagethresholds_%1.png").arg(form));

    // The export carries the same row: heading on row 7, the students, the
    // empty row, then the thresholds.
    m_ui.click("cmdExport");
    QCOMPARE(m_workbooks.workbooks.size(), 1);
    const platform::SheetModel sheet = m_workbooks.workbooks.first().sheets.first();
    const int sheetRow = 7 + int(listed.size()) + 2;
    QCOMPARE(sheet.text(sheetRow, 2), QString("131.5"));
    QCOMPARE(sheet.text(sheetRow, 3), QString("124.13"));

    // A given value is a mark already: it is shown as typed.
    m_ui.child<QRadioButton>("optGivenValue")->setChecked(true);
    m_ui.type("Txtgivenvalue", "150");
    m_ui.click("cmdView");
    const int rows = m_ui.child<QTableWidget>("msgDetails")->rowCount();
    QCOMPARE(gridRow(rows), QStringList({ "", "", "150", "150" }));
}

void tst_averagethresholds::printedReportsShowWholeFigures()
{
    QVERIFY(open("frmstudentslistabove"));
    prepare("Detail ( With Student Name)");
    m_ui.click("cmdView");
    m_ui.click("cmdPrint");
    QCOMPARE(texts(), QStringList());
    // Every mark field is as wide as the longest figure, 6: no mark and no
    // threshold loses a digit, and the threshold is in marks.
    const QString rule(31, '-');
    const QStringList lines = readFile("Details.txt").split("\r\n");
    QCOMPARE(lines.mid(4, 12),
        QStringList({ rule, "|Student Name (A|  MAT |  SCI |", rule,
            "|Anu(O1)        |      |195.75|", rule, "|Bala(O2)       |      |150.25|", rule,
            "|Chitra(O3)     |170.00|      |", rule, "|Deepa(O4)      |176.00|      |", rule,
            "|               |131.5 |124.13|" }));

    // The summary holds short names and counts, which fit their fields.
    m_ui.pick("cboReportType", "Summary ( No.Of Sudents)");
    m_ui.click("cmdView");
    m_ui.click("cmdPrint");
    const QStringList summary = readFile("Summary.txt").split("\r\n");
    QCOMPARE(summary.mid(5, 6),
        QStringList(
            { "|Subject   |No. Of Students|", QString(28, '-'), "|MAT       |       2       |",
                QString(28, '-'), "|SCI       |       2       |", QString(28, '-') }));
}

void tst_averagethresholds::thresholdAsWritten_data()
{
    // Chemistry alone in class XI, out of a full mark other than 100; the
    // marks in name order, the closing row, the marks listed.
    QTest::addColumn<QString>("form");
    QTest::addColumn<double>("fullMark");
    QTest::addColumn<QList<double>>("marks");
    QTest::addColumn<QString>("threshold");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("marksShown"); // "two decimals", "rounded" or "whole"
    QList<double> chemistry(20, 32.0);
    chemistry << 47;
    // 45.67 over 2 is 22.835, written 22.84: a mark of 22.84 is not above it.
    QTest::newRow("above, out of 50: equal to 22.84")
        << "frmstudentslistabove" << 50.0 << QList<double> { 22.84, 22.83 } << "22.84"
        << QStringList() << QString("two decimals");
    QTest::newRow("below, out of 50")
        << "frmstudentslistbelow" << 50.0 << QList<double> { 22.84, 22.83 } << "22.84"
        << QStringList { "22.83" } << QString("two decimals");
    // 39.5 over 3 is 13.1667, written 13.17.
    QTest::newRow("above, out of 30: equal to 13.17")
        << "frmstudentslistabove" << 30.0 << QList<double> { 13.17, 13.17, 13.16 } << "13.17"
        << QStringList() << QString("two decimals");
    // 39.49 over 3 is 13.1633, written 13.16.
    QTest::newRow("below, out of 30: equal to 13.16")
        << "frmstudentslistbelow" << 30.0 << QList<double> { 13.16, 13.16, 13.17 } << "13.16"
        << QStringList() << QString("two decimals");
    // 687 over 21 is 32.714..., as the rank list's Average row writes it.
    QTest::newRow("above, out of 50: 687 over 21 marks")
        << "frmstudentslistabove" << 50.0 << chemistry << "32.71" << QStringList { "47.00" }
        << QString("two decimals");
    QTest::newRow("below, out of 50: 687 over 21 marks")
        << "frmstudentslistbelow" << 50.0 << chemistry << "32.71"
        << QStringList(20, QStringLiteral("32.00")) << QString("two decimals");
    // 262.98 over 2 is 131.49: 131.50 lies above it, 131.48 below.
    QTest::newRow("above, out of 200: a hundredth above")
        << "frmstudentslistabove" << 200.0 << QList<double> { 131.50, 131.48 } << "131.49"
        << QStringList { "131.50" } << QString("two decimals");
    QTest::newRow("below, out of 200: a hundredth below")
        << "frmstudentslistbelow" << 200.0 << QList<double> { 131.50, 131.48 } << "131.49"
        << QStringList { "131.48" } << QString("two decimals");
    // The marks as the lists show them, whole, are averaged and compared.
    // Out of 30 with rounded marks: 17.6, 18.9, 18.9, 15.7 show as 18, 19,
    // 19, 16, an average of 18 (of the stored marks it would be 17.78, and
    // the 18 shown for 17.6 would be listed below it).
    const QList<double> rounded { 17.6, 18.9, 18.9, 15.7 };
    QTest::newRow("rounded, below, out of 30") << "frmstudentslistbelow" << 30.0 << rounded << "18"
                                               << QStringList { "16" } << QString("rounded");
    QTest::newRow("rounded, above, out of 30") << "frmstudentslistabove" << 30.0 << rounded << "18"
                                               << QStringList { "19", "19" } << QString("rounded");
    // Without fractions, marks stored with them show whole as well: 100.5,
    // 99.5, 101.5, 97.6 show as 100, 100, 102, 98 (halves to even), an
    // average of 100 (99.78 of the stored marks, with a 100 shown on each
    // side of it).
    const QList<double> whole { 100.5, 99.5, 101.5, 97.6 };
    QTest::newRow("whole, below, out of 200") << "frmstudentslistbelow" << 200.0 << whole << "100"
                                              << QStringList { "98" } << QString("whole");
    QTest::newRow("whole, above, out of 200") << "frmstudentslistabove" << 200.0 << whole << "100"
                                              << QStringList { "102" } << QString("whole");
    // 22.5, 23.5, 24.4, 25.6 show as 22, 24, 24, 26: the 24 shown for 24.4
    // equals the average as written, and is listed on neither screen.
    QTest::newRow("rounded, above, out of 50")
        << "frmstudentslistabove" << 50.0 << QList<double> { 22.5, 23.5, 24.4, 25.6 } << "24"
        << QStringList { "26" } << QString("rounded");
}

// A mark is compared with the class average as the lists write it, in
// marks with two decimals: equal to it, it is listed on neither screen.
// The closing row, the export, the printed details and the rank list's
// Average row all give that same figure.
void tst_averagethresholds::thresholdAsWritten()
{
    QFETCH(QString, form);
    QFETCH(double, fullMark);
    QFETCH(QList<double>, marks);
    QFETCH(QString, threshold);
    QFETCH(QStringList, listed);
    QFETCH(QString, marksShown);
    common::gblnFractionMarks = marksShown != QLatin1String("whole");
    common::gblnRoundedMarks = marksShown == QLatin1String("rounded");
    QCOMPARE(addClass(2, "XI", 1, 2), QString());
    QCOMPARE(addSubject(3, "Chemistry"), QString());
    QCOMPARE(addAllotmentRow(2, 1, 3, 0, fullMark, fullMark, "Yes", 1), QString());
    for (int i = 0; i < marks.size(); ++i) {
        const int code = 10 + i;
        QCOMPARE(addStudentIn(code, 2, 1), QString());
        QCOMPARE(exec("UPDATE StudentMaster SET StudentName = :n WHERE StudentCode = :s",
                     vals({ { "n", QString("S%1").arg(code) }, { "s", code } })),
            QString());
        QCOMPARE(addMark(code, 2, 1, 3, marks.at(i)), QString());
    }
    const QString written = common::ScaledText(ThresholdHundredths(threshold.toDouble()), 2);

    QVERIFY(open(form));
    m_ui.pick("Cboexamname", "Term 1");
    m_ui.pick("cboClass", "XI");
    tickAll("Lstdivision");
    tickAll("Lstsubjects");
    m_ui.pick("cboReportType", "Detail ( With Student Name)");
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());
    QStringList shown;
    for (int row = 1; row <= listed.size(); ++row)
        shown << gridRow(row).value(2);
    QCOMPARE(shown, listed);
    const int last = int(listed.size()) + 2;
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), last);
    QCOMPARE(gridRow(last), QStringList({ "", "", threshold }));
    // The hidden grid of the class averages holds it with two decimals.
    QCOMPARE(m_ui.child<QTableWidget>("msgClassAvgDetails")->item(0, 2)->text(), written);

    m_ui.click("cmdExport");
    QCOMPARE(m_workbooks.workbooks.size(), 1);
    const platform::SheetModel sheet = m_workbooks.workbooks.first().sheets.first();
    for (int i = 0; i < listed.size(); ++i)
        QCOMPARE(sheet.text(8 + i, 2), listed.at(i));
    QCOMPARE(sheet.text(7 + int(listed.size()) + 2, 2), threshold);

    if (form == QLatin1String("frmstudentslistabove")) {
        m_ui.click("cmdPrint");
        QCOMPARE(texts().join("/"), QString());
        const QStringList lines = readFile("Details.txt").split("\r\n");
        QVERIFY(lines.size() > 3);
        const QString closing = lines.at(lines.size() - 3);
        QCOMPARE(closing.section('|', 2, 2).trimmed(), threshold);
        for (const QString &mark : listed)
            QCOMPARE(lines.filter(mark).size(), listed.count(mark));
    }

    // The rank list of the same marks writes the same average under them.
    QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 2, 1, 0, 0, 'E', 1, NULL)"), QString());
    screenkit::UnloadAllForms();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        ranklist::RegisterRankForms();
    QVERIFY(open("frmRankCalculation"));
    m_ui.pick("Cboexamname", "Term 1");
    m_ui.pick("cboClass", "XI");
    m_ui.child<QListWidget>("Lstdivision")->item(0)->setCheckState(Qt::Checked);
    settle();
    m_ui.click("cmdUpdate");
    QCOMPARE(texts().join("/"), QString());
    const QStringList names = column("msgDisplayDetails", 0);
    const int averageRow = int(names.indexOf("Average"));
    QVERIFY(averageRow > 0);
    QCOMPARE(cell("msgDisplayDetails", averageRow, 5), written);
}

QTEST_MAIN(tst_averagethresholds)
#include "tst_averagethresholds.moc"
