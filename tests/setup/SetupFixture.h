/*
 * Sets up and tears down the main window over a fresh test program folder for each setup test.
 * start calls the form registrations, makes the folder, swaps the program's end for a counter,
 * lets a seed callback insert rows, then loads, shows and waits for the main window. finish undoes
 * this in reverse and fails the test if the folder's messages report an unscripted question or an
 * unused answer. Between the two, open and use point the ScreenDriver at a loaded screen, and the
 * other helpers press keys, type years, pick grid rows and insert rows. start must run first,
 * since m_folder and m_main are only set there.
 */
#pragma once

#include "common/modScorelens.h"
#include "masters/MasterForms.h"
#include "screenkit/ChildForms.h"
#include "setup/AcademicYearRules.h"
#include "setup/SetupForms.h"
#include "shell/EndProgram.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

// Builds the named bind values for a query from brace pairs; a repeated key keeps its last value,
// since QVariantMap::insert replaces.
inline QVariantMap vals(std::initializer_list<std::pair<QString, QVariant>> list)
{
    QVariantMap map;
    for (const auto &p : list)
        map.insert(p.first, p.second);
    return map;
}

// Three rounds of event processing, so that events posted while the earlier round was handled are
// also delivered before the test looks at the screen; anything queued deeper than that is still
// pending.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// A fresh program folder with the main window loaded on it, as after a
// login on a new installation (every right granted), and a recorder in place
// of the program's end. Rows the main window's load must see go in through
// `seed` before it loads.
class SetupFixture
{
protected:
    void start(const std::function<void(TestProgramFolder &)> &seed = {})
    {
        // The forms are registered before the folder and window exist, so any screen asked for by
        // name later is known.
        masters::RegisterMasterForms();
        setup::RegisterSetupForms();
        m_folder = std::make_unique<TestProgramFolder>();
        // A failed check returns from start at once, with m_main still null; finish copes, since
        // deleting a null pointer does nothing.
        QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
        // ended is reset for each test; the handler replaces the program's end, so a quit the
        // screen asks for counts up instead of ending the test run.
        ended = 0;
        shell::SetEndProgramHandler([this](int) { ++ended; });
        // An empty std::function seeds nothing, so the load sees an empty folder, as on a first
        // run.
        if (seed)
            seed(*m_folder);
        m_main = shell::mdiScorelens::load();
        QVERIFY(m_main);
        m_main->showMainWindow();
        // Waiting until the window is exposed gives real answers to the later isVisible and
        // focusWidget checks.
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        settle();
    }

    void finish()
    {
        // Both counts are read before the folder goes, and compared only at the end, because a
        // failing QCOMPARE returns at once and would otherwise skip the teardown.
        const int unscripted = m_folder ? m_folder->messages.unscriptedQuestions() : 0;
        const int unused = m_folder ? m_folder->messages.unusedAnswers() : 0;
        // Forms go before the main window is deleted; the deferred deletes are then flushed so
        // widgets queued with deleteLater are gone now rather than during a later test.
        screenkit::UnloadAllForms();
        delete m_main;
        m_main = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The handler captures this fixture, so it is cleared before the folder is reset and
        // before another test can call it.
        shell::SetEndProgramHandler({});
        m_folder.reset();
        QCOMPARE(unscripted, 0);
        QCOMPARE(unused, 0);
    }

    // Opens a screen as a menu item would and points the driver at it.
    QWidget *open(const QString &formName)
    {
        // When the show is refused (a screen taken by another workstation, or the change screen
        // beside other screens), LoadedForm finds nothing and the pointer returned is null.
        screenkit::ShowChildForm(formName);
        settle();
        ui.setScreen(screenkit::LoadedForm(formName));
        return ui.screen();
    }

    // Points the driver at a screen already loaded, such as one the main window forced; a screen
    // not loaded leaves the driver on null, which tests check with ui.screen().
    void use(const QString &formName) { ui.setScreen(screenkit::LoadedForm(formName)); }

    // True only when all four group menus are visible; a mix is warned about and counts as not
    // visible, so an expected false also passes on a partial lock.
    bool groupMenusVisible() const
    {
        bool all = true;
        bool none = true;
        for (const char *name : { "mnuMasters", "mnuTransactions", "mnuReports", "mnuToolsMenu" }) {
            const bool v = m_main->menuItem(QString::fromLatin1(name))->isVisible();
            all = all && v;
            none = none && !v;
        }
        if (!all && !none)
            qWarning("the four group menus disagree");
        return all;
    }

    // The tests read panel 1 for the academic year and panel 3 for the working date.
    QString panel(int n) const { return m_main->statusPanelText(n); }

    ScriptedMessages &messages() { return m_folder->messages; }
    TestProgramFolder &db() { return *m_folder; }
    // Also used for single values such as a MonthCode; a NULL or missing result reads as 0, so no
    // row and a zero look alike.
    int count(const QString &sql, const QVariantMap &values = {}) const
    {
        return m_folder->scalar(sql, values).toInt();
    }

