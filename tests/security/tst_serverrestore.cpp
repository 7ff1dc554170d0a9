// A restore of a database on a PostgreSQL server among the workstations and
// logins around it: a copy that starts while the user is asked, copies
// kept waiting while the tables are replaced, a dump the server refuses on
// its rows, the rights of other logins, a restore by a login that may not
// make one, and the scratch schema of a check cut short.

#include "common/ChildForms.h"
#include "common/Database.h"
#include "common/Leftovers.h"
#include "common/ServerSettings.h"
#include "common/ServerTools.h"
#include "common/Sql.h"
#include "common/SqlMessages.h"
#include "common/modScorelens.h"
#include "security/DatabaseFiles.h"
#include "security/frmUtilBackupRestore.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const char kRestoreCompleted[] = "Database Restore Completed";

class RecordingHost final : public MainWindowHost
{
public:
    QMdiArea area;
    QMdiArea *mdiArea() override { return &area; }
    void setBackgroundPicture(const QString &) override { }
    void setGroupMenusVisible(bool) override { }
    void enableUtilityMenus() override { }
    QSize screenSize() const override { return { 1280, 1024 }; }
    void setHeartbeatEnabled(bool) override { }
};

// The scripted user, who does something else meanwhile (another
// workstation starts, say) when a message beginning with `when` is shown.
class ActingMessages final : public platform::MessageService
{
public:
    explicit ActingMessages(ScriptedMessages *answers)
        : m_answers(answers)
    {
    }
    void actOn(const QString &when, std::function<void()> action)
    {
        m_when = when;
        m_action = std::move(action);
    }
    MsgAnswer show(const MsgRequest &request) override
    {
        if (m_action && request.text.startsWith(m_when))
            std::exchange(m_action, nullptr)();
        return m_answers->show(request);
    }

private:
    ScriptedMessages *m_answers;
    QString m_when;
    std::function<void()> m_action;
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

common::ServerSettings folderServer(const TestProgramFolder &folder)
{
    common::ServerSettings server;
    QString error;
    common::readServerSettings(folder.path(), &server, &error);
    return server;
}

// The rights other roles hold on the school's tables, one text.
QString grantsOf(const TestProgramFolder &folder)
{
    return folder.joinedRows(
        "SELECT c.relname || ':' || pg_get_userbyid(a.grantee) || ':' || a.privilege_type || ':' "
        "|| a.is_grantable FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
        "CROSS JOIN LATERAL aclexplode(c.relacl) a WHERE n.nspname = 'public' "
        "AND a.grantee <> c.relowner ORDER BY 1");
}

} // namespace

class tst_serverrestore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restore_refusesACopyThatStartedWhileTheUserWasAsked();
    void restore_holdsOffCopiesWhileItReplaces();
    void restore_refusedOnItsRowsKeepsTheEarlierSafetyCopy();
    void restore_keepsTheRightsOfOtherLogins();
    void restore_byALoginThatMayNotSaysWhatItLacks();
    void leftovers_aReferenceSchemaGoesOnceItsCopyIsGone();

private:
    frmUtilBackupRestore *openBackup();
    // Restores `source` on the screen, answering both questions, and gives
    // the last message shown.
    QString restore(const QString &source);
    // A login of the test server (dropped at cleanup) with a password of
    // its own, which the connections of this process then use.
    QString addLogin(const QString &name, const QString &rights);

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<RecordingHost> m_host;
    std::unique_ptr<ActingMessages> m_acting;
    QStringList m_logins;
    QByteArray m_password;
    ScreenDriver m_ui;
};

void tst_serverrestore::init()
{
    if (!TestProgramFolder::onServer())
        QSKIP("A restore of a database on a server.");
    m_password = qgetenv("PGPASSWORD");
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    m_acting = std::make_unique<ActingMessages>(&m_folder->messages);
    platform::setMessageService(m_acting.get());
}

