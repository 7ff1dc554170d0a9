/*
 * Tests the shared helpers that run statements, fill lists and grids and report failures, on
 * whichever engine the test program folder uses: a SQLite file or the test server. Each test makes
 * a fresh TestProgramFolder, writes its rows and calls a helper. It then checks the DbResult
 * returned (success as a bool, isEngineRefusal, isDuplicateKey, isDuplicateOf, the error text) and
 * the messages the folder recorded as shown. Helpers that only run statements return a result and
 * show nothing, while the screenkit helpers show failures themselves. Tests that need one engine's
 * behaviour skip on the other.
 */
#include "classes/ClassDivisionQueries.h"
#include "common/Database.h"
#include "common/NativeRows.h"
#include "common/ShownSet.h"
#include "common/Sql.h"
#include "common/modScorelens.h"
#include "screenkit/Lists.h"
#include "screenkit/SqlMessages.h"
#include "support/TestProgramFolder.h"

#include "../ranklist/SqliteStatements.h"

#include <QComboBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>

// The statement, list and failure-report helpers every screen uses.
class tst_sql : public QObject
{
    Q_OBJECT

private slots:
    void oneRowWritesReportAVanishedRow();
    void duplicateKeysAreToldFromBrokenLinks_data();
    void duplicateKeysAreToldFromBrokenLinks();
    void likePatternsKeepWildcardsPlain_data();
    void likePatternsKeepWildcardsPlain();
    void failedReadsAreShown();
    void readsCutShortAreTold_data();
    void readsCutShortAreTold();
    void statementsTheServerStopsAreToldInTheProgramsWords();
    void saveAndDeleteFailures();
    void listsCarryCodes();
    void setsReadStraightFromTheEngineCompareAsQtReadsThem();
    void setsWrittenStoreEveryValueAsTyped();
    void setUpdatesWriteNullsDatesAndHundredths();
    void wholeNumbersHeldAsDoublesReachIntegerColumns_data();
    void wholeNumbersHeldAsDoublesReachIntegerColumns();
    void valuesAreNeverTakenForTheStatement_data();
    void valuesAreNeverTakenForTheStatement();
    void refusalsQuoteNeitherStatementNorOtherRows_data();
    void refusalsQuoteNeitherStatementNorOtherRows();
    void aFailedBatchLeavesTheConnectionAsItWas();
};

// The third argument of execute asks for exactly one changed row. Updating code 1 passes. Updating
// the absent code 7 fails as an engine refusal carrying the master-data-deleted text.
void tst_sql::oneRowWritesReportAVanishedRow()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QVERIFY(folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")
                .isEmpty());
    const QString update
        = QStringLiteral("UPDATE StateMaster SET StateName = :name WHERE StateCode = :code");

    QVERIFY(common::execute(update, { { "name", "Goa" }, { "code", 1 } }, true));
    const common::DbResult vanished
        = common::execute(update, { { "name", "Goa" }, { "code", 7 } }, true);
    QVERIFY(!vanished);
    QVERIFY(vanished.isEngineRefusal());
    QCOMPARE(vanished.error(), QString::fromLatin1(common::kMasterDataDeleted));
    // Without the one-row rule an update of nothing is no failure.
    QVERIFY(common::execute(update, { { "name", "Goa" }, { "code", 7 } }));

    // Inserting a second row with code 1 is refused. The name still reading Goa afterwards shows
    // the refused insert changed nothing.
    const common::DbResult duplicate = common::execute(
        QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (:code, 'X')"),
        { { "code", 1 } });
    QVERIFY(!duplicate);
    QVERIFY(duplicate.isEngineRefusal());
    QCOMPARE(folder.scalar("SELECT StateName FROM StateMaster WHERE StateCode = 1").toString(),
        QStringLiteral("Goa"));
    // execute reports only through its result: neither failure put up a message.
    QVERIFY(folder.messages.shown().isEmpty());
}

// Each row runs one statement against the rows the test writes first, and says whether it is an
// engine refusal and which key, if any, it duplicates. A key is named either by its index
// (StateMaster_StateName) or as table.column; a two-column key is named by its first column.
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
    // A city whose state 99 doesn't exist, a state still used by city 1, and a missing name are
    // all refusals, but none is a duplicate.
    QTest::newRow("parent gone") << "INSERT INTO CityMaster VALUES (2, 99, 'X', 0)" << true << "";
    QTest::newRow("still in use") << "DELETE FROM StateMaster WHERE StateCode = 1" << true << "";
    QTest::newRow("value missing") << "INSERT INTO StateMaster VALUES (3, NULL, 0)" << true << "";
    // A missing table fails without being an engine refusal.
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

    // Every row fails. The last check makes sure isDuplicateOf answers true only for the key
    // actually refused, not for any other key name.
    const common::DbResult result = common::execute(sql);
    QVERIFY(!result);
    QCOMPARE(result.isEngineRefusal(), refused);
    QCOMPARE(result.isDuplicateKey(), !duplicateOf.isEmpty());
    QCOMPARE(result.isDuplicateOf(duplicateOf), !duplicateOf.isEmpty());
    QVERIFY(!result.isDuplicateOf(QStringLiteral("CityMaster_StateCity")));
}

