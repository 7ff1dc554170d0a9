#pragma once

#include "support/WindowSystem.h"

#include <QApplication>
#include <QPoint>
#include <QPointF>
#include <QWidget>
#include <QWindow>

namespace wheel {

// One notch of the wheel with the pointer over `at` of `widget` (its middle
// by default): away from the user (`notches` > 0) or towards him. The window
// under the pointer gets it as from the desktop, and Qt hands it to the
// widget there, the focus staying or moving as Qt's rules say.
inline void turn(QWidget *widget, int notches = 1, QPoint at = QPoint(-1, -1))
{
    if (at == QPoint(-1, -1))
        at = widget->rect().center();
    QWidget *top = widget->window();
    const QPoint local = widget->mapTo(top, at);
    QWindowSystemInterface::handleWheelEvent(top->windowHandle(), QPointF(local),
        QPointF(top->mapToGlobal(local)), QPoint(), QPoint(0, 120 * notches), Qt::NoModifier,
        Qt::NoScrollPhase, Qt::MouseEventNotSynthesized);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace wheel
