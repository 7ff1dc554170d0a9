#pragma once

#include "support/Keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QMetaType>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

// How a clerk comes to type a date into a date picker.
enum class DateArrival {
    ClickOnDay, // one click on the day of the date shown
    Tab, // Tab from the control before it
    ShiftTab, // Shift+Tab from the control after it
    Home, // a click on the year, then Home
    ClickOnMonth, // one click on the month of the date shown
    ClickOnYear, // one click on the year of the date shown
};
Q_DECLARE_METATYPE(DateArrival)

// The control Tab leaves for the picker: the one before it in the focus
// chain that takes the focus by Tab.
inline QWidget *controlBefore(QWidget *picker)
{
    for (QWidget *w = picker->previousInFocusChain(); w && w != picker;
         w = w->previousInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !picker->isAncestorOf(w) && w->focusProxy() == nullptr)
            return w;
    }
    return nullptr;
}

// The control Shift+Tab leaves for the picker: the one after it in the focus
// chain that takes the focus by Tab.
inline QWidget *controlAfter(QWidget *picker)
{
    for (QWidget *w = picker->nextInFocusChain(); w && w != picker; w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !picker->isAncestorOf(w) && w->focusProxy() == nullptr)
            return w;
    }
    return nullptr;
}

// Clicks the text of a picker at a character position, as the mouse does.
inline void clickDateAt(QDateEdit *picker, int position)
{
    auto *box = picker->findChild<QLineEdit *>();
    const int y = box->height() / 2;
    int x = 0;
    while (x < box->width() && box->cursorPositionAt(QPoint(x, y)) < position)
        ++x;
    // Within the character, not on its left edge.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(x + 2, y));
    QApplication::processEvents();
}

// Comes to the picker as the clerk does and types the text key by key, as a
// keyboard sends it (a "\b" in it is Backspace); the focus stays in the picker (the field reads the
// date when it is left). False when the picker could not be reached.
inline bool typeDate(QDateEdit *picker, DateArrival arrival, const QString &text)
{
    switch (arrival) {
    case DateArrival::ClickOnDay:
        clickDateAt(picker, 0);
        break;
    case DateArrival::Tab:
    case DateArrival::ShiftTab: {
        const bool back = arrival == DateArrival::ShiftTab;
        QWidget *from = back ? controlAfter(picker) : controlBefore(picker);
        if (!from)
            return false;
        from->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        keyboard::press(from, Qt::Key_Tab, back);
        break;
    }
    case DateArrival::Home:
        clickDateAt(picker, 8);
        keyboard::press(picker, Qt::Key_Home);
        break;
    case DateArrival::ClickOnMonth:
        clickDateAt(picker, 4);
        break;
    case DateArrival::ClickOnYear:
        clickDateAt(picker, 8);
        break;
    }
    QApplication::processEvents();
    if (QApplication::focusWidget() != picker)
        return false;
    // "\b" is the Backspace key, a correction made while typing.
    const QStringList runs = text.split(QLatin1Char('\b'));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (i > 0)
            keyboard::press(picker, Qt::Key_Backspace);
        keyboard::type(picker, runs.at(i));
    }
    return true;
}

// Keys typed ahead of a calendar's closing: each goes to the calendar's days
// (`days`, the widget with the focus while it was open), as the keys queued
// before the first one closed it still do. The keys as keyboard::strokeOf
// reads them.
inline void typeAhead(QWidget *days, const QString &keys)
{
    for (const QChar c : keys) {
        const keyboard::Stroke stroke = keyboard::strokeOf(c);
        QTest::sendKeyEvent(QTest::Press, days, stroke.key, stroke.text, stroke.held);
        QTest::sendKeyEvent(QTest::Release, days, stroke.key, stroke.text, stroke.held);
    }
    QApplication::processEvents();
}

// A click on the picker's arrow, through its window as the mouse comes,
// which opens its calendar.
inline void clickTheArrow(QDateEdit *picker)
{
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = picker->style()->subControlRect(
        QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker);
    QWidget *top = picker->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
        top->mapFromGlobal(picker->mapToGlobal(arrow.center())));
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A day of the open calendar of `picker` that lies over `target` (a widget
// of the window under the calendar), and where on the screen: no day when
// none does. The days run on from the one shown, a week a row.
struct DayOnTheScreen
{
    QDate day;
    QPoint at;
};

inline DayOnTheScreen dayOver(QDateEdit *picker, QWidget *target)
{
    auto *days = picker->calendarWidget()->findChild<QAbstractItemView *>();
    QWidget *top = target->window();
    if (!days || !days->isVisible())
        return {};
    const QModelIndex shown = days->currentIndex();
    // The first row names the days of the week.
    for (int row = 1; row < days->model()->rowCount(); ++row) {
        for (int column = 0; column < days->model()->columnCount(); ++column) {
            const QRect cell = days->visualRect(days->model()->index(row, column));
            const QPoint at = days->viewport()->mapToGlobal(cell.center());
            QWidget *below = top->childAt(top->mapFromGlobal(at));
            if (below == target || target->isAncestorOf(below))
                return { picker->calendarWidget()->selectedDate().addDays(
                             7 * (row - shown.row()) + column - shown.column()),
                    at };
        }
    }
    return {};
}
