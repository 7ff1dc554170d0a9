// A restore of a database on a PostgreSQL server among the workstations and
// logins around it: a copy that starts while the user is asked, copies
// kept waiting while the tables are replaced, a dump the server refuses on
// its rows or takes in part, a load the server stops, the rights of other
// logins, a restore by a login that may not make one, and the scratch schema
// of a check cut short.

#include "common/Database.h"
#include "common/ServerSettings.h"
#include "common/ServerTools.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "restore/DatabaseFileStore.h"
#include "restore/ServerDumpStore.h"
#include "restore/frmUtilBackupRestore.h"
#include "screenkit/ChildForms.h"
#include "screenkit/SqlMessages.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/RestoreScreen.h"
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
#include <QStandardPaths>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const char kRestoreCompleted[] = "Database Restore Completed";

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

// A dump of the folder's database written uncompressed, so that the bytes of
// a row can be changed in place (each row is a piece of its own, its length
// before it: a change keeps the length). Empty, or what went wrong.
QString uncompressedDump(const TestProgramFolder &folder, const QString &file)
{
    QProcess dump;
    dump.start(common::server::clientProgram("pg_dump"),
        { "--format=custom", "--compress=0", "--file=" + file,
            "--dbname=" + folderServer(folder).database });
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0)
        return QString::fromLocal8Bit(dump.readAllStandardError());
    return QString();
}

// A dump of the folder's database as an earlier build's Backup wrote it, in
// the client encoding the workstation's environment named (uncompressed
// here, so that its bytes can be seen). Empty, or what went wrong.
QString earlierBuildsDump(
    const TestProgramFolder &folder, const QString &file, const QByteArray &encoding)
{
    QProcess dump;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PGCLIENTENCODING", QString::fromLatin1(encoding));
    dump.setProcessEnvironment(environment);
    dump.start(common::server::clientProgram("pg_dump"),
        { "--format=custom", "--compress=0", "--file=" + file,
            "--dbname=" + folderServer(folder).database });
    if (!dump.waitForFinished(60000) || dump.exitCode() != 0)
        return QString::fromLocal8Bit(dump.readAllStandardError());
    return QString();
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

class tst_serverrestore : public QObject, private RestoreScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restore_refusesACopyThatStartedWhileTheUserWasAsked();
    void restore_holdsOffCopiesWhileItReplaces();
    void restore_refusedOnItsRowsKeepsTheEarlierSafetyCopy();
    void restore_refusesATableTheServerTookInPart_data();
    void restore_refusesATableTheServerTookInPart();
    void restore_refusesRowsHoldingACarriageReturn_data();
    void restore_refusesRowsHoldingACarriageReturn();
    void restore_stoppedByTheServerIsToldInTheProgramsWords();
    void restore_loadsEveryRowAsTheBackupHoldsIt();
    void restore_takesItsOwnBackupWhateverSettingsChanged_data();
    void restore_takesItsOwnBackupWhateverSettingsChanged();
    void restore_takesAnEarlierBuildsBackupInAnotherEncoding_data();
    void restore_takesAnEarlierBuildsBackupInAnotherEncoding();
    void restore_refusesABackupInAnEncodingItDoesNotRead();
    void restore_namesARowOfAnEarlierBuildsBackupInItsOwnLetters();
    void restore_keepsTheRightsOfOtherLogins();
    void restore_keepsTheTablesAsTheyStand_data();
    void restore_keepsTheTablesAsTheyStand();
    void restore_byALoginThatMayNotSaysWhatItLacks();
    void restore_lostConnectionIsToldInTheProgramsWords();
    void leftovers_aReferenceSchemaGoesOnceItsCopyIsGone();
    void leftovers_aSafetyCopyCutShortGoesAtTheNextStart();

private:
    // Restores `source` on the screen, answering both questions, and gives
    // the last message shown.
    QString restore(const QString &source, bool answered = true);
    // Signs this copy in as `login` (the settings file names it, and the
    // main connection is opened again with it).
    QString signInAs(const QString &login);
    // A login of the test server (dropped at cleanup) with a password of
    // its own, which the connections of this process then use.
    QString addLogin(const QString &name, const QString &rights);

    QStringList m_logins;
    QByteArray m_password;
};

void tst_serverrestore::init()
{
    if (!TestProgramFolder::onServer())
        QSKIP("A restore of a database on a server.");
    m_password = qgetenv("PGPASSWORD");
    startFolder();
}

void tst_serverrestore::cleanup()
{
    finishFolder();
    qputenv("PGPASSWORD", m_password);
    for (const QString &login : std::as_const(m_logins))
        TestProgramFolder::serverAdmin(QStringLiteral("DROP ROLE IF EXISTS \"%1\"").arg(login));
    m_logins.clear();
}

