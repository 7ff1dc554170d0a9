#pragma once

#include "common/DbResult.h"

#include <QString>

// Screens that must be open on one workstation at a time write their key into
// ScreenStatus while open, with the running copy that holds it; the table's
// unique key turns a second workstation away. A key whose holder has no live
// presence (see common/Workstations.h) is free: the next copy that asks takes
// it over, and a start of the program clears it.
namespace setup {

enum class Registration {
    Registered, // this screen now holds its key
    TakenByOther, // another workstation holds it: the screen must close
    Failed // any other engine error: the message has been shown
};

inline const char kScreenTakenMessage[]
    = "This Screen Is Already Opened By Another User. So You Cannot Open This Screen";

// ---- The rows (no messages) ------------------------------------------------

// Inserts the key for this running copy in a write transaction of its own.
// A refusal by the engine means another workstation holds it.
common::DbResult ClaimScreen(const QString &key);

// Deletes this running copy's row of the key in a write transaction.
common::DbResult ReleaseScreen(const QString &key);

// ---- For the screens (see SetupScreens.cpp) ---------------------------------

// Claims the key. On TakenByOther the caller shows kScreenTakenMessage
// (information) after closing; on Failed the engine's message has been shown
// with the critical icon.
Registration RegisterScreen(const QString &key);

// Releases the key; shows the engine's message (critical) on an error. Call
// only when this screen registered it.
bool UnregisterScreen(const QString &key);

} // namespace setup
