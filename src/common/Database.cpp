#include "common/Database.h"

#include "common/Dialect.h"
#include "common/ProgramFolder.h"
#include "common/Resources.h"
#include "common/ServerSettings.h"
#include "common/Sql.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

#include <libpq-fe.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace common {

Q_LOGGING_CATEGORY(lcDb, "scorelens.db")

namespace {

constexpr int kSqliteBusy = 5;
constexpr int kSqliteConstraint = 19;
// Extended result codes of a constraint failure on a key that another row
// already holds: a primary key, and a unique column or index.
constexpr int kSqliteConstraintPrimaryKey = kSqliteConstraint | (6 << 8);
constexpr int kSqliteConstraintUnique = kSqliteConstraint | (8 << 8);

// SQLSTATE classes and codes of the server's refusals.
const char kPgIntegrityClass[] = "23";
const char kPgUniqueViolation[] = "23505";
const char kPgLockNotAvailable[] = "55P03";
const char kPgDeadlock[] = "40P01";
const char kPgSerialization[] = "40001";
// A statement cancelled: by statement_timeout, or by an administrator.
const char kPgQueryCanceled[] = "57014";

// The server's error codes are five-character SQLSTATEs; SQLite's, even
// extended, are numbers below 10000.
bool isServerError(const QSqlError &error, QString *state)
{
    const QString code = error.nativeErrorCode();
    if (code.size() != 5)
        return false;
    *state = code;
    return true;
}

int primaryCode(const QSqlError &error, bool *ok)
{
    return error.nativeErrorCode().toInt(ok) & 0xff;
}

// The identity of a file: another file put in its place (renamed over it)
// has another one. Empty when it cannot be told (a missing file, a share
// that does not answer), which never counts as a replacement.
QString fileIdentity(const QString &path)
{
    if (path.isEmpty())
        return QString();
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QString();
    return QStringLiteral("%1:%2").arg(quint64(info.st_dev)).arg(quint64(info.st_ino));
#else
    const QDateTime born = QFileInfo(path).birthTime();
    return born.isValid() ? QString::number(born.toMSecsSinceEpoch()) : QString();
#endif
}

// The file a connection opened: its name is a file URI or a plain path.
QString fileOf(const QSqlDatabase &db)
{
    if (engineOf(db) != Engine::Sqlite)
        return QString();
    const QString name = db.databaseName();
    if (name.isEmpty() || name.startsWith(QLatin1Char(':')))
        return QString();
    if (name.startsWith(QLatin1String("file:")))
        return QUrl(name).toLocalFile();
    return name;
}

// Per connection name, the identity of the file it opened.
QHash<QString, QString> &openedFiles()
{
    static QHash<QString, QString> files;
    return files;
}

struct ReplacedState
{
    std::function<void()> handler;
    bool told = false;
    bool toldUser = false;
    QString message;
};

ReplacedState &replacedState()
{
    static ReplacedState state;
    return state;
}

// Tells the handler, once, that the main database is gone and why.
void tellGone(const char *message)
{
    ReplacedState &state = replacedState();
    state.told = true;
    state.toldUser = bool(state.handler);
    state.message = QString::fromLatin1(message);
    if (state.handler)
        state.handler();
}

} // namespace

PGconn *serverHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver names libpq's connection type by its struct ("pg_conn*").
    if (!handle.isValid() || qstrcmp(handle.typeName(), "pg_conn*") != 0)
        return nullptr;
    return *static_cast<PGconn *const *>(handle.data());
}

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.data());
}

namespace {

// Whether the server ended this connection. A connection the server ended
// while it was idle (a restart, an administrator's command) has the server's
// last word and the end of the stream waiting on its socket: reading them
// without waiting tells it now, before a statement would fail on it. The
// same read finds a connection whose network fell silent: libpq reports the
// timed-out statement and leaves the connection to be found closed by the
// next read. Not while a statement's rows are being read: those are the
// statement's.
bool serverConnectionLost(const QSqlDatabase &db)
{
    PGconn *connection = serverHandle(db);
    if (!connection)
        return false;
    if (PQstatus(connection) == CONNECTION_OK
        && PQtransactionStatus(connection) != PQTRANS_ACTIVE) {
        // The first read takes the server's message (handed to the notice
        // receiver), the second finds the end of the stream.
        for (int read = 0; read < 2 && PQstatus(connection) == CONNECTION_OK; ++read) {
            if (!PQconsumeInput(connection))
                break;
            PQisBusy(connection);
        }
    }
    return PQstatus(connection) == CONNECTION_BAD;
}

// Runs `sql` and steps onto its row; false with the engine's message when it
// fails or has none.
bool readRow(QSqlQuery &query, const QString &sql, QString *error)
{
    if (query.exec(sql) && query.next())
        return true;
    if (error)
        *error = engineMessage(query.lastError());
    return false;
}

// Reads one row so that a file that is not a database (or is damaged) fails
// here, at open, and not at the first screen that touches it.
bool probe(QSqlDatabase db, QString *error)
{
    QSqlQuery query(db);
    return readRow(query, QStringLiteral("SELECT count(*) FROM sqlite_master"), error);
}

// Whether the server connection has a transaction open already. The server
// takes a second BEGIN as a mere warning and the inner commit would carry
// the outer work with it; SQLite refuses the second BEGIN outright.
// Per connection name, failed statements waiting for the end of their
// transaction.
QHash<QString, std::vector<QSqlQuery>> &awaitingRelease()
{
    static QHash<QString, std::vector<QSqlQuery>> queries;
    return queries;
}

bool serverTransactionOpen(const QSqlDatabase &db)
{
    PGconn *connection = serverHandle(db);
    return connection && PQtransactionStatus(connection) != PQTRANS_IDLE;
}

} // namespace

