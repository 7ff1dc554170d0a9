#include "common/ChildForms.h"
#include "common/Database.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStandardPaths>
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
    void killedWorkstation_leftoversGoAtNextStart_data();
    void killedWorkstation_leftoversGoAtNextStart();

private:
    mdiScorelens *startMain();
    QString makeFile(const QString &name, bool aged, bool database = false) const;
    std::unique_ptr<QProcess> start(const QStringList &arguments);
    static bool waitForLine(QProcess &process, const QString &start, QString *line);
    qint64 runningProcess();

    std::unique_ptr<TestProgramFolder> m_folder;
    std::unique_ptr<QProcess> m_sleeper;
    mdiScorelens *m_main = nullptr;
    int m_ended = 0;
};

namespace {

// Beyond any process id the system hands out: a process that has ended.
constexpr qint64 kEndedProcess = 999999999;
const char kHolderConnection[] = "leftoverHolder";

QString uuid()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}

} // namespace

void tst_leftovers::initTestCase()
{
    RegisterAllForms();
}

void tst_leftovers::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    m_ended = 0;
    SetEndProgramHandler([this](int) { ++m_ended; });
}

void tst_leftovers::cleanup()
{
    const int unscripted = m_folder->messages.unscriptedQuestions();
    const int unused = m_folder->messages.unusedAnswers();
    UnloadAllForms();
    delete m_main;
    m_main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    common::closeDatabase(QString::fromLatin1(kHolderConnection));
    if (m_sleeper) {
        m_sleeper->kill();
        m_sleeper->waitForFinished(5000);
        m_sleeper.reset();
    }
    SetEndProgramHandler({});
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

mdiScorelens *tst_leftovers::startMain()
{
    m_main = mdiScorelens::load();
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
    // this workstation that still runs. GONE-PC 5 has a stale presence row,
    // OTHER-PC 4242 a live one when `othersLive`.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("othersLive");
    QTest::addColumn<bool>("aged");
    QTest::addColumn<bool>("held"); // a connection of another copy has it open
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("companion"); // beside the file, written long ago

    const QString ended = QString::number(kEndedProcess);
    const QString staged = QStringLiteral("Scorelens.db.restore-");
    QTest::newRow("own ended copy's staged file")
        << staged + "{own}-" + ended + "-{uuid}" << true << false << false << false << QString();
    QTest::newRow("own ended copy's -wal") << staged + "{own}-" + ended + "-{uuid}-wal" << true
                                           << false << false << false << QString();
    QTest::newRow("own ended copy's -shm") << staged + "{own}-" + ended + "-{uuid}-shm" << true
                                           << false << false << false << QString();
    QTest::newRow("own ended copy's server dump")
        << "Scorelens.restore-{own}-" + ended + "-{uuid}.dump" << true << false << false << false
        << QString();
    QTest::newRow("own ended copy's staged file cut short")
        << staged + "{own}-" + ended + "-{uuid}.partial-{uuid}" << true << false << false << false
        << "-journal";
    QTest::newRow("gone workstation's dump cut short")
        << "Scorelens.restore-GONE-PC-5-{uuid}.dump.partial-{uuid}" << true << true << false
        << false << QString();
    QTest::newRow("safety copy cut short, alone") << "Scorelens.before-restore.db.partial-{uuid}"
                                                  << false << true << false << false << "-journal";
    QTest::newRow("safety copy cut short, others at work")
        << "Scorelens.before-restore.db.partial-{uuid}" << true << true << false << true
        << QString();
    QTest::newRow("safety copy itself, alone")
        << "Scorelens.before-restore.db" << false << true << false << true << QString();
    QTest::newRow("own running copy's staged file")
        << staged + "{own}-{running}-{uuid}" << false << true << false << true << QString();
    QTest::newRow("gone workstation's staged file")
        << staged + "GONE-PC-5-{uuid}" << true << true << false << false << "-wal";
    QTest::newRow("gone workstation's staged file, written just now")
        << staged + "GONE-PC-5-{uuid}" << true << false << false << true << "-wal";
    QTest::newRow("gone workstation's staged file, held open")
        << staged + "GONE-PC-5-{uuid}" << true << true << true << true << "-wal";
    QTest::newRow("gone workstation's server dump")
        << "Scorelens.restore-GONE-PC-5-{uuid}.dump" << true << true << false << false << QString();
    QTest::newRow("live workstation's staged file")
        << staged + "OTHER-PC-4242-{uuid}" << true << true << false << true << QString();
    QTest::newRow("unnamed staged file, alone")
        << staged + "{uuid}" << false << true << false << false << QString();
    QTest::newRow("unnamed staged file, others at work")
        << staged + "{uuid}" << true << true << false << true << QString();
    QTest::newRow("compacted file, alone")
        << "MarkTemp.db" << false << true << false << false << QString();
    QTest::newRow("compacted file's journal, alone")
        << "MarkTemp.db-journal" << false << true << false << false << QString();
    QTest::newRow("compacted file, others at work")
        << "MarkTemp.db" << true << true << false << true << QString();
    QTest::newRow("compacted file, written just now")
        << "MarkTemp.db" << false << false << false << true << QString();
    QTest::newRow("compacted file, held open")
        << "MarkTemp.db" << false << true << true << true << QString();
    QTest::newRow("gone workstation's Temp folder")
        << "Temp/GONE-PC-5" << true << false << false << false << QString();
    QTest::newRow("live workstation's Temp folder")
        << "Temp/OTHER-PC-4242" << true << false << false << true << QString();
    QTest::newRow("Temp folder of a copy without presence (at its login)")
        << "Temp/LOGIN-PC-77" << false << false << false << true << QString();
}

// The start of this copy removes what copies known to be dead left, and
// nothing a copy may still use.
void tst_leftovers::startUp_removesWhatGoneCopiesLeft()
{
    QFETCH(QString, file);
    QFETCH(bool, othersLive);
    QFETCH(bool, aged);
    QFETCH(bool, held);
    QFETCH(bool, kept);
    QFETCH(QString, companion);

    if (file.contains(QLatin1String("{running}"))) {
        const qint64 running = runningProcess();
        if (running <= 0)
            QSKIP("no process to keep running");
        file.replace(QLatin1String("{running}"), QString::number(running));
    }
    const QString own = common::WorkstationFolderName().section(QLatin1Char('-'), 0, -2);
    file.replace(QLatin1String("{own}"), own).replace(QLatin1String("{uuid}"), uuid());

    QCOMPARE(m_folder->addOtherWorkstation(QStringLiteral("GONE-PC"), QString(), 5), QString());
    QCOMPARE(m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = "
                                           "'2000-01-01 00:00:00' WHERE Workstation = 'GONE-PC'")),
        QString());
    if (othersLive)
        QCOMPARE(
            m_folder->addOtherWorkstation(QStringLiteral("OTHER-PC"), QString(), 4242), QString());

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
    if (held) {
        // Another copy reading it: a read transaction of a connection of its own.
        QSqlDatabase holder = QSqlDatabase::addDatabase(
            QStringLiteral("QSQLITE"), QString::fromLatin1(kHolderConnection));
        holder.setDatabaseName(path);
        QVERIFY(holder.open());
        QSqlQuery read(holder);
        QVERIFY(read.exec(QStringLiteral("BEGIN")));
        QVERIFY(read.exec(QStringLiteral("SELECT count(*) FROM t")));
        QVERIFY(read.next());
    }

    QVERIFY(startMain());
    QCOMPARE(QFileInfo::exists(path), kept);
    if (!companion.isEmpty())
        QCOMPARE(QFileInfo::exists(path + companion), kept);
    QVERIFY(m_folder->messages.shown().isEmpty());
    QCOMPARE(m_ended, 0);
    // The gone copy's presence went with its files.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = 'GONE-PC'")
                 .toInt(),
        0);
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
                                .arg(common::WorkstationName());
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
            m_folder->messages.answerNext(MsgAnswer::No);
        ui.click(QStringLiteral("cmdBackup"));
    } else {
        asked = QStringLiteral(
            "Before Compacting, All The Clients(If Applicable) Should Be Logged Out From "
            "'Velmora-Scorelens'\nDo You Want To Compact The Database ?");
        if (!refused)
            m_folder->messages.answerNext(MsgAnswer::Cancel);
        m_main->mnufrmCompactDatabase_Click();
    }
    QCOMPARE(m_folder->messages.texts(), QStringList { refused ? refusal : asked });
}

