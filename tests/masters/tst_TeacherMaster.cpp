// The Teacher Master and the teacher search: the personal record, its date
// checks, its lists and "+" buttons, and the hand-over from the search.

#include "MasterTestHelpers.h"

#include "common/Dates.h"
#include "common/modScorelens.h"
#include "masters/frmTeacherMaster.h"
#include "support/DateTyping.h"
#include "support/DoubleClick.h"
#include "support/EarlierBuild.h"
#include "support/Keyboard.h"
#include "support/TestMainWindow.h"
#include "support/WindowManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using screenkit::MasterState;

// Qt Test case class for the Teacher Master screen and the teacher search. Each private slot is
// one test. Qt Test calls init before and cleanup after every test and every data row, so each row
// starts on freshly seeded lookup tables. A slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class tst_TeacherMaster : public QObject, private MasterFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savesTheWholeRecord();
    // Each _data slot is paired with the test slot below it; the row names in the _data slot label
    // each case in the output.
    void namesKeepEveryLetterAndTheApostrophe_data();
    void namesKeepEveryLetterAndTheApostrophe();
    void freeTextIsKept_data();
    void freeTextIsKept();
    void saveChecks_data();
    void saveChecks();
    void maritalStatusAndWeddingDate();
    void dateWarningsOnLeaving();
    void birthBeforeTheWorkingDay_data();
    void birthBeforeTheWorkingDay();
    void tickedDatesStartFromTheWorkingDate();
    void enterWalksPastDatesAndStatus();
    void searchHandsTheTeacherOver();
    void searchFilters_data();
    void searchFilters();
    void searchCancelAndFrameClose();
    void editDeleteAndRefusals();
    void editOfALoadedTeacher();
    void editKeepsANameSavedWithoutALetter();
    void plusButtonsReloadTheirLists();
    void escapeWithARefusedDateKeepsTheScreen();
    void aDoubleClickOnAJoiningDayIsOnePick();

private:
    // The program's main window, when a test opens the screen in it.
    std::unique_ptr<TestMainWindow> m_host;
    // The tests that later cast m_screen or read its state rely on this opening the master by its
    // form name through the fixture.
    QWidget *open() { return MasterFixture::open(QStringLiteral("frmTeacherMaster")); }
    // Sara (of Panaji) and Anil (of no city).
    QString addTwoTeachers();
    // Fills just the three fields a save always demands, so each test adds only what it checks.
    void fillRequired(const QString &name, const QString &shortName);
    // The name is a suffix shared by a "chk" box and a "dtp" edit; a null QDate only unticks the
    // box.
    void setDate(const QString &name, const QDate &date);
    // Loads a teacher the way the search hands one over: it sets the old code and calls LoadData.
    void bringTeacher(const QString &name);
    // Typed key by key, each key carrying its character whatever the script.
    void typeKeys(const QString &field, const QString &text);
};

void tst_TeacherMaster::init()
{
    startFolder();
    // If startFolder already failed, returning here keeps the seeding inserts from running against
    // a folder that did not start.
    if (QTest::currentTestFailed())
        return;
    // Each insert is checked by the empty text exec gives back on success; any error text fails
    // the check and shows in the output.
    QVERIFY(m_folder->exec("INSERT INTO SalutationMaster VALUES (1, 'Mr', 0), (2, 'Mrs', 0)")
                .isEmpty());
    QVERIFY(
        m_folder->exec("INSERT INTO StateMaster VALUES (1, 'Kerala', 0), (2, 'Goa', 0)").isEmpty());
    // The second column is the state code: Kochi and Kollam belong to Kerala (1) and Panaji to Goa
    // (2), which is why Kerala later lists two cities.
    QVERIFY(m_folder
                ->exec("INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0), (2, 1, 'Kollam', 0), "
                       "(3, 2, 'Panaji', 0)")
                .isEmpty());
    QVERIFY(
        m_folder->exec("INSERT INTO BloodGroupMaster VALUES (1, 'A+', 0), (2, 'O-', 0)").isEmpty());
}

void tst_TeacherMaster::cleanup()
{
    // Only the test that builds a main window sets m_host. The forms are unloaded and the host
    // pointer cleared before the window is destroyed, so no loaded form is left referring to a
    // deleted host.
    if (m_host) {
        screenkit::UnloadAllForms();
        screenkit::SetMainWindowHost(nullptr);
        m_host.reset();
    }
    // Runs for every test, with or without a host window.
    finishFolder();
}

// Returns exec's error text, empty on success. Sara is code 1 with salutation 2 (Mrs) and city 3
// (Panaji); Anil is code 2 with city 0, that is, none.
QString tst_TeacherMaster::addTwoTeachers()
{
    return m_folder->exec(
        "INSERT INTO TeacherMaster VALUES "
        "(1, 2, 'Sara', 'ST', NULL, 'S', NULL, NULL, '', '', '', 3, '', '', 0, '', 0), "
        "(2, 1, 'Anil', 'AN', NULL, 'S', NULL, NULL, '', '', '', 0, '', '', 0, '', 0)");
}

void tst_TeacherMaster::fillRequired(const QString &name, const QString &shortName)
{
    // "Mr" is salutation code 1, the code a saved record is expected to carry.
    m_ui.pick("cboPrefix", "Mr");
    m_ui.type("txtTeacherName", name);
    m_ui.type("txtTeacherShortName", shortName);
}

void tst_TeacherMaster::setDate(const QString &name, const QDate &date)
{
    // The tick comes first because ticking refills the edit with the working date, as
    // tickedDatesStartFromTheWorkingDate shows; setting the date after it keeps the value asked
    // for.
    m_ui.child<QCheckBox>("chk" + name)->setChecked(date.isValid());
    if (date.isValid())
        m_ui.child<QDateEdit>("dtp" + name)->setDate(date);
}

void tst_TeacherMaster::bringTeacher(const QString &name)
{
    auto *teacher = static_cast<masters::frmTeacherMaster *>(m_screen);
    // A name not in the table yields a null value, and toInt gives 0 for it, so LoadData is then
    // asked for code 0.
    teacher->intOldTeacherCode
        = m_folder
              ->scalar("SELECT TeacherCode FROM TeacherMaster WHERE TeacherName = :n",
                  vals({ { "n", name } }))
              .toInt();
    // Reads everything shown on the screen from the table for the code just set.
    teacher->LoadData();
}

void tst_TeacherMaster::typeKeys(const QString &field, const QString &text)
{
    // Empties the box first, so the keys build the whole text rather than adding to what was
    // there.
    m_ui.type(field, QString());
    typeEveryScript(m_ui.child<QLineEdit>(field), text);
}

