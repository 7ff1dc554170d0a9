#include "common/Database.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

// What a killed or crashed copy of the program leaves in the shared program
// folder, and how the copies that start later tell it is dead.
class tst_leftovers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startUp_removesWhatGoneCopiesLeft_data();
    void startUp_removesWhatGoneCopiesLeft();
    void wholeFileWork_ownEndedCopyIsNoOtherWorkstation_data();
    void wholeFileWork_ownEndedCopyIsNoOtherWorkstation();
    void sameNamedMachine_isAnotherWorkstation_data();
    void sameNamedMachine_isAnotherWorkstation();
    void killedWorkstation_leftoversGoAtNextStart_data();
    void killedWorkstation_leftoversGoAtNextStart();
    void killedWhileWriting_partialCopyGoesAtNextStart_data();
    void killedWhileWriting_partialCopyGoesAtNextStart();
    void killedWhileRestoring_nothingIsLeftAfterTheNextStart();

private:
    shell::mdiScorelens *startMain();
    QString makeFile(const QString &name, bool aged, bool database = false) const;
    std::unique_ptr<QProcess> start(const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    static bool waitForLine(QProcess &process, const QString &start, QString *line);
    qint64 runningProcess();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<QProcess> m_sleeper;
    shell::mdiScorelens *m_main = nullptr;
    int m_ended = 0;
};

namespace {

// Beyond any process id the system hands out: a process that has ended.
constexpr qint64 kEndedProcess = 999999999;
// Which other copies have presence rows.
constexpr int kNoOtherCopy = 0;
constexpr int kGoneCopy = 1; // one that beats no more
constexpr int kGoneAndLiveCopies = 2; // and one that beats on
const char kHolderConnection[] = "leftoverHolder";
// The presence timeout of a next start that watches a killed copy, in seconds.
constexpr int kWatchTimeout = 2;

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

// The name a second machine set up from the same image as this one gives
// its rows: this machine's, with that machine's own tag.
QString sameNamedMachine()
{
    return common::WorkstationName().replace(
        QRegularExpression(QStringLiteral("#[0-9a-f]+$")), QStringLiteral("#0123456789"));
}

} // namespace

void tst_leftovers::initTestCase()
{
    shell::RegisterAllForms();
}

void tst_leftovers::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    m_ended = 0;
    shell::SetEndProgramHandler([this](int) { ++m_ended; });
}

void tst_leftovers::cleanup()
{
    const int unscripted = m_folder->messages.unscriptedQuestions();
    const int unused = m_folder->messages.unusedAnswers();
    screenkit::UnloadAllForms();
    delete m_main;
    m_main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    common::closeDatabase(QString::fromLatin1(kHolderConnection));
    common::SetPresenceTimeoutSeconds(0);
    if (m_sleeper) {
        m_sleeper->kill();
        m_sleeper->waitForFinished(5000);
        m_sleeper.reset();
    }
    shell::SetEndProgramHandler({});
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

shell::mdiScorelens *tst_leftovers::startMain()
{
    m_main = shell::mdiScorelens::load();
    if (!m_main)
        return nullptr;
    m_main->showMainWindow();
    if (!QTest::qWaitForWindowExposed(m_main))
        return nullptr;
    m_main->setHeartbeatEnabled(false);
    return m_main;
}

// A file in the program folder, last written now or well before the
// presence timeout; as a database file (one table) when asked.
QString tst_leftovers::makeFile(const QString &name, bool aged, bool database) const
{
    const QString path = m_folder->path(name);
    if (database) {
        const QString connection = QStringLiteral("made-") + uuid();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(path);
            if (!db.open() || !QSqlQuery(db).exec(QStringLiteral("CREATE TABLE t (x INTEGER)")))
                return QString();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1024, 'x')) != 1024)
            return QString();
    }
    if (aged) {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite)
            || !file.setFileTime(
                QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime))
            return QString();
    }
    return path;
}

// A process of this workstation that runs for the test's length.
qint64 tst_leftovers::runningProcess()
{
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    if (sleep.isEmpty())
        return 0;
    m_sleeper = std::make_unique<QProcess>();
    m_sleeper->start(sleep, { QStringLiteral("600") });
    return m_sleeper->waitForStarted(5000) ? m_sleeper->processId() : 0;
}

