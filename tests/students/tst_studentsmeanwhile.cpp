// Rows that change between the reading of a list and its Save, as another
// workstation or an earlier year's work leaves them: the promotion's Save
// changes only the students moved on the screen and checks them again, and
// the optional admission number change writes only the numbers changed on
// the screen, never setting back one changed elsewhere.

#include "StudentFixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

// Drives the promotion and optional admission number screens through m_ui while changing rows
// behind them with m_folder->exec(), the way a second workstation would; every exec() result is
// compared to QString(), so an empty error text means the statement ran.
class tst_studentsmeanwhile : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    void init() { startAdmissions(); }
    void cleanup()
    {
        // Forms are unloaded before the folder is finished, so no screen is left open on the
        // folder that finishFolder() ends.
        screenkit::UnloadAllForms();
        finishFolder();
    }

    void promotionKeepsTheRowsItDidNotMove();
    void promotionRechecksTheMovedStudents_data();
    void promotionRechecksTheMovedStudents();
    void numberChangedElsewhereIsKept();
    void numberChangedHereAndElsewhereIsRefused();

private:
    // ---- Promotion: from IX-A of year 1 into X-A of year 3; year 4 after it.
    void addNextYears()
    {
        // Year 3 is the target of every promotion here and year 4 the year after it; the
        // placements below use 3 and 4 as AcademicYearCode.
        QCOMPARE(m_folder->exec("INSERT INTO AcademicYearSetup VALUES "
                                "(3, 2027, 2028, '2027-06-01', '2028-03-31', 'N', 'N', 0), "
                                "(4, 2028, 2029, '2028-06-01', '2029-03-31', 'N', 'N', 0)"),
            QString());
    }
    // Picks IX-A as the source and division A as the target; the tests expect the screen to place
    // moved students in X-A of year 3, which reads back as class 1, division 1 of year 3.
    void choosePromotion()
    {
        QVERIFY(open(QStringLiteral("frmPromotionEntry")));
        settle();
        m_ui.click("cmdNew");
        // settle() follows the option click so the screen has handled it before the combo boxes
        // are picked.
        m_ui.child<QRadioButton>("optpromote")->click();
        settle();
        m_ui.pick("cbofromClass", "IX");
        m_ui.pick("cbofromDivision", "A");
        m_ui.pick("Cbotodivision", "A");
    }
    QStringList listTexts(const QString &name)
    {
        auto *list = m_ui.child<QListWidget>(name);
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Ticks the item of `list` showing `text` and moves it across.
    void move(const QString &list, const QString &text, const QString &button)
    {
        // indexOf gives -1 when no item shows exactly `text`, leading spaces included; QVERIFY2
        // then fails with that text and returns from this helper before anything is ticked or
        // clicked.
        const int row = listTexts(list).indexOf(text);
        QVERIFY2(row >= 0, qPrintable(text));
        m_ui.child<QListWidget>(list)->item(row)->setCheckState(Qt::Checked);
        settle();
        m_ui.click(button);
    }
    // "student:class division status user" of every placement of a year.
    QString placements(int year)
    {
        // Rows are joined in StudentCode order, each as the code, ':' and then the four columns
        // run together; place(5, 3, 1, 1), for example, reads back as "5:11Y0": class 1, division
        // 1, status Y, user 0.
        return m_folder
            ->scalar("SELECT " + TestProgramFolder::joined("r")
                    + " FROM (SELECT StudentCode || ':' || ClassCode || DivisionCode || "
                      "Status || UserCode AS r FROM StudentClassDivision "
                      "WHERE AcademicYearCode = :y ORDER BY StudentCode) AS placed",
                vals({ { "y", year } }))
            .toString();
    }

    // ---- Optional admission numbers of X-A.
    void openNumbers()
    {
        // Opens the screen in edit mode on X-A; focus goes to cmdCancel so it leaves dbcDivision
        // before settle(), and the tests then expect grid rows 0, 1, 2 to be students 1, 2, 3.
        QVERIFY(open(QStringLiteral("frmMasOptionalAdmissionNoChange")));
        m_ui.click("cmdEdit");
        m_ui.pick("dbcClass", "X");
        m_ui.pick("dbcDivision", "A");
        m_ui.child<QWidget>("cmdCancel")->setFocus();
        settle();
    }
    void typeNumber(int row, const QString &number)
    {
        // Column 3 holds the optional admission number, the column gridColumn(3) reads back;
        // clicking it shows txtOptionalAdmissionNo, and Return commits the typed text to that row.
        clickCell(row, 3);
        auto *editor = m_ui.child<QLineEdit>("txtOptionalAdmissionNo");
        editor->setText(number);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    QString storedNumbers()
    {
        // Every student's number in StudentCode order, comma-joined; three students typed as 21,
        // changed elsewhere to 32 and left alone read "21,32,13".
        return m_folder
            ->scalar("SELECT " + TestProgramFolder::joined("OptionalAdmissionNo")
                + " FROM (SELECT OptionalAdmissionNo FROM StudentMaster "
                  "ORDER BY StudentCode) AS numbers")
            .toString();
    }
};

// Six students in IX-A of year 1; Save must change only Anu, moved in, and Bala, moved out, while
// Cyril, Dev, Eli and Fathima keep the rows they had or were given meanwhile.
void tst_studentsmeanwhile::promotionKeepsTheRowsItDidNotMove()
{
    addNextYears();
    const QStringList names = { "Anu", "Bala", "Cyril", "Dev", "Eli", "Fathima" };
    for (int student = 1; student <= 6; ++student)
        QCOMPARE(addStudent(student, student, QString::number(student), names.at(student - 1),
                     student == 3 ? QStringLiteral("TC-3") : QString()),
            QString());
    // Bala, Cyril and Dev went to X-A earlier; Cyril has left the school
    // since, Dev has moved on to the year after.
    for (int student : { 1, 6 })
        QCOMPARE(place(student, 1, 2, 1), QString());
    for (int student : { 2, 3, 4 }) {
        QCOMPARE(place(student, 1, 2, 1, "N"), QString());
        QCOMPARE(place(student, 3, 1, 1, student == 4 ? "N" : "Y"), QString());
    }
    QCOMPARE(place(4, 4, 1, 1), QString());
    QCOMPARE(place(5, 1, 1, 2), QString());
    choosePromotion();
    // Of the three already in X-A of year 3, Cyril, who has TC-3, is not listed, and Dev, placed
    // again in year 4, is listed with a '#' mark.
    QCOMPARE(listTexts("lsttolist"), QStringList({ "   Bala - (2)", " # Dev - (4)" }));

    move("lstfromlist", "    Anu - (1)", "cmdMoveFromToTo");
    move("lsttolist", "   Bala - (2)", "cmdMoveToToFrom");
    // Another workstation places Eli in X-A after the list was read.
    QCOMPARE(place(5, 3, 1, 1), QString());
    // Messages are cleared so only the ones raised by Save are compared.
    m_folder->messages.clear();
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // Anu gains a year-3 row with user 7 and Bala's is removed; Cyril, Dev and Eli keep theirs, so
    // Save deleted no row it had not moved.
    QCOMPARE(placements(3), QStringLiteral("1:11Y7,3:11Y0,4:11N0,5:11Y0"));
    // In year 1 Anu's status turns to N and Bala's back to Y; the others, Eli in class 1 division
    // 2 included, stay as placed.
    QCOMPARE(placements(1), QStringLiteral("1:21N0,2:21Y0,3:21N0,4:21N0,5:12Y0,6:21Y0"));
    // Dev's year-4 row is left as it was.
    QCOMPARE(placements(4), QStringLiteral("4:11Y0"));
}

// Each row runs one statement after the moves and names the only message Save may show before it
// refuses both moves.
void tst_studentsmeanwhile::promotionRechecksTheMovedStudents_data()
{
    QTest::addColumn<QString>("meanwhile"); // after the moves, before Save
    QTest::addColumn<QString>("message");

    // clang-format off
    QTest::newRow("marks for the student taken out")
        << "INSERT INTO MarkMaster VALUES (3, 2, 1, 1, 1, 1, 40, 'P', 0, 0)"
        << "Marks Are Already Entered For This Student, So Removing Of Student Is Not Possible";
    QTest::newRow("student taken out placed in the year after")
        << "INSERT INTO StudentClassDivision VALUES (2, 4, 1, 1, 'Y', 0)"
        << "Already Promotion/Detaining Made For This Student, So Removing Of Student Is Not Possible";
    // Anu's year-1 row moves to class 1 division 2, so the IX-A placement the move started from no
    // longer exists; the message names Anu by the list's text.
    QTest::newRow("student moved in placed in another division")
        << "UPDATE StudentClassDivision SET ClassCode = 1, DivisionCode = 2 "
           "WHERE StudentCode = 1 AND AcademicYearCode = 1"
        << "'Student Admission Entry' Not Exists For The Student Anu - (1)";
    // clang-format on
}

// Anu is moved into X-A and Bala out of it, then one statement changes rows behind the screen;
// Save must refuse with that row's message and write neither move.
void tst_studentsmeanwhile::promotionRechecksTheMovedStudents()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    addNextYears();
    // An exam and a subject exist before the marks row of the first data row is inserted.
    QCOMPARE(m_folder->exec("INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 0)"), QString());
    QCOMPARE(
        m_folder->exec("INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)"), QString());
    QCOMPARE(addStudent(1, 1, "1", "Anu"), QString());
    QCOMPARE(addStudent(2, 2, "2", "Bala"), QString());
    QCOMPARE(place(1, 1, 2, 1), QString());
    QCOMPARE(place(2, 1, 2, 1, "N"), QString());
    QCOMPARE(place(2, 3, 1, 1), QString());
    choosePromotion();
    move("lstfromlist", "    Anu - (1)", "cmdMoveFromToTo");
    move("lsttolist", "   Bala - (2)", "cmdMoveToToFrom");
    QCOMPARE(m_folder->exec(meanwhile), QString());
    // Year 1 is read after the meanwhile statement, so the comparison below checks only that Save
    // left it unchanged.
    const QString current = placements(1);
    m_folder->messages.clear();
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
    // Bala's year-3 row is still there, and Anu has none.
    QCOMPARE(placements(3), QStringLiteral("2:11Y0"));
    QCOMPARE(placements(1), current);
    // Save stays enabled and Anu is still listed as moved in, so the screen keeps the moves for
    // another try.
    QVERIFY(m_ui.enabled("cmdSave"));
    QCOMPARE(listTexts("lsttolist"), QStringList({ "    Anu - (1)" }));
}

