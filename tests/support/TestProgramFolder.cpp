/*
 * Builds a fresh program folder for each test from templates made once per process: SQLite files
 * copied from a shared temporary folder, or on the server a database cloned from a per-process
 * template through an admin connection to the maintenance database. The constructor clears the
 * program's global state, scripts the message boxes and opens the connections; the destructor
 * hands all of it back and drops the folder's database. The other helpers run statements on the
 * main connection through run() and write SQL that reads the same on either engine.
 */
#include "support/TestProgramFolder.h"

#include "common/Database.h"
#include "common/Passwords.h"
#include "common/ProgramFolder.h"
#include "common/ServerSettings.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/FileDialogs.h"
#include "platform/FileOpener.h"
#include "restore/ServerDumpStore.h"
#include "screenkit/ChildForms.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cstdlib>

namespace {

// The shipped files are made once per test process and copied for each test.
QString templateFolder(QString *error)
{
    // Static, so the shipped files are built once per process; `made` is set before building, so a
    // failure is never retried and `failure` reports it to every later caller.
    static QTemporaryDir dir;
    static bool made = false;
    static QString failure;
    if (!made) {
        made = true;
        const char *files[] = { common::kMainDatabaseFile, common::kTempDatabaseFile,
            common::kBackupDatabaseFile, common::kHelpDatabaseFile };
        for (const char *file : files) {
            QString e;
            // Each failing file adds a line "name: message", so every file that failed is listed.
            if (!common::createShippedDatabase(dir.filePath(QString::fromLatin1(file)), &e))
                failure += QString::fromLatin1(file) + QStringLiteral(": ") + e + QLatin1Char('\n');
        }
    }
    if (error)
        *error = failure;
    return dir.path();
}

const char kAdminConnection[] = "test-server-admin";

QString runAdmin(const QString &sql)
{
    const QString name = QString::fromLatin1(kAdminConnection);
    // Opened once and kept under its fixed name; it goes to the "postgres" maintenance database,
    // holding no session on the test databases it copies or drops.
    if (!QSqlDatabase::contains(name)) {
        QString error;
        const common::ServerSettings maintenance
            = common::serverFromEnvironment(QStringLiteral("postgres"));
        if (!common::openServerDatabase(name, maintenance, &error, false))
            return error;
    }
    QSqlQuery query(QSqlDatabase::database(name, false));
    if (!query.exec(sql))
        return query.lastError().text() + QStringLiteral(" in: ") + sql;
    return QString();
}

// One database with the shipped schema per test process, copied for each
// test as the SQLite files are.
QString serverTemplate(QString *error)
{
    static QString name;
    static QString failure;
    if (name.isEmpty()) {
        // Named by process id, e.g. pid 4711 gives sl_template_4711, so parallel test processes do
        // not collide; the DROP clears one left by an earlier process with that id.
        name = QStringLiteral("sl_template_%1").arg(QCoreApplication::applicationPid());
        failure = runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        // Cloned from template0 with C collation; createServerDatabase then builds the shipped
        // schema once, and each folder's database is copied from this one.
        if (failure.isEmpty())
            failure = runAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING "
                                              "'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                                   .arg(name));
        // The drop at exit below is registered even after a failure, so a half-made template is
        // removed too.
        if (failure.isEmpty()) {
            QString e;
            if (!common::createServerDatabase(common::serverFromEnvironment(name), &e))
                failure = e;
        }
        // Dropped when the test process ends; the throwaway cluster goes too.
        std::atexit(
            [] { runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name)); });
    }
    if (error)
        *error = failure;
    return name;
}

void bindAll(QSqlQuery &query, const QVariantMap &values)
{
    // Each key gets ':' before it: {"code", 7} fills :code.
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        query.bindValue(QLatin1Char(':') + it.key(), it.value());
}

// The server prepares only queries and row writes: a statement with no
// values (a trigger, a setting) is sent as it stands.
bool run(QSqlQuery &query, const QString &sql, const QVariantMap &values)
{
    if (values.isEmpty())
        return query.exec(sql);
    query.prepare(sql);
    bindAll(query, values);
    return query.exec();
}

} // namespace

