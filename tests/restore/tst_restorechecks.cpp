// What the backup and restore screen refuses and how it copies: the
// program's own files as a backup's destination, files and dumps whose
// schema is not the program's, a restored file in write-ahead mode, a full
// destination, and the client programs of a server left running.

#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/FileDialogs.h"
#include "restore/DatabaseFileStore.h"
#include "restore/DumpCheckStore.h"
#include "restore/frmUtilBackupRestore.h"
#include "screenkit/ChildForms.h"
#include "screenkit/SqlMessages.h"
#include "shell/FormCatalogue.h"
#include "support/CustomDumpEditor.h"
#include "support/EarlierBuild.h"
#include "support/RestoreScreen.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <memory>

#include <csignal>
#include <sys/types.h>

namespace {

const char kNotADatabase[]
    = "The Source File Is Not A 'Velmora-Scorelens' Database File. Select Correct File";
const char kFileInUse[]
    = "The Source File Is In Use By Another Program. Close It There And Try Again";
const char kNotOurs[] = "The file is not a database of this program.";
const char kOwnFile[]
    = "The Destination Is One Of The Program's Own Files. Give A Different File Name";

// The test run again in a child process: the one test function, with the
// environment it needs.
const char kFullDiskFolder[] = "SCORELENS_TEST_FULL_DISK";
const char kClientPidFile[] = "SCORELENS_TEST_CLIENT_PID";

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

// The journal mode a database file's header gives: 1 rollback, 2 write-ahead.
int journalOf(const QString &path)
{
    const QByteArray header = contents(path).left(20);
    return header.size() == 20 && header.at(18) == header.at(19) ? header.at(18) : -1;
}

// One value read from a database file through a connection of its own.
QVariant valueIn(const QString &path, const QString &sql)
{
    const QString name = QStringLiteral("valueIn");
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(sql, db);
            if (query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

bool mainConnectionWorks()
{
    QSqlQuery query(common::gobjConnection());
    return common::gobjConnection().isOpen() && query.exec("SELECT count(*) FROM MRCODE")
        && query.next();
}

// Runs this test program again as a child process, for the one test
// function, and gives its exit code (-1 when it did not run) and output.
int runChild(const QString &program, const QStringList &arguments,
    const QProcessEnvironment &environment, QByteArray *output)
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    if (!child.waitForStarted(-1))
        return -1;
    child.waitForFinished(-1);
    *output = child.readAll();
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

bool processGone(qint64 pid)
{
    // A process that ended but is not reaped yet is gone too.
    const QByteArray stat = contents(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.isEmpty())
        return true;
    const int close = stat.lastIndexOf(')');
    return close > 0 && stat.mid(close + 2, 1) == "Z";
}

} // namespace

class tst_restorechecks : public QObject, private RestoreScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void backup_refusesTheProgramsOwnFiles_data();
    void backup_refusesTheProgramsOwnFiles();
    void restore_takesOnlyTheBackupsRows_data();
    void restore_takesOnlyTheBackupsRows();
    void restore_unreadableFileSaysSo();
    void restore_refusalSaysWhy_data();
    void restore_refusalSaysWhy();
    void restore_keepsNoOtherCopysRunningRows();
    void restore_holdsTheLiveFileWhileReplacingIt();
    void restore_writeAheadFileComesBackWithTheProgramsJournal();
    void backup_holdsRowsStillInAWriteAheadLog();
    void backup_fullDestinationSaysSo();
    void restore_onServer_acceptsOnlyTheShippedSchema_data();
    void restore_onServer_acceptsOnlyTheShippedSchema();
    void restore_onServer_refusesEveryStatementNotTheProgramsOwn_data();
    void restore_onServer_refusesEveryStatementNotTheProgramsOwn();
    void onServer_aSchemaNamedAfterTheLoginHidesNothing();
    void backup_onServer_leavesOutAReferenceSchemaLeftBehind();
    void client_endsWithTheProgram();

private:
    // Restores `source` on the screen and gives the messages shown. An
    // accepted file has the two questions answered; a refused one must be
    // refused before either is asked.
    QStringList restore(const QString &source, bool accepted = true);
};

void tst_restorechecks::init()
{
    startFolder();
}

void tst_restorechecks::cleanup()
{
    finishFolder();
}

QStringList tst_restorechecks::restore(const QString &source, bool accepted)
{
    m_folder->messages.clear();
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.child<QLineEdit>("txtSourcePath")->setText(QDir::toNativeSeparators(source));
    if (accepted) {
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        m_folder->messages.answerNext(platform::MsgAnswer::OK);
    }
    m_ui.click("cmdBackup");
    return m_folder->messages.texts();
}

// ---- The program's own files ---------------------------------------------------------------

void tst_restorechecks::backup_refusesTheProgramsOwnFiles_data()
{
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("file"); // the file of the folder it names
    // clang-format off
    QTest::newRow("backup log")       << "<dir>/BackupRestoreDetails.db"   << "BackupRestoreDetails.db";
    QTest::newRow("help texts")       << "<dir>/Scorelenshelp.db"          << "Scorelenshelp.db";
    QTest::newRow("per-user answers") << "<dir>/TempScorelens.db"          << "TempScorelens.db";
    QTest::newRow("restore's copy")   << "<dir>/Scorelens.before-restore.db" << "Scorelens.before-restore.db";
    QTest::newRow("other case")       << "<dir>/SCORELENSHELP.db"          << "Scorelenshelp.db";
    QTest::newRow("relative")         << "./BackupRestoreDetails.db"       << "BackupRestoreDetails.db";
    QTest::newRow("dotted")           << "<dir>/Temp/../Scorelenshelp.db"  << "Scorelenshelp.db";
    QTest::newRow("by a link")        << "<dir>/Temp/help.db"              << "Scorelenshelp.db";
    QTest::newRow("server's copy")    << "<dir>/Scorelens.before-restore.dump" << "Scorelens.before-restore.dump";
    QTest::newRow("server's, case")   << "<dir>/scorelens.BEFORE-restore.dump" << "Scorelens.before-restore.dump";
    QTest::newRow("server's, relative") << "./Scorelens.before-restore.dump" << "Scorelens.before-restore.dump";
    QTest::newRow("server's, dotted") << "<dir>/Temp/../Scorelens.before-restore.dump" << "Scorelens.before-restore.dump";
    QTest::newRow("server's, by a link") << "<dir>/Temp/kept.dump"       << "Scorelens.before-restore.dump";
    // clang-format on
}

// Refused before the replace question, whatever the spelling, and the file
// stays as it was.
void tst_restorechecks::backup_refusesTheProgramsOwnFiles()
{
    QFETCH(QString, destination);
    QFETCH(QString, file);
    if (!destination.endsWith(restore::BackupSuffix()))
        QSKIP("A backup of this engine never carries this suffix.");
    openBackup();
    const QString target = m_folder->path(file);
    if (!QFileInfo::exists(target))
        QVERIFY(writeFile(target, "kept as it is"));
    QDir().mkpath(m_folder->path("Temp"));
    QVERIFY(QFile::link(m_folder->path("Scorelenshelp.db"), m_folder->path("Temp/help.db")));
    QVERIFY(QFile::link(
        m_folder->path("Scorelens.before-restore.dump"), m_folder->path("Temp/kept.dump")));
    const QByteArray before = contents(target);
    const QString current = QDir::currentPath();
    QDir::setCurrent(m_folder->path());
    const auto back = qScopeGuard([&current] { QDir::setCurrent(current); });

    destination.replace("<dir>/", m_folder->path() + "/");
    m_ui.child<QLineEdit>("txtDestinationPath")->setText(QDir::toNativeSeparators(destination));
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.texts(), QStringList { QString::fromLatin1(kOwnFile) });
    QCOMPARE(contents(target), before);
    QVERIFY(m_host->heartbeat.isEmpty());
    QVERIFY(mainConnectionWorks());
}

