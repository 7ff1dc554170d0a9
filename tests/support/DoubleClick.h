#pragma once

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

} // namespace mouse
