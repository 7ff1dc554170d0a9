/*
 * Restricts folders and files to their owner. Folders get owner read, write and execute; files get
 * owner read and write. This is done through Qt's permission calls or, on Unix, fchmod on an open
 * handle.
 */
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace platform {

namespace {

constexpr QFileDevice::Permissions kOwnerFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool makeOwnerOnlyFolder(const QString &path)
{
    // A path that names an existing file fails before mkpath is tried; an existing folder passes
    // mkpath and still has its permissions narrowed.
    if (QFileInfo(path).isFile() || !QDir().mkpath(path))
        return false;
    return QFile::setPermissions(path, kOwnerFile | QFileDevice::ExeOwner);
}

bool keepToOwner(QFileDevice &file)
{
#ifdef Q_OS_UNIX
    // By the open handle: a QSaveFile writes into a file of another name.
    if (file.handle() >= 0)
        return ::fchmod(file.handle(), S_IRUSR | S_IWUSR) == 0;
#endif
    return file.setPermissions(kOwnerFile);
}

bool keepToOwner(const QString &path)
{
    return QFile::setPermissions(path, kOwnerFile);
}

} // namespace platform