void tst_leftovers::startUp_removesWhatGoneCopiesLeft_data()
{
    // {own}: this workstation's copy name prefix; {running}: a process of
    // this workstation that still runs. GONE-PC 5 has a presence row that
    // never changes, dated 2099; OTHER-PC 4242 one that changes, on a clock
    // an hour behind.
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("others");
    QTest::addColumn<bool>("aged");
    QTest::addColumn<bool>("held"); // a connection of another copy has it open
    QTest::addColumn<bool>("keptAtStart");
    QTest::addColumn<bool>("keptLater"); // once GONE-PC has been seen gone
    QTest::addColumn<QString>("companion"); // beside the file, written long ago

    const int none = kNoOtherCopy;
    const int gone = kGoneCopy;
    const int both = kGoneAndLiveCopies;
    const QString ended = QString::number(kEndedProcess);
    const QString staged = QStringLiteral("Scorelens.db.restore-");
    QTest::newRow("own ended copy's staged file") << staged + "{own}-" + ended + "-{uuid}" << both
                                                  << false << false << false << false << QString();
    QTest::newRow("own ended copy's -wal") << staged + "{own}-" + ended + "-{uuid}-wal" << both
                                           << false << false << false << false << QString();
    QTest::newRow("own ended copy's -shm") << staged + "{own}-" + ended + "-{uuid}-shm" << both
                                           << false << false << false << false << QString();
    QTest::newRow("own ended copy's server dump")
        << "Scorelens.restore-{own}-" + ended + "-{uuid}.dump" << both << false << false << false
        << false << QString();
    QTest::newRow("own ended copy's staged file cut short")
        << staged + "{own}-" + ended + "-{uuid}.partial-{uuid}" << both << false << false << false
        << false << "-journal";
    QTest::newRow("gone workstation's dump cut short")
        << "Scorelens.restore-GONE-PC-5-{uuid}.dump.partial-{uuid}" << both << true << false << true
        << false << QString();
    QTest::newRow("safety copy cut short, no other copy")
        << "Scorelens.before-restore.db.partial-{uuid}" << none << true << false << false << false
        << "-journal";
    QTest::newRow("safety copy cut short, the others gone")
        << "Scorelens.before-restore.db.partial-{uuid}" << gone << true << false << true << false
        << "-journal";
    QTest::newRow("safety copy cut short, others at work")
        << "Scorelens.before-restore.db.partial-{uuid}" << both << true << false << true << true
        << QString();
    QTest::newRow("safety copy itself, the others gone")
        << "Scorelens.before-restore.db" << gone << true << false << true << true << QString();
    QTest::newRow("own running copy's staged file")
        << staged + "{own}-{running}-{uuid}" << gone << true << false << true << true << QString();
    QTest::newRow("gone workstation's staged file")
        << staged + "GONE-PC-5-{uuid}" << both << true << false << true << false << "-wal";
    QTest::newRow("gone workstation's staged file, written just now")
        << staged + "GONE-PC-5-{uuid}" << both << false << false << true << true << "-wal";
    // (Without a -wal beside it: the engine would read it as a log, and
    // a reader of a log holds no lock that keeps a writer out.)
    QTest::newRow("gone workstation's staged file, held open")
        << staged + "GONE-PC-5-{uuid}" << both << true << true << true << true << QString();
    QTest::newRow("gone workstation's server dump")
        << "Scorelens.restore-GONE-PC-5-{uuid}.dump" << both << true << false << true << false
        << QString();
    QTest::newRow("live workstation's staged file")
        << staged + "OTHER-PC-4242-{uuid}" << both << true << false << true << true << QString();
    QTest::newRow("unnamed staged file, the others gone")
        << staged + "{uuid}" << gone << true << false << true << false << QString();
    QTest::newRow("unnamed staged file, others at work")
        << staged + "{uuid}" << both << true << false << true << true << QString();
    QTest::newRow("compacted file, no other copy")
        << "MarkTemp.db" << none << true << false << false << false << QString();
    QTest::newRow("compacted file, the others gone")
        << "MarkTemp.db" << gone << true << false << true << false << QString();
    QTest::newRow("compacted file's journal, the others gone")
        << "MarkTemp.db-journal" << gone << true << false << true << false << QString();
    QTest::newRow("compacted file, others at work")
        << "MarkTemp.db" << both << true << false << true << true << QString();
    QTest::newRow("compacted file, written just now")
        << "MarkTemp.db" << gone << false << false << true << true << QString();
    QTest::newRow("compacted file, held open")
        << "MarkTemp.db" << gone << true << true << true << true << QString();
    QTest::newRow("gone workstation's Temp folder")
        << "Temp/GONE-PC-5" << both << false << false << true << false << QString();
    QTest::newRow("live workstation's Temp folder")
        << "Temp/OTHER-PC-4242" << both << false << false << true << true << QString();
    QTest::newRow("Temp folder of a copy without presence (at its login)")
        << "Temp/LOGIN-PC-77" << gone << false << false << true << true << QString();
}

