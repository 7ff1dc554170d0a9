#include "ShellFixture.h"

#include "common/Passwords.h"
#include "common/ProgramFolder.h"
#include "common/ServerSettings.h"
#include "common/Workstations.h"
#include "shell/frmSplash.h"
#include "students/StudentForms.h"
#include "support/EarlierBuild.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

// The application shell driven through its real screens: start-up, single
// instance, login and menu rights, main window, child screens, lock.
class tst_shell : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void splash_leave_endsProgramBeforeAnyDatabase();
    void splash_enter_opensDatabasesAndShowsLogin();
    void splash_enter_missingDatabase_staysWithEngineMessage();
    void splash_enter_unusableServer_namesItAndEnds();
    void splash_enter_earlierBuildsFile_startsAsOnANewOne();
    void splash_otherCommands_areIgnored();
    void splash_noTempFolder_endsOnTheOneMessage_data();
    void splash_noTempFolder_endsOnTheOneMessage();
    void singleInstance_secondCopy_isTurnedAway();

    void login_emptyFields_askInOrder();
    void login_newInstallation_opensUtilityMenusOnly();
    void login_wrongPassword_clearsFields();
    void login_otherLetterCase_andBlanks_areAccepted();
    void login_enterKeys_moveAndLogIn();
    void login_blockedUser_endsProgram();
    void login_rights_enableExactlyTheirItems();
    void login_badInput_isRefusedOrChecked();
    void login_escAndCancel_endProgram();
    void login_workingDate_isLatestCalendarDay();
    void login_nextYearSetUp_workingDateStaysInCurrentYear_data();
    void login_nextYearSetUp_workingDateStaysInCurrentYear();

    void main_menusHaveTheirNamesAndCaptions();
    void main_statusBar_panels();
    void main_presenceRow_writtenAndRefreshedByTimer();
    void main_frameClose_isRefused();
    void main_close_no_keepsRunning();
    void main_close_yes_removesRowConnectionAndTemp();
    void main_load_homePictureNotWritten_endsProgram();

    void child_menuItemOpensOneInstance_andBackgroundFollows();
    void child_activation_runsFormActivate();
    void child_exit_asksWhenOptionOn_andFrameCloseRefused();
    void child_escPressesExit();
    void child_groupMenus_hiddenAndShown();
    void child_pictureNotWritten_screenDoesNotOpen();
    void child_clearControls_combosByTheirOwnVisibility();

    void lock_roundedAndRefusesWrongPassword();
    void lock_acceptsLoginInOtherCase();
    void lock_emptyFields_andCancel();
    void lock_newInstallation_anyTextUnlocks();
    void lock_esc_asksThenEnds();

    void screens_grab();

private:
    std::unique_ptr<ShellEnvironment> m_env;
    QSet<QString> enabledItems(shell::mdiScorelens *main) const;
};

void tst_shell::initTestCase()
{
    for (const char *name : { "frmMasStateMaster", "frmMasCityMaster", "frmUtilUserMaster",
             "frmUtilUserPrivileges", "frmRankCardPrinting", "frmHelp" }) {
        const QString form = QString::fromLatin1(name);
        screenkit::RegisterForm(form, [form] { return new DummyForm(form); });
    }
}

