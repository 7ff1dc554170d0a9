#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/ServerSettings.h"
#include "common/modScorelens.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// The database maker on a program folder whose main database is on a
// server: the server's database must hold its text in UTF-8 and sort names
// as SQLite does, and the folder gets no SQLite main file of its own.
class tst_serverfolder : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void makedb_acceptsOnlyUtf8DatabasesSortedAsSqlite_data();
    void makedb_acceptsOnlyUtf8DatabasesSortedAsSqlite();
    void makedb_serverFolder_getsNoSqliteMainFile_data();
    void makedb_serverFolder_getsNoSqliteMainFile();

private:
    QString m_database;
};

namespace {

const char kSqlite[] = "order-sqlite";
const char kServer[] = "order-server";

int runMakedb(const QStringList &arguments, QString *output)
{
    QProcess makedb;
    makedb.setProcessChannelMode(QProcess::MergedChannels);
    makedb.start(QStringLiteral(MAKEDB_PROGRAM), arguments);
    makedb.waitForFinished(60000);
    *output = QString::fromUtf8(makedb.readAll());
    return makedb.exitStatus() == QProcess::NormalExit ? makedb.exitCode() : -1;
}

// Names that the usual language collations put in another order than the
// characters' codes do: letter case, spaces, accents, digits and marks (no
// two the same but for letter case: the state names are unique so).
const QStringList kNames {
    QStringLiteral("anand"),
    QStringLiteral("Bala"),
    QStringLiteral("Ánand"),
    QStringLiteral("Ana Maria"),
    QStringLiteral("AnaMaria"),
    QStringLiteral("O'Brien"),
    QStringLiteral("Obrien"),
    QStringLiteral("zoya"),
    QStringLiteral("Yusuf"),
    QStringLiteral("Émile"),
    QStringLiteral("Emile"),
    QStringLiteral("2nd Name"),
    QStringLiteral("de Souza"),
    QStringLiteral("D'Souza"),
    QStringLiteral("Dsouza"),
};

// The names listed in the order the database sorts them.
QStringList ordered(QSqlDatabase db)
{
    QSqlQuery query(db);
    QStringList names;
    for (int code = 0; code < kNames.size(); ++code) {
        query.prepare(QStringLiteral("INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                                     "VALUES (:code, :name, 0)"));
        query.bindValue(QStringLiteral(":code"), 100 + code);
        query.bindValue(QStringLiteral(":name"), kNames.at(code));
        if (!query.exec())
            return { query.lastError().text() };
    }
    if (!query.exec(QStringLiteral("SELECT StateName FROM StateMaster WHERE StateCode >= 100 "
                                   "ORDER BY StateName")))
        return { query.lastError().text() };
    while (query.next())
        names << query.value(0).toString();
    return names;
}

} // namespace

void tst_serverfolder::cleanup()
{
    common::closeDatabase(QString::fromLatin1(kSqlite));
    common::closeDatabase(QString::fromLatin1(kServer));
    if (!m_database.isEmpty())
        TestProgramFolder::serverAdmin(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
    m_database.clear();
}

void tst_serverfolder::makedb_acceptsOnlyUtf8DatabasesSortedAsSqlite_data()
{
    // How the database is made, and the words of its refusal (none: it is
    // filled).
    QTest::addColumn<QString>("creation");
    QTest::addColumn<QString>("refusal");
    // The README's command.
    QTest::newRow("C") << QStringLiteral("ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                       << QString();
    // Sorts by code point too.
    QTest::newRow("C.UTF-8") << QStringLiteral(
        "ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'")
                             << QString();
    // A language's order, whatever the collation is named.
    QTest::newRow("en-US from ICU") << QStringLiteral(
        "ENCODING 'UTF8' LOCALE_PROVIDER icu ICU_LOCALE 'en-US' LC_COLLATE 'C' "
        "LC_CTYPE 'C.UTF-8'") << QStringLiteral("does not sort names by their characters' codes");
    // Sorted by the bytes' codes, but not in UTF-8: a Malayalam name has no
    // place in the one, and is counted by its bytes in the other.
    QTest::newRow("LATIN1") << QStringLiteral("ENCODING 'LATIN1' LC_COLLATE 'C' LC_CTYPE 'C'")
                            << QStringLiteral("(its encoding is LATIN1)");
    QTest::newRow("SQL_ASCII") << QStringLiteral("ENCODING 'SQL_ASCII' LC_COLLATE 'C' LC_CTYPE 'C'")
                               << QStringLiteral("(its encoding is SQL_ASCII)");
}

void tst_serverfolder::makedb_acceptsOnlyUtf8DatabasesSortedAsSqlite()
{
    if (!TestProgramFolder::onServer())
        QSKIP("needs the test server");
    QFETCH(QString, creation);
    QFETCH(QString, refusal);
    m_database = QStringLiteral("sl_order_%1").arg(QCoreApplication::applicationPid());
    QCOMPARE(
        TestProgramFolder::serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS ") + m_database),
        QString());
    const QString made = TestProgramFolder::serverAdmin(
        QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 %2").arg(m_database, creation));
    if (!made.isEmpty() && creation.contains(QStringLiteral("icu")))
        QSKIP(qPrintable(QStringLiteral("this server has no ICU: ") + made));
    QCOMPARE(made, QString());

    QTemporaryDir folder;
    const common::ServerSettings server = common::serverFromEnvironment(m_database);
    QVERIFY(common::writeServerSettings(folder.path(), server));
    QString output;
    const int exitCode = runMakedb({ QStringLiteral("--server"), folder.path() }, &output);

    QString error;
    QVERIFY2(common::openServerDatabase(QString::fromLatin1(kServer), server, &error, false),
        qPrintable(error));
    QSqlDatabase onServer = QSqlDatabase::database(QString::fromLatin1(kServer), false);
    if (!refusal.isEmpty()) {
        QCOMPARE(exitCode, 1);
        QVERIFY2(output.contains(refusal), qPrintable(output));
        // The refusal gives the command that makes a database that will do.
        QVERIFY2(output.contains(QStringLiteral("CREATE DATABASE %1 ").arg(m_database)),
            qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE "
                                                "'C' LC_CTYPE 'C.UTF-8'")),
            qPrintable(output));
        QSqlQuery tables(onServer);
        QVERIFY(tables.exec(QStringLiteral("SELECT count(*) FROM information_schema.tables "
                                           "WHERE table_schema = current_schema()"))
            && tables.next());
        QCOMPARE(tables.value(0).toInt(), 0);
        return;
    }
    QCOMPARE(exitCode, 0);

    // Names come out in the same order as from the SQLite file.
    {
        QSqlDatabase sqlite
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QString::fromLatin1(kSqlite));
        sqlite.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(sqlite.open());
        QVERIFY2(
            common::applySchema(sqlite, common::shippedSchema(common::kMainDatabaseFile), &error),
            qPrintable(error));
    }
    const QStringList fromSqlite = ordered(QSqlDatabase::database(QString::fromLatin1(kSqlite)));
    QCOMPARE(fromSqlite.size(), kNames.size());
    QCOMPARE(ordered(onServer), fromSqlite);
}

void tst_serverfolder::makedb_serverFolder_getsNoSqliteMainFile_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("settingsFile");
    QTest::newRow("--server") << QStringList { QStringLiteral("--server") } << true;
    // As the build runs it, on a folder that names a server.
    QTest::newRow("plain, folder names a server") << QStringList() << true;
    QTest::newRow("plain, SQLite folder") << QStringList() << false;
}

void tst_serverfolder::makedb_serverFolder_getsNoSqliteMainFile()
{
    QFETCH(QStringList, options);
    QFETCH(bool, settingsFile);
    if (options.contains(QStringLiteral("--server"))) {
        if (!TestProgramFolder::onServer())
            QSKIP("needs the test server");
        m_database = QStringLiteral("sl_folder_%1").arg(QCoreApplication::applicationPid());
        QCOMPARE(
            TestProgramFolder::serverAdmin(QStringLiteral("DROP DATABASE IF EXISTS ") + m_database),
            QString());
        QCOMPARE(TestProgramFolder::serverAdmin(
                     QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' "
                                    "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'")
                         .arg(m_database)),
            QString());
    }
    QTemporaryDir folder;
    const QString settingsPath = folder.filePath(QString::fromLatin1(common::kServerSettingsFile));
    if (settingsFile)
        QVERIFY(common::writeServerSettings(folder.path(),
            common::serverFromEnvironment(
                m_database.isEmpty() ? QStringLiteral("elsewhere") : m_database)));
    QString output;
    QCOMPARE(runMakedb(options + QStringList { folder.path() }, &output), 0);
    for (const char *file :
        { common::kTempDatabaseFile, common::kBackupDatabaseFile, common::kHelpDatabaseFile })
        QVERIFY2(QFileInfo::exists(folder.filePath(QString::fromLatin1(file))), file);
    const QString main = folder.filePath(QString::fromLatin1(common::kMainDatabaseFile));
    QCOMPARE(QFileInfo::exists(main), !settingsFile);
    if (!settingsFile)
        return;

    // A workstation that lost its settings file refuses to start instead
    // of opening an empty school.
    QVERIFY(QFile::remove(settingsPath));
    common::SetProgramFolder(folder.path());
    QString error;
    const bool opened = common::OpenDatabase(&error);
    common::CloseDatabases();
    common::SetProgramFolder(QString());
    QVERIFY(!opened);
    QVERIFY(!QFileInfo::exists(main));
}

QTEST_MAIN(tst_serverfolder)
#include "tst_serverfolder.moc"