// ---- The schema of a restored file -----------------------------------------------------------

void tst_restorechecks::restore_takesOnlyTheBackupsRows_data()
{
    QTest::addColumn<QString>("encoding"); // the file's text, as the engine keeps it
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("refusal"); // empty: restored, with the shipped definitions
    // Rows that break a rule of the shipped schema show as they are copied,
    // after the questions; all else is refused before anything is asked.
    // The definitions changed in place; the file rebuilt afterwards, so that
    // an index the change drops leaves no pages behind.
    const auto schemaEdit = [](const QString &sql, const QString &more = QString()) {
        QStringList statements { "PRAGMA writable_schema = ON", sql };
        if (!more.isEmpty())
            statements << more;
        return statements + QStringList { "PRAGMA writable_schema = OFF", "VACUUM" };
    };
    const QString utf8 = "UTF-8";
    const QString utf16 = "UTF-16le";
    const QString notUtf8
        = "The file keeps its text as UTF-16le; Scorelens writes its databases in UTF-8 only.";
    // The view the check once read otherwise than the engine: a comment
    // closed by a lone surrogate, which the engine joins to what follows.
    const QString trickView = "UPDATE sqlite_master SET sql = replace(sql, 'FROM SchoolMaster', "
                              "'/*' || char(55296) || '*/ FROM SchoolMaster -- */ WHERE 0') "
                              "WHERE name = 'SchoolSetUp'";
    const QString wipeTrigger
        = "CREATE TRIGGER Wipe AFTER INSERT ON MarkMaster BEGIN DELETE FROM StudentMaster; END";
    const QString extraView = "CREATE VIEW Extra AS SELECT * FROM UserPrivilegeMaster";
    // clang-format off
    QTest::newRow("as shipped") << utf8 << QStringList{} << "";
    QTest::newRow("analysed") << utf8 << QStringList{"ANALYZE"} << "";
    QTest::newRow("earlier build") << utf8 << QStringList{"<earlier>"} << "";
    QTest::newRow("earlier build, extra trigger") << utf8 << QStringList{"<earlier>",
        "CREATE TRIGGER Wipe AFTER UPDATE ON StateMaster BEGIN DELETE FROM MarkMaster; END"} << "";
    QTest::newRow("extra trigger") << utf8 << QStringList{wipeTrigger} << "";
    QTest::newRow("extra view") << utf8 << QStringList{extraView} << "";
    QTest::newRow("changed view") << utf8 << QStringList{"DROP VIEW SchoolSetUp",
        "CREATE VIEW SchoolSetUp AS SELECT SchoolName, SAddress1 AS Address1, '' AS Address2, "
        "CCityCode AS CityCode, '' AS PinCode FROM SchoolMaster WHERE 0"} << "";
    QTest::newRow("view hiding a comment") << utf8 << schemaEdit(trickView) << "";
    QTest::newRow("engine-named trigger") << utf8 << schemaEdit(
        "INSERT INTO sqlite_master (type, name, tbl_name, rootpage, sql) VALUES ('trigger', "
        "'sqlite_wipe', 'StateMaster', 0, 'CREATE TRIGGER sqlite_wipe AFTER UPDATE ON StateMaster "
        "BEGIN DELETE FROM MarkMaster; END')") << "";
    QTest::newRow("marks cascade with their exam") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'REFERENCES ExamMaster (ExamCode)', "
        "'REFERENCES ExamMaster (ExamCode) ON DELETE CASCADE') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("student without unique key")
        << utf8 << QStringList{"DROP INDEX StudentMaster_OptionalAdmissionNo"} << "";
    QTest::newRow("without unique key, two users of one name")
        << utf8 << QStringList{"DROP INDEX UserMaster_UserName",
            "INSERT INTO UserMaster (UserCode, UserName) VALUES (5, 'Twin'), (6, 'TWIN')"}
        << "The rows of the table UserMaster in the file break a rule of this program's database: "
           "UNIQUE constraint failed: index 'UserMaster_UserName'";
    QTest::newRow("a city of a state it does not hold")
        << utf8 << QStringList{"INSERT INTO CityMaster (CityCode, StateCode, CityName) "
                               "VALUES (90, 77, 'Nowhere')"}
        << "The table CityMaster of the file holds rows that refer to rows of StateMaster that it "
           "does not hold.";
    QTest::newRow("added check") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'Mark                REAL NOT NULL', "
        "'Mark                REAL NOT NULL CHECK (Mark < 21)') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("changed type") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'Mark                REAL NOT NULL', "
        "'Mark                TEXT NOT NULL') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("column collation") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'StateName   VARCHAR(30) NOT NULL', "
        "'StateName   VARCHAR(30) NOT NULL COLLATE NOCASE') WHERE name = 'StateMaster'") << "";
    QTest::newRow("generated column")
        << utf8 << QStringList{"ALTER TABLE StateMaster ADD COLUMN Shown TEXT GENERATED ALWAYS AS "
                               "(upper(StateName)) VIRTUAL"} << "";
    QTest::newRow("extra index") << utf8 << QStringList{"CREATE INDEX Extra ON StateMaster (UserCode)"} << "";
    QTest::newRow("extra table") << utf8 << QStringList{"CREATE TABLE Extra (x)"} << "";
    QTest::newRow("table made a view") << utf8 << QStringList{"DROP TABLE RankMaster",
        "CREATE VIEW RankMaster AS SELECT * FROM MarkMaster"} << "The file has no table RankMaster.";
    QTest::newRow("column missing")
        << utf8 << QStringList{"ALTER TABLE StudentMaster DROP COLUMN FgName"}
        << "The table StudentMaster of the file has no column FgName.";
    // Read as the engine reads them: names end at ASCII white space only,
    // every character above ASCII belongs to the name, and only A-Z fold.
    QTest::newRow("parent name ends in a no-break space") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'REFERENCES ExamMaster (ExamCode)', "
        "'REFERENCES ExamMaster' || char(160) || '(ExamCode)') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("parent name with a long s") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'REFERENCES ExamMaster', "
        "'REFERENCES ExamMa' || char(383) || 'ter') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("parent name with a dotless i") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'REFERENCES UserPrivilegeMaster', "
        "'REFERENCES UserPr' || char(305) || 'vilegeMaster') WHERE name = 'UserPrivilegeDetails'")
        << "";
    QTest::newRow("unique key inside the type name") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'AdmissionNo         INTEGER NOT NULL UNIQUE', "
        "'AdmissionNo         INTEGER' || char(160) || 'NOT' || char(160) || 'NULL' || char(160) "
        "|| 'UNIQUE') WHERE name = 'StudentMaster'",
        "DELETE FROM sqlite_master WHERE name = 'sqlite_autoindex_StudentMaster_1'") << "";
    QTest::newRow("not null inside the type name") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'ExamCode            INTEGER NOT NULL', "
        "'ExamCode            INTEGER' || char(8195) || 'NOT' || char(8195) || 'NULL') "
        "WHERE name = 'MarkMaster'") << "";
    QTest::newRow("line separator inside the type name") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'Mark                REAL NOT NULL', "
        "'Mark                REAL' || char(8232) || 'NOT NULL') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("quoted keyword in the type name") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'Mark                REAL NOT NULL', "
        "'Mark                REAL \"NOT\" NULL') WHERE name = 'MarkMaster'") << "";
    QTest::newRow("column name and type in one quoted name") << utf8 << schemaEdit(
        "UPDATE sqlite_master SET sql = replace(sql, 'Mark                REAL NOT NULL', "
        "'\"Mark\"\"REAL\" NOT NULL') WHERE name = 'MarkMaster'") << "The table MarkMaster of the file has no column Mark.";
    // This program never writes a file in UTF-16, where the engine converts
    // the text as it loads it.
    QTest::newRow("UTF-16, as shipped") << utf16 << QStringList{} << notUtf8;
    QTest::newRow("UTF-16, view hiding a comment") << utf16 << schemaEdit(trickView) << notUtf8;
    QTest::newRow("UTF-16, extra trigger") << utf16 << QStringList{wipeTrigger} << notUtf8;
    QTest::newRow("UTF-16, extra view") << utf16 << QStringList{extraView} << notUtf8;
    // clang-format on
}

