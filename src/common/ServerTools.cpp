#include "common/ServerTools.h"

#include "common/Database.h"
#include "common/DumpScript.h"
#include "common/Leftovers.h"
#include "common/ProgramFolder.h"
#include "common/Sql.h"
#include "common/Workstations.h"
#include "security/EarlierTextRules.h"
#include "security/RestoreRowRules.h"
#include "security/SchoolFingerprintQueries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <QUuid>

#include <libpq-fe.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace common::server {

namespace {

// The scratch schema a restore's check makes the shipped schema in.
const char kReferenceSchemaPrefix[] = "scorelens_reference_";

// The connection that makes a scratch schema holds a lock of the server
// named after it (its two keys from the schema's own id) for as long as the
// schema may exist: a schema whose lock nobody holds was left by a copy
// whose connection is gone (killed during the check), and goes.
QString referenceLockKeys(const QString &schema)
{
    const QString id = schema.mid(int(qstrlen(kReferenceSchemaPrefix)));
    bool first = false;
    bool second = false;
    const qint32 high = qint32(id.mid(0, 8).toUInt(&first, 16));
    const qint32 low = qint32(id.mid(8, 8).toUInt(&second, 16));
    return first && second ? QStringLiteral("%1, %2").arg(high).arg(low) : QString();
}

const QRegularExpression &referenceSchemaName()
{
    static const QRegularExpression name(
        QStringLiteral("^%1[0-9a-f]{32}$").arg(QLatin1String(kReferenceSchemaPrefix)));
    return name;
}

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

// The kinds the shipped schema's dump is made of. The rights an office gave
// other roles on the tables (ACL) and the default privileges its owner set
// for tables made later (DEFAULT ACL) are listed too: they are no rows, and
// the restore neither runs nor reads them (--no-privileges); the tables keep
// the rights they have.
const QSet<QString> &allowedKinds()
{
    static const QSet<QString> kinds { QStringLiteral("TABLE"), QStringLiteral("TABLE DATA"),
        QStringLiteral("CONSTRAINT"), QStringLiteral("FK CONSTRAINT"), QStringLiteral("INDEX"),
        QStringLiteral("VIEW"), QStringLiteral("ACL"), QStringLiteral("DEFAULT ACL") };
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

// The database to connect to, as a connection string with the program's
// own connection parameters: a client program on a silent network stops
// waiting as the program does.
QString databaseOption(const ServerSettings &settings)
{
    QString name = settings.database;
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("--dbname=dbname='%1' %2").arg(name, serverConnectionParameters());
}

// Starts a client program with its standard output read by the program.
DbResult startClient(QProcess &process, const QString &name, const QStringList &arguments)
{
    const QString program = clientProgram(name);
    if (program.isEmpty())
        return DbResult::failure(missingProgram(name));
#ifdef Q_OS_LINUX
    // The client ends with the program, however the program ends (also
    // killed outright): a restore left running would finish unseen and
    // unlogged, a dump would go on writing a file nobody waits for.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
#endif
    process.setProgram(program);
    process.setArguments(arguments);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return DbResult::failure(
            QStringLiteral("%1 could not be started: %2").arg(name, process.errorString()));
    process.closeWriteChannel();
    return DbResult::ok();
}

// How a client program that ran to its end ended; a failure gives its own
// message (standard error).
DbResult clientEnded(QProcess &process, const QString &name)
{
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return DbResult::failure(errors.isEmpty()
                ? QStringLiteral("%1 failed (exit code %2).").arg(name).arg(process.exitCode())
                : errors);
    return DbResult::ok();
}

// Runs a client program to its end. Its standard output goes to `output`
// when given; a failure gives its own message (standard error).
DbResult runClient(const QString &name, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    const DbResult started = startClient(process, name, arguments);
    if (!started)
        return started;
    // QProcess keeps reading both pipes while it waits, so a long listing
    // never stalls the program.
    process.waitForFinished(-1);
    const QByteArray out = process.readAllStandardOutput();
    const DbResult ended = clientEnded(process, name);
    if (ended && output)
        *output = out;
    return ended;
}

// Runs a client program to its end and hands its standard output to `take`
// piece by piece as the program writes it, keeping none of it: a school's
// dump is read through with no more of it in memory than a pipe holds.
// `take` returns false when it wants no more; the program is then ended,
// and that is no failure. A failure gives the program's own message.
DbResult streamClient(const QString &name, const QStringList &arguments,
    const std::function<bool(const char *, qsizetype)> &take)
{
    QProcess process;
    const DbResult started = startClient(process, name, arguments);
    if (!started)
        return started;
    constexpr qsizetype kPiece = 64 * 1024;
    QByteArray piece(kPiece, Qt::Uninitialized);
    bool wanted = true;
    const auto takeWhatCame = [&] {
        qint64 got = 0;
        while (wanted && (got = process.read(piece.data(), kPiece)) > 0)
            wanted = take(piece.constData(), qsizetype(got));
    };
    // QProcess reads the pipe only while it is waited for, as much as the
    // pipe holds, and the piece is taken before the next wait.
    do
        takeWhatCame();
    while (wanted && process.waitForReadyRead(-1));
    // What came with the program's end.
    takeWhatCame();
    if (!wanted) {
        process.kill();
        process.waitForFinished(-1);
        return DbResult::ok();
    }
    process.waitForFinished(-1);
    return clientEnded(process, name);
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
    // A copy killed while dumping leaves it to the next start to remove.
    const PartialCopyNote note(partial);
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

    // A reference schema left by a copy killed during a restore's check is
    // no part of the school: kept out, it cannot make the dump unrestorable.
    const DbResult dumped = runClient(QStringLiteral("pg_dump"),
        QStringList { QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial,
            QStringLiteral("--exclude-schema=%1*").arg(QLatin1String(kReferenceSchemaPrefix)) }
            + connectionOptions(settings) + QStringList { databaseOption(settings) });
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

namespace {

// The options of every script: with the statements that drop what a dump
// makes (--clean), ownership and rights left out as the restore leaves them.
QStringList scriptOptions()
{
    return { QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
        QStringLiteral("--no-privileges"), QStringLiteral("--file=-") };
}

// What the shipped schema's dump runs on this server, from a schema of its
// own made for the purpose in the database and dropped again. Made once a
// run for each server: the text depends on the server's version.
bool shippedScript(const ServerSettings &settings, DumpScript *shipped, QString *error)
{
    static QHash<QString, DumpScript> made;
    const QString key = settings.describe();
    const auto known = made.constFind(key);
    if (known != made.constEnd()) {
        *shipped = known.value();
        return true;
    }
    const QString schemaText = shippedServerSchema();
    if (schemaText.isEmpty()) {
        *error = QStringLiteral("No server schema is shipped.");
        return false;
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString connection = QStringLiteral("restore-reference-") + id;
    // A name of this run's own; the server keeps unquoted names in lower case.
    const QString schema = QLatin1String(kReferenceSchemaPrefix) + id.toLower();
    if (!openServerDatabase(connection, settings, error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Held until the connection closes, after the schema is dropped.
    bool ok = execStatement(
        db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(referenceLockKeys(schema)), error);
    if (ok && !execStatement(db, QStringLiteral("CREATE SCHEMA %1").arg(schema), error)) {
        ok = false;
        // A login without the CREATE right on the database cannot check a
        // backup: that is no fault of the backup.
        QSqlQuery right(db);
        if (right.exec(QStringLiteral(
                "SELECT has_database_privilege(current_database(), 'CREATE'), current_user"))
            && right.next() && !right.value(0).toBool())
            *error = QStringLiteral("The backup could not be checked: the check makes the "
                                    "program's tables in a schema of its own in the database "
                                    "%1, and the login %2 may not make a schema there (it "
                                    "lacks the CREATE right on the database). Restore with "
                                    "the login that owns the database.\nThe server said: %3")
                         .arg(settings.describe(), right.value(1).toString(), *error);
    }
    // The scratch schema's own making and dropping are no part of what a
    // dump of the school makes.
    ScriptReader reader({ schema },
        { QStringLiteral("CREATE SCHEMA %1;").arg(schema),
            QStringLiteral("DROP SCHEMA IF EXISTS %1;").arg(schema) });
    if (ok) {
        ok = execStatement(db, QStringLiteral("SET search_path TO %1").arg(schema), error);
        if (ok) {
            const DbResult applied = inWriteTransaction(db, [&]() {
                QString failure;
                return applySchema(db, schemaText, &failure) ? DbResult::ok()
                                                             : DbResult::failure(failure);
            });
            ok = bool(applied);
            if (!ok)
                *error = applied.error();
        }
        if (ok) {
            const DbResult dumped = streamClient(QStringLiteral("pg_dump"),
                scriptOptions() + QStringList { QStringLiteral("--schema=") + schema }
                    + connectionOptions(settings) + QStringList { databaseOption(settings) },
                [&reader](const char *data, qsizetype size) {
                    reader.read(data, size);
                    return true;
                });
            if (!dumped) {
                *error = dumped.error();
                ok = false;
            }
        }
        QString dropError;
        if (!execStatement(db, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema), &dropError))
            qWarning("the schema %s made to compare dumps with was not dropped: %s",
                qPrintable(schema), qPrintable(dropError));
    }
    if (ok && !reader.finish(shipped)) {
        *error = reader.problem();
        ok = false;
    }
    if (ok)
        made.insert(key, *shipped);
    db = QSqlDatabase();
    closeDatabase(connection);
    return ok;
}

// What a dump's check finds before its script is read, and a restore
// reads the script with.
struct DumpContents
{
    QString file; // the dump, by its absolute path
    QSet<QString> schemas; // the one schema of its tables
    // Its table of contents as pg_restore lists it, with the tables' rows
    // in the shipped order.
    QByteArray loadOrder;
    DumpScript expected; // what the shipped schema's dump runs on the server
};

// The checks of isRestorableDump that come before the dump's script is
// read: the file, its table of contents, and the shipped schema's script
// made on the server `server` names (or else the program folder's
// settings).
bool checkContents(const ServerSettings *server, const QString &file, QString *reason,
    bool *unreadable, bool *cannotCheck, DumpContents *contents)
{
    if (unreadable)
        *unreadable = false;
    if (cannotCheck)
        *cannotCheck = false;
    // What the check needs of this workstation and this login, which no
    // backup can make good.
    const auto uncheckable = [cannotCheck, reason](const QString &text) {
        if (cannotCheck)
            *cannotCheck = true;
        return fail(reason, text);
    };
    const QFileInfo info(file);
    if (!info.isFile())
        return fail(reason, QStringLiteral("The file does not exist."));
    {
        // pg_dump's custom format begins with its mark; any other file is
        // no dump at all, where a dump that pg_restore cannot read through
        // is damaged or cut short.
        QFile dump(info.absoluteFilePath());
        if (!dump.open(QIODevice::ReadOnly)) {
            if (unreadable)
                *unreadable = true;
            return fail(reason, dump.errorString());
        }
        if (dump.read(5) != QByteArrayLiteral("PGDMP"))
            return fail(
                reason, QStringLiteral("The file is not a dump in pg_dump's custom format."));
    }
    for (const char *client : { "pg_restore", "pg_dump" })
        if (clientProgram(QLatin1String(client)).isEmpty())
            return uncheckable(missingProgram(QLatin1String(client)));
    QByteArray listing;
    const DbResult listed = runClient(QStringLiteral("pg_restore"),
        { QStringLiteral("--list"), info.absoluteFilePath() }, &listing);
    if (!listed) {
        if (unreadable)
            *unreadable = true;
        return fail(reason, listed.error());
    }

    static const QStringList shippedTables = shippedServerNames(QStringLiteral("TABLE"));
    static const QStringList shippedViews = shippedServerNames(QStringLiteral("VIEW"));
    if (shippedTables.isEmpty())
        return fail(reason, QStringLiteral("No server schema is shipped."));
    QSet<QString> tables;
    QSet<QString> schemas;
    // The entries of the tables' rows, by their line and the shipped
    // order of their table.
    QList<std::pair<qsizetype, qsizetype>> data;
    const QList<QByteArray> lines = listing.split('\n');
    // "<id>; <catalog> <oid> <KIND> <schema> <name> <owner>"; lines
    // beginning with ';' are remarks.
    static const QRegularExpression entry(QStringLiteral("^\\d+;\\s+\\d+\\s+\\d+\\s+(.*)$"));
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString line = QString::fromUtf8(lines.at(at)).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        const QRegularExpressionMatch match = entry.match(line);
        if (!match.hasMatch())
            return fail(
                reason, QStringLiteral("An entry of the dump cannot be read: %1").arg(line));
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
            return fail(reason,
                QStringLiteral("The dump holds an object this program does not make: %1")
                    .arg(rest));
        const QStringList words
            = rest.mid(kind.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = words.size() > 1 ? words.at(1).toLower() : QString();
        if (kind == QLatin1String("TABLE")) {
            tables.insert(name);
            schemas.insert(words.at(0));
        } else if (kind == QLatin1String("TABLE DATA")) {
            const qsizetype order = shippedTables.indexOf(name);
            data.append({ at, order < 0 ? shippedTables.size() : order });
        } else if (kind == QLatin1String("VIEW") && !shippedViews.contains(name)) {
            return fail(reason,
                QStringLiteral("The dump holds a view this program does not make: %1").arg(name));
        }
    }
    for (const QString &table : shippedTables)
        if (!tables.contains(table))
            return fail(reason, QStringLiteral("The dump has no table %1.").arg(table));
    // The tables of one schema only: the restore puts them in place of the
    // database's own.
    if (schemas.size() != 1)
        return fail(reason, QStringLiteral("The dump's tables are in more than one schema."));

    // Every statement the dump holds must be one the program's own dump
    // holds: the tables with their columns, types, defaults and checks, the
    // keys, the indexes and the view's text (a check or a changed type
    // refuses saves the screens make; a view's text runs whenever the view
    // is read), but also the statements that drop them, the settings and
    // the COPY statement of every table's rows, each of which pg_restore
    // would run as it stands. Every row is read with them, so a dump cut
    // short or damaged is found now and not halfway through the restore.
    QString error;
    ServerSettings settings;
    if (server)
        settings = *server;
    else if (!folderSettings(&settings, &error))
        return uncheckable(error);
    DumpScript expected;
    if (!shippedScript(settings, &expected, &error))
        return uncheckable(error);
    contents->file = info.absoluteFilePath();
    contents->schemas = std::move(schemas);
    // The restore loads each table after the ones it refers to (the
    // shipped order), where pg_dump lists them by name: pg_restore writes
    // the entries in the order of a list it is given.
    QList<std::pair<qsizetype, qsizetype>> ordered = data;
    std::stable_sort(ordered.begin(), ordered.end(),
        [](const auto &a, const auto &b) { return a.second < b.second; });
    QList<QByteArray> inOrder = lines;
    for (qsizetype i = 0; i < data.size(); ++i)
        inOrder[data.at(i).first] = lines.at(ordered.at(i).first);
    contents->loadOrder = inOrder.join('\n');
    contents->expected = std::move(expected);
    return true;
}

// Reads the script pg_restore writes for `file` (with `options`) as it
// comes: its statements go to `found`, the rows to `sink` (or nowhere).
// Every row is read through, so a dump cut short or damaged is found. On
// failure `problem` says why, and `unreadable` tells a dump pg_restore
// cannot read through.
bool readDump(const QString &file, const QStringList &options, const QSet<QString> &schemas,
    RowSink *sink, DumpScript *found, QString *problem, bool *unreadable)
{
    *unreadable = false;
    ScriptReader reader(schemas, {}, sink);
    const DbResult scripted = streamClient(QStringLiteral("pg_restore"),
        scriptOptions() + options + QStringList { file },
        [&reader, sink](const char *data, qsizetype size) {
            reader.read(data, size);
            return !sink || sink->wantsMore();
        });
    if (!scripted) {
        *unreadable = true;
        *problem = scripted.error();
        return false;
    }
    if (!reader.finish(found)) {
        *problem = reader.problem();
        return false;
    }
    return true;
}

// Whether a dump's statements are those of the shipped schema's dump,
// every one of them and no other.
bool sameStatements(const DumpScript &found, const DumpScript &expected, QString *reason)
{
    for (const QString &statement : std::as_const(found.statements))
        if (!expected.statements.contains(statement))
            return fail(reason,
                QStringLiteral("The dump makes something this program does not make: %1")
                    .arg(statementKind(statement)));
    for (const QString &statement : std::as_const(expected.statements))
        if (!found.statements.contains(statement))
            return fail(reason,
                QStringLiteral("The dump lacks what this program makes: %1")
                    .arg(statement.left(300)));
    return true;
}

// The check isRestorableDump describes, on the server `server` names (or
// else the program folder's settings). The rows are read and let go.
bool checkDump(const ServerSettings *server, const QString &file, QString *reason, bool *unreadable,
    bool *cannotCheck)
{
    DumpContents contents;
    if (!checkContents(server, file, reason, unreadable, cannotCheck, &contents))
        return false;
    DumpScript found;
    QString problem;
    bool cannotRead = false;
    if (!readDump(contents.file, {}, contents.schemas, nullptr, &found, &problem, &cannotRead)) {
        if (unreadable)
            *unreadable = cannotRead;
        return fail(reason, problem);
    }
    return sameStatements(found, contents.expected, reason);
}

QString resultError(PGconn *connection, const PGresult *result)
{
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).trimmed();
}

// A failed statement of the restore: one another workstation kept waiting
// for longer than a save waits says so.
DbResult restoreFailure(const QSqlError &error)
{
    if (isBusy(error))
        return DbResult::failure(QString::fromLatin1(kDatabaseBusyMessage));
    return DbResult::failure(engineMessage(error));
}

DbResult runStatement(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery query(db);
    if (query.exec(sql))
        return DbResult::ok();
    const QSqlError error = query.lastError();
    releaseAfterTransaction(std::move(query));
    return restoreFailure(error);
}

// The columns (lower case) of a COPY statement, in its order.
QStringList copiedColumns(const QString &statement)
{
    const qsizetype open = statement.indexOf(QLatin1Char('('));
    const qsizetype close = statement.indexOf(QLatin1Char(')'), open);
    if (open < 0 || close < 0)
        return {};
    QStringList columns;
    for (const QString &column : statement.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
        columns << column.trimmed().remove(QLatin1Char('"')).toLower();
    return columns;
}

// Row `line` (from 1) of the rows a COPY statement loads, taken as the
// script is read: its fields as they stand.
class RowFinder final : public RowSink
{
public:
    RowFinder(const QString &copy, qint64 line)
        : m_copy(copy)
        , m_line(line)
    {
    }

    void begin(const QString &copy) override
    {
        m_in = copy == m_copy;
        m_at = 1;
    }
    void rows(const char *data, qsizetype size) override
    {
        for (qsizetype i = 0; m_in && !m_found && i < size;) {
            const auto *newline = static_cast<const char *>(std::memchr(data + i, '\n', size - i));
            const qsizetype end = newline ? newline - data : size;
            if (m_at == m_line)
                m_row.append(data + i, end - i);
            if (newline && m_at++ == m_line)
                m_found = true;
            i = end + (newline ? 1 : 0);
        }
    }
    void end() override { m_in = false; }
    bool wantsMore() const override { return !m_found; }

    QList<QByteArray> fields() const { return m_found ? m_row.split('\t') : QList<QByteArray>(); }

private:
    const QString m_copy;
    const qint64 m_line;
    bool m_in = false;
    bool m_found = false;
    qint64 m_at = 1;
    QByteArray m_row;
};

// The fields of row `line` (from 1) of the rows `copy` loads in the dump
// `file`, as they stand: read from the dump again, as the restore keeps
// no rows.
QList<QByteArray> dumpRow(
    const QString &file, const QSet<QString> &schemas, const QString &copy, qint64 line)
{
    RowFinder finder(copy, line);
    DumpScript script;
    QString problem;
    bool unreadable = false;
    readDump(file, {}, schemas, &finder, &script, &problem, &unreadable);
    return finder.fields();
}

// A row by the columns (lower case) of the COPY statement that loads it,
// from its fields; NULL is written "NULL".
QHash<QString, QString> copiedRow(const QString &statement, const QList<QByteArray> &fields)
{
    QHash<QString, QString> row;
    const QStringList columns = copiedColumns(statement);
    for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
        const QByteArray &field = fields.at(i);
        row.insert(columns.at(i),
            field == "\\N" ? QStringLiteral("NULL")
                           : QString::fromUtf8(QByteArray(field).replace("\\\\", "\\")));
    }
    return row;
}

int digitValue(char c, int base)
{
    int value = base;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    return value < base ? value : -1;
}

// A field of COPY's text format as the value it stands for: a backslash
// followed by a letter, by up to three octal digits or by x and up to two
// hexadecimal ones is that byte.
QByteArray copiedValue(const QByteArray &field)
{
    QByteArray value;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) != '\\' || i + 1 == field.size()) {
            value += field.at(i);
            continue;
        }
        const char next = field.at(++i);
        const bool hex
            = next == 'x' && i + 1 < field.size() && digitValue(field.at(i + 1), 16) >= 0;
        if (hex || digitValue(next, 8) >= 0) {
            const int base = hex ? 16 : 8;
            const qsizetype from = hex ? i + 1 : i;
            qsizetype at = from;
            int byte = 0;
            while (at < field.size() && at - from < (hex ? 2 : 3)
                && digitValue(field.at(at), base) >= 0)
                byte = byte * base + digitValue(field.at(at++), base);
            value += char(byte);
            i = at - 1;
            continue;
        }
        switch (next) {
        case 'b':
            value += '\b';
            break;
        case 'f':
            value += '\f';
            break;
        case 'n':
            value += '\n';
            break;
        case 'r':
            value += '\r';
            break;
        case 't':
            value += '\t';
            break;
        case 'v':
            value += '\v';
            break;
        default:
            value += next;
        }
    }
    return value;
}

// The column of a row (its fields) whose bytes are no text in UTF-8, or
// empty.
QString notUtf8Column(const QString &statement, const QList<QByteArray> &fields)
{
    const QStringList columns = copiedColumns(statement);
    for (int i = 0; i < columns.size() && i < fields.size(); ++i) {
        QStringDecoder decoder(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder(copiedValue(fields.at(i)));
        if (decoder.hasError())
            return columns.at(i);
    }
    return QString();
}

// How a COPY of a table's rows ended: empty `error` when they were all
// loaded.
struct CopyEnd
{
    QString statement; // the program's own COPY statement
    QString copy; // the dump's, as DumpScript spells it
    QString error;
    QString context;
    QByteArray state;
    bool started = false;
};

// Loads a script's rows into the school's tables as they are read, each
// table's with the program's own COPY statement, the checked one with the
// program's schema: nothing of the script runs but its rows, which COPY
// takes as values. A COPY statement the shipped schema's dump does not
// hold loads nothing (the check of the statements then refuses the dump),
// and after the first table whose rows fail, none is loaded.
class TableLoader final : public RowSink
{
public:
    TableLoader(PGconn *connection, const DumpScript &expected)
        : m_connection(connection)
        , m_expected(expected)
    {
    }
    ~TableLoader() override { close(); }
    TableLoader(const TableLoader &) = delete;
    TableLoader &operator=(const TableLoader &) = delete;

    void begin(const QString &copy) override
    {
        if (failed() || !m_expected.copies.contains(copy))
            return;
        m_end = CopyEnd();
        m_end.copy = copy;
        m_end.statement = QStringLiteral("COPY %1.%2")
                              .arg(QLatin1String(kServerSchema),
                                  copy.mid(5).chopped(1)); // without the closing semicolon
        PGresult *started = PQexec(m_connection, m_end.statement.toUtf8().constData());
        m_copying = PQresultStatus(started) == PGRES_COPY_IN;
        m_end.started = m_copying;
        if (!m_copying)
            m_end.error = resultError(m_connection, started);
        PQclear(started);
        m_sent = true;
    }
    void rows(const char *data, qsizetype size) override
    {
        if (!m_copying || !m_sent)
            return;
        m_sent = PQputCopyData(m_connection, data, int(size)) == 1;
        if (!m_sent)
            m_end.error = resultError(m_connection, nullptr);
    }
    void end() override
    {
        if (!m_copying)
            return;
        m_copying = false;
        if (PQputCopyEnd(m_connection, m_sent ? nullptr : "the rows could not be sent") != 1
            && m_end.error.isEmpty())
            m_end.error = resultError(m_connection, nullptr);
        while (PGresult *result = PQgetResult(m_connection)) {
            if (PQresultStatus(result) != PGRES_COMMAND_OK && m_end.error.isEmpty()) {
                m_end.error = resultError(m_connection, result);
                m_end.context = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONTEXT));
                m_end.state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
            }
            PQclear(result);
        }
    }
    // Ends a COPY whose rows the script broke off: the server undoes it.
    void close()
    {
        if (!m_copying)
            return;
        m_copying = false;
        PQputCopyEnd(m_connection, "the dump's rows end in the middle of a table");
        while (PGresult *result = PQgetResult(m_connection))
            PQclear(result);
    }

    bool failed() const { return !m_end.error.isEmpty(); }
    // The COPY that failed.
    const CopyEnd &failure() const { return m_end; }

private:
    PGconn *const m_connection;
    const DumpScript &m_expected;
    CopyEnd m_end;
    bool m_copying = false;
    bool m_sent = true;
};

// What a failed COPY of a table's rows says. The row the server names is
// read again from the dump `file` (`schemas` its schema), to be told in
// the words of the checks.
DbResult copyFailure(const CopyEnd &copy, const QString &file, const QSet<QString> &schemas)
{
    if (!copy.started)
        return DbResult::failure(copy.error);
    const QString &statement = copy.statement;
    // The server names the row by its line among the table's rows ("COPY
    // usermaster, line 3, column username: ...").
    static const QRegularExpression line(QStringLiteral("COPY \\S+, line (\\d+)"));
    const QRegularExpressionMatch where = line.match(copy.context);
    const QString table = writtenName(copiedTable(statement).section(QLatin1Char('.'), -1));
    // A value the column's type refuses (class 22), or a key, a NOT NULL or
    // a reference the rows break (class 23): the backup's rows are at fault.
    const bool rowsAtFault = copy.state.startsWith("22") || copy.state.startsWith("23");
    // A value its column's type refuses (a day the month has not, a text
    // too long) is told as a value no screen writes is.
    static const QRegularExpression value(
        QStringLiteral("COPY \\S+, line (\\d+), column (\\w+): \"(.*)\"$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch refused = value.match(copy.context.trimmed());
    if (copy.state.startsWith("22") && refused.hasMatch()) {
        const qint64 number = refused.captured(1).toLongLong();
        const QString fault = RefusedValueFault(table, number, refused.captured(2),
            refused.captured(3), copiedRow(statement, dumpRow(file, schemas, copy.copy, number)));
        if (!fault.isEmpty())
            return DbResult::failure(fault, true);
    }
    // Bytes that are no text in UTF-8 are refused before a column is named:
    // told as the file's restore tells them.
    if (copy.state == "22021" && where.hasMatch()) {
        const qint64 number = where.captured(1).toLongLong();
        const QList<QByteArray> fields = dumpRow(file, schemas, copy.copy, number);
        const QString column = notUtf8Column(statement, fields);
        const QString fault = column.isEmpty()
            ? QString()
            : NotUtf8Fault(table, number, column, copiedRow(statement, fields));
        if (!fault.isEmpty())
            return DbResult::failure(fault, true);
    }
    return DbResult::failure(where.hasMatch()
            ? QStringLiteral("Row %1 of the table %2 in the backup cannot be loaded: %3")
                  .arg(where.captured(1), table, copy.error)
            : QStringLiteral("The rows of the table %1 in the backup cannot be loaded: %2")
                  .arg(table, copy.error),
        rowsAtFault);
}

QString qualifiedNames(const QStringList &names)
{
    QStringList qualified;
    for (const QString &name : names)
        qualified << QLatin1String(kServerSchema) + QLatin1Char('.') + name;
    return qualified.join(QStringLiteral(", "));
}

// The school's tables emptied and filled with the dump's rows alone, inside
// the caller's transaction: nothing of the dump's text runs but its rows,
// which COPY takes as values. No table is dropped or made: each keeps its
// owner and every right given on it, table or column, with its grantor.
// The dump is read as a stream and checked again as its rows are loaded
// (pg_restore writing its entries in the order of the list `loadOrder`):
// no more of it is held than a piece of the script, whatever the school's
// size.
DbResult replaceTables(const QSqlDatabase &db, const DumpContents &dump, const QString &loadOrder,
    QStringList *cleaned)
{
    const QStringList tables = shippedServerNames(QStringLiteral("TABLE"));
    // From here to the end no workstation reads the school half replaced.
    DbResult result = runStatement(
        db, QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(qualifiedNames(tables)));
    // Each table before the ones it refers to: the shipped order backwards.
    for (auto it = tables.crbegin(); result && it != tables.crend(); ++it)
        result = runStatement(
            db, QStringLiteral("DELETE FROM %1.%2").arg(QLatin1String(kServerSchema), *it));
    if (!result)
        return result;
    PGconn *connection = serverHandle(db);
    if (!connection)
        return DbResult::failure(QStringLiteral("The database is not open."));
    // In the shipped schema's order, each table after the ones it refers to.
    TableLoader loader(connection, dump.expected);
    DumpScript found;
    QString problem;
    bool unreadable = false;
    const bool read = readDump(dump.file, { QStringLiteral("--use-list=") + loadOrder },
        dump.schemas, &loader, &found, &problem, &unreadable);
    loader.close();
    // What the check of the dump refuses comes before any row.
    if (!read || !sameStatements(found, dump.expected, &problem))
        return DbResult::failure(problem);
    QSet<QString> copied;
    for (const QString &copy : std::as_const(found.copies))
        copied.insert(copiedTable(copy));
    const QString failed = loader.failed() ? copiedTable(loader.failure().copy) : QString();
    for (const QString &table : tables) {
        if (table == failed)
            return copyFailure(loader.failure(), dump.file, dump.schemas);
        if (!copied.contains(table))
            return DbResult::failure(QStringLiteral("The dump has no rows of %1.").arg(table));
    }
    if (loader.failed())
        return copyFailure(loader.failure(), dump.file, dump.schemas);
    // What an earlier build's boxes took with a paste, as today's take it.
    QString error;
    QString fault;
    if (!CleanEarlierBuildTexts(db, cleaned, &fault, &error))
        return DbResult::failure(error);
    if (!fault.isEmpty())
        return DbResult::failure(fault, true);
    // What the server's types take but no screen writes.
    fault = RestoredRowsFault(db, &error);
    if (!fault.isEmpty())
        return DbResult::failure(fault, true);
    if (!error.isEmpty())
        return DbResult::failure(error);
    return DbResult::ok();
}

} // namespace

bool isRestorableDump(const QString &file, QString *reason, bool *unreadable, bool *cannotCheck)
{
    return checkDump(nullptr, file, reason, unreadable, cannotCheck);
}

namespace {

// The shipped tables (lower case) as the catalog knows them, in the
// program's schema.
const char kShippedTables[] = "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = '%1' AND c.relkind IN ('r', 'p') "
                              "AND c.relname IN (%2)";

QString shippedTablesClause()
{
    QStringList names;
    for (const QString &name : shippedServerNames(QStringLiteral("TABLE")))
        names << QLatin1Char('\'') + name + QLatin1Char('\''); // the shipped schema's own
    return QString::fromLatin1(kShippedTables)
        .arg(QLatin1String(kServerSchema), names.join(QStringLiteral(", ")));
}

// The rights a restore needs on each of the school's tables: it reads them
// (the safety copy, the checks), empties them, fills them again and keeps
// the texts an earlier build took with a paste as today's boxes take them. The
// owner holds them, and so does a member of its role; a login given them
// may restore too.
const char *const kRestoreRights[] = { "SELECT", "INSERT", "UPDATE", "DELETE" };

} // namespace

DbResult restoreRights(const QSqlDatabase &db)
{
    QStringList checks;
    for (const char *right : kRestoreRights)
        checks << QStringLiteral("has_table_privilege(c.oid, '%1')").arg(QLatin1String(right));
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT c.relname, current_user, %1 ")
                        .arg(checks.join(QStringLiteral(", ")))
            + shippedTablesClause() + QStringLiteral(" ORDER BY c.relname")))
        return restoreFailure(query.lastError());
    QStringList lacking;
    QString login;
    while (query.next()) {
        login = query.value(1).toString();
        QStringList rights;
        for (int i = 0; i < int(std::size(kRestoreRights)); ++i)
            if (!query.value(2 + i).toBool())
                rights << QLatin1String(kRestoreRights[i]);
        if (!rights.isEmpty())
            lacking << QStringLiteral("%1 on %2")
                           .arg(rights.join(QStringLiteral(", ")),
                               writtenName(query.value(0).toString()));
    }
    if (lacking.isEmpty())
        return DbResult::ok();
    constexpr int kNamed = 5;
    QStringList named = lacking.mid(0, kNamed);
    if (lacking.size() > kNamed)
        named << QStringLiteral("and %1 more tables").arg(lacking.size() - kNamed);
    return DbResult::failure(
        QStringLiteral("The login %1 may not restore the database: a restore empties the "
                       "school's tables and fills them again with the backup's rows, which "
                       "needs the rights SELECT, INSERT, UPDATE and DELETE on each of them, "
                       "and the login lacks %2. Restore with the login that owns the tables, "
                       "or give this one those rights.")
            .arg(login, named.join(QStringLiteral("; "))));
}

