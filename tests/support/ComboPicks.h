#pragma once

// A drop-down list's item chosen as a clerk chooses it with the mouse: the
// list opened with a click on the box, the item clicked. Choosing the item
// already chosen changes no index; the box tells the pick all the same.

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QTest>

// Whether the box then shows the item.
inline bool clickItemOfList(QComboBox *box, const QString &text)
{
    const int row = box->findText(text);
    if (row < 0)
        return false;
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView *view = box->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); }))
        return false;
    const QModelIndex index = box->model()->index(row, box->modelColumn());
    view->scrollTo(index);
    const QPoint at = view->visualRect(index).center();
    // The list takes a click only once the pointer has come over it.
    QTest::mouseMove(view->viewport(), at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return box->currentText() == text;
}

// The box's items, the blank entry left out, in text order.
inline QStringList listedChoices(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        if (!box->itemText(i).trimmed().isEmpty())
            items << box->itemText(i);
    items.sort();
    return items;
}
