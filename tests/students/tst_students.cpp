// The student register and its search: every field rule and message of a
// save, the two ways of numbering admissions, the option refusals, edit and
// delete, and the hand-over from the search.

#include "StudentFixture.h"

#include "common/Dates.h"
#include "students/AdmissionForms.h"
#include "students/frmMasStudentMaster.h"
#include "support/DateTyping.h"
#include "support/DoubleClick.h"
#include "support/EarlierBuild.h"
#include "support/Keyboard.h"
#include "support/TestMainWindow.h"
#include "support/Wheel.h"
#include "support/WindowManager.h"

#include <QCalendarWidget>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTableView>

// Qt Test class for the student register screen and its search. Private inheritance from
// StudentFixture supplies the m_folder, m_ui and m_screen members and the open, addStudent, place
// and settle helpers used throughout; QTest runs each private slot below in turn, with init before
// it and cleanup after it.
class tst_students : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    // Each test function starts from a freshly started folder. Screens are opened inside the tests
    // themselves, so a test can change globals or the Options table before its screen reads them.
    void init() { startFolder(); }
    // Runs after every test function, including one that failed part way, so the host and folder
    // are torn down whatever state the test left behind.
    void cleanup()
    {
        // Only tests that called openInTheMainWindow have a host. Their forms are unloaded and the
        // host detached from screenkit before the window is destroyed, so no form is left pointing
        // at a deleted window.
        if (m_host) {
            screenkit::UnloadAllForms();
            screenkit::SetMainWindowHost(nullptr);
            m_host.reset();
        }
        // Runs for every test, hosted or not, after any host has been released.
        finishFolder();
    }

    // Each slot that has a matching _data slot is data-driven: QTest runs it once per newRow, and
    // the slot reads that row's columns with QFETCH in the order the columns were added.
    void typedNumbersSaveTheWholeRecord();
    void namesKeepEveryLetterAndTheApostrophe_data();
    void namesKeepEveryLetterAndTheApostrophe();
    void generatedNumbers_data();
    void generatedNumbers();
    void saveChecks_data();
    void saveChecks();
    void optionsMissing();
    void genderPreset_data();
    void genderPreset();
    void leavingTheDatesAndNumbers();
    void refusedDatesAreTypedAgain_data();
    void refusedDatesAreTypedAgain();
    void unreadableStoredDatesShowEmpty();
    void theNoteReadsAsOneLine();
    void datesTypedAsAClerkTypes_data();
    void datesTypedAsAClerkTypes();
    void datesThatDoNotExistAreRefused_data();
    void datesThatDoNotExistAreRefused();
    void tabLeavesTheDateFields();
    void theWheelChangesOnlyTheFieldInUse();
    void theCalendarKeys_data();
    void theCalendarKeys();
    void theCalendarTakesOnlyAPickedDay_data();
    void theCalendarTakesOnlyAPickedDay();
    void keysFasterThanTheCalendarClosesAreTypedWhole_data();
    void keysFasterThanTheCalendarClosesAreTypedWhole();
    void aDoubleClickOnADayIsOnePick();
    void twoSlowClicksOnADayPickAndClick();
    void aListOpensByItsKeys_data();
    void aListOpensByItsKeys();
    void exitWithARefusedDateKeepsTheScreen_data();
    void exitWithARefusedDateKeepsTheScreen();
    void exitAsksNothingOfADateLeftAsItWas_data();
    void exitAsksNothingOfADateLeftAsItWas();
    void knownAdmissionNumberOffersTheStudent();
    void editKeepsTheNumberAndDeleteFollowsTheDatabase();
    void editKeepsANameSavedWithoutALetter();
    void saveRefusedByTheDatabase_data();
    void saveRefusedByTheDatabase();
    void saveStopsWhenACheckCannotBeMade();
    void anUnreadCalendarSaysNothingOfTheDate_data();
    void anUnreadCalendarSaysNothingOfTheDate();
    void relievedStudentIsViewOnly();
    void rightsAndHiddenKey();
    void plusButtonsReloadTheirLists();

    // The last group drives frmMasStudentMasterSearch and its hand-over back to the register,
    // rather than the register alone.
    void searchListsAndFilters_data();
    void searchListsAndFilters();
    void searchDateRange();
    void searchHandsTheStudentOver();

private:
    // The program's main window at 1024 x 768: the screens open in it until
    // the test ends.
    std::unique_ptr<TestMainWindow> m_host;
    // Call this before openMaster so the register opens inside the window. cleanup destroys the
    // window and clears m_host again.
    void openInTheMainWindow()
    {
        m_host = std::make_unique<TestMainWindow>(QSize(1024, 768), true);
        // QVERIFY inside a void helper only returns from the helper. The calling test goes on but
        // is already marked failed, which is why aDoubleClickOnADayIsOnePick checks
        // QTest::currentTestFailed after its callbacks.
        QVERIFY(hostScreens(*m_host));
    }
    // Unchecked static_cast: it is valid only while m_screen is the register.
    // searchHandsTheStudentOver saves this pointer before the search screen replaces m_screen.
    students::frmMasStudentMaster *master()
    {
        return static_cast<students::frmMasStudentMaster *>(m_screen);
    }
    void openMaster() { QVERIFY(open(QStringLiteral("frmMasStudentMaster"))); }
    // Sets the date directly. No key is typed and the focus does not move, so the field is never
    // left, and any check the screen makes on leaving does not run.
    void setDate(const QString &name, const QDate &date)
    {
        m_ui.child<QDateEdit>(name)->setDate(date);
    }
    // Fills every mandatory field but the numbers, without leaving a field.
    void fillStudent(const QString &name = QStringLiteral("Anu Thomas"))
    {
        // fillStudent sets these two dates, and the later tests read them back, for example the
        // checks in theWheelChangesOnlyTheFieldInUse that the dates are unchanged after the wheel
        // notches.
        setDate("dtpAdmissiondate", QDate(2026, 6, 15));
        m_ui.type("txtstudentName", name);
        // Picked as text from the combo. typedNumbersSaveTheWholeRecord shows it stored as 'F'.
        m_ui.pick("cboSex", "Female");
        m_ui.type("txtAddress1", "Rose Villa");
        // The state is picked before the city. plusButtonsReloadTheirLists shows the city list
        // emptied when the state is reset, so the city list depends on the state chosen.
        m_ui.pick("dbcStateName", "Kerala");
        m_ui.pick("dbcCity", "Kollam");
        m_ui.type("txtPincode", "691001");
        setDate("dtpDOB", QDate(2016, 3, 4));
    }
    // Typed key by key, each key carrying its character whatever the script.
    void typeKeys(const QString &field, const QString &text)
    {
        // The box is emptied first, so the keys replace whatever fillStudent or a loaded student
        // left there instead of adding to it.
        m_ui.type(field, QString());
        // Used instead of m_ui.type for names in any script, so the screen receives real key
        // events carrying each character.
        typeEveryScript(m_ui.child<QLineEdit>(field), text);
    }
    // A null optional (the default) leaves the optional box untouched. An empty QString() passed
    // explicitly is also null, so pass a non-null empty string to clear the box.
    void typeNumbers(const QString &number, const QString &optional = QString())
    {
        m_ui.type("txtAdmissionNumber", number);
        // isNull rather than isEmpty: typeNumbers("1201") leaves the optional number to whatever
        // the screen puts there.
        if (!optional.isNull())
            m_ui.type("txtOptionalAdmissionNo", optional);
    }
    // Save is pressed as a mouse press would do it: the focus moves first, so the field being left
    // handles its focus loss (and any refusal) before the click arrives.
    void clickSave()
    {
        // A click moves the focus to the button first, as a mouse does.
        m_ui.child<QPushButton>("cmdSave")->setFocus();
        // Lets the focus-out handling finish. Without this, a refusal on leaving a date would race
        // the Save click.
        settle();
        m_ui.click("cmdSave");
    }
    // The state the tests expect after opening, after a save and after a delete: New is available,
    // Save and Edit are not, and the main frame is disabled.
    bool idle()
    {
        return m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave") && !m_ui.enabled("cmdEdit")
            && !m_ui.enabled("fraMain");
    }
    // A key with Alt as a keyboard sends it: Alt pressed alone first.
    static void pressWithAlt(Qt::Key key)
    {
        // A lone Alt press goes first, then the key with Alt held, then Alt's release. Each is
        // sent to the focus widget of that moment, because the key in the middle may move the
        // focus.
        QTest::sendKeyEvent(
            QTest::Press, QApplication::focusWidget(), Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), key, Qt::AltModifier);
        QTest::sendKeyEvent(
            QTest::Release, QApplication::focusWidget(), Qt::Key_Alt, QString(), {});
        settle();
    }
    // A key goes where the window system sends it: to an open pop-up (a
    // calendar, a list) rather than to the field under it.
    static void pressWhereTheKeysGo(Qt::Key key)
    {
        // QTest::keyClick delivers straight to the widget it is given and bypasses the routing a
        // popup gets. The target is therefore chosen here: the popup's focused child (such as a
        // calendar's day table) if one is open, otherwise the popup itself, otherwise the focus
        // widget.
        QWidget *target = QApplication::focusWidget();
        if (QWidget *popup = QApplication::activePopupWidget())
            target = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(target, key);
        settle();
    }
    // Loads a stored student by its StudentCode (the first argument given to addStudent) without
    // the search screen.
    void show(int code)
    {
        // The code is set before LoadData, which shows the student with that code.
        master()->mlngStudentCode = code;
        master()->LoadData();
    }
};

void tst_students::typedNumbersSaveTheWholeRecord()
{
    openMaster();
    // A newly opened register holds the working date in the admission picker before New.
    QCOMPARE(m_ui.child<QDateEdit>("dtpAdmissiondate")->date(), workingDate());
    QCOMPARE(m_ui.child<QDateEdit>("dtpDOB")->displayFormat(), QStringLiteral("dd/MMM/yyyy"));
    QVERIFY(idle());
    m_ui.click("cmdNew");
    // With automatic numbering off, New asks for the number to be typed and shows the mandatory
    // marker beside it. generatedNumbers checks the opposite case.
    QCOMPARE(m_ui.child<QLabel>("lblAutoGenDisplay")->text(),
        QStringLiteral("Enter Admission No. Manually"));
    QVERIFY(m_ui.child<QLabel>("lblMandatory11")->isVisible());

    // Leaving the admission number fills the empty optional number with it.
    m_ui.type("txtAdmissionNumber", "12a0x1");
    // Only digits are kept: '12a0x1' becomes 1201. The letters are dropped, not the whole entry
    // refused.
    QCOMPARE(m_ui.child<QLineEdit>("txtAdmissionNumber")->text(), QStringLiteral("1201"));
    // Moving the focus to the optional box is what leaves the admission number and fills the empty
    // optional number with it.
    m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setFocus();
    settle();
    QCOMPARE(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->text(), QStringLiteral("1201"));

    // 99 N's and a final Z make 100 characters, and the distinct last letter would show a cut one
    // short. With EXTRA, fillStudent types 105 characters, and the box is expected to keep exactly
    // the first 100.
    const QString longName = QString(99, QLatin1Char('N')) + QLatin1Char('Z');
    fillStudent(longName + QStringLiteral("EXTRA")); // the extra keys are refused
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), longName);
    // Quotes, a percent sign and spaces at both ends. The expected row shows the spaces trimmed
    // and everything else kept as typed.
    m_ui.type("txtFGName", "  O'Brien \"Tom\" 100% ");
    // Text with an underscore, a percent sign, a semicolon and an SQL word is expected back
    // exactly as typed.
    m_ui.type("txtAddress2", "Lane_2 %; DROP");
    m_ui.type("txtTelephone", "+91 484");
    m_ui.type("txtEmail", "anu@x.in");
    m_ui.pick("dbcBloodGroup", "O-");
    // Pasted, not typed, over the address fillStudent already entered. The apostrophe survives the
    // paste.
    m_ui.paste("txtAddress1", "It's pasted"); // an address takes the apostrophe
    QCOMPARE(m_ui.child<QLineEdit>("txtAddress1")->text(), QStringLiteral("It's pasted"));
    clickSave();

    // Exactly one message: a save that succeeds shows nothing before 'Record Saved'.
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QVERIFY(idle());
    // After a save the screen is cleared as well as idle.
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QString());
    // All columns are joined with '|' so one compare checks the whole row. Each CASE term adds 1
    // when its date is NULL, which gives the trailing '11' for a student never relieved.
    const QString row
        = m_folder
              ->scalar("SELECT StudentCode || '|' || AdmissionNo || '|' || "
                       "OptionalAdmissionNo || '|' || AdmissionDate || '|' || "
                       "AcademicYearCode || '|' || StudentName || '|' || FgName || "
                       "'|' || Sex || '|' || Address1 || '|' || Address2 || '|' || "
                       "CityCode || '|' || Pincode || '|' || Telephone || '|' || "
                       "Email || '|' || DOB || '|' || BloodGroupCode || '|' || "
                       "ManGenAutoGen || '|' || RelievingReason || '|' || TCNo || "
                       "'|' || UserCode || '|' || "
                       "CASE WHEN RelievingDate IS NULL THEN 1 ELSE 0 END || "
                       "CASE WHEN TCDate IS NULL THEN 1 ELSE 0 END FROM StudentMaster")
              .toString();
    // Reading the expected row: StudentCode 1 for the first student, the number and optional
    // number both 1201, academic year 1, the codes this row expects for Kollam and O- (2 and 2),
    // 'N' for a typed number, an empty reason and TC number, and UserCode 7.
    QCOMPARE(row,
        QStringLiteral("1|1201|1201|2026-06-15|1|%1|O'Brien \"Tom\" 100%|F|It's pasted|Lane_2 %; "
                       "DROP|2|691001|"
                       "+91 484|anu@x.in|2016-03-04|2|N|||7|11")
            .arg(longName));
}

