// Students who leave or move on: the relieving entry with its field checks,
// its save and delete, the relieving search and the admission search that
// serve it, and the promotion screen with its lists, its save and its hold on
// the screen across workstations.

#include "StudentFixture.h"

#include "common/Dates.h"
#include "setup/SetupScreens.h"
#include "students/AdmissionForms.h"
#include "students/AdmissionHelpers.h"
#include "students/frmMasStudentRelievingMaster.h"
#include "students/frmMasStudentRelievingSearch.h"
#include "support/DateTyping.h"
#include "support/Keyboard.h"
#include "support/OtherWorkstation.h"
#include "support/WindowManager.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

// Stands in for the academic year setup, which the promotion only opens.
class YearSetupStub final : public screenkit::ChildForm
{
public:
    // Registered under the real academic year setup's form name, so when the promotion screen asks
    // for that screen it finds a form to load. Tests only check that the form is loaded; it has no
    // widgets.
    YearSetupStub()
        : screenkit::ChildForm(QStringLiteral("frmMasAcademicYearSetup"))
    {
    }
};

// Each test slot runs between init and cleanup, so every test and every data row starts from a
// fresh admissions folder. Helpers drive widgets through m_ui by object name and read the database
// through m_folder.
class tst_leaving : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    // QtTest calls init before each test function and before each data row. The form is registered
    // only when it is missing, so running init again never registers it twice.
    void init()
    {
        // Prepares the folder and the admissions screens the fixture provides; the rest of each
        // test builds its students on top of this.
        startAdmissions();
        if (!screenkit::IsFormRegistered(QStringLiteral("frmMasAcademicYearSetup")))
            screenkit::RegisterForm(
                QStringLiteral("frmMasAcademicYearSetup"), [] { return new YearSetupStub; });
    }
    // Runs after each test and each data row. All forms are unloaded before the folder is
    // finished, so the next test starts with no screen loaded.
    void cleanup()
    {
        screenkit::UnloadAllForms();
        finishFolder();
    }

    // Each slot with a _data partner runs once per row that the partner adds, with the row's
    // values fetched by QFETCH.
    void relieveAStudent();
    void admissionNumberChecks_data();
    void admissionNumberChecks();
    void fieldChecks();
    void refusedDateIsTypedAgain_data();
    void refusedDateIsTypedAgain();
    void saveChecks_data();
    void saveChecks();
    void datesStartFromTheWorkingDate_data();
    void datesStartFromTheWorkingDate();
    void refusedSaveKeepsTheDates();
    void admissionSearchServesTheRelieving();
    void rightsAreAsked();

    // The relieving search's filters and date ranges, and the entry it hands back for edit, move,
    // delete or view.
    void relievingSearchFilters_data();
    void relievingSearchFilters();
    void relievingSearchDateRanges();
    void pickedEntryIsEditedMovedAndDeleted();
    void unreadableStoredDateShowsEmpty();
    void deleteOfAnEntryChangedMeanwhileFails_data();
    void deleteOfAnEntryChangedMeanwhileFails();
    void promotedStudentsEntryIsViewOnly();
    void failedCheckIsToldAndStops_data();
    void failedCheckIsToldAndStops();

    // The promotion screen: its hold across workstations, the next-year check, the class choice,
    // the two lists, the save and its refusals.
    void promotionHoldsTheScreen();
    void promotionNeedsTheNextYear();
    void promotionClassChoice();
    void promotionListsAndMoves();
    void promotionSaveWritesTheRoster();
    void promotionSaveChecks_data();
    void promotionSaveChecks();

private:
    // Returns the loaded relieving screen, or null when it is not loaded or is of another type,
    // because qobject_cast yields nullptr in both cases.
    students::frmMasStudentRelievingMaster *relieving()
    {
        return qobject_cast<students::frmMasStudentRelievingMaster *>(
            screenkit::LoadedForm(QStringLiteral("frmMasStudentRelievingMaster")));
    }
    // On failure, QVERIFY records it and returns from this helper only, not from the calling test.
    void openRelieving() { QVERIFY(open(QStringLiteral("frmMasStudentRelievingMaster"))); }
    QString text(const QString &label) { return m_ui.child<QLabel>(label)->text(); }
    QDateEdit *picker(const QString &name) { return m_ui.child<QDateEdit>(name); }
    // The resting state after open, Save, Delete or Cancel: only New is usable, and the three
    // frames that hold the fields are disabled.
    bool idle()
    {
        return m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave") && !m_ui.enabled("cmdEdit")
            && !m_ui.enabled("cmdDelete") && !m_ui.enabled("Frame1") && !m_ui.enabled("Frame2")
            && !m_ui.enabled("fraMain");
    }
    // Packs the five relieving columns into one string joined by '|', with a NULL date shown as
    // 'null'. A student never relieved reads "null|||null|0", with an empty reason, an empty TC
    // number and user code 0. A saved entry reads, for example, "2026-06-11|Family
    // moved|TC-9|2026-12-10|0".
    QString entryOf(int student)
    {
        return m_folder
            ->scalar("SELECT coalesce(CAST(RelievingDate AS TEXT), 'null') || '|' || "
                     "RelievingReason || '|' || TCNo || '|' || "
                     "coalesce(CAST(TCDate AS TEXT), 'null') || '|' || UserCode "
                     "FROM StudentMaster WHERE StudentCode = :s",
                vals({ { "s", student } }))
            .toString();
    }
    // Types a number into a field and moves on to the next one.
    void typeAndLeave(const QString &field, const QString &value, const QString &next)
    {
        // Settling after the typing and again after the focus move lets the field's leave
        // handling, and any message it raises, finish before the caller checks.
        m_ui.type(field, value);
        settle();
        m_ui.child<QWidget>(next)->setFocus();
        settle();
    }
    void dateAndLeave(const QString &field, const QDate &date, const QString &next)
    {
        // Typed by the clerk: a date the screen sets is not checked.
        picker(field)->setFocus();
        settle();
        // The date is typed in the screen's display form, so it goes through the same parsing a
        // clerk's keys would.
        keyboard::type(picker(field), common::DisplayDate(date));
        // The focus moving away is what makes the screen check the typed date.
        m_ui.child<QWidget>(next)->setFocus();
        settle();
    }
    // A relieving entry ready to save for the student with that number.
    void fillEntry(
        const QString &number, const QDate &relieved, const QString &tc, const QDate &tcDate)
    {
        // setText does not trigger the field's leave handling, so LoadData is called directly to
        // show the student as a leave would.
        m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setText(number);
        relieving()->LoadData();
        // Set with setDate, so no typed-date check runs here; any refusal comes from Save alone.
        picker("dtpRelievingDate")->setDate(relieved);
        m_ui.child<QLineEdit>("txtRelievingReason")->setText(QStringLiteral("Transfer"));
        m_ui.child<QLineEdit>("txtTCNo")->setText(tc);
        picker("dtpTCDate")->setDate(tcDate);
    }
    // Collects the text of one column over every row of the grid, top to bottom. The list is empty
    // when the grid has no rows.
    QStringList gridColumn(int column)
    {
        auto *grid = m_ui.child<QTableView>("dgdDetails");
        QStringList cells;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            cells << grid->model()->index(r, column).data().toString();
        return cells;
    }
    // Clicks the centre of the cell, as a clerk would pick a row. The relieving search hides
    // column 0, so the default column 1 gives a visible cell to click there.
    void pickRow(int row, int column = 1)
    {
        auto *grid = m_ui.child<QTableView>("dgdDetails");
        const QModelIndex index = grid->model()->index(row, column);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
    }
    // Sets the date and then emits the calendar's clicked signal, the way a day chosen in the
    // popup would. The search screen reacts by copying the date into the matching label, or
    // refusing it.
    void closeUp(const QString &name, const QDate &date)
    {
        picker(name)->setDate(date);
        emit picker(name)->calendarWidget()->clicked(date);
        settle();
    }
    // Admits the student, 10 June 2026 unless told otherwise, with the TC number given, then marks
    // them relieved on that date with the same TC date and the reason 'Left'. entryOf then reads,
    // for example, "2026-11-01|Left|TC-1|2026-11-01|0".
    void relievedStudent(int code, const QString &number, const QString &name, const QString &tc,
        const QDate &relieved, const QDate &admitted = QDate(2026, 6, 10))
    {
        QVERIFY(addStudent(code, code, number, name, tc, admitted).isEmpty());
        QVERIFY(m_folder
                    ->exec("UPDATE StudentMaster SET RelievingDate = :r, TCDate = :r, "
                           "RelievingReason = 'Left' WHERE StudentCode = :s",
                        vals({ { "r", relieved }, { "s", code } }))
                    .isEmpty());
    }

    // ---- Promotion helpers ----
    void addNextYears()
    {
        // Adds year codes 3 (2027 - 2028) and 4 (2028 - 2029). Promotion out of 2026 - 2027 needs
        // year 3, and a placement in year 4 stands for a student already moved on beyond it.
        QVERIFY(m_folder
                    ->exec("INSERT INTO AcademicYearSetup VALUES "
                           "(3, 2027, 2028, '2027-06-01', '2028-03-31', 'N', 'N', 0), "
                           "(4, 2028, 2029, '2028-06-01', '2029-03-31', 'N', 'N', 0)")
                    .isEmpty());
    }
    // Returns false instead of failing, so the caller decides how to check. After settling it also
    // requires the form to still be loaded, because the screen closes itself when another
    // workstation holds it.
    bool openPromotion()
    {
        if (!open(QStringLiteral("frmPromotionEntry")))
            return false;
        settle();
        return screenkit::LoadedForm(QStringLiteral("frmPromotionEntry")) != nullptr;
    }
    QStringList listTexts(const QString &name)
    {
        auto *list = m_ui.child<QListWidget>(name);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Setting the check state is what the screen reacts to: it may refuse the tick and clear it
    // again. Settling lets that happen before the caller looks.
    void tickItem(const QString &list, int row, bool on = true)
    {
        m_ui.child<QListWidget>(list)->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        settle();
    }
    // New, Promote, From IX-A, To X-A: the next year's roster of X-A.
    void choosePromotion()
    {
        // New, then the promote option; the From class IX and division A fill the From list. To
        // division A fills the To list with next year's X-A.
        m_ui.click("cmdNew");
        m_ui.child<QRadioButton>("optpromote")->click();
        settle();
        m_ui.pick("cbofromClass", "IX");
        m_ui.pick("cbofromDivision", "A");
        m_ui.pick("Cbotodivision", "A");
    }
    // One string per year: each placement as StudentCode:ClassCodeDivisionCodeStatusUserCode,
    // ordered by student and joined by the folder's join. For example, "4:12N0" is student 4 in
    // class 1, division 2, status N, user code 0.
    QString placements(int year)
    {
        return m_folder
            ->scalar("SELECT " + TestProgramFolder::joined("r")
                    + " FROM (SELECT StudentCode || ':' || ClassCode || DivisionCode || "
                      "Status || UserCode AS r FROM StudentClassDivision "
                      "WHERE AcademicYearCode = :y ORDER BY StudentCode) AS placed",
                vals({ { "y", year } }))
            .toString();
    }
};

