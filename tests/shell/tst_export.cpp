/*
 * Tests the export of a report grid to an Excel workbook. It covers building the sheet model from
 * a QTableWidget, naming the file, and the full export through a replaceable workbook writer and
 * file opener. init installs a RecordingWriter that keeps every workbook, path and cursor shape it
 * is given, adds an opener lambda that records paths, and fills the global header fields. cleanup
 * removes the writer and fails the test if an unscripted question was asked or an override cursor
 * is left. The expected sheet has six header text rows at rows 1 to 6, each merged over columns 1
 * to 9, then the grid's labels at row 7 and table row r at row 8 + r.
 */
#include "common/modScorelens.h"
#include "platform/FileOpener.h"
#include "platform/WorkbookWriter.h"
#include "screenkit/ExcelExport.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTableWidget>
#include <QTest>

#include <memory>

using platform::CellRange;
using platform::SheetModel;

namespace {

// Takes the workbook that the export hands to the writer, notes the pointer
// at that moment, and writes the real file unless told to fail.
class RecordingWriter final : public platform::WorkbookWriter
{
public:
    // Appends to all three lists on every call, so their sizes equal the number of writes and
    // index i of each list describes the same write. On success the real XLSX writer produces the
    // file, so tests can still inspect the bytes on disk.
    bool write(const platform::Workbook &workbook, const QString &path, QString *error) override
    {
        workbooks << workbook;
        paths << path;
        // The shape is read while the export is in the middle of writing; -1 stands for no
        // override cursor, so a test can tell a wait cursor during writing apart from none.
        const QCursor *cursor = QApplication::overrideCursor();
        cursors << (cursor ? int(cursor->shape()) : -1);
        if (!failWith.isEmpty()) {
            // A writer that fails half-way leaves a piece of file behind.
            QFile piece(path);
            if (piece.open(QIODevice::WriteOnly))
                piece.write("PK");
            *error = failWith;
            return false;
        }
        return platform::XlsxWorkbookWriter().write(workbook, path, error);
    }

    // Public so tests read them directly after an export; init replaces the whole object to empty
    // them between tests.
    QList<platform::Workbook> workbooks;
    QStringList paths;
    QList<int> cursors;
    // Empty means success; any other text makes write fail and report exactly this text as the
    // error.
    QString failWith;
};

// A report grid: the header texts are grid row 0, the table rows are grid
// rows 1 and on.
std::unique_ptr<QTableWidget> makeGrid(const QStringList &header, const QList<QStringList> &rows)
{
    // The table gets one row per entry of rows and one column per header text; a row with fewer
    // texts than the header leaves its remaining cells without an item.
    auto grid = std::make_unique<QTableWidget>(int(rows.size()), int(header.size()));
    grid->setHorizontalHeaderLabels(header);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    return grid;
}

// Fixed moment used where results must be exact: in the sheet it reads as 05/Jun/2024 and 02:07
// PM, and in file names as 2024-06-05 14-07-31.
const QDateTime kNow(QDate(2024, 6, 5), QTime(14, 7, 31));

} // namespace

class tst_export : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sheet_headerRows_mergedBoldCentred();
    void sheet_hiddenColumn_packsColumnsAndSizesEach();
    void sheet_hiddenRows_keepTheirPlaceEmpty();
    void sheet_headingRowOnly();
    void sheet_widerThanNineColumns();
    void sheet_morningTime_andNoSchool();
    void readsAsNumber();
    void sheet_growsInAnyOrder_keepsEveryCell();
    void fileName_afterHeadingAndTime();

    void export_writesIntoExports_andOpensIt();
    void export_sameSecondTwice_givesTwoFiles();
    void export_nothingOpensIt_userIsToldWhere();
    void export_writerFails_nothingLeft_descriptionShown();
    void export_exportsFolderBlocked_isReported();
    void export_privilegeRefused_writesNothing();
    void export_withRight_hourglassWhileWriting();
    void xlsxWriter_writesAWorkbookFile();