void tst_TeacherMaster::namesKeepEveryLetterAndTheApostrophe_data()
{
    // "stored" is what the box must hold and the table must get; it differs from "typed" only
    // where the box drops characters.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    // Malayalam letters with their combining signs and a space; all of them must survive typing
    // and storage.
    const QString malayalam = QString::fromUtf8("അനന്തു കൃഷ്ണൻ");
    // Holds a zero-width joiner (U+200D) between letters, which must be kept rather than stripped
    // as an invisible character.
    const QString joined = QString::fromUtf8("കാര്\u200dത്തിക്");
    // clang-format off
    QTest::newRow("name, accented") << "txtTeacherName" << QString::fromUtf8("Élodie") << QString::fromUtf8("Élodie");
    QTest::newRow("name, apostrophe") << "txtTeacherName" << QString::fromUtf8("Zoë D'Costa") << QString::fromUtf8("Zoë D'Costa");
    QTest::newRow("name, Malayalam") << "txtTeacherName" << malayalam << malayalam;
    QTest::newRow("name, joiner") << "txtTeacherName" << joined << joined;
    // Dots, commas, hyphens, slashes and digits are kept alongside the letters.
    QTest::newRow("name, initials") << "txtTeacherName" << "K.P. Nair-2, B/3" << "K.P. Nair-2, B/3";
    // The underscore, the percent sign and the zero-width space (U+200B) are dropped:
    // "Anil_Kumar%" plus U+200B becomes "AnilKumar".
    QTest::newRow("name, other signs") << "txtTeacherName" << "Anil_Kumar%\u200b" << "AnilKumar";
    QTest::newRow("father, apostrophe") << "txtFHName" << "Peter D'Costa" << "Peter D'Costa";
    QTest::newRow("father, Malayalam") << "txtFHName" << malayalam << malayalam;
    // clang-format on
}

void tst_TeacherMaster::namesKeepEveryLetterAndTheApostrophe()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    open();
    m_ui.click("cmdNew");
    // When the field under test is the name, typeKeys below empties "Anil" and types the row's
    // text in its place.
    fillRequired("Anil", "AN");
    typeKeys(field, typed);
    // Checks the box's filtering as typed, before the save could change anything.
    QCOMPARE(m_ui.child<QLineEdit>(field)->text(), stored);
    m_ui.click("cmdSave");
    // A single "Record Saved" means no check refused the typed text.
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // Only the two name fields appear in the rows, so any other field maps to the TeacherName
    // column.
    const QString column = field == "txtFHName" ? "FHName" : "TeacherName";
    QCOMPARE(m_folder->scalar("SELECT " + column + " FROM TeacherMaster WHERE TeacherCode = 1")
                 .toString(),
        stored);
}

void tst_TeacherMaster::freeTextIsKept_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    // Pasting puts the whole text in at once and goes a different way from single key events, so
    // both are tried for the name and the first address line.
    QTest::addColumn<bool>("pasted"); // else typed key by key
    QTest::addColumn<QString>("text");

    // The apostrophe here is U+2019, not the ASCII one used in the
    // namesKeepEveryLetterAndTheApostrophe rows.
    const QString name = QString::fromUtf8("Maria D’Souza");
    const QString address = QString::fromUtf8("12, D’Souza Road");
    // clang-format off
    QTest::newRow("name, typed")           << "txtTeacherName"   << "TeacherName"   << false << name;
    QTest::newRow("name, pasted")          << "txtTeacherName"   << "TeacherName"   << true  << name;
    QTest::newRow("father, typed")         << "txtFHName"        << "FHName"        << false << name;
    QTest::newRow("address 1, typed")      << "txtAddress1"      << "Address1"      << false << address;
    QTest::newRow("address 1, pasted")     << "txtAddress1"      << "Address1"      << true  << address;
    QTest::newRow("address 2, pasted")     << "txtAddress2"      << "Address2"      << true  << address;
    QTest::newRow("qualification, typed")  << "txtQualification" << "Qualification" << false << QString::fromUtf8("Master’s Degree");
    QTest::newRow("address 1, Malayalam")  << "txtAddress1"      << "Address1"      << false << QString::fromUtf8("കൊച്ചി റോഡ്");
    QTest::newRow("address 2, Greek")      << "txtAddress2"      << "Address2"      << true  << QString::fromUtf8("Οδός Ερμού 5");
    QTest::newRow("qualification, Hindi")  << "txtQualification" << "Qualification" << false << QString::fromUtf8("एम.ए. हिंदी");
    // clang-format on
}

// Every free-text box of the teacher keeps what the school's and the
// students' boxes keep, typed or pasted: the apostrophe that word processors
// and phones write (U+2019) and the letters of every script.
void tst_TeacherMaster::freeTextIsKept()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(bool, pasted);
    QFETCH(QString, text);
    open();
    m_ui.click("cmdNew");
    // The name box starts empty when it is the field under test, so the typed or pasted text
    // becomes the whole name; any other field gets "Anil" as its required name.
    fillRequired(field == "txtTeacherName" ? QString() : "Anil", "AN");
    auto *edit = m_ui.child<QLineEdit>(field);
    // Focus goes to the box first so that the paste or the key events reach it.
    edit->setFocus();
    if (pasted)
        m_ui.paste(field, text);
    else
        keyboard::type(edit, text);
    // The box must hold the text unchanged, typed or pasted, before the save.
    QCOMPARE(edit->text(), text);
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(m_folder->scalar("SELECT " + column + " FROM TeacherMaster WHERE TeacherCode = 1")
                 .toString(),
        text);
}