// ---- The relieving entry ---------------------------------------------------------------------

void tst_leaving::relieveAStudent()
{
    // Placement arguments go student, year, class, division, then an optional status. Going by the
    // labels checked below, class 1 is X and division 2 is B.
    QVERIFY(addStudent(1, 1, "R-1", "Anu").isEmpty());
    // No WHERE clause is needed: this student is the only row.
    QVERIFY(m_folder
                ->exec("UPDATE StudentMaster SET FgName = 'Thomas', Telephone = '0484', "
                       "BloodGroupCode = 2, Email = 'a@b.in'")
                .isEmpty());
    QVERIFY(place(1, 1, 1, 2).isEmpty());
    openRelieving();
    // A freshly opened screen is idle, and its relieving date starts on the program's working
    // date.
    QVERIFY(idle());
    QCOMPARE(picker("dtpRelievingDate")->date(), workingDate());
    QCOMPARE(picker("dtpTCDate")->displayFormat(), QStringLiteral("dd/MMM/yyyy"));

    m_ui.click("cmdNew");
    QVERIFY(m_ui.enabled("Frame1") && m_ui.enabled("Frame2") && m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.enabled("cmdNew"));
    // The student is stored as "R-1", so the lookup matches the typed "r-1" regardless of letter
    // case.
    typeAndLeave("txtOptionalAdmissionNo", "r-1", "dtpRelievingDate"); // any letter case
    QCOMPARE(text("lblStudentName"), QStringLiteral("Anu"));
    // Dates on labels use the same dd/MMM/yyyy form as the pickers; 10 June 2026 is the fixture's
    // default admission date.
    QCOMPARE(text("lblAdmissionDate"), QStringLiteral("10/Jun/2026"));
    QCOMPARE(text("lblFGName"), QStringLiteral("Thomas"));
    QCOMPARE(text("lblSex"), QStringLiteral("Male"));
    QCOMPARE(text("lblCityName"), QStringLiteral("Kochi"));
    QCOMPARE(text("lblStateName"), QStringLiteral("Kerala"));
    QCOMPARE(text("lblTelephone"), QStringLiteral("0484"));
    QCOMPARE(text("lblEmailId"), QStringLiteral("a@b.in"));
    QCOMPARE(text("lblBloodGroupName"), QStringLiteral("O-"));
    QCOMPARE(text("lblDob"), QStringLiteral("01/Jan/2015"));
    QCOMPARE(text("lblClassName"), QStringLiteral("X"));
    QCOMPARE(text("lblDivisionName"), QStringLiteral("B"));

    // 11 June is one day after the admission date, the earliest day the greater-than check lets
    // through.
    picker("dtpRelievingDate")->setDate(QDate(2026, 6, 11));
    m_ui.type("txtRelievingReason", "Family moved");
    m_ui.type("txtTCNo", "TC-9");
    picker("dtpTCDate")->setDate(workingDate()); // the last working day is no future date
    // The save raises the single "Record Saved" box and no other.
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // The relieving date, reason and TC number are stored as given, and the TC date as the working
    // date, 10 December 2026. The user code stays 0.
    QCOMPARE(entryOf(1), QStringLiteral("2026-06-11|Family moved|TC-9|2026-12-10|0"));
    // After a save the screen returns to idle and empties the student's labels and the typed
    // fields.
    QVERIFY(idle());
    QCOMPARE(text("lblStudentName"), QString());
    QCOMPARE(m_ui.child<QLineEdit>("txtTCNo")->text(), QString());
    // The pickers are back on the working date, not the computer's.
    QCOMPARE(picker("dtpRelievingDate")->date(), workingDate());
    QCOMPARE(picker("dtpTCDate")->date(), workingDate());
}

void tst_leaving::admissionNumberChecks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("unknown") << "77" << "Admission No. Does Not Exist";
    // Student 2 was admitted with a TC number, which is enough for the screen to treat them as
    // already relieved.
    QTest::newRow("relieved") << "2" << "Student Is Already Relieved";
    // Student 3's placement for the year has status N, so they were already promoted or detained
    // and cannot be relieved this year.
    QTest::newRow("moved on") << "3"
        << "Already Student Promoted Or Detained.\r\nSo You Cannot Relieve This Student In This Academic Year";
    // clang-format on
}

// Anu is shown first, so each row also proves that a refused number clears the previous student's
// details instead of leaving them on screen.
void tst_leaving::admissionNumberChecks()
{
    QFETCH(QString, number);
    QFETCH(QString, message);
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala", "TC-2").isEmpty());
    QVERIFY(addStudent(3, 3, "3", "Cyril").isEmpty());
    for (int student : { 1, 2 })
        QVERIFY(place(student, 1, 1, 1).isEmpty());
    QVERIFY(place(3, 1, 1, 1, "N").isEmpty());
    openRelieving();
    m_ui.click("cmdNew");
    typeAndLeave("txtOptionalAdmissionNo", "1", "dtpRelievingDate");
    QCOMPARE(text("lblStudentName"), QStringLiteral("Anu"));
    typeAndLeave("txtOptionalAdmissionNo", number, "dtpRelievingDate");
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // A refused number empties the field and the labels and keeps the focus there, ready for
    // another number.
    QCOMPARE(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->text(), QString());
    QCOMPARE(text("lblStudentName"), QString());
    QCOMPARE(text("lblAdmissionDate"), QString());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtOptionalAdmissionNo"));
}

// Each refused date keeps the focus in its field, and a refused future date falls back to the
// value the field held. The messages are checked together at the end, in the order raised.
void tst_leaving::fieldChecks()
{
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala", "tc-7").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    openRelieving();
    m_ui.click("cmdNew");
    // Without a student shown the TC date checks nothing.
    dateAndLeave("dtpTCDate", QDate(2026, 1, 1), "txtRelievingReason");
    QVERIFY(m_folder->messages.texts().isEmpty());

    typeAndLeave("txtOptionalAdmissionNo", "1", "dtpRelievingDate");
    // 10 June equals the admission date, which the greater-than check refuses, so the focus stays
    // in the field.
    dateAndLeave("dtpRelievingDate", QDate(2026, 6, 10), "txtRelievingReason");
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dtpRelievingDate"));
    // 11 December is past the last working day, 10 December, so it is refused and the working date
    // it held comes back.
    dateAndLeave("dtpRelievingDate", QDate(2026, 12, 11), "txtRelievingReason");
    QCOMPARE(picker("dtpRelievingDate")->date(), workingDate()); // the date it had
    dateAndLeave("dtpRelievingDate", QDate(2026, 11, 1), "txtRelievingReason");
    // The TC date is checked in the order admission, then relieving, then future. 10 June fails
    // the first check, 31 October the second (before the 1 November relieving date), and 1 January
    // 2027 the third.
    dateAndLeave("dtpTCDate", QDate(2026, 6, 10), "txtRelievingReason");
    dateAndLeave("dtpTCDate", QDate(2026, 10, 31), "txtRelievingReason");
    dateAndLeave("dtpTCDate", QDate(2027, 1, 1), "txtRelievingReason");
    // A refused date gives way to the date the field had, never another one.
    QCOMPARE(picker("dtpTCDate")->date(), QDate(2026, 1, 1));
    dateAndLeave("dtpTCDate", QDate(2026, 11, 1), "txtRelievingReason"); // equal days pass
    // An empty TC number is refused on leave and the focus returns to it.
    typeAndLeave("txtTCNo", "", "dtpTCDate");
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtTCNo"));
    // Student 2 holds "tc-7", so the duplicate check ignores letter case.
    typeAndLeave("txtTCNo", "TC-7", "dtpTCDate"); // another student's, other case
    // Seven refusals, one per refused step above, in the order they happened.
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Relieving Date Should Be Greater Than Admission Date",
            "Future Date Cannot Be Given For 'Relieving Date'",
            "TC Date Should Be Greater Than Admission Date",
            "TC Date Should Not Be Lesser Than Relieving Date",
            "Future Date Cannot Be Given For 'TC Date'", "Enter TC No.",
            "TC No. Already Exists" }));
}

