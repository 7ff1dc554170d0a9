#pragma once

#include <QString>

namespace common {

// The folder of the executable, where the database files, Temp, Exports and
// the text reports live. Tests point it at a temporary folder.
QString ProgramFolder();
void SetProgramFolder(const QString &folder); // empty restores the executable's folder

// A file or folder name inside the program folder.
QString ProgramPath(const QString &name);

} // namespace common
