// The working-date calendar, the working-date change and the options, driven
// through the main window as a user would: the calendar and the working date
// it sets, the allowance of the change, the exclusive-screen rules and the
// registration across workstations, and the options stored in both tables.

#include "common/Database.h"
#include "common/Dates.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "setup/SetupForms.h"
#include "setup/SetupScreens.h"
#include "setup/WorkingDateForms.h"
#include "setup/WorkingDateRules.h"
#include "setup/frmUtilApplicationDateSetup.h"
#include "shell/mdiScorelens.h"
#include "support/DateTyping.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Drives the working-date screens through the main window as a user would, and checks what each
// one leaves in the database, in the program's global settings and in the status bar. Each test
// gets a fresh TestProgramFolder from init(), seeds academic years and stored days with addYear
// and addDays, starts the main window, and then opens screens through their menu items with
// open(), which also points the ScreenDriver at the loaded screen. Answers queued on messages()
// answer the program's questions in order. cleanup() fails any test that left a question
// unanswered or an answer unused, and it unloads the forms and deletes the main window before the
// folder is released. windowRules checks the date-window rules directly, with no screen open.
QDate d(int y, int m, int day)
{
    return QDate(y, m, day);
}

// Any other screen of the program, for the exclusive-screen rules.
class OtherScreen : public screenkit::ChildForm
{
public:
    // A bare child form titled with its own name. Its only role is to be open while an exclusive
    // screen is tried, so the exclusive-screen refusal can be checked.
    explicit OtherScreen(const QString &name)
        : screenkit::ChildForm(name)
    {
        setWindowTitle(name);
        resize(200, 80);
    }
};

// The four top menus that menusVisible() needs to be visible together. The exclusive screens hide
// them while open and show them again once closed.
const char *const kGroupMenus[] = { "mnuMasters", "mnuTransactions", "mnuReports", "mnuToolsMenu" };

} // namespace

// QtTest runs each private slot as one test and calls init() before it and cleanup() after it.
// Each slot ending in _data supplies the rows for the test of the same name, and that test runs
// once per row.
class tst_workingdate : public QObject
{
    Q_OBJECT

private slots:
    // Runs once for the whole run, not once per test, so the form factories are registered a
    // single time.
    void initTestCase();
    void init();
    void cleanup();

    void windowRules_data();
    void windowRules();

    void calendar_opensLockedAndRegistered_data();
    void calendar_opensLockedAndRegistered();
    void calendar_addAndDeleteMoveTheWorkingDate();
    void calendar_noChangesNothing();
    void calendar_stopsAtTheYearsEnds();
    void calendar_rights_data();
    void calendar_rights();
    void calendar_refusesBesideOtherScreens();
    void calendar_secondWorkstationTurnedAway();
    void registrationStandsInItsOwnTransaction();
    void calendar_workingDateMovedBackLeavesNoDoubleDay();
    void calendar_yearWithoutDays();
    void calendar_yearWithoutDaysKeepsTheOtherYearsDays();
    void calendar_opensWhenTheYearSetupCloses();

    void change_window_data();
    void change_window();
    void change_saveSetsTheWorkingDate();
    void change_rightToSave();
    void change_arrowsStepTheDayAndEnterMovesOn();
    void change_statusBarReadsAsAtStartUp();

    void options_firstOpening();
    void options_saveWritesBothTablesAndFlags();
    void options_fractionsOffClearsRounding();
    void options_dateOfBirthBeforeWorkingDate();
    void options_typedLimit_data();
    void options_typedLimit();
    void options_clearedDateAndNoGender();
    void options_exitQuestionPerUser();
    void options_cancelShowsWhatIsStored();
    void options_pickedLimitWaitsForSave();
    void options_failedSaveKeepsEverything();
    void options_changedMeanwhile_data();
    void options_changedMeanwhile();

private:
    // A school and two academic years starting in June: 2023-24 and the
    // active 2024-25.
    void addYear(int code, const QDate &from, const QDate &to, bool active);
    // Stores every day from the first date to the last, both included.
    void addDays(const QDate &from, const QDate &to);
    // Sets the Days column of a user's privilege row. The windowRules and change_window rows show
    // that this is how many days back from the last stored day the user may work.
    void setDays(int userCode, int days);
    // Returns false if any step fails, so each caller wraps it in QVERIFY.
    bool startMainWindow();
    // Returns nullptr when the menu item is missing or disabled, or when the screen refused to
    // load. Several tests rely on that nullptr.
    QWidget *open(const QString &formName);
    // The stored days in ascending order, as stored strings such as "2024-06-01".
    QStringList storedDays() const;
    bool menusVisible() const;
    // Panel 3 of the status bar holds the working date, in the form "Application Date :
    // 20/Jun/2024".
    QString panel3() const { return m_main->statusPanelText(3); }
    // The scripted message boxes live in the folder, so they are recreated for each test together
    // with it.
    ScriptedMessages &messages() { return m_folder->messages; }

    // Recreated by init() and reset last in cleanup(), so every test starts from a new database.
    std::unique_ptr<TestProgramFolder> m_folder;
    // The main window is deleted in cleanup() through shell::mdiScorelens::loaded(), not through
    // this pointer. Here it is only cleared.
    shell::mdiScorelens *m_main = nullptr;
    // Each open() points it at the screen just loaded. A screen reached any other way has to be
    // set with setScreen() by hand.
    ScreenDriver m_ui;
};

// Registers the form factories that the menu items load through screenkit. Without them,
// triggering an item would load nothing.
void tst_workingdate::initTestCase()
{
    setup::RegisterWorkingDateForms();
    setup::RegisterSetupForms();
    // frmMasStateMaster is registered as a plain OtherScreen, so an ordinary screen can be open
    // beside the exclusive ones.
    screenkit::RegisterForm(
        "frmMasStateMaster", [] { return new OtherScreen("frmMasStateMaster"); });
}

void tst_workingdate::init()
{
    // A new program folder and database for each test. QVERIFY2 stops the test with the folder's
    // own error text if it could not be prepared.
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
    // exec returns an empty string on success, so every setup statement is compared with
    // QString(). Any error text therefore appears in the failure message.
    QCOMPARE(m_folder->exec("INSERT INTO SchoolMaster (SchoolName, SAddress1, CCityCode, "
                            "MonthShortName, UserCode) VALUES ('Velmora High', 'Main Road', 0, "
                            "'Jun', 0)"),
        QString());
}

void tst_workingdate::cleanup()
{
    // Both counts are taken before the forms are unloaded. They are compared only at the end, so a
    // failing comparison still leaves everything torn down for the next test.
    const int unscripted = messages().unscriptedQuestions();
    const int unused = messages().unusedAnswers();
    screenkit::UnloadAllForms();
    // Unloading leaves widgets waiting for deferred deletion. They are deleted here, before the
    // main window that holds their sub-windows goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete shell::mdiScorelens::loaded();
    m_main = nullptr;
    // A second flush runs before the folder is reset, so no deferred deletion runs once the
    // database is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_folder.reset();
    QCOMPARE(unscripted, 0);
    QCOMPARE(unused, 0);
}

// The year columns come from the dates. For example, 2024-06-01 to 2025-05-31 gives YearFrom 2024
// and YearTo 2025. Status 'Y' marks the active year, and every year is written with Processed 'N'
// and UserCode 0.
void tst_workingdate::addYear(int code, const QDate &from, const QDate &to, bool active)
{
    QCOMPARE(m_folder->exec("INSERT INTO AcademicYearSetup (AcademicYearCode, YearFrom, YearTo, "
                            "FromDate, ToDate, Status, Processed, UserCode) VALUES (:c, :yf, :yt, "
                            ":f, :t, :s, 'N', 0)",
                 { { "c", code }, { "yf", from.year() }, { "yt", to.year() },
                     { "f", common::StoredDate(from) }, { "t", common::StoredDate(to) },
                     { "s", active ? "Y" : "N" } }),
        QString());
}

// For example, 1 to 10 June writes ten rows, each with UserCode 0, all committed together at the
// end.
void tst_workingdate::addDays(const QDate &from, const QDate &to)
{
    // One transaction: a year of days written one commit at a time is slow.
    QVERIFY(common::gobjConnection().transaction());
    // QDate::addDays(1) steps across month and year ends, so a range such as 30 May to 4 June is
    // written without gaps.
    for (QDate day = from; day <= to; day = day.addDays(1))
        QCOMPARE(m_folder->exec("INSERT INTO ApplicationDate (ApplicationDate, UserCode) "
                                "VALUES (:d, 0)",
                     { { "d", common::StoredDate(day) } }),
            QString());
    QVERIFY(common::gobjConnection().commit());
}

void tst_workingdate::setDays(int userCode, int days)
{
    // The change takes effect the next time the program reads the user's allowance. That is why
    // the tests call it before startMainWindow().
    QCOMPARE(m_folder->exec("UPDATE UserPrivilegeMaster SET Days = :d WHERE UserCode = :u",
                 { { "d", days }, { "u", userCode } }),
        QString());
}