void tst_TeacherMaster::savesTheWholeRecord()
{
    // The "NEX" rights let this login create a record; the UserCode 6 expected in the stored row
    // shows the save records the login's code.
    QVERIFY(m_folder->addLogin(6, "Clerk", "clerk", { { "frmTeacherMaster", "NEX" } }).isEmpty());
    open();
    auto *dob = m_ui.child<QDateEdit>("dtpDOB");
    QCOMPARE(dob->displayFormat(), QStringLiteral("dd/MMM/yyyy"));
    QVERIFY(!m_ui.child<QCheckBox>("chkDOB")->isChecked());
    // The wedding tick stays disabled until Married is chosen.
    QVERIFY(!m_ui.child<QCheckBox>("chkWedding")->isEnabled());
    // Item 0 of the salutation list is a single space standing for no choice; picking it is
    // refused with "Select Salutation".
    QCOMPARE(m_ui.child<QComboBox>("cboPrefix")->itemText(0), QStringLiteral(" "));

    m_ui.click("cmdNew");
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    // Leading and trailing spaces are trimmed on save ("Anil Kumar" is stored), and the short name
    // keeps the case it was typed in.
    fillRequired("  Anil Kumar ", "ak");
    m_ui.type("txtFHName", "Raman");
    m_ui.type("txtAddress1", "12, M.G. Road");
    m_ui.pick("dbcStateName", "Kerala");
    // Picking Kerala leaves only its two cities in the city list.
    QCOMPARE(m_ui.child<QComboBox>("dbcCityName")->count(), 2);
    m_ui.pick("dbcCityName", "Kollam");
    m_ui.type("txtPincode", "691001");
    setDate("DOB", QDate(1980, 5, 17));
    QCOMPARE(dob->text(), QStringLiteral("17/May/1980"));
    m_ui.child<QRadioButton>("optMarried")->click();
    setDate("Wedding", QDate(2008, 1, 2));
    setDate("Joining", QDate(2030, 6, 1)); // a joining date in the future is accepted
    m_ui.type("txtTelephone", "+91 484-2345");
    m_ui.pick("dbcBloodGroup", "O-");
    m_ui.type("txtQualification", "M.Sc, B.Ed");
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // In SQLite, joining a NULL with || gives NULL, so this single line holds only if every column
    // is non-NULL. Address2 was left empty and shows as "||". The state itself is not stored, only
    // CityCode 2 (Kollam), and blood group O- is code 2.
    QCOMPARE(
        m_folder
            ->scalar("SELECT TeacherCode || '|' || SalutationCode || '|' || TeacherName || '|' || "
                     "TeacherShortName || '|' || DOB || '|' || MaritalStatus || '|' || WeddingDate "
                     "|| '|' || "
                     "JoiningDate || '|' || FHName || '|' || Address1 || '|' || Address2 || '|' || "
                     "CityCode "
                     "|| '|' || PinCode || '|' || Telephone || '|' || BloodGroupCode || '|' || "
                     "Qualification "
                     "|| '|' || UserCode FROM TeacherMaster WHERE TeacherCode > 0")
            .toString(),
        QStringLiteral("1|1|Anil Kumar|ak|1980-05-17|M|2008-01-02|2030-06-01|Raman|12, M.G. "
                       "Road||2|691001|+91 484-2345|2|M.Sc, B.Ed|6"));
    // Back to Idle with empty fields.
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    QVERIFY(m_ui.child<QLineEdit>("txtTeacherName")->text().isEmpty());
    QVERIFY(!m_ui.child<QCheckBox>("chkJoining")->isChecked());
    // After a save the marital status falls back to Single.
    QVERIFY(m_ui.child<QRadioButton>("optSingle")->isChecked());

    // Without state, city, blood group and dates: codes 0 and NULL dates.
    m_ui.click("cmdNew");
    fillRequired("Beena", "BN");
    m_ui.click("cmdSave");
    // Each IS NULL yields 1, so "111" means all three dates were stored as NULL; the unpicked city
    // and blood group are stored as 0.
    QCOMPARE(m_folder
                 ->scalar("SELECT CityCode || '|' || BloodGroupCode || '|' || MaritalStatus || '|' "
                          "|| CAST(DOB IS NULL AS INTEGER) || CAST(WeddingDate IS NULL AS INTEGER) "
                          "|| CAST(JoiningDate IS NULL AS INTEGER) "
                          "FROM TeacherMaster WHERE TeacherCode = 2")
                 .toString(),
        QStringLiteral("0|0|S|111"));
}

void tst_TeacherMaster::saveChecks_data()
{
    QTest::addColumn<QString>("salutation");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QDate>("dob");
    QTest::addColumn<QDate>("joining");
    QTest::addColumn<QDate>("wedding");
    QTest::addColumn<QString>("message");
    // The objectName of the control that must hold the focus after the refusal.
    QTest::addColumn<QString>("focus");

    // A null date: setDate only unticks that date's box.
    const QDate none;
    const QDate birth(1990, 3, 1);
    // clang-format off
    QTest::newRow("no salutation")     << " "  << "Anil" << "AN"  << none  << none << none << "Select Salutation" << "cboPrefix";
    QTest::newRow("blank name")        << "Mr" << "   "  << "AN"  << none  << none << none << "Enter Teacher Name" << "txtTeacherName";
    // "1. 2" has no letter, so it counts as no name at all.
    QTest::newRow("name, no letter")   << "Mr" << "1. 2"  << "AN"  << none  << none << none << "Enter Teacher Name" << "txtTeacherName";
    QTest::newRow("blank short name")  << "Mr" << "Anil" << "  "  << none  << none << none << "Enter Teacher Short Name" << "txtTeacherShortName";
    // A ticked joining date with no birth date sends the focus to the birth tick, not to a date
    // edit.
    QTest::newRow("joining, no birth") << "Mr" << "Anil" << "AN"  << none  << birth << none << "Select 'Date Of Birth'" << "chkDOB";
    // Joining on the day of birth is refused: the joining date must be strictly later.
    QTest::newRow("joining = birth")   << "Mr" << "Anil" << "AN"  << birth << birth << none << "'Joining Date' Should Be Greater Than 'Date Of Birth'" << "dtpJoining";
    // The wedding date must also fall after the birth date; one day before it is refused.
    QTest::newRow("wedding < birth")   << "Mr" << "Anil" << "AN"  << birth << none << birth.addDays(-1) << "'Wedding Date' Should Be Greater Than 'Date Of Birth'" << "dtpWedding";
    // The duplicate check trims spaces and ignores case: " SARA " matches the seeded "Sara".
    QTest::newRow("name other case")   << "Mr" << " SARA " << "AN" << none << none << none << "Teacher Name Already Exists" << "txtTeacherName";
    // "sk" matches the seeded short name "SK", ignoring case.
    QTest::newRow("short other case")  << "Mr" << "Anil" << "sk"  << none  << none << none << "Teacher Short Name Already Exists" << "txtTeacherShortName";
    // clang-format on
}

void tst_TeacherMaster::saveChecks()
{
    QFETCH(QString, salutation);
    QFETCH(QString, name);
    QFETCH(QString, shortName);
    QFETCH(QDate, dob);
    QFETCH(QDate, joining);
    QFETCH(QDate, wedding);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Sara is seeded with short name "SK" for the two duplicate rows.
    QVERIFY(m_folder
                ->exec("INSERT INTO TeacherMaster VALUES (1, 2, 'Sara', 'SK', NULL, 'S', NULL, "
                       "NULL, '', '', '', 0, '', '', 0, '', 0)")
                .isEmpty());
    open();
    m_ui.click("cmdNew");
    m_ui.pick("cboPrefix", salutation);
    m_ui.type("txtTeacherName", name);
    m_ui.type("txtTeacherShortName", shortName);
    // Married is chosen only for the wedding row, because the wedding tick is disabled while the
    // teacher is Single.
    if (wedding.isValid())
        m_ui.child<QRadioButton>("optMarried")->click();
    setDate("DOB", dob);
    setDate("Joining", joining);
    setDate("Wedding", wedding);
    // Clears anything shown so far, so only the save's own message is compared.
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // The focus goes to the control to be corrected.
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    // This is the count before the save, so a refused save adds no row.
    QCOMPARE(count("SELECT count(*) FROM TeacherMaster"), 2);
    // The screen stays in Adding, so the entry can be corrected and saved again.
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
}