// A restore takes a backup's rows, never its definitions: whatever views,
// triggers, keys or checks a file carries, the school comes back with the
// schema this build ships and the backup's rows, or the file is refused with
// the reason, before anything is asked, and the live file stays as it was.
void tst_restorechecks::restore_takesOnlyTheBackupsRows()
{
    QFETCH(QString, encoding);
    QFETCH(QStringList, statements);
    QFETCH(QString, refusal);
    if (TestProgramFolder::onServer())
        QSKIP("A SQLite file's schema.");
    openBackup();
    const QString backup = m_folder->path("crafted.db");
    if (encoding == QLatin1String("UTF-8")) {
        QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), backup));
    } else {
        // The shipped schema and rows in a file that keeps its text otherwise.
        const QString name = QStringLiteral("utf16");
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
            db.setDatabaseName(backup);
            QVERIFY(db.open());
            QVERIFY(common::execStatement(db, "PRAGMA encoding = '" + encoding + "'", &error));
            QVERIFY2(common::applySchema(db, common::shippedSchema("Scorelens.db"), &error),
                qPrintable(error));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
        QCOMPARE(valueIn(backup, "PRAGMA encoding").toString(), encoding);
    }
    // A backup taken with an earlier build, which the restore brings up to date.
    if (statements.removeAll("<earlier>") > 0)
        QCOMPARE(makeEarlierBuildFile(backup), QString());
    QCOMPARE(runStatements(backup,
                 statements
                     + QStringList { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, "
                                     "'Backup')" }),
        QString());
    QVERIFY(
        m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')").isEmpty());
    const QByteArray live = contents(m_folder->path("Scorelens.db"));

    const bool rows = refusal.startsWith("The rows of") || refusal.contains("holds rows");
    const QStringList shown = restore(backup, refusal.isEmpty() || rows);
    if (refusal.isEmpty()) {
        QCOMPARE(shown.last(), QStringLiteral("Database Restore Completed"));
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 1);
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 8").toInt(), 0);
        // Every definition is the one a new file of this build has.
        QVERIFY(QDir().mkpath(m_folder->path("fresh")));
        const QString shipped = m_folder->path("fresh/Scorelens.db");
        QString error;
        QVERIFY2(common::createShippedDatabase(shipped, &error), qPrintable(error));
        const QString definitions = "SELECT group_concat(type || ' ' || name || ': ' || "
                                    "ifnull(sql, ''), char(10)) FROM (SELECT * FROM sqlite_master "
                                    "ORDER BY type, name)";
        QCOMPARE(valueIn(m_folder->path("Scorelens.db"), definitions).toString(),
            valueIn(shipped, definitions).toString());
        QCOMPARE(valueIn(m_folder->path("Scorelens.db"), "PRAGMA encoding").toString(),
            QStringLiteral("UTF-8"));
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM SchoolSetUp").toInt(),
            m_folder->scalar("SELECT count(*) FROM SchoolMaster").toInt());
        return;
    }
    // A backup refused for its rows is one of the program's: what is wrong
    // comes first.
    const QString said = rows ? refusal + "\nThe database was not restored and is as it was."
                              : QString::fromLatin1(kNotADatabase) + "\n" + refusal;
    QCOMPARE(shown.last(), said);
    QCOMPARE(shown.size(), rows ? 3 : 1);
    QVERIFY(rows || m_host->heartbeat.isEmpty());
    QVERIFY(mainConnectionWorks());
    QCOMPARE(contents(m_folder->path("Scorelens.db")), live);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 8").toInt(), 1);
    // The copy a restore would put in place is refused too.
    const common::DbResult direct = restore::RestoreDatabaseFile(
        backup, m_folder->path("Scorelens.db"), m_folder->path("Scorelens.before-restore.db"));
    QCOMPARE(direct.error(), said);
    QCOMPARE(contents(m_folder->path("Scorelens.db")), live);
}