// Adds a fallback active year only when none is active: code 9, from 2024-06-01 to 2025-05-31. The
// options tests that seed no year of their own run against it.
bool tst_workingdate::startMainWindow()
{
    // Without an active year the main window would force the year setup.
    if (m_folder->scalar("SELECT count(*) FROM AcademicYearSetup WHERE Status = 'Y'").toInt() == 0
        && !m_folder
                ->exec(
                    "INSERT INTO AcademicYearSetup (AcademicYearCode, YearFrom, YearTo, FromDate, "
                    "ToDate, Status, Processed, UserCode) VALUES (9, 2024, 2025, '2024-06-01', "
                    "'2025-05-31', 'Y', 'N', 0)")
                .isEmpty())
        return false;
    // load() returns null when the main window could not be created, and that is reported as
    // false.
    m_main = shell::mdiScorelens::load();
    if (!m_main)
        return false;
    m_main->showMainWindow();
    // Waits until the window is active, so the menu items and status panels the tests read are in
    // place.
    return QTest::qWaitForWindowActive(m_main);
}

// Opens a screen from its menu item, as the user does.
QWidget *tst_workingdate::open(const QString &formName)
{
    // Menu item names are "mnu" followed by the form name, for example "mnufrmUtilOptions".
    const QString item = QStringLiteral("mnu") + formName;
    // The item is granted before it is looked up. A missing action, or one that stays disabled,
    // still yields nullptr.
    m_main->grantMenuItem(item);
    QAction *action = m_main->menuItem(item);
    if (!action || !action->isEnabled())
        return nullptr;
    // Triggering the action is how the user opens a screen. processEvents then lets the load, or
    // its refusal with a message, finish before LoadedForm is asked.
    action->trigger();
    QApplication::processEvents();
    // LoadedForm returns null when the screen turned itself away, for example beside other screens
    // or when another workstation holds it.
    QWidget *screen = screenkit::LoadedForm(formName);
    m_ui.setScreen(screen);
    return screen;
}

// Read straight from the shared connection, so it shows what the screens have committed.
QStringList tst_workingdate::storedDays() const
{
    QStringList days;
    QSqlQuery query(common::gobjConnection());
    // ORDER BY 1 sorts on the stored text. That sort is chronological because the stored form is
    // year-month-day.
    query.exec(QStringLiteral("SELECT ApplicationDate FROM ApplicationDate ORDER BY 1"));
    while (query.next())
        days << query.value(0).toString();
    return days;
}

// True only when all four group menus are visible. The && stops at the first hidden one.
bool tst_workingdate::menusVisible() const
{
    bool visible = true;
    for (const char *name : kGroupMenus)
        visible = visible && m_main->menuItem(QString::fromLatin1(name))->isVisible();
    return visible;
}

// ---- The window of the working-date change --------------------------------

void tst_workingdate::windowRules_data()
{
    // Each row gives the last stored day, the user's allowance of days and the active year's
    // start, then the window that should be shown and whether a probe date is allowed.
    QTest::addColumn<QDate>("lastDay");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("yearStart");
    QTest::addColumn<QDate>("shownFrom");
    QTest::addColumn<QDate>("shownTo");
    QTest::addColumn<QDate>("probe");
    QTest::addColumn<bool>("allowed");

    // clang-format off
    QTest::newRow("one day: the last day alone")
        << d(2024, 6, 20) << 1 << d(2024, 6, 1) << d(2024, 6, 20) << d(2024, 6, 20) << d(2024, 6, 19) << false;
    // With a one-day allowance the window is the last day alone, and that day itself is allowed.
    QTest::newRow("the last day itself")
        << d(2024, 6, 20) << 1 << d(2024, 6, 1) << d(2024, 6, 20) << d(2024, 6, 20) << d(2024, 6, 20) << true;
    // Ten days back from 4 June reaches 26 May, but the shown window is cut at the year's start, 1
    // June. The allowance itself is not cut: 26 May is still allowed.
    QTest::newRow("ten days, year began four days ago: shown from the year's start")
        << d(2024, 6, 4) << 10 << d(2024, 6, 1) << d(2024, 6, 1) << d(2024, 6, 4) << d(2024, 5, 26) << true;
    // 25 May lies ten days before 4 June, one day past the allowance of 26 May to 4 June, so it is
    // refused.
    QTest::newRow("ten days: one before the window")
        << d(2024, 6, 4) << 10 << d(2024, 6, 1) << d(2024, 6, 1) << d(2024, 6, 4) << d(2024, 5, 25) << false;
    // Ten days ending on 20 June are shown as 11 to 20 June. 21 June comes after the last stored
    // day and is refused.
    QTest::newRow("after the last day")
        << d(2024, 6, 20) << 10 << d(2024, 6, 1) << d(2024, 6, 11) << d(2024, 6, 20) << d(2024, 6, 21) << false;
    // An allowance of zero refuses even the last day, though the window still shows that day.
    QTest::newRow("no days allowed")
        << d(2024, 6, 20) << 0 << d(2024, 6, 1) << d(2024, 6, 20) << d(2024, 6, 20) << d(2024, 6, 20) << false;
    // With no stored day, the window ends on the zero date, 30 December 1899, and starts at the
    // year's start. That puts the start after the end, and nothing is allowed.
    QTest::newRow("no opened day: the zero date")
        << QDate() << 5 << d(2024, 6, 1) << d(2024, 6, 1) << d(1899, 12, 30) << d(2024, 6, 1) << false;
    // clang-format on
}

// Checks the pure rules without any screen or database. ShownWindow gives the dates the change
// screen labels, and WithinAllowance decides a chosen date.
void tst_workingdate::windowRules()
{
    QFETCH(QDate, lastDay);
    QFETCH(int, days);
    QFETCH(QDate, yearStart);
    QFETCH(QDate, shownFrom);
    QFETCH(QDate, shownTo);
    QFETCH(QDate, probe);
    QFETCH(bool, allowed);

    const setup::WorkingWindow window = setup::ShownWindow(lastDay, days, yearStart);
    QCOMPARE(window.from, shownFrom);
    QCOMPARE(window.to, shownTo);
    // WithinAllowance is given the window's end, not lastDay. In the zero-date row, that end is 30
    // December 1899.
    QCOMPARE(setup::WithinAllowance(probe, window.to, days), allowed);
}

// ---- The working-date calendar ------------------------------------------------

void tst_workingdate::calendar_opensLockedAndRegistered_data()
{
    // The three ways a user closes the calendar: the Exit button, the Esc key and the sub-window's
    // close box.
    QTest::addColumn<QString>("closedBy");
    QTest::newRow("Exit") << "Exit";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("frame") << "frame";
}

// Opening the calendar must register it, lock the menus and mark an exclusive screen open. Every
// way of closing it must undo all three.
void tst_workingdate::calendar_opensLockedAndRegistered()
{
    QFETCH(QString, closedBy);
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 10));
    QVERIFY(startMainWindow());
    // At start-up the working date is the last stored day, 10 June.
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 10));
    // The Tools menu's state is remembered so that closing can be checked to restore it, whatever
    // it was.
    const bool toolsEnabled = m_main->menuItem("mnuToolsMenu")->isEnabled();

    QWidget *screen = open("frmUtilApplicationDateSetup");
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Application Date Setup"));
    // The picker starts on the last stored day and shows dates as dd/MMM/yyyy, for example
    // 10/Jun/2024.
    QCOMPARE(m_ui.child<QDateEdit>("dtpNextWorkingDay")->date(), d(2024, 6, 10));
    QCOMPARE(
        m_ui.child<QDateEdit>("dtpNextWorkingDay")->displayFormat(), QStringLiteral("dd/MMM/yyyy"));
    // Frame2 is disabled while the Add and Delete buttons stay usable, so the days change only
    // through those two buttons.
    QVERIFY(!m_ui.child<QWidget>("Frame2")->isEnabled());
    QVERIFY(m_ui.enabled("cmdAddOneDay") && m_ui.enabled("cmdDeleteLastDay"));
    QVERIFY(!menusVisible());
    QVERIFY(common::gblnExclusiveScreenOpen);
    // Registration writes one ScreenStatus row naming the screen ApplicationDateSetup. A second
    // workstation reads that row to turn itself away.
    QCOMPARE(m_folder->scalar("SELECT Screen FROM ScreenStatus").toString(),
        QStringLiteral("ApplicationDateSetup"));

    // A second activation (back from help, say) registers nothing again.
    static_cast<screenkit::ChildForm *>(screen)->Form_Activate();
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 1);
    QVERIFY(messages().shown().isEmpty());

    // With the exit question switched on, Exit and Esc ask before closing, and the queued Yes
    // answers that question.
    common::gblnConfirmExit = true;
    messages().answerNext(platform::MsgAnswer::Yes);
    if (closedBy == "Exit") {
        m_ui.click("cmdExit");
    } else if (closedBy == "Esc") {
        // Esc pressed on any button of the screen acts as Exit.
        QTest::keyClick(m_ui.child<QPushButton>("cmdAddOneDay"), Qt::Key_Escape);
    } else {
        messages().answerNext(platform::MsgAnswer::Yes); // nobody asks: the frame closes like Exit
        qobject_cast<QMdiSubWindow *>(screen->parentWidget())->close();
        // Closing by the frame asked nothing, so both Yes answers are still queued. They are
        // cleared so that cleanup() does not count them as unused.
        QCOMPARE(messages().unusedAnswers(), 2);
        messages().clear();
    }
    // The closed screen is deleted later. The deferred deletions are run so that LoadedForm no
    // longer finds it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screenkit::LoadedForm("frmUtilApplicationDateSetup"));
    // Only Exit and Esc asked the exit question. The frame path was checked through the unused
    // answers above.
    if (closedBy != "frame")
        QCOMPARE(
            messages().lastText(), QStringLiteral("Do You Want To Exit Application Date Setup ?"));
    // Every way of closing removes the registration row, so another workstation can open the
    // calendar.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 0);
    QVERIFY(menusVisible());
    QCOMPARE(m_main->menuItem("mnuToolsMenu")->isEnabled(), toolsEnabled);
    QVERIFY(!common::gblnExclusiveScreenOpen);
}

