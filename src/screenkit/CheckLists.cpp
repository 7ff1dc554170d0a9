/*
 * Reads which rows of a check-box list are ticked, and the integer code each ticked row holds as
 * user-role data, both in list order.
 */
#include "screenkit/CheckLists.h"

#include <QListWidget>

namespace screenkit {

QList<QListWidgetItem *> tickedItems(const QListWidget *list)
{
    QList<QListWidgetItem *> items;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked)
            items << list->item(row);
    return items;
}

QList<int> tickedCodes(const QListWidget *list)
{
    QList<int> codes;
    // An item whose data cannot convert to an integer gives 0, as QVariant::toInt does.
    for (const QListWidgetItem *item : tickedItems(list))
        codes << item->data(Qt::UserRole).toInt();
    return codes;
}

} // namespace screenkit
