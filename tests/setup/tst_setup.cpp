// The school setup, the academic-year setup and the academic-year change,
// driven as a user works them inside the main window: the first run, the
// checks and refusals of each save, the start-month and year-date rules, the
// registration that keeps a second workstation out, the menu lock and the
// status bar.

#include "SetupFixture.h"

#include "classes/ClassForms.h"
#include "platform/WorkbookWriter.h"
#include "screenkit/ExcelExport.h"
#include "setup/SetupScreens.h"
#include "support/Keyboard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

namespace {

// Compared by value with the last message shown: the first when the school setup is left without a
// school, the second when the year setup is left without an active year.
const char kNoSchool[] = "Without Entering School Setup, You Cannot Proceed Further";
const char kNeedActive[] = "Atleast One Academic Year Should Have Active Status";

// Empty text when setup::IsZeroDate takes the picker's date as no date, otherwise the text the
// picker shows.
QString dateText(QDateEdit *picker)
{
    return setup::IsZeroDate(picker->date()) ? QString() : picker->text();
}

} // namespace

// QObject comes first, as moc needs; the fixture is a private base, so each test uses its helpers
// and fields directly.
class tst_setup : public QObject, private SetupFixture
{
    Q_OBJECT

private slots:
    // QTest runs cleanup after every test function and every data row, so each run is torn down
    // and checked for leftover scripted messages. Each test calls start itself with its own seed,
    // so there is no init.
    void cleanup() { finish(); }

    void yearSpanFollowsStartMonth_data();
    void yearSpanFollowsStartMonth();

    void firstRun_schoolThenYearThenWork();
    void firstRun_leavingWithoutSchoolOffersOnlyToQuit();

    void schoolChecks_data();
    void schoolChecks();
    void schoolStoredWithoutOptionalValuesShowsEmptyFields();
    void schoolNameAndAddressKeepApostrophes_andTakeBlankSpacesAsPlain();
    void schoolStartMonthLockedOnceYearsExist();
    void schoolStartMonthFreeWithoutYears();
    void schoolCityDeletedMeanwhileIsNotSaved();
    void schoolCityListFollowsState();
    void schoolOpenedFromYearSetupKeepsMenusLocked();
    void schoolFilledByKeysAlone_data();
    void schoolFilledByKeysAlone();

    void yearDatesShownWhenYearLeft_data();
    void yearDatesShownWhenYearLeft();
    void yearSaveRefusals_data();
    void yearSaveRefusals();
    void yearAddedInactiveLeavesCurrentYear();
    void yearStatusMovesBetweenYears();
    void yearDeleteOnlyTheLast();
    void yearDeleteOfCurrentYearClearsStatusBar();
    void yearDeleteOfCurrentYearFallsBackToTheActiveYear();
    void yearDeleteRefusedWhileInUse();
    void yearPickAnsweredNoKeepsEntry();
    void yearFirstSavedInactiveIsCurrentButCannotBeLeft();
    void yearLeftWithoutWorkingDateOpensCalendar();
    void yearMoveBesideAnOpenAllotmentIsRefused();
    void yearChangesBesideOtherScreens_data();
    void yearChangesBesideOtherScreens();

    void registrationTurnsAwaySecondWorkstation();
    void registrationReleasedWhenClosed();

    void changeSwitchesYearAndWorkingDate();
    void changeRefusals_data();
    void changeRefusals();
    void changeJanuaryStartUsesSameYear();
    void changeRefusedBesideOtherScreens();
    void changeFrameCloseGivesMenusBack();

    void rightsRefused_data();
    void rightsRefused();
    void helpTopics_data();
    void helpTopics();

    void screenshots();

private:
    void openYearSetupWithYears(int startMonth, const QList<int> &years, int activeYear);
    // The current index does not move, so the grid has no reason to ask the pick question;
    // yearPickAnsweredNoKeepsEntry counts on that.
    void clickCurrentCellAgain()
    {
        auto *grid = ui.child<QTableView>("dgdDetails");
        QTest::mouseClick(
            grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->currentIndex()).center());
        settle();
    }
    QString text(const char *name)
    {
        return ui.child<QLineEdit>(QString::fromLatin1(name))->text();
    }
    QString label(const char *name) { return ui.child<QLabel>(QString::fromLatin1(name))->text(); }
};

// ---- Year dates -------------------------------------------------------------------

void tst_setup::yearSpanFollowsStartMonth_data()
{
    // Each row gives a start month and a year from, and the year to and dates expected. The span
    // runs from the 1st of the start month to the day before the same date a year later, so a
    // January start stays in one calendar year and a March start ends on 29 February in a leap
    // year.
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("yearTo");
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    // clang-format off
    QTest::newRow("June")     << 6 << 2007 << 2008 << QDate(2007, 6, 1) << QDate(2008, 5, 31);
    QTest::newRow("January")  << 1 << 2008 << 2008 << QDate(2008, 1, 1) << QDate(2008, 12, 31);
    QTest::newRow("March, leap") << 3 << 2011 << 2012 << QDate(2011, 3, 1) << QDate(2012, 2, 29);
    // The span itself works out a year ending in 2100; the 1980 to 2099 limit is checked by the
    // year setup's save, as yearSaveRefusals shows.
    QTest::newRow("February") << 2 << 2099 << 2100 << QDate(2099, 2, 1) << QDate(2100, 1, 31);
    QTest::newRow("December") << 12 << 1980 << 1981 << QDate(1980, 12, 1) << QDate(1981, 11, 30);
    // clang-format on
}

void tst_setup::yearSpanFollowsStartMonth()
{
    QFETCH(int, month);
    QFETCH(int, year);
    const setup::YearSpan span = setup::AcademicYearSpan(month, year);
    // QTEST compares with the column of the current data row.
    QTEST(span.yearTo, "yearTo");
    QTEST(span.fromDate, "from");
    QTEST(span.toDate, "to");
}

// ---- First run ----------------------------------------------------------------------