// Adding a day moves the working date, the picker and status panel 3 forward together. Deleting
// the last day moves all three back.
void tst_workingdate::calendar_addAndDeleteMoveTheWorkingDate()
{
    // A year that starts in January ends on 31 December of the same year.
    addYear(1, d(2025, 1, 1), d(2025, 12, 31), true);
    addDays(d(2025, 1, 1), d(2025, 1, 4));
    // The rights string holds one letter per right on the screen. calendar_rights shows that D
    // only opens, A adds and M deletes, so "DAM" grants all three to user 3.
    QVERIFY(m_folder->addLogin(3, "Clerk", "clerk", { { "frmUtilApplicationDateSetup", "DAM" } })
                .isEmpty());
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateSetup"));
    auto *picker = m_ui.child<QDateEdit>("dtpNextWorkingDay");

    messages().answerNext(platform::MsgAnswer::Yes);
    // The last stored day is 4 January, so the addition offers 5 January. The second message
    // confirms the addition once the question is answered Yes.
    m_ui.click("cmdAddOneDay");
    QCOMPARE(messages().texts(),
        QStringList(
            { "Do You Want To Add Application Date : 05/Jan/2025 ?", "Application Date Added" }));
    QCOMPARE(messages().shown().first().buttons, platform::MsgButtons::YesNo);
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Information);
    QCOMPARE(messages().shown().first().title, QStringLiteral("Velmora-Scorelens"));
    // The new row carries the code of the user who added it, 3, not the seeding code 0.
    QCOMPARE(m_folder
                 ->scalar("SELECT UserCode FROM ApplicationDate WHERE ApplicationDate = "
                          "'2025-01-05'")
                 .toInt(),
        3);
    QCOMPARE(common::gdtApplicationDate, d(2025, 1, 5));
    QCOMPARE(picker->date(), d(2025, 1, 5));
    QCOMPARE(panel3(), QStringLiteral("Application Date : 05/Jan/2025"));

    // The deletion names the last day; 05 January is not read as 1 May.
    messages().clear();
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteLastDay");
    QCOMPARE(messages().texts(),
        QStringList({ "Do You Want To Delete Application Date : 05/Jan/2025 ?",
            "Application Date Deleted" }));
    // The deletion question shows no icon, while the addition question shows the Information icon.
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::None);
    // Deleting 5 January leaves exactly the four seeded days.
    QCOMPARE(storedDays(), QStringList({ "2025-01-01", "2025-01-02", "2025-01-03", "2025-01-04" }));
    QCOMPARE(common::gdtApplicationDate, d(2025, 1, 4));
    QCOMPARE(picker->date(), d(2025, 1, 4));
    QCOMPARE(panel3(), QStringLiteral("Application Date : 04/Jan/2025"));

    // A second deletion then names the new last day.
    messages().clear();
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteLastDay");
    // After the first deletion the last day is 4 January, and the next deletion offers that day.
    QCOMPARE(messages().texts().first(),
        QStringLiteral("Do You Want To Delete Application Date : 04/Jan/2025 ?"));
    QCOMPARE(storedDays().size(), 3);
}

// Answering No to either question changes neither the stored days nor the working date, the picker
// or the status bar.
void tst_workingdate::calendar_noChangesNothing()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 3));
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateSetup"));
    const QString panelBefore = panel3();

    // With the answer No, the picker stays on the last stored day, 3 June, instead of the 4 June
    // it offered.
    messages().answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdAddOneDay");
    QCOMPARE(m_ui.child<QDateEdit>("dtpNextWorkingDay")->date(), d(2024, 6, 3));
    messages().answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdDeleteLastDay");
    // Only the two questions appear, with no confirmation after either of them.
    QCOMPARE(messages().shown().size(), 2);
    QCOMPARE(storedDays().size(), 3);
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 3));
    QCOMPARE(panel3(), panelBefore);

    // The next addition still offers the day after the last one; Enter on
    // the button presses it.
    messages().answerNext(platform::MsgAnswer::Yes);
    auto *add = m_ui.child<QPushButton>("cmdAddOneDay");
    add->setFocus();
    // Return on the focused Add button presses it. The third message shown is its question, which
    // again offers 4 June.
    QTest::keyClick(add, Qt::Key_Return);
    QCOMPARE(messages().shown().at(2).text,
        QStringLiteral("Do You Want To Add Application Date : 04/Jun/2024 ?"));
}

// The buttons stop at both ends of the active year: Add at the year's last day and Delete at its
// first day.
void tst_workingdate::calendar_stopsAtTheYearsEnds()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    // The days are stored up to 30 May 2025, one day short of the year's end, so a single addition
    // reaches 31 May.
    addDays(d(2024, 6, 1), d(2025, 5, 30));
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateSetup"));
    auto *picker = m_ui.child<QDateEdit>("dtpNextWorkingDay");

    // The addition that reaches the year's last day disables the button.
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdAddOneDay");
    // mid(1) skips the question. Reaching the year's last day adds a notice after the confirmation
    // and disables Add.
    QCOMPARE(messages().texts().mid(1),
        QStringList({ "Application Date Added", "Reached Last Date Of This Academic Year" }));
    QVERIFY(!m_ui.enabled("cmdAddOneDay"));

    // Delete enables it again; an addition past the year's end is refused
    // and the picker shows the last day again.
    messages().clear();
    // Even with the answer No, so that 31 May stays stored, Delete enables Add again.
    messages().answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdDeleteLastDay");
    QVERIFY(m_ui.enabled("cmdAddOneDay"));
    messages().clear();
    // No answer is queued: this addition is refused before any question, and the picker returns to
    // 31 May.
    m_ui.click("cmdAddOneDay");
    QCOMPARE(messages().texts(),
        QStringList({ "Application Date Should Not Exceed Academic Year Last Date" }));
    QCOMPARE(picker->date(), d(2025, 5, 31));
    // From 1 June 2024 to 31 May 2025 is 365 days, with February 2025 having 28. This shows the
    // refused addition stored nothing.
    QCOMPARE(storedDays().size(), 365);

    // Unloads the calendar so it reopens and reads the trimmed days afresh.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A year holding its first day and one more: deleting back to the first
    // day disables Delete; at the first day Delete is refused.
    QCOMPARE(m_folder->exec("DELETE FROM ApplicationDate WHERE ApplicationDate > '2024-06-02'"),
        QString());
    // The main window is not restarted, so the working date is set to match the trimmed days by
    // hand.
    common::gdtApplicationDate = d(2024, 6, 2);
    QVERIFY(open("frmUtilApplicationDateSetup"));
    messages().clear();
    messages().answerNext(platform::MsgAnswer::Yes);
    // Deleting 2 June leaves only the year's first day. A notice follows the confirmation and
    // Delete is disabled.
    m_ui.click("cmdDeleteLastDay");
    QCOMPARE(messages().texts().mid(1),
        QStringList({ "Application Date Deleted", "Reached Academic Year Start Date" }));
    QVERIFY(!m_ui.enabled("cmdDeleteLastDay"));
    QCOMPARE(storedDays(), QStringList({ "2024-06-01" }));

    // An addition whose right passes enables Delete again; at the first day
    // Delete is refused before it asks.
    messages().clear();
    messages().answerNext(platform::MsgAnswer::No);
    // Answered No, so nothing is added, but the addition passed its rights check and that is
    // enough to enable Delete.
    m_ui.click("cmdAddOneDay");
    QVERIFY(m_ui.enabled("cmdDeleteLastDay"));
    messages().clear();
    // At the year's first day, Delete is refused with a message and asks nothing, so no answer is
    // queued.
    m_ui.click("cmdDeleteLastDay");
    QCOMPARE(messages().texts(),
        QStringList({ "Application Date Should Not Be Lesser Than Application Start Date" }));
    QCOMPARE(storedDays(), QStringList({ "2024-06-01" }));
}

