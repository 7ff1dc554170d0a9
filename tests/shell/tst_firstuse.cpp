// What a newcomer meets first: the sign-in of a new installation, the about
// box, and the unlock typed from the keyboard. Pictures of the screens go to
// screenshots/ in the test's working folder.

#include "ShellFixture.h"

#include "shell/AboutUs.h"
#include "shell/ShellForms.h"

#include <QDir>
#include <QImage>
#include <QTest>

// Each test function builds its own ShellEnvironment in m_env, and cleanup tears it down again, so
// no state passes from one row or test to the next.
class tst_firstuse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void signIn_saysAnyLoginEnters_onlyWhileNoLoginExists_data();
    void signIn_saysAnyLoginEnters_onlyWhileNoLoginExists();
    void about_closeButton_leavesThePictureWhole();
    void unlock_enterOnThePassword_unlocks_data();
    void unlock_enterOnThePassword_unlocks();

private:
    std::unique_ptr<ShellEnvironment> m_env;
};

void tst_firstuse::initTestCase()
{
    shell::RegisterShellForms();
    // Every test saves its pictures into this folder. mkpath also succeeds when the folder already
    // exists, so repeated runs don't fail here.
    QDir().mkpath(QStringLiteral("screenshots"));
}

void tst_firstuse::cleanup()
{
    // A test that failed before making an environment leaves m_env empty, and there is then
    // nothing to check.
    if (!m_env)
        return;
    // The count is read before the reset and compared after it, because a failing QCOMPARE returns
    // at once. The environment is therefore destroyed even when questions went unscripted, and the
    // next test starts fresh.
    const int unscripted = m_env->messages().unscriptedQuestions();
    m_env.reset();
    QCOMPARE(unscripted, 0);
}

void tst_firstuse::signIn_saysAnyLoginEnters_onlyWhileNoLoginExists_data()
{
    QTest::addColumn<bool>("withLogin");
    QTest::newRow("new installation") << false;
    QTest::newRow("a login exists") << true;
}

void tst_firstuse::signIn_saysAnyLoginEnters_onlyWhileNoLoginExists()
{
    QFETCH(bool, withLogin);
    m_env = std::make_unique<ShellEnvironment>();
    // The row with a login adds one first, and the test requires addAsha to return an empty
    // string.
    if (withLogin)
        QCOMPARE(m_env->addAsha(), QString());
    auto *login = new shell::frmStartLogin;
    login->show();
    QVERIFY(QTest::qWaitForWindowExposed(login));
    auto *line = login->findChild<QLabel *>(QStringLiteral("lblNewInstallation"));
    QVERIFY(line);
    // The hint must be shown only in the row where no login exists.
    QCOMPARE(line->isVisible(), !withLogin);
    QCOMPARE(line->text(),
        QStringLiteral(
            "New installation: any login ID and password enter, to create the first user."));
    // The whole line is inside the window, clear of the fields.
    QVERIFY(login->rect().contains(line->geometry()));
    QVERIFY(!line->geometry().intersects(login->txtLoginID->geometry()));
    // heightForWidth at the label's own width is the height its wrapped text needs. A larger value
    // would mean the last lines are cut off.
    QVERIFY(line->heightForWidth(line->width()) <= line->height());
    // Saved as frmStartLogin-new.png or frmStartLogin-login.png, according to the row.
    login->grab().save(QStringLiteral("screenshots/frmStartLogin-%1.png")
                           .arg(withLogin ? QStringLiteral("login") : QStringLiteral("new")));
}

void tst_firstuse::about_closeButton_leavesThePictureWhole()
{
    m_env = std::make_unique<ShellEnvironment>();
    // Signs in with an arbitrary ID and password, as allowed while no login exists. It then
    // unloads every screen opened at sign-in, so the about box is found on its own.
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    screenkit::UnloadAllForms();
    main->menuItem(QStringLiteral("frmAboutUs"))->trigger();
    auto *box = qobject_cast<shell::AboutUs *>(screenkit::LoadedForm(QStringLiteral("AboutUs")));
    QVERIFY(box);
    // The movie draws its picture at its natural size from its top left.
    const QRect picture(QPoint(0, 0), QImage(box->swfAboutUs->movie()).size());
    // If the movie file can't be read as an image, QImage has a null size and the rect is empty.
    // This check then fails, rather than letting the overlap checks pass against nothing.
    QVERIFY(!picture.isEmpty());
    QPushButton *close = box->swfAboutUs->closeButton();
    QVERIFY(close->isVisible());
    // The button may sit anywhere inside the movie area except over the picture.
    QVERIFY(!close->geometry().intersects(picture));
    QVERIFY(box->swfAboutUs->rect().contains(close->geometry()));
    box->grab().save(QStringLiteral("screenshots/AboutUs.png"));
}

void tst_firstuse::unlock_enterOnThePassword_unlocks_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("unlocks");
    QTest::newRow("right") << QStringLiteral("Secret9") << true;
    QTest::newRow("wrong") << QStringLiteral("Secret8") << false;
}

void tst_firstuse::unlock_enterOnThePassword_unlocks()
{
    QFETCH(QString, password);
    QFETCH(bool, unlocks);
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->addAsha(), QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("asha"), QStringLiteral("Secret9"));
    QVERIFY(main);
    // Locks the main window. The lock screen is held in a QPointer, so it reads as null once
    // deleted.
    main->mnuLock_Click();
    QPointer<shell::frmStartLock> lock = shell::frmStartLock::current();
    QVERIFY(lock);
    // F10 on the lock screen is what brings up the unlock dialog, which is then fetched through
    // unlockDialog.
    QTest::keyClick(lock, Qt::Key_F10);
    shell::frmStartUnlock *unlock = lock->unlockDialog();
    QVERIFY(unlock);
    QTest::keyClicks(unlock->txtLoginID, QStringLiteral("asha"));
    // Each field is typed into and confirmed with Return, as a keyboard user would do it.
    QTest::keyClick(unlock->txtLoginID, Qt::Key_Return);
    QTest::keyClicks(unlock->txtPassword, password);
    QTest::keyClick(unlock->txtPassword, Qt::Key_Return);
    // Runs pending deleteLater calls, so a lock screen closed by the right password is really
    // destroyed before current() is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(shell::frmStartLock::current() == nullptr, unlocks);
    // A wrong password leaves the lock in place and shows exactly this one message. The right one
    // shows no message at all.
    QCOMPARE(m_env->messages().texts(),
        unlocks ? QStringList()
                : QStringList { QStringLiteral("Enter Correct Login ID / Password") });
}

QTEST_MAIN(tst_firstuse)
#include "tst_firstuse.moc"
