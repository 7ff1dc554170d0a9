#pragma once

#include <QEvent>
#include <QPoint>
#include <QPointF>
#include <QString>

class QWindow;

// The entry through which a window system hands Qt the keys, the clicks and
// the wheel: Qt's test library sends its keys and clicks through it too, but
// has no wheel, and hands each key over at once. Declared as Qt's GUI library
// declares it (its header is not installed).
class QWindowSystemInterface
{
public:
    // Handled at once, or queued as a window system queues what comes
    // in, to be handled when the program next looks at its events.
    struct SynchronousDelivery
    {
    };
    struct AsynchronousDelivery
    {
    };
    struct DefaultDelivery
    {
    };

    template<typename Delivery = DefaultDelivery>
    static bool handleKeyEvent(QWindow *window, QEvent::Type t, int k, Qt::KeyboardModifiers mods,
        const QString &text = QString(), bool autorep = false, ushort count = 1);

    static bool handleWheelEvent(QWindow *window, const QPointF &local, const QPointF &global,
        QPoint pixelDelta, QPoint angleDelta, Qt::KeyboardModifiers mods, Qt::ScrollPhase phase,
        Qt::MouseEventSource source);
};