void tst_workingdate::calendar_rights_data()
{
    QTest::addColumn<QString>("granted");
    QTest::addColumn<bool>("mayAdd");
    QTest::addColumn<bool>("mayDelete");

    // One row per combination of rights, each holding D so the screen opens at all.
    QTest::newRow("add only") << "DA" << true << false;
    QTest::newRow("delete only") << "DM" << false << true;
    QTest::newRow("open only") << "D" << false << false;
}

void tst_workingdate::calendar_rights()
{
    QFETCH(QString, granted);
    QFETCH(bool, mayAdd);
    QFETCH(bool, mayDelete);
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 3));
    // Rights on another screen grant nothing here.
    QVERIFY(m_folder
                ->addLogin(4, "Clerk", "clerk",
                    { { "frmUtilApplicationDateSetup", granted },
                        { "frmUtilApplicationDateChange", "AMS" } })
                .isEmpty());
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateSetup"));
    const QString refusal = QStringLiteral("You Have No Privilege To Modify Application Date");

    // A Yes is queued only when a question is expected. An answer left unused would fail
    // cleanup().
    if (mayAdd)
        messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdAddOneDay");
    // When the right is missing, the first message is the refusal rather than a question.
    QCOMPARE(messages().shown().first().text == refusal, !mayAdd);
    // Three seeded days, plus one when the addition was allowed.
    QCOMPARE(storedDays().size(), mayAdd ? 4 : 3);

    messages().clear();
    if (mayDelete)
        messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteLastDay");
    QCOMPARE(messages().shown().first().text == refusal, !mayDelete);
    // For example, "delete only" gives 3 + 0 - 1 = 2 days, and "add only" gives 3 + 1 - 0 = 4.
    QCOMPARE(storedDays().size(), (mayAdd ? 4 : 3) - (mayDelete ? 1 : 0));
}

void tst_workingdate::calendar_refusesBesideOtherScreens()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 3));
    QVERIFY(startMainWindow());
    // Opened directly rather than through a menu, so an ordinary screen is open before either
    // exclusive screen is tried.
    QVERIFY(screenkit::ShowChildForm("frmMasStateMaster"));

    // Both exclusive screens are refused in the same way while another screen is open.
    for (const char *name : { "frmUtilApplicationDateSetup", "frmUtilApplicationDateChange" }) {
        messages().clear();
        QVERIFY(!open(QString::fromLatin1(name)));
        // The refusal names the screen by its title, not by its form name.
        QCOMPARE(messages().texts(),
            QStringList({ QStringLiteral("You Cannot Open '%1' Form When Other Forms Are "
                                         "Opened. First Close Other Forms")
                              .arg(QString::fromLatin1(name) == "frmUtilApplicationDateSetup"
                                      ? "Application Date Setup"
                                      : "Application Date Change") }));
        QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Information);
        QVERIFY(menusVisible());
        QVERIFY(!common::gblnExclusiveScreenOpen);
        // A refused screen hides no menus, sets no exclusive flag and writes no registration row.
        QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 0);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletions, only OtherScreen's sub-window remains, so neither refused
    // screen left a window behind.
    QCOMPARE(m_main->mdiArea()->subWindowList().size(), 1);
}

void tst_workingdate::calendar_secondWorkstationTurnedAway()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 3));
    QVERIFY(startMainWindow());
    // Another workstation holds the calendar.
    QCOMPARE(m_folder->addOtherWorkstation("OTHER-PC", "ApplicationDateSetup"), QString());

    // The other workstation's row turns this workstation away with a message, and the screen does
    // not open.
    QVERIFY(!open("frmUtilApplicationDateSetup"));
    QCOMPARE(messages().texts(),
        QStringList({ "This Screen Is Already Opened By Another User. So You Cannot Open This "
                      "Screen" }));
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Information);
    // The other workstation's row is still the only one, and this workstation added none.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 1);
    QVERIFY(menusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);

    // Once the other workstation lets go, this one opens it.
    QCOMPARE(m_folder->exec("DELETE FROM ScreenStatus"), QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    messages().clear();
    // With nothing registered, the calendar opens without a message and writes its own row.
    QVERIFY(open("frmUtilApplicationDateSetup"));
    QVERIFY(messages().shown().isEmpty());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 1);
}

// RegisterScreen refuses to run while a transaction is already open on the shared connection, so
// its row cannot be committed together with unrelated work.
void tst_workingdate::registrationStandsInItsOwnTransaction()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 3));
    QVERIFY(startMainWindow());

    // Work of its own is pending on the connection: the registration cannot
    // begin its transaction, says so, and leaves nothing for that work's
    // commit to carry into the table.
    QVERIFY(common::gobjConnection().transaction());
    QCOMPARE(
        setup::RegisterScreen(QStringLiteral("ApplicationDateSetup")), setup::Registration::Failed);
    QCOMPARE(messages().shown().size(), 1);
    // The failure is reported once, with the Critical icon.
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Critical);
    QVERIFY(common::gobjConnection().commit());
    // After the outside work commits, ScreenStatus is still empty, so the failed registration left
    // no row behind.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 0);

    messages().clear();
    // With the connection free, the same call registers the screen and shows nothing.
    QCOMPARE(setup::RegisterScreen(QStringLiteral("ApplicationDateSetup")),
        setup::Registration::Registered);
    QVERIFY(messages().shown().isEmpty());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 1);
}

void tst_workingdate::calendar_workingDateMovedBackLeavesNoDoubleDay()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 10));
    QVERIFY(startMainWindow());
    common::gdtApplicationDate = d(2024, 6, 5); // moved back by the working-date change
    QVERIFY(open("frmUtilApplicationDateSetup"));
    // The cast gives access to lastDate(), the last stored day as the calendar holds it.
    auto *screen = static_cast<setup::frmUtilApplicationDateSetup *>(m_ui.screen());
    // The picker starts at the last stored day, not at the working date.
    QCOMPARE(m_ui.child<QDateEdit>("dtpNextWorkingDay")->date(), d(2024, 6, 10));
    QCOMPARE(screen->lastDate(), d(2024, 6, 10));

    // The first addition offers and opens the day after it.
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdAddOneDay");
    // The addition offers 11 June, the day after the last stored day, not 6 June. No day is stored
    // twice.
    QCOMPARE(messages().texts(),
        QStringList(
            { "Do You Want To Add Application Date : 11/Jun/2024 ?", "Application Date Added" }));
    // Ten days plus the new one make 11. The new last day also becomes the working date.
    QCOMPARE(storedDays().size(), 11);
    QCOMPARE(storedDays().last(), QStringLiteral("2024-06-11"));
    QCOMPARE(screen->lastDate(), d(2024, 6, 11));
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 11));
}

// The active year has no stored day yet. The calendar then starts from the previous year's last
// day and lets the next addition open the new year.
void tst_workingdate::calendar_yearWithoutDays()
{
    // The previous year was opened up to 31 May; the new year has no day.
    addYear(1, d(2023, 6, 1), d(2024, 5, 31), false);
    addYear(2, d(2024, 6, 1), d(2025, 5, 31), true);
    // Stores 20 to 31 May: twelve days, all in the previous year.
    addDays(d(2024, 5, 20), d(2024, 5, 31));
    common::gdtApplicationDate = d(2024, 5, 31); // as the login leaves it
    QVERIFY(startMainWindow());
    // No stored day falls in the active year, so the flag is false after start-up.
    QVERIFY(!common::gblnApplicationDateExists);
    QVERIFY(open("frmUtilApplicationDateSetup"));
    auto *screen = static_cast<setup::frmUtilApplicationDateSetup *>(m_ui.screen());
    QCOMPARE(m_ui.child<QDateEdit>("dtpNextWorkingDay")->date(), d(2024, 5, 31));
    QCOMPARE(screen->lastDate(), d(2024, 5, 31));

    // Delete refuses: the picker is not past the year's first day.
    m_ui.click("cmdDeleteLastDay");
    QCOMPARE(messages().lastText(),
        QStringLiteral("Application Date Should Not Be Lesser Than Application Start Date"));

    // The next day is the year's first day.
    messages().clear();
    messages().answerNext(platform::MsgAnswer::Yes);
    // The day after 31 May is 1 June, the active year's first day. Adding it sets the working date
    // there and sets the flag.
    m_ui.click("cmdAddOneDay");
    QCOMPARE(messages().lastText(), QStringLiteral("Application Date Added"));
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 1));
    QVERIFY(common::gblnApplicationDateExists);

    // A year whose calendar would start before its first day: the day is
    // refused, since it would belong to no academic year.
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Leaves 20 to 24 May stored, so the next addition would be 25 May.
    QCOMPARE(m_folder->exec("DELETE FROM ApplicationDate WHERE ApplicationDate >= '2024-05-25'"),
        QString());
    common::gdtApplicationDate = d(2024, 5, 24);
    QVERIFY(open("frmUtilApplicationDateSetup"));
    messages().clear();
    // 25 May comes before the active year's first day, 1 June, so the addition is refused before
    // any question. The picker stays on 24 May.
    m_ui.click("cmdAddOneDay");
    QCOMPARE(messages().texts(),
        QStringList({ "Application Date Should Not Be Lesser Than Application Start Date" }));
    QCOMPARE(m_ui.child<QDateEdit>("dtpNextWorkingDay")->date(), d(2024, 5, 24));
    // Nothing was written from 25 May on.
    QCOMPARE(m_folder
                 ->scalar("SELECT count(*) FROM ApplicationDate WHERE ApplicationDate >= "
                          "'2024-05-25'")
                 .toInt(),
        0);
}

