#include "screenkit/Choices.h"

#include <QComboBox>

#include <memory>
#include <utility>

namespace screenkit {

void followChoice(QComboBox *box, QObject *context, std::function<void()> handler)
{
    // The box tells a pick by the clerk (activated) after the change of
    // index the pick makes, within the same event; a pick that changes
    // nothing comes alone. The change is forgotten once its event is over,
    // so that a later pick of the item the screen itself chose counts.
    auto changed = std::make_shared<bool>(false);
    QObject::connect(box, &QComboBox::currentIndexChanged, context, [box, changed, handler] {
        *changed = true;
        QMetaObject::invokeMethod(
            box, [changed] { *changed = false; }, Qt::QueuedConnection);
        handler();
    });
    QObject::connect(box, &QComboBox::activated, context, [changed, handler] {
        if (std::exchange(*changed, false))
            return;
        handler();
    });
}

} // namespace screenkit
