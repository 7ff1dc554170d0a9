#include "screenkit/DateField.h"

#include "common/Dates.h"
#include "platform/MessageService.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleHints>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace screenkit {

namespace {

// QWidget::focusNextPrevChild is protected; a widget's own focus chain is
// what Tab follows in every other box.
struct FocusChain : QWidget
{
    using QWidget::focusNextPrevChild;
};

bool moveFocus(QWidget *from, bool next)
{
    QWidget *parent = from->parentWidget();
    return parent && (parent->*(&FocusChain::focusNextPrevChild))(next);
}

// What a date may be typed with: digits, the letters of a month's name and
// the separators.
class DateCharacters final : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        if (input.size() > 24)
            return Invalid;
        for (const QChar c : input)
            if (!common::IsTypedDateCharacter(c))
                return Invalid;
        return Acceptable;
    }
};

// Eats the mouse click under way, so that a click which would have left a
// field whose date is refused acts on nothing, as the access key does not
// act then; gone once the events already waiting are handled.
class ClickEater final : public QObject
{
public:
    explicit ClickEater(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, [this] { deleteLater(); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        return event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseButtonRelease;
    }
};

// Eats the rest of a double click whose first click picked a day of a
// calendar, which closed it: the second press would land on whatever lies
// under the calendar (a screen's Exit). The press is the double click's as
// the window system counts one: the same button, within the double-click
// time of the first press and without the pointer having moved off it. The
// first other press, or the end of the eaten click, ends it.
class DoubleClickRest final : public QObject
{
public:
    struct Press
    {
        Qt::MouseButton button = Qt::NoButton;
        QPointF at;
        quint64 time = 0;
    };

    DoubleClickRest(QObject *parent, const Press &first)
        : QObject(parent)
        , m_first(first)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!m_eating && !restOfTheClick(static_cast<QMouseEvent *>(event))) {
                finish();
                return false;
            }
            m_eating = true;
            return true;
        case QEvent::MouseButtonRelease:
            if (!m_eating || static_cast<QMouseEvent *>(event)->button() != m_first.button)
                return false;
            finish();
            return true;
        case QEvent::MouseMove:
            // The pointer moved off the first press: no double click.
            if (!m_eating && !near(static_cast<QMouseEvent *>(event)->globalPosition()))
                finish();
            return false;
        default:
            return false;
        }
    }

private:
    bool near(const QPointF &at) const
    {
        const int distance = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        const QPointF moved = at - m_first.at;
        return qAbs(moved.x()) <= distance && qAbs(moved.y()) <= distance;
    }

    bool restOfTheClick(const QMouseEvent *press) const
    {
        const auto interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
        return press->button() == m_first.button && press->timestamp() >= m_first.time
            && press->timestamp() - m_first.time < interval && near(press->globalPosition());
    }

    void finish()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    Press m_first;
    bool m_eating = false;
};

QString refusal(const QString &typed, const common::TypedDate &read, const QDateEdit *picker)
{
    const QString quoted = QLatin1Char('"') + typed.trimmed() + QLatin1Char('"');
    switch (read.fault) {
    case common::TypedDate::Fault::NoSuchDay:
        return quoted
            + QStringLiteral(" Is Not A Date: %1 %2 Has %3 Days")
                  .arg(QLocale::c().monthName(read.month))
                  .arg(read.year)
                  .arg(QDate(read.year, read.month, 1).daysInMonth());
    case common::TypedDate::Fault::NoSuchMonth:
        return quoted
            + QStringLiteral(" Is Not A Date: The Month Is 1 To 12, Or Its Name (Jan To Dec)");
    case common::TypedDate::Fault::None:
        return quoted
            + QStringLiteral(" Is Not Taken Here: The Date Must Be From %1 To %2")
                  .arg(common::DisplayDate(picker->minimumDate()),
                      common::DisplayDate(picker->maximumDate()));
    case common::TypedDate::Fault::Unreadable:
        break;
    }
    // The examples on a line of their own: a box wraps its lines after a
    // "/", which would cut an example date in two.
    const QString how = QStringLiteral("Type The Day, Then The Month (In Letters Or Digits), Then "
                                       "The Year:\n31/May/2027, 31/05/2027 Or 31052027");
    return typed.trimmed().isEmpty() ? how : quoted + QStringLiteral(" Is Not A Date. ") + how;
}