void tst_workingdate::calendar_yearWithoutDaysKeepsTheOtherYearsDays()
{
    // The current year has no day; the login left the working date on a day
    // of the following year, which is where the picker starts.
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addYear(2, d(2025, 6, 1), d(2026, 5, 31), false);
    addDays(d(2025, 6, 1), d(2025, 6, 3));
    common::gdtApplicationDate = d(2025, 6, 3);
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateSetup"));

    messages().answerNext(platform::MsgAnswer::Yes);
    // The deletion asks about 3 June 2025, then refuses after the Yes answer. The following year's
    // three days stay stored and the working date does not move.
    m_ui.click("cmdDeleteLastDay");
    QCOMPARE(messages().texts(),
        QStringList({ "Do You Want To Delete Application Date : 03/Jun/2025 ?",
            "03/Jun/2025 Is The First Date Of This Academic Year.\r\n"
            "So You Cannot Delete Application Date" }));
    QCOMPARE(storedDays(), QStringList({ "2025-06-01", "2025-06-02", "2025-06-03" }));
    QCOMPARE(common::gdtApplicationDate, d(2025, 6, 3));
}

void tst_workingdate::calendar_opensWhenTheYearSetupCloses()
{
    // The previous year was opened to its last day; the current one has no
    // day yet, and the login left the working date at the calendar's last day.
    addYear(1, d(2023, 6, 1), d(2024, 5, 31), false);
    addYear(2, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 5, 28), d(2024, 5, 31));
    common::gdtApplicationDate = d(2024, 5, 31);
    QVERIFY(startMainWindow());
    QVERIFY(!common::gblnApplicationDateExists);
    // The year setup is also exclusive and hides the group menus.
    QVERIFY(open("frmMasAcademicYearSetup"));
    QVERIFY(!menusVisible());

    // Leaving the year setup opens the calendar, which is not turned away by
    // the screen that opened it.
    m_ui.click("cmdExit");
    QApplication::processEvents();
    QVERIFY(!screenkit::LoadedForm("frmMasAcademicYearSetup"));
    QWidget *calendar = screenkit::LoadedForm("frmUtilApplicationDateSetup");
    QVERIFY(calendar);
    QVERIFY(messages().shown().isEmpty());
    // The calendar holds the exclusive state the year setup gave up. The menus stay hidden.
    QVERIFY(common::gblnExclusiveScreenOpen);
    QVERIFY(!menusVisible());
    // The only registration row names the calendar, so the year setup's own registration did not
    // turn it away.
    QCOMPARE(
        m_folder->scalar("SELECT " + TestProgramFolder::joined("Screen") + " FROM ScreenStatus")
            .toString(),
        QStringLiteral("ApplicationDateSetup"));

    // Its first addition opens the year's first day.
    m_ui.setScreen(calendar);
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdAddOneDay");
    // The last stored day is 31 May, so the first addition offers 1 June 2024, the active year's
    // first day.
    QCOMPARE(messages().texts(),
        QStringList(
            { "Do You Want To Add Application Date : 01/Jun/2024 ?", "Application Date Added" }));
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 1));
    QVERIFY(common::gblnApplicationDateExists);
    // No answer is queued, and cleanup() would fail had this Exit asked. The menus come back and
    // the registration row goes.
    m_ui.click("cmdExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(menusVisible());
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ScreenStatus").toInt(), 0);
}

// ---- The working-date change ---------------------------------------------------

void tst_workingdate::change_window_data()
{
    // Each row gives the user's allowance, whether their login exists, the window labels expected,
    // a chosen date and whether it is accepted.
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("login");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QDate>("choice");
    QTest::addColumn<bool>("allowed");

    // The year began on 1 June and holds 1 to 4 June; the previous year's
    // last days are open too, 29 May is not.
    // clang-format off
    QTest::newRow("one day")              << 1  << true  << "04/Jun/2024" << "04/Jun/2024" << d(2024, 6, 3)  << false;
    // Three days back from 4 June gives 2 to 4 June, so 2 June is accepted.
    QTest::newRow("inside the window")    << 3  << true  << "02/Jun/2024" << "04/Jun/2024" << d(2024, 6, 2)  << true;
    // Ten days reach back to 26 May. 28 May is stored and inside the allowance, though the labels
    // start at the year's start, 1 June.
    QTest::newRow("previous year inside") << 10 << true  << "01/Jun/2024" << "04/Jun/2024" << d(2024, 5, 28) << true;
    // 29 May is inside the allowance, but addDays skips it, so it was never opened.
    QTest::newRow("never opened")         << 10 << true  << "01/Jun/2024" << "04/Jun/2024" << d(2024, 5, 29) << false;
    // 25 May is stored but lies before 26 May, the allowance's first day.
    QTest::newRow("before the window")    << 10 << true  << "01/Jun/2024" << "04/Jun/2024" << d(2024, 5, 25) << false;
    // No days allowed: the labels show only the last day, and nothing is accepted.
    QTest::newRow("no days")              << 0  << true  << "04/Jun/2024" << "04/Jun/2024" << d(2024, 6, 3)  << false;
    // Without the user's login row, the labels stay empty and every date is refused.
    QTest::newRow("no login")             << 10 << false << ""            << ""            << d(2024, 6, 3)  << false;
    // clang-format on
}

void tst_workingdate::change_window()
{
    QFETCH(int, days);
    QFETCH(bool, login);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QDate, choice);
    QFETCH(bool, allowed);
    addYear(1, d(2023, 6, 1), d(2024, 5, 31), false);
    addYear(2, d(2024, 6, 1), d(2025, 5, 31), true);
    // Two ranges leave 29 May unstored between them.
    addDays(d(2024, 5, 25), d(2024, 5, 28));
    addDays(d(2024, 5, 30), d(2024, 6, 4));
    if (login) {
        QVERIFY(
            m_folder->addLogin(5, "Clerk", "clerk", { { "frmUtilApplicationDateChange", "DS" } })
                .isEmpty());
        setDays(5, days);
    } else {
        // Another user's login exists; this user's has gone.
        QVERIFY(m_folder->addLogin(6, "Other", "other", {}).isEmpty());
        m_folder->setLoggedInUser(5, "Clerk");
    }
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateChange"));
    QCOMPARE(m_ui.child<QLabel>("lblFrom")->text(), from);
    QCOMPARE(m_ui.child<QLabel>("lblTo")->text(), to);
    auto *picker = m_ui.child<QDateEdit>("dtpApplicationDate");
    // The picker starts on the working date, 4 June. Save stays disabled until a date is accepted.
    QCOMPARE(picker->date(), d(2024, 6, 4));
    QVERIFY(!m_ui.enabled("cmdSave"));

    // Setting the date runs the screen's check at once. A refused date shows one message and snaps
    // back to 4 June.
    picker->setDate(choice);
    if (allowed) {
        QVERIFY(messages().shown().isEmpty());
        QCOMPARE(picker->date(), choice);
        QVERIFY(m_ui.enabled("cmdSave"));
    } else {
        QCOMPARE(messages().texts(), QStringList({ "You Have No Privilege To Work In This Date" }));
        QCOMPARE(picker->date(), d(2024, 6, 4));
        QVERIFY(!m_ui.enabled("cmdSave"));
    }
    // Choosing a date never changes the working date. Only Save does that.
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 4));
}

// Save changes the working date and status panel 3 without adding a stored day. The allowance
// keeps counting back from the last stored day.
void tst_workingdate::change_saveSetsTheWorkingDate()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QVERIFY(m_folder->addLogin(5, "Clerk", "clerk", { { "frmUtilApplicationDateChange", "DS" } })
                .isEmpty());
    // Ten days back from 20 June allows 11 to 20 June.
    setDays(5, 10);
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateChange"));
    QVERIFY(!menusVisible());
    auto *picker = m_ui.child<QDateEdit>("dtpApplicationDate");

    picker->setDate(d(2024, 6, 15));
    m_ui.click("cmdSave");
    QCOMPARE(messages().texts(), QStringList({ "Application Date Changed" }));
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 15));
    QCOMPARE(panel3(), QStringLiteral("Application Date : 15/Jun/2024"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    // Still twenty stored days: the change moves the working date only.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM ApplicationDate").toInt(), 20);

    // A refused date returns to the new working date; Cancel does too.
    messages().clear();
    // 1 June lies outside 11 to 20 June, so the picker returns to 15 June, the working date just
    // saved.
    picker->setDate(d(2024, 6, 1));
    QCOMPARE(picker->date(), d(2024, 6, 15));
    // 12 June is accepted, but Cancel puts back the saved 15 June.
    picker->setDate(d(2024, 6, 12));
    m_ui.click("cmdCancel");
    QCOMPARE(picker->date(), d(2024, 6, 15));

    // Back to the last day itself.
    picker->setDate(d(2024, 6, 20));
    m_ui.click("cmdSave");
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 20));

    // Leaving by the frame releases the menus; the calendar still starts from
    // the last stored day.
    picker->setDate(d(2024, 6, 18));
    m_ui.click("cmdSave");
    qobject_cast<QMdiSubWindow *>(m_ui.screen()->parentWidget())->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screenkit::LoadedForm("frmUtilApplicationDateChange"));
    QVERIFY(menusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);
    QVERIFY(open("frmUtilApplicationDateSetup"));
    // The calendar picker starts at the last stored day, 20 June, not at the working date of 18
    // June.
    QCOMPARE(m_ui.child<QDateEdit>("dtpNextWorkingDay")->date(), d(2024, 6, 20));
}