void tst_serverrestore::cleanup()
{
    if (!m_folder)
        return;
    const int unscripted = m_folder->messages.unscriptedQuestions();
    const int unused = m_folder->messages.unusedAnswers();
    UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetMainWindowHost(nullptr);
    m_host.reset();
    m_folder.reset();
    m_acting.reset();
    qputenv("PGPASSWORD", m_password);
    for (const QString &login : std::as_const(m_logins))
        TestProgramFolder::serverAdmin(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(login));
    m_logins.clear();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

frmUtilBackupRestore *tst_serverrestore::openBackup()
{
    m_host = std::make_unique<RecordingHost>();
    m_host->area.resize(1000, 800);
    m_host->area.show();
    SetMainWindowHost(m_host.get());
    if (!IsFormRegistered("frmUtilBackupRestore"))
        RegisterAllForms();
    auto *screen = qobject_cast<frmUtilBackupRestore *>(openActiveScreen("frmUtilBackupRestore"));
    m_ui.setScreen(screen);
    return screen;
}

QString tst_serverrestore::restore(const QString &source)
{
    m_folder->messages.clear();
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(source);
    m_folder->messages.answerNext(MsgAnswer::Yes);
    m_folder->messages.answerNext(MsgAnswer::OK);
    m_ui.click("cmdBackup");
    return m_folder->messages.lastText();
}

QString tst_serverrestore::addLogin(const QString &name, const QString &rights)
{
    const QString login = QStringLiteral("%1 %2").arg(name).arg(QCoreApplication::applicationPid());
    TestProgramFolder::serverAdmin(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(login));
    QString problem = TestProgramFolder::serverAdmin(
        QStringLiteral("CREATE ROLE \"%1\" LOGIN PASSWORD 'clerk-pass'").arg(login));
    if (problem.isEmpty())
        m_logins << login;
    if (problem.isEmpty() && !rights.isEmpty())
        problem = m_folder->exec(rights.arg(QStringLiteral("\"%1\"").arg(login)));
    return problem.isEmpty() ? login : QStringLiteral("<%1>").arg(problem);
}

// The other workstations are looked at again inside the restore's own
// transaction: a copy that started after the first look (while the user
// answered) makes the restore refuse, and nothing is replaced.
void tst_serverrestore::restore_refusesACopyThatStartedWhileTheUserWasAsked()
{
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    QCOMPARE(m_folder->dumpChangedCopy(
                 saved, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')" }),
        QString());
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')"),
        QString());
    m_acting->actOn("Old Database Will Be Lost",
        [this] { QCOMPARE(m_folder->addOtherWorkstation("LATECOMER"), QString()); });
    const QString said = restore(saved);
    QVERIFY2(said.contains("Scorelens Is Still Open On These Workstations: LATECOMER"),
        qPrintable(said));
    QCOMPARE(m_folder->messages.shown().last().icon, MsgIcon::Critical);
    QCOMPARE(m_folder->joinedRows("SELECT UserName FROM UserMaster WHERE UserCode IN (7, 8)"),
        QStringLiteral("Live"));
    QCOMPARE(m_folder
                 ->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = "
                          "'LATECOMER'")
                 .toInt(),
        1);
    QVERIFY(!QFile::exists(m_folder->path("Scorelens.before-restore.dump")));
}

// While the restore replaces the tables it holds them: a copy that starts
// then, and one that saves or reads in a screen, waits and is told in the
// program's words that a restore is under way; nothing it was told saved is
// lost, and it sees no SQL.
void tst_serverrestore::restore_holdsOffCopiesWhileItReplaces()
{
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    const int states = m_folder->scalar("SELECT count(*) FROM StateMaster").toInt();
    QCOMPARE(m_folder->openOtherConnection("restoring"), QString());
    const auto closeRestoring = qScopeGuard([] { common::closeDatabase("restoring"); });
    {
        // As the restore holds the database from its last look at the other
        // workstations until its tables are made again.
        QSqlQuery hold(QSqlDatabase::database("restoring", false));
        for (const QString &sql : { QStringLiteral("BEGIN"),
                 QStringLiteral("LOCK TABLE ExamBoardMaster, ScreenStatus IN EXCLUSIVE MODE"),
                 QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(common::kWriteLockKey),
                 QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(common::kRestoreLockKey),
                 QStringLiteral("DROP VIEW SchoolSetUp"),
                 QStringLiteral("DROP TABLE StateMaster, CityMaster, SchoolMaster, "
                                "AcademicYearSetup, ApplicationDate, Options CASCADE") })
            QVERIFY2(hold.exec(sql), qPrintable(hold.lastError().text() + " " + sql));
    }
    const QString underWay = QString::fromLatin1(common::kRestoreUnderWayMessage);
    QVERIFY(common::setBusyTimeout(gobjConnection(), 200));

    // A save.
    const DbResult saved = common::inWriteTransaction([] {
        return common::execute(
            "INSERT INTO UserMaster (UserCode, UserName) VALUES (9, 'Meanwhile')");
    });
    QCOMPARE(saved.error(), underWay);
    // A read in a screen.
    m_folder->messages.clear();
    QVERIFY(!common::countOf(
        "SELECT count(*) FROM StateMaster WHERE StateCode = :code", { { "code", 1 } }));
    QCOMPARE(m_folder->messages.texts(), QStringList { underWay });
    // A copy starting: its main window cannot load, and says why.
    m_folder->messages.clear();
    int ended = -1;
    SetEndProgramHandler([&ended](int code) { ended = code; });
    const auto noHandler = qScopeGuard([] { SetEndProgramHandler({}); });
    RegisterAllForms();
    QVERIFY(common::setBusyTimeout(gobjConnection(), 200));
    QVERIFY(!mdiScorelens::load());
    QCOMPARE(m_folder->messages.texts(), QStringList { underWay });
    QCOMPARE(ended, 1);

    QVERIFY(QSqlQuery(QSqlDatabase::database("restoring", false)).exec("ROLLBACK"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 9").toInt(), 0);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster").toInt(), states);
}