// The start of this copy removes what copies known to be dead left, and
// nothing a copy may still use; another workstation's copy is known dead
// once this one has seen its beat stand still for the presence timeout,
// whatever time the beat reads.
void tst_leftovers::startUp_removesWhatGoneCopiesLeft()
{
    QFETCH(QString, file);
    QFETCH(int, others);
    QFETCH(bool, aged);
    QFETCH(bool, held);
    QFETCH(bool, keptAtStart);
    QFETCH(bool, keptLater);
    QFETCH(QString, companion);

    if (file.contains(QLatin1String("{running}"))) {
        const qint64 running = runningProcess();
        if (running <= 0)
            QSKIP("no process to keep running");
        file.replace(QLatin1String("{running}"), QString::number(running));
    }
    const QString own = common::WorkstationFolderName().section(QLatin1Char('-'), 0, -2);
    file.replace(QLatin1String("{own}"), own).replace(QLatin1String("{uuid}"), uuid());

    common::SetPresenceTimeoutSeconds(1);
    if (others != kNoOtherCopy) {
        QCOMPARE(m_folder->addOtherWorkstation(QStringLiteral("GONE-PC"), QString(), 5), QString());
        QCOMPARE(m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = "
                                               "'2099-01-01 00:00:00' WHERE Workstation = "
                                               "'GONE-PC'")),
            QString());
    }
    const auto beatOther = [this] {
        return m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = :beat "
                                             "WHERE Workstation = 'OTHER-PC'"),
            { { QStringLiteral("beat"),
                common::BeatText(QDateTime::currentDateTimeUtc().addSecs(-3600)) } });
    };
    if (others == kGoneAndLiveCopies) {
        QCOMPARE(
            m_folder->addOtherWorkstation(QStringLiteral("OTHER-PC"), QString(), 4242), QString());
        QCOMPARE(beatOther(), QString());
    }

    QString path;
    if (file.startsWith(QLatin1String("Temp/"))) {
        path = m_folder->path(file);
        QVERIFY(QDir().mkpath(path));
        QFile inside(path + QStringLiteral("/1001.jpg"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
    } else {
        const bool database = !file.contains(QLatin1String(".dump"))
            && !file.endsWith(QLatin1String("-wal")) && !file.endsWith(QLatin1String("-shm"))
            && !file.endsWith(QLatin1String("-journal"));
        path = makeFile(file, aged, database);
        QVERIFY(!path.isEmpty());
        if (!companion.isEmpty())
            QVERIFY(!makeFile(file + companion, true).isEmpty());
    }
    std::optional<QSqlQuery> read;
    if (held) {
        // Another copy reading it: a read transaction of a connection of its own.
        QSqlDatabase holder = QSqlDatabase::addDatabase(
            QStringLiteral("QSQLITE"), QString::fromLatin1(kHolderConnection));
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        read.emplace(holder);
        QVERIFY(read->exec(QStringLiteral("BEGIN")));
        QVERIFY(read->exec(QStringLiteral("SELECT count(*) FROM t")));
        QVERIFY(read->next());
    }

    QVERIFY(startMain());
    QCOMPARE(QFileInfo::exists(path), keptAtStart);
    if (!companion.isEmpty())
        QCOMPARE(QFileInfo::exists(path + companion), keptAtStart);
    // Not yet watched for the timeout, the other workstation's copy counts.
    const auto rows = [this](const char *workstation) {
        return m_folder
            ->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = :ws",
                { { QStringLiteral("ws"), QString::fromLatin1(workstation) } })
            .toInt();
    };
    QCOMPARE(rows("GONE-PC"), others == kNoOtherCopy ? 0 : 1);

    // Past the timeout, OTHER-PC has beaten meanwhile, GONE-PC has not.
    QTest::qWait(common::PresenceTimeoutSeconds() * 1000 + 300);
    if (others == kGoneAndLiveCopies)
        QCOMPARE(beatOther(), QString());
    if (!aged && !file.startsWith(QLatin1String("Temp/")) && QFileInfo::exists(path)) {
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadWrite));
        QVERIFY(
            written.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime));
    }
    m_main->tmrTimer_Timer();
    QCOMPARE(QFileInfo::exists(path), keptLater);
    if (!companion.isEmpty())
        QCOMPARE(QFileInfo::exists(path + companion), keptLater);
    QVERIFY(m_folder->messages.shown().isEmpty());
    QCOMPARE(m_ended, 0);
    // The gone copy's presence went with its files.
    QCOMPARE(rows("GONE-PC"), 0);
    QCOMPARE(rows("OTHER-PC"), others == kGoneAndLiveCopies ? 1 : 0);
}