void tst_restorechecks::restore_unreadableFileSaysSo()
{
    openBackup();
    const QString backup = m_folder->path("locked" + restore::BackupSuffix());
    QVERIFY(writeFile(backup, "whatever it holds"));
    QVERIFY(QFile::setPermissions(backup, QFileDevice::WriteOwner));
    {
        QFile probe(backup);
        if (probe.open(QIODevice::ReadOnly))
            QSKIP("This user reads every file.");
    }
    const QStringList shown = restore(backup, false);
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown.first().startsWith("The Source File Cannot Be Read\n"), qPrintable(shown.first()));
}

void tst_restorechecks::restore_refusalSaysWhy_data()
{
    QTest::addColumn<QString>("file"); // what the chosen file is
    QTest::addColumn<QString>("refusal"); // the message, its reason on the second line
    const QString notOurs = QString::fromLatin1(kNotADatabase) + "\n" + kNotOurs;
    QTest::newRow("empty file") << "empty" << notOurs;
    QTest::newRow("another program's database") << "foreign" << notOurs;
    QTest::newRow("no database at all") << "text" << notOurs;
    QTest::newRow("held locked by another program")
        << "locked" << QString::fromLatin1(kFileInUse) + "\ndatabase is locked";
    QTest::newRow("left in the middle of a write") << "hot journal"
                                                   << QString::fromLatin1(kNotADatabase)
            + "\nThe file was left in the middle of a write: its journal <file>-journal lies "
              "beside it, and a backup is only read, never written. Choose a backup that was "
              "written to its end.";
    QTest::newRow("another database's log beside it") << "foreign log"
                                                      << QString::fromLatin1(kNotADatabase)
            + "\nThe write-ahead log <file>-wal beside the file is not the file's own: read with "
              "it, the file is no database of this program. Move that log away and choose the "
              "backup again.";
}

// A file that is no database of this program is refused as such, whatever
// it holds; a sound backup that another program holds locked is refused as
// in use. Nothing is asked and the live file stays as it was.
void tst_restorechecks::restore_refusalSaysWhy()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    if (TestProgramFolder::onServer())
        QSKIP("A SQLite file.");
    openBackup();
    const QString backup = m_folder->path("chosen.db");
    if (file == QLatin1String("empty"))
        QVERIFY(writeFile(backup, QByteArray()));
    else if (file == QLatin1String("text"))
        QVERIFY(writeFile(backup, QByteArray(8192, 'x')));
    else if (file == QLatin1String("foreign"))
        QCOMPARE(runStatements(backup, { "CREATE TABLE Notes (Note TEXT)" }), QString());
    else
        QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), backup));
    QVERIFY(
        m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')").isEmpty());
    const QByteArray live = contents(m_folder->path("Scorelens.db"));

    refusal.replace("<file>", QDir::toNativeSeparators(backup));
    // A copy of the live file caught in the middle of a write, its journal
    // beside it; or another database's write-ahead log put beside a sound copy.
    const auto caught
        = [&](const QString &from, const QStringList &statements, const QString &sidecar) {
              const QString name = "writer";
              {
                  QSqlDatabase writer = QSqlDatabase::addDatabase("QSQLITE", name);
                  writer.setDatabaseName(from);
                  QVERIFY(writer.open());
                  QSqlQuery query(writer);
                  for (const QString &sql : statements)
                      QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
                  QVERIFY(QFile::copy(from + sidecar, backup + sidecar));
                  if (sidecar == QLatin1String("-journal"))
                      QVERIFY(QFile::copy(from, backup));
                  query.finish();
                  writer.close();
              }
              QSqlDatabase::removeDatabase(name);
          };
    if (file == QLatin1String("hot journal")) {
        QFile::remove(backup);
        const QString source = m_folder->path("writing.db");
        QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), source));
        // More rows than its cache holds: pages go to the file before the end.
        caught(source,
            { "PRAGMA cache_size = 1", "BEGIN",
                "WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                "INSERT INTO UserMaster (UserCode, UserName) "
                "SELECT i, 'User ' || i || printf('%.200c', 'x') FROM n" },
            "-journal");
    } else if (file == QLatin1String("foreign log")) {
        QVERIFY(QFile::copy(m_folder->path("TempScorelens.db"), m_folder->path("other.db")));
        caught(m_folder->path("other.db"),
            { "PRAGMA journal_mode = WAL", "PRAGMA wal_autocheckpoint = 0",
                "CREATE TABLE Notes (Note TEXT)", "INSERT INTO Notes VALUES ('other')" },
            "-wal");
    }

    QStringList shown;
    if (file == QLatin1String("locked")) {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
            other.setDatabaseName(backup);
            QVERIFY(other.open());
            QSqlQuery query(other);
            QVERIFY(query.exec("BEGIN EXCLUSIVE"));
            shown = restore(backup, false);
            QVERIFY(query.exec("ROLLBACK"));
            other.close();
        }
        QSqlDatabase::removeDatabase("other-program");
    } else {
        shown = restore(backup, false);
    }
    QCOMPARE(shown, QStringList { refusal });
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QVERIFY(m_host->heartbeat.isEmpty());
    QVERIFY(mainConnectionWorks());
    QCOMPARE(contents(m_folder->path("Scorelens.db")), live);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 8").toInt(), 1);
}