void tst_workingdate::change_rightToSave()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    // "M" was the letter asked before; the rights tree grants "S" for this save.
    QVERIFY(m_folder->addLogin(5, "Clerk", "clerk", { { "frmUtilApplicationDateChange", "DM" } })
                .isEmpty());
    setDays(5, 10);
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateChange"));
    m_ui.child<QDateEdit>("dtpApplicationDate")->setDate(d(2024, 6, 15));
    m_ui.click("cmdSave");
    QCOMPARE(
        messages().texts(), QStringList({ "You Have No Privilege To Modify Application Date" }));
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::Information);
    // The refused Save left the working date on the last day, 20 June.
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 20));

    // The S right is added straight to the table while the screen stays open.
    QCOMPARE(m_folder->exec("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, UserCode) "
                            "VALUES ('frmUtilApplicationDateChange', 'S', 5)"),
        QString());
    // The next click succeeds without reopening, so the right is read when Save is pressed.
    m_ui.click("cmdSave");
    QCOMPARE(common::gdtApplicationDate, d(2024, 6, 15));
}

// The arrows step the part of the date the cursor is in; the date typed
// whole is checked once (see the typed-dates test).
void tst_workingdate::change_arrowsStepTheDayAndEnterMovesOn()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QVERIFY(m_folder->addLogin(5, "Clerk", "clerk", { { "frmUtilApplicationDateChange", "DS" } })
                .isEmpty());
    setDays(5, 10);
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilApplicationDateChange"));
    auto *picker = m_ui.child<QDateEdit>("dtpApplicationDate");
    picker->setFocus();
    // Home puts the cursor at the start of dd/MMM/yyyy, the day section, so Down steps 20 June
    // back to 19 June. 19 June is inside the allowance, which enables Save.
    QTest::keyClick(picker, Qt::Key_Home);
    QTest::keyClick(picker, Qt::Key_Down);
    QCOMPARE(picker->date(), d(2024, 6, 19));
    QVERIFY(m_ui.enabled("cmdSave"));
    // Return moves focus to Save and shows nothing.
    QTest::keyClick(picker, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdSave"));
    QVERIFY(messages().shown().isEmpty());
}

// A working date typed and saved with Alt+S, then a day added on the
// calendar with a click: each panel reads as the start-up wrote it.
void tst_workingdate::change_statusBarReadsAsAtStartUp()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QVERIFY(m_folder
                ->addLogin(5, "Clerk", "clerk",
                    { { "frmUtilApplicationDateChange", "DS" },
                        { "frmUtilApplicationDateSetup", "DAM" } })
                .isEmpty());
    setDays(5, 10);
    QVERIFY(startMainWindow());
    // Panels 1 and 2 are kept to show that later updates touch only panel 3.
    const QString year = m_main->statusPanelText(1);
    const QString user = m_main->statusPanelText(2);
    QCOMPARE(panel3(), QStringLiteral("Application Date : 20/Jun/2024"));

    QVERIFY(open("frmUtilApplicationDateChange"));
    // typeDate enters the date "15/6/24" the way the user does, clicking on the day first. It is
    // read as 15 June 2024.
    QVERIFY(typeDate(m_ui.child<QDateEdit>("dtpApplicationDate"), DateArrival::ClickOnDay,
        QStringLiteral("15/6/24")));
    // Alt+S on the focused widget presses Save.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    QCOMPARE(messages().texts(), QStringList({ "Application Date Changed" }));
    QCOMPARE(panel3(), QStringLiteral("Application Date : 15/Jun/2024"));
    QCOMPARE(m_main->statusPanelText(1), year);
    QCOMPARE(m_main->statusPanelText(2), user);
    // No answer is queued, so this Exit asked nothing.
    m_ui.click("cmdExit");
    messages().clear();

    QVERIFY(open("frmUtilApplicationDateSetup"));
    messages().answerNext(platform::MsgAnswer::Yes);
    auto *add = m_ui.child<QPushButton>("cmdAddOneDay");
    // A real mouse click at the button's centre, not a programmatic click.
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    QApplication::processEvents();
    QCOMPARE(messages().lastText(), QStringLiteral("Application Date Added"));
    // The day after 20 June is added, so panel 3 shows 21 June. Panels 1 and 2 are unchanged.
    QCOMPARE(panel3(), QStringLiteral("Application Date : 21/Jun/2024"));
    QCOMPARE(m_main->statusPanelText(1), year);
    QCOMPARE(m_main->statusPanelText(2), user);
}

// ---- Options -------------------------------------------------------------------

void tst_workingdate::options_firstOpening()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    // The first pass uses the folder's seeded Options, the second an emptied table. Both open with
    // every box clear, no gender and no limit. The main window starts only on the first pass.
    for (bool emptyTable : { false, true }) {
        if (emptyTable) {
            screenkit::UnloadAllForms();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(m_folder->exec("DELETE FROM Options"), QString());
        } else {
            QVERIFY(startMainWindow());
        }
        QWidget *screen = open("frmUtilOptions");
        QVERIFY(screen);
        QCOMPARE(screen->windowTitle(), QStringLiteral("Options"));
        for (const char *check :
            { "chkPrompt", "chkAutoGen", "chkFractionMarks", "chkRoundedMarks" })
            QVERIFY(!m_ui.child<QCheckBox>(check)->isChecked());
        QVERIFY(!m_ui.enabled("chkRoundedMarks"));
        QCOMPARE(m_ui.child<QComboBox>("cboGender")->currentText(), QString());
        QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QString());
        // With no stored limit, the picker shows the working date, 20 June.
        QCOMPARE(m_ui.child<QDateEdit>("DTPDateOfBirthSetting")->date(), d(2024, 6, 20));
        QVERIFY(!m_ui.enabled("cmdSave"));
        // Not an exclusive screen.
        QVERIFY(menusVisible());
    }
}

void tst_workingdate::options_saveWritesBothTablesAndFlags()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    // Login 8 gives the scratch row written below a user code to check.
    QVERIFY(m_folder->addLogin(8, "Clerk", "clerk", {}).isEmpty());
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));

    m_ui.click("chkPrompt");
    QVERIFY(m_ui.enabled("cmdSave"));
    m_ui.click("chkAutoGen");
    m_ui.pick("cboGender", "Female");
    m_ui.click("chkFractionMarks");
    QVERIFY(m_ui.enabled("chkRoundedMarks"));
    m_ui.click("chkRoundedMarks");
    auto *calendar = m_ui.child<QDateEdit>("DTPDateOfBirthSetting")->calendarWidget();
    // Emitting clicked stands for picking a day on the picker's popup calendar. The label takes
    // it.
    emit calendar->clicked(d(2019, 5, 31));
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QStringLiteral("31/May/2019"));
    QCOMPARE(common::gvarDateOfBirthSetting, QString()); // in force only once saved

    m_ui.click("cmdSave");
    QCOMPARE(messages().texts(), QStringList({ "Settings Saved" }));
    QCOMPARE(common::gvarDateOfBirthSetting, QStringLiteral("31/May/2019"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM Options").toInt(), 1);
    // The concatenation reads Y, Y, the stored date 2019-05-31, F and Y, Y. The date is stored in
    // ISO form and shown as 31/May/2019.
    QCOMPARE(m_folder
                 ->scalar("SELECT PromptOnExit || AutoAdmissionNo || DateOfBirthSetting || "
                          "GenderOption || FractionMarks || RoundedMarks FROM Options")
                 .toString(),
        QStringLiteral("YY2019-05-31FYY"));
    // The exit question is also kept per user, on the scratch connection: exactly one row, with
    // 'Y' for user 8.
    QSqlQuery own(common::gobjTempConnection());
    QVERIFY(own.exec("SELECT Options, UserCode FROM Options"));
    QVERIFY(own.next());
    QCOMPARE(own.value(0).toString() + own.value(1).toString(), QStringLiteral("Y8"));
    QVERIFY(!own.next());
    // Saving also sets the matching global settings for the rest of the run.
    QVERIFY(common::gblnConfirmExit && common::gblnAutoAdmissionNo && common::gblnFractionMarks
        && common::gblnRoundedMarks);
    QCOMPARE(common::gstrGenderOption, QStringLiteral("F"));

    // The loaders read back what was saved.
    common::gblnConfirmExit = common::gblnFractionMarks = false;
    common::gstrGenderOption.clear();
    common::gvarDateOfBirthSetting.clear();
    QVERIFY(common::LoadOptionFlags() && common::LoadOptions());
    QVERIFY(common::gblnConfirmExit && common::gblnFractionMarks);
    QCOMPARE(common::gstrGenderOption, QStringLiteral("F"));
    QCOMPARE(common::gvarDateOfBirthSetting, QStringLiteral("31/May/2019"));

    // Reopened, the screen shows the stored settings.
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(open("frmUtilOptions"));
    for (const char *check : { "chkPrompt", "chkAutoGen", "chkFractionMarks", "chkRoundedMarks" })
        QVERIFY(m_ui.child<QCheckBox>(check)->isChecked());
    QCOMPARE(m_ui.child<QComboBox>("cboGender")->currentText(), QStringLiteral("Female"));
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QStringLiteral("31/May/2019"));
    // A reopened screen shows the stored values, and Save stays disabled until something changes.
    QVERIFY(!m_ui.enabled("cmdSave"));
}

