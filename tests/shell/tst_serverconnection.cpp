#include "ShellFixture.h"

#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/ServerSettings.h"
#include "restore/DumpCheckStore.h"
#include "restore/ServerDumpStore.h"
#include "shell/Compaction.h"
#include "shell/FormCatalogue.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <linux/filter.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// A workstation whose connection the server ends (a server restart, an
// administrator's command), whose server stops in the middle of a backup or
// restore, or whose network falls silent: it says once that the connection
// was lost and the run ends, as when its database file is replaced, and
// what was being saved is not half there. Needs the test server.
class tst_serverconnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void connectionEnded_toldOnce_runEnds_nothingSaved_data();
    void connectionEnded_toldOnce_runEnds_nothingSaved();
    void connectionEnded_whileIdle_heartbeatTellsOnce();
    void silentNetwork_toldOnceWithinTheLimit_data();
    void silentNetwork_toldOnceWithinTheLimit();
    void silentNetwork_longStatementNotCut();
    void serverStopped_duringBackupOrRestore_toldOnce_data();
    void serverStopped_duringBackupOrRestore_toldOnce();
    void silentNetwork_duringCompaction_toldOnce();

private:
    // Puts the main connection through a relay on this machine (the
    // settings file names it), before the login.
    void connectThroughRelay();
    // A statement run on a connection of the test's own, straight to the
    // server: the first column of its first row.
    QVariant directly(const QString &sql);

    // The main connection's session on the server, ended from another
    // connection; returns once it is gone.
    void endMainSession();
    int savedStates(const QString &name);

    std::unique_ptr<class Relay> m_relay;
    std::unique_ptr<ShellEnvironment> m_env;
    shell::mdiScorelens *m_main = nullptr;
    QString m_database;
    // How many messages had been shown when the run was ended.
    int m_shownAtEnd = -1;
};

namespace {

const char kLost[] = "The connection to the database server was lost; Scorelens will close.";
const char kOther[] = "second-workstation";
const char kDirect[] = "test-direct";

} // namespace

// A TCP relay on 127.0.0.1 between the program and the test server, in a
// thread of its own. The test can make it fall silent, as a network that
// drops everything: nothing is forwarded, and what the program sends is
// never acknowledged (a socket filter throws it away before the relay's
// system sees it), yet nothing is closed. Or it stops as a server stops:
// every connection closed, and new ones refused.
class Relay
{
public:
    Relay(const QString &host, int port)
    {
#ifdef Q_OS_LINUX
        addrinfo hints {};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *found = nullptr;
        if (::getaddrinfo(host.isEmpty() ? "localhost" : qPrintable(host),
                qPrintable(QString::number(port)), &hints, &found)
            != 0)
            return;
        for (addrinfo *at = found; at; at = at->ai_next)
            m_targets.emplace_back(at->ai_family,
                QByteArray(reinterpret_cast<const char *>(at->ai_addr), int(at->ai_addrlen)));
        ::freeaddrinfo(found);
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof local;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
            || ::listen(m_listener, 16) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&local), &size) != 0)
            return;
        m_port = ntohs(local.sin_port);
        if (::pipe(m_wake) != 0)
            return;
        m_thread = std::thread([this] { run(); });
#else
        Q_UNUSED(host)
        Q_UNUSED(port)
