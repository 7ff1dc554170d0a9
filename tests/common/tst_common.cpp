/*
 * Runs Qt Test checks over the program's shared layer and its screen helpers. The database checks
 * cover file setup and refusal, server start-up faults, engine refusals, transactions and code
 * numbering. The text checks cover key filters, text cleaning, mark limits, rounding and dates,
 * followed by privileges, the global loaders, the temp folder and resources. The screen checks
 * cover key handling, date fields and combo choices. Most tests first build a TestProgramFolder,
 * whose `messages` records what the code under test showed; tests that open the database
 * themselves or need no data pass it false. Each slot ending in _data adds columns and rows, and
 * its partner QFETCHes them once per row.
 */
#include "common/Database.h"
#include "common/Dates.h"
#include "common/ProgramFolder.h"
#include "common/Rounding.h"
#include "common/ServerSettings.h"
#include "common/TextRules.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "screenkit/ChildForms.h"
#include "screenkit/Choices.h"
#include "screenkit/DateField.h"
#include "screenkit/ScreenProcedures.h"
#include "support/ComboPicks.h"
#include "support/DateTyping.h"
#include "support/Keyboard.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"
#include "support/Wheel.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

// Each private slot is one test run by QTEST_MAIN in the order declared here, and a slot named
// X_data supplies the rows for X.
class tst_common : public QObject
{
    Q_OBJECT

private slots:
    void shippedFiles();
    void shippedFilesAreNeverOverwritten();
    void openDatabaseNeedsBothFiles_data();
    void openDatabaseNeedsBothFiles();
    void openDatabaseRefusesCorruptFile();
    void serverStartUpFailuresNameTheServer_data();
    void serverStartUpFailuresNameTheServer();
    void connectionsEnforceForeignKeys();
    void engineRefusals();
    void transactionRollsBackUnlessCommitted();
    void generateCode();
    void keyFilters_data();
    void keyFilters();
    void keyFilterOnLineEdit();
    void cleanedAsPasted_data();
    void cleanedAsPasted();
    void checkMarkLimit_data();
    void checkMarkLimit();
    void roundHalfEven_data();
    void roundHalfEven();
    void formatMark();
    void datesReadAndShown();
    void typedDatesRead_data();
    void typedDatesRead();
    void checkPrivilege();
    void loadersOnEmptyDatabase();
    void loadersOnFilledDatabase();
    void resetGrid();
    void tempFolderAndResources();
    void childFormKeys();
    void aDateTheScreenSetsIsNotChecked_data();
    void aDateTheScreenSetsIsNotChecked();
    void anEmptyDateIsNotStepped_data();
    void anEmptyDateIsNotStepped();
    void aChoiceIsFollowedOncePerPick_data();
    void aChoiceIsFollowedOncePerPick();
};

// A freshly prepared folder must hold the seeded rows: twelve months, one Options row and one
// MRCODE row, and no logins at all.
void tst_common::shippedFiles()
{
    TestProgramFolder folder;
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    QCOMPARE(folder.scalar("SELECT count(*) FROM MonthMaster").toInt(), 12);
    QCOMPARE(folder.scalar("SELECT count(*) FROM Options").toInt(), 1);
    QCOMPARE(folder.scalar("SELECT count(*) FROM MRCODE").toInt(), 1);
    QCOMPARE(folder.scalar("SELECT count(*) FROM UserPrivilegeMaster").toInt(), 0);

    // The scratch connection must be usable beside the main one, here for a plain count over
    // Options.
    QSqlQuery temp(common::gobjTempConnection());
    QVERIFY(temp.exec("SELECT count(*) FROM Options"));

    // The help file carries one row per topic with a real text.
    {
        // The inner scope destroys both QSqlQuery objects before closeDatabase runs below, so
        // neither connection is removed while a query still holds it.
        QString error;
        QVERIFY2(common::openDatabaseFile("help", folder.path(common::kHelpDatabaseFile), &error),
            qPrintable(error));
        QSqlQuery help(QSqlDatabase::database("help"));
        QVERIFY(help.exec("SELECT count(*) FROM ScorelensDetails"));
        QVERIFY(help.next());
        // The help file must carry at least 30 topic rows, not just an empty table.
        QVERIFY(help.value(0).toInt() >= 30);
        QString backupError;
        QVERIFY2(common::openDatabaseFile(
                     "backup", folder.path(common::kBackupDatabaseFile), &backupError),
            qPrintable(backupError));
        QSqlQuery backup(QSqlDatabase::database("backup"));
        QVERIFY(backup.exec("SELECT count(*) FROM BackupDatabase"));
        QVERIFY(backup.exec("SELECT count(*) FROM RestoreDatabase"));
    }
    common::closeDatabase("help");
    common::closeDatabase("backup");

    // Owner-only files: the database carries no password of its own.
    const QFile::Permissions perms = QFile::permissions(folder.path(common::kMainDatabaseFile));
    // Neither group nor others may read the main file: its file permissions are the only guard on
    // it.
    QVERIFY(!(perms & (QFile::ReadOther | QFile::ReadGroup)));
}

// Creating the shipped database over an existing file must keep what is in it: a row added in
// between must survive a second create, and no "path.partial" file may be left beside the result.
void tst_common::shippedFilesAreNeverOverwritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(common::kMainDatabaseFile);
    QString error;
    QVERIFY2(common::createShippedDatabase(path, &error), qPrintable(error));
    {
        QVERIFY(common::openDatabaseFile("x", path, &error));
        QSqlQuery q(QSqlDatabase::database("x"));
        QVERIFY(q.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (5, 'Kerala')"));
    }
    common::closeDatabase("x");
    QVERIFY(common::createShippedDatabase(path, &error));
    {
        QVERIFY(common::openDatabaseFile("x", path, &error));
        QSqlQuery q(QSqlDatabase::database("x"));
        QVERIFY(q.exec("SELECT StateName FROM StateMaster WHERE StateCode = 5") && q.next());
        QCOMPARE(q.value(0).toString(), QString("Kerala"));
    }
    common::closeDatabase("x");
    QVERIFY(!QFile::exists(path + ".partial"));
}

// One row per file the folder needs; the test removes that file and expects the whole open to
// fail.
void tst_common::openDatabaseNeedsBothFiles_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("main") << QString(common::kMainDatabaseFile);
    QTest::newRow("scratch") << QString(common::kTempDatabaseFile);
}

void tst_common::openDatabaseNeedsBothFiles()
{
    QFETCH(QString, missing);
    // On the server the main database is not a file in the folder, so there is nothing to remove
    // for that row.
    if (TestProgramFolder::onServer() && missing == QLatin1String(common::kMainDatabaseFile))
        QSKIP("the main database is on the server (serverStartUpFailuresNameTheServer)");
    // false leaves the opening to common::OpenDatabase below, so it meets the folder with one file
    // missing.
    TestProgramFolder folder(false);
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    // Must succeed, otherwise the failure below would not prove that a missing file is refused.
    QVERIFY(QFile::remove(folder.path(missing)));

    QString error;
    QVERIFY(!common::OpenDatabase(&error));
    QVERIFY(!error.isEmpty());
    // Opening never creates a database file.
    QVERIFY(!QFile::exists(folder.path(missing)));
    // The scratch connection stays closed even when only the main file was missing.
    QVERIFY(!common::gobjTempConnection().isOpen());
}

