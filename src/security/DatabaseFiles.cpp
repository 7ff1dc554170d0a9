#include "security/DatabaseFiles.h"

#include "common/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace security {

namespace {

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

bool checkOpenFile(QSqlDatabase db, QString *reason)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA integrity_check")))
        return fail(reason, common::engineMessage(query.lastError()));
    if (!query.next() || query.value(0).toString() != QLatin1String("ok"))
        return fail(reason, QStringLiteral("integrity check failed"));
    query.finish();
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                   "WHERE type = 'table' AND upper(name) = 'MRCODE'")))
        return fail(reason, common::engineMessage(query.lastError()));
    if (!query.next() || query.value(0).toInt() < 1)
        return fail(reason, QStringLiteral("no table MRCODE"));
    return true;
}

} // namespace

bool IsScorelensDatabase(const QString &path, QString *reason)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return fail(reason, QStringLiteral("no such file"));

    const QString connection =
        QStringLiteral("restoreCheck-") + QUuid::createUuid().toString(QUuid::Id128);
    bool valid = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        // Read-only and without creating anything: the chosen file is only looked at.
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY"));
        if (!db.open())
            fail(reason, common::engineMessage(db.lastError()));
        else
            valid = checkOpenFile(db, reason);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return valid;
}

bool IsBadFileName(const QString &path)
{
    constexpr int kLongestName = 255; // bytes, on every common file system
    const QStringList parts = QDir::fromNativeSeparators(path).split(QLatin1Char('/'),
                                                                    Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part.toUtf8().size() > kLongestName)
            return true;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return true;
#ifdef Q_OS_WIN
    for (QChar c : name)
        if (c.unicode() < 0x20 || QStringLiteral("<>:\"|?*").contains(c))
            return true;
#endif
    return false;
}

namespace {

// Holds a read transaction on a database file for as long as it lives: other
// connections may read but none can write the file meanwhile.
class SharedLock
{
public:
    SharedLock(const QString &path, int waitMs)
        : m_connection(QStringLiteral("scorelens-copy-") + QUuid::createUuid().toString(QUuid::Id128))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;"
                                            "QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(waitMs));
        if (!db.open()) {
            m_error = common::engineMessage(db.lastError());
            return;
        }
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("BEGIN"))
            || !query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next())
            m_error = common::engineMessage(query.lastError());
    }
    ~SharedLock()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (db.isOpen()) {
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
    const QString &error() const { return m_error; }

private:
    QString m_connection;
    QString m_error;
};

bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3\0", 16);
}

} // namespace

DbResult CopyWholeFile(const QString &source, const QString &destination, int waitMs)
{
    std::optional<SharedLock> lock;
    if (looksLikeDatabase(source)) {
        lock.emplace(source, waitMs);
        if (!lock->error().isEmpty())
            return DbResult::failure(lock->error());
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return DbResult::failure(in.errorString());
    QSaveFile out(destination);
    if (!out.open(QIODevice::WriteOnly))
        return DbResult::failure(out.errorString());
    char buffer[64 * 1024];
    for (;;) {
        const qint64 read = in.read(buffer, sizeof buffer);
        if (read < 0) {
            out.cancelWriting();
            return DbResult::failure(in.errorString());
        }
        if (read == 0)
            break;
        if (out.write(buffer, read) != read) {
            const QString error = out.errorString();
            out.cancelWriting();
            return DbResult::failure(error);
        }
    }
    // Owner only, as every database file of the program.
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.commit())
        return DbResult::failure(out.errorString());
    return DbResult::ok();
}

} // namespace security
