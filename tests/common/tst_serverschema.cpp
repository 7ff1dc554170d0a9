/*
 * Compares the main database as the server holds it with the same shipped schema applied to an
 * in-memory SQLite database, and runs the database maker against a fresh server database. The
 * first test matches table lists, then for each table its columns in order with their NOT NULL and
 * primary key flags, then its rows, then the counts of unique keys and foreign keys. The second
 * test creates a throwaway database, points the folder's server settings at it, and checks that
 * the maker fills it once and leaves it alone on a second run.
 */
#include "common/Database.h"
#include "common/ServerSettings.h"
#include "common/modScorelens.h"
#include "support/TestProgramFolder.h"

#include <QProcess>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

// The server's form of the main database against the SQLite one, and the
// database maker that puts it on a server. Needs the test server.
class tst_serverschema : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sameTablesColumnsKeysAndRows();
    void makedbFillsOnlyAnEmptyDatabase();
};

namespace {

// Connection name of the in-memory SQLite copy; the first test opens it and closes it by this name
// at its end.
const char kSqlite[] = "shipped-sqlite";

// Reads every row of a table as one "a|b|c" text and sorts the list, so row order on either engine
// doesn't matter. A failed read gives a one-item list holding the error, which fails the
// comparison and shows the engine's words.
QStringList rowsOf(QSqlDatabase db, const QString &table)
{
    QStringList rows;
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT * FROM %1").arg(table)))
        return { QStringLiteral("error: ") + query.lastError().text() };
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i) {
            const QVariant value = query.value(i);
            // A number the same on both engines reads the same: 0, not 0.0.
            values << (value.isNull()                     ? QStringLiteral("NULL")
                    : value.typeId() == QMetaType::Double ? QString::number(value.toDouble())
                                                          : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    rows.sort();
    return rows;
}

// Runs the database maker with --server on the folder, merging its output and its errors into one
// text for the caller to search. The wait is capped at 60 seconds. Returns the exit code, or -1
// when Qt reports that the program did not exit normally, as after a crash.
int runMakedb(const QString &folder, QString *output)
{
    QProcess makedb;
    makedb.setProcessChannelMode(QProcess::MergedChannels);
    makedb.start(QStringLiteral(MAKEDB_PROGRAM), { QStringLiteral("--server"), folder });
    makedb.waitForFinished(60000);
    *output = QString::fromUtf8(makedb.readAll());
    return makedb.exitStatus() == QProcess::NormalExit ? makedb.exitCode() : -1;
}

} // namespace

void tst_serverschema::init()
{
    // Skipping in init skips each test function of the class.
    if (!TestProgramFolder::onServer())
        QSKIP("needs the test server");
}

void tst_serverschema::sameTablesColumnsKeysAndRows()
{
    TestProgramFolder folder;
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    QSqlDatabase server = common::gobjConnection();
    {
        // Scoped so the handle from addDatabase is gone before the connection is fetched again by
        // name below.
        QSqlDatabase sqlite = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kSqlite);
        sqlite.setDatabaseName(QStringLiteral(":memory:"));
        QVERIFY(sqlite.open());
        QString error;
        QVERIFY2(
            common::applySchema(sqlite, common::shippedSchema(common::kMainDatabaseFile), &error),
            qPrintable(error));
    }
    QSqlDatabase sqlite = QSqlDatabase::database(kSqlite);

    QSqlQuery tables(sqlite);
    QVERIFY(tables.exec(
        "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') ORDER BY name"));
    QStringList sqliteTables;
    // The server keeps unquoted names in lower case, so SQLite's names are lowered before the two
    // lists are compared.
    while (tables.next())
        sqliteTables << tables.value(0).toString().toLower();
    QSqlQuery serverTables(server);
    QVERIFY(serverTables.exec("SELECT table_name FROM information_schema.tables "
                              "WHERE table_schema = current_schema() ORDER BY table_name"));
    QStringList onServer;
    while (serverTables.next())
        onServer << serverTables.value(0).toString();
    sqliteTables.sort();
    onServer.sort();
    // A table missing from the server, or one only the server has, fails here before any columns
    // are checked.
    QCOMPARE(onServer, sqliteTables);