// A 4096-byte file of 'x' bytes is not an SQLite file; opening must fail with an engine message
// naming that, and the file must come out byte for byte as it went in.
void tst_common::openDatabaseRefusesCorruptFile()
{
    if (TestProgramFolder::onServer())
        QSKIP("the main database is on the server, not in a file");
    TestProgramFolder folder(false);
    const QString path = folder.path(common::kMainDatabaseFile);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    // The bytes are read back before the open attempt so the compare at the end can show the open
    // did not write to the file.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QString error;
    QVERIFY(!common::OpenDatabase(&error));
    QVERIFY2(error.contains("not a database", Qt::CaseInsensitive), qPrintable(error));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

// Three start-up faults on the server: a database that does not exist, one that exists with no
// tables, and a settings file holding a password.
void tst_common::serverStartUpFailuresNameTheServer_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<bool>("withPassword");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such database") << "sl_nosuch" << false << "Cannot connect to the database";
    QTest::newRow("database without the tables")
        << "sl_empty" << false << "has no Scorelens tables";
    QTest::newRow("password in the settings") << "sl_empty" << true << "holds a password";
}

// Rebuilds sl_empty through the admin helper, whose empty result means success, then points the
// settings at this row's database and expects OpenDatabase to fail with the row's message.
void tst_common::serverStartUpFailuresNameTheServer()
{
    if (!TestProgramFolder::onServer())
        QSKIP("needs the test server");
    QFETCH(QString, database);
    QFETCH(bool, withPassword);
    QFETCH(QString, message);
    TestProgramFolder folder(false);
    QVERIFY2(folder.isReady(), qPrintable(folder.error()));
    QCOMPARE(TestProgramFolder::serverAdmin("DROP DATABASE IF EXISTS sl_empty"), QString());
    QCOMPARE(TestProgramFolder::serverAdmin("CREATE DATABASE sl_empty"), QString());
    common::ServerSettings server;
    QString error;
    QVERIFY(common::readServerSettings(folder.path(), &server, &error));
    server.database = database;
    QVERIFY(common::writeServerSettings(folder.path(), server));
    // The password is written straight into the ini file, because writeServerSettings is the path
    // that keeps one out.
    if (withPassword) {
        QSettings ini(folder.path(common::kServerSettingsFile), QSettings::IniFormat);
        ini.setValue("Server/Password", "secret");
    }

    QVERIFY(!common::OpenDatabase(&error));
    QVERIFY2(error.contains(message), qPrintable(error));
    // Only the rows without a password must name the server by its describe() text; the password
    // row is checked for its own message only.
    if (!withPassword)
        QVERIFY2(error.contains(server.describe()), qPrintable(error));
    // A failed start-up leaves the main connection closed, so no screen can run against a
    // half-opened server.
    QVERIFY(!common::gobjConnection().isOpen());
    // The program never makes the schema itself.
    QCOMPARE(TestProgramFolder::serverAdmin("DROP DATABASE sl_empty"), QString());
}

// Each connection must enforce foreign keys and wait on locks rather than fail at once.
void tst_common::connectionsEnforceForeignKeys()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QSqlQuery q(common::gobjConnection());
    // The server enforces keys on its own, so only its lock wait is compared: five seconds.
    if (TestProgramFolder::onServer()) {
        // Keys always hold on the server; a write waits as long as on SQLite.
        QVERIFY(q.exec("SHOW lock_timeout") && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("5s"));
        return;
    }
    QVERIFY(q.exec("PRAGMA foreign_keys") && q.next());
    QCOMPARE(q.value(0).toInt(), 1);
    QVERIFY(q.exec("PRAGMA busy_timeout") && q.next());
    QVERIFY(q.value(0).toInt() > 0);
}