// Each row gives the box typed into, the keys typed, and the text both the box and the database
// must then hold.
void tst_students::namesKeepEveryLetterAndTheApostrophe_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Typed and stored unchanged: a name in another script is kept letter for letter.
    const QString malayalam = QString::fromUtf8("അനന്തു കൃഷ്ണൻ");
    // The joiners choose how a Malayalam name's letters are shaped.
    const QString joined = QString::fromUtf8("കാര്\u200dത്തിക് ശ്രീ\u200cനിവാസ്");
    // clang-format off
    QTest::newRow("student, apostrophe") << "txtstudentName" << QString::fromUtf8("Zoë D'Costa") << QString::fromUtf8("Zoë D'Costa");
    // The screen is expected to keep every character of the name, so typed and stored are the same
    // value.
    QTest::newRow("student, Malayalam") << "txtstudentName" << malayalam << malayalam;
    // The two joiners are kept in the stored name, although the rows below drop other characters
    // that show nothing. Any filter that removes invisible characters has to spare these two.
    QTest::newRow("student, joiners") << "txtstudentName" << joined << joined;
    // The line separator is removed outright, joining the words into 'RaviKumar'. It does not
    // become a space, as the no-break space does further down.
    QTest::newRow("student, line separator") << "txtstudentName" << "Ravi\u2028Kumar Shetty" << "RaviKumar Shetty";
    // The zero-width space and the trailing U+FEFF vanish. The ordinary space typed between the
    // words stays.
    QTest::newRow("student, zero width") << "txtstudentName" << "Ravi\u200b Kumar\ufeff" << "Ravi Kumar";
    QTest::newRow("father, apostrophe") << "txtFGName" << "Peter D'Costa" << "Peter D'Costa";
    // A name mixing two scripts keeps both, and the apostrophe too.
    QTest::newRow("father, Malayalam") << "txtFGName" << QString::fromUtf8("ജോസഫ് D'Souza") << QString::fromUtf8("ജോസഫ് D'Souza");
    // Characters that show as nothing are dropped; spaces that look like
    // the plain one become it: the name reads and is stored as one text.
    QTest::newRow("student, Hangul fillers") << "txtstudentName" << "Meena\u3164 Kumari\u115f" << "Meena Kumari";
    // U+E0100 lies outside the Basic Multilingual Plane, so it arrives as a surrogate pair. Both
    // halves must be dropped for the stored text to match.
    QTest::newRow("student, variation selectors") << "txtstudentName" << "Meena\ufe0f Kumari\U000E0100" << "Meena Kumari";
    // The combining grapheme joiner inside a word is dropped, rejoining 'Meena'.
    QTest::newRow("student, grapheme joiner") << "txtstudentName" << "Mee\u034fna Kumari" << "Meena Kumari";
    QTest::newRow("student, no-break space") << "txtstudentName" << "Meena\u00a0Kumari" << "Meena Kumari";
    QTest::newRow("student, ideographic space") << "txtstudentName" << "Meena\u3000Kumari" << "Meena Kumari";
    // The braille blank is treated as a space here, not dropped: the stored text keeps one plain
    // space between the words.
    QTest::newRow("student, braille blank") << "txtstudentName" << "Meena\u2800Kumari" << "Meena Kumari";
    QTest::newRow("address, apostrophe") << "txtAddress1" << "St. Mary's Road" << "St. Mary's Road";
    // The address box applies the same rules: the no-break space becomes a space, and the trailing
    // Hangul filler is dropped.
    QTest::newRow("address, blanks") << "txtAddress1" << "Rose\u00a0Villa\u3164" << "Rose Villa";
    // clang-format on
}

void tst_students::namesKeepEveryLetterAndTheApostrophe()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("7", "7");
    fillStudent();
    // Typed after fillStudent, so this row's text replaces what fillStudent put in that box.
    typeKeys(field, typed);
    QCOMPARE(m_ui.child<QLineEdit>(field)->text(), stored);
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // Any box other than the father's name or the address is read back from StudentName.
    const QString column = field == "txtFGName" ? "FgName"
        : field == "txtAddress1"                ? "Address1"
                                                : "StudentName";
    QCOMPARE(m_folder->scalar("SELECT " + column + " FROM StudentMaster").toString(), stored);
}

void tst_students::generatedNumbers_data()
{
    // Each existing student is written as 'admission:optional', and pairs are separated by commas.
    // An empty string means an empty register.
    QTest::addColumn<QString>("existing"); // admission no : optional no, ...
    QTest::addColumn<bool>("typeFirst");
    QTest::addColumn<int>("admissionNo");
    QTest::addColumn<QString>("optionalNo");

    // clang-format off
    QTest::newRow("empty register") << "" << false << 1 << "1";
    // The highest admission number is 41, so 42 is generated. Optional numbers 42 and 43 are
    // already taken, so the optional number goes on to 44. The non-numeric 'A41' does not count as
    // a taken number here.
    QTest::newRow("next optional taken") << "41:A41,7:42,8:43" << false << 42 << "44";
    // The typed 5000 is ignored once the option is on. The next number after the existing 5 is
    // generated, for both boxes.
    QTest::newRow("typed then option on") << "5:5" << true << 6 << "6";
    // No number is left under the limit, so the save is refused. admissionNo 0 marks this row for
    // the refusal branch.
    QTest::newRow("limit reached") << "999999999:X" << false << 0 << "";
    // clang-format on
}

void tst_students::generatedNumbers()
{
    QFETCH(QString, existing);
    QFETCH(bool, typeFirst);
    QFETCH(int, admissionNo);
    QFETCH(QString, optionalNo);
    // Students are added with codes 101, 102 and so on, so the expected code of the new student
    // can be worked out at the end.
    int code = 100;
    for (const QString &pair : existing.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = pair.split(QLatin1Char(':'));
        QVERIFY(addStudent(++code, parts[0].toInt(), parts[1], "Old " + parts[1]).isEmpty());
    }
    // Counted before New, so the refusal branch can confirm nothing was added.
    const int before = count("SELECT count(*) FROM StudentMaster");
    // Set before openMaster and New: in the typeFirst row New opens with manual entry, and the
    // option is turned on only afterwards.
    common::gblnAutoAdmissionNo = !typeFirst;
    openMaster();
    m_ui.click("cmdNew");
    if (typeFirst) {
        typeNumbers("5000", "5000");
        common::gblnAutoAdmissionNo = true; // switched on in the options screen meanwhile
    } else {
        // With the option on, both number boxes are locked and the mandatory marker is hidden.
        QVERIFY(!m_ui.enabled("txtAdmissionNumber"));
        QVERIFY(!m_ui.enabled("txtOptionalAdmissionNo"));
        QVERIFY(!m_ui.child<QLabel>("lblMandatory11")->isVisible());
        QCOMPARE(m_ui.child<QLabel>("lblAutoGenDisplay")->text(),
            QStringLiteral("Admission No. Will Be Generated Automatically"));
    }
    fillStudent();
    m_ui.click("cmdSave");

    // The limit row: the refusal text is checked, the count is unchanged and the screen is still
    // adding.
    if (admissionNo == 0) {
        QCOMPARE(m_folder->messages.texts(),
            QStringList(
                { "Auto Generation Of Admission No. Is Not Possible, Because It Has Reached The "
                  "Limit(999999999).\r\nYou Can Create Students With Manual Admission No. Entry "
                  "Option.\r\nAdmission No. Should Be Less Than The Above Mentioned Limit." }));
        QCOMPARE(count("SELECT count(*) FROM StudentMaster"), before);
        QVERIFY(m_ui.enabled("cmdSave")); // still adding
        return;
    }
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // Expected StudentCode: 1 in an empty register. Otherwise one past the highest: with three
    // students stored as 101 to 103, before is 3 and 101 + 3 = 104.
    QCOMPARE(
        m_folder
            ->scalar("SELECT AdmissionNo || '|' || OptionalAdmissionNo || '|' || ManGenAutoGen "
                     "|| '|' || StudentCode FROM StudentMaster WHERE StudentName = 'Anu Thomas'")
            .toString(),
        QStringLiteral("%1|%2|Y|%3")
            .arg(admissionNo)
            .arg(optionalNo)
            .arg(before ? 101 + before : 1));
}

void tst_students::saveChecks_data()
{
    // Each change is written 'field=value'. The save then stops with one message and moves the
    // focus to the named box.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // clang-format off
    QTest::newRow("no admission no")  << "number="      << "Enter Student Admission No."   << "txtAdmissionNumber";
    // '000' counts as no number at all, and gets the same message as an empty box.
    QTest::newRow("admission no 0")   << "number=000"   << "Enter Student Admission No."   << "txtAdmissionNumber";
    QTest::newRow("no optional no")   << "optional="    << "Enter Optional Admission No."  << "txtOptionalAdmissionNo";
    // The day after the working date.
    QTest::newRow("future admission") << "admitted=2026-12-11" << "Admission Cannot Be Made On Future Date" << "dtpAdmissiondate";
    QTest::newRow("blank name")       << "name=   "     << "Enter Student Name"            << "txtstudentName";
    // A name without a letter shows as no name, or as none at all.
    QTest::newRow("braille blanks")   << "name=\u2800\u2800" << "Enter Student Name"     << "txtstudentName";
    // Dots, spaces and an apostrophe but no letter: refused as an empty name.
    QTest::newRow("no letter")        << "name=. ' ."   << "Enter Student Name"            << "txtstudentName";
    // Combining marks with no base letter count as no letter.
    QTest::newRow("marks alone")      << "name=\u0301\u0308" << "Enter Student Name"     << "txtstudentName";
    // ' ' picks the combo's blank entry.
    QTest::newRow("no gender")        << "gender= "     << "Select Gender"                 << "cboSex";
    QTest::newRow("no address")       << "address="     << "Enter Address"                 << "txtAddress1";
    QTest::newRow("no state")         << "state= "      << "Select State Name"             << "dbcStateName";
    // An empty value: the city is cleared with setCurrentIndex(-1) in saveChecks instead of being
    // picked.
    QTest::newRow("no city")          << "city="        << "Select City Name"              << "dbcCity";
    QTest::newRow("no pincode")       << "pin= "        << "Enter Pincode"                 << "txtPincode";
    // One day after the limit set in saveChecks.
    QTest::newRow("born after limit") << "born=2022-06-02" << "Date Of Birth Is Greater Than 'Date Of Birth In Options Screen'" << "dtpDOB";
    // Admission date and birth date are the same day. Equal is refused, so the birth date must be
    // strictly earlier.
    QTest::newRow("born on admission") << "bornOnAdmission=2020-01-01" << "Date Of Birth Should Be Less Than Admission Date" << "dtpDOB";
    // 77 belongs to the student added in saveChecks.
    QTest::newRow("admission no used") << "number=77"   << "Admission No. Already Exists"  << "txtAdmissionNumber";
    // The stored optional number is 'AB-7'. Lower case still clashes, so the comparison ignores
    // case.
    QTest::newRow("optional no used, other case") << "optional=ab-7" << "Optional Admission No. Already Exists" << "txtOptionalAdmissionNo";
    // clang-format on
}

void tst_students::saveChecks()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // This student supplies the clashing 77 and AB-7 numbers, and is the single row the count
    // below expects.
    QVERIFY(addStudent(1, 77, "AB-7", "Old Student").isEmpty());
    // The date-of-birth limit from the options screen, used by the 'born after limit' row.
    common::gvarDateOfBirthSetting = QStringLiteral("01/Jun/2022");
    openMaster();
    m_ui.click("cmdNew");
    fillStudent();
    typeNumbers("500", "500");
    // The text before the first '=' chooses the branch below, and the text after it is the value.
    const QString field = change.section(QLatin1Char('='), 0, 0);
    const QString value = change.section(QLatin1Char('='), 1);
    if (field == "number")
        m_ui.type("txtAdmissionNumber", value);
    else if (field == "optional")
        m_ui.type("txtOptionalAdmissionNo", value);
    else if (field == "admitted")
        setDate("dtpAdmissiondate", QDate::fromString(value, Qt::ISODate));
    else if (field == "bornOnAdmission") {
        // The same date in both pickers makes the two dates equal.
        setDate("dtpAdmissiondate", QDate::fromString(value, Qt::ISODate));
        setDate("dtpDOB", QDate::fromString(value, Qt::ISODate));
    } else if (field == "born")
        setDate("dtpDOB", QDate::fromString(value, Qt::ISODate));
    else if (field == "name")
        typeKeys("txtstudentName", value);
    else if (field == "gender")
        m_ui.pick("cboSex", value);
    else if (field == "address")
        m_ui.type("txtAddress1", value);
    else if (field == "state")
        m_ui.pick("dbcStateName", value);
    else if (field == "city")
        m_ui.child<QComboBox>("dbcCity")->setCurrentIndex(-1);
    else if (field == "pin")
        m_ui.type("txtPincode", value);
    // Because m_ui.click does not move the focus first, the failing check must move it itself for
    // the final compare to pass.
    m_ui.click("cmdSave"); // the focus stays where the change left it

    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // Only the student added at the start is present, so the refused save wrote nothing.
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 1);
    QVERIFY(m_ui.enabled("cmdSave")); // still adding
    // Some fields take the focus in an unnamed inner widget, such as a date edit's line edit or a
    // combo's editor, so the parent's name is used when the focus widget has none.
    QCOMPARE(QApplication::focusWidget()->objectName().isEmpty()
            ? QApplication::focusWidget()->parentWidget()->objectName()
            : QApplication::focusWidget()->objectName(),
        focus);
}

void tst_students::optionsMissing()
{
    openMaster();
    // Cleared after the screen opened, so the option is evidently checked at New and not when the
    // screen opens.
    common::gstrGenderOption.clear();
    m_ui.click("cmdNew");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Without Setting 'Gender In Options Screen' Students Cannot Be Created"));
    // The refusal also opens the options screen.
    QVERIFY(screenkit::LoadedForm("frmUtilOptions"));
    QVERIFY(m_ui.enabled("cmdNew"));
    // Unloaded so the next refusal can be seen opening it again.
    static_cast<screenkit::ChildForm *>(screenkit::LoadedForm("frmUtilOptions"))->Unload();

    common::gstrGenderOption = QStringLiteral("A");
    // The date-of-birth setting is removed from the Options table itself, and New still refuses.
    QVERIFY(m_folder->exec("UPDATE Options SET DateOfBirthSetting = NULL").isEmpty());
    // The options screen took activation, so the register is activated again before its button is
    // clicked.
    m_screen->activateWindow();
    m_ui.click("cmdNew");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral(
            "Without Setting 'Date Of Birth In Options Screen' Students Cannot Be Created"));
    QVERIFY(m_ui.enabled("cmdNew"));
    static_cast<screenkit::ChildForm *>(screenkit::LoadedForm("frmUtilOptions"))->Unload();

    // Removed between New and Save: nothing is written.
    QVERIFY(m_folder->exec("UPDATE Options SET DateOfBirthSetting = '2022-06-01'").isEmpty());
    m_ui.click("cmdNew");
    fillStudent();
    typeNumbers("9", "9");
    // Removed after New and after the fields were filled: Save checks the setting again.
    QVERIFY(m_folder->exec("UPDATE Options SET DateOfBirthSetting = NULL").isEmpty());
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Without Setting 'Date Of Birth In Options Screen', Student Details "
                       "Cannot Be Saved"));
    // The save refusal also brings up the options screen.
    QVERIFY(screenkit::LoadedForm("frmUtilOptions"));
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 0);
}

