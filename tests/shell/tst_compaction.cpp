/*
 * Tests the main window's database compaction command against a test program folder built by
 * ShellEnvironment, with scripted answers standing in for the user at the confirmation question.
 * Each test logs in, often fills and empties StateMaster so the file holds free pages, calls
 * mnufrmCompactDatabase_Click, then checks the messages shown, the files left in the folder, and
 * that the connection, heartbeat timer and foreign keys work again. A hook set with
 * SetCompactionStepHook sees each CompactionStep as it runs and can fail a chosen step by
 * returning a non-empty text, which the program then shows. cleanup() clears that hook after every
 * test, before the environment goes. When the folder lives on a server there are no file steps, so
 * several tests skip or take their own branch.
 */
#include "ShellFixture.h"

#include "common/Database.h"
#include "common/ServerTools.h"
#include "masters/MasterForms.h"
#include "screenkit/MasterScreen.h"
#include "shell/Compaction.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using shell::CompactionStep;

// Lets QTest data columns and QFETCH carry a CompactionStep, as the failing-step test needs.
Q_DECLARE_METATYPE(CompactionStep)

namespace {

// The whole question as the program shows it; tests compare the complete list of texts against it,
// so any change to the program's wording must be made here too.
const char kQuestion[] = "Before Compacting, All The Clients(If Applicable) Should Be Logged Out "
                         "From 'Velmora-Scorelens'\nDo You Want To Compact The Database ?";
// The last message of every successful run, on a server as well as for the SQLite file.
const char kCompleted[] = "Database Compacting Completed";

// An unreadable or missing file gives an empty array, so two missing files compare equal but never
// match the hash of a real file.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// WriteOnly truncates, so an existing file is replaced whole. A failed QVERIFY returns only from
// this helper: the failure is recorded and the calling test carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// The compaction of the main database from the main window's menu: the
// question, the copy kept as it was, the compacted file in its place, and
// the live file whole and the connection open again whatever step fails.
class tst_compaction : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void menuItem_enabledByItsRight_only();
    void cancel_changesNothing();
    void compaction_shrinksKeepsCopyAndReopens();
    void compaction_duringWork_connectionClosedTimerOffHourglass();
    void compaction_secondRun_replacesLeftoversOfAnyCase();
    void failingStep_leavesLiveFileAndReopens_data();
    void failingStep_leavesLiveFileAndReopens();
    void reopenFails_isReported_timerStaysOff();
    void otherConnectionWriting_isRefusedBeforeAnyCopy();
    void backupBlockedByFolder_isReported();
    void journalBesideMainFile_isRefused();
    void writtenDuringCompaction_mainFileStays();
    void openScreens_readAgainAfterwards();
    void serverRefusingTables_isToldNotCompacted_data();
    void serverRefusingTables_isToldNotCompacted();

private:
    shell::mdiScorelens *start();
    void fillAndEmpty();
    int stateCount() const;
    QString path(const QString &name = QString()) const { return m_env->folder->path(name); }
    void verifyWorkingConnection(shell::mdiScorelens *main, int states);

    std::unique_ptr<ShellEnvironment> m_env;
};

// Runs after every test function. The hook is cleared first because most hooks capture the
// finished test's locals by reference and must not stay installed for the next test.
void tst_compaction::cleanup()
{
    shell::SetCompactionStepHook({});
    // A test that skipped before start() never created an environment.
    if (!m_env)
        return;
    // Both counts are read while the folder that holds the scripted messages still exists, and
    // compared only after the reset, so a failing comparison cannot leave the environment alive.
    // Any question nobody scripted, or any scripted answer never used, fails the test.
    const int unscripted = m_env->messages().unscriptedQuestions();
    const int unused = m_env->messages().unusedAnswers();
    m_env.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
    // An hourglass left set by any path of the compaction, failures included, fails here.
    QVERIFY(!QApplication::overrideCursor());
}

// Login messages are cleared so each test sees only what the compaction shows; a null result means
// no main window loaded, and callers check it.
shell::mdiScorelens *tst_compaction::start()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    if (main)
        m_env->messages().clear();
    return main;
}