TestProgramFolder::TestProgramFolder(bool openConnections)
{
    // The previous test's screens, connections and globals are cleared first, so nothing still
    // open holds the old files or database.
    screenkit::UnloadAllForms();
    common::CloseDatabases();
    common::ResetRuntimeState();
    // Message boxes go to `messages`; a request to open a file with another program reports
    // success.
    platform::setMessageService(&messages);
    platform::setFileOpener([](const QString &) { return true; });

    QString error;
    const QString source = templateFolder(&error);
    if (!error.isEmpty()) {
        m_error = error;
        return;
    }
    // On the server the main database file is skipped: that data lives in the folder's own server
    // database.
    for (const QString &file : QDir(source).entryList(QDir::Files)) {
        if (onServer() && file == QLatin1String(common::kMainDatabaseFile))
            continue;
        if (!QFile::copy(QDir(source).filePath(file), m_dir.filePath(file))) {
            m_error = QStringLiteral("cannot copy %1").arg(file);
            return;
        }
        // Each copy is made readable and writable by its owner, whatever permissions it came with.
        QFile::setPermissions(m_dir.filePath(file), QFile::ReadOwner | QFile::WriteOwner);
    }
    if (onServer()) {
        // Counts this process's folders so each database name is new: pid 4711's third folder gets
        // sl_4711_3.
        static int folders = 0;
        const QString model = serverTemplate(&error);
        if (!error.isEmpty()) {
            m_error = error;
            return;
        }
        const QString database
            = QStringLiteral("sl_%1_%2").arg(QCoreApplication::applicationPid()).arg(++folders);
        error = runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        // The copy from the template carries its schema, so the schema is built once per process,
        // not per folder.
        if (error.isEmpty())
            error = runAdmin(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(database, model));
        if (!error.isEmpty()) {
            m_error = error;
            return;
        }
        m_serverDatabase = database;
        // The folder's settings file names the new database, which openOtherConnection reads back.
        common::writeServerSettings(m_dir.path(), common::serverFromEnvironment(database));
    }
    common::SetProgramFolder(m_dir.path());
    common::gstrTempFolder = m_dir.filePath(QStringLiteral("Temp"));
    QDir().mkpath(common::gstrTempFolder);
    // A failure to open leaves its message in m_error, so isReady() reports false.
    if (openConnections && !common::OpenDatabase(&error))
        m_error = error;
}

TestProgramFolder::~TestProgramFolder()
{
    // Deferred deletions are delivered right after unloading, so the screens' widgets are gone
    // before the connections close.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    common::CloseDatabases();
    common::ResetRuntimeState();
    screenkit::SetMainWindowHost(nullptr);
    common::SetProgramFolder(QString());
    platform::setMessageService(nullptr);
    platform::setFileOpener({});
    platform::setFileDialogs(nullptr);
    // WITH (FORCE) ends sessions still connected, such as a test's other connection, instead of
    // the drop being refused.
    if (!m_serverDatabase.isEmpty())
        runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverDatabase));
}

bool TestProgramFolder::onServer()
{
    return qEnvironmentVariable("SCORELENS_TEST_ENGINE") == QLatin1String("postgres");
}

QString TestProgramFolder::openOtherConnection(const QString &connectionName) const
{
    QString error;
    if (onServer()) {
        common::ServerSettings server;
        // Reads the server and database the constructor wrote; if that fails nothing is opened.
        common::readServerSettings(m_dir.path(), &server, &error);
        if (error.isEmpty())
            common::openServerDatabase(connectionName, server, &error);
        return error;
    }
    common::openDatabaseFile(connectionName, m_dir.filePath(common::kMainDatabaseFile), &error);
    return error;
}

QString TestProgramFolder::path(const QString &name) const
{
    return name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
}

QString TestProgramFolder::exec(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery query(common::gobjConnection());
    const bool ok = run(query, sql, values);
    if (!ok)
        return query.lastError().text() + QStringLiteral(" in: ") + sql;
    return QString();
}

QVariant TestProgramFolder::scalar(const QString &sql, const QVariantMap &values) const
{
    QSqlQuery query(common::gobjConnection());
    const bool ok = run(query, sql, values);
    // A failed statement and one with no rows both give an invalid QVariant.
    if (!ok || !query.next())
        return QVariant();
    return query.value(0);
}