void tst_students::genderPreset_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("storedAfterEdit");

    // The stored student is male: an edit keeps him so whatever the preset.
    QTest::newRow("male") << "M"
                          << "Male" << false << "M";
    // A preset of F shows Female and locks the combo at New, yet an edit keeps the stored male.
    QTest::newRow("female") << "F"
                            << "Female" << false << "M";
    // 'A' leaves the combo blank and open at New.
    QTest::newRow("any") << "A"
                         << " " << true << "M";
}

void tst_students::genderPreset()
{
    QFETCH(QString, option);
    QFETCH(QString, shown);
    QFETCH(bool, open);
    QFETCH(QString, storedAfterEdit);
    QVERIFY(addStudent(1, 77, "77", "Old Student").isEmpty()); // stored male
    common::gstrGenderOption = option;
    openMaster();
    // Picked before New, so the compare after New shows that New replaces it with the preset.
    m_ui.pick("cboSex", "Female"); // shown before New
    m_ui.click("cmdNew");
    QCOMPARE(m_ui.child<QComboBox>("cboSex")->currentText(), shown);
    QCOMPARE(m_ui.enabled("cboSex"), open);
    m_ui.click("cmdCancel");

    // After Cancel, the stored male student is loaded and edited to check the preset does not
    // apply to an edit.
    show(1);
    m_ui.click("cmdEdit");
    QCOMPARE(m_ui.child<QComboBox>("cboSex")->currentText(),
        storedAfterEdit == "M" ? QStringLiteral("Male") : QStringLiteral("Female"));
    // Saved unchanged, so the stored Sex must still equal storedAfterEdit.
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    QCOMPARE(m_folder->scalar("SELECT Sex FROM StudentMaster").toString(), storedAfterEdit);
}

void tst_students::datesTypedAsAClerkTypes_data()
{
    // How the focus reaches each picker before typing.
    QTest::addColumn<DateArrival>("arrival");
    QTest::addColumn<QDate>("shown"); // in both pickers before the typing
    QTest::addColumn<QString>("admitted");
    QTest::addColumn<QString>("born");
    QTest::addColumn<QString>("stored");
    const QDate april(2026, 4, 13);
    // clang-format off
    QTest::newRow("click on the day") << DateArrival::ClickOnDay << april << "31/May/2026" << "12/Mar/2012" << "2026-05-31|2012-03-12";
    // The same dates as the row before, reached by Tab instead of a click on the day.
    QTest::newRow("Tab")              << DateArrival::Tab        << april << "31/May/2026" << "12/Mar/2012" << "2026-05-31|2012-03-12";
    QTest::newRow("Home")             << DateArrival::Home       << april << "31/May/2026" << "12/Mar/2012" << "2026-05-31|2012-03-12";
    // Single-digit days without a leading zero.
    QTest::newRow("one-digit days")   << DateArrival::ClickOnDay << april << "1/Jul/2026"  << "5/Jan/2015"  << "2026-07-01|2015-01-05";
    // The held year has no 29 February, so the birth date must be judged only once it is typed
    // whole, not as each part goes in.
    QTest::newRow("a leap day")       << DateArrival::Tab        << QDate(2025, 11, 13) << "30/Nov/2025" << "29/Feb/2016" << "2025-11-30|2016-02-29";
    QTest::newRow("Shift+Tab")        << DateArrival::ShiftTab   << april << "31/May/2026" << "12/Mar/2012" << "2026-05-31|2012-03-12";
    // The field holds a day in a non-leap year while a leap day is typed, the same case reached by
    // a click.
    QTest::newRow("a leap day over July") << DateArrival::ClickOnDay << QDate(2015, 7, 20) << "15/Jun/2026" << "29/Feb/2012" << "2026-06-15|2012-02-29";
    // Eight digits with no separators for the admission date. The birth date '05/08/2011' is
    // stored as the 5th of August, showing the day comes first.
    QTest::newRow("digits")           << DateArrival::Tab        << QDate(2026, 12, 10) << "15062026" << "05/08/2011" << "2026-06-15|2011-08-05";
    // Lower-case months and two-digit years: '26' and '15' are read in the 2000s.
    QTest::newRow("small letters, two-digit year") << DateArrival::Home << april << "1-jul-26" << "5 jan 15" << "2026-07-01|2015-01-05";
    // clang-format on
}

// A date typed whole, separators included, is the date stored, however the
// clerk came to the field.
void tst_students::datesTypedAsAClerkTypes()
{
    QFETCH(DateArrival, arrival);
    QFETCH(QDate, shown);
    QFETCH(QString, admitted);
    QFETCH(QString, born);
    QFETCH(QString, stored);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *admission = m_ui.child<QDateEdit>("dtpAdmissiondate");
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    // Both pickers hold the row's date before typing, so the typing has to replace a known value.
    admission->setDate(shown);
    birth->setDate(shown);

    QVERIFY(typeDate(admission, arrival, admitted));
    // Tab leaves the field, and the typed date is expected to show in the display format at once.
    keyboard::press(admission, Qt::Key_Tab);
    // The displayed text is built from the expected stored date with common::DisplayDate.
    QCOMPARE(admission->text(),
        common::DisplayDate(QDate::fromString(stored.section('|', 0, 0), Qt::ISODate)));
    QVERIFY(typeDate(birth, arrival, born));
    keyboard::press(birth, Qt::Key_Tab);
    settle();
    // Takes a screenshot only when the environment variable names a folder.
    if (const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS"); !folder.isEmpty())
        m_screen->grab().save(QDir(folder).filePath("frmMasStudentMaster-typed-dates.png"));
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(m_folder->scalar("SELECT AdmissionDate || '|' || DOB FROM StudentMaster").toString(),
        stored);
}

void tst_students::datesThatDoNotExistAreRefused_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("31 June")          << "dtpAdmissiondate" << "31/Jun/2026" << "\"31/Jun/2026\" Is Not A Date: June 2026 Has 30 Days";
    QTest::newRow("29 February 2015") << "dtpDOB"           << "29/Feb/2015" << "\"29/Feb/2015\" Is Not A Date: February 2015 Has 28 Days";
    // The month typed as a number gets the same refusal, and the typed text is quoted unchanged.
    QTest::newRow("31 November")      << "dtpDOB"           << "31/11/2016"  << "\"31/11/2016\" Is Not A Date: November 2016 Has 30 Days";
    // clang-format on
}

// A day the month has not is refused in words; the field keeps its date,
// and that is the date saved.
void tst_students::datesThatDoNotExistAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *picker = m_ui.child<QDateEdit>(field);
    // The date the picker held before typing. It must survive the refusal and be the date saved.
    const QDate held = picker->date();

    QVERIFY(typeDate(picker, DateArrival::Tab, typed));
    keyboard::press(picker, Qt::Key_Tab);
    settle();
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    // The field returns to the held date and its text, and keeps the focus for the date to be
    // typed again.
    QCOMPARE(picker->date(), held);
    QCOMPARE(picker->text(), common::DisplayDate(held));
    QCOMPARE(QApplication::focusWidget(), picker);
    // Save still succeeds with the held date, so a refused entry leaves nothing that blocks the
    // record.
    clickSave();
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    // The column read depends on which picker the row names.
    const QString column = field == QLatin1String("dtpDOB") ? "DOB" : "AdmissionDate";
    QCOMPARE(m_folder->scalar("SELECT " + column + " FROM StudentMaster").toString(),
        common::StoredDate(held));
}

// Tab leaves a date field for the next control, Shift+Tab for the one
// before, as from every other box.
void tst_students::tabLeavesTheDateFields()
{
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    auto *admission = m_ui.child<QDateEdit>("dtpAdmissiondate");
    QVERIFY(typeDate(admission, DateArrival::Tab, "15/Jun/2026"));
    // Tab from the admission date goes straight to the student name, not into the date's next
    // part.
    QTest::keyClick(admission, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtstudentName"));
    QTest::keyClicks(QApplication::focusWidget(), "Anu");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtFGName"));
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Anu"));
    QCOMPARE(admission->date(), QDate(2026, 6, 15));

    // Two Shift+Tabs from the father's name go back through the student name to the admission
    // date.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), admission);
    // Tab with Shift held is read like Backtab and goes to the optional number.
    QTest::keyClick(admission, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtOptionalAdmissionNo"));

    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    // Reached by a click on the day this time, the date of birth is also left by Tab.
    QVERIFY(typeDate(birth, DateArrival::ClickOnDay, "12/Mar/2012"));
    QTest::keyClick(birth, Qt::Key_Tab);
    // The blood group list follows the date of birth in the tab order.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("dbcBloodGroup"));
    QCOMPARE(birth->date(), QDate(2012, 3, 12));
}

// A clerk scrolls with the wheel wherever the pointer is: a notch over a
// date field or a list he is not in changes nothing and leaves the focus
// where it was; in the field he is in, it steps the value, which is checked
// and stored as the arrows' step is.
void tst_students::theWheelChangesOnlyTheFieldInUse()
{
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    m_ui.pick("dbcBloodGroup", "O-");
    auto *admission = m_ui.child<QDateEdit>("dtpAdmissiondate");
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    auto *name = m_ui.child<QLineEdit>("txtstudentName");
    // The focus is put in the name box so the notches below are made over fields that are not in
    // use.
    QTest::mouseClick(name, Qt::LeftButton);
    settle();
    QCOMPARE(QApplication::focusWidget(), name);

    // Each field gets +1 then -1 twice, a net of -1. If any notch had been taken, the value would
    // be one step lower, so the unchanged values below show all of them were ignored.
    for (const char *field : { "dtpDOB", "dtpAdmissiondate", "dbcBloodGroup", "dbcCity" }) {
        wheel::turn(m_ui.child<QWidget>(field), 1);
        wheel::turn(m_ui.child<QWidget>(field), -1);
        wheel::turn(m_ui.child<QWidget>(field), -1);
        QCOMPARE(QApplication::focusWidget(), name);
    }
    // The values fillStudent set are still there after all the notches.
    QCOMPARE(birth->date(), QDate(2016, 3, 4));
    QCOMPARE(admission->date(), QDate(2026, 6, 15));
    QCOMPARE(m_ui.child<QComboBox>("dbcBloodGroup")->currentText(), QStringLiteral("O-"));
    QCOMPARE(m_ui.child<QComboBox>("dbcCity")->currentText(), QStringLiteral("Kollam"));
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(m_folder
                 ->scalar("SELECT AdmissionDate || '|' || DOB || '|' || BloodGroupCode || '|' || "
                          "CityCode FROM StudentMaster")
                 .toString(),
        QStringLiteral("2026-06-15|2016-03-04|2|2"));

    // In the field: the notch steps the date, and a step the screen refuses
    // is refused on leaving.
    m_folder->messages.clear();
    m_ui.click("cmdNew");
    typeNumbers("1202");
    fillStudent();
    // Set to the working date so that a +1 notch on it makes a future admission.
    admission->setDate(workingDate());
    // An empty text only places the cursor in the day part with a click. Nothing is typed.
    QVERIFY(typeDate(birth, DateArrival::ClickOnDay, QString()));
    // A notch down in the day part moves the fillStudent birth date back one day.
    wheel::turn(birth, -1);
    QCOMPARE(birth->date(), QDate(2016, 3, 3));
    // As the arrows: the part the cursor is in, the month here.
    QVERIFY(typeDate(birth, DateArrival::ClickOnMonth, QString()));
    // Now in the month part, the same notch moves back one month and keeps the day.
    wheel::turn(birth, -1);
    QCOMPARE(birth->date(), QDate(2016, 2, 3));
    const QDate stepped = birth->date();
    // The admission date is now stepped one day past the working date.
    QVERIFY(typeDate(admission, DateArrival::ClickOnDay, QString()));
    wheel::turn(admission, 1);
    // The step is applied while in the field, and refused only when the field is left.
    QCOMPARE(admission->date(), workingDate().addDays(1));
    keyboard::press(admission, Qt::Key_Tab);
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "Admission Cannot Be Made On Future Date" }));
    // The refusal puts back the date the field had, not the stepped one.
    QCOMPARE(admission->date(), workingDate());
    clickSave();
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    // The stored row holds the working date restored after the refusal and the birth date as
    // stepped.
    QCOMPARE(m_folder
                 ->scalar("SELECT AdmissionDate || '|' || DOB FROM StudentMaster WHERE "
                          "AdmissionNo = 1202")
                 .toString(),
        common::StoredDate(workingDate()) + '|' + common::StoredDate(stepped));
}

namespace {

// The three key presses tried on a date field.
enum class CalendarKey { AltDown, F4, AltUp };

} // namespace

// Required so QTest::addColumn and QFETCH can carry the enum in a row.
Q_DECLARE_METATYPE(CalendarKey)

void tst_students::theCalendarKeys_data()
{
    QTest::addColumn<CalendarKey>("key");
    QTest::addColumn<QString>("typed"); // before the key; none: the date shown
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("stored");
    // clang-format off
    QTest::newRow("Alt+Down, the date shown")  << CalendarKey::AltDown << "" << true << "2016-03-04";
    // A typed date not yet committed is what the calendar opens on.
    QTest::newRow("Alt+Down, a date typed")    << CalendarKey::AltDown << "3/Mar/2011" << true << "2011-03-03";
    QTest::newRow("F4, the date shown")        << CalendarKey::F4 << "" << true << "2016-03-04";
    // Digits without separators open the calendar on the typed date too.
    QTest::newRow("F4, a date typed")          << CalendarKey::F4 << "03032011" << true << "2011-03-03";
    // Alt+Up opens nothing and leaves the shown date.
    QTest::newRow("Alt+Up changes nothing")    << CalendarKey::AltUp << "" << false << "2016-03-04";
    // After Alt+Up the typed date is still committed on Tab and stored.
    QTest::newRow("Alt+Up, a date typed")      << CalendarKey::AltUp << "3/Mar/2011" << false << "2011-03-03";
    // clang-format on
}