// Rows written and deleted again: the file keeps their pages until it is
// compacted.
void tst_compaction::fillAndEmpty()
{
    // One transaction, so the 3000 inserts are committed once rather than row by row.
    QSqlDatabase db = common::gobjConnection();
    QVERIFY(db.transaction());
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral("INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                                  "VALUES (:code, :name, 0)"));
    // Worked count: the folder's one existing row plus 3000 inserted, less the 2997 with codes
    // above 3, leaves 4 rows, which the tests then expect.
    for (int code = 1; code <= 3000; ++code) {
        insert.bindValue(QStringLiteral(":code"), code);
        insert.bindValue(QStringLiteral(":name"),
            QStringLiteral("State %1 %2").arg(code).arg(QString(18, QLatin1Char('x'))));
        QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    }
    QVERIFY(db.commit());
    // The folder's exec gives an empty string on success and the error text otherwise; this
    // convention holds throughout the file.
    QCOMPARE(m_env->folder->exec(QStringLiteral("DELETE FROM StateMaster WHERE StateCode > 3")),
        QString());
}

int tst_compaction::stateCount() const
{
    return m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM StateMaster")).toInt();
}

// Run after a compaction that reached its end: the connection must be open and the heartbeat
// running again.
void tst_compaction::verifyWorkingConnection(shell::mdiScorelens *main, int states)
{
    QVERIFY(common::gobjConnection().isOpen());
    QVERIFY(main->heartbeat()->isActive());
    // Reads, writes, and the relationships are enforced again.
    QCOMPARE(stateCount(), states);
    QCOMPARE(m_env->folder->exec(
                 QStringLiteral("INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                                "VALUES (9001, 'Goa', 0)")),
        QString());
    // No state has code 4242, so this insert must be refused; a non-empty error proves the
    // reopened connection enforces foreign keys.
    QVERIFY(!m_env->folder
                 ->exec(QStringLiteral(
                     "INSERT INTO CityMaster (CityCode, StateCode, CityName, UserCode) "
                     "VALUES (77, 4242, 'Nowhere', 0)"))
                 .isEmpty());
    QCOMPARE(m_env->folder->exec(QStringLiteral("DELETE FROM StateMaster WHERE StateCode = 9001")),
        QString());
    // The heartbeat handler is called directly, once; it must show no new message, which it would
    // if it failed on the reopened connection.
    const int shown = m_env->messages().shown().size();
    main->tmrTimer_Timer();
    QCOMPARE(m_env->messages().shown().size(), shown);
    // The board row written by the folder must still read back with Status A.
    QCOMPARE(m_env->folder
                 ->scalar(QStringLiteral("SELECT Status FROM ExamBoardMaster WHERE BoardCode = 1"))
                 .toString(),
        QStringLiteral("A"));
}

// Two logins: first the default one, whose menu item stays disabled and maps to no form, then one
// given a right on frmCompactDatabase.
void tst_compaction::menuItem_enabledByItsRight_only()
{
    // A new installation: the utility menus open, the compaction does not.
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QAction *item = main->menuItem(QStringLiteral("mnufrmCompactDatabase"));
    QVERIFY(item);
    QVERIFY(!item->isEnabled());
    QVERIFY(shell::mdiScorelens::formOfMenuItem(QStringLiteral("mnufrmCompactDatabase")).isEmpty());
    // The first environment is destroyed, closing its windows, before a second one logs in.
    m_env.reset();

    m_env = std::make_unique<ShellEnvironment>();
    // addLogin gives an empty string on success, the same convention as exec.
    QCOMPARE(m_env->folder->addLogin(2, QStringLiteral("Asha"), QStringLiteral("asha"),
                 { { QStringLiteral("frmCompactDatabase"), QStringLiteral("D") } }, false,
                 QStringLiteral("pw")),
        QString());
    main = m_env->login(QStringLiteral("asha"), QStringLiteral("pw"));
    QVERIFY(main);
    item = main->menuItem(QStringLiteral("mnufrmCompactDatabase"));
    QVERIFY(item->isEnabled());
    m_env->messages().clear();
    // Cancel stops the command at the question; only the question's text, buttons, icon and title
    // are checked.
    m_env->messages().answerNext(platform::MsgAnswer::Cancel);
    item->trigger();
    QCOMPARE(m_env->messages().texts(), QStringList { QString::fromLatin1(kQuestion) });
    QCOMPARE(m_env->messages().shown().first().buttons, platform::MsgButtons::OKCancel);
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Information);
    QCOMPARE(m_env->messages().shown().first().title, QStringLiteral("Velmora-Scorelens"));
}

// Cancelling must leave the main file byte for byte as it was, make no copy or compacted file, and
// keep the connection and heartbeat running.
void tst_compaction::cancel_changesNothing()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    const QByteArray before = fileHash(path(QStringLiteral("Scorelens.db")));
    m_env->messages().answerNext(platform::MsgAnswer::Cancel);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().texts(), QStringList { QString::fromLatin1(kQuestion) });
    QVERIFY(common::gobjConnection().isOpen());
    QVERIFY(main->heartbeat()->isActive());
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("Scorelens.bak"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
    QCOMPARE(fileHash(path(QStringLiteral("Scorelens.db"))), before);
}

// The full successful run, on a server by its tables' sizes and otherwise by the files in the
// folder.
void tst_compaction::compaction_shrinksKeepsCopyAndReopens()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    if (TestProgramFolder::onServer()) {
        // The server compacts its tables in place: the table of the deleted
        // rows shrinks (its indexes at least, whatever rows an open snapshot
        // elsewhere on the server still keeps), and no file is copied or
        // left in the folder.
        QCOMPARE(m_env->folder->exec(
                     QStringLiteral("ALTER TABLE StateMaster SET (autovacuum_enabled = false)")),
            QString());
        // Autovacuum is off for StateMaster so the server's background cleanup cannot shrink the
        // table first and make the size check pass without the compaction.
        fillAndEmpty();
        // Total relation size counts the table together with its indexes.
        const auto size = [this] {
            return m_env->folder
                ->scalar(QStringLiteral("SELECT pg_total_relation_size('statemaster')"))
                .toLongLong();
        };
        const qint64 sizeBefore = size();
        m_env->messages().answerNext(platform::MsgAnswer::OK);
        main->mnufrmCompactDatabase_Click();
        QCOMPARE(m_env->messages().texts(),
            (QStringList { QString::fromLatin1(kQuestion), QString::fromLatin1(kCompleted) }));
        QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Information);
        QVERIFY2(size() < sizeBefore,
            qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(size())));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Scorelens.bak"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
        verifyWorkingConnection(main, 4);
        return;
    }
    // Hash and size are taken after the rows are deleted, so they describe the file the copy must
    // match.
    fillAndEmpty();
    QCOMPARE(stateCount(), 4);
    const QString live = path(QStringLiteral("Scorelens.db"));
    const QByteArray before = fileHash(live);
    const qint64 sizeBefore = QFileInfo(live).size();

    // The compacted file, a full copy of marks and logins, is never
    // readable by others, and is gone when the compaction ends.
    QFile::Permissions compactedPermissions;
    QByteArray compacted;
    // At CheckCompacted the compacted file exists and has not yet replaced the main file, so this
    // is the moment to read its permissions and hash.
    shell::SetCompactionStepHook([&](CompactionStep step) {
        if (step == CompactionStep::CheckCompacted) {
            compactedPermissions = QFile::permissions(path(QStringLiteral("MarkTemp.db")));
            compacted = fileHash(path(QStringLiteral("MarkTemp.db")));
        }
        return QString();
    });
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().texts(),
        (QStringList { QString::fromLatin1(kQuestion), QString::fromLatin1(kCompleted) }));
    QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Information);
    // The owner can read the compacted file, while group and others can neither read nor write it.
    QVERIFY(compactedPermissions & QFile::ReadOwner);
    QCOMPARE(compactedPermissions
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
        QFile::Permissions());

    // The copy is the file as it was; the main file has the compacted
    // content, and no compacted file stays beside it.
    QCOMPARE(fileHash(path(QStringLiteral("Scorelens.bak"))), before);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
    // The main file must now hash the same as the compacted file did, so the compacted file was
    // moved in whole rather than rewritten.
    QCOMPARE(fileHash(live), compacted);
    // The file must shrink by more than 150 * 1024 = 153600 bytes, the space the 2997 deleted rows
    // left behind.
    QVERIFY2(QFileInfo(live).size() < sizeBefore - 150 * 1024,
        qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(QFileInfo(live).size())));
    // The replaced main file is not readable by group or others either.
    QCOMPARE(
        QFile::permissions(live) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // No file with the .partial suffix may remain once the run ends.
    const QStringList files = QDir(path()).entryList(QDir::Files);
    for (const QString &file : files)
        QVERIFY2(!file.endsWith(QLatin1String(".partial")), qPrintable(file));

    // Four rows: the compaction kept every row that was left after the deletion.
    verifyWorkingConnection(main, 4);
}