// Seeds one state with one city hanging off it, then runs statements that must each fail, and
// compares how the failure is classed.
void tst_common::engineRefusals()
{
    TestProgramFolder folder;
    QVERIFY(folder.isReady());
    QVERIFY(folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')")
                .isEmpty());
    QVERIFY(
        folder.exec("INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (1, 1, 'Kochi')")
            .isEmpty());

    // refusal is true where the engine refused on a rule (a row in use, a missing parent, a
    // duplicate key) and false for an error such as an unknown table.
    struct Case
    {
        const char *sql;
        bool refusal;
    } cases[] = {
        { "DELETE FROM StateMaster WHERE StateCode = 1", true }, // in use
        { "INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (2, 99, 'X')",
            true }, // parent gone
        { "INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Other')",
            true }, // duplicate key
        { "SELECT * FROM NoSuchTable", false },
    };
    for (const Case &c : cases) {
        QSqlQuery q(common::gobjConnection());
        QVERIFY2(!q.exec(c.sql), c.sql);
        // The free function over lastError and the result of failed(q) must agree, and failed(q)
        // must always carry a non-empty error text.
        QCOMPARE(common::isEngineRefusal(q.lastError()), c.refusal);
        QCOMPARE(common::failed(q).isEngineRefusal(), c.refusal);
        QVERIFY(!common::failed(q).error().isEmpty());
    }
    // The refused delete left the state in place.
    QCOMPARE(folder.scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 1").toInt(), 1);
}

// A Transaction that goes out of scope without commit rolls the work back; once committed, the row
// stays.
void tst_common::transactionRollsBackUnlessCommitted()
{
    TestProgramFolder folder;
    {
        common::Transaction t(common::gobjConnection());
        QVERIFY(t.isActive());
        // The insert goes through folder.exec, so the test counts on it running on the same
        // connection the Transaction began on.
        QVERIFY(folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (3, 'Goa')")
                    .isEmpty());
    }
    QCOMPARE(folder.scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 3").toInt(), 0);
    {
        common::Transaction t(common::gobjConnection());
        QVERIFY(folder.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (3, 'Goa')")
                    .isEmpty());
        QVERIFY(t.commit());
    }
    QCOMPARE(folder.scalar("SELECT count(*) FROM StateMaster WHERE StateCode = 3").toInt(), 1);
}

// GenerateCode returns one more than the largest code in the column, and an empty optional when it
// refuses.
void tst_common::generateCode()
{
    TestProgramFolder folder;
    // The code-0 "none" row counts as the largest code of an otherwise empty table.
    QCOMPARE(common::GenerateCode("StateMaster", "StateCode").value_or(-1), 1);
    QCOMPARE(common::GenerateCode("ExamMaster", "ExamCode").value_or(-1), 1);
    QVERIFY(folder.exec("INSERT INTO ExamMaster (ExamCode, ExamName, ExamOrder) VALUES (2, 'A', 1)")
                .isEmpty());
    QVERIFY(folder.exec("INSERT INTO ExamMaster (ExamCode, ExamName, ExamOrder) VALUES (7, 'B', 2)")
                .isEmpty());
    // Codes 0, 2 and 7 give 8: the largest plus one, with no search for the free 1 or 3.
    QCOMPARE(common::GenerateCode("ExamMaster", "ExamCode").value_or(-1), 8); // gaps are not reused
    // A table argument ending in " where " is taken and gives the same code as the bare name.
    QCOMPARE(common::GenerateCode("ExamMaster where ", "ExamCode").value_or(-1), 8);

    // Within one academic year and across all of them.
    QVERIFY(folder
                .exec("INSERT INTO AcademicYearSetup VALUES (1, 2025, 2026, '2025-06-01', "
                      "'2026-05-31', 'N', 'N', 0)")
                .isEmpty());
    QVERIFY(folder
                .exec("INSERT INTO AcademicYearSetup VALUES (2, 2026, 2027, '2026-06-01', "
                      "'2027-05-31', 'Y', 'N', 0)")
                .isEmpty());
    QVERIFY(
        folder
            .exec("INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                  "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
                  "BloodGroupCode, ManGenAutoGen) "
                  "VALUES (5, 5, 'A5', '2025-06-01', 1, 'S', 'M', 'X', 0, '2015-01-01', 0, 'A')")
            .isEmpty());
    QVERIFY(
        folder
            .exec("INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                  "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
                  "BloodGroupCode, ManGenAutoGen) "
                  "VALUES (9, 9, 'A9', '2026-06-01', 2, 'T', 'F', 'X', 0, '2015-01-01', 0, 'A')")
            .isEmpty());
    // Admission numbers 5 (year 1) and 9 (year 2): no year gives 9 + 1 = 10, year 1 gives 6, year
    // 2 gives 10, and year 3, with no students, starts at 1.
    QCOMPARE(common::GenerateCode("StudentMaster", "AdmissionNo").value_or(-1), 10);
    QCOMPARE(common::GenerateCode("StudentMaster", "AdmissionNo", 1).value_or(-1), 6);
    QCOMPARE(common::GenerateCode("StudentMaster where ", "AdmissionNo", 2).value_or(-1), 10);
    QCOMPARE(common::GenerateCode("StudentMaster", "AdmissionNo", 3).value_or(-1), 1);

    // Names are identifiers, never text that could change the statement.
    QString error;
    // A name that is not a plain identifier is refused with an error text and is never run.
    QVERIFY(!common::GenerateCode("StateMaster; DROP TABLE StateMaster", "StateCode", 0, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!common::GenerateCode("NoSuchTable", "Code", 0, &error));
    // Only the shipped code-0 row remains, so the refused name dropped nothing.
    QCOMPARE(folder.scalar("SELECT count(*) FROM StateMaster").toInt(), 1);
}

// The four flag columns give, for each character of chars, a 1 where that filter keeps it and a 0
// where it refuses it.
void tst_common::keyFilters_data()
{
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("numeric");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("alpha");
    QTest::addColumn<QString>("alphaNumeric");
    // Each flag string says, per character, whether the filter keeps it.
    QTest::newRow("digits") << "09"
                            << "11"
                            << "11"
                            << "00"
                            << "11";
    QTest::newRow("letters") << "AzZa"
                             << "0000"
                             << "0000"
                             << "1111"
                             << "1111";
    // The point passes only the decimal filter, while the blank passes the alpha and alphanumeric
    // filters but not the two number filters.
    QTest::newRow("point blank") << ". "
                                 << "00"
                                 << "10"
                                 << "11"
                                 << "11";
    QTest::newRow("signs") << "-+,/"
                           << "0000"
                           << "0000"
                           << "0000"
                           << "1111";
    QTest::newRow("quotes") << "'\"%_;"
                            << "00000"
                            << "00000"
                            << "00000"
                            << "00000";
    QTest::newRow("accented") << QString::fromUtf8("éü") << "00"
                              << "00"
                              << "00"
                              << "00";
    // Backspace and carriage return pass every filter, so editing and Enter keep working in
    // filtered fields.
    QTest::newRow("backspace enter") << QString("\b\r") << "11"
                                     << "11"
                                     << "11"
                                     << "11";
}

// Each filter returns 0 to refuse a key and non-zero to keep it; the numeric filter's kept value
// must be the key itself.
void tst_common::keyFilters()
{
    QFETCH(QString, chars);
    QFETCH(QString, numeric);
    QFETCH(QString, decimal);
    QFETCH(QString, alpha);
    QFETCH(QString, alphaNumeric);
    for (int i = 0; i < chars.size(); ++i) {
        const int key = chars.at(i).unicode();
        QCOMPARE(common::NumericKeyPress(key) != 0, numeric.at(i) == '1');
        QCOMPARE(common::DecimalKeyPress(key) != 0, decimal.at(i) == '1');
        QCOMPARE(common::AlphaKeyPress(key) != 0, alpha.at(i) == '1');
        QCOMPARE(common::AlphaNumericKeyPress(key) != 0, alphaNumeric.at(i) == '1');
        if (common::NumericKeyPress(key))
            QCOMPARE(common::NumericKeyPress(key), key);
    }
}

// Each row gives a stored text, the text after cleaning, and whether every hidden character in it
// is one a paste could bring.
void tst_common::cleanedAsPasted_data()
{
    QTest::addColumn<QString>("stored"); // as an earlier build stored it
    QTest::addColumn<QString>("cleaned"); // as today's boxes take it
    QTest::addColumn<bool>("pasted"); // whether every hidden character came with a paste
    const auto text = [](const char32_t *characters) { return QString::fromUcs4(characters); };
    // clang-format off
    QTest::newRow("emoji beside a zero-width space")
        << text(U"Anu\u200B \U0001F600") << text(U"Anu \U0001F600") << true;
    QTest::newRow("letters beyond the first plane")
        << text(U"\U00020000\u200B\U00020001") << text(U"\U00020000\U00020001") << true;
    QTest::newRow("a format character beyond the first plane")
        << text(U"Anu\U000110BD Mathew") << text(U"Anu Mathew") << true;
    // Control characters, including backspace, delete and escape, go whole, leaving only the
    // letters.
    QTest::newRow("control characters") << QString("Go\x01""a\x08\x7f\x1b") << "Goa" << true;
    QTest::newRow("NUL") << QString::fromUtf8("Ker\0ala", 7) << "Kerala" << true;
    // CR and LF each become a blank and the tab one blank, so "\r\n" leaves two blanks between the
    // words.
    QTest::newRow("line break and tab") << QString("Main\r\nRoad\tEast") << "Main  Road East" << true;
    // A lone high surrogate is half a character; it is removed, but a paste would not bring one,
    // so pasted is false.
    QTest::newRow("half a character") << QString("Ker") + QChar(0xD800) + "ala" << "Kerala" << false;
    // clang-format on
}

// A text an earlier build stored is cleaned by whole characters: what
// shows as nothing goes whole, letters and emoji beyond the first plane
// stay whole.
void tst_common::cleanedAsPasted()
{
    QFETCH(QString, stored);
    QFETCH(QString, cleaned);
    QFETCH(bool, pasted);
    QCOMPARE(common::CleanedAsPasted(stored), cleaned);
    QCOMPARE(common::HasOnlyPastedHiddenCharacters(stored), pasted);
    // Cleaning must leave nothing HasHiddenCharacter would still flag.
    QVERIFY(!common::HasHiddenCharacter(common::CleanedAsPasted(stored)));
}

// An Alpha filter on a line edit drops refused keys one by one as they are typed, but refuses a
// whole insert that holds any refused character.
void tst_common::keyFilterOnLineEdit()
{
    QLineEdit edit;
    edit.setObjectName("txtName");
    screenkit::InstallKeyFilter(&edit, common::KeyFilter::Alpha);
    ScreenDriver driver(&edit);
    edit.show();
    QTest::keyClicks(&edit, "Ab1'c");
    // The digit and the quote are dropped from the typed keys, so "Ab1'c" ends as "Abc".
    QCOMPARE(edit.text(), QString("Abc"));
    // A paste with one refused character is refused whole.
    edit.selectAll();
    edit.insert("O'Brien");
    QCOMPARE(edit.text(), QString("Abc"));
    edit.selectAll();
    edit.insert("Mary Ann");
    QCOMPARE(edit.text(), QString("Mary Ann"));

    QLineEdit decimal;
    screenkit::InstallKeyFilter(&decimal, common::KeyFilter::Decimal);
    QTest::keyClicks(&decimal, "1.2.3a");
    // Each key is checked alone, so a second and a third point are still taken.
    QCOMPARE(decimal.text(), QString("1.2.3")); // keys are filtered, not the resulting text
}

// CheckMarkLimit cuts a too-long fraction from the field and refuses a value above the maximum,
// keeping the text it refused.
void tst_common::checkMarkLimit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("maximum");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("refused");
    QTest::newRow("fraction too long") << "12.345" << 2 << 100.0 << "12.34" << false;
    QTest::newRow("bare point") << "12." << 2 << 100.0 << "12." << false;
    QTest::newRow("equal to maximum") << "100" << 2 << 100.0 << "100" << false;
    // Text that reads as no number counts as 0, which is under the maximum, so it is kept as
    // typed.
    QTest::newRow("letters count as zero") << "abc" << 2 << 100.0 << "abc" << false;
    // With no decimals allowed the fraction is cut but the point stays, so "45.6" becomes "45.".
    QTest::newRow("no decimals allowed") << "45.6" << 0 << 100.0 << "45." << false;
    QTest::newRow("above maximum") << "100.5" << 2 << 100.0 << "100.5" << true;
    // The cut comes before the compare: "999.995" becomes "999.99", which equals the maximum and
    // so passes.
    QTest::newRow("above fractional maximum") << "999.995" << 2 << 999.99 << "999.99" << false;
}

void tst_common::checkMarkLimit()
{
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(double, maximum);
    QFETCH(QString, after);
    QFETCH(bool, refused);

    TestProgramFolder folder(false);
    QLineEdit edit;
    // The screens call it on every change; each cut raises the change again.
    bool wasRefused = false;
    // When a cut changes the text inside the call, textChanged runs again; wasRefused then holds
    // what the outer call returned, since its assignment comes last.
    QObject::connect(&edit, &QLineEdit::textChanged,
        [&] { wasRefused = screenkit::CheckMarkLimit(&edit, decimals, maximum, "Mark"); });
    edit.setText(typed);
    QCOMPARE(edit.text(), after);
    QCOMPARE(wasRefused, refused);
    if (refused) {
        // The message joins the field name with the maximum, and it is shown under the program's
        // title.
        QCOMPARE(folder.messages.lastText(), QString("Mark Should Not Exceed 100"));
        QCOMPARE(folder.messages.shown().last().title, QString(platform::kApplicationTitle));
    } else {
        QVERIFY(folder.messages.shown().isEmpty());
    }
}

// Rows compare the text rounding and the double rounding with the same expected digits.
void tst_common::roundHalfEven_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("expected");
    // 2.675 rounds to 2.68 because the kept digit 7 is odd, while 2.665 keeps its even 6 and gives
    // 2.66.
    QTest::newRow("2.675") << "2.675" << 2 << "2.68";
    QTest::newRow("2.665") << "2.665" << 2 << "2.66";
    QTest::newRow("2.5") << "2.5" << 0 << "2";
    QTest::newRow("3.5") << "3.5" << 0 << "4";
    // Anything above an exact half rounds up: 2.5001 gives 3 where 2.5 gives 2.
    QTest::newRow("2.5001") << "2.5001" << 0 << "3";
    // The carry runs through every digit: 9.995 gives 10.00 and 99.5 gives 100.
    QTest::newRow("9.995") << "9.995" << 2 << "10.00";
    QTest::newRow("99.5") << "99.5" << 0 << "100";
    QTest::newRow("-2.5") << "-2.5" << 0 << "-2";
    // -0.4 rounds to "0", with no minus sign on a zero.
    QTest::newRow("-0.4") << "-0.4" << 0 << "0";
    QTest::newRow("pad") << "7" << 2 << "7.00";
    // A leading point with no integer digit reads as 0.5 and rounds to the even 0.
    QTest::newRow(".5") << ".5" << 0 << "0";
}

void tst_common::roundHalfEven()
{
    QFETCH(QString, text);
    QFETCH(int, places);
    QFETCH(QString, expected);
    // The text form works on the written digits, so 2.675 keeps its exact half and does not become
    // the binary value just below it.
    QCOMPARE(common::RoundHalfEvenText(text, places), expected);
    QCOMPARE(common::RoundHalfEven(text.toDouble(), places), expected.toDouble());
}

// FormatMark's cases: (66.67, true, false) shows two places, (66.5, true, true) shows 66 with the
// half going to even, and with false second both 67.5 and 200/3 show whole numbers.
void tst_common::formatMark()
{
    QCOMPARE(common::FormatMark(66.6666666, true, false), QString("66.67"));
    QCOMPARE(common::FormatMark(66.5, true, true), QString("66"));
    QCOMPARE(common::FormatMark(67.5, false, false), QString("68"));
    QCOMPARE(common::FormatMark(40, true, false), QString("40.00"));
    QCOMPARE(common::FormatMark(200.0 / 3, false, false), QString("67"));

    // The plain display format takes exact halves away from zero.
    QCOMPARE(common::FormatFixed(2.125, 2), QString("2.13"));
    QCOMPARE(common::FormatFixed(2.135, 2), QString("2.14"));
    QCOMPARE(common::FormatFixed(-2.125, 2), QString("-2.13"));
    QCOMPARE(common::FormatFixed(2.124, 2), QString("2.12"));
    QCOMPARE(common::FormatFixed(41, 2), QString("41.00"));
}

// Each row gives a typed text, the fault expected as an int, and the date, which is an invalid
// QDate wherever a fault is expected.
void tst_common::typedDatesRead_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QDate>("date");
    using Fault = common::TypedDate::Fault;
    const int none = int(Fault::None);
    // clang-format off
    QTest::newRow("as shown")            << "31/May/2027"  << none << QDate(2027, 5, 31);
    QTest::newRow("any case, dashes")    << "31-mAY-2027"  << none << QDate(2027, 5, 31);
    QTest::newRow("whole name, spaces")  << " 1 September 2027 " << none << QDate(2027, 9, 1);
    QTest::newRow("Sept")                << "1 Sept 2027"  << none << QDate(2027, 9, 1);
    QTest::newRow("digits, dots")        << "5.8.2011"     << none << QDate(2011, 8, 5);
    // Bare digits read day, month and year in that order: eight digits with a four-digit year, six
    // with a two-digit one.
    QTest::newRow("eight digits")        << "12032016"     << none << QDate(2016, 3, 12);
    QTest::newRow("six digits")          << "120316"       << none << QDate(2016, 3, 12);
    QTest::newRow("letters between")     << "12mar2016"    << none << QDate(2016, 3, 12);
    // Against 2026 a two-digit year counts as at most 20 years ahead: 46 gives 2046 while 47 falls
    // back to 1947.
    QTest::newRow("up to 20 years ahead") << "1/1/46"      << none << QDate(2046, 1, 1);
    QTest::newRow("then the last century") << "1/1/47"    << none << QDate(1947, 1, 1);
    // 2015 is no leap year, so 29 February fails on the day, as day 0 does.
    QTest::newRow("29 February 2015")    << "29/Feb/2015"  << int(Fault::NoSuchDay) << QDate();
    QTest::newRow("day 0")               << "0/Feb/2015"   << int(Fault::NoSuchDay) << QDate();
    QTest::newRow("month 13")            << "12/13/2016"   << int(Fault::NoSuchMonth) << QDate();
    QTest::newRow("no such month")       << "12/Mai/2016"  << int(Fault::NoSuchMonth) << QDate();
    // Both a missing year and a three-digit one are unreadable rather than guessed.
    QTest::newRow("no year")             << "31/May"       << int(Fault::Unreadable) << QDate();
    QTest::newRow("three-digit year")    << "31/May/202"   << int(Fault::Unreadable) << QDate();
    QTest::newRow("seven digits")        << "1232016"      << int(Fault::Unreadable) << QDate();
    // A month name in front is not read as month-first; only day-first order is taken.
    QTest::newRow("month first")         << "May/31/2027"  << int(Fault::Unreadable) << QDate();
    QTest::newRow("empty")               << ""             << int(Fault::Unreadable) << QDate();
    // clang-format on
}

