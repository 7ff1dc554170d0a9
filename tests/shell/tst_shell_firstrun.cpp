/*
 * Checks that activating the main window after login forces the school setup screen open while no
 * school exists, then the academic year setup once a school exists but no year does, and no screen
 * once both exist. initTestCase registers a DummyForm factory under each setup screen's name so
 * that the forced screen can be loaded. The test builds a fresh ShellEnvironment, and cleanup
 * drops it again.
 */
#include "ShellFixture.h"

#include <QMdiSubWindow>
#include <QTest>

// First-run forcing of the setup screens by the main window's activation,
// once those screens exist.
class tst_shell_firstrun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { m_env.reset(); }

private:
    std::unique_ptr<ShellEnvironment> m_env;

private slots:
    void newDatabase_opensSchoolSetupThenYearSetup();
};

void tst_shell_firstrun::initTestCase()
{
    for (const char *name : { "frmMasSchoolSetup", "frmMasAcademicYearSetup" }) {
        const QString form = QString::fromLatin1(name);
        // The lambda captures its own copy of the name, so each factory still has it after the
        // loop variable is gone.
        screenkit::RegisterForm(form, [form] { return new DummyForm(form); });
    }
}

void tst_shell_firstrun::newDatabase_opensSchoolSetupThenYearSetup()
{
    m_env = std::make_unique<ShellEnvironment>();
    shell::mdiScorelens *main = m_env->login(QStringLiteral("x"), QStringLiteral("y"));
    QVERIFY(main);
    // No explicit activation has run yet, so the school setup checked below was opened by the
    // activation that happened during login.
    QVERIFY(!common::gblnSchoolExists);
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    // The forcing does not look at rights: the item itself stays disabled.
    QVERIFY(!main->menuItem(QStringLiteral("mnufrmMasSchoolSetup"))->isEnabled());

    // Every activation brings it back while no school exists.
    qobject_cast<screenkit::ChildForm *>(screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")))
        ->Unload();
    // Nothing is open now, so this call alone must load the school setup again.
    main->MDIForm_Activate();
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    qobject_cast<screenkit::ChildForm *>(screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")))
        ->Unload();

    // Setting the global flag by hand stands for a saved school; the next activation must skip the
    // school screen and open the year setup instead.
    common::gblnSchoolExists = true;
    main->MDIForm_Activate();
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    qobject_cast<screenkit::ChildForm *>(
        screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")))
        ->Unload();

    // With both flags set, activation opens no child form at all.
    common::gblnYearExists = true;
    main->MDIForm_Activate();
    QVERIFY(!screenkit::IsChildFormOpen());
}

QTEST_MAIN(tst_shell_firstrun)
#include "tst_shell_firstrun.moc"
