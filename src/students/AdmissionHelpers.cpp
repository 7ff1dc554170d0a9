#include "students/AdmissionHelpers.h"

#include "common/Dates.h"
#include "common/Dialect.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/SqlMessages.h"
#include "screenkit/Widgets.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTimer>

namespace students {

namespace {
constexpr int kTwipsPerPixel = 15;
// Grid columns sized in twips were laid out for a smaller font than the
// desktop's: a quarter more keeps dates and headings whole.
constexpr int kGridTwipsPerPixel = 12;
} // namespace

void LockableComboBox::setLocked(bool locked)
{
    m_locked = locked;
    // A locked list looks read-only but still takes the focus.
    setStyleSheet(
        locked ? QStringLiteral("QComboBox { color: #505050; background: #ececec; }") : QString());
}

void LockableComboBox::mousePressEvent(QMouseEvent *event)
{
    if (m_locked) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QComboBox::mousePressEvent(event);
}

void LockableComboBox::wheelEvent(QWheelEvent *event)
{
    if (!m_locked)
        QComboBox::wheelEvent(event);
}

void LockableComboBox::keyPressEvent(QKeyEvent *event)
{
    if (m_locked) {
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
        case Qt::Key_F1:
            break;
        default:
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void LockableComboBox::showPopup()
{
    if (!m_locked)
        QComboBox::showPopup();
}

namespace {

// The typing of one date filter: what the clerk types into the picker shows
// in the label; once the picker has read it, the label follows what it did.
class DateFilterTyping final : public QObject
{
public:
    DateFilterTyping(QDateEdit *picker, QLineEdit *box, QLabel *label, std::function<void()> taken)
        : QObject(picker)
        , m_picker(picker)
        , m_box(box)
        , m_label(label)
        , m_taken(std::move(taken))
    {
        connect(box, &QLineEdit::textEdited, this, [this](const QString &text) {
            if (!m_under) {
                m_under = true;
                m_before = m_label->text();
            }
            m_typed = text;
            m_label->setText(text);
        });
        // The picker reads the text as the clerk leaves it and then shows
        // the date it holds. A date equal to the one it held changes neither
        // the date nor, always, the text: the focus leaving tells then, or
        // the screen (an access key reads the text with the focus kept).
        connect(box, &QLineEdit::textChanged, this, &DateFilterTyping::settle);
        connect(picker, &QDateEdit::dateChanged, this, &DateFilterTyping::settle);
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            settle();
        return false;
    }

public:
    // Once the picker shows the date it holds: the typed date when it was
    // taken, the one it had when it refused the text.
    void settle()
    {
        if (!m_under || m_box->text() != common::DisplayDate(m_picker->date()))
            return;
        m_under = false;
        const common::TypedDate read = common::ReadTypedDate(m_typed, QDate::currentDate().year());
        if (read.fault == common::TypedDate::Fault::None && read.date == m_picker->date())
            m_taken();
        else
            m_label->setText(m_before);
    }

private:
    QDateEdit *m_picker;
    QLineEdit *m_box;
    QLabel *m_label;
    std::function<void()> m_taken;
    bool m_under = false; // typed since the picker last read a date
    QString m_typed; // the text typed
    QString m_before; // the label's text before the typing began
};

} // namespace

void TakeTypedDates(QDateEdit *picker, QLabel *label, std::function<void()> taken)
{
    if (auto *box = picker->findChild<QLineEdit *>())
        new DateFilterTyping(picker, box, label, std::move(taken));
}

void SettleTypedDates(QWidget *screen)
{
    const QList<QDateEdit *> pickers = screen->findChildren<QDateEdit *>();
    for (QDateEdit *picker : pickers) {
        const QObjectList children = picker->children();
        for (QObject *child : children)
            if (auto *typing = dynamic_cast<DateFilterTyping *>(child))
                typing->settle();
    }
}

QLabel *makeValueLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::white);
    // A value shown for viewing stays readable inside a disabled frame.
    palette.setColor(QPalette::Disabled, QPalette::WindowText,
        palette.color(QPalette::Active, QPalette::WindowText));
    label->setPalette(palette);
    label->setMinimumHeight(label->fontMetrics().height() + 6);
    label->setMinimumWidth(120);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

LockableComboBox *makeList(const QString &name, QWidget *parent)
{
    auto *box = new LockableComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(150);
    box->addItem(QStringLiteral(" "), 0);
    return box;
}

bool runSearch(QSqlQueryModel *model, const QString &sql, const QVariantMap &values)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QSqlQuery query = common::prepared(sql, values);
    QApplication::restoreOverrideCursor();
    const screenkit::GridFill filled = screenkit::fillModel(model, std::move(query));
    if (filled == screenkit::GridFill::NoRows)
        platform::MsgBox(QStringLiteral("No Record Exists"));
    return filled == screenkit::GridFill::Rows;
}

QString nameFilter(const QString &column)
{
    return QStringLiteral("AND %1 ").arg(common::nameContains(column, QStringLiteral(":name")));
}

std::optional<bool> PlacementLockHolds(PlacementLock lock, long studentCode)
{
    common::DbResult failure;
    const auto count
        = CountPlacementLock(lock, studentCode, common::gintAcademicYearCode, &failure);
    if (!count) {
        screenkit::showReadFailure(failure);
        return std::nullopt;
    }
    return *count > 0;
}

QString GenderText(const QVariant &sex)
{
    return sex.toString().trimmed() == QLatin1String("M") ? QStringLiteral("Male")
                                                          : QStringLiteral("Female");
}

QVariant SearchModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::DisplayRole && dateColumns.contains(index.column()))
        return common::DisplayDate(common::DayOf(QSqlQueryModel::data(index, role)));
    return QSqlQueryModel::data(index, role);
}

SearchGrid::SearchGrid(const QString &name, int rowTwips, QWidget *parent)
    : QTableView(parent)
{
    setObjectName(name);
    m_results = new SearchModel(this);
    setModel(m_results);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setTabKeyNavigation(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(rowTwips / kTwipsPerPixel + 4);
    screenkit::makeGridReadable(this);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setFixedHeight(fontMetrics().height() * 3 / 2 + 6);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (m_userMove)
            QTimer::singleShot(0, this, [this] { emit userMovedRow(); });
    });
    viewport()->installEventFilter(this);
    installEventFilter(this);
}

void SearchGrid::setColumnTwips(const QList<int> &twips)
{
    for (int i = 0; i < m_results->columnCount(); ++i) {
        const int width = i < twips.size() ? twips.at(i) : 0;
        setColumnHidden(i, width == 0);
        if (width > 0)
            setColumnWidth(i, width / kGridTwipsPerPixel);
    }
}

QVariant SearchGrid::value(const QString &column) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    const int col = m_results->record().indexOf(column);
    return col < 0 ? QVariant()
                   : m_results->QSqlQueryModel::data(m_results->index(current.row(), col));
}

bool SearchGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) {
        m_userMove = true;
        QTimer::singleShot(0, this, [this] { m_userMove = false; });
    }
    return QTableView::eventFilter(watched, event);
}

} // namespace students
