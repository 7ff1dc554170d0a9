#pragma once

#include <QString>

namespace screenkit {
class ChildForm;
}

// What the setup screens share: opening alone, and the registration's
// messages (see ScreenRegistration.h).
namespace setup {

// The screens that change the working year or date open only while no other
// screen is open. Otherwise the screen closes first, then shows `refusal`
// (the menus were never locked) and the answer is false. Opened, it locks the
// main menus until CloseExclusively.
bool OpenExclusively(screenkit::ChildForm *form, const QString &refusal);
// `opened`: whether OpenExclusively let the screen open.
void CloseExclusively(bool opened);

} // namespace setup