QString tst_serverrestore::restore(const QString &source, bool answered)
{
    m_folder->messages.clear();
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(source);
    if (answered) {
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        m_folder->messages.answerNext(platform::MsgAnswer::OK);
    }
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

QString tst_serverrestore::signInAs(const QString &login)
{
    common::ServerSettings settings = folderServer(*m_folder);
    settings.user = login;
    if (!common::writeServerSettings(m_folder->path(), settings))
        return QStringLiteral("the settings were not written");
    qputenv("PGPASSWORD", "clerk-pass");
    common::CloseDatabases();
    QString error;
    return common::OpenDatabase(&error) ? QString() : error;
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
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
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
    const int states = m_folder->scalar("SELECT count(*) FROM StateMaster").toInt();
    QCOMPARE(m_folder->openOtherConnection("restoring"), QString());
    const auto closeRestoring = qScopeGuard([] { common::closeDatabase("restoring"); });
    {
        // As the restore holds the database from its last look at the other
        // workstations until its tables hold the backup's rows.
        QSqlQuery hold(QSqlDatabase::database("restoring", false));
        for (const QString &sql : { QStringLiteral("BEGIN"),
                 QStringLiteral("LOCK TABLE ExamBoardMaster, ScreenStatus IN EXCLUSIVE MODE"),
                 QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(common::kWriteLockKey),
                 QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(common::kRestoreLockKey),
                 QStringLiteral("LOCK TABLE StateMaster, CityMaster, SchoolMaster, "
                                "AcademicYearSetup, ApplicationDate, Options IN ACCESS EXCLUSIVE "
                                "MODE"),
                 QStringLiteral("DELETE FROM SchoolMaster") })
            QVERIFY2(hold.exec(sql), qPrintable(hold.lastError().text() + " " + sql));
    }
    const QString underWay = QString::fromLatin1(common::kRestoreUnderWayMessage);
    QVERIFY(common::setBusyTimeout(common::gobjConnection(), 200));

    // A save.
    const common::DbResult saved = common::inWriteTransaction([] {
        return common::execute(
            "INSERT INTO UserMaster (UserCode, UserName) VALUES (9, 'Meanwhile')");
    });
    QCOMPARE(saved.error(), underWay);
    // A read in a screen.
    m_folder->messages.clear();
    QVERIFY(!screenkit::countOf(
        "SELECT count(*) FROM StateMaster WHERE StateCode = :code", { { "code", 1 } }));
    QCOMPARE(m_folder->messages.texts(), QStringList { underWay });
    // A copy starting: its main window cannot load, and says why.
    m_folder->messages.clear();
    int ended = -1;
    shell::SetEndProgramHandler([&ended](int code) { ended = code; });
    const auto noHandler = qScopeGuard([] { shell::SetEndProgramHandler({}); });
    shell::RegisterAllForms();
    QVERIFY(common::setBusyTimeout(common::gobjConnection(), 200));
    QVERIFY(!shell::mdiScorelens::load());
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
    QCOMPARE(uncompressedDump(*m_folder, bad), QString());
    QByteArray bytes = contents(bad);
    QCOMPARE(bytes.count("Saved Name"), 1);
    bytes.replace("Saved Name", "Saved\tName");
    QVERIFY(writeFile(bad, bytes));
    QCOMPARE(
        m_folder->exec("UPDATE UserMaster SET UserName = 'Live' WHERE UserCode = 7"), QString());
    const QString kept = m_folder->path("Scorelens.before-restore.dump");
    QVERIFY(writeFile(kept, "the school before the last restore"));

    const QString said = restore(bad);
    // What is wrong comes first.
    QVERIFY2(said.startsWith("Row 1 of the table UserMaster in the backup cannot be loaded: ")
            && said.endsWith("\nThe database was not restored and is as it was."),
        qPrintable(said));
    QVERIFY2(said.contains("extra data after last expected column"), qPrintable(said));
    QCOMPARE(contents(kept), QByteArray("the school before the last restore"));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Live"));
    QCOMPARE(
        QDir(m_folder->path()).entryList({ "Scorelens.before-restore.dump.*" }), QStringList());
}

void tst_serverrestore::restore_refusesATableTheServerTookInPart_data()
{
    QTest::addColumn<QByteArray>("row"); // a row of the backup
    QTest::addColumn<QByteArray>("damaged"); // the same bytes, damaged
    QTest::addColumn<int>("taken"); // the rows the server takes of the three

    // A backslash and a point at the end of the second row, its name two
    // letters shorter: the server takes the row and ends the table there.
    QTest::newRow("a row ending in the end's mark")
        << QByteArray("2\tXmas Exam\t2\t0\n") << QByteArray("2\tXmas Ex\t2\t0\\.\n") << 2;
}

// A backup damaged so that the server ends a table's rows before their end
// (a row of it reads to the server as the end's mark, though not to the
// restore) is refused, naming the table, and the school stays as it was; no
// restore completes with a table loaded in part.
void tst_serverrestore::restore_refusesATableTheServerTookInPart()
{
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, damaged);
    QFETCH(int, taken);
    QCOMPARE(row.size(), damaged.size());
    for (const char *sql : { "INSERT INTO ExamMaster VALUES (1, 'Onam Exam', 1, 0)",
             "INSERT INTO ExamMaster VALUES (2, 'Xmas Exam', 2, 0)",
             "INSERT INTO ExamMaster VALUES (3, 'Final Exam', 3, 0)" })
        QCOMPARE(m_folder->exec(sql), QString());
    openBackup();
    const QString bad = m_folder->path("bad.dump");
    QCOMPARE(uncompressedDump(*m_folder, bad), QString());
    QByteArray bytes = contents(bad);
    QCOMPARE(bytes.count(row), 1);
    bytes.replace(row, damaged);
    QVERIFY(writeFile(bad, bytes));
    QCOMPARE(m_folder->exec("UPDATE ExamMaster SET ExamName = 'Live Exam' WHERE ExamCode = 3"),
        QString());
    const QString exams = "SELECT ExamName FROM ExamMaster ORDER BY ExamCode";
    const QString live = m_folder->joinedRows(exams);

    QCOMPARE(restore(bad),
        QStringLiteral("The rows of the table ExamMaster in the backup cannot be loaded: the "
                       "server took %1 of its 3 rows (a row of the backup ends them early).\n"
                       "The database was not restored and is as it was.")
            .arg(taken));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(m_folder->joinedRows(exams), live);
}

