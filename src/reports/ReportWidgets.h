#pragma once

#include "screenkit/CheckLists.h"

#include <QList>
#include <QString>

class QGroupBox;
class QListWidget;
class QPushButton;
class QWidget;

// What the report screens share of their look.
namespace reports {

// The check-box lists: one item per row, its code as item data, ticked by
// the user or by a Select All box.

QListWidget *makeCheckList(const QString &name, QWidget *parent);
void addCheckItem(QListWidget *list, const QString &text, int code);
using screenkit::tickedCodes;
QStringList tickedTexts(const QListWidget *list);

// The strip of buttons at the foot of a report screen: Export, then any
// buttons of the screen's own, Cancel and Exit.
struct ReportButtons
{
    QGroupBox *frame = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
};
ReportButtons makeReportButtons(QWidget *parent, const QList<QPushButton *> &extra = {});

} // namespace reports
