/*
 * Builds the parts report screens share. The check-box list helpers create a single-selection
 * list, add unchecked checkable items that carry their code under Qt::UserRole, and read back
 * ticked texts in list order; ticked codes come from screenkit. makeReportButtons builds the strip
 * of buttons at a screen's foot.
 */
#include "reports/ReportWidgets.h"

#include "screenkit/Widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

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
    item->setData(Qt::UserRole, code);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

QStringList tickedTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            texts << list->item(i)->text();
    return texts;
}

// Every button becomes a child of the group box, which then owns it. Extra buttons are reparented
// into the box and laid between Export and Cancel. The stretches on both sides keep the row
// centred.
ReportButtons makeReportButtons(QWidget *parent, const QList<QPushButton *> &extra)
{
    ReportButtons b;
    b.frame = new QGroupBox(parent);
    b.frame->setObjectName(QStringLiteral("Frame4"));
    auto *row = new QHBoxLayout(b.frame);
    b.cmdExport
        = screenkit::makeButton(QStringLiteral("cmdExport"), QStringLiteral("&Export"), b.frame);
    // Only Export gets a tool tip; the fixed object names give every screen's strip the same
    // names.
    b.cmdExport->setToolTip(QStringLiteral("Export To EXCEL"));
    b.cmdCancel
        = screenkit::makeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), b.frame);
    b.cmdExit = screenkit::makeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), b.frame);
    row->addStretch();
    row->addWidget(b.cmdExport);
    for (QPushButton *button : extra) {
        button->setParent(b.frame);
        row->addWidget(button);
    }
    row->addWidget(b.cmdCancel);
    row->addWidget(b.cmdExit);
    row->addStretch();
    return b;
}

} // namespace reports