void releaseAfterTransaction(QSqlQuery &&query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver || driver->dbmsType() != QSqlDriver::PostgreSQL)
        return;
    // The query's connection, found by its driver.
    for (const QString &name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == driver) {
            if (serverTransactionOpen(db))
                awaitingRelease()[name].push_back(std::move(query));
            return;
        }
    }
}

bool serverTransactionFailed(const QSqlDatabase &db)
{
    PGconn *connection = serverHandle(db);
    return connection && PQtransactionStatus(connection) == PQTRANS_INERROR;
}

namespace {

// The connection a query runs on, found by its driver; invalid when none.
QSqlDatabase connectionOf(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver)
        return QSqlDatabase();
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.driver() == driver)
            return db;
    }
    return QSqlDatabase();
}

// A statement the driver runs for a query whose PREPARE the server refused:
// Qt goes on to "EXECUTE  (values)" without a statement's name, which the
// server calls a syntax error, and the refusal itself is lost. It is read
// again by preparing the statement anew.
bool isNamelessExecute(const QSqlError &error)
{
    static const QRegularExpression nameless(
        QStringLiteral("^LINE 1: EXECUTE\\s*(\\(|$)"), QRegularExpression::MultilineOption);
    return error.nativeErrorCode() == QLatin1String("42601")
        && nameless.match(error.databaseText()).hasMatch();
}

} // namespace

QString busyMessage(const QSqlDatabase &db)
{
    PGconn *connection = serverHandle(db);
    // A failed transaction reads nothing more; a busy connection is left be.
    if (!connection || PQtransactionStatus(connection) != PQTRANS_IDLE)
        return QString::fromLatin1(kDatabaseBusyMessage);
    // The key's halves as the server lists a lock on a 64-bit key.
    QSqlQuery query(db);
    const bool read = query.exec(QStringLiteral(
        "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted "
        "AND classid = %1 AND objid = %2 AND objsubid = 1 AND pid <> pg_backend_pid()")
                                     .arg(quint32(quint64(kRestoreLockKey) >> 32))
                                     .arg(quint32(quint64(kRestoreLockKey) & 0xffffffffu)));
    if (read && query.next() && query.value(0).toInt() > 0)
        return QString::fromLatin1(kRestoreUnderWayMessage);
    return QString::fromLatin1(kDatabaseBusyMessage);
}