void tst_leaving::refusedDateIsTypedAgain_data()
{
    // Which date field to type into, the text typed, and the single message the screen must give
    // for it.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    // clang-format off
    QTest::newRow("relieved before admission") << "dtpRelievingDate" << "1/Jun/2026"  << "Relieving Date Should Be Greater Than Admission Date";
    QTest::newRow("relieved in the future")    << "dtpRelievingDate" << "11/12/2026"  << "Future Date Cannot Be Given For 'Relieving Date'";
    QTest::newRow("TC before relieving")       << "dtpTCDate"        << "1-11-26"     << "TC Date Should Not Be Lesser Than Relieving Date";
    // clang-format on
}

// After the screen refuses a date typed, the message box answered and the
// window given back: the field holds the date it had, the whole date
// selected; a click on the reason then goes there without the message
// again, and what is typed next lands in the reason.
void tst_leaving::refusedDateIsTypedAgain()
{
    // The checked behaviour is described above the function.
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    // While this guard lives, the message box takes the window the way a real one would.
    // windows.settled waits until the box is answered and the window is given back.
    BoxTakesTheWindow windows(m_folder->messages);
    openRelieving();
    m_ui.click("cmdNew");
    typeAndLeave("txtOptionalAdmissionNo", "1", "txtRelievingReason");
    // Both dates are set to valid values first (relieving 2 November, TC 20 November), so only the
    // typed field can be refused. The TC row's 1-11-26 then falls before the 2 November relieving
    // date.
    picker("dtpRelievingDate")->setDate(QDate(2026, 11, 2));
    picker("dtpTCDate")->setDate(QDate(2026, 11, 20));
    QDateEdit *date = picker(field);
    // The text the field shows before typing is the text it must show again after the refusal.
    const QString held = date->text();
    auto *box = date->findChild<QLineEdit *>();
    auto *reason = m_ui.child<QLineEdit>("txtRelievingReason");

    QVERIFY(typeDate(date, DateArrival::ClickOnDay, typed));
    // Tab leaves the field, which is what triggers the check.
    keyboard::press(date, Qt::Key_Tab);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    QCOMPARE(QApplication::focusWidget(), date);
    QCOMPARE(date->text(), held);
    QCOMPARE(box->selectedText(), held);

    QTest::mouseClick(reason, Qt::LeftButton);
    QVERIFY(windows.settled());
    // Still one message: leaving the restored field by clicking the reason must not raise the
    // refusal a second time.
    QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
    QCOMPARE(QApplication::focusWidget(), reason);
    keyboard::type(reason, "Parents transferred");
    QCOMPARE(reason->text(), QStringLiteral("Parents transferred"));
    // Typing into the reason must not reach the date field, which keeps its restored text.
    QCOMPARE(date->text(), held);
}

void tst_leaving::saveChecks_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QDate>("relieved");
    QTest::addColumn<QString>("tc");
    QTest::addColumn<QDate>("tcDate");
    QTest::addColumn<QString>("message");
    // The two future-date rows name their field. Only there does the test also demand focus and a
    // fully selected text.
    QTest::addColumn<QString>("keptIn"); // the date field that keeps its date, focused

    // 1 November 2026 passes every check for student 1. Each row changes one value so that exactly
    // one check fails.
    const QDate in = QDate(2026, 11, 1);
    // clang-format off
    QTest::newRow("no number") << "" << in << "T1" << in << "Enter Admission No." << "";
    QTest::newRow("relieved") << "2" << in << "T1" << in << "Student Is Already Relieved" << "";
    // Student 4 is admitted but has no placement for the year.
    QTest::newRow("never placed") << "4" << in << "T1" << in
        << "'Student Admission Entry' Not Exists For This Student" << "";
    QTest::newRow("moved on") << "3" << in << "T1" << in
        << "Already Student Promoted Or Detained.\r\nSo You Cannot Relieve This Student In This Academic Year" << "";
    QTest::newRow("relieved on admission") << "1" << QDate(2026, 6, 10) << "T1" << in
        << "Relieving Date Should Be Greater Than Admission Date" << "";
    QTest::newRow("future relieving") << "1" << QDate(2026, 12, 11) << "T1" << in
        << "Future Date Cannot Be Given For 'Relieving Date'" << "dtpRelievingDate";
    // Two spaces count as no TC number, so the number is trimmed before the emptiness check.
    QTest::newRow("no TC") << "1" << in << "  " << in << "Enter TC No." << "";
    QTest::newRow("TC on admission") << "1" << in << "T1" << QDate(2026, 6, 10)
        << "TC Date Should Be Greater Than Admission Date" << "";
    QTest::newRow("future TC") << "1" << in << "T1" << QDate(2027, 1, 1)
        << "Future Date Cannot Be Given For 'TC Date'" << "dtpTCDate";
    QTest::newRow("TC before relieving") << "1" << in << "T1" << QDate(2026, 10, 1)
        << "TC Date Should Not Be Less Than Relieving Date" << "";
    // "tc-2" collides with student 2's "TC-2" regardless of case.
    QTest::newRow("TC taken") << "1" << in << "tc-2" << in << "TC No. Already Exists" << "";
    // clang-format on
}

void tst_leaving::saveChecks()
{
    QFETCH(QString, number);
    QFETCH(QDate, relieved);
    QFETCH(QString, tc);
    QFETCH(QDate, tcDate);
    QFETCH(QString, message);
    QFETCH(QString, keptIn);
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala", "TC-2").isEmpty());
    QVERIFY(addStudent(3, 3, "3", "Cyril").isEmpty());
    QVERIFY(addStudent(4, 4, "4", "Dev").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    QVERIFY(place(3, 1, 1, 1, "N").isEmpty());
    openRelieving();
    m_ui.click("cmdNew");
    // The number is typed after another student was shown: the entry must
    // never go to the student shown before.
    fillEntry("1", relieved, tc, tcDate);
    // The number is replaced after LoadData showed student 1. Save must look up the number as it
    // now stands, not reuse the student already loaded.
    m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setText(number);
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // A refused date stays as it was, nothing swapped in, selected to be
    // typed again.
    QCOMPARE(picker("dtpRelievingDate")->date(), relieved);
    QCOMPARE(picker("dtpTCDate")->date(), tcDate);
    if (!keptIn.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), picker(keptIn));
        auto *box = picker(keptIn)->findChild<QLineEdit *>();
        QCOMPARE(box->selectedText(), box->text());
    }
    // Only student 2 carries a TC number, from admission. A count of 1 therefore proves nothing
    // was written.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM StudentMaster WHERE TCNo <> ''").toInt(), 1);
    // The entry stays open after a refusal so the clerk can correct it.
    QVERIFY(m_ui.enabled("cmdSave"));
}

void tst_leaving::datesStartFromTheWorkingDate_data()
{
    QTest::addColumn<QDate>("working");
    // ApplicationDate rows to add, as SQL value tuples, when the working date is to sit before the
    // calendar's last working day.
    QTest::addColumn<QString>("calendar"); // further working days
    // clang-format off
    QTest::newRow("the last working day")     << QDate(2026, 12, 10) << "";
    // The working date is 2 November while a working day in March 2027 still exists, so the
    // pickers must follow the working date, not the calendar's last day.
    QTest::newRow("the working date moved back") << QDate(2026, 11, 2) << "('2026-11-02', 0), ('2027-03-31', 0)";
    // clang-format on
}

// New, Cancel, New: both dates show the working date, and Save stores it as
// the clerk left it, with the one box that tells of the save.
void tst_leaving::datesStartFromTheWorkingDate()
{
    QFETCH(QDate, working);
    QFETCH(QString, calendar);
    if (!calendar.isEmpty())
        QVERIFY(m_folder->exec("INSERT INTO ApplicationDate VALUES " + calendar).isEmpty());
    // Sets the program's working date directly, so the pickers have a known starting value in both
    // rows.
    common::gdtApplicationDate = working;
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    openRelieving();
    // Real mouse clicks, so the buttons' own click handling runs just as it would for the clerk.
    auto click = [this](const char *name) {
        QTest::mouseClick(m_ui.child<QPushButton>(name), Qt::LeftButton);
        settle();
    };
    // New, Cancel, New proves that Cancel puts the dates back and the second New starts again from
    // the working date.
    click("cmdNew");
    click("cmdCancel");
    click("cmdNew");
    QCOMPARE(picker("dtpRelievingDate")->date(), working);
    QCOMPARE(picker("dtpTCDate")->date(), working);

    // The entry is keyed entirely by keyboard, so no picker is touched and both dates stay as New
    // set them.
    QTest::mouseClick(m_ui.child<QLineEdit>("txtOptionalAdmissionNo"), Qt::LeftButton);
    keyboard::type(m_screen, "1");
    for (int i = 0; i < 3; ++i) // the search button, the relieving date, the reason
        keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "Moved");
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "TC-1");
    keyboard::press(m_screen, Qt::Key_Tab);
    settle();
    // After the TC number, Tab lands on the TC date. Save is clicked from there without the date
    // being changed.
    QCOMPARE(QApplication::focusWidget(), picker("dtpTCDate"));
    click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    const QString day = working.toString(Qt::ISODate);
    // Both stored dates equal the working date, for example "2026-12-10|Moved|TC-1|2026-12-10|0"
    // in the first row.
    QCOMPARE(entryOf(1), QStringLiteral("%1|Moved|TC-1|%1|0").arg(day));

    // After a save as after Cancel.
    click("cmdNew");
    QCOMPARE(picker("dtpRelievingDate")->date(), working);
    QCOMPARE(picker("dtpTCDate")->date(), working);
}

