/*
 * Prints the above-average list of StudentsListScreen as a plain-text file. The constructor sets
 * the Above side's captions, help topic, heading height and print button, and connects that
 * button's click to the print handler. Printing needs the form's "P" privilege. By the chosen
 * report type it turns grid rows into cell texts and frames them with the school's name, address
 * and city line and a title. It then writes the file at the path ProgramPath gives and hands that
 * file to the desktop to open.
 */
#include "averagelists/frmstudentslistabove.h"

#include "averagelists/AverageTextReports.h"
#include "common/ProgramFolder.h"
#include "common/modScorelens.h"
#include "platform/FileOpener.h"
#include "platform/MessageService.h"
#include "screenkit/ExcelExport.h"
#include "screenkit/ScreenProcedures.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>

namespace averagelists {

namespace {

// The given rows of a grid (the grid's own row numbers,
// 0 the heading row), each as the texts of columns `fromColumn` on.
QList<QStringList> gridRows(
    const QTableWidget *grid, const QList<int> &rows, int fromColumn, int toColumn)
{
    QList<QStringList> out;
    for (int row : rows) {
        QStringList texts;
        // toColumn is inclusive, so each row holds toColumn - fromColumn + 1 texts; an empty row
        // list gives an empty result.
        for (int column = fromColumn; column <= toColumn; ++column)
            texts << screenkit::GridCellText(grid, row, column);
        out << texts;
    }
    return out;
}

} // namespace

// Twin fields in order: Above side, caption, exit caption, help topic 28, division label for the
// subtitle, 21-pixel heading row, print button shown, count message not withheld on focus.
frmstudentslistabove::frmstudentslistabove(QWidget *parent)
    : StudentsListScreen(QStringLiteral("frmstudentslistabove"),
        { averagelists::ListSide::Above, QStringLiteral("List Of Students Above Class Average"),
            QStringLiteral("Students Above Class Avg. / Given Value Report"), 28,
            QStringLiteral(" Division : "), 21, true, false },
        parent)
{
    // The base creates the print button; its click is handled here.
    connect(printButton(), &QPushButton::clicked, this, &frmstudentslistabove::cmdPrint_Click);
}

void frmstudentslistabove::cmdPrint_Click()
{
    if (!screenkit::AskPrivilege(QStringLiteral("frmstudentslistabove"), QStringLiteral("P")))
        return;
    const int type = reportType();
    // Report type 0, or any value other than 1 and 2, prints nothing.
    if (type == 2)
        LoadPrintSummary();
    else if (type == 1)
        LoadPrintDetails();
}

void frmstudentslistabove::LoadPrintSummary()
{
    // Every row but the grid's final empty one; the hidden code column stays out.
    const QTableWidget *grid = summaryGrid();
    QList<int> rows;
    for (int row = 0; row <= grid->rowCount() - 1; ++row)
        rows << row;
    writeAndOpen(QStringLiteral("Summary.txt"),
        QStringLiteral("Summary of List of Students Above Class Average/Given value"),
        SummaryTableLines(gridRows(grid, rows, 0, 1)));
}

void frmstudentslistabove::LoadPrintDetails()
{
    // Every row but the empty one before the threshold row; the hidden
    // first column stays out.
    const QTableWidget *grid = detailGrid();
    const int lastRow = grid->rowCount();
    QList<int> rows;
    for (int row = 0; row <= lastRow; ++row)
        if (row != lastRow - 1)
            rows << row;
    writeAndOpen(QStringLiteral("Details.txt"),
        QStringLiteral("Details of List of Students Above Class Average/Given value"),
        DetailTableLines(gridRows(grid, rows, 1, grid->columnCount() - 1)));
}

void frmstudentslistabove::writeAndOpen(
    const QString &fileName, const QString &title, const QStringList &tableLines)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor on every return; both paths dismiss it and restore by hand, so
    // the cursor is normal before any message box shows.
    auto cursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    QString error;
    // This fills the gstrPrint school globals that the heading lines read next.
    common::LoadSchoolDetails(&error);
    const QStringList lines = TextReportLines(
        { common::gstrPrintSchoolName, common::gstrPrintAddress, common::gstrPrintCityLine }, title,
        tableLines);
    const QString path = common::ProgramPath(fileName);
    if (!WriteTextReport(path, lines, &error)) {
        cursor.dismiss();
        QApplication::restoreOverrideCursor();
        platform::MsgBox(error, platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return;
    }
    cursor.dismiss();
    QApplication::restoreOverrideCursor();
    // When no program opens the file, the message gives its path with native separators.
    if (!platform::OpenWithDesktop(path))
        platform::MsgBox(QStringLiteral("The Report Has Been Written To ")
                + QDir::toNativeSeparators(path)
                + QStringLiteral("\nNo Program Could Be Found To Open It."),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
}

} // namespace averagelists