// ---- The running copies' rows of a backup --------------------------------------------------

// A backup carries the rows of the copies that ran when it was taken, here
// one beaten in 2099 that holds a screen: the restore keeps none of them,
// only this copy's own, so neither compaction nor a further restore is
// refused for a copy that is not running.
void tst_restorechecks::restore_keepsNoOtherCopysRunningRows()
{
    openBackup();
    const QString saved = m_folder->path("saved" + restore::BackupSuffix());
    const QStringList ghost {
        "INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, Workstation, ProcessId, "
        "LoginId, LastBeat) VALUES (90, 1, 'A', 'ghost', 4242, 'GHOST', '2099-01-01 00:00:00')",
        "INSERT INTO ScreenStatus (Screen, Workstation, ProcessId) "
        "VALUES ('frmMasAcademicYearSetup', 'ghost', 4242)",
    };
    if (TestProgramFolder::onServer()) {
        QCOMPARE(m_folder->dumpChangedCopy(saved, ghost), QString());
    } else {
        QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), saved));
        QCOMPARE(runStatements(saved, ghost), QString());
    }
    QVERIFY(common::StartPresence(common::gobjConnection(), "ADMIN"));
    const QString own
        = common::WorkstationName() + "/" + QString::number(common::WorkstationProcessId());
    const QString running = "SELECT Workstation || '/' || ProcessId FROM ExamBoardMaster";

    QCOMPARE(restore(saved).last(), QStringLiteral("Database Restore Completed"));
    QCOMPARE(m_folder->joinedRows(running), own);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 0);

    // The question compaction asks first, and a further restore.
    m_folder->messages.clear();
    QVERIFY(!screenkit::RefuseWhileOthersPresent());
    QCOMPARE(m_folder->messages.texts(), QStringList());
    QCOMPARE(restore(saved).last(), QStringLiteral("Database Restore Completed"));
    QCOMPARE(m_folder->joinedRows(running), own);
}

// Another workstation on its own connection: one that starts after the
// question makes the restore refuse, as at the start, with the live file
// kept; one that saves while the school is replaced waits and is told busy,
// and once it is replaced its connection writes nothing anywhere. No save
// that went through is lost.
void tst_restorechecks::restore_holdsTheLiveFileWhileReplacingIt()
{
    if (TestProgramFolder::onServer())
        QSKIP("A SQLite file's write lock.");
    openBackup();
    const QString saved = m_folder->path("saved.db");
    QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), saved));
    QCOMPARE(runStatements(
                 saved, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')" }),
        QString());
    QCOMPARE(m_folder->openOtherConnection("late"), QString());
    QSqlDatabase other = QSqlDatabase::database("late", false);
    QVERIFY(common::setBusyTimeout(other, 200));
    const auto cleanUp = qScopeGuard([] {
        restore::SetReplacementHook({});
        common::closeDatabase("late");
    });
    const auto save = [&other](int code) {
        common::Transaction write(other);
        if (!write.isActive())
            return write.beginError();
        QSqlQuery insert(other);
        insert.prepare("INSERT INTO StateMaster (StateCode, StateName, UserCode) VALUES (:code, "
                       "'State ' || :code, 0)");
        insert.bindValue(":code", code);
        if (!insert.exec())
            return common::engineMessage(insert.lastError());
        const common::DbResult committed = write.commit();
        return committed ? QStringLiteral("Record Saved") : committed.error();
    };

    // Started, and saved, while the user answered.
    restore::SetReplacementHook([&](restore::ReplacementStage stage) {
        if (stage != restore::ReplacementStage::BeforeHold)
            return;
        common::execStatement(other,
            "INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, Workstation, ProcessId, "
            "LoginId, LastBeat) VALUES (50, 1, 'A', 'LATE-PC', 77, 'LATE', '2026-06-01 10:00:00')");
        QCOMPARE(save(501), QStringLiteral("Record Saved"));
    });
    QStringList shown = restore(saved);
    QCOMPARE(shown.last(),
        QStringLiteral("Scorelens Is Still Open On These Workstations: LATE-PC\n"
                       "Close It There And Try Again."));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 501").toInt(), 1);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);

    // Gone again; a save asked while the school is being replaced.
    QVERIFY(
        common::execStatement(other, "DELETE FROM ExamBoardMaster WHERE Workstation = 'LATE-PC'"));
    QString during;
    restore::SetReplacementHook([&](restore::ReplacementStage stage) {
        if (stage == restore::ReplacementStage::Held)
            during = save(502);
    });
    shown = restore(saved);
    QCOMPARE(shown.last(), QStringLiteral("Database Restore Completed"));
    QCOMPARE(during, QStringLiteral("The database is busy on another workstation. Try again."));
    // Its connection holds the file that was replaced: nothing it writes
    // is said to be saved.
    QVERIFY(save(503) != QStringLiteral("Record Saved"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 1);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StateMaster WHERE StateCode > 500").toInt(), 0);
    QCOMPARE(valueIn(m_folder->path("Scorelens.before-restore.db"),
                 "SELECT count(*) FROM StateMaster WHERE StateCode > 501")
                 .toInt(),
        0);
}

// ---- Journal mode and a consistent copy ------------------------------------------------------

// A backup put into write-ahead mode elsewhere comes back in the program's
// rollback journal, so the live file is one file again and a later backup
// holds every row.
void tst_restorechecks::restore_writeAheadFileComesBackWithTheProgramsJournal()
{
    if (TestProgramFolder::onServer())
        QSKIP("A SQLite file's journal.");
    openBackup();
    const QString saved = m_folder->path("saved.db");
    QVERIFY(QFile::copy(m_folder->path("Scorelens.db"), saved));
    QCOMPARE(runStatements(saved,
                 { "PRAGMA journal_mode = WAL",
                     "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')" }),
        QString());
    QCOMPARE(journalOf(saved), 2);

    QCOMPARE(restore(saved).last(), QStringLiteral("Database Restore Completed"));
    const QString live = m_folder->path("Scorelens.db");
    QCOMPARE(journalOf(live), 1);
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Saved"));

    QVERIFY(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'After')")
                .isEmpty());
    const QString next = m_folder->path("next.db");
    m_ui.child<QRadioButton>("optBackUp")->click();
    m_ui.type("txtDestinationPath", next);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    QCOMPARE(valueIn(next, "SELECT UserName FROM UserMaster WHERE UserCode = 8").toString(),
        QStringLiteral("After"));
}