// The field is a text box that holds a date: what is typed stays as typed
// until the clerk leaves the field (Tab, Shift+Tab, Enter, a click
// elsewhere, an access key), and is then read whole. A date is taken as
// typed; anything else is refused in words and the field shows the date it
// held. The field's own part-by-part reading, which checked each part
// against the date shown before and so cut or moved the day, never sees the
// typing.
class DateKeys final : public QObject
{
public:
    DateKeys(QDateEdit *picker, QLineEdit *box)
        : QObject(picker)
        , m_picker(picker)
        , m_box(box)
    {
        box->setValidator(new DateCharacters(box));
        QObject::disconnect(box, nullptr, picker, nullptr);
        picker->installEventFilter(this);
        box->installEventFilter(this);
        // A date the screen sets (another record loaded), wherever the focus
        // is, is the date the field has from then on: not checked on
        // leaving, and the one a refusal gives way to, never the date of the
        // record shown before. What the clerk does to the date (typing, a
        // step by a key, the wheel or the field's menu, a pick in the
        // calendar) is marked as his while the field makes the change, and
        // is checked.
        connect(picker, &QDateTimeEdit::dateChanged, this, [this] {
            if (!clerksChange())
                m_accepted = m_picker->date();
        });
        if (picker->calendarPopup())
            fitCalendar();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_popup) {
            // The keys go to the days whenever the calendar opens: made
            // with the field rather than as it first opens, the calendar
            // need not have kept its focus on them in between.
            if (event->type() == QEvent::Show && m_days)
                m_days->setFocus(Qt::PopupFocusReason);
            // However it closes (a pick, Escape, a click elsewhere), the
            // calendar is only hidden: closing a window destroys the window
            // the window system has for it, and the keys already queued for
            // it (typed ahead of its closing) would then reach no control.
            if (event->type() == QEvent::Close) {
                m_popup->hide();
                event->ignore();
                return true;
            }
            return false;
        }
        if (m_days && watched == m_days->viewport()) {
            if (event->type() == QEvent::MouseButtonPress) {
                const auto *press = static_cast<QMouseEvent *>(event);
                m_dayPress = { press->button(), press->globalPosition(), press->timestamp() };
            }
            return false;
        }
        if (watched == m_days) {
            if (event->type() != QEvent::KeyPress)
                return false;
            auto *key = static_cast<QKeyEvent *>(event);
            // Keys typed ahead of the calendar's closing still come to its
            // days once it has closed: they are the field's, whatever they
            // are (Enter then reads the date typed, never picks a day).
            if (!calendarOpen()) {
                typedAhead(key);
                return true;
            }
            if (!typedCharacter(key))
                return false;
            typedIntoCalendar(key);
            return true;
        }
        if (watched == m_box) {
            if (event->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                clicked();
            else if (event->type() == QEvent::ChildPolished)
                menuMade(static_cast<QChildEvent *>(event)->child());
            return false;
        }
        switch (event->type()) {
        case QEvent::FocusIn:
            return arrive(static_cast<QFocusEvent *>(event));
        case QEvent::FocusAboutToChange:
            // Qt tells of the window system moving the activation to
            // another window (the calendar's as it opens or once it has
            // closed, another program's) without a reason: the window's
            // leaving for a while, not the clerk's leaving the field.
            leave(event->spontaneous() ? Qt::ActiveWindowFocusReason
                                       : static_cast<QFocusEvent *>(event)->reason());
            return false;
        case QEvent::FocusOut: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (!passingAway(reason))
                m_left = true;
            // The window left for a while, or the calendar opened: what is
            // being typed stays.
            if (!untouched() && passingAway(reason)) {
                static_cast<QObject *>(m_box)->event(event);
                return true;
            }
            return false;
        }
        case QEvent::MouseButtonPress:
            // A press on the picker itself (its box takes the presses on the
            // text) opens the calendar.
            openingCalendar();
            return false;
        case QEvent::ContextMenu: {
            // The menu's Step up and Step down step the date once the menu
            // has closed, before the field is done with the right-click:
            // the clerk's, as the arrows' step. A date the screen sets while
            // the menu is open is the screen's.
            const QScopedValueRollback<bool> menu(m_inMenu, true);
            static_cast<QObject *>(m_picker)->event(event);
            return true;
        }
        case QEvent::ShortcutOverride:
            return shortcut(static_cast<QKeyEvent *>(event));
        case QEvent::KeyPress:
            return keyPress(static_cast<QKeyEvent *>(event));
        case QEvent::Wheel:
            // In the field (elsewhere the wheel never reaches it) a notch
            // steps the date held as the arrows do, checked as the clerk's;
            // never a date being typed.
            if (untouched())
                wheeled(static_cast<QWheelEvent *>(event)->angleDelta().y());
            return true;
        default:
            return false;
        }
    }