void tst_leftovers::wholeFileWork_ownEndedCopyIsNoOtherWorkstation_data()
{
    QTest::addColumn<bool>("restore");
    QTest::addColumn<bool>("processRuns");
    QTest::addColumn<bool>("refused");
    QTest::newRow("compaction, own earlier copy crashed") << false << false << false;
    QTest::newRow("compaction, second copy here still runs") << false << true << true;
    QTest::newRow("restore, own earlier copy crashed") << true << false << false;
    QTest::newRow("restore, second copy here still runs") << true << true << true;
}

// A copy of this workstation that crashed beat until a moment ago: its row
// still looks live, but its process has ended and it holds nothing.
void tst_leftovers::wholeFileWork_ownEndedCopyIsNoOtherWorkstation()
{
    QFETCH(bool, restore);
    QFETCH(bool, processRuns);
    QFETCH(bool, refused);
    if (TestProgramFolder::onServer() && restore)
        QSKIP("restore on the server has its own tests");
    const qint64 processId = processRuns ? runningProcess() : kEndedProcess;
    if (processId <= 0)
        QSKIP("no process to keep running");
    QVERIFY(startMain());
    QCOMPARE(
        m_folder->addOtherWorkstation(common::WorkstationName(), QString(), processId), QString());

    const QString refusal = QStringLiteral("Scorelens Is Still Open On These Workstations: %1\n"
                                           "Close It There And Try Again.")
                                .arg(common::WorkstationDisplayName(common::WorkstationName()));
    QString asked;
    if (restore) {
        asked = QStringLiteral(
            "This Operation Will Delete Your Current Database And Restore The Selected One\n"
            "This Operation Cannot Be RolledBack\n"
            "For Restoring Click 'YES' Else Click 'NO' To Cancel This Operation");
        const QString copy = m_folder->path(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_folder->path(QStringLiteral("Scorelens.db")), copy));
        ScreenDriver ui;
        QVERIFY(ui.open(QStringLiteral("frmUtilBackupRestore")));
        ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
        ui.child<QLineEdit>(QStringLiteral("txtSourcePath"))->setText(copy);
        if (!refused)
            m_folder->messages.answerNext(platform::MsgAnswer::No);
        ui.click(QStringLiteral("cmdBackup"));
    } else {
        asked = QStringLiteral(
            "Before Compacting, All The Clients(If Applicable) Should Be Logged Out From "
            "'Velmora-Scorelens'\nDo You Want To Compact The Database ?");
        if (!refused)
            m_folder->messages.answerNext(platform::MsgAnswer::Cancel);
        m_main->mnufrmCompactDatabase_Click();
    }
    QCOMPARE(m_folder->messages.texts(), QStringList { refused ? refusal : asked });
}

