// What a restore takes of a backup's rows, on either engine: rows that no
// screen could have written are refused, naming the table and the row, and
// a school saved into after the clerk was asked is not replaced.

#include "common/ChildForms.h"
#include "common/Database.h"
#include "common/RestoreRules.h"
#include "common/modScorelens.h"
#include "security/DatabaseFiles.h"
#include "security/frmUtilBackupRestore.h"
#include "shell/FormCatalogue.h"
#include "support/EarlierBuild.h"
#include "support/RestoreScreen.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

namespace {

const char kNotRestored[] = "\nThe database was not restored and is as it was.";
const char kFirstQuestion[] = "This Operation Will Delete Your Current Database";

// One student with one mark in a class of the current year; `mark` is the
// SQL of the mark's value.
QStringList studentWithMark(const QString &mark)
{
    return {
        "INSERT INTO ExamMaster VALUES (1, 'Term One', 1, 0)",
        "INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)",
        "INSERT INTO ClassDivisionMaster VALUES (1, 'X', 1, 1, 0)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)",
        "INSERT INTO StudentMaster VALUES (5, 101, '101', '2026-06-01', 1, 'Anu Mathew', NULL, "
        "'F', 'Main Road', NULL, 1, NULL, NULL, NULL, '2012-01-01', 0, 'M', NULL, NULL, '', "
        "NULL, 0)",
        "INSERT INTO StudentClassDivision VALUES (5, 1, 1, 1, 'Y', 0)",
        QStringLiteral("INSERT INTO MarkMaster VALUES (1, 5, 1, 1, 1, 1, %1, 'P', 0, 0)").arg(mark),
    };
}

} // namespace

class tst_restorerows : public QObject, private RestoreScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void restore_refusesRowsNoScreenWrites_data();
    void restore_refusesRowsNoScreenWrites();
    void restore_refusesWhenTheSchoolChangedSinceTheQuestion();

private:
    // A backup of the folder's school with `statements` run on it (on the
    // copy of the file, or of the server's database).
    QString backupWith(const QStringList &statements);
    // Restores `source` on the screen, answering both questions, and gives
    // the messages shown.
    QStringList restore(const QString &source);
};

void tst_restorerows::init()
{
    startFolder();
}

void tst_restorerows::cleanup()
{
    finishFolder();
}

QString tst_restorerows::backupWith(const QStringList &statements)
{
    const QString backup = m_folder->path("backup" + security::BackupSuffix());
    QString problem;
    if (TestProgramFolder::onServer()) {
        problem = m_folder->dumpChangedCopy(backup, statements);
    } else {
        problem = QFile::copy(m_folder->path("Scorelens.db"), backup)
            ? runStatements(backup, statements)
            : QStringLiteral("the file was not copied");
    }
    return problem.isEmpty() ? backup : QStringLiteral("<%1>").arg(problem);
}

QStringList tst_restorerows::restore(const QString &source)
{
    m_folder->messages.clear();
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.type("txtSourcePath", QDir::toNativeSeparators(source));
    m_folder->messages.answerNext(MsgAnswer::Yes);
    m_folder->messages.answerNext(MsgAnswer::OK);
    m_ui.click("cmdBackup");
    return m_folder->messages.texts();
}

void tst_restorerows::restore_refusesRowsNoScreenWrites_data()
{
    QTest::addColumn<QStringList>("onFile"); // the backup's changes on SQLite; empty: none there
    QTest::addColumn<QString>("fileFault"); // what the refusal says first there
    QTest::addColumn<QStringList>("onServer"); // the same on the server
    QTest::addColumn<QString>("serverFault");
    const auto mark = [](const QString &shown) {
        return "Row 1 of the table MarkMaster in the backup (AcademicYearCode 1, StudentCode 5, "
               "ExamCode 1, ClassCode 1, DivisionCode 1, SubjectCode 1) holds "
            + shown
            + " as its Mark, which is not a number from 0 to 99999999.99: no screen of this "
              "program writes such a row.";
    };
    const auto stateAtLimit = [](const QString &code) {
        return QStringLiteral("Row 3 of the table StateMaster in the backup (StateCode %1) holds "
                              "%1 as its StateCode, which is not a whole number from 0 to "
                              "2147483646: no screen of this program writes such a row.")
            .arg(code);
    };
    const QString hidden = "Row 2 of the table StateMaster in the backup (StateCode 1) holds in "
                           "its StateName a character that no box of the program takes "
                           "(U+200b): no screen of this program writes such a row.";
    const QString noYear = "The table AcademicYearSetup in the backup holds no current academic "
                           "year: every screen works in the current year, and the program keeps "
                           "exactly one.";
    const QString noMarker = "The table MRCODE in the backup does not hold the program's marker "
                             "row (one row, 1) alone.";
    const QStringList none;
    // clang-format off
    QTest::newRow("mark as text") << studentWithMark("'abc'") << mark("'abc'") << none << "";
    QTest::newRow("mark as hexadecimal text") << studentWithMark("'0x50'") << mark("'0x50'") << none << "";
    QTest::newRow("mark as a blob") << studentWithMark("x'50'") << mark("X'50'") << none << "";
    QTest::newRow("mark NaN") << studentWithMark("'NaN'") << mark("'NaN'")
        << studentWithMark("'NaN'") << mark("NaN");
    QTest::newRow("mark inf as text") << studentWithMark("'inf'") << mark("'inf'") << none << "";
    QTest::newRow("mark infinite") << studentWithMark("9e999") << mark("Inf") << none << "";
    QTest::newRow("mark 1e300") << studentWithMark("1e300") << mark("1.0e+300") << none << "";
    QTest::newRow("mark below zero") << studentWithMark("-5") << mark("-5.0")
        << studentWithMark("-5") << mark("-5.00");
    QTest::newRow("state code at the limit")
        << QStringList{"INSERT INTO StateMaster VALUES (9223372036854775807, 'Goa', 0)"}
        << stateAtLimit("9223372036854775807")
        << QStringList{"INSERT INTO StateMaster VALUES (2147483647, 'Goa', 0)"}
        << stateAtLimit("2147483647");
    QTest::newRow("state name with a zero-width space")
        << QStringList{"UPDATE StateMaster SET StateName = 'Ker' || char(8203) || 'ala' WHERE StateCode = 1"}
        << hidden
        << QStringList{"UPDATE StateMaster SET StateName = 'Ker' || chr(8203) || 'ala' WHERE StateCode = 1"}
        << hidden;
    QTest::newRow("state name too long")
        << QStringList{"UPDATE StateMaster SET StateName = printf('%.40c', 'K') WHERE StateCode = 1"}
        << "Row 2 of the table StateMaster in the backup (StateCode 1) holds "
           "'KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK... as its StateName, which is not a text of "
           "at most 30 characters: no screen of this program writes such a row."
        << none << "";
    QTest::newRow("no current year")
        << QStringList{"UPDATE AcademicYearSetup SET Status = 'N'"} << noYear
        << QStringList{"UPDATE AcademicYearSetup SET Status = 'N'"} << noYear;
    QTest::newRow("marker row gone")
        << QStringList{"DELETE FROM MRCODE"} << noMarker
        << QStringList{"DELETE FROM MRCODE"} << noMarker;
    // clang-format on
}