// A date typed day first, read against the year 2026 for two-digit years.
void tst_common::typedDatesRead()
{
    QFETCH(QString, typed);
    QFETCH(int, fault);
    QFETCH(QDate, date);
    // The second argument is the year two-digit years are read against.
    const common::TypedDate read = common::ReadTypedDate(typed, 2026);
    QCOMPARE(int(read.fault), fault);
    // An invalid date is replaced by QDate() before the compare, so a fault row needs no
    // particular date.
    QCOMPARE(read.date.isValid() ? read.date : QDate(), date);
}

void tst_common::datesReadAndShown()
{
    // Month names stay English whatever the machine's language.
    const QLocale saved;
    // A German default locale would name months in German; the display must still show "Mar" and
    // "Sep".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(common::DisplayDate(QDate(2026, 3, 5)), QString("05/Mar/2026"));
    QCOMPARE(common::DisplayDate(QDate(2030, 9, 1)), QString("01/Sep/2030"));
    // What is shown reads back, September too.
    QCOMPARE(common::ReadDisplayDate(QStringLiteral(" 01/Sep/2030 ")), QDate(2030, 9, 1));
    QLocale::setDefault(saved);
    // An invalid date shows as an empty text, and an empty text reads back as no date.
    QCOMPARE(common::DisplayDate(QDate()), QString());
    QCOMPARE(common::ReadDisplayDate(QStringLiteral("05/Mar/2026")), QDate(2026, 3, 5));
    QVERIFY(!common::ReadDisplayDate(QString()).isValid());
    QVERIFY(!common::ReadDisplayDate(QStringLiteral("31/Feb/2026")).isValid());
    // The display reader takes only the three-letter form, so "Sept", which ReadTypedDate accepts,
    // is refused here.
    QVERIFY(!common::ReadDisplayDate(QStringLiteral("01/Sept/2030")).isValid());

    // DayOf takes the day from a stored timestamp with a space or a 'T' before the time, and gives
    // an invalid date for null or unreadable values.
    QCOMPARE(common::DayOf(QVariant("2027-05-31 13:45:00")), QDate(2027, 5, 31));
    QCOMPARE(common::DayOf(QVariant("2026-06-01T08:00:00")), QDate(2026, 6, 1));
    QVERIFY(!common::DayOf(QVariant()).isValid());
    QVERIFY(!common::DayOf(QVariant("not a date")).isValid());
    QCOMPARE(common::StoredDate(QDate(2026, 1, 2)), QString("2026-01-02"));
}