private:
    // Held by pointer so init can build a fresh program folder for each test and cleanup can
    // destroy it at a chosen point.
    std::unique_ptr<TestProgramFolder> m_folder;
    RecordingWriter m_writer;
    // Every path the export asked the opener to open, in order.
    QStringList m_opened;
    // The value the opener lambda returns; false simulates a machine with nothing that opens the
    // file.
    bool m_openerWorks = true;
};

void tst_export::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    // QVERIFY2 returns from init on failure, so the hooks below are not installed for a folder
    // that could not be prepared.
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    // Assigning a new object clears the workbooks, paths, cursors and failWith left by the
    // previous test; the writer keeps its address, so registering it again is enough.
    m_writer = RecordingWriter();
    m_opened.clear();
    m_openerWorks = true;
    platform::setWorkbookWriter(&m_writer);
    platform::setFileOpener([this](const QString &path) {
        m_opened << path;
        return m_openerWorks;
    });
    // These globals become the school, address and city rows and the user part of the fourth
    // header row of each built sheet.
    common::gstrUserName = QStringLiteral("Asha");
    common::gstrHeaderSchoolName = QStringLiteral("Velmora Public School");
    common::gstrHeaderAddress = QStringLiteral("12 Lake Road,Ward 4");
    common::gstrHeaderCityLine = QStringLiteral("Kochi,Kerala - 682001");
}

void tst_export::cleanup()
{
    platform::setWorkbookWriter(nullptr);
    // The count is read before the folder is destroyed, since the recorded messages go with it;
    // the comparison comes after the reset so that a failing check, which returns early, still
    // leaves the folder cleaned up.
    const int unscripted = m_folder->messages.unscriptedQuestions();
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QVERIFY(!QApplication::overrideCursor());
}

void tst_export::sheet_headerRows_mergedBoldCentred()
{
    auto grid = makeGrid({ "Roll", "Name", "Total" }, { { "1", "Anu", "450" } });
    // The two numbers are the last grid row and last grid column, counted from 0 with the labels
    // as row 0: one table row and three columns give 1 and 2.
    const SheetModel sheet = screenkit::BuildExportSheet(
        grid.get(), 1, 2, QStringLiteral("Rank List"), QStringLiteral("Class X - A"), kNow);
    QCOMPARE(sheet.text(1, 1), QStringLiteral("Velmora Public School"));
    QCOMPARE(sheet.text(2, 1), QStringLiteral("12 Lake Road,Ward 4"));
    QCOMPARE(sheet.text(3, 1), QStringLiteral("Kochi,Kerala - 682001"));
    QCOMPARE(sheet.text(4, 1),
        QStringLiteral("User Name : Asha    Date : 05/Jun/2024    Time : 02:07 PM"));
    QCOMPARE(sheet.text(5, 1), QStringLiteral("Rank List"));
    QCOMPARE(sheet.text(6, 1), QStringLiteral("Class X - A"));
    // One merge per header row, in row order, each spanning columns 1 to 9 whatever the grid's
    // width.
    QCOMPARE(sheet.merges().size(), 6);
    for (int row = 1; row <= 6; ++row) {
        QCOMPARE(sheet.merges().at(row - 1), (CellRange { row, 1, row, 9 }));
        for (int column = 1; column <= 3; ++column) {
            QVERIFY(sheet.styleAt(row, column).centred);
            // Centring reaches only the grid's three columns, and bold only the first three rows;
            // the user, heading and subheading rows are centred but not bold.
            QCOMPARE(sheet.styleAt(row, column).bold, row <= 3);
            QVERIFY(!sheet.styleAt(row, column).border);
        }
        QVERIFY(!sheet.styleAt(row, 4).centred);
    }
    // Column A is centred vertically down to the grid's last row.
    for (int row = 1; row <= 8; ++row)
        QVERIFY(sheet.styleAt(row, 1).vcentred);
    // Row 8 is the last grid row here (six header rows, labels at row 7, one table row at row 8),
    // so row 9 gets no vertical centring, and neither does column 2.
    QVERIFY(!sheet.styleAt(9, 1).vcentred);
    QVERIFY(!sheet.styleAt(7, 2).vcentred);

    QCOMPARE(sheet.text(7, 1), QStringLiteral("Roll"));
    QCOMPARE(sheet.text(7, 3), QStringLiteral("Total"));
    QCOMPARE(sheet.text(8, 2), QStringLiteral("Anu"));
    for (int column = 1; column <= 3; ++column) {
        QVERIFY(sheet.styleAt(7, column).bold);
        QVERIFY(!sheet.styleAt(8, column).bold);
        QVERIFY(sheet.styleAt(7, column).border);
        QVERIFY(sheet.styleAt(8, column).border);
    }
    // No cell is created below the last table row, so lastRow is 8 for one table row.
    QVERIFY(!sheet.hasCell(9, 1));
    QCOMPARE(sheet.lastRow(), 8);
}

