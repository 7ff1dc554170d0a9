#include "platform/SingleInstance.h"

#include "common/ProgramFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace platform {

namespace {

const char kProgramKey[] = "Velmora-Scorelens";

QString &key()
{
    static QString value;
    return value;
}

std::unique_ptr<QLockFile> &heldLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// The user's own folder for run-time files (one copy per user: another
// user's copies never stand in the way), else the user's own cache folder;
// never a folder that any user can make in the shared temporary folder.
QString findLockFolder()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    QDir().mkpath(cache);
    return cache;
}

QString lockFolder()
{
    static const QString folder = findLockFolder();
    return folder;
}

} // namespace

void setSingleInstanceKey(const QString &newKey)
{
    if (newKey == key())
        return;
    releaseSingleInstance();
    key() = newKey;
}

QString singleInstanceKey()
{
    return key().isEmpty() ? QString::fromLatin1(kProgramKey) : key();
}

QString singleInstanceLockPath()
{
    // The key is ours or a test's; keep it a plain file name all the same.
    QString name = singleInstanceKey();
    for (QChar &c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    // One copy per program folder: another folder (another school, another
    // installation) runs a copy of its own. The folder is named by its
    // canonical path, so two spellings of one folder are one folder.
    const QString folder = common::ProgramFolder();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QByteArray digest = QCryptographicHash::hash(
        (canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical).toUtf8(),
        QCryptographicHash::Sha256);
    name += QLatin1Char('-') + QString::fromLatin1(digest.toHex().left(16));
    return QDir(lockFolder()).filePath(name + QStringLiteral(".lock"));
}

bool acquireSingleInstance()
{
    if (heldLock())
        return true;
    auto lock = std::make_unique<QLockFile>(singleInstanceLockPath());
    // Never stale by age: a running copy may run for days. A lock whose
    // process is gone is still recognised as stale by QLockFile.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    heldLock() = std::move(lock);
    return true;
}

void releaseSingleInstance()
{
    if (heldLock()) {
        heldLock()->unlock();
        heldLock().reset();
    }
}

} // namespace platform