#endif
    }

    ~Relay()
    {
#ifdef Q_OS_LINUX
        m_quit = true;
        wake();
        if (m_thread.joinable())
            m_thread.join();
        for (const Pair &pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
        for (int fd : { m_listener, m_wake[0], m_wake[1] })
            if (fd >= 0)
                ::close(fd);
#endif
    }

    int port() const
    {
        return m_port;
    }

    // Silent from now on, or once it has forwarded the next bytes the
    // program sends (so that the program waits for an answer that never
    // comes). After `seconds` it gives up and closes every connection, so
    // that a program that would wait for ever ends the test.
    void fallSilent(bool afterNextRequest, int seconds)
    {
        m_giveUpAfter = seconds;
        (afterNextRequest ? m_silentAfterRequest : m_silentNow) = true;
        wake();
    }

    // Stops, as a server stops, when the `count`-th connection from now is
    // made (that one too is closed at once).
    void stopAtConnection(int count)
    {
        m_stopAt = m_accepted + count;
        wake();
    }

private:
    struct Pair
    {
        int client;
        int server;
    };

    void wake()
    {
#ifdef Q_OS_LINUX
        if (m_wake[1] >= 0) [[maybe_unused]]
            const auto written = ::write(m_wake[1], "x", 1);
#endif
    }

#ifdef Q_OS_LINUX
    // Whatever reaches the socket from the program is thrown away unseen:
    // no acknowledgement, no answer to the program's probes.
    static void dropEverything(int fd)
    {
        sock_filter drop[] = { { BPF_RET | BPF_K, 0, 0, 0 } };
        sock_fprog program { 1, drop };
        ::setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &program, sizeof program);
    }

    void closeAll()
    {
        for (const Pair &pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
        m_pairs.clear();
    }

    bool forward(int from, int to)
    {
        char buffer[65536];
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t wrote = ::write(to, buffer + sent, size_t(got - sent));
            if (wrote <= 0)
                return false;
            sent += wrote;
        }
        return true;
    }

    void run()
    {
        bool silent = false;
        QElapsedTimer silence;
        while (!m_quit) {
            if (!silent && m_silentNow) {
                silent = true;
                silence.start();
                for (const Pair &pair : m_pairs)
                    dropEverything(pair.client);
                dropEverything(m_listener);
            }
            if (silent && silence.hasExpired(qint64(m_giveUpAfter) * 1000)) {
                closeAll();
                ::close(m_listener);
                m_listener = -1;
                silent = false;
                m_silentNow = false;
            }
            std::vector<pollfd> watched { { m_wake[0], POLLIN, 0 } };
            if (m_listener >= 0 && !silent)
                watched.push_back({ m_listener, POLLIN, 0 });
            if (!silent)
                for (const Pair &pair : m_pairs) {
                    watched.push_back({ pair.client, POLLIN, 0 });
                    watched.push_back({ pair.server, POLLIN, 0 });
                }
            if (::poll(watched.data(), nfds_t(watched.size()), 100) <= 0)
                continue;
            if (watched.front().revents) {
                char buffer[64];
                [[maybe_unused]] const auto read = ::read(m_wake[0], buffer, sizeof buffer);
            }
            for (size_t i = 1; i < watched.size(); ++i) {
                if (!watched[i].revents)
                    continue;
                if (watched[i].fd == m_listener) {
                    accept();
                    continue;
                }
                auto pair = std::find_if(m_pairs.begin(), m_pairs.end(), [&](const Pair &p) {
                    return p.client == watched[i].fd || p.server == watched[i].fd;
                });
                if (pair == m_pairs.end())
                    continue;
                const bool fromClient = pair->client == watched[i].fd;
                if (!forward(watched[i].fd, fromClient ? pair->server : pair->client)) {
                    ::close(pair->client);
                    ::close(pair->server);
                    m_pairs.erase(pair);
                    break;
                }
                if (fromClient && m_silentAfterRequest) {
                    m_silentAfterRequest = false;
                    m_silentNow = true;
                    break;
                }
            }
        }
    }

    void accept()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            return;
        ++m_accepted;
        if (m_stopAt > 0 && m_accepted >= m_stopAt) {
            ::close(client);
            closeAll();
            ::close(m_listener);
            m_listener = -1;
            return;
        }
        for (const auto &[family, address] : m_targets) {
            const int server = ::socket(family, SOCK_STREAM, 0);
            if (::connect(server, reinterpret_cast<const sockaddr *>(address.constData()),
                    socklen_t(address.size()))
                == 0) {
                m_pairs.push_back({ client, server });
                return;
            }
            ::close(server);
        }
        ::close(client);
    }
#endif

    std::vector<std::pair<int, QByteArray>> m_targets;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    std::atomic<bool> m_quit { false };
    std::atomic<bool> m_silentNow { false };
    std::atomic<bool> m_silentAfterRequest { false };
    std::atomic<int> m_giveUpAfter { 0 };
    std::atomic<int> m_accepted { 0 };
    std::atomic<int> m_stopAt { 0 };
    std::vector<Pair> m_pairs; // the relay's thread alone
};

void tst_serverconnection::initTestCase()
{
    shell::RegisterAllForms();
}