// A date the calendar has since left behind (the later working days removed
// from another workstation) is refused by Save: the field keeps the date
// typed, selected, and nothing is swapped in or stored.
void tst_leaving::refusedSaveKeepsTheDates()
{
    // Working date 2 November. At typing time the calendar still holds the fixture's later working
    // days, so 5 and 6 December are not refused when left.
    QVERIFY(m_folder->exec("INSERT INTO ApplicationDate VALUES ('2026-11-02', 0)").isEmpty());
    common::gdtApplicationDate = QDate(2026, 11, 2);
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    BoxTakesTheWindow windows(m_folder->messages);
    openRelieving();
    QTest::mouseClick(m_ui.child<QPushButton>("cmdNew"), Qt::LeftButton);
    QTest::mouseClick(m_ui.child<QLineEdit>("txtOptionalAdmissionNo"), Qt::LeftButton);
    keyboard::type(m_screen, "1");
    // The first Tab goes to the search button and the second to the relieving date. Two more Tabs
    // after the date skip the reason, which is why the stored reason is empty.
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "5/12/2026");
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "TC-1");
    keyboard::press(m_screen, Qt::Key_Tab);
    keyboard::type(m_screen, "6/12/2026");
    keyboard::press(m_screen, Qt::Key_Tab);
    QVERIFY(windows.settled());
    // No box at all so far: both December dates were within the calendar when typed.
    QCOMPARE(m_folder->messages.texts(), QStringList());
    // Removing the working days after 2 November leaves both typed dates in the future at Save
    // time.
    QVERIFY(m_folder->exec("DELETE FROM ApplicationDate WHERE ApplicationDate > '2026-11-02'")
                .isEmpty());

    // One refused Save: exactly one message, the focus in the refused field, its typed text kept
    // and wholly selected, and still nothing stored.
    auto save = [&](const QString &refusal, const QString &field, const QString &kept) {
        m_folder->messages.clear();
        QTest::mouseClick(m_ui.child<QPushButton>("cmdSave"), Qt::LeftButton);
        QVERIFY(windows.settled());
        QCOMPARE(m_folder->messages.texts(), QStringList({ refusal }));
        QCOMPARE(QApplication::focusWidget(), picker(field));
        QCOMPARE(picker(field)->text(), kept);
        auto *box = picker(field)->findChild<QLineEdit *>();
        QCOMPARE(box->selectedText(), kept);
        QCOMPARE(entryOf(1), QStringLiteral("null|||null|0"));
    };
    // The relieving date is checked first; the TC date keeps its 6 December text untouched
    // meanwhile.
    save("Future Date Cannot Be Given For 'Relieving Date'", "dtpRelievingDate", "05/Dec/2026");
    QCOMPARE(picker("dtpTCDate")->text(), QStringLiteral("06/Dec/2026"));
    // The typing lands in the focused, fully selected relieving date and replaces it. The next
    // Save then reaches the TC date.
    keyboard::type(m_screen, "1/11/2026");
    save("Future Date Cannot Be Given For 'TC Date'", "dtpTCDate", "06/Dec/2026");
    QCOMPARE(picker("dtpRelievingDate")->text(), QStringLiteral("01/Nov/2026"));
    // 2 November is the last working day now, so it passes as no future date.
    keyboard::type(m_screen, "2/11/2026");
    m_folder->messages.clear();
    QTest::mouseClick(m_ui.child<QPushButton>("cmdSave"), Qt::LeftButton);
    QVERIFY(windows.settled());
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // The stored reason is empty because the keyboard path skipped it.
    QCOMPARE(entryOf(1), QStringLiteral("2026-11-01||TC-1|2026-11-02|0"));
}

void tst_leaving::admissionSearchServesTheRelieving()
{
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    openRelieving();
    auto *screen = relieving();
    m_ui.click("cmdNew");
    // The search button sets the shared flag that makes the admission search hand its pick back to
    // the relieving screen.
    m_ui.click("cmdSearchAdmissionNo");
    QVERIFY(common::gblnAdmissionSearchForRelieving);
    // Brings the admission search, opened by the button, to the front so m_ui works on it.
    QVERIFY(open(QStringLiteral("frmMasStudentAdmissionSearch")));
    // With no filters, the search first asks whether to view all admissions; Yes fills the grid.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdSearch");
    // No to the load question leaves the search open and the relieving screen unchanged.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    pickRow(1, 0);
    QVERIFY(screenkit::LoadedForm("frmMasStudentAdmissionSearch"));
    // Yes for row 0 (Anu) closes the search and fills the relieving entry.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    pickRow(0, 0);
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Do You Want To View All The Admissions ? ",
            "Do You Want To Load The Relieving Student Details ?",
            "Do You Want To Load The Relieving Student Details ?" }));
    QVERIFY(!screenkit::LoadedForm("frmMasStudentAdmissionSearch"));
    // m_ui still points at the closed search, so it is turned back to the relieving screen
    // captured before.
    m_ui.setScreen(screen);
    QCOMPARE(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->text(), QStringLiteral("1"));
    QCOMPARE(text("lblStudentName"), QStringLiteral("Anu"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dtpRelievingDate"));
    // The handed-back student is loaded into the entry that New started, which is still open for
    // adding.
    QVERIFY(m_ui.enabled("cmdSave")); // still adding
}

void tst_leaving::rightsAreAsked()
{
    relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    // A clerk login whose only right on the relieving screen is "D". With it, New, Edit and Delete
    // are each refused.
    QVERIFY(m_folder->addLogin(6, "Clerk", "clerk", { { "frmMasStudentRelievingMaster", "D" } })
                .isEmpty());
    openRelieving();
    m_ui.click("cmdNew");
    // Puts a stored entry on screen directly, bypassing the search. The arguments are student
    // code, admission number, relieving date, reason, TC number, TC date, and a final flag.
    relieving()->ShowRelievingEntry(
        1, "1", QDate(2026, 11, 1), "Left", "TC-1", QDate(2026, 11, 1), false);
    m_ui.click("cmdEdit");
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "You Have No Privilege To Create New Entry",
            "You Have No Privilege To Modify This Entry", "You Have No Privilege To Delete" }));
    // None of the refused actions touched the stored entry.
    QCOMPARE(entryOf(1), QStringLiteral("2026-11-01|Left|TC-1|2026-11-01|0"));
}

// ---- The relieving search ---------------------------------------------------------------------

void tst_leaving::relievingSearchFilters_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("found");

    // clang-format off
    QTest::newRow("all, by name, every year") << "" << "" << QStringList{"anu", "Bala", "Cyril"};
    // "B1" is found inside "xb12" regardless of case. Student 4's "b1" is left out because that
    // student was never relieved.
    QTest::newRow("number anywhere, any case") << "B1" << "" << QStringList{"Bala"};
    QTest::newRow("name part, any case") << "" << "YR" << QStringList{"Cyril"};
    QTest::newRow("nothing") << "zz" << "" << QStringList{};
    // clang-format on
}

void tst_leaving::relievingSearchFilters()
{
    QFETCH(QString, number);
    QFETCH(QString, name);
    QFETCH(QStringList, found);
    // Cyril is moved to year code 2, so the first row proves the search does not stop at the
    // current year.
    relievedStudent(1, "xb12", "Bala", "TC-1", QDate(2026, 11, 1));
    relievedStudent(2, "7", "anu", "TC-2", QDate(2026, 8, 1));
    relievedStudent(3, "8", "Cyril", "TC-3", QDate(2025, 8, 1));
    QVERIFY(m_folder->exec("UPDATE StudentMaster SET AcademicYearCode = 2 WHERE StudentCode = 3")
                .isEmpty());
    QVERIFY(addStudent(4, 4, "b1", "Not Relieved").isEmpty());
    QVERIFY(open(QStringLiteral("frmMasStudentRelievingSearch")));
    m_ui.type("txtAdmissionNo", number);
    m_ui.type("txtstudentName", name);
    // Only the unfiltered search asks the view-all question; Yes lets it run.
    if (number.isEmpty() && name.isEmpty())
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdSearch");
    // Column 3 holds the student names.
    QCOMPARE(gridColumn(3), found);
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    if (found.isEmpty()) {
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("No Record Exists"));
    } else {
        // Column 2 shows the admission date in display form. Columns 0, 6 and 8 are kept in the
        // model but hidden.
        QCOMPARE(grid->model()->index(0, 2).data().toString(), QStringLiteral("10/Jun/2026"));
        for (int column : { 0, 6, 8 })
            QVERIFY(grid->isColumnHidden(column));
    }
}