// A dump whose rows the server refuses as they are loaded leaves the
// database, and the safety copy of the last restore, as they were, and the
// message names the table and the row of the backup.
void tst_serverrestore::restore_refusedOnItsRowsKeepsTheEarlierSafetyCopy()
{
    openBackup();
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved Name')"),
        QString());
    // Uncompressed, so that one byte of a row can be changed in place.
    const QString bad = m_folder->path("bad.dump");
    {
        const common::ServerSettings server = folderServer(*m_folder);
        QProcess dump;
        dump.start(common::server::clientProgram("pg_dump"),
            { "--format=custom", "--compress=0", "--file=" + bad, "--dbname=" + server.database });
        QVERIFY(dump.waitForFinished(60000) && dump.exitCode() == 0);
    }
    QByteArray bytes = contents(bad);
    QCOMPARE(bytes.count("Saved Name"), 1);
    bytes.replace("Saved Name", "Saved\tName");
    QVERIFY(writeFile(bad, bytes));
    QCOMPARE(
        m_folder->exec("UPDATE UserMaster SET UserName = 'Live' WHERE UserCode = 7"), QString());
    const QString kept = m_folder->path("Scorelens.before-restore.dump");
    QVERIFY(writeFile(kept, "the school before the last restore"));

    const QString said = restore(bad);
    QVERIFY2(said.startsWith("The database was not restored and is as it was.\n"
                             "Row 1 of the table UserMaster in the backup cannot be loaded: "),
        qPrintable(said));
    QVERIFY2(said.contains("extra data after last expected column"), qPrintable(said));
    QCOMPARE(contents(kept), QByteArray("the school before the last restore"));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Live"));
    QCOMPARE(
        QDir(m_folder->path()).entryList({ "Scorelens.before-restore.dump.*" }), QStringList());
}

// The owner's restore gives the tables made again the rights other logins
// had on them; a login without them is told so at its start, not that the
// tables are missing.
void tst_serverrestore::restore_keepsTheRightsOfOtherLogins()
{
    const QString clerk = addLogin("Clerk O'Neil", QString());
    QVERIFY2(!clerk.startsWith('<'), qPrintable(clerk));
    common::ServerSettings asClerk = folderServer(*m_folder);
    asClerk.user = clerk;
    qputenv("PGPASSWORD", "clerk-pass");
    QString error;
    QVERIFY(!common::openServerDatabase("clerk", asClerk, &error));
    QVERIFY2(error.contains(QStringLiteral("The login %1 may not read and write").arg(clerk))
            && !error.contains("scorelens_makedb"),
        qPrintable(error));
    qputenv("PGPASSWORD", m_password);

    const QString quoted = QStringLiteral("\"%1\"").arg(clerk);
    QCOMPARE(m_folder->exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                                           "SCHEMA public TO %1")
                                .arg(quoted)),
        QString());
    QCOMPARE(m_folder->exec(
                 QStringLiteral("GRANT SELECT ON UserMaster TO %1 WITH GRANT OPTION").arg(quoted)),
        QString());
    QCOMPARE(m_folder->exec("GRANT SELECT ON StateMaster TO PUBLIC"), QString());
    const QString before = grantsOf(*m_folder);
    QVERIFY(before.contains(clerk + ":SELECT:true"));

    openBackup();
    const QString saved = m_folder->path("saved.dump");
    QCOMPARE(m_folder->dumpChangedCopy(saved, {}), QString());
    QCOMPARE(restore(saved), QString::fromLatin1(kRestoreCompleted));
    QCOMPARE(grantsOf(*m_folder), before);
    qputenv("PGPASSWORD", "clerk-pass");
    QVERIFY2(common::openServerDatabase("clerk", asClerk, &error), qPrintable(error));
    common::closeDatabase("clerk");
}

