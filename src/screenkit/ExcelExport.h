#pragma once

#include "platform/WorkbookWriter.h"

#include <QDateTime>
#include <QString>

#include <functional>

class QTableWidget;

namespace screenkit {

// The Excel export of the report grids: the grid copied under the school's
// header lines, the user, the date and time, a heading and a sub-heading,
// written as a workbook into Exports/ under the program folder and opened
// with the desktop's default program.
//
// The grids are QTableWidgets standing for flexible grids whose row 0 is the
// heading row. Grid row 0 is the table's horizontal header (the texts of its
// header items); grid row r (r >= 1) is table row r - 1. So a grid's last
// row index is its rowCount() and its last column index columnCount() - 1.
// A column hidden or of width 0 and a table row hidden or of height 0 count
// as width 0 and height 0; the header row is never hidden.

// The text of grid cell (row, column) as the export reads it: untrimmed,
// empty for a cell without an item.
QString GridCellText(const QTableWidget *grid, int row, int column);
bool IsGridColumnHidden(const QTableWidget *grid, int column);
bool IsGridRowHidden(const QTableWidget *grid, int row);

// The six header rows of a report sheet: the school's three lines, the
// user with the date and time, the heading and the sub-heading, each merged
// over A to I and centred over the grid's columns; column A is centred
// vertically down to the grid's last row (`lastRow` + 7).
void WriteExportHeader(platform::SheetModel &sheet, int lastRow, int lastCol,
    const QString &heading, const QString &subHeading, const QDateTime &now);

// The sheet that the export writes for a grid, at the time `now`.
platform::SheetModel BuildExportSheet(const QTableWidget *grid, int lastRow, int lastCol,
    const QString &heading, const QString &subHeading, const QDateTime &now);

// The file name of an export: the report's heading made safe for a file
// name (or "Report"), then the time; ".xlsx".
QString ExportFileName(const QString &heading, const QDateTime &now);

// Writes a sheet that a report laid out itself the way ExportFlexGridToExcel
// writes a grid's: into Exports/ under a name made from `heading` and `now`,
// then opened. False, with the reason, when it could not be written.
bool ExportSheetToExcel(const platform::SheetModel &sheet, const QString &heading,
    const QDateTime &now, QString *error = nullptr, QString *writtenTo = nullptr);

// Exports a grid: builds the sheet, writes it under a temporary name in
// Exports/ and renames it when complete, then opens it with the desktop's
// default program; when nothing can open it the user is told where it is.
// False, with the reason, when the workbook could not be written (nothing
// is then left in Exports/). `writtenTo` receives the file's path.
bool ExportFlexGridToExcel(QTableWidget *grid, int lastRow, int lastCol, const QString &heading,
    const QString &subHeading, QString *error = nullptr, QString *writtenTo = nullptr);

// What every Export button does around its own export: the right "P" on the
// screen (a refusal shows its text), the hourglass while `exportFn` runs and
// its failure shown with the description it gives. Returns whether it wrote.
bool RunReportExport(const QString &formName, const std::function<bool(QString *error)> &exportFn);

// The Export button of a report screen: the right "P" on the screen (a
// refusal shows its text), the hourglass while the workbook is made, the
// whole grid exported, and a failure shown with its description. Returns
// whether a workbook was written.
bool ExportReportGrid(
    const QString &formName, QTableWidget *grid, const QString &heading, const QString &subHeading);

} // namespace screenkit