void tst_shell::cleanup()
{
    if (!m_env)
        return;
    const int unscripted = m_env->messages().unscriptedQuestions();
    const int unused = m_env->messages().unusedAnswers();
    m_env.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

QSet<QString> tst_shell::enabledItems(shell::mdiScorelens *main) const
{
    QSet<QString> names;
    for (const QString &name : main->menuItemNames())
        if (main->menuItem(name)->isEnabled())
            names.insert(name);
    return names;
}

// ---- Start-up ------------------------------------------------------------------

void tst_shell::splash_leave_endsProgramBeforeAnyDatabase()
{
    m_env = std::make_unique<ShellEnvironment>(false);
    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    QVERIFY(QFileInfo::exists(common::gstrTempFolder + QStringLiteral("/1006.swf")));
    QCOMPARE(splash.swfSplash->movie(), common::gstrTempFolder + QStringLiteral("/1006.swf"));
    QCOMPARE(splash.swfSplash->size(), QSize(800, 600));

    ScreenDriver(&splash).click(QStringLiteral("leave"));
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!common::gobjConnection().isOpen());
    QVERIFY(!shell::frmStartLogin::current());
    // The temporary folder made at start stays behind.
    QVERIFY(QFileInfo::exists(common::gstrTempFolder));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_shell::splash_enter_opensDatabasesAndShowsLogin()
{
    m_env = std::make_unique<ShellEnvironment>(false);
    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    ScreenDriver(&splash).click(QStringLiteral("enter"));
    QCOMPARE(m_env->ended, 0);
    QVERIFY(common::gobjConnection().isOpen());
    QVERIFY(common::gobjTempConnection().isOpen());
    QVERIFY(shell::frmStartLogin::current());
    QVERIFY(shell::frmStartLogin::current()->isVisible());
    QVERIFY(!splash.isVisible());
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_shell::splash_enter_missingDatabase_staysWithEngineMessage()
{
    m_env = std::make_unique<ShellEnvironment>(false);
    QVERIFY(QFile::remove(m_env->folder->path(QStringLiteral("TempScorelens.db"))));
    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    ScreenDriver(&splash).click(QStringLiteral("enter"));
    QCOMPARE(m_env->messages().shown().size(), 1);
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    QVERIFY(!m_env->messages().lastText().isEmpty());
    QVERIFY(!common::gobjTempConnection().isOpen());
    QVERIFY(!shell::frmStartLogin::current());
    QVERIFY(splash.isVisible());
    QCOMPARE(m_env->ended, 0);
}

// A server that cannot be used is named once and the run ends: pressing
// Enter again would not help until the office sets it up.
void tst_shell::splash_enter_unusableServer_namesItAndEnds()
{
    if (!TestProgramFolder::onServer())
        QSKIP("needs the test server");
    m_env = std::make_unique<ShellEnvironment>(false);
    common::ServerSettings server;
    QString error;
    QVERIFY(common::readServerSettings(m_env->folder->path(), &server, &error));
    server.database = QStringLiteral("sl_no_such_database");
    QVERIFY(common::writeServerSettings(m_env->folder->path(), server));
    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    ScreenDriver(&splash).click(QStringLiteral("enter"));
    QCOMPARE(m_env->messages().shown().size(), 1);
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    QVERIFY2(m_env->messages().lastText().contains(server.describe()),
        qPrintable(m_env->messages().lastText()));
    QVERIFY(!shell::frmStartLogin::current());
    QCOMPARE(m_env->ended, 1);
}

// The main file an earlier build made: the program starts on it, and the
// copy logs in and is present as it would be on a new file.
void tst_shell::splash_enter_earlierBuildsFile_startsAsOnANewOne()
{
    if (TestProgramFolder::onServer())
        QSKIP("a server database is made by this build");
    m_env = std::make_unique<ShellEnvironment>(false);
    QCOMPARE(makeEarlierBuildFile(m_env->folder->path(QStringLiteral("Scorelens.db"))), QString());
    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    ScreenDriver(&splash).click(QStringLiteral("enter"));
    QVERIFY(m_env->messages().shown().isEmpty());
    shell::frmStartLogin *login = shell::frmStartLogin::current();
    QVERIFY(login);
    ScreenDriver driver(login);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("x"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("y"));
    driver.click(QStringLiteral("ImgOK"));
    QVERIFY(shell::mdiScorelens::loaded());
    QCOMPARE(m_env->ended, 0);
    QCOMPARE(m_env->folder
                 ->scalar(QStringLiteral("SELECT Workstation || '/' || ProcessId || '/' || "
                                         "LoginId FROM ExamBoardMaster"))
                 .toString(),
        QStringLiteral("%1/%2/x")
            .arg(common::WorkstationName())
            .arg(QCoreApplication::applicationPid()));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_shell::splash_noTempFolder_endsOnTheOneMessage_data()
{
    QTest::addColumn<bool>("readOnly"); // else a file stands where the folder goes
    QTest::newRow("read-only program folder") << true;
    QTest::newRow("a file named Temp") << false;
}

// A program folder where the run's own folder cannot be made: the user is
// told so once and the run ends, rather than going on to a main window that
// cannot write its picture there and says so a second time, with nothing
// but the system's words.
void tst_shell::splash_noTempFolder_endsOnTheOneMessage()
{
    QFETCH(bool, readOnly);
    m_env = std::make_unique<ShellEnvironment>(false);
    const QString folder = m_env->folder->path();
    QVERIFY(QDir(m_env->folder->path(QStringLiteral("Temp"))).removeRecursively());
    const auto writable = qScopeGuard([&folder] {
        QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    if (readOnly) {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile probe(m_env->folder->path(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly))
            QSKIP("This user writes in every folder.");
    } else {
        QFile file(m_env->folder->path(QStringLiteral("Temp")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    if (m_env->ended == 0) {
        // Had the run gone on: the enter button and the login.
        ScreenDriver(&splash).click(QStringLiteral("enter"));
        if (shell::frmStartLogin *login = shell::frmStartLogin::current()) {
            ScreenDriver driver(login);
            driver.type(QStringLiteral("txtLoginID"), QStringLiteral("x"));
            driver.type(QStringLiteral("txtPassword"), QStringLiteral("y"));
            driver.click(QStringLiteral("ImgOK"));
        }
    }
    QCOMPARE(m_env->messages().texts(),
        QStringList { QStringLiteral("Cannot create the folder %1").arg(common::gstrTempFolder) });
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!shell::mdiScorelens::loaded());
}

void tst_shell::splash_otherCommands_areIgnored()
{
    m_env = std::make_unique<ShellEnvironment>(false);
    shell::frmSplash splash;
    splash.show();
    splash.swfSplash_FSCommand(QStringLiteral("quit"), QStringLiteral("maybe"));
    splash.swfSplash_FSCommand(QStringLiteral("play"), QStringLiteral("enter"));
    splash.swfSplash_FSCommand(QStringLiteral("play"), QStringLiteral("true"));
    QCOMPARE(m_env->ended, 0);
    QVERIFY(!common::gobjConnection().isOpen());
    QVERIFY(splash.isVisible());
    splash.swfSplash_FSCommand(QStringLiteral("quit"), QStringLiteral("true"));
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!splash.close());
    QCOMPARE(m_env->ended, 2);
}

void tst_shell::singleInstance_secondCopy_isTurnedAway()
{
    m_env = std::make_unique<ShellEnvironment>(false);
    // Another copy of the program holds the lock, and has its Temp folder.
    QLockFile other(platform::singleInstanceLockPath());
    QVERIFY(other.tryLock(0));
    QFile marker(common::gstrTempFolder + QStringLiteral("/other.txt"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();

    shell::frmSplash splash;
    QVERIFY(!splash.Form_Load());
    QCOMPARE(m_env->ended, 1);
    QCOMPARE(
        m_env->messages().texts(), QStringList { QStringLiteral("Scorelens Is Already Opened") });
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Information);
    QCOMPARE(m_env->messages().shown().first().title, QStringLiteral("Velmora-Scorelens"));
    QVERIFY(QFileInfo::exists(common::gstrTempFolder + QStringLiteral("/other.txt")));
    QVERIFY(!common::gobjConnection().isOpen());

    // Once the other copy is gone, a start goes through.
    other.unlock();
    QVERIFY(splash.Form_Load());
    QVERIFY(platform::acquireSingleInstance());
}

// ---- Login -------------------------------------------------------------------

void tst_shell::login_emptyFields_askInOrder()
{
    m_env = std::make_unique<ShellEnvironment>();
    auto *screen = new shell::frmStartLogin;
    screen->show();
    ScreenDriver driver(screen);
    driver.click(QStringLiteral("ImgOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Login ID"));
    QCOMPARE(QApplication::focusWidget(), screen->txtLoginID);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("   "));
    driver.click(QStringLiteral("ImgOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Login ID"));
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("asha"));
    driver.click(QStringLiteral("ImgOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Password"));
    QCOMPARE(QApplication::focusWidget(), screen->txtPassword);
    QVERIFY(!shell::mdiScorelens::loaded());
    QCOMPARE(m_env->messages().shown().size(), 3);
}

void tst_shell::login_newInstallation_opensUtilityMenusOnly()
{
    m_env = std::make_unique<ShellEnvironment>();
    // A screen left registered by a copy that is gone, one held by a copy
    // still running elsewhere.
    QCOMPARE(m_env->folder->exec(
                 QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, "
                                "ProcessId) VALUES ('AcademicYearSetup', 'GONE-PC', 7)")),
        QString());
    QCOMPARE(m_env->folder->addOtherWorkstation(
                 QStringLiteral("OTHER-PC"), QStringLiteral("ApplicationDateSetup")),
        QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("anyone"), QStringLiteral("x1"));
    QVERIFY(main);
    QVERIFY(main->isVisible());
    QVERIFY(!shell::frmStartLogin::current());
    QCOMPARE(common::gintUserCode, 0);
    QCOMPARE(common::gstrUserName, QString());
    QCOMPARE(common::gstrLoginId, QStringLiteral("anyone"));
    QCOMPARE(common::gbytLoginPasswordHash, common::SessionPasswordHash(QStringLiteral("X1")));
    QCOMPARE(main->statusPanelText(2), QStringLiteral("User Name :   "));

    // Utilities with User Master and User Privileges, besides what starts
    // enabled and is built.
    const QSet<QString> expected { QStringLiteral("mnuToolsMenu"),
        QStringLiteral("mnufrmUtilUserMaster"), QStringLiteral("mnufrmUtilUserPrivileges"),
        QStringLiteral("mnufrmRankCardPrinting"), QStringLiteral("mnuHelp"),
        QStringLiteral("mnuScorelensHelp"), QStringLiteral("mnuLock"), QStringLiteral("mnuClose") };
    QCOMPARE(enabledItems(main), expected);

    // The start-up cleared the gone copy's registration, kept the running
    // one's, and wrote this copy's presence row beside the other's.
    QCOMPARE(m_env->folder
                 ->scalar("SELECT " + TestProgramFolder::joined("Screen") + " FROM ScreenStatus")
                 .toString(),
        QStringLiteral("ApplicationDateSetup"));
    QCOMPARE(m_env->folder
                 ->scalar("SELECT "
                     + TestProgramFolder::joined("Workstation || '/' || LoginId", "BoardCode")
                     + " FROM (SELECT * FROM ExamBoardMaster ORDER BY BoardCode) AS p")
                 .toString(),
        QStringLiteral("OTHER-PC/other,%1/anyone").arg(common::WorkstationName()));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_shell::login_wrongPassword_clearsFields()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addLogin(1, QStringLiteral("Asha"), QStringLiteral("asha"), {}, false,
                 QStringLiteral("Secret9")),
        QString());
    common::ResetRuntimeState();
    common::gstrTempFolder = m_env->folder->path(QStringLiteral("Temp"));
    QVERIFY(!m_env->login(QStringLiteral("asha"), QStringLiteral("Secret8")));
    QCOMPARE(m_env->messages().texts(),
        QStringList { QStringLiteral("Enter Correct Login ID And Password") });
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Information);
    shell::frmStartLogin *screen = shell::frmStartLogin::current();
    QVERIFY(screen);
    QCOMPARE(screen->txtLoginID->text(), QString());
    QCOMPARE(screen->txtPassword->text(), QString());
    QCOMPARE(QApplication::focusWidget(), screen->txtLoginID);
    QCOMPARE(common::gintUserCode, 0);

    // An unknown login ID gives the same answer.
    ScreenDriver driver(screen);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("nobody"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("Secret9"));
    driver.click(QStringLiteral("ImgOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID And Password"));
    QVERIFY(!shell::mdiScorelens::loaded());
}

void tst_shell::login_otherLetterCase_andBlanks_areAccepted()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addLogin(7, QStringLiteral("Asha Rao"), QStringLiteral("asha"), {},
                 false, QStringLiteral("Secret9")),
        QString());
    common::ResetRuntimeState();
    common::gstrTempFolder = m_env->folder->path(QStringLiteral("Temp"));
    shell::mdiScorelens *main = m_env->login(QStringLiteral("  ASHA "), QStringLiteral("sEcReT9 "));
    QVERIFY(main);
    QCOMPARE(common::gintUserCode, 7);
    QCOMPARE(common::gintPrivilegeUserCode, 7);
    QCOMPARE(common::gstrUserName, QStringLiteral("Asha Rao"));
    QCOMPARE(common::gstrLoginId, QStringLiteral("ASHA"));
    QCOMPARE(common::gbytLoginPasswordHash, common::SessionPasswordHash(QStringLiteral("secret9")));
    QCOMPARE(main->statusPanelText(2), QStringLiteral("User Name : Asha Rao  "));
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_shell::login_enterKeys_moveAndLogIn()
{
    m_env = std::make_unique<ShellEnvironment>();
    auto *screen = new shell::frmStartLogin;
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    ScreenDriver driver(screen);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("first"));
    QTest::keyClick(screen->txtLoginID, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), screen->txtPassword);
    QTest::keyClicks(screen->txtPassword, QStringLiteral("pw"));
    QTest::keyClick(screen->txtPassword, Qt::Key_Return);
    QVERIFY(shell::mdiScorelens::loaded());
}