// With no login every letter is granted, also to user 0; after a login only the letters granted to
// that user on that form pass.
void tst_common::checkPrivilege()
{
    TestProgramFolder folder;
    // No login at all: everything is granted, also for user 0.
    for (const char *letter : { "N", "E", "X", "P", "D" })
        QVERIFY(common::CheckPrivilege("frmMasStateMaster", letter));
    QVERIFY(common::gstrPrivilegeMessage.isEmpty());

    // User 1 gets N and E on the state screen.
    QVERIFY(folder.addLogin(1, "Clerk", "clerk", { { "frmMasStateMaster", "NE" } }).isEmpty());
    // X is granted to user 1 on another screen and to user 2 on the state screen, so refusing X
    // below shows that both the form and the user must match.
    QVERIFY(
        folder.exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (2, 'Other')").isEmpty());
    QVERIFY(folder
                .exec("INSERT INTO UserPrivilegeMaster (UserCode, LoginId, Password, Block, Days) "
                      "VALUES (2, 'other', '-', 'N', 0)")
                .isEmpty());
    QVERIFY(folder.exec("INSERT INTO UserPrivilegeDetails VALUES ('frmMasCityMaster', 'X', 1)")
                .isEmpty());
    QVERIFY(folder.exec("INSERT INTO UserPrivilegeDetails VALUES ('frmMasStateMaster', 'X', 2)")
                .isEmpty());

    QVERIFY(common::CheckPrivilege("frmMasStateMaster", "N"));
    QVERIFY(common::CheckPrivilege("FRMMASSTATEMASTER", "E")); // form names compare without case
    QVERIFY(!common::CheckPrivilege(
        "frmMasStateMaster", "X")); // granted on another screen / to another user
    QCOMPARE(common::gstrPrivilegeMessage, QString("You Have No Privilege To Delete"));
    // Form names compare without case but privilege letters do not, so "n" is refused.
    QVERIFY(!common::CheckPrivilege("frmMasStateMaster", "n")); // letters compare exactly

    // Each refused letter sets its own message; M and A share one text.
    const struct
    {
        const char *letter;
        const char *text;
    } refusals[] = {
        { "P", "You Have No Privilege To Export This Report" },
        { "M", "You Have No Privilege To Modify Application Date" },
        { "A", "You Have No Privilege To Modify Application Date" },
        { "S", "You Have No Privilege To Change The Academic Year" },
    };
    for (const auto &r : refusals) {
        QVERIFY(!common::CheckPrivilege("frmMasStateMaster", r.letter));
        QCOMPARE(common::gstrPrivilegeMessage, QString(r.text));
    }
    // A refused "D" keeps the previous text.
    QVERIFY(!common::CheckPrivilege("frmMasStateMaster", "D"));
    QCOMPARE(common::gstrPrivilegeMessage, QString(refusals[3].text));

    // Hostile form names are only ever compared.
    QVERIFY(!common::CheckPrivilege("x' OR '1'='1", "N"));

    // AskPrivilege shows the refusal as an Information message and clears gblnPrivilegeOK.
    QVERIFY(!screenkit::AskPrivilege("frmMasStateMaster", "X"));
    QCOMPARE(folder.messages.lastText(), QString("You Have No Privilege To Delete"));
    QCOMPARE(folder.messages.shown().last().icon, platform::MsgIcon::Information);
    QVERIFY(!common::gblnPrivilegeOK);
}

// On a freshly seeded database each loader still returns true, leaving its exists flag false and
// its values empty.
void tst_common::loadersOnEmptyDatabase()
{
    TestProgramFolder folder;
    // LoadApplicationDate must leave this value alone when no row is found.
    common::gdtApplicationDate = QDate(2026, 3, 1); // as the login set it
    QVERIFY(common::LoadAcademicYear());
    QVERIFY(!common::gblnYearExists);
    QCOMPARE(common::gintAcademicYearCode, 0);
    QVERIFY(common::LoadApplicationDate(common::gintAcademicYearCode));
    QVERIFY(!common::gblnApplicationDateExists);
    QCOMPARE(common::gdtApplicationDate, QDate(2026, 3, 1));
    QVERIFY(common::LoadOptions());
    QVERIFY(common::gvarDateOfBirthSetting.isEmpty());
    QVERIFY(common::gstrGenderOption.isEmpty());
    QVERIFY(common::LoadOptionFlags());
    QVERIFY(!common::gblnConfirmExit && !common::gblnFractionMarks);
    QVERIFY(common::LoadSchoolMaster());
    QVERIFY(!common::gblnSchoolExists);
    QVERIFY(common::LoadSchoolDetails());
    QVERIFY(common::gstrPrintSchoolName.isEmpty());

    // No Options row at all.
    QVERIFY(folder.exec("DELETE FROM Options").isEmpty());
    common::gstrGenderOption = "M";
    QVERIFY(common::LoadOptions());
    QVERIFY(common::gstrGenderOption.isEmpty());
}

// Seeds a school, two academic years, three application dates and Options, then checks what each
// loader derives.
void tst_common::loadersOnFilledDatabase()
{
    TestProgramFolder folder;
    const QStringList seed = {
        "INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')",
        "INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (1, 1, 'Kochi')",
        "INSERT INTO SchoolMaster VALUES ('St. Mary''s', 'Main Road', NULL, 1, '682001', 'JUN', 0)",
        "INSERT INTO AcademicYearSetup VALUES (1, 2025, 2026, '2025-06-01', '2026-05-31', 'N', "
        "'N', 0)",
        "INSERT INTO AcademicYearSetup VALUES (2, 2026, 2027, '2026-06-01T00:00:00', '2027-05-31 "
        "13:45:00', 'Y', 'N', 0)",
        "INSERT INTO ApplicationDate VALUES ('2026-06-03', 0)",
        "INSERT INTO ApplicationDate VALUES ('2026-06-10', 0)",
        "INSERT INTO ApplicationDate VALUES ('2027-07-01', 0)",
        "UPDATE Options SET PromptOnExit = 'Y', AutoAdmissionNo = 'N', DateOfBirthSetting = "
        "'2020-05-31', GenderOption = 'F', FractionMarks = 'Y', RoundedMarks = ''",
    };
    for (const QString &sql : seed)
        QVERIFY2(folder.exec(sql).isEmpty(), qPrintable(folder.exec(sql)));

    // Year 2, the row marked 'Y', is taken; its dates are stored once with 'T' and once with a
    // time, and both read as whole days.
    QVERIFY(common::RefreshAcademicYear());
    QVERIFY(common::gblnYearExists);
    QCOMPARE(common::gintAcademicYearCode, 2);
    QCOMPARE(common::gintYearFrom, 2026);
    QCOMPARE(common::gintYearTo, 2027);
    QCOMPARE(common::gdtFromDate, QDate(2026, 6, 1));
    QCOMPARE(common::gdtToDate, QDate(2027, 5, 31)); // the time part is dropped
    QVERIFY(common::LoadApplicationDate(common::gintAcademicYearCode));
    QVERIFY(common::gblnApplicationDateExists);
    // Of the dates, 10 June 2026 is the latest inside 1 Jun 2026 to 31 May 2027, so 1 July 2027 is
    // passed over.
    QCOMPARE(common::gdtApplicationDate, QDate(2026, 6, 10)); // not the later day outside the year

    // Set beforehand so the empty RoundedMarks value is shown to clear the flag rather than leave
    // it.
    common::gblnRoundedMarks = true;
    QVERIFY(common::LoadOptionFlags());
    QVERIFY(common::gblnConfirmExit);
    QVERIFY(!common::gblnAutoAdmissionNo);
    QVERIFY(common::gblnFractionMarks);
    QVERIFY(!common::gblnRoundedMarks); // empty clears
    QVERIFY(common::LoadOptions());
    // The date of birth is stored in ISO form and is kept in display form.
    QCOMPARE(common::gvarDateOfBirthSetting, QString("31/May/2020"));
    QCOMPARE(common::gstrGenderOption, QString("F"));

    QVERIFY(common::LoadSchoolMaster());
    QVERIFY(common::gblnSchoolExists);
    QCOMPARE(common::gstrHeaderSchoolName, QString("St. Mary's"));
    QCOMPARE(common::gstrHeaderAddress, QString("Main Road")); // no comma without a second line
    // The city line is "city,state - pin", while the print line below is "city-pin".
    QCOMPARE(common::gstrHeaderCityLine, QString("Kochi,Kerala - 682001"));
    QVERIFY(folder.exec("UPDATE SchoolMaster SET SAddress2 = 'Ward 4'").isEmpty());
    QVERIFY(common::LoadSchoolMaster());
    QCOMPARE(common::gstrHeaderAddress, QString("Main Road,Ward 4"));
    QVERIFY(common::LoadSchoolDetails());
    QCOMPARE(common::gstrPrintSchoolName, QString("St. Mary's"));
    QCOMPARE(common::gstrPrintCityLine, QString("Kochi-682001"));

    // A school whose city lost its state does not count as a school.
    QVERIFY(folder.setForeignKeys(false).isEmpty());
    QVERIFY(folder.exec("DELETE FROM StateMaster WHERE StateCode = 1").isEmpty());
    QVERIFY(common::LoadSchoolMaster());
    QVERIFY(!common::gblnSchoolExists);
}

// ResetGrid cuts a grid to one row and one column, except that a grid named msgSummary keeps its
// five columns.
void tst_common::resetGrid()
{
    QTableWidget grid(10, 5);
    screenkit::ResetGrid(&grid);
    QCOMPARE(grid.rowCount(), 1);
    QCOMPARE(grid.columnCount(), 1);
    QTableWidget summary(10, 5);
    summary.setObjectName("msgSummary");
    screenkit::ResetGrid(&summary);
    QCOMPARE(summary.rowCount(), 1);
    QCOMPARE(summary.columnCount(), 5);
}

// CreateTempFolder empties and keeps this copy's folder, removes the folder of a copy that is
// gone, and leaves other folders with their files.
void tst_common::tempFolderAndResources()
{
    TestProgramFolder folder(false);
    const QString root = folder.path("Temp");
    const QString temp = root + "/" + common::WorkstationFolderName();
    // The workstation folder name with its last dash-separated part dropped, so "-1" and
    // "-999999999" name other copies of this workstation.
    const QString here = common::WorkstationFolderName().section('-', 0, -2);
    // Folders of other running copies (another workstation, another process
    // of this one), of a copy of this workstation that is gone, and one left
    // under this copy's own name.
    const QStringList others { "OTHER-PC-17", here + "-1" };
    for (const QString &name :
        others + QStringList { here + "-999999999", common::WorkstationFolderName() }) {
        QVERIFY(QDir().mkpath(root + "/" + name));
        QFile leftover(root + "/" + name + "/file.txt");
        QVERIFY(leftover.open(QIODevice::WriteOnly));
    }

    QVERIFY(common::CreateTempFolder());
    QCOMPARE(QDir(common::gstrTempFolder).absolutePath(), QDir(temp).absolutePath());
    // Hidden entries count too, so the file left in this copy's own folder must be gone.
    QVERIFY(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QStringList left = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    left.sort();
    // Of the four folders made, only the "-999999999" one may be removed.
    QStringList expected = others + QStringList { common::WorkstationFolderName() };
    expected.sort();
    QCOMPARE(left, expected);
    for (const QString &name : others)
        QVERIFY(QFileInfo::exists(root + "/" + name + "/file.txt"));

    // Resources 1001 to 1004 are jpg files and 1005 to 1006 swf files, each more than 1000 bytes.
    for (int number = 1001; number <= 1006; ++number) {
        const QString ext = number <= 1004 ? "jpg" : "swf";
        QVERIFY(common::ExtractResourceFile(number, common::gstrTempFolder, ext));
        QVERIFY(QFileInfo(temp + QString("/%1.%2").arg(number).arg(ext)).size() > 1000);
    }
    const QByteArray first = [&] {
        QFile f(temp + "/1002.jpg");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Extracting 1002 again must leave the same bytes in place.
    QVERIFY(common::ExtractResourceFile(1002, common::gstrTempFolder, "jpg"));
    QFile again(temp + "/1002.jpg");
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), first);
    // Number 1007 has no resource, so nothing is extracted.
    QVERIFY(!common::ExtractResourceFile(1007, common::gstrTempFolder, "jpg"));
    QString error;
    // The target is an existing file rather than a folder, so extraction fails with an error text.
    QVERIFY(!common::ExtractResourceFile(1002, temp + "/1002.jpg", "jpg", &error));
    QVERIFY(!error.isEmpty());

    // Only this copy's folder goes; the other folders keep their files.
    QVERIFY(common::DeleteTempFolder());
    QVERIFY(!QDir(temp).exists());
    for (const QString &name : others)
        QVERIFY(QFileInfo::exists(root + "/" + name + "/file.txt"));
}

namespace {
// A screen with a field, a tick box and an Exit button, keeping the common key rules.
class KeyScreen : public screenkit::ChildForm
{
public:
    // The Exit button is set as the cancel button so Esc presses it, and help topic 12 is what F1
    // stores.
    KeyScreen()
        : screenkit::ChildForm("frmKeyScreen")
    {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        tick = new QCheckBox(this);
        second = new QLineEdit(this);
        exit = new QPushButton("Exit", this);
        for (QWidget *w : std::initializer_list<QWidget *> { first, tick, second, exit })
            layout->addWidget(w);
        setCancelButton(exit);
        setHelpTopic(12);
        QObject::connect(exit, &QPushButton::clicked, [this] { ++exits; });
    }
    // Enter is handed to EnterMovesToNextField, which moves on through fields and presses buttons.
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override
    {
        return EnterMovesToNextField(control, event);
    }
    QLineEdit *first, *second;
    QCheckBox *tick;
    QPushButton *exit;
    // Counts Exit clicks, whether they came from the button, Esc or Enter.
    int exits = 0;
};
} // namespace

// Esc from a field presses Exit; Enter walks the fields and passes a tick box without toggling it;
// Enter on a button presses it; F1 stores the screen's help topic.
void tst_common::childFormKeys()
{
    TestProgramFolder folder(false);
    KeyScreen screen;
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    screen.activateWindow();
    screen.first->setFocus();

    // Esc presses Exit from inside any field.
    QTest::keyClick(screen.first, Qt::Key_Escape);
    QCOMPARE(screen.exits, 1);
    // Enter walks the fields and passes a tick box without toggling it.
    QTest::keyClick(screen.first, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen.tick);
    QTest::keyClick(screen.tick, Qt::Key_Return);
    QVERIFY(!screen.tick->isChecked());
    QCOMPARE(QApplication::focusWidget(), screen.second);
    // On a push button Enter presses it.
    QTest::keyClick(screen.exit, Qt::Key_Return);
    QCOMPARE(screen.exits, 2);
    // F1 stores the screen's help topic.
    QTest::keyClick(screen.second, Qt::Key_F1);
    QCOMPARE(common::glngHelpTopic, 12L);
}

namespace {

// A screen with a date field whose check refuses a date after 1 Feb 2026.
class DateScreen : public screenkit::ChildForm
{
public:
    // The date starts at 10 Jan 2026; the check passes dates up to 1 Feb 2026, and for a later one
    // shows "Too Late" and returns false.
    DateScreen()
        : screenkit::ChildForm("frmDateScreen")
    {
        auto *layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        date = new QDateEdit(this);
        second = new QLineEdit(this);
        for (QWidget *w : std::initializer_list<QWidget *> { first, date, second })
            layout->addWidget(w);
        // The picker is set up before the first date and the check are set.
        screenkit::SetupDatePicker(date);
        date->setDate(QDate(2026, 1, 10));
        screenkit::SetDateCheck(date, [this] {
            if (date->date() <= QDate(2026, 2, 1))
                return true;
            platform::MsgBox(QStringLiteral("Too Late"));
            return false;
        });
    }
    // Shows the screen, active, and comes to the date by Tab from the field
    // before it: false when the focus is not in the date then.
    bool comeToTheDate()
    {
        show();
        if (!QTest::qWaitForWindowExposed(this))
            return false;
        activateWindow();
        if (!QTest::qWaitForWindowActive(this))
            return false;
        first->setFocus();
        // The Tab arrives as a real key so that focus enters the date the way a clerk's would.
        keyboard::press(first, Qt::Key_Tab);
        return QApplication::focusWidget() == date;
    }
    QLineEdit *first, *second;
    QDateEdit *date;
};

// What the clerk does in the field after the screen set its date.
enum class InTheField {
    Nothing,
    TypesALateDate,
    StepsWithUp,
    StepsWithTheMenu, // a right-click, then the menu's Step up
    TurnsTheWheel,
    PicksTheNextWeek, // Alt+Down, Down, Enter in the calendar
    TypesThenLooksInTheCalendar, // a late date typed, Alt+Down, Down, Escape
    TypesAheadOfTheCalendar, // Alt+Down, a date typed before the calendar has closed
};

// A right-click on the date, through the window as the mouse comes (the
// window makes it the field's menu), then a click on the menu's `entry`.
// Whether the entry was there to click, and whether it was offered.
struct MenuClick
{
    // found: an entry with that text was in the menu; enabled: it could be picked.
    bool found = false;
    bool enabled = false;
};

// The timer runs inside the menu's own loop, finds the popup, clicks the matching entry and closes
// the menu if it is still open.
MenuClick clickInTheMenu(DateScreen &screen, const QString &entry)
{
    // The date edit's inner line edit gives the point for the right-click.
    auto *box = screen.date->findChild<QLineEdit *>();
    MenuClick click;
    // The menu runs its own loop until it closes.
    QTimer waiting;
    QObject::connect(&waiting, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        waiting.stop();
        // A window manager keeps the screen's window the active one while
        // its menu is up (the test platform makes the menu's window the
        // active one, and none once it closes).
        screen.windowHandle()->requestActivate();
        QApplication::processEvents();
        const QList<QAction *> actions = menu->actions();
        for (QAction *action : actions) {
            // Ampersands mark mnemonics in action texts, so they are removed before comparing.
            if (action->text().remove(QLatin1Char('&')) == entry) {
                click = { true, action->isEnabled() };
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                break;
            }
        }
        // An entry not offered leaves the menu open.
        if (QApplication::activePopupWidget() == menu)
            menu->close();
    });
    // Started before the click, since the click does not return until the menu's loop ends.
    waiting.start(0);
    QTest::mouseClick(
        screen.windowHandle(), Qt::RightButton, {}, box->mapTo(&screen, box->rect().center()));
    QApplication::processEvents();
    // Stopped in case no menu came up, so the timer cannot fire later in the test.
    waiting.stop();
    return click;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry InTheField values.
Q_DECLARE_METATYPE(InTheField)

void tst_common::aDateTheScreenSetsIsNotChecked_data()
{
    // The limit is 1 Feb 2026 and 10 Jan 2026 is the date the field has when the clerk arrives;
    // held is the date left once Tab has been pressed.
    QTest::addColumn<QDate>("set"); // by the screen, the focus in the field; none: not set
    QTest::addColumn<InTheField>("clerk");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QDate>("held"); // once the field is left
    const QDate late(2026, 3, 1);
    const QDate fine(2026, 1, 20);
    const QDate arrival(2026, 1, 10);
    const QDate limit(2026, 2, 1);
    // clang-format off
    QTest::newRow("a late date set, left as it is")   << late  << InTheField::Nothing        << false << late;
    QTest::newRow("a late date set, one typed")       << late  << InTheField::TypesALateDate << true  << late;
    QTest::newRow("a date set, a late one typed")     << fine  << InTheField::TypesALateDate << true  << fine;
    // With nothing set, a refused typed date gives way to the arrival date.
    QTest::newRow("no date set, a late one typed")    << QDate() << InTheField::TypesALateDate << true << arrival;
    QTest::newRow("the limit set, a step up")         << limit << InTheField::StepsWithUp    << true  << limit;
    QTest::newRow("the limit set, the wheel")         << limit << InTheField::TurnsTheWheel  << true  << limit;
    QTest::newRow("the limit set, the menu's step")   << limit << InTheField::StepsWithTheMenu << true << limit;
    // 20 Jan stepped by the menu gives 21 Jan, still within the limit, so it is held.
    QTest::newRow("a date set, the menu's step")      << fine  << InTheField::StepsWithTheMenu << false << fine.addDays(1);
    QTest::newRow("the limit set, the calendar")      << limit << InTheField::PicksTheNextWeek << true << limit;
    QTest::newRow("a late date typed, the calendar left") << QDate() << InTheField::TypesThenLooksInTheCalendar << true << arrival;
    // "15/1/2026" typed while the calendar is open gives 15 Jan, which passes.
    QTest::newRow("a date typed ahead of the calendar") << QDate() << InTheField::TypesAheadOfTheCalendar << false << QDate(2026, 1, 15);
    // clang-format on
}

// A date the screen sets while the clerk is in the field is the field's
// date from then on: never checked, never given up for the date the field
// had when the clerk came; what the clerk types, steps, turns or picks is
// checked as ever, and a refusal gives way to the date the screen set.
void tst_common::aDateTheScreenSetsIsNotChecked()
{
    QFETCH(QDate, set);
    QFETCH(InTheField, clerk);
    QFETCH(bool, refused);
    QFETCH(QDate, held);
    TestProgramFolder folder(false);
    DateScreen screen;
    QVERIFY(screen.comeToTheDate());

    // Set while the focus is already in the field, as a screen would.
    if (set.isValid())
        screen.date->setDate(set);
    // Keys go to the popup's focused child when it has one, or else to the popup itself.
    auto pressInThePopup = [](Qt::Key key) {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, key);
        QApplication::processEvents();
    };
    // Alt+Down opens the calendar; the Alt press and release are sent as well, as a real keyboard
    // would send them.
    auto altDown = [&screen] {
        QTest::sendKeyEvent(QTest::Press, screen.date, Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::keyClick(screen.date, Qt::Key_Down, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, screen.date, Qt::Key_Alt, QString(), {});
        QApplication::processEvents();
    };
    switch (clerk) {
    case InTheField::Nothing:
        break;
    case InTheField::TypesALateDate:
        keyboard::type(screen.date, "15/Mar/2026");
        break;
    case InTheField::StepsWithUp:
        keyboard::press(screen.date, Qt::Key_Up);
        break;
    case InTheField::TurnsTheWheel:
        wheel::turn(screen.date, 1);
        break;
    case InTheField::StepsWithTheMenu: {
        const MenuClick click = clickInTheMenu(screen, QStringLiteral("Step up"));
        QVERIFY(click.found && click.enabled);
        break;
    }
    case InTheField::PicksTheNextWeek:
        altDown();
        pressInThePopup(Qt::Key_Down);
        pressInThePopup(Qt::Key_Return);
        break;
    case InTheField::TypesThenLooksInTheCalendar:
        keyboard::type(screen.date, "15/Mar/2026");
        altDown();
        // The calendar opens on the typed date, not on the date the field had before.
        QCOMPARE(screen.date->calendarWidget()->selectedDate(), QDate(2026, 3, 15));
        pressInThePopup(Qt::Key_Down);
        pressInThePopup(Qt::Key_Escape);
        break;
    case InTheField::TypesAheadOfTheCalendar: {
        altDown();
        // Every key reaches the calendar's days, queued before the first
        // one closed it.
        auto *days = QApplication::activePopupWidget()->focusWidget();
        QVERIFY(days);
        typeAhead(days, QStringLiteral("15/1/2026"));
        break;
    }
    }
    // Whatever the clerk did, no popup is left open and the focus is still in the date.
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), screen.date);
    // For steps, the wheel, the menu and the calendar, the field showed the new date until Tab, so
    // the refusal is not settled before the field is left.
    if (refused && clerk != InTheField::Nothing && clerk != InTheField::TypesALateDate)
        QVERIFY(screen.date->text() != common::DisplayDate(held));
    // Tab leaving the field runs the check; the extra rounds of events let any queued work finish.
    keyboard::press(screen.date, Qt::Key_Tab);
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    // A refusal shows exactly one message, and a pass shows none.
    QCOMPARE(folder.messages.texts(), refused ? QStringList({ "Too Late" }) : QStringList());
    QCOMPARE(screen.date->date(), held);
    QCOMPARE(screen.date->text(), common::DisplayDate(held));
    // A refusal keeps the focus in the date; a pass moves it to the next field.
    QCOMPARE(
        QApplication::focusWidget(), refused ? static_cast<QWidget *>(screen.date) : screen.second);
}