void tst_serverrestore::restore_refusesRowsHoldingACarriageReturn_data()
{
    QTest::addColumn<QByteArrayList>("rows"); // rows of the backup
    QTest::addColumn<QByteArrayList>("damaged"); // the same bytes, damaged
    QTest::addColumn<int>("row"); // the row named, among the table's lines

    // The first line the end's mark with a carriage return: the server
    // takes no row at all.
    QTest::newRow("a first line the end's mark and a carriage return")
        << QByteArrayList { "1\tOnam Exam\t1\t0\n" } << QByteArrayList { "\\.\rnam Exam\t1\t0\n" }
        << 1;
    // Rows ended by carriage returns, with the end's mark and a carriage
    // return among them: the server ends every row at a carriage return and
    // takes more rows than the line feeds count, ending them at the mark.
    QTest::newRow("rows ended by carriage returns, the end's mark among them")
        << QByteArrayList { "1\tOnam Exam\t1\t0\n", "2\tXmas Exam\t2\t0\n" }
        << QByteArrayList { "1\tOnam Exam\t1\t0\r", "2\tXmas E\t2\t0\r\\.\r" } << 1;
}

// A row of a backup that holds a raw carriage return (COPY writes a
// value's as a backslash and an r) refuses the backup before anything is
// asked, naming the table and the row: the server would read such rows, and
// their end, apart from the restore. The school stays as it was.
void tst_serverrestore::restore_refusesRowsHoldingACarriageReturn()
{
    QFETCH(QByteArrayList, rows);
    QFETCH(QByteArrayList, damaged);
    QFETCH(int, row);
    for (const char *sql : { "INSERT INTO ExamMaster VALUES (1, 'Onam Exam', 1, 0)",
             "INSERT INTO ExamMaster VALUES (2, 'Xmas Exam', 2, 0)",
             "INSERT INTO ExamMaster VALUES (3, 'Final Exam', 3, 0)" })
        QCOMPARE(m_folder->exec(sql), QString());
    openBackup();
    const QString bad = m_folder->path("bad.dump");
    QCOMPARE(uncompressedDump(*m_folder, bad), QString());
    QByteArray bytes = contents(bad);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows.at(i).size(), damaged.at(i).size());
        QCOMPARE(bytes.count(rows.at(i)), 1);
        bytes.replace(rows.at(i), damaged.at(i));
    }
    QVERIFY(writeFile(bad, bytes));
    QCOMPARE(m_folder->exec("UPDATE ExamMaster SET ExamName = 'Live Exam' WHERE ExamCode = 3"),
        QString());
    const QString exams = "SELECT ExamName FROM ExamMaster ORDER BY ExamCode";
    const QString live = m_folder->joinedRows(exams);

    QCOMPARE(restore(bad, false),
        QStringLiteral("%1\nRow %2 of the table ExamMaster in the backup cannot be loaded: it "
                       "holds a carriage return, which no backup writes in a row.")
            .arg(QLatin1String(restore::kNotADatabaseFile))
            .arg(row));
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->joinedRows(exams), live);
}

// The server stops the restore's load at the time limit set for the
// database (a table that loads slowly: each city takes a while): told in the
// words every statement the server stops is told in, the backup not blamed,
// and the database is as it was.
void tst_serverrestore::restore_stoppedByTheServerIsToldInTheProgramsWords()
{
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    QCOMPARE(m_folder->dumpChangedCopy(
                 saved, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')" }),
        QString());
    const QString database = folderServer(*m_folder).database;
    for (const QString &sql :
        { QStringLiteral("CREATE FUNCTION slow_city() RETURNS trigger LANGUAGE plpgsql AS $$ "
                         "BEGIN PERFORM pg_sleep(30); RETURN NEW; END $$"),
            QStringLiteral("CREATE TRIGGER slow_city BEFORE INSERT ON CityMaster FOR EACH ROW "
                           "EXECUTE FUNCTION slow_city()"),
            QStringLiteral("ALTER DATABASE \"%1\" SET statement_timeout = '2s'").arg(database) })
        QCOMPARE(m_folder->exec(sql), QString());
    const auto noLimit = qScopeGuard([&] {
        m_folder->exec(
            QStringLiteral("ALTER DATABASE \"%1\" RESET statement_timeout").arg(database));
    });

    QCOMPARE(restore(saved),
        QStringLiteral("The database was not restored and is as it was.\n")
            + QString::fromLatin1(common::kStatementStoppedMessage));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM CityMaster").toInt(), 2);
}

// A school whose rows run through many pieces of the dump's script, with
// texts that COPY writes escaped (backslashes, one that reads as the end of
// a table's rows, quotes, letters of other scripts) and cities loaded after
// the states they refer to although the dump holds them first: every row
// comes back as it was backed up.
void tst_serverrestore::restore_loadsEveryRowAsTheBackupHoldsIt()
{
    const QString digests
        = QStringLiteral("SELECT (SELECT count(*) FROM %1 t)::text || ' ' || "
                         "(SELECT md5(string_agg(t::text, E'\\n' ORDER BY t::text)) FROM %1 t)");
    const QStringList tables { "StateMaster", "CityMaster", "UserMaster" };
    for (const QString &sql :
        { QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) SELECT g, 'State ' || g "
                         "|| E' \\\\.' FROM generate_series(1000, 3999) AS g"),
            QStringLiteral("INSERT INTO CityMaster (CityCode, StateCode, CityName) SELECT g, "
                           "1000 + g % 3000, E'\\\\.\\\\ City ' || g || ' ക''s' FROM "
                           "generate_series(1000, 30999) AS g"),
            QStringLiteral(
                "INSERT INTO UserMaster (UserCode, UserName) SELECT g, 'User ' || g "
                "|| E' back\\\\slash \u00e9\u0d2e' FROM generate_series(100, 40099) AS g") })
        QCOMPARE(m_folder->exec(sql), QString());
    QStringList before;
    for (const QString &table : tables)
        before << m_folder->scalar(digests.arg(table)).toString();
    QVERIFY2(before.at(1).startsWith("30002 "), qPrintable(before.at(1)));

    openBackup();
    const QString saved = m_folder->path("saved.dump");
    m_ui.type("txtDestinationPath", saved);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    for (const QString &sql : { "DELETE FROM CityMaster WHERE CityCode >= 1000",
             "DELETE FROM StateMaster WHERE StateCode >= 1000",
             "DELETE FROM UserMaster WHERE UserCode >= 100",
             "INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')" })
        QCOMPARE(m_folder->exec(sql), QString());

    QCOMPARE(restore(saved), QString::fromLatin1(kRestoreCompleted));
    QStringList after;
    for (const QString &table : tables)
        after << m_folder->scalar(digests.arg(table)).toString();
    QCOMPARE(after, before);
    QCOMPARE(m_folder
                 ->scalar("SELECT count(*) FROM CityMaster WHERE CityName LIKE "
                          "E'\\\\\\\\.\\\\\\\\ City 1000 %'")
                 .toInt(),
        1);
}