private:
    enum class Part { Day, Month, Year };

    // The date changing now is the clerk's doing: the field's own change (a
    // date typed, a step, a refusal), a pick in the calendar, or a step
    // from the field's menu once that menu has closed.
    bool clerksChange() const
    {
        return m_taking || m_picking || (m_inMenu && !QApplication::activePopupWidget());
    }

    // The picker's calendar gives the field a date only when the clerk picks
    // a day: a click on it, or Enter (or a double click) on the day shown.
    // The picker would otherwise take each day the clerk moves over as he
    // moves, and keep the last one on Escape.
    void fitCalendar()
    {
        auto *calendar = new QCalendarWidget;
        // As the picker's own calendar: no week numbers.
        calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        // Its small editor of a date typed over the days would make a date of
        // the keys that the clerk never typed as one (15/3/2011 read as 15
        // December); what is typed goes to the field instead.
        calendar->setDateEditEnabled(false);
        // The picker takes a pick on these same signals, connected as the
        // calendar is handed over: the mark comes before, and goes after.
        const auto picks = { &QCalendarWidget::clicked, &QCalendarWidget::activated };
        for (auto pick : picks)
            connect(calendar, pick, this, [this] { m_picking = true; });
        m_picker->setCalendarWidget(calendar);
        for (auto pick : picks)
            connect(calendar, pick, this, [this] { m_picking = false; });
        // A click on a day picks it and closes the calendar: the second
        // click of a double click is part of that pick, never a click on
        // what lay under the calendar.
        connect(calendar, &QCalendarWidget::clicked, this, [this] {
            if (m_dayPress.button != Qt::NoButton)
                new DoubleClickRest(this, m_dayPress);
            m_dayPress = {};
        });
        // Moving over the days moves the calendar's selection alone.
        m_popup = calendar->parentWidget();
        if (m_popup) {
            QObject::disconnect(calendar, &QCalendarWidget::selectionChanged, m_popup, nullptr);
            m_popup->installEventFilter(this);
        }
        m_days = calendar->findChild<QAbstractItemView *>();
        if (m_days) {
            m_days->installEventFilter(this);
            m_days->viewport()->installEventFilter(this);
        }
    }

    // The field's menu is made by its box, whole, just before it shows: an
    // empty field has no date to step from, so its Step up and Step down
    // are not offered, as the arrows and the wheel step nothing there.
    void menuMade(QObject *child)
    {
        auto *menu = qobject_cast<QMenu *>(child);
        if (!menu || !m_inMenu || !HoldsNoDate(m_picker))
            return;
        const QString steps[]
            = { QAbstractSpinBox::tr("&Step up"), QAbstractSpinBox::tr("Step &down") };
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions)
            if (std::find(std::begin(steps), std::end(steps), action->text()) != std::end(steps))
                action->setEnabled(false);
    }

    static bool typedCharacter(const QKeyEvent *event)
    {
        const QString text = event->text();
        return text.size() == 1 && text.at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    }

    bool calendarOpen() const
    {
        QWidget *popup = m_days->window();
        return popup != m_picker->window() && popup->isVisible();
    }

    // A character typed while the calendar is open starts a date typed into
    // the field: the calendar closes without a pick, and the field takes
    // this key and those after it as typed there, in place of its date.
    // Hidden rather than closed (see the calendar's Close), the calendar
    // still takes the keys queued behind this one, and hands them on.
    void typedIntoCalendar(QKeyEvent *event)
    {
        m_days->window()->hide();
        m_box->selectAll();
        typedAhead(event);
    }

    // A key meant for the field that came to the calendar: it goes to the
    // field as a key typed there goes, through the screen's keys (Enter
    // moves on, Escape cancels) and the field's own.
    void typedAhead(QKeyEvent *event)
    {
        if (m_picker->isVisible() && m_picker->isEnabled()) {
            if (!m_picker->hasFocus())
                m_picker->setFocus(Qt::PopupFocusReason);
            const std::unique_ptr<QKeyEvent> key(event->clone());
            QCoreApplication::sendEvent(m_picker, key.get());
        }
        event->accept();
    }

    static bool passingAway(Qt::FocusReason reason)
    {
        return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason;
    }

    // The date held as the field shows it: nothing while it holds no date.
    QString heldText() const
    {
        return HoldsNoDate(m_picker) ? m_picker->specialValueText()
                                     : common::DisplayDate(m_picker->date());
    }

    // The text is the date held, as the field shows it.
    bool untouched() const { return m_box->text() == heldText(); }

    bool atTheStart() const
    {
        return (m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition()) == 0;
    }

    // However the clerk comes to the field, the whole date is selected: what
    // is typed replaces it. That holds too when the focus is put back after a
    // refusal while a message box had the window: the window manager then
    // gives the window back with the focus in the field, after the screen
    // put it there.
    bool arrive(QFocusEvent *event)
    {
        static_cast<QObject *>(m_picker)->event(event);
        const bool comingBack = !passingAway(event->reason()) || m_left;
        if (comingBack && untouched())
            m_box->selectAll();
        if (comingBack || !m_accepted.isValid())
            m_accepted = m_picker->date();
        m_left = false;
        return true;
    }

    // A click on the date held takes the part it lands on: the day (the
    // field's start) takes the whole date, the month or the year that part.
    void clicked()
    {
        if (m_box->hasSelectedText() || !untouched())
            return;
        const Part part = partAt(m_box->cursorPosition());
        if (part == Part::Day)
            m_box->selectAll();
        else
            selectPart(part);
    }

    void leave(Qt::FocusReason reason)
    {
        if (passingAway(reason) || take())
            return;
        m_left = true;
        // The press that moved the focus is still on its way to the control
        // clicked: a Save must not save the date the field kept.
        if (reason == Qt::MouseFocusReason)
            new ClickEater(m_picker);
        // Back to the field once the focus has moved, as after any refusal.
        QPointer<QDateEdit> picker = m_picker;
        QTimer::singleShot(0, m_picker, [picker] {
            if (picker && picker->isVisible() && picker->isEnabled())
                picker->setFocus(Qt::OtherFocusReason);
        });
    }