// Records every step in order and, at Compact, the state of the connection, the timer and the
// cursor.
void tst_compaction::compaction_duringWork_connectionClosedTimerOffHourglass()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QList<CompactionStep> seen;
    bool closedWhileCompacting = false;
    bool timerOffWhileCompacting = false;
    // Starts at -1 so a missing override cursor fails the comparison with the wait cursor below.
    int cursorWhileCompacting = -1;
    shell::SetCompactionStepHook([&](CompactionStep step) {
        seen << step;
        if (step == CompactionStep::Compact) {
            closedWhileCompacting = !common::gobjConnection().isOpen();
            timerOffWhileCompacting = !main->heartbeat()->isActive();
            if (const QCursor *cursor = QApplication::overrideCursor())
                cursorWhileCompacting = cursor->shape();
        }
        return QString();
    });
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    // On a server there are no file steps: the server compacts on the open
    // main connection.
    const bool server = TestProgramFolder::onServer();
    // Nine steps for the SQLite file, three on a server, which compacts on the open connection;
    // each step's position here is the order the program must run them in.
    const QList<CompactionStep> expected = server
        ? QList<CompactionStep> { CompactionStep::StopHeartbeat, CompactionStep::Compact,
              CompactionStep::Reopen }
        : QList<CompactionStep> { CompactionStep::StopHeartbeat, CompactionStep::CloseConnection,
              CompactionStep::ClearLeftovers, CompactionStep::CheckNotInUse,
              CompactionStep::CopyBackup, CompactionStep::Compact, CompactionStep::CheckCompacted,
              CompactionStep::ReplaceMain, CompactionStep::Reopen };
    QCOMPARE(seen, expected);
    // The connection is closed during Compact only when a file is being compacted.
    QCOMPARE(closedWhileCompacting, !server);
    QVERIFY(timerOffWhileCompacting);
    QCOMPARE(cursorWhileCompacting, int(Qt::WaitCursor));
    QCOMPARE(m_env->messages().lastText(), QString::fromLatin1(kCompleted));
    // One row: this test did not fill the table.
    verifyWorkingConnection(main, 1);
}