namespace {

// Inside the restore's transaction, before anything is replaced: the
// running copies' tables are held until the end, so that no copy can start
// or end meanwhile, and the other copies are looked at again, as they were
// before the user was asked; a copy that started since makes the restore
// refuse, as it would have then. The restore's own lock tells a copy kept
// waiting meanwhile that a restore is under way.
DbResult holdTheWorkstations(const QSqlDatabase &db)
{
    DbResult result = runStatement(db,
        QStringLiteral("LOCK TABLE %1.ExamBoardMaster, %1.ScreenStatus IN EXCLUSIVE MODE")
            .arg(QLatin1String(kServerSchema)));
    if (result)
        result = runStatement(
            db, QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kRestoreLockKey));
    if (!result)
        return result;
    QString error;
    const std::optional<QStringList> others = OtherLiveWorkstations(db, &error);
    if (!others)
        return DbResult::failure(error);
    if (!others->isEmpty())
        return DbResult::failure(
            QStringLiteral("Scorelens Is Still Open On These Workstations: %1\n"
                           "Close It There And Try Again.")
                .arg(others->join(QStringLiteral(", "))));
    return DbResult::ok();
}

} // namespace

DbResult restoreDump(const ServerSettings &settings, const QString &file, const QString &safetyCopy,
    const QString &asked, QStringList *cleaned)
{
    QStringList changed;
    // The dump is checked again as it is loaded, and only its rows are
    // taken from it: the tables stay as they stand.
    DumpContents dump;
    QString error;
    if (!checkContents(&settings, file, &error, nullptr, nullptr, &dump))
        return DbResult::failure(error);
    // Only the names of the dump's entries: no row goes into the list.
    QTemporaryFile loadOrder(
        QDir(QDir::tempPath()).filePath(QStringLiteral("scorelens-XXXXXX.list")));
    if (!loadOrder.open() || loadOrder.write(dump.loadOrder) != dump.loadOrder.size()
        || !loadOrder.flush())
        return DbResult::failure(
            QStringLiteral("Cannot write the file %1. %2")
                .arg(QDir::toNativeSeparators(loadOrder.fileName()), loadOrder.errorString()));
    const QString connection
        = QStringLiteral("restore-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!openServerDatabase(connection, settings, &error))
        return DbResult::failure(error);
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // The safety copy is written beside the one the last restore left, and
    // takes its place only once this restore is done: a restore refused on
    // the backup's rows keeps the earlier one. This connection holds the
    // lock of safety copies being written until the copy is in its place,
    // so a start finds the lock free only when the copy's writer is gone.
    const QString staged = safetyCopy.isEmpty()
        ? QString()
        : safetyCopy + QStringLiteral(".partial-") + QUuid::createUuid().toString(QUuid::Id128);
    DbResult result = restoreRights(db);
    if (result && !staged.isEmpty())
        result = runStatement(
            db, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kSafetyCopyLockKey));
    // One write transaction: a failure leaves the database as it was, and
    // a table another workstation holds makes it wait no longer than a
    // save would (the connection's lock timeout).
    if (result)
        result = inWriteTransaction(db, [&] {
            changed.clear();
            DbResult step = holdTheWorkstations(db);
            // No write can come between this look and the replacement.
            if (step)
                step = SchoolStillAsAsked(db, asked);
            // The school as it is now, none of its saves left out: every
            // write waits for this transaction.
            if (step && !staged.isEmpty())
                step = dumpDatabase(settings, staged);
            if (step)
                step = replaceTables(db, dump, loadOrder.fileName(), &changed);
            return step;
        });
    // The server ended the restore's session (an administrator, a restart):
    // it undid the restore whole.
    const PGconn *handle = serverHandle(db);
    if (!result && (!handle || PQstatus(handle) == CONNECTION_BAD))
        result = DbResult::failure(
            QStringLiteral("The connection to the database server was lost during the restore."));
    if (!staged.isEmpty() && result) {
        std::error_code code;
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(staged).toStdString()),
            std::filesystem::path(QFile::encodeName(safetyCopy).toStdString()), code);
        if (code)
            qWarning("the safety copy of the restore stays as %s: %s", qPrintable(staged),
                code.message().c_str());
    }
    if (!staged.isEmpty() && !result)
        QFile::remove(staged);
    db = QSqlDatabase();
    closeDatabase(connection);
    if (result && cleaned)
        *cleaned = changed;
    return result;
}

