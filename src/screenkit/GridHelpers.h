#pragma once

#include "common/DbResult.h"
#include "common/modScorelens.h"
#include "screenkit/Widgets.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

// The grids' helpers, for the screens that write their grids themselves: the
// grid, its cells and rows, the floating editors over its cells, and a list
// emptied to its blank entry.
namespace screenkit {

// ---- Grids ---------------------------------------------------------------

// A grid whose cells are only ever written by the screen: column 0 holds the
// row number and looks like a heading; `widths` in pixels, 0 hides a column.
QTableWidget *makeGrid(
    const QString &name, const QStringList &headings, const QList<int> &widths, QWidget *parent);

// Columns whose cells are centred (numbers), as the grid's own setting.
void setCentredColumns(QTableWidget *grid, const QList<int> &columns);

QString cellText(const QTableWidget *grid, int row, int column);
void setCellText(QTableWidget *grid, int row, int column, const QString &text);
// Adds one empty row at the end; returns its index.
int appendRow(QTableWidget *grid);
// Back to one empty row.
void resetGrid(QTableWidget *grid);

// Puts a floating editor over a cell (the editor lives on the grid's
// viewport) and makes the cell the current one.
void placeOverCell(QTableWidget *grid, QWidget *editor, int row, int column);

// Fits a floating editor with the length of its column and the characters
// it takes (`filter`; without one, anything but the apostrophe), typed or
// pasted. A paste that does not fit is refused whole: the editor's own length
// limit would cut it and store a text the user never chose.
void limitEditor(
    QLineEdit *editor, int maxLength, std::optional<common::KeyFilter> filter = std::nullopt);

// ---- Lists -----------------------------------------------------------------

// Empties a list to its single blank item and picks it.
void blankList(QComboBox *box);

} // namespace screenkit
