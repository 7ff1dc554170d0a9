// The subject allotment: its rules on their own, the screen with its six
// floating editors, its save and delete, and the copy to other classes.

#include "ClassTestHelpers.h"

#include "common/Database.h"

#include "classes/SubjectAllotmentRules.h"
#include "classes/frmClassSubjectTeacher.h"
#include "support/Keyboard.h"
#include "support/WhileAsking.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

using namespace classes;

// Every test starts with classes X and IX of two divisions each (A and B), subjects Maths 1,
// Science 2 and English 3, and teachers Anil 1 and Bina 2.
class tst_allotment : public QObject, private ClassFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Rules
    void rankTotal();
    void checkAllotment_data();
    void checkAllotment();
    void copyRules();

    // The allotment screen
    void opensIdle();
    void rowsEnteredByKeyboardAreSaved();
    void maximumMarkEditors();
    void subjectChosenTwiceIsRefused();
    void typedSubjectIsTakenWhenCommitted_data();
    void typedSubjectIsTakenWhenCommitted();
    void subjectTypedWithAPause_data();
    void subjectTypedWithAPause();
    void nameTypedAfterASubjectTakenTwice_data();
    void nameTypedAfterASubjectTakenTwice();
    void subjectOrderEditor();
    void storedSetIsShownAndEdited();
    void marksProtectTheirSubject();
    void saveKeepsSubjectsThatGotMarks();
    void saveRechecksMarksAgainstTheAllowedMaximum_data();
    void saveRechecksMarksAgainstTheAllowedMaximum();
    void saveRefusals();
    void incompleteLastRowIsRefused();
    void vanishedSubjectRefusesTheSave();
    void saveTheServerStopsKeepsTheStoredSet();
    void deleteNeedsRightNoMarksAndYes();
    void deleteRechecksMarksAtTheWrite();
    void addSubjectButtonEmptiesCurrentSubject();

    // The copy screen
    void copyTargetListsAndRules();
    void copyReplacesTarget();
    void copyNeedsChoicesAndRows();
    void copyWritesOnlyWhatTheUserMay_data();
    void copyWritesOnlyWhatTheUserMay();
    void copyOffersTheYearAfterAJanuaryYear();
    void largeCodesAreSavedAndCopied_data();
    void largeCodesAreSavedAndCopied();

private:
    frmClassSubjectTeacher *openAllotment()
    {
        // qobject_cast gives null when the opened form is not a frmClassSubjectTeacher, so a
        // test's null check catches a wrong form as well as a failed open.
        return qobject_cast<frmClassSubjectTeacher *>(open("frmClassSubjectTeacher"));
    }
    // New, then the class-division chosen and loaded with Enter.
    void startOn(const QString &className, const QString &division)
    {
        m_ui.click("cmdNew");
        m_ui.pick("cboClass", className);
        m_ui.pick("cboDivision", division);
        // Enter on the division list loads that class-division, with its stored set if it has one.
        enter("cboDivision");
    }
    // The copy screen opened on X-A of 2024 - 2025, copied to IX-`division`
    // of the same year: Copy clicked, Save not yet.
    bool copyFromXATo(const QString &division)
    {
        if (!open("frmClassSubjectTeacherTransfer"))
            return false;
        m_ui.click("cmdNew");
        m_ui.pick("cboFromAcademicyear", "2024 - 2025");
        m_ui.pick("cboClassFrom", "X");
        m_ui.pick("cboDivision", "A");
        m_ui.pick("cboAcademicYearTo", "2024 - 2025");
        m_ui.pick("cboClassTo", "IX");
        m_ui.pick("cboDivisionTo", division);
        // Moving focus off the target division runs the leaving handling, which enables Copy again
        // after a marked target's warning.
        leave("cboDivisionTo", "cmdCancel");
        m_ui.click("cmdTransfer");
        return true;
    }
    void enterRow(const QString &subject, const QString &teacher, const QString &maximum,
        const QString &allowed, const QString &rank, const QString &order)
    {
        // Each Enter commits one editor and moves to the next, in grid order: subject, teacher,
        // maximum, allowed, rank, subject order. Order 1 on a full row opens a new row.
        chooseEnter("dbcSubject", subject);
        chooseEnter("dbcTeacher", teacher);
        typeEnter("txtmaximummark", maximum);
        typeEnter("txtmaximumallowed", allowed);
        chooseEnter("cboRankYesNo", rank);
        typeEnter("txtOrder", order);
    }
    // The stored rows in order, a mark written as SQLite writes a REAL
    // ("85.0", "85.25") whichever engine holds it.
    QString storedSet(int classCode = 1, int division = 1, int year = 1)
    {
        QSqlQuery q(QSqlDatabase::database(QString::fromLatin1(common::kMainConnection)));
        q.prepare("SELECT SubjectCode, TeacherCode, MaximumMark, MaximumAllowed, TakenForRank, "
                  "SlNo FROM ClassSubjectTeacher WHERE AcademicYearCode = :y AND "
                  "ClassCode = :c AND DivisionCode = :d ORDER BY SlNo");
        q.bindValue(":y", year);
        q.bindValue(":c", classCode);
        q.bindValue(":d", division);
        // A failed query returns its error text, so a comparison prints the cause and not an empty
        // set.
        if (!q.exec())
            return q.lastError().text();
        const auto mark = [](const QVariant &v) {
            // 85 prints as "85" with 'g' and becomes "85.0"; 85.25 keeps its point and is left as
            // it is. Rows are joined by ';' and fields by ','.
            QString text = QString::number(v.toDouble(), 'g', 15);
            return text.contains('.') ? text : text + ".0";
        };
        QStringList rows;
        while (q.next())
            rows << QStringList { q.value(0).toString(), q.value(1).toString(), mark(q.value(2)),
                mark(q.value(3)), q.value(4).toString(), q.value(5).toString() }
                        .join(',');
        return rows.join(';');
    }
    bool visible(const QString &editor) const { return m_ui.child<QWidget>(editor)->isVisible(); }
    // The current row of the grid, which is where the floating editors stand.
    int gridRow() const { return m_ui.child<QTableWidget>("msgDetails")->currentRow(); }
    // Leaves a control for another one, as Tab does.
    void leave(const QString &control, const QString &to)
    {
        // Focus is put on the control first, so that moving on to `to` makes the control lose
        // focus as Tab would.
        m_ui.child<QWidget>(control)->setFocus(Qt::TabFocusReason);
        settle();
        m_ui.child<QWidget>(to)->setFocus(Qt::TabFocusReason);
        settle();
    }
};

void tst_allotment::init()
{
    startFolder();
    QCOMPARE(addClass(1, "X", 2, 1), QString());
    QCOMPARE(addClass(2, "IX", 2, 2), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "Science"), QString());
    QCOMPARE(addSubject(3, "English"), QString());
    QCOMPARE(addTeacher(1, "Anil"), QString());
    QCOMPARE(addTeacher(2, "Bina"), QString());
}

void tst_allotment::cleanup()
{
    finishFolder();
}

// ---- Rules ----------------------------------------------------------------------

void tst_allotment::rankTotal()
{
    QList<AllotmentRow> rows(3);
    // 100 taken for rank plus 40 with no rank chosen gives 140; the 50 marked No is left out.
    // Emptying the 40 leaves 100, so an empty maximum adds nothing.
    rows[0].maximumMark = "100";
    rows[0].takenForRank = "Yes";
    rows[1].maximumMark = "50";
    rows[1].takenForRank = "No";
    rows[2].maximumMark = "40"; // no rank chosen yet: counts
    QCOMPARE(RankTotal(rows), 140);
    rows[2].maximumMark = "";
    QCOMPARE(RankTotal(rows), 100);
    // NumberText gives "0" for empty text and drops leading zeros: "085" becomes "85".
    QCOMPARE(NumberText(""), QString("0"));
    QCOMPARE(NumberText("085"), QString("85"));
}