void removeLeftSafetyCopies(QSqlDatabase db)
{
    const QDir folder(ProgramFolder());
    const QStringList left = folder.entryList(
        { QStringLiteral("Scorelens.before-restore.dump.partial-*") }, QDir::Files | QDir::Hidden);
    if (left.isEmpty())
        return;
    // Free: no restore is writing its safety copy anywhere.
    QSqlQuery lock(db);
    if (!lock.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kSafetyCopyLockKey))
        || !lock.next() || !lock.value(0).toBool())
        return;
    lock.finish();
    static const QRegularExpression partial(QStringLiteral(
        "^Scorelens\\.before-restore\\.dump\\.partial-[0-9a-f]{32}(?:\\.partial-[0-9a-f]{32})?$"));
    for (const QString &name : left)
        if (partial.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    execStatement(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kSafetyCopyLockKey));
}

void removeLeftReferenceSchemas(QSqlDatabase db)
{
    // The LIKE only narrows what is read ('_' matches any character): each
    // name is held to the schemas' own pattern below. Nothing in it is
    // escaped, so it reads the same whatever the login's
    // standard_conforming_strings.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT nspname FROM pg_namespace WHERE nspname LIKE "
                                   "'scorelens_reference_%' AND pg_has_role(nspowner, 'USAGE')")))
        return;
    QStringList schemas;
    while (query.next())
        schemas << query.value(0).toString();
    query.finish();
    for (const QString &schema : std::as_const(schemas)) {
        const QString keys = referenceLockKeys(schema);
        if (!referenceSchemaName().match(schema).hasMatch() || keys.isEmpty())
            continue;
        // Free: the copy that made it is gone; taken, it stays this copy's
        // until the schema is dropped, so no two copies drop it at once.
        QSqlQuery lock(db);
        if (!lock.exec(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(keys)) || !lock.next()
            || !lock.value(0).toBool())
            continue;
        lock.finish();
        QString error;
        if (!execStatement(
                db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema), &error))
            qWarning("the schema %s a restore's check left was not dropped: %s", qPrintable(schema),
                qPrintable(error));
        execStatement(db, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(keys));
    }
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
        m_connection = serverHandle(db);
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
    // One table at a time: the server skips a table the login may not
    // compact with a warning and goes on, so the warnings of each statement
    // tell which tables were left as they were.
    ServerWarnings warnings(db);
    QStringList skipped;
    for (const QString &table : tables) {
        const qsizetype warned = warnings.texts().size();
        QSqlQuery vacuum(db);
        if (!vacuum.exec(QStringLiteral("VACUUM (FULL, ANALYZE) %1.%2")
                             .arg(QLatin1String(kServerSchema), table))) {
            const QSqlError failure = vacuum.lastError();
            if (isBusy(failure))
                return DbResult::failure(
                    QStringLiteral("The database is locked by another workstation. %1")
                        .arg(engineMessage(failure)));
            return DbResult::failure(engineMessage(failure));
        }
        if (warnings.texts().size() > warned)
            skipped << table;
    }
    if (skipped.isEmpty())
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
    if (skipped.size() == tables.size())
        return DbResult::failure(
            QStringLiteral("The database was not compacted: the server skipped the tables that "
                           "the login %1 may not compact. Compact it with the login that owns "
                           "the tables.\nThe server said:\n%2")
                .arg(user, said.join(QLatin1Char('\n'))));
    // Named as the schema writes them.
    QHash<QString, QString> written;
    static const QRegularExpression create(
        QStringLiteral("^CREATE TABLE (\\w+)"), QRegularExpression::MultilineOption);
    for (auto it = create.globalMatch(shippedServerSchema()); it.hasNext();) {
        const QString name = it.next().captured(1);
        written.insert(name.toLower(), name);
    }
    QStringList names;
    for (const QString &table : std::as_const(skipped))
        names << written.value(table, table);
    return DbResult::failure(
        QStringLiteral("The database was compacted except for %1 of its %2 tables, which the "
                       "login %3 may not compact: %4. Compact those with the login that owns "
                       "them.\nThe server said:\n%5")
            .arg(skipped.size())
            .arg(tables.size())
            .arg(user, names.join(QStringLiteral(", ")), said.join(QLatin1Char('\n'))));
}

} // namespace common::server