void tst_serverrestore::restore_takesItsOwnBackupWhateverSettingsChanged_data()
{
    // Each moment: statements run before it ("%1" the database, "%2" a
    // tablespace), and the client encoding the workstation's environment
    // names then.
    QTest::addColumn<QStringList>("beforeBackup");
    QTest::addColumn<QByteArray>("encodingAtBackup");
    QTest::addColumn<QStringList>("beforeRestore");
    QTest::addColumn<QByteArray>("encodingAtRestore");
    const QString conformingOff = "ALTER DATABASE %1 SET standard_conforming_strings = off";
    const QString conformingOn = "ALTER DATABASE %1 SET standard_conforming_strings = on";
    // clang-format off
    QTest::newRow("standard_conforming_strings off at the backup")
        << QStringList { conformingOff } << QByteArray() << QStringList { conformingOn }
        << QByteArray();
    QTest::newRow("standard_conforming_strings off at the restore")
        << QStringList { conformingOn } << QByteArray() << QStringList { conformingOff }
        << QByteArray();
    QTest::newRow("a default tablespace at the restore") << QStringList {} << QByteArray()
        << QStringList { "ALTER DATABASE %1 SET default_tablespace = %2" } << QByteArray();
    QTest::newRow("the marks in a tablespace of their own")
        << QStringList { "ALTER TABLE MarkMaster SET TABLESPACE %2" } << QByteArray()
        << QStringList {} << QByteArray();
    QTest::newRow("LATIN1 at the backup") << QStringList {} << QByteArray("LATIN1")
        << QStringList {} << QByteArray();
    QTest::newRow("LATIN1 at the restore") << QStringList {} << QByteArray() << QStringList {}
        << QByteArray("LATIN1");
    QTest::newRow("LATIN1 at both") << QStringList {} << QByteArray("LATIN1") << QStringList {}
        << QByteArray("LATIN1");
    // clang-format on
}