void tst_setup::firstRun_schoolThenYearThenWork()
{
    // Only states and cities: no school and no year. The school setup's two combo boxes need them.
    start(addStateAndCity);
    // The main window forces the school setup, which locks the menus.
    QVERIFY(open(QStringLiteral("frmMasSchoolSetup")));
    QVERIFY(!groupMenusVisible());
    QVERIFY(common::gblnExclusiveScreenOpen);
    // On an empty school setup only New works: the entry frame stays off until New is pressed.
    QVERIFY(ui.enabled("cmdNew"));
    QVERIFY(!ui.enabled("cmdEdit"));
    QVERIFY(!ui.enabled("cmdSave"));
    QVERIFY(!ui.enabled("fraMain"));

    ui.click("cmdNew");
    // Spaces around the name and an apostrophe in it; the save trims the first and keeps the
    // second.
    ui.type("txtSchoolName", "  St Anne's School  ");
    ui.type("txtAddress1", "Main Road");
    ui.pick("dbcStateName", "Kerala");
    ui.pick("dbcCity", "Kochi");
    ui.type("txtPincode", "682001");
    ui.pick("cboAcademicYearCodeStartMonth", "Jun");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(db().scalar("SELECT SchoolName FROM SchoolMaster").toString(),
        QStringLiteral("St Anne's School"));
    // The second address line was never typed, yet it is stored as an empty string rather than
    // NULL; the PIN is stored as text.
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster WHERE CCityCode = 1 AND CPinCode = '682001' "
                   "AND MonthShortName = 'Jun' AND SAddress2 = ''"),
        1);
    // The months are numbered in the school's academic-year order.
    for (const auto &[month, code] : { std::pair { 6, 1 }, { 12, 7 }, { 1, 8 }, { 5, 12 } })
        QCOMPARE(count("SELECT MonthCode FROM MonthMaster WHERE MonthSlNo = :m",
                     vals({ { "m", month } })),
            code);
    // The save also sets the run's school flag and the header city line, built as city, comma,
    // state, a dash and the PIN.
    QVERIFY(common::gblnSchoolExists);
    QCOMPARE(common::gstrHeaderCityLine, QStringLiteral("Kochi,Kerala - 682001"));
    // New is offered only while no school exists; once one is stored, Edit takes its place.
    QVERIFY(ui.enabled("cmdEdit"));
    QVERIFY(!ui.enabled("cmdNew"));

    // No active year: leaving asks nothing and opens the academic-year setup.
    const int shown = messages().shown().size();
    ui.click("cmdExit");
    // The count of shown messages taken before Exit proves that Exit asked nothing.
    QCOMPARE(messages().shown().size(), shown);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    // use, not open: the school setup's exit loaded the year setup itself.
    use(QStringLiteral("frmMasAcademicYearSetup"));
    QVERIFY(ui.screen());
    QVERIFY(!groupMenusVisible());
    // Opening the year setup writes its ScreenStatus row, which keeps another workstation out
    // until the screen is closed.
    QCOMPARE(count("SELECT COUNT(*) FROM ScreenStatus WHERE Screen = 'AcademicYearSetup'"), 1);
    QVERIFY(ui.child<QWidget>("fraSchoolSetupOpen")->isVisible());

    // It cannot be left before a year is active.
    ui.click("cmdExit");
    QCOMPARE(messages().lastText(), QString::fromLatin1(kNeedActive));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));

    ui.click("cmdNew");
    // Leaving the box works out the year to from the June start: 2024 gives 2025.
    typeYear("2024");
    QCOMPARE(label("lblAcademicYearTo"), QStringLiteral("2025"));
    ui.pick("cbostatus", "YES");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Saved"));
    // The first year gets code 1, and its first day is written as the first working day.
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup WHERE AcademicYearCode = 1 AND "
                   "YearFrom = 2024 AND YearTo = 2025 AND FromDate = '2024-06-01' AND "
                   "ToDate = '2025-05-31' AND Status = 'Y' AND Processed = 'N'"),
        1);
    QCOMPARE(db().scalar("SELECT ApplicationDate FROM ApplicationDate").toString(),
        QStringLiteral("2024-06-01"));
    // The first year is the current one at once.
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(common::gintYearFrom, 2024);
    QCOMPARE(common::gintYearTo, 2025);
    QVERIFY(common::gblnYearExists);
    QCOMPARE(common::gdtApplicationDate, QDate(2024, 6, 1));
    // The year shows as from-to and the working date as day/short month/year.
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2024-2025"));
    QCOMPARE(panel(3), QStringLiteral("Application Date : 01/Jun/2024"));
    QVERIFY(!ui.child<QWidget>("fraSchoolSetupOpen")->isVisible());
    QCOMPARE(ui.child<QTableView>("dgdDetails")->model()->rowCount(), 1);
    QCOMPARE(ui.child<QTableView>("dgdDetails")->model()->index(0, 3).data().toString(),
        QStringLiteral("01/Jun/2024"));

    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    // Closing with an active year removes the ScreenStatus row and gives the menus back.
    QCOMPARE(count("SELECT COUNT(*) FROM ScreenStatus"), 0);
    QVERIFY(groupMenusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);
    QVERIFY(!screenkit::IsChildFormOpen());

    // With a school and an active year nothing is forced any more.
    m_main->MDIForm_Activate();
    settle();
    QVERIFY(!screenkit::IsChildFormOpen());
}

void tst_setup::firstRun_leavingWithoutSchoolOffersOnlyToQuit()
{
    start(addStateAndCity);
    // The school setup comes up forced, so use is enough.
    use(QStringLiteral("frmMasSchoolSetup"));
    QVERIFY(ui.screen());

    // The answer is for the quit question, which follows the no-school notice; No keeps both the
    // screen and the run.
    messages().answerNext(platform::MsgAnswer::No);
    press(Qt::Key_Escape); // Esc presses Exit
    // The last two texts must be the notice and then the quit question, in that order.
    QCOMPARE(messages().texts().mid(messages().texts().size() - 2),
        QStringList(
            { QString::fromLatin1(kNoSchool), QStringLiteral("Do You Want To Quit Scorelens ?") }));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    QCOMPARE(ended, 0);

    // Yes calls the program-end handler, which start replaced with the counter, so ended becomes
    // 1, the test run goes on and the school setup is unloaded.
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdExit");
    QCOMPARE(ended, 1);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
}

// ---- School setup ------------------------------------------------------------------

void tst_setup::schoolChecks_data()
{
    // Each row blanks one required field and names the message and the field that must get focus.
    QTest::addColumn<QString>("blank");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // clang-format off
    QTest::newRow("name")     << "txtSchoolName" << "Enter School Name" << "txtSchoolName";
    QTest::newRow("address1") << "txtAddress1" << "Enter Address" << "txtAddress1";
    QTest::newRow("state")    << "dbcStateName" << "Select State" << "dbcStateName";
    QTest::newRow("city")     << "dbcCity" << "Select City" << "dbcCity";
    QTest::newRow("pin")      << "txtPincode" << "Enter Pincode" << "txtPincode";
    QTest::newRow("month")    << "cboAcademicYearCodeStartMonth"
                              << "Select Academic Year Start Month" << "cboAcademicYearCodeStartMonth";
    // This row blanks nothing: Assam is picked, whose city list is empty, so the city check
    // refuses the save.
    QTest::newRow("state without cities") << "Assam" << "Select City" << "dbcCity";
    // clang-format on
}

void tst_setup::schoolChecks()
{
    QFETCH(QString, blank);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    start(addStateAndCity);
    use(QStringLiteral("frmMasSchoolSetup"));
    ui.click("cmdNew");
    ui.type("txtSchoolName", "School");
    ui.type("txtAddress1", "Road");
    // The second address line is optional: spaces there must not stop the save, so each refusal
    // comes from the field under test.
    ui.type("txtAddress2", "   ");
    // Goa has Panaji to pick; Assam has no city, so no city is picked.
    ui.pick("dbcStateName", blank == "Assam" ? "Assam" : "Goa");
    if (blank != "Assam")
        ui.pick("dbcCity", "Panaji");
    ui.type("txtPincode", "403001");
    ui.pick("cboAcademicYearCodeStartMonth", "Apr");
    // A text box gets spaces, and a combo gets its blank item if it has one, else no selection, so
    // both count as blank.
    if (blank != "Assam") {
        if (auto *edit = ui.screen()->findChild<QLineEdit *>(blank))
            ui.type(blank, "   ");
        else if (auto *box = ui.screen()->findChild<QComboBox *>(blank))
            box->setCurrentIndex(box->findText(" ") >= 0 ? box->findText(" ") : -1);
    }
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), message);
    // Focus goes to the field the message is about, so the user can correct it at once.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster"), 0);
    QVERIFY(ui.enabled("cmdSave")); // still adding, nothing typed is lost
}