void tst_common::anEmptyDateIsNotStepped_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Step up") << "Step up";
    QTest::newRow("Step down") << "Step down";
}

// A field with no date (one stored that is no date) has no date to step
// from, whichever way the step comes: its menu's steps are not offered, as
// the arrows and the wheel step nothing there. The screen's check lets any
// date by, as it lets a made-up one by.
void tst_common::anEmptyDateIsNotStepped()
{
    // The invalid date stored leaves the field empty, and the menu, arrows and wheel must leave it
    // empty, with no message when the field is left.
    QFETCH(QString, entry);
    TestProgramFolder folder(false);
    DateScreen screen;
    screenkit::ShowStoredDate(screen.date, QDate());
    QVERIFY(screen.comeToTheDate());

    const MenuClick click = clickInTheMenu(screen, entry);
    QVERIFY(click.found);
    QVERIFY(!click.enabled);
    QVERIFY(!QApplication::activePopupWidget());
    // HoldsNoDate and FieldDate both tell the empty field from one holding its minimum date.
    QVERIFY(screenkit::HoldsNoDate(screen.date));
    QCOMPARE(screen.date->text().trimmed(), QString());
    // The arrows and the wheel, as ever.
    keyboard::press(screen.date, Qt::Key_Up);
    wheel::turn(screen.date, -1);
    QVERIFY(screenkit::HoldsNoDate(screen.date));
    keyboard::press(screen.date, Qt::Key_Tab);
    QCOMPARE(folder.messages.texts(), QStringList());
    QVERIFY(screenkit::HoldsNoDate(screen.date));
    QVERIFY(!screenkit::FieldDate(screen.date).isValid());

    // A field with a date steps by the menu as before.
    screenkit::ShowStoredDate(screen.date, QDate(2026, 1, 20));
    screen.date->setFocus();
    const MenuClick step = clickInTheMenu(screen, entry);
    QVERIFY(step.found && step.enabled);
    QCOMPARE(screen.date->date(), QDate(2026, 1, entry == QLatin1String("Step up") ? 21 : 19));
}