// Anu's number is typed as 21 while Bala's is set to 32 behind the screen; Save writes only Anu's
// and leaves Bala's 32 and Cyril's 13.
void tst_studentsmeanwhile::numberChangedElsewhereIsKept()
{
    for (int student = 1; student <= 3; ++student) {
        // The third argument, "11" to "13", is what storedNumbers() reads back before any change;
        // all three are placed in class 1 division 1 of year 1.
        QCOMPARE(addStudent(student, 10 + student, QString::number(10 + student),
                     QStringList({ "Anu", "Bala", "Cyril" }).at(student - 1)),
            QString());
        QCOMPARE(place(student, 1, 1, 1), QString());
    }
    openNumbers();
    typeNumber(0, "21");
    QCOMPARE(m_folder->exec("UPDATE StudentMaster SET OptionalAdmissionNo = '32' "
                            "WHERE StudentCode = 2"),
        QString());
    m_folder->messages.clear();
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    QCOMPARE(storedNumbers(), QStringLiteral("21,32,13"));
}

// Both numbers are typed but Anu's is changed to 31 behind the screen; Save is refused as a whole,
// writing neither 21 nor Bala's 22.
void tst_studentsmeanwhile::numberChangedHereAndElsewhereIsRefused()
{
    for (int student = 1; student <= 2; ++student) {
        QCOMPARE(addStudent(student, 10 + student, QString::number(10 + student),
                     QStringList({ "Anu", "Bala" }).at(student - 1)),
            QString());
        QCOMPARE(place(student, 1, 1, 1), QString());
    }
    openNumbers();
    typeNumber(0, "21");
    typeNumber(1, "22");
    QCOMPARE(m_folder->exec("UPDATE StudentMaster SET OptionalAdmissionNo = '31' "
                            "WHERE StudentCode = 1"),
        QString());
    m_folder->messages.clear();
    m_ui.click("cmdSave");

    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Optional Admission No. Of This Student Has Been Changed Meanwhile" }));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
    // Bala's 12 is still stored, so the refusal wrote nothing.
    QCOMPARE(storedNumbers(), QStringLiteral("31,12"));
    // The row shows what is stored now; the other row keeps what was typed.
    QCOMPARE(gridColumn(3).mid(0, 2), QStringList({ "31", "22" }));
    // The changed row is made current with its editor shown, ready for the number to be typed
    // again.
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 0);
    QVERIFY(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->isVisible());
    QVERIFY(m_ui.enabled("cmdSave"));

    // Typed again, the number is written over the one now seen.
    typeNumber(0, "21");
    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    // Both typed numbers are now written, as the number typed over is the 31 now stored.
    QCOMPARE(storedNumbers(), QStringLiteral("21,22"));
}

QTEST_MAIN(tst_studentsmeanwhile)
#include "tst_studentsmeanwhile.moc"