void tst_allotment::checkAllotment_data()
{
    // Rows as "subject|teacher|maximum|allowed|rank|order".
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    // clang-format off
    QTest::newRow("fine")              << QStringList{"M|A|100|90|Yes|1", "S|A|50|50|No|2", "|||||"} << "" << 0 << 0;
    QTest::newRow("no rank")           << QStringList{"M|A|100|90|Yes|1", "S|A|50|50||2", "|||||"} << "Select Rank" << 1 << 5;
    // A subject order of 0 counts as empty, and the refusal points at column 6.
    QTest::newRow("no order")          << QStringList{"M|A|100|90|Yes|0", "|||||"} << "Subject Order Should Not Be Empty" << 0 << 6;
    // With orders 4, 2, 4 the refusal points at row 2, the later of the two equal orders.
    QTest::newRow("order on later row")<< QStringList{"M|A|100|90|Yes|4", "S|A|50|50|No|2", "E|A|50|50|No|4", "|||||"} << "Subject Order Already Exists" << 2 << 6;
    QTest::newRow("last row compared") << QStringList{"M|A|100|90|Yes|4", "E|A|50|50|No|4"} << "Subject Order Already Exists" << 1 << 6;
    // A last row with anything in it is checked like any other: a missing teacher is reported at
    // column 1.
    QTest::newRow("last row incomplete") << QStringList{"M|A|100|90|Yes|1", "S||0|0|Yes|2"} << "Enter Details Properly" << 1 << 1;
    QTest::newRow("last row whole")    << QStringList{"M|A|100|90|Yes|1", "S|A|50|50|No|2"} << "" << 0 << 0;
    QTest::newRow("gap between rows")  << QStringList{"M|A|100|90|Yes|1", "|||||", "S|A|50|50|No|2", "|||||"} << "Enter Details Properly" << 1 << 1;
    QTest::newRow("no teacher")        << QStringList{"M||100|90|Yes|1", "|||||"} << "Enter Details Properly" << 0 << 1;
    QTest::newRow("allowed 0")         << QStringList{"M|A|100|0|Yes|1", "|||||"} << "Enter Details Properly" << 0 << 1;
    // clang-format on
}

void tst_allotment::checkAllotment()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, message);
    QFETCH(int, row);
    QFETCH(int, column);
    QList<AllotmentRow> grid;
    for (const QString &text : rows) {
        const QStringList f = text.split('|');
        // The subject-code field is "1" when a subject is named and empty otherwise, so blank rows
        // stay wholly blank.
        grid.append({ f[0], f[1], f[2], f[3], f[4], f[5], f[0].isEmpty() ? "" : "1", "1" });
    }
    const auto refusal = CheckAllotment(grid);
    // An empty expected message means CheckAllotment must return no refusal; the row and column of
    // such a case are not read.
    if (message.isEmpty()) {
        QVERIFY2(!refusal, qPrintable(refusal ? refusal->message : QString()));
        return;
    }
    QVERIFY(refusal);
    QCOMPARE(refusal->message, message);
    QCOMPARE(refusal->row, row);
    QCOMPARE(refusal->column, column);
}

void tst_allotment::copyRules()
{
    QVERIFY(!IsAllotmentMarked(0));
    QVERIFY(IsAllotmentMarked(1));
    // A marked target division is written with a leading ". ", so "A" with rows becomes ". A",
    // which IsMarkedDivisionText recognises.
    QCOMPARE(TargetDivisionText("A", true), QString(". A"));
    QVERIFY(IsMarkedDivisionText(". A"));
    QVERIFY(!IsMarkedDivisionText("A"));
    const QDate end(2025, 5, 31);
    // A year follows another only when it starts the day after the other's end: 1 June after 31
    // May, but not 1 July. An invalid end date never has a following year.
    QVERIFY(IsFollowingYear(QDate(2025, 6, 1), end));
    QVERIFY(!IsFollowingYear(QDate(2025, 7, 1), end));
    QVERIFY(!IsFollowingYear(QDate(2025, 6, 1), QDate()));
    // A year that starts in January follows one that ended in December.
    QVERIFY(IsFollowingYear(QDate(2025, 1, 1), QDate(2024, 12, 31)));
    QVERIFY(IsSameCombination("2024 - 2025", "2024 - 2025", "X", "X", 1, 1));
    QVERIFY(!IsSameCombination("2024 - 2025", "2025 - 2026", "X", "X", 1, 1));
}

// ---- The allotment screen ------------------------------------------------------------

void tst_allotment::opensIdle()
{
    QWidget *screen = openAllotment();
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Classwise Subject - Teacher - Mark  Entry"));
    QVERIFY(!m_ui.enabled("fraMain"));
    QVERIFY(m_ui.enabled("cmdNew"));
    for (const char *b : { "cmdEdit", "cmdDelete", "cmdSave" })
        QVERIFY(!m_ui.enabled(b));
    QVERIFY(m_ui.child<QLabel>("lblMaximumMark")->text().isEmpty());
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
    auto *classes = m_ui.child<QComboBox>("cboClass");
    // Item 0 of each list is a single space, the choice of nothing.
    QCOMPARE(classes->itemText(0), QString(" "));
    QCOMPARE(classes->itemText(1), QString("X"));
    QCOMPARE(m_ui.child<QComboBox>("cboRankYesNo")->itemText(1), QString("No"));
    screen->close();
    // Closing the screen keeps the form loaded.
    QVERIFY(screenkit::LoadedForm("frmClassSubjectTeacher"));
}

void tst_allotment::rowsEnteredByKeyboardAreSaved()
{
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    QVERIFY(visible("dbcSubject"));
    // Column 0 numbers the rows from 1; a finished row adds a new numbered row below it.
    QCOMPARE(cell("msgDetails", 0, 0), QString("1"));

    enterRow("Maths", "Anil", "85", "80", "Yes", "1");
    QCOMPARE(cell("msgDetails", 1, 0), QString("2"));
    QVERIFY(visible("dbcSubject"));
    QCOMPARE(gridRow(), 1);
    enterRow("Science", "Bina", "50", "50", "No", "2");
    // The rank total is 85: Science is marked No, so its 50 is left out.
    QCOMPARE(m_ui.child<QLabel>("lblMaximumMark")->text(), QString("85"));

    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Saved"));
    QCOMPARE(storedSet(), QString("1,1,85.0,80.0,Yes,1;2,2,50.0,50.0,No,2"));
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Idle);
    QVERIFY(m_ui.enabled("cmdNew"));
}

