#include "common/ChildForms.h"
#include "common/Database.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "setup/ScreenRegistration.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cstdio>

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
    void replacedDatabase_toldOnce_runEnds();

private:
    mdiScorelens *startMain();
    QWidget *open(const QString &formName);
    ScriptedMessages &messages() { return m_folder->messages; }

    std::unique_ptr<TestProgramFolder> m_folder;
    mdiScorelens *m_main = nullptr;
    ScreenDriver m_ui;
    int m_ended = 0;
};

namespace {

const char kOtherConnection[] = "otherWorkstation";
const char kBusy[] = "The database is busy on another workstation. Try again.";

} // namespace

void tst_workstations::initTestCase()
{
    RegisterAllForms();
}

void tst_workstations::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    // A school and a current year: the main window forces no setup screen.
    QCOMPARE(m_folder->addSchoolAndYear(), QString());
    m_ended = 0;
    SetEndProgramHandler([this](int) { ++m_ended; });
}

void tst_workstations::cleanup()
{
    const int unscripted = m_folder->messages.unscriptedQuestions();
    const int unused = m_folder->messages.unusedAnswers();
    UnloadAllForms();
    delete m_main;
    m_main = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    common::closeDatabase(QString::fromLatin1(kOtherConnection));
    common::SetPresenceTimeoutSeconds(0);
    SetEndProgramHandler({});
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

mdiScorelens *tst_workstations::startMain()
{
    m_main = mdiScorelens::load();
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
    QVERIFY(common::setBusyTimeout(gobjConnection(), 300));

    m_ui.click(QStringLiteral("cmdSave"));
    QCOMPARE(messages().texts(), QStringList { QString::fromLatin1(kBusy) });
    QCOMPARE(messages().shown().first().icon, MsgIcon::Critical);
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
    QSqlQuery fill(gobjConnection());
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
    const DbResult committed = write.commit();
    QVERIFY2(committed, qPrintable(committed.error()));
}

void tst_workstations::registration_goneHolderIsTakenOver_data()
{
    QTest::addColumn<int>("beatAge"); // seconds since the holder's beat; -1: no presence row
    QTest::addColumn<int>("timeout"); // presence timeout in seconds
    QTest::addColumn<bool>("takenOver");

    QTest::newRow("holder beats") << 0 << 30 << false;
    QTest::newRow("holder silent too long") << 31 << 30 << true;
    QTest::newRow("short timeout, beat within") << 0 << 3 << false;
    QTest::newRow("short timeout, beat older") << 4 << 3 << true;
    QTest::newRow("holder without presence") << -1 << 30 << true;
}

void tst_workstations::registration_goneHolderIsTakenOver()
{
    QFETCH(int, beatAge);
    QFETCH(int, timeout);
    QFETCH(bool, takenOver);
    common::SetPresenceTimeoutSeconds(timeout);
    QCOMPARE(m_folder->addOtherWorkstation(
                 QStringLiteral("OTHER-PC"), QStringLiteral("AcademicYearSetup")),
        QString());
    if (beatAge < 0)
        QCOMPARE(m_folder->exec(QStringLiteral("DELETE FROM ExamBoardMaster")), QString());
    else
        QCOMPARE(m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = :beat"),
                     { { QStringLiteral("beat"),
                         common::BeatText(QDateTime::currentDateTimeUtc().addSecs(-beatAge)) } }),
            QString());

    QCOMPARE(setup::RegisterScreen(QStringLiteral("AcademicYearSetup")),
        takenOver ? setup::Registration::Registered : setup::Registration::TakenByOther);
    QCOMPARE(
        m_folder->scalar(
                    "SELECT " + TestProgramFolder::joined("Workstation") + " FROM ScreenStatus")
            .toString(),
        takenOver ? common::WorkstationName() : QStringLiteral("OTHER-PC"));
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
    QVERIFY(startMain());
    // A copy that is gone never counts; those that beat are named.
    QCOMPARE(m_folder->addOtherWorkstation(QStringLiteral("GONE-PC"), QString(), 5), QString());
    QCOMPARE(
        m_folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET LastBeat = '2000-01-01 00:00:00' "
                                      "WHERE Workstation = 'GONE-PC'")),
        QString());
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
            messages().answerNext(MsgAnswer::No);
        m_ui.click(QStringLiteral("cmdBackup"));
    } else {
        if (live.isEmpty())
            messages().answerNext(MsgAnswer::Cancel);
        m_main->mnufrmCompactDatabase_Click();
    }
    QCOMPARE(messages().texts(), QStringList { told });
    // Nothing was touched.
    QVERIFY(gobjConnection().isOpen());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ExamBoardMaster").toInt(), presence);
    if (TestProgramFolder::onServer())
        return;
    QFile after(m_folder->path(QStringLiteral("Scorelens.db")));
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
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
    QCOMPARE(messages().shown().first().icon, MsgIcon::Critical);
    QCOMPARE(m_ended, 1);
    QVERIFY(!m_main->heartbeat()->isActive());
    QVERIFY(!gobjConnection().isOpen());

    // Said once: another tick or a save says nothing more of it.
    m_main->tmrTimer_Timer();
    QCOMPARE(messages().texts(), QStringList { replaced });
    QCOMPARE(m_ended, 1);
    common::Transaction save(gobjConnection());
    QVERIFY(!save.isActive());
    QCOMPARE(save.beginError(), replaced);
}

QTEST_MAIN(tst_workstations)
#include "tst_workstations.moc"