void tst_setup::schoolStoredWithoutOptionalValuesShowsEmptyFields()
{
    // The seeded school has NULL for the second address line and the PIN code.
    start([](TestProgramFolder &f) { addSchool(f, QStringLiteral("Jun")); });
    use(QStringLiteral("frmMasSchoolSetup"));
    QVERIFY(!ui.screen()); // a school exists: nothing forced
    // Opened as a menu item would open it, since nothing was forced.
    open(QStringLiteral("frmMasSchoolSetup"));
    QCOMPARE(text("txtSchoolName"), QStringLiteral("St Anne School"));
    // The stored NULLs show as empty text.
    QCOMPARE(text("txtAddress2"), QString());
    QCOMPARE(text("txtPincode"), QString());
    QCOMPARE(ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral("Kerala"));
    QCOMPARE(ui.child<QComboBox>("dbcCity")->currentText(), QStringLiteral("Kochi"));
    QCOMPARE(
        ui.child<QComboBox>("cboAcademicYearCodeStartMonth")->currentText(), QStringLiteral("Jun"));
    QVERIFY(!ui.enabled("cmdNew"));
    QVERIFY(ui.enabled("cmdEdit"));

    // Edit and then Save, with nothing touched: the stored NULL PIN, read back as empty, is
    // refused like a typed empty one, so a stored row can fail its own checks.
    ui.click("cmdEdit");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Enter Pincode"));
    ui.type("txtPincode", "682001");
    ui.click("cmdSave");
    // An edit reports Record Updated and keeps the single row, where New reports Record Saved.
    QCOMPARE(messages().lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster"), 1);
    QCOMPARE(db().scalar("SELECT CPinCode FROM SchoolMaster").toString(), QStringLiteral("682001"));
}

void tst_setup::schoolNameAndAddressKeepApostrophes_andTakeBlankSpacesAsPlain()
{
    start(addStateAndCity);
    QVERIFY(open(QStringLiteral("frmMasSchoolSetup")));
    ui.click("cmdNew");
    // A name with a non-ASCII letter, a full stop and an apostrophe.
    const QString school = QString::fromUtf8("St. Thérèse's Higher Secondary School");
    // Each field is emptied first and then given to typeEveryScript, so earlier text cannot mix
    // with the new.
    const auto typeKeys = [this](const QString &field, const QString &text) {
        ui.type(field, QString());
        typeEveryScript(ui.child<QLineEdit>(field), text);
    };
    typeKeys("txtSchoolName", school);
    QCOMPARE(text("txtSchoolName"), school);
    // Spaces that look like the plain one become it, typed or pasted; a
    // character that shows as nothing never arrives.
    typeKeys("txtAddress1", QString::fromUtf8("Mary's\u00a0Lane\u3164"));
    // The character between the words becomes a plain space and the trailing one is dropped.
    QCOMPARE(text("txtAddress1"), QStringLiteral("Mary's Lane"));
    ui.paste("txtAddress2", QString::fromUtf8("Ward\u30004\u2800"));
    // Pasted text follows the same rule: the space between Ward and 4 becomes plain, and the last
    // character arrives as a plain space.
    QCOMPARE(text("txtAddress2"), QStringLiteral("Ward 4 "));
    ui.paste("txtAddress2", QString::fromUtf8("Ward\ufe0f 5"));
    // A paste holding a refused character leaves the field as it was: the whole paste is dropped,
    // not only that character.
    QCOMPARE(text("txtAddress2"), QStringLiteral("Ward 4 "));
    ui.pick("dbcStateName", "Kerala");
    ui.pick("dbcCity", "Kochi");
    // The PIN code is a number: still no apostrophe.
    typeKeys("txtPincode", "682'001");
    QCOMPARE(text("txtPincode"), QStringLiteral("682001"));
    ui.pick("cboAcademicYearCodeStartMonth", "Jun");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Saved"));
    // The trailing space of the second line is trimmed on save, so 'Ward 4 ' is stored as 'Ward
    // 4'.
    QCOMPARE(db().scalar("SELECT SchoolName || '|' || SAddress1 || '|' || SAddress2 "
                         "FROM SchoolMaster")
                 .toString(),
        school + QStringLiteral("|Mary's Lane|Ward 4"));

    // Every export's header carries the school as typed.
    QTableWidget grid(2, 2);
    // An empty 2 by 2 grid and a fixed time are enough; rows 1 and 2 of the sheet's first column
    // hold the name and the two address lines joined by a comma.
    const platform::SheetModel sheet = screenkit::BuildExportSheet(&grid, 1, 1,
        QStringLiteral("Class List"), QString(), QDateTime(QDate(2026, 6, 15), QTime(10, 0)));
    QCOMPARE(sheet.text(1, 1), school);
    QCOMPARE(sheet.text(2, 1), QStringLiteral("Mary's Lane,Ward 4"));
}

void tst_setup::schoolStartMonthLockedOnceYearsExist()
{
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2023, 6, true);
    });
    open(QStringLiteral("frmMasSchoolSetup"));
    ui.click("cmdEdit");
    // With a year stored, the start month cannot be changed on Edit.
    QVERIFY(!ui.enabled("cboAcademicYearCodeStartMonth"));
    ui.type("txtPincode", "682001");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Updated"));
    // The months stay numbered from June: January, month 1, is the 8th of the academic year.
    QCOMPARE(count("SELECT MonthCode FROM MonthMaster WHERE MonthSlNo = 1"), 8);

    // A school shown no more (its row gone) while years exist: a new school
    // must keep the month the years were made with.
    QCOMPARE(db().exec("DELETE FROM SchoolMaster"), QString());
    // After Cancel, with the row gone, New is offered again.
    ui.click("cmdCancel");
    QVERIFY(ui.enabled("cmdNew"));
    ui.click("cmdNew");
    ui.type("txtSchoolName", "New School");
    ui.type("txtAddress1", "Road");
    ui.pick("dbcStateName", "Kerala");
    ui.pick("dbcCity", "Aluva");
    ui.type("txtPincode", "683101");
    // January differs from the June the stored years were made with, so the save is refused.
    ui.pick("cboAcademicYearCodeStartMonth", "Jan");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(),
        QStringLiteral("Academic Year Setup Already Created. So You Cannot Change Academic "
                       "Year Start Month"));
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster"), 0);
    // This refusal drops the entry and clears the fields, unlike the field checks, which keep it.
    QVERIFY(!ui.enabled("cmdSave")); // back to idle
    QCOMPARE(text("txtSchoolName"), QString());

    ui.click("cmdNew");
    ui.type("txtSchoolName", "New School");
    ui.type("txtAddress1", "Road");
    ui.pick("dbcStateName", "Kerala");
    ui.pick("dbcCity", "Aluva");
    ui.type("txtPincode", "683101");
    // The same month as the years lets the new school in.
    ui.pick("cboAcademicYearCodeStartMonth", "Jun");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Saved"));
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster"), 1);
}

void tst_setup::schoolStartMonthFreeWithoutYears()
{
    start([](TestProgramFolder &f) { addSchool(f, QStringLiteral("Jun")); });
    open(QStringLiteral("frmMasSchoolSetup"));
    ui.click("cmdEdit");
    QVERIFY(ui.enabled("cboAcademicYearCodeStartMonth"));
    ui.type("txtPincode", "682001");
    // With no years the month may change; after a January start each month's code equals its
    // serial number.
    ui.pick("cboAcademicYearCodeStartMonth", "Jan");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(
        db().scalar("SELECT MonthShortName FROM SchoolMaster").toString(), QStringLiteral("Jan"));
    QCOMPARE(count("SELECT COUNT(*) FROM MonthMaster WHERE MonthCode = MonthSlNo"), 12);
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster"), 1);
}

void tst_setup::schoolCityDeletedMeanwhileIsNotSaved()
{
    start(addStateAndCity);
    use(QStringLiteral("frmMasSchoolSetup"));
    ui.click("cmdNew");
    ui.type("txtSchoolName", "School");
    ui.type("txtAddress1", "Road");
    ui.pick("dbcStateName", "Kerala");
    ui.pick("dbcCity", "Aluva");
    ui.type("txtPincode", "683101");
    ui.pick("cboAcademicYearCodeStartMonth", "Jun");
    // The city is deleted after it was picked and before Save.
    QCOMPARE(db().exec("DELETE FROM CityMaster WHERE CityCode = 2"), QString());
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QString::fromLatin1(common::kMasterDataDeleted));
    // The refusal is shown as critical.
    QCOMPARE(messages().shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster"), 0);
    // A June save would renumber the months; they stay in calendar order, so no part of the save
    // was written.
    QCOMPARE(count("SELECT COUNT(*) FROM MonthMaster WHERE MonthCode = MonthSlNo"), 12);
    // The entry stays, to be corrected or cancelled.
    QVERIFY(ui.enabled("cmdSave"));
    QCOMPARE(text("txtSchoolName"), QStringLiteral("School"));
}

void tst_setup::schoolFilledByKeysAlone_data()
{
    // Both keys must move the focus forward through the screen.
    QTest::addColumn<Qt::Key>("next");
    QTest::newRow("Tab") << Qt::Key_Tab;
    QTest::newRow("Enter") << Qt::Key_Return;
}

// The first screen a newcomer fills, by keys alone from New to Save: from
// the state the key goes on to the city and the PIN code, and the state and
// the city chosen by their first letter stay chosen.
void tst_setup::schoolFilledByKeysAlone()
{
    QFETCH(Qt::Key, next);
    start(addStateAndCity);
    QWidget *screen = open(QStringLiteral("frmMasSchoolSetup"));
    QVERIFY(screen);
    // Keys reach the screen only while the main window is the active window.
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    // Gives a readable name when a focus check fails.
    auto focusName = [] {
        QWidget *w = QApplication::focusWidget();
        return w ? w->objectName() : QStringLiteral("(nothing)");
    };
    auto step = [&](const QString &text) {
        keyboard::type(screen, text);
        keyboard::press(screen, next);
        settle();
    };

    // Alt+N presses New.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    settle();
    QCOMPARE(focusName(), QStringLiteral("txtSchoolName"));
    step("St Anne's School");
    step("Main Road");
    // An empty step still presses the key, leaving the second address line empty.
    step(QString()); // no second address line
    QCOMPARE(focusName(), QStringLiteral("dbcStateName"));
    // One letter picks the first item starting with it: Kerala among the states, then Kochi among
    // Kerala's Aluva and Kochi.
    step("K");
    QCOMPARE(focusName(), QStringLiteral("dbcCity"));
    step("K");
    QCOMPARE(focusName(), QStringLiteral("txtPincode"));
    step("682001");
    step("Jun");
    // After the month, focus lands on Save, and Enter there presses it.
    QCOMPARE(focusName(), QStringLiteral("cmdSave"));
    QCOMPARE(ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral("Kerala"));
    QCOMPARE(ui.child<QComboBox>("dbcCity")->currentText(), QStringLiteral("Kochi"));
    keyboard::press(screen, Qt::Key_Return);
    settle();
    // The saved message is the only message of the whole test.
    QCOMPARE(messages().texts(), QStringList({ "Record Saved" }));
    QCOMPARE(count("SELECT COUNT(*) FROM SchoolMaster WHERE SchoolName = 'St Anne''s School' "
                   "AND SAddress1 = 'Main Road' AND CCityCode = 1 AND CPinCode = '682001' "
                   "AND MonthShortName = 'Jun'"),
        1);
    // No State Master screen was opened along the way by the keys.
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
}

