#pragma once

#include <QString>

#include <functional>

namespace platform {

// Opens a file with the desktop's default program (a workbook, a text
// report). Returns false when nothing could open it.
using FileOpenerFn = std::function<bool(const QString &path)>;

bool OpenWithDesktop(const QString &path);
void setFileOpener(FileOpenerFn opener); // empty restores the desktop's

} // namespace platform