// Alt+Down and F4 open a date field's calendar on the date it shows, typed
// or not; Escape then closes the calendar alone, and the date shown is the
// one stored. Alt+Up does nothing.
void tst_students::theCalendarKeys()
{
    QFETCH(CalendarKey, key);
    QFETCH(QString, typed);
    QFETCH(bool, opens);
    QFETCH(QString, stored);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    // With an empty text, typeDate only brings the focus to the field by Tab.
    QVERIFY(typeDate(birth, DateArrival::Tab, typed));

    // F4 goes straight to the picker. The Alt combinations go through pressWithAlt so Alt arrives
    // first, as from a keyboard.
    if (key == CalendarKey::F4) {
        keyboard::press(birth, Qt::Key_F4);
        settle();
    } else {
        pressWithAlt(key == CalendarKey::AltDown ? Qt::Key_Down : Qt::Key_Up);
    }
    const QDate shown = QDate::fromString(stored, Qt::ISODate);
    QWidget *popup = QApplication::activePopupWidget();
    // The open popup is expected exactly when the row says the key opens the calendar.
    QCOMPARE(popup != nullptr, opens);
    if (opens) {
        // The open popup must be this picker's own calendar, not some other pop-up.
        QVERIFY(popup->isAncestorOf(birth->calendarWidget()));
        QCOMPARE(birth->calendarWidget()->selectedDate(), shown);
        // Escape is routed into the popup. Sent to the picker instead, it would reach the screen
        // under the popup.
        pressWhereTheKeysGo(Qt::Key_Escape);
        QVERIFY(!QApplication::activePopupWidget());
    }
    // The screen is still loaded: the Escape closed only the calendar.
    QCOMPARE(screenkit::LoadedForm(QStringLiteral("frmMasStudentMaster")), m_screen);
    QCOMPARE(QApplication::focusWidget(), birth);
    // No key leaked into the name box.
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Anu Thomas"));
    // Tab commits the date shown, typed or not, before the save.
    keyboard::press(birth, Qt::Key_Tab);
    QCOMPARE(birth->date(), shown);
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(m_folder->scalar("SELECT DOB FROM StudentMaster").toString(), stored);
}

namespace {

// The three ways a calendar is opened in the rows below.
enum class CalendarOpener { AltDown, F4, Arrow };
// What the clerk does once the calendar is open.
enum class InTheCalendar {
    MovesThenEscape, // Down, Escape
    MovesThenEnter, // Down, Enter
    ClicksTheNextWeek, // a click on the day below the one shown
    Types, // the text typed, then Enter
    TypesAhead, // the keys typed ahead of the calendar's closing (see typeAhead)
    MovesThenTypesAhead, // Down, then the keys typed ahead
};

} // namespace

// Both enums must be declared as metatypes before they can be row columns.
Q_DECLARE_METATYPE(CalendarOpener)
Q_DECLARE_METATYPE(InTheCalendar)

void tst_students::theCalendarTakesOnlyAPickedDay_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QDate>("held"); // when the calendar opens
    QTest::addColumn<CalendarOpener>("opener");
    QTest::addColumn<InTheCalendar>("clerk");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // none: the date taken
    QTest::addColumn<QString>("stored");
    // The same birth date fillStudent sets, so the rows that only move and escape end with it
    // unchanged.
    const QDate birth(2016, 3, 4);
    const QDate other(2011, 9, 9);
    // The refusal expected when the pick lands after the working date.
    const QString future = QStringLiteral("Admission Cannot Be Made On Future Date");
    // clang-format off
    QTest::newRow("Alt+Down, a move, Escape")     << "dtpDOB" << birth << CalendarOpener::AltDown << InTheCalendar::MovesThenEscape << "" << "" << "2016-03-04";
    // Opened by F4, moved over and left with Escape: the date shown before is kept.
    QTest::newRow("F4, a move, Escape")           << "dtpDOB" << birth << CalendarOpener::F4 << InTheCalendar::MovesThenEscape << "" << "" << "2016-03-04";
    QTest::newRow("the arrow, a move, Escape")    << "dtpDOB" << birth << CalendarOpener::Arrow << InTheCalendar::MovesThenEscape << "" << "" << "2016-03-04";
    // Down moves the calendar's selection one week on, 7 days, and Enter picks that day, so the
    // stored date is the held one plus 7.
    QTest::newRow("a move, Enter")                << "dtpDOB" << birth << CalendarOpener::AltDown << InTheCalendar::MovesThenEnter << "" << "" << "2016-03-11";
    // The day one row below in the table is also 7 days on, and the click picks it.
    QTest::newRow("a click on a day")             << "dtpDOB" << birth << CalendarOpener::F4 << InTheCalendar::ClicksTheNextWeek << "" << "" << "2016-03-11";
    QTest::newRow("F4, digits typed")             << "dtpDOB" << other << CalendarOpener::F4 << InTheCalendar::Types << "15/3/2011" << "" << "2011-03-15";
    QTest::newRow("Alt+Down, a month in letters") << "dtpDOB" << other << CalendarOpener::AltDown << InTheCalendar::Types << "15/Mar/2011" << "" << "2011-03-15";
    // The day does not exist in that month: refused, and the held date is what is saved.
    QTest::newRow("the arrow, a date not a day")  << "dtpDOB" << other << CalendarOpener::Arrow << InTheCalendar::Types << "31/6/2011" << "\"31/6/2011\" Is Not A Date: June 2011 Has 30 Days" << "2011-09-09";
    // The Down move before the typing is dropped, and the typed keys alone give the date.
    QTest::newRow("F4, a move, typed ahead, Enter")         << "dtpDOB" << other << CalendarOpener::F4 << InTheCalendar::MovesThenTypesAhead << "15/3/2011\r" << "" << "2011-03-15";
    // '\n' is the keypad's Enter, and it takes the date as Return does.
    QTest::newRow("F4, typed ahead, the keypad's Enter")    << "dtpDOB" << other << CalendarOpener::F4 << InTheCalendar::TypesAhead << "15/3/2011\n" << "" << "2011-03-15";
    // The extra digit is removed by Backspace, and Tab then leaves with the corrected date.
    QTest::newRow("Alt+Down, typed ahead, Backspace, Tab")  << "dtpDOB" << other << CalendarOpener::AltDown << InTheCalendar::TypesAhead << "15/3/20111\b\t" << "" << "2011-03-15";
    // Down steps the part the cursor is in, the year, as in the field.
    QTest::newRow("the arrow, typed ahead, Down, Enter")    << "dtpDOB" << other << CalendarOpener::Arrow << InTheCalendar::TypesAhead << "15/3/2011↓\r" << "" << "2010-03-15";
    // One week past the working date is a future admission: refused, and the field keeps the
    // working date.
    QTest::newRow("a future admission, Enter")    << "dtpAdmissiondate" << workingDate() << CalendarOpener::F4 << InTheCalendar::MovesThenEnter << "" << future << "2026-12-10";
    // A click on the next week's day is refused in the same way as Enter.
    QTest::newRow("a future admission, a click")  << "dtpAdmissiondate" << workingDate() << CalendarOpener::Arrow << InTheCalendar::ClicksTheNextWeek << "" << future << "2026-12-10";
    // clang-format on
}

// The calendar of a date field gives the field a date only when the clerk
// picks a day (a click on it, or Enter on the day shown), and that date is
// checked as a typed one; moving over the days changes nothing, Escape
// leaves the date the field had, and what is typed while it is open is
// typed into the field, never read by the calendar as another date.
void tst_students::theCalendarTakesOnlyAPickedDay()
{
    QFETCH(QString, field);
    QFETCH(QDate, held);
    QFETCH(CalendarOpener, opener);
    QFETCH(InTheCalendar, clerk);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *picker = m_ui.child<QDateEdit>(field);
    // The row's date is set directly, then the focus arrives by Tab with nothing typed.
    picker->setDate(held);
    QVERIFY(typeDate(picker, DateArrival::Tab, QString()));

    switch (opener) {
    case CalendarOpener::AltDown:
        pressWithAlt(Qt::Key_Down);
        break;
    case CalendarOpener::F4:
        keyboard::press(picker, Qt::Key_F4);
        settle();
        break;
    case CalendarOpener::Arrow:
        clickTheArrow(picker);
        break;
    }
    // Whatever the opener, the calendar must now be open.
    QVERIFY(QApplication::activePopupWidget());
    QCalendarWidget *calendar = picker->calendarWidget();
    // The calendar opens on the date the field holds.
    QCOMPARE(calendar->selectedDate(), held);
    switch (clerk) {
    case InTheCalendar::MovesThenEscape:
    case InTheCalendar::MovesThenEnter:
        pressWhereTheKeysGo(Qt::Key_Down);
        // Moving in the calendar changes only its selection. The field's date and text stay as
        // they were.
        QCOMPARE(calendar->selectedDate(), held.addDays(7));
        QCOMPARE(picker->date(), held);
        QCOMPARE(picker->text(), common::DisplayDate(held));
        // The last key decides: Escape drops the move, Return picks the selected day.
        pressWhereTheKeysGo(
            clerk == InTheCalendar::MovesThenEscape ? Qt::Key_Escape : Qt::Key_Return);
        break;
    case InTheCalendar::ClicksTheNextWeek: {
        auto *days = calendar->findChild<QTableView *>();
        QVERIFY(days);
        // The cell of the day shown. The cell one row below is the same weekday a week later.
        const QModelIndex shown = days->currentIndex();
        const QModelIndex below = days->model()->index(shown.row() + 1, shown.column());
        // Clicked in the viewport at the centre of that cell, as a mouse would click.
        QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(below).center());
        settle();
        break;
    }
    case InTheCalendar::MovesThenTypesAhead:
    case InTheCalendar::TypesAhead: {
        // The days table has the popup's focus, and the typed-ahead keys are aimed there.
        QWidget *days = QApplication::activePopupWidget()->focusWidget();
        QVERIFY(days);
        if (clerk == InTheCalendar::MovesThenTypesAhead) {
            pressWhereTheKeysGo(Qt::Key_Down);
            QCOMPARE(calendar->selectedDate(), held.addDays(7));
        }
        // typeAhead sends the row's keys, including Enter, Tab or Backspace, to the calendar.
        typeAhead(days, typed);
        settle();
        break;
    }
    case InTheCalendar::Types:
        // The keys are sent to the picker while the calendar is open. The first closes it, and all
        // of them land in the field's line edit.
        keyboard::type(picker, typed);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(QApplication::focusWidget(), picker);
        // The line edit holds exactly what was typed, before Return reads it.
        QCOMPARE(picker->findChild<QLineEdit *>()->text(), typed);
        keyboard::press(picker, Qt::Key_Return);
        break;
    }
    QVERIFY(!QApplication::activePopupWidget());
    // Leaving the field reads the date, unless Enter read it already.
    if (QApplication::focusWidget() == picker && m_folder->messages.texts().isEmpty())
        keyboard::press(picker, Qt::Key_Tab);
    settle();
    // Either no message, or just the row's refusal.
    QCOMPARE(m_folder->messages.texts(), refusal.isEmpty() ? QStringList() : QStringList(refusal));
    // A refusal keeps the focus in the field and restores the date and text it held.
    if (!refusal.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), picker);
        QCOMPARE(picker->date(), held);
        QCOMPARE(picker->text(), common::DisplayDate(held));
    } else {
        // A date taken moves the focus on from the field.
        QVERIFY(QApplication::focusWidget() != picker);
    }
    m_folder->messages.clear();
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(
        m_folder
            ->scalar(field == QLatin1String("dtpDOB") ? "SELECT DOB FROM StudentMaster"
                                                      : "SELECT AdmissionDate FROM StudentMaster")
            .toString(),
        stored);
}

void tst_students::keysFasterThanTheCalendarClosesAreTypedWhole_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QDate>("held");
    // False: F4 is pressed and handled, and the calendar is open before the keys come.
    QTest::addColumn<bool>("f4InTheBurst"); // else F4 handled before the keys come
    // Control characters stand for keys here: '\r' is Return, '\t' Tab, '\b' Backspace and '\x1b'
    // Escape.
    QTest::addColumn<QString>("keys"); // as keyboard::strokeOf reads them
    QTest::addColumn<QString>("stored");
    const QString master = QStringLiteral("frmMasStudentMaster");
    const QString relieving = QStringLiteral("frmMasStudentRelievingMaster");
    const QDate birth(2011, 9, 9);
    // clang-format off
    QTest::newRow("Date Of Birth, open")               << master << "dtpDOB" << birth << false << "15/3/2011\r" << "2011-03-15";
    // F4 arrives in the same burst as the keys, so the calendar opens and is closed by the keys
    // that follow it in that burst.
    QTest::newRow("Date Of Birth, F4 in the burst")    << master << "dtpDOB" << birth << true << "15/3/2011\r" << "2011-03-15";
    // Escape closes the calendar first, and the date is then typed into the field.
    QTest::newRow("Date Of Birth, Escape, typed")      << master << "dtpDOB" << birth << false << "\x1b" "15/3/2011\r" << "2011-03-15";
    // Down and Return pick the held day plus 7, then Tab leaves without typing.
    QTest::newRow("Date Of Birth, a pick, Tab")        << master << "dtpDOB" << birth << false << "↓\r\t" << "2011-09-16";
    // A month before the working date, so the admission date is accepted.
    QTest::newRow("Admission Date, open")              << master << "dtpAdmissiondate" << workingDate() << false << "15/Oct/2026\r" << "2026-10-15";
    QTest::newRow("Admission Date, F4 in the burst")   << master << "dtpAdmissiondate" << workingDate() << true << "15/Oct/2026\r" << "2026-10-15";
    // The relieving screen's date field behaves the same way.
    QTest::newRow("Relieving Date, open")              << relieving << "dtpRelievingDate" << workingDate() << false << "15/9/2026\r" << "2026-09-15";
    QTest::newRow("Relieving Date, F4 in the burst")   << relieving << "dtpRelievingDate" << workingDate() << true << "15/Sep/2026\r" << "2026-09-15";
    // clang-format on
}

