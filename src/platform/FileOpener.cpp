/*
 * Opens a path with the desktop's handler unless a replacement function was installed, in which
 * case that function answers instead.
 */
#include "platform/FileOpener.h"

#include <QDesktopServices>
#include <QUrl>

namespace platform {

namespace {
FileOpenerFn &opener()
{
    static FileOpenerFn fn;
    return fn;
}
} // namespace

bool OpenWithDesktop(const QString &path)
{
    if (opener())
        return opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setFileOpener(FileOpenerFn fn)
{
    opener() = std::move(fn);
}

} // namespace platform