void tst_shell::login_blockedUser_endsProgram()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addLogin(3, QStringLiteral("Ravi"), QStringLiteral("ravi"),
                 { { QStringLiteral("frmMasStateMaster"), QStringLiteral("D") } }, true,
                 QStringLiteral("pass1")),
        QString());
    common::ResetRuntimeState();
    common::gstrTempFolder = m_env->folder->path(QStringLiteral("Temp"));
    QVERIFY(!m_env->login(QStringLiteral("ravi"), QStringLiteral("pass1")));
    QCOMPARE(m_env->messages().texts(),
        QStringList { QStringLiteral("Your ID Has Been Blocked. Contact Administrator") });
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!common::gobjConnection().isOpen());
    QCOMPARE(common::gintUserCode, 0);

    // A wrong password of a blocked login is only a wrong password.
    m_env.reset();
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addLogin(3, QStringLiteral("Ravi"), QStringLiteral("ravi"), {}, true,
                 QStringLiteral("pass1")),
        QString());
    QVERIFY(!m_env->login(QStringLiteral("ravi"), QStringLiteral("pass2")));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID And Password"));
    QCOMPARE(m_env->ended, 0);
}

void tst_shell::login_rights_enableExactlyTheirItems()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(
        m_env->folder->addLogin(2, QStringLiteral("Meena"), QStringLiteral("meena"),
            { { QStringLiteral("Masters"), QStringLiteral("D") },
                { QStringLiteral("frmMasStateMaster"), QStringLiteral("DNE") },
                { QStringLiteral("frmmascitymaster"), QStringLiteral("D") }, // other letter case
                { QStringLiteral("frmMasSchoolSetup"), QStringLiteral("D") }, // screen not built
                { QStringLiteral("frmUtilUserMaster"), QStringLiteral("N") }, // not the open right
                { QStringLiteral("Reports"), QStringLiteral("D") },
                { QStringLiteral("NoSuchScreen"), QStringLiteral("D") } },
            false, QStringLiteral("meena1")),
        QString());
    // Another user's rights grant nothing here.
    QCOMPARE(m_env->folder->addLogin(5, QStringLiteral("Other"), QStringLiteral("other"),
                 { { QStringLiteral("frmUtilUserPrivileges"), QStringLiteral("D") } }, false,
                 QStringLiteral("other1")),
        QString());
    common::ResetRuntimeState();
    common::gstrTempFolder = m_env->folder->path(QStringLiteral("Temp"));
    shell::mdiScorelens *main = m_env->login(QStringLiteral("meena"), QStringLiteral("meena1"));
    QVERIFY(main);
    const QSet<QString> expected { QStringLiteral("mnuMasters"),
        QStringLiteral("mnufrmMasStateMaster"), QStringLiteral("mnuReports"),
        QStringLiteral("mnufrmRankCardPrinting"), QStringLiteral("mnuHelp"),
        QStringLiteral("mnuScorelensHelp"), QStringLiteral("mnuLock"), QStringLiteral("mnuClose") };
    QCOMPARE(enabledItems(main), expected);
    QVERIFY(main->findChild<QMenu *>(QStringLiteral("mnuMasters"))->isEnabled());
    QVERIFY(!main->findChild<QMenu *>(QStringLiteral("mnuTransactions"))->isEnabled());
    // A right never enables an item whose screen is not built.
    main->grantMenuItem(QStringLiteral("mnufrmMasSchoolSetup"));
    QVERIFY(!main->menuItem(QStringLiteral("mnufrmMasSchoolSetup"))->isEnabled());
}

