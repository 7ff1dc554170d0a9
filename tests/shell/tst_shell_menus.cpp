/*
 * Checks the main window's menu tree against kMenuTable, one table row per action in depth-first
 * menu order. initTestCase registers a DummyForm factory for every screen a row opens. loginWith
 * adds a user holding the given rights, logs in, and unloads the school setup that the first
 * activation opened. walk flattens the menu bar into Found records that are compared row by row,
 * and the other two tests check each item's enabled state with no rights and with every right.
 * They also check that each item's trigger opens exactly its own screen. cleanup fails a test that
 * showed a question with no scripted answer.
 */
#include "ShellFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QSet>

// The main window's menu tree checked item by item against the agreed
// menu table: name, caption, the menu it stands in and its place there,
// separators, the enabled state before any right, the right that enables
// it and the screen its click opens. Every screen of the table is built
// here (a stand-in); the compaction acts in the window itself.
class tst_shell_menus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void tree_namesCaptionsAndPlaces();
    void startsEnabled_withoutAnyRight();
    void everyRight_enablesItsItem_andItsClickOpensItsScreen();

private:
    std::unique_ptr<ShellEnvironment> m_env;
    shell::mdiScorelens *loginWith(const QList<QPair<QString, QString>> &rights);
};

namespace {

// One row of the menu table; a row's index is its place in the depth-first order that walk
// produces, so rows of a submenu follow their group row directly.
struct Row
{
    const char *item; // "-" rows are separators named as in the table
    const char *caption; // "-" for a separator
    const char *parent; // the group the row stands in; "" on the menu bar
    // The state that both the action and, for a group, its submenu must have when the user holds
    // no right; separator rows are never checked against it.
    bool startsEnabled;
    const char *opens; // the screen the click opens; "" for groups and window actions
};

// The menu table, in menu order.
const Row kMenuTable[] = {
    { "mnuMasters", " &Masters     ", "", false, "" },
    { "mnufrmMasStateMaster", "State Master", "mnuMasters", false, "frmMasStateMaster" },
    { "mnufrmMasCityMaster", "City Master", "mnuMasters", false, "frmMasCityMaster" },
    { "mnufrmMasSchoolSetup", "School Setup", "mnuMasters", false, "frmMasSchoolSetup" },
    { "mnusep1", "-", "mnuMasters", true, "" },
    { "mnufrmMasClassSectionEntry", "Class && Section Details", "mnuMasters", false,
        "frmMasClassSectionEntry" },
    { "mnufrmexamnamemaster", "Exam Name Master", "mnuMasters", false, "frmexamnamemaster" },
    { "mnufrmSubjectMaster", "Subject Master", "mnuMasters", false, "frmSubjectMaster" },
    { "mnufrmMasBloodGroupMaster", "Blood Group Master", "mnuMasters", false,
        "frmMasBloodGroupMaster" },
    { "mnufrmSalutationMaster", "Salutation Master", "mnuMasters", false, "frmSalutationMaster" },
    { "mnufrmTeacherMaster", "Teacher Master", "mnuMasters", false, "frmTeacherMaster" },
    { "mnufrmMasStudentMaster", "Student Master", "mnuMasters", false, "frmMasStudentMaster" },
    { "mnufrmMasStudentAdmissionEntry", "Student Admission Entry", "mnuMasters", false,
        "frmMasStudentAdmissionEntry" },
    { "mnufrmMasStudentRelievingMaster", "Student Relieving Entry", "mnuMasters", false,
        "frmMasStudentRelievingMaster" },
    { "mnuSep2", "-", "mnuMasters", true, "" },
    { "mnufrmMasAcademicYearSetup", "Academic Year Setup", "mnuMasters", false,
        "frmMasAcademicYearSetup" },
    { "mnufrmMasAcademicYearChange", "Academic Year Change", "mnuMasters", false,
        "frmMasAcademicYearChange" },
    { "mnuTransactions", "     &Transactions     ", "", false, "" },
    { "mnufrmClassSubjectTeacher", "Classwise Subject - Teacher - Mark Entry", "mnuTransactions",
        false, "frmClassSubjectTeacher" },
    { "mnufrmClassSubjectTeacherTransfer", "Classwise Subject - Teacher - Mark Entry - Copy",
        "mnuTransactions", false, "frmClassSubjectTeacherTransfer" },
    { "mnuSep6", "-", "mnuTransactions", true, "" },
    { "mnufrmClassRankSetup", "Classwise Rank - Grade Setup", "mnuTransactions", false,
        "frmClassRankSetup" },
    { "mnufrmClassRankTransferSetup", "Classwise Rank - Grade Setup - Copy", "mnuTransactions",
        false, "frmClassRankTransferSetup" },
    { "mnusep8", "-", "mnuTransactions", true, "" },
    { "mnufrmexammarkentry", "Classwise Mark Entry", "mnuTransactions", false, "frmexammarkentry" },
    { "mnuSeo9", "-", "mnuTransactions", true, "" },
    { "mnufrmpromotionentry", "Promotion Entry", "mnuTransactions", false, "frmPromotionEntry" },
    { "mnuReports", "     &Reports     ", "", false, "" },
    { "mnufrmRankCalculation", "Rank List Preparation", "mnuReports", false, "frmRankCalculation" },
    { "mnufrmRankCardPrinting", "Rank Card Printing", "mnuReports", true, "frmRankCardPrinting" },
    { "mnuSep4", "-", "mnuReports", true, "" },
    { "mnuSubjectAverage", "Subject Average", "mnuReports", false, "" },
    { "mnufrmclassdivisionsubjectavg", "Based On Class - Division", "mnuSubjectAverage", false,
        "frmclassdivisionsubjectavg" },
    { "mnufrmdivisionsubjectexamavg", "Based On Exam(s)", "mnuSubjectAverage", false,
        "frmdivisionsubjectexamavg" },
    { "mnuStudentMarkComparision", "Student Mark Comparison", "mnuReports", false, "" },
    { "mnufrmstudentexamavg", "Based On Exam(s)", "mnuStudentMarkComparision", false,
        "frmstudentexamavg" },
    { "mnufrmstudentyearlyexamavg", "Based On AcademicYear(s)", "mnuStudentMarkComparision", false,
        "frmstudentyearlyexamavg" },
    { "mnuStudentsList", "Students List", "mnuReports", false, "" },
    { "mnufrmstudentslistbelow", "Below Class Average", "mnuStudentsList", false,
        "frmstudentslistbelow" },
    { "mnufrmstudentslistabove", "Above Class Average", "mnuStudentsList", false,
        "frmstudentslistabove" },
    { "mnufrmrptClassList", "Class List", "mnuReports", false, "frmrptClassList" },
    { "mnufrmrptClassSubjectteacher", "Classwise Subject - Teacher - Mark Report", "mnuReports",
        true, "frmrptClasssubjectteacher" },
    { "mnuToolsMenu", "     &Utilities", "", false, "" },
    { "mnufrmUtilApplicationDateSetup", "Application Date Setup", "mnuToolsMenu", false,
        "frmUtilApplicationDateSetup" },
    { "mnufrmUtilApplicationDateChange", "Application Date Change", "mnuToolsMenu", false,
        "frmUtilApplicationDateChange" },
    { "mnuSep3", "-", "mnuToolsMenu", true, "" },
    { "mnufrmUtilUserMaster", "User Master", "mnuToolsMenu", false, "frmUtilUserMaster" },
    { "mnufrmUtilUserPrivileges", "User Privileges", "mnuToolsMenu", false,
        "frmUtilUserPrivileges" },
    { "mnuSep5", "-", "mnuToolsMenu", true, "" },
    { "mnufrmUtilBackupRestore", "Database Backup / Database Restore", "mnuToolsMenu", false,
        "frmUtilBackupRestore" },
    { "mnufrmCompactDatabase", "Compress Database Size", "mnuToolsMenu", false, "" },
    { "mnufrmUtilOptions", "Options", "mnuToolsMenu", false, "frmUtilOptions" },
    { "mnuHelp", "     Help     ", "", true, "" },
    { "mnuScorelensHelp", "Scorelens Help", "mnuHelp", true, "frmHelp" },
    { "frmAboutUs", " About Us     ", "mnuHelp", true, "AboutUs" },
    { "mnuLock", "    Loc&k", "", true, "" },
    { "mnuClose", "     Cl&ose     ", "", true, "" },
};

// A row counts as a separator by its caption alone, so odd names such as "mnusep1" or "mnuSeo9"
// need no special handling.
bool isSeparatorRow(const Row &row)
{
    return QLatin1String(row.caption) == QLatin1String("-");
}

struct Found
{
    QString item;
    QString caption; // "-" for a separator
    QString parent;
};

// Pre-order walk: each action is appended before the actions of its submenu, which get the
// action's object name as their parent. Separators get the caption "-" so they match the table's
// marker rather than whatever text the separator action carries.
void walk(const QList<QAction *> &actions, const QString &parent, QList<Found> &out)
{
    for (QAction *action : actions) {
        out.append({ action->objectName(),
            action->isSeparator() ? QStringLiteral("-") : action->text(), parent });
        if (QMenu *menu = action->menu())
            walk(menu->actions(), action->objectName(), out);
    }
}

} // namespace

