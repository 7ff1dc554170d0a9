#include "common/FileMoves.h"

#include <QFile>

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

} // namespace common