QString engineMessage(const QSqlError &error)
{
    QString state;
    const QSqlDatabase main = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
    if (isServerError(error, &state) && isBusy(error))
        return busyMessage(main);
    if (isStatementStopped(error))
        return QString::fromLatin1(kStatementStoppedMessage);
    // Its refusal is lost (see statementError); while a restore holds the
    // database that is the reason.
    if (isNamelessExecute(error) && busyMessage(main) == QLatin1String(kRestoreUnderWayMessage))
        return QString::fromLatin1(kRestoreUnderWayMessage);
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

bool isStatementStopped(const QSqlError &error)
{
    QString state;
    return isServerError(error, &state) && state == QLatin1String(kPgQueryCanceled);
}

bool isEngineRefusal(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    QString state;
    if (isServerError(error, &state))
        return state.startsWith(QLatin1String(kPgIntegrityClass));
    bool ok = false;
    const int code = primaryCode(error, &ok);
    if (ok)
        return code == kSqliteConstraint;
    return error.databaseText().contains(QLatin1String("constraint failed"), Qt::CaseInsensitive);
}

bool isDuplicateKey(const QSqlError &error)
{
    if (!isEngineRefusal(error))
        return false;
    QString state;
    if (isServerError(error, &state))
        return state == QLatin1String(kPgUniqueViolation);
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // A driver that gives only the primary result code leaves the message to
    // tell; SQLite words both key refusals the same way.
    if (ok && code != kSqliteConstraint)
        return code == kSqliteConstraintPrimaryKey || code == kSqliteConstraintUnique;
    return error.databaseText().startsWith(
        QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive);
}

bool isBusy(const QSqlError &error)
{
    if (error.type() == QSqlError::NoError)
        return false;
    QString state;
    if (isServerError(error, &state))
        return state == QLatin1String(kPgLockNotAvailable) || state == QLatin1String(kPgDeadlock)
            || state == QLatin1String(kPgSerialization);
    bool ok = false;
    const int code = primaryCode(error, &ok);
    return ok && code == kSqliteBusy;
}

bool isBusy(const DbResult &result)
{
    return !result
        && (result.error() == QLatin1String(kDatabaseBusyMessage)
            || result.error() == QLatin1String(kRestoreUnderWayMessage));
}

QStringList duplicateKeyNames(const QSqlError &error)
{
    QStringList names;
    if (!isDuplicateKey(error))
        return names;
    const QString text = error.databaseText();
    QString state;
    if (!isServerError(error, &state)) {
        // "UNIQUE constraint failed: T.a, T.b" or "... failed: index 'Name'"
        static const QRegularExpression index(QStringLiteral("index '([^']+)'"));
        const QRegularExpressionMatch named = index.match(text);
        if (named.hasMatch())
            return { named.captured(1).toLower() };
        const int colon = text.indexOf(QLatin1Char(':'));
        for (const QString &column : text.mid(colon + 1).split(QLatin1Char(',')))
            names << column.trimmed().toLower();
        return names;
    }
    // 'unique constraint "name"' with 'Key (a, b)=(...)': the server names a
    // key on columns "<table>_<columns>_key", a primary key "<table>_pkey".
    static const QRegularExpression constraint(QStringLiteral("constraint \"([^\"]+)\""));
    static const QRegularExpression key(QStringLiteral("Key \\(([^)]*)\\)="));
    const QString name = constraint.match(text).captured(1).toLower();
    if (name.isEmpty())
        return names;
    names << name;
    QStringList columns;
    for (const QString &column : key.match(text).captured(1).split(QLatin1Char(',')))
        columns << column.trimmed().toLower();
    QString table;
    if (name.endsWith(QLatin1String("_pkey")))
        table = name.chopped(5);
    else if (name.endsWith(
                 QLatin1Char('_') + columns.join(QLatin1Char('_')) + QLatin1String("_key")))
        table = name.chopped(columns.join(QLatin1Char('_')).size() + 5);
    if (!table.isEmpty())
        for (const QString &column : std::as_const(columns))
            names << table + QLatin1Char('.') + column;
    return names;
}

namespace {

// The engine refuses to write to a file that was moved or replaced under
// its connection ("attempt to write a readonly database"): a write that
// waited for the lock of a restore or compaction elsewhere. The user hears
// once that the database was replaced, not the engine's words.
bool refusedForReplacedFile(const QSqlError &error)
{
    constexpr int kSqliteReadOnly = 8;
    bool ok = false;
    return primaryCode(error, &ok) == kSqliteReadOnly && ok && mainDatabaseReplaced();
}

} // namespace

QSqlError statementError(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    if (!isNamelessExecute(error) || query.lastQuery().isEmpty())
        return error;
    QSqlDatabase db = connectionOf(query);
    PGconn *connection = serverHandle(db);
    if (!connection || PQtransactionStatus(connection) != PQTRANS_IDLE)
        return error;
    QSqlQuery again(db);
    return again.prepare(query.lastQuery()) ? error : again.lastError();
}

QString advisoryLockStatement(AdvisoryLock what, const QString &keys)
{
    switch (what) {
    case AdvisoryLock::UntilTransactionEnds:
        return QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(keys);
    case AdvisoryLock::UntilLetGo:
        return QStringLiteral("SELECT pg_advisory_lock(%1)").arg(keys);
    case AdvisoryLock::IfFree:
        return QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(keys);
    case AdvisoryLock::LetGo:
        return QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(keys);
    }
    return QString();
}

QString advisoryLockStatement(AdvisoryLock what, qint64 key)
{
    return advisoryLockStatement(what, QString::number(key));
}

DbResult failed(const QSqlQuery &query)
{
    return failed(connectionOf(query), statementError(query));
}

DbResult failed(const QSqlDatabase &db, const QSqlError &error)
{
    qCWarning(lcDb) << "statement failed:" << error.text();
    // The server's words for an ended connection are not for the user: the
    // run says once that the connection was lost, and ends.
    if (mainConnectionLost() || refusedForReplacedFile(error))
        return DbResult::failure(mainDatabaseGoneMessage());
    if (isBusy(error))
        return DbResult::failure(busyMessage(db));
    return DbResult::failure(engineMessage(error), isEngineRefusal(error), isDuplicateKey(error),
        duplicateKeyNames(error));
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
    if (engineOf(db) == Engine::Postgres) {
        // Waits for another workstation's write as long as SQLite's busy
        // timeout does; dates read and written as ISO texts.
        const bool configured = setBusyTimeout(db, kBusyTimeoutMs)
            && execStatement(db, QStringLiteral("SET client_min_messages = warning"), error)
            && execStatement(db, QStringLiteral("SET DateStyle = ISO, YMD"), error);
        if (configured && db.connectionName() == QLatin1String(kMainConnection))
            replacedState().told = false;
        return configured;
    }
    if (!execStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"), error)
        || !execStatement(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(kBusyTimeoutMs), error)
        || !dialect::addFoldingFunction(db, error))
        return false;
    // The file as it is now: opened again (after this copy's own compaction
    // or restore), the connection is on the new file.
    openedFiles().insert(db.connectionName(), fileIdentity(fileOf(db)));
    if (db.connectionName() == QLatin1String(kMainConnection))
        replacedState().told = false;
    return true;
}

bool setBusyTimeout(QSqlDatabase db, int milliseconds)
{
    const QString statement = engineOf(db) == Engine::Postgres
        ? QStringLiteral("SET lock_timeout = %1")
        : QStringLiteral("PRAGMA busy_timeout = %1");
    return execStatement(db, statement.arg(milliseconds));
}

bool mainConnectionLost()
{
    if (replacedState().told)
        return true;
    const QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
    if (!serverConnectionLost(db))
        return false;
    qCWarning(lcDb) << "the server ended the main connection";
    tellGone(kConnectionLostMessage);
    return true;
}

bool mainConnectionLostOnAsking()
{
    if (mainConnectionLost())
        return true;
    const QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
    PGconn *connection = serverHandle(db);
    if (!connection || PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        return false;
    {
        QSqlQuery probe(db);
        probe.exec(QStringLiteral("SELECT 1"));
    }
    return mainConnectionLost();
}

bool mainDatabaseReplaced()
{
    // Once found, it stays so until the connection is opened again: the
    // run is ending and nothing more is written.
    if (replacedState().told)
        return true;
    if (mainConnectionLost())
        return true;
    const QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(kMainConnection), false);
    if (!db.isOpen())
        return false;
    const QString opened = openedFiles().value(db.connectionName());
    const QString now = fileIdentity(fileOf(db));
    if (opened.isEmpty() || now.isEmpty() || opened == now)
        return false;
    qCWarning(lcDb) << "the main database file was replaced:" << fileOf(db);
    tellGone(kDatabaseReplacedMessage);
    return true;
}

bool mainDatabaseGoneTold()
{
    return replacedState().told && replacedState().toldUser;
}

QString mainDatabaseGoneMessage()
{
    const QString &message = replacedState().message;
    return message.isEmpty() ? QString::fromLatin1(kDatabaseReplacedMessage) : message;
}

void setDatabaseReplacedHandler(std::function<void()> handler)
{
    replacedState().handler = std::move(handler);
    replacedState().told = false;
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

bool openMainDatabase(const QString &connectionName, QString *error, bool *onServer)
{
    ServerSettings settings;
    QString settingsError;
    const bool server = readServerSettings(ProgramFolder(), &settings, &settingsError);
    if (onServer)
        *onServer = server;
    if (!server)
        return openDatabaseFile(
            connectionName, ProgramPath(QString::fromLatin1(kMainDatabaseFile)), error);
    if (!settingsError.isEmpty()) {
        if (error)
            *error = settingsError;
        return false;
    }
    return openServerDatabase(connectionName, settings, error);
}

namespace {

// Every shipped table is in the database's schema (`missing` names those
// that are not), and the login may read and write each of them and read the
// shipped views (`refused` names those it may not). The server's catalog
// lists a table whatever the login's rights on it.
bool hasShippedTables(QSqlDatabase db, QStringList *missing, QStringList *refused, QString *error)
{
    const QStringList tables = shippedServerNames(QStringLiteral("TABLE"));
    const QStringList views = shippedServerNames(QStringLiteral("VIEW"));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral(
            "SELECT c.relname, c.relkind = 'v', has_table_privilege(c.oid, 'SELECT'), "
            "has_table_privilege(c.oid, 'INSERT') AND has_table_privilege(c.oid, 'UPDATE') "
            "AND has_table_privilege(c.oid, 'DELETE') FROM pg_class c "
            "JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p', 'v')"))) {
        if (error)
            *error = engineMessage(query.lastError());
        return false;
    }
    QSet<QString> present;
    QSet<QString> denied;
    const DbResult read = readRows(query, [&] {
        const QString name = query.value(0).toString().toLower();
        const bool view = query.value(1).toBool();
        if (view != views.contains(name))
            return;
        present.insert(name);
        if (!query.value(2).toBool() || (!view && !query.value(3).toBool()))
            denied.insert(name);
    });
    if (!succeeded(read, error))
        return false;
    for (const QString &table : tables) {
        if (!present.contains(table))
            *missing << table;
        else if (denied.contains(table))
            *refused << table;
    }
    for (const QString &view : views)
        if (denied.contains(view))
            *refused << view;
    return true;
}

} // namespace