    for (const QString &table : std::as_const(sqliteTables)) {
        // Columns in the same order (inserts give values by position), the
        // same NOT NULLs and primary keys.
        QSqlQuery columns(sqlite);
        QVERIFY(columns.exec(QStringLiteral("SELECT lower(name), \"notnull\", pk FROM "
                                            "pragma_table_info('%1') ORDER BY cid")
                                 .arg(table)));
        QStringList expected;
        // A primary key column counts as not null even when SQLite's notnull flag is 0, since the
        // server makes every key column NOT NULL. For example, a key column with notnull 0 and pk
        // 1 gives "statecode not null key".
        while (columns.next())
            expected << QStringLiteral("%1 %2 %3")
                            .arg(columns.value(0).toString(),
                                columns.value(1).toInt() || columns.value(2).toInt() ? "not null"
                                                                                     : "null",
                                columns.value(2).toInt() ? "key" : "-");
        QSqlQuery serverColumns(server);
        // For each server column, is_nullable gives "YES" or "NO", and the EXISTS checks whether a
        // PRIMARY KEY constraint of the same table uses that column. ordinal_position keeps
        // declaration order, to match SQLite's cid.
        QVERIFY(serverColumns.exec(QStringLiteral(
            "SELECT c.column_name, c.is_nullable, EXISTS (SELECT 1 FROM "
            "information_schema.table_constraints t JOIN information_schema.key_column_usage k "
            "ON k.constraint_name = t.constraint_name AND k.table_name = t.table_name "
            "WHERE t.table_name = c.table_name AND t.constraint_type = 'PRIMARY KEY' "
            "AND k.column_name = c.column_name) FROM information_schema.columns c "
            "WHERE c.table_schema = current_schema() AND c.table_name = '%1' "
            "ORDER BY c.ordinal_position")
                                       .arg(table)));
        QStringList actual;
        while (serverColumns.next())
            actual << QStringLiteral("%1 %2 %3")
                          .arg(serverColumns.value(0).toString(),
                              serverColumns.value(1).toString() == "NO" ? "not null" : "null",
                              serverColumns.value(2).toBool() ? "key" : "-");
        QCOMPARE(actual, expected);
        // Rows compare as rowsOf texts, so any table the schema fills must hold the same rows on
        // both engines.
        QCOMPARE(rowsOf(server, table), rowsOf(sqlite, table));
    }

    // The same unique keys and links: each refuses the same rows.
    auto count = [](QSqlDatabase db, const QString &sql) {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    };
    // Counts unique indexes other than primary keys. On the server those are the indexes whose
    // names end in _pkey, where the backslash keeps the underscore a plain character in LIKE. On
    // SQLite they are the ones with origin 'pk'. A count of -1 means the count query failed.
    QCOMPARE(count(server,
                 "SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() "
                 "AND indexdef LIKE 'CREATE UNIQUE%' AND indexname NOT LIKE '%\\_pkey'"),
        count(sqlite,
            "SELECT count(*) FROM sqlite_master m, pragma_index_list(m.name) i "
            "WHERE m.type = 'table' AND i.\"unique\" = 1 AND i.origin <> 'pk'"));
    QCOMPARE(count(server,
                 "SELECT count(*) FROM information_schema.table_constraints "
                 "WHERE table_schema = current_schema() AND constraint_type = 'FOREIGN KEY'"),
        count(sqlite,
            "SELECT count(DISTINCT m.name || '/' || f.id) FROM sqlite_master m, "
            "pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"));
    // Drops this handle before the connection is closed by name, so no copy of it is still in use
    // then.
    sqlite = QSqlDatabase();
    common::closeDatabase(kSqlite);
}

void tst_serverschema::makedbFillsOnlyAnEmptyDatabase()
{
    TestProgramFolder folder(false);
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    // The process id in the name keeps two test runs at once from sharing a database. Any leftover
    // database of the same name is dropped first.
    const QString database = QStringLiteral("sl_makedb_%1").arg(QCoreApplication::applicationPid());
    QCOMPARE(TestProgramFolder::serverAdmin("DROP DATABASE IF EXISTS " + database), QString());
    // template0 lets the new database take an encoding and collation of its own. serverAdmin
    // returns an empty text on success.
    QCOMPARE(TestProgramFolder::serverAdmin("CREATE DATABASE " + database
                 + " TEMPLATE template0 ENCODING 'UTF8' "
                   "LC_COLLATE 'C' LC_CTYPE 'C.UTF-8'"),
        QString());
    common::ServerSettings server;
    QString error;
    // Reads the folder's server settings, points them at the new database and writes them back, so
    // that both the maker and OpenDatabase use it.
    QVERIFY(common::readServerSettings(folder.path(), &server, &error));
    server.database = database;
    QVERIFY(common::writeServerSettings(folder.path(), server));

    QString output;
    QCOMPARE(runMakedb(folder.path(), &output), 0);
    // The maker's output names the server it worked on, as describe() spells it.
    QVERIFY2(output.contains(server.describe()), qPrintable(output));
    QVERIFY2(common::OpenDatabase(&error), qPrintable(error));
    // Twelve rows in MonthMaster show the shipped rows were loaded. The StateMaster insert shows
    // the tables take writes.
    QCOMPARE(folder.scalar("SELECT count(*) FROM MonthMaster").toInt(), 12);
    QCOMPARE(folder.exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0)"), QString());
    common::CloseDatabases();

    // A database with tables is left as it is.
    QCOMPARE(runMakedb(folder.path(), &output), 1);
    // The second run exits with 1 because the database already has tables. The Kerala row read
    // back afterwards shows nothing was dropped or refilled.
    QVERIFY2(output.contains("already has tables"), qPrintable(output));
    QVERIFY2(common::OpenDatabase(&error), qPrintable(error));
    QCOMPARE(folder.scalar("SELECT StateName FROM StateMaster WHERE StateCode = 1").toString(),
        QStringLiteral("Kerala"));
    common::CloseDatabases();
    // WITH (FORCE) drops the database even if a connection to it is still open.
    QCOMPARE(
        TestProgramFolder::serverAdmin("DROP DATABASE " + database + " WITH (FORCE)"), QString());
}

QTEST_MAIN(tst_serverschema)
#include "tst_serverschema.moc"