QString TestProgramFolder::addTrigger(const QString &name, const QString &timing,
    const QString &table, const QString &statements, const QString &condition) const
{
    // A TEMP trigger belongs to this connection and main.<table> names the shared table; the body
    // gains a closing ';', so "DELETE FROM t" becomes "DELETE FROM t;".
    if (!onServer()) {
        QString body = statements.trimmed();
        if (!body.endsWith(QLatin1Char(';')))
            body += QLatin1Char(';');
        return exec(
            QStringLiteral("CREATE TEMP TRIGGER %1 %2 ON main.%3 %4 BEGIN %5 END")
                .arg(name, timing, table,
                    condition.isEmpty() ? QString() : QStringLiteral("WHEN ") + condition, body));
    }
    // PL/pgSQL runs a SELECT only for its rows: a statement run for its
    // effect is a PERFORM.
    QStringList body;
    // Split on ';'; a piece starting with SELECT in any case has those 7 characters replaced, so
    // "select f()" becomes "PERFORM f();".
    for (QString statement : statements.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        statement = statement.trimmed();
        if (statement.isEmpty())
            continue;
        if (statement.startsWith(QLatin1String("SELECT "), Qt::CaseInsensitive))
            statement = QStringLiteral("PERFORM ") + statement.mid(7);
        body << statement + QLatin1Char(';');
    }
    // The "_run" suffix is what dropTrigger uses to drop the function too.
    const QString function = name + QStringLiteral("_run");
    // Dollar quoting with $run$ means quotes in the statements need no escaping; an empty
    // condition becomes true. DELETE returns OLD because NEW is null there, and a BEFORE trigger
    // returning null would skip the row.
    QString problem = exec(
        QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $run$ "
                       "BEGIN IF %2 THEN %3 END IF; "
                       "IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $run$")
            .arg(function, condition.isEmpty() ? QStringLiteral("true") : condition,
                body.join(QLatin1Char(' '))));
    if (problem.isEmpty())
        problem
            = exec(QStringLiteral("CREATE TRIGGER %1 %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %4()")
                       .arg(name, timing, table, function));
    return problem;
}

QString TestProgramFolder::dropTrigger(const QString &name, const QString &table) const
{
    if (!onServer())
        return exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(name));
    QString problem = exec(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, table));
    if (problem.isEmpty())
        problem = exec(QStringLiteral("DROP FUNCTION IF EXISTS %1_run()").arg(name));
    return problem;
}

QString TestProgramFolder::raise(const QString &message, bool refusal)
{
    QString quoted = message;
    // Single quotes are doubled, so it's becomes 'it''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    // The SQLite form is a SELECT that a trigger body runs as is; the server form is not a SELECT,
    // so addTrigger leaves it unchanged.
    if (!onServer())
        return QStringLiteral("SELECT RAISE(ABORT, '%1')").arg(quoted); // a refusal either way
    // Class 23 is how the server words a refused key.
    return QStringLiteral("RAISE EXCEPTION '%1' USING ERRCODE = '%2'")
        .arg(quoted, refusal ? QStringLiteral("23000") : QStringLiteral("XX000"));
}

QString TestProgramFolder::serverAdmin(const QString &sql)
{
    return runAdmin(sql);
}

QString TestProgramFolder::joined(const QString &expression, const QString &orderBy)
{
    // group_concat uses ',' by default; string_agg needs text, hence the cast, and an order gives
    // string_agg(CAST(x AS TEXT), ',' ORDER BY x).
    if (!onServer())
        return QStringLiteral("group_concat(%1)").arg(expression);
    return QStringLiteral("string_agg(CAST(%1 AS TEXT), ','%2)")
        .arg(expression, orderBy.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy);
}

