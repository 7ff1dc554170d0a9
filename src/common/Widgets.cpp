/*
 * Builds the plain named controls the screens use: buttons, labels, check boxes, a guarded text
 * box, the small "+" button and read-only list grids. A text box gets a validator that refuses a
 * whole edit that is too long or holds an apostrophe. Grid row heights and column widths are given
 * in twips and turned into pixels at 15 twips each.
 */
#include "common/Widgets.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QValidator>

namespace common {

namespace {

// The box's own length limit would cut a long paste and store a text the
// user never chose: a text that is too long is refused whole instead.
class TextFieldValidator final : public QValidator
{
public:
    TextFieldValidator(int maxLength, QObject *parent)
        : QValidator(parent)
        , m_maxLength(maxLength)
    {}
    // Only Acceptable or Invalid is returned, so an edit that breaks a rule is dropped whole and
    // the box keeps its old text. For example, with maxLength 10, pasting 12 characters into an
    // empty box leaves it empty.
    State validate(QString &input, int &) const override
    {
        return input.size() <= m_maxLength && !input.contains(QLatin1Char('\'')) ? Acceptable
                                                                                 : Invalid;
    }

private:
    int m_maxLength;
};

} // namespace

QPushButton *makeButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setMinimumWidth(80);
    return button;
}

QLabel *makeLabel(const QString &name, const QString &caption, QWidget *parent)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    return label;
}

QCheckBox *makeCheck(const QString &name, const QString &caption, QWidget *parent)
{
    auto *check = new QCheckBox(caption, parent);
    check->setObjectName(name);
    return check;
}

QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // The validator is parented to the box, so it is deleted with it.
    edit->setValidator(new TextFieldValidator(maxLength, edit));
    return edit;
}

QPushButton *makeAddButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("+"), parent);
    button->setObjectName(name);
    button->setFixedSize(24, 24);
    button->setToolTip(tip);
    // Click focus only keeps Tab from stopping on the button.
    button->setFocusPolicy(Qt::ClickFocus);
    return button;
}

void setupListGrid(QTableView *grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setTabKeyNavigation(false);
    grid->verticalHeader()->setVisible(false);
    // Rows have a fixed height. The default size set next comes to 250 / 15 + 2 = 18 pixels.
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row of 250 twips.
    grid->verticalHeader()->setDefaultSectionSize(250 / 15 + 2);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The heading is one and a half font lines plus 6 pixels high; a 16-pixel font gives 30.
    grid->horizontalHeader()->setFixedHeight(grid->fontMetrics().height() * 3 / 2 + 6);
}

void setColumnTwips(QTableView *grid, const QList<int> &twips)
{
    // Without a model nothing changes. Only min(columns, twips entries) columns are touched, and
    // the others keep their state.
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int i = 0; i < columns && i < twips.size(); ++i) {
        // A width of 0 hides the column, and a positive one shows and sizes it: 1500 twips gives
        // 100 pixels. A negative width shows the column and leaves its width as it was.
        grid->setColumnHidden(i, twips.at(i) == 0);
        if (twips.at(i) > 0)
            grid->setColumnWidth(i, twips.at(i) / 15);
    }
}

} // namespace common
