#pragma once

#include <QString>

namespace restore {

// After the main database file was replaced by a restore, the run goes on
// with what the restored file holds.

// Loads again everything the run keeps from the main database: the current
// academic year, the working date, the options and the school. Values the
// restored file no longer has are dropped, not kept from the old file.
// False with the engine's message on a database failure.
bool ReloadRunTimeState(QString *error);

// Whether the login of this run is still in the main database: the same
// user with the same login ID, unblocked. A run begun on a new installation
// (no login) stays valid only while the file still has no login. On a
// database failure the answer is false and `error` says why.
bool LoginStillPresent(QString *error);

// Gives the main window's menus again from the login's stored open rights
// (or, with no login at all, the Utilities menus of a new installation),
// taking back what the login held before; the status bar shows the
// reloaded state. False with the engine's message when the rights could not
// be read (the menus stay taken back).
bool RegrantMenus(QString *error);

// Ends this login's work: the run-time user is forgotten, the main window
// hides with its menus taken back, and the login window is shown (the main
// window's, MainWindowHost::returnToSignIn). The caller has unloaded the
// screens.
void ReturnToLogin();

} // namespace restore