public:
    // Reads what was typed: true when the field holds it (or nothing was
    // typed), false when it was refused.
    bool take()
    {
        if (m_taking || m_picker->isReadOnly())
            return true;
        if (untouched())
            return checked();
        m_taking = true;
        const QString typed = m_box->text();
        const common::TypedDate read = common::ReadTypedDate(typed, QDate::currentDate().year());
        const bool inRange = read.fault == common::TypedDate::Fault::None
            && read.date >= m_picker->minimumDate() && read.date <= m_picker->maximumDate();
        if (inRange)
            m_picker->setDate(read.date);
        // A screen that checks each change of the date refuses one by putting
        // another date back.
        const bool kept = inRange && m_picker->date() == read.date;
        showHeld();
        if (!inRange)
            platform::MsgBox(refusal(typed, read, m_picker), platform::MsgButtons::OK,
                platform::MsgIcon::Information);
        m_taking = false;
        if (!kept)
            m_left = true;
        return kept && checked();
    }

    void setCheck(std::function<std::optional<bool>()> check) { m_check = std::move(check); }

    // The calendar opens on the date being typed, when it is one: the
    // field holds it from then on, so that leaving the calendar without a
    // pick (Escape) keeps it.
    void openingCalendar()
    {
        if (untouched() || m_picker->isReadOnly())
            return;
        const common::TypedDate read
            = common::ReadTypedDate(m_box->text(), QDate::currentDate().year());
        if (read.fault != common::TypedDate::Fault::None || read.date < m_picker->minimumDate()
            || read.date > m_picker->maximumDate())
            return;
        setOwnDate(read.date);
        showHeld();
    }

    // Alt+Down and F4 open the calendar as a click on its arrow does, on
    // the date the field shows; the picker has no other way to open it.
    void openCalendar()
    {
        if (m_picker->isReadOnly() || !m_picker->calendarPopup())
            return;
        QStyleOptionComboBox option;
        option.initFrom(m_picker);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint arrow
            = m_picker->style()
                  ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, m_picker)
                  .center();
        QMouseEvent press(QEvent::MouseButtonPress, arrow, m_picker->mapToGlobal(arrow),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_picker, &press);
    }