void tst_setup::schoolCityListFollowsState()
{
    start(addStateAndCity);
    use(QStringLiteral("frmMasSchoolSetup"));
    ui.click("cmdNew");
    auto *city = ui.child<QComboBox>("dbcCity");
    ui.pick("dbcStateName", "Kerala");
    // Kerala's two cities are listed by name, Aluva first, although Kochi has the lower code.
    QCOMPARE(city->count(), 2);
    QCOMPARE(city->itemText(0), QStringLiteral("Aluva"));
    ui.pick("dbcCity", "Kochi");
    // Changing the state refills the cities and drops the city chosen.
    ui.pick("dbcStateName", "Goa");
    QCOMPARE(city->count(), 1);
    QCOMPARE(city->currentIndex(), -1);

    // A state added on the State Master can be chosen once the "+" button is left.
    QCOMPARE(
        db().exec("INSERT INTO StateMaster (StateCode, StateName) VALUES (4, 'Bihar')"), QString());
    // The new row is not listed until focus leaves the add button.
    QVERIFY(ui.child<QComboBox>("dbcStateName")->findText("Bihar") < 0);
    ui.child<QPushButton>("cmdAddStateName")->setFocus();
    ui.child<QLineEdit>("txtPincode")->setFocus(Qt::TabFocusReason);
    settle();
    // The list is then refilled with the blank item at index 0 selected, and the city is cleared
    // too.
    QVERIFY(ui.child<QComboBox>("dbcStateName")->findText("Bihar") > 0);
    QCOMPARE(ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral(" "));
    QCOMPARE(city->currentIndex(), -1);
}

void tst_setup::schoolOpenedFromYearSetupKeepsMenusLocked()
{
    start([](TestProgramFolder &f) { addSchool(f, QStringLiteral("Jun")); });
    use(QStringLiteral("frmMasAcademicYearSetup")); // forced: a school but no year
    QVERIFY(ui.screen());
    QVERIFY(!groupMenusVisible());
    // The year setup's button opens the school setup beside it.
    ui.click("cmdOpenSchoolSetup");
    use(QStringLiteral("frmMasSchoolSetup"));
    QVERIFY(ui.screen());
    ui.click("cmdEdit");
    ui.type("txtPincode", "682001");
    // The start month can still change, since no year is stored.
    ui.pick("cboAcademicYearCodeStartMonth", "Jan");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Updated"));
    const int shown = messages().shown().size();
    ui.click("cmdExit");
    QCOMPARE(messages().shown().size(), shown); // no question: no year is active yet
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasSchoolSetup")));
    // The menus stay locked while the year setup is open.
    QVERIFY(!groupMenusVisible());

    // The year setup, brought forward, works with the new start month.
    use(QStringLiteral("frmMasAcademicYearSetup"));
    // The year setup is the active sub-window again once the school setup is closed.
    QCOMPARE(m_main->mdiArea()->activeSubWindow()->widget(), ui.screen());
    ui.click("cmdNew");
    typeYear("2024");
    // A January start: the year to equals the year from.
    QCOMPARE(label("lblAcademicYearTo"), QStringLiteral("2024"));
    ui.pick("cbostatus", "YES");
    ui.click("cmdSave");
    ui.click("cmdExit");
    // Leaving with an active year gives the menus back.
    QVERIFY(groupMenusVisible());
}

// ---- Academic year setup --------------------------------------------------------------

void tst_setup::openYearSetupWithYears(int startMonth, const QList<int> &years, int activeYear)
{
    // Index 0 is left empty so that startMonth, 1 to 12, indexes the short names directly.
    static const char *names[] = { "", "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
        "Sep", "Oct", "Nov", "Dec" };
    start([&](TestProgramFolder &f) {
        addSchool(f, QString::fromLatin1(names[startMonth]));
        // Codes run 1, 2, ... in list order, and each year gets one working day three days after
        // its first day: 2007 with a June start gives 2007-06-04.
        int code = 0;
        for (int year : years) {
            addYear(f, ++code, year, startMonth, year == activeYear);
            addWorkingDay(f, setup::AcademicYearSpan(startMonth, year).fromDate.addDays(3));
        }
    });
    // The main window may have forced the year setup already; it is opened only when not loaded,
    // so there is a single copy.
    if (!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")))
        open(QStringLiteral("frmMasAcademicYearSetup"));
    use(QStringLiteral("frmMasAcademicYearSetup"));
    QVERIFY(ui.screen());
}

// Year to and both dates as the screen shows them; the 1979 row expects all three empty.
void tst_setup::yearDatesShownWhenYearLeft_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("yearTo");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // clang-format off
    QTest::newRow("June")    << 6 << "2007" << "2008" << "01/Jun/2007" << "31/May/2008";
    QTest::newRow("January") << 1 << "2008" << "2008" << "01/Jan/2008" << "31/Dec/2008";
    QTest::newRow("March")   << 3 << "2011" << "2012" << "01/Mar/2011" << "29/Feb/2012";
    // Outside 1980 to 2099 nothing is worked out.
    QTest::newRow("too early") << 6 << "1979" << "" << "" << "";
    // clang-format on
}

void tst_setup::yearDatesShownWhenYearLeft()
{
    QFETCH(int, month);
    QFETCH(QString, year);
    // No years are stored, so the school's start month is the only thing that differs between
    // rows.
    openYearSetupWithYears(month, {}, 0);
    ui.click("cmdNew");
    QDateEdit *from = ui.child<QDateEdit>("dtpFromDate");
    QDateEdit *to = ui.child<QDateEdit>("dtpToDate");
    // Both pickers are set first, so a year outside the range leaves them reading as no date
    // rather than as earlier dates.
    from->setDate(QDate(1899, 12, 30));
    to->setDate(QDate(1899, 12, 30));
    typeYear(year);
    QTEST(label("lblAcademicYearTo"), "yearTo");
    QTEST(dateText(from), "from");
    QTEST(dateText(to), "to");
    // Only digits, at most four.
    ui.type("txtAcademicYearFrom", "2a0-0 77");
    QCOMPARE(text("txtAcademicYearFrom"), QStringLiteral("2007"));
}

// Each row is a year typed and a status picked after New, with the message and the field that must
// get focus. With 2006 and 2007 stored the next year is 2008, which the gap rows name; with a
// January start it reads 2008 - 2008.
void tst_setup::yearSaveRefusals_data()
{
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    // Years 2006 and 2007 exist, 2007 active.
    // clang-format off
    QTest::newRow("lesser")    << 6 << "2005" << "NO" << "You Cannot Enter Academic Year Lesser Than Existing Academic Year" << "txtAcademicYearFrom";
    QTest::newRow("gap")       << 6 << "2009" << "NO" << "You Can Enter Only Next Academic Year 2008 - 2009" << "txtAcademicYearFrom";
    QTest::newRow("gap, Jan")  << 1 << "2010" << "NO" << "You Can Enter Only Next Academic Year 2008 - 2008" << "txtAcademicYearFrom";
    QTest::newRow("existing")  << 6 << "2007" << "NO" << "'Academic Year From' Already Exists" << "txtAcademicYearFrom";
    QTest::newRow("below 1980") << 6 << "1979" << "NO" << "Academic Year Should Be Within 1980 To 2099" << "txtAcademicYearFrom";
    // 2099 itself is inside the range, but with a June start its year would end in 2100, so the
    // check takes in the year to as well.
    QTest::newRow("2099 ends in 2100") << 6 << "2099" << "NO" << "Academic Year Should Be Within 1980 To 2099" << "txtAcademicYearFrom";
    QTest::newRow("no year")   << 6 << "" << "NO" << "Enter 'Academic Year From' " << "txtAcademicYearFrom";
    // A single space picks the blank status item.
    QTest::newRow("no status") << 6 << "2008" << " " << "Select Status" << "cbostatus";
    // 2008 would be a second active year beside 2007.
    QTest::newRow("second active") << 6 << "2008" << "YES" << "Already One Academic Year Has An Active Status" << "cbostatus";
    // clang-format on
}