void tst_leaving::relievingSearchDateRanges()
{
    // Anu is admitted 10 June and relieved 1 November; Bala is admitted 1 July and relieved 1
    // August.
    relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    relievedStudent(2, "2", "Bala", "TC-2", QDate(2026, 8, 1), QDate(2026, 7, 1));
    QVERIFY(open(QStringLiteral("frmMasStudentRelievingSearch")));
    QCOMPARE(picker("dtpRelievingDateTo")->date(), workingDate());

    // Six searches and close-ups follow, each refused; the messages are checked together
    // afterwards in this order.
    closeUp("dtpAdmissionTo", QDate(2026, 7, 1));
    // An admission To date without a From date: "Select Admission 'From Date'".
    m_ui.click("cmdSearch");
    closeUp("dtpAdmissionFrom", QDate(2026, 7, 2));
    QCOMPARE(text("lblAdmissionFrom"), QStringLiteral("02/Jul/2026"));
    // From 2 July is after To 1 July. The search refuses it and clears the To label, which the
    // next line shows.
    m_ui.click("cmdSearch");
    QCOMPARE(text("lblAdmissionTo"), QString());
    // With the To label cleared, the search now asks for the To date.
    m_ui.click("cmdSearch");
    // 1 July is still before From 2 July, so the close-up itself refuses it and leaves the label
    // empty. This is the fourth message.
    closeUp("dtpAdmissionTo", QDate(2026, 7, 1));
    QCOMPARE(text("lblAdmissionTo"), QString());
    closeUp("dtpAdmissionFrom", QDate(2026, 6, 1));
    closeUp("dtpAdmissionTo", QDate(2026, 7, 1));
    closeUp("dtpRelievingDateTo", QDate(2026, 8, 1));
    // The admission range is now valid; a relieving To date without a From date is refused.
    m_ui.click("cmdSearch");
    closeUp("dtpRelievingDateFrom", QDate(2026, 8, 1));
    // Clearing the label, not the picker, is what the search reads as the missing relieving To
    // date.
    m_ui.child<QLabel>("lblRelievingDateTo")->clear();
    m_ui.click("cmdSearch");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Select Admission 'From Date'",
            "Admission 'To Date' Should Be Greater Than Admission 'From Date'",
            "Select Admission 'To Date'",
            "Admission 'To Date' Should Be Greater Than Admission 'From Date'",
            "Select Relieving 'From Date'", "Select Relieving 'To Date'" }));

    // From and To are both 1 August, and the range includes its ends. Bala, admitted 1 July and
    // relieved 1 August, matches; Anu, relieved 1 November, does not.
    closeUp("dtpRelievingDateTo", QDate(2026, 8, 1)); // one day is a range
    m_ui.click("cmdSearch");
    QCOMPARE(gridColumn(3), QStringList({ "Bala" }));

    m_folder->messages.clear();
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    // Clicking a date label asks whether to clear it. No keeps 01/Jun/2026 and Yes empties it.
    QTest::mouseClick(m_ui.child<QLabel>("lblAdmissionFrom"), Qt::LeftButton);
    QCOMPARE(text("lblAdmissionFrom"), QStringLiteral("01/Jun/2026"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    QTest::mouseClick(m_ui.child<QLabel>("lblAdmissionFrom"), Qt::LeftButton);
    QCOMPARE(text("lblAdmissionFrom"), QString());
    QCOMPARE(m_folder->messages.texts(),
        QStringList(2, QStringLiteral("Do You Want To Clear This Date ?")));

    // Cancel empties the grid and the labels and puts the To pickers back on the working date.
    m_ui.click("cmdCancel");
    QCOMPARE(gridColumn(3), QStringList());
    QCOMPARE(text("lblRelievingDateFrom"), QString());
    QCOMPARE(picker("dtpAdmissionTo")->date(), workingDate());
    QCOMPARE(picker("dtpRelievingDateTo")->date(), workingDate());
    // With every label empty, the search asks to view all. No stops it and puts the focus on the
    // admission From date.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdSearch");
    QCOMPARE(m_folder->messages.lastText(),
        QStringLiteral("Do You Want To View All Relieved Student Details ?"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dtpAdmissionFrom"));
}

// A stored relieving date the calendar has not (31 November, as a restore
// on SQLite could once bring in) shows as an empty field when the entry is
// picked, never as another date; an Edit saves only a date typed there.
void tst_leaving::unreadableStoredDateShowsEmpty()
{
    // A server date column cannot hold 31 November, so the case exists only on SQLite.
    if (TestProgramFolder::onServer())
        QSKIP("the server keeps no such day in a date column");
    relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    // Only one student exists, so no WHERE clause is needed.
    QVERIFY(m_folder->exec("UPDATE StudentMaster SET RelievingDate = '2026-11-31'").isEmpty());
    openRelieving();
    auto *screen = relieving();
    // The search button on the relieving screen opens the relieving search, which the next open
    // brings to the front.
    m_ui.click("cmdSearch");
    QVERIFY(open(QStringLiteral("frmMasStudentRelievingSearch")));
    m_ui.type("txtstudentName", "anu");
    m_ui.click("cmdSearch");
    // Yes to the edit/delete question hands the entry over to the relieving screen.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    pickRow(0);
    m_ui.setScreen(screen);
    auto *relieved = picker("dtpRelievingDate");
    // The unreadable date shows as blank text; the TC date, which is valid, shows normally.
    QCOMPARE(relieved->text().trimmed(), QString());
    QCOMPARE(picker("dtpTCDate")->text(), QStringLiteral("01/Nov/2026"));

    m_folder->messages.clear();
    m_ui.click("cmdEdit");
    // Save with the relieving date blank is refused and stores nothing, so the odd value stays as
    // stored.
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Enter Relieving Date" }));
    QCOMPARE(entryOf(1), QStringLiteral("2026-11-31|Left|TC-1|2026-11-01|0"));
    QCOMPARE(QApplication::focusWidget(), relieved);
    // Once a date is typed and the field left, the edit saves that date in place of the stored
    // one.
    keyboard::type(relieved, "1/11/2026");
    keyboard::press(relieved, Qt::Key_Tab);
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.lastText(), QStringLiteral("Record Updated"));
    QCOMPARE(entryOf(1).section('|', 0, 0), QStringLiteral("2026-11-01"));
}

void tst_leaving::pickedEntryIsEditedMovedAndDeleted()
{
    // Students 1 and 3 are relieved and student 2 is not; all three are placed in the current
    // year.
    relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    relievedStudent(3, "3", "Cyril", "TC-3", QDate(2026, 11, 2));
    for (int student : { 1, 2, 3 })
        QVERIFY(place(student, 1, 1, 1).isEmpty());
    openRelieving();
    auto *screen = relieving();
    m_ui.click("cmdSearch");
    QVERIFY(open(QStringLiteral("frmMasStudentRelievingSearch")));
    m_ui.type("txtstudentName", "anu");
    m_ui.click("cmdSearch");
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    pickRow(0);
    // Picking a row asks once whether to edit or delete. Yes closes the search and shows the
    // entry.
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Do You Want To Edit/Delete ?" }));
    QVERIFY(!screenkit::LoadedForm("frmMasStudentRelievingSearch"));
    m_ui.setScreen(screen);
    // The picked student's code is kept, so a later save knows which student the entry came from.
    QCOMPARE(screen->mlngOldStudentcode, 1L);
    QCOMPARE(m_ui.child<QLineEdit>("txtTCNo")->text(), QStringLiteral("TC-1"));
    QCOMPARE(m_ui.child<QLineEdit>("txtRelievingReason")->text(), QStringLiteral("Left"));
    QCOMPARE(picker("dtpRelievingDate")->date(), QDate(2026, 11, 1));
    QCOMPARE(text("lblStudentName"), QStringLiteral("Anu"));
    // A shown entry can be edited or deleted, but not added to, and its fields stay locked until
    // Edit.
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete") && !m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("Frame2"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdEdit"));

    // Editing keeps the student's own number; moving the entry onto a student
    // who is relieved already would overwrite his certificate.
    m_folder->messages.clear();
    m_ui.click("cmdEdit");
    QVERIFY(m_ui.enabled("Frame2") && m_ui.enabled("cmdSave") && !m_ui.enabled("cmdDelete"));
    // Typing the entry's own number back raises no "already relieved" refusal, although that
    // student is relieved.
    typeAndLeave("txtOptionalAdmissionNo", "1", "dtpRelievingDate");
    QVERIFY(m_folder->messages.texts().isEmpty());
    m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setText("3");
    // Student 3 is relieved already, so Save refuses to move the entry onto them and student 3's
    // entry stays unchanged.
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Student Is Already Relieved" }));
    QCOMPARE(entryOf(3), QStringLiteral("2026-11-02|Left|TC-3|2026-11-02|0"));

    // Moved onto a student not relieved: one transaction, the same TC number.
    m_folder->messages.clear();
    m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setText("2");
    // LoadData shows student 2 as a leave of the field would, since setText does not trigger it.
    relieving()->LoadData();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    // The move empties student 1's four columns and writes the same dates, reason and TC number to
    // student 2, in one save.
    QCOMPARE(entryOf(1), QStringLiteral("null|||null|0"));
    QCOMPARE(entryOf(2), QStringLiteral("2026-11-01|Left|TC-1|2026-11-01|0"));
    QVERIFY(idle());

    // Delete blanks the four columns and nothing else.
    m_folder->messages.clear();
    // Puts student 2's entry back on screen without the search, ready for Delete.
    screen->ShowRelievingEntry(
        2, "2", QDate(2026, 11, 1), "Left", "TC-1", QDate(2026, 11, 1), false);
    // No to the delete question leaves the entry stored; Yes then blanks it and reports the
    // deletion.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdDelete");
    QCOMPARE(entryOf(2), QStringLiteral("2026-11-01|Left|TC-1|2026-11-01|0"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Do You Want To Delete This Entry ?", "Do You Want To Delete This Entry ?",
            "Record Deleted" }));
    QCOMPARE(entryOf(2), QStringLiteral("null|||null|0"));
    // Only the relieving columns are blanked; the student's name and number stay, read here as
    // "Bala2".
    QCOMPARE(m_folder
                 ->scalar("SELECT StudentName || OptionalAdmissionNo FROM StudentMaster "
                          "WHERE StudentCode = 2")
                 .toString(),
        QStringLiteral("Bala2"));
    QVERIFY(idle());
}

