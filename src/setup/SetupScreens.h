#pragma once

#include <QString>

namespace screenkit {
class ChildForm;
}

// What the setup screens share: opening alone, and the registration of a
// screen that opens on one workstation at a time (setup/ScreenStatusStore)
// with its messages.
namespace setup {

// The screens that change the working year or date open only while no other
// screen is open. Otherwise the screen closes first, then shows `refusal`
// (the menus were never locked) and the answer is false. Opened, it locks the
// main menus until CloseExclusively.
bool OpenExclusively(screenkit::ChildForm *form, const QString &refusal);
// `opened`: whether OpenExclusively let the screen open.
void CloseExclusively(bool opened);

// ---- The registration of a screen (setup/ScreenStatusStore), with its messages

enum class Registration {
    Registered, // this screen now holds its key
    TakenByOther, // another workstation holds it: the screen must close
    Failed // any other engine error: the message has been shown
};

inline const char kScreenTakenMessage[]
    = "This Screen Is Already Opened By Another User. So You Cannot Open This Screen";

// Claims the key. On TakenByOther the caller shows kScreenTakenMessage
// (information) after closing; on Failed the engine's message has been shown
// with the critical icon.
Registration RegisterScreen(const QString &key);

// Releases the key; shows the engine's message (critical) on an error. Call
// only when this screen registered it.
bool UnregisterScreen(const QString &key);

} // namespace setup