QString currentLogin(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(QStringLiteral("SELECT current_user")) && query.next()
        ? query.value(0).toString()
        : db.userName();
}

QString serverConnectionParameters()
{
    // Probes begin after a few quiet seconds and repeat every two; data
    // sent and not acknowledged, or probes unanswered, for the whole limit
    // end the connection.
    constexpr int kQuietBeforeProbes = 4;
    constexpr int kBetweenProbes = 2;
    constexpr int kProbes = (kServerSilenceSeconds - kQuietBeforeProbes) / kBetweenProbes;
    return QStringLiteral("keepalives=1 keepalives_idle=%1 keepalives_interval=%2 "
                          "keepalives_count=%3 tcp_user_timeout=%4")
        .arg(kQuietBeforeProbes)
        .arg(kBetweenProbes)
        .arg(kProbes)
        .arg(kServerSilenceSeconds * 1000);
}

bool openServerDatabase(const QString &connectionName, const ServerSettings &settings,
    QString *error, bool requireTables)
{
    closeDatabase(connectionName);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        if (!db.isValid()) {
            if (error)
                *error = QStringLiteral("The PostgreSQL driver of Qt is not installed, so the "
                                        "database %1 cannot be opened. Install the package "
                                        "libqt6sql6-psql on this workstation.")
                             .arg(settings.describe());
        } else {
            if (!settings.host.isEmpty())
                db.setHostName(settings.host);
            db.setPort(settings.port);
            db.setDatabaseName(settings.database);
            if (!settings.user.isEmpty())
                db.setUserName(settings.user);
            db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=Scorelens;")
                + serverConnectionParameters().replace(QLatin1Char(' '), QLatin1Char(';'))
                + QStringLiteral(";options='-c search_path=%1'").arg(QLatin1String(kServerSchema)));
            QStringList missing;
            QStringList refused;
            QString problem;
            if (!db.open()) {
                problem = QStringLiteral("Cannot connect to the database %1:\n%2")
                              .arg(settings.describe(), engineMessage(db.lastError()));
            } else if (!configureConnection(db, &problem)
                || (requireTables && !hasShippedTables(db, &missing, &refused, &problem))) {
                problem = QStringLiteral("The database %1 cannot be used:\n%2")
                              .arg(settings.describe(), problem);
            } else if (!missing.isEmpty()) {
                problem = QStringLiteral("The database %1 has no Scorelens tables (%2 missing). "
                                         "Create them with scorelens_makedb --server.")
                              .arg(settings.describe())
                              .arg(missing.size());
            } else if (!refused.isEmpty()) {
                // The tables are there: the login lacks its rights on them,
                // which only their owner can give.
                constexpr int kNamed = 5;
                QStringList named = refused.mid(0, kNamed);
                if (refused.size() > kNamed)
                    named << QStringLiteral("and %1 more").arg(refused.size() - kNamed);
                problem = QStringLiteral("The login %1 may not read and write the Scorelens "
                                         "tables of the database %2 (%3). The login that owns "
                                         "the tables must grant it its rights on them (see "
                                         "\"A second login\" in the README); the tables "
                                         "themselves are there and must not be made again.")
                              .arg(currentLogin(db), settings.describe(),
                                  named.join(QStringLiteral(", ")));
            } else {
                ok = true;
            }
            if (!ok) {
                if (error)
                    *error = problem;
                db.close();
            }
        }
    }
    if (!ok)
        QSqlDatabase::removeDatabase(connectionName);
    return ok;
}