private:
    // The screen's own check of a date typed, picked or stepped, made once
    // for each such date it takes or refuses: a refused one gives way to the
    // date the field had when the clerk came to it, the whole date selected
    // for typing again.
    bool checked()
    {
        if (!m_check || HoldsNoDate(m_picker) || m_picker->date() == m_accepted)
            return true;
        m_taking = true;
        const std::optional<bool> fine = m_check();
        m_taking = false;
        if (!fine) {
            // Nothing is known of the date: it is neither taken nor given
            // away, and the next leaving asks again.
            showHeld();
            m_left = true;
            return false;
        }
        if (*fine) {
            m_accepted = m_picker->date();
            return true;
        }
        setOwnDate(m_accepted);
        showHeld();
        m_left = true;
        return false;
    }

    // A notch of the wheel (120, or its parts from a touch pad) steps the
    // part the cursor is in, as an arrow key does.
    void wheeled(int delta)
    {
        m_wheel += delta;
        const int notches = m_wheel / 120;
        m_wheel -= notches * 120;
        if (notches != 0)
            step(partAt(
                     m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition()),
                notches);
    }

    // As the picker steps a part: within its month or year, the day kept
    // where the month has it, and within the field's range; the part stays
    // selected for the next step.
    void step(Part part, int steps)
    {
        // An empty field has no date to step from.
        if (HoldsNoDate(m_picker)) {
            showHeld();
            return;
        }
        const QDate held = m_picker->date();
        int year = held.year();
        int month = held.month();
        int day = held.day();
        if (part == Part::Day)
            day = qBound(1, day + steps, held.daysInMonth());
        else if (part == Part::Month)
            month = qBound(1, month + steps, 12);
        else
            year += steps;
        const QDate stepped(year, month, qMin(day, QDate(year, month, 1).daysInMonth()));
        if (stepped.isValid())
            setOwnDate(qBound(m_picker->minimumDate(), stepped, m_picker->maximumDate()));
        showHeld();
        selectPart(part);
    }

    // The parts of "dd/MMM/yyyy".
    static Part partAt(int at)
    {
        return at <= 2 ? Part::Day : (at <= 6 ? Part::Month : Part::Year);
    }

    void selectPart(Part part)
    {
        if (part == Part::Day)
            m_box->setSelection(0, 2);
        else if (part == Part::Month)
            m_box->setSelection(3, 3);
        else
            m_box->setSelection(7, m_box->text().size() - 7);
    }

    void showHeld()
    {
        const QString held = heldText();
        if (m_box->text() != held)
            m_box->setText(held);
        m_box->selectAll();
    }

    // An access key or other shortcut pressed while a date is being typed
    // acts on the date typed, or not at all when it is refused; the box's own
    // editing keys stay its own.
    bool shortcut(QKeyEvent *event)
    {
        const bool modifierAlone = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control
            || event->key() == Qt::Key_Alt || event->key() == Qt::Key_AltGr
            || event->key() == Qt::Key_Meta;
        if (untouched() || modifierAlone || calendarKey(event)
            || !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        event->ignore();
        static_cast<QObject *>(m_box)->event(event);
        if (event->isAccepted())
            return true;
        if (take())
            return false;
        event->accept();
        return true;
    }

    // A date the field itself sets (a step, a refusal, a date typed): the
    // clerk's, not one the screen set.
    void setOwnDate(const QDate &date)
    {
        const QScopedValueRollback<bool> own(m_taking, true);
        m_picker->setDate(date);
    }

    // The keys of the calendar: Alt+Down and F4 open it; Alt+Up, which
    // would close an open one, has nothing to do in the field.
    static bool calendarKey(const QKeyEvent *event)
    {
        const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
        return (held == Qt::AltModifier
                   && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up))
            || (held == Qt::NoModifier && event->key() == Qt::Key_F4);
    }

    bool keyPress(QKeyEvent *event)
    {
        if (calendarKey(event)) {
            if (event->key() != Qt::Key_Up)
                openCalendar();
            return true;
        }
        switch (event->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (take())
                moveFocus(m_picker,
                    event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return !take();
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown: {
            // The arrows step the part the cursor is in, of the date held.
            // The picker's own stepping follows a cursor it is no longer told
            // of, so it would always step the day.
            const int at
                = m_box->hasSelectedText() ? m_box->selectionStart() : m_box->cursorPosition();
            const int steps
                = (event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp ? 1 : -1)
                * (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown ? 10 : 1);
            if (take())
                step(partAt(at), steps);
            return true;
        }
        default:
            break;
        }
        // An access key is never typed into the date, not even when a
        // refusal it met kept it from its button.
        if ((event->modifiers() & (Qt::AltModifier | Qt::MetaModifier))
            && !(event->modifiers() & Qt::ControlModifier))
            return true;
        const QString text = event->text();
        const bool character = text.size() == 1 && text.at(0).isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // A date typed from the field's start replaces the date held.
        if (character && untouched() && atTheStart())
            m_box->selectAll();
        event->setAccepted(true);
        static_cast<QObject *>(m_box)->event(event);
        return event->isAccepted();
    }

    QDateEdit *m_picker;
    QLineEdit *m_box;
    // The calendar's window, and its days, where the keys go while it is
    // open.
    QWidget *m_popup = nullptr;
    QAbstractItemView *m_days = nullptr;
    // The last press on the calendar's days, which a click's pick follows.
    DoubleClickRest::Press m_dayPress;
    // The field itself sets the date (a date typed, a step, a refusal).
    bool m_taking = false;
    // The calendar hands the field the day the clerk picked.
    bool m_picking = false;
    // The field's menu is open, or has just closed on its choice.
    bool m_inMenu = false;
    // What the wheel turned short of a notch.
    int m_wheel = 0;
    // The field was left for another control since the clerk came to it.
    bool m_left = false;
    // The date the field held when the clerk came to it, or the last one the
    // screen's check took.
    QDate m_accepted;
    std::function<std::optional<bool>()> m_check;
};

