// The lock of a running session: what it shows of the open screens, and the
// unlock against the login as the administrator left it meanwhile.
#include "ShellFixture.h"

#include "common/Passwords.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>

class tst_lock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void unlock_checksTheLoginAsStoredNow_data();
    void unlock_checksTheLoginAsStoredNow();
    void lock_hidesEveryOpenScreen();

private:
    shell::frmStartUnlock *lockAndOpenUnlock(shell::mdiScorelens *main);
    std::unique_ptr<ShellEnvironment> m_env;
};

void tst_lock::initTestCase()
{
    screenkit::RegisterForm(QStringLiteral("frmMasStateMaster"),
        [] { return new DummyForm(QStringLiteral("frmMasStateMaster")); });
}

void tst_lock::cleanup()
{
    if (!m_env)
        return;
    const int unscripted = m_env->messages().unscriptedQuestions();
    const int unused = m_env->messages().unusedAnswers();
    m_env.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

shell::frmStartUnlock *tst_lock::lockAndOpenUnlock(shell::mdiScorelens *main)
{
    main->menuItem(QStringLiteral("mnuLock"))->trigger();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    if (!lock)
        return nullptr;
    QTest::keyClick(lock, Qt::Key_F10);
    return lock->unlockDialog();
}

void tst_lock::unlock_checksTheLoginAsStoredNow_data()
{
    QTest::addColumn<QString>("change"); // what the administrator did while locked
    QTest::addColumn<QString>("password"); // typed at the unlock
    QTest::addColumn<QString>("told"); // empty: unlocked without a word
    QTest::addColumn<bool>("ends");

    const QString wrong = QStringLiteral("Enter Correct Login ID / Password");
    const QString blocked = QStringLiteral("Your ID Has Been Blocked. Contact Administrator");
    const QString block
        = QStringLiteral("UPDATE UserPrivilegeMaster SET Block = 'Y' WHERE UserCode = 7");
    const QString newPassword
        = QStringLiteral("UPDATE UserPrivilegeMaster SET Password = :hash WHERE UserCode = 7");
    QTest::newRow("nothing") << QString() << "Secret9" << QString() << false;
    QTest::newRow("login blocked") << block << "Secret9" << blocked << true;
    QTest::newRow("login blocked, wrong password") << block << "Secret8" << wrong << false;
    QTest::newRow("password changed, old one typed") << newPassword << "Secret9" << wrong << false;
    QTest::newRow("password changed, new one typed")
        << newPassword << "Fresh42" << QString() << false;
    QTest::newRow("login removed")
        << QStringLiteral("DELETE FROM UserPrivilegeMaster WHERE UserCode = 7") << "Secret9"
        << wrong << false;
}

void tst_lock::unlock_checksTheLoginAsStoredNow()
{
    QFETCH(QString, change);
    QFETCH(QString, password);
    QFETCH(QString, told);
    QFETCH(bool, ends);

    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->addAsha(), QString());
    // Another login, so that one is left when Asha's is removed.
    QCOMPARE(m_env->folder->addLogin(8, QStringLiteral("Admin"), QStringLiteral("admin"), {}, false,
                 QStringLiteral("Boss1")),
        QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("asha"), QStringLiteral("Secret9"));
    QVERIFY(main);
    shell::frmStartUnlock *unlock = lockAndOpenUnlock(main);
    QVERIFY(unlock);

    if (!change.isEmpty())
        QCOMPARE(
            m_env->folder->exec(change,
                change.contains(QLatin1String(":hash")) ? QVariantMap { { QStringLiteral("hash"),
                    common::HashLoginPassword(QStringLiteral("Fresh42")) } }
                                                        : QVariantMap()),
            QString());

    ScreenDriver driver(unlock);
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("asha"));
    driver.type(QStringLiteral("txtPassword"), password);
    driver.click(QStringLiteral("cmdOK"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QCOMPARE(m_env->messages().texts(), told.isEmpty() ? QStringList() : QStringList { told });
    QCOMPARE(m_env->ended, ends ? 1 : 0);
    // Only a sound login unlocks; a blocked one never does.
    QCOMPARE(shell::frmStartLock::current() == nullptr, told.isEmpty());
    if (ends) {
        // Ended cleanly: its presence and folder go, the connection closes.
        QVERIFY(!common::gobjConnection().isOpen());
        QVERIFY(!QFileInfo::exists(common::gstrTempFolder));
        QCOMPARE(
            m_env->folder->scalar(QStringLiteral("SELECT count(*) FROM ExamBoardMaster")).toInt(),
            0);
    } else {
        QVERIFY(common::gobjConnection().isOpen());
    }
}

// Locked, the main window shows nothing of its screens (a name, a mark, an
// entry not saved yet) nor of the program's other windows; unlocked, all is
// as it was left.
void tst_lock::lock_hidesEveryOpenScreen()
{
    m_env = std::make_unique<ShellEnvironment>();
    QCOMPARE(m_env->addAsha(), QString());
    shell::mdiScorelens *main = m_env->login(QStringLiteral("asha"), QStringLiteral("Secret9"));
    QVERIFY(main);
    main->resize(1024, 768);
    QVERIFY(screenkit::ShowChildForm(QStringLiteral("frmMasStateMaster")));
    auto *screen
        = qobject_cast<DummyForm *>(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    QVERIFY(screen);
    screen->txtName->setText(QStringLiteral("Asha Menon 87.50"));
    // Another window of the program beside the main window (a chart).
    QLabel chart(QStringLiteral("Class X-A average 72.40"));
    chart.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    const QImage before = main->grab().toImage();

    main->menuItem(QStringLiteral("mnuLock"))->trigger();
    shell::frmStartLock *lock = shell::frmStartLock::current();
    QVERIFY(lock);
    QVERIFY(lock->isVisible());
    QCOMPARE(lock->size(), QSize(243, 131));
    QWidget *cover = lock->cover();
    QVERIFY(cover);
    QVERIFY(cover->isVisible());
    QCOMPARE(cover->geometry(), main->rect());
    QVERIFY(!chart.isVisible());

    const QImage locked = main->grab().toImage();
    const QString shots = qEnvironmentVariable("SCORELENS_SHOTS", QDir::tempPath());
    QVERIFY(locked.save(QDir(shots).filePath(QStringLiteral("scorelens-locked-main.png"))));
    // As the user sees it: the rounded box in front of the covered window.
    QPixmap seen = main->grab();
    {
        QPainter painter(&seen);
        painter.setClipRegion(lock->mask().translated(lock->pos() - main->pos()));
        painter.drawPixmap(lock->pos() - main->pos(), lock->grab());
    }
    QVERIFY(seen.save(QDir(shots).filePath(QStringLiteral("scorelens-locked-seen.png"))));
    // Not one pixel of the window differs from the cover: no text, no
    // outline of a screen shows through.
    const QRgb colour = locked.pixel(0, 0);
    int differing = 0;
    for (int y = 0; y < locked.height(); ++y)
        for (int x = 0; x < locked.width(); ++x)
            differing += locked.pixel(x, y) != colour;
    QCOMPARE(differing, 0);
    QVERIFY(before != locked);

    // Resized while locked, the cover still covers it all.
    main->resize(900, 700);
    QCOMPARE(cover->geometry(), main->rect());

    QTest::keyClick(lock, Qt::Key_F10);
    ScreenDriver driver(lock->unlockDialog());
    driver.type(QStringLiteral("txtLoginID"), QStringLiteral("asha"));
    driver.type(QStringLiteral("txtPassword"), QStringLiteral("Secret9"));
    driver.click(QStringLiteral("cmdOK"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shell::frmStartLock::current());
    QVERIFY(main->findChild<QWidget *>(QStringLiteral("lockCover")) == nullptr);
    QVERIFY(chart.isVisible());
    QVERIFY(screen->isVisible());
    QCOMPARE(screen->txtName->text(), QStringLiteral("Asha Menon 87.50"));
    QVERIFY(m_env->messages().shown().isEmpty());
}

QTEST_MAIN(tst_lock)
#include "tst_lock.moc"