void tst_workingdate::options_fractionsOffClearsRounding()
{
    // Both flags are preset in the seeded Options row. The year comes from startMainWindow's
    // fallback.
    QCOMPARE(
        m_folder->exec("UPDATE Options SET FractionMarks = 'Y', RoundedMarks = 'Y'"), QString());
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));
    QVERIFY(m_ui.child<QCheckBox>("chkRoundedMarks")->isChecked());
    QVERIFY(m_ui.enabled("chkRoundedMarks"));
    QVERIFY(!m_ui.enabled("cmdSave"));

    // Unticking fractions also unticks and disables rounding.
    m_ui.click("chkFractionMarks");
    QVERIFY(!m_ui.child<QCheckBox>("chkRoundedMarks")->isChecked());
    QVERIFY(!m_ui.enabled("chkRoundedMarks"));
    m_ui.click("cmdSave");
    // Both are stored as N, and both global flags follow.
    QCOMPARE(m_folder->scalar("SELECT FractionMarks || RoundedMarks FROM Options").toString(),
        QStringLiteral("NN"));
    QVERIFY(!common::gblnFractionMarks && !common::gblnRoundedMarks);
}

void tst_workingdate::options_dateOfBirthBeforeWorkingDate()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));
    auto *calendar = m_ui.child<QDateEdit>("DTPDateOfBirthSetting")->calendarWidget();

    // A date of birth on the working date itself is refused. It has to be strictly earlier.
    emit calendar->clicked(d(2024, 6, 20));
    QCOMPARE(
        messages().texts(), QStringList({ "Date Of Birth Should be Less than Application Date" }));
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QString());
    QCOMPARE(common::gvarDateOfBirthSetting, QString());
    QVERIFY(!m_ui.enabled("cmdSave"));

    emit calendar->clicked(d(2024, 6, 19));
    // 19 June is accepted without a further message, and Save is enabled.
    QCOMPARE(messages().shown().size(), 1);
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QStringLiteral("19/Jun/2024"));
    QVERIFY(m_ui.enabled("cmdSave"));

    // A date typed into the picker is not taken over.
    auto *picker = m_ui.child<QDateEdit>("DTPDateOfBirthSetting");
    // Setting the date in code neither passes through the calendar popup nor leaves the picker, so
    // the label keeps 19 June.
    picker->setDate(d(2010, 1, 1));
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QStringLiteral("19/Jun/2024"));
}

void tst_workingdate::options_typedLimit_data()
{
    // Each row gives how the user reached the picker, the text typed and the ISO date expected in
    // the table.
    QTest::addColumn<DateArrival>("arrival");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The picker shows the working date, 20/Jun/2024.
    // clang-format off
    QTest::newRow("click on the day") << DateArrival::ClickOnDay << "31/May/2016" << "2016-05-31";
    QTest::newRow("Tab")              << DateArrival::Tab        << "31/May/2016" << "2016-05-31";
    QTest::newRow("Home")             << DateArrival::Home       << "31/May/2016" << "2016-05-31";
    // A one-digit day and a lower-case month: "5/jan/2019" is stored as 2019-01-05.
    QTest::newRow("one-digit day")    << DateArrival::Tab        << "5/jan/2019"  << "2019-01-05";
    // clang-format on
}

// The limit typed whole into the picker, however the clerk came to it, is
// the limit saved.
void tst_workingdate::options_typedLimit()
{
    QFETCH(DateArrival, arrival);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));
    auto *picker = m_ui.child<QDateEdit>("DTPDateOfBirthSetting");
    QCOMPARE(picker->date(), d(2024, 6, 20));

    QVERIFY(typeDate(picker, arrival, typed));
    // Tab leaves the picker for the gender box. Leaving is when the typed date is taken into the
    // label.
    QTest::keyClick(picker, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cboGender"));
    // DisplayDate of the stored date gives the label's form. For example, 2016-05-31 is shown as
    // 31/May/2016.
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(),
        common::DisplayDate(QDate::fromString(stored, Qt::ISODate)));
    m_ui.click("cmdSave");
    QCOMPARE(messages().texts(), QStringList({ "Settings Saved" }));
    QCOMPARE(m_folder->scalar("SELECT DateOfBirthSetting FROM Options").toString(), stored);
}

void tst_workingdate::options_clearedDateAndNoGender()
{
    // Stored in ISO form and read at start-up into the global in display form, 31/Mar/2018.
    QCOMPARE(m_folder->exec("UPDATE Options SET DateOfBirthSetting = '2018-03-31'"), QString());
    QVERIFY(startMainWindow());
    QCOMPARE(common::gvarDateOfBirthSetting, QStringLiteral("31/Mar/2018"));
    QVERIFY(open("frmUtilOptions"));
    auto *label = m_ui.child<QLabel>("lblDateOfBirthSetting");
    QCOMPARE(label->text(), QStringLiteral("31/Mar/2018"));

    // Clicking the label offers to clear the date. With No the label keeps it, and with Yes it
    // empties.
    messages().answerNext(platform::MsgAnswer::No);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(messages().lastText(), QStringLiteral("Do You Want To Clear This Date ?"));
    QCOMPARE(label->text(), QStringLiteral("31/Mar/2018"));
    messages().answerNext(platform::MsgAnswer::Yes);
    QTest::mouseClick(label, Qt::LeftButton);
    QCOMPARE(label->text(), QString());
    // The run's limit holds until the save.
    QCOMPARE(common::gvarDateOfBirthSetting, QStringLiteral("31/Mar/2018"));

    m_ui.click("cmdSave");
    // The cleared date is saved as NULL. The untouched, empty gender box is saved as an empty
    // string, and both globals are cleared.
    QVERIFY(m_folder->scalar("SELECT DateOfBirthSetting IS NULL AND GenderOption = '' FROM Options")
                .toBool());
    QCOMPARE(common::gvarDateOfBirthSetting, QString());
    QCOMPARE(common::gstrGenderOption, QString());

    // An empty label asks nothing.
    messages().clear();
    // An empty label has nothing to clear and asks nothing.
    QTest::mouseClick(label, Qt::LeftButton);
    QVERIFY(messages().shown().isEmpty());
}

void tst_workingdate::options_exitQuestionPerUser()
{
    QVERIFY(m_folder->addLogin(8, "First", "first", {}).isEmpty());
    QVERIFY(m_folder->addLogin(9, "Second", "second", {}).isEmpty());
    // Two logins exist, and the first is signed in while the exit question is switched on.
    m_folder->setLoggedInUser(8, "First");
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));
    m_ui.click("chkPrompt");
    m_ui.click("cmdSave");
    QVERIFY(common::gblnConfirmExit);

    // Esc presses Exit, which now asks.
    messages().clear();
    messages().answerNext(platform::MsgAnswer::No);
    // Esc on a check box acts as Exit. The question carries the screen's title, and with No the
    // screen stays.
    QTest::keyClick(m_ui.child<QCheckBox>("chkAutoGen"), Qt::Key_Escape);
    QCOMPARE(messages().lastText(), QStringLiteral("Do You Want To Exit Options ?"));
    QCOMPARE(messages().shown().last().title, QStringLiteral("Options"));
    QVERIFY(screenkit::LoadedForm("frmUtilOptions"));
    // The frame does not close it.
    qobject_cast<QMdiSubWindow *>(m_ui.screen()->parentWidget())->close();
    QVERIFY(screenkit::LoadedForm("frmUtilOptions"));
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!screenkit::LoadedForm("frmUtilOptions"));

    // Another user without a row of their own sees the box unchecked, while
    // the question of the run follows the stored setting.
    m_folder->setLoggedInUser(9, "Second");
    QVERIFY(open("frmUtilOptions"));
    QVERIFY(!m_ui.child<QCheckBox>("chkPrompt")->isChecked());
    QVERIFY(!m_ui.enabled("cmdSave"));
    messages().answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QCOMPARE(messages().lastText(), QStringLiteral("Do You Want To Exit Options ?"));
}