void tst_TeacherMaster::maritalStatusAndWeddingDate()
{
    open();
    m_ui.click("cmdNew");
    fillRequired("Anil", "AN");
    auto *chk = m_ui.child<QCheckBox>("chkWedding");
    m_ui.child<QRadioButton>("optMarried")->click();
    QVERIFY(chk->isEnabled());
    // Gives the wedding tick something to clear in the step below.
    setDate("Wedding", QDate(2010, 1, 1));
    // Single clears and disables the wedding date.
    m_ui.child<QRadioButton>("optSingle")->click();
    QVERIFY(!chk->isEnabled());
    QVERIFY(!chk->isChecked());
    // A married teacher without a wedding date is saved with NULL.
    m_ui.child<QRadioButton>("optMarried")->click();
    // Choosing Married again does not bring back the cleared wedding date.
    QVERIFY(!chk->isChecked());
    m_ui.click("cmdSave");
    QCOMPARE(
        m_folder
            ->scalar(
                "SELECT MaritalStatus || CAST(WeddingDate IS NULL AS INTEGER) FROM TeacherMaster "
                "WHERE TeacherCode = 1")
            .toString(),
        QStringLiteral("M1"));
}

// The date checks also run when the focus leaves a date edit, not only on save.
void tst_TeacherMaster::dateWarningsOnLeaving()
{
    open();
    m_ui.click("cmdNew");
    setDate("Joining", QDate(2001, 1, 1));
    // Setting the focus into the joining edit and then taking it away makes that edit lose the
    // focus.
    m_ui.child<QDateEdit>("dtpJoining")->setFocus();
    m_ui.child<QLineEdit>("txtTelephone")->setFocus();
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select 'Date Of Birth'"));
    // The same day as joining, to set off the "greater than" warning below.
    setDate("DOB", QDate(2001, 1, 1));
    m_ui.child<QDateEdit>("dtpJoining")->setFocus();
    m_ui.child<QLineEdit>("txtTelephone")->setFocus();
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("'Joining Date' Should Be Greater Than 'Date Of Birth'"));
    // Only a warning: the focus moved on.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtTelephone"));
}

void tst_TeacherMaster::birthBeforeTheWorkingDay_data()
{
    // The placeholder "next day" is worked out at run time from the working day.
    QTest::addColumn<QString>("typed"); // "next day": the day after the working day
    QTest::addColumn<bool>("clickSave"); // leaves the field by a click on Save, else Tab
    QTest::addColumn<QString>("told");
    // clang-format off
    QTest::newRow("no 31 April, click on Save") << "31/Apr/1985" << true  << "\"31/Apr/1985\" Is Not A Date: April 1985 Has 30 Days";
    // Even the day right after the working day is refused, because the birth date is compared with
    // the application date, not with the clock.
    QTest::newRow("the next day, Tab")          << "next day"    << false << "'Date Of Birth' Should Be Less Than Application Date";
    QTest::newRow("after it, click on Save")    << "1/1/2099"    << true  << "'Date Of Birth' Should Be Less Than Application Date";
    // clang-format on
}

// A refused date of birth leaves the date the ticked field had, the working day's:
// Save refuses it in words as it refuses any birth on or after the working
// day, and stores the date typed next.
void tst_TeacherMaster::birthBeforeTheWorkingDay()
{
    QFETCH(QString, typed);
    QFETCH(bool, clickSave);
    QFETCH(QString, told);
    // The working day is 30 days before today, so the "next day" row is still in the past and
    // fails only against the application date.
    const QDate workingDay = QDate::currentDate().addDays(-30);
    common::gdtApplicationDate = workingDay;
    // Each step that can raise a message box is followed by a check that the windows have settled
    // before anything is compared.
    BoxTakesTheWindow windows(m_folder->messages);
    open();
    m_ui.click("cmdNew");
    fillRequired("Anil", "AN");
    // A real mouse click, so the tick fills the edit with the working day as a user's tick does.
    QTest::mouseClick(m_ui.child<QCheckBox>("chkDOB"), Qt::LeftButton);
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    // For the "next day" row, DisplayDate gives the text for working day + 1; the other rows are
    // typed as written.
    QVERIFY(typeDate(birth, DateArrival::ClickOnDay,
        typed == QLatin1String("next day") ? common::DisplayDate(workingDay.addDays(1)) : typed));
    if (clickSave)
        QTest::mouseClick(m_ui.child<QPushButton>("cmdSave"), Qt::LeftButton);
    else
        keyboard::press(birth, Qt::Key_Tab);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList({ told }));
    QCOMPARE(QApplication::focusWidget(), birth);
    // The refused text is not kept; the edit goes back to the working day the tick put there.
    QCOMPARE(birth->date(), workingDay);

    // The date the field kept is no birth date.
    m_folder->messages.clear();
    // Saving as it stands is refused too, because a birth date on the working day itself is not
    // less than the application date.
    QTest::mouseClick(m_ui.child<QPushButton>("cmdSave"), Qt::LeftButton);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "'Date Of Birth' Should Be Less Than Application Date" }));
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM TeacherMaster WHERE TeacherCode > 0").toInt(), 0);
    QCOMPARE(QApplication::focusWidget(), birth);
    // The whole text is selected, so the next keys replace it instead of being inserted into it.
    auto *box = birth->findChild<QLineEdit *>();
    QCOMPARE(box->selectedText(), box->text());

    keyboard::type(birth, "30/Apr/1985");
    // Tab leaves the field so its check runs on the new date before the save.
    keyboard::press(birth, Qt::Key_Tab);
    QTest::mouseClick(m_ui.child<QPushButton>("cmdSave"), Qt::LeftButton);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Saved"));
    // The stored date is the one typed last, not any of the refused ones.
    QCOMPARE(m_folder->scalar("SELECT DOB FROM TeacherMaster WHERE TeacherCode > 0").toString(),
        QStringLiteral("1985-04-30"));
    // The global application date is reset so later tests see it unset.
    common::gdtApplicationDate = QDate();
}

// A ticked date starts from the working date, after New, Cancel or a save
// alike; a ticked Joining Date left as it was is stored as shown.
void tst_TeacherMaster::tickedDatesStartFromTheWorkingDate()
{
    const QDate workingDay = QDate::currentDate().addDays(-30);
    common::gdtApplicationDate = workingDay;
    open();
    // Events are processed after each click so the screen's queued reactions finish before the
    // next step.
    auto click = [this](const QString &name) {
        QTest::mouseClick(m_ui.child<QAbstractButton>(name), Qt::LeftButton);
        QApplication::processEvents();
    };
    // New, Cancel and New again: the dates must still start from the working day after a cancel.
    click("cmdNew");
    click("cmdCancel");
    click("cmdNew");
    fillRequired("Anil", "AN");
    // Married first, since the wedding tick is disabled while Single.
    click("optMarried");
    for (const QString date : { "DOB", "Wedding", "Joining" }) {
        click("chk" + date);
        // Each newly ticked date holds the working day, not today's date.
        QCOMPARE(m_ui.child<QDateEdit>("dtp" + date)->date(), workingDay);
    }
    // Unticks the wedding date again, so the save stores it as NULL.
    click("chkWedding");
    QVERIFY(typeDate(m_ui.child<QDateEdit>("dtpDOB"), DateArrival::ClickOnDay, "17/5/1980"));
    // Tab takes the focus out of the birth edit, so its check runs before Save is clicked.
    keyboard::press(m_screen, Qt::Key_Tab);
    click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // left(10) keeps the yyyy-MM-dd part, so the comparison holds whether or not the stored value
    // carries a time.
    QCOMPARE(m_folder->scalar("SELECT JoiningDate FROM TeacherMaster WHERE TeacherCode > 0")
                 .toString()
                 .left(10),
        workingDay.toString(Qt::ISODate));

    // After a save, a new entry's tick still starts from the working day, not from the date just
    // saved.
    click("cmdNew");
    click("chkJoining");
    QCOMPARE(m_ui.child<QDateEdit>("dtpJoining")->date(), workingDay);
    common::gdtApplicationDate = QDate();
}