void tst_shell_menus::initTestCase()
{
    // Rows with an empty opens (groups, separators, window actions and the compaction item)
    // register nothing.
    for (const Row &row : kMenuTable) {
        const QString form = QString::fromLatin1(row.opens);
        if (!form.isEmpty())
            screenkit::RegisterForm(form, [form] { return new DummyForm(form); });
    }
}

void tst_shell_menus::cleanup()
{
    // A test that failed before logging in leaves no environment, so there is nothing to count.
    if (!m_env)
        return;
    // The count is read before reset, since the messages belong to the environment and are
    // destroyed with it.
    const int unscripted = m_env->messages().unscriptedQuestions();
    m_env.reset();
    QCOMPARE(unscripted, 0);
}

shell::mdiScorelens *tst_shell_menus::loginWith(const QList<QPair<QString, QString>> &rights)
{
    m_env = std::make_unique<ShellEnvironment>();
    // Adds login code 3 with the given rights. An empty result means success, and any other text
    // aborts the whole run through qFatal.
    const QString problem = m_env->folder->addLogin(
        3, QStringLiteral("Kiran"), QStringLiteral("kiran"), rights, false, QStringLiteral("k1"));
    if (!problem.isEmpty())
        qFatal("%s", qPrintable(problem));
    // Runtime globals are reset after the login is added and before logging in, and the temp
    // folder is pointed inside the test folder.
    common::ResetRuntimeState();
    common::gstrTempFolder = m_env->folder->path(QStringLiteral("Temp"));
    shell::mdiScorelens *main = m_env->login(QStringLiteral("kiran"), QStringLiteral("k1"));
    // No school exists, so the first activation opened the school setup.
    screenkit::UnloadAllForms();
    // Unloaded forms are deleted later; flushing DeferredDelete here keeps LoadedForm from still
    // seeing the school setup when a test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return main;
}