// With the server's standard_conforming_strings off, a backslash inside a quoted text is an
// escape, and the patterns must still match the same rows.
void tst_sql::likePatternsKeepWildcardsPlain_data()
{
    QTest::addColumn<bool>("backslashEscapes"); // the server's standard_conforming_strings off
    QTest::newRow("standard strings") << false;
    QTest::newRow("backslash escapes") << true;
}

void tst_sql::likePatternsKeepWildcardsPlain()
{
    QFETCH(bool, backslashEscapes);
    if (backslashEscapes && !TestProgramFolder::onServer())
        QSKIP("SQLite reads every quoted text one way");
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    if (backslashEscapes)
        QCOMPARE(folder.setServerSetting("standard_conforming_strings", "off"), QString());
    // Seven names, each holding a LIKE wildcard, a backslash or one or two "!" characters, next to
    // names a wildcard would also match.
    int code = 1;
    for (const char *name : { "50% Off", "500 Off", "A_B", "AXB", "C\\D", "E!F", "E!!F" })
        QVERIFY(folder
                    .exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (:c, :n)",
                        { { "c", code++ }, { "n", QString::fromLatin1(name) } })
                    .isEmpty());
    const QString sql = QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateCode > 0 AND ")
        + common::likeMatch(QStringLiteral("StateName"), QStringLiteral(":p"));
    // Counts the names that hold the given text. containsPattern builds the value bound to :p, and
    // likeMatch builds the condition.
    const auto matching = [&sql](const char *text) {
        return screenkit::countOf(
            sql, { { "p", common::containsPattern(QString::fromLatin1(text)) } });
    };
    // "0%" matches only "50% Off": if % stayed a wildcard, "500 Off" would match too and the count
    // would be 2. In the same way, "_" matches "A_B" but not "AXB", and the single backslash
    // matches only "C\D".
    QCOMPARE(matching("0%"), std::optional<int>(1));
    QCOMPARE(matching("_"), std::optional<int>(1));
    QCOMPARE(matching("\\"), std::optional<int>(1));
    // "!" is plain as well: it is found in "E!F" and "E!!F", while "!!" is found only in "E!!F".
    // An empty text matches all seven rows.
    QCOMPARE(matching("!"), std::optional<int>(2));
    QCOMPARE(matching("!!"), std::optional<int>(1));
    QCOMPARE(matching(""), std::optional<int>(7));
    QVERIFY(folder.messages.shown().isEmpty());
}

void tst_sql::failedReadsAreShown()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    // countOf gives no value on a failed read and shows one critical message.
    QCOMPARE(screenkit::countOf(QStringLiteral("SELECT count(*) FROM NoSuchTable")), std::nullopt);
    QCOMPARE(folder.messages.shown().size(), 1);
    QCOMPARE(folder.messages.shown().first().icon, platform::MsgIcon::Critical);

    // The stale item checks that a failed fill empties the list rather than keeping old items.
    // With nothing chosen, the code is 0 and the text is empty, and a second message is shown.
    QComboBox box;
    box.addItem(QStringLiteral("stale"), 9);
    screenkit::fillList(
        &box, common::prepared(QStringLiteral("SELECT a, b FROM NoSuchTable")), true);
    QCOMPARE(box.count(), 0);
    QCOMPARE(screenkit::boundCode(&box), 0);
    QCOMPARE(screenkit::listText(&box), QString());
    QCOMPARE(folder.messages.shown().size(), 2);
}

void tst_sql::readsCutShortAreTold_data()
{
    QTest::addColumn<QString>("reader");
    QTest::newRow("a query") << "query";
    QTest::newRow("a statement run once") << "once";
    QTest::newRow("straight from SQLite") << "native";
    QTest::newRow("statements read in turn") << "each";
    QTest::newRow("a class's division list") << "list";
    QTest::newRow("a grid") << "grid";
}

