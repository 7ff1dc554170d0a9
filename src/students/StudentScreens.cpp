#include "students/StudentScreens.h"

#include "common/Dates.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTableView>
#include <QValidator>

namespace studentregister {

namespace {

const char kFutureDate[] = "SELECT count(*) FROM ApplicationDate WHERE ApplicationDate >= :day";

} // namespace

QLabel *mandatoryMark(QWidget *parent, const QString &name)
{
    auto *mark = new QLabel(QStringLiteral("*"), parent);
    if (!name.isEmpty())
        mark->setObjectName(name);
    mark->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    return mark;
}

bool IsFutureDate(const QDate &date)
{
    const auto count = Sql::countOf(QString::fromLatin1(kFutureDate), {{"day", date}});
    return count && *count == 0;
}

QDate OptionDate(const QString &text)
{
    return common::ReadDisplayDate(text);
}

void setupListGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->verticalHeader()->setDefaultSectionSize(250 / 15 + 2);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setFixedHeight(grid->fontMetrics().height() * 3 / 2 + 6);
}

} // namespace studentregister