// Keys that come faster than the program handles them (a fast typist, a
// keyboard-wedge reader, a remote desktop catching up) all reach the date
// field, in their order, though the first character (or Escape, or a pick)
// closes the calendar while the others wait: the field reads the date
// typed, never another.
void tst_students::keysFasterThanTheCalendarClosesAreTypedWhole()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(QDate, held);
    QFETCH(bool, f4InTheBurst);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    // The relieving screen needs its forms registered, a placed student, and that student's
    // optional number typed before its date is tried.
    const bool relieving = screen == QLatin1String("frmMasStudentRelievingMaster");
    if (relieving) {
        // Registers the admission forms only if this screen is not yet known to screenkit.
        if (!screenkit::IsFormRegistered(screen))
            students::RegisterAdmissionForms();
        QVERIFY(addStudent(1, 1, "R-1", "Anu").isEmpty());
        // The student is placed, which is needed before the relieving screen takes them.
        QVERIFY(place(1, 1, 1, 2).isEmpty());
        QVERIFY(open(screen));
        m_ui.click("cmdNew");
        // The optional number identifies the student on the relieving screen.
        m_ui.type("txtOptionalAdmissionNo", "R-1");
        m_ui.type("txtRelievingReason", "Family moved");
        m_ui.type("txtTCNo", "TC-9");
    } else {
        openMaster();
        m_ui.click("cmdNew");
        typeNumbers("1201");
        fillStudent();
    }
    auto *picker = m_ui.child<QDateEdit>(field);
    picker->setDate(held);
    // The held date is set, then the focus arrives by Tab with nothing typed.
    QVERIFY(typeDate(picker, DateArrival::Tab, QString()));
    // The student's name shows, so the number was taken before the date is tried.
    if (relieving)
        QCOMPARE(m_ui.child<QLabel>("lblStudentName")->text(), QStringLiteral("Anu"));
    // The calendar is opened and confirmed open before the burst.
    if (!f4InTheBurst) {
        keyboard::press(picker, Qt::Key_F4);
        settle();
        QVERIFY(QApplication::activePopupWidget());
    }

    // With F4 in the burst, it goes ahead of the other keys in the same run.
    if (f4InTheBurst)
        keyboard::burst::key(Qt::Key_F4);
    keyboard::burst::type(keys);
    settle();

    // After the burst the calendar is closed and no message was shown.
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_folder->messages.texts(), QStringList());
    // The field shows the typed (or picked) date, in display format.
    QCOMPARE(picker->text(), common::DisplayDate(QDate::fromString(stored, Qt::ISODate)));
    // Enter or Tab took the date and moved on.
    QVERIFY(QApplication::focusWidget() != picker);
    // The relieving screen is saved with a plain click.
    if (relieving)
        m_ui.click("cmdSave");
    else
        clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // The column depends on the field, and for the non-birth field on the screen as well.
    const QString column = field == QLatin1String("dtpDOB")
        ? QStringLiteral("DOB")
        : (relieving ? QStringLiteral("RelievingDate") : QStringLiteral("AdmissionDate"));
    QCOMPARE(m_folder->scalar("SELECT " + column + " FROM StudentMaster").toString(), stored);
}

// A double click on a day of a calendar is one pick: its second click goes
// nowhere, though the first closed the calendar and left the screen's
// buttons under the pointer. Each button the calendar lies over, at
// 1024 x 768.
void tst_students::aDoubleClickOnADayIsOnePick()
{
    openInTheMainWindow();
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    QVERIFY(typeDate(birth, DateArrival::Tab, QString()));

    QStringList under;
    // For each button the calendar lies over, a day over it is double-clicked. The callback is run
    // with the button's name and the day picked.
    mouse::doubleClickDaysOverButtons(
        birth, m_screen, under, [&](const QString &button, QDate day) {
            // Each callback checks the register is still open, the search screen did not open, the
            // day was taken and nothing else changed.
            settle();
            QVERIFY2(
                screenkit::LoadedForm(QStringLiteral("frmMasStudentMaster")), qPrintable(button));
            QVERIFY2(!screenkit::LoadedForm(QStringLiteral("frmMasStudentMasterSearch")),
                qPrintable(button));
            // The day under the double click is the one taken. The second click picked nothing
            // further.
            QCOMPARE(birth->date(), day);
            QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Anu Thomas"));
            QVERIFY(m_ui.enabled("cmdSave"));
            QCOMPARE(m_folder->messages.texts(), QStringList());
        });
    // A QVERIFY that fails inside the callback returns only from the callback, so the test stops
    // here instead of saving.
    if (QTest::currentTestFailed())
        return;
    // The calendar opens over Exit (and, with this platform's fonts, more).
    QVERIFY2(under.contains(QStringLiteral("cmdExit")), qPrintable(under.join(' ')));
    // The date after the last double click is the one expected to be saved.
    const QDate picked = birth->date();
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(m_folder->scalar("SELECT DOB FROM StudentMaster").toDate(), picked);
}

// Two clicks on a day further apart than a double click are a pick, then a
// click on what lies under the closed calendar.
void tst_students::twoSlowClicksOnADayPickAndClick()
{
    openInTheMainWindow();
    openMaster();
    m_ui.click("cmdNew");
    // Nothing is saved in this test, so no numbers are typed.
    fillStudent();
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    clickTheArrow(birth);
    // Finds a day cell of the open calendar that lies over the Search button.
    const DayOnTheScreen day = dayOver(birth, m_ui.child<QPushButton>("cmdSearch"));
    QVERIFY(day.day.isValid());
    // The gap between the two clicks is the double-click interval plus 100 ms, so the second click
    // counts as a new click, not as part of a double click.
    mouse::twoClicksAt(m_screen, day.at, QTest::mouseDoubleClickInterval + 100);
    settle();
    QCOMPARE(birth->date(), day.day);
    // The second click reached Search under the closed calendar and opened the search screen.
    QVERIFY(screenkit::LoadedForm(QStringLiteral("frmMasStudentMasterSearch")));
}

void tst_students::aListOpensByItsKeys_data()
{
    // True: opened with Alt+Down. False: opened with F4.
    QTest::addColumn<bool>("withAlt"); // Alt+Down, or F4
    QTest::newRow("Alt+Down") << true;
    QTest::newRow("F4") << false;
}