// Leftovers from an earlier run, some in other letter cases, must all be removed or replaced.
void tst_compaction::compaction_secondRun_replacesLeftoversOfAnyCase()
{
    if (TestProgramFolder::onServer())
        QSKIP("The leftover files belong to the compaction of the SQLite file.");
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    writeFile(path(QStringLiteral("Scorelens.Bak")), "an old copy");
    writeFile(path(QStringLiteral("MARKTEMP.DB")), "an old compacted file");
    writeFile(path(QStringLiteral("MarkTemp.db")), "another");
    writeFile(path(QStringLiteral("Scorelens.db.partial")), "half a file");

    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().lastText(), QString::fromLatin1(kCompleted));
    // The listing is sorted so the comparison does not depend on the order the file system returns
    // entries in.
    QStringList files = QDir(path()).entryList(QDir::Files);
    files.sort();
    // Exactly the program's own files plus the new copy: every leftover name, whatever its case,
    // is gone.
    QCOMPARE(files,
        (QStringList { "BackupRestoreDetails.db", "Scorelens.bak", "Scorelens.db",
            "Scorelenshelp.db", "TempScorelens.db" }));
    verifyWorkingConnection(main, 1);

    // Again: the previous copy makes way for a new one.
    const QByteArray firstCopy = fileHash(path(QStringLiteral("Scorelens.bak")));
    // A new row makes the second copy differ from the first, so a changed hash proves the old copy
    // was replaced; the count becomes 1 + 1 = 2.
    QCOMPARE(m_env->folder->exec(QStringLiteral("INSERT INTO StateMaster (StateCode, StateName, "
                                                "UserCode) VALUES (9002, 'Kerala', 0)")),
        QString());
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().lastText(), QString::fromLatin1(kCompleted));
    QVERIFY(fileHash(path(QStringLiteral("Scorelens.bak"))) != firstCopy);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
    verifyWorkingConnection(main, 2);
}