void tst_leaving::deleteOfAnEntryChangedMeanwhileFails_data()
{
    // What another workstation did after the pick (';' between statements).
    QTest::addColumn<QString>("change");

    // Each row leaves the entry on screen no longer matching what is stored: blanked, moved to
    // student 2, given another TC number, or its student's placement set to N.
    QTest::newRow("entry deleted") << "UPDATE StudentMaster SET RelievingDate = NULL, "
                                      "RelievingReason = '', TCNo = '', TCDate = NULL "
                                      "WHERE StudentCode = 1";
    QTest::newRow("entry moved to another student")
        << "UPDATE StudentMaster SET TCNo = '', RelievingDate = NULL WHERE StudentCode = 1;"
           "UPDATE StudentMaster SET TCNo = 'TC-1', RelievingDate = '2026-11-01' "
           "WHERE StudentCode = 2";
    QTest::newRow("TC number changed") << "UPDATE StudentMaster SET TCNo = 'TC-9' "
                                          "WHERE StudentCode = 1";
    QTest::newRow("student promoted") << "UPDATE StudentClassDivision SET Status = 'N' "
                                         "WHERE StudentCode = 1";
}

// The entry is shown first and the change is made behind the screen's back, as another workstation
// would.
void tst_leaving::deleteOfAnEntryChangedMeanwhileFails()
{
    QFETCH(QString, change);
    relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    openRelieving();
    relieving()->ShowRelievingEntry(
        1, "1", QDate(2026, 11, 1), "Left", "TC-1", QDate(2026, 11, 1), false);
    // Statements are split on ';' and run one by one; each must succeed.
    for (const QString &statement : change.split(QLatin1Char(';')))
        QVERIFY(m_folder->exec(statement).isEmpty());
    // A snapshot of both students and the year's placements, which the refused delete must leave
    // exactly as they were.
    const QString rows = entryOf(1) + ';' + entryOf(2) + ';' + placements(1);
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // Yes to the delete question, then the refusal. It is shown with the critical icon, and the
    // screen returns to idle.
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Do You Want To Delete This Entry ?",
            "Selected Relieving Entry Is Already Changed Or Deleted.\n"
            "You Cannot Delete This Data." }));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(entryOf(1) + ';' + entryOf(2) + ';' + placements(1), rows);
    QVERIFY(idle());
}

void tst_leaving::promotedStudentsEntryIsViewOnly()
{
    relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    // A placement with status N means the relieved student has since been promoted or detained.
    QVERIFY(place(1, 1, 1, 1, "N").isEmpty());
    openRelieving();
    auto *screen = relieving();
    m_ui.click("cmdSearch");
    QVERIFY(open(QStringLiteral("frmMasStudentRelievingSearch")));
    // Yes to the view-all question fills the grid.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdSearch");
    // No to the view question keeps the search open.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    pickRow(0);
    QVERIFY(screenkit::LoadedForm("frmMasStudentRelievingSearch"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    // The second pick clicks column 3. A pick is taken from any visible cell of the row.
    pickRow(0, 3);
    // mid(1) skips the view-all question; the view question then appears once for each pick.
    QCOMPARE(m_folder->messages.texts().mid(1),
        QStringList(2,
            QStringLiteral("Already Selected Student Promoted To Next Year.\r\n"
                           "You Cannot Edit/Delete.\r\n"
                           "Do You Want To View The Details ?")));
    m_ui.setScreen(screen);
    // Viewing offers no action but Cancel: the date pickers are disabled inside Frame2, and the
    // text fields are read-only.
    QVERIFY(!m_ui.enabled("cmdNew") && !m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    auto *frame = m_ui.child<QWidget>("Frame2");
    QVERIFY(!picker("dtpRelievingDate")->isEnabledTo(frame));
    QVERIFY(!picker("dtpTCDate")->isEnabledTo(frame));
    QVERIFY(m_ui.child<QLineEdit>("txtTCNo")->isReadOnly());
    QVERIFY(m_ui.child<QLineEdit>("txtRelievingReason")->isReadOnly());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdCancel"));
    m_ui.click("cmdCancel");
    QVERIFY(idle());
    // Cancel unlocks the fields again for the next entry.
    QVERIFY(picker("dtpTCDate")->isEnabledTo(frame));
    QVERIFY(!m_ui.child<QLineEdit>("txtTCNo")->isReadOnly());
}

void tst_leaving::failedCheckIsToldAndStops_data()
{
    // Which step to repeat: a number typed, a TC number typed, Save, a relieving search pick, or
    // the promotion option.
    QTest::addColumn<QString>("step");
    // The table another workstation holds past the wait (on SQLite the whole
    // file): the one the step's check reads.
    QTest::addColumn<QString>("table");
    // The student's placement of the year: 'N' once he was moved on.
    QTest::addColumn<QString>("status");
    // clang-format off
    QTest::newRow("number typed: stored")    << "number" << "StudentMaster" << "Y";
    QTest::newRow("number typed: moved on")  << "number" << "StudentClassDivision" << "N";
    QTest::newRow("TC number typed: taken")  << "tc" << "StudentMaster" << "Y";
    QTest::newRow("save: relieved")          << "save" << "StudentMaster" << "Y";
    QTest::newRow("save: placed this year")  << "save" << "StudentClassDivision" << "Y";
    QTest::newRow("relieving search pick")   << "pick" << "StudentClassDivision" << "N";
    // The promotion option reads the year setup, so holding that table makes the option's check
    // fail.
    QTest::newRow("promotion: promote or retain") << "promotion" << "AcademicYearSetup" << "Y";
    // clang-format on
}

// A check of the relieving entry, the relieving search or the promotion
// whose read fails (another workstation holds the table past the wait) is
// told in the program's words, and the step goes no further: no number
// refused in other words nor taken, no entry saved unchecked, no entry handed
// over, no year called missing. Once the hold is gone the same step goes on.
void tst_leaving::failedCheckIsToldAndStops()
{
    // The checked behaviour is described above the function.
    QFETCH(QString, step);
    QFETCH(QString, table);
    QFETCH(QString, status);
    // The pick step needs a relieved student to find; the others need one not yet relieved.
    if (step == "pick")
        relievedStudent(1, "1", "Anu", "TC-1", QDate(2026, 11, 1));
    else
        QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1, status).isEmpty());
    // take performs the step under test. It runs once while the table is held and once after, so
    // both runs go through the same path.
    std::function<void()> take;
    if (step == "promotion") {
        addNextYears();
        QVERIFY(openPromotion());
        m_ui.click("cmdNew");
        take = [this] {
            // Choosing the retain option makes the screen read the year setup.
            m_ui.child<QRadioButton>("optnotpromote")->click();
            settle();
        };
    } else if (step == "pick") {
        openRelieving();
        m_ui.click("cmdSearch");
        QVERIFY(open(QStringLiteral("frmMasStudentRelievingSearch")));
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        m_ui.click("cmdSearch");
        take = [this] {
            // Clears the grid's current index first, so the second call clicks row 0 starting from
            // no selection, just as the first did.
            m_ui.child<QTableView>("dgdDetails")->setCurrentIndex(QModelIndex());
            pickRow(0);
        };
    } else {
        openRelieving();
        m_ui.click("cmdNew");
        if (step == "number") {
            // The number step types the number and leaves the field.
            take = [this] { typeAndLeave("txtOptionalAdmissionNo", "1", "dtpRelievingDate"); };
        } else if (step == "tc") {
            typeAndLeave("txtOptionalAdmissionNo", "1", "dtpRelievingDate");
            // The TC step shows the student first, so only the TC number's own check reads the
            // held table.
            take = [this] { typeAndLeave("txtTCNo", "TC-5", "txtRelievingReason"); };
        } else {
            // The save step fills a valid entry: relieved 1 November, TC dated 2 November.
            fillEntry("1", QDate(2026, 11, 1), "TC-5", QDate(2026, 11, 2));
            take = [this] { m_ui.click("cmdSave"); };
        }
    }
    m_folder->messages.clear();
    // The exact text the program gives when a read is kept waiting past its limit.
    const QString held = OtherWorkstation::keptWaitingText();
    // A second connection to the folder. It must open cleanly and then take its hold on the table
    // named by the row before the step runs.
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    QCOMPARE(other.holdPastTheWait(table), QString());
    take();
    // The failure is told once, with the critical icon, and with no other message after it.
    QCOMPARE(m_folder->messages.texts(), QStringList({ held }));
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    if (step == "number") {
        // The number stays typed, no student is shown, and the focus stays in the field, so the
        // clerk can leave it again.
        QCOMPARE(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->text(), QStringLiteral("1"));
        QCOMPARE(text("lblStudentName"), QString());
        QCOMPARE(
            QApplication::focusWidget()->objectName(), QStringLiteral("txtOptionalAdmissionNo"));
    } else if (step == "tc") {
        QCOMPARE(m_ui.child<QLineEdit>("txtTCNo")->text(), QStringLiteral("TC-5"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtTCNo"));
    } else if (step == "save") {
        QVERIFY(m_ui.enabled("cmdSave"));
    } else if (step == "pick") {
        QVERIFY(screenkit::LoadedForm("frmMasStudentRelievingSearch"));
        // The search stays open and nothing is handed over; the relieving screen's kept student
        // code is still 0.
        QCOMPARE(relieving()->mlngOldStudentcode, 0L);
    }

    // Rolling back the second connection releases its hold.
    QCOMPARE(other.run({ "ROLLBACK" }), QString());
    // Nothing was written during the failed step: the relieved student keeps their entry and the
    // others have none.
    QCOMPARE(entryOf(1),
        step == "pick" ? QStringLiteral("2026-11-01|Left|TC-1|2026-11-01|0")
                       : QStringLiteral("null|||null|0"));
    m_folder->messages.clear();
    if (step == "pick")
        m_folder->messages.answerNext(platform::MsgAnswer::No);
    take();
    const QString movedOn = QStringLiteral(
        "Already Student Promoted Or Detained.\r\nSo You Cannot Relieve This Student In This "
        "Academic Year");
    // The expected outcome once the table is free: Save saves, the pick asks to view, a step on a
    // moved-on student gives the moved-on refusal, and the rest raise nothing.
    const QStringList answer = step == "save" ? QStringList { "Record Saved" }
        : step == "pick"
        ? QStringList { "Already Selected Student Promoted To Next Year.\r\nYou Cannot "
                        "Edit/Delete.\r\nDo You Want To View The Details ?" }
        : status == "N" ? QStringList { movedOn }
                        : QStringList {};
    QCOMPARE(m_folder->messages.texts(), answer);
    // A stored student's number, typed again, now shows the student.
    if (step == "number" && status == "Y")
        QCOMPARE(text("lblStudentName"), QStringLiteral("Anu"));
}

// ---- Promotion ----------------------------------------------------------------------------------

void tst_leaving::promotionHoldsTheScreen()
{
    QVERIFY(openPromotion());
    // Opening the promotion screen writes one ScreenStatus row for it.
    QCOMPARE(count("SELECT count(*) FROM ScreenStatus WHERE Screen = 'PromotionEntry'"), 1);
    // Activated again (back from another screen): no second registration.
    QVERIFY(open(QStringLiteral("frmMasStudentAdmissionEntry")));
    QVERIFY(openPromotion());
    QVERIFY(m_folder->messages.texts().isEmpty());
    // With exit confirmation on, No keeps the screen and Yes closes it. The box uses the screen's
    // title.
    common::gblnConfirmExit = true;
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdExit");
    QVERIFY(screenkit::LoadedForm("frmPromotionEntry"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdExit");
    QCOMPARE(m_folder->messages.texts(),
        QStringList(2, "Do You Want To Exit Promoted / Not Promoted Details Entry ?"));
    QCOMPARE(m_folder->messages.shown().first().title,
        QStringLiteral("Promoted / Not Promoted Details Entry"));
    common::gblnConfirmExit = false;
    m_folder->messages.clear();
    QVERIFY(!screenkit::LoadedForm("frmPromotionEntry"));
    // Exiting removes the screen's row.
    QCOMPARE(count("SELECT count(*) FROM ScreenStatus"), 0);

    // Another workstation holds the screen: refused, its row stays.
    QVERIFY(m_folder->addOtherWorkstation("OTHER-PC", "PromotionEntry").isEmpty());
    // The screen loads and is activated, as when it is reached from the menu; it then closes
    // itself when it finds the screen taken.
    screenkit::ShowChildForm(QStringLiteral("frmPromotionEntry"));
    if (QWidget *screen = screenkit::LoadedForm(QStringLiteral("frmPromotionEntry"))) {
        screen->activateWindow();
        QTest::qWait(50);
    }
    settle();
    QCOMPARE(m_folder->messages.texts(), QStringList({ setup::kScreenTakenMessage }));
    QVERIFY(!screenkit::LoadedForm("frmPromotionEntry"));
    // The one row left is the other workstation's, untouched by the refusal.
    QCOMPARE(count("SELECT count(*) FROM ScreenStatus"), 1);

    // Once the other closed it, it opens; a close by the frame frees it too.
    QVERIFY(m_folder->exec("DELETE FROM ScreenStatus").isEmpty());
    QVERIFY(openPromotion());
    // A close from the window frame, not Exit, must free the row too.
    screenkit::LoadedForm(QStringLiteral("frmPromotionEntry"))->close();
    settle();
    QVERIFY(!screenkit::LoadedForm("frmPromotionEntry"));
    QCOMPARE(count("SELECT count(*) FROM ScreenStatus"), 0);
}

void tst_leaving::promotionNeedsTheNextYear()
{
    QVERIFY(openPromotion());
    // Until New, the main frame and Save are disabled.
    QVERIFY(!m_ui.enabled("fraMain") && !m_ui.enabled("cmdSave"));
    // Without the next academic year set up, New names the missing year and opens the year setup
    // screen.
    m_ui.click("cmdNew");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Enter Academic Year 2027 - 2028 In Academic Year Setup" }));
    QVERIFY(screenkit::LoadedForm("frmMasAcademicYearSetup"));
    // Back on the promotion screen, New is still offered and the main frame stays closed.
    QVERIFY(openPromotion()); // back in front
    QVERIFY(m_ui.enabled("cmdNew") && !m_ui.enabled("fraMain"));

    addNextYears();
    m_ui.click("cmdNew");
    // The second New adds no message.
    QCOMPARE(m_folder->messages.texts().size(), 1);
    // The From year is the current one and the To year is the next, year code 3.
    QCOMPARE(text("lblfromacademicyear"), QStringLiteral("2026 - 2027"));
    QCOMPARE(text("lbltoacademicyear"), QStringLiteral("2027 - 2028"));
    QVERIFY(m_ui.enabled("fraMain") && m_ui.enabled("cmdSave") && !m_ui.enabled("cmdNew"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("optpromote"));

    // Cancel closes the frame and clears the To year.
    m_ui.click("cmdCancel");
    QVERIFY(m_ui.enabled("cmdNew") && !m_ui.enabled("fraMain") && !m_ui.enabled("cmdSave"));
    QCOMPARE(text("lbltoacademicyear"), QString());

    // A clerk whose only right here is "D" cannot start a new promotion, and New stays usable.
    QVERIFY(m_folder->addLogin(6, "Clerk", "clerk", { { "frmPromotionEntry", "D" } }).isEmpty());
    m_folder->messages.clear();
    m_ui.click("cmdNew");
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "You Have No Privilege To Create New Entry" }));
    QVERIFY(m_ui.enabled("cmdNew"));
}

void tst_leaving::promotionClassChoice()
{
    addNextYears();
    QVERIFY(openPromotion());
    m_ui.click("cmdNew");
    auto *toClass = m_ui.child<students::LockableComboBox>("cbotoclass");
    // With no option chosen, the To class stays blank and locked.
    m_ui.pick("cbofromClass", "IX"); // no option yet: the To class stays blank, locked
    QCOMPARE(toClass->currentText(), QStringLiteral(" "));
    QVERIFY(toClass->isLocked());
    m_ui.child<QRadioButton>("optpromote")->click();
    settle();
    // Promote sets the To class to the next class, X, and fills the To division list.
    QCOMPARE(toClass->currentText(), QStringLiteral("X"));
    QCOMPARE(m_ui.child<QComboBox>("Cbotodivision")->count(), 3);
    m_ui.child<QRadioButton>("optnotpromote")->click();
    settle();
    // Retain keeps the From class, IX.
    QCOMPARE(toClass->currentText(), QStringLiteral("IX"));
    m_ui.child<QRadioButton>("optpromote")->click();
    // From X with promote: there is no higher class, so the From choice is reset and the To class
    // cleared.
    m_ui.pick("cbofromClass", "X"); // the highest class
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "Higher Class Does Not Exist For Promotion" }));
    QCOMPARE(m_ui.child<QComboBox>("cbofromClass")->currentText(), QStringLiteral(" "));
    QCOMPARE(toClass->currentText(), QStringLiteral(" "));

    m_ui.click("cmdCancel");
    // Cancel unlocks the To class and clears the option.
    QVERIFY(!toClass->isLocked());
    QVERIFY(!m_ui.child<QRadioButton>("optpromote")->isChecked());
}