// A closed list opens with Alt+Down or F4, and Escape closes the list alone.
void tst_students::aListOpensByItsKeys()
{
    QFETCH(bool, withAlt);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    m_ui.pick("dbcBloodGroup", "O-");
    auto *list = m_ui.child<QComboBox>("dbcBloodGroup");
    // A click on Email, then Tab twice, reaches the blood group list by keyboard, through the date
    // of birth.
    QTest::mouseClick(m_ui.child<QLineEdit>("txtEmail"), Qt::LeftButton);
    keyboard::press(m_ui.child<QLineEdit>("txtEmail"), Qt::Key_Tab);
    keyboard::press(m_ui.child<QWidget>("dtpDOB"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    if (withAlt)
        pressWithAlt(Qt::Key_Down);
    else
        keyboard::press(list, Qt::Key_F4);
    // QTRY_VERIFY waits, because the list view may show only after more events are handled.
    QTRY_VERIFY(list->view()->isVisible());
    // Escape is routed to the open list, not to the screen.
    pressWhereTheKeysGo(Qt::Key_Escape);
    QTRY_VERIFY(!list->view()->isVisible());
    QCOMPARE(screenkit::LoadedForm(QStringLiteral("frmMasStudentMaster")), m_screen);
    // Escape closed the list without changing its choice.
    QCOMPARE(list->currentText(), QStringLiteral("O-"));
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // The code O- is stored under, the same as in the full-record test.
    QCOMPARE(m_folder->scalar("SELECT BloodGroupCode FROM StudentMaster").toInt(), 2);
}

void tst_students::exitWithARefusedDateKeepsTheScreen_data()
{
    // True: Escape. False: Alt+X, Exit's access key.
    QTest::addColumn<bool>("escape"); // Escape, or Alt+X
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    const QString future = QStringLiteral("Admission Cannot Be Made On Future Date");
    // clang-format off
    QTest::newRow("Escape, a future admission") << true  << "dtpAdmissiondate" << "11/Dec/2026" << future;
    QTest::newRow("Alt+X, a future admission")  << false << "dtpAdmissiondate" << "11/Dec/2026" << future;
    // A day that does not exist, refused whichever key is used to leave.
    QTest::newRow("Escape, no such day")        << true  << "dtpDOB" << "31/Jun/2016" << "\"31/Jun/2016\" Is Not A Date: June 2016 Has 30 Days";
    QTest::newRow("Alt+X, no such day")         << false << "dtpDOB" << "31/Jun/2016" << "\"31/Jun/2016\" Is Not A Date: June 2016 Has 30 Days";
    // clang-format on
}

// Exit's key with a refused date typed: the refusal over the screen as it
// was, the screen kept with the date it had selected; the same key again
// closes it. Escape does as Alt+X.
void tst_students::exitWithARefusedDateKeepsTheScreen()
{
    QFETCH(bool, escape);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    // BoxTakesTheWindow records the messages and hands the window back after each box. Its
    // settled() is awaited after every step below.
    BoxTakesTheWindow windows(m_folder->messages);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *picker = m_ui.child<QDateEdit>(field);
    const QDate held = picker->date();
    // The picker's inner line edit, to check the whole date is selected.
    auto *box = picker->findChild<QLineEdit *>();
    // The student's name behind each box shown.
    class Behind final : public platform::MessageService
    {
    public:
        // Installs itself as the message service, and passes each request on to the service it
        // wraps.
        Behind(platform::MessageService &user, QLineEdit *name)
            : m_user(user)
            , m_name(name)
        {
            // Declared after windows, so it is destroyed first and puts windows back as the
            // service before windows itself is destroyed.
            platform::setMessageService(this);
        }
        ~Behind() override { platform::setMessageService(&m_user); }
        // Records the name box's text at the moment each box shows, then lets the wrapped service
        // answer.
        platform::MsgAnswer show(const platform::MsgRequest &request) override
        {
            // The QPointer is null once the screen is destroyed, and then '(no screen)' is
            // recorded.
            names << (m_name ? m_name->text() : QStringLiteral("(no screen)"));
            return m_user.show(request);
        }
        QStringList names;

    private:
        platform::MessageService &m_user;
        QPointer<QLineEdit> m_name;
    } behind(windows, m_ui.child<QLineEdit>("txtstudentName"));
    // Escape or Alt+X, chosen by the row.
    auto exitKey = [&] {
        if (escape)
            keyboard::press(QApplication::focusWidget(), Qt::Key_Escape);
        else
            pressWithAlt(Qt::Key_X);
    };

    // The refused date is typed, then the exit key is pressed while still in the field.
    QVERIFY(typeDate(picker, DateArrival::Tab, typed));
    exitKey();
    // Waits for the refusal's box to be answered and the window handed back.
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    // Exactly one box was shown, with the screen intact behind it.
    QCOMPARE(behind.names, QStringList({ "Anu Thomas" }));
    QCOMPARE(screenkit::LoadedForm(QStringLiteral("frmMasStudentMaster")), m_screen);
    QCOMPARE(QApplication::focusWidget(), picker);
    QCOMPARE(picker->date(), held);
    // The whole held date is selected, ready to be typed over.
    QCOMPARE(box->selectedText(), common::DisplayDate(held));
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Anu Thomas"));

    // Tracks the screen so its destruction can be waited for.
    QPointer<QWidget> screen = m_screen;
    exitKey();
    QVERIFY(windows.settled());
    // The second press adds no message: the list still holds only the first refusal.
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    // Exit's own key presses it as a click does, in a moment.
    QTRY_VERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasStudentMaster")));
    // Waits until the screen is destroyed, not just unloaded.
    QTRY_VERIFY(!screen);
    // Cleared because the screen it pointed to is gone.
    m_screen = nullptr;
}

namespace {

// How the clerk leaves the calendar of a field, or does without it.
enum class CalendarVisit {
    None, // the field reached by Tab, no calendar
    ArrowThenClickOutside, // opened by a click on its arrow, closed by a click beside it
    F4ThenClickOutside, // opened by F4, closed by a click beside it
    AltDownThenEscape, // opened by Alt+Down, closed by Escape
};

} // namespace

// Needed before CalendarVisit can be a row column.
Q_DECLARE_METATYPE(CalendarVisit)

void tst_students::exitAsksNothingOfADateLeftAsItWas_data()
{
    QTest::addColumn<CalendarVisit>("visit");
    // clang-format off
    QTest::newRow("no calendar")              << CalendarVisit::None;
    // The calendar is opened with the mouse and closed by a click outside it.
    QTest::newRow("the arrow, a click beside") << CalendarVisit::ArrowThenClickOutside;
    QTest::newRow("F4, a click beside")       << CalendarVisit::F4ThenClickOutside;
    QTest::newRow("Alt+Down, Escape")         << CalendarVisit::AltDownThenEscape;
    // clang-format on
}

// New shows the working date as the date of birth, later than the options
// allow. The clerk comes to the field, perhaps opens its calendar and leaves
// it without a pick, then clicks Exit: the date he neither typed, stepped nor
// picked is not checked, and the screen closes at that click, with no
// message.
void tst_students::exitAsksNothingOfADateLeftAsItWas()
{
    QFETCH(CalendarVisit, visit);
    openInTheMainWindow();
    openMaster();
    m_ui.click("cmdNew");
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    // New put the working date in the birth field, after the limit, so any check of it would
    // refuse.
    QVERIFY(birth->date() > birthLimit());
    // Clicks as the mouse comes, through the window under the pointer.
    auto clickAt = [this](QWidget *target) {
        // The global point at the target's centre. The click goes through whatever window is under
        // it, so an open popup would take it.
        const QPoint at = target->mapToGlobal(target->rect().center());
        mouse::button(m_screen, at, QEvent::MouseButtonPress);
        mouse::button(m_screen, at, QEvent::MouseButtonRelease);
        settle();
    };

    // Only this visit arrives by the arrow. Every other visit arrives by Tab, and the calendar
    // keys are then pressed in the field.
    if (visit == CalendarVisit::ArrowThenClickOutside)
        clickTheArrow(birth);
    else
        QVERIFY(typeDate(birth, DateArrival::Tab, QString()));
    if (visit == CalendarVisit::F4ThenClickOutside) {
        keyboard::press(birth, Qt::Key_F4);
        settle();
    } else if (visit == CalendarVisit::AltDownThenEscape) {
        pressWithAlt(Qt::Key_Down);
    }
    // Every visit other than None must have opened the calendar.
    if (visit != CalendarVisit::None) {
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        if (visit == CalendarVisit::AltDownThenEscape) {
            pressWhereTheKeysGo(Qt::Key_Escape);
        } else {
            // The student's name lies beside the calendar, on no day.
            auto *name = m_ui.child<QLineEdit>("txtstudentName");
            // The name's centre must be outside the popup, so the click lands beside the calendar
            // and not on a day.
            QVERIFY(!popup->frameGeometry().contains(name->mapToGlobal(name->rect().center())));
            clickAt(name);
        }
        QVERIFY(!QApplication::activePopupWidget());
        // Leaving the calendar without a pick kept the date New gave.
        QCOMPARE(birth->date(), common::gdtApplicationDate);
    }
    QPointer<QWidget> screen = m_screen;
    clickAt(m_ui.child<QPushButton>("cmdExit"));
    // Exit neither asks nor refuses anything about the date.
    QCOMPARE(m_folder->messages.texts(), QStringList());
    // The screen unloads on that single click.
    QTRY_VERIFY(!screenkit::LoadedForm(QStringLiteral("frmMasStudentMaster")));
    QTRY_VERIFY(!screen);
    m_screen = nullptr;
}

void tst_students::leavingTheDatesAndNumbers()
{
    openMaster();
    m_ui.click("cmdNew");
    auto *admitted = m_ui.child<QDateEdit>("dtpAdmissiondate");
    auto *born = m_ui.child<QDateEdit>("dtpDOB");
    // Gives the field the focus, then moves it to the pincode, so the field is left without
    // typing.
    auto leave = [this](QWidget *from) {
        from->setFocus();
        settle();
        m_ui.child<QLineEdit>("txtPincode")->setFocus();
        settle();
    };
    // Types a date arriving by Tab, then leaves by Tab.
    auto typeAndTab = [](QDateEdit *field, const QString &typed) {
        QVERIFY(typeDate(field, DateArrival::Tab, typed));
        keyboard::press(field, Qt::Key_Tab);
        settle();
    };

    // The working date itself is accepted as an admission date.
    typeAndTab(admitted, "10/Dec/2026"); // the last working day is no future day
    QVERIFY(m_folder->messages.texts().isEmpty());
    typeAndTab(admitted, "11/Dec/2026");
    QCOMPARE(
        m_folder->messages.lastText(), QStringLiteral("Admission Cannot Be Made On Future Date"));
    // The date it had before the typing, which here is the working date New gave.
    QCOMPARE(admitted->date(), workingDate()); // the date it had
    QCOMPARE(QApplication::focusWidget(), admitted);

    // Over the limit: the field keeps the date it had, never the limit.
    typeAndTab(born, "1/Jan/2023");
    // The message for a birth date after the date-of-birth setting.
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Date Of Birth Is Greater Than 'Date Of Birth In Options Screen'"));
    // New gave the birth field the working date, and it keeps that after the refusal.
    QCOMPARE(born->date(), workingDate());
    QCOMPARE(QApplication::focusWidget(), born);

    // The admission date moves back to match the birth date typed next.
    typeAndTab(admitted, "1/Jan/2020");
    // The same day as the admission date is refused.
    typeAndTab(born, "1/Jan/2020");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Date Of Birth Should Be Less Than Admission Date"));
    QCOMPARE(born->date(), workingDate());
    // Three refusals so far: the future admission, the limit and the equal dates.
    QCOMPARE(m_folder->messages.texts().size(), 3);
    // Left again without a new date, the field asks nothing more.
    leave(born);
    // Leaving the field again with the date unchanged adds no fourth message.
    QCOMPARE(m_folder->messages.texts().size(), 3);

    // The option switched on after New: leaving the number refuses it.
    born->setDate(QDate(2015, 1, 1));
    // Typed while the option is off.
    m_ui.type("txtAdmissionNumber", "12");
    // The option turns on after New, as if it were changed on the options screen meanwhile.
    common::gblnAutoAdmissionNo = true;
    leave(m_ui.child<QLineEdit>("txtAdmissionNumber"));
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Auto Generation Of Admission No. Is Enabled In Options Screen"));
    // Leaving the number locks the box and empties it.
    QVERIFY(!m_ui.enabled("txtAdmissionNumber"));
    QCOMPARE(m_ui.child<QLineEdit>("txtAdmissionNumber")->text(), QString());
}

namespace {

// How the clerk leaves a date field after typing.
enum class Leaving {
    // The field is left by Tab.
    Tab,
    ClickOnName, // a mouse click on the student's name
    ClickOnSave, // a mouse click on Save
    AltS, // Save's access key
};

} // namespace

// Needed before Leaving can be a row column. This Leaving lives in an unnamed namespace in this
// file.
Q_DECLARE_METATYPE(Leaving)

void tst_students::refusedDatesAreTypedAgain_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QDate>("shown"); // the date the field had
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Leaving>("leaving");
    QTest::addColumn<QString>("refusal");
    // Empty unless Save is tried once more right after the refusal.
    QTest::addColumn<QString>("atSave"); // Save pressed at once after the refusal
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<QString>("stored");
    // The date the admission field holds before the typing.
    const QDate june(2026, 6, 15);
    const QDate march(2016, 3, 4);
    const QString future = QStringLiteral("Admission Cannot Be Made On Future Date");
    const QString overLimit
        = QStringLiteral("Date Of Birth Is Greater Than 'Date Of Birth In Options Screen'");
    // clang-format off
    QTest::newRow("admission ahead, Tab")           << "dtpAdmissiondate" << june  << "15/12/26" << Leaving::Tab         << future      << ""        << "1-12-26"   << "2026-12-01";
    // A click on the name box leaves the field, and gets the same refusal.
    QTest::newRow("admission ahead, click on name") << "dtpAdmissiondate" << june  << "15/12/26" << Leaving::ClickOnName << future      << ""        << "1-12-26"   << "2026-12-01";
    // The day after the working date, left by Save's access key. Retyped as the working date
    // itself.
    QTest::newRow("admission ahead, Alt+S")         << "dtpAdmissiondate" << june  << "11/12/26" << Leaving::AltS        << future      << ""        << "10dec2026" << "2026-12-10";
    // The birth date is over the limit. Retyped as the limit day, which is accepted.
    QTest::newRow("born over the limit, Tab")       << "dtpDOB"           << march << "1/1/2023" << Leaving::Tab         << overLimit   << ""        << "1/6/2022"  << "2022-06-01";
    // One day past the limit, left by a click on Save. Retyped as the day before the limit.
    QTest::newRow("born over the limit, Save")      << "dtpDOB"           << march << "2/6/2022" << Leaving::ClickOnSave << overLimit   << ""        << "31/5/2022" << "2022-05-31";
    // The held date is itself over the limit, so a Save right after the refusal is refused again
    // for the held date.
    QTest::newRow("over the limit, the date it had too") << "dtpDOB"      << QDate(2024, 1, 1) << "1/1/2023" << Leaving::Tab << overLimit << overLimit << "5 may 15" << "2015-05-05";
    // Small letters in the month for the refused typing. The retyped birth date is well before the
    // limit.
    QTest::newRow("born over the limit, click on name") << "dtpDOB"       << march << "2-jun-22" << Leaving::ClickOnName << overLimit  << ""        << "14/6/2016" << "2016-06-14";
    // clang-format on
}

// After a screen's own refusal of a date, with the message box answered and
// the window given back by the window manager: the field holds the date it
// had, the whole date selected, so that the date typed next replaces it;
// the click or key that left the field did nothing, and nothing was stored.
void tst_students::refusedDatesAreTypedAgain()
{
    QFETCH(QString, field);
    QFETCH(QDate, shown);
    QFETCH(QString, typed);
    QFETCH(Leaving, leaving);
    QFETCH(QString, refusal);
    QFETCH(QString, atSave);
    QFETCH(QString, retyped);
    QFETCH(QString, stored);
    // Every box shown in this test is answered and the window handed back.
    BoxTakesTheWindow windows(m_folder->messages);
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("1201");
    fillStudent();
    auto *picker = m_ui.child<QDateEdit>(field);
    // The row's held date, restored after the refusal.
    picker->setDate(shown);
    // The picker's inner line edit, for the selection checks.
    auto *box = picker->findChild<QLineEdit *>();
    auto *name = m_ui.child<QLineEdit>("txtstudentName");

    // Typed after arriving by Tab, then left by the row's way of leaving.
    QVERIFY(typeDate(picker, DateArrival::Tab, typed));
    switch (leaving) {
    case Leaving::Tab:
        keyboard::press(picker, Qt::Key_Tab);
        break;
    case Leaving::ClickOnName:
        QTest::mouseClick(name, Qt::LeftButton);
        break;
    case Leaving::ClickOnSave:
        QTest::mouseClick(m_ui.child<QPushButton>("cmdSave"), Qt::LeftButton);
        break;
    // Alt is pressed on the picker, then S with Alt held, then Alt is released, as a keyboard
    // sends them.
    case Leaving::AltS:
        QTest::sendKeyEvent(QTest::Press, picker, Qt::Key_Alt, QString(), Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::sendKeyEvent(
            QTest::Release, QApplication::focusWidget(), Qt::Key_Alt, QString(), {});
        break;
    }
    // Waits until the refusal box is answered and the window handed back.
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    // The refusal keeps the focus in the picker.
    QCOMPARE(QApplication::focusWidget(), picker);
    QCOMPARE(picker->text(), common::DisplayDate(shown));
    // The whole text is selected.
    QCOMPARE(box->selectedText(), box->text());
    // Neither the Save click nor Alt+S saved anything.
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 0);
    if (const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS"); !folder.isEmpty())
        m_screen->grab().save(QDir(folder).filePath("frmMasStudentMaster-refused-date.png"));

    // Only the row whose held date is itself over the limit tries Save again here.
    if (!atSave.isEmpty()) {
        // Save refuses while the date held is over the limit.
        m_folder->messages.clear();
        clickSave();
        QVERIFY(windows.settled());
        // Save is refused with the limit message for the held date. The focus and the whole
        // selection stay in the picker.
        QCOMPARE(m_folder->messages.texts(), QStringList({ atSave }));
        QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 0);
        QCOMPARE(QApplication::focusWidget(), picker);
        QCOMPARE(box->selectedText(), box->text());
    }

    // What is typed next replaces the whole date, and stays out of the
    // other fields.
    m_folder->messages.clear();
    // Typed over the selection, so the retyped date replaces the held one entirely.
    keyboard::type(picker, retyped);
    keyboard::press(picker, Qt::Key_Tab);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList());
    // No key of the retyped date reached the name box.
    QCOMPARE(name->text(), QStringLiteral("Anu Thomas"));
    clickSave();
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // The column read depends on the field.
    const QString column = field == QLatin1String("dtpDOB") ? "DOB" : "AdmissionDate";
    QCOMPARE(m_folder->scalar("SELECT " + column + " FROM StudentMaster").toString(), stored);
}

// A stored day the calendar has not (30 February, as a restore on SQLite
// could once bring in) shows as an empty field, never as the date of the
// student shown before; an Edit saves no date until one is typed there.
void tst_students::unreadableStoredDatesShowEmpty()
{
    // Skipped on a server database, which keeps no such day in a date column.
    if (TestProgramFolder::onServer())
        QSKIP("the server keeps no such day in a date column");
    // Student 1 has readable dates and is shown first, so the field holds a date before student 2
    // is loaded.
    QVERIFY(addStudent(1, 1, "1", "First").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Second").isEmpty());
    // Gives student 2 an admission date and a birth date that do not exist in the calendar.
    QVERIFY(m_folder
                ->exec("UPDATE StudentMaster SET DOB = '2015-02-30', AdmissionDate = '2026-04-31' "
                       "WHERE StudentCode = 2")
                .isEmpty());
    openMaster();
    auto *admitted = m_ui.child<QDateEdit>("dtpAdmissiondate");
    auto *born = m_ui.child<QDateEdit>("dtpDOB");
    show(1);
    // The birth date shown for student 1, which student 2 must not inherit.
    QCOMPARE(born->date(), QDate(2015, 1, 1));
    show(2);
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Second"));
    // The unreadable dates show as blank text.
    QCOMPARE(born->text().trimmed(), QString());
    QCOMPARE(admitted->text().trimmed(), QString());
    if (const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS"); !folder.isEmpty())
        m_screen->grab().save(QDir(folder).filePath("frmMasStudentMaster-unreadable-dates.png"));

    // A field other than the dates is edited, and Save then asks for each missing date in turn.
    m_ui.click("cmdEdit");
    m_ui.type("txtstudentName", "Second Name");
    clickSave();
    // The admission date is asked for first, and the focus goes there.
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Enter Admission Date" }));
    QCOMPARE(QApplication::focusWidget(), admitted);
    keyboard::type(admitted, "10/6/2026");
    keyboard::press(admitted, Qt::Key_Tab);
    clickSave();
    // Once the admission date is typed, Save asks for the birth date next.
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "Enter Admission Date", "Enter Date Of Birth" }));
    QCOMPARE(QApplication::focusWidget(), born);
    keyboard::type(born, "28/2/2015");
    keyboard::press(born, Qt::Key_Tab);
    clickSave();
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    // The new name and both typed dates are saved.
    QCOMPARE(m_folder
                 ->scalar("SELECT StudentName || '|' || AdmissionDate || '|' || DOB "
                          "FROM StudentMaster WHERE StudentCode = 2")
                 .toString(),
        QStringLiteral("Second Name|2026-06-10|2015-02-28"));
}

// The note under the fields reads as one line of words.
void tst_students::theNoteReadsAsOneLine()
{
    // Finds the label by a word in its text rather than by its name.
    openMaster();
    QStringList notes;
    const QList<QLabel *> labels = m_screen->findChildren<QLabel *>();
    for (QLabel *label : labels)
        if (label->text().contains(QStringLiteral("Automatically")))
            notes << label->text();
    // Exactly one such label, with its text on a single line.
    QCOMPARE(notes, QStringList({ "# - Mandatory when it is not generated Automatically" }));
}

void tst_students::knownAdmissionNumberOffersTheStudent()
{
    // A fifth argument gives the student a TC number, which makes them relieved.
    QVERIFY(addStudent(1, 300, "300", "Relieved Ravi", "TC-9").isEmpty());
    QVERIFY(addStudent(2, 400, "400", "Current Cara").isEmpty());
    openMaster();
    // Types the number, then moves the focus to the pincode, which leaves the number box.
    auto leaveNumber = [this](const QString &number) {
        m_ui.type("txtAdmissionNumber", number);
        m_ui.child<QLineEdit>("txtPincode")->setFocus();
        settle();
    };

    // Relieved: No, then No again leaves the number empty.
    m_ui.click("cmdNew");
    // Two No answers are queued for the two questions a relieved number asks, in order.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    leaveNumber("300");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Do You Want To View Relieved Student Details ?",
            "Admission No. Already Exists. Do You Want To View The Details ?" }));
    // After two Noes, the number is emptied and the entry continues.
    QCOMPARE(m_ui.child<QLineEdit>("txtAdmissionNumber")->text(), QString());
    QVERIFY(m_ui.enabled("cmdSave"));

    // Relieved, Yes: shown for viewing only.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    // One Yes opens the relieved student for viewing only, with Edit, Delete and Save all
    // unavailable.
    leaveNumber("300");
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Relieved Ravi"));
    QVERIFY(!m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete") && !m_ui.enabled("cmdSave"));
    // The screen now holds the relieved student's code.
    QCOMPARE(master()->mlngStudentCode, 1);

    // Not relieved, Yes: Selected.
    m_ui.click("cmdCancel");
    // Another number, of a student not relieved.
    m_ui.click("cmdNew");
    // One Yes is enough for a student not relieved.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    leaveNumber("400");
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Current Cara"));
    // The student is shown selected, with Edit and Delete available.
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete") && !m_ui.enabled("cmdSave"));
}