// Every step except Reopen, which has its own test because its failure leaves the connection
// closed.
void tst_compaction::failingStep_leavesLiveFileAndReopens_data()
{
    QTest::addColumn<CompactionStep>("step");
    QTest::newRow("StopHeartbeat") << CompactionStep::StopHeartbeat;
    QTest::newRow("CloseConnection") << CompactionStep::CloseConnection;
    QTest::newRow("ClearLeftovers") << CompactionStep::ClearLeftovers;
    QTest::newRow("CheckNotInUse") << CompactionStep::CheckNotInUse;
    QTest::newRow("CopyBackup") << CompactionStep::CopyBackup;
    QTest::newRow("Compact") << CompactionStep::Compact;
    QTest::newRow("CheckCompacted") << CompactionStep::CheckCompacted;
    QTest::newRow("ReplaceMain") << CompactionStep::ReplaceMain;
}

// Each row makes one step return an error; the program must show that text with the critical icon,
// keep the main file unchanged, clean up and reopen.
void tst_compaction::failingStep_leavesLiveFileAndReopens()
{
    QFETCH(CompactionStep, step);
    // On a server only StopHeartbeat and Compact of the listed steps take place.
    if (TestProgramFolder::onServer() && step != CompactionStep::StopHeartbeat
        && step != CompactionStep::Compact)
        QSKIP("The compaction on a server has no file steps.");
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    fillAndEmpty();
    // A known older copy shows whether a failing run removes or replaces it.
    writeFile(path(QStringLiteral("Scorelens.bak")), "the previous copy");
    const QString live = path(QStringLiteral("Scorelens.db"));
    const QByteArray before = fileHash(live);

    // The hook fails only the step of this row and lets every other step pass.
    shell::SetCompactionStepHook([step](CompactionStep at) {
        return at == step ? QStringLiteral("The step failed.") : QString();
    });
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().texts(),
        (QStringList { QString::fromLatin1(kQuestion), QStringLiteral("The step failed.") }));
    QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Critical);

    QCOMPARE(fileHash(live), before);
    // The previous copy goes only when a whole new one takes its place.
    if (TestProgramFolder::onServer() || int(step) <= int(CompactionStep::CopyBackup)) {
        QFile bak(path(QStringLiteral("Scorelens.bak")));
        QVERIFY(bak.open(QIODevice::ReadOnly));
        QCOMPARE(bak.readAll(), QByteArray("the previous copy"));
    } else {
        QCOMPARE(fileHash(path(QStringLiteral("Scorelens.bak"))), before);
    }
    for (const QString &file : QDir(path()).entryList(QDir::Files))
        QVERIFY2(!file.endsWith(QLatin1String(".partial")), qPrintable(file));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
    // Four rows: fillAndEmpty ran and no failing step lost or added any.
    verifyWorkingConnection(main, 4);
}

// The main file has already been replaced when Reopen fails, so only the reopening is reported;
// the test ends without verifyWorkingConnection because nothing is open to verify.
void tst_compaction::reopenFails_isReported_timerStaysOff()
{
    if (TestProgramFolder::onServer())
        QSKIP("The compaction on a server never closes the main connection.");
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    fillAndEmpty();
    const QByteArray before = fileHash(path(QStringLiteral("Scorelens.db")));
    shell::SetCompactionStepHook([](CompactionStep at) {
        return at == CompactionStep::Reopen ? QStringLiteral("Cannot open.") : QString();
    });
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().texts(),
        (QStringList { QString::fromLatin1(kQuestion), QStringLiteral("Cannot open.") }));
    QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Critical);
    // The main file is the whole compacted one, which took the place of
    // MarkTemp.db; with the connection closed the heartbeat stays off
    // instead of failing every second.
    QVERIFY(fileHash(path(QStringLiteral("Scorelens.db"))) != before);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
    QVERIFY(!common::gobjConnection().isOpen());
    QVERIFY(!main->heartbeat()->isActive());
}