DateKeys *keysOf(QDateEdit *picker)
{
    const QList<QObject *> children = picker->children();
    for (QObject *child : children)
        if (auto *keys = dynamic_cast<DateKeys *>(child))
            return keys;
    return nullptr;
}

} // namespace

bool TakeTypedDate(QWidget *field)
{
    auto *picker = qobject_cast<QDateEdit *>(field);
    DateKeys *keys = picker ? keysOf(picker) : nullptr;
    return keys ? keys->take() : true;
}

void SetDateCheck(QDateEdit *picker, std::function<std::optional<bool>()> check)
{
    FitDateKeys(picker);
    if (DateKeys *keys = keysOf(picker))
        keys->setCheck(std::move(check));
}

void ShowStoredDate(QDateEdit *picker, const QDate &date)
{
    if (date.isValid()) {
        picker->setDate(date);
        return;
    }
    // The field's earliest date stands for no date and shows as nothing; a
    // date typed replaces it.
    if (picker->specialValueText().isEmpty())
        picker->setSpecialValueText(QStringLiteral(" "));
    picker->setDate(picker->minimumDate());
}

bool HoldsNoDate(const QDateEdit *picker)
{
    return !picker->specialValueText().isEmpty() && picker->date() == picker->minimumDate();
}

QDate FieldDate(const QDateEdit *picker)
{
    return HoldsNoDate(picker) ? QDate() : picker->date();
}

void FitDateKeys(QDateEdit *picker)
{
    if (picker->property("dateKeys").toBool())
        return;
    picker->setProperty("dateKeys", true);
    if (auto *box = picker->findChild<QLineEdit *>())
        new DateKeys(picker, box);
}

} // namespace screenkit