void tst_leftovers::sameNamedMachine_isAnotherWorkstation_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("compaction") << false;
    QTest::newRow("restore") << true;
}

// A second machine of this one's host name: its process is none of this
// machine's, but it beats. This copy starts beside it, neither removing what
// it works with nor compacting or restoring under it, before or after the
// timeout.
void tst_leftovers::sameNamedMachine_isAnotherWorkstation()
{
    QFETCH(bool, restore);
    if (TestProgramFolder::onServer() && restore)
        QSKIP("restore on the server has its own tests");
    const QString twin = sameNamedMachine();
    const qint64 processId = kEndedProcess; // running there, not here
    QCOMPARE(m_folder->addOtherWorkstation(twin, QString(), processId), QString());
    const QString copy = common::CopyName(twin, processId);
    // Its Temp folder, the staged copy of a restore it is making, and the
    // note of a backup it is writing.
    const QString folder = m_folder->path(QStringLiteral("Temp/") + copy);
    QVERIFY(QDir().mkpath(folder));
    QFile picture(folder + QStringLiteral("/1001.jpg"));
    QVERIFY(picture.open(QIODevice::WriteOnly));
    picture.close();
    const QString staged
        = makeFile(QStringLiteral("Scorelens.db.restore-%1-%2").arg(copy, uuid()), true, true);
    QVERIFY(!staged.isEmpty());
    const QString partial = makeFile(QStringLiteral("School.db.partial-") + uuid(), false);
    QVERIFY(!partial.isEmpty());
    QFile note(m_folder->path(QStringLiteral("Temp/%1.writing-%2").arg(copy, uuid())));
    QVERIFY(note.open(QIODevice::WriteOnly));
    note.write(QStringLiteral("%1\n%2\n%3\n").arg(twin).arg(processId).arg(partial).toUtf8());
    note.close();
    const auto kept = [&] {
        for (const QString &path :
            { folder + QStringLiteral("/1001.jpg"), staged, partial, note.fileName() })
            if (!QFileInfo::exists(path))
                return path;
        if (m_folder
                ->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = :ws",
                    { { QStringLiteral("ws"), twin } })
                .toInt()
            != 1)
            return QStringLiteral("the presence row");
        return QString();
    };

    // This copy starts as the program does.
    common::SetPresenceTimeoutSeconds(1);
    QVERIFY(common::CreateTempFolder());
    QVERIFY(startMain());
    QCOMPARE(kept(), QString());

    ScreenDriver ui;
    if (restore) {
        const QString source = m_folder->path(QStringLiteral("copy.db"));
        QVERIFY(QFile::copy(m_folder->path(QStringLiteral("Scorelens.db")), source));
        QVERIFY(ui.open(QStringLiteral("frmUtilBackupRestore")));
        ui.child<QRadioButton>(QStringLiteral("optRecovery"))->click();
        ui.child<QLineEdit>(QStringLiteral("txtSourcePath"))->setText(source);
    }
    const QString refusal = QStringLiteral("Scorelens Is Still Open On These Workstations: %1\n"
                                           "Close It There And Try Again.")
                                .arg(QSysInfo::machineHostName());
    for (int round = 0; round < 2; ++round) {
        m_folder->messages.clear();
        if (restore)
            ui.click(QStringLiteral("cmdBackup"));
        else
            m_main->mnufrmCompactDatabase_Click();
        QCOMPARE(m_folder->messages.texts(), QStringList { refusal });
        // Past the timeout, the other machine beating meanwhile.
        QTest::qWait(common::PresenceTimeoutSeconds() * 1000 + 300);
        QCOMPARE(m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = :beat "
                                               "WHERE Workstation = :ws"),
                     { { QStringLiteral("beat"),
                           common::BeatText(QDateTime::currentDateTimeUtc().addSecs(round + 1)) },
                         { QStringLiteral("ws"), twin } }),
            QString());
        m_main->tmrTimer_Timer();
        QCOMPARE(kept(), QString());
    }
    QVERIFY(common::gobjConnection().isOpen());
}

