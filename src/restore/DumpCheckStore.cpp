#include "restore/DumpCheckStore.h"

#include "common/Database.h"
#include "common/ServerTools.h"
#include "common/Sql.h"
#include "restore/RowsEncodingRules.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>

namespace restore::server {

namespace {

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

// The options of every script: with the statements that drop what a dump
// makes (--clean), ownership and rights left out as the restore leaves them,
// and the tablespaces too: the restore makes no table, and where a table
// lies (a tablespace an administrator moved it to, or the one the database
// names for tables made later) is no part of what a backup makes.
// pg_restore writing a script connects to nothing: its text is in the
// dump's own encoding, whatever the environment names.
QStringList scriptOptions()
{
    return { QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
        QStringLiteral("--no-privileges"), QStringLiteral("--no-tablespaces"),
        QStringLiteral("--file=-") };
}

// The encoding of the shipped schema's dump, as of a backup's.
const char kDumpEncoding[] = "UTF8";

// The settings pg_restore's script gives its session, with every value a
// backup of this program may give them. They are the moment's of the backup
// (standard_conforming_strings is the server's then, and with it off the
// script sets escape_string_warning off too), not this one's: the check's
// own dump is made at another moment, and its settings are not compared.
// Nothing of the script runs, and the rows are loaded by COPY's text
// format, which standard_conforming_strings does not change; the
// statements compared read the same in both states while the shipped
// schema writes no backslash in a literal. The client encoding, that of
// the rows, is knownSetting's.
const QHash<QString, QSet<QString>> &dumpSettings()
{
    static const QHash<QString, QSet<QString>> settings {
        { QStringLiteral("statement_timeout"), { QStringLiteral("0") } },
        { QStringLiteral("lock_timeout"), { QStringLiteral("0") } },
        { QStringLiteral("idle_in_transaction_session_timeout"), { QStringLiteral("0") } },
        { QStringLiteral("transaction_timeout"), { QStringLiteral("0") } },
        { QStringLiteral("standard_conforming_strings"),
            { QStringLiteral("on"), QStringLiteral("off") } },
        { QStringLiteral("escape_string_warning"), { QStringLiteral("off") } },
        { QStringLiteral("check_function_bodies"), { QStringLiteral("false") } },
        { QStringLiteral("xmloption"), { QStringLiteral("content") } },
        { QStringLiteral("client_min_messages"), { QStringLiteral("warning") } },
        { QStringLiteral("row_security"), { QStringLiteral("off") } },
        { QStringLiteral("default_table_access_method"), { QStringLiteral("heap") } },
    };
    return settings;
}

bool isSetting(const QString &statement)
{
    return statement.startsWith(QLatin1String("SET "));
}

// Whether a SET statement of a dump's script is one a backup of this
// program holds; on refusal `reason` says why. The client encoding is the
// one its rows are written in: this build writes UTF8, an earlier build
// whichever the workstation's environment named, and the restore loads
// and reads the rows from any it knows.
bool knownSetting(const QString &statement, QString *reason)
{
    static const QRegularExpression setting(QStringLiteral("^SET (\\w+) = (.+);$"));
    const QRegularExpressionMatch match = setting.match(statement);
    // pg_restore writes the encoding the dump names (a valid one).
    if (match.hasMatch() && match.captured(1) == QLatin1String("client_encoding")) {
        if (rowsEncoding(encodingSet(statement)))
            return true;
        return common::fail(reason,
            QStringLiteral("The dump's rows are written in the encoding %1, in which this "
                           "program reads no backup's rows.")
                .arg(match.captured(2).remove(QLatin1Char('\''))));
    }
    const auto values = match.hasMatch() ? dumpSettings().constFind(match.captured(1))
                                         : dumpSettings().constEnd();
    if (values == dumpSettings().constEnd() || !values->contains(match.captured(2)))
        return common::fail(reason,
            QStringLiteral("The dump makes something this program does not make: %1")
                .arg(statementKind(statement)));
    return true;
}

// What the shipped schema's dump runs on this server, from a schema of its
// own made for the purpose in the database and dropped again. Made once a
// run for each server: the text depends on the server's version.
bool shippedScript(const common::ServerSettings &settings, DumpScript *shipped, QString *error)
{
    static QHash<QString, DumpScript> made;
    const QString key = settings.describe();
    const auto known = made.constFind(key);
    if (known != made.constEnd()) {
        *shipped = known.value();
        return true;
    }
    const QString schemaText = common::shippedServerSchema();
    if (schemaText.isEmpty()) {
        *error = QStringLiteral("No server schema is shipped.");
        return false;
    }
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString connection = QStringLiteral("restore-reference-") + id;
    // A name of this run's own; the server keeps unquoted names in lower case.
    const QString schema = QLatin1String(kReferenceSchemaPrefix) + id.toLower();
    if (!common::openServerDatabase(connection, settings, error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // Held until the connection closes, after the schema is dropped.
    bool ok = common::execStatement(db,
        common::advisoryLockStatement(common::AdvisoryLock::UntilLetGo, referenceLockKeys(schema)),
        error);
    if (ok && !common::execStatement(db, QStringLiteral("CREATE SCHEMA %1").arg(schema), error)) {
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
        ok = common::execStatement(db, QStringLiteral("SET search_path TO %1").arg(schema), error)
            // Where the database keeps its own tables: a default tablespace
            // set for tables made later needs a right the check has no use of.
            && common::execStatement(db, QStringLiteral("SET default_tablespace = ''"), error);
        if (ok) {
            const common::DbResult applied = common::inWriteTransaction(db, [&]() {
                QString failure;
                return common::applySchema(db, schemaText, &failure)
                    ? common::DbResult::ok()
                    : common::DbResult::failure(failure);
            });
            ok = bool(applied);
            if (!ok)
                *error = applied.error();
        }
        if (ok) {
            const common::DbResult dumped = common::server::streamClient(QStringLiteral("pg_dump"),
                scriptOptions()
                    + QStringList { QStringLiteral("--encoding=") + QLatin1String(kDumpEncoding),
                        QStringLiteral("--schema=") + schema }
                    + common::server::connectionOptions(settings)
                    + QStringList { common::server::databaseOption(settings) },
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
        if (!common::execStatement(
                db, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema), &dropError))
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
    common::closeDatabase(connection);
    return ok;
}

} // namespace

bool checkContents(const common::ServerSettings *server, const QString &file, QString *reason,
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
        return common::fail(reason, text);
    };
    const QFileInfo info(file);
    if (!info.isFile())
        return common::fail(reason, QStringLiteral("The file does not exist."));
    {
        // pg_dump's custom format begins with its mark; any other file is
        // no dump at all, where a dump that pg_restore cannot read through
        // is damaged or cut short.
        QFile dump(info.absoluteFilePath());
        if (!dump.open(QIODevice::ReadOnly)) {
            if (unreadable)
                *unreadable = true;
            return common::fail(reason, dump.errorString());
        }
        if (dump.read(5) != QByteArrayLiteral("PGDMP"))
            return common::fail(
                reason, QStringLiteral("The file is not a dump in pg_dump's custom format."));
    }
    for (const char *client : { "pg_restore", "pg_dump" })
        if (common::server::clientProgram(QLatin1String(client)).isEmpty())
            return uncheckable(common::server::missingProgram(QLatin1String(client)));
    QByteArray listing;
    const common::DbResult listed = common::server::runClient(QStringLiteral("pg_restore"),
        { QStringLiteral("--list"), info.absoluteFilePath() }, &listing);
    if (!listed) {
        if (unreadable)
            *unreadable = true;
        return common::fail(reason, listed.error());
    }

    const QStringList shippedTables = common::shippedServerNames(QStringLiteral("TABLE"));
    const QStringList shippedViews = common::shippedServerNames(QStringLiteral("VIEW"));
    if (shippedTables.isEmpty())
        return common::fail(reason, QStringLiteral("No server schema is shipped."));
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
            return common::fail(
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
            return common::fail(reason,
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
            return common::fail(reason,
                QStringLiteral("The dump holds a view this program does not make: %1").arg(name));
        }
    }
    for (const QString &table : shippedTables)
        if (!tables.contains(table))
            return common::fail(reason, QStringLiteral("The dump has no table %1.").arg(table));
    // The tables of one schema only: the restore puts them in place of the
    // database's own.
    if (schemas.size() != 1)
        return common::fail(
            reason, QStringLiteral("The dump's tables are in more than one schema."));

    // Every statement the dump holds must be one the program's own dump
    // holds: the tables with their columns, types, defaults and checks, the
    // keys, the indexes and the view's text (a check or a changed type
    // refuses saves the screens make; a view's text runs whenever the view
    // is read), but also the statements that drop them, the settings and
    // the COPY statement of every table's rows, each of which pg_restore
    // would run as it stands. Every row is read with them, so a dump cut
    // short or damaged is found now and not halfway through the restore.
    QString error;
    common::ServerSettings settings;
    if (server)
        settings = *server;
    else if (!common::server::folderSettings(&settings, &error))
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

bool readDump(const QString &file, const QStringList &options, const QSet<QString> &schemas,
    RowSink *sink, DumpScript *found, QString *problem, bool *unreadable)
{
    *unreadable = false;
    ScriptReader reader(schemas, {}, sink);
    const common::DbResult scripted = common::server::streamClient(QStringLiteral("pg_restore"),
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

bool sameStatements(const DumpScript &found, const DumpScript &expected, QString *reason)
{
    // pg_restore names the rows' encoding once, before every row: a second
    // line would read the rows after it in another encoding (the same one
    // named again is no backup's either).
    int encodings = 0;
    for (const QString &statement : std::as_const(found.statements)) {
        if (statement.startsWith(QLatin1String("SET client_encoding")) && ++encodings > 1)
            return common::fail(reason,
                QStringLiteral("The dump makes something this program does not make: %1")
                    .arg(statementKind(statement)));
        if (isSetting(statement)) {
            if (!knownSetting(statement, reason))
                return false;
        } else if (!expected.statements.contains(statement)) {
            return common::fail(reason,
                QStringLiteral("The dump makes something this program does not make: %1")
                    .arg(statementKind(statement)));
        }
    }
    for (const QString &statement : std::as_const(expected.statements))
        if (!isSetting(statement) && !found.statements.contains(statement))
            return common::fail(reason,
                QStringLiteral("The dump lacks what this program makes: %1")
                    .arg(statement.left(300)));
    return true;
}

namespace {

// The check isRestorableDump describes, on the server `server` names (or
// else the program folder's settings). The rows are read and let go.
bool checkDump(const common::ServerSettings *server, const QString &file, QString *reason,
    bool *unreadable, bool *cannotCheck)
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
        return common::fail(reason, problem);
    }
    return sameStatements(found, contents.expected, reason);
}

} // namespace

bool isRestorableDump(const QString &file, QString *reason, bool *unreadable, bool *cannotCheck)
{
    return checkDump(nullptr, file, reason, unreadable, cannotCheck);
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
    const common::DbResult read
        = common::readRows(query, [&] { schemas << query.value(0).toString(); });
    query.finish();
    // A list cut short is left for the next start, which reads it whole.
    if (!read) {
        qWarning("the schemas a restore's check left were not read: %s", qPrintable(read.error()));
        return;
    }
    for (const QString &schema : std::as_const(schemas)) {
        const QString keys = referenceLockKeys(schema);
        if (!referenceSchemaName().match(schema).hasMatch() || keys.isEmpty())
            continue;
        // Free: the copy that made it is gone; taken, it stays this copy's
        // until the schema is dropped, so no two copies drop it at once.
        QSqlQuery lock(db);
        if (!lock.exec(common::advisoryLockStatement(common::AdvisoryLock::IfFree, keys))
            || !lock.next() || !lock.value(0).toBool())
            continue;
        lock.finish();
        QString error;
        if (!common::execStatement(
                db, QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema), &error))
            qWarning("the schema %s a restore's check left was not dropped: %s", qPrintable(schema),
                qPrintable(error));
        common::execStatement(db, common::advisoryLockStatement(common::AdvisoryLock::LetGo, keys));
    }
}

} // namespace restore::server