void tst_students::editKeepsTheNumberAndDeleteFollowsTheDatabase()
{
    QVERIFY(addStudent(1, 77, "77", "Old Student").isEmpty());
    QVERIFY(addStudent(2, 78, "78", "Placed Student").isEmpty());
    // Two placements for student 2, which lock its optional number at Save below.
    QVERIFY(place(2, 2, 2, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    openMaster();

    show(1);
    // The city, state and blank blood group student 1 was stored with are shown.
    QCOMPARE(m_ui.child<QComboBox>("dbcCity")->currentText(), QStringLiteral("Kochi"));
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral("Kerala"));
    QCOMPARE(m_ui.child<QComboBox>("dbcBloodGroup")->currentText(), QStringLiteral(" "));
    m_ui.click("cmdEdit");
    // Delete is unavailable while editing.
    QVERIFY(m_ui.enabled("fraMain") && !m_ui.enabled("cmdDelete"));
    // The edit does not write this number: the stored AdmissionNo stays 77.
    m_ui.type("txtAdmissionNumber", "5555"); // never written by an edit
    m_ui.type("txtOptionalAdmissionNo", "77/A");
    // The spaces around the name are trimmed on save.
    m_ui.type("txtstudentName", " New Name ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    QCOMPARE(m_folder
                 ->scalar("SELECT AdmissionNo || '|' || OptionalAdmissionNo || '|' || StudentName "
                          "|| '|' || ManGenAutoGen || '|' || UserCode FROM StudentMaster "
                          "WHERE StudentCode = 1")
                 .toString(),
        QStringLiteral("77|77/A|New Name|N|7"));
    QVERIFY(idle());

    // Two placements: the optional box is locked at Save, which still saves.
    // A later check that stops Save shows the box locked.
    show(2);
    // Edit opens the optional box even for the placed student. It is locked only when Save runs.
    m_ui.click("cmdEdit");
    QVERIFY(m_ui.enabled("txtOptionalAdmissionNo"));
    // A blank name makes Save stop after the lock, so the lock can be seen.
    m_ui.type("txtstudentName", "  ");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Enter Student Name"));
    // The lock stays after the refused save.
    QVERIFY(!m_ui.enabled("txtOptionalAdmissionNo"));
    m_ui.type("txtstudentName", "Placed Student");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    // A student never promoted keeps the box open.
    show(1);
    // Student 1 has no placement, so a refused save leaves its optional box open.
    m_ui.click("cmdEdit");
    m_ui.type("txtstudentName", "  ");
    m_ui.click("cmdSave");
    QVERIFY(m_ui.enabled("txtOptionalAdmissionNo"));
    m_ui.click("cmdCancel");

    // A placed student cannot be deleted; No deletes nothing; Yes deletes.
    show(2);
    // Yes is queued, but the placement refusal comes first and nothing is deleted.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // The refusal is shown as a critical message, and the screen stays on the student.
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(count("SELECT count(*) FROM StudentMaster WHERE StudentCode = 2"), 1);
    QVERIFY(m_ui.enabled("cmdEdit")); // still Selected

    show(1);
    // No to the delete question leaves the student.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdDelete");
    QCOMPARE(count("SELECT count(*) FROM StudentMaster WHERE StudentCode = 1"), 1);
    // Yes deletes, and the screen goes back to idle.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Deleted"));
    QCOMPARE(count("SELECT count(*) FROM StudentMaster WHERE StudentCode = 1"), 0);
    QVERIFY(idle());
}

// The first build saved names without a letter, and a restore keeps them:
// an edit that leaves the name as it stands (or types it again alike) saves
// the rest, and a name the clerk changes is judged as one typed.
void tst_students::editKeepsANameSavedWithoutALetter()
{
    // The names each student is given; at least four are needed, since names.at(3) is used below.
    const QStringList names = earlierBuildNamesWithoutALetter();
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(addStudent(1 + i, 80 + i, QString::number(80 + i), names.at(i)).isEmpty());
    // Reads back one student's name and address as 'name|address'.
    const auto stored = [this](int code) {
        return m_folder->joinedRows("SELECT StudentName || '|' || Address1 FROM StudentMaster "
                                    "WHERE StudentCode = :code",
            { { "code", code } });
    };
    openMaster();
    // Each old name is kept while the address is changed, with only 'Record Updated' shown.
    for (int i = 0; i < names.size(); ++i) {
        show(1 + i);
        m_ui.click("cmdEdit");
        m_ui.type("txtAddress1", "New Road");
        m_folder->messages.clear();
        clickSave();
        QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
        QCOMPARE(stored(1 + i), names.at(i) + "|New Road");
    }

    // Emptied and typed again as it stood: the name is not changed.
    show(4);
    m_ui.click("cmdEdit");
    // Emptied and typed again with the same text, the name counts as unchanged.
    typeKeys("txtstudentName", names.at(3));
    m_ui.type("txtAddress1", "Hill Road");
    m_folder->messages.clear();
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    QCOMPARE(stored(4), names.at(3) + "|Hill Road");

    // Changed to another name without a letter: refused, nothing stored.
    show(4);
    m_ui.click("cmdEdit");
    // A different name with no letter in it.
    typeKeys("txtstudentName", "456");
    m_ui.type("txtAddress1", "Lake Road");
    m_folder->messages.clear();
    clickSave();
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Enter Student Name" }));
    // The refused save left the row as it was.
    QCOMPARE(stored(4), names.at(3) + "|Hill Road");
    m_ui.click("cmdCancel");

    // A new student's name is judged as typed.
    m_ui.click("cmdNew");
    // The same stored name is refused for a new student.
    fillStudent(names.at(3));
    typeNumbers("500", "500");
    m_folder->messages.clear();
    clickSave();
    // The refused new student was not written.
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Enter Student Name" }));
    QCOMPARE(count("SELECT count(*) FROM StudentMaster WHERE AdmissionNo = 500"), 0);
}

void tst_students::saveRefusedByTheDatabase_data()
{
    QTest::addColumn<bool>("editing");
    // The statement run by another workstation.
    QTest::addColumn<QString>("meanwhile"); // what another workstation does before Save
    // True: the statement runs from a trigger fired by the student's own insert, after the
    // screen's checks.
    QTest::addColumn<bool>("atTheWrite"); // run by a trigger just before the student's write
    QTest::addColumn<QString>("message");
    // The message shown when data the entry uses has been deleted meanwhile.
    const QString deleted = QString::fromLatin1(common::kMasterDataDeleted);
    // Stored by another workstation after the screen's checks, just before the write.
    const QString student = QStringLiteral(
        "INSERT INTO StudentMaster VALUES (2, %1, '%2', '2026-06-10', 1, 'Other', '', 'M', "
        "'Street 1', '', 1, '682001', '', '', '2015-01-01', 0, 'N', NULL, '', '', NULL, 0)");
    // Kollam, which fillStudent picked, is deleted before Save.
    QTest::newRow("city deleted while adding")
        << false << "DELETE FROM CityMaster WHERE CityName = 'Kollam'" << false << deleted;
    // The student being edited is deleted before Save.
    QTest::newRow("student deleted while editing")
        << true << "DELETE FROM StudentMaster WHERE StudentCode = 1" << false << deleted;
    // The other student takes the admission number 300 typed here, with 900 as the optional
    // number.
    QTest::newRow("admission number taken while adding")
        << false << student.arg(300).arg(900) << true << "Admission No. Already Exists";
    // The optional number 300 is taken instead, with 900 as the admission number.
    QTest::newRow("optional number taken while adding")
        << false << student.arg(900).arg(300) << true << "Optional Admission No. Already Exists";
}

void tst_students::saveRefusedByTheDatabase()
{
    QFETCH(bool, editing);
    QFETCH(QString, meanwhile);
    // Only the editing rows need a stored student.
    if (editing)
        QVERIFY(addStudent(1, 77, "77", "Old Student").isEmpty());
    openMaster();
    if (editing) {
        show(1);
        m_ui.click("cmdEdit");
        m_ui.type("txtstudentName", "New Name");
    } else {
        m_ui.click("cmdNew");
        typeNumbers("300", "300");
        fillStudent();
    }
    // Read here, after the entry is made and before the statement runs.
    QFETCH(bool, atTheWrite);
    // The other workstation's own row does not set the trigger off again.
    QCOMPARE(atTheWrite ? m_folder->addTrigger("meanwhile", "BEFORE INSERT", "StudentMaster",
                 meanwhile, "NEW.StudentName <> 'Other'")
                        : m_folder->exec(meanwhile),
        QString());
    // Cleared so only the save's messages are compared.
    m_folder->messages.clear();
    clickSave();
    // The trigger is dropped right after the save, before the checks below can stop the test.
    QCOMPARE(m_folder->dropTrigger("meanwhile", "StudentMaster"), QString());

    // The refusal is told as such, nothing is written and the entry stays
    // as typed, to be corrected or cancelled.
    QFETCH(QString, message);
    // Exactly the row's message.
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // A deletion is shown as critical, and a number already taken as information.
    QCOMPARE(m_folder->messages.shown().last().icon,
        message == QLatin1String(common::kMasterDataDeleted) ? platform::MsgIcon::Critical
                                                             : platform::MsgIcon::Information);
    // Neither this entry's new name nor the edited one was written.
    QCOMPARE(count("SELECT count(*) FROM StudentMaster WHERE StudentName IN ('Anu Thomas', "
                   "'New Name')"),
        0);
    QVERIFY(m_ui.enabled("cmdSave"));
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(),
        editing ? QStringLiteral("New Name") : QStringLiteral("Anu Thomas"));
    // A new entry keeps its typed number and has no student code yet.
    if (!editing) {
        QCOMPARE(m_ui.child<QLineEdit>("txtAdmissionNumber")->text(), QStringLiteral("300"));
        QCOMPARE(master()->mlngStudentCode, 0);
    }
}

void tst_students::saveStopsWhenACheckCannotBeMade()
{
    openMaster();
    m_ui.click("cmdNew");
    typeNumbers("300", "300");
    fillStudent();
    // The calendar cannot be read: whether the admission date lies in the
    // future is unknown.
    QCOMPARE(
        m_folder->exec("ALTER TABLE ApplicationDate RENAME TO ApplicationDateGone"), QString());
    // Cleared so only the save's messages are counted.
    m_folder->messages.clear();
    clickSave();

    // The failure is told exactly once, as a critical message.
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    // Nothing is written.
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 0);
    QVERIFY(m_ui.enabled("cmdSave")); // still adding, with what was typed
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Anu Thomas"));
}

void tst_students::anUnreadCalendarSaysNothingOfTheDate_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("atSave"); // else the date typed and left
    QTest::addColumn<QString>("refusal"); // once the calendar reads again
    const QString master = QStringLiteral("frmMasStudentMaster");
    const QString relieving = QStringLiteral("frmMasStudentRelievingMaster");
    const QString admission = QStringLiteral("Admission Cannot Be Made On Future Date");
    // The relieving screen's message for a future relieving date.
    const QString relieved = QStringLiteral("Future Date Cannot Be Given For 'Relieving Date'");
    // clang-format off
    QTest::newRow("Admission Date left")  << master << "dtpAdmissiondate" << false << admission;
    // The relieving date is left, and gets the refusal once the calendar reads.
    QTest::newRow("Relieving Date left")  << relieving << "dtpRelievingDate" << false << relieved;
    // The TC date gets its own message.
    QTest::newRow("TC Date left")         << relieving << "dtpTCDate" << false << "Future Date Cannot Be Given For 'TC Date'";
    // The same relieving date is tried at Save instead of on leaving.
    QTest::newRow("the relieving's Save") << relieving << "dtpRelievingDate" << true << relieved;
    // clang-format on
}

// A date after the last working day, while the working-date calendar cannot
// be read: the failure is told once and nothing is said of the date, which
// stays as the clerk gave it; nothing is saved. Once the calendar reads
// again, the same step reads it again and refuses the date.
void tst_students::anUnreadCalendarSaysNothingOfTheDate()
{
    QFETCH(QString, screen);
    QFETCH(QString, field);
    QFETCH(bool, atSave);
    QFETCH(QString, refusal);
    // One day past the working date.
    const QDate future(2026, 12, 11);
    // The relieving rows set up a placed student and fill the relieving fields before the date is
    // tried.
    const bool relieving = screen == QLatin1String("frmMasStudentRelievingMaster");
    if (relieving) {
        if (!screenkit::IsFormRegistered(screen))
            students::RegisterAdmissionForms();
        QVERIFY(addStudent(1, 1, "R-1", "Anu").isEmpty());
        QVERIFY(place(1, 1, 1, 2).isEmpty());
        QVERIFY(open(screen));
        m_ui.click("cmdNew");
        m_ui.type("txtOptionalAdmissionNo", "R-1");
        m_ui.type("txtRelievingReason", "Family moved");
        m_ui.type("txtTCNo", "TC-9");
        // At Save both dates are set to the future day.
        if (atSave)
            m_ui.child<QDateEdit>("dtpTCDate")->setDate(future);
    } else {
        openMaster();
        m_ui.click("cmdNew");
        typeNumbers("1201");
        fillStudent();
    }
    auto *picker = m_ui.child<QDateEdit>(field);
    // The date before the future day is given. A refusal on leaving puts this back.
    const QDate held = picker->date();
    // The step tried twice: Save, or Tab out of the field.
    auto step = [&] {
        if (atSave)
            clickSave();
        else
            keyboard::press(picker, Qt::Key_Tab);
        settle();
    };
    // At Save the date is set directly. On leaving it is typed, so a date was given.
    if (atSave) {
        picker->setDate(future);
    } else {
        // Typed in the display format after arriving by Tab.
        QVERIFY(typeDate(picker, DateArrival::Tab, common::DisplayDate(future)));
        // The student's name shows, so the optional number was taken before the date.
        if (relieving)
            QCOMPARE(m_ui.child<QLabel>("lblStudentName")->text(), QStringLiteral("Anu"));
    }
    // Renaming the table makes the working-date calendar unreadable.
    QCOMPARE(
        m_folder->exec("ALTER TABLE ApplicationDate RENAME TO ApplicationDateGone"), QString());
    // Cleared so only the step's messages are counted.
    m_folder->messages.clear();

    // With the calendar unreadable, the step tells the failure once and says nothing about the
    // date.
    step();
    // Exactly one box, critical.
    QCOMPARE(m_folder->messages.shown().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    // The future date stays as given, and the field shows it.
    QCOMPARE(picker->date(), future);
    QCOMPARE(picker->text(), common::DisplayDate(future));
    // Only when leaving does the field keep the focus.
    if (!atSave)
        QCOMPARE(QApplication::focusWidget(), picker);
    QVERIFY(m_ui.enabled("cmdSave"));
    // The relieving screen saves into an existing row, so a relieving is counted by its TC number
    // being set.
    QCOMPARE(count(relieving ? "SELECT count(*) FROM StudentMaster WHERE TCNo <> ''"
                             : "SELECT count(*) FROM StudentMaster"),
        0);

    // Renaming the table back makes the calendar readable again.
    QCOMPARE(
        m_folder->exec("ALTER TABLE ApplicationDateGone RENAME TO ApplicationDate"), QString());
    m_folder->messages.clear();
    // The same step again now refuses the date.
    step();
    // Exactly the row's refusal, with the focus in the field.
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    QCOMPARE(QApplication::focusWidget(), picker);
    // A date typed gives way to the one the field had; one refused at Save
    // stays, selected to be typed again.
    QCOMPARE(picker->date(), atSave ? future : held);
}

void tst_students::relievedStudentIsViewOnly()
{
    QVERIFY(addStudent(1, 77, "77", "Leaving Student").isEmpty());
    openMaster();
    show(1);
    m_ui.click("cmdEdit");
    // Relieved on another workstation while being edited.
    QVERIFY(m_folder->exec("UPDATE StudentMaster SET TCNo = 'T1'").isEmpty());
    // A state added meanwhile, to show the lists are read again after the refusal.
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (3, 'Assam', 0)").isEmpty());
    // Save is refused because the student was relieved while being edited.
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Student Is Already Relieved" }));
    // The screen is cleared and holds no student.
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QString());
    QCOMPARE(master()->mlngStudentCode, 0);
    // The edit is over: back to Idle, with the lists read again.
    QVERIFY(idle());
    // The new state is in the list, so the lists were read again.
    QVERIFY(m_ui.child<QComboBox>("dbcStateName")->findText("Assam") >= 0);
    QCOMPARE(m_folder->scalar("SELECT StudentName FROM StudentMaster").toString(),
        QStringLiteral("Leaving Student"));
}

