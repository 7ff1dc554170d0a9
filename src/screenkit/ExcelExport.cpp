#include "screenkit/ExcelExport.h"
#include "screenkit/ScreenProcedures.h"

#include "common/Dates.h"
#include "common/Leftovers.h"
#include "common/ProgramFolder.h"
#include "common/modScorelens.h"
#include "platform/FileOpener.h"
#include "platform/MessageService.h"
#include "platform/PrivateFiles.h"
#include "screenkit/TextColumns.h"
#include "screenkit/WaitCursor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QTableWidget>

namespace screenkit {

namespace {

// The sheet's layout: six header rows merged over A to I, the grid from
// row 7 (its heading row) on.
constexpr int kHeaderRows = 6;
constexpr int kMergedColumns = 9;
constexpr int kGridTopRow = 7;
constexpr double kWidthMargin = 3.5;

} // namespace

QString GridCellText(const QTableWidget *grid, int row, int column)
{
    if (row == 0) {
        const QTableWidgetItem *header = grid->horizontalHeaderItem(column);
        return header ? header->text() : QString();
    }
    const QTableWidgetItem *item = grid->item(row - 1, column);
    return item ? item->text() : QString();
}

bool IsGridColumnHidden(const QTableWidget *grid, int column)
{
    return grid->isColumnHidden(column) || grid->columnWidth(column) == 0;
}

bool IsGridRowHidden(const QTableWidget *grid, int row)
{
    if (row == 0)
        return false;
    return grid->isRowHidden(row - 1) || grid->rowHeight(row - 1) == 0;
}

void WriteExportHeader(platform::SheetModel &sheet, int lastRow, int lastCol,
    const QString &heading, const QString &subHeading, const QDateTime &now)
{
    const QString userLine = QStringLiteral("User Name : ") + common::gstrUserName
        + QStringLiteral("    Date : ") + common::DisplayDate(now.date())
        + QStringLiteral("    Time : ")
        + QLocale::c().toString(now.time(), QStringLiteral("hh:mm AP"));
    const QString header[kHeaderRows] = { common::gstrHeaderSchoolName, common::gstrHeaderAddress,
        common::gstrHeaderCityLine, userLine, heading, subHeading };
    for (int row = 1; row <= kHeaderRows; ++row) {
        sheet.setText(row, 1, header[row - 1]);
        sheet.merge({ row, 1, row, kMergedColumns });
    }
    // Centring and bold cover the grid's columns, hidden ones included,
    // while the merge stays A to I whatever the grid's width.
    for (int row = 1; row <= kHeaderRows; ++row)
        for (int column = 1; column <= lastCol + 1; ++column)
            sheet.style(row, column).centred = true;
    for (int row = 1; row <= lastRow + kGridTopRow; ++row)
        sheet.style(row, 1).vcentred = true;
}

platform::SheetModel BuildExportSheet(const QTableWidget *grid, int lastRow, int lastCol,
    const QString &heading, const QString &subHeading, const QDateTime &now)
{
    platform::SheetModel sheet;

    // The copied columns are counted once, before anything is written.
    int copied = 0;
    for (int c = 0; c <= lastCol; ++c)
        if (!IsGridColumnHidden(grid, c))
            ++copied;

    WriteExportHeader(sheet, lastRow, lastCol, heading, subHeading, now);

    // A hidden row is not copied, but keeps its sheet row so that sheet rows
    // stay aligned with grid rows.
    for (int r = 0; r <= lastRow; ++r) {
        if (IsGridRowHidden(grid, r))
            continue;
        int column = 1;
        for (int c = 0; c <= lastCol; ++c) {
            if (IsGridColumnHidden(grid, c))
                continue;
            sheet.setText(r + kGridTopRow, column, GridCellText(grid, r, c).trimmed());
            ++column;
        }
    }

    // Each copied column is as wide as its longest text and a margin;
    // a column without any text keeps the standard width.
    for (int column = 1; column <= copied; ++column) {
        int longest = 0;
        for (int row = kGridTopRow; row <= lastRow + kGridTopRow; ++row)
            longest = qMax(longest, int(sheet.text(row, column).size()));
        if (longest > 0)
            sheet.setColumnWidth(column, longest + kWidthMargin);
    }

    for (int row = kGridTopRow; row <= lastRow + kGridTopRow; ++row)
        for (int column = 1; column <= copied; ++column)
            sheet.style(row, column).border = true;

    for (int row : { 1, 2, 3, kGridTopRow })
        for (int column = 1; column <= lastCol + 1; ++column)
            sheet.style(row, column).bold = true;

    return sheet;
}

QString ExportFileName(const QString &heading, const QDateTime &now)
{
    // Characters that no file system of the desktops takes in a name.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]+"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString base = heading;
    base.replace(blanks, QStringLiteral(" "));
    base.replace(unsafe, QStringLiteral("-"));
    // Cut between whole characters: half of a character of two UTF-16
    // units is no letter of any file system.
    base = LeftCharacters(base.trimmed(), 80);
    while (base.endsWith(QLatin1Char('.')) || base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    if (base.isEmpty())
        base = QStringLiteral("Report");
    return base + QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"))
        + QStringLiteral(".xlsx");
}

namespace {

// A name in `folder` that no file holds yet: two exports of one report in
// the same second get "(2)", "(3)" ...
QString freePath(const QDir &folder, const QString &fileName)
{
    QString path = folder.filePath(fileName);
    const QString stem = QFileInfo(fileName).completeBaseName();
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(path + QStringLiteral(".partial"));
         ++n)
        path = folder.filePath(QStringLiteral("%1 (%2).xlsx").arg(stem).arg(n));
    return path;
}

} // namespace

bool ExportSheetToExcel(const platform::SheetModel &sheet, const QString &heading,
    const QDateTime &now, QString *error, QString *writtenTo)
{
    platform::Workbook workbook;
    workbook.sheets.append(sheet);

    const QString folderPath = common::ProgramPath(QStringLiteral("Exports"));
    if (!platform::makeOwnerOnlyFolder(folderPath)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1")
                         .arg(QDir::toNativeSeparators(folderPath));
        return false;
    }
    const QString path = freePath(QDir(folderPath), screenkit::ExportFileName(heading, now));

    // Written under a temporary name and renamed once complete: a failed
    // write never leaves a workbook that looks whole in Exports/.
    const QString partial = path + QStringLiteral(".partial");
    // A copy killed while writing leaves it to the next start to remove.
    const common::PartialCopyNote note(partial);
    if (!platform::workbookWriter().write(workbook, partial, error)) {
        QFile::remove(partial);
        return false;
    }
    if (!platform::keepToOwner(partial)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("Cannot write the file %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        if (error)
            *error = QStringLiteral("Cannot write the file %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    if (writtenTo)
        *writtenTo = path;

    // The workbook is left to the user, who may save it elsewhere or print
    // it; the program never opens it again.
    if (!platform::OpenWithDesktop(path)) {
        // The user reads the message with the default pointer, and the
        // caller's hourglass comes back for the rest of its work.
        const bool waiting = QApplication::overrideCursor() != nullptr;
        if (waiting)
            QApplication::restoreOverrideCursor();
        platform::MsgBox(QStringLiteral("The Report Has Been Exported To ")
                + QDir::toNativeSeparators(path)
                + QStringLiteral("\nNo Program Could Be Found To Open It."),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
        if (waiting)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return true;
}

bool ExportFlexGridToExcel(QTableWidget *grid, int lastRow, int lastCol, const QString &heading,
    const QString &subHeading, QString *error, QString *writtenTo)
{
    const QDateTime now = QDateTime::currentDateTime();
    return ExportSheetToExcel(
        screenkit::BuildExportSheet(grid, lastRow, lastCol, heading, subHeading, now), heading, now,
        error, writtenTo);
}

bool RunReportExport(const QString &formName, const std::function<bool(QString *error)> &exportFn)
{
    if (!AskPrivilege(formName, QStringLiteral("P")))
        return false;
    screenkit::WaitCursor wait;
    QString error;
    const bool written = exportFn(&error);
    wait.restore();
    if (!written)
        platform::MsgBox(
            error.isEmpty() ? QStringLiteral("The report could not be exported.") : error,
            platform::MsgButtons::OK, platform::MsgIcon::Information);
    return written;
}

bool ExportReportGrid(
    const QString &formName, QTableWidget *grid, const QString &heading, const QString &subHeading)
{
    return RunReportExport(formName, [&](QString *error) {
        return ExportFlexGridToExcel(
            grid, grid->rowCount(), grid->columnCount() - 1, heading, subHeading, error);
    });
}

} // namespace screenkit