void tst_TeacherMaster::enterWalksPastDatesAndStatus()
{
    open();
    m_ui.click("cmdNew");
    fillRequired("Anil", "AN");
    m_ui.child<QRadioButton>("optMarried")->click();
    setDate("DOB", QDate(1980, 1, 1));
    setDate("Wedding", QDate(2010, 1, 1));

    // Enter moves on from every control between the pin code and the telephone
    // and changes none of them.
    auto *status = m_ui.child<QRadioButton>("optMarried");
    m_ui.child<QWidget>("txtPincode")->setFocus();
    QStringList visited;
    // At most 12 presses, so a control that keeps the focus on Enter cannot loop forever; the list
    // of visited controls is printed if the check fails.
    for (int i = 0; i < 12 && QApplication::focusWidget() != m_ui.child<QWidget>("txtTelephone");
         ++i) {
        visited << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QVERIFY2(QApplication::focusWidget() == m_ui.child<QWidget>("txtTelephone")
            && visited.contains("chkJoining") && visited.contains("optSingle"),
        qPrintable(visited.join(' ')));
    // Enter passed over the dates, the ticks and the status without changing any of them.
    QCOMPARE(m_ui.child<QDateEdit>("dtpDOB")->date(), QDate(1980, 1, 1));
    QVERIFY(m_ui.child<QCheckBox>("chkDOB")->isChecked());
    QVERIFY(!m_ui.child<QCheckBox>("chkJoining")->isChecked());
    QVERIFY(status->isChecked());
    QVERIFY(m_ui.child<QCheckBox>("chkWedding")->isChecked());
    QCOMPARE(m_ui.child<QDateEdit>("dtpWedding")->date(), QDate(2010, 1, 1));
    // Passing over the dates by Enter raised no warning either.
    QVERIFY(m_folder->messages.shown().isEmpty());
}

void tst_TeacherMaster::searchHandsTheTeacherOver()
{
    // Sara Thomas has every lookup set: Mrs, Panaji (3), O- (2), Married, a birth date and a
    // wedding date; Anil has none of them.
    QVERIFY(m_folder
                ->exec("INSERT INTO TeacherMaster VALUES (1, 2, 'Sara Thomas', 'ST', '1985-02-03', "
                       "'M', '2010-11-12', NULL, 'Thomas', 'Line 1', 'Line 2', 3, '403001', "
                       "'0832', 2, 'MA', 0), (2, 1, 'Anil', 'AN', NULL, 'S', NULL, NULL, '', '', "
                       "'', 0, '', '', 0, '', 0)")
                .isEmpty());
    open();
    m_ui.click("cmdSearch");
    QWidget *search = screenkit::LoadedForm("frmTeacherSearch");
    QVERIFY(search);
    // Waits until the search window is shown before typing into it.
    QVERIFY(QTest::qWaitForWindowExposed(search));
    ScreenDriver finder(search);
    // Lower-case "sara" finds "Sara Thomas", so the name filter ignores case.
    finder.type("txtTeacherName", "sara");
    finder.click("cmdSearch");
    auto *grid = finder.child<QTableView>("dgdDetails");
    // Column 0 holds the name, 2 the state and 3 the city; column 5 is kept hidden.
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Sara Thomas" }));
    QCOMPARE(gridColumn(grid, 2), QStringList({ "Goa" }));
    QCOMPARE(gridColumn(grid, 3), QStringList({ "Panaji" }));
    QVERIFY(grid->isColumnHidden(5));
    // The width 3750 divided by 15, which is 250 pixels.
    QCOMPARE(grid->columnWidth(0), 3750 / 15);

    // The Yes is queued before the click, so the confirmation that the pick raises is answered
    // with it.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    clickCell(grid, 0, 1);
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Do You Want To Edit/Delete ?"));
    // Lets the search form close before its absence is checked.
    settle();
    QVERIFY(!screenkit::LoadedForm("frmTeacherSearch"));

    auto *teacher = static_cast<masters::frmTeacherMaster *>(m_screen);
    QCOMPARE(teacher->intOldTeacherCode, 1);
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
    QCOMPARE(m_ui.child<QComboBox>("cboPrefix")->currentText(), QStringLiteral("Mrs"));
    QCOMPARE(m_ui.child<QLineEdit>("txtTeacherName")->text(), QStringLiteral("Sara Thomas"));
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral("Goa"));
    QCOMPARE(m_ui.child<QComboBox>("dbcCityName")->currentText(), QStringLiteral("Panaji"));
    QCOMPARE(m_ui.child<QComboBox>("dbcBloodGroup")->currentText(), QStringLiteral("O-"));
    QVERIFY(m_ui.child<QRadioButton>("optMarried")->isChecked());
    QCOMPARE(m_ui.child<QDateEdit>("dtpDOB")->date(), QDate(1985, 2, 3));
    QCOMPARE(m_ui.child<QDateEdit>("dtpWedding")->text(), QStringLiteral("12/Nov/2010"));
    QVERIFY(!m_ui.child<QCheckBox>("chkJoining")->isChecked());
    QCOMPARE(m_ui.child<QLineEdit>("txtPincode")->text(), QStringLiteral("403001"));
    // Selected allows Edit and Delete but not New.
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete") && !m_ui.enabled("cmdNew"));

    // A teacher without a city shows blank state and city entries.
    bringTeacher("Anil");
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral(" "));
    QCOMPARE(m_ui.child<QComboBox>("dbcCityName")->currentIndex(), -1);
    QCOMPARE(m_ui.child<QComboBox>("dbcBloodGroup")->currentText(), QStringLiteral(" "));
    QVERIFY(m_ui.child<QRadioButton>("optSingle")->isChecked());
    QVERIFY(!m_ui.child<QCheckBox>("chkDOB")->isChecked());
}

void tst_TeacherMaster::searchFilters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QStringList>("found");

    // clang-format off
    QTest::newRow("name anywhere") << "MAS" << ""    << QStringList{"Sara Thomas", "Thomas Paul"};
    // "koch" matches Kochi, the city (code 1) of Thomas Paul only.
    QTest::newRow("city")          << ""    << "koch" << QStringList{"Thomas Paul"};
    // Both filters must match: Anil contains an "a" but has no city, so only Sara of Panaji is
    // left.
    QTest::newRow("both")          << "a"   << "pan" << QStringList{"Sara Thomas"};
    // No match shows "No Record Exists" and leaves the grid empty.
    QTest::newRow("nothing")       << "zz"  << ""    << QStringList{};
    // clang-format on
}