// SqliteStatements cuts any statement holding "FROM ClassDivisionDetails" after two rows. Each
// reader must then report the failure rather than take two of the five divisions as the whole set.
void tst_sql::readsCutShortAreTold()
{
    QFETCH(QString, reader);
    if (TestProgramFolder::onServer())
        QSKIP("The server sends a statement's rows whole");
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    // One class with five divisions, named A to E, with codes 1 to 5.
    QCOMPARE(folder.exec("INSERT INTO ClassDivisionMaster VALUES (1, 'X', 5, 1, 0)"), QString());
    for (int division = 1; division <= 5; ++division)
        QCOMPARE(folder.exec("INSERT INTO ClassDivisionDetails VALUES (1, :n, :d)",
                     { { "n", QString(QChar('A' + division - 1)) }, { "d", division } }),
            QString());
    const QString sql = QStringLiteral(
        "SELECT DivisionCode, DivisionName FROM ClassDivisionDetails ORDER BY DivisionCode");
    QStringList read;
    common::DbResult result;
    QComboBox box;
    QSqlQueryModel model;
    {
        // Two rows read, then the read fails as a failing disk or an
        // interrupted statement makes it fail.
        SqliteStatements watch(common::gobjConnection());
        watch.cutAfter("FROM ClassDivisionDetails", 2);
        if (reader == QLatin1String("query")) {
            QSqlQuery query = common::prepared(sql);
            result = common::readRows(query, [&] { read << query.value(1).toString(); });
        } else if (reader == QLatin1String("once")) {
            common::Rows rows = common::runOnce(common::gobjConnection(), sql);
            result = common::readRows(rows, [&] { read << rows.value(1).toString(); });
        } else if (reader == QLatin1String("native")) {
            common::NativeRows rows(common::gobjConnection(), sql, {});
            result = common::readRows(rows, [&] { read << rows.text(1); });
        } else if (reader == QLatin1String("each")) {
            result = common::readEach(common::gobjConnection(), { { sql, {} } },
                [&](int, const common::Rows &rows) { read << rows.value(1).toString(); });
        } else if (reader == QLatin1String("list")) {
            screenkit::fillList(&box, classes::DivisionList(1, classes::DivisionOrder::Name), true);
        } else {
            QCOMPARE(
                screenkit::fillModel(&model, common::prepared(sql)), screenkit::GridFill::Failed);
        }
        // Checks that the cut took place, so the results below come from a read that really
        // failed.
        QVERIFY(watch.cut());
    }
    // Lists and grids show the failure themselves: the box and the model stay empty, and one
    // critical message names the interruption. Both are checked in either case; the one that
    // wasn't filled is empty anyway.
    if (reader == QLatin1String("list") || reader == QLatin1String("grid")) {
        // Shown: no part of the set stays for the whole of it.
        QCOMPARE(box.count(), 0);
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(folder.messages.shown().size(), 1);
        QCOMPARE(folder.messages.shown().first().icon, platform::MsgIcon::Critical);
        QVERIFY2(folder.messages.lastText().contains("interrupt"),
            qPrintable(folder.messages.lastText()));
    } else {
        // Readers that return a result have passed on the two rows read before the cut. They fail
        // with the interruption in the error, and show nothing.
        QCOMPARE(read, QStringList({ "A", "B" }));
        QVERIFY(!result);
        QVERIFY2(result.error().contains("interrupt"), qPrintable(result.error()));
        QVERIFY(folder.messages.shown().isEmpty());
    }

    // Read whole, the same read gives every row.
    screenkit::fillList(&box, classes::DivisionList(1, classes::DivisionOrder::Name), true);
    // With the watch gone, the list holds the blank first item plus the five divisions: 6 items.
    QCOMPARE(box.count(), 6);
}

