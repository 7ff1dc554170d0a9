/*
 * Builds worksheets in memory and turns them into an .xlsx file with libxlsxwriter. SheetModel
 * keeps its cells in a flat row-major array that cellAt grows on demand, with a parallel present
 * flag for each slot; lastRow and lastColumn also cover merged blocks. XlsxWorkbookWriter::write
 * opens a workbook and writes each sheet through writeSheet: column widths first, then merged
 * blocks, then every remaining cell, all sharing one Formats cache. It then closes the workbook
 * and deletes the file on any failure. ReadsAsNumber decides whether a cell's text is written as a
 * number.
 */
#include "platform/WorkbookWriter.h"

#include <QFile>
#include <QHash>

#include <xlsxwriter.h>

namespace platform {

SheetCell &SheetModel::cellAt(int row, int column)
{
    Q_ASSERT(row >= 1 && column >= 1);
    if (column > m_columns) {
        // Widen with room to spare, so that a sheet written column by
        // column is laid out again only a few times.
        const int columns = qMax(column, qMax(8, m_columns * 2));
        // A reflow is needed because the row stride changes: zero-based cell (r, c) moves from
        // r*old+c to r*new+c. For example, widening from 8 to 16 columns moves (2, 2) from index
        // 18 to index 34.
        std::vector<SheetCell> cells(size_t(m_rows) * size_t(columns));
        std::vector<char> present(cells.size(), 0);
        for (int r = 0; r < m_rows; ++r)
            for (int c = 0; c < m_columns; ++c) {
                const size_t from = size_t(r) * size_t(m_columns) + size_t(c);
                const size_t to = size_t(r) * size_t(columns) + size_t(c);
                cells[to] = std::move(m_cells[from]);
                present[to] = m_present[from];
            }
        m_cells.swap(cells);
        m_present.swap(present);
        m_columns = columns;
    }
    if (row > m_rows) {
        // Rows grow by half, or straight to the requested row: with 10 rows, asking for row 11
        // grows to 15. New rows only append at the end, so no reflow is needed.
        const int rows = qMax(row, m_rows + m_rows / 2);
        m_cells.resize(size_t(rows) * size_t(m_columns));
        m_present.resize(m_cells.size(), 0);
        m_rows = rows;
    }
    const size_t at = size_t(row - 1) * size_t(m_columns) + size_t(column - 1);
    // A slot created by growth is not a cell until it is asked for here; only then does it add to
    // the count and move lastRow and lastColumn.
    if (!m_present[at]) {
        m_present[at] = 1;
        ++m_count;
        m_lastRow = qMax(m_lastRow, row);
        m_lastColumn = qMax(m_lastColumn, column);
    }
    return m_cells[at];
}

int SheetModel::lastRow() const
{
    int last = m_lastRow;
    for (const CellRange &range : m_merges)
        last = qMax(last, range.lastRow);
    return last;
}

int SheetModel::lastColumn() const
{
    int last = m_lastColumn;
    for (const CellRange &range : m_merges)
        last = qMax(last, range.lastColumn);
    return last;
}

std::optional<CellRange> SheetModel::mergeAt(int row, int column) const
{
    for (const CellRange &range : m_merges)
        if (range.contains(row, column))
            return range;
    return std::nullopt;
}

std::optional<double> SheetModel::columnWidth(int column) const
{
    const auto it = m_widths.constFind(column);
    if (it == m_widths.constEnd())
        return std::nullopt;
    return *it;
}

bool ReadsAsNumber(const QString &text, double *value)
{
    // A plain decimal: an optional sign, digits with no leading zero (a lone
    // zero is fine), an optional point and fraction; ".5" too. Checked by
    // hand: this runs for every cell of an export.
    const QChar *p = text.constData();
    const QChar *end = p + text.size();
    if (p != end && (*p == QLatin1Char('+') || *p == QLatin1Char('-')))
        ++p;
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    const QChar *intStart = p;
    while (p != end && isDigit(*p))
        ++p;
    const int intDigits = int(p - intStart);
    // Rejects "007" but accepts "0" and "0.5".
    if (intDigits > 1 && *intStart == QLatin1Char('0'))
        return false;
    int fracDigits = 0;
    if (p != end && *p == QLatin1Char('.')) {
        ++p;
        const QChar *fracStart = p;
        while (p != end && isDigit(*p))
            ++p;
        fracDigits = int(p - fracStart);
        // A lone "." or "+." has no digits at all.
        if (intDigits == 0 && fracDigits == 0)
            return false;
    } else if (intDigits == 0) {
        return false;
    }
    // Anything left after the number, such as "1e5", a trailing space or "1,000", keeps the cell
    // as text.
    if (p != end)
        return false;
    // A double keeps 15 significant digits; a longer number (a phone or an
    // account number) would come out changed.
    int digits = 0;
    bool leading = true;
    // Counts significant digits from the first non-zero one, across the point: "0.00123" has 3,
    // while "1234567890123456" has 16 and stays text.
    for (const QChar *q = intStart; q != end; ++q) {
        if (!isDigit(*q))
            continue;
        if (leading && *q == QLatin1Char('0'))
            continue;
        leading = false;
        ++digits;
    }
    if (digits > 15)
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (ok && value)
        *value = v;
    return ok;
}

namespace {

XlsxWorkbookWriter &xlsxWriter()
{
    static XlsxWorkbookWriter writer;
    return writer;
}

WorkbookWriter *g_writer = nullptr;

QString describe(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// One format per distinct look, made on first use; libxlsxwriter owns them.
class Formats
{
public:
    explicit Formats(lxw_workbook *workbook)
        : m_workbook(workbook)
    {
    }

    lxw_format *of(const CellStyle &style)
    {
        // The plain look needs no format, and nullptr gives libxlsxwriter's default.
        if (style == CellStyle())
            return nullptr;
        // One bit per flag packs every look into a key below 256, so equal looks share one format.
        const int key = (style.bold ? 1 : 0) | (style.border ? 2 : 0) | (style.centred ? 4 : 0)
            | (style.vcentred ? 8 : 0) | (style.left ? 16 : 0) | (style.right ? 32 : 0)
            | (style.wrap ? 64 : 0) | (style.textFormat ? 128 : 0);
        if (lxw_format *format = m_formats.value(key))
            return format;
        lxw_format *format = workbook_add_format(m_workbook);
        if (style.bold)
            format_set_bold(format);
        if (style.border)
            format_set_border(format, LXW_BORDER_THIN);
        if (style.centred)
            format_set_align(format, LXW_ALIGN_CENTER);
        // libxlsxwriter keeps horizontal and vertical alignment apart, so vcentred adds to any
        // horizontal choice.
        if (style.vcentred)
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
        if (style.left)
            format_set_align(format, LXW_ALIGN_LEFT);
        if (style.right)
            format_set_align(format, LXW_ALIGN_RIGHT);
        if (style.wrap)
            format_set_text_wrap(format);
        if (style.textFormat)
            format_set_num_format(format, "@");
        m_formats.insert(key, format);
        return format;
    }

private:
    lxw_workbook *m_workbook;
    QHash<int, lxw_format *> m_formats;
};

lxw_error writeSheet(lxw_workbook *workbook, Formats &formats, const SheetModel &sheet)
{
    const QByteArray name = sheet.name.toUtf8();
    lxw_worksheet *ws
        = workbook_add_worksheet(workbook, name.isEmpty() ? nullptr : name.constData());
    if (!ws)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;

    for (auto it = sheet.columnWidths().constBegin(); it != sheet.columnWidths().constEnd(); ++it) {
        // Columns count from 1 in SheetModel and from 0 in libxlsxwriter, hence the - 1 here and
        // below.
        const lxw_col_t col = lxw_col_t(it.key() - 1);
        if (lxw_error e = worksheet_set_column(ws, col, col, it.value(), nullptr))
            return e;
    }

    // A merged block carries the text and look of its first cell.
    for (const CellRange &range : sheet.merges()) {
        const QByteArray text = sheet.text(range.firstRow, range.firstColumn).toUtf8();
        lxw_format *format = formats.of(sheet.styleAt(range.firstRow, range.firstColumn));
        if (lxw_error e = worksheet_merge_range(ws, lxw_row_t(range.firstRow - 1),
                lxw_col_t(range.firstColumn - 1), lxw_row_t(range.lastRow - 1),
                lxw_col_t(range.lastColumn - 1), text.constData(), format))
            return e;
    }

    // Cells under a merged block are written by the block; marked once here
    // rather than searching the blocks for every cell.
    const int rows = sheet.lastRow();
    const int columns = sheet.lastColumn();
    // One flag per cell up to lastRow by lastColumn. Those bounds already include every merge and
    // every present cell, so each index below stays in range.
    std::vector<char> merged(size_t(rows) * size_t(columns), 0);
    for (const CellRange &range : sheet.merges())
        for (int r = range.firstRow; r <= range.lastRow; ++r)
            for (int c = range.firstColumn; c <= range.lastColumn; ++c)
                merged[size_t(r - 1) * size_t(columns) + size_t(c - 1)] = 1;

    // After the first failure, forEachCell still visits the remaining cells, but each one returns
    // at once.
    lxw_error failure = LXW_NO_ERROR;
    sheet.forEachCell([&](int row, int column, const SheetCell &cell) {
        if (failure || merged[size_t(row - 1) * size_t(columns) + size_t(column - 1)])
            return;
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        lxw_format *format = formats.of(cell.style);
        double number = 0;
        if (cell.text.isEmpty())
            failure = worksheet_write_blank(ws, r, c, format);
        else if (!cell.style.textFormat && ReadsAsNumber(cell.text, &number))
            failure = worksheet_write_number(ws, r, c, number, format);
        else
            failure = worksheet_write_string(ws, r, c, cell.text.toUtf8().constData(), format);
    });
    return failure;
}

} // namespace

WorkbookWriter &workbookWriter()
{
    return g_writer ? *g_writer : xlsxWriter();
}

void setWorkbookWriter(WorkbookWriter *writer)
{
    g_writer = writer;
}

bool XlsxWorkbookWriter::write(const Workbook &workbook, const QString &path, QString *error)
{
    const QByteArray file = QFile::encodeName(path);
    // QFile::encodeName gives the path in the file system's encoding, as the C string
    // libxlsxwriter takes.
    lxw_workbook *book = workbook_new(file.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("Cannot create the workbook %1").arg(path);
        return false;
    }
    Formats formats(book);
    lxw_error failure = LXW_NO_ERROR;
    for (const SheetModel &sheet : workbook.sheets) {
        failure = writeSheet(book, formats, sheet);
        if (failure)
            break;
    }
    // workbook_close writes the file and frees the workbook in every case.
    const lxw_error closed = workbook_close(book);
    if (!failure)
        failure = closed;
    if (failure) {
        // Removes whatever the close may have left behind, so a failed write leaves no
        // half-written file.
        QFile::remove(path);
        if (error)
            *error = describe(failure);
        return false;
    }
    return true;
}

} // namespace platform
