#pragma once

#include <QList>
#include <QString>
#include <QStringList>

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

} // namespace security
