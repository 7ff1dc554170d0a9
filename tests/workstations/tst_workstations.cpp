#include "common/Database.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "setup/SetupScreens.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <limits>
#include <thread>

// What one workstation sees of the others on a shared program folder: the
// main window of this copy, other copies stood in for by their rows and a
// connection of their own.
class tst_workstations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void busyDatabase_saveToldOnce_entryKept();
    void longListShown_othersStillSave();
    void registration_goneHolderIsTakenOver_data();
    void registration_goneHolderIsTakenOver();
    void wholeFileWork_waitsForOtherWorkstations_data();
    void wholeFileWork_waitsForOtherWorkstations();
    void wholeFileWork_othersJudgedByTheirBeats_data();
    void wholeFileWork_othersJudgedByTheirBeats();
    void lockHeldPastTimeout_noWaitingCopyIsGone_data();
    void lockHeldPastTimeout_noWaitingCopyIsGone();
    void replacedDatabase_toldOnce_runEnds();
    void replacedWhileSaveWaited_onlyTheClearText();

private:
    shell::mdiScorelens *startMain();
    QWidget *open(const QString &formName);
    ScriptedMessages &messages() { return m_folder->messages; }
    QString beatOther(const QString &workstation, int clock) const;
    QString waitPastTimeout(const QString &beating, int clock) const;

    std::unique_ptr<TestProgramFolder> m_folder;
    shell::mdiScorelens *m_main = nullptr;
    ScreenDriver m_ui;
    int m_ended = 0;
};

namespace {

const char kOtherConnection[] = "otherWorkstation";
// A clock so far ahead that the beat reads 2099.
constexpr int kIn2099 = std::numeric_limits<int>::max();
// The presence timeout of the cases that wait for it, in seconds.
constexpr int kShortTimeout = 2;
const char kBusy[] = "The database is busy on another workstation. Try again.";

} // namespace

void tst_workstations::initTestCase()
{
    shell::RegisterAllForms();
}

void tst_workstations::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    // A school and a current year: the main window forces no setup screen.
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    m_ended = 0;
    shell::SetEndProgramHandler([this](int) { ++m_ended; });
}

