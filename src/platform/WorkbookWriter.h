#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace platform {

// How one sheet cell looks. Borders are thin lines on all four edges.
struct CellStyle
{
    bool bold = false;
    bool border = false;
    bool centred = false;  // horizontally
    bool vcentred = false; // vertically
    bool left = false;     // horizontally, against the left edge
    bool right = false;    // horizontally, against the right edge
    bool wrap = false;     // long text wraps inside the cell
    bool textFormat = false; // the cell holds text even when it reads as a number

    bool operator==(const CellStyle &o) const
    {
        return bold == o.bold && border == o.border && centred == o.centred
               && vcentred == o.vcentred && left == o.left && right == o.right && wrap == o.wrap
               && textFormat == o.textFormat;
    }
    bool operator!=(const CellStyle &o) const { return !(*this == o); }
};

struct SheetCell
{
    QString text; // the value as text; a plain number is written as a number
    CellStyle style;
};

// A block of cells, corners included, counted like the sheet counts them.
struct CellRange
{
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    bool contains(int row, int column) const
    {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const CellRange &o) const
    {
        return firstRow == o.firstRow && firstColumn == o.firstColumn && lastRow == o.lastRow
               && lastColumn == o.lastColumn;
    }
};

// One worksheet as a value: the cells with their text and look, the merged
// blocks and the column widths. Rows and columns are counted from 1 as the
// sheet shows them (column 1 is A), so a test reads the cells it expects
// without opening a workbook file.
class SheetModel
{
public:
    QString name = QStringLiteral("Sheet1");

    void setText(int row, int column, const QString &text) { m_cells[{row, column}].text = text; }
    // The look of a cell, made (empty) when it does not exist yet.
    CellStyle &style(int row, int column) { return m_cells[{row, column}].style; }

    bool hasCell(int row, int column) const { return m_cells.contains({row, column}); }
    QString text(int row, int column) const { return m_cells.value({row, column}).text; }
    CellStyle styleAt(int row, int column) const { return m_cells.value({row, column}).style; }
    // Every cell, by (row, column).
    const QMap<QPair<int, int>, SheetCell> &cells() const { return m_cells; }
    int lastRow() const;
    int lastColumn() const;

    void merge(const CellRange &range) { m_merges.append(range); }
    const QList<CellRange> &merges() const { return m_merges; }
    // The merged block that holds a cell, if any.
    std::optional<CellRange> mergeAt(int row, int column) const;

    // Width in Excel's character units; a column without one keeps the
    // sheet's standard width.
    void setColumnWidth(int column, double width) { m_widths[column] = width; }
    std::optional<double> columnWidth(int column) const;
    const QMap<int, double> &columnWidths() const { return m_widths; }

private:
    QMap<QPair<int, int>, SheetCell> m_cells;
    QList<CellRange> m_merges;
    QMap<int, double> m_widths;
};

struct Workbook
{
    QList<SheetModel> sheets;
};

// Whether a cell text goes into the sheet as a number, the way a
// spreadsheet reads a typed value: a plain decimal number. A text with a
// leading zero ("007", an admission number) stays text so that it keeps its
// zeros, and so does one too long to keep every digit.
bool ReadsAsNumber(const QString &text, double *value = nullptr);

// Writes a workbook to a file. The export layer builds the Workbook value;
// this seam only turns it into a file, so tests can take the value instead.
class WorkbookWriter
{
public:
    virtual ~WorkbookWriter() = default;
    // False with a description when the file could not be written; a file
    // half written is removed.
    virtual bool write(const Workbook &workbook, const QString &path, QString *error) = 0;
};

// The writer in use: the .xlsx writer unless a test installed another.
WorkbookWriter &workbookWriter();
void setWorkbookWriter(WorkbookWriter *writer); // nullptr restores the .xlsx writer

// The .xlsx writer (libxlsxwriter).
class XlsxWorkbookWriter final : public WorkbookWriter
{
public:
    bool write(const Workbook &workbook, const QString &path, QString *error) override;
};

} // namespace platform