void tst_shell::login_badInput_isRefusedOrChecked()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addLogin(1, QStringLiteral("Asha"), QStringLiteral("asha"), {}, false,
                 QStringLiteral("Secret9")),
        QString());
    auto *screen = new shell::frmStartLogin;
    screen->show();
    ScreenDriver driver(screen);

    // Pasted quotes and percent signs are refused by the key filter.
    driver.paste(QStringLiteral("txtLoginID"), QStringLiteral("asha' OR '1'='1"));
    QCOMPARE(screen->txtLoginID->text(), QString());
    driver.paste(QStringLiteral("txtPassword"), QStringLiteral("%"));
    QCOMPARE(screen->txtPassword->text(), QString());
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("a\"b%c'"));
    QCOMPARE(screen->txtPassword->text(), QStringLiteral("abc"));
    // A paste longer than 15 characters is refused whole, never cut to a
    // login ID that was not pasted; 15 are taken.
    driver.paste(QStringLiteral("txtLoginID"), QString(16, QLatin1Char('a')));
    QCOMPARE(screen->txtLoginID->text(), QString());
    driver.paste(QStringLiteral("txtPassword"), QString(400, QLatin1Char('a')));
    QCOMPARE(screen->txtPassword->text(), QStringLiteral("abc"));
    driver.paste(QStringLiteral("txtLoginID"), QString(15, QLatin1Char('a')));
    QCOMPARE(screen->txtLoginID->text(), QString(15, QLatin1Char('a')));

    // Whatever reaches the fields is only ever a bound value.
    const QStringList attempts { QStringLiteral("asha' --"), QStringLiteral("%"),
        QStringLiteral("' OR 1=1"), QStringLiteral("\"asha\"") };
    for (const QString &attempt : attempts) {
        screen->txtLoginID->setText(attempt);
        screen->txtPassword->setText(attempt);
        driver.click(QStringLiteral("ImgOK"));
        QCOMPARE(
            m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID And Password"));
        QVERIFY(!shell::mdiScorelens::loaded());
    }
    screen->txtLoginID->setText(QStringLiteral("asha"));
    screen->txtPassword->setText(QStringLiteral("Secret9' OR '1'='1"));
    driver.click(QStringLiteral("ImgOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID And Password"));
    QVERIFY(!shell::mdiScorelens::loaded());
    QCOMPARE(
        m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM UserPrivilegeMaster")).toInt(),
        1);
}

void tst_shell::login_escAndCancel_endProgram()
{
    m_env = std::make_unique<ShellEnvironment>();
    auto *screen = new shell::frmStartLogin;
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    screen->txtLoginID->setFocus();
    QTest::keyClick(screen->txtLoginID, Qt::Key_Escape);
    QCOMPARE(m_env->ended, 1);
    ScreenDriver(screen).click(QStringLiteral("ImgCancel"));
    QCOMPARE(m_env->ended, 2);
    ScreenDriver(screen).click(QStringLiteral("cmdExit"));
    QCOMPARE(m_env->ended, 3);
    QCOMPARE(screen->cmdExit->text(), QStringLiteral("E&xit"));
    QVERIFY(!shell::mdiScorelens::loaded());
    // Closed by the window system, it ends the program like Exit.
    screen->close();
    QCOMPARE(m_env->ended, 4);
}

void tst_shell::login_workingDate_isLatestCalendarDay()
{
    m_env = std::make_unique<ShellEnvironment>();
    for (const char *day : { "2023-06-01", "2024-03-28", "2024-01-10" })
        QCOMPARE(m_env->folder->exec(
                     QStringLiteral("INSERT INTO ApplicationDate (ApplicationDate) VALUES (:d)"),
                     { { QStringLiteral("d"), QString::fromLatin1(day) } }),
            QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QCOMPARE(common::gdtApplicationDate, QDate(2024, 3, 28));
    QCOMPARE(main->statusPanelText(3), QStringLiteral("Application Date : 28/Mar/2024"));
    QCOMPARE(main->statusPanelText(1), QStringLiteral("Academic Year : "));
}

void tst_shell::login_nextYearSetUp_workingDateStaysInCurrentYear_data()
{
    QTest::addColumn<bool>("newInstallation");
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("a user, OK clicked") << false << false;
    QTest::newRow("a user, Enter in the password") << false << true;
    QTest::newRow("new installation, OK clicked") << true << false;
}

// Next year set up (not active, its first day opened) makes the last day of
// the whole calendar next year's; the working date of the run is still the
// current year's last opened day, on the status bar and in the screens alike,
// after the sign-in window has gone.
void tst_shell::login_nextYearSetUp_workingDateStaysInCurrentYear()
{
    QFETCH(bool, newInstallation);
    QFETCH(bool, byEnter);
    if (!screenkit::IsFormRegistered(QStringLiteral("frmMasStudentMaster")))
        students::RegisterStudentForms();
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addSchoolAndYear(), QString());
    for (const char *sql : { "INSERT INTO ApplicationDate VALUES ('2026-12-10', 0)",
             "INSERT INTO AcademicYearSetup VALUES (2, 2027, 2028, '2027-06-02', '2028-03-31', "
             "'N', 'N', 0)",
             "INSERT INTO ApplicationDate VALUES ('2027-06-02', 0)",
             "UPDATE Options SET DateOfBirthSetting = '2022-06-01', GenderOption = 'A'" })
        QCOMPARE(m_env->folder->exec(QString::fromLatin1(sql)), QString());
    if (!newInstallation)
        QCOMPARE(m_env->folder->addLogin(7, QStringLiteral("Asha"), QStringLiteral("asha"),
                     { { QStringLiteral("frmMasStudentMaster"), QStringLiteral("DN") } }, false,
                     QStringLiteral("Secret9")),
            QString());
    common::ResetRuntimeState();
    common::gstrTempFolder = m_env->folder->path(QStringLiteral("Temp"));

    QPointer<shell::frmStartLogin> login = new shell::frmStartLogin;
    login->show();
    QVERIFY(QTest::qWaitForWindowActive(login));
    ScreenDriver driver(login);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("asha"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("Secret9"));
    if (byEnter)
        QTest::keyClick(login->txtPassword, Qt::Key_Return);
    else
        QTest::mouseClick(login->ImgOK, Qt::LeftButton);
    shell::mdiScorelens *main = shell::mdiScorelens::loaded();
    QVERIFY(main);
    // The sign-in window goes, and the focus with it.
    QTRY_VERIFY(!login);
    QVERIFY(QTest::qWaitForWindowActive(main));

    const QDate lastOpenedDay(2026, 12, 10);
    QCOMPARE(common::gdtApplicationDate, lastOpenedDay);
    QCOMPARE(main->statusPanelText(3), QStringLiteral("Application Date : 10/Dec/2026"));
    QWidget *students = ScreenDriver().open(QStringLiteral("frmMasStudentMaster"));
    QVERIFY(students);
    ScreenDriver(students).click(QStringLiteral("cmdNew"));
    QCOMPARE(students->findChild<QDateEdit *>(QStringLiteral("dtpAdmissiondate"))->date(),
        lastOpenedDay);
    QCOMPARE(students->findChild<QDateEdit *>(QStringLiteral("dtpDOB"))->date(), lastOpenedDay);
    QVERIFY(m_env->messages().shown().isEmpty());
}

