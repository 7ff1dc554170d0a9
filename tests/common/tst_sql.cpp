#include "common/Database.h"
#include "common/Lists.h"
#include "common/NativeRows.h"
#include "common/ShownSet.h"
#include "common/Sql.h"
#include "common/SqlMessages.h"
#include "common/modScorelens.h"
#include "support/TestProgramFolder.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QTest>

// The statement, list and failure-report helpers every screen uses.
class tst_sql : public QObject
{
    Q_OBJECT

private slots:
    void oneRowWritesReportAVanishedRow();
    void duplicateKeysAreToldFromBrokenLinks_data();
    void duplicateKeysAreToldFromBrokenLinks();
    void likePatternsKeepWildcardsPlain();
    void failedReadsAreShown();
    void saveAndDeleteFailures();
    void listsCarryCodes();
    void setsReadStraightFromTheEngineCompareAsQtReadsThem();
    void setsWrittenStoreEveryValueAsTyped();
};

void tst_sql::oneRowWritesReportAVanishedRow()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QVERIFY(folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")
                .isEmpty());
    const QString update
        = QStringLiteral("UPDATE StateMaster SET StateName = :name WHERE StateCode = :code");

    QVERIFY(common::execute(update, { { "name", "Goa" }, { "code", 1 } }, true));
    const DbResult vanished = common::execute(update, { { "name", "Goa" }, { "code", 7 } }, true);
    QVERIFY(!vanished);
    QVERIFY(vanished.isEngineRefusal());
    QCOMPARE(vanished.error(), QString::fromLatin1(kMasterDataDeleted));
    // Without the one-row rule an update of nothing is no failure.
    QVERIFY(common::execute(update, { { "name", "Goa" }, { "code", 7 } }));

    const DbResult duplicate = common::execute(
        QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (:code, 'X')"),
        { { "code", 1 } });
    QVERIFY(!duplicate);
    QVERIFY(duplicate.isEngineRefusal());
    QCOMPARE(folder.scalar("SELECT StateName FROM StateMaster WHERE StateCode = 1").toString(),
        QStringLiteral("Goa"));
    QVERIFY(folder.messages.shown().isEmpty());
}

void tst_sql::duplicateKeysAreToldFromBrokenLinks_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("duplicateOf"); // the key refused; empty: no duplicate
    // clang-format off
    QTest::newRow("unique index") << "INSERT INTO StateMaster VALUES (2, 'KERALA', 0)" << true << "StateMaster_StateName";
    QTest::newRow("unique column") << "INSERT INTO ExamMaster VALUES (2, 'Final', 7, 0)" << true << "ExamMaster.ExamOrder";
    QTest::newRow("primary key") << "INSERT INTO StateMaster VALUES (1, 'Goa', 0)" << true << "StateMaster.StateCode";
    QTest::newRow("two-column key") << "INSERT INTO ClassDivisionDetails VALUES (1, 'B', 1)" << true << "ClassDivisionDetails.ClassCode";
    QTest::newRow("parent gone") << "INSERT INTO CityMaster VALUES (2, 99, 'X', 0)" << true << "";
    QTest::newRow("still in use") << "DELETE FROM StateMaster WHERE StateCode = 1" << true << "";
    QTest::newRow("value missing") << "INSERT INTO StateMaster VALUES (3, NULL, 0)" << true << "";
    QTest::newRow("no refusal") << "SELECT * FROM NoSuchTable" << false << "";
    // clang-format on
}

void tst_sql::duplicateKeysAreToldFromBrokenLinks()
{
    QFETCH(QString, sql);
    QFETCH(bool, refused);
    QFETCH(QString, duplicateOf);
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    for (const char *row : { "INSERT INTO StateMaster VALUES (1, 'Kerala', 0)",
             "INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0)",
             "INSERT INTO ExamMaster VALUES (1, 'First Term', 7, 0)",
             "INSERT INTO ClassDivisionMaster VALUES (1, 'X', 1, 1, 0)",
             "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)" })
        QVERIFY2(folder.exec(QString::fromLatin1(row)).isEmpty(), row);

    const DbResult result = common::execute(sql);
    QVERIFY(!result);
    QCOMPARE(result.isEngineRefusal(), refused);
    QCOMPARE(result.isDuplicateKey(), !duplicateOf.isEmpty());
    QCOMPARE(result.isDuplicateOf(duplicateOf), !duplicateOf.isEmpty());
    QVERIFY(!result.isDuplicateOf(QStringLiteral("CityMaster_StateCity")));
}