void tst_setup::yearSaveRefusals()
{
    QFETCH(int, month);
    QFETCH(QString, year);
    QFETCH(QString, status);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    openYearSetupWithYears(month, { 2006, 2007 }, 2007);
    ui.click("cmdNew");
    typeYear(year);
    ui.pick("cbostatus", status);
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), message);
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // Nothing is written: still two years and two working days, and the entry stays open to be
    // corrected.
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM ApplicationDate"), 2);
    QVERIFY(ui.enabled("cmdSave"));
}

void tst_setup::yearAddedInactiveLeavesCurrentYear()
{
    openYearSetupWithYears(6, { 2006, 2007 }, 2007);
    QCOMPARE(common::gintYearFrom, 2007);
    // Kept so that the working date can be seen not to move.
    const QDate workingDate = common::gdtApplicationDate;
    ui.click("cmdNew");
    typeYear("2008");
    ui.pick("cbostatus", "NO");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Saved"));
    // The new year gets the next code, 3, and its first day is written as a working day even
    // though it is not active.
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup WHERE AcademicYearCode = 3 AND "
                   "YearTo = 2009 AND FromDate = '2008-06-01' AND ToDate = '2009-05-31' AND "
                   "Status = 'N'"),
        1);
    QCOMPARE(count("SELECT COUNT(*) FROM ApplicationDate WHERE ApplicationDate = '2008-06-01'"), 1);
    QCOMPARE(common::gintYearFrom, 2007);
    QCOMPARE(common::gdtApplicationDate, workingDate);
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2007-2008"));
    QVERIFY(ui.enabled("cmdNew")); // idle again
    QCOMPARE(ui.child<QTableView>("dgdDetails")->model()->rowCount(), 3);
}

void tst_setup::yearStatusMovesBetweenYears()
{
    openYearSetupWithYears(6, { 2006, 2007 }, 2007);
    // The pick question is answered Yes, so the screen shows 2007.
    pickYear(2007);
    QCOMPARE(ui.child<QComboBox>("cbostatus")->currentText(), QStringLiteral("YES"));
    QCOMPARE(ui.child<QDateEdit>("dtpToDate")->text(), QStringLiteral("31/May/2008"));
    // A picked year offers Edit and Delete but not Save.
    QVERIFY(ui.enabled("cmdEdit") && ui.enabled("cmdDelete") && !ui.enabled("cmdSave"));
    ui.click("cmdEdit");
    // In Edit, Frame1 is off and Frame3 is on, so only part of the entry can change.
    QVERIFY(!ui.enabled("Frame1"));
    QVERIFY(ui.enabled("Frame3"));
    ui.pick("cbostatus", "NO");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Updated"));
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup WHERE Status = 'Y'"), 0);
    // No year is active, so there is no current year until one is.
    QCOMPARE(common::gintAcademicYearCode, 0);
    QCOMPARE(common::gintYearFrom, 0);
    QCOMPARE(panel(1), QStringLiteral("Academic Year : "));

    // Between the two saves no year is active: the screen cannot be left.
    ui.click("cmdExit");
    QCOMPARE(messages().lastText(), QString::fromLatin1(kNeedActive));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));

    // Another year is picked while no year is active.
    pickYear(2006);
    ui.click("cmdEdit");
    ui.pick("cbostatus", "YES");
    ui.click("cmdSave");
    // Here count reads a code, not a count: 2006 has code 1.
    QCOMPARE(count("SELECT AcademicYearCode FROM AcademicYearSetup WHERE Status = 'Y'"), 1);
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup WHERE YearFrom = 2006 AND "
                   "FromDate = '2006-06-01'"),
        1);
    // The run follows the newly active year at once, with its working date.
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(common::gintYearFrom, 2006);
    QCOMPARE(common::gintYearTo, 2007);
    // 2006's seeded working day, three days after 1 June.
    QCOMPARE(common::gdtApplicationDate, QDate(2006, 6, 4));
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2006-2007"));
    QCOMPARE(panel(3), QStringLiteral("Application Date : 04/Jun/2006"));
    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
}

void tst_setup::yearDeleteOnlyTheLast()
{
    openYearSetupWithYears(6, { 2006, 2007, 2008 }, 2007);
    pickYear(2006);
    // The Yes is for the delete question; the refusal comes after it, for a year that is not the
    // last.
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdDelete");
    QCOMPARE(messages().lastText(),
        QStringLiteral("You Cannot Delete This Academic Year. You Can "
                       "Delete Last Academic Year"));
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup"), 3);

    pickYear(2008);
    // No to the question leaves all three years.
    messages().answerNext(platform::MsgAnswer::No);
    ui.click("cmdDelete");
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup"), 3);

    // 2008 is still picked, so a second Delete asks again.
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdDelete");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Deleted"));
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup WHERE YearFrom = 2008"), 0);
    // Its working days go with it; the other years keep theirs.
    QCOMPARE(
        count("SELECT COUNT(*) FROM ApplicationDate WHERE ApplicationDate >= '2008-06-01'"), 0);
    // The two working days left are 2006's and 2007's.
    QCOMPARE(count("SELECT COUNT(*) FROM ApplicationDate"), 2);
    QCOMPARE(common::gintYearFrom, 2007); // not the current year
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2007-2008"));
}

void tst_setup::yearDeleteOfCurrentYearClearsStatusBar()
{
    // 2007 is both the active and the current year.
    openYearSetupWithYears(6, { 2006, 2007 }, 2007);
    QCOMPARE(panel(3), QStringLiteral("Application Date : 04/Jun/2007"));
    pickYear(2007);
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdDelete");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Deleted"));
    QCOMPARE(panel(1), QStringLiteral("Academic Year : "));
    QCOMPARE(panel(3), QStringLiteral("Application Date : "));
    QCOMPARE(common::gintYearFrom, 0);
    QCOMPARE(common::gintYearTo, 0);
    QCOMPARE(common::gintAcademicYearCode, 0); // the deleted year's code is not kept
    // Only 2006 is left, and it is not active: the screen cannot be left.
    ui.click("cmdExit");
    QCOMPARE(messages().lastText(), QString::fromLatin1(kNeedActive));
}

void tst_setup::yearDeleteOfCurrentYearFallsBackToTheActiveYear()
{
    // 2006 is the active year here.
    openYearSetupWithYears(6, { 2006, 2007 }, 2006);
    // The academic-year change made the last year the current one.
    common::gintAcademicYearCode = 2;
    common::gintYearFrom = 2007;
    common::gintYearTo = 2008;
    // The working date is set to 2007's seeded day, so its replacement by 2006's can be seen.
    common::gdtApplicationDate = QDate(2007, 6, 4);
    pickYear(2007);
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdDelete");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Deleted"));
    // The run falls back to the active year, 2006, and to its working day, 4 June 2006.
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(common::gintYearFrom, 2006);
    QCOMPARE(common::gdtApplicationDate, QDate(2006, 6, 4));
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2006-2007"));
    QCOMPARE(panel(3), QStringLiteral("Application Date : 04/Jun/2006"));
}