void tst_allotment::maximumMarkEditors()
{
    QVERIFY(openAllotment());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    // A stored Maths mark of 45 sets the floor for the allowed maximum further down.
    QCOMPARE(addMark(1, 1, 1, 1, 45), QString());
    startOn("X", "A");
    chooseEnter("dbcSubject", "Maths");
    chooseEnter("dbcTeacher", "Anil");
    // A letter empties the maximum-mark editor.
    auto *maximum = m_ui.child<QLineEdit>("txtmaximummark");
    // "8" followed by "x": the letter empties the editor entirely and does not just refuse the one
    // key.
    QTest::keyClicks(maximum, "8");
    QTest::keyClicks(maximum, "x");
    QVERIFY(maximum->text().isEmpty());
    // A paste longer than the column is refused whole, not cut to fit.
    m_ui.paste("txtmaximummark", "1234");
    QVERIFY(maximum->text().isEmpty());
    QCOMPARE(cell("msgDetails", 0, 3), QString("0"));
    typeEnter("txtmaximummark", "85");
    QCOMPARE(cell("msgDetails", 0, 3), QString("85"));
    // The allowed maximum takes the maximum mark, 85, until it is edited.
    QCOMPARE(cell("msgDetails", 0, 4), QString("85"));
    QVERIFY(visible("txtmaximumallowed"));

    clearMessages();
    auto *allowed = m_ui.child<QLineEdit>("txtmaximumallowed");
    allowed->selectAll();
    QTest::keyClick(allowed, Qt::Key_Delete);
    QTest::keyClicks(allowed, "90");
    // 90 is refused at the keystroke because it exceeds the maximum of 85, and the editor is
    // emptied.
    QCOMPARE(texts(),
        QStringList { "'Maximum Allowed' Mark Should Not Be Greater Than 'Maximum Mark' Entered" });
    QVERIFY(allowed->text().isEmpty());

    // Marks up to 45 are stored for Maths: 40 is refused, the editor cannot
    // be left empty, 45 passes.
    clearMessages();
    typeEnter("txtmaximumallowed", "40");
    QCOMPARE(lastText(),
        QString("'Maximum Allowed' Marks Should Not Be Lesser Than Mark (45) Entered In "
                "'Classwise Mark Entry'"));
    QVERIFY(visible("txtmaximumallowed"));
    QVERIFY(allowed->text().isEmpty());
    clearMessages();
    // Leaving the empty allowed-maximum editor raises one message and puts focus back on it.
    m_ui.child<QWidget>("txtDeleteSlNo")->setFocus(Qt::TabFocusReason);
    settle();
    QCOMPARE(texts().size(), 1);
    QCOMPARE(QApplication::focusWidget(), allowed);
    typeEnter("txtmaximumallowed", "45");
    QVERIFY(visible("cboRankYesNo"));
    QCOMPARE(cell("msgDetails", 0, 4), QString("45"));

    // Enter without a rank.
    clearMessages();
    enter("cboRankYesNo");
    QCOMPARE(texts(), QStringList { "Select Rank" });
    QVERIFY(visible("cboRankYesNo"));
}

void tst_allotment::subjectChosenTwiceIsRefused()
{
    QVERIFY(openAllotment());
    startOn("X", "A");
    enterRow("Maths", "Anil", "100", "100", "Yes", "1");
    clearMessages();
    // Chosen, the subject is not taken yet; Enter takes it, and refuses it.
    m_ui.pick("dbcSubject", "Maths");
    QCOMPARE(texts(), QStringList());
    enter("dbcSubject");
    QCOMPARE(texts(), QStringList { "Subject Already Selected" });
    QVERIFY(cell("msgDetails", 1, 1).isEmpty());
    // Column 7 holds the subject code and stays empty on a refusal.
    QVERIFY(cell("msgDetails", 1, 7).isEmpty());
    // The same teacher on two subjects is fine.
    chooseEnter("dbcSubject", "Science");
    chooseEnter("dbcTeacher", "Anil");
    QCOMPARE(cell("msgDetails", 1, 2), QString("Anil"));
}

void tst_allotment::typedSubjectIsTakenWhenCommitted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("commit"); // Enter, a click on another cell, Enter in the open list
    QTest::addColumn<QString>("taken"); // empty: refused as a subject already on the grid
    // clang-format off
    QTest::newRow("Mat, Enter")              << "Mat" << "enter" << "Mathematics";
    QTest::newRow("Mat, Tab")                << "Mat" << "tab"   << "Mathematics";
    QTest::newRow("Mat, another cell")       << "Mat" << "leave" << "Mathematics";
    QTest::newRow("Mat, from the open list") << "Mat" << "list"  << "Mathematics";
    QTest::newRow("Mal, Enter")              << "Mal" << "enter" << "";
    QTest::newRow("Mal, another cell")       << "Mal" << "leave" << "";
    QTest::newRow("Mal, from the open list") << "Mal" << "list"  << "";
    // clang-format on
}

// Typing a name searches the list letter by letter: "M" and "Ma" stand on
// Malayalam, already on the grid, before "Mat" reaches Mathematics.
void tst_allotment::typedSubjectIsTakenWhenCommitted()
{
    QFETCH(QString, typed);
    QFETCH(QString, commit);
    QFETCH(QString, taken);
    // Malayalam comes before Mathematics in the list, so the box stands on Malayalam for "M" and
    // "Ma", and on Mathematics for "Mat".
    QCOMPARE(addSubject(4, "Malayalam"), QString());
    QCOMPARE(exec("INSERT INTO SubjectMaster VALUES (5, 'Mathematics', 'MTH', 1)"), QString());
    QCOMPARE(addSubject(6, "Physics"), QString());
    QVERIFY(openAllotment());
    startOn("X", "A");
    enterRow("English", "Anil", "100", "100", "Yes", "1");
    enterRow("Malayalam", "Bina", "50", "50", "Yes", "2");
    auto *subjects = m_ui.child<QComboBox>("dbcSubject");
    QVERIFY(subjects->isVisible());
    QCOMPARE(gridRow(), 2);
    clearMessages();

    QTest::keyClicks(subjects, typed);
    settle();
    QCOMPARE(texts(), QStringList());
    // The search lands on a subject as soon as letters are typed, but nothing goes into the grid
    // until the commit below.
    QCOMPARE(subjects->currentText(), typed == "Mat" ? QString("Mathematics") : "Malayalam");
    QVERIFY(cell("msgDetails", 2, 1).isEmpty());

    if (commit == "enter" || commit == "tab") {
        press("dbcSubject", commit == "enter" ? Qt::Key_Return : Qt::Key_Tab);
    } else if (commit == "leave") {
        // A click on another cell commits the subject by taking focus from the editor.
        clickCell("msgDetails", 0, 6);
    } else {
        subjects->showPopup();
        settle();
        QVERIFY(subjects->view()->isVisible());
        QTest::keyClick(subjects->view(), Qt::Key_Return);
        settle();
    }
    QCOMPARE(texts(), taken.isEmpty() ? QStringList { "Subject Already Selected" } : QStringList());
    QCOMPARE(cell("msgDetails", 2, 1), taken);
    // Code 5 is Mathematics, inserted directly with its own short name.
    QCOMPARE(cell("msgDetails", 2, 7), taken.isEmpty() ? QString() : "5");
    // The rows above keep their subjects.
    QCOMPARE(column("msgDetails", 1).mid(0, 2), QStringList({ "English", "Malayalam" }));
    QCOMPARE(column("msgDetails", 7).mid(0, 2), QStringList({ "3", "4" }));
    // After a refusal the box goes back to the blank choice; after Enter or Tab the teacher editor
    // opens.
    if (taken.isEmpty())
        QCOMPARE(subjects->currentText(), QString(" "));
    else if (commit == "enter" || commit == "tab")
        QVERIFY(visible("dbcTeacher"));

    // Nothing is offered again, nor taken twice, when the clerk goes on.
    clearMessages();
    // A later click elsewhere must neither repeat the refusal nor take the subject a second time.
    if (commit != "leave")
        clickCell("msgDetails", 0, 6);
    QCOMPARE(texts(), QStringList());
    QCOMPARE(cell("msgDetails", 2, 1), taken);
}