void tst_sql::likePatternsKeepWildcardsPlain()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    int code = 1;
    for (const char *name : { "50% Off", "500 Off", "A_B", "AXB", "C\\D" })
        QVERIFY(folder
                    .exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (:c, :n)",
                        { { "c", code++ }, { "n", QString::fromLatin1(name) } })
                    .isEmpty());
    const QString sql = QStringLiteral(
        "SELECT count(*) FROM StateMaster WHERE StateCode > 0 AND StateName LIKE :p ESCAPE '\\'");
    QCOMPARE(
        common::countOf(sql, { { "p", common::containsPattern("0%") } }), std::optional<int>(1));
    QCOMPARE(
        common::countOf(sql, { { "p", common::containsPattern("_") } }), std::optional<int>(1));
    QCOMPARE(
        common::countOf(sql, { { "p", common::containsPattern("\\") } }), std::optional<int>(1));
    QCOMPARE(common::countOf(sql, { { "p", common::containsPattern("") } }), std::optional<int>(5));
}

void tst_sql::failedReadsAreShown()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QCOMPARE(common::countOf(QStringLiteral("SELECT count(*) FROM NoSuchTable")), std::nullopt);
    QCOMPARE(folder.messages.shown().size(), 1);
    QCOMPARE(folder.messages.shown().first().icon, MsgIcon::Critical);

    QComboBox box;
    box.addItem(QStringLiteral("stale"), 9);
    common::fillList(&box, common::prepared(QStringLiteral("SELECT a, b FROM NoSuchTable")), true);
    QCOMPARE(box.count(), 0);
    QCOMPARE(common::boundCode(&box), 0);
    QCOMPARE(common::listText(&box), QString());
    QCOMPARE(folder.messages.shown().size(), 2);
}

void tst_sql::saveAndDeleteFailures()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    const QString duplicate = QStringLiteral("Name Already Exists");

    common::showSaveFailure(DbResult::failure(QStringLiteral("constraint"), true), duplicate);
    QCOMPARE(folder.messages.lastText(), QString::fromLatin1(kMasterDataDeleted));
    QCOMPARE(folder.messages.shown().last().icon, MsgIcon::Critical);

    // A key taken meanwhile is told in the screen's own words, as its check
    // tells it; without such words, in the engine's.
    const DbResult taken
        = DbResult::failure(QStringLiteral("UNIQUE constraint failed"), true, true);
    common::showSaveFailure(taken, duplicate);
    QCOMPARE(folder.messages.lastText(), duplicate);
    QCOMPARE(folder.messages.shown().last().icon, MsgIcon::Information);
    common::showSaveFailure(taken, QString());
    QCOMPARE(folder.messages.lastText(), QStringLiteral("UNIQUE constraint failed"));
    QCOMPARE(folder.messages.shown().last().icon, MsgIcon::Critical);

    common::showSaveFailure(DbResult::failure(QStringLiteral("disk I/O error")), duplicate);
    QCOMPARE(folder.messages.lastText(), QStringLiteral("disk I/O error"));
    QCOMPARE(folder.messages.shown().last().icon, MsgIcon::Critical);

    common::showDeleteFailure(DbResult::failure(QStringLiteral("constraint"), true));
    QCOMPARE(folder.messages.lastText(), QString::fromLatin1(kUsedByOtherScreens));
    common::showDeleteFailure(DbResult::failure(QStringLiteral("database is locked")));
    QCOMPARE(folder.messages.lastText(), QStringLiteral("database is locked"));
    QCOMPARE(folder.messages.shown().last().icon, MsgIcon::Critical);
}

void tst_sql::listsCarryCodes()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QVERIFY(
        folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (4, 'Goa')").isEmpty());
    QVERIFY(folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (2, 'Kerala')")
                .isEmpty());
    const QString sql = QStringLiteral(
        "SELECT StateCode, StateName FROM StateMaster WHERE StateCode > 0 ORDER BY StateName");

    QComboBox box;
    common::fillList(&box, common::prepared(sql), true);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(common::boundCode(&box), 0);
    common::setListText(&box, QStringLiteral("Kerala"));
    QCOMPARE(common::boundCode(&box), 2);
    QCOMPARE(common::listText(&box), QStringLiteral("Kerala"));
    common::setListText(&box, QString());
    QCOMPARE(box.currentIndex(), 0);

    common::fillList(&box, common::prepared(sql), false);
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(common::listText(&box), QString());
    common::setListText(&box, QStringLiteral(" "));
    QCOMPARE(box.currentIndex(), -1);
    QVERIFY(folder.messages.shown().isEmpty());
}

QTEST_MAIN(tst_sql)
#include "tst_sql.moc"

