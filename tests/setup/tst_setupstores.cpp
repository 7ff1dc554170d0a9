/*
 * Exercises the setup stores directly against a fresh TestProgramFolder, with no screen involved.
 * Each test seeds rows with exec, calls SaveAcademicYear, DeleteAcademicYear or SaveOptions, and
 * reads counts and columns back from the database. The first test checks that a new year and its
 * first working day are stored together or not at all. The second checks which saves and deletes a
 * kept active year refuses. The third checks that options on the main and temporary connections
 * are written to both or to neither, and every test expects no message to have been shown.
 */
#include "common/Dates.h"
#include "common/modScorelens.h"
#include "setup/AcademicYearStore.h"
#include "setup/OptionsStore.h"
#include "support/TestProgramFolder.h"

#include <QSqlQuery>
#include <QTest>

// The setup stores where a screen cannot easily reach: a write that fails
// halfway, a connection that cannot begin its transaction.
class tst_setupstores : public QObject
{
    Q_OBJECT

private slots:
    void newYearOpensItsFirstDayOrNothing_data();
    void newYearOpensItsFirstDayOrNothing();
    void keptActiveYearRefusesWhatMovesIt_data();
    void keptActiveYearRefusesWhatMovesIt();
    void optionsStoreBothRowsOrNeither_data();
    void optionsStoreBothRowsOrNeither();
};

void tst_setupstores::newYearOpensItsFirstDayOrNothing_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<QDate>("storedDay"); // a day of the year already open; invalid: none
    QTest::addColumn<bool>("dayRefused"); // the calendar refuses every new day
    QTest::addColumn<int>("years"); // stored afterwards
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("firstWorkingDay");
    // june1 is the fromDate the entry below saves, so it is the working day the active rows expect
    // back.
    const QDate june1(2026, 6, 1);
    const QDate june5(2026, 6, 5);
    // clang-format off
    QTest::newRow("active, empty calendar") << true << QDate() << false << 1 << 1 << june1;
    // An inactive year still counts one stored day here, yet reports no first working day.
    QTest::newRow("inactive, empty calendar") << false << QDate() << false << 1 << 1 << QDate();
    // The single day counted is the seeded 5 June, and no first working day is reported.
    QTest::newRow("calendar holds a day of it") << true << june5 << false << 1 << 1 << QDate();
    // The trigger makes the day's insert fail, and the year written before it is not kept either:
    // both counts are 0.
    QTest::newRow("first day refused: no year either") << true << QDate() << true << 0 << 0 << QDate();
    // clang-format on
}

void tst_setupstores::newYearOpensItsFirstDayOrNothing()
{
    QFETCH(bool, active);
    QFETCH(QDate, storedDay);
    QFETCH(bool, dayRefused);
    QFETCH(int, years);
    QFETCH(int, days);
    QFETCH(QDate, firstWorkingDay);
    TestProgramFolder folder;
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    // The seeded day goes in before the trigger below exists, so the trigger cannot refuse it.
    if (storedDay.isValid())
        QCOMPARE(folder.exec("INSERT INTO ApplicationDate (ApplicationDate, UserCode) "
                             "VALUES (:day, 1)",
                     { { "day", common::StoredDate(storedDay) } }),
            QString());
    // The trigger raises on every insert into ApplicationDate, so only a day written by the store
    // itself can hit it.
    if (dayRefused)
        QCOMPARE(folder.addTrigger("no_days", "BEFORE INSERT", "ApplicationDate",
                     TestProgramFolder::raise("no day")),
            QString());

    setup::YearEntry entry;
    entry.yearFrom = 2026;
    entry.yearTo = 2027;
    entry.fromDate = QDate(2026, 6, 1);
    entry.toDate = QDate(2027, 5, 31);
    entry.active = active;
    entry.userCode = 1;
    const setup::YearSaveOutcome saved = setup::SaveAcademicYear(entry);

    // years doubles as the expected code: 1 is the first code in an empty table, and a refused
    // save reports 0.
    QCOMPARE(bool(saved.result), years == 1);
    QCOMPARE(saved.code, years); // the first code, or none when nothing was committed
    QCOMPARE(saved.firstWorkingDay, firstWorkingDay);
    // These counts are read from the database rather than from the outcome, so a partly committed
    // save would show up here.
    QCOMPARE(folder.scalar("SELECT count(*) FROM AcademicYearSetup").toInt(), years);
    QCOMPARE(folder.scalar("SELECT count(*) FROM ApplicationDate").toInt(), days);
    QVERIFY(folder.messages.shown().isEmpty());
}