void tst_export::sheet_hiddenColumn_packsColumnsAndSizesEach()
{
    // A key column of width 0 between the visible ones, and one hidden the
    // other way; texts with blanks around them.
    auto grid = makeGrid({ "Code", "Name", "Key", "Total", "Rank" },
        { { "7", "  Anupama Krishnan ", "99", " 450", "1" },
            { "12", "Ravi", "98", "389.5", "  " } });
    // A width of 0 counts as hidden, just as setColumnHidden does; both this key column and column
    // 0 are left out, so Name, Total and Rank pack into columns 1 to 3.
    grid->setColumnWidth(2, 0);
    grid->setColumnHidden(0, true);
    const SheetModel sheet = screenkit::BuildExportSheet(
        grid.get(), 2, 4, QStringLiteral("H"), QStringLiteral("S"), kNow);
    QCOMPARE(sheet.text(7, 1), QStringLiteral("Name"));
    QCOMPARE(sheet.text(7, 2), QStringLiteral("Total"));
    QCOMPARE(sheet.text(7, 3), QStringLiteral("Rank"));
    // Surrounding blanks are trimmed from copied texts; a cell holding only blanks becomes empty,
    // as the third column of the second row shows.
    QCOMPARE(sheet.text(8, 1), QStringLiteral("Anupama Krishnan"));
    QCOMPARE(sheet.text(8, 2), QStringLiteral("450"));
    QCOMPARE(sheet.text(9, 2), QStringLiteral("389.5"));
    QCOMPARE(sheet.text(9, 3), QString());
    // The two skipped grid columns leave the sheet columns past the packed ones empty or absent.
    for (int row = 7; row <= 9; ++row)
        for (int column = 4; column <= 5; ++column)
            QVERIFY(!sheet.hasCell(row, column) || sheet.text(row, column).isEmpty());

    // Widths: the longest text of each column and 3.5.
    QCOMPARE(sheet.columnWidth(1), std::optional<double>(16 + 3.5));
    // Worked numbers: column 1's longest trimmed text is the 16-character name; column 2 has
    // "Total" and "389.5" at 5 characters; column 3 has "Rank" at 4. Each gets 3.5 added.
    QCOMPARE(sheet.columnWidth(2), std::optional<double>(5 + 3.5));
    QCOMPARE(sheet.columnWidth(3), std::optional<double>(4 + 3.5));
    // Only the packed columns receive a width.
    QCOMPARE(sheet.columnWidths().size(), 3);

    // The border block is the copied columns only; the bold heading row
    // covers every grid column.
    for (int row = 7; row <= 9; ++row) {
        for (int column = 1; column <= 3; ++column)
            QVERIFY(sheet.styleAt(row, column).border);
        QVERIFY(!sheet.styleAt(row, 4).border);
    }
    // Five is the grid's column count with the hidden columns included; column 6 lies past the
    // grid and is not bold.
    for (int column = 1; column <= 5; ++column)
        QVERIFY(sheet.styleAt(7, column).bold);
    QVERIFY(!sheet.styleAt(7, 6).bold);
}