void tst_workingdate::options_cancelShowsWhatIsStored()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));

    m_ui.click("chkPrompt");
    m_ui.click("chkAutoGen");
    m_ui.pick("cboGender", "Male");
    emit m_ui.child<QDateEdit>("DTPDateOfBirthSetting")->calendarWidget()->clicked(d(2019, 1, 1));
    QCOMPARE(common::gvarDateOfBirthSetting, QString());

    // Cancel reloads what is stored. Every unsaved choice is undone, the limit's global stays
    // empty and nothing is asked.
    m_ui.click("cmdCancel");
    QVERIFY(!m_ui.child<QCheckBox>("chkPrompt")->isChecked());
    QVERIFY(!m_ui.child<QCheckBox>("chkAutoGen")->isChecked());
    QCOMPARE(m_ui.child<QComboBox>("cboGender")->currentText(), QString());
    QCOMPARE(m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QString());
    QCOMPARE(common::gvarDateOfBirthSetting, QString());
    QVERIFY(!m_ui.enabled("cmdSave"));
    QVERIFY(messages().shown().isEmpty());
}

// A date of birth picked but not saved never becomes the limit the student
// screens check, whether the screen is left by Cancel or by Exit.
void tst_workingdate::options_pickedLimitWaitsForSave()
{
    addYear(1, d(2024, 6, 1), d(2025, 5, 31), true);
    addDays(d(2024, 6, 1), d(2024, 6, 20));
    QCOMPARE(m_folder->exec("UPDATE Options SET DateOfBirthSetting = '2018-03-31'"), QString());
    QVERIFY(startMainWindow());
    // Each way of leaving is tried in turn. The picked 1 January 2019 must never replace the
    // stored 31 March 2018.
    for (const char *leave : { "cmdCancel", "cmdExit" }) {
        QVERIFY(open("frmUtilOptions"));
        emit m_ui.child<QDateEdit>("DTPDateOfBirthSetting")
            ->calendarWidget()
            ->clicked(d(2019, 1, 1));
        QCOMPARE(
            m_ui.child<QLabel>("lblDateOfBirthSetting")->text(), QStringLiteral("01/Jan/2019"));
        // While the screen is open with a picked date, the run still uses the stored limit.
        QCOMPARE(common::gvarDateOfBirthSetting, QStringLiteral("31/Mar/2018"));
        m_ui.click(leave);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(common::gvarDateOfBirthSetting, QStringLiteral("31/Mar/2018"));
    }
    // The stored limit is unchanged after both ways of leaving.
    QVERIFY(!screenkit::LoadedForm("frmUtilOptions"));
    QCOMPARE(m_folder->scalar("SELECT DateOfBirthSetting FROM Options").toString(),
        QStringLiteral("2018-03-31"));
}

void tst_workingdate::options_failedSaveKeepsEverything()
{
    QVERIFY(startMainWindow());
    QVERIFY(open("frmUtilOptions"));
    m_ui.click("chkPrompt");
    m_ui.click("chkFractionMarks");
    m_ui.pick("cboGender", "All");

    // The scratch table is gone: the save fails as a whole.
    QSqlQuery drop(common::gobjTempConnection());
    QVERIFY(drop.exec("DROP TABLE Options"));
    m_ui.click("cmdSave");
    // One message with no icon, and not the success text.
    QCOMPARE(messages().shown().size(), 1);
    QCOMPARE(messages().shown().first().icon, platform::MsgIcon::None);
    QVERIFY(messages().lastText() != QStringLiteral("Settings Saved"));
    // The main row still reads N, N and an empty gender, so the failed save wrote nothing to
    // either table.
    QCOMPARE(m_folder->scalar("SELECT PromptOnExit || FractionMarks || GenderOption FROM Options")
                 .toString(),
        QStringLiteral("NN"));
    QVERIFY(!common::gblnConfirmExit && !common::gblnFractionMarks);
    QCOMPARE(common::gstrGenderOption, QString());
    // The globals keep their old values, and Save stays enabled so the save can be tried again.
    QVERIFY(m_ui.enabled("cmdSave"));
}

void tst_workingdate::options_changedMeanwhile_data()
{
    // Each row gives where the other workstation writes, the statement it runs, whether this save
    // is refused, and what both tables hold afterwards.
    QTest::addColumn<QString>("database"); // the other workstation's: main or scratch
    QTest::addColumn<QString>("change"); // %1 the user's code
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("mainRow"); // AutoAdmissionNo, GenderOption, FractionMarks
    QTest::addColumn<QString>("ownRow"); // the user's exit question
    // clang-format off
    QTest::newRow("numbers generated, gender Female") << "main"
        << "UPDATE Options SET AutoAdmissionNo = 'Y', GenderOption = 'F'" << true << "YFN" << "N";
    QTest::newRow("the user's exit question") << "scratch"
        << "UPDATE Options SET Options = 'Y' WHERE UserCode = %1" << true << "NN" << "Y";
    QTest::newRow("another user's exit question") << "scratch"
        << "INSERT INTO Options (Options, UserCode) VALUES ('Y', %1 + 1)" << false << "NY" << "N";
    // Another login's save writes its own answer into the main row, which
    // this screen never shows.
    QTest::newRow("another login's exit question in the main row") << "main"
        << "UPDATE Options SET PromptOnExit = 'Y'" << false << "NY" << "N";
    // clang-format on
}

// The options are open while another workstation changes a setting; then
// "Marks Required In Fractions" is ticked here and saved. A setting changed
// there must not be put back: nothing is written and the user is told.
void tst_workingdate::options_changedMeanwhile()
{
    QFETCH(QString, database);
    QFETCH(QString, change);
    QFETCH(bool, refused);
    QFETCH(QString, mainRow);
    QFETCH(QString, ownRow);
    QVERIFY(m_folder->addLogin(8, "Clerk", "clerk", {}).isEmpty());
    QVERIFY(startMainWindow());
    QSqlQuery own(common::gobjTempConnection());
    // User 8's own row is written before the screen opens, so the screen shows it and can compare
    // against it.
    QVERIFY(own.exec("INSERT INTO Options (Options, UserCode) VALUES ('N', 8)"));
    // finish() releases the query so the scratch database is free for the other connection.
    own.finish();
    QVERIFY(open("frmUtilOptions"));
    // Ticking fractions is the one change this screen will try to save.
    m_ui.click("chkFractionMarks");

    // The other workstation, on a connection of its own.
    const QString name = QStringLiteral("otherWorkstation");
    QString error;
    // The main database is opened through the folder, and the scratch file by path, each under its
    // own connection name.
    if (database == "main")
        error = m_folder->openOtherConnection(name);
    else
        common::openDatabaseFile(name, m_folder->path(common::kTempDatabaseFile), &error);
    QCOMPARE(error, QString());
    {
        // Passing false fetches the connection already opened above without opening it again.
        QSqlDatabase other = QSqlDatabase::database(name, false);
        QSqlQuery query(other);
        // %1 becomes the signed-in user's code, 8, so the "+ 1" row belongs to user 9.
        QVERIFY2(
            query.exec(change.arg(common::gintUserCode)), qPrintable(query.lastError().text()));
        query.finish();
        other.close();
    }
    // The block above has destroyed the query and the handle, so no copy of the connection is
    // still in use when Qt removes it.
    QSqlDatabase::removeDatabase(name);

    m_ui.click("cmdSave");
    QCOMPARE(messages().texts(),
        QStringList({ refused ? "The settings were changed on another workstation since they "
                                "were shown. Nothing is saved; view them again."
                              : "Settings Saved" }));
    // coalesce turns a NULL gender into '', so a row without a gender reads as two letters, for
    // example "NN".
    QCOMPARE(m_folder
                 ->scalar("SELECT AutoAdmissionNo || coalesce(GenderOption, '') || FractionMarks "
                          "FROM Options")
                 .toString(),
        mainRow);
    QVERIFY(own.exec("SELECT Options FROM Options WHERE UserCode = 8") && own.next());
    QCOMPARE(own.value(0).toString(), ownRow);
    own.finish();
    // The fractions flag is set only by a save that went through.
    QCOMPARE(common::gblnFractionMarks, !refused);
    // What was ticked stays, for Cancel to show the stored settings again.
    QVERIFY(m_ui.child<QCheckBox>("chkFractionMarks")->isChecked());
    // After a refused save the box stays ticked and Save stays enabled. After a saved one Save is
    // disabled.
    QCOMPARE(m_ui.enabled("cmdSave"), refused);
}

// QTEST_MAIN supplies main(), creating the application object that the widgets need and running
// every test slot.
QTEST_MAIN(tst_workingdate)
#include "tst_workingdate.moc"