// A second connection holds an open write transaction while the compaction is asked for; the
// compaction must refuse before any copy is made.
void tst_compaction::otherConnectionWriting_isRefusedBeforeAnyCopy()
{
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    const QString other = QStringLiteral("otherWorkstation");
    const QString error = m_env->folder->openOtherConnection(other);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    {
        // The handle sits inside this block so it is gone before closeDatabase removes the
        // connection; Qt warns when a connection is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::database(other, false);
        QVERIFY(db.transaction());
        QSqlQuery write(db);
        QVERIFY(
            write.exec(QStringLiteral("INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                                      "VALUES (500, 'Assam', 0)")));

        m_env->messages().answerNext(platform::MsgAnswer::OK);
        main->mnufrmCompactDatabase_Click();
        // Two messages: the question and the refusal, with nothing in between.
        QCOMPARE(m_env->messages().shown().size(), 2);
        QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Critical);
        // In the program's words, not the engine's bare "database is locked"
        // (the server's compaction says the database is locked by another
        // workstation).
        const QString told = m_env->messages().lastText();
        QVERIFY2(TestProgramFolder::onServer()
                ? told.contains(QLatin1String("locked"))
                : told == QLatin1String("The database is busy on another workstation. Try again."),
            qPrintable(told));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("Scorelens.bak"))));
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
        QVERIFY(common::gobjConnection().isOpen());
        QVERIFY(main->heartbeat()->isActive());
        // The other workstation's row is committed only after the refusal has been checked.
        QVERIFY(db.commit());
    }
    common::closeDatabase(other);
    // Two rows: the original one plus state 500.
    QCOMPARE(stateCount(), 2);

    // Once the other copy has finished, the compaction goes through and
    // keeps its row.
    m_env->messages().clear();
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().lastText(), QString::fromLatin1(kCompleted));
    QCOMPARE(stateCount(), 2);
}

// A non-empty folder named Scorelens.bak stands where the copy must go, so the copy cannot be put
// in place.
void tst_compaction::backupBlockedByFolder_isReported()
{
    if (TestProgramFolder::onServer())
        QSKIP("Scorelens.bak is the copy of the SQLite file.");
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    QVERIFY(QDir().mkpath(path(QStringLiteral("Scorelens.bak/inside"))));
    const QByteArray before = fileHash(path(QStringLiteral("Scorelens.db")));
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().shown().size(), 2);
    QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Critical);
    // The error names the blocked path, and no half-written copy is left beside it.
    QVERIFY2(m_env->messages().lastText().contains(QLatin1String("Scorelens.bak")),
        qPrintable(m_env->messages().lastText()));
    QCOMPARE(fileHash(path(QStringLiteral("Scorelens.db"))), before);
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("Scorelens.bak.partial"))));
    QVERIFY(!QFileInfo::exists(path(QStringLiteral("MarkTemp.db"))));
    QVERIFY(common::gobjConnection().isOpen());
    QVERIFY(main->heartbeat()->isActive());
}

// A journal file appearing beside the main file just before the replacement must stop it.
void tst_compaction::journalBesideMainFile_isRefused()
{
    if (TestProgramFolder::onServer())
        QSKIP("A journal belongs to the SQLite file.");
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    const QByteArray before = fileHash(path(QStringLiteral("Scorelens.db")));
    // Made once the check for other users has passed, as a copy that starts
    // writing during the compaction would.
    shell::SetCompactionStepHook([this](CompactionStep at) {
        if (at == CompactionStep::ReplaceMain)
            writeFile(path(QStringLiteral("Scorelens.db-journal")), QByteArray());
        return QString();
    });
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().shown().size(), 2);
    QVERIFY2(m_env->messages().lastText().contains(QLatin1String("in use")),
        qPrintable(m_env->messages().lastText()));
    // An unchanged hash shows the main file was not replaced, and the connection is reopened on
    // it.
    QCOMPARE(fileHash(path(QStringLiteral("Scorelens.db"))), before);
    QVERIFY(common::gobjConnection().isOpen());
    QVERIFY(main->heartbeat()->isActive());
}

