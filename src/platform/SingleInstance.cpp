#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>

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
    return QDir(QDir::tempPath()).filePath(name + QStringLiteral(".lock"));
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