void tst_shell_menus::tree_namesCaptionsAndPlaces()
{
    shell::mdiScorelens *main = loginWith({});
    QVERIFY(main);

    QList<Found> found;
    walk(main->menuBar()->actions(), QString(), found);
    // The sizes are compared first, so an extra or missing action fails plainly instead of
    // shifting every later row.
    QCOMPARE(found.size(), int(std::size(kMenuTable)));
    for (int i = 0; i < found.size(); ++i) {
        const Row &row = kMenuTable[i];
        // Failure text such as "row 5 mnufrmMasClassSectionEntry" names the table row that did not
        // match.
        const QByteArray where = QByteArray("row ") + QByteArray::number(i) + " " + row.item;
        QVERIFY2(
            found[i].item == QLatin1String(row.item), where + " found " + found[i].item.toUtf8());
        QVERIFY2(found[i].caption == QString::fromLatin1(row.caption),
            where + " caption [" + found[i].caption.toUtf8() + "]");
        QVERIFY2(found[i].parent == QLatin1String(row.parent),
            where + " in " + found[i].parent.toUtf8());
        if (!isSeparatorRow(row)) {
            QAction *action = main->menuItem(QString::fromLatin1(row.item));
            QVERIFY2(action, where);
            // menuItem must return the very object that findChild finds by the same name.
            QCOMPARE(main->findChild<QAction *>(QString::fromLatin1(row.item)), action);
            // The static mapping must agree with the table, including the empty name for groups,
            // separators and the compaction item.
            QCOMPARE(shell::mdiScorelens::formOfMenuItem(QString::fromLatin1(row.item)),
                QString::fromLatin1(row.opens));
        }
    }
    // "&&" shows one "&".
    QCOMPARE(main->menuItem(QStringLiteral("mnufrmMasClassSectionEntry"))->iconText(),
        QStringLiteral("Class & Section Details"));
}

