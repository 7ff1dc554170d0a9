#include "screenkit/Widgets.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <functional>
#include <utility>

namespace screenkit {

namespace {

// A list or a date field changes with the wheel only while the clerk is in
// it: a clerk scrolls a long screen with the wheel wherever the pointer
// happens to be, and a notch over a field he is not in must neither change
// its value unseen nor bring the focus into it (as the wheel focus of these
// controls would, and then turn the value). The notch goes on to what holds
// the field, which scrolls. Held by the application, so that every screen,
// however it builds its lists and date fields, follows it.
class WheelOnlyInTheField final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish && event->type() != QEvent::Wheel)
            return false;
        if (!qobject_cast<QComboBox *>(watched) && !qobject_cast<QAbstractSpinBox *>(watched))
            return false;
        auto *field = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Polish) {
            if (field->focusPolicy() == Qt::WheelFocus)
                field->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (field->hasFocus())
            return false;
        event->ignore();
        return true;
    }
};

} // namespace

// Every program and test that makes the application gets the rule.
static void keepTheWheelToTheFieldInUse()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new screenkit::WheelOnlyInTheField(app));
}
Q_COREAPP_STARTUP_FUNCTION(keepTheWheelToTheFieldInUse)

namespace {

// Anything but the apostrophe.
class NoApostrophe final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        return input.contains(QLatin1Char('\'')) ? Invalid : Acceptable;
    }
};

// Put in front of a box's own rule: a text with a hidden character, or longer
// than the box's length, is refused; anything else is left to the box's rule.
class TextBoxGuard final : public QValidator
{
public:
    TextBoxGuard(const QValidator *rule, QObject *parent)
        : QValidator(parent)
        , m_rule(rule)
    {
    }
    void setRule(const QValidator *rule) { m_rule = rule; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength; }
    State validate(QString &input, int &pos) const override
    {
        // The box then holds, and is read with, the plain spaces.
        input = common::WithPlainSpaces(input);
        if ((m_maxLength >= 0 && input.size() > m_maxLength) || common::HasHiddenCharacter(input))
            return Invalid;
        return m_rule ? m_rule->validate(input, pos) : Acceptable;
    }
    void fixup(QString &input) const override
    {
        if (m_rule)
            m_rule->fixup(input);
    }

private:
    QPointer<const QValidator> m_rule;
    int m_maxLength = -1; // none
};

// A box's guard, made in front of its present rule when it has none yet,
// with the box's length taken over.
TextBoxGuard *guardOf(QLineEdit *edit)
{
    auto *guard = dynamic_cast<TextBoxGuard *>(const_cast<QValidator *>(edit->validator()));
    if (!guard) {
        guard = new TextBoxGuard(edit->validator(), edit);
        edit->setValidator(guard);
    }
    // QLineEdit's own default: no limit of its own.
    constexpr int unlimited = 32767;
    if (edit->maxLength() < unlimited) {
        guard->setMaxLength(edit->maxLength());
        edit->setMaxLength(unlimited);
    }
    return guard;
}

// Fits a grid's columns again, once, after whatever changed its rows or
// its size.
class ColumnFitter final : public QObject
{
public:
    explicit ColumnFitter(QTableView *grid)
        : QObject(grid)
        , m_grid(grid)
    {
        setObjectName(QStringLiteral("columnFitter"));
        grid->installEventFilter(this);
        // A refilled grid gains or loses its vertical scroll bar only when
        // the view next lays itself out, after the columns were fitted to
        // the old width: the area the columns share changes without the
        // grid changing size.
        grid->viewport()->installEventFilter(this);
        watchModel();
    }

