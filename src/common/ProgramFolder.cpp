/*
 * Gives the executable's folder unless SetProgramFolder stored a cleaned override in one static,
 * and builds file paths inside whichever folder is current.
 */
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace common {

namespace {
QString &overrideFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    if (!overrideFolder().isEmpty())
        return overrideFolder();
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolder(const QString &folder)
{
    overrideFolder() = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString ProgramPath(const QString &name)
{
    return QDir(ProgramFolder()).filePath(name);
}

} // namespace common
