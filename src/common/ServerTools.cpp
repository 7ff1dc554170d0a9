#include "common/ServerTools.h"

#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/Sql.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <libpq-fe.h>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#endif

namespace common::server {

namespace {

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

} // namespace

QString missingProgram(const QString &name)
{
    return QStringLiteral("The PostgreSQL client program %1 was not found on this workstation. "
                          "Backup and restore of a database on a PostgreSQL server need the "
                          "PostgreSQL client programs (pg_dump and pg_restore, of the server's "
                          "version) installed and on the PATH.")
        .arg(name);
}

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

QString databaseOption(const ServerSettings &settings)
{
    QString name = settings.database;
    name.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    name.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QStringLiteral("--dbname=dbname='%1' %2").arg(name, serverConnectionParameters());
}

DbResult runClient(const QString &name, const QStringList &arguments, QByteArray *output)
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
    QStringList names;
    for (const QString &table : std::as_const(skipped))
        names << writtenName(table);
    return DbResult::failure(
        QStringLiteral("The database was compacted except for %1 of its %2 tables, which the "
                       "login %3 may not compact: %4. Compact those with the login that owns "
                       "them.\nThe server said:\n%5")
            .arg(skipped.size())
            .arg(tables.size())
            .arg(user, names.join(QStringLiteral(", ")), said.join(QLatin1Char('\n'))));
}

} // namespace common::server
