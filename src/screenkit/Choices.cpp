#include "screenkit/Choices.h"

#include <QComboBox>
#include <QPointer>

#include <memory>
#include <utility>

namespace screenkit {

void followChoice(QComboBox *box, QObject *context, std::function<void()> handler)
{
    // The box tells a pick by the clerk (activated) after the change of
    // index the pick makes, within the same event; a pick that changes
    // nothing comes alone. The change is forgotten once its event is over,
    // so that a later pick of the item the screen itself chose counts. A
    // handler may open a message box, whose event loop runs before the box
    // tells the pick: the change is forgotten only once every handler run
    // has ended, never inside one.
    struct Pick
    {
        bool changed = false;
        int running = 0;
    };
    auto pick = std::make_shared<Pick>();
    QObject::connect(box, &QComboBox::currentIndexChanged, context, [box, pick, handler] {
        pick->changed = true;
        // The handler may close the screen.
        const QPointer<QComboBox> alive(box);
        ++pick->running;
        handler();
        --pick->running;
        if (!alive)
            return;
        QMetaObject::invokeMethod(
            box,
            [pick] {
                if (pick->running == 0)
                    pick->changed = false;
            },
            Qt::QueuedConnection);
    });
    QObject::connect(box, &QComboBox::activated, context, [pick, handler] {
        if (std::exchange(pick->changed, false))
            return;
        handler();
    });
}

} // namespace screenkit