// A backup the screen took restores whatever the server's settings, the
// tablespaces or the workstation's client encoding were at the backup and
// are at the restore, and every row comes back as it was: letters beyond
// ASCII (and beyond LATIN1), backslashes.
void tst_serverrestore::restore_takesItsOwnBackupWhateverSettingsChanged()
{
    QFETCH(QStringList, beforeBackup);
    QFETCH(QByteArray, encodingAtBackup);
    QFETCH(QStringList, beforeRestore);
    QFETCH(QByteArray, encodingAtRestore);
    const QString database = folderServer(*m_folder).database;
    const QString tablespace
        = QStringLiteral("scorelens_test_%1").arg(QCoreApplication::applicationPid());
    const bool spaced = (beforeBackup + beforeRestore).join(' ').contains("%2");
    if (spaced) {
        // In the cluster's own folder, so that no folder needs the server's owner.
        QCOMPARE(TestProgramFolder::serverAdmin("SET allow_in_place_tablespaces = on"), QString());
        QCOMPARE(TestProgramFolder::serverAdmin("CREATE TABLESPACE " + tablespace + " LOCATION ''"),
            QString());
    }
    const QByteArray encoding = qgetenv("PGCLIENTENCODING");
    const auto setEncoding = [](const QByteArray &name) {
        if (name.isEmpty())
            qunsetenv("PGCLIENTENCODING");
        else
            qputenv("PGCLIENTENCODING", name);
    };
    const auto putBack = qScopeGuard([&] {
        setEncoding(encoding);
        m_folder->exec("ALTER DATABASE " + database + " RESET ALL");
        if (spaced) {
            m_folder->exec("ALTER TABLE MarkMaster SET TABLESPACE pg_default");
            TestProgramFolder::serverAdmin("DROP TABLESPACE IF EXISTS " + tablespace);
        }
    });
    const auto run = [&](const QStringList &statements) {
        for (const QString &sql : statements) {
            const QString problem
                = m_folder->exec(QString(sql).replace("%1", database).replace("%2", tablespace));
            if (!problem.isEmpty())
                return problem;
        }
        return QString();
    };

    const QString digests
        = QStringLiteral("SELECT (SELECT count(*) FROM %1 t)::text || ' ' || "
                         "(SELECT md5(string_agg(t::text, E'\\n' ORDER BY t::text)) FROM %1 t)");
    const QStringList tables { "StateMaster", "CityMaster", "UserMaster" };
    for (const QString &sql :
        { QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) SELECT g, 'Stat\u00e9 ' "
                         "|| g || E' \\\\. back\\\\slash' FROM generate_series(1000, 1099) AS g"),
            QStringLiteral("INSERT INTO CityMaster (CityCode, StateCode, CityName) SELECT g, "
                           "1000 + g % 100, E'\\\\N ' || g || ' \u0d15''s' FROM "
                           "generate_series(1000, 1199) AS g"),
            QStringLiteral("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, "
                           "E'Ren\u00e9e \\\\ O''Neil')") })
        QCOMPARE(m_folder->exec(sql), QString());
    QStringList before;
    for (const QString &table : tables)
        before << m_folder->scalar(digests.arg(table)).toString();

    QCOMPARE(run(beforeBackup), QString());
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    m_ui.type("txtDestinationPath", saved);
    setEncoding(encodingAtBackup);
    m_ui.click("cmdBackup");
    setEncoding(encoding);
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    for (const QString &sql : { "DELETE FROM CityMaster WHERE CityCode >= 1000",
             "DELETE FROM StateMaster WHERE StateCode >= 1000",
             "UPDATE UserMaster SET UserName = 'Live' WHERE UserCode = 7" })
        QCOMPARE(m_folder->exec(sql), QString());

    QCOMPARE(run(beforeRestore), QString());
    setEncoding(encodingAtRestore);
    const QString said = restore(saved);
    setEncoding(encoding);
    QCOMPARE(said, QString::fromLatin1(kRestoreCompleted));
    QStringList after;
    for (const QString &table : tables)
        after << m_folder->scalar(digests.arg(table)).toString();
    QCOMPARE(after, before);
}

void tst_serverrestore::restore_takesAnEarlierBuildsBackupInAnotherEncoding_data()
{
    QTest::addColumn<QByteArray>("encoding"); // the client encoding at the backup
    QTest::addColumn<QString>("name"); // a user's name, letters of that encoding
    QTest::addColumn<QByteArray>("written"); // the name as the dump writes it
    QTest::newRow("LATIN1") << QByteArray("LATIN1")
                            << QStringLiteral("Ren\u00e9e O'Neil \\ M\u00fcller")
                            << QByteArray("Ren\xe9"
                                          "e O'Neil \\\\ M\xfcller");
    QTest::newRow("WIN1252") << QByteArray("WIN1252")
                             << QStringLiteral("Ren\u00e9e O\u2019Neil \\ M\u00fcller \u20ac")
                             << QByteArray("Ren\xe9"
                                           "e O\x92Neil \\\\ M\xfcller \x80");
    QTest::newRow("LATIN9") << QByteArray("LATIN9") << QStringLiteral("\u0152uvre \\ \u20ac")
                            << QByteArray("\xbcuvre \\\\ \xa4");
    // No conversion at all: the database's own bytes.
    QTest::newRow("SQL_ASCII") << QByteArray("SQL_ASCII")
                               << QStringLiteral("Ren\u00e9e O'Neil \\ M\u00fcller")
                               << QByteArray("Ren\xc3\xa9"
                                             "e O'Neil \\\\ M\xc3\xbcller");
}

// An earlier build wrote its backups in the client encoding the
// workstation's environment named (PGCLIENTENCODING): such a backup is the
// program's own, and restores with every row as it was backed up.
void tst_serverrestore::restore_takesAnEarlierBuildsBackupInAnotherEncoding()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    const QString digests
        = QStringLiteral("SELECT (SELECT count(*) FROM %1 t)::text || ' ' || "
                         "(SELECT md5(string_agg(t::text, E'\\n' ORDER BY t::text)) FROM %1 t)");
    const QStringList tables { "StateMaster", "CityMaster", "UserMaster" };
    QCOMPARE(
        m_folder->exec("INSERT INTO StateMaster (StateCode, StateName) SELECT g, "
                       "E'Stat\u00e9 \\\\. d''\u00fc ' || g FROM generate_series(1000, 1099) AS g"),
        QString());
    QCOMPARE(m_folder->exec("INSERT INTO CityMaster (CityCode, StateCode, CityName) SELECT g, "
                            "1000 + g % 100, E'\\\\N Z\u00fcrich ' || g FROM "
                            "generate_series(1000, 1199) AS g"),
        QString());
    QSqlQuery user(common::gobjConnection());
    user.prepare("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, :name)");
    user.bindValue(":name", name);
    QVERIFY2(user.exec(), qPrintable(user.lastError().text()));
    user.finish();
    QStringList before;
    for (const QString &table : tables)
        before << m_folder->scalar(digests.arg(table)).toString();

    const QString saved = m_folder->path("earlier.dump");
    QCOMPARE(earlierBuildsDump(*m_folder, saved, encoding), QString());
    const QByteArray bytes = contents(saved);
    QVERIFY(bytes.contains("SET client_encoding = '" + encoding + "';"));
    QCOMPARE(bytes.count(written), 1);

    for (const QString &sql : { "DELETE FROM CityMaster WHERE CityCode >= 1000",
             "DELETE FROM StateMaster WHERE StateCode >= 1000",
             "UPDATE UserMaster SET UserName = 'Live' WHERE UserCode = 7" })
        QCOMPARE(m_folder->exec(sql), QString());
    openBackup();
    QCOMPARE(restore(saved), QString::fromLatin1(kRestoreCompleted));
    QStringList after;
    for (const QString &table : tables)
        after << m_folder->scalar(digests.arg(table)).toString();
    QCOMPARE(after, before);
    QCOMPARE(
        m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(), name);
}