// Another connection writes to the live file after the copy and the compacted file were made, so
// replacing the main file would lose that write.
void tst_compaction::writtenDuringCompaction_mainFileStays()
{
    if (TestProgramFolder::onServer())
        QSKIP("On a server a write waits for the compaction; no file is replaced.");
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    const QString live = path(QStringLiteral("Scorelens.db"));
    // Another workstation saves a state after the copies were made.
    shell::SetCompactionStepHook([live](CompactionStep at) {
        if (at != CompactionStep::ReplaceMain)
            return QString();
        const QString other = QStringLiteral("otherWorkstation");
        QString error;
        if (!common::openDatabaseFile(other, live, &error))
            return error;
        {
            QSqlQuery write(QSqlDatabase::database(other, false));
            if (!write.exec(
                    QStringLiteral("INSERT INTO StateMaster (StateCode, StateName, UserCode) "
                                   "VALUES (501, 'Bihar', 0)")))
                error = write.lastError().text();
        }
        common::closeDatabase(other);
        return error;
    });
    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().shown().size(), 2);
    QVERIFY2(m_env->messages().lastText().contains(QLatin1String("changed by another copy")),
        qPrintable(m_env->messages().lastText()));
    // State 501 survives because the program kept the main file, so the count is 1 + 1 = 2.
    QCOMPARE(m_env->folder
                 ->scalar(QStringLiteral("SELECT StateName FROM StateMaster WHERE StateCode = 501"))
                 .toString(),
        QStringLiteral("Bihar"));
    verifyWorkingConnection(main, 2);
}

// Screens must read through the reopened connection, both one left open during the compaction and
// one opened after it.
void tst_compaction::openScreens_readAgainAfterwards()
{
    // The master screens are registered before login so the main window can open them.
    masters::RegisterMasterForms();
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    fillAndEmpty();
    // A screen open during the compaction, and one opened after it.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    auto *before = qobject_cast<screenkit::MasterScreen *>(
        screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    QVERIFY(before);
    auto *list = before->findChild<QTableView *>(QStringLiteral("dgdDetails"));
    QCOMPARE(list->model()->rowCount(), 3);

    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    QCOMPARE(m_env->messages().lastText(), QString::fromLatin1(kCompleted));
    // The grid is reloaded on the screen that stayed open; the same row count and a non-empty
    // value show it reads data again.
    before->LoadGrid();
    QCOMPARE(list->model()->rowCount(), 3);
    QCOMPARE(list->model()->index(0, 1).data().toString().isEmpty(), false);

    // A screen loaded after the compaction must open as well.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasCityMaster")));
    verifyWorkingConnection(main, 4);
}

void tst_compaction::serverRefusingTables_isToldNotCompacted_data()
{
    QTest::addColumn<QString>("owned"); // "all", "none", or all but MarkMaster
    // The office's login as the server's setup makes it: the owner of the
    // database and its tables, and no superuser (the server's own catalogs
    // are not its to compact, and are not asked of it).
    QTest::newRow("login owns the tables") << "all";
    // A login given rights on the tables but not their ownership: the
    // server skips every table with a warning and still says success.
    QTest::newRow("login owns none") << "none";
    // One table left to another login: the other tables are compacted, and
    // the user is told which one was not.
    QTest::newRow("login owns all but one") << "all but one";
}