void tst_export::sheet_hiddenRows_keepTheirPlaceEmpty()
{
    auto grid = makeGrid({ "Name", "Total" },
        { { "Anu", "450" }, { "Hidden one", "1" }, { "Hidden two", "2" }, { "Ravi", "389" },
            { "Last hidden", "3" } });
    // Three ways a row is skipped: hidden, height 0, and hidden as the last row. Table row r goes
    // to sheet row 8 + r, so the skipped rows leave sheet rows 9, 10 and 12 empty.
    grid->setRowHidden(1, true);
    grid->setRowHeight(2, 0);
    grid->setRowHidden(4, true);
    // Five table rows and two columns give last row 5 and last column 1.
    const SheetModel sheet = screenkit::BuildExportSheet(
        grid.get(), 5, 1, QStringLiteral("H"), QStringLiteral("S"), kNow);
    QCOMPARE(sheet.text(8, 1), QStringLiteral("Anu"));
    QCOMPARE(sheet.text(9, 1), QString());
    QCOMPARE(sheet.text(10, 1), QString());
    QCOMPARE(sheet.text(11, 1), QStringLiteral("Ravi"));
    QCOMPARE(sheet.text(12, 1), QString());
    QCOMPARE(sheet.text(12, 2), QString());
    // Their rows are still inside the border block.
    for (int row = 7; row <= 12; ++row)
        QVERIFY(sheet.styleAt(row, 2).border);
    // The last hidden row still ends the border block at row 12, and nothing is written beyond it.
    QVERIFY(!sheet.hasCell(13, 1));
    // A hidden row's longer text does not widen its column.
    QCOMPARE(sheet.columnWidth(1), std::optional<double>(4 + 3.5));
}

void tst_export::sheet_headingRowOnly()
{
    // An empty table: last row 0 means only the labels are copied, so the sheet ends at row 7 and
    // the widths come from the labels alone.
    auto grid = makeGrid({ "Name", "Total" }, {});
    const SheetModel sheet = screenkit::BuildExportSheet(
        grid.get(), 0, 1, QStringLiteral("H"), QStringLiteral("S"), kNow);
    QCOMPARE(sheet.lastRow(), 7);
    QCOMPARE(sheet.text(5, 1), QStringLiteral("H"));
    QCOMPARE(sheet.text(7, 1), QStringLiteral("Name"));
    QCOMPARE(sheet.text(7, 2), QStringLiteral("Total"));
    QVERIFY(sheet.styleAt(7, 1).bold && sheet.styleAt(7, 1).border);
    QVERIFY(sheet.styleAt(7, 2).bold && sheet.styleAt(7, 2).border);
    QCOMPARE(sheet.columnWidth(1), std::optional<double>(4 + 3.5));
    QCOMPARE(sheet.columnWidth(2), std::optional<double>(5 + 3.5));
}

void tst_export::sheet_widerThanNineColumns()
{
    QStringList header;
    QStringList row;
    // Twelve columns, labelled S1 to S12, with values 0 to 110 in steps of 10.
    for (int c = 0; c < 12; ++c) {
        header << QStringLiteral("S%1").arg(c + 1);
        row << QString::number(c * 10);
    }
    auto grid = makeGrid(header, { row });
    const SheetModel sheet = screenkit::BuildExportSheet(
        grid.get(), 1, 11, QStringLiteral("H"), QStringLiteral("S"), kNow);
    // The header merges stay at column 9 even though the grid is wider; bold, centring and borders
    // still follow the grid out to column 12.
    for (const CellRange &merge : sheet.merges())
        QCOMPARE(merge.lastColumn, 9);
    for (int column = 1; column <= 12; ++column) {
        QVERIFY(sheet.styleAt(1, column).bold);
        QVERIFY(sheet.styleAt(6, column).centred);
        QVERIFY(sheet.styleAt(7, column).bold);
        QVERIFY(sheet.styleAt(8, column).border);
        QCOMPARE(sheet.text(8, column), QString::number((column - 1) * 10));
    }
    // Column 12 holds "S12" and "110", both 3 characters, so its width is 3 + 3.5.
    QCOMPARE(sheet.columnWidth(12), std::optional<double>(3 + 3.5));
    QVERIFY(!sheet.hasCell(7, 13));
}