void tst_allotment::nameTypedAfterASubjectTakenTwice_data()
{
    QTest::addColumn<QString>("commit"); // how the subject already on the grid was given
    QTest::newRow("Enter") << "enter";
    QTest::newRow("Tab") << "tab";
    QTest::newRow("from the open list") << "list";
}

// After "Subject Already Selected" the box shows the blank of no subject;
// the next name typed replaces it, completes, and is taken.
void tst_allotment::nameTypedAfterASubjectTakenTwice()
{
    QFETCH(QString, commit);
    QCOMPARE(addSubject(4, "Physics"), QString());
    QVERIFY(openAllotment());
    startOn("X", "A");
    enterRow("Maths", "Anil", "100", "100", "Yes", "1");
    auto *subjects = m_ui.child<QComboBox>("dbcSubject");
    QCOMPARE(QApplication::focusWidget(), subjects);
    clearMessages();

    // "Mat" reaches Maths, which is already on row 0, so each kind of commit is refused.
    keyboard::type(subjects, "Mat");
    if (commit == "list") {
        subjects->showPopup();
        settle();
        QVERIFY(subjects->view()->isVisible());
        QTest::keyClick(subjects->view(), Qt::Key_Return);
        settle();
    } else {
        keyboard::press(subjects, commit == "enter" ? Qt::Key_Return : Qt::Key_Tab);
    }
    QCOMPARE(texts(), QStringList { "Subject Already Selected" });
    QVERIFY(cell("msgDetails", 1, 1).isEmpty());
    clearMessages();

    keyboard::type(subjects, "Phy");
    QCOMPARE(subjects->currentText(), QString("Physics"));
    keyboard::press(subjects, Qt::Key_Return);
    QCOMPARE(texts(), QStringList());
    QCOMPARE(cell("msgDetails", 1, 1), QString("Physics"));
    QVERIFY(visible("dbcTeacher"));
    chooseEnter("dbcTeacher", "Bina");
    typeEnter("txtmaximummark", "50");
    typeEnter("txtmaximumallowed", "50");
    chooseEnter("cboRankYesNo", "No");
    typeEnter("txtOrder", "2");
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    // Physics is code 4 and Bina code 2, so the second stored row starts "4,2".
    QCOMPARE(storedSet(), QString("1,1,100.0,100.0,Yes,1;4,2,50.0,50.0,No,2"));
}

void tst_allotment::subjectTypedWithAPause_data()
{
    QTest::addColumn<QString>("before"); // typed before the pause
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("refusal"); // empty: the subject typed is taken
    QTest::addColumn<QString>("stored"); // the row saved (Science typed after a refusal)
    // clang-format off
    QTest::newRow("Mat, pause, hematics") << "Mat"  << "hematics" << ""                                                     << "5,1,100.0,100.0,Yes,1";
    // "mat" then "hs" makes "maths", matched without regard to case, and Maths (code 1) is stored.
    QTest::newRow("small letters")        << "mat"  << "hs"       << ""                                                     << "1,1,100.0,100.0,Yes,1";
    // "Math" then "x" makes "Mathx", which names no subject; Science, typed after the refusal, is
    // stored as code 2.
    QTest::newRow("no such subject")      << "Math" << "x"        << "Subject 'Mathx' Does Not Exist In Subject Master" << "2,1,100.0,100.0,Yes,1";
    // clang-format on
}

// The list's own search starts again at a letter typed after a pause longer
// than the keyboard search interval: "hematics" stood on Hindi.
void tst_allotment::subjectTypedWithAPause()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, refusal);
    QFETCH(QString, stored);
    QCOMPARE(addSubject(4, "Hindi"), QString());
    QCOMPARE(exec("INSERT INTO SubjectMaster VALUES (5, 'Mathematics', 'MTH', 1)"), QString());
    QVERIFY(openAllotment());
    startOn("X", "A");
    auto *subjects = m_ui.child<QComboBox>("dbcSubject");
    QVERIFY(subjects->isVisible());
    clearMessages();

    // The interval is kept and restored right after the typing, so the 50 ms search interval set
    // here does not reach other tests.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(50);
    QTest::keyClicks(subjects, before);
    // The box completes the name as it is typed; written only when asked for.
    if (const QString folder = qEnvironmentVariable("SCORELENS_SCREENSHOTS"); !folder.isEmpty())
        m_screen->grab().save(QDir(folder).filePath("frmClassSubjectTeacher-typing.png"));
    // 200 ms is well past the 50 ms interval, so the letters after the pause start a new search in
    // the list.
    QTest::qWait(200);
    QTest::keyClicks(subjects, after);
    QApplication::setKeyboardInputInterval(interval);
    enter("dbcSubject");
    if (refusal.isEmpty()) {
        QCOMPARE(texts(), QStringList());
    } else {
        QCOMPARE(texts(), QStringList { refusal });
        // The refused name leaves the subject and its code empty, with focus kept on the box.
        QVERIFY(cell("msgDetails", 0, 1).isEmpty());
        QVERIFY(cell("msgDetails", 0, 7).isEmpty());
        QCOMPARE(QApplication::focusWidget(), subjects);
        QCOMPARE(subjects->currentText(), QString(" "));
        clearMessages();
        QTest::keyClicks(subjects, "Science");
        enter("dbcSubject");
    }
    QVERIFY(visible("dbcTeacher"));
    chooseEnter("dbcTeacher", "Anil");
    typeEnter("txtmaximummark", "100");
    typeEnter("txtmaximumallowed", "100");
    chooseEnter("cboRankYesNo", "Yes");
    typeEnter("txtOrder", "1");
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(storedSet(), stored);
}

void tst_allotment::subjectOrderEditor()
{
    QVERIFY(openAllotment());
    startOn("X", "A");
    enterRow("Maths", "Anil", "100", "100", "Yes", "3");
    chooseEnter("dbcSubject", "Science");
    chooseEnter("dbcTeacher", "Bina");
    typeEnter("txtmaximummark", "50");
    typeEnter("txtmaximumallowed", "50");
    chooseEnter("cboRankYesNo", "No");
    clearMessages();
    typeEnter("txtOrder", "3");
    QCOMPARE(texts(), QStringList { "Subject Order Already Exists" });
    // The refused order adds no new row: the grid keeps its two rows.
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 2);
    // Leaving the editor with the taken order empties the cell, focus stays.
    clearMessages();
    m_ui.child<QWidget>("txtDeleteSlNo")->setFocus(Qt::TabFocusReason);
    settle();
    QCOMPARE(texts(), QStringList { "Subject Order Already Exists" });
    // Leaving with the duplicate order repeats the refusal, empties the order cell and keeps focus
    // in the editor.
    QVERIFY(cell("msgDetails", 1, 6).isEmpty());
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("txtOrder"));
}

