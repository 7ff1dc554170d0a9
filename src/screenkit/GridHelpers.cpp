/*
 * Builds and writes QTableWidget grids that only the screen fills. makeGrid sets up a read-only
 * grid with one empty row and fixed column widths. setCellText creates each cell's item on its
 * first write and styles it by column. Floating editors are line edits moved onto the grid's
 * viewport and laid over a cell by placeOverCell, with limitEditor giving them a validator. The
 * centred columns are stored as a property on the grid itself.
 */
#include "screenkit/GridHelpers.h"

#include "common/Database.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/Lists.h"
#include "screenkit/ScreenProcedures.h"
#include "screenkit/SqlMessages.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTableWidget>
#include <QValidator>

namespace screenkit {

namespace {

// Refuses the whole text when it is longer than the limit or fails the filter, and never answers
// Intermediate. QLineEdit rejects any change its validator calls Invalid, so a paste that is too
// long leaves the box as it was.
class EditorValidator final : public QValidator
{
public:
    EditorValidator(int maxLength, std::optional<common::KeyFilter> filter, QObject *parent)
        : QValidator(parent)
        , m_maxLength(maxLength)
        , m_filter(filter)
    {
    }
    State validate(QString &input, int &) const override
    {
        // With a limit of 3, pasting "1234" into an empty box is Invalid at once.
        if (input.size() > m_maxLength)
            return Invalid;
        // Without a filter, a free text (a class's name): the guard in front
        // keeps the hidden characters out.
        return !m_filter || PassesKeyFilter(input, *m_filter) ? Acceptable : Invalid;
    }

private:
    int m_maxLength;
    std::optional<common::KeyFilter> m_filter;
};

} // namespace

void limitEditor(QLineEdit *editor, int maxLength, std::optional<common::KeyFilter> filter)
{
    // The length is checked by the validator, so the box must not cut first.
    editor->setMaxLength(32767);
    // The validator is parented to the editor, so it is deleted along with the box.
    editor->setValidator(new EditorValidator(maxLength, filter, editor));
}

QTableWidget *makeGrid(
    const QString &name, const QStringList &headings, const QList<int> &widths, QWidget *parent)
{
    auto *grid = new QTableWidget(1, int(headings.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headings);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 10);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    int total = 0;
    for (int c = 0; c < widths.size() && c < headings.size(); ++c) {
        grid->setColumnHidden(c, widths.at(c) == 0);
        if (widths.at(c) > 0) {
            grid->setColumnWidth(c, widths.at(c));
            total += widths.at(c);
        }
    }
    // Widths 0, 40 and 120 hide column 0 and give a minimum width of 40 + 120 + 24 = 184 pixels.
    grid->setMinimumWidth(total + 24);
    screenkit::makeGridReadable(grid);
    return grid;
}

void setCentredColumns(QTableWidget *grid, const QList<int> &columns)
{
    QVariantList list;
    for (int c : columns)
        list << c;
    grid->setProperty("centredColumns", list);
}

QString cellText(const QTableWidget *grid, int row, int column)
{
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text() : QString();
}

void setCellText(QTableWidget *grid, int row, int column, const QString &text)
{
    if (row < 0 || row >= grid->rowCount())
        return;
    QTableWidgetItem *item = grid->item(row, column);
    // The styling is set only when the item is made. Later writes change only the text, and
    // centred columns set afterwards miss cells that already exist.
    if (!item) {
        item = new QTableWidgetItem;
        // The row number stands apart from the data, as a fixed column does.
        if (column == 0) {
            item->setBackground(grid->palette().button());
            item->setTextAlignment(Qt::AlignCenter);
        } else if (grid->property("centredColumns").toList().contains(column)) {
            item->setTextAlignment(Qt::AlignCenter);
        }
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

int appendRow(QTableWidget *grid)
{
    const int row = grid->rowCount();
    grid->setRowCount(row + 1);
    return row;
}

void resetGrid(QTableWidget *grid)
{
    // Going to 0 rows first discards every item, so the one row left holds no old text.
    grid->setRowCount(0);
    grid->setRowCount(1);
}

void placeOverCell(QTableWidget *grid, QWidget *editor, int row, int column)
{
    // NoUpdate moves the current cell without selecting it. Scrolling first lets visualRect give
    // the cell's place once it is in view.
    grid->setCurrentCell(row, column, QItemSelectionModel::NoUpdate);
    grid->scrollTo(grid->model()->index(row, column));
    // setParent hides a widget, so an editor that is already on the viewport is left alone.
    if (editor->parentWidget() != grid->viewport())
        editor->setParent(grid->viewport());
    editor->setGeometry(grid->visualRect(grid->model()->index(row, column)));
}

void blankList(QComboBox *box)
{
    // Signals are blocked so that clearing and picking run no change handlers. The blank item's
    // code 0 reads as none in boundCode.
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(QStringLiteral(" "), 0);
    box->setCurrentIndex(0);
}

} // namespace screenkit