void tst_serverconnection::init()
{
    if (!TestProgramFolder::onServer())
        QSKIP("needs the test server");
    m_env = std::make_unique<ShellEnvironment>();
    QVERIFY2(m_env->folder->isReady(), qPrintable(m_env->folder->error()));
    // A school and a current year: the main window forces no setup screen.
    QCOMPARE(m_env->folder->addSchoolAndYear(), QString());
    if (QByteArray(QTest::currentTestFunction()).contains("silent")
        || QByteArray(QTest::currentTestFunction()).contains("Stopped"))
        connectThroughRelay();
    m_shownAtEnd = -1;
    shell::SetEndProgramHandler([this](int) {
        ++m_env->ended;
        m_shownAtEnd = int(m_env->messages().shown().size());
    });
    m_main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(m_main);
    m_env->messages().clear();
}

void tst_serverconnection::cleanup()
{
    if (!m_env)
        return;
    const int unscripted = m_env->messages().unscriptedQuestions();
    screenkit::UnloadAllForms();
    common::closeDatabase(QString::fromLatin1(kOther));
    common::closeDatabase(QString::fromLatin1(kDirect));
    m_relay.reset();
    m_env.reset();
    m_main = nullptr;
    QCOMPARE(unscripted, 0);
}

void tst_serverconnection::connectThroughRelay()
{
#ifndef Q_OS_LINUX
    QSKIP("The relay's socket filter is Linux's.");
#endif
    common::ServerSettings server;
    QString error;
    QVERIFY(common::readServerSettings(m_env->folder->path(), &server, &error));
    m_database = server.database;
    m_relay = std::make_unique<Relay>(server.host, server.port);
    QVERIFY(m_relay->port() > 0);
    server.host = QStringLiteral("127.0.0.1");
    server.port = m_relay->port();
    QVERIFY(common::writeServerSettings(m_env->folder->path(), server));
    // As the program opens its databases at start.
    common::CloseDatabases();
    QVERIFY2(common::OpenDatabase(&error), qPrintable(error));
}

QVariant tst_serverconnection::directly(const QString &sql)
{
    const QString name = QString::fromLatin1(kDirect);
    QString error;
    if (!QSqlDatabase::contains(name)
        && !common::openServerDatabase(name, common::serverFromEnvironment(m_database), &error)) {
        qWarning() << error;
        return QVariant();
    }
    QSqlQuery query(QSqlDatabase::database(name, false));
    return query.exec(sql) && query.next() ? query.value(0) : QVariant();
}

void tst_serverconnection::endMainSession()
{
    const QVariant pid = m_env->folder->scalar(QStringLiteral("SELECT pg_backend_pid()"));
    QVERIFY(pid.isValid());
    // Waits (up to a minute) until the session is gone, so that what the
    // program does next finds it ended.
    QCOMPARE(TestProgramFolder::serverAdmin(
                 QStringLiteral("SELECT pg_terminate_backend(%1, 60000)").arg(pid.toLongLong())),
        QString());
}

