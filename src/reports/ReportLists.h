#pragma once

#include <QList>
#include <QString>

class QListWidget;
class QWidget;

// The check-box lists of the report screens: one item per row, its code as
// item data, ticked by the user or by a Select All box.
namespace reports {

QListWidget *makeCheckList(const QString &name, QWidget *parent);
void addCheckItem(QListWidget *list, const QString &text, int code);
// The codes of the ticked items, in list order.
QList<int> tickedCodes(const QListWidget *list);
QStringList tickedTexts(const QListWidget *list);

} // namespace reports