void tst_shell_menus::startsEnabled_withoutAnyRight()
{
    shell::mdiScorelens *main = loginWith({});
    QVERIFY(main);
    for (const Row &row : kMenuTable) {
        if (isSeparatorRow(row))
            continue;
        QAction *action = main->menuItem(QString::fromLatin1(row.item));
        QVERIFY2(action->isEnabled() == row.startsEnabled, row.item);
        // A group row is checked twice: the action and the QMenu it opens must both match
        // startsEnabled.
        if (QMenu *menu = action->menu())
            QVERIFY2(menu->isEnabled() == row.startsEnabled, row.item);
    }
}

void tst_shell_menus::everyRight_enablesItsItem_andItsClickOpensItsScreen()
{
    // The 'D' right under each item's name less "mnu".
    QList<QPair<QString, QString>> rights;
    // Only names starting with "mnu" get a right, e.g. "mnufrmUtilOptions" gives
    // ("frmUtilOptions", "D"); frmAboutUs gets none and is enabled from the start.
    for (const Row &row : kMenuTable) {
        const QString item = QString::fromLatin1(row.item);
        if (!isSeparatorRow(row) && item.startsWith(QLatin1String("mnu")))
            rights.append({ item.mid(3), QStringLiteral("D") });
    }
    shell::mdiScorelens *main = loginWith(rights);
    QVERIFY(main);

    for (const Row &row : kMenuTable) {
        if (isSeparatorRow(row))
            continue;
        QAction *action = main->menuItem(QString::fromLatin1(row.item));
        // Every non-separator item, groups included, must be enabled once its right is held.
        QVERIFY2(action->isEnabled(), row.item);
        const QString form = QString::fromLatin1(row.opens);
        if (form.isEmpty())
            continue;
        // The screen must not be loaded before the click, so the check after the trigger proves
        // this click loaded it.
        QVERIFY2(!screenkit::LoadedForm(form), row.opens);
        common::glngHelpTopic = 7; // no item sets a help topic, not even Scorelens Help
        action->trigger();
        QCOMPARE(common::glngHelpTopic, 7L);
        QWidget *screen = screenkit::LoadedForm(form);
        QVERIFY2(screen, row.opens);
        QVERIFY2(screen->isVisible(), row.opens);
        // Exactly one loaded form: no item opens a second screen along with its own.
        QCOMPARE(screenkit::LoadedFormNames(), QStringList { form });
        qobject_cast<screenkit::ChildForm *>(screen)->Unload();
        // The deferred delete is flushed so the next row again starts with no loaded form.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // No message box may appear across all the triggers.
    QVERIFY(m_env->messages().shown().isEmpty());
}

QTEST_MAIN(tst_shell_menus)
#include "tst_shell_menus.moc"
