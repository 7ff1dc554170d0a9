#pragma once

#include <functional>

class QComboBox;
class QObject;

namespace screenkit {

// Runs a screen's handler of a drop-down list's choice when the choice
// changes (the clerk's or the screen's own, as the box's index follows it)
// and when the clerk picks again the item already chosen, which changes no
// index: a choice whose read failed is read again by choosing it again. A
// pick that changes the choice runs the handler once.
void followChoice(QComboBox *box, QObject *context, std::function<void()> handler);

} // namespace screenkit
