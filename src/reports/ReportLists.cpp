/*
 * Helpers for the report screens' check-box lists. A list is created with single selection, and
 * each item is added unchecked and user-checkable with its code under Qt::UserRole. Ticked items
 * are read back as codes or texts, in list order. Ticking is a check state, separate from the one
 * selected row.
 */
#include "reports/ReportLists.h"

#include <QListWidget>

namespace reports {

QListWidget *makeCheckList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

void addCheckItem(QListWidget *list, const QString &text, int code)
{
    auto *item = new QListWidgetItem(text, list);
    // Because the code travels as item data, the shown text can carry markers without changing
    // what tickedCodes returns.
    item->setData(Qt::UserRole, code);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

QList<int> tickedCodes(const QListWidget *list)
{
    QList<int> codes;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            codes << list->item(i)->data(Qt::UserRole).toInt();
    return codes;
}

QStringList tickedTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

} // namespace reports