void tst_export::sheet_morningTime_andNoSchool()
{
    // With every header global empty, the text rows are still created and merged, so the later
    // rows keep their places.
    common::gstrHeaderSchoolName.clear();
    common::gstrHeaderAddress.clear();
    common::gstrHeaderCityLine.clear();
    common::gstrUserName.clear();
    auto grid = makeGrid({ "A" }, {});
    const SheetModel sheet = screenkit::BuildExportSheet(
        grid.get(), 0, 0, QString(), QString(), QDateTime(QDate(2025, 1, 9), QTime(0, 5)));
    // An empty user name leaves the label followed directly by the separator spaces, and 00:05 is
    // shown on the 12-hour clock as 12:05 AM.
    QCOMPARE(
        sheet.text(4, 1), QStringLiteral("User Name :     Date : 09/Jan/2025    Time : 12:05 AM"));
    QCOMPARE(sheet.text(1, 1), QString());
    QCOMPARE(sheet.merges().size(), 6);
}

void tst_export::readsAsNumber()
{
    // Accepted forms: plain digits, a decimal point, a leading minus and a leading point.
    double value = 0;
    QVERIFY(platform::ReadsAsNumber(QStringLiteral("450"), &value));
    QCOMPARE(value, 450.0);
    QVERIFY(platform::ReadsAsNumber(QStringLiteral("389.5"), &value));
    QCOMPARE(value, 389.5);
    QVERIFY(platform::ReadsAsNumber(QStringLiteral("0"), &value));
    QVERIFY(platform::ReadsAsNumber(QStringLiteral("0.25"), &value));
    QVERIFY(platform::ReadsAsNumber(QStringLiteral("-3"), &value));
    QCOMPARE(value, -3.0);
    QVERIFY(platform::ReadsAsNumber(QStringLiteral(".5"), &value));
    // Rejected here are empty text, a leading zero before other digits, letters, thousands
    // separators, a sign or point alone, dates, inner or leading blanks, a 16-digit number, a
    // percent sign and exponent notation. The one-argument call needs no output pointer.
    for (const char *text : { "", "007", "12A", "1,234", "A+", "05/Jun/2024", "1 2",
             "1234567890123456", "85%", "-", ".", "+.", "1.2.3", "1e5", " 12" })
        QVERIFY2(!platform::ReadsAsNumber(QString::fromLatin1(text)), text);
}

// Cells written out of order (a column far to the right after many rows)
// keep what was written before; cells never written stay absent.
void tst_export::sheet_growsInAnyOrder_keepsEveryCell()
{
    // SheetModel stores only cells that were written, so a far cell does not fill in the space
    // before it.
    SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("a"));
    sheet.setText(40, 3, QStringLiteral("b"));
    sheet.style(40, 3).bold = true;
    sheet.setText(2, 30, QStringLiteral("c"));
    sheet.setText(41, 2, QStringLiteral("d"));
    QCOMPARE(sheet.text(1, 1), QStringLiteral("a"));
    QCOMPARE(sheet.text(40, 3), QStringLiteral("b"));
    QVERIFY(sheet.styleAt(40, 3).bold);
    QCOMPARE(sheet.text(2, 30), QStringLiteral("c"));
    // Lying inside the used range does not make a cell exist; only the four written cells are
    // counted.
    QVERIFY(!sheet.hasCell(2, 29));
    QVERIFY(!sheet.hasCell(99, 99));
    QCOMPARE(sheet.cellCount(), 4);
    QCOMPARE(sheet.lastRow(), 41);
    QCOMPARE(sheet.lastColumn(), 30);
    QStringList order;
    // Cells are visited row by row and, within a row, by column, whatever order they were written
    // in.
    sheet.forEachCell([&](int row, int column, const platform::SheetCell &cell) {
        order << QStringLiteral("%1,%2=%3").arg(row).arg(column).arg(cell.text);
    });
    QCOMPARE(order,
        QStringList({ QStringLiteral("1,1=a"), QStringLiteral("2,30=c"), QStringLiteral("40,3=b"),
            QStringLiteral("41,2=d") }));
}