void tst_TeacherMaster::searchFilters()
{
    QFETCH(QString, name);
    QFETCH(QString, city);
    QFETCH(QStringList, found);
    QVERIFY(
        m_folder
            ->exec("INSERT INTO TeacherMaster VALUES "
                   "(1, 2, 'Sara Thomas', 'ST', NULL, 'S', NULL, NULL, '', '', '', 3, '', '', 0, "
                   "'', 0), "
                   "(2, 1, 'Thomas Paul', 'TP', NULL, 'S', NULL, NULL, '', '', '', 1, '', '', 0, "
                   "'', 0), "
                   "(3, 1, 'Anil', 'AN', NULL, 'S', NULL, NULL, '', '', '', 0, '', '', 0, '', 0)")
            .isEmpty());
    // The search is opened on its own here, without the master.
    QWidget *search = openScreen("frmTeacherSearch");
    QVERIFY(search);
    ScreenDriver finder(search);
    auto *grid = finder.child<QTableView>("dgdDetails");
    // An earlier result is replaced, also by an empty one.
    finder.type("txtTeacherName", "th");
    finder.click("cmdSearch");
    QCOMPARE(grid->model()->rowCount(), 2);

    finder.type("txtTeacherName", name);
    finder.type("txtCity", city);
    m_folder->messages.clear();
    finder.click("cmdSearch");
    QCOMPARE(gridColumn(grid, 0), found);
    // A message appears only when nothing is found.
    QCOMPARE(m_folder->messages.texts(),
        found.isEmpty() ? QStringList({ "No Record Exists" }) : QStringList());
}

void tst_TeacherMaster::searchCancelAndFrameClose()
{
    QVERIFY(addTwoTeachers().isEmpty());
    // With exit confirmation on, any exit question would be counted; closing by the frame must add
    // none.
    common::gblnConfirmExit = true;
    QWidget *search = openScreen("frmTeacherSearch");
    ScreenDriver finder(search);
    auto *grid = finder.child<QTableView>("dgdDetails");

    // Empty or blank filters ask before listing everyone; No keeps the list.
    finder.type("txtTeacherName", "   ");
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    finder.click("cmdSearch");
    QCOMPARE(
        m_folder->messages.lastText(), QStringLiteral("Do You Want To View All Teacher Details ?"));
    // Answering No lists nobody.
    QCOMPARE(grid->model()->rowCount(), 0);
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    finder.click("cmdSearch");
    // The full list is ordered by name, Anil before Sara.
    QCOMPARE(gridColumn(grid, 0), QStringList({ "Anil", "Sara" }));

    // A pick answered No leaves the list and the screen.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    // Row 1 is Sara; the No answer keeps both the list and the search form.
    clickCell(grid, 1, 0);
    QCOMPARE(screenkit::LoadedForm("frmTeacherSearch"), search);

    finder.type("txtCity", "pan");
    // Cancel empties the filters and the grid but keeps the search open.
    finder.click("cmdCancel");
    QVERIFY(finder.child<QLineEdit>("txtCity")->text().isEmpty());
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(screenkit::LoadedForm("frmTeacherSearch"), search);

    // The frame closes it without the exit question.
    const int shown = m_folder->messages.shown().size();
    QVERIFY(search->close());
    QVERIFY(!screenkit::LoadedForm("frmTeacherSearch"));
    QCOMPARE(m_folder->messages.shown().size(), shown);
}

void tst_TeacherMaster::editDeleteAndRefusals()
{
    QVERIFY(addTwoTeachers().isEmpty());
    // Builds a year, a class, a division and a subject, ending in a ClassSubjectTeacher row that,
    // as the delete below shows, names Sara.
    QVERIFY(m_folder
                ->exec("INSERT INTO AcademicYearSetup VALUES (1, 2024, 2025, '2024-06-01', "
                       "'2025-05-31', 'A', 'N', 0)")
                .isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO ClassDivisionMaster VALUES (1, 'X', 1, 1, 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)").isEmpty());
    QVERIFY(
        m_folder->exec("INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 1, 1, 100, 100, 'Y', 1)")
            .isEmpty());
    // Login 3 has only "E" rights: Edit is allowed, New and Delete are refused.
    QVERIFY(m_folder->addLogin(3, "Clerk", "clerk", { { "frmTeacherMaster", "E" } }).isEmpty());
    open();

    // Unchanged own name and short name are accepted.
    bringTeacher("Sara");
    m_ui.click("cmdEdit");
    // After Edit the focus rests on Save.
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdSave"));
    m_ui.type("txtQualification", "PhD");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    // The update records the current login (3) and leaves the city (3) untouched.
    QCOMPARE(m_folder
                 ->scalar("SELECT Qualification || '|' || UserCode || '|' || CityCode FROM "
                          "TeacherMaster WHERE TeacherCode = 1")
                 .toString(),
        QStringLiteral("PhD|3|3"));

    // Without the rights New and Delete change nothing.
    m_folder->messages.clear();
    // The refused New leaves the screen Idle, so Sara is loaded again for the delete check.
    m_ui.click("cmdNew");
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "You Have No Privilege To Create New Entry" }));
    QCOMPARE(stateOf(m_screen), MasterState::Idle);
    bringTeacher("Sara");
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("You Have No Privilege To Delete"));

    // A teacher named by a subject allotment stays.
    QVERIFY(m_folder->addLogin(4, "Head", "head", { { "frmTeacherMaster", "NEX" } }).isEmpty());
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // The allotment keeps Sara: the screen stays Selected and her row stays.
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kUsedByOtherScreens));
    QCOMPARE(stateOf(m_screen), MasterState::Selected);
    QCOMPARE(count("SELECT count(*) FROM TeacherMaster WHERE TeacherCode = 1"), 1);

    // A teacher no one names goes: the message comes, then the empty screen.
    bringTeacher("Anil");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // The last two messages: the confirmation, then the result, in that order.
    QCOMPARE(m_folder->messages.texts().mid(m_folder->messages.texts().size() - 2),
        QStringList({ "Do You Want To Delete This Teacher ?", "Record Deleted" }));
    QCOMPARE(count("SELECT count(*) FROM TeacherMaster WHERE TeacherCode = 2"), 0);
    QCOMPARE(stateOf(m_screen), MasterState::Idle);

    // A city deleted meanwhile: the save is refused and the entry stays.
    m_ui.click("cmdNew");
    fillRequired("Joseph", "JO");
    m_ui.pick("dbcStateName", "Kerala");
    m_ui.pick("dbcCityName", "Kollam");
    // The city is deleted after it was picked but before the save.
    QVERIFY(m_folder->exec("DELETE FROM CityMaster WHERE CityCode = 2").isEmpty());
    m_ui.click("cmdSave");
    // The save is refused; the entry stays in Adding with the name kept, and no row is written.
    QCOMPARE(m_folder->messages.lastText(), QString::fromLatin1(common::kMasterDataDeleted));
    QCOMPARE(stateOf(m_screen), MasterState::Adding);
    QCOMPARE(m_ui.child<QLineEdit>("txtTeacherName")->text(), QStringLiteral("Joseph"));
    QCOMPARE(count("SELECT count(*) FROM TeacherMaster WHERE TeacherName = 'Joseph'"), 0);
}