// Rows the engine takes but no screen writes are refused as the screens
// refuse what a clerk types: the refusal says first what is wrong, naming
// the table and the row, and nothing of the school changes.
void tst_restorerows::restore_refusesRowsNoScreenWrites()
{
    QFETCH(QStringList, onFile);
    QFETCH(QString, fileFault);
    QFETCH(QStringList, onServer);
    QFETCH(QString, serverFault);
    const bool server = TestProgramFolder::onServer();
    const QStringList statements = server ? onServer : onFile;
    if (statements.isEmpty())
        QSKIP("The engine's own type refuses such a value.");
    const QString backup = backupWith(statements
        + QStringList { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')" });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')"),
        QString());
    openBackup();

    const QStringList shown = restore(backup);
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.last(), (server ? serverFault : fileFault) + QLatin1String(kNotRestored));
    QCOMPARE(m_folder->joinedRows("SELECT UserName FROM UserMaster ORDER BY UserCode"),
        QStringLiteral("Live"));
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM AcademicYearSetup WHERE Status = 'Y'").toInt(), 1);
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM MarkMaster").toInt(), 0);
}

// A workstation that starts after the restore's first question, saves three
// times and closes before the question is answered: the restore would
// replace a school other than the one the clerk agreed to replace, and
// refuses, saying so; the three saves stay.
void tst_restorerows::restore_refusesWhenTheSchoolChangedSinceTheQuestion()
{
    const QString backup
        = backupWith({ "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')" });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    openBackup();
    m_acting->actOn(kFirstQuestion, [this] {
        QCOMPARE(m_folder->openOtherConnection("late"), QString());
        {
            QSqlQuery late(QSqlDatabase::database("late", false));
            for (const char *sql :
                { "INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, Workstation, "
                  "ProcessId, LoginId, LastBeat) VALUES (50, 1, 'A', 'LATECOMER', 77, 'CLERK', "
                  "'2026-06-01 10:00:00')",
                    "INSERT INTO StateMaster VALUES (20, 'Goa', 0)",
                    "INSERT INTO StateMaster VALUES (21, 'Assam', 0)",
                    "UPDATE StateMaster SET StateName = 'Kerala State' WHERE StateCode = 1",
                    "DELETE FROM ExamBoardMaster WHERE Workstation = 'LATECOMER'" })
                QVERIFY2(late.exec(sql), qPrintable(late.lastError().text()));
        }
        common::closeDatabase("late");
    });
    const QStringList shown = restore(backup);
    QCOMPARE(shown.last(), QString::fromLatin1(common::kChangedSinceAskedMessage));
    QCOMPARE(m_folder->messages.shown().last().icon, MsgIcon::Information);
    QCOMPARE(m_folder->joinedRows("SELECT StateName FROM StateMaster WHERE StateCode > 0 ORDER BY "
                                  "StateCode"),
        QStringLiteral("Kerala State;Goa;Assam"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    QVERIFY(!QFile::exists(
        m_folder->path(TestProgramFolder::onServer() ? "Scorelens.before-restore.dump"
                                                     : "Scorelens.before-restore.db")));

    // Asked again, the clerk agrees to replace the school as it now is.
    QCOMPARE(restore(backup).last(), QStringLiteral("Database Restore Completed"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 1);
}

QTEST_MAIN(tst_restorerows)
#include "tst_restorerows.moc"
