#pragma once

#include "support/DateTyping.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

// Clicks of the mouse as the window system delivers them: each press and
// release goes to the window under the pointer as it comes (an open pop-up
// lies above the others), so that a first click that closes a pop-up sends
// the next one to the window that lay under it. Qt's test clicks send every
// part of a double click to one window.
namespace mouse {

// The window under `global`: the open pop-up where it covers the point,
// else the window of `under`.
inline QWindow *windowAt(QWidget *under, const QPoint &global)
{
    QWidget *popup = QApplication::activePopupWidget();
    QWidget *top = popup && popup->frameGeometry().contains(global) ? popup : under->window();
    return top->windowHandle();
}

inline void button(QWidget *under, const QPoint &global, QEvent::Type type)
{
    QWindow *window = windowAt(under, global);
    const bool press = type == QEvent::MouseButtonPress;
    QTestPrivate::qtestMouseButtons.setFlag(Qt::LeftButton, press);
    qt_handleMouseEvent(window, window->mapFromGlobal(global), global,
        QTestPrivate::qtestMouseButtons, Qt::LeftButton, type, {}, QTest::lastMouseTimestamp);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Two clicks of the left button at `global`, `apart` milliseconds from press
// to press: a double click when that is within the double-click time.
inline void twoClicksAt(QWidget *under, const QPoint &global, int apart)
{
    const int step = qMax(1, apart / 2);
    for (int click = 0; click < 2; ++click) {
        QTest::lastMouseTimestamp += step;
        button(under, global, QEvent::MouseButtonPress);
        QTest::lastMouseTimestamp += apart - step;
        button(under, global, QEvent::MouseButtonRelease);
    }
    // As Qt's test clicks: the next click is no double click with these.
    QTest::lastMouseTimestamp += QTest::mouseDoubleClickInterval;
}

// For each button of `screen` that a day of the calendar of `picker` lies
// over (the calendar opened by a click on its arrow), a double click on that
// day, then `after(button, day)`, which checks what it left (and returns
// early on a failure). The names of the buttons met, in `met`.
template<class After>
void doubleClickDaysOverButtons(QDateEdit *picker, QWidget *screen, QStringList &met, After after)
{
    const QList<QAbstractButton *> buttons = screen->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : buttons) {
        if (!button->isVisible())
            continue;
        clickTheArrow(picker);
        QVERIFY(QApplication::activePopupWidget());
        const DayOnTheScreen day = dayOver(picker, button);
        if (!day.day.isValid()) {
            QWidget *popup = QApplication::activePopupWidget();
            QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key_Escape);
            continue;
        }
        met << button->objectName();
        twoClicksAt(screen, day.at, 120);
        QVERIFY(!QApplication::activePopupWidget());
        after(button->objectName(), day.day);
        if (QTest::currentTestFailed())
            return;
    }
}

} // namespace mouse
