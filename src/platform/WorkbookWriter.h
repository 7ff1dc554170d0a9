#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// How one sheet cell looks. Borders are thin lines on all four edges.
struct CellStyle
{
    bool bold = false;
    bool border = false;
    bool centred = false; // horizontally
    bool vcentred = false; // vertically
    bool left = false; // horizontally, against the left edge
    bool right = false; // horizontally, against the right edge
    bool wrap = false; // long text wraps inside the cell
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

    void setText(int row, int column, const QString &text) { cellAt(row, column).text = text; }
    // The look of a cell, made (empty) when it does not exist yet.
    CellStyle &style(int row, int column) { return cellAt(row, column).style; }

    bool hasCell(int row, int column) const { return find(row, column) != nullptr; }
    QString text(int row, int column) const
    {
        const SheetCell *cell = find(row, column);
        return cell ? cell->text : QString();
    }
    CellStyle styleAt(int row, int column) const
    {
        const SheetCell *cell = find(row, column);
        return cell ? cell->style : CellStyle();
    }
    // Calls fn(row, column, cell) for every cell that exists, row by row.
    template<class Fn> void forEachCell(Fn fn) const
    {
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c) {
                const size_t at = size_t(r) * size_t(m_columns) + size_t(c);
                if (m_present[at])
                    fn(r + 1, c + 1, m_cells[at]);
            }
    }
    int cellCount() const { return m_count; }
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
    // Cells live in one flat row-major array: an export touches every cell
    // several times, and a node per cell cost more than the file writing.
    SheetCell &cellAt(int row, int column);
    const SheetCell *find(int row, int column) const
    {
        if (row < 1 || column < 1 || row > m_rows || column > m_columns)
            return nullptr;
        const size_t at = size_t(row - 1) * size_t(m_columns) + size_t(column - 1);
        return m_present[at] ? &m_cells[at] : nullptr;
    }

    std::vector<SheetCell> m_cells;
    std::vector<char> m_present;
    int m_rows = 0;
    int m_columns = 0;
    int m_count = 0;
    int m_lastRow = 0;
    int m_lastColumn = 0;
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