// A dump whose rows are written in an encoding the restore does not read
// (one the server converts, JOHAB, but no other program here reads) is
// refused in words, and nothing changes.
void tst_serverrestore::restore_refusesABackupInAnEncodingItDoesNotRead()
{
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')"),
        QString());
    const QString crafted = m_folder->path("crafted.dump");
    QCOMPARE(earlierBuildsDump(*m_folder, crafted, "KOI8R"), QString());
    // The encoding's entry names another of the same length, so that the
    // dump's other entries keep their places.
    QByteArray bytes = contents(crafted);
    QCOMPARE(bytes.count("SET client_encoding = 'KOI8R';\n"), 1);
    bytes.replace("SET client_encoding = 'KOI8R';\n", "SET client_encoding = 'JOHAB';\n");
    QVERIFY(writeFile(crafted, bytes));
    QCOMPARE(
        m_folder->exec("UPDATE UserMaster SET UserName = 'Live' WHERE UserCode = 7"), QString());

    openBackup();
    const QString said = restore(crafted, false);
    QVERIFY2(
        said.contains("The dump's rows are written in the encoding JOHAB, "), qPrintable(said));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Live"));
}

// A row of an earlier build's backup in LATIN1 that the server refuses (a
// button of two letters, damaged in place) is named by its key as the
// backup holds it, read in LATIN1, in the words of the checks.
void tst_serverrestore::restore_namesARowOfAnEarlierBuildsBackupInItsOwnLetters()
{
    QCOMPARE(m_folder->addLogin(7, QStringLiteral("Ren\u00e9e"), "RENEE",
                 { { "frmUtilBackupRestore", "D" }, { QStringLiteral("frm\u00e9X"), "A" } }),
        QString());
    const QString damaged = m_folder->path("damaged.dump");
    QCOMPARE(earlierBuildsDump(*m_folder, damaged, "LATIN1"), QString());
    QByteArray bytes = contents(damaged);
    QCOMPARE(bytes.count("frm\xe9X\tA\t7\n"), 1);
    bytes.replace("frm\xe9X\tA\t7\n", "frm\xe9\tAB\t7\n");
    QVERIFY(writeFile(damaged, bytes));
    QCOMPARE(
        m_folder->exec("UPDATE UserMaster SET UserName = 'Live' WHERE UserCode = 7"), QString());

    openBackup();
    const QString said = restore(damaged);
    QVERIFY2(said.startsWith("Row ")
            && said.contains(" of the table UserPrivilegeDetails in the backup")
            && said.contains(QStringLiteral("(FormName frm\u00e9, ButtonName AB, UserCode 7)"))
            && said.contains("holds AB as its ButtonName"),
        qPrintable(said));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Live"));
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

// The rights of the school's tables as the server keeps them: each table's
// owner and rights, each column's rights, and the default privileges.
QString rightsOf(const TestProgramFolder &folder)
{
    return folder.joinedRows(
        "SELECT c.relname || ' ' || pg_get_userbyid(c.relowner) || ' ' || "
        "coalesce(c.relacl::text, '-') FROM pg_class c JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE n.nspname = 'public' AND c.relkind IN ('r', 'v') "
        "UNION ALL SELECT c.relname || '.' || a.attname || ' ' || a.attacl::text FROM "
        "pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = "
        "c.relnamespace WHERE n.nspname = 'public' AND a.attacl IS NOT NULL "
        "UNION ALL SELECT 'default ' || d.defaclacl::text FROM pg_default_acl d ORDER BY 1",
        {}, QStringLiteral("\n"));
}

// The login that takes the backup on the screen and restores it: the owner,
// a member of the owner's role, or the clerk given the README's rights.
void tst_serverrestore::restore_keepsTheTablesAsTheyStand_data()
{
    QTest::addColumn<int>("restorer");
    QTest::newRow("the owner") << 0;
    QTest::newRow("the clerk") << 1;
    QTest::newRow("a member of the owner") << 3;
}

// An office set up as the README says: the tables are office's, and office
// ran the three statements of "A second login" for a clerk, and let it make
// the check's schema; it also gave a reporting login its rights (by default
// privileges, then revoked on the login tables; two columns), and the clerk
// passed one right on. A backup of it, taken on the screen, is restored:
// the tables keep their owner and every right, table and column, with its
// grantor, and no default privilege comes into play; the clerk starts as
// before.
void tst_serverrestore::restore_keepsTheTablesAsTheyStand()
{
    QFETCH(int, restorer);
    const common::ServerSettings server = folderServer(*m_folder);
    QStringList logins;
    for (const char *name : { "office", "clerk", "reporter", "deputy" }) {
        logins << addLogin(QLatin1String(name), QString());
        QVERIFY2(!logins.last().startsWith('<'), qPrintable(logins.last()));
        logins.last() = QStringLiteral("\"%1\"").arg(logins.last());
    }
    const QString office = logins.at(0);
    const QString clerk = logins.at(1);
    const QString reporter = logins.at(2);
    const QString deputy = logins.at(3);
    // The database and its tables are office's, as scorelens_makedb made them.
    for (const QString &sql :
        { QStringLiteral("ALTER DATABASE \"%1\" OWNER TO %2").arg(server.database, office),
            QStringLiteral("DO $$ DECLARE r record; BEGIN FOR r IN SELECT c.relname, c.relkind "
                           "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE "
                           "n.nspname = 'public' AND c.relkind IN ('r', 'v') LOOP EXECUTE "
                           "format('ALTER %s public.%I OWNER TO %s', CASE r.relkind WHEN 'v' "
                           "THEN 'VIEW' ELSE 'TABLE' END, r.relname, '%1'); END LOOP; END $$")
                .arg(QString(office).replace("'", "''")),
            QStringLiteral("GRANT %1 TO %2").arg(office, deputy), "SET ROLE " + office,
            "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + clerk,
            "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO " + clerk,
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT, INSERT, UPDATE, DELETE ON "
            "TABLES TO "
                + clerk,
            QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO %2").arg(server.database, clerk),
            "ALTER DEFAULT PRIVILEGES IN SCHEMA public GRANT SELECT ON TABLES TO " + reporter,
            "GRANT SELECT ON ALL TABLES IN SCHEMA public TO " + reporter,
            "REVOKE SELECT ON UserMaster, UserPrivilegeMaster, UserPrivilegeDetails FROM "
                + reporter,
            "GRANT SELECT (StudentCode, StudentName) ON StudentMaster TO " + clerk,
            "GRANT UPDATE (Mark) ON MarkMaster TO " + reporter,
            "GRANT SELECT ON ExamMaster TO " + clerk + " WITH GRANT OPTION", "SET ROLE " + clerk,
            "GRANT SELECT ON ExamMaster TO " + reporter, QStringLiteral("RESET ROLE") })
        QCOMPARE(m_folder->exec(sql), QString());
    const QString before = rightsOf(*m_folder);
    QVERIFY(before.contains("default "));

    QCOMPARE(signInAs(logins.at(restorer).mid(1).chopped(1)), QString());
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    m_ui.type("txtDestinationPath", saved);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')"),
        QString());

    QCOMPARE(restore(saved), QString::fromLatin1(kRestoreCompleted));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 8").toInt(), 0);
    QCOMPARE(rightsOf(*m_folder), before);
    // The clerk's workstation starts as before.
    common::ServerSettings asClerk = server;
    asClerk.user = logins.at(1).mid(1).chopped(1);
    QString error;
    QVERIFY2(common::openServerDatabase("clerk", asClerk, &error), qPrintable(error));
    common::closeDatabase("clerk");
}