// ---- Main window -------------------------------------------------------------------

void tst_shell::main_menusHaveTheirNamesAndCaptions()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    const QList<QPair<const char *, const char *>> items { { "mnuMasters", " &Masters     " },
        { "mnufrmMasStateMaster", "State Master" },
        { "mnufrmMasClassSectionEntry", "Class && Section Details" },
        { "mnufrmMasStudentRelievingMaster", "Student Relieving Entry" },
        { "mnuTransactions", "     &Transactions     " },
        { "mnufrmClassSubjectTeacherTransfer", "Classwise Subject - Teacher - Mark Entry - Copy" },
        { "mnufrmpromotionentry", "Promotion Entry" }, { "mnuReports", "     &Reports     " },
        { "mnuSubjectAverage", "Subject Average" },
        { "mnuStudentMarkComparision", "Student Mark Comparison" },
        { "mnufrmstudentyearlyexamavg", "Based On AcademicYear(s)" },
        { "mnufrmrptClassSubjectteacher", "Classwise Subject - Teacher - Mark Report" },
        { "mnuToolsMenu", "     &Utilities" },
        { "mnufrmUtilBackupRestore", "Database Backup / Database Restore" },
        { "mnufrmCompactDatabase", "Compress Database Size" }, { "mnuHelp", "     Help     " },
        { "frmAboutUs", " About Us     " }, { "mnuLock", "    Loc&k" },
        { "mnuClose", "     Cl&ose     " } };
    for (const auto &item : items) {
        QAction *action = main->findChild<QAction *>(QString::fromLatin1(item.first));
        QVERIFY2(action, item.first);
        QCOMPARE(action->text(), QString::fromLatin1(item.second));
    }
    QCOMPARE(main->menuItemNames().size(), 49);
    for (const char *separator :
        { "mnusep1", "mnuSep2", "mnuSep6", "mnusep8", "mnuSeo9", "mnuSep4", "mnuSep3", "mnuSep5" })
        QVERIFY2(main->findChild<QAction *>(QString::fromLatin1(separator)), separator);

    // The top-level order.
    QStringList top;
    for (QAction *action : main->menuBar()->actions())
        top << action->objectName();
    QCOMPARE(top,
        (QStringList { "mnuMasters", "mnuTransactions", "mnuReports", "mnuToolsMenu", "mnuHelp",
            "mnuLock", "mnuClose" }));
    QCOMPARE(shell::mdiScorelens::formOfMenuItem(QStringLiteral("mnufrmpromotionentry")),
        QStringLiteral("frmPromotionEntry"));
    QCOMPARE(shell::mdiScorelens::formOfMenuItem(QStringLiteral("mnufrmTeacherMaster")),
        QStringLiteral("frmTeacherMaster"));
    QVERIFY(main->windowTitle().startsWith(QStringLiteral("Velmora - Scorelens   ")));
    QVERIFY(main->windowTitle().endsWith(QStringLiteral("Press F1 For Help")));
    QCOMPARE(common::gstrMainCaption, main->windowTitle());
}

void tst_shell::main_statusBar_panels()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QCOMPARE(main->statusPanelText(1), QStringLiteral("Academic Year : "));
    QCOMPARE(main->statusPanelText(2), QStringLiteral("User Name :   "));
    QCOMPARE(main->statusPanelText(3), QStringLiteral("Application Date : "));
    common::gintYearFrom = 2024;
    common::gintYearTo = 2025;
    common::gstrUserName = QStringLiteral("Asha");
    common::gdtApplicationDate = QDate(2024, 6, 5);
    main->MDIForm_Activate();
    QCOMPARE(main->statusPanelText(1), QStringLiteral("Academic Year : 2024-2025"));
    QCOMPARE(main->statusPanelText(2), QStringLiteral("User Name : Asha  "));
    QCOMPARE(main->statusPanelText(3), QStringLiteral("Application Date : 05/Jun/2024"));
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("Panel3"))->alignment() & Qt::AlignRight,
        Qt::AlignRight);
    main->setStatusPanelText(1, QStringLiteral("Academic Year : 2023-2024"));
    QCOMPARE(main->statusPanelText(1), QStringLiteral("Academic Year : 2023-2024"));
}

void tst_shell::main_presenceRow_writtenAndRefreshedByTimer()
{
    m_env = std::make_unique<ShellEnvironment>();
    // The row of a copy that is gone: never beaten.
    QCOMPARE(m_env->folder->exec(QStringLiteral(
                 "INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status) VALUES (1, 1, 'X')")),
        QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QCOMPARE(
        m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM ExamBoardMaster")).toInt(), 1);
    QCOMPARE(
        m_env->folder
            ->scalar(QStringLiteral("SELECT BoardValue FROM ExamBoardMaster WHERE BoardCode = 1"))
            .toInt(),
        1);
    QCOMPARE(m_env->folder->scalar(QStringLiteral("SELECT Status FROM ExamBoardMaster")).toString(),
        QStringLiteral("A"));
    QCOMPARE(m_env->folder
                 ->scalar(QStringLiteral("SELECT Workstation || '/' || ProcessId || '/' || "
                                         "LoginId FROM ExamBoardMaster"))
                 .toString(),
        QStringLiteral("%1/%2/x")
            .arg(common::WorkstationName())
            .arg(QCoreApplication::applicationPid()));
    QVERIFY(main->heartbeat()->isActive());
    QCOMPARE(main->heartbeat()->interval(), 1000);

    QCOMPARE(m_env->folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET Status = 'Z', "
                                                "LastBeat = '2000-01-01 00:00:00'")),
        QString());
    QTRY_COMPARE_WITH_TIMEOUT(
        m_env->folder->scalar(QStringLiteral("SELECT Status FROM ExamBoardMaster")).toString(),
        QStringLiteral("A"), 2500);
    QVERIFY(m_env->folder->scalar(QStringLiteral("SELECT LastBeat FROM ExamBoardMaster")).toString()
        >= common::BeatText(QDateTime::currentDateTimeUtc().addSecs(-30)));

    // Switched off (backup, compaction), it leaves the row alone.
    main->setHeartbeatEnabled(false);
    QCOMPARE(
        m_env->folder->exec(QStringLiteral("UPDATE ExamBoardMaster SET Status = 'Z'")), QString());
    QTest::qWait(1300);
    QCOMPARE(m_env->folder->scalar(QStringLiteral("SELECT Status FROM ExamBoardMaster")).toString(),
        QStringLiteral("Z"));
    main->setHeartbeatEnabled(true);
    QVERIFY(m_env->messages().shown().isEmpty());
}