void tst_allotment::storedSetIsShownAndEdited()
{
    // The rows are inserted out of order and shown by subject order: Maths, Science, English.
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 3, 1, 80, 80, "Yes", 3), QString());
    // Another year's set of the same class-division is not shown.
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2025, 2026, '2025-06-01', "
                  "'2026-05-31', 'N', 'N', 1)"),
        QString());
    // The same class-division in year 2 holds Science with order 9; it must not be shown, and must
    // survive the year-1 save unchanged.
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 10, 10, "Yes", 9, 2), QString());

    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Selected);
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "Science", "English", "" }));
    QCOMPARE(column("msgDetails", 0), (QStringList { "1", "2", "3", "4" }));
    // 180 is Maths 100 plus English 80; Science is marked No.
    QCOMPARE(m_ui.child<QLabel>("lblMaximumMark")->text(), QString("180"));
    QVERIFY(!m_ui.enabled("fraMain"));
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cmdEdit"));

    m_ui.click("cmdEdit");
    QVERIFY(screen->isEditMode());
    m_ui.type("txtDeleteSlNo", "2");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "English", "" }));
    // The row numbers in column 0 close up after a deleted row, while the stored subject order of
    // English stays 3.
    QCOMPARE(column("msgDetails", 0), (QStringList { "1", "2", "3" }));
    // Opening the rank editor and choosing No takes English out of the total.
    clickCell("msgDetails", 1, 5);
    QVERIFY(visible("cboRankYesNo"));
    m_ui.pick("cboRankYesNo", "No");
    // English marked No leaves only Maths' 100 in the rank total.
    QCOMPARE(m_ui.child<QLabel>("lblMaximumMark")->text(), QString("100"));
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Updated"));
    QCOMPARE(storedSet(), QString("1,1,100.0,90.0,Yes,1;3,1,80.0,80.0,No,3"));
    QCOMPARE(storedSet(1, 1, 2), QString("2,2,10.0,10.0,Yes,9"));

    // Cancel from Editing leaves the stored set alone.
    startOn("X", "A");
    m_ui.click("cmdEdit");
    // Row 1 is deleted twice, since the rows move up after each deletion.
    for (int i = 0; i < 2; ++i) {
        m_ui.type("txtDeleteSlNo", "1");
        answer(platform::MsgAnswer::Yes);
        m_ui.click("cmdDeleteRow");
    }
    m_ui.click("cmdCancel");
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Idle);
    QCOMPARE(storedSet(), QString("1,1,100.0,90.0,Yes,1;3,1,80.0,80.0,No,3"));

    // Every row removed but the empty one: the set is deleted.
    startOn("X", "A");
    m_ui.click("cmdEdit");
    for (int i = 0; i < 2; ++i) {
        m_ui.type("txtDeleteSlNo", "1");
        answer(platform::MsgAnswer::Yes);
        m_ui.click("cmdDeleteRow");
    }
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Updated"));
    // Saving with only the empty row left removes the whole set of the class-division.
    QVERIFY(storedSet().isEmpty());
}

void tst_allotment::marksProtectTheirSubject()
{
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    QCOMPARE(addMark(1, 1, 1, 1, 45), QString());
    QVERIFY(openAllotment());
    startOn("X", "A");
    m_ui.click("cmdEdit");

    const QString guard = "Already Marks Are Entered For This Subject\r\nYou Can Edit Only "
                          "'Maximum Allowed' And 'Taken For Rank' Fields";
    // Columns 1, 2, 3 and 6 (subject, teacher, maximum and order) are closed to a subject with
    // marks. None of their editors may open.
    for (int col : { 1, 2, 3, 6 }) {
        clearMessages();
        clickCell("msgDetails", 0, col);
        QCOMPARE(texts(), QStringList { guard });
        for (const char *e : { "dbcSubject", "dbcTeacher", "txtmaximummark", "txtOrder" })
            QVERIFY(!visible(e));
    }
    // The allowed-maximum column still opens for Maths.
    clickCell("msgDetails", 0, 4);
    QVERIFY(visible("txtmaximumallowed"));
    // Science has no marks: its cells open.
    clickCell("msgDetails", 1, 3);
    QVERIFY(visible("txtmaximummark"));

    clearMessages();
    m_ui.type("txtDeleteSlNo", "1");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(lastText(),
        QString("Already Marks Are Entered For This Class-Division-Subject(s). So You Can't "
                "Delete"));
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "Science", "" }));
    // A refused row delete also empties the row-number box.
    QVERIFY(m_ui.child<QLineEdit>("txtDeleteSlNo")->text().isEmpty());
}

// Science leaves the grid while it has no marks; marks stored for it before
// the save keep it in the set.
void tst_allotment::saveKeepsSubjectsThatGotMarks()
{
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    m_ui.click("cmdEdit");
    m_ui.type("txtDeleteSlNo", "2");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "" }));
    // The mark is stored after the row left the grid but before Save, so only the save's own check
    // can find it.
    QCOMPARE(addMark(1, 1, 1, 2, 30), QString());
    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(),
        QStringList { "Already Marks Are Entered For This Class-Division-Subject(s). So You "
                      "Can't Delete" });
    QCOMPARE(storedSet(), QString("1,1,100.0,90.0,Yes,1;2,2,50.0,50.0,No,2"));
    // The refused save keeps the screen in Editing, with nothing written.
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Editing);
}

void tst_allotment::saveRechecksMarksAgainstTheAllowedMaximum_data()
{
    QTest::addColumn<double>("meanwhile");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");
    QTest::newRow("above the new maximum")
        << 70.5
        << "'Maximum Allowed' Marks Should Not Be Lesser Than Mark (70.5) Entered In "
           "'Classwise Mark Entry'"
        << "1,1,100.0,90.0,Yes,1";
    // A mark equal to the new allowed maximum is accepted.
    QTest::newRow("at the new maximum") << 50.0 << "Record Updated"
                                        << "1,1,100.0,50.0,Yes,1";
}

// Maths' allowed maximum is lowered to 50 while its highest stored mark is 40;
// another workstation stores a higher mark before Save.
void tst_allotment::saveRechecksMarksAgainstTheAllowedMaximum()
{
    QFETCH(double, meanwhile);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    QCOMPARE(addStudentIn(2, 1, 1), QString());
    QCOMPARE(addMark(1, 1, 1, 1, 40), QString());
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    m_ui.click("cmdEdit");
    clickCell("msgDetails", 0, 4);
    typeEnter("txtmaximumallowed", "50");
    QCOMPARE(cell("msgDetails", 0, 4), QString("50"));
    // The second student's mark is written straight to the database after the edit, the way
    // another workstation would store it.
    QCOMPARE(addMark(2, 1, 1, 1, meanwhile), QString());

    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList { message });
    QCOMPARE(storedSet(), stored);
    if (message != "Record Updated") {
        QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Editing);
        // On a refusal the allowed-maximum editor is opened again on Maths' row.
        QVERIFY(visible("txtmaximumallowed"));
        QCOMPARE(gridRow(), 0);
    }
}

