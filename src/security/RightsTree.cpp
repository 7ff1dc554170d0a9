/*
 * Shows the rights catalogue as a check-box tree, and reads and sets its ticks as stored rows.
 * DisplayTreeView must run first, because the other functions find nodes by their pre-order
 * position, and that position matches catalogue order only in a tree it built.
 */
#include "security/RightsTree.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace security {

namespace {

QString keyOf(const QTreeWidgetItem *item)
{
    return item->data(0, Qt::UserRole).toString();
}

} // namespace

void DisplayTreeView(QTreeWidget *tree)
{
    // Signals stay blocked while the tree fills, so no item-change handler runs for the nodes
    // being added.
    const QSignalBlocker blocker(tree);
    tree->clear();
    QHash<QString, QTreeWidgetItem *> byKey;
    for (const RightNode &node : RightsCatalogue()) {
        // The parent's item must already be in byKey; the catalogue's parent-before-child order
        // provides this.
        QTreeWidgetItem *item = node.parent.isEmpty()
            ? new QTreeWidgetItem(tree)
            : new QTreeWidgetItem(byKey.value(node.parent));
        item->setText(0, node.caption);
        item->setData(0, Qt::UserRole, node.key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        byKey.insert(node.key, item);
    }
}

QList<QTreeWidgetItem *> TreeNodes(QTreeWidget *tree)
{
    QList<QTreeWidgetItem *> nodes;
    // Pre-order walk, so index i holds the node at position i + 1.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        nodes.append(*it);
    return nodes;
}

void PropagateCheck(QTreeWidgetItem *node)
{
    const Qt::CheckState state = node->checkState(0);
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem *child = node->child(i);
        child->setCheckState(0, state);
        PropagateCheck(child);
    }
}

QList<RightRow> TickedRows(QTreeWidget *tree)
{
    QList<RightRow> rows;
    for (QTreeWidgetItem *item : TreeNodes(tree)) {
        if (item->checkState(0) != Qt::Checked)
            continue;
        // The parent's key is rebuilt from the parent item, because RowOfNode stores that key for
        // button nodes.
        const QString parent = item->parent() ? keyOf(item->parent()) : QString();
        rows.append(RowOfNode({ keyOf(item), item->text(0), parent }));
    }
    return rows;
}

void TickRows(QTreeWidget *tree, const QList<RightRow> &rows)
{
    const QList<QTreeWidgetItem *> nodes = TreeNodes(tree);
    const QSignalBlocker blocker(tree);
    for (const RightRow &row : rows) {
        const int position = PositionOfRow(row);
        // Positions beyond the tree are skipped, so on an empty tree nothing is ticked.
        if (position > 0 && position <= nodes.size())
            nodes.at(position - 1)->setCheckState(0, Qt::Checked);
    }
}

} // namespace security