void tst_setup::yearDeleteRefusedWhileInUse()
{
    openYearSetupWithYears(6, { 2006, 2007 }, 2007);
    // A RankMaster row for code 2 puts 2007 in use on another screen.
    QCOMPARE(db().execUnchecked("INSERT INTO RankMaster (AcademicYearCode, ExamCode, ClassCode, "
                                "DivisionCode, TotalAverage, SubjectAverage, Grade, Status) "
                                "VALUES (2, 1, 1, 1, 0, 0, 'A', 1)"),
        QString());
    pickYear(2007);
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdDelete");
    // The refusal is shown as critical, like the deleted-city refusal on the school setup.
    QCOMPARE(messages().lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
    QCOMPARE(messages().shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup"), 2);
    QCOMPARE(count("SELECT COUNT(*) FROM ApplicationDate"), 2); // rolled back together
    QCOMPARE(common::gintYearFrom, 2007);
    QVERIFY(ui.enabled("cmdDelete")); // still on the picked year
}

void tst_setup::yearPickAnsweredNoKeepsEntry()
{
    openYearSetupWithYears(6, { 2006 }, 2006);
    ui.click("cmdNew");
    typeYear("2007");
    // No keeps the typed 2007 and the New entry with its Save.
    pickYear(2006, platform::MsgAnswer::No);
    QCOMPARE(text("txtAcademicYearFrom"), QStringLiteral("2007"));
    QVERIFY(ui.enabled("cmdSave"));
    // Clicking the same cell again moves nothing and asks nothing; another
    // cell of the row asks again.
    const int shown = messages().shown().size();
    clickCurrentCellAgain();
    QCOMPARE(messages().shown().size(), shown);
    // Column 2 of the same row is another cell, so the current cell moves and the question comes
    // again.
    pickYear(2006, platform::MsgAnswer::Yes, 2);
    QCOMPARE(text("txtAcademicYearFrom"), QStringLiteral("2006"));
    // Yes loads 2006 and leaves New: Save off, Edit on.
    QVERIFY(!ui.enabled("cmdSave"));
    QVERIFY(ui.enabled("cmdEdit"));
}

void tst_setup::yearFirstSavedInactiveIsCurrentButCannotBeLeft()
{
    // An October start: 2030 runs to 30 September 2031.
    start([](TestProgramFolder &f) { addSchool(f, QStringLiteral("Oct")); });
    use(QStringLiteral("frmMasAcademicYearSetup"));
    QVERIFY(ui.screen());
    ui.click("cmdNew");
    typeYear("2030");
    ui.pick("cbostatus", "NO");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Saved"));
    // The only year is the current one, active or not; its first day is no
    // working date yet, since the year is not active.
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(common::gintYearFrom, 2030);
    QCOMPARE(common::gdtToDate, QDate(2031, 9, 30));
    QVERIFY(!common::gblnYearExists);
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2030-2031"));
    // The first day is written to ApplicationDate even though it is not yet the working date.
    QCOMPARE(count("SELECT COUNT(*) FROM ApplicationDate WHERE ApplicationDate = '2030-10-01'"), 1);
    ui.click("cmdExit");
    // The screen stays, as with no active year.
    QCOMPARE(messages().lastText(), QString::fromLatin1(kNeedActive));

    pickYear(2030);
    ui.click("cmdEdit");
    ui.pick("cbostatus", "YES");
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Updated"));
    QVERIFY(common::gblnYearExists);
    // Made active, the year's first day, 1 October 2030, becomes the working date.
    QCOMPARE(common::gdtFromDate, QDate(2030, 10, 1));
    QCOMPARE(common::gdtApplicationDate, QDate(2030, 10, 1));
    QCOMPARE(panel(3), QStringLiteral("Application Date : 01/Oct/2030"));
    // gblnConfirmExit makes Exit ask before closing: No keeps the screen, Yes closes it.
    common::gblnConfirmExit = true;
    messages().answerNext(platform::MsgAnswer::No);
    ui.click("cmdExit");
    QCOMPARE(messages().lastText(), QStringLiteral("Do You Want To Exit Academic Year Setup ?"));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    messages().answerNext(platform::MsgAnswer::Yes);
    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
}

void tst_setup::yearLeftWithoutWorkingDateOpensCalendar()
{
    // A stand-in for the working-date calendar.
    screenkit::RegisterForm(QStringLiteral("frmUtilApplicationDateSetup"),
        [] { return new screenkit::ChildForm(QStringLiteral("frmUtilApplicationDateSetup")); });
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        // One active year and no working day.
        addYear(f, 1, 2007, 6, true);
    });
    QVERIFY(!common::gblnApplicationDateExists);
    open(QStringLiteral("frmMasAcademicYearSetup"));
    // Exit with no working date closes the year setup and opens the calendar screen in its place.
    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmUtilApplicationDateSetup")));
    // Everything is unloaded so the second half starts with no screen.
    screenkit::UnloadAllForms();

    // With a working date in the current year it does not open.
    addWorkingDay(db(), QDate(2007, 6, 1));
    QVERIFY(common::LoadApplicationDate(common::gintAcademicYearCode));
    open(QStringLiteral("frmMasAcademicYearSetup"));
    ui.click("cmdExit");
    QVERIFY(!screenkit::IsChildFormOpen());
}

// ---- Registration ----------------------------------------------------------------------

// X-A's 2024-25 set is in Edit on the allotment when the year setup, opened
// beside it, is asked to move the active flag to 2025-26: the allotment's
// Save would write last year's grid into the year the run had moved to.
void tst_setup::yearMoveBesideAnOpenAllotmentIsRefused()
{
    // Registers the class screens, so frmClassSubjectTeacher can be opened.
    classes::RegisterClassForms();
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2024, 6, true);
        addYear(f, 2, 2025, 6, false);
        addWorkingDay(f, QDate(2024, 6, 3));
        for (const char *sql : { "INSERT INTO ClassDivisionMaster VALUES (1, 'X', 1, 1, 1)",
                 "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)",
                 "INSERT INTO SubjectMaster VALUES (1, 'Maths', 'MAT', 1)",
                 "INSERT INTO SubjectMaster VALUES (2, 'Science', 'SCI', 1)",
                 "INSERT INTO SubjectMaster VALUES (3, 'English', 'ENG', 1)",
                 "INSERT INTO TeacherMaster (TeacherCode, TeacherName, TeacherShortName, "
                 "CityCode, BloodGroupCode) VALUES (1, 'Anil', 'ANI', 0, 0)",
                 // 2024-25: Maths; 2025-26: English, Science.
                 "INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 1, 1, 100, 100, 'Yes', 1)",
                 "INSERT INTO ClassSubjectTeacher VALUES (2, 1, 1, 3, 1, 100, 100, 'Yes', 1)",
                 "INSERT INTO ClassSubjectTeacher VALUES (2, 1, 1, 2, 1, 50, 50, 'Yes', 2)" })
            QCOMPARE(f.exec(QString::fromLatin1(sql)), QString());
    });
    // Joins SubjectCode:SlNo of X-A for one year code, in SlNo order, with ';' between rows.
    const auto setOf = [this](int year) {
        return db().joinedRows("SELECT SubjectCode || ':' || SlNo FROM ClassSubjectTeacher "
                               "WHERE AcademicYearCode = :y AND ClassCode = 1 AND "
                               "DivisionCode = 1 ORDER BY SlNo",
            vals({ { "y", year } }));
    };
    QCOMPARE(common::gintAcademicYearCode, 1);

    QVERIFY(open(QStringLiteral("frmClassSubjectTeacher")));
    ui.click("cmdNew");
    ui.pick("cboClass", "X");
    ui.pick("cboDivision", "A");
    // Enter in the division box loads the set for the current year.
    QTest::keyClick(ui.child<QWidget>("cboDivision"), Qt::Key_Return);
    settle();
    ui.click("cmdEdit");
    QCOMPARE(ui.child<QTableWidget>("msgDetails")->item(0, 1)->text(), QStringLiteral("Maths"));

    QVERIFY(open(QStringLiteral("frmMasAcademicYearSetup")));
    pickYear(2024);
    ui.click("cmdEdit");
    ui.pick("cbostatus", "NO");
    // The active flag would leave 2024, the year the open allotment was read for, so the save is
    // refused.
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(),
        QStringLiteral("You Cannot Change The Current Academic Year When Other Forms Are "
                       "Opened. First Close Other Forms"));
    QCOMPARE(count("SELECT AcademicYearCode FROM AcademicYearSetup WHERE Status = 'Y'"), 1);
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2024-2025"));
    // The active flag, the run's year and the status bar all stay on 2024.
    QVERIFY(ui.enabled("cmdSave")); // still editing the status

    // Back on the allotment, Save writes into the year it was read for.
    use(QStringLiteral("frmClassSubjectTeacher"));
    // Save writes Maths back to code 1 and leaves code 2's two rows as seeded.
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(setOf(1), QStringLiteral("1:1"));
    QCOMPARE(setOf(2), QStringLiteral("3:1;2:2"));

    // With the allotment closed the flag moves, and the run with it.
    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmClassSubjectTeacher")));
    use(QStringLiteral("frmMasAcademicYearSetup"));
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Updated"));
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup WHERE Status = 'Y'"), 0);
    QCOMPARE(common::gintAcademicYearCode, 0);
}