// A one-second statement_timeout and a trigger that sleeps five seconds only for state code 2. The
// first insert goes through; the second is stopped by the server.
void tst_sql::statementsTheServerStopsAreToldInTheProgramsWords()
{
    if (!TestProgramFolder::onServer())
        QSKIP("SQLite has no statement time limit");
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    // A time limit the administrator set for the login's statements, and a
    // write that takes longer.
    QCOMPARE(folder.setServerSetting("statement_timeout", "1000"), QString());
    QCOMPARE(folder.addTrigger(
                 "Slow", "BEFORE INSERT", "StateMaster", "SELECT pg_sleep(5)", "NEW.StateCode = 2"),
        QString());
    // The program's own text for a stopped statement. Every path below must give this text rather
    // than the server's.
    const QString stopped = QString::fromLatin1(common::kStatementStoppedMessage);

    // A save stopped at its second row: nothing of it is stored.
    const common::DbResult saved = common::inWriteTransaction([] {
        // The second insert runs only if the first succeeded, and the lambda returns whichever
        // result ended it.
        common::DbResult written = common::execute(
            QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')"));
        if (written)
            written = common::execute(
                QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (2, 'Goa')"));
        return written;
    });
    QCOMPARE(saved.error(), stopped);
    // The result is not an engine refusal, so it is never taken for a duplicate or a deleted row.
    QVERIFY(!saved.isEngineRefusal());
    // Zero rows: state 1, written before the stopped insert, was undone with the transaction.
    QCOMPARE(
        folder.scalar("SELECT count(*) FROM StateMaster WHERE StateCode IN (1, 2)").toInt(), 0);

    // A read of a screen (Qt's driver) and a read run once (libpq) alike.
    QCOMPARE(screenkit::countOf(
                 QStringLiteral("SELECT count(*) FROM StateMaster WHERE pg_sleep(5) IS NOT NULL")),
        std::nullopt);
    // pg_sleep in the WHERE makes the read outlast the limit. countOf shows the stopped text as
    // its one critical message.
    QCOMPARE(folder.messages.texts(), QStringList { stopped });
    QCOMPARE(folder.messages.shown().first().icon, platform::MsgIcon::Critical);
    // runOnce reads through libpq rather than Qt's driver, and must give the same text in its
    // result.
    common::Rows rows = common::runOnce(common::gobjConnection(),
        QStringLiteral("SELECT StateCode FROM StateMaster WHERE pg_sleep(5) IS NOT NULL"));
    QCOMPARE(common::readRows(rows, [] {}).error(), stopped);

    // The connection goes on: the same save without the slow row is stored.
    QVERIFY(common::execute(
        QStringLiteral("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")));
    QCOMPARE(folder.scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 1").toInt(), 1);
}

// DbResult::failure(text, refusal, duplicate) builds results without touching the database. This
// lets each branch of showSaveFailure and showDeleteFailure be checked with its text and icon.
void tst_sql::saveAndDeleteFailures()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    const QString duplicate = QStringLiteral("Name Already Exists");

    // A refusal that is not a duplicate is told with the master-data-deleted text.
    screenkit::showSaveFailure(
        common::DbResult::failure(QStringLiteral("constraint"), true), duplicate);
    QCOMPARE(folder.messages.lastText(), QString::fromLatin1(common::kMasterDataDeleted));
    QCOMPARE(folder.messages.shown().last().icon, platform::MsgIcon::Critical);

    // A key taken meanwhile is told in the screen's own words, as its check
    // tells it; without such words, in the engine's.
    const common::DbResult taken
        = common::DbResult::failure(QStringLiteral("UNIQUE constraint failed"), true, true);
    // A duplicate is shown in the screen's own words, as information. With no words given, it is
    // shown in the engine's text, as critical.
    screenkit::showSaveFailure(taken, duplicate);
    QCOMPARE(folder.messages.lastText(), duplicate);
    QCOMPARE(folder.messages.shown().last().icon, platform::MsgIcon::Information);
    screenkit::showSaveFailure(taken, QString());
    QCOMPARE(folder.messages.lastText(), QStringLiteral("UNIQUE constraint failed"));
    QCOMPARE(folder.messages.shown().last().icon, platform::MsgIcon::Critical);

    // Any other failure shows the engine's text.
    screenkit::showSaveFailure(
        common::DbResult::failure(QStringLiteral("disk I/O error")), duplicate);
    QCOMPARE(folder.messages.lastText(), QStringLiteral("disk I/O error"));
    QCOMPARE(folder.messages.shown().last().icon, platform::MsgIcon::Critical);

    // A refused delete is told as used by other screens; any other failure is told in the engine's
    // words.
    screenkit::showDeleteFailure(common::DbResult::failure(QStringLiteral("constraint"), true));
    QCOMPARE(folder.messages.lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
    screenkit::showDeleteFailure(common::DbResult::failure(QStringLiteral("database is locked")));
    QCOMPARE(folder.messages.lastText(), QStringLiteral("database is locked"));
    QCOMPARE(folder.messages.shown().last().icon, platform::MsgIcon::Critical);
}

// The two states are inserted out of name order; the list sorts them by name.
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
    // true puts a blank first item with code 0 before the rows: 3 items, with the blank followed
    // by Goa and then Kerala, and the blank chosen.
    screenkit::fillList(&box, common::prepared(sql), true);
    QCOMPARE(box.count(), 3);
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(screenkit::boundCode(&box), 0);
    // Choosing Kerala by its text gives its code, 2. An empty text goes back to the blank item.
    screenkit::setListText(&box, QStringLiteral("Kerala"));
    QCOMPARE(screenkit::boundCode(&box), 2);
    QCOMPARE(screenkit::listText(&box), QStringLiteral("Kerala"));
    screenkit::setListText(&box, QString());
    QCOMPARE(box.currentIndex(), 0);

    // Without the blank, only the two states are listed and nothing is chosen (index -1). A text
    // that names no item, such as " ", leaves it that way.
    screenkit::fillList(&box, common::prepared(sql), false);
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.currentIndex(), -1);
    QCOMPARE(screenkit::listText(&box), QString());
    screenkit::setListText(&box, QStringLiteral(" "));
    QCOMPARE(box.currentIndex(), -1);
    QVERIFY(folder.messages.shown().isEmpty());
}

// A set a screen read straight from SQLite (a class's marks for its rank
// list) is compared at Save with the same digest as one read through Qt:
// integers, reals, texts of every script, empty texts and nulls alike.
void tst_sql::setsReadStraightFromTheEngineCompareAsQtReadsThem()
{
    // Three rows with Latin and Greek names. The query adds a real column (1.25, 2.5, 3.75), a
    // NULL and an empty text, so each kind of value goes into the digest.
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
    QSqlDatabase db = common::gobjConnection();

    // digestOf starts a digest for this statement and its values, and addRow feeds it each row
    // read through Qt.
    common::ShownSet throughQt = common::ShownSet::digestOf(sql, values);
    QSqlQuery query(db);
    QVERIFY(query.prepare(sql));
    query.bindValue(0, values.at(0));
    QVERIFY(query.exec());
    while (query.next())
        throughQt.addRow(query);
    QCOMPARE(throughQt.rowCount(), 3);

    // NativeRows reads straight from SQLite. On the server there is no such read, so the Qt digest
    // is copied and both digests are compared the same way.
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

    // Before any change, both digests match the set read again. After state 2's name changes, both
    // report it changed meanwhile, so the two ways of reading digest equal values equally.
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
    // The columns named for each row, in the same order as the row's values.
    const QList<common::SetColumn> columns { { QStringLiteral("SubjectCode") },
        { QStringLiteral("SubjectName") }, { QStringLiteral("SubjectShortName") },
        { QStringLiteral("UserCode") } };
    // Writes the rows in one write transaction, so a refused row keeps none of the set.
    const auto write = [&](const QList<QVariantList> &rows) {
        return common::inWriteTransaction([&] {
            return common::insertRows(
                common::gobjConnection(), QStringLiteral("SubjectMaster"), columns, rows);
        });
    };
    // Quotes, backslashes (one before a "u" or an "n" is no escape) and
    // control characters stay as typed.
    const QStringList typed { QStringLiteral("\"q\" b\\s \\u0041 \\n"),
        QStringLiteral("t\tn\nr\r\x01\x1f\x7f"), QStringLiteral("😀 𝄞 Ünï ĳ") };
    // Row 2's missing value and row 3's typed null int must both be stored as NULL, while 0 stays
    // 0. Rows 4 to 6 carry quotes, backslashes before "u" and "n", tabs, newlines, control
    // characters and characters beyond the basic plane.
    QVERIFY(write({ { 1, QStringLiteral("O'Neil's ?:x"), QStringLiteral("ON"), 7 },
        { 2, QStringLiteral("മലയാളം"), QStringLiteral("Mal"), QVariant() },
        { 3, QStringLiteral("Ελληνικά"), QStringLiteral("Gr"),
            QVariant(QMetaType::fromType<int>()) },
        { 4, typed.at(0), QStringLiteral("Q"), 0 }, { 5, typed.at(1), QStringLiteral("C"), 0 },
        { 6, typed.at(2), QStringLiteral("E"), 0 } }));
    QSqlQuery query(common::gobjConnection());
    QVERIFY(query.exec(QStringLiteral(
        "SELECT SubjectName, SubjectShortName, UserCode FROM SubjectMaster ORDER BY SubjectCode")));
    QStringList read;
    while (query.next())
        read << query.value(0).toString() + QLatin1Char('|') + query.value(1).toString()
                + QLatin1Char('|')
                + (query.value(2).isNull() ? QStringLiteral("NULL") : query.value(2).toString());
    QCOMPARE(read,
        QStringList({ QStringLiteral("O'Neil's ?:x|ON|7"), QStringLiteral("മലയാളം|Mal|NULL"),
            QStringLiteral("Ελληνικά|Gr|NULL"), typed.at(0) + QStringLiteral("|Q|0"),
            typed.at(1) + QStringLiteral("|C|0"), typed.at(2) + QStringLiteral("|E|0") }));

    // Row 7 is fine, but row 1 repeats a stored code, so the whole write is refused as a duplicate
    // of SubjectCode. The count of 6 at the end shows row 7 was not kept.
    const common::DbResult duplicate
        = write({ { 7, QStringLiteral("Hindi"), QStringLiteral("Hin"), 1 },
            { 1, QStringLiteral("Other"), QStringLiteral("Oth"), 1 } });
    QVERIFY(!duplicate);
    QVERIFY(duplicate.isDuplicateKey());
    QVERIFY2(duplicate.isDuplicateOf(QStringLiteral("SubjectMaster.SubjectCode")),
        qPrintable(duplicate.error()));
    // A null text is no value: refused where one is required, as Qt binds it.
    const common::DbResult missing = write({ { 8, QStringLiteral("Urdu"), QString(), 1 } });
    // A null QString for the required short name is refused, but not as a duplicate.
    QVERIFY(!missing);
    QVERIFY(missing.isEngineRefusal());
    QVERIFY(!missing.isDuplicateKey());
    QCOMPARE(folder.scalar("SELECT count(*) FROM SubjectMaster").toInt(), 6);
}

// An update of a set writes each column as an insert writes it, whatever
// its rows hold: a column NULL in every row, dates, hundredths.
void tst_sql::setUpdatesWriteNullsDatesAndHundredths()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    // inWrite returns the transaction's error text, which is empty when it succeeded.
    const QSqlDatabase db = common::gobjConnection();
    const auto inWrite = [](const std::function<common::DbResult()> &work) {
        return common::inWriteTransaction(work).error();
    };
    QCOMPARE(inWrite([&] {
        return common::insertRows(db, QStringLiteral("TeacherMaster"),
            { { QStringLiteral("TeacherCode") }, { QStringLiteral("TeacherName") },
                { QStringLiteral("TeacherShortName") }, { QStringLiteral("CityCode") },
                { QStringLiteral("BloodGroupCode") }, { QStringLiteral("WeddingDate") } },
            { { 1, QStringLiteral("Anna"), QStringLiteral("AN"), 0, 0, QDate(2001, 2, 3) },
                { 2, QStringLiteral("Bala"), QStringLiteral("BA"), 0, 0, QDate(2002, 3, 4) } });
    }),
        QString());
    // updateRows takes the key columns, then the columns to set; each row gives the key values
    // first, then the new values. WeddingDate and SalutationCode are NULL in both rows, untyped in
    // one row and typed in the other, so no row holds a value of theirs.
    QCOMPARE(inWrite([&] {
        return common::updateRows(db, QStringLiteral("TeacherMaster"),
            { { QStringLiteral("TeacherCode") } },
            { { QStringLiteral("DOB") }, { QStringLiteral("WeddingDate") },
                { QStringLiteral("SalutationCode") }, { QStringLiteral("TeacherName") } },
            { { 1, QDate(1980, 12, 31), QVariant(), QVariant(),
                  QStringLiteral("O'Hara \"A\" \\u00e4") },
                { 2, QDate(1975, 1, 1), QVariant(QMetaType::fromType<QDate>()),
                    QVariant(QMetaType::fromType<int>()), QStringLiteral("Bala\tദ") } });
    }),
        QString());
    QSqlQuery teachers(db);
    QVERIFY(
        teachers.exec(QStringLiteral("SELECT DOB, WeddingDate, SalutationCode, TeacherName FROM "
                                     "TeacherMaster WHERE TeacherCode > 0 ORDER BY TeacherCode")));
    QList<QDate> births;
    QStringList names;
    while (teachers.next()) {
        births << teachers.value(0).toDate();
        // The wedding dates stored by the insert are now NULL in both rows.
        QVERIFY(teachers.value(1).isNull());
        QVERIFY(teachers.value(2).isNull());
        names << teachers.value(3).toString();
    }
    QCOMPARE(births, QList<QDate>({ QDate(1980, 12, 31), QDate(1975, 1, 1) }));
    QCOMPARE(
        names, QStringList({ QStringLiteral("O'Hara \"A\" \\u00e4"), QStringLiteral("Bala\tദ") }));

    // The five key columns of TempRankTotal, shared by the insert and the update below.
    const QList<common::SetColumn> keys { { QStringLiteral("StudentCode") },
        { QStringLiteral("AcademicYearCode") }, { QStringLiteral("ExamCode") },
        { QStringLiteral("ClassCode") }, { QStringLiteral("DivisionCode") } };
    QCOMPARE(inWrite([&] {
        return common::insertRows(db, QStringLiteral("TempRankTotal"),
            keys + QList<common::SetColumn> { { QStringLiteral("Rank") } },
            { { 1, 1, 1, 1, 1, 1 }, { 2, 1, 1, 1, 1, 2 } });
    }),
        QString());
    // 0.29 and 100.01 have no exact binary fraction.
    QCOMPARE(inWrite([&] {
        // Total is compared in SQL with the literals 0.29 and 100.01, so the values written must
        // equal what the engine reads those literals as. Rank is set to NULL in both rows.
        return common::updateRows(db, QStringLiteral("TempRankTotal"), keys,
            { { QStringLiteral("Total"), true }, { QStringLiteral("Rank") } },
            { { 1, 1, 1, 1, 1, 0.29, QVariant() }, { 2, 1, 1, 1, 1, 100.01, QVariant() } });
    }),
        QString());
    QCOMPARE(folder
                 .scalar("SELECT count(*) FROM TempRankTotal WHERE Rank IS NULL AND "
                         "((StudentCode = 1 AND Total = 0.29) OR (StudentCode = 2 AND Total = "
                         "100.01))")
                 .toInt(),
        2);
}