void tst_workstations::cleanup()
{
    const int unscripted = m_folder->messages.unscriptedQuestions();
    const int unused = m_folder->messages.unusedAnswers();
    screenkit::UnloadAllForms();
    delete m_main;
    m_main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    common::closeDatabase(QString::fromLatin1(kOtherConnection));
    common::SetPresenceTimeoutSeconds(0);
    shell::SetEndProgramHandler({});
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

shell::mdiScorelens *tst_workstations::startMain()
{
    m_main = shell::mdiScorelens::load();
    if (!m_main)
        return nullptr;
    m_main->showMainWindow();
    if (!QTest::qWaitForWindowExposed(m_main))
        return nullptr;
    // The beat is driven by the test.
    m_main->setHeartbeatEnabled(false);
    return m_main;
}

QWidget *tst_workstations::open(const QString &formName)
{
    return m_ui.open(formName);
}

// Another workstation's beat, on a clock `clock` seconds off this one's.
QString tst_workstations::beatOther(const QString &workstation, int clock) const
{
    const QString beat = clock == kIn2099
        ? QStringLiteral("2099-01-01 00:00:00")
        : common::BeatText(QDateTime::currentDateTimeUtc().addSecs(clock));
    return m_folder->exec(
        QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = :beat WHERE Workstation = :ws"),
        { { QStringLiteral("beat"), beat }, { QStringLiteral("ws"), workstation } });
}

// Past the presence timeout, `beating` (when named) beating meanwhile as its
// main window does.
QString tst_workstations::waitPastTimeout(const QString &beating, int clock) const
{
    QElapsedTimer waited;
    waited.start();
    while (!waited.hasExpired(common::PresenceTimeoutSeconds() * 1000 + 500)) {
        if (!beating.isEmpty())
            if (const QString problem = beatOther(beating, clock); !problem.isEmpty())
                return problem;
        QTest::qWait(250);
    }
    return QString();
}

void tst_workstations::busyDatabase_saveToldOnce_entryKept()
{
    QVERIFY(startMain());
    QVERIFY(open(QStringLiteral("frmMasStateMaster")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtStateName"), QStringLiteral("Goa"));

    // Another workstation is in the middle of a long write.
    QString error = m_folder->openOtherConnection(QString::fromLatin1(kOtherConnection));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QSqlDatabase other = QSqlDatabase::database(QString::fromLatin1(kOtherConnection));
    auto otherWrite = std::make_unique<common::Transaction>(other);
    QVERIFY(otherWrite->isActive());
    QVERIFY(common::setBusyTimeout(common::gobjConnection(), 300));

    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(messages().texts(), QStringList { QString::fromLatin1(kBusy) });
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(m_ui.child<QLineEdit>(QStringLiteral("txtStateName"))->text(), QStringLiteral("Goa"));
    QVERIFY(m_ui.enabled(QStringLiteral("cmdSave")));

    // Its turn over, the same entry saves.
    otherWrite.reset();
    messages().clear();
    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(messages().texts(), QStringList { QStringLiteral("Record Saved") });
    QCOMPARE(
        m_folder->scalar(QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateName = 'Goa'"))
            .toInt(),
        1);
}

// A list longer than one fetch of rows, shown on this workstation, holds
// no read on the file: another workstation's save goes through at once.
void tst_workstations::longListShown_othersStillSave()
{
    QSqlQuery fill(common::gobjConnection());
    QVERIFY(fill.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
        "INSERT INTO StateMaster SELECT i, 'State ' || i, 0 FROM n")));
    QVERIFY(startMain());
    QVERIFY(open(QStringLiteral("frmMasStateMaster")));

    QString error = m_folder->openOtherConnection(QString::fromLatin1(kOtherConnection));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QSqlDatabase other = QSqlDatabase::database(QString::fromLatin1(kOtherConnection));
    QVERIFY(common::setBusyTimeout(other, 300));
    common::Transaction write(other);
    QVERIFY(write.isActive());
    QVERIFY(common::execStatement(
        other, QStringLiteral("INSERT INTO StateMaster VALUES (999, 'Goa', 0)")));
    const common::DbResult committed = write.commit();
    QVERIFY2(committed, qPrintable(committed.error()));
}

void tst_workstations::registration_goneHolderIsTakenOver_data()
{
    QTest::addColumn<int>("clock"); // the holder's clock against this one's, in seconds
    QTest::addColumn<bool>("beating"); // the holder beats on
    QTest::addColumn<bool>("presence"); // the holder has a presence row
    QTest::addColumn<bool>("takenAtOnce");
    QTest::addColumn<bool>("takenLater"); // once the presence timeout has passed here

    QTest::newRow("holder beats, clocks in step") << 0 << true << true << false << false;
    QTest::newRow("holder beats, its clock an hour behind")
        << -3600 << true << true << false << false;
    QTest::newRow("holder beats, its clock an hour ahead")
        << 3600 << true << true << false << false;
    QTest::newRow("holder switched off, clocks in step") << 0 << false << true << false << true;
    QTest::newRow("holder switched off, its clock an hour ahead")
        << 3600 << false << true << false << true;
    QTest::newRow("holder's row beaten in 2099") << kIn2099 << false << true << false << true;
    QTest::newRow("holder without presence") << 0 << false << false << true << true;
}

// A copy judges the holder by its beat changing, timed on its own clock:
// neither a clock behind nor a beat dated later decides.
void tst_workstations::registration_goneHolderIsTakenOver()
{
    QFETCH(int, clock);
    QFETCH(bool, beating);
    QFETCH(bool, presence);
    QFETCH(bool, takenAtOnce);
    QFETCH(bool, takenLater);
    common::SetPresenceTimeoutSeconds(kShortTimeout);
    QCOMPARE(m_folder->addOtherWorkstation(
                 QStringLiteral("OTHER-PC"), QStringLiteral("AcademicYearSetup")),
        QString());
    if (presence)
        QCOMPARE(beatOther(QStringLiteral("OTHER-PC"), clock), QString());
    else
        QCOMPARE(m_folder->exec(QStringLiteral("DELETE FROM ExamBoardMaster")), QString());
    const auto holder = [this] {
        return m_folder
            ->scalar("SELECT " + TestProgramFolder::joined("Workstation") + " FROM ScreenStatus")
            .toString();
    };

    QCOMPARE(setup::RegisterScreen(QStringLiteral("AcademicYearSetup")),
        takenAtOnce ? setup::Registration::Registered : setup::Registration::TakenByOther);
    if (!takenAtOnce) {
        QCOMPARE(holder(), QStringLiteral("OTHER-PC"));
        QCOMPARE(
            waitPastTimeout(beating ? QStringLiteral("OTHER-PC") : QString(), clock), QString());
        QCOMPARE(setup::RegisterScreen(QStringLiteral("AcademicYearSetup")),
            takenLater ? setup::Registration::Registered : setup::Registration::TakenByOther);
    }
    QCOMPARE(holder(), takenLater ? common::WorkstationName() : QStringLiteral("OTHER-PC"));
    QVERIFY(messages().shown().isEmpty());
}

void tst_workstations::wholeFileWork_waitsForOtherWorkstations_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QStringList>("live");
    QTest::addColumn<QString>("told");

    const QString refusal = QStringLiteral("Scorelens Is Still Open On These Workstations: "
                                           "OTHER-PC, THIRD-PC\nClose It There And Try Again.");
    const QString compaction = QStringLiteral(
        "Before Compacting, All The Clients(If Applicable) Should Be Logged Out From "
        "'Velmora-Scorelens'\nDo You Want To Compact The Database ?");
    const QString restore = QStringLiteral(
        "This Operation Will Delete Your Current Database And Restore The Selected One\n"
        "This Operation Cannot Be RolledBack\n"
        "For Restoring Click 'YES' Else Click 'NO' To Cancel This Operation");
    const QStringList two { QStringLiteral("THIRD-PC"), QStringLiteral("OTHER-PC") };
    QTest::newRow("compaction, others at work") << false << two << refusal;
    QTest::newRow("compaction, others gone") << false << QStringList() << compaction;
    QTest::newRow("restore, others at work") << true << two << refusal;
    QTest::newRow("restore, others gone") << true << QStringList() << restore;
}

void tst_workstations::wholeFileWork_waitsForOtherWorkstations()
{
    QFETCH(bool, restore);
    QFETCH(QStringList, live);
    QFETCH(QString, told);
    if (TestProgramFolder::onServer() && (restore || live.isEmpty()))
        QSKIP("compaction and restore on the server have their own tests");
    // A copy that is gone (its beat unchanged since this one started, for
    // longer than the timeout) never counts; those that beat are named.
    common::SetPresenceTimeoutSeconds(1);
    QCOMPARE(m_folder->addOtherWorkstation(QStringLiteral("GONE-PC"), QString(), 5), QString());
    QVERIFY(startMain());
    QCOMPARE(waitPastTimeout(QString(), 0), QString());
    for (int i = 0; i < live.size(); ++i)
        QCOMPARE(m_folder->addOtherWorkstation(live.at(i), QString(), 100 + i), QString());

    const QByteArray before = [this] {
        QFile file(m_folder->path(QStringLiteral("Scorelens.db")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const int presence = m_folder->scalar("SELECT count(*) FROM ExamBoardMaster").toInt();
    if (restore) {
        const QString copy = m_folder->path(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_folder->path(QStringLiteral("Scorelens.db")), copy));
        QVERIFY(open(QStringLiteral("frmUtilBackupRestore")));
        m_ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
        m_ui.child<QLineEdit>(QStringLiteral("txtSourcePath"))->setText(copy);
        if (live.isEmpty())
            messages().answerNext(platform::MsgAnswer::No);
        m_ui.click(QStringLiteral("cmdBackup"));
    } else {
        if (live.isEmpty())
            messages().answerNext(platform::MsgAnswer::Cancel);
        m_main->mnufrmCompactDatabase_Click();
    }
    QCOMPARE(messages().texts(), QStringList { told });
    // Nothing was touched.
    QVERIFY(common::gobjConnection().isOpen());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ExamBoardMaster").toInt(), presence);
    if (TestProgramFolder::onServer())
        return;
    QFile after(m_folder->path(QStringLiteral("Scorelens.db")));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void tst_workstations::wholeFileWork_othersJudgedByTheirBeats_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<int>("clock"); // the other workstation's clock against this one's
    QTest::addColumn<bool>("beating");
    QTest::addColumn<bool>("refusedLater"); // once the presence timeout has passed here

    QTest::newRow("compaction, at work with its clock an hour behind")
        << false << -3600 << true << true;
    QTest::newRow("restore, at work with its clock a minute behind") << true << -60 << true << true;
    QTest::newRow("compaction, switched off with its clock an hour ahead")
        << false << 3600 << false << false;
    QTest::newRow("restore, its row beaten in 2099") << true << kIn2099 << false << false;
}

// Compaction and restore wait for a workstation whose beat changes, however
// its clock reads, and not for one whose beat stands still, however late it
// is dated. One not yet watched for the timeout is waited for.
void tst_workstations::wholeFileWork_othersJudgedByTheirBeats()
{
    QFETCH(bool, restore);
    QFETCH(int, clock);
    QFETCH(bool, beating);
    QFETCH(bool, refusedLater);
    if (TestProgramFolder::onServer() && restore)
        QSKIP("restore on the server has its own tests");
    common::SetPresenceTimeoutSeconds(kShortTimeout);
    QVERIFY(startMain());
    const QString other = QStringLiteral("OTHER-PC");
    QCOMPARE(m_folder->addOtherWorkstation(other, QString(), 77), QString());
    QCOMPARE(beatOther(other, clock), QString());

    const QString refusal = QStringLiteral("Scorelens Is Still Open On These Workstations: "
                                           "OTHER-PC\nClose It There And Try Again.");
    const QString asked = restore
        ? QStringLiteral(
            "This Operation Will Delete Your Current Database And Restore The Selected One\n"
            "This Operation Cannot Be RolledBack\n"
            "For Restoring Click 'YES' Else Click 'NO' To Cancel This Operation")
        : QStringLiteral(
            "Before Compacting, All The Clients(If Applicable) Should Be Logged Out From "
            "'Velmora-Scorelens'\nDo You Want To Compact The Database ?");
    if (restore) {
        const QString copy = m_folder->path(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_folder->path(QStringLiteral("Scorelens.db")), copy));
        QVERIFY(open(QStringLiteral("frmUtilBackupRestore")));
        m_ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
        m_ui.child<QLineEdit>(QStringLiteral("txtSourcePath"))->setText(copy);
    }
    const auto ask = [&](bool refused) {
        if (!refused)
            messages().answerNext(restore ? platform::MsgAnswer::No : platform::MsgAnswer::Cancel);
        if (restore)
            m_ui.click(QStringLiteral("cmdBackup"));
        else
            m_main->mnufrmCompactDatabase_Click();
    };

    ask(true);
    QCOMPARE(messages().texts(), QStringList { refusal });
    messages().clear();
    QCOMPARE(waitPastTimeout(beating ? other : QString(), clock), QString());
    ask(refusedLater);
    QCOMPARE(messages().texts(), QStringList { refusedLater ? refusal : asked });
    QVERIFY(common::gobjConnection().isOpen());
}

void tst_workstations::lockHeldPastTimeout_noWaitingCopyIsGone_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("holder"); // of the write lock: "other", "own" or none
    QTest::addColumn<bool>("askedWhileHeld"); // else once it is let go
    QTest::addColumn<bool>("refused");

    QTest::newRow("compaction, another's lock, asked while it is held")
        << false << "other" << true << true;
    QTest::newRow("compaction, another's lock, asked once it is let go")
        << false << "other" << false << true;
    QTest::newRow("compaction, this workstation's own long write")
        << false << "own" << false << true;
    QTest::newRow("restore, another's lock, asked while it is held")
        << true << "other" << true << true;
    QTest::newRow("restore, another's lock, asked once it is let go")
        << true << "other" << false << true;
    // Beside them: silent while nothing kept it from beating, it is gone.
    QTest::newRow("compaction, no lock, the other silent") << false << "" << false << false;
}

// A workstation that waits for the write lock cannot beat: while another
// workstation (or this one) holds the lock longer than the presence timeout,
// every waiting copy's beat stands still, and none of them is gone for it.
void tst_workstations::lockHeldPastTimeout_noWaitingCopyIsGone()
{
    QFETCH(bool, restore);
    QFETCH(QString, holder);
    QFETCH(bool, askedWhileHeld);
    QFETCH(bool, refused);
    if (TestProgramFolder::onServer() && restore)
        QSKIP("restore on the server has its own tests");
    // Of a stretch without its own beats a copy counts a few seconds: the
    // timeout of its own long write is longer.
    common::SetPresenceTimeoutSeconds(holder == QLatin1String("own") ? 6 : kShortTimeout);
    QVERIFY(startMain());
    const QString other = QStringLiteral("OTHER-PC");
    QCOMPARE(m_folder->addOtherWorkstation(other, QString(), 77), QString());
    m_main->tmrTimer_Timer(); // this copy beats and sees the other's beat
    if (restore) {
        const QString copy = m_folder->path(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_folder->path(QStringLiteral("Scorelens.db")), copy));
        QVERIFY(open(QStringLiteral("frmUtilBackupRestore")));
        m_ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
        m_ui.child<QLineEdit>(QStringLiteral("txtSourcePath"))->setText(copy);
    }

    // Past the timeout; the other copy waits for the lock meanwhile and
    // beats no more.
    std::unique_ptr<common::Transaction> lock;
    if (holder == QLatin1String("other")) {
        QCOMPARE(m_folder->openOtherConnection(QString::fromLatin1(kOtherConnection)), QString());
        lock = std::make_unique<common::Transaction>(
            QSqlDatabase::database(QString::fromLatin1(kOtherConnection)));
    } else if (holder == QLatin1String("own")) {
        lock = std::make_unique<common::Transaction>(common::gobjConnection());
    }
    QVERIFY(!lock || lock->isActive());
    QElapsedTimer held;
    held.start();
    const int holdMs = common::PresenceTimeoutSeconds() * 1000 + 1500;
    while (!held.hasExpired(holdMs)) {
        // This copy's window beats on, as long as it is not busy itself.
        if (holder != QLatin1String("own"))
            m_main->tmrTimer_Timer();
        QTest::qWait(250);
    }
    if (!askedWhileHeld) {
        lock.reset();
        m_main->tmrTimer_Timer();
    }
    QVERIFY(messages().shown().isEmpty());

    if (!refused)
        messages().answerNext(restore ? platform::MsgAnswer::No : platform::MsgAnswer::Cancel);
    if (restore)
        m_ui.click(QStringLiteral("cmdBackup"));
    else
        m_main->mnufrmCompactDatabase_Click();
    const QString told = refused
        ? QStringLiteral("Scorelens Is Still Open On These Workstations: OTHER-PC\n"
                         "Close It There And Try Again.")
        : QStringLiteral("Before Compacting, All The Clients(If Applicable) Should Be Logged "
                         "Out From 'Velmora-Scorelens'\nDo You Want To Compact The Database ?");
    QCOMPARE(messages().texts(), QStringList { told });
    lock.reset();
    // The waiting copy keeps its presence row.
    QCOMPARE(m_folder
                 ->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = :ws",
                     { { QStringLiteral("ws"), other } })
                 .toInt(),
        refused ? 1 : 0);
    QVERIFY(common::gobjConnection().isOpen());
}