// The first build saved names without a letter, and a restore keeps them:
// an edit that leaves the name as it stands (or types it again alike) saves
// the rest, and a name the clerk changes is judged as one typed.
void tst_TeacherMaster::editKeepsANameSavedWithoutALetter()
{
    // Each earlier name gets code 1 + i and a short name T0, T1 and so on. The steps below use
    // names.at(3), so at least four names are needed.
    const QStringList names = earlierBuildNamesWithoutALetter();
    for (int i = 0; i < names.size(); ++i)
        QVERIFY(m_folder
                    ->exec("INSERT INTO TeacherMaster VALUES (:code, 1, :name, :short, NULL, 'S', "
                           "NULL, NULL, '', '', '', 0, '', '', 0, '', 0)",
                        vals({ { "code", 1 + i }, { "name", names.at(i) },
                            { "short", QStringLiteral("T%1").arg(i) } }))
                    .isEmpty());
    // Gives back the Address1 values of every row with that name, joined, so a wrong or doubled
    // row would show.
    const auto stored = [this](const QString &name) {
        return m_folder->joinedRows(
            "SELECT Address1 FROM TeacherMaster WHERE TeacherName = :name", { { "name", name } });
    };
    open();
    // Each name as stored can be saved again unchanged, with only the address edited.
    for (const QString &name : names) {
        bringTeacher(name);
        m_ui.click("cmdEdit");
        m_ui.type("txtAddress1", "New Road");
        m_folder->messages.clear();
        m_ui.click("cmdSave");
        QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
        QCOMPARE(stored(name), QStringLiteral("New Road"));
    }

    // Emptied and typed again as it stood: the name is not changed.
    bringTeacher(names.at(3));
    m_ui.click("cmdEdit");
    // Emptied and typed again key by key; the same text counts as unchanged.
    typeKeys("txtTeacherName", names.at(3));
    m_ui.type("txtAddress1", "Hill Road");
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    QCOMPARE(stored(names.at(3)), QStringLiteral("Hill Road"));

    // Changed to another name without a letter: refused, nothing stored.
    bringTeacher(names.at(3));
    m_ui.click("cmdEdit");
    // A different name without a letter is judged as newly typed and refused.
    typeKeys("txtTeacherName", "456");
    m_ui.type("txtAddress1", "Lake Road");
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Enter Teacher Name" }));
    QCOMPARE(stored(names.at(3)), QStringLiteral("Hill Road"));
    // Cancel leaves the refused edit before New is tried.
    m_ui.click("cmdCancel");

    // A new teacher's name is judged as typed.
    m_ui.click("cmdNew");
    // On a new record, the same letterless name is refused.
    fillRequired(names.at(3), "NT");
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Enter Teacher Name" }));
    QCOMPARE(count("SELECT count(*) FROM TeacherMaster WHERE TeacherShortName = 'NT'"), 0);
}

void tst_TeacherMaster::editOfALoadedTeacher()
{
    QVERIFY(m_folder
                ->exec("INSERT INTO TeacherMaster VALUES (1, 2, 'Sara', 'ST', '1985-02-03', "
                       "'M', '2010-11-12', '2012-06-01', '', '', '', 0, '', '', 0, '', 0)")
                .isEmpty());
    open();
    bringTeacher("Sara");
    // Shown but not editable while Selected.
    QVERIFY(!m_ui.enabled("dtpDOB") && !m_ui.enabled("chkDOB"));
    m_ui.click("cmdEdit");
    // The dates the teacher has can be changed at once, without ticking again.
    for (const char *name : { "dtpDOB", "dtpWedding", "dtpJoining", "chkWedding" })
        QVERIFY2(m_ui.enabled(name), name);
    m_ui.child<QDateEdit>("dtpDOB")->setDate(QDate(1986, 2, 3));
    m_ui.child<QDateEdit>("dtpJoining")->setDate(QDate(2013, 6, 1));
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    // The wedding date, left alone, keeps its stored value next to the two changed dates.
    QCOMPARE(m_folder
                 ->scalar("SELECT DOB || '|' || WeddingDate || '|' || JoiningDate "
                          "FROM TeacherMaster WHERE TeacherCode = 1")
                 .toString(),
        QStringLiteral("1986-02-03|2010-11-12|2013-06-01"));

    // A salutation added elsewhere after the list was loaded shows blank, not
    // the previous teacher's, so the save asks for one.
    QVERIFY(m_folder->exec("INSERT INTO SalutationMaster VALUES (3, 'Dr', 0)").isEmpty());
    // Ravi uses salutation 3, added after the screen's list was filled, so it is not in that list.
    QVERIFY(m_folder
                ->exec("INSERT INTO TeacherMaster VALUES (2, 3, 'Ravi', 'RV', NULL, 'S', NULL, "
                       "NULL, '', '', '', 0, '', '', 0, '', 0)")
                .isEmpty());
    bringTeacher("Sara");
    // Sara is loaded first so a stale "Mrs" could carry over; the next check shows it does not.
    QCOMPARE(m_ui.child<QComboBox>("cboPrefix")->currentText(), QStringLiteral("Mrs"));
    bringTeacher("Ravi");
    QCOMPARE(m_ui.child<QComboBox>("cboPrefix")->currentText(), QStringLiteral(" "));
    m_ui.click("cmdEdit");
    m_ui.click("cmdSave");
    // The save asks for a salutation instead of storing some other one.
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Select Salutation"));
    // count() reads the single value of the query, here the unchanged SalutationCode 3.
    QCOMPARE(count("SELECT SalutationCode FROM TeacherMaster WHERE TeacherCode = 2"), 3);
    m_ui.click("cmdCancel");

    // A single teacher's wedding date stays out of reach in Edit.
    QVERIFY(m_folder->exec("UPDATE TeacherMaster SET MaritalStatus = 'S', WeddingDate = NULL")
                .isEmpty());
    bringTeacher("Sara");
    m_ui.click("cmdEdit");
    QVERIFY(!m_ui.enabled("chkWedding") && !m_ui.enabled("dtpWedding"));
    QVERIFY(m_ui.enabled("dtpDOB"));
}

