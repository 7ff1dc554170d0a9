#include "common/Database.h"
#include "common/modScorelens.h"
#include "support/EarlierBuild.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// A main database file made by an earlier build, opened by this one.
class tst_upgrade : public QObject
{
    Q_OBJECT

private slots:
    void startUpBringsFileUpToDate_data();
    void startUpBringsFileUpToDate();
    void buildBringsExistingFileUpToDate();
};

namespace {

enum class Made { ThisBuild, EarlierBuild, EarlierBuildUpgraded };

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList column(QSqlDatabase db, const QString &sql, const QString &table = QString())
{
    QStringList values;
    QSqlQuery query(db);
    query.prepare(sql);
    if (!table.isNull())
        query.bindValue(QStringLiteral(":table"), table);
    if (!query.exec())
        return { query.lastError().text() };
    while (query.next())
        values << query.value(0).toString();
    return values;
}

// The running copies' tables as the engine describes them: each column in
// order with its type, NOT NULL and default, and each unique key.
QStringList shape(QSqlDatabase db)
{
    QStringList out;
    for (const QString table :
        { QStringLiteral("ScreenStatus"), QStringLiteral("ExamBoardMaster") }) {
        out << column(db,
            QStringLiteral("SELECT name || ' ' || type || ' ' || \"notnull\" || ' ' || "
                           "coalesce(dflt_value, '-') FROM pragma_table_info(:table) "
                           "ORDER BY cid"),
            table);
        out << column(db,
            QStringLiteral("SELECT (SELECT group_concat(name) FROM "
                           "pragma_index_info(l.name)) FROM pragma_index_list(:table) l "
                           "WHERE l.\"unique\" = 1 ORDER BY 1"),
            table);
    }
    return out;
}

// The shape of a file made by this build.
QStringList shippedShape()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(common::kMainDatabaseFile);
    QString error;
    if (!common::createShippedDatabase(path, &error)
        || !common::openDatabaseFile(QStringLiteral("shipped"), path, &error))
        return { error };
    const QStringList found = shape(QSqlDatabase::database(QStringLiteral("shipped")));
    common::closeDatabase(QStringLiteral("shipped"));
    return found;
}

// The rows of the two tables, the new columns included.
QStringList rows(QSqlDatabase db)
{
    return column(db,
               QStringLiteral("SELECT Screen || '/' || Workstation || '/' || ProcessId "
                              "FROM ScreenStatus"))
        + column(db,
            QStringLiteral("SELECT BoardCode || '/' || BoardValue || '/' || Status || '/' || "
                           "Workstation || '/' || ProcessId || '/' || LoginId || '/' || "
                           "LastBeat FROM ExamBoardMaster"));
}

// The screen registration is kept; the earlier build's presence rows say
// nothing about the copies running now and are not kept.
const QStringList kUpgradedRows = { QStringLiteral("frmMasAcademicYearSetup//0") };
const QStringList kCurrentRows
    = { QStringLiteral("frmMasAcademicYearSetup//0"), QStringLiteral("1/1/A//0//") };

} // namespace

void tst_upgrade::startUpBringsFileUpToDate_data()
{
    QTest::addColumn<Made>("made");
    QTest::addColumn<int>("boards"); // presence rows the earlier build left
    QTest::addColumn<bool>("written");
    QTest::newRow("earlier build") << Made::EarlierBuild << 1 << true;
    QTest::newRow("earlier build, two presence rows") << Made::EarlierBuild << 2 << true;
    QTest::newRow("earlier build, three presence rows") << Made::EarlierBuild << 3 << true;
    QTest::newRow("this build") << Made::ThisBuild << 1 << false;
    QTest::newRow("earlier build, brought up to date before")
        << Made::EarlierBuildUpgraded << 2 << false;
}

// The program's own open at start-up: the file gains the columns and key
// with its screen registrations kept and its presence rows replaced (every
// running copy writes its own); a file already current is not written at
// all.
void tst_upgrade::startUpBringsFileUpToDate()
{
    if (TestProgramFolder::onServer())
        QSKIP("a server database is made by this build and never changed by the program");
    QFETCH(Made, made);
    QFETCH(int, boards);
    QFETCH(bool, written);
    TestProgramFolder folder(false);
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    const QString path = folder.path(common::kMainDatabaseFile);
    if (made == Made::ThisBuild) {
        QCOMPARE(runStatements(path,
                     { QStringLiteral("INSERT INTO ScreenStatus (Screen) "
                                      "VALUES ('frmMasAcademicYearSetup')"),
                         QStringLiteral("INSERT INTO ExamBoardMaster (BoardCode, "
                                        "BoardValue, Status) VALUES (1, 1, 'A')") }),
            QString());
    } else {
        QCOMPARE(makeEarlierBuildFile(path), QString());
        for (int board = 2; board <= boards; ++board)
            QCOMPARE(runStatements(path,
                         { QStringLiteral("INSERT INTO ExamBoardMaster "
                                          "VALUES (%1, 1, 'A')")
                                 .arg(board) }),
                QString());
    }
    QString error;
    if (made == Made::EarlierBuildUpgraded)
        QVERIFY2(common::upgradeMainDatabaseFile(path, &error), qPrintable(error));
    const QByteArray before = contents(path);

    QVERIFY2(common::OpenDatabase(&error), qPrintable(error));
    QCOMPARE(shape(common::gobjConnection()), shippedShape());
    QCOMPARE(
        rows(common::gobjConnection()), made == Made::ThisBuild ? kCurrentRows : kUpgradedRows);
    common::CloseDatabases();
    QCOMPARE(contents(path) != before, written);
}

// scorelens_makedb leaves an existing main file in place and brings it up
// to date; the files that are missing it makes.
void tst_upgrade::buildBringsExistingFileUpToDate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(common::kMainDatabaseFile);
    QString error;
    QVERIFY2(common::createShippedDatabase(path, &error), qPrintable(error));
    QCOMPARE(makeEarlierBuildFile(path), QString());

    QProcess makedb;
    makedb.start(QStringLiteral(MAKEDB_PROGRAM), { dir.path() });
    QVERIFY(makedb.waitForFinished(30000));
    QVERIFY2(makedb.exitStatus() == QProcess::NormalExit && makedb.exitCode() == 0,
        makedb.readAllStandardError().constData());
    QVERIFY(QFile::exists(dir.filePath(common::kTempDatabaseFile)));

    QVERIFY2(common::openDatabaseFile(QStringLiteral("built"), path, &error), qPrintable(error));
    const QStringList builtShape = shape(QSqlDatabase::database(QStringLiteral("built")));
    const QStringList builtRows = rows(QSqlDatabase::database(QStringLiteral("built")));
    common::closeDatabase(QStringLiteral("built"));
    QCOMPARE(builtShape, shippedShape());
    QCOMPARE(builtRows, kUpgradedRows);
}

QTEST_MAIN(tst_upgrade)
#include "tst_upgrade.moc"