void tst_export::fileName_afterHeadingAndTime()
{
    // A name is the heading, a space and the time as yyyy-MM-dd HH-mm-ss, followed by .xlsx.
    QCOMPARE(screenkit::ExportFileName(QStringLiteral("Rank List"), kNow),
        QStringLiteral("Rank List 2024-06-05 14-07-31.xlsx"));
    // Characters not allowed in file names become "-", and a run of them becomes one "-": the "*?"
    // at the end gives a single "-".
    QCOMPARE(screenkit::ExportFileName(QStringLiteral("Class X/A: Term 1 *final*?"), kNow),
        QStringLiteral("Class X-A- Term 1 -final- 2024-06-05 14-07-31.xlsx"));
    // After trimming, "../.." is one run of such characters and shrinks to a single "-".
    QCOMPARE(screenkit::ExportFileName(QStringLiteral("  ../.. "), kNow),
        QStringLiteral("- 2024-06-05 14-07-31.xlsx"));
    // An empty or blank heading falls back to "Report".
    QCOMPARE(screenkit::ExportFileName(QString(), kNow),
        QStringLiteral("Report 2024-06-05 14-07-31.xlsx"));
    QCOMPARE(screenkit::ExportFileName(QStringLiteral("\t\n"), kNow),
        QStringLiteral("Report 2024-06-05 14-07-31.xlsx"));
    // A long heading is cut after 80 whole characters: a character of two
    // UTF-16 units at the cut is kept whole.
    const QString twoUnits = QString::fromUcs4(U"\U00020BB7");
    // The 79 letters plus the two-unit character make exactly 80 characters, so only "bc" is
    // dropped.
    QCOMPARE(screenkit::ExportFileName(QString(79, 'a') + twoUnits + "bc", kNow),
        QString(79, 'a') + twoUnits + " 2024-06-05 14-07-31.xlsx");
}

void tst_export::export_writesIntoExports_andOpensIt()
{
    auto grid = makeGrid({ "Name", "Total" }, { { "Anu", "450" }, { "Ravi", "389" } });
    QString error;
    QString path;
    // The last two arguments receive the error text and the final file path.
    QVERIFY(screenkit::ExportFlexGridToExcel(grid.get(), 2, 1, QStringLiteral("Rank List"),
        QStringLiteral("Class X - A"), &error, &path));
    QVERIFY(error.isEmpty());
    QCOMPARE(QFileInfo(path).absolutePath(),
        QDir(m_folder->path(QStringLiteral("Exports"))).absolutePath());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("Rank List 20")));
    QVERIFY(path.endsWith(QStringLiteral(".xlsx")));
    QCOMPARE(m_opened, QStringList { path });
    QVERIFY(m_folder->messages.shown().isEmpty());

    // Written under a temporary name, then renamed.
    QCOMPARE(m_writer.paths.size(), 1);
    // The writer is handed the final path with ".partial" appended; after the rename the Exports
    // folder holds only the final file.
    QCOMPARE(m_writer.paths.first(), path + QStringLiteral(".partial"));
    QCOMPARE(QDir(m_folder->path(QStringLiteral("Exports"))).entryList(QDir::Files),
        QStringList { QFileInfo(path).fileName() });
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An XLSX file is a zip archive, whose data starts with "PK".
    QCOMPARE(file.read(2), QByteArray("PK"));

    // The recorded workbook holds one sheet, laid out as BuildExportSheet lays it out.
    const SheetModel &sheet = m_writer.workbooks.first().sheets.first();
    QCOMPARE(m_writer.workbooks.first().sheets.size(), 1);
    QCOMPARE(sheet.text(1, 1), QStringLiteral("Velmora Public School"));
    QCOMPARE(sheet.text(5, 1), QStringLiteral("Rank List"));
    QCOMPARE(sheet.text(6, 1), QStringLiteral("Class X - A"));
    QVERIFY(sheet.text(4, 1).startsWith(QStringLiteral("User Name : Asha    Date : ")));
    // Row 9 is the second table row, 8 + 1.
    QCOMPARE(sheet.text(9, 1), QStringLiteral("Ravi"));
    QCOMPARE(sheet.text(9, 2), QStringLiteral("389"));
}