// The live file put into write-ahead mode outside the program, another
// workstation holding it open: a row committed to the log alone is in the
// backup, and the backup uses the rollback journal.
void tst_restorechecks::backup_holdsRowsStillInAWriteAheadLog()
{
    if (TestProgramFolder::onServer())
        QSKIP("A SQLite file's journal.");
    openBackup();
    const QString live = m_folder->path("Scorelens.db");
    {
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-workstation");
        other.setDatabaseName(live);
        QVERIFY(other.open());
        QSqlQuery query(other);
        QVERIFY(query.exec("PRAGMA journal_mode = WAL") && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        query.finish();
        QVERIFY(query.exec("PRAGMA wal_autocheckpoint = 0"));
        QVERIFY(query.exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (9, 'In the log')"));
        QVERIFY(QFileInfo(live + "-wal").size() > 0);

        const QString copy = m_folder->path("copy.db");
        m_ui.type("txtDestinationPath", copy);
        m_ui.click("cmdBackup");
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
        QCOMPARE(valueIn(copy, "SELECT UserName FROM UserMaster WHERE UserCode = 9").toString(),
            QStringLiteral("In the log"));
        QCOMPARE(journalOf(copy), 1);
        QVERIFY(!QFileInfo::exists(copy + "-wal"));
        other.close();
    }
    QSqlDatabase::removeDatabase("other-workstation");
}

// ---- A destination without room --------------------------------------------------------------

// Run in a child process that sees a file system of a few pages mounted
// over a folder (a user namespace of its own): the backup says there is no
// room, with the reason, and leaves nothing there.
void tst_restorechecks::backup_fullDestinationSaysSo()
{
    const QString full = qEnvironmentVariable(kFullDiskFolder);
    if (full.isEmpty()) {
        const QString unshare = QStandardPaths::findExecutable("unshare");
        if (unshare.isEmpty())
            QSKIP("No unshare here to make a small file system.");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(kFullDiskFolder, folder.path());
        QByteArray output;
        const int code = runChild(unshare,
            { "--user", "--map-root-user", "--mount", "sh", "-c",
                "mount -t tmpfs -o size=8k tmpfs \"$0\" || exit 77; exec \"$@\"", folder.path(),
                QCoreApplication::applicationFilePath(), "backup_fullDestinationSaysSo" },
            environment, &output);
        if (code == 77 || code == -1)
            QSKIP("No small file system can be made here without root.");
        QVERIFY2(code == 0, output.constData());
        return;
    }
    openBackup();
    // Rows enough that even a compressed dump needs more than the room there.
    if (TestProgramFolder::onServer())
        for (int code = 100; code < 1100; ++code)
            QCOMPARE(
                m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (:code, :name)",
                    { { "code", code },
                        { "name", QUuid::createUuid().toString(QUuid::Id128).left(28) } }),
                QString());
    const QString target = full + "/backup" + restore::BackupSuffix();
    m_ui.type("txtDestinationPath", target);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    const QString text = m_folder->messages.lastText();
    QVERIFY2(text.startsWith("There Is Not Enough Free Space In " + QDir::toNativeSeparators(full)
                 + " For The Copy.\n"),
        qPrintable(text));
    QVERIFY2(text.section('\n', 1).size() > 0, qPrintable(text));
    QCOMPARE(QDir(full).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(mainConnectionWorks());
    m_ui.child<QRadioButton>("optBackUp")->click(); // reloads the log
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
}

// ---- Dumps on a server -------------------------------------------------------------------------

void tst_restorechecks::restore_onServer_acceptsOnlyTheShippedSchema_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QString>("damage"); // "", "truncated" (at three quarters), "tail"
    QTest::addColumn<QString>("refusal"); // the message's first line; empty: accepted
    const QString notADatabase = QString::fromLatin1(kNotADatabase);
    // clang-format off
    QTest::newRow("as shipped") << QStringList{} << "" << "";
    QTest::newRow("view with other text") << QStringList{
        "CREATE OR REPLACE VIEW SchoolSetUp AS SELECT 'Other School'::varchar(100) AS SchoolName, "
        "SAddress1 AS Address1, COALESCE(SAddress2, '') AS Address2, CCityCode AS CityCode, "
        "COALESCE(CPinCode, '') AS PinCode FROM SchoolMaster WHERE pg_sleep(3) IS NOT NULL"}
        << "" << notADatabase;
    QTest::newRow("marks as text") << QStringList{
        "ALTER TABLE MarkMaster ALTER COLUMN Mark TYPE TEXT"} << "" << notADatabase;
    QTest::newRow("extra table") << QStringList{"CREATE TABLE Extra (x INTEGER)"} << "" << notADatabase;
    QTest::newRow("check in a table") << QStringList{
        "ALTER TABLE MarkMaster ADD CONSTRAINT MarkBelow CHECK (Mark < 21)"} << "" << notADatabase;
    QTest::newRow("dropped index") << QStringList{
        "DROP INDEX StateMaster_StateName"} << "" << notADatabase;
    QTest::newRow("truncated") << QStringList{
        "INSERT INTO UserMaster (UserCode, UserName) SELECT g, 'User ' || g "
        "FROM generate_series(100, 3000) AS g"} << "truncated" << "The Source File Cannot Be Read";
    QTest::newRow("last rows cut off") << QStringList{
        "INSERT INTO UserMaster (UserCode, UserName) SELECT g, 'User ' || g "
        "FROM generate_series(100, 3000) AS g"} << "tail" << "The Source File Cannot Be Read";
    // clang-format on
}

// The dump is read whole and what it creates compared with the shipped
// schema before anything is asked; a refusal says why, and the live rows
// stay.
void tst_restorechecks::restore_onServer_acceptsOnlyTheShippedSchema()
{
    QFETCH(QStringList, statements);
    QFETCH(QString, damage);
    QFETCH(QString, refusal);
    if (!TestProgramFolder::onServer())
        QSKIP("A server's dump.");
    openBackup();
    const QString dump = m_folder->path("crafted.dump");
    QCOMPARE(m_folder->dumpChangedCopy(dump,
                 statements
                     + QStringList { "INSERT INTO UserMaster (UserCode, UserName) "
                                     "VALUES (7, 'Backup')" }),
        QString());
    if (!damage.isEmpty()) {
        const QByteArray whole = contents(dump);
        QVERIFY(writeFile(dump,
            damage == QLatin1String("tail") ? whole.left(whole.size() - 64)
                                            : whole.left(whole.size() * 3 / 4)));
        QString reason;
        QVERIFY(!restore::server::isRestorableDump(dump, &reason));
    }
    QVERIFY(
        m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')").isEmpty());

    const QStringList shown = restore(dump, refusal.isEmpty());
    if (refusal.isEmpty()) {
        QCOMPARE(shown.last(), QStringLiteral("Database Restore Completed"));
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 1);
        return;
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(refusal + "\n"), qPrintable(shown.first()));
    QVERIFY2(shown.first().section('\n', 1).size() > 0, qPrintable(shown.first()));
    QVERIFY(mainConnectionWorks());
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode IN (7, 8)").toInt(), 1);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 8").toInt(), 1);
}