void tst_TeacherMaster::plusButtonsReloadTheirLists()
{
    QWidget *teacher = open();
    m_ui.click("cmdNew");
    m_ui.pick("dbcStateName", "Kerala");
    m_ui.pick("dbcCityName", "Kochi");
    m_ui.pick("dbcBloodGroup", "A+");

    // Moving the focus onto the button and then off it fires the button's focus-out, which reloads
    // its list.
    auto leaveButton = [&](const QString &button) {
        m_ui.child<QWidget>(button)->setFocus();
        m_ui.child<QWidget>("txtQualification")->setFocus();
    };

    // The "+" opens the master; coming back and moving on reloads the list.
    m_ui.child<QWidget>("cmdAddBloodGroup")->setFocus();
    m_ui.click("cmdAddBloodGroup");
    QVERIFY(screenkit::LoadedForm("frmMasBloodGroupMaster"));
    // A blood group is added while the master is open.
    QVERIFY(m_folder->exec("INSERT INTO BloodGroupMaster VALUES (3, 'B+', 0)").isEmpty());
    // Back to the teacher window before leaving the button.
    teacher->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(teacher));
    leaveButton("cmdAddBloodGroup");
    // Index 0 is the blank item, so > 0 means B+ is a real entry; the pick A+ is kept across the
    // reload.
    QVERIFY(m_ui.child<QComboBox>("dbcBloodGroup")->findText("B+") > 0);
    QCOMPARE(m_ui.child<QComboBox>("dbcBloodGroup")->currentText(), QStringLiteral("A+"));

    // A city is added without opening its master; leaving the city "+" still reloads the list.
    QVERIFY(m_folder->exec("INSERT INTO CityMaster VALUES (4, 1, 'Thrissur', 0)").isEmpty());
    leaveButton("cmdAddCity");
    QVERIFY(m_ui.child<QComboBox>("dbcCityName")->findText("Thrissur") >= 0);
    // The city reload clears the pick but keeps the state.
    QCOMPARE(m_ui.child<QComboBox>("dbcCityName")->currentIndex(), -1);
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral("Kerala"));

    QVERIFY(m_folder->exec("INSERT INTO StateMaster VALUES (3, 'Assam', 0)").isEmpty());
    leaveButton("cmdAddStateName");
    QVERIFY(m_ui.child<QComboBox>("dbcStateName")->findText("Assam") > 0);
    // The state reload clears the state to its blank item and empties the city list.
    QCOMPARE(m_ui.child<QComboBox>("dbcStateName")->currentText(), QStringLiteral(" "));
    QCOMPARE(m_ui.child<QComboBox>("dbcCityName")->count(), 0);
}

// Escape with a refused date typed does what Exit's Alt+X does: the refusal
// over the screen as it was, the screen kept with the date it had; a second
// Escape closes it.
void tst_TeacherMaster::escapeWithARefusedDateKeepsTheScreen()
{
    // The working day is 30 days back, so a birth date in 2099 is refused.
    common::gdtApplicationDate = QDate::currentDate().addDays(-30);
    BoxTakesTheWindow windows(m_folder->messages);
    open();
    m_ui.click("cmdNew");
    fillRequired("Anil", "AN");
    QTest::mouseClick(m_ui.child<QCheckBox>("chkDOB"), Qt::LeftButton);
    auto *birth = m_ui.child<QDateEdit>("dtpDOB");
    // The date the tick gave the edit, to compare after the refusal.
    const QDate held = birth->date();
    QVERIFY(typeDate(birth, DateArrival::ClickOnDay, "1/1/2099"));
    // The first Escape only shows the refusal; the screen, the focus, the date and the typed name
    // all stay.
    keyboard::press(birth, Qt::Key_Escape);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "'Date Of Birth' Should Be Less Than Application Date" }));
    QCOMPARE(screenkit::LoadedForm(QStringLiteral("frmTeacherMaster")), m_screen);
    QCOMPARE(QApplication::focusWidget(), birth);
    QCOMPARE(birth->date(), held);
    QCOMPARE(m_ui.child<QLineEdit>("txtTeacherName")->text(), QStringLiteral("Anil"));

    // The second Escape closes the screen and adds no message.
    keyboard::press(birth, Qt::Key_Escape);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts().size(), 1);
    QVERIFY(!screenkit::LoadedForm(QStringLiteral("frmTeacherMaster")));
    // The screen is gone, so the pointer is cleared.
    m_screen = nullptr;
    common::gdtApplicationDate = QDate();
}

// A double click on a day of the Joining Date's calendar is one pick: its
// second click goes nowhere, though the first closed the calendar and left
// the screen's buttons under the pointer, at 1024 x 768.
void tst_TeacherMaster::aDoubleClickOnAJoiningDayIsOnePick()
{
    // A fixed working day, so the calendar's layout over the buttons is the same on every run.
    common::gdtApplicationDate = QDate(2026, 12, 10);
    m_host = std::make_unique<TestMainWindow>(QSize(1024, 768), true);
    QVERIFY(hostScreens(*m_host));
    QVERIFY(open());
    m_ui.click("cmdNew");
    fillRequired("Anil", "AN");
    // Both dates are ticked with real clicks, so the joining edit is enabled.
    for (const QString date : { "DOB", "Joining" })
        QTest::mouseClick(m_ui.child<QCheckBox>("chk" + date), Qt::LeftButton);
    // A birth date well before the joining date, so the joining check stays quiet.
    m_ui.child<QDateEdit>("dtpDOB")->setDate(QDate(1980, 5, 17));
    auto *joining = m_ui.child<QDateEdit>("dtpJoining");
    QVERIFY(joining->isEnabled());
    // The joining day lies before the working day, so a pick raises no warning.
    joining->setDate(QDate(2026, 10, 12));

    QStringList under;
    // After each double click, the callback gets the button lying under the day and the day
    // itself. It checks that the second click hit nothing: the master is still loaded, no search
    // opened, the date is that day, the name is kept, Save is enabled and no message appeared.
    mouse::doubleClickDaysOverButtons(
        joining, m_screen, under, [&](const QString &button, QDate day) {
            settle();
            QVERIFY2(screenkit::LoadedForm(QStringLiteral("frmTeacherMaster")), qPrintable(button));
            QVERIFY2(
                !screenkit::LoadedForm(QStringLiteral("frmTeacherSearch")), qPrintable(button));
            QCOMPARE(joining->date(), day);
            QCOMPARE(m_ui.child<QLineEdit>("txtTeacherName")->text(), QStringLiteral("Anil"));
            QVERIFY(m_ui.enabled("cmdSave"));
            QCOMPARE(m_folder->messages.texts(), QStringList());
        });
    // QVERIFY inside the callback returns only from the lambda, so a failure there is caught here.
    if (QTest::currentTestFailed())
        return;
    // The check means nothing if no day of the calendar lay over a button.
    QVERIFY2(!under.isEmpty(), "the calendar lies over no button");
    // Whatever day was picked last is the one that must be saved.
    const QDate picked = joining->date();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    QCOMPARE(
        m_folder->scalar("SELECT JoiningDate FROM TeacherMaster WHERE TeacherCode > 0").toDate(),
        picked);
}

// Builds the application object and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_TeacherMaster)
#include "tst_TeacherMaster.moc"
