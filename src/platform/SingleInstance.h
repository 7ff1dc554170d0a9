#pragma once

#include <QString>

namespace platform {

// The test for a copy of the program already running for this user on this
// program folder: a lock file keyed to the program and the folder, in the
// user's own run-time folder. The first copy holds the lock for the rest of
// its run; a copy that ended without letting go (a crash) leaves a stale lock
// that the next start takes over.

// The key names the lock file; tests set one of their own. Empty restores the
// program's key.
void setSingleInstanceKey(const QString &key);
QString singleInstanceKey();
QString singleInstanceLockPath();

// True when this process is the only copy (it now holds the lock, or already
// held it); false when another running copy holds it.
bool acquireSingleInstance();

// Lets go of the lock (the end of a test; the program keeps it to the end).
void releaseSingleInstance();

} // namespace platform