std::unique_ptr<QProcess> tst_leftovers::start(
    const QStringList &arguments, const QProcessEnvironment &environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(WORKSTATION_PROGRAM), arguments);
    return process;
}

bool tst_leftovers::waitForLine(QProcess &process, const QString &start, QString *line)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        while (process.canReadLine()) {
            const QString read = QString::fromUtf8(process.readLine()).trimmed();
            if (read.startsWith(start)) {
                if (line)
                    *line = read.mid(start.size()).trimmed();
                return true;
            }
            if (read.startsWith(QLatin1String("FAILED")))
                qWarning("%s", qPrintable(read));
        }
        if (process.state() == QProcess::NotRunning && !process.canReadLine())
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

void tst_leftovers::killedWorkstation_leftoversGoAtNextStart_data()
{
    QTest::addColumn<QString>("next"); // the workstation that starts next
    QTest::addColumn<QString>("beat"); // the killed copy's beat as it is left; empty: as it beat
    QTest::addColumn<bool>("removedAtStart");

    QTest::newRow("same workstation starts again at once") << "WS-KILLED" << QString() << true;
    QTest::newRow("another workstation, clocks in step") << "WS-NEXT" << QString() << false;
    QTest::newRow("another workstation, the killed one's clock an hour ahead") << "WS-NEXT"
                                                                               << "+3600" << false;
    QTest::newRow("another workstation, the killed one's beat dated 2099")
        << "WS-NEXT"
        << "2099-01-01 00:00:00" << false;
}

// A workstation killed in the middle of a restore leaves its staged copies
// and its Temp folder; they go at the next start of that workstation, or
// at another's once it has seen the killed copy's beat stand still for the
// presence timeout, however late the beat is dated.
void tst_leftovers::killedWorkstation_leftoversGoAtNextStart()
{
    QFETCH(QString, next);
    QFETCH(QString, beat);
    QFETCH(bool, removedAtStart);

    auto killed = start({ QStringLiteral("stage"), m_folder->path(), QStringLiteral("WS-KILLED") });
    QString temp;
    QVERIFY(waitForLine(*killed, QStringLiteral("TEMP"), &temp));
    QStringList staged;
    QString line;
    while (staged.size() < 4 && waitForLine(*killed, QStringLiteral("STAGED"), &line))
        staged << line;
    QCOMPARE(staged.size(), 4);
    for (const QString &path : std::as_const(staged))
        QVERIFY2(QFileInfo(path).fileName().contains(
                     QStringLiteral(".restore-WS-KILLED-%1-").arg(killed->processId())),
            qPrintable(path));
    QVERIFY(waitForLine(*killed, QStringLiteral("HOLDING"), nullptr));
    const qint64 killedId = killed->processId();
    killed->kill();
    QVERIFY(killed->waitForFinished(5000));

    // Written well before the next start, as a restore cut short was.
    for (const QString &path : std::as_const(staged)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    if (!beat.isEmpty())
        QCOMPARE(m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = :beat "
                                               "WHERE Workstation = 'WS-KILLED'"),
                     { { QStringLiteral("beat"),
                         beat.startsWith(QLatin1Char('+')) ? common::BeatText(
                             QDateTime::currentDateTimeUtc().addSecs(beat.mid(1).toInt()))
                                                           : beat } }),
            QString());
    const auto leftovers = [&](bool removed) {
        for (const QString &path : std::as_const(staged))
            if (QFileInfo::exists(path) == removed)
                return path;
        if (QFileInfo::exists(temp) == removed)
            return temp;
        const int rows = m_folder
                             ->scalar("SELECT count(*) FROM ExamBoardMaster "
                                      "WHERE Workstation = 'WS-KILLED' AND ProcessId = :pid",
                                 { { QStringLiteral("pid"), killedId } })
                             .toInt();
        return rows == (removed ? 0 : 1) ? QString() : QStringLiteral("the presence row");
    };

    // The next start; its presence timeout is short, so that the test need
    // not wait long for it.
    auto starting = start(
        { QStringLiteral("watch"), m_folder->path(), next, QString::number(kWatchTimeout) });
    QString said;
    QVERIFY(waitForLine(*starting, QStringLiteral("OTHERS"), &said));
    QCOMPARE(said, removedAtStart ? QString() : QStringLiteral("WS-KILLED"));
    QCOMPARE(leftovers(removedAtStart), QString());

    // Past the timeout, on its own clock: the killed copy beat no more.
    QTest::qWait(kWatchTimeout * 1000 + 500);
    starting->write("\n");
    QVERIFY(waitForLine(*starting, QStringLiteral("OTHERS"), &said));
    QCOMPARE(said, QString());
    QCOMPARE(leftovers(true), QString());
    starting->closeWriteChannel();
    QVERIFY(starting->waitForFinished(20000));
    QCOMPARE(starting->exitCode(), 0);
}