void tst_shell::main_frameClose_isRefused()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QVERIFY(!main->close());
    QVERIFY(main->isVisible());
    QCOMPARE(m_env->messages().texts(),
        QStringList {
            QStringLiteral("If You Want To Close 'Velmora-Scorelens', Click On The Close Menu") });
    QCOMPARE(m_env->ended, 0);
}

void tst_shell::main_close_no_keepsRunning()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    m_env->messages().answerNext(platform::MsgAnswer::No);
    main->menuItem(QStringLiteral("mnuClose"))->trigger();
    QCOMPARE(m_env->messages().lastText(),
        QStringLiteral("Do You Want To Close The 'Velmora-Scorelens' ?"));
    QCOMPARE(m_env->messages().shown().last().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(m_env->ended, 0);
    QVERIFY(common::gobjConnection().isOpen());
    QCOMPARE(
        m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM ExamBoardMaster")).toInt(), 1);
    QVERIFY(QFileInfo::exists(common::gstrTempFolder));
}

void tst_shell::main_close_yes_removesRowConnectionAndTemp()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    // Another workstation works on; this copy holds a screen of its own.
    QCOMPARE(m_env->folder->addOtherWorkstation(
                 QStringLiteral("OTHER-PC"), QStringLiteral("ApplicationDateSetup")),
        QString());
    QCOMPARE(m_env->folder->exec(QStringLiteral("INSERT INTO ScreenStatus (Screen, Workstation, "
                                                "ProcessId) VALUES ('PromotionEntry', :ws, :pid)"),
                 { { QStringLiteral("ws"), common::WorkstationName() },
                     { QStringLiteral("pid"), common::WorkstationProcessId() } }),
        QString());
    const QString temp = common::gstrTempFolder;
    QVERIFY(QFileInfo::exists(main->backgroundPicture()));
    QVERIFY(main->backgroundPicture().startsWith(temp));
    m_env->messages().answerNext(platform::MsgAnswer::Yes);
    main->menuItem(QStringLiteral("mnuClose"))->trigger();
    QCOMPARE(m_env->ended, 1);
    QVERIFY(!common::gobjConnection().isOpen());
    QVERIFY(!QFileInfo::exists(temp));
    QVERIFY(!main->heartbeat()->isActive());
    QVERIFY(common::gobjTempConnection().isOpen());

    // Only this copy's row and registration are gone.
    QString error;
    QVERIFY(common::OpenDatabase(&error));
    QCOMPARE(
        m_env->folder
            ->scalar("SELECT " + TestProgramFolder::joined("Workstation") + " FROM ExamBoardMaster")
            .toString(),
        QStringLiteral("OTHER-PC"));
    QCOMPARE(m_env->folder
                 ->scalar("SELECT " + TestProgramFolder::joined("Screen") + " FROM ScreenStatus")
                 .toString(),
        QStringLiteral("ApplicationDateSetup"));
}

void tst_shell::main_load_homePictureNotWritten_endsProgram()
{
    // Step 2 of the load fails (no temporary folder to write the home
    // picture into): the error is shown and the program ends before the
    // registrations are cleared or the presence row is written.
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->exec(
                 QStringLiteral("INSERT INTO ScreenStatus (Screen) VALUES ('AcademicYearSetup')")),
        QString());
    QVERIFY(QDir(common::gstrTempFolder).removeRecursively());
    QVERIFY(!m_env->login(QStringLiteral("x"), QStringLiteral("y")));
    QCOMPARE(m_env->ended, 1);
    QCOMPARE(m_env->messages().shown().size(), 1);
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    QVERIFY(!m_env->messages().lastText().isEmpty());
    QCOMPARE(m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM ScreenStatus")).toInt(), 1);
    QCOMPARE(
        m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM ExamBoardMaster")).toInt(), 0);
}

// ---- Child screens ---------------------------------------------------------------

void tst_shell::child_menuItemOpensOneInstance_andBackgroundFollows()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->folder->addLogin(2, QStringLiteral("Meena"), QStringLiteral("meena"),
                 { { QStringLiteral("Masters"), QStringLiteral("D") },
                     { QStringLiteral("frmMasStateMaster"), QStringLiteral("D") },
                     { QStringLiteral("frmMasCityMaster"), QStringLiteral("D") } },
                 false, QStringLiteral("m")),
        QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("meena"), QStringLiteral("m"));
    QVERIFY(main);
    main->setScreenSizeOverride(QSize(1280, 1024));
    screenkit::RefreshBackground();
    QCOMPARE(main->backgroundPicture(), common::gstrTempFolder + QStringLiteral("/1001.jpg"));

    DummyForm::loads = 0;
    main->menuItem(QStringLiteral("mnufrmMasStateMaster"))->trigger();
    auto *state
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    QVERIFY(state);
    QCOMPARE(main->backgroundPicture(), common::gstrTempFolder + QStringLiteral("/1002.jpg"));
    QVERIFY(QFileInfo::exists(common::gstrTempFolder + QStringLiteral("/1002.jpg")));
    main->menuItem(QStringLiteral("mnufrmMasCityMaster"))->trigger();
    QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
    main->menuItem(QStringLiteral("mnufrmMasStateMaster"))->trigger();
    QCOMPARE(DummyForm::loads, 2);
    QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
    QCOMPARE(main->mdiArea()->activeSubWindow()->widget(), state);

    // Closing one of two keeps the working picture; the last brings home.
    ScreenDriver(state).click(QStringLiteral("cmdExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main->backgroundPicture(), common::gstrTempFolder + QStringLiteral("/1002.jpg"));
    auto *city
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasCityMaster")));
    ScreenDriver(city).click(QStringLiteral("cmdExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(main->backgroundPicture(), common::gstrTempFolder + QStringLiteral("/1001.jpg"));
    QVERIFY(!screenkit::IsChildFormOpen());

    // On an 800 x 600 screen the small pictures are used.
    main->setScreenSizeOverride(QSize(800, 600));
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    QCOMPARE(main->backgroundPicture(), common::gstrTempFolder + QStringLiteral("/1004.jpg"));
    QVERIFY(!main->findChild<shell::PictureMdiArea *>()->pictureFile().isEmpty());
}

void tst_shell::child_activation_runsFormActivate()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    auto *state
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    QCOMPARE(state->activations, 1);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    auto *city
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasCityMaster")));
    QCOMPARE(city->activations, 1);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    QCOMPARE(state->activations, 2);
    // Showing the active screen again is no new activation.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    QCOMPARE(state->activations, 2);
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(city->parentWidget()));
    QCOMPARE(city->activations, 2);
}

void tst_shell::child_exit_asksWhenOptionOn_andFrameCloseRefused()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    auto *state
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    auto *frame = qobject_cast<QMdiSubWindow *>(state->parentWidget());
    QVERIFY(frame);

    QVERIFY(!frame->close());
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));

    common::gblnConfirmExit = true;
    m_env->messages().answerNext(platform::MsgAnswer::No);
    ScreenDriver(state).click(QStringLiteral("cmdExit"));
    QCOMPARE(m_env->messages().lastText(),
        QStringLiteral("Do You Want To Exit frmMasStateMaster Caption ?"));
    QCOMPARE(m_env->messages().shown().last().title, QStringLiteral("frmMasStateMaster Caption"));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    m_env->messages().answerNext(platform::MsgAnswer::Yes);
    ScreenDriver(state).click(QStringLiteral("cmdExit"));
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    const int home = screenkit::IsSmallScreen(main->screenSize()) ? 1003 : 1001;
    QCOMPARE(
        main->backgroundPicture(), common::gstrTempFolder + QStringLiteral("/%1.jpg").arg(home));
}