void tst_setup::yearChangesBesideOtherScreens_data()
{
    QTest::addColumn<int>("current"); // the code of this copy's current year
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("year"); // the year picked or typed
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("yearsAfter");
    QTest::addColumn<int>("activeAfter");
    // A change is refused when it would move this copy's current year or the active flag: deleting
    // 2008 goes through only when 2008 is neither, and adding an inactive year always leaves both
    // as they were.
    const QString kept = "You Cannot Change The Current Academic Year When Other Forms Are "
                         "Opened. First Close Other Forms";
    // Years 2006 to 2008, the one of `activeAfter` active; the state master
    // is open.
    // clang-format off
    QTest::newRow("active year made inactive")          << 2 << "NO"     << 2007 << kept                   << 3 << 2;
    QTest::newRow("current year deleted")               << 3 << "delete" << 2008 << kept                   << 3 << 2;
    QTest::newRow("active year deleted, another current") << 1 << "delete" << 2008 << kept                 << 3 << 3;
    QTest::newRow("later year deleted")                 << 2 << "delete" << 2008 << "Record Deleted"       << 2 << 2;
    QTest::newRow("next year added inactive")           << 2 << "add"    << 2009 << "Academic Year Saved"  << 4 << 2;
    // clang-format on
}

// Only what leaves the current year as it is goes through while another
// screen of this copy is open.
void tst_setup::yearChangesBesideOtherScreens()
{
    QFETCH(int, current);
    QFETCH(QString, action);
    QFETCH(int, year);
    QFETCH(int, activeAfter);
    // The active year stays where it was whatever is refused.
    start([activeAfter](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        for (int k = 0; k < 3; ++k) {
            addYear(f, k + 1, 2006 + k, 6, k + 1 == activeAfter);
            addWorkingDay(f, QDate(2006 + k, 6, 4));
        }
    });
    // As after the academic-year change.
    common::gintAcademicYearCode = current;
    common::gintYearFrom = 2005 + current;
    common::gintYearTo = 2006 + current;
    // The State Master stays open as the other screen.
    QVERIFY(open(QStringLiteral("frmMasStateMaster")));
    QVERIFY(open(QStringLiteral("frmMasAcademicYearSetup")));
    if (action == "add") {
        ui.click("cmdNew");
        typeYear(QString::number(year));
        ui.pick("cbostatus", "NO");
        ui.click("cmdSave");
    } else {
        pickYear(year);
        if (action == "delete") {
            messages().answerNext(platform::MsgAnswer::Yes);
            ui.click("cmdDelete");
        } else {
            ui.click("cmdEdit");
            // action is the status picked here, NO.
            ui.pick("cbostatus", action);
            ui.click("cmdSave");
        }
    }
    QTEST(messages().lastText(), "message");
    QTEST(count("SELECT COUNT(*) FROM AcademicYearSetup"), "yearsAfter");
    QCOMPARE(
        count("SELECT AcademicYearCode FROM AcademicYearSetup WHERE Status = 'Y'"), activeAfter);
    // The current year is untouched in every row.
    QCOMPARE(common::gintAcademicYearCode, current);
    QCOMPARE(common::gintYearFrom, 2005 + current);
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
}

void tst_setup::registrationTurnsAwaySecondWorkstation()
{
    openYearSetupWithYears(6, { 2006 }, 2006);
    // Closing releases this workstation's ScreenStatus row.
    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    // Another workstation, still running, has the screen open.
    QCOMPARE(db().addOtherWorkstation("OTHER-PC", "AcademicYearSetup"), QString());
    QVERIFY(groupMenusVisible());
    open(QStringLiteral("frmMasAcademicYearSetup"));
    QCOMPARE(messages().lastText(), QString::fromLatin1(setup::kScreenTakenMessage));
    QCOMPARE(messages().shown().last().icon, platform::MsgIcon::Information);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    QCOMPARE(count("SELECT COUNT(*) FROM ScreenStatus"), 1); // the other's row stays
    QVERIFY(groupMenusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);

    // Turned away even when no year is active, which would keep it open otherwise.
    QCOMPARE(db().exec("UPDATE AcademicYearSetup SET Status = 'N'"), QString());
    open(QStringLiteral("frmMasAcademicYearSetup"));
    QCOMPARE(messages().lastText(), QString::fromLatin1(setup::kScreenTakenMessage));
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
}

void tst_setup::registrationReleasedWhenClosed()
{
    openYearSetupWithYears(6, { 2006 }, 2006);
    QCOMPARE(count("SELECT COUNT(*) FROM ScreenStatus WHERE Screen = 'AcademicYearSetup'"), 1);
    // A second workstation is refused while this one has it.
    QCOMPARE(setup::RegisterScreen(QStringLiteral("AcademicYearSetup")),
        setup::Registration::TakenByOther);
    ui.click("cmdExit");
    QCOMPARE(count("SELECT COUNT(*) FROM ScreenStatus"), 0);
    // ... and let in once it is closed.
    open(QStringLiteral("frmMasAcademicYearSetup"));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    QCOMPARE(count("SELECT COUNT(*) FROM ScreenStatus"), 1);
}

// ---- Academic year change ---------------------------------------------------------------

void tst_setup::changeSwitchesYearAndWorkingDate()
{
    // 2006 has two working days, 2007 one and 2008 none.
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2006, 6, false);
        addYear(f, 2, 2007, 6, true);
        addYear(f, 3, 2008, 6, false);
        addWorkingDay(f, QDate(2006, 6, 5));
        addWorkingDay(f, QDate(2006, 7, 9));
        addWorkingDay(f, QDate(2007, 6, 4));
    });
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2007-2008"));
    open(QStringLiteral("frmMasAcademicYearChange"));
    QVERIFY(ui.screen());
    // The window title ends in a space.
    QCOMPARE(ui.screen()->windowTitle(), QStringLiteral("Academic Year Change "));
    QVERIFY(!groupMenusVisible());
    QVERIFY(common::gblnExclusiveScreenOpen);
    // The screen opens on the current year; Save stays off until another year is entered.
    QCOMPARE(text("txtAcademicYearFrom"), QStringLiteral("2007"));
    QCOMPARE(label("lblAcadamicYearTo"), QStringLiteral("2008"));
    QVERIFY(!ui.enabled("cmdSave"));

    typeYear("2006");
    QCOMPARE(label("lblAcadamicYearTo"), QStringLiteral("2007"));
    QVERIFY(ui.enabled("cmdSave"));
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Changed"));
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(common::gintYearFrom, 2006);
    QCOMPARE(common::gintYearTo, 2007);
    QCOMPARE(common::gdtFromDate, QDate(2006, 6, 1));
    QCOMPARE(common::gdtToDate, QDate(2007, 5, 31));
    // The later of 2006's two working days becomes the working date: 9 July, not 5 June.
    QCOMPARE(common::gdtApplicationDate, QDate(2006, 7, 9));
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2006-2007"));
    QCOMPARE(panel(3), QStringLiteral("Application Date : 09/Jul/2006"));
    // After the change Save is off again, as at opening.
    QVERIFY(!ui.enabled("cmdSave"));
    // The stored active year is untouched.
    QCOMPARE(count("SELECT AcademicYearCode FROM AcademicYearSetup WHERE Status = 'Y'"), 2);

    // A year without working days keeps the working date.
    typeYear("2008");
    ui.click("cmdSave");
    QCOMPARE(common::gintYearFrom, 2008);
    // 2008 has no working days, so the flag is off and the date shown stays the one from 2006.
    QVERIFY(!common::gblnApplicationDateExists);
    QCOMPARE(common::gdtApplicationDate, QDate(2006, 7, 9));
    QCOMPARE(panel(3), QStringLiteral("Application Date : 09/Jul/2006"));

    // Cancel shows the year now current.
    ui.type("txtAcademicYearFrom", "20");
    ui.click("cmdCancel");
    QCOMPARE(text("txtAcademicYearFrom"), QStringLiteral("2008"));
    QCOMPARE(label("lblAcadamicYearTo"), QStringLiteral("2009"));
    QVERIFY(!ui.enabled("cmdSave"));

    ui.click("cmdExit");
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearChange")));
    QVERIFY(groupMenusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);
}