void tst_allotment::saveRefusals()
{
    auto *screen = openAllotment();
    QVERIFY(screen);
    m_ui.click("cmdNew");
    // Save with nothing chosen asks for the class first and puts focus on its list; the division
    // comes next.
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Class"));
    QCOMPARE(QApplication::focusWidget(), m_ui.child<QWidget>("cboClass"));
    m_ui.pick("cboClass", "X");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Division"));

    m_ui.pick("cboDivision", "A");
    enter("cboDivision");
    enterRow("Maths", "Anil", "100", "100", "Yes", "1");
    chooseEnter("dbcSubject", "Science");
    chooseEnter("dbcTeacher", "Bina");
    typeEnter("txtmaximummark", "50");
    // Enter on the allowed maximum keeps 50 and moves on to the rank, which is left unchosen.
    enter("txtmaximumallowed");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Rank"));
    QVERIFY(visible("cboRankYesNo"));
    // The refusal opens the rank editor on the row that lacks a rank, row 1.
    QCOMPARE(gridRow(), 1);
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Adding);

    // Orders 4, 2, 4 stored, an empty row below: the later row is pointed at.
    QCOMPARE(addAllotmentRow(1, 2, 1, 1, 100, 100, "Yes", 4), QString());
    QCOMPARE(addAllotmentRow(1, 2, 2, 1, 100, 100, "Yes", 2), QString());
    QCOMPARE(addAllotmentRow(1, 2, 3, 1, 100, 100, "Yes", 4), QString());
    m_ui.click("cmdCancel");
    startOn("X", "B");
    m_ui.click("cmdEdit");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Subject Order Already Exists"));
    QVERIFY(visible("txtOrder"));
    // Of orders 4, 2, 4, the third row (row 2) is pointed at.
    QCOMPARE(gridRow(), 2);

    // A subject emptied between two subject rows.
    typeEnter("txtOrder", "5");
    clickCell("msgDetails", 1, 1);
    // Picking the blank choice empties Maths' subject on row 1, between the other two rows.
    m_ui.pick("dbcSubject", " ");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Enter Details Properly"));
    QVERIFY(visible("dbcSubject"));
    QCOMPARE(gridRow(), 1);
    // The three stored rows of X-B remain after each refused save.
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE DivisionCode = 2"), 3);
}

// The last row is saved like any other once anything is entered in it.
void tst_allotment::incompleteLastRowIsRefused()
{
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    enterRow("Maths", "Anil", "100", "100", "Yes", "1");
    chooseEnter("dbcSubject", "Science");
    // No teacher and no marks: only the rank and the order.
    clickCell("msgDetails", 1, 5);
    m_ui.pick("cboRankYesNo", "Yes");
    clickCell("msgDetails", 1, 6);
    // The order is typed without Enter, so no new row is opened and the unfinished row stays last.
    QTest::keyClicks(m_ui.child<QLineEdit>("txtOrder"), "2");
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 2);
    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList { "Enter Details Properly" });
    QVERIFY(visible("dbcSubject"));
    QCOMPARE(gridRow(), 1);
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Adding);
    // Nothing is written when the refusal falls on the last row.
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher"), 0);
}

void tst_allotment::vanishedSubjectRefusesTheSave()
{
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    enterRow("Maths", "Anil", "100", "100", "Yes", "1");
    // Another workstation deletes the subject meanwhile.
    QCOMPARE(exec("DELETE FROM SubjectMaster WHERE SubjectCode = 1"), QString());
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Selected Master Data Is Deleted.\nYou Cannot Save This Data."));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Adding);
    // The entered row stays on the grid and nothing is stored.
    QCOMPARE(cell("msgDetails", 0, 3), QString("100"));
    QVERIFY(storedSet().isEmpty());
}

// A time limit set for the login on the server stops a save that takes
// longer, after the stored set was deleted: told in the program's words,
// the stored set is whole and the edit stays on the screen.
void tst_allotment::saveTheServerStopsKeepsTheStoredSet()
{
    // Only a server engine can stop a statement by time, so the test is skipped on SQLite.
    if (!TestProgramFolder::onServer())
        QSKIP("SQLite has no statement time limit");
    // A 1000 ms limit against a trigger that sleeps 5 seconds makes the save's insert overrun the
    // limit.
    QCOMPARE(m_folder->setServerSetting("statement_timeout", "1000"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    const QString stored = storedSet();
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    m_ui.click("cmdEdit");
    clickCell("msgDetails", 1, 5);
    m_ui.pick("cboRankYesNo", "Yes");
    QCOMPARE(
        m_folder->addTrigger("slow", "BEFORE INSERT", "ClassSubjectTeacher", "SELECT pg_sleep(5)"),
        QString());
    clearMessages();
    m_ui.click("cmdSave");

    QCOMPARE(texts(), QStringList { QString::fromLatin1(common::kStatementStoppedMessage) });
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    // The stored set is unchanged even though the save deleted it before the insert that was
    // stopped.
    QCOMPARE(storedSet(), stored);
    QVERIFY(screen->isEditMode());
    QCOMPARE(cell("msgDetails", 1, 5), QString("Yes"));

    // Once the trigger is dropped, the same edit saves, which shows the screen kept it whole.
    QCOMPARE(m_folder->dropTrigger("slow", "ClassSubjectTeacher"), QString());
    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Record Updated"));
    QCOMPARE(storedSet(), QString("1,1,100.0,90.0,Yes,1;2,2,50.0,50.0,Yes,2"));
}

void tst_allotment::deleteNeedsRightNoMarksAndYes()
{
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 2, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addStudentIn(1, 1, 1), QString());
    // The mark is for Science in exam 3, neither of which is on X-A's grid, and it still blocks
    // the delete.
    QCOMPARE(addMark(1, 1, 1, 2, 10, 3), QString()); // any subject, any exam of the year
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "A");
    m_ui.click("cmdDelete");
    QCOMPARE(lastText(),
        QString("Already Marks Are Entered For This Class-Division-Subject(s). So You Can't "
                "Delete"));
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Selected);

    m_ui.click("cmdCancel");
    startOn("X", "B");
    // No keeps the row; Yes on the second try deletes it and leaves the screen Idle.
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdDelete");
    QCOMPARE(
        lastText(), QString("Do You Want To Delete This 'Classwise Subject-Teacher-Mark Entry' ?"));
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE DivisionCode = 2"), 1);
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(lastText(), QString("Record Deleted"));
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE DivisionCode = 2"), 0);
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Idle);

    // Without the right "X" nothing is asked.
    QCOMPARE(
        m_folder->addLogin(2, "Clerk", "clerk", { { "frmClassSubjectTeacher", "DN" } }), QString());
    startOn("X", "A");
    clearMessages();
    m_ui.click("cmdDelete");
    // A login with only the rights "DN" is told one thing, and that is not the delete question.
    QCOMPARE(texts().size(), 1);
    QVERIFY(texts().first()
        != QString("Do You Want To Delete This 'Classwise Subject-Teacher-Mark "
                   "Entry' ?"));
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Selected);
}