void tst_leftovers::killedWhileWriting_partialCopyGoesAtNextStart_data()
{
    QTest::addColumn<bool>("backup"); // a backup, else an export
    QTest::addColumn<QString>("next"); // the workstation that starts next
    QTest::addColumn<bool>("removed");

    QTest::newRow("backup, same workstation starts again") << true << "WS-KILLED" << true;
    QTest::newRow("backup, another workstation starts") << true << "WS-NEXT" << false;
    QTest::newRow("export, same workstation starts again") << false << "WS-KILLED" << true;
    QTest::newRow("export, another workstation starts") << false << "WS-NEXT" << false;
}

// A backup killed while it writes into the folder the user chose, or an
// export killed while it writes into Exports, leaves its partial copy; the
// next start of that workstation removes it, with the journal beside it.
// Another workstation cannot tell that folder from its own: it leaves it.
void tst_leftovers::killedWhileWriting_partialCopyGoesAtNextStart()
{
    QFETCH(bool, backup);
    QFETCH(QString, next);
    QFETCH(bool, removed);

    QTemporaryDir chosen;
    QVERIFY(chosen.isValid());
    const QString destination
        = chosen.filePath(TestProgramFolder::onServer() ? QStringLiteral("School.dump")
                                                        : QStringLiteral("School.db"));
    auto killed = backup
        ? start({ QStringLiteral("backup"), m_folder->path(), QStringLiteral("WS-KILLED"),
            destination })
        : start({ QStringLiteral("export"), m_folder->path(), QStringLiteral("WS-KILLED") });
    QString partial;
    if (backup) {
        QVERIFY(waitForLine(*killed, QStringLiteral("READY"), nullptr));
        // Another workstation's long write keeps the backup waiting.
        QCOMPARE(m_folder->openOtherConnection(QString::fromLatin1(kHolderConnection)), QString());
        QSqlDatabase writer = QSqlDatabase::database(QString::fromLatin1(kHolderConnection));
        QSqlQuery hold(writer);
        if (TestProgramFolder::onServer())
            QVERIFY(hold.exec(QStringLiteral("BEGIN"))
                && hold.exec(QStringLiteral("LOCK TABLE StateMaster IN ACCESS EXCLUSIVE MODE")));
        else
            QVERIFY(hold.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        killed->write("\n");
        QElapsedTimer waited;
        waited.start();
        QStringList found;
        while (found.isEmpty() && !waited.hasExpired(4000)) {
            QTest::qWait(20);
            found = QDir(chosen.path()).entryList({ QStringLiteral("*.partial-*") }, QDir::Files);
        }
        QCOMPARE(found.size(), 1);
        partial = chosen.filePath(found.first());
        killed->kill();
        QVERIFY(killed->waitForFinished(5000));
        QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));
        // The engine's journal, as a copy killed while writing leaves it.
        if (!TestProgramFolder::onServer()) {
            QFile journal(partial + QStringLiteral("-journal"));
            QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write("journal") == 7);
        }
    } else {
        QVERIFY(waitForLine(*killed, QStringLiteral("WRITING"), &partial));
        QVERIFY2(partial.endsWith(QLatin1String(".xlsx.partial")), qPrintable(partial));
        killed->kill();
        QVERIFY(killed->waitForFinished(5000));
    }
    QVERIFY(QFileInfo::exists(partial));
    const QDir temp(m_folder->path(QStringLiteral("Temp")));
    const QStringList notes { QStringLiteral("WS-KILLED-*.writing-*") };
    QCOMPARE(temp.entryList(notes, QDir::Files).size(), 1);

    auto starting = start({ QStringLiteral("others"), m_folder->path(), next });
    QVERIFY(waitForLine(*starting, QStringLiteral("OTHERS"), nullptr));
    QVERIFY(starting->waitForFinished(20000));
    QCOMPARE(starting->exitCode(), 0);
    QCOMPARE(QFileInfo::exists(partial), !removed);
    if (backup && !TestProgramFolder::onServer())
        QCOMPARE(QFileInfo::exists(partial + "-journal"), !removed);
    QCOMPARE(temp.entryList(notes, QDir::Files).size(), removed ? 0 : 1);
    // Nothing else in the chosen folder went.
    if (backup)
        QCOMPARE(QDir(chosen.path()).entryList(QDir::Files).isEmpty(), removed);
}