void tst_workstations::replacedDatabase_toldOnce_runEnds()
{
    if (TestProgramFolder::onServer())
        QSKIP("a server database is never replaced as a file is");
    QVERIFY(startMain());
    m_main->setHeartbeatEnabled(true);
    // Another workstation puts a compacted copy in the main file's place.
    const QString main = m_folder->path(QStringLiteral("Scorelens.db"));
    const QString copy = m_folder->path(QStringLiteral("MarkTemp.db"));
    QVERIFY(QFile::copy(main, copy));
    QCOMPARE(
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(main).constData()), 0);

    m_main->tmrTimer_Timer();
    const QString replaced
        = QStringLiteral("The database was replaced on another workstation; Scorelens will close.");
    QCOMPARE(messages().texts(), QStringList { replaced });
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(m_ended, 1);
    QVERIFY(!m_main->heartbeat()->isActive());
    QVERIFY(!common::gobjConnection().isOpen());

    // Said once: another tick or a save says nothing more of it.
    m_main->tmrTimer_Timer();
    QCOMPARE(messages().texts(), QStringList { replaced });
    QCOMPARE(m_ended, 1);
    common::Transaction save(common::gobjConnection());
    QVERIFY(!save.isActive());
    QCOMPARE(save.beginError(), replaced);
}