void tst_students::rightsAndHiddenKey()
{
    QVERIFY(addStudent(1, 77, "77", "Old Student").isEmpty());
    // A login whose only right on this screen is the row shown. New, Edit and Delete are all
    // refused below.
    QVERIFY(m_folder->addLogin(6, "Clerk", "clerk", { { "frmMasStudentMaster", "D" } }).isEmpty());
    openMaster();
    m_ui.click("cmdNew");
    show(1);
    m_ui.click("cmdEdit");
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "You Have No Privilege To Create New Entry",
            "You Have No Privilege To Modify This Entry", "You Have No Privilege To Delete" }));
    // The student stays selected, with the main frame closed.
    QVERIFY(m_ui.enabled("cmdEdit") && !m_ui.enabled("fraMain"));

    m_folder->messages.clear();
    // The hidden key goes to a button, away from any text box.
    auto *focus = m_ui.child<QPushButton>("cmdCancel");
    focus->setFocus();
    // Two combinations short of all three modifiers do nothing.
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    // Nothing was shown for either.
    QVERIFY(m_folder->messages.texts().isEmpty());
    const auto all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    // Changing students' numbers takes the right to change students.
    QTest::keyClick(focus, Qt::Key_O, all);
    // With all three modifiers, the key asks for the right to modify.
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "You Have No Privilege To Modify This Entry" }));
    // The optional-number change screen does not open without that right.
    QVERIFY(!screenkit::LoadedForm("frmMasOptionalAdmissionNoChange"));

    m_folder->messages.clear();
    // Adds the right the key asks for.
    QVERIFY(m_folder
                ->exec("INSERT INTO UserPrivilegeDetails (FormName, ButtonName, UserCode) "
                       "VALUES ('frmMasStudentMaster', 'E', 6)")
                .isEmpty());
    // No answers the question, and the screen does not open.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    QTest::keyClick(focus, Qt::Key_O, all);
    // The key now asks whether to change the optional numbers.
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Do You Want To Change 'Optional Admission Nos' ?" }));
    QVERIFY(!screenkit::LoadedForm("frmMasOptionalAdmissionNoChange"));
    // Yes opens the optional-number change screen.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    QTest::keyClick(focus, Qt::Key_O, all);
    QVERIFY(screenkit::LoadedForm("frmMasOptionalAdmissionNoChange"));
}

void tst_students::plusButtonsReloadTheirLists()
{
    openMaster();
    m_ui.click("cmdNew");
    // A state, a city and a blood group are picked, which the reload below clears.
    m_ui.pick("dbcStateName", "Goa");
    m_ui.pick("dbcCity", "Panaji");
    m_ui.pick("dbcBloodGroup", "A+");
    // A state and a blood group are added meanwhile, to show the lists are read again.
    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (3, 'Assam', 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO BloodGroupMaster VALUES (3, 'B+', 0)").isEmpty());
    // Each plus button is given the focus and then left, with no click.
    for (const char *button : { "cmdAddStateName", "cmdAddBloodGroup" }) {
        m_ui.child<QPushButton>(button)->setFocus();
        settle();
        m_ui.child<QLineEdit>("txtPincode")->setFocus();
        settle();
    }
    auto *states = m_ui.child<QComboBox>("dbcStateName");
    // The reloaded state list shows its blank entry again.
    QCOMPARE(states->currentText(), QStringLiteral(" "));
    QVERIFY(states->findText("Assam") > 0);
    // The city list is emptied along with the state.
    QCOMPARE(m_ui.child<QComboBox>("dbcCity")->currentText(), QString());
    // No cities remain until a state is chosen again.
    QCOMPARE(m_ui.child<QComboBox>("dbcCity")->count(), 0);
    QCOMPARE(m_ui.child<QComboBox>("dbcBloodGroup")->currentText(), QStringLiteral(" "));
    QVERIFY(m_ui.child<QComboBox>("dbcBloodGroup")->findText("B+") > 0);

    // The city's plus button opens the city master when clicked.
    m_ui.click("cmdAddCity");
    QVERIFY(screenkit::LoadedForm("frmMasCityMaster"));
}

// ---- The search -------------------------------------------------------------------------

void tst_students::searchListsAndFilters_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");
    // The names expected in column 3, in order.
    QTest::addColumn<QStringList>("found");

    // clang-format off
    QTest::newRow("all, by name") << "" << "" << "" << QStringList{"Anu", "bala", "Cyril 100%", "Dev_1"};
    // '12' matches inside a number: 12, 112 and A12B, but not 5 or 6.
    QTest::newRow("part of the number") << "12" << "" << "" << QStringList{"Anu", "bala", "Cyril 100%"};
    // Lower-case 'a12b' finds 'A12B', so the number match ignores case.
    QTest::newRow("number, other case") << "a12b" << "" << "" << QStringList{"Cyril 100%"};
    // The percent sign is matched as itself.
    QTest::newRow("percent is plain") << "" << "0%" << "" << QStringList{"Cyril 100%"};
    // The underscore is matched as itself.
    QTest::newRow("underscore is plain") << "" << "v_" << "" << QStringList{"Dev_1"};
    // Only Dev_1 was added with the extra argument 3.
    QTest::newRow("state") << "" << "" << "Goa" << QStringList{"Dev_1"};
    // No match: the grid is empty and the search says so.
    QTest::newRow("nothing") << "999" << "" << "" << QStringList{};
    // clang-format on
}

void tst_students::searchListsAndFilters()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QString, state);
    QFETCH(QStringList, found);
    QVERIFY(addStudent(1, 12, "12", "bala").isEmpty());
    // The relieved student is listed as well.
    QVERIFY(addStudent(2, 112, "112", "Anu", "TC-1").isEmpty()); // relieved are listed
    QVERIFY(addStudent(3, 5, "A12B", "Cyril 100%").isEmpty());
    // The only student with another admission date and the extra argument 3.
    QVERIFY(addStudent(4, 6, "6", "Dev_1", QString(), QDate(2026, 6, 10), 3).isEmpty());
    QVERIFY(open("frmMasStudentMasterSearch"));
    m_ui.type("txtAdmissionNo", number);
    m_ui.type("txtstudentName", name);
    if (!state.isEmpty())
        m_ui.pick("dbcStateName", state);
    // A search with no filter asks first, and Yes is queued for it.
    if (number.isEmpty() && name.isEmpty() && state.isEmpty())
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    // Searches with whatever filters the row typed or picked.
    m_ui.click("cmdSearch");

    // The names are read row by row from column 3.
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    QStringList names;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        names << grid->model()->index(row, 3).data().toString();
    QCOMPARE(names, found);
    // An empty result is told with a message.
    if (found.isEmpty()) {
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("No Record Exists"));
    } else {
        // Column 2 of the first row shows the admission date in the display format.
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("10/Jun/2026"));
        // Columns 0, 4 and 7 are kept but hidden.
        QVERIFY(grid->isColumnHidden(0) && grid->isColumnHidden(4) && grid->isColumnHidden(7));
    }
}

void tst_students::searchDateRange()
{
    QVERIFY(addStudent(1, 1, "1", "June Tenth").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "July First", QString(), QDate(2026, 7, 1)).isEmpty());
    QVERIFY(open("frmMasStudentMasterSearch"));
    auto *from = m_ui.child<QDateEdit>("dtpAdmissionFrom");
    auto *to = m_ui.child<QDateEdit>("dtpAdmissionTo");
    auto *fromLabel = m_ui.child<QLabel>("lblAdmissionFrom");
    auto *toLabel = m_ui.child<QLabel>("lblAdmissionTo");
    // Sets the date and sends the calendar's clicked signal, as a pick does.
    auto closeUp = [](QDateEdit *picker, const QDate &date) {
        picker->setDate(date);
        emit picker->calendarWidget()->clicked(date);
        settle();
    };

    // Only the 'to' date is picked.
    closeUp(to, QDate(2026, 6, 10));
    QCOMPARE(toLabel->text(), QStringLiteral("10/Jun/2026"));
    m_ui.click("cmdSearch");
    // Search needs the 'from' date as well.
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select 'From Date'"));

    // Yes, queued for the question the label click asks.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    QTest::mouseClick(toLabel, Qt::LeftButton);
    // With Yes, the label is cleared.
    QCOMPARE(toLabel->text(), QString());
    // Now only the 'from' date is picked.
    closeUp(from, QDate(2026, 6, 10));
    m_ui.click("cmdSearch");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select 'To Date'"));

    // A 'to' date before the 'from' date is refused as soon as it is picked.
    closeUp(to, QDate(2026, 6, 9));
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("'To Date' Should Be Greater Than 'From Date'"));
    // The refused date clears the 'to' label.
    QCOMPARE(toLabel->text(), QString());

    // The same day in both ends is accepted as a range.
    closeUp(to, QDate(2026, 6, 10)); // the same day is a range
    m_ui.click("cmdSearch");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // Only the student admitted that day is found.
    QCOMPARE(grid->model()->rowCount(), 1);
    QCOMPARE(grid->model()->index(0, 3).data().toString(), QStringLiteral("June Tenth"));

    // No to the question the label click asks.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    QTest::mouseClick(fromLabel, Qt::LeftButton);
    // With No, the label keeps its date.
    QCOMPARE(fromLabel->text(), QStringLiteral("10/Jun/2026"));

    // Cancel clears the labels and the grid.
    m_ui.click("cmdCancel");
    QCOMPARE(fromLabel->text(), QString());
    QCOMPARE(grid->model()->rowCount(), 0);
    // No to the question asked by a search with no filter.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdSearch");
    // The grid stays empty after the No.
    QCOMPARE(
        m_folder->messages.lastText(), QStringLiteral("Do You Want View All Students' Details ?"));
    QCOMPARE(grid->model()->rowCount(), 0);

    // Enter in the drop-down takes the day as a click does.
    from->setDate(QDate(2026, 6, 12));
    // The calendar's activated signal, which Enter sends, sets the label as a click does.
    emit from->calendarWidget()->activated(QDate(2026, 6, 12));
    settle();
    QCOMPARE(fromLabel->text(), QStringLiteral("12/Jun/2026"));
}

void tst_students::searchHandsTheStudentOver()
{
    QVERIFY(addStudent(1, 1, "1", "Anu", "TC-1").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    openMaster();
    // The register pointer is kept, because m_screen will point to the search screen.
    auto *studentMaster = master();
    // The register's Search button opens the search screen.
    m_ui.click("cmdSearch");
    // open attaches the test to the search screen already opened.
    QVERIFY(open("frmMasStudentMasterSearch"));
    // Yes, queued for the question a search with no filter asks.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdSearch");
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // Clicks the name cell of a row, as a mouse would.
    auto pickRow = [grid](int row) {
        const QModelIndex index = grid->model()->index(row, 3);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
    };

    // No to the edit question keeps the search screen open.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    pickRow(1);
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Do You Want To Edit/Delete ? "));
    // The search screen is still open after the No.
    QVERIFY(screenkit::LoadedForm("frmMasStudentMasterSearch"));

    // The first row is the relieved student. Yes views them, and the search screen closes.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    pickRow(0);
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Do You Want To View Relieved Student Details ?"));
    QVERIFY(!screenkit::LoadedForm("frmMasStudentMasterSearch"));
    // The search screen is gone, so the test returns to the kept register.
    m_screen = studentMaster;
    m_ui.setScreen(m_screen);
    QCOMPARE(studentMaster->mlngStudentCode, 1);
    // The relieved student is shown for viewing only.
    QVERIFY(!m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete"));

    // The search is opened again, this time filtered by name.
    m_ui.click("cmdSearch");
    QVERIFY(open("frmMasStudentMasterSearch"));
    m_ui.type("txtstudentName", "bal");
    m_ui.click("cmdSearch");
    // The grid is fetched again because the search screen is new.
    grid = m_ui.child<QTableView>("dgdDetails");
    // Yes picks the student who is not relieved, for edit or delete.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    const QModelIndex index = grid->model()->index(0, 3);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    settle();
    // Only the helper is pointed back at the register here.
    m_ui.setScreen(studentMaster);
    QCOMPARE(studentMaster->mlngStudentCode, 2);
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete"));
    // The handed-over student is shown selected, with the number box locked.
    QVERIFY(!m_ui.enabled("txtAdmissionNumber"));
    QCOMPARE(m_ui.child<QLineEdit>("txtstudentName")->text(), QStringLiteral("Bala"));
}

// Creates the application and runs every test function of tst_students.
QTEST_MAIN(tst_students)
#include "tst_students.moc"
