#pragma once

#include "common/DbResult.h"

#include <QString>

// Screens that must be open on one workstation at a time write their key into
// ScreenStatus while open, with the running copy that holds it; the table's
// unique key turns a second workstation away. A key whose holder has no live
// presence (see common/Workstations.h) is free: the next copy that asks takes
// it over, and a start of the program clears it.
namespace setup {

// Inserts the key for this running copy in a write transaction of its own.
// A refusal by the engine means another workstation holds it.
common::DbResult ClaimScreen(const QString &key);

// Deletes this running copy's row of the key in a write transaction.
common::DbResult ReleaseScreen(const QString &key);

} // namespace setup