void tst_allotment::deleteRechecksMarksAtTheWrite()
{
    QCOMPARE(addAllotmentRow(1, 2, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addStudentIn(1, 1, 2), QString());
    auto *screen = openAllotment();
    QVERIFY(screen);
    startOn("X", "B");
    // A mark is stored while the question is open.
    WhileAsking workstation(
        m_folder->messages, [this] { QCOMPARE(addMark(1, 1, 2, 1, 10), QString()); });
    platform::setMessageService(&workstation);
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    // The folder's own message service is put back for the later checks and for finishFolder.
    platform::setMessageService(&m_folder->messages);
    QCOMPARE(lastText(),
        QString("Already Marks Are Entered For This Class-Division-Subject(s). So You Can't "
                "Delete"));
    QCOMPARE(count("SELECT count(*) FROM ClassSubjectTeacher WHERE DivisionCode = 2"), 1);
    QCOMPARE(screen->state(), frmClassSubjectTeacher::State::Selected);
}

void tst_allotment::addSubjectButtonEmptiesCurrentSubject()
{
    // The subject master is registered as an empty widget, so the add-subject button has a form to
    // open.
    screenkit::RegisterForm("frmSubjectMaster", [] { return new QWidget; });
    QVERIFY(openAllotment());
    startOn("X", "A");
    chooseEnter("dbcSubject", "Maths");
    QCOMPARE(cell("msgDetails", 0, 1), QString("Maths"));
    QCOMPARE(addSubject(4, "Art"), QString());
    // Leaving the button reloads the subject list, which now offers Art, and empties the subject
    // of the current row.
    leave("cmdAddSubject", "txtDeleteSlNo");
    QVERIFY(cell("msgDetails", 0, 1).isEmpty());
    QVERIFY(m_ui.child<QComboBox>("dbcSubject")->findText("Art") > 0);
}

// ---- The copy screen ------------------------------------------------------------------------

void tst_allotment::copyTargetListsAndRules()
{
    // X-A has two rows, X-B one: both are marked.
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    QCOMPARE(addAllotmentRow(1, 2, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2025, 2026, '2025-06-01', "
                  "'2026-05-31', 'N', 'N', 1)"),
        QString());
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (3, 2026, 2027, '2026-06-01', "
                  "'2027-05-31', 'N', 'N', 1)"),
        QString());
    QWidget *screen = open("frmClassSubjectTeacherTransfer");
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Classwise Subject - Teacher - Mark  Entry - Copy"));
    auto *years = m_ui.child<QComboBox>("cboAcademicYearTo");
    // The target years are the blank, the current year and the one after it; 2026 - 2027 is not
    // offered.
    QCOMPARE(years->count(), 3);
    QCOMPARE(years->itemText(1), QString("2024 - 2025"));
    QCOMPARE(years->itemText(2), QString("2025 - 2026"));
    QCOMPARE(m_ui.child<QComboBox>("cboFromAcademicyear")->count(), 2);

    m_ui.click("cmdNew");
    m_ui.pick("cboFromAcademicyear", "2024 - 2025");
    m_ui.pick("cboClassFrom", "X");
    clearMessages();
    m_ui.pick("cboDivision", "B");
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "" }));
    m_ui.pick("cboAcademicYearTo", "2024 - 2025");
    m_ui.pick("cboClassTo", "X");
    auto *divisions = m_ui.child<QComboBox>("cboDivisionTo");
    // Both divisions of X have rows, so both are shown marked.
    QCOMPARE(divisions->itemText(1), QString(". A"));
    QCOMPARE(divisions->itemText(2), QString(". B"));

    // The same year, class and division is refused and blanked.
    m_ui.pick("cboDivisionTo", ". B");
    QCOMPARE(lastText(),
        QString("Copying Cannot Be Made Within The Same 'Academic Year-Class-Division'"));
    QCOMPARE(divisions->currentText(), QString(" "));
    // After the same-combination refusal, leaving the list does not enable Copy.
    leave("cboDivisionTo", "cmdCancel");
    QVERIFY(!m_ui.enabled("cmdTransfer"));

    // A marked target warns and disables Copy; leaving the list enables it.
    m_ui.pick("cboDivisionTo", ". A");
    QCOMPARE(lastText(),
        QString("'Classwise Subject-Teacher-Mark Entry' Already Exists For This Division"));
    QVERIFY(!m_ui.enabled("cmdTransfer"));
    leave("cboDivisionTo", "cmdCancel");
    // The marked target's warning disables Copy; leaving the list enables it, as the copy replaces
    // the target's rows.
    QVERIFY(m_ui.enabled("cmdTransfer"));

    // The same class and division in the following year is accepted.
    m_ui.pick("cboAcademicYearTo", "2025 - 2026");
    // Changing the year either disables Copy or blanks the division chosen before.
    QVERIFY(!m_ui.enabled("cmdTransfer") || divisions->currentText() == " ");
    m_ui.pick("cboClassTo", "X");
    clearMessages();
    // X-B of the following year has no rows: it is listed unmarked and raises no message.
    m_ui.pick("cboDivisionTo", "B");
    QVERIFY(texts().isEmpty());

    // A source without allotment.
    m_ui.pick("cboClassFrom", "IX");
    m_ui.pick("cboDivision", "A");
    QCOMPARE(lastText(),
        QString("'Classwise Subject-Teacher-Mark Entry' Is Not Made For The Selected "
                "Combination"));
    // A source with no allotment is refused, and its division choice is blanked.
    QCOMPARE(m_ui.child<QComboBox>("cboDivision")->currentText(), QString(" "));
}

void tst_allotment::copyReplacesTarget()
{
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    // A source row whose teacher no longer exists is neither shown nor copied.
    QCOMPARE(addTeacher(3, "Gone"), QString());
    QCOMPARE(addAllotmentRow(1, 1, 3, 3, 60, 60, "Yes", 3), QString());
    // The teacher is deleted without its row in the allotment, leaving English on X-A with a
    // teacher that no longer exists.
    QCOMPARE(m_folder->execUnchecked("DELETE FROM TeacherMaster WHERE TeacherCode = 3"), QString());
    // IX-A starts with an English row, which the copy must replace.
    QCOMPARE(addAllotmentRow(2, 1, 3, 1, 70, 70, "Yes", 1), QString());

    QVERIFY(open("frmClassSubjectTeacherTransfer"));
    m_ui.click("cmdNew");
    m_ui.pick("cboFromAcademicyear", "2024 - 2025");
    m_ui.pick("cboClassFrom", "X");
    m_ui.pick("cboDivision", "A");
    QCOMPARE(column("msgDetails", 1), (QStringList { "Maths", "Science", "" }));
    m_ui.pick("cboAcademicYearTo", "2024 - 2025");
    m_ui.pick("cboClassTo", "IX");
    m_ui.pick("cboDivisionTo", ". A");
    leave("cboDivisionTo", "cmdCancel");
    m_ui.click("cmdTransfer");
    QCOMPARE(column("msgToDetails", 1), (QStringList { "Maths", "Science", "" }));
    // Changing a choice after Copy clears the target grid.
    m_ui.pick("cboDivisionTo", "B");
    // Picking another target division empties the target grid until Copy is clicked again.
    QCOMPARE(column("msgToDetails", 1), QStringList { "" });
    m_ui.pick("cboDivisionTo", ". A");
    leave("cboDivisionTo", "cmdCancel");
    m_ui.click("cmdTransfer");

    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdSave");
    QCOMPARE(texts().mid(texts().size() - 2),
        (QStringList { "'Classwise Subject-Teacher-Mark Entry' Copied",
            "Do You Want To Copy This Setup To Any Other Class ?" }));
    // IX-A now holds exactly Maths and Science; its English row and the source row of the deleted
    // teacher are gone.
    QCOMPARE(storedSet(2, 1), QString("1,1,100.0,90.0,Yes,1;2,2,50.0,50.0,No,2"));
    // Yes: the source stays for the next target.
    QCOMPARE(m_ui.child<QComboBox>("cboClassFrom")->currentText(), QString("X"));
    QCOMPARE(m_ui.child<QComboBox>("cboClassTo")->currentText(), QString(" "));
    QVERIFY(!m_ui.enabled("cmdTransfer"));
    QVERIFY(m_ui.enabled("cmdSave"));

    m_ui.pick("cboAcademicYearTo", "2024 - 2025");
    m_ui.pick("cboClassTo", "IX");
    m_ui.pick("cboDivisionTo", ". A"); // marked now
    leave("cboDivisionTo", "cmdCancel");
    // IX-A is marked now, so B is picked after it and the list is left, which enables Copy for B.
    m_ui.pick("cboDivisionTo", "B");
    leave("cboDivisionTo", "cmdCancel");
    m_ui.click("cmdTransfer");
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    QCOMPARE(storedSet(2, 2), QString("1,1,100.0,90.0,Yes,1;2,2,50.0,50.0,No,2"));
    // No ends the copy and returns the screen to the state with only New enabled.
    QVERIFY(m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("fraMain"));
}