void tst_setup::changeRefusals_data()
{
    // leaveBox says whether the year is typed and left with Tab, so the box's leave check speaks,
    // or only typed, so Save speaks.
    QTest::addColumn<QString>("year");
    QTest::addColumn<bool>("leaveBox");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("empty")       << "" << false << "Enter Academic Year 'From'";
    QTest::newRow("zero")        << "0" << true << "Enter Academic Year 'From'";
    QTest::newRow("unknown, left")  << "2011" << true << "No Academic Year Exists For The Value Entered";
    QTest::newRow("unknown, saved") << "2011" << false << "No Academic Year Exists For The Value Entered";
    // 2006 is seeded with Processed Y.
    QTest::newRow("processed")   << "2006" << false
        << "Already Processed For The Entered Academic Year.\nYou Cannot Work In This Academic Year\nContact Administrator";
    // clang-format on
}

void tst_setup::changeRefusals()
{
    QFETCH(QString, year);
    QFETCH(bool, leaveBox);
    QFETCH(QString, message);
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2006, 6, false, QStringLiteral("Y"));
        addYear(f, 2, 2007, 6, true);
    });
    open(QStringLiteral("frmMasAcademicYearChange"));
    if (leaveBox)
        typeYear(year);
    else
        ui.type("txtAcademicYearFrom", year);
    // Save is pressed only when leaving the box did not already show the message.
    if (messages().lastText() != message)
        ui.click("cmdSave");
    QCOMPARE(messages().lastText(), message);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtAcademicYearFrom"));
    // An unknown year clears the box and the year to.
    if (message.startsWith("No Academic")) {
        QCOMPARE(text("txtAcademicYearFrom"), QString());
        QCOMPARE(label("lblAcadamicYearTo"), QString());
    }
    // The current year stays 2007-2008 whatever is refused.
    QCOMPARE(common::gintAcademicYearCode, 2);
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2007-2008"));
}

void tst_setup::changeJanuaryStartUsesSameYear()
{
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jan"));
        addYear(f, 1, 2007, 1, false);
        addYear(f, 2, 2008, 1, true);
    });
    open(QStringLiteral("frmMasAcademicYearChange"));
    // A January start: 2008 runs to 2008, and 2007 to 2007, ending 31 December.
    QCOMPARE(label("lblAcadamicYearTo"), QStringLiteral("2008"));
    typeYear("2007");
    QCOMPARE(label("lblAcadamicYearTo"), QStringLiteral("2007"));
    ui.click("cmdSave");
    QCOMPARE(messages().lastText(), QStringLiteral("Academic Year Changed"));
    QCOMPARE(common::gintAcademicYearCode, 1);
    QCOMPARE(common::gdtToDate, QDate(2007, 12, 31));
    QCOMPARE(panel(1), QStringLiteral("Academic Year : 2007-2007"));
}

void tst_setup::changeRefusedBesideOtherScreens()
{
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2007, 6, true);
    });
    open(QStringLiteral("frmMasStateMaster"));
    // Any other screen open refuses the change screen, and the menus stay as they were.
    open(QStringLiteral("frmMasAcademicYearChange"));
    QCOMPARE(messages().lastText(),
        QStringLiteral("You Cannot Open 'Academic Year Change' Form When Other Forms Are "
                       "Opened. First Close Other Forms"));
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearChange")));
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasStateMaster")));
    QVERIFY(groupMenusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);
}

void tst_setup::changeFrameCloseGivesMenusBack()
{
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2007, 6, true);
    });
    open(QStringLiteral("frmMasAcademicYearChange"));
    QVERIFY(!groupMenusVisible());
    // Closes the MDI sub-window itself, as the frame's close button does.
    m_main->mdiArea()->activeSubWindow()->close();
    settle();
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearChange")));
    QVERIFY(groupMenusVisible());
    QVERIFY(!common::gblnExclusiveScreenOpen);

    // The school and year setups refuse the frame: only Exit closes them.
    open(QStringLiteral("frmMasAcademicYearSetup"));
    m_main->mdiArea()->activeSubWindow()->close();
    settle();
    // The year setup stays loaded and the menus stay locked.
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasAcademicYearSetup")));
    QVERIFY(!groupMenusVisible());
}

// ---- Rights ---------------------------------------------------------------------------------

void tst_setup::rightsRefused_data()
{
    // Each row names a screen, a button and the message shown without that button's right.
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("school new")  << "frmMasSchoolSetup" << "cmdNew" << "You Have No Privilege To Create New Entry";
    QTest::newRow("school edit") << "frmMasSchoolSetup" << "cmdEdit" << "You Have No Privilege To Modify This Entry";
    QTest::newRow("year new")    << "frmMasAcademicYearSetup" << "cmdNew" << "You Have No Privilege To Create New Entry";
    QTest::newRow("year edit")   << "frmMasAcademicYearSetup" << "cmdEdit" << "You Have No Privilege To Modify This Entry";
    QTest::newRow("year delete") << "frmMasAcademicYearSetup" << "cmdDelete" << "You Have No Privilege To Delete";
    QTest::newRow("change save") << "frmMasAcademicYearChange" << "cmdSave" << "You Have No Privilege To Change The Academic Year";
    // clang-format on
}

void tst_setup::rightsRefused()
{
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(QString, message);
    start([&](TestProgramFolder &f) {
        if (form == "frmMasSchoolSetup" && button == "cmdNew")
            addStateAndCity(f); // New is there only while no school exists
        else
            addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2007, 6, true);
        // Every right on the screen but the one the button asks.
        QCOMPARE(f.addLogin(5, "Clerk", "clerk", { { form, "DNEXS" } }), QString());
        QCOMPARE(f.exec("DELETE FROM UserPrivilegeDetails WHERE ButtonName = :letter",
                     vals({ { "letter",
                         button == "cmdNew"          ? "N"
                             : button == "cmdEdit"   ? "E"
                             : button == "cmdDelete" ? "X"
                                                     : "S" } })),
            QString());
    });
    // The school or year setup may already have been forced open.
    if (!screenkit::LoadedForm(form))
        open(form);
    use(form);
    // Edit and Delete need a picked year.
    if (form == "frmMasAcademicYearSetup" && button != "cmdNew") {
        pickYear(2007);
    }
    // The change screen's Save needs a year entered.
    if (form == "frmMasAcademicYearChange")
        typeYear("2007");
    // Only the texts the click adds are compared: exactly the one refusal.
    const QStringList before = messages().texts();
    ui.click(button);
    QCOMPARE(messages().texts().mid(before.size()), QStringList { message });
    // No year was added or deleted.
    QCOMPARE(count("SELECT COUNT(*) FROM AcademicYearSetup"), 1);
}

void tst_setup::helpTopics_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("topic");
    QTest::newRow("school") << "frmMasSchoolSetup" << 3;
    QTest::newRow("year setup") << "frmMasAcademicYearSetup" << 13;
    QTest::newRow("year change") << "frmMasAcademicYearChange" << 14;
}

void tst_setup::helpTopics()
{
    QFETCH(QString, form);
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2007, 6, true);
    });
    open(form);
    ui.child<QWidget>("cmdExit")->setFocus();
    // F1 sets the run's help topic, and each screen has its own number.
    press(Qt::Key_F1);
    QTEST(int(common::glngHelpTopic), "topic");
}

// ---- Looks -------------------------------------------------------------------------------------

void tst_setup::screenshots()
{
    // Grabs of the three screens as a user sees them; written only when asked for.
    const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS");
    // With a school and an active year nothing is forced, so each screen is opened as from a menu.
    start([](TestProgramFolder &f) {
        addSchool(f, QStringLiteral("Jun"));
        addYear(f, 1, 2006, 6, false);
        addYear(f, 2, 2007, 6, true);
    });
    for (const char *name : { "frmMasSchoolSetup", "frmMasAcademicYearSetup" }) {
        QWidget *screen = open(QString::fromLatin1(name));
        QVERIFY(screen);
        // The grab is checked even when nothing is saved, so the test also runs without the
        // variable.
        const QPixmap picture = screen->grab();
        QVERIFY(!picture.isNull());
        if (!folder.isEmpty())
            picture.save(QDir(folder).filePath(QString::fromLatin1(name) + ".png"));
    }
    if (!folder.isEmpty())
        m_main->grab().save(QDir(folder).filePath("main.png"));
    // The change screen refuses to open beside other screens, so all of them are unloaded first.
    screenkit::UnloadAllForms();
    settle();
    QWidget *change = open(QStringLiteral("frmMasAcademicYearChange"));
    QVERIFY(change);
    if (!folder.isEmpty())
        change->grab().save(QDir(folder).filePath("frmMasAcademicYearChange.png"));
}

// QTEST_MAIN creates the application and runs the slots; the moc include is needed because the
// class is declared in this .cpp.
QTEST_MAIN(tst_setup)
#include "tst_setup.moc"
