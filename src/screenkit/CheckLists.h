#pragma once

#include <QList>

class QListWidget;
class QListWidgetItem;

// The check-box lists of the screens (divisions, subjects, exams, students):
// one item per row, its code as item data, ticked by the user or by a
// Select All box.
namespace screenkit {

// The ticked items, in list order.
QList<QListWidgetItem *> tickedItems(const QListWidget *list);

// The codes of the ticked items, in list order.
QList<int> tickedCodes(const QListWidget *list);

} // namespace screenkit
