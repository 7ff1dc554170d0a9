#include "common/Database.h"

#include "common/Resources.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDb, "scorelens.db")

namespace common {

namespace {

constexpr int kSqliteConstraint = 19;
// Extended result codes of a constraint failure on a key that another row
// already holds: a primary key, and a unique column or index.
constexpr int kSqliteConstraintPrimaryKey = kSqliteConstraint | (6 << 8);
constexpr int kSqliteConstraintUnique = kSqliteConstraint | (8 << 8);
constexpr int kBusyTimeoutMs = 5000;

// Reads one row so that a file that is not a database (or is damaged) fails
// here, at open, and not at the first screen that touches it.
bool probe(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !query.next()) {
        if (error)
            *error = engineMessage(query.lastError());
        return false;
    }
    return true;
}

} // namespace

QString engineMessage(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

bool isEngineRefusal(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (ok)
        return (code & 0xff) == kSqliteConstraint;
    return error.databaseText().contains(QLatin1String("constraint failed"), Qt::CaseInsensitive);
}

bool isDuplicateKey(const QSqlError &error)
{
    if (!isEngineRefusal(error))
        return false;
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // A driver that gives only the primary result code leaves the message to
    // tell; SQLite words both key refusals the same way.
    if (ok && code != kSqliteConstraint)
        return code == kSqliteConstraintPrimaryKey || code == kSqliteConstraintUnique;
    return error.databaseText().startsWith(
        QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
}

DbResult failed(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    qCWarning(lcDb) << "statement failed:" << error.text();
    return DbResult::failure(engineMessage(error), isEngineRefusal(error), isDuplicateKey(error));
}

bool execStatement(QSqlDatabase db, const QString &sql, QString *error)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return true;
    if (error)
        *error = engineMessage(query.lastError());
    return false;
}

bool configureConnection(QSqlDatabase db, QString *error)
{
    return execStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"), error)
        && execStatement(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs), error);
}

bool openDatabaseFile(const QString &connectionName, const QString &path, QString *error)
{
    closeDatabase(connectionName);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        // mode=rw: a missing file is an error instead of a new empty database.
        QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
        url.setQuery(QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            if (error)
                *error = engineMessage(db.lastError());
        } else {
            ok = probe(db, error) && configureConnection(db, error);
            if (!ok)
                db.close();
        }
    }
    if (!ok)
        QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

void closeDatabase(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

bool applySchema(QSqlDatabase db, const QString &schemaText, QString *error)
{
    // Statements end with ';' at the end of a line; comment lines are dropped.
    QString statement;
    const QStringList lines = schemaText.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1String("--")) || (line.isEmpty() && statement.isEmpty()))
            continue;
        statement += rawLine + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
            if (!execStatement(db, statement, error)) {
                if (error)
                    *error += QStringLiteral("\n") + statement.trimmed().left(200);
                return false;
            }
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        return execStatement(db, statement, error);
    return true;
}

QString shippedSchema(const QString &databaseFile)
{
    InitScorelensResources();
    QString base = databaseFile;
    base.replace(QLatin1String(".db"), QLatin1String(".sql"));
    QFile file(QStringLiteral(":/db/") + base);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

bool createShippedDatabase(const QString &path, QString *error)
{
    if (QFileInfo::exists(path))
        return true;
    const QString schema = shippedSchema(QFileInfo(path).fileName());
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("No schema is shipped for %1").arg(QFileInfo(path).fileName());
        return false;
    }

    // Build under a temporary name and rename at the end, so that a failed
    // build never leaves a half-made file that would later open cleanly.
    const QString partial = path + QStringLiteral(".partial");
    QFile::remove(partial);
    const QString connection = QStringLiteral("makedb:") + path;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(partial);
        if (!db.open()) {
            if (error)
                *error = engineMessage(db.lastError());
        } else {
            ok = execStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"), error)
                && execStatement(db, QStringLiteral("BEGIN"), error)
                && applySchema(db, schema, error)
                && execStatement(db, QStringLiteral("COMMIT"), error);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (ok) {
        QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
        ok = QFile::rename(partial, path);
        if (!ok && error)
            *error = QStringLiteral("Cannot create %1").arg(path);
    }
    if (!ok)
        QFile::remove(partial);
    return ok;
}

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db))
{
    m_active = m_db.transaction();
    if (!m_active)
        m_beginError = engineMessage(m_db.lastError());
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

DbResult Transaction::commit()
{
    if (!m_active)
        return DbResult::failure(m_beginError.isEmpty() ? QStringLiteral("No transaction is open.")
                                                        : m_beginError);
    m_active = false;
    if (m_db.commit())
        return DbResult::ok();
    const QSqlError error = m_db.lastError();
    m_db.rollback();
    return DbResult::failure(engineMessage(error), isEngineRefusal(error));
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.rollback();
}

} // namespace common