    void schedule()
    {
        watchModel();
        m_fitted = false;
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] {
            m_pending = false;
            // A hidden grid is fitted when it is shown (its Show event).
            if (!m_grid || !m_grid->isVisible() || hasFloatingEditor()
                || std::exchange(m_fitted, false))
                return;
            fitColumns(m_grid);
        });
    }

    // The grid was fitted since the last change: a queued fit has nothing
    // left to do.
    void fitted() { m_fitted = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_grid)
            return QObject::eventFilter(watched, event);
        const bool gridChanged = watched == m_grid
            && (event->type() == QEvent::Show || event->type() == QEvent::Resize);
        // Only a change of width changes the columns' room.
        const auto *resize = static_cast<QResizeEvent *>(event);
        const bool roomChanged = watched == m_grid->viewport() && event->type() == QEvent::Resize
            && resize->oldSize().width() != resize->size().width();
        if (gridChanged || roomChanged)
            schedule();
        return QObject::eventFilter(watched, event);
    }

private:
    // The screen's own editors float on the viewport over a cell: moving
    // the columns under them would leave them over the wrong cell.
    bool hasFloatingEditor() const
    {
        const QList<QWidget *> children
            = m_grid->viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        return std::any_of(
            children.cbegin(), children.cend(), [](const QWidget *w) { return w->isVisible(); });
    }

    void watchModel()
    {
        QAbstractItemModel *model = m_grid ? m_grid->model() : nullptr;
        if (model == m_model)
            return;
        if (m_model)
            disconnect(m_model, nullptr, this, nullptr);
        m_model = model;
        if (!model)
            return;
        connect(model, &QAbstractItemModel::modelReset, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::layoutChanged, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::rowsInserted, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::columnsInserted, this, &ColumnFitter::schedule);
        connect(model, &QAbstractItemModel::dataChanged, this, &ColumnFitter::schedule);
    }

    QPointer<QTableView> m_grid;
    QPointer<QAbstractItemModel> m_model;
    bool m_pending = false;
    bool m_fitted = false;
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
    makeBoxVisible(check);
    return check;
}

void makeBoxVisible(QCheckBox *check)
{
    // A check box paints no background of its own: only the box's edge
    // follows this colour.
    QPalette palette = check->palette();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        palette.setColor(
            group, QPalette::Window, palette.color(group, QPalette::Window).darker(170));
    check->setPalette(palette);
}

QLineEdit *makeTextField(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    guardTextBox(edit);
    return edit;
}

QLineEdit *makeCodeField(const QString &name, int maxLength, QWidget *parent)
{
    QLineEdit *edit = makeTextField(name, maxLength, parent);
    setTextRule(edit, new NoApostrophe(edit));
    return edit;
}

void guardTextBox(QLineEdit *edit)
{
    guardOf(edit);
}

void guardTextBoxesIn(QWidget *screen)
{
    QList<QLineEdit *> edits = screen->findChildren<QLineEdit *>();
    if (auto *own = qobject_cast<QLineEdit *>(screen))
        edits.prepend(own);
    for (QLineEdit *edit : edits) {
        if (!qobject_cast<QAbstractSpinBox *>(edit->parentWidget()))
            guardTextBox(edit);
    }
}

void setTextRule(QLineEdit *edit, QValidator *rule)
{
    guardOf(edit)->setRule(rule);
}

QPushButton *makeAddButton(const QString &name, const QString &tip, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("+"), parent);
    button->setObjectName(name);
    button->setFixedSize(24, 24);
    button->setToolTip(tip);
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
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row of 250 twips.
    grid->verticalHeader()->setDefaultSectionSize(250 / 15 + 2);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setFixedHeight(grid->fontMetrics().height() * 3 / 2 + 6);
    makeGridReadable(grid);
}

void setColumnTwips(QTableView *grid, const QList<int> &twips)
{
    const int columns = grid->model() ? grid->model()->columnCount() : 0;
    for (int i = 0; i < columns && i < twips.size(); ++i) {
        grid->setColumnHidden(i, twips.at(i) == 0);
        if (twips.at(i) > 0)
            grid->setColumnWidth(i, twips.at(i) / 15);
    }
    fitColumns(grid);
}

bool isPlainTab(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier);
}

QKeyEvent enterKeyEvent()
{
    return QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
}

namespace {
const char kColumnNeeds[] = "columnNeeds";
} // namespace

void fitColumnsNow(QTableView *grid)
{
    fitColumns(grid);
    if (auto *fitter = grid->findChild<ColumnFitter *>(
            QStringLiteral("columnFitter"), Qt::FindDirectChildrenOnly))
        fitter->fitted();
}

