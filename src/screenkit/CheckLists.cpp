#include "screenkit/CheckLists.h"

#include <QListWidget>

namespace screenkit {

QList<int> tickedCodes(const QListWidget *list)
{
    QList<int> codes;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->checkState() == Qt::Checked)
            codes << list->item(row)->data(Qt::UserRole).toInt();
    return codes;
}

} // namespace screenkit