// A set a screen read straight from SQLite (a class's marks for its rank
// list) is compared at Save with the same digest as one read through Qt:
// integers, reals, texts of every script, empty texts and nulls alike.
void tst_sql::setsReadStraightFromTheEngineCompareAsQtReadsThem()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    for (const char *row : { "INSERT INTO StateMaster VALUES (1, 'Kerala', 0)",
             "INSERT INTO StateMaster VALUES (2, 'Ελλάδα', 0)",
             "INSERT INTO StateMaster VALUES (3, 'P', 0)" })
        QVERIFY2(folder.exec(QString::fromUtf8(row)).isEmpty(), row);
    const QString sql
        = QStringLiteral("SELECT StateCode, StateName, StateCode * 1.25, NULL, '' FROM StateMaster "
                         "WHERE StateCode > ?");
    const QVariantList values { 0 };
    QSqlDatabase db = gobjConnection();

    common::ShownSet throughQt = common::ShownSet::digestOf(sql, values);
    QSqlQuery query(db);
    QVERIFY(query.prepare(sql));
    query.bindValue(0, values.at(0));
    QVERIFY(query.exec());
    while (query.next())
        throughQt.addRow(query);
    QCOMPARE(throughQt.rowCount(), 3);

    common::ShownSet straight = common::ShownSet::digestOf(sql, values);
    common::NativeRows rows(db, sql, values);
    if (rows.onSqlite()) {
        while (rows.next())
            straight.addRow(rows);
        QVERIFY(rows.error());
        QCOMPARE(straight.rowCount(), 3);
    } else {
        straight = throughQt; // the server has no straight read
    }

    for (const common::ShownSet *shown : { &throughQt, &straight })
        QVERIFY(common::StillAsShown(db, *shown, sql, values, QStringLiteral("states")));
    QVERIFY(
        folder.exec("UPDATE StateMaster SET StateName = 'Ελλάς' WHERE StateCode = 2").isEmpty());
    for (const common::ShownSet *shown : { &throughQt, &straight })
        QVERIFY(common::StillAsShown(db, *shown, sql, values, QStringLiteral("states"))
                    .isChangedMeanwhile());
    QVERIFY(folder.messages.shown().isEmpty());
}

// A set written in one go (SQLite runs it straight on the engine) stores
// each value as a single statement through Qt would: texts as typed in any
// script, a missing value as NULL; a refused row refuses the set in the
// engine's words and the transaction keeps nothing of it.
void tst_sql::setsWrittenStoreEveryValueAsTyped()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    const QList<common::SetColumn> columns { { QStringLiteral("SubjectCode") },
        { QStringLiteral("SubjectName") }, { QStringLiteral("SubjectShortName") },
        { QStringLiteral("UserCode") } };
    const auto write = [&](const QList<QVariantList> &rows) {
        return common::inWriteTransaction([&] {
            return common::insertRows(
                gobjConnection(), QStringLiteral("SubjectMaster"), columns, rows);
        });
    };
    QVERIFY(write({ { 1, QStringLiteral("O'Neil's ?:x"), QStringLiteral("ON"), 7 },
        { 2, QStringLiteral("മലയാളം"), QStringLiteral("Mal"), QVariant() },
        { 3, QStringLiteral("Ελληνικά"), QStringLiteral("Gr"),
            QVariant(QMetaType::fromType<int>()) } }));
    QSqlQuery query(gobjConnection());
    QVERIFY(query.exec(QStringLiteral(
        "SELECT SubjectName, SubjectShortName, UserCode FROM SubjectMaster ORDER BY SubjectCode")));
    QStringList read;
    while (query.next())
        read << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString()
                + QLatin1Char('|')
                + (query.value(2).isNull() ? QStringLiteral("NULL") : query.value(2).toString());
    QCOMPARE(read,
        QStringList({ QStringLiteral("O'Neil's ?:x|ON|7"), QStringLiteral("മലയാളം|Mal|NULL"),
            QStringLiteral("Ελληνικά|Gr|NULL") }));

    const DbResult duplicate = write({ { 4, QStringLiteral("Hindi"), QStringLiteral("Hin"), 1 },
        { 1, QStringLiteral("Other"), QStringLiteral("Oth"), 1 } });
    QVERIFY(!duplicate);
    QVERIFY(duplicate.isDuplicateKey());
    QVERIFY2(duplicate.isDuplicateOf(QStringLiteral("SubjectMaster.SubjectCode")),
        qPrintable(duplicate.error()));
    // A null text is no value: refused where one is required, as Qt binds it.
    const DbResult missing = write({ { 5, QStringLiteral("Urdu"), QString(), 1 } });
    QVERIFY(!missing);
    QVERIFY(missing.isEngineRefusal());
    QVERIFY(!missing.isDuplicateKey());
    QCOMPARE(folder.scalar("SELECT count(*) FROM SubjectMaster").toInt(), 3);
}