QString TestProgramFolder::addSchoolAndYear() const
{
    // Stops at the first failing insert; rows already inserted stay.
    for (const char *sql :
        { "INSERT INTO StateMaster VALUES (1, 'Kerala', 0)",
            "INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0)",
            "INSERT INTO SchoolMaster VALUES ('Velmora High', 'Main Road', NULL, 1, '682001', "
            "'Jun', 0)",
            "INSERT INTO AcademicYearSetup VALUES (1, 2026, 2027, '2026-06-01', '2027-03-31', 'Y', "
            "'N', 0)",
            "INSERT INTO ApplicationDate VALUES ('2026-06-01', 0)" }) {
        const QString failure = exec(QString::fromLatin1(sql));
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

QString TestProgramFolder::addLogin(int userCode, const QString &userName, const QString &loginId,
    const QList<QPair<QString, QString>> &rights, bool blocked, const QString &password)
{
    QString problem = exec(QStringLiteral("INSERT INTO UserMaster (UserCode, UserName) "
                                          "VALUES (:code, :name)"),
        { { QStringLiteral("code"), userCode }, { QStringLiteral("name"), userName } });
    if (!problem.isEmpty())
        return problem;
    // Without a password the stored value is "-", not a hash.
    problem = exec(QStringLiteral("INSERT INTO UserPrivilegeMaster (UserCode, LoginId, Password, "
                                  "Block, Days) VALUES (:code, :login, :password, :block, 0)"),
        { { QStringLiteral("code"), userCode }, { QStringLiteral("login"), loginId },
            { QStringLiteral("password"),
                password.isEmpty() ? QStringLiteral("-") : common::HashLoginPassword(password) },
            { QStringLiteral("block"), blocked ? QStringLiteral("Y") : QStringLiteral("N") } });
    if (!problem.isEmpty())
        return problem;
    // One row per letter: {"frmA", "DNE"} inserts three rows, with ButtonName D, N and E.
    for (const auto &right : rights) {
        for (QChar letter : right.second) {
            problem = exec(QStringLiteral("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, "
                                          "UserCode) VALUES (:form, :letter, :code)"),
                { { QStringLiteral("form"), right.first },
                    { QStringLiteral("letter"), QString(letter) },
                    { QStringLiteral("code"), userCode } });
            if (!problem.isEmpty())
                return problem;
        }
    }
    // The run-time user changes only after every row was written.
    setLoggedInUser(userCode, userName);
    return QString();
}

void TestProgramFolder::setLoggedInUser(int userCode, const QString &userName)
{
    common::gintUserCode = common::gintPrivilegeUserCode = userCode;
    common::gstrUserName = userName;
}

QString TestProgramFolder::addOtherWorkstation(
    const QString &workstation, const QString &screen, qint64 processId) const
{
    // Both maps share ws and pid; each statement gets only the names it uses: the beat for the
    // presence row, the screen for the registration.
    const QVariantMap copy { { QStringLiteral("ws"), workstation },
        { QStringLiteral("pid"), processId } };
    QVariantMap presence = copy;
    presence.insert(QStringLiteral("beat"), common::BeatText(QDateTime::currentDateTimeUtc()));
    // BoardCode is one past the largest present, or 1 on an empty table through COALESCE; LastBeat
    // is the current UTC time.
    QString problem
        = exec(QStringLiteral("INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, "
                              "Workstation, ProcessId, LoginId, LastBeat) SELECT "
                              "COALESCE(MAX(BoardCode), 0) + 1, 1, 'A', :ws, :pid, 'other', :beat "
                              "FROM ExamBoardMaster"),
            presence);
    // The registration is written only after the presence row, and only when a screen is named.
    if (problem.isEmpty() && !screen.isEmpty()) {
        QVariantMap held = copy;
        held.insert(QStringLiteral("screen"), screen);
        problem = exec(QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
                                      "VALUES (:screen, :ws, :pid)"),
            held);
    }
    return problem;
}

QString TestProgramFolder::execUnchecked(const QString &sql, const QVariantMap &values) const
{
    QString problem = setForeignKeys(false);
    if (!problem.isEmpty())
        return problem;
    problem = exec(sql, values);
    // The keys go back on even when the statement failed; its failure is returned ahead of any
    // failure to restore them.
    const QString restored = setForeignKeys(true);
    return problem.isEmpty() ? restored : problem;
}

int TestProgramFolder::sharedObjects(const QString &connectionName, const QString &name)
{
    QSqlQuery query(QSqlDatabase::database(connectionName, false));
    // The server's catalog also lists every session's temporary tables;
    // unquoted names are kept in lower case there.
    query.prepare(onServer()
            ? QStringLiteral("SELECT count(*) FROM pg_class WHERE relkind IN "
                             "('r', 'v') AND relpersistence <> 't' AND "
                             "relname = lower(:name)")
            : QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = :name"));
    // On the server relkind 'r' and 'v' are tables and views, and relpersistence 't' marks
    // temporary ones; sqlite_master lists the main schema only, counting any entry of that name.
    query.bindValue(QStringLiteral(":name"), name);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

QString TestProgramFolder::joinedRows(
    const QString &sql, const QVariantMap &values, const QString &separator) const
{
    QSqlQuery query(common::gobjConnection());
    const bool ok = run(query, sql, values);
    // A failure shows in angle brackets within the very text the test compares.
    if (!ok)
        return QStringLiteral("<") + query.lastError().text() + QLatin1Char('>');
    QStringList rows;
    // NULLs are left out, as the aggregates leave them out.
    while (query.next())
        if (!query.isNull(0))
            rows << query.value(0).toString();
    // Rows "a", NULL, "b" give "a;b".
    return rows.join(separator);
}

QString TestProgramFolder::realText(const QString &column)
{
    if (!onServer())
        return column;
    // A whole value gains ".0": 35.00 gives "35.0"; otherwise trailing zeros are trimmed: 12.50
    // gives "12.5".
    return QStringLiteral("CASE WHEN %1 = CAST(%1 AS INTEGER) THEN CAST(CAST(%1 AS INTEGER) AS "
                          "TEXT) || '.0' ELSE rtrim(CAST(%1 AS TEXT), '0') END")
        .arg(column);
}

QString TestProgramFolder::setForeignKeys(bool on) const
{
    if (!onServer())
        return exec(on ? QStringLiteral("PRAGMA foreign_keys = ON")
                       : QStringLiteral("PRAGMA foreign_keys = OFF"));
    // In the replica role the server fires no ordinary triggers, foreign-key checks among them, so
    // addTrigger's triggers are silent too until origin is set again.
    return exec(on ? QStringLiteral("SET session_replication_role = origin")
                   : QStringLiteral("SET session_replication_role = replica"));
}

QString TestProgramFolder::setServerSetting(const QString &name, const QString &value) const
{
    if (!onServer())
        return QString();
    // ALTER DATABASE ... SET reaches only sessions started afterwards, hence the close and reopen,
    // with configureConnection reapplying the connection's own setup.
    QString problem = runAdmin(
        QStringLiteral("ALTER DATABASE %1 SET %2 = '%3'").arg(m_serverDatabase, name, value));
    if (!problem.isEmpty())
        return problem;
    QSqlDatabase main = common::gobjConnection();
    main.close();
    if (!main.open() || !common::configureConnection(main, &problem))
        return problem.isEmpty() ? main.lastError().text() : problem;
    QSqlQuery shown(main);
    if (!shown.exec(QStringLiteral("SHOW %1").arg(name)) || !shown.next())
        return shown.lastError().text();
    return QString();
}

QString TestProgramFolder::dumpChangedCopy(const QString &file, const QStringList &statements) const
{
    // Any copy left from an earlier run is dropped first.
    const QString copy = m_serverDatabase + QStringLiteral("_copy");
    QString problem = runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copy));
    {
        QSqlDatabase main = common::gobjConnection();
        // wasOpen keeps a closed connection closed afterwards; an open one is reopened and
        // configured once the copy is made.
        const bool wasOpen = main.isOpen();
        main.close();
        if (problem.isEmpty())
            problem = runAdmin(
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy, m_serverDatabase));
        // A reopen failure is kept only when nothing failed before, so the first failure is the
        // one returned.
        if (wasOpen && (!main.open() || !common::configureConnection(main, &problem))
            && problem.isEmpty())
            problem = main.lastError().text();
    }
    if (!problem.isEmpty())
        return problem;
    const QString connection = QStringLiteral("test-server-copy");
    // The statements run on a connection to the copy, stopping at the first failure.
    if (common::openServerDatabase(connection, common::serverFromEnvironment(copy), &problem)) {
        QSqlQuery query(QSqlDatabase::database(connection, false));
        for (const QString &sql : statements)
            if (problem.isEmpty() && !query.exec(sql))
                problem = query.lastError().text() + QStringLiteral(" in: ") + sql;
    }
    // Closed in every case, before the dump reads the copy.
    common::closeDatabase(connection);
    if (problem.isEmpty()) {
        const common::DbResult dumped
            = restore::server::dumpDatabase(common::serverFromEnvironment(copy), file);
        if (!dumped)
            problem = dumped.error();
    }
    // The copy is dropped whatever happened; the dump's file is kept.
    runAdmin(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(copy));
    return problem;
}