// A whole number the program holds as a double reaches an integer column,
// whatever its size: in a statement of its own, in a set inserted and in a
// set updated.
void tst_sql::wholeNumbersHeldAsDoublesReachIntegerColumns_data()
{
    // Whole numbers held as doubles, from below 100000 up to 2147483647, the largest 32-bit int.
    QTest::addColumn<double>("code");
    QTest::newRow("99999") << 99999.0;
    QTest::newRow("100000") << 100000.0;
    QTest::newRow("200000") << 200000.0;
    QTest::newRow("123456") << 123456.0;
    QTest::newRow("1000000") << 1e6;
    QTest::newRow("2147483647") << 2147483647.0;
}

void tst_sql::wholeNumbersHeldAsDoublesReachIntegerColumns()
{
    QFETCH(double, code);
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    const QSqlDatabase db = common::gobjConnection();
    const QList<common::SetColumn> columns { { QStringLiteral("SubjectCode") },
        { QStringLiteral("SubjectName") }, { QStringLiteral("SubjectShortName") },
        { QStringLiteral("UserCode") } };
    // runOnce with named values writes row code, and insertRows writes row code - 1; both use code
    // as UserCode.
    QCOMPARE(common::inWriteTransaction([&] {
        const common::Rows one = common::runOnce(db,
            QStringLiteral("INSERT INTO SubjectMaster VALUES (:code, 'One', 'One', :user)"),
            { { QStringLiteral("code"), code }, { QStringLiteral("user"), code } });
        if (!one)
            return one.result();
        return common::insertRows(db, QStringLiteral("SubjectMaster"), columns,
            { { code - 1, QStringLiteral("Set"), QStringLiteral("Set"), code } });
    }).error(),
        QString());
    // updateRows sets the UserCode of row code - 1 to code - 2.
    QCOMPARE(common::inWriteTransaction([&] {
        return common::updateRows(db, QStringLiteral("SubjectMaster"),
            { { QStringLiteral("SubjectCode") } }, { { QStringLiteral("UserCode") } },
            { { code - 1, code - 2 } });
    }).error(),
        QString());
    // Through Qt's driver too: a statement a screen keeps prepared, and one
    // prepared on a save's first row.
    common::StatementCache kept;
    // StatementCache runs a kept statement with positional values, and executeRow prepares its
    // statement on this query. Both go through Qt's driver.
    QSqlQuery row(db);
    QCOMPARE(common::inWriteTransaction([&] {
        const QSqlQuery &insert
            = kept.run(QStringLiteral("INSERT INTO SubjectMaster VALUES (?, 'Kept', 'Kept', ?)"),
                QVariantList { code - 3, code });
        if (insert.lastError().isValid())
            return common::failed(insert);
        return common::executeRow(row,
            QStringLiteral("INSERT INTO SubjectMaster VALUES (:code, 'Row', 'Row', :user)"),
            { { QStringLiteral("code"), code - 4 }, { QStringLiteral("user"), code } });
    }).error(),
        QString());
    // The kept select must find row code - 3 with UserCode code: a count of 1.
    QSqlQuery &found = kept.run(
        QStringLiteral("SELECT count(*) FROM SubjectMaster WHERE SubjectCode = ? AND UserCode = ?"),
        QVariantList { code - 3, code });
    QVERIFY2(!found.lastError().isValid(), qPrintable(found.lastError().text()));
    QVERIFY(found.next());
    QCOMPARE(found.value(0).toInt(), 1);
    // Ends the kept select's read before the next statement runs.
    found.finish();
    // In code order the rows are code - 4, code - 3, code - 1 and code, and each %n takes the next
    // arg in turn. For code 99999 the expected text is
    // "99995/99999;99996/99999;99998/99997;99999/99999". The qlonglong casts keep the expected
    // numbers from printing as doubles.
    QCOMPARE(folder.joinedRows("SELECT SubjectCode || '/' || UserCode FROM SubjectMaster "
                               "WHERE SubjectCode > 0 ORDER BY SubjectCode"),
        QStringLiteral("%4/%3;%5/%3;%1/%2;%3/%3")
            .arg(qlonglong(code) - 1)
            .arg(qlonglong(code) - 2)
            .arg(qlonglong(code))
            .arg(qlonglong(code) - 4)
            .arg(qlonglong(code) - 3));
}