void tst_allotment::copyNeedsChoicesAndRows()
{
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QVERIFY(open("frmClassSubjectTeacherTransfer"));
    m_ui.click("cmdNew");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Academic Year On The 'From' Side"));
    m_ui.pick("cboFromAcademicyear", "2024 - 2025");
    m_ui.pick("cboClassFrom", "X");
    m_ui.pick("cboDivision", "A");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Academic Year On The 'To' Side"));
    m_ui.pick("cboAcademicYearTo", "2024 - 2025");
    m_ui.pick("cboClassTo", "X");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Division On The 'To' Side"));
    m_ui.pick("cboDivisionTo", "B");
    m_ui.click("cmdSave");
    // Save with every choice made but without Copy is refused, because the target grid is still
    // empty.
    QCOMPARE(lastText(), QString("Record Does Not Exist On The 'To' Side For Copying"));
    QVERIFY(storedSet(1, 2).isEmpty());
}

void tst_allotment::copyWritesOnlyWhatTheUserMay_data()
{
    // Rights of the allotment screen ("" for no logins at all), the target
    // division of IX (A holds an English row, B nothing), whether English has
    // a mark in IX-A, and what the user is told at the end.
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("marks");
    QTest::addColumn<QString>("message");
    const QString copied = "'Classwise Subject-Teacher-Mark Entry' Copied";
    // clang-format off
    QTest::newRow("target with marks")  << "" << ". A" << true << "Already Marks Are Entered For This Class-Division-Subject(s). So You Can't Delete";
    QTest::newRow("new set without N")  << "DE" << "B" << false << "You Have No Privilege To Create New Entry";
    QTest::newRow("stored set without E") << "DN" << ". A" << false << "You Have No Privilege To Modify This Entry";
    QTest::newRow("new set with N")     << "DN" << "B" << false << copied;
    QTest::newRow("stored set with E")  << "DE" << ". A" << false << copied;
    // clang-format on
}

void tst_allotment::copyWritesOnlyWhatTheUserMay()
{
    QFETCH(QString, rights);
    QFETCH(QString, target);
    QFETCH(bool, marks);
    QFETCH(QString, message);
    QCOMPARE(addAllotmentRow(1, 1, 1, 1, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    QCOMPARE(addAllotmentRow(2, 1, 3, 1, 70, 70, "Yes", 1), QString());
    if (marks) {
        QCOMPARE(addStudentIn(1, 2, 1), QString());
        QCOMPARE(addMark(1, 2, 1, 3, 40), QString());
    }
    if (!rights.isEmpty())
        QCOMPARE(m_folder->addLogin(2, "Clerk", "clerk",
                     { { "frmClassSubjectTeacher", rights },
                         { "frmClassSubjectTeacherTransfer", "D" } }),
            QString());
    // "B" is division code 2; ". A", the marked A, is code 1.
    const int division = target == "B" ? 2 : 1;
    const QString before = storedSet(2, division);

    QVERIFY(copyFromXATo(target));
    clearMessages();
    const bool copies = message.endsWith("Copied");
    // The No answer is queued only when a copy is expected, because finishFolder fails on an
    // answer left unused.
    if (copies)
        answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    QCOMPARE(texts().first(), message);
    QCOMPARE(storedSet(2, division),
        copies ? QString("1,1,100.0,90.0,Yes,1;2,2,50.0,50.0,No,2") : before);
    // A refused copy keeps every choice for another try.
    if (!copies) {
        QCOMPARE(texts().size(), 1);
        // The target grid still holds the copied rows, and Save stays enabled.
        QCOMPARE(column("msgToDetails", 1), (QStringList { "Maths", "Science", "" }));
        QVERIFY(m_ui.enabled("cmdSave"));
    }
}

// For a school whose year runs from January, 2025 - 2025 follows 2024 - 2024.
void tst_allotment::copyOffersTheYearAfterAJanuaryYear()
{
    QCOMPARE(exec("UPDATE AcademicYearSetup SET YearTo = 2024, FromDate = '2024-01-01', "
                  "ToDate = '2024-12-31' WHERE AcademicYearCode = 1"),
        QString());
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2025, 2025, '2025-01-01', "
                  "'2025-12-31', 'N', 'N', 1)"),
        QString());
    // The global end year is brought in line with the edited year row, replacing the 2025 that
    // startFolder set.
    common::gintYearTo = 2024;
    QVERIFY(open("frmClassSubjectTeacherTransfer"));
    auto *years = m_ui.child<QComboBox>("cboAcademicYearTo");
    QCOMPARE(years->count(), 3);
    QCOMPARE(years->itemText(1), QString("2024 - 2024"));
    QCOMPARE(years->itemText(2), QString("2025 - 2025"));
    // The item data is the year code, so 2025 - 2025 is offered with code 2.
    QCOMPARE(years->itemData(2).toInt(), 2);
}

// A subject or teacher of any code is allotted by the screen's Save and by
// the copy: the codes reach their integer columns as the whole numbers they
// are, however many digits they have.
void tst_allotment::largeCodesAreSavedAndCopied_data()
{
    QTest::addColumn<bool>("copy");
    QTest::addColumn<int>("subject");
    QTest::addColumn<int>("teacher");
    // clang-format off
    QTest::newRow("save 99999")         << false << 99999   << 123456;
    QTest::newRow("save 100000")        << false << 100000  << 200000;
    QTest::newRow("save 1000000")       << false << 1000000 << 1000000;
    QTest::newRow("copy 100000")        << true  << 100000  << 200000;
    QTest::newRow("copy 1000000")       << true  << 1000000 << 1000000;
    // clang-format on
}

void tst_allotment::largeCodesAreSavedAndCopied()
{
    QFETCH(bool, copy);
    QFETCH(int, subject);
    QFETCH(int, teacher);
    QCOMPARE(addSubject(subject, "Hindi"), QString());
    QCOMPARE(addTeacher(teacher, "Devi"), QString());
    // The expected set is built from the row's codes, for example
    // "100000,200000,100.0,90.0,Yes,1", ahead of Science by Bina.
    const QString stored
        = QStringLiteral("%1,%2,100.0,90.0,Yes,1;2,2,50.0,50.0,No,2").arg(subject).arg(teacher);
    if (!copy) {
        QVERIFY(openAllotment());
        startOn("X", "A");
        enterRow("Hindi", "Devi", "100", "90", "Yes", "1");
        enterRow("Science", "Bina", "50", "50", "No", "2");
        m_ui.click("cmdSave");
        QCOMPARE(lastText(), QString("Record Saved"));
        QCOMPARE(storedSet(), stored);
        return;
    }
    // In the copy case the source rows of X-A are inserted directly and then copied to IX-A.
    QCOMPARE(addAllotmentRow(1, 1, subject, teacher, 100, 90, "Yes", 1), QString());
    QCOMPARE(addAllotmentRow(1, 1, 2, 2, 50, 50, "No", 2), QString());
    QVERIFY(copyFromXATo("A"));
    QCOMPARE(column("msgToDetails", 1), (QStringList { "Hindi", "Science", "" }));
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    // The full message list is printed when the copy message is missing.
    QVERIFY2(texts().contains("'Classwise Subject-Teacher-Mark Entry' Copied"),
        qPrintable(texts().join(" | ")));
    QCOMPARE(storedSet(2, 1), stored);
}

QTEST_MAIN(tst_allotment)
#include "tst_allotment.moc"