void tst_leaving::promotionListsAndMoves()
{
    addNextYears();
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    QVERIFY(addStudent(3, 3, "3", "Cyril", "TC-3").isEmpty()); // relieved: in no list
    QVERIFY(addStudent(4, 4, "4", "Dev").isEmpty());
    QVERIFY(addStudent(5, 5, "5", "Eli").isEmpty());
    QVERIFY(addStudent(6, 6, "6", "Fathima").isEmpty());
    for (int student : { 1, 2, 3 })
        QVERIFY(place(student, 1, 2, 1).isEmpty());
    QVERIFY(place(2, 3, 1, 2).isEmpty()); // Bala is in X-B next year already
    // Dev, Eli and Fathima are in next year's X-A. Dev and Eli have mark rows, and Eli and Fathima
    // also have placements in year 4.
    for (int student : { 4, 5, 6 })
        QVERIFY(place(student, 3, 1, 1).isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)").isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO MarkMaster VALUES (3, 4, 1, 1, 1, 1, 40, 'P', 0, 0)")
                .isEmpty());
    QVERIFY(place(5, 4, 1, 1).isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO MarkMaster VALUES (3, 5, 1, 1, 1, 1, 40, 'P', 0, 0)")
                .isEmpty());
    QVERIFY(place(6, 4, 1, 1).isEmpty());
    QVERIFY(openPromotion());
    choosePromotion();
    // The prefixes mark students who cannot move. In this data, '#' goes with a placement in a
    // later year, and '$' with a mark row.
    QCOMPARE(listTexts("lstfromlist"), QStringList({ "    Anu - (1)", " # Bala - (2)" }));
    QCOMPARE(listTexts("lsttolist"),
        QStringList({ " $ Dev - (4)", " #$ Eli - (5) ", " # Fathima - (6)" }));

    // Bala already has a next-year placement in X-B, so the tick is refused and cleared, and
    // nothing is left to move.
    tickItem("lstfromlist", 1);
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Student 'Bala - (2)' Already Promoted/Detained To X-B" }));
    QCOMPARE(m_ui.child<QListWidget>("lstfromlist")->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!m_ui.enabled("cmdMoveFromToTo"));
    m_folder->messages.clear();
    // None of the three can be taken out: Dev because of his marks, and Eli and Fathima because
    // they were promoted on again. Each tick is refused, so the To count stays 0.
    for (int row = 0; row < 3; ++row)
        tickItem("lsttolist", row);
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Marks Are Already Entered For This Student, So Removing Of Student Is "
                      "Not Possible",
            "Already Promotion/Detaining Made For This Student, So Removing Of "
            "Student Is Not Possible",
            "Already Promotion/Detaining Made For This Student, So Removing Of "
            "Student Is Not Possible" }));
    QCOMPARE(text("lbltotalselectedTo"), QStringLiteral("0"));

    // Select All skips the marked student; ">" twice copies him once.
    m_ui.child<QCheckBox>("chkSelectAllFrom")->click();
    settle();
    QCOMPARE(m_ui.child<QListWidget>("lstfromlist")->item(1)->checkState(), Qt::Unchecked);
    QCOMPARE(text("lbltotalselected"), QStringLiteral("1"));
    m_ui.click("cmdMoveFromToTo");
    // A second move of the same tick adds nothing: the To list grows from three to four, with Anu
    // once.
    m_ui.click("cmdMoveFromToTo");
    QCOMPARE(listTexts("lsttolist").last(), QStringLiteral("    Anu - (1)"));
    QCOMPARE(listTexts("lsttolist").size(), 4);

    // "<" takes out only a student of the chosen From class-division.
    m_folder->messages.clear();
    m_ui.child<QCheckBox>("chkSelectAllTo")->click();
    settle();
    QCOMPARE(text("lbltotalselectedTo"), QStringLiteral("1"));
    // The move back goes through lstToToFrom, which records Anu as taken out, and raises no
    // message.
    m_ui.click("cmdMoveToToFrom");
    QCOMPARE(listTexts("lsttolist").size(), 3);
    QCOMPARE(listTexts("lstToToFrom"), QStringList({ "    Anu - (1)" }));
    QVERIFY(m_folder->messages.texts().isEmpty());

    tickItem("lstfromlist", 0, false);
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAllFrom")->isChecked());
    // The button is forced on to reach the screen's own check for an empty selection.
    m_ui.child<QPushButton>("cmdMoveFromToTo")->setEnabled(true);
    m_ui.click("cmdMoveFromToTo");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Select Student" }));

    // Another From division empties the To side: it must be chosen again.
    m_ui.pick("cbofromDivision", " ");
    QCOMPARE(listTexts("lstfromlist"), QStringList());
    m_ui.pick("cbofromDivision", "A");
    QCOMPARE(listTexts("lsttolist"), QStringList());
    QCOMPARE(m_ui.child<QComboBox>("Cbotodivision")->currentText(), QStringLiteral(" "));
    QCOMPARE(listTexts("lstToToFrom"), QStringList());
}