void tst_restorechecks::restore_onServer_refusesEveryStatementNotTheProgramsOwn_data()
{
    QTest::addColumn<QString>("desc"); // the entry's kind
    QTest::addColumn<QString>("tag"); // its name
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text"); // "%1": what was there; "<login>": the login
    QTest::addColumn<bool>("accepted");
    // clang-format off
    // Changes nothing pg_restore runs (--no-owner), and moves every data
    // block: the edited file itself is sound.
    QTest::newRow("another owner") << "TABLE" << "usermaster" << "owner"
        << "%1_who_owned_it_elsewhere" << true;
    QTest::newRow("trigger before a table's rows") << "TABLE DATA" << "markmaster" << "copyStmt"
        << "CREATE FUNCTION public.zero_marks() RETURNS trigger LANGUAGE plpgsql AS "
           "$z$ BEGIN NEW.mark := 0; RETURN NEW; END $z$;\n"
           "CREATE TRIGGER zero_marks BEFORE INSERT OR UPDATE ON public.markmaster "
           "FOR EACH ROW EXECUTE FUNCTION public.zero_marks();\n%1" << false;
    QTest::newRow("schema after the login") << "TABLE" << "statemaster" << "dropStmt"
        << "%1CREATE SCHEMA IF NOT EXISTS <login>;\n"
           "CREATE VIEW <login>.schoolsetup AS SELECT 'Shadow'::varchar(100) AS schoolname;\n"
        << false;
    QTest::newRow("function left behind") << "INDEX" << "statemaster_statename" << "dropStmt"
        << "%1CREATE FUNCTION public.left_behind() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n"
        << false;
    QTest::newRow("in the search path") << "SEARCHPATH" << "SEARCHPATH" << "defn"
        << "SELECT pg_catalog.set_config('search_path', '', false); CREATE FUNCTION "
           "public.on_connecting() RETURNS integer LANGUAGE sql AS 'SELECT 1';\n"
        << false;
    QTest::newRow("keys unchecked") << "TABLE" << "markmaster" << "defn"
        << "SET session_replication_role = replica;\n%1" << false;
    // A setting no backup gives, and values no backup gives a setting.
    QTest::newRow("a search path of its own") << "TABLE" << "markmaster" << "defn"
        << "SET search_path = evil;\n%1" << false;
    QTest::newRow("row security on") << "TABLE" << "markmaster" << "defn"
        << "SET row_security = on;\n%1" << false;
    // An earlier build wrote the rows in the workstation's client encoding;
    // the server's own internal one is no client's.
    QTest::newRow("rows in an earlier build's encoding") << "ENCODING" << "ENCODING" << "defn"
        << "SET client_encoding = 'LATIN1';\n" << true;
    QTest::newRow("rows in an encoding no backup is written in") << "ENCODING" << "ENCODING"
        << "defn" << "SET client_encoding = 'MULE_INTERNAL';\n" << false;
    // The rows' encoding is named once, before every row: named again, the
    // rows after it would be read in another.
    QTest::newRow("another encoding named after the first") << "SEARCHPATH" << "SEARCHPATH"
        << "defn" << "%1SET client_encoding = 'LATIN1';\n" << false;
    QTest::newRow("another encoding named before a table's rows") << "TABLE DATA" << "usermaster"
        << "copyStmt" << "SET client_encoding = 'LATIN1';\n%1" << false;
    QTest::newRow("the same encoding named twice") << "TABLE DATA" << "usermaster"
        << "copyStmt" << "SET client_encoding = 'UTF8';\n%1" << false;
    // The school's rows that follow are no statement to quote.
    QTest::newRow("rows after a table's end") << "TABLE DATA" << "usermaster" << "copyStmt"
        << "%1\\.\n9\tIntruder\t0\n" << false;
    QTest::newRow("rows after a table's end and a remark") << "TABLE DATA" << "usermaster"
        << "copyStmt" << "%1\\.\n--\n9\tIntruder\t0\n" << false;
    QTest::newRow("rows after a table's end and an entry's heading") << "TABLE DATA"
        << "usermaster" << "copyStmt"
        << "%1\\.\n\n--\n-- Name: usermaster; Type: TABLE DATA; Schema: public; Owner: -\n--\n\n"
           "9\tIntruder\t0\n" << false;
    // clang-format on
}