// A value is never taken for a part of the statement, nor a part of the
// statement for a placeholder: a negative value after a minus stays a
// number, a placeholder in a comment or a quoted text is none, and the one
// after it still takes its value.
void tst_sql::valuesAreNeverTakenForTheStatement_data()
{
    // Each row gives a statement, its values, whether only the server spells it that way, and the
    // single number the statement must return.
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariant>("values"); // a QVariantList by position, a QVariantMap by name
    QTest::addColumn<bool>("serverOnly"); // the server's own spelling
    QTest::addColumn<int>("expected");
    const QVariant minusThree = QVariantList { -3 };
    const QVariant two = QVariantList { 2 };
    const QVariant named = QVariantMap { { "v", 100 }, { "w", 2 } };
    // clang-format off
    QTest::newRow("negative after a minus") << "SELECT 10 -?" << minusThree << false << 13;
    QTest::newRow("named negative after a minus") << "SELECT 10 -:v" << QVariant(QVariantMap { { "v", -3 } }) << false << 13;
    // Placeholders inside comments are skipped, so with only the one value, 1 + 2 gives 3.
    QTest::newRow("? in a line comment") << "SELECT 1 -- is it ?\n + ?" << two << false << 3;
    QTest::newRow(":name in a line comment") << "SELECT 1 -- :v\n + :w" << named << false << 3;
    QTest::newRow("? in a block comment") << "SELECT 1 + /* ? */ ?" << two << false << 3;
    QTest::newRow(":name in a block comment") << "SELECT 1 + /* :v */ :w" << named << false << 3;
    // '?''' is the two-character text ?', so its length 2 plus 2 gives 4. "a?:v" in double quotes
    // is a column name, not a placeholder.
    QTest::newRow("? in a quoted text") << "SELECT length('?''') + ?" << two << false << 4;
    QTest::newRow("? in a quoted name") << "SELECT ? AS \"a?:v\"" << two << false << 2;
    // The dollar-quoted "it's ?" has six characters, plus 2 gives 8, and its apostrophe opens no
    // text. The tagged "it's" has 4, plus w = 2 gives 6; E'it\'s ?' again has 6, plus 2 gives 8.
    QTest::newRow("apostrophe in dollar quotes") << "SELECT length($$it's ?$$) + ?" << two << true << 8;
    QTest::newRow("apostrophe in a tagged dollar quote") << "SELECT length($t$it's$t$) + :w" << named << true << 6;
    QTest::newRow("escaped apostrophe") << "SELECT length(E'it\\'s ?') + ?" << two << true << 8;
    // "::integer" is a cast, not a named value: w = 2 plus 1 gives 3.
    QTest::newRow("cast") << "SELECT CAST(:w AS INTEGER)::integer + 1" << named << true << 3;
    // clang-format on
}