void tst_leaving::promotionSaveWritesTheRoster()
{
    addNextYears();
    for (int student = 1; student <= 4; ++student)
        QVERIFY(addStudent(student, student, QString::number(student),
            QStringList({ "Anu", "Bala", "Cyril", "Dev" }).at(student - 1))
                    .isEmpty());
    for (int student : { 1, 2, 3 })
        QVERIFY(place(student, 1, 2, 1).isEmpty());
    // Dev is in X-B this year.
    QVERIFY(place(4, 1, 1, 2).isEmpty());
    // Bala went to X-A last time; Dev came from X-B (retained there by
    // an earlier promotion of that division).
    QVERIFY(
        m_folder->exec("UPDATE StudentClassDivision SET Status = 'N' WHERE StudentCode IN (2, 4)")
            .isEmpty());
    // Bala and Dev, both now status N this year, hold next year's X-A rows; the To list shows
    // both.
    QVERIFY(place(2, 3, 1, 1).isEmpty());
    QVERIFY(place(4, 3, 1, 1).isEmpty());
    QVERIFY(openPromotion());
    choosePromotion();
    QCOMPARE(listTexts("lsttolist"), QStringList({ "   Bala - (2)", "   Dev - (4)" }));
    tickItem("lstfromlist", 0); // Anu
    m_ui.click("cmdMoveFromToTo");
    tickItem("lsttolist", 0); // Bala taken out
    m_ui.click("cmdMoveToToFrom");
    // Bala is taken out and Anu moved in; Dev stays.
    QCOMPARE(listTexts("lsttolist"), QStringList({ "   Dev - (4)", "    Anu - (1)" }));
    // Dev was not promoted from IX-A: he cannot be taken out here.
    tickItem("lsttolist", 0);
    m_ui.click("cmdMoveToToFrom");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Selected Class-Division On The 'From' Side  Is Not The Class-Division "
                      "From Which The Student Was Promoted/Detained\r\n"
                      "So Promote/Detain Entry Removal Is Not Allowed" }));
    QCOMPARE(listTexts("lsttolist").size(), 2);
    QCOMPARE(m_ui.child<QListWidget>("lsttolist")->item(0)->checkState(), Qt::Checked);
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // Dev, placed earlier from X-B, keeps his row as it was.
    QCOMPARE(placements(3), QStringLiteral("1:11Y7,4:11Y0"));
    // This year: Anu's row is set to N, Bala's is back to Y, Cyril's is untouched Y, and Dev's
    // from X-B stays N.
    QCOMPARE(placements(1), QStringLiteral("1:21N0,2:21Y0,3:21Y0,4:12N0"));
    // After the save the screen closes its frame and empties the To list.
    QVERIFY(m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave") && !m_ui.enabled("fraMain"));
    QCOMPARE(listTexts("lsttolist"), QStringList());
}

void tst_leaving::promotionSaveChecks_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("no From class") << "noFromClass" << "Select Class On The 'From' Side";
    QTest::newRow("no From division") << "noFromDivision" << "Select Division On The 'From' Side";
    QTest::newRow("no To division") << "noToDivision" << "Select Division On The 'To' Side";
    // Retain forced onto another To class must still be refused by Save.
    QTest::newRow("retain into another class") << "retainOther" << "Retain Can Be Made Only In The Same Class";
    // Neither option: the highest class into a lower one is still checked.
    QTest::newRow("no option") << "noOption" << "Select Promote Or Retain Option";
    // With no placements the From list is empty, so there is no one to save.
    QTest::newRow("no student") << "empty" << "Select Student To Promote/Detain";
    QTest::newRow("relieved in the To list") << "relievedTo" << "Promotion Cannot Be Done To The Relieved Student(s)";
    // A relieved student left on the From side is refused too, so Save checks both lists.
    QTest::newRow("relieved in the From list") << "relievedFrom" << "Promotion Cannot Be Done To The Relieved Student(s)";
    QTest::newRow("placement gone") << "unplaced" << "'Student Admission Entry' Not Exists For The Student Anu - (1)";
    // clang-format on
}

void tst_leaving::promotionSaveChecks()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    addNextYears();
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    // For noOption the students are placed in class 1 (X, the highest), so no option plus From X
    // reaches the guard on a lower class.
    const bool noOption = setup == "noOption";
    if (setup != "empty") {
        // Everyone else is placed in IX-A this year, so the From list has Anu and Bala.
        QVERIFY(place(1, 1, noOption ? 1 : 2, 1).isEmpty());
        QVERIFY(place(2, 1, noOption ? 1 : 2, 1).isEmpty());
    }
    QVERIFY(openPromotion());
    m_ui.click("cmdNew");
    if (noOption)
        m_ui.pick("cbotoclass", "IX"); // open until a From class is chosen
    else
        m_ui.child<QRadioButton>(setup == "retainOther" ? "optnotpromote" : "optpromote")->click();
    settle();
    if (setup != "noFromClass") {
        m_ui.pick("cbofromClass", noOption ? "X" : "IX");
        if (setup != "noFromDivision")
            m_ui.pick("cbofromDivision", "A");
    }
    if (setup == "retainOther")
        m_ui.pick("cbotoclass", "X"); // the screen keeps it locked; the guard stays
    if (setup != "noToDivision" && setup != "noFromClass")
        m_ui.pick("Cbotodivision", "A");
    if (setup == "relievedTo" || setup == "relievedFrom" || setup == "unplaced" || noOption) {
        // Anu is moved to the To side for the rows that need a student there.
        tickItem("lstfromlist", 0);
        m_ui.click("cmdMoveFromToTo");
    }
    // These database changes come after the lists were filled, so only Save can notice them.
    if (setup == "relievedTo")
        QVERIFY(
            m_folder->exec("UPDATE StudentMaster SET TCNo = 'T' WHERE StudentCode = 1").isEmpty());
    if (setup == "relievedFrom")
        QVERIFY(
            m_folder->exec("UPDATE StudentMaster SET TCNo = 'T' WHERE StudentCode = 2").isEmpty());
    if (setup == "unplaced")
        QVERIFY(m_folder->exec("DELETE FROM StudentClassDivision WHERE StudentCode = 1").isEmpty());
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    // A refused save writes no placement for year 3, and Save stays usable for another try.
    QCOMPARE(count("SELECT count(*) FROM StudentClassDivision WHERE AcademicYearCode = 3"), 0);
    QVERIFY(m_ui.enabled("cmdSave"));
    // Refusing a retain into another class also resets both class choices.
    if (setup == "retainOther") {
        QCOMPARE(m_ui.child<QComboBox>("cbofromClass")->currentText(), QStringLiteral(" "));
        QCOMPARE(m_ui.child<QComboBox>("cbotoclass")->currentText(), QStringLiteral(" "));
    }
}

// Creates the application and runs every slot; the moc include builds the meta-object code for
// this Q_OBJECT class, which is declared in the .cpp file.
QTEST_MAIN(tst_leaving)
#include "tst_leaving.moc"