void setColumnNeeds(QTableView *grid, const QList<int> &needs)
{
    grid->setProperty(kColumnNeeds, needs.isEmpty() ? QVariant() : QVariant::fromValue(needs));
}

void fitColumns(QTableView *grid)
{
    QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    QHeaderView *header = grid->horizontalHeader();
    auto *view = static_cast<QAbstractItemView *>(grid);
    QList<int> columns;
    QList<int> widths;
    QList<int> headings;
    const QList<int> supplied = grid->property(kColumnNeeds).value<QList<int>>();
    int given = 0;
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || header->sectionSize(c) <= 0)
            continue;
        columns << c;
        given += header->sectionSize(c);
        headings << header->sectionSizeHint(c);
        widths << qMax(
            headings.last(), c < supplied.size() ? supplied.at(c) : view->sizeHintForColumn(c));
    }
    if (columns.isEmpty())
        return;
    int needs = 0;
    for (int w : widths)
        needs += w;
    // A grid that can hold every text whole shows it without a scroll bar;
    // one that cannot keeps at least the widths it was given and scrolls.
    const int viewport = grid->isVisible() ? grid->viewport()->width() : 0;
    const int room = viewport > 0 && needs <= viewport ? viewport : qMax(given, viewport);

    // Columns keep what they were given when there is room for it.
    QList<int> wanted = widths;
    int total = 0;
    for (int i = 0; i < columns.size(); ++i) {
        wanted[i] = qMax(widths.at(i), header->sectionSize(columns.at(i)));
        total += wanted.at(i);
    }
    if (total > room) {
        // First what columns have beyond their need, then the widest down.
        total = 0;
        for (int w : widths)
            total += w;
        int spare = room - total;
        for (int i = 0; i < columns.size() && spare > 0; ++i) {
            const int more = qMin(spare, wanted.at(i) - widths.at(i));
            widths[i] += more;
            spare -= more;
        }
        wanted = widths;
        if (total > room) {
            QList<int> sorted = widths;
            std::sort(sorted.begin(), sorted.end(), std::greater<int>());
            // The widest width `cap` such that the columns cut to it fit.
            int cap = sorted.first();
            int above = 0; // the sum of the widths above the cap
            for (int i = 0; i < sorted.size(); ++i) {
                above += sorted.at(i);
                const int rest = total - above;
                const int level = (room - rest) / (i + 1);
                if (i + 1 == sorted.size() || level >= sorted.at(i + 1)) {
                    cap = qMax(1, level);
                    break;
                }
            }
            int left = room;
            for (int &w : wanted) {
                w = qMin(w, cap);
                left -= w;
            }
            // The pixels the even share leaves over go to the cut columns.
            for (int i = 0; i < wanted.size() && left > 0; ++i) {
                if (widths.at(i) > wanted.at(i)) {
                    ++wanted[i];
                    --left;
                }
            }
        }
    }
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        if (header->sectionSize(c) != wanted.at(i))
            grid->setColumnWidth(c, wanted.at(i));
        const bool cut = headings.at(i) > wanted.at(i);
        const QVariant tip = model->headerData(c, Qt::Horizontal, Qt::ToolTipRole);
        const QString text = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        if (cut && tip.toString() != text)
            model->setHeaderData(c, Qt::Horizontal, text, Qt::ToolTipRole);
        else if (!cut && tip.isValid() && tip.toString() == text)
            model->setHeaderData(c, Qt::Horizontal, QVariant(), Qt::ToolTipRole);
    }
}

void keepReadableWhenDisabled(QAbstractItemView *view)
{
    QPalette palette = view->palette();
    for (QPalette::ColorRole role : { QPalette::Text, QPalette::WindowText, QPalette::ButtonText })
        palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

void makeGridReadable(QTableView *grid)
{
    keepReadableWhenDisabled(grid);
    auto *fitter = grid->findChild<ColumnFitter *>(
        QStringLiteral("columnFitter"), Qt::FindDirectChildrenOnly);
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->schedule();
}

} // namespace screenkit