void tst_export::export_sameSecondTwice_givesTwoFiles()
{
    auto grid = makeGrid({ "Name" }, { { "Anu" } });
    QString first;
    QString second;
    // These exports run on the real clock and may fall in the same second; the second call must
    // still get its own path, and both files must remain. A null error pointer is accepted.
    QVERIFY(screenkit::ExportFlexGridToExcel(
        grid.get(), 1, 0, QStringLiteral("List"), QString(), nullptr, &first));
    QVERIFY(screenkit::ExportFlexGridToExcel(
        grid.get(), 1, 0, QStringLiteral("List"), QString(), nullptr, &second));
    QVERIFY(first != second);
    QVERIFY(QFileInfo::exists(first));
    QVERIFY(QFileInfo::exists(second));
    QCOMPARE(m_opened, (QStringList { first, second }));
}

void tst_export::export_nothingOpensIt_userIsToldWhere()
{
    // The export still succeeds when nothing opens the file; instead, one information message
    // names the path in native separators.
    m_openerWorks = false;
    auto grid = makeGrid({ "Name" }, { { "Anu" } });
    QString path;
    QVERIFY(screenkit::ExportFlexGridToExcel(
        grid.get(), 1, 0, QStringLiteral("List"), QString(), nullptr, &path));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(m_folder->messages.shown().size(), 1);
    const auto shown = m_folder->messages.shown().first();
    QCOMPARE(shown.icon, platform::MsgIcon::Information);
    QVERIFY2(shown.text.contains(QDir::toNativeSeparators(path)), qPrintable(shown.text));
}

void tst_export::export_writerFails_nothingLeft_descriptionShown()
{
    m_writer.failWith = QStringLiteral("Disk full.");
    auto grid = makeGrid({ "Name" }, { { "Anu" } });
    // ExportReportGrid takes the form name and works out the row and column counts from the grid
    // itself.
    QVERIFY(!screenkit::ExportReportGrid(
        QStringLiteral("frmRankCalculation"), grid.get(), QStringLiteral("List"), QString()));
    // The writer's own description is the only message shown, the partial file it left is removed,
    // and nothing is opened.
    QCOMPARE(m_folder->messages.texts(), QStringList { QStringLiteral("Disk full.") });
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Information);
    QVERIFY(m_opened.isEmpty());
    QCOMPARE(QDir(m_folder->path(QStringLiteral("Exports"))).entryList(QDir::Files), QStringList());
}

