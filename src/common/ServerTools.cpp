#include "common/ServerTools.h"

#include "common/Database.h"
#include "common/ProgramFolder.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <libpq-fe.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>

namespace common::server {

namespace {

// What pg_dump calls the kinds of object in a table of contents, longest
// first where one begins with another ("TABLE DATA", "TABLE").
const char *const kKinds[] = {
    "PUBLICATION TABLES IN SCHEMA",
    "TEXT SEARCH CONFIGURATION",
    "TEXT SEARCH DICTIONARY",
    "MATERIALIZED VIEW DATA",
    "FOREIGN DATA WRAPPER",
    "TEXT SEARCH TEMPLATE",
    "PROCEDURAL LANGUAGE",
    "DATABASE PROPERTIES",
    "SUBSCRIPTION TABLE",
    "TEXT SEARCH PARSER",
    "SEQUENCE OWNED BY",
    "MATERIALIZED VIEW",
    "PUBLICATION TABLE",
    "OPERATOR FAMILY",
    "CHECK CONSTRAINT",
    "OPERATOR CLASS",
    "SECURITY LABEL",
    "FOREIGN SERVER",
    "ACCESS METHOD",
    "BLOB METADATA",
    "EVENT TRIGGER",
    "FK CONSTRAINT",
    "FOREIGN TABLE",
    "INDEX ATTACH",
    "LARGE OBJECT",
    "ROW SECURITY",
    "SEQUENCE SET",
    "TABLE ATTACH",
    "USER MAPPING",
    "DEFAULT ACL",
    "PUBLICATION",
    "SUBSCRIPTION",
    "CONSTRAINT",
    "CONVERSION",
    "SEARCHPATH",
    "SHELL TYPE",
    "STATISTICS",
    "STDSTRINGS",
    "TABLE DATA",
    "AGGREGATE",
    "COLLATION",
    "EXTENSION",
    "PROCEDURE",
    "TRANSFORM",
    "DATABASE",
    "ENCODING",
    "FUNCTION",
    "OPERATOR",
    "SEQUENCE",
    "COMMENT",
    "DEFAULT",
    "TRIGGER",
    "DOMAIN",
    "POLICY",
    "SCHEMA",
    "SERVER",
    "BLOBS",
    "INDEX",
    "TABLE",
    "BLOB",
    "CAST",
    "RULE",
    "TYPE",
    "VIEW",
    "ACL",
};

// The kinds the shipped schema's dump is made of. ACL entries (rights an
// office gave other roles on the tables) are listed too, but the restore
// skips them (--no-privileges).
const QSet<QString> &allowedKinds()
{
    static const QSet<QString> kinds { QStringLiteral("TABLE"), QStringLiteral("TABLE DATA"),
        QStringLiteral("CONSTRAINT"), QStringLiteral("FK CONSTRAINT"), QStringLiteral("INDEX"),
        QStringLiteral("VIEW"), QStringLiteral("ACL") };
    return kinds;
}

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

QString missingProgram(const QString &name)
{
    return QStringLiteral("The PostgreSQL client program %1 was not found on this workstation. "
                          "Backup and restore of a database on a PostgreSQL server need the "
                          "PostgreSQL client programs (pg_dump and pg_restore, of the server's "
                          "version) installed and on the PATH.")
        .arg(name);
}

// The options that name the server, as every client program takes them.
// --no-password: with no password found, fail rather than wait for one
// typed on a terminal nobody sees.
QStringList connectionOptions(const ServerSettings &settings)
{
    QStringList options;
    if (!settings.host.isEmpty())
        options << QStringLiteral("--host=") + settings.host;
    options << QStringLiteral("--port=%1").arg(settings.port);
    if (!settings.user.isEmpty())
        options << QStringLiteral("--username=") + settings.user;
    options << QStringLiteral("--no-password");
    return options;
}

// Runs a client program to its end. Its standard output goes to `output`
// when given; a failure gives its own message (standard error).
// `whileRunning` is called a few times a second until it ends.
DbResult runClient(const QString &name, const QStringList &arguments, QByteArray *output = nullptr,
    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
    const std::function<void()> &whileRunning = {})
{
    const QString program = clientProgram(name);
    if (program.isEmpty())
        return DbResult::failure(missingProgram(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return DbResult::failure(
            QStringLiteral("%1 could not be started: %2").arg(name, process.errorString()));
    process.closeWriteChannel();
    // QProcess keeps reading both pipes while it waits, so a long listing
    // never stalls the program.
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(250))
        if (whileRunning)
            whileRunning();
    const QByteArray out = process.readAllStandardOutput();
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return DbResult::failure(errors.isEmpty()
                ? QStringLiteral("%1 failed (exit code %2).").arg(name).arg(process.exitCode())
                : errors);
    if (output)
        *output = out;
    return DbResult::ok();
}

} // namespace

bool folderSettings(ServerSettings *settings, QString *error)
{
    QString problem;
    if (!readServerSettings(ProgramFolder(), settings, &problem))
        return fail(error,
            QStringLiteral("The program folder has no %1.")
                .arg(QString::fromLatin1(kServerSettingsFile)));
    if (!problem.isEmpty())
        return fail(error, problem);
    return true;
}

QString clientProgram(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

DbResult dumpDatabase(const ServerSettings &settings, const QString &file)
{
    const QString target = QFileInfo(file).absoluteFilePath();
    if (clientProgram(QStringLiteral("pg_dump")).isEmpty())
        return DbResult::failure(missingProgram(QStringLiteral("pg_dump")));
    // Every mark and login hash is in the dump: owner-only before pg_dump
    // writes a byte (it writes into the file as it finds it).
    const QString partial
        = target + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    {
        QFile created(partial);
        if (!created.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            return DbResult::failure(
                QStringLiteral("Cannot create the file %1. %2")
                    .arg(QDir::toNativeSeparators(partial), created.errorString()));
    }
    struct Cleanup
    {
        QString path;
        ~Cleanup() { QFile::remove(path); }
    } cleanup { partial };

    const DbResult dumped = runClient(QStringLiteral("pg_dump"),
        QStringList { QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial }
            + connectionOptions(settings)
            + QStringList { QStringLiteral("--dbname=") + settings.database });
    if (!dumped)
        return dumped;
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
        std::filesystem::path(QFile::encodeName(target).toStdString()), code);
    if (code)
        return DbResult::failure(QStringLiteral("Cannot replace %1. %2")
                                     .arg(QDir::toNativeSeparators(target),
                                         QString::fromLocal8Bit(code.message().c_str())));
    return DbResult::ok();
}

bool isRestorableDump(const QString &file, QString *reason)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return fail(reason, QStringLiteral("no such file"));
    QByteArray listing;
    const DbResult listed = runClient(QStringLiteral("pg_restore"),
        { QStringLiteral("--list"), info.absoluteFilePath() }, &listing);
    if (!listed)
        return fail(reason, listed.error());

    static const QStringList shippedTables = shippedServerNames(QStringLiteral("TABLE"));
    static const QStringList shippedViews = shippedServerNames(QStringLiteral("VIEW"));
    if (shippedTables.isEmpty())
        return fail(reason, QStringLiteral("no shipped schema"));
    QSet<QString> tables;
    // "<id>; <catalog> <oid> <KIND> <schema> <name> <owner>"; lines
    // beginning with ';' are remarks.
    static const QRegularExpression entry(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+(.*)$"));
    for (const QByteArray &raw : listing.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch())
            return fail(reason, QStringLiteral("unreadable entry: %1").arg(line));
        const QString rest = match.captured(1);
        QString kind;
        for (const char *known : kKinds) {
            const QString name = QString::fromLatin1(known);
            if (rest.startsWith(name + QLatin1Char(' '))) {
                kind = name;
                break;
            }
        }
        if (kind.isEmpty() || !allowedKinds().contains(kind))
            return fail(reason, QStringLiteral("foreign object: %1").arg(rest));
        const QStringList words
            = rest.mid(kind.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = words.size() > 1 ? words.at(1).toLower() : QString();
        if (kind == QLatin1String("TABLE"))
            tables.insert(name);
        else if (kind == QLatin1String("VIEW") && !shippedViews.contains(name))
            return fail(reason, QStringLiteral("foreign view %1").arg(name));
    }
    for (const QString &table : shippedTables)
        if (!tables.contains(table))
            return fail(reason, QStringLiteral("no table %1").arg(table));
    return true;
}

DbResult restoreDump(const ServerSettings &settings, const QString &file)
{
    // pg_restore sets no lock timeout of its own choosing (it turns the
    // server's off): a table another connection is reading would make it
    // wait for ever. It is watched from a connection of the program's own
    // and cancelled once it has waited for a lock as long as a save waits;
    // its transaction then rolls back with nothing changed.
    const QString name
        = QStringLiteral("Scorelens restore ") + QUuid::createUuid().toString(QUuid::Id128);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGAPPNAME"), name);
    const QString watcher
        = QStringLiteral("restore-watcher-") + QUuid::createUuid().toString(QUuid::Id128);
    QString error;
    if (!openServerDatabase(watcher, settings, &error))
        return DbResult::failure(error);
    std::optional<QDeadlineTimer> waiting;
    bool cancelled = false;
    const auto watch = [&] {
        QSqlQuery query(QSqlDatabase::database(watcher, false));
        query.prepare(
            QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = :name "
                           "AND wait_event_type = 'Lock'"));
        query.bindValue(QStringLiteral(":name"), name);
        if (!query.exec() || !query.next()) {
            waiting.reset();
            return;
        }
        if (!waiting) {
            waiting.emplace(kBusyTimeoutMs);
        } else if (waiting->hasExpired() && !cancelled) {
            const QVariant pid = query.value(0);
            query.finish();
            query.prepare(QStringLiteral("SELECT pg_cancel_backend(:pid)"));
            query.bindValue(QStringLiteral(":pid"), pid);
            cancelled = query.exec();
        }
    };
    DbResult result = runClient(QStringLiteral("pg_restore"),
        QStringList { QStringLiteral("--single-transaction"), QStringLiteral("--clean"),
            QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
            QStringLiteral("--no-privileges") }
            + connectionOptions(settings)
            + QStringList { QStringLiteral("--dbname=") + settings.database,
                QFileInfo(file).absoluteFilePath() },
        nullptr, environment, watch);
    closeDatabase(watcher);
    if (!result && cancelled)
        return DbResult::failure(QStringLiteral("The database is in use on another workstation. "
                                                "Try again.\n%1")
                                     .arg(result.error()));
    return result;
}

namespace {

// The server's warnings on one connection while it lives: a statement that
// skips part of its work (VACUUM on a table the login does not own) says so
// only in a warning, and still succeeds.
class ServerWarnings
{
public:
    explicit ServerWarnings(const QSqlDatabase &db)
    {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "pg_conn*") == 0)
            m_connection = *static_cast<PGconn *const *>(handle.data());
        if (m_connection)
            m_previous = PQsetNoticeReceiver(m_connection, &ServerWarnings::receive, this);
    }
    ~ServerWarnings()
    {
        // libpq's own receiver takes no argument of its own.
        if (m_connection)
            PQsetNoticeReceiver(m_connection, m_previous, nullptr);
    }
    ServerWarnings(const ServerWarnings &) = delete;
    ServerWarnings &operator=(const ServerWarnings &) = delete;