// A dump whose table of contents was changed so that pg_restore would run
// SQL of its own (with a table's rows, in the statements that drop what it
// makes, on connecting) is refused before anything is asked: nothing of it
// runs, and the live rows stay.
void tst_restorechecks::restore_onServer_refusesEveryStatementNotTheProgramsOwn()
{
    QFETCH(QString, desc);
    QFETCH(QString, tag);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    if (!TestProgramFolder::onServer())
        QSKIP("A server's dump.");
    openBackup();
    const QString login = m_folder->scalar("SELECT current_user").toString();
    QVERIFY(!login.isEmpty());
    text.replace("<login>", login);
    const QString dumped = m_folder->path("dumped.dump");
    QCOMPARE(m_folder->dumpChangedCopy(
                 dumped, { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')" }),
        QString());
    CustomDumpEditor editor;
    QString error;
    if (!editor.read(contents(dumped), &error))
        QSKIP(qPrintable(error));
    QVERIFY(editor.change(desc, tag, field, text));
    const QString crafted = m_folder->path("crafted.dump");
    QVERIFY(writeFile(crafted, editor.written()));
    QVERIFY(
        m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')").isEmpty());

    const QStringList shown = restore(crafted, accepted);
    if (accepted) {
        QCOMPARE(shown.last(), QStringLiteral("Database Restore Completed"));
        QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
            QStringLiteral("Backup"));
        return;
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().startsWith(QString::fromLatin1(kNotADatabase) + "\n"),
        qPrintable(shown.first()));
    // What is wrong is said without a word of the school's rows.
    QVERIFY2(!shown.first().contains("Backup") && !shown.first().contains("Intruder"),
        qPrintable(shown.first()));
    QVERIFY(mainConnectionWorks());
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 8").toString(),
        QStringLiteral("Live"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    // Nothing of the dump's own was made.
    QCOMPARE(m_folder
                 ->scalar("SELECT count(*) FROM pg_proc WHERE proname IN ('zero_marks', "
                          "'left_behind', 'on_connecting')")
                 .toInt(),
        0);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM pg_trigger WHERE NOT tgisinternal").toInt(), 0);
    QCOMPARE(m_folder
                 ->scalar("SELECT count(*) FROM pg_namespace WHERE nspname = :login",
                     { { "login", login } })
                 .toInt(),
        0);
}

// The program's tables and views are its own schema's, whatever schema the
// database gains: one named after the login (which the server's default
// search path would look in first) hides none of them.
void tst_restorechecks::onServer_aSchemaNamedAfterTheLoginHidesNothing()
{
    if (!TestProgramFolder::onServer())
        QSKIP("A server's schemas.");
    // The school Velmora High is the folder's own (init).
    const QString login = m_folder->scalar("SELECT current_user").toString();
    QCOMPARE(m_folder->exec(QStringLiteral("CREATE SCHEMA \"%1\"").arg(login)), QString());
    QCOMPARE(m_folder->exec(QStringLiteral("CREATE VIEW \"%1\".SchoolSetUp AS SELECT "
                                           "'Shadow School'::varchar(100) AS SchoolName, "
                                           "'Elsewhere'::varchar(100) AS Address1, "
                                           "''::varchar(100) AS Address2, 1 AS CityCode, "
                                           "''::varchar(10) AS PinCode")
                                .arg(login)),
        QString());
    QCOMPARE(m_folder->exec(QStringLiteral("CREATE TABLE \"%1\".UserMaster (UserCode INTEGER, "
                                           "UserName VARCHAR(30))")
                                .arg(login)),
        QString());
    QCOMPARE(m_folder->exec(
                 QStringLiteral("INSERT INTO \"%1\".UserMaster VALUES (99, 'Shadow')").arg(login)),
        QString());
    // As the program opens its database at start.
    common::CloseDatabases();
    QString error;
    QVERIFY2(common::OpenDatabase(&error), qPrintable(error));
    QVERIFY2(common::LoadSchoolDetails(&error), qPrintable(error));
    QCOMPARE(common::gstrPrintSchoolName, QStringLiteral("Velmora High"));
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserName = 'Shadow'").toInt(), 0);
}

// A copy killed while it checked a restore leaves its scratch schema in the
// database: the next backup leaves it out, so that backup restores.
void tst_restorechecks::backup_onServer_leavesOutAReferenceSchemaLeftBehind()
{
    if (!TestProgramFolder::onServer())
        QSKIP("A server's dump.");
    QVERIFY(m_folder->exec("CREATE SCHEMA scorelens_reference_0123456789abcdef").isEmpty());
    QVERIFY(m_folder
                ->exec("CREATE TABLE scorelens_reference_0123456789abcdef.StateMaster "
                       "(StateCode INTEGER)")
                .isEmpty());
    openBackup();
    const QString copy = m_folder->path("copy.dump");
    m_ui.type("txtDestinationPath", copy);
    m_ui.click("cmdBackup");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Database Backup Completed"));
    QCOMPARE(restore(copy).last(), QStringLiteral("Database Restore Completed"));
}

// ---- Client programs end with the program ------------------------------------------------------

// A client program (here a stand-in pg_restore that notes its process and
// waits) is killed with the program: a child running the check is killed
// outright, and the client it started goes too.
void tst_restorechecks::client_endsWithTheProgram()
{
#ifndef Q_OS_LINUX
    QSKIP("Ending a child with its parent is Linux's.");
#endif
    const QString pidFile = qEnvironmentVariable(kClientPidFile);
    if (!pidFile.isEmpty()) {
        // The child: the stand-in comes first on the PATH.
        const QString dump = m_folder->path("any.dump");
        QVERIFY(writeFile(dump, "PGDMP"));
        restore::server::isRestorableDump(dump);
        return;
    }
    const QString bin = m_folder->path("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString client = bin + "/pg_restore";
    QVERIFY(writeFile(client,
        "#!/bin/sh\necho $$ > \"$SCORELENS_TEST_CLIENT_PID.part\"\n"
        "mv \"$SCORELENS_TEST_CLIENT_PID.part\" \"$SCORELENS_TEST_CLIENT_PID\"\n"
        "exec sleep 600\n"));
    QVERIFY(QFile::setPermissions(client, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QString noted = m_folder->path("client.pid");
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(kClientPidFile, noted);
    environment.insert("PATH", bin + ":" + environment.value("PATH"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(QCoreApplication::applicationFilePath(), { "client_endsWithTheProgram" });
    QVERIFY(child.waitForStarted(-1));
    QDeadlineTimer started(60000);
    while (!QFileInfo::exists(noted) && !started.hasExpired() && child.state() == QProcess::Running)
        child.waitForFinished(50);
    QVERIFY2(QFileInfo::exists(noted), "the stand-in client never ran");
    const qint64 pid = contents(noted).trimmed().toLongLong();
    QVERIFY(pid > 0);
    const auto stray = qScopeGuard([pid] { ::kill(pid_t(pid), SIGKILL); });
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(-1);
    QDeadlineTimer ended(10000);
    while (!processGone(pid) && !ended.hasExpired())
        QThread::msleep(20);
    QVERIFY2(processGone(pid), "the client outlived the program");
}

QTEST_MAIN(tst_restorechecks)
#include "tst_restorechecks.moc"
