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

// The box's own length limit would cut a long paste and store a text the
// user never chose, so a text that is too long is refused whole.
class TextValidator final : public QValidator
{
public:
    TextValidator(int maxLength, QObject *parent)
        : QValidator(parent)
        , m_maxLength(maxLength)
    {}
    State validate(QString &input, int &) const override
    {
        return input.size() <= m_maxLength && !input.contains(QLatin1Char('\'')) ? Acceptable
                                                                                 : Invalid;
    }

private:
    int m_maxLength;
};

const char kFutureDate[] = "SELECT count(*) FROM ApplicationDate WHERE ApplicationDate >= :day";

} // namespace

QLineEdit *makeTextEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setValidator(new TextValidator(maxLength, edit));
    return edit;
}

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(80);
    return button;
}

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
    return FutureDateOrError(date).value_or(false);
}

std::optional<bool> FutureDateOrError(const QDate &date)
{
    const auto count = Sql::countOf(QString::fromLatin1(kFutureDate), {{"day", date}});
    if (!count)
        return std::nullopt;
    return *count == 0;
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
    // The columns keep their fixed widths, so a heading wider than its
    // column goes on a second line rather than being cut off.
    grid->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter) | Qt::Alignment(Qt::TextWordWrap));
    grid->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    grid->horizontalHeader()->setFixedHeight(grid->fontMetrics().lineSpacing() * 2 + 8);
}

} // namespace studentregister