    const QStringList &texts() const { return m_texts; }

private:
    static void receive(void *self, const PGresult *result)
    {
        const char *severity = PQresultErrorField(result, PG_DIAG_SEVERITY_NONLOCALIZED);
        const char *text = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
        if (severity && qstrcmp(severity, "WARNING") == 0 && text)
            static_cast<ServerWarnings *>(self)->m_texts << QString::fromUtf8(text);
    }

    PGconn *m_connection = nullptr;
    PQnoticeReceiver m_previous = nullptr;
    QStringList m_texts;
};

} // namespace

DbResult compactDatabase(QSqlDatabase db)
{
    // The school's tables by name: a VACUUM of the whole database would
    // also reach the server's own catalogs, which only a superuser may
    // compact, and warn about each of them to any other login.
    const QStringList tables = shippedServerNames(QStringLiteral("TABLE"));
    if (tables.isEmpty())
        return DbResult::failure(QStringLiteral("No server schema is shipped."));
    ServerWarnings warnings(db);
    QSqlQuery vacuum(db);
    if (!vacuum.exec(
            QStringLiteral("VACUUM (FULL, ANALYZE) ") + tables.join(QStringLiteral(", ")))) {
        const QSqlError failure = vacuum.lastError();
        if (isBusy(failure))
            return DbResult::failure(
                QStringLiteral("The database is locked by another workstation. %1")
                    .arg(engineMessage(failure)));
        return DbResult::failure(engineMessage(failure));
    }
    if (warnings.texts().isEmpty())
        return DbResult::ok();
    // A warning per table refused: a few of them show why.
    constexpr int kShown = 5;
    QStringList said = warnings.texts().mid(0, kShown);
    if (warnings.texts().size() > kShown)
        said << QStringLiteral("(and %1 more)").arg(warnings.texts().size() - kShown);
    QSqlQuery login(db);
    const QString user = login.exec(QStringLiteral("SELECT current_user")) && login.next()
        ? login.value(0).toString()
        : db.userName();
    return DbResult::failure(
        QStringLiteral("The database was not compacted: the server skipped the tables that the "
                       "login %1 may not compact. Compact it with the login that owns the "
                       "tables.\nThe server said:\n%2")
            .arg(user, said.join(QLatin1Char('\n'))));
}

} // namespace common::server
