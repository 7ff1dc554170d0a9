#pragma once

#include <QList>
#include <QString>

class QTreeWidget;
class QTreeWidgetItem;

namespace security {

// One node of the rights catalogue: a menu group, a menu item (a screen, or
// the compaction command) or a guarded button of a screen.
struct RightNode
{
    QString key;
    QString caption;
    QString parent; // empty for the four roots
};

// One stored right: a row of UserPrivilegeDetails without its user.
struct RightRow
{
    QString formName;
    QString letter;
    bool operator==(const RightRow &other) const
    {
        return formName == other.formName && letter == other.letter;
    }
};

// The fixed catalogue of everything a user can be granted, in tree order
// (depth first: every node's descendants follow it directly). A node's
// position is its index here plus one.
const QList<RightNode> &RightsCatalogue();

// The four nodes without which nobody could give rights any more.
inline const char kToolsMenuKey[] = "ToolsMenu";
inline const char kPrivilegesScreenKey[] = "frmUtilUserPrivileges";
inline const char kPrivilegesNewKey[] = "frmUtilUserPrivilegesNew";
inline const char kPrivilegesEditKey[] = "frmUtilUserPrivilegesEdit";
QStringList KeyRightKeys();

// The right letter a node grants, read from its key.
QString RightLetterOfKey(const QString &key);

// The row a ticked node stores: the node's own key for an open right ("D"),
// its screen's key for a button.
RightRow RowOfNode(const RightNode &node);

// The position (1-based) of the node a stored row ticks; 0 when it ticks
// none (an unknown letter or key; keys compare with letter case).
int PositionOfRow(const RightRow &row);

// ---- The check-box tree ------------------------------------------------------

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