// A save that waited for another workstation's lock, which replaced the
// file meanwhile (a restore holds the file from its check to the move), is
// told only that the database was replaced, never the engine's words, and
// nothing of it is in the file now in place.
void tst_workstations::replacedWhileSaveWaited_onlyTheClearText()
{
    if (TestProgramFolder::onServer())
        QSKIP("a server database is never replaced as a file is");
    QVERIFY(startMain());
    QVERIFY(open(QStringLiteral("frmMasStateMaster")));
    m_ui.click(QStringLiteral("cmdNew"));
    m_ui.type(QStringLiteral("txtStateName"), QStringLiteral("Goa"));
    const QString main = m_folder->path(QStringLiteral("Scorelens.db"));
    const QString copy = m_folder->path(QStringLiteral("restored.db"));
    QVERIFY(QFile::copy(main, copy));

    // The other workstation, on a thread of its own: holds the write lock,
    // puts the copy in the main file's place, and lets go.
    std::atomic<bool> held { false };
    QString otherError;
    std::thread other([&] {
        const QString name = QStringLiteral("replacingWorkstation");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(main);
            QSqlQuery query(db);
            if (!db.open() || !query.exec(QStringLiteral("BEGIN IMMEDIATE")))
                otherError = QStringLiteral("no lock");
            held = true;
            QThread::msleep(700);
            if (std::rename(
                    QFile::encodeName(copy).constData(), QFile::encodeName(main).constData()))
                otherError = QStringLiteral("no rename");
            query.exec(QStringLiteral("ROLLBACK"));
            query.finish();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!held)
        QThread::msleep(10);
    m_ui.click(QStringLiteral("cmdSave"));
    other.join();
    QCOMPARE(otherError, QString());
    QCOMPARE(messages().texts(),
        QStringList { QStringLiteral(
            "The database was replaced on another workstation; Scorelens will close.") });
    QCOMPARE(m_ended, 1);
    QCOMPARE(
        m_folder->scalar(QStringLiteral("SELECT count(*) FROM StateMaster WHERE StateName = 'Goa'"))
            .toInt(),
        0);
}

QTEST_MAIN(tst_workstations)
#include "tst_workstations.moc"