// A restore on the server killed as it begins to replace the tables (it
// waits for another workstation's write, its safety copy written): the next
// start of that workstation leaves nothing of it, in the program folder or
// in the system's temporary folder, and the database is as it was.
void tst_leftovers::killedWhileRestoring_nothingIsLeftAfterTheNextStart()
{
    if (!TestProgramFolder::onServer())
        QSKIP("a restore on the server");
    const QString saved = m_folder->path(QStringLiteral("saved.dump"));
    QCOMPARE(
        m_folder->dumpChangedCopy(saved,
            { QStringLiteral("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Saved')") }),
        QString());
    const QStringList before
        = QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QTemporaryDir system;
    QVERIFY(system.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), system.path());
    const auto lists = [&] {
        QStringList found;
        for (const QString &root : { system.path(), m_folder->path() }) {
            QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext())
                if (const QString file = files.next(); file.endsWith(QLatin1String(".list")))
                    found << file;
        }
        return found;
    };

    auto killed
        = start({ QStringLiteral("restore"), m_folder->path(), QStringLiteral("WS-KILLED"), saved },
            environment);
    QVERIFY(waitForLine(*killed, QStringLiteral("READY"), nullptr));
    // Another workstation's write keeps the restore waiting as it begins to
    // replace the school's tables.
    QCOMPARE(m_folder->openOtherConnection(QString::fromLatin1(kHolderConnection)), QString());
    QSqlQuery hold(QSqlDatabase::database(QString::fromLatin1(kHolderConnection)));
    QVERIFY(hold.exec(QStringLiteral("BEGIN"))
        && hold.exec(QStringLiteral("LOCK TABLE StateMaster IN ROW EXCLUSIVE MODE")));
    killed->write("\n");
    QTRY_VERIFY_WITH_TIMEOUT(
        m_folder->scalar("SELECT count(*) FROM pg_locks WHERE NOT granted AND "
                         "database = (SELECT oid FROM pg_database WHERE "
                         "datname = current_database())")
                .toInt()
            > 0,
        30000);
    QCOMPARE(lists().size(), 1);
    killed->kill();
    QVERIFY(killed->waitForFinished(5000));
    QVERIFY(hold.exec(QStringLiteral("ROLLBACK")));

    auto starting = start(
        { QStringLiteral("others"), m_folder->path(), QStringLiteral("WS-KILLED") }, environment);
    QVERIFY(waitForLine(*starting, QStringLiteral("OTHERS"), nullptr));
    QVERIFY(starting->waitForFinished(20000));
    QCOMPARE(starting->exitCode(), 0);
    QCOMPARE(lists(), QStringList());
    QCOMPARE(
        QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        before);
    QCOMPARE(QDir(m_folder->path(QStringLiteral("Temp")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
}

QTEST_MAIN(tst_leftovers)
#include "tst_leftovers.moc"
