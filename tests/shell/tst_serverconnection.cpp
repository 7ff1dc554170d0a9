#include "ShellFixture.h"

#include "common/Database.h"
#include "shell/FormCatalogue.h"

#include <QSqlQuery>
#include <QTest>

// A workstation whose connection the server ends (a server restart, an
// administrator's command): it says once that the connection was lost and
// the run ends, as when its database file is replaced, and what was being
// saved is not half there. Needs the test server.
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

private:
    // The main connection's session on the server, ended from another
    // connection; returns once it is gone.
    void endMainSession();
    int savedStates(const QString &name);

    std::unique_ptr<ShellEnvironment> m_env;
    mdiScorelens *m_main = nullptr;
    // How many messages had been shown when the run was ended.
    int m_shownAtEnd = -1;
};

namespace {

const char kLost[] = "The connection to the database server was lost; Scorelens will close.";
const char kOther[] = "second-workstation";

} // namespace

void tst_serverconnection::initTestCase()
{
    RegisterAllForms();
}

void tst_serverconnection::init()
{
    if (!TestProgramFolder::onServer())
        QSKIP("needs the test server");
    m_env = std::make_unique<ShellEnvironment>();
    QVERIFY2(m_env->folder->isReady(), qPrintable(m_env->folder->error()));
    // A school and a current year: the main window forces no setup screen.
    QCOMPARE(m_env->folder->addSchoolAndYear(), QString());
    m_shownAtEnd = -1;
    SetEndProgramHandler([this](int) {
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
    UnloadAllForms();
    common::closeDatabase(QString::fromLatin1(kOther));
    m_env.reset();
    m_main = nullptr;
    QCOMPARE(unscripted, 0);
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
    QCOMPARE(shown.first().icon, MsgIcon::Critical);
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
    common::Transaction save(gobjConnection());
    QVERIFY(!save.isActive());
    QCOMPARE(save.beginError(), QString::fromLatin1(kLost));
}

QTEST_MAIN(tst_serverconnection)
#include "tst_serverconnection.moc"