// A login is told before anything is asked what it lacks for a restore: the
// right to make the check's schema, or a right the replacement of the rows
// needs; given them, a login that does not own the tables restores, and
// they stay their owner's. A workstation without pg_dump is told so too.
void tst_serverrestore::restore_byALoginThatMayNotSaysWhatItLacks()
{
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    QCOMPARE(m_folder->dumpChangedCopy(saved, {}), QString());
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')"),
        QString());
    const common::ServerSettings server = folderServer(*m_folder);
    const QString owners = "SELECT DISTINCT pg_get_userbyid(c.relowner) FROM pg_class c JOIN "
                           "pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = 'public' "
                           "AND c.relkind IN ('r', 'v')";
    const QString owner = m_folder->joinedRows(owners);
    const QString clerk = addLogin(
        "Clerk", "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1");
    QVERIFY2(!clerk.startsWith('<'), qPrintable(clerk));
    QCOMPARE(
        m_folder->exec(
            QStringLiteral("REVOKE CREATE ON DATABASE \"%1\" FROM PUBLIC").arg(server.database)),
        QString());
    // The owner's own connection, beside the clerk's workstation.
    QCOMPARE(m_folder->openOtherConnection("owner"), QString());
    const auto closeOwner = qScopeGuard([] { common::closeDatabase("owner"); });
    const auto asOwner = [](const QString &sql) {
        QSqlQuery query(QSqlDatabase::database("owner", false));
        return query.exec(sql) ? QString() : query.lastError().text();
    };
    QCOMPARE(signInAs(clerk), QString());

    QString said = restore(saved, false);
    QVERIFY2(said.startsWith("The backup could not be checked") && said.contains(clerk)
            && said.contains("CREATE right"),
        qPrintable(said));

    QCOMPARE(TestProgramFolder::serverAdmin(QStringLiteral("GRANT CREATE ON DATABASE \"%1\" TO "
                                                           "\"%2\"")
                                                .arg(server.database, clerk)),
        QString());
    // A right taken back after the clerk's workstation started.
    QCOMPARE(
        asOwner(QStringLiteral("REVOKE DELETE ON MarkMaster FROM \"%1\"").arg(clerk)), QString());
    said = restore(saved, false);
    QCOMPARE(said,
        QStringLiteral("The login %1 may not restore the database: a restore empties the "
                       "school's tables and fills them again with the backup's rows, which "
                       "needs the rights SELECT, INSERT, UPDATE and DELETE on each of them, "
                       "and the login lacks DELETE on MarkMaster. Restore with the login that "
                       "owns the tables, or give this one those rights.")
            .arg(clerk));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 8").toString(),
        QStringLiteral("Live"));

    QCOMPARE(asOwner(QStringLiteral("GRANT DELETE ON MarkMaster TO \"%1\"").arg(clerk)), QString());
    QCOMPARE(restore(saved), QString::fromLatin1(kRestoreCompleted));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 8").toInt(), 0);
    QCOMPARE(m_folder->joinedRows(owners), owner);

    // pg_restore on the PATH, pg_dump not.
    const QString bin = m_folder->path("bin");
    QVERIFY(QDir().mkpath(bin));
    QVERIFY(QFile::link(common::server::clientProgram("pg_restore"), bin + "/pg_restore"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit());
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    said = restore::RestoreRefusal(saved);
    QVERIFY2(said.contains("The PostgreSQL client program pg_dump was not found")
            && !said.contains("Not A 'Velmora-Scorelens' Database File"),
        qPrintable(said));
}