void tst_setupstores::keptActiveYearRefusesWhatMovesIt_data()
{
    // "YN" seeds year 1 with status Y and year 2 with N; "after" is read back the same way, in
    // code order.
    QTest::addColumn<QString>("stored"); // the status letters of years 1, 2, ... as stored
    QTest::addColumn<QString>("action"); // add, edit or delete
    QTest::addColumn<int>("code"); // the year edited or deleted
    QTest::addColumn<bool>("active"); // the status saved
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("after");
    // clang-format off
    QTest::newRow("first year, kept")          << ""   << "add"    << 1 << false << true  << true  << false << "";
    QTest::newRow("first year")                << ""   << "add"    << 1 << true  << false << false << true  << "Y";
    QTest::newRow("next year inactive, kept")  << "Y"  << "add"    << 2 << false << true  << false << false << "YN";
    QTest::newRow("active made inactive, kept") << "YN" << "edit"  << 1 << false << true  << true  << false << "YN";
    QTest::newRow("active made inactive")      << "YN" << "edit"   << 1 << false << false << false << true  << "NN";
    QTest::newRow("none active, one made active, kept") << "NN" << "edit" << 2 << true << true << true << false << "NN";
    QTest::newRow("inactive year saved again, kept") << "YN" << "edit" << 2 << false << true << false << false << "YN";
    QTest::newRow("active year deleted, kept") << "NY" << "delete" << 2 << false << true  << true  << false << "NY";
    QTest::newRow("active year deleted")       << "NY" << "delete" << 2 << false << false << false << true  << "N";
    QTest::newRow("inactive year deleted, kept") << "YN" << "delete" << 2 << false << true << false << false << "Y";
    // clang-format on
}

// Other screens of the copy hold what they read for the current year: while
// they are open nothing may change which year is active.
void tst_setupstores::keptActiveYearRefusesWhatMovesIt()
{
    QFETCH(QString, stored);
    QFETCH(QString, action);
    QFETCH(int, code);
    QFETCH(bool, active);
    QFETCH(bool, keep);
    QFETCH(bool, refused);
    QFETCH(bool, moved);
    TestProgramFolder folder;
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    // Year k runs from 1 June of 2023+k to 31 May of the next year, so k = 2 spans 1/Jun/2025 to
    // 31/May/2026.
    const auto spanOf = [](int k) {
        return std::pair { QDate(2023 + k, 6, 1), QDate(2024 + k, 5, 31) };
    };
    // The values are positional, so they must follow the table's column order.
    for (int k = 1; k <= stored.size(); ++k)
        QCOMPARE(folder.exec("INSERT INTO AcademicYearSetup VALUES (:k, :from, :to, :fromDate, "
                             ":toDate, :status, 'N', 1)",
                     { { "k", k }, { "from", 2023 + k }, { "to", 2024 + k },
                         { "fromDate", common::StoredDate(spanOf(k).first) },
                         { "toDate", common::StoredDate(spanOf(k).second) },
                         { "status", QString(stored.at(k - 1)) } }),
            QString());

    common::DbResult result;
    bool refusedMove = false;
    bool activeMoved = false;
    if (action == "delete") {
        const setup::YearDeleteOutcome deleted
            = setup::DeleteAcademicYear(code, spanOf(code).first, spanOf(code).second, keep);
        result = deleted.result;
        refusedMove = deleted.refusedActiveMove;
        activeMoved = deleted.activeMoved;
    } else {
        setup::YearEntry entry;
        entry.editing = action == "edit";
        // An add passes code 0 and leaves the choice of code to the store, but its dates still
        // come from `code`: "next year inactive, kept" adds the 2025 - 2026 span.
        entry.code = entry.editing ? code : 0;
        entry.yearFrom = 2023 + code;
        entry.yearTo = 2024 + code;
        entry.fromDate = spanOf(code).first;
        entry.toDate = spanOf(code).second;
        entry.active = active;
        entry.userCode = 1;
        entry.keepActiveYear = keep;
        const setup::YearSaveOutcome saved = setup::SaveAcademicYear(entry);
        result = saved.result;
        refusedMove = saved.refusedActiveMove;
        activeMoved = saved.activeMoved;
    }
    // A refusal still counts as success, so only refusedMove and the stored statuses tell a
    // refused move from a done one.
    QVERIFY2(result, qPrintable(result.error()));
    QCOMPARE(refusedMove, refused);
    QCOMPARE(activeMoved, moved);
    QTEST(folder.joinedRows("SELECT Status FROM AcademicYearSetup ORDER BY AcademicYearCode")
              .remove(';'),
        "after");
    // A refused save opens no working day either.
    if (refused && action == "add")
        QCOMPARE(folder.scalar("SELECT count(*) FROM ApplicationDate").toInt(), 0);
}