// Runs only on a server: the office login is made a role that owns all, none or all but one of the
// tables, then compacts as that role.
void tst_compaction::serverRefusingTables_isToldNotCompacted()
{
    if (!TestProgramFolder::onServer())
        QSKIP("the server's own compaction");
    QFETCH(QString, owned);
    shell::mdiScorelens *main = start();
    QVERIFY(main);
    TestProgramFolder &folder = *m_env->folder;
    // The role name carries the process id so separate runs do not share a role, and any role of
    // that name left behind is dropped first.
    const QString role = QStringLiteral("sl_office_%1").arg(QCoreApplication::applicationPid());
    QCOMPARE(
        TestProgramFolder::serverAdmin(QStringLiteral("DROP ROLE IF EXISTS ") + role), QString());
    QCOMPARE(TestProgramFolder::serverAdmin(QStringLiteral("CREATE ROLE ") + role), QString());
    QCOMPARE(folder.exec(QStringLiteral("GRANT ALL ON ALL TABLES IN SCHEMA public TO ") + role),
        QString());
    if (owned == QLatin1String("all")) {
        const QString database
            = folder.scalar(QStringLiteral("SELECT current_database()")).toString();
        // Only the "all" row also gives the role the database itself.
        QCOMPARE(folder.exec(QStringLiteral("ALTER DATABASE %1 OWNER TO %2").arg(database, role)),
            QString());
    }
    if (owned != QLatin1String("none"))
        for (const QString &table : common::shippedServerNames(QStringLiteral("TABLE")))
            if (owned == QLatin1String("all") || table != QLatin1String("markmaster"))
                QCOMPARE(folder.exec(QStringLiteral("ALTER TABLE %1 OWNER TO %2").arg(table, role)),
                    QString());
    // A table compacted is written anew, into another file.
    const auto fileOf = [&folder](const char *table) {
        return folder
            .scalar(QStringLiteral("SELECT relfilenode FROM pg_class WHERE relname = :table"),
                { { QStringLiteral("table"), QString::fromLatin1(table) } })
            .toLongLong();
    };
    const qint64 states = fileOf("statemaster");
    const qint64 marks = fileOf("markmaster");
    // The session switches to the role before the compaction and back only after the checks.
    QCOMPARE(folder.exec(QStringLiteral("SET ROLE ") + role), QString());

    m_env->messages().answerNext(platform::MsgAnswer::OK);
    main->mnufrmCompactDatabase_Click();
    const QStringList texts = m_env->messages().texts();
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts.first(), QString::fromLatin1(kQuestion));
    if (owned == QLatin1String("all")) {
        QCOMPARE(texts.last(), QString::fromLatin1(kCompleted));
        QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Information);
    } else {
        // Not compacted, and why: the login, and the server's own words.
        QVERIFY2(texts.last().contains(role), qPrintable(texts.last()));
        QVERIFY2(texts.last().contains(QStringLiteral("only table or database owner")),
            qPrintable(texts.last()));
        QCOMPARE(m_env->messages().shown().last().icon, platform::MsgIcon::Critical);
    }
    if (owned == QLatin1String("none"))
        QVERIFY2(texts.last().startsWith(QStringLiteral("The database was not compacted")),
            qPrintable(texts.last()));
    // The expected total comes from the shipped table list; with N tables the message must say
    // "except for 1 of its N tables" and name MarkMaster.
    if (owned == QLatin1String("all but one"))
        QVERIFY2(texts.last().startsWith(
                     QStringLiteral("The database was compacted except for 1 of its %1 tables, "
                                    "which the login ")
                         .arg(common::shippedServerNames(QStringLiteral("TABLE")).size()))
                && texts.last().contains(QStringLiteral(": MarkMaster. ")),
            qPrintable(texts.last()));
    // StateMaster is rewritten unless the role owns nothing; MarkMaster only when the role owns
    // everything.
    QCOMPARE(fileOf("statemaster") != states, owned != QLatin1String("none"));
    QCOMPARE(fileOf("markmaster") != marks, owned == QLatin1String("all"));
    // The program goes on working as before.
    QVERIFY(main->heartbeat()->isActive());
    QCOMPARE(folder.scalar(QStringLiteral("SELECT count(*) FROM StateMaster")).toInt(), 1);

    // Order matters: ownership is handed back and the remaining grants dropped before the role
    // itself, since a role that still owns objects or holds rights cannot be dropped.
    QCOMPARE(folder.exec(QStringLiteral("RESET ROLE")), QString());
    QCOMPARE(
        folder.exec(QStringLiteral("REASSIGN OWNED BY %1 TO CURRENT_USER").arg(role)), QString());
    QCOMPARE(folder.exec(QStringLiteral("DROP OWNED BY ") + role), QString());
    QCOMPARE(TestProgramFolder::serverAdmin(QStringLiteral("DROP ROLE ") + role), QString());
}

// Creates a QApplication, which the windows need, and runs every private slot; the moc include is
// required because this Q_OBJECT class is declared in the .cpp file.
QTEST_MAIN(tst_compaction)
#include "tst_compaction.moc"
