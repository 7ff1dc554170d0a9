#include "platform/WorkbookWriter.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace platform {

int SheetModel::lastRow() const
{
    int last = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        last = qMax(last, it.key().first);
    for (const CellRange &range : m_merges)
        last = qMax(last, range.lastRow);
    return last;
}

int SheetModel::lastColumn() const
{
    int last = 0;
    for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
        last = qMax(last, it.key().second);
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
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(?:(?:0|[1-9][0-9]*)(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!number.match(text).hasMatch())
        return false;
    // A double keeps 15 significant digits; a longer number (a phone or an
    // account number) would come out changed.
    int digits = 0;
    bool leading = true;
    for (QChar c : text) {
        if (!c.isDigit())
            continue;
        if (leading && c == QLatin1Char('0'))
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
    {}

    lxw_format *of(const CellStyle &style)
    {
        if (style == CellStyle())
            return nullptr;
        const int key = (style.bold ? 1 : 0) | (style.border ? 2 : 0) | (style.centred ? 4 : 0)
                        | (style.vcentred ? 8 : 0) | (style.left ? 16 : 0)
                        | (style.right ? 32 : 0) | (style.wrap ? 64 : 0)
                        | (style.textFormat ? 128 : 0);
        if (lxw_format *format = m_formats.value(key))
            return format;
        lxw_format *format = workbook_add_format(m_workbook);
        if (style.bold)
            format_set_bold(format);
        if (style.border)
            format_set_border(format, LXW_BORDER_THIN);
        if (style.centred)
            format_set_align(format, LXW_ALIGN_CENTER);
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
    lxw_worksheet *ws = workbook_add_worksheet(workbook,
                                               name.isEmpty() ? nullptr : name.constData());
    if (!ws)
        return LXW_ERROR_MEMORY_MALLOC_FAILED;

    for (auto it = sheet.columnWidths().constBegin(); it != sheet.columnWidths().constEnd(); ++it) {
        const lxw_col_t col = lxw_col_t(it.key() - 1);
        if (lxw_error e = worksheet_set_column(ws, col, col, it.value(), nullptr))
            return e;
    }

    // A merged block carries the text and look of its first cell.
    for (const CellRange &range : sheet.merges()) {
        const QByteArray text = sheet.text(range.firstRow, range.firstColumn).toUtf8();
        lxw_format *format = formats.of(sheet.styleAt(range.firstRow, range.firstColumn));
        if (lxw_error e = worksheet_merge_range(ws,
                                                lxw_row_t(range.firstRow - 1),
                                                lxw_col_t(range.firstColumn - 1),
                                                lxw_row_t(range.lastRow - 1),
                                                lxw_col_t(range.lastColumn - 1),
                                                text.constData(),
                                                format))
            return e;
    }

    for (auto it = sheet.cells().constBegin(); it != sheet.cells().constEnd(); ++it) {
        const int row = it.key().first;
        const int column = it.key().second;
        if (sheet.mergeAt(row, column))
            continue;
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        lxw_format *format = formats.of(it.value().style);
        const QString &text = it.value().text;
        lxw_error e = LXW_NO_ERROR;
        double number = 0;
        if (text.isEmpty())
            e = worksheet_write_blank(ws, r, c, format);
        else if (!it.value().style.textFormat && ReadsAsNumber(text, &number))
            e = worksheet_write_number(ws, r, c, number, format);
        else
            e = worksheet_write_string(ws, r, c, text.toUtf8().constData(), format);
        if (e)
            return e;
    }
    return LXW_NO_ERROR;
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
        QFile::remove(path);
        if (error)
            *error = describe(failure);
        return false;
    }
    return true;
}

} // namespace platform