void tst_setupstores::optionsStoreBothRowsOrNeither_data()
{
    // Names the connection that holds an open transaction during the save: "main", "scratch", or
    // empty for neither.
    QTest::addColumn<QString>("busy"); // the connection with work of its own pending
    QTest::addColumn<QString>("mainRow"); // PromptOnExit, AutoAdmissionNo, GenderOption
    QTest::addColumn<QString>("ownRow");
    // clang-format off
    QTest::newRow("both free") << QString() << "YYM" << "Y";
    QTest::newRow("main busy") << "main" << "NNA" << "N";
    QTest::newRow("scratch busy") << "scratch" << "NNA" << "N";
    // clang-format on
}

void tst_setupstores::optionsStoreBothRowsOrNeither()
{
    QFETCH(QString, busy);
    QFETCH(QString, mainRow);
    QFETCH(QString, ownRow);
    TestProgramFolder folder;
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    // The main table is left with exactly one row of known letters, so "NNA" afterwards means the
    // save changed nothing there.
    QCOMPARE(folder.exec("DELETE FROM Options"), QString());
    QCOMPARE(folder.exec("INSERT INTO Options (PromptOnExit, AutoAdmissionNo, GenderOption, "
                         "FractionMarks, RoundedMarks) VALUES ('N', 'N', 'A', 'N', 'N')"),
        QString());
    // The temporary connection has its own Options table, keyed by UserCode, which the same save
    // must also write.
    QSqlQuery own(common::gobjTempConnection());
    QVERIFY(own.exec("DELETE FROM Options"));
    QVERIFY(own.exec("INSERT INTO Options (Options, UserCode) VALUES ('N', 1)"));
    own.finish();

    common::DbResult readError;
    // The shown options are read before any transaction is opened, then handed to SaveOptions.
    auto shown = setup::ReadShownOptions(1, &readError);
    QVERIFY2(shown, qPrintable(readError.error()));
    // When busy is empty this picks the temporary connection, but no transaction is begun on it.
    QSqlDatabase busyDb = busy == "main" ? common::gobjConnection() : common::gobjTempConnection();
    if (!busy.isEmpty())
        QVERIFY(busyDb.transaction());
    const common::DbResult result = setup::SaveOptions(
        { true, true, QDate(2018, 3, 31), QStringLiteral("M"), true, true, 1 }, &*shown);
    if (!busy.isEmpty())
        QVERIFY(busyDb.rollback());

    QCOMPARE(bool(result), busy.isEmpty());
    QCOMPARE(folder.scalar("SELECT PromptOnExit || AutoAdmissionNo || GenderOption FROM Options")
                 .toString(),
        mainRow);
    // A count of 1 shows the save rewrote the seeded row rather than adding a second one.
    QCOMPARE(folder.scalar("SELECT count(*) FROM Options").toInt(), 1);
    QVERIFY(own.exec("SELECT Options FROM Options WHERE UserCode = 1") && own.next());
    QCOMPARE(own.value(0).toString(), ownRow);
    // Exactly one row for user 1 must remain on the temporary connection.
    QVERIFY(!own.next());
    QVERIFY(folder.messages.shown().isEmpty());
}

QTEST_MAIN(tst_setupstores)
#include "tst_setupstores.moc"