void tst_shell::child_escPressesExit()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    auto *state
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    state->txtName->setFocus();
    QTest::keyClick(state->txtName, Qt::Key_Escape);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));

    // Also when the focus sits on the screen's frame.
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasCityMaster")));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    QTest::keyClick(focus, Qt::Key_Escape);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasCityMaster")));
}

void tst_shell::child_groupMenus_hiddenAndShown()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    const bool toolsEnabled = main->menuItem(QStringLiteral("mnuToolsMenu"))->isEnabled();
    screenkit::DisableMainMenus();
    for (const char *name : { "mnuMasters", "mnuTransactions", "mnuReports", "mnuToolsMenu" })
        QVERIFY(!main->menuItem(QString::fromLatin1(name))->isVisible());
    QVERIFY(main->menuItem(QStringLiteral("mnuHelp"))->isVisible());
    common::gblnExclusiveScreenOpen = true;
    screenkit::EnableMainMenus();
    QVERIFY(!main->menuItem(QStringLiteral("mnuMasters"))->isVisible());
    common::gblnExclusiveScreenOpen = false;
    screenkit::EnableMainMenus();
    for (const char *name : { "mnuMasters", "mnuTransactions", "mnuReports", "mnuToolsMenu" })
        QVERIFY(main->menuItem(QString::fromLatin1(name))->isVisible());
    QCOMPARE(main->menuItem(QStringLiteral("mnuToolsMenu"))->isEnabled(), toolsEnabled);
}

void tst_shell::child_pictureNotWritten_screenDoesNotOpen()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    const QString home = main->backgroundPicture();

    // The temporary folder is gone: the working picture cannot be written,
    // the user is told and the screen is neither loaded nor shown.
    QVERIFY(QDir(common::gstrTempFolder).removeRecursively());
    DummyForm::loads = 0;
    QVERIFY(!screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    QCOMPARE(DummyForm::loads, 0);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    QVERIFY(main->mdiArea()->subWindowList().isEmpty());
    QCOMPARE(m_env->messages().shown().size(), 1);
    QCOMPARE(m_env->messages().shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(main->backgroundPicture(), home);

    // With the folder back, it opens.
    QVERIFY(QDir().mkpath(common::gstrTempFolder));
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    QCOMPARE(DummyForm::loads, 1);
    QCOMPARE(m_env->messages().shown().size(), 1);
}

void tst_shell::child_clearControls_combosByTheirOwnVisibility()
{
    m_env = std::make_unique<ShellEnvironment>();
    QWidget form;
    auto fill = [](QComboBox *box) {
        box->addItems({ QStringLiteral(" "), QStringLiteral("Kerala"), QStringLiteral("Goa") });
        box->setCurrentIndex(1);
    };
    auto *plain = new QComboBox(&form);
    fill(plain);
    auto *hidden = new QComboBox(&form);
    fill(hidden);
    hidden->hide();
    auto *tabs = new QTabWidget(&form);
    auto *front = new QWidget;
    auto *back = new QWidget;
    tabs->addTab(front, QStringLiteral("One"));
    tabs->addTab(back, QStringLiteral("Two"));
    auto *onBackPage = new QComboBox(back);
    fill(onBackPage);

    // Before the screen is shown (a load handler), and again once it is.
    for (int round = 0; round < 2; ++round) {
        screenkit::ClearControls(&form);
        QCOMPARE(plain->currentText(), QStringLiteral(" "));
        QCOMPARE(onBackPage->currentText(), QStringLiteral(" "));
        // Only a list the screen itself made invisible is left alone.
        QCOMPARE(hidden->currentText(), QStringLiteral("Kerala"));
        plain->setCurrentIndex(2);
        onBackPage->setCurrentIndex(2);
        form.show();
    }
}

// ---- Lock ----------------------------------------------------------------------

void tst_shell::lock_roundedAndRefusesWrongPassword()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->addAsha(), QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("asha"), QStringLiteral("Secret9"));
    QVERIFY(main);
    main->menuItem(QStringLiteral("mnuLock"))->trigger();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    QVERIFY(lock);
    QVERIFY(lock->isVisible());
    QCOMPARE(lock->windowModality(), Qt::ApplicationModal);
    QVERIFY(!lock->mask().isEmpty());
    QVERIFY(!lock->mask().contains(QPoint(1, 1)));
    QVERIFY(lock->mask().contains(QPoint(120, 65)));
    QVERIFY(!lock->Label1->isVisible());
    QCOMPARE(lock->Label1->text(),
        QStringLiteral("Your Application Is Locked. Press F10 For Unlocking"));

    // Other keys do nothing; F10 opens the unlock dialog.
    QTest::keyClick(lock, Qt::Key_A);
    QVERIFY(!lock->unlockDialog());
    QTest::keyClick(lock, Qt::Key_F10);
    shell::frmStartUnlock *unlock = lock->unlockDialog();
    QVERIFY(unlock);
    QCOMPARE(unlock->windowTitle(), QStringLiteral("Unlock"));
    ScreenDriver driver(unlock);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("asha"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("Secret8"));
    driver.click(QStringLiteral("cmdOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID / Password"));
    QCOMPARE(unlock->txtLoginID->text(), QString());
    QCOMPARE(unlock->txtPassword->text(), QString());
    QVERIFY(shell::frmStartLock::current());

    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("ravi"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("Secret9"));
    driver.click(QStringLiteral("cmdOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID / Password"));
    QVERIFY(shell::frmStartLock::current());
    QCOMPARE(m_env->messages().shown().size(), 2);
}

