/*
 * Steps for replacing a file: a partial name beside the target unique to this write, an owner-only
 * empty file, and a rename; each returns the system's message on failure and an empty string on
 * success.
 */
#include "common/FileMoves.h"

#include <QFile>
#include <QUuid>

#include <filesystem>
#include <system_error>

namespace common {

QString MoveInPlace(const QString &from, const QString &to)
{
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(from).toStdString()),
        std::filesystem::path(QFile::encodeName(to).toStdString()), code);
    return code ? QString::fromLocal8Bit(code.message().c_str()) : QString();
}

QString PartialPathBeside(const QString &target)
{
    return target + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
}

QString CreateOwnerOnly(const QString &path)
{
    QFile created(path);
    // NewOnly fails when the path exists, so an earlier file is never reused.
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly,
            QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QString();
    return created.errorString();
}

} // namespace common