void tst_export::export_exportsFolderBlocked_isReported()
{
    // A plain file named Exports stands where the folder must go, so the folder cannot be created.
    QFile blocker(m_folder->path(QStringLiteral("Exports")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto grid = makeGrid({ "Name" }, { { "Anu" } });
    QVERIFY(!screenkit::ExportReportGrid(
        QStringLiteral("frmRankCalculation"), grid.get(), QStringLiteral("List"), QString()));
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QVERIFY(m_folder->messages.lastText().startsWith(QStringLiteral("Cannot create the folder")));
    // The failure is reported before any write is tried.
    QVERIFY(m_writer.paths.isEmpty());
    QVERIFY(m_opened.isEmpty());
}

void tst_export::export_privilegeRefused_writesNothing()
{
    // The test expects an empty string back. "D" on the rank form refuses the export, and the "P"
    // given for another form does not count for it.
    QCOMPARE(m_folder->addLogin(4, QStringLiteral("Ravi"), QStringLiteral("ravi"),
                 { { QStringLiteral("frmRankCalculation"), QStringLiteral("D") },
                     { QStringLiteral("frmStudentList"), QStringLiteral("P") } }),
        QString());
    auto grid = makeGrid({ "Name" }, { { "Anu" } });
    QVERIFY(!screenkit::ExportReportGrid(
        QStringLiteral("frmRankCalculation"), grid.get(), QStringLiteral("List"), QString()));
    QCOMPARE(m_folder->messages.texts(),
        QStringList { QStringLiteral("You Have No Privilege To Export This Report") });
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Information);
    QCOMPARE(m_folder->messages.shown().first().title, QStringLiteral("Velmora-Scorelens"));
    // The refusal clears the global privilege flag and stops the export before the Exports folder
    // is created or the writer is called.
    QVERIFY(!common::gblnPrivilegeOK);
    QVERIFY(m_writer.paths.isEmpty());
    QVERIFY(!QFileInfo::exists(m_folder->path(QStringLiteral("Exports"))));
}

void tst_export::export_withRight_hourglassWhileWriting()
{
    // "P" on the rank form grants the export.
    QCOMPARE(m_folder->addLogin(4, QStringLiteral("Ravi"), QStringLiteral("ravi"),
                 { { QStringLiteral("frmRankCalculation"), QStringLiteral("P") } }),
        QString());
    auto grid
        = makeGrid({ "Name", "Total" }, { { "Anu", "450" }, { "Ravi", "389" }, { "Uma", "401" } });
    grid->setRowHidden(1, true);
    QVERIFY(screenkit::ExportReportGrid(QStringLiteral("frmRankCalculation"), grid.get(),
        QStringLiteral("List"), QStringLiteral("Sub")));
    QVERIFY(common::gblnPrivilegeOK);
    // Exactly one write happened, under the wait cursor, and the cursor was removed afterwards.
    QCOMPARE(m_writer.cursors, QList<int> { int(Qt::WaitCursor) });
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(m_folder->messages.shown().isEmpty());
    // The whole grid: its last row index is the table's row count.
    const SheetModel &sheet = m_writer.workbooks.first().sheets.first();
    // Row 1 is hidden, so sheet row 9 is empty, while the third table row still lands at row 10
    // with its border, showing every table row was exported.
    QCOMPARE(sheet.text(8, 1), QStringLiteral("Anu"));
    QCOMPARE(sheet.text(9, 1), QString());
    QCOMPARE(sheet.text(10, 1), QStringLiteral("Uma"));
    QCOMPARE(sheet.text(10, 2), QStringLiteral("401"));
    QVERIFY(sheet.styleAt(10, 2).border);
    QCOMPARE(m_opened.size(), 1);
}

void tst_export::xlsxWriter_writesAWorkbookFile()
{
    // "007" is a value ReadsAsNumber rejects, and the heading has non-ASCII letters, so the real
    // writer is fed both kinds of text.
    auto grid = makeGrid({ "Name", "Total", "Admission" }, { { "Anu", "450", "007" } });
    platform::Workbook workbook;
    workbook.sheets << screenkit::BuildExportSheet(
        grid.get(), 1, 2, QStringLiteral("Ünïcode heading"), QStringLiteral("S"), kNow);
    const QString path = m_folder->path(QStringLiteral("book.xlsx"));
    QString error;
    QVERIFY2(platform::XlsxWorkbookWriter().write(workbook, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The local file header signature of a zip archive; the entry name shows the sheet part was
    // stored.
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY(bytes.contains("xl/worksheets/sheet1.xml"));

    // A folder that does not exist cannot take the file: the description
    // comes back and nothing is left.
    const QString nowhere = m_folder->path(QStringLiteral("missing/book.xlsx"));
    // The writer returns false, fills in the description and leaves no file.
    QVERIFY(!platform::XlsxWorkbookWriter().write(workbook, nowhere, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(nowhere));
}

// QTEST_MAIN supplies a QApplication, which the widgets and the override cursor need.
QTEST_MAIN(tst_export)
#include "tst_export.moc"