int tst_serverconnection::savedStates(const QString &name)
{
    // Read as another workstation would: the program's own connection is
    // gone.
    if (!QSqlDatabase::contains(QString::fromLatin1(kOther))) {
        const QString problem = m_env->folder->openOtherConnection(QString::fromLatin1(kOther));
        if (!problem.isEmpty()) {
            qWarning() << problem;
            return -1;
        }
    }
    QSqlQuery query(QSqlDatabase::database(QString::fromLatin1(kOther), false));
    query.prepare(QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateName = :name"));
    query.bindValue(QStringLiteral(":name"), name);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

void tst_serverconnection::connectionEnded_toldOnce_runEnds_nothingSaved_data()
{
    QTest::addColumn<bool>("duringSave");
    // Ended while the clerk typed: the save is the first to use it.
    QTest::newRow("before the save") << false;
    // Ended by the server in the middle of the save's own write.
    QTest::newRow("during the save") << true;
}

void tst_serverconnection::connectionEnded_toldOnce_runEnds_nothingSaved()
{
    QFETCH(bool, duringSave);
    if (duringSave)
        QCOMPARE(m_env->folder->addTrigger(QStringLiteral("end_session"),
                     QStringLiteral("AFTER INSERT"), QStringLiteral("StateMaster"),
                     QStringLiteral("SELECT pg_terminate_backend("
                                    "pg_backend_pid())")),
            QString());

    ScreenDriver ui;
    QVERIFY(ui.open(QStringLiteral("frmMasStateMaster")));
    ui.click(QStringLiteral("cmdNew"));
    ui.type(QStringLiteral("txtStateName"), QStringLiteral("Goa"));
    if (!duringSave)
        endMainSession();
    ui.click(QStringLiteral("cmdSave"));

    // Said once, plainly, and the run ends with it: no text of the
    // server's, no empty box.
    QCOMPARE(m_env->ended, 1);
    QCOMPARE(m_shownAtEnd, 1);
    const auto &shown = m_env->messages().shown();
    QCOMPARE(shown.first().text, QString::fromLatin1(kLost));
    QCOMPARE(shown.first().icon, platform::MsgIcon::Critical);
    // What a screen still says once the run is ending never reaches the
    // user (the ending run's message boxes return at once); it is the same
    // text at most.
    for (const auto &message : shown)
        QCOMPARE(message.text, QString::fromLatin1(kLost));
    if (!duringSave)
        QCOMPARE(shown.size(), 1);
    QVERIFY(!m_main->heartbeat()->isActive());

    // The entry is not half there: the server undid the whole save.
    QCOMPARE(savedStates(QStringLiteral("Goa")), 0);
    QCOMPARE(savedStates(QStringLiteral("Kerala")), 1);
}

void tst_serverconnection::connectionEnded_whileIdle_heartbeatTellsOnce()
{
    endMainSession();
    m_main->tmrTimer_Timer();
    m_main->tmrTimer_Timer();
    QCOMPARE(m_env->messages().texts(), QStringList { QString::fromLatin1(kLost) });
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!m_main->heartbeat()->isActive());
    // A save after it is refused with the same reason, and asks nothing of
    // the server.
    common::Transaction save(common::gobjConnection());
    QVERIFY(!save.isActive());
    QCOMPARE(save.beginError(), QString::fromLatin1(kLost));
}

void tst_serverconnection::silentNetwork_toldOnceWithinTheLimit_data()
{
    QTest::addColumn<bool>("duringSave");
    // Silent while the clerk typed: the next heartbeat is the first to
    // send, and nothing acknowledges it.
    QTest::newRow("while idle") << false;
    // Silent once the save has sent its statement: its answer never comes.
    QTest::newRow("during a save") << true;
}

// Traffic to the server stops, without a word from either side: the copy
// stops waiting within the limit, says once that the connection was lost,
// and the run ends, with nothing of the save stored.
void tst_serverconnection::silentNetwork_toldOnceWithinTheLimit()
{
    QFETCH(bool, duringSave);
    // Long after the limit the relay gives up and closes, so that a copy
    // that would wait for ever shows it by the time it took.
    const int giveUp = common::kServerSilenceSeconds + 30;
    QElapsedTimer waited;
    if (duringSave) {
        ScreenDriver ui;
        QVERIFY(ui.open(QStringLiteral("frmMasStateMaster")));
        ui.click(QStringLiteral("cmdNew"));
        ui.type(QStringLiteral("txtStateName"), QStringLiteral("Goa"));
        m_relay->fallSilent(true, giveUp);
        waited.start();
        ui.click(QStringLiteral("cmdSave"));
    } else {
        m_relay->fallSilent(false, giveUp);
        waited.start();
        m_main->tmrTimer_Timer();
    }
    const qint64 seconds = waited.elapsed() / 1000;
    QVERIFY2(seconds < common::kServerSilenceSeconds + 5,
        qPrintable(QStringLiteral("waited %1 s").arg(seconds)));
    QCOMPARE(m_env->ended, 1);
    QCOMPARE(m_shownAtEnd, 1);
    QCOMPARE(m_env->messages().shown().first().text, QString::fromLatin1(kLost));
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    for (const auto &message : m_env->messages().shown())
        QCOMPARE(message.text, QString::fromLatin1(kLost));
    QVERIFY(!m_main->heartbeat()->isActive());
    m_relay.reset();
    QCOMPARE(directly(QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateName = 'Goa'"))
                 .toInt(),
        0);
}

// The limit is on silence, not on time: a statement the server works on
// for longer than the limit ends as the server ends it.
void tst_serverconnection::silentNetwork_longStatementNotCut()
{
    QElapsedTimer waited;
    waited.start();
    QSqlQuery query(common::gobjConnection());
    QVERIFY2(
        query.exec(QStringLiteral("SELECT pg_sleep(%1)").arg(common::kServerSilenceSeconds + 3)),
        qPrintable(query.lastError().text()));
    QVERIFY(waited.elapsed() >= (common::kServerSilenceSeconds + 3) * 1000);
    QVERIFY(!common::mainConnectionLost());
    m_main->tmrTimer_Timer();
    QCOMPARE(m_env->messages().shown().size(), 0);
    QCOMPARE(m_env->ended, 0);
}

void tst_serverconnection::serverStopped_duringBackupOrRestore_toldOnce_data()
{
    QTest::addColumn<bool>("restore");
    // Which connection made from the click on is the last the server takes.
    QTest::addColumn<int>("lastConnection");
    // pg_dump's.
    QTest::newRow("backup") << false << 1;
    // The restore's first (this copy's own rows, read to be put back).
    QTest::newRow("restore begun") << true << 1;
    // The one that loads the rows.
    QTest::newRow("restore loading") << true << 3;
}

// The server stops while a backup or restore works on it: the user is told
// once that the connection was lost, with no word of the server's, and the
// run ends; a restore left the database as it was.
void tst_serverconnection::serverStopped_duringBackupOrRestore_toldOnce()
{
    QFETCH(bool, restore);
    QFETCH(int, lastConnection);
    const QString dump = m_env->folder->path(QStringLiteral("saved.dump"));
    if (restore) {
        // A backup without the row added next, which the restore would take away.
        QVERIFY(restore::server::dumpDatabase(common::serverFromEnvironment(m_database), dump));
        QCOMPARE(
            m_env->folder->exec(QStringLiteral("INSERT INTO StateMaster VALUES (2, 'Goa', 0)")),
            QString());
        // The check before the question makes the shipped schema's dump once
        // a run, with connections of its own.
        QVERIFY(restore::server::isRestorableDump(dump));
    }
    ScreenDriver ui;
    QVERIFY(ui.open(QStringLiteral("frmUtilBackupRestore")));
    if (restore) {
        ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
        ui.child<QLineEdit>(QStringLiteral("txtSourcePath"))->setText(dump);
    } else {
        ui.type(QStringLiteral("txtDestinationPath"),
            m_env->folder->path(QStringLiteral("backup.dump")));
    }
    m_env->messages().clear();
    if (restore) {
        m_env->messages().answerNext(platform::MsgAnswer::Yes);
        m_env->messages().answerNext(platform::MsgAnswer::OK);
    }
    m_relay->stopAtConnection(lastConnection);
    ui.click(QStringLiteral("cmdBackup"));

    QStringList said = m_env->messages().texts();
    if (restore) {
        QVERIFY(said.size() >= 2);
        said = said.mid(2); // the two questions
    }
    QCOMPARE(said, QStringList { QString::fromLatin1(kLost) });
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!m_main->heartbeat()->isActive());
    QVERIFY(!QFileInfo::exists(m_env->folder->path(QStringLiteral("backup.dump"))));
    // A restore left the database as it was.
    QCOMPARE(directly(QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateName = 'Goa'"))
                 .toInt(),
        restore ? 1 : 0);
    QCOMPARE(directly(QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateName = 'Kerala'"))
                 .toInt(),
        1);
}

// The network falls silent while the server compacts the tables: the menu's
// closing box adds nothing to the one message of the lost connection.
void tst_serverconnection::silentNetwork_duringCompaction_toldOnce()
{
    shell::SetCompactionStepHook([this](shell::CompactionStep step) {
        if (step == shell::CompactionStep::Compact)
            m_relay->fallSilent(false, 40);
        return QString();
    });
    m_env->messages().clear();
    m_env->messages().answerNext(platform::MsgAnswer::OK); // compact the database?
    m_main->mnufrmCompactDatabase_Click();
    shell::SetCompactionStepHook({});

    const QStringList said = m_env->messages().texts();
    QVERIFY(!said.isEmpty());
    QCOMPARE(said.mid(1), QStringList { QString::fromLatin1(kLost) });
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!m_main->heartbeat()->isActive());
}

QTEST_MAIN(tst_serverconnection)
#include "tst_serverconnection.moc"