    // Presses a key in the focused control, as the user would.
    void press(Qt::Key key)
    {
        // Fails when nothing has focus, as when the main window is not the active window.
        QWidget *w = QApplication::focusWidget();
        QVERIFY(w);
        QTest::keyClick(w, key);
        settle();
    }

    // Types the year and leaves the box with Tab, so that its leave rule runs.
    void typeYear(const QString &text)
    {
        ui.type(QStringLiteral("txtAcademicYearFrom"), text);
        // The Tab goes to the year box itself, not to whatever has focus.
        QTest::keyClick(ui.child<QLineEdit>(QStringLiteral("txtAcademicYearFrom")), Qt::Key_Tab);
        settle();
    }

    // Clicks the grid row whose "Academic Year From" is `year`, in `column`,
    // answering the pick question (asked when the current cell moves).
    void pickYear(int year, platform::MsgAnswer answer = platform::MsgAnswer::Yes, int column = 1)
    {
        // Column 1 of the grid's model holds the year from; the default column clicks that same
        // cell.
        auto *grid = ui.child<QTableView>(QStringLiteral("dgdDetails"));
        QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 1).data().toInt() != year)
                continue;
            // The answer is queued before the click because the question comes during it; if the
            // click asks nothing, the answer stays unused and finish fails the test.
            messages().answerNext(answer);
            const QModelIndex index = model->index(row, column);
            QTest::mouseClick(
                grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            settle();
            QCOMPARE(messages().lastText(), QStringLiteral("Do You Want To Edit/Delete ?"));
            return;
        }
        // QFAIL records the failure and returns from this helper only; the calling test goes on to
        // its next line.
        QFAIL(qPrintable(QStringLiteral("no year %1 in the grid").arg(year)));
    }

    // ---- Rows ----------------------------------------------------------------

    static void addStateAndCity(TestProgramFolder &f)
    {
        // Kerala gets two cities, Goa one and Assam none, which the tests use for the city list
        // following the state and for a state without cities. exec returns an error text, empty on
        // success.
        QCOMPARE(f.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (1, 'Kerala')"),
            QString());
        QCOMPARE(
            f.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (2, 'Goa')"), QString());
        QCOMPARE(f.exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (3, 'Assam')"),
            QString());
        QCOMPARE(
            f.exec("INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (1, 1, 'Kochi')"),
            QString());
        QCOMPARE(
            f.exec("INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (2, 1, 'Aluva')"),
            QString());
        QCOMPARE(
            f.exec(
                "INSERT INTO CityMaster (CityCode, StateCode, CityName) VALUES (3, 2, 'Panaji')"),
            QString());
    }

    static void addSchool(TestProgramFolder &f, const QString &month)
    {
        addStateAndCity(f);
        // The school has no second address line and no PIN code (both NULL); month is the start
        // month's short name, such as Jun.
        QCOMPARE(
            f.exec("INSERT INTO SchoolMaster (SchoolName, SAddress1, SAddress2, CCityCode, "
                   "CPinCode, MonthShortName, UserCode) VALUES ('St Anne School', 'Main Road', "
                   "NULL, 1, NULL, :month, 0)",
                vals({ { "month", month } })),
            QString());
    }

    // A stored year of a school whose start month is `startMonth`.
    static void addYear(TestProgramFolder &f, int code, int yearFrom, int startMonth, bool active,
        const QString &processed = QStringLiteral("N"))
    {
        // Year to and dates come from setup::AcademicYearSpan, as yearSpanFollowsStartMonth
        // checks: startMonth 6 and yearFrom 2023 give 2024, 2023-06-01 and 2024-05-31. Dates are
        // stored as ISO text and Status as Y or N.
        const setup::YearSpan span = setup::AcademicYearSpan(startMonth, yearFrom);
        QCOMPARE(f.exec("INSERT INTO AcademicYearSetup (AcademicYearCode, YearFrom, YearTo, "
                        "FromDate, ToDate, Status, Processed, UserCode) VALUES (:code, :from, :to, "
                        ":fromDate, :toDate, :status, :processed, 0)",
                     vals({ { "code", code }, { "from", yearFrom }, { "to", span.yearTo },
                         { "fromDate", span.fromDate.toString(Qt::ISODate) },
                         { "toDate", span.toDate.toString(Qt::ISODate) },
                         { "status", active ? "Y" : "N" }, { "processed", processed } })),
            QString());
    }

    // A working day is one ApplicationDate row in ISO text, so the tests compare it with strings
    // such as '2008-06-01'.
    static void addWorkingDay(TestProgramFolder &f, const QDate &day)
    {
        QCOMPARE(f.exec("INSERT INTO ApplicationDate (ApplicationDate, UserCode) VALUES (:d, 0)",
                     vals({ { "d", day.toString(Qt::ISODate) } })),
            QString());
    }

    // m_folder holds the folder for one test and is reset in finish; m_main is deleted there too.
    std::unique_ptr<TestProgramFolder> m_folder;
    shell::mdiScorelens *m_main = nullptr;
    ScreenDriver ui;
    // Counts calls to the program-end handler that start installs.
    int ended = 0;
};
