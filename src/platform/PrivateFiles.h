#pragma once

#include <QString>

class QFileDevice;

// Workbooks and text reports hold the school's names and marks: like the
// database files, they are readable and writable by their owner alone.
namespace platform {

// Makes the folder (and any missing parent) and leaves it open to its owner
// alone, a folder that was already there included. False when it cannot be
// made or is no folder.
bool makeOwnerOnlyFolder(const QString &path);

// Leaves an open file (a QFile or the QSaveFile being written) readable and
// writable by its owner alone, before anything is written into it.
bool keepToOwner(QFileDevice &file);

// The same for a file already written.
bool keepToOwner(const QString &path);

} // namespace platform