bool openScratchDatabase(const QString &connectionName, const QString &sharedPath, QString *error)
{
    closeDatabase(connectionName);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(QStringLiteral(":memory:"));
        // URI names also for ATTACH, so that mode=rw refuses a missing file.
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
        if (!db.open()) {
            if (error)
                *error = engineMessage(db.lastError());
        } else {
            QUrl url = QUrl::fromLocalFile(QFileInfo(sharedPath).absoluteFilePath());
            url.setQuery(QStringLiteral("mode=rw"));
            QSqlQuery attach(db);
            attach.prepare(QStringLiteral("ATTACH DATABASE :file AS shared"));
            attach.bindValue(QStringLiteral(":file"), url.toString(QUrl::FullyEncoded));
            ok = attach.exec();
            if (!ok && error)
                *error = engineMessage(attach.lastError());
            attach.finish();
            if (ok) {
                QSqlQuery probe(db);
                ok = probe.exec(QStringLiteral("SELECT count(*) FROM shared.sqlite_master"))
                    && probe.next();
                if (!ok && error)
                    *error = engineMessage(probe.lastError());
            }
            ok = ok && configureConnection(db, error);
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
    openedFiles().remove(connectionName);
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

namespace {

QStringList namesOfKind(const QString &kind)
{
    QStringList names;
    const QRegularExpression create(
        QStringLiteral("^CREATE %1 (\\w+)").arg(kind), QRegularExpression::MultilineOption);
    for (auto it = create.globalMatch(shippedServerSchema()); it.hasNext();)
        names << it.next().captured(1).toLower();
    return names;
}

} // namespace

QStringList shippedServerNames(const QString &kind)
{
    // The shipped schema is the same for the whole run: its tables and
    // views, which every restore and compaction asks for, are read once.
    static const QStringList tables = namesOfKind(QStringLiteral("TABLE"));
    static const QStringList views = namesOfKind(QStringLiteral("VIEW"));
    if (kind == QLatin1String("TABLE"))
        return tables;
    if (kind == QLatin1String("VIEW"))
        return views;
    return namesOfKind(kind);
}

QString writtenName(const QString &name)
{
    static const QHash<QString, QString> written = [] {
        QHash<QString, QString> names;
        static const QRegularExpression create(
            QStringLiteral("^CREATE (?:TABLE|VIEW) (\\w+)"), QRegularExpression::MultilineOption);
        for (auto it = create.globalMatch(shippedServerSchema()); it.hasNext();) {
            const QString found = it.next().captured(1);
            names.insert(found.toLower(), found);
        }
        return names;
    }();
    return written.value(name.toLower(), name);
}

QString shippedServerSchema()
{
    InitScorelensResources();
    QFile file(QStringLiteral(":/db/postgres/Scorelens.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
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

namespace {

// What the server's postgres account runs to put an empty database that
// will do in the place of one the maker refuses.
QString remakeDatabaseCommands(const ServerSettings &settings)
{
    return QStringLiteral("    DROP DATABASE %1;\n"
                          "    CREATE DATABASE %1%2 TEMPLATE template0 ENCODING 'UTF8' "
                          "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8';")
        .arg(settings.database,
            settings.user.isEmpty() ? QString() : QStringLiteral(" OWNER ") + settings.user);
}

// Whether the database holds its text in UTF-8, as the SQLite files do: in
// another encoding a name in an Indian script is refused, or stored as bytes
// that the lengths and letter case count one by one. Asked before the order,
// whose test text another encoding may not even hold.
bool holdsUtf8(QSqlDatabase db, const ServerSettings &settings, QString *error)
{
    QSqlQuery query(db);
    if (!readRow(query,
            QStringLiteral("SELECT pg_encoding_to_char(encoding) FROM pg_database "
                           "WHERE datname = current_database()"),
            error))
        return false;
    const QString encoding = query.value(0).toString();
    if (encoding == QLatin1String("UTF8"))
        return true;
    if (error)
        *error = QStringLiteral(
            "The database does not hold its text in UTF-8 as Scorelens does on SQLite (its "
            "encoding is %1), so a name in another script than the Latin alphabet would be "
            "refused, or its length counted in bytes. Drop this empty database and make it "
            "again in UTF-8, as the server's postgres account:\n%2")
                     .arg(encoding, remakeDatabaseCommands(settings));
    return false;
}

// Whether the database sorts text as SQLite does, by the characters' codes,
// so that every list comes out in the same order on both engines: the C
// collation (or C.UTF-8, which sorts by code point too), checked by name
// and by what it does, since a database may take its order from ICU
// whatever its collation is named.
bool sortsAsSqlite(QSqlDatabase db, const ServerSettings &settings, QString *error)
{
    QSqlQuery query(db);
    if (!readRow(query,
            QStringLiteral("SELECT datcollate, 'B' < 'a' AND 'Z' < 'a' AND 'z' < 'É' "
                           "AND 'a b' < 'ab' FROM pg_database "
                           "WHERE datname = current_database()"),
            error))
        return false;
    static const QStringList byCode { QStringLiteral("C"), QStringLiteral("POSIX"),
        QStringLiteral("C.UTF-8"), QStringLiteral("C.utf8") };
    const QString collation = query.value(0).toString();
    if (byCode.contains(collation, Qt::CaseInsensitive) && query.value(1).toBool())
        return true;
    if (error)
        *error = QStringLiteral(
            "The database does not sort names by their characters' codes as Scorelens "
            "does on SQLite (%1), so lists would come out in another order. Drop this "
            "empty database and make it again with the C collation, as the server's "
            "postgres account:\n%2")
                     .arg(byCode.contains(collation, Qt::CaseInsensitive)
                             ? QStringLiteral("its default collation comes from ICU")
                             : QStringLiteral("its collation is ") + collation,
                         remakeDatabaseCommands(settings));
    return false;
}

bool fillEmptyServerDatabase(QSqlDatabase db, const ServerSettings &settings, QString *error)
{
    const QString schema = shippedServerSchema();
    if (schema.isEmpty()) {
        if (error)
            *error = QStringLiteral("No server schema is shipped.");
        return false;
    }
    QSqlQuery query(db);
    if (!readRow(query,
            QStringLiteral("SELECT count(*) FROM information_schema.tables "
                           "WHERE table_schema = current_schema()"),
            error))
        return false;
    if (query.value(0).toInt() > 0) {
        if (error)
            *error = QStringLiteral("The database already has tables; only an empty database "
                                    "is filled.");
        return false;
    }
    query.finish();
    if (!holdsUtf8(db, settings, error) || !sortsAsSqlite(db, settings, error))
        return false;
    // All or nothing: a failure leaves the database empty, to be tried again.
    if (!execStatement(db, QStringLiteral("BEGIN"), error))
        return false;
    if (applySchema(db, schema, error) && execStatement(db, QStringLiteral("COMMIT"), error))
        return true;
    execStatement(db, QStringLiteral("ROLLBACK"));
    return false;
}

} // namespace

bool createServerDatabase(const ServerSettings &settings, QString *error)
{
    const QString connection
        = QStringLiteral("create-") + QUuid::createUuid().toString(QUuid::Id128);
    bool made = openServerDatabase(connection, settings, error, false);
    if (made) {
        const QSqlDatabase db = QSqlDatabase::database(connection, false);
        made = fillEmptyServerDatabase(db, settings, error);
    }
    closeDatabase(connection);
    return made;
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

namespace {

struct AddedColumn
{
    const char *table;
    const char *column;
    const char *definition;
};

// The columns the running copies' tables gained, as the schema ships them
// and in its column order, so an upgraded table reads like a new one.
constexpr AddedColumn kAddedColumns[] = {
    { "ScreenStatus", "Workstation", "VARCHAR(64) NOT NULL DEFAULT ''" },
    { "ScreenStatus", "ProcessId", "INTEGER NOT NULL DEFAULT 0" },
    { "ExamBoardMaster", "Workstation", "VARCHAR(64) NOT NULL DEFAULT ''" },
    { "ExamBoardMaster", "ProcessId", "INTEGER NOT NULL DEFAULT 0" },
    { "ExamBoardMaster", "LoginId", "VARCHAR(30) NOT NULL DEFAULT ''" },
    { "ExamBoardMaster", "LastBeat", "VARCHAR(19) NOT NULL DEFAULT ''" },
};

// One presence row per running copy: a new file has this key from its
// table's definition, an upgraded one from an index of this name.
const char kCopyKeyTable[] = "ExamBoardMaster";
const char kCopyKeyIndex[] = "ExamBoardMasterCopy";

struct Upgrade
{
    QList<const AddedColumn *> columns;
    bool copyKey = false;
    bool isEmpty() const { return columns.isEmpty() && !copyKey; }
};

bool queryFailed(const QSqlQuery &query, QString *error)
{
    if (error)
        *error = engineMessage(query.lastError());
    return false;
}

// What the file lacks. Only reads, so that a current file is never locked
// for writing.
bool findUpgrade(QSqlDatabase db, Upgrade *upgrade, QString *error)
{
    *upgrade = Upgrade();
    QHash<QString, QSet<QString>> present; // upper-case names
    QSqlQuery query(db);
    common::dialect::readOnce(query);
    for (const AddedColumn &added : kAddedColumns) {
        const QString table = QString::fromLatin1(added.table).toUpper();
        if (present.contains(table))
            continue;
        query.prepare(QStringLiteral("SELECT upper(name) FROM pragma_table_info(:table)"));
        query.bindValue(QStringLiteral(":table"), QString::fromLatin1(added.table));
        if (!query.exec())
            return queryFailed(query, error);
        QSet<QString> &columns = present[table];
        const DbResult read = readRows(query, [&] { columns.insert(query.value(0).toString()); });
        query.finish();
        if (!succeeded(read, error))
            return false;
    }
    for (const AddedColumn &added : kAddedColumns) {
        const QSet<QString> columns = present.value(QString::fromLatin1(added.table).toUpper());
        if (!columns.isEmpty() && !columns.contains(QString::fromLatin1(added.column).toUpper()))
            upgrade->columns << &added;
    }
    if (present.value(QString::fromLatin1(kCopyKeyTable).toUpper()).isEmpty())
        return true;
    // Any unique key on exactly the two columns will do, whatever its name.
    query.prepare(QStringLiteral("SELECT count(*) FROM pragma_index_list(:table) AS l "
                                 "WHERE l.\"unique\" = 1 AND l.partial = 0 "
                                 "AND (SELECT count(*) FROM pragma_index_info(l.name)) = 2 "
                                 "AND (SELECT count(*) FROM pragma_index_info(l.name) AS i "
                                 "     WHERE upper(i.name) IN ('WORKSTATION', 'PROCESSID')) = 2"));
    query.bindValue(QStringLiteral(":table"), QString::fromLatin1(kCopyKeyTable));
    if (!query.exec() || !query.next())
        return queryFailed(query, error);
    upgrade->copyKey = query.value(0).toInt() == 0;
    return true;
}

} // namespace

bool isUpgradableColumn(const QString &table, const QString &column)
{
    for (const AddedColumn &added : kAddedColumns)
        if (table.compare(QLatin1String(added.table), Qt::CaseInsensitive) == 0
            && column.compare(QLatin1String(added.column), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool upgradeMainDatabase(QSqlDatabase db, QString *error)
{
    // A server database is made by this build's database maker and the
    // program never changes a schema there.
    if (engineOf(db) != Engine::Sqlite)
        return true;
    Upgrade upgrade;
    if (!findUpgrade(db, &upgrade, error))
        return false;
    if (upgrade.isEmpty())
        return true;
    Transaction transaction(db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.beginError();
        return false;
    }
    // Looked at again under the write lock: another workstation may have
    // upgraded the file meanwhile.
    if (!findUpgrade(db, &upgrade, error))
        return false;
    for (const AddedColumn *added : std::as_const(upgrade.columns)) {
        // Names and definitions are this file's own constants.
        if (!execStatement(db,
                QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                    .arg(QLatin1String(added->table), QLatin1String(added->column),
                        QLatin1String(added->definition)),
                error))
            return false;
    }
    // The earlier build's presence rows say nothing about the copies running
    // now: they all carry the same empty workstation, which the key would
    // refuse twice. They go; each running copy writes its own row at start.
    if (upgrade.copyKey
        && !execStatement(
            db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(kCopyKeyTable)), error))
        return false;
    if (upgrade.copyKey
        && !execStatement(db,
            QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS %1 ON %2 "
                           "(Workstation, ProcessId)")
                .arg(QLatin1String(kCopyKeyIndex), QLatin1String(kCopyKeyTable)),
            error))
        return false;
    const DbResult committed = transaction.commit();
    if (!committed) {
        if (error)
            *error = committed.error();
        return false;
    }
    qCInfo(lcDb) << "brought the main database up to date:" << fileOf(db);
    return true;
}

bool upgradeMainDatabaseFile(const QString &path, QString *error)
{
    const QString connection
        = QStringLiteral("upgrade-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = openDatabaseFile(connection, path, error);
    if (ok)
        ok = upgradeMainDatabase(QSqlDatabase::database(connection, false), error);
    closeDatabase(connection);
    return ok;
}

Transaction::Transaction(QSqlDatabase db, Kind kind)
    : m_db(std::move(db))
{
    const bool main = m_db.connectionName() == QLatin1String(kMainConnection);
    if (main && mainDatabaseReplaced()) {
        m_beginError = mainDatabaseGoneMessage();
        return;
    }
    // Begun by hand: the driver's transaction() would begin a deferred one,
    // which reads first and then fails at once to write when another
    // workstation wrote meanwhile.
    QSqlQuery begin(m_db);
    if (engineOf(m_db) == Engine::Postgres) {
        if (serverTransactionOpen(m_db)) {
            m_beginError = QStringLiteral("cannot start a transaction within a transaction");
            return;
        }
        // Reads at one moment need the snapshot kept for the whole
        // transaction, not one per statement.
        m_active = begin.exec(kind == Kind::Read
                ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY")
                : QStringLiteral("BEGIN"));
        // One writer at a time, as on SQLite: every write takes the same
        // transaction lock first, so the checks a save makes inside its
        // transaction cannot be overtaken by another workstation's write
        // (codes allocated as the largest plus one stay unique). The wait is
        // bounded by lock_timeout, which gives the busy message.
        if (m_active && kind == Kind::Write
            && !begin.exec(
                advisoryLockStatement(AdvisoryLock::UntilTransactionEnds, kWriteLockKey))) {
            const QSqlError error = begin.lastError();
            begin.finish();
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            m_active = false;
            m_beginError = isBusy(error) ? busyMessage(m_db) : engineMessage(error);
            if (main && mainConnectionLost())
                m_beginError = mainDatabaseGoneMessage();
            return;
        }
    } else {
        // A deferred BEGIN takes the shared lock at its first read and
        // keeps it: no other workstation's write lands between its reads.
        m_active = begin.exec(
            kind == Kind::Read ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
        // The lock may have come after a wait for another workstation that
        // replaced the file meanwhile: this connection holds the old one.
        if (m_active && main && mainDatabaseReplaced()) {
            begin.finish();
            rollback();
            m_beginError = mainDatabaseGoneMessage();
            return;
        }
    }
    if (!m_active) {
        const QSqlError error = begin.lastError();
        m_beginError
            = isBusy(error) ? QString::fromLatin1(kDatabaseBusyMessage) : engineMessage(error);
        if (m_beginError.isEmpty())
            m_beginError = QStringLiteral("The database is not open.");
        if (main && mainConnectionLost())
            m_beginError = mainDatabaseGoneMessage();
    }
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
}

DbResult Transaction::commit()
{
    if (!m_active)
        return DbResult::failure(
            m_beginError.isEmpty() ? QStringLiteral("No transaction is open.") : m_beginError);
    m_active = false;
    // COMMIT run as a statement keeps the engine's error code, which the
    // driver's commit() drops: a commit kept waiting too long by another
    // workstation's readers is told apart from a refusal.
    QSqlQuery commit(m_db);
    if (commit.exec(QStringLiteral("COMMIT"))) {
        awaitingRelease().remove(m_db.connectionName());
        return DbResult::ok();
    }
    const QSqlError error = commit.lastError();
    commit.finish();
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    awaitingRelease().remove(m_db.connectionName());
    if (m_db.connectionName() == QLatin1String(kMainConnection)
        && (mainConnectionLost() || refusedForReplacedFile(error)))
        return DbResult::failure(mainDatabaseGoneMessage());
    if (isBusy(error))
        return DbResult::failure(busyMessage(m_db));
    return DbResult::failure(engineMessage(error), isEngineRefusal(error));
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
    awaitingRelease().remove(m_db.connectionName());
}

} // namespace common