// A login that may not restore is told what it lacks before anything is
// replaced: the right to make the check's schema, or the tables' ownership;
// so is a workstation without pg_dump.
void tst_serverrestore::restore_byALoginThatMayNotSaysWhatItLacks()
{
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    QCOMPARE(m_folder->dumpChangedCopy(saved, {}), QString());
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')"),
        QString());
    const common::ServerSettings server = folderServer(*m_folder);
    const QString clerk = addLogin(
        "Clerk", "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1");
    QVERIFY2(!clerk.startsWith('<'), qPrintable(clerk));
    QCOMPARE(
        m_folder->exec(
            QStringLiteral("REVOKE CREATE ON DATABASE \"%1\" FROM PUBLIC").arg(server.database)),
        QString());
    common::ServerSettings asClerk = server;
    asClerk.user = clerk;
    QVERIFY(common::writeServerSettings(m_folder->path(), asClerk));
    qputenv("PGPASSWORD", "clerk-pass");

    QString said = restore(saved);
    QVERIFY2(said.startsWith("The backup could not be checked") && said.contains(clerk)
            && said.contains("CREATE right"),
        qPrintable(said));
    // Refused before either question.
    m_folder->messages.clear();

    QCOMPARE(TestProgramFolder::serverAdmin(QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO "
                                                           "\"%2\"")
                                                .arg(server.database, clerk)),
        QString());
    said = restore(saved);
    QVERIFY2(said.contains("Only the login that owns the database's tables")
            && said.contains(QStringLiteral("The login %1 does not own").arg(clerk))
            && !said.contains("must be owner"),
        qPrintable(said));
    qputenv("PGPASSWORD", m_password);
    QVERIFY(common::writeServerSettings(m_folder->path(), server));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 8").toString(),
        QStringLiteral("Live"));

    // pg_restore on the PATH, pg_dump not.
    const QString bin = m_folder->path("bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::link(common::server::clientProgram("pg_restore"), bin + "/pg_restore"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    said = security::RestoreRefusal(saved);
    QVERIFY2(said.contains("The PostgreSQL client program pg_dump was not found")
            && !said.contains("Not A 'Velmora-Scorelens' Database File"),
        qPrintable(said));
}

// The scratch schema of a restore's check stays while the copy that made it
// is connected, and goes at the next start once that copy is gone.
void tst_serverrestore::leftovers_aReferenceSchemaGoesOnceItsCopyIsGone()
{
    const QString schema = "scorelens_reference_0123456789abcdef0123456789abcdef";
    QCOMPARE(m_folder->openOtherConnection("checking"), QString());
    {
        QSqlQuery checking(QSqlDatabase::database("checking", false));
        QVERIFY(checking.exec("SELECT pg_advisory_lock(19088743, -1985229329)"));
        QVERIFY(checking.exec("CREATE SCHEMA " + schema));
        QVERIFY(checking.exec("CREATE TABLE " + schema + ".StateMaster (StateCode INTEGER)"));
    }
    const auto schemas = [this, &schema] {
        return m_folder
            ->scalar(
                "SELECT count(*) FROM pg_namespace WHERE nspname = :name", { { "name", schema } })
            .toInt();
    };
    common::RemoveLeftovers(gobjConnection(), {});
    QCOMPARE(schemas(), 1);
    common::closeDatabase("checking");
    // The server ends the session a moment after its client closes it.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_folder->scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid "
                         "= 2")
                .toInt()
            == 0,
        5000);
    common::RemoveLeftovers(gobjConnection(), {});
    QCOMPARE(schemas(), 0);
}

QTEST_MAIN(tst_serverrestore)
#include "tst_serverrestore.moc"