// Expands to main(), which builds the application object and runs every private slot of
// tst_common.
QTEST_MAIN(tst_common)
void tst_common::aChoiceIsFollowedOncePerPick_data()
{
    // way names how the pick is made; runs is how many times the handler must have run by the end.
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("runs"); // of the screen's handler
    QTest::newRow("another item clicked in the list") << "other" << 1;
    QTest::newRow("the item already chosen clicked in the list") << "same" << 1;
    QTest::newRow("the next item by the arrow key") << "key" << 1;
    QTest::newRow("the screen's own choice") << "screen" << 1;
    QTest::newRow("the screen's own choice, then clicked in the list") << "screen, then same" << 2;
}

// A choice is followed once for each pick, the clerk's or the screen's, and
// a pick of the item already chosen is followed too: a screen reads again
// what a choice read when the clerk chooses it again.
void tst_common::aChoiceIsFollowedOncePerPick()
{
    // Three items, with "VII" chosen first, so "same" picks what is already chosen.
    QFETCH(QString, way);
    QFETCH(int, runs);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new QComboBox(&window);
    box->addItems({ QStringLiteral(" "), QStringLiteral("VII"), QStringLiteral("VIII") });
    box->setCurrentIndex(1);
    layout->addWidget(box);
    window.resize(240, 80);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    int followed = 0;
    // The handler counts each time the choice is followed.
    screenkit::followChoice(box, &window, [&followed] { ++followed; });
    if (way == "other") {
        QVERIFY(clickItemOfList(box, QStringLiteral("VIII")));
    } else if (way == "same") {
        QVERIFY(clickItemOfList(box, QStringLiteral("VII")));
    } else if (way == "key") {
        box->setFocus();
        keyboard::press(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), QStringLiteral("VIII"));
    } else {
        box->setCurrentIndex(2);
        // Lets any queued work from the change run before the count is read.
        QCoreApplication::processEvents();
        // After the screen's own pick, clicking the same item again must run the handler a second
        // time.
        if (way.endsWith(QLatin1String("same")))
            QVERIFY(clickItemOfList(box, QStringLiteral("VIII")));
    }
    QCOMPARE(followed, runs);
}

#include "tst_common.moc"