void tst_sql::valuesAreNeverTakenForTheStatement()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, values);
    QFETCH(bool, serverOnly);
    QFETCH(int, expected);
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    if (serverOnly && !TestProgramFolder::onServer())
        QSKIP("the server's own spelling");
    // A map binds its values by name, a list by position.
    common::Rows rows = values.typeId() == QMetaType::QVariantMap
        ? common::runOnce(common::gobjConnection(), sql, values.toMap())
        : common::runOnce(common::gobjConnection(), sql, values.toList());
    // Exactly one row holding the expected number, and the result is still a success after the
    // last read.
    QVERIFY2(rows.next(), qPrintable(rows.result().error()));
    QCOMPARE(rows.value(0).toInt(), expected);
    QVERIFY(!rows.next());
    QVERIFY(rows);
}

// A value the engine refuses in a set written in one statement is told in
// the engine's words, which name neither the statement nor the other rows
// (the clerk sees them in a message box).
void tst_sql::refusalsQuoteNeitherStatementNorOtherRows_data()
{
    // The code and short name of the middle row of three.
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("shortName");
    QTest::addColumn<bool>("serverOnly"); // SQLite takes such a value
    // clang-format off
    QTest::newRow("duplicate key") << QVariant(1) << QVariant(QStringLiteral("Sec")) << false;
    // The server refuses a text in the integer code and a short name longer than its column;
    // SQLite stores both.
    QTest::newRow("not a number") << QVariant(QStringLiteral("twenty")) << QVariant(QStringLiteral("Sec")) << true;
    QTest::newRow("too long") << QVariant(7) << QVariant(QStringLiteral("longer than the column")) << true;
    // clang-format on
}