std::unique_ptr<QProcess> tst_leftovers::start(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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
    QTest::addColumn<bool>("beatStale"); // the killed copy's beat is older than the timeout
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("others"); // whom the next start's compaction would wait for

    QTest::newRow("same workstation starts again at once") << "WS-KILLED" << false << true << "";
    QTest::newRow("another workstation, killed copy silent too long")
        << "WS-NEXT" << true << true << "";
    QTest::newRow("another workstation, killed copy beat just now")
        << "WS-NEXT" << false << false << "WS-KILLED";
}

// A workstation killed in the middle of a restore leaves its staged copies
// and its Temp folder; they go at the next start of that workstation, or
// at another's once the killed copy's presence is stale.
void tst_leftovers::killedWorkstation_leftoversGoAtNextStart()
{
    QFETCH(QString, next);
    QFETCH(bool, beatStale);
    QFETCH(bool, removed);
    QFETCH(QString, others);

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
    killed->kill();
    QVERIFY(killed->waitForFinished(5000));

    // Written well before the next start, as a restore cut short was.
    for (const QString &path : std::as_const(staged)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(
            QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    if (beatStale)
        QCOMPARE(
            m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = "
                                          "'2000-01-01 00:00:00' WHERE Workstation = 'WS-KILLED'")),
            QString());

    auto starting = start({ QStringLiteral("others"), m_folder->path(), next });
    QString said;
    QVERIFY(waitForLine(*starting, QStringLiteral("OTHERS"), &said));
    QVERIFY(starting->waitForFinished(20000));
    QCOMPARE(starting->exitCode(), 0);
    QCOMPARE(said, others);
    for (const QString &path : std::as_const(staged))
        QVERIFY2(QFileInfo::exists(path) != removed, qPrintable(path));
    QCOMPARE(QFileInfo::exists(temp), !removed);
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM ExamBoardMaster WHERE Workstation = 'WS-KILLED'")
            .toInt(),
        removed ? 0 : 1);
}

QTEST_MAIN(tst_leftovers)
#include "tst_leftovers.moc"
