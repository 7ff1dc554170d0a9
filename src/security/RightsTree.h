#pragma once

#include "security/RightsCatalogueRules.h"

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// The rights catalogue (security/RightsCatalogueRules) as the privileges
// screen's check-box tree shows it.
namespace security {

// Fills the tree with the catalogue, every node unticked. The tree is
// cleared first, so a second call never doubles the nodes.
void DisplayTreeView(QTreeWidget *tree);

// The tree's nodes in position order.
QList<QTreeWidgetItem *> TreeNodes(QTreeWidget *tree);

// Gives every descendant of a node the node's check state; ancestors and
// siblings stay as they are.
void PropagateCheck(QTreeWidgetItem *node);

// The rows the ticked nodes store, in position order.
QList<RightRow> TickedRows(QTreeWidget *tree);

// Ticks the node of each row (nothing for a row that maps to no node); no
// propagation, so the tree shows exactly the rows.
void TickRows(QTreeWidget *tree, const QList<RightRow> &rows);

} // namespace security