void tst_shell::lock_acceptsLoginInOtherCase()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->addAsha(), QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("Asha"), QStringLiteral("Secret9"));
    QVERIFY(main);
    main->mnuLock_Click();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    lock->Form_KeyDown(Qt::Key_F10);
    ScreenDriver driver(lock->unlockDialog());
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral(" ASHA "));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("sEcReT9"));
    driver.click(QStringLiteral("cmdOK"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shell::frmStartLock::current());
    QVERIFY(m_env->messages().shown().isEmpty());
    QVERIFY(main->isVisible());
    // The lock wrote nothing.
    QCOMPARE(
        m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM ExamBoardMaster")).toInt(), 1);
}

void tst_shell::lock_emptyFields_andCancel()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    main->mnuLock_Click();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    lock->Form_KeyDown(Qt::Key_F10);
    shell::frmStartUnlock *unlock = lock->unlockDialog();
    ScreenDriver driver(unlock);
    driver.click(QStringLiteral("cmdOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Login ID"));
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("x"));
    driver.click(QStringLiteral("cmdOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Password"));
    QCOMPARE(unlock->cmdOK->text(), QStringLiteral("&OK"));
    QCOMPARE(unlock->cmdCancel->text(), QStringLiteral("&Cancel"));

    // Esc on the dialog closes only the dialog.
    QTest::keyClick(unlock->txtLoginID, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!lock->unlockDialog());
    QVERIFY(shell::frmStartLock::current());
    QVERIFY(!lock->close()); // nor does the lock close by itself
    QCOMPARE(m_env->ended, 0);
}

void tst_shell::lock_newInstallation_anyTextUnlocks()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("first"), QStringLiteral("one"));
    QVERIFY(main);
    main->mnuLock_Click();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    lock->Form_KeyDown(Qt::Key_F10);
    ScreenDriver driver(lock->unlockDialog());
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("someone"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("else"));
    driver.click(QStringLiteral("cmdOK"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shell::frmStartLock::current());

    // Once a login exists, what was typed at this run's login is asked.
    QCOMPARE(m_env->folder->addLogin(
                 4, QStringLiteral("New"), QStringLiteral("new"), {}, false, QStringLiteral("pw")),
        QString());
    m_env->folder->setLoggedInUser(0, QString()); // made by the user screen: this run's user stays
    main->mnuLock_Click();
    lock = shell::frmStartLock::current();
    lock->Form_KeyDown(Qt::Key_F10);
    ScreenDriver again(lock->unlockDialog());
    again.type(QStringLiteral("txtLoginID"), QStringLiteral("new"));
    again.type(QStringLiteral("txtPassword"), QStringLiteral("pw"));
    again.click(QStringLiteral("cmdOK"));
    QCOMPARE(m_env->messages().lastText(), QStringLiteral("Enter Correct Login ID / Password"));
    again.type(QStringLiteral("txtLoginID"), QStringLiteral("FIRST"));
    again.type(QStringLiteral("txtPassword"), QStringLiteral("ONE"));
    again.click(QStringLiteral("cmdOK"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shell::frmStartLock::current());
}

void tst_shell::lock_esc_asksThenEnds()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    main->mnuLock_Click();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    m_env->messages().answerNext(platform::MsgAnswer::No);
    QTest::keyClick(lock, Qt::Key_Escape);
    QCOMPARE(m_env->messages().lastText(),
        QStringLiteral("Do You Want To Close 'Velmora - Scorelens' ?"));
    QCOMPARE(m_env->ended, 0);
    QVERIFY(shell::frmStartLock::current());
    m_env->messages().answerNext(platform::MsgAnswer::Yes);
    QTest::keyClick(lock, Qt::Key_Escape);
    QCOMPARE(m_env->ended, 1);
    // Without the clean-up of Close.
    QVERIFY(common::gobjConnection().isOpen());
    QCOMPARE(
        m_env->folder->scalar(QStringLiteral("SELECT COUNT(*) FROM ExamBoardMaster")).toInt(), 1);
    QVERIFY(QFileInfo::exists(common::gstrTempFolder));
}

// The first screens a user sees, grabbed on the offscreen platform. With
// SCORELENS_SHOTS naming a folder, the pictures are written there to be looked at.
void tst_shell::screens_grab()
{
    const QString shots = qEnvironmentVariable("SCORELENS_SHOTS");
    auto save = [&shots](QWidget *w, const char *name) {
        const QPixmap picture = w->grab();
        QVERIFY(!picture.isNull());
        if (!shots.isEmpty())
            QVERIFY(picture.save(
                QDir(shots).filePath(QString::fromLatin1(name) + QStringLiteral(".png"))));
    };

    m_env = std::make_unique<ShellEnvironment>(false);
    shell::frmSplash splash;
    QVERIFY(splash.Form_Load());
    splash.show();
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    if (!shots.isEmpty()) {
        QTest::qWait(700);
        save(&splash, "splash-opening");
        QTest::qWait(1800);
    }
    save(&splash, "splash");
    ScreenDriver(&splash).click(QStringLiteral("enter"));
    shell::frmStartLogin *login = shell::frmStartLogin::current();
    QVERIFY(login);
    ScreenDriver driver(login);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("admin"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("secret"));
    login->ImgOK_MouseMove();
    save(login, "login");
    driver.click(QStringLiteral("ImgOK"));
    shell::mdiScorelens *main = shell::mdiScorelens::loaded();
    QVERIFY(main);
    main->showNormal();
    main->resize(1024, 740);
    common::gintYearFrom = 2024;
    common::gintYearTo = 2025;
    common::gdtApplicationDate = QDate(2024, 6, 14);
    main->MDIForm_Activate();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    save(main, "main-home");
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    save(main, "main-working");
    main->mnuLock_Click();
    save(shell::frmStartLock::current(), "lock");
    shell::frmStartLock::current()->Form_KeyDown(Qt::Key_F10);
    save(shell::frmStartLock::current()->unlockDialog(), "unlock");
}

QTEST_MAIN(tst_shell)
#include "tst_shell.moc"