// The server ends the restore's session while it works: the restore says in
// the program's words that the connection was lost and the database is as
// it was, and the workstation goes on.
void tst_serverrestore::restore_lostConnectionIsToldInTheProgramsWords()
{
    openBackup();
    const QString saved = m_folder->path("saved.dump");
    QCOMPARE(m_folder->dumpChangedCopy(
                 saved, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')" }),
        QString());
    // Another workstation in the middle of a write keeps the restore
    // waiting for the workstations' tables, until an administrator ends the
    // restore's session (the one waiting in this school's database: other
    // schools of the cluster wait on their own locks meanwhile).
    QCOMPARE(m_folder->openOtherConnection("writing"), QString());
    const auto closeWriting = qScopeGuard([] { common::closeDatabase("writing"); });
    {
        QSqlQuery writing(QSqlDatabase::database("writing", false));
        QVERIFY(writing.exec("BEGIN"));
        QVERIFY(writing.exec("LOCK TABLE ScreenStatus IN ROW EXCLUSIVE MODE"));
    }
    const common::ServerSettings server = folderServer(*m_folder);
    QProcess administrator;
    administrator.start(QStandardPaths::findExecutable("psql"),
        { "--no-psqlrc", "--dbname=" + server.database, "--command",
            "DO $$ BEGIN FOR i IN 1..1000 LOOP PERFORM pg_terminate_backend(pid) FROM pg_locks "
            "WHERE locktype = 'relation' AND NOT granted AND pid <> pg_backend_pid() AND "
            "database = (SELECT oid FROM pg_database WHERE datname = current_database()); "
            "EXIT WHEN FOUND; PERFORM pg_sleep(0.02); END LOOP; END $$" });
    QVERIFY(administrator.waitForStarted());

    const QString said = restore(saved);
    QVERIFY(administrator.state() == QProcess::NotRunning || administrator.waitForFinished(30000));
    QCOMPARE(administrator.exitCode(), 0);
    QCOMPARE(said,
        QStringLiteral("The database was not restored and is as it was.\n"
                       "The connection to the database server was lost during the restore."));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    QVERIFY(!QFile::exists(m_folder->path("Scorelens.before-restore.dump")));
    QCOMPARE(
        QDir(m_folder->path()).entryList({ "Scorelens.before-restore.dump.*" }), QStringList());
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
    restore::server::removeRestoreLeftovers(common::gobjConnection());
    QCOMPARE(schemas(), 1);
    common::closeDatabase("checking");
    // The server ends the session a moment after its client closes it.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_folder->scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND objsubid "
                         "= 2 AND database = (SELECT oid FROM pg_database "
                         "WHERE datname = current_database())")
                .toInt()
            == 0,
        5000);
    restore::server::removeRestoreLeftovers(common::gobjConnection());
    QCOMPARE(schemas(), 0);
}

// A copy killed after it wrote the safety copy of its restore leaves it
// beside the last one: the next start of any copy removes it at once, when
// no restore is writing one; while one is, it stays.
void tst_serverrestore::leftovers_aSafetyCopyCutShortGoesAtTheNextStart()
{
    const QString left
        = m_folder->path("Scorelens.before-restore.dump.partial-0123456789abcdef0123456789abcdef");
    QVERIFY(writeFile(left, "the whole school"));
    const QString kept = m_folder->path("Scorelens.before-restore.dump");
    QVERIFY(writeFile(kept, "the school before the last restore"));
    QCOMPARE(m_folder->openOtherConnection("restoring"), QString());
    {
        QSqlQuery restoring(QSqlDatabase::database("restoring", false));
        QVERIFY(restoring.exec(QStringLiteral("SELECT pg_advisory_lock(%1)")
                                   .arg(restore::server::kSafetyCopyLockKey)));
    }
    restore::server::removeRestoreLeftovers(common::gobjConnection());
    QVERIFY(QFile::exists(left));
    common::closeDatabase("restoring");
    // The server ends the session a moment after its client closes it. The
    // lock of this database alone: tests beside this one hold their own.
    QTRY_VERIFY_WITH_TIMEOUT(
        m_folder->scalar("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' "
                         "AND database = (SELECT oid FROM pg_database "
                         "WHERE datname = current_database()) "
                         "AND ((classid::bigint << 32) | objid::bigint) = :key",
                    { { "key", restore::server::kSafetyCopyLockKey } })
                .toInt()
            == 0,
        10000);
    restore::server::removeRestoreLeftovers(common::gobjConnection());
    QVERIFY(!QFile::exists(left));
    QCOMPARE(contents(kept), QByteArray("the school before the last restore"));
}

QTEST_MAIN(tst_serverrestore)
#include "tst_serverrestore.moc"