void tst_sql::refusalsQuoteNeitherStatementNorOtherRows()
{
    QFETCH(QVariant, code);
    QFETCH(QVariant, shortName);
    QFETCH(bool, serverOnly);
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    if (serverOnly && !TestProgramFolder::onServer())
        QSKIP("SQLite takes the value as it is");
    // English, with code 1, is the row the "duplicate key" case repeats.
    QVERIFY(folder.exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'Eng', 0)").isEmpty());
    const common::DbResult result = common::inWriteTransaction([&] {
        return common::insertRows(common::gobjConnection(), QStringLiteral("SubjectMaster"),
            { { QStringLiteral("SubjectCode") }, { QStringLiteral("SubjectName") },
                { QStringLiteral("SubjectShortName") }, { QStringLiteral("UserCode") } },
            { { 5, QStringLiteral("Kannada of row one"), QStringLiteral("Kan"), 0 },
                { code, QStringLiteral("Secret of the refused row"), shortName, 0 },
                { 6, QStringLiteral("Tamil of row three"), QStringLiteral("Tam"), 0 } });
    });
    QVERIFY(!result);
    QVERIFY(!result.error().isEmpty());
    // The error must quote neither the other rows' names, the refused row's own text, the
    // statement's VALUES nor a server placeholder such as $1.
    for (const char *quoted : { "Kannada", "Tamil", "Secret", "VALUES", "$1" })
        QVERIFY2(!result.error().contains(QLatin1String(quoted), Qt::CaseInsensitive),
            qPrintable(result.error()));
    // Only English remains: rows 5 and 6 were undone with the refused set.
    QCOMPARE(folder.scalar("SELECT count(*) FROM SubjectMaster WHERE SubjectCode > 0").toInt(), 1);
}

// A batch one of whose statements fails (on the server a pipeline whose
// rest is then aborted) ends with its transaction: the same reads and writes
// run again at once.
void tst_sql::aFailedBatchLeavesTheConnectionAsItWas()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QVERIFY(folder.exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'Eng', 0)").isEmpty());
    // In one read transaction, reads subject 1 and then the count of subjects, with a failing
    // statement between them when withAFault is set. Each row's first value is appended to read.
    const auto readAll = [](bool withAFault, QList<int> *read) {
        QList<common::Statement> statements {
            { QStringLiteral("SELECT SubjectCode FROM SubjectMaster WHERE SubjectCode = :c"),
                { { QStringLiteral("c"), 1 } } },
        };
        if (withAFault)
            statements.append({ QStringLiteral("SELECT Nothing FROM NoSuchTable"), {} });
        statements.append(
            { QStringLiteral("SELECT count(*) FROM SubjectMaster WHERE SubjectCode > 0"), {} });
        return common::inReadTransaction(common::gobjConnection(), [&] {
            return common::readEach(common::gobjConnection(), statements,
                [read](int, const common::Rows &row) { read->append(row.value(0).toInt()); });
        });
    };
    QList<int> read;
    // The faulty batch fails. The same batch without the fault then succeeds at once on the same
    // connection, reading code 1 and a count of 1.
    QVERIFY(!readAll(true, &read));
    read.clear();
    QVERIFY(readAll(false, &read));
    QCOMPARE(read, QList<int>({ 1, 1 }));

    const auto write = [](const QVariant &code) {
        return common::inWriteTransaction([&] {
            return common::insertRows(common::gobjConnection(), QStringLiteral("SubjectMaster"),
                { { QStringLiteral("SubjectCode") }, { QStringLiteral("SubjectName") },
                    { QStringLiteral("SubjectShortName") }, { QStringLiteral("UserCode") } },
                { { code, QStringLiteral("Tamil"), QStringLiteral("Tam"), 0 } });
        });
    };
    // Code 1 is taken, so the first write fails. The next write goes through, leaving two
    // subjects.
    QVERIFY(!write(1));
    QVERIFY(write(6));
    QCOMPARE(folder.scalar("SELECT count(*) FROM SubjectMaster WHERE SubjectCode > 0").toInt(), 2);
}

QTEST_MAIN(tst_sql)
#include "tst_sql.moc"
