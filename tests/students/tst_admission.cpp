// Placing students in a class-division: the admission entry and its search,
// the hand-over between them, the optional admission number change and the
// student name list with its text file.

#include "StudentFixture.h"

#include "platform/FileOpener.h"
#include "students/AdmissionForms.h"
#include "students/AdmissionHelpers.h"
#include "students/frmMasStudentAdmissionEntry.h"
#include "support/OtherWorkstation.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

// Tests the admission entry, its search, the optional number change screen and the name list, each
// against a fresh folder. StudentFixture supplies the seeded data, the direct writers and the
// screen driver; private inheritance keeps these helpers inside this class.
class tst_admission : public QObject, private StudentFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        startAdmissions();
        // The file opener is replaced by a recorder. Each path the screen asks to open is kept in
        // m_opened, and the lambda's result, taken from m_openerWorks at call time, tells the
        // screen whether a viewer was found.
        platform::setFileOpener([this](const QString &path) {
            m_opened << path;
            return m_openerWorks;
        });
        m_opened.clear();
        m_openerWorks = true;
    }
    void cleanup()
    {
        // Screens are unloaded and the default opener restored before finishFolder, which counts
        // unscripted questions and unused answers and then drops the folder.
        screenkit::UnloadAllForms();
        platform::setFileOpener({});
        finishFolder();
    }

    void newPlacementIsSaved();
    void newPlacementChecks();
    void searchFilters_data();
    void searchFilters();
    void pickHandsThePlacementOver_data();
    void pickHandsThePlacementOver();
    void editAndDeleteAHandedOverPlacement();
    void editRefusals_data();
    void editRefusals();
    void failedCheckIsToldAndStops_data();
    void failedCheckIsToldAndStops();
    void rightsAreAsked();

    void optionalNumbersAreRewritten();
    void optionalNumberSaveChecks();

    void nameListViewAndHeadings();
    void nameListPrintsTheTable();
    void nameListCutsBetweenWholeCharacters_data();
    void nameListCutsBetweenWholeCharacters();
    void nameListPrintRightAndCancel();

private:
    // Null when the entry is not loaded, and also when the form loaded under that name is not of
    // this class.
    students::frmMasStudentAdmissionEntry *entry()
    {
        return qobject_cast<students::frmMasStudentAdmissionEntry *>(
            screenkit::LoadedForm(QStringLiteral("frmMasStudentAdmissionEntry")));
    }
    void openEntry() { QVERIFY(open(QStringLiteral("frmMasStudentAdmissionEntry"))); }
    // The combo's texts in list order, including the leading blank " " item where the screen adds
    // one.
    QStringList items(const QString &combo)
    {
        QStringList list;
        auto *box = m_ui.child<QComboBox>(combo);
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    }
    QString text(const QString &label) { return m_ui.child<QLabel>(label)->text(); }
    // Idle means only New is usable and the input frame Frame1 is closed.
    bool idle()
    {
        return m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave") && !m_ui.enabled("cmdEdit")
            && !m_ui.enabled("cmdDelete") && !m_ui.enabled("Frame1");
    }
    // Gives "class/division/status/user", e.g. "1/2/Y/7" for class 1, division 2, status Y,
    // written by user 7. It gives the empty text when the student has no placement in that year.
    QString placement(int student, int year = 1)
    {
        return m_folder
            ->scalar("SELECT ClassCode || '/' || DivisionCode || '/' || Status || '/' || UserCode "
                     "FROM StudentClassDivision WHERE StudentCode = :s AND AcademicYearCode = :y",
                vals({ { "s", student }, { "y", year } }))
            .toString();
    }
    // ON CONFLICT DO NOTHING lets the exam and subject rows be written twice without failing. The
    // first error text is returned, and the empty text on success.
    QString addMark(int student, int year = 1)
    {
        for (const char *sql :
            { "INSERT INTO ExamMaster VALUES (1, 'Term 1', 1, 0) ON CONFLICT DO NOTHING",
                "INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0) ON CONFLICT DO "
                "NOTHING" }) {
            const QString error = m_folder->exec(QString::fromLatin1(sql));
            if (!error.isEmpty())
                return error;
        }
        return m_folder->exec("INSERT INTO MarkMaster VALUES (:y, :s, 1, 1, 1, 1, 40, 'P', 0, 0)",
            vals({ { "y", year }, { "s", student } }));
    }
    // The grid's rows as "name|admission no|class|division".
    QStringList searchRows()
    {
        // Columns 0, 2, 3 and 4 are read; the search keeps columns 1, 5, 6 and 7 hidden.
        auto *grid = m_ui.child<QTableView>("dgdDetails");
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            rows << QStringList { grid->model()->index(r, 0).data().toString(),
                grid->model()->index(r, 2).data().toString(),
                grid->model()->index(r, 3).data().toString(),
                grid->model()->index(r, 4).data().toString() }
                        .join('|');
        return rows;
    }
    void pickRow(int row)
    {
        auto *grid = m_ui.child<QTableView>("dgdDetails");
        const QModelIndex index = grid->model()->index(row, 0);
        // The click goes to the centre of the row's first cell on the viewport, as a user's click
        // does.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        settle();
    }
    // Opens the search from the entry and lists every placement.
    void searchAll()
    {
        // The entry's Search opens the search screen; with no filter typed, its own Search asks
        // whether to view all, and the Yes is queued before that click.
        m_ui.setScreen(entry());
        m_ui.click("cmdSearch");
        QVERIFY(open(QStringLiteral("frmMasStudentAdmissionSearch")));
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        m_ui.click("cmdSearch");
    }
    // The focus leaves a list box for the next field, as the user tabs on.
    void leave(const QString &name)
    {
        // The focus goes into the box and then out to Cancel, so whatever the screen does when the
        // box loses focus runs as it does for a user.
        m_ui.child<QWidget>(name)->setFocus();
        settle();
        m_ui.child<QWidget>("cmdCancel")->setFocus();
        settle();
    }
    // Select-all and Delete empty the editor first, so the typed text replaces the old number;
    // Return then commits it.
    void typeInEditor(const QString &number)
    {
        auto *editor = m_ui.child<QLineEdit>("txtOptionalAdmissionNo");
        QVERIFY(editor->isVisible());
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, number);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
    void tick(const QString &division)
    {
        auto *list = m_ui.child<QListWidget>("Lstdivision");
        const auto found = list->findItems(division, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        found.first()->setCheckState(Qt::Checked);
    }
    QStringList printedLines()
    {
        QFile file(m_folder->path("Studentlist.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return { "(no file)" };
        // The file uses CRLF line ends; the empty piece after the last CRLF is dropped.
        QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
        if (lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QStringList m_opened;
    bool m_openerWorks = true;
};

// ---- The admission entry --------------------------------------------------------------------

void tst_admission::newPlacementIsSaved()
{
    // Bala and Anu are candidates; Cyril belongs to another year, and Dev is placed already.
    QVERIFY(addStudent(1, 1, "b-2", "Bala").isEmpty());
    QVERIFY(addStudent(2, 2, "A-1", "Anu").isEmpty());
    QVERIFY(addStudent(3, 3, "C-3", "Cyril").isEmpty()); // registered in another year
    QVERIFY(m_folder->exec("UPDATE StudentMaster SET AcademicYearCode = 2 WHERE StudentCode = 3")
                .isEmpty());
    QVERIFY(addStudent(4, 4, "D-4", "Dev").isEmpty()); // placed already
    QVERIFY(place(4, 1, 1, 1).isEmpty());
    openEntry();
    QVERIFY(idle());
    // Only year-1 students not yet placed are offered, after a blank item, in the order "A-1"
    // before "b-2", although Bala was written first.
    QCOMPARE(items("dbcAdmissionNo"), QStringList({ " ", "A-1", "b-2" }));
    QCOMPARE(items("dbcClass"), QStringList({ " ", "X", "IX" }));

    m_ui.click("cmdNew");
    QVERIFY(m_ui.enabled("Frame1") && m_ui.enabled("cmdSave") && !m_ui.enabled("cmdNew"));
    m_ui.pick("dbcAdmissionNo", "b-2");
    QCOMPARE(text("lblStudentName"), QStringLiteral("Bala"));
    QCOMPARE(text("lblSex"), QStringLiteral("Male"));
    QCOMPARE(text("lblDob"), QStringLiteral("01/Jan/2015"));
    // The two address lines are joined with CRLF even when the second is empty.
    QCOMPARE(text("lblAddress1"), QStringLiteral("Street 1\r\n"));
    QCOMPARE(text("lblCity"), QStringLiteral("Kochi"));
    QCOMPARE(text("lblStateName"), QStringLiteral("Kerala"));
    QCOMPARE(text("lblPincode"), QStringLiteral("682001"));

    m_ui.pick("dbcClass", "X");
    QCOMPARE(items("dbcDivision"), QStringList({ "A", "B" }));
    m_ui.pick("dbcClass", " "); // the blank class leaves no division to choose
    QCOMPARE(items("dbcDivision"), QStringList());
    m_ui.pick("dbcClass", "X");
    m_ui.pick("dbcDivision", "B");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Saved" }));
    // The new row holds class X (1), division B (2), status Y and user 7, the user code the
    // fixture set.
    QCOMPARE(placement(1), QStringLiteral("1/2/Y/7"));
    QVERIFY(idle());
    // Bala is no longer offered once placed, and the labels are cleared.
    QCOMPARE(items("dbcAdmissionNo"), QStringList({ " ", "A-1" }));
    QCOMPARE(text("lblStudentName"), QString());
}

void tst_admission::newPlacementChecks()
{
    openEntry();
    // With no student at all the list has not even the blank item; the student written next
    // appears after Cancel and New.
    QCOMPARE(items("dbcAdmissionNo"), QStringList()); // no student at all: not even the blank
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    m_ui.click("cmdCancel");
    m_ui.click("cmdNew");
    // Each Save with one field fewer missing gives its own message, in field order.
    m_ui.click("cmdSave");
    m_ui.pick("dbcAdmissionNo", "1");
    m_ui.click("cmdSave");
    m_ui.pick("dbcClass", "IX");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Select Admission No.", "Select Class", "Select Division" }));
    // The focus is left on the field whose check failed last.
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("dbcDivision"));

    // Placed from another workstation after the list was read.
    m_folder->messages.clear();
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    m_ui.pick("dbcDivision", "A");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Admission Already Made" }));
    // The row written directly stays as it was, by user 0; the save is refused and Save stays
    // usable for another try.
    QCOMPARE(placement(1), QStringLiteral("1/1/Y/0"));
    QVERIFY(m_ui.enabled("cmdSave"));
}

void tst_admission::searchFilters_data()
{
    QTest::addColumn<bool>("forRelieving");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("division");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("found");

    // clang-format off
    QTest::newRow("all, by class order, division, name") << false << "" << "" << "" << ""
        << QStringList{"bala|112|X|A", "Cyril|9|X|A", "Dev|12b|X|B", "Eli|50|X|B", "Anu|a12|IX|A"};
    // "A1" matches "a12": the number is found anywhere in the text and in any case.
    QTest::newRow("number anywhere, any case") << false << "A1" << "" << "" << ""
        << QStringList{"Anu|a12|IX|A"};
    QTest::newRow("number part") << false << "12" << "" << "" << ""
        << QStringList{"bala|112|X|A", "Dev|12b|X|B", "Anu|a12|IX|A"};
    QTest::newRow("class and division") << false << "" << "X" << "B" << ""
        << QStringList{"Dev|12b|X|B", "Eli|50|X|B"};
    // A typed name is the only filter applied: "YR" finds Cyril in class X although IX was picked.
    QTest::newRow("name alone counts") << false << "" << "IX" << "" << "YR"
        << QStringList{"Cyril|9|X|A"};
    // The relieving search drops students with a TC number (Dev, Cyril) and rows with status N
    // (Eli).
    QTest::newRow("relieving: no TC, current only") << true << "" << "" << "" << ""
        << QStringList{"bala|112|X|A", "Anu|a12|IX|A"};
    QTest::newRow("relieving: name keeps no TC, current only") << true << "" << "" << "" << "l"
        << QStringList{"bala|112|X|A"};
    QTest::newRow("nothing") << false << "zz" << "" << "" << "" << QStringList{};
    // clang-format on
}

void tst_admission::searchFilters()
{
    QFETCH(bool, forRelieving);
    QFETCH(QString, number);
    QFETCH(QString, className);
    QFETCH(QString, division);
    QFETCH(QString, name);
    QFETCH(QStringList, found);
    QVERIFY(addStudent(1, 1, "112", "bala").isEmpty());
    QVERIFY(addStudent(2, 2, "a12", "Anu").isEmpty());
    QVERIFY(addStudent(3, 3, "12b", "Dev", "TC-9").isEmpty());
    QVERIFY(addStudent(4, 4, "9", "Cyril", "TC-1").isEmpty());
    QVERIFY(addStudent(5, 5, "50", "Eli").isEmpty());
    QVERIFY(addStudent(6, 6, "60", "Old").isEmpty()); // placed in another year only
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 2, 1).isEmpty());
    QVERIFY(place(3, 1, 1, 2).isEmpty());
    QVERIFY(place(4, 1, 1, 1).isEmpty());
    QVERIFY(place(5, 1, 1, 2, "N").isEmpty());
    QVERIFY(place(6, 2, 1, 1).isEmpty());
    // The mode flag is read by the search, so it is set before the screen opens.
    common::gblnAdmissionSearchForRelieving = forRelieving;
    QVERIFY(open(QStringLiteral("frmMasStudentAdmissionSearch")));
    m_ui.type("txtAdmissionNo", number);
    if (!className.isEmpty())
        m_ui.pick("dbcClass", className);
    if (!division.isEmpty())
        m_ui.pick("dbcDivision", division);
    m_ui.type("txtSearchStudentName", name);
    // Only with no number, class or name does the search ask whether to view all; a division
    // picked alone does not stop the question.
    if (number.isEmpty() && className.isEmpty() && name.isEmpty())
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdSearch");
    QCOMPARE(searchRows(), found);
    if (found.isEmpty())
        QCOMPARE(m_folder->messages.lastText(), QStringLiteral("No Record Exists"));
    auto *grid = m_ui.child<QTableView>("dgdDetails");
    // Whenever rows are shown, columns 1, 5, 6 and 7 stay hidden.
    for (int column : { 1, 5, 6, 7 })
        QVERIFY(grid->model()->rowCount() == 0 || grid->isColumnHidden(column));

    // Cancel empties the grid and puts the class back on the blank item.
    m_ui.click("cmdCancel");
    QCOMPARE(grid->model()->rowCount(), 0);
    QCOMPARE(m_ui.child<QComboBox>("dbcClass")->currentText(), QStringLiteral(" "));
    // Answering No to view-all lists nothing and returns the focus to the number field.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdSearch");
    QCOMPARE(
        m_folder->messages.lastText(), QStringLiteral("Do You Want To View All The Admissions ? "));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtAdmissionNo"));
}

void tst_admission::pickHandsThePlacementOver_data()
{
    QTest::addColumn<QString>("state"); // free, promoted, marked, relieved
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<bool>("viewOnly");

    // The refusal text appended to the promotion and mark notes; it asks whether to view instead.
    const QString cannot = QStringLiteral(
        "\r\nYou Cannot Edit/Delete This Record.\r\nDo You Want To View The Details ?");
    // clang-format off
    QTest::newRow("free") << "free" << QStringList{"Do You Want To Edit/Delete ?"} << false;
    // Promoted means the student also has a placement in a later year; marked means a mark exists
    // in this year.
    QTest::newRow("promoted") << "promoted"
        << QStringList{"Do You Want To Edit/Delete ?", "Already Promotion Made For Admission No. : 7A" + cannot} << true;
    QTest::newRow("marked") << "marked"
        << QStringList{"Do You Want To Edit/Delete ?", "Already Mark Entered For Admission No. : 7A" + cannot} << true;
    QTest::newRow("relieved") << "relieved"
        << QStringList{"Do You Want To Edit/Delete ?", "Do You Want To View Relieved Student Details ?"} << true;
    // clang-format on
}

void tst_admission::pickHandsThePlacementOver()
{
    QFETCH(QString, state);
    QFETCH(QStringList, questions);
    QFETCH(bool, viewOnly);
    // Only the relieved case gets a TC number.
    QVERIFY(addStudent(1, 1, "7A", "Anu", state == "relieved" ? "TC-1" : QString()).isEmpty());
    QVERIFY(m_folder->exec("UPDATE StudentMaster SET FgName = 'Thomas', Address2 = 'Lane 2'")
                .isEmpty());
    QVERIFY(place(1, 1, 1, 2).isEmpty());
    if (state == "promoted") {
        // Year 3 is later than the current year 1, so a placement there makes the year-1 placement
        // a promoted one.
        QVERIFY(m_folder
                    ->exec("INSERT INTO AcademicYearSetup VALUES (3, 2027, 2028, "
                           "'2027-06-01', '2028-03-31', 'N', 'N', 0)")
                    .isEmpty());
        QVERIFY(place(1, 3, 1, 1).isEmpty());
    }
    if (state == "marked")
        QVERIFY(addMark(1).isEmpty());
    openEntry();
    searchAll();
    QCOMPARE(searchRows(), QStringList({ "Anu|7A|X|B" }));

    // No keeps the search open with its list.
    m_folder->messages.clear();
    // Answering No to the first question keeps the search open with its row.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    pickRow(0);
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Do You Want To Edit/Delete ?" }));
    QVERIFY(screenkit::LoadedForm("frmMasStudentAdmissionSearch"));
    QCOMPARE(searchRows().size(), 1);

    m_folder->messages.clear();
    // One Yes is queued for each question the case expects.
    for (int i = 0; i < questions.size(); ++i)
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    // The selection and current index are cleared so the second click on row 0 starts from no
    // picked row, as the first one did.
    m_ui.child<QTableView>("dgdDetails")->clearSelection();
    m_ui.child<QTableView>("dgdDetails")->setCurrentIndex(QModelIndex());
    pickRow(0);
    QCOMPARE(m_folder->messages.texts(), questions);
    QVERIFY(!screenkit::LoadedForm("frmMasStudentAdmissionSearch"));

    m_ui.setScreen(entry());
    // The picked student's code is handed to the entry.
    QCOMPARE(entry()->mlngStudentCode, 1L);
    // A handed-over placement shows its number as a label in place of the combo.
    QVERIFY(!m_ui.child<QWidget>("dbcAdmissionNo")->isVisible());
    QVERIFY(m_ui.child<QWidget>("lblAdmissionNo")->isVisible());
    QCOMPARE(text("lblAdmissionNo"), QStringLiteral("7A"));
    QCOMPARE(text("lblStudentName"), QStringLiteral("Anu"));
    QCOMPARE(text("lblFGName"), QStringLiteral("Thomas"));
    QCOMPARE(text("lblAddress1"), QStringLiteral("Street 1\r\nLane 2"));
    QCOMPARE(m_ui.child<QComboBox>("dbcClass")->currentText(), QStringLiteral("X"));
    QCOMPARE(m_ui.child<QComboBox>("dbcDivision")->currentText(), QStringLiteral("B"));
    QVERIFY(!m_ui.enabled("Frame1") && !m_ui.enabled("cmdNew") && !m_ui.enabled("cmdSave"));
    QCOMPARE(m_ui.enabled("cmdEdit"), !viewOnly);
    QCOMPARE(m_ui.enabled("cmdDelete"), !viewOnly);
    // The focus lands on Cancel when the placement is only for viewing, otherwise on Edit.
    QCOMPARE(QApplication::focusWidget()->objectName(),
        viewOnly ? QStringLiteral("cmdCancel") : QStringLiteral("cmdEdit"));
    // The relieving flag is back to false after the hand-over.
    QVERIFY(!common::gblnAdmissionSearchForRelieving);

    m_ui.click("cmdCancel");
    QVERIFY(idle());
    QVERIFY(m_ui.child<QWidget>("dbcAdmissionNo")->isVisible());
    QVERIFY(!m_ui.child<QWidget>("lblAdmissionNo")->isVisible());
    // Cancel returns to idle, brings back the combo and clears the student code.
    QCOMPARE(entry()->mlngStudentCode, 0L);
}

void tst_admission::editAndDeleteAHandedOverPlacement()
{
    // Placed a year before as well: the class stays, the division may change.
    QVERIFY(m_folder
                ->exec("INSERT INTO AcademicYearSetup VALUES (0, 2024, 2025, '2024-06-01', "
                       "'2025-03-31', 'N', 'Y', 0)")
                .isEmpty());
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(addStudent(2, 2, "2", "Bala").isEmpty());
    // Student 1 has an earlier placement in year 0 (class 2) as well as the year-1 one; student 2
    // has only year 1.
    QVERIFY(place(1, 0, 2, 1).isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    openEntry();
    // ShowPlacement hands a placement to the entry directly, without going through the search.
    entry()->ShowPlacement(1, "1", "X", "A", false);
    m_ui.click("cmdEdit");
    QVERIFY(m_ui.enabled("Frame1") && m_ui.enabled("cmdSave") && !m_ui.enabled("cmdEdit"));
    // Student 1's earlier placement keeps the class combo locked, so the Down key below leaves X
    // chosen.
    auto *classes = m_ui.child<QComboBox>("dbcClass");
    classes->setFocus();
    QTest::keyClick(classes, Qt::Key_Down); // locked: the choice stays
    QCOMPARE(classes->currentText(), QStringLiteral("X"));
    m_ui.pick("dbcDivision", "B");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    QCOMPARE(placement(1), QStringLiteral("1/2/Y/7"));
    // The year-0 placement is left unchanged by the update.
    QCOMPARE(placement(1, 0), QStringLiteral("2/1/Y/0"));
    QVERIFY(idle());

    // Delete of the only placement offers the student for a new one again.
    m_folder->messages.clear();
    QVERIFY(m_folder->exec("UPDATE StudentMaster SET AcademicYearCode = 1").isEmpty());
    entry()->ShowPlacement(2, "2", "X", "A", false);
    // Student 2 has no earlier placement, so the class is not locked.
    QVERIFY(!qobject_cast<students::LockableComboBox *>(classes)->isLocked());
    // A No to the delete question leaves the placement in place.
    m_folder->messages.answerNext(platform::MsgAnswer::No);
    m_ui.click("cmdDelete");
    QCOMPARE(placement(2), QStringLiteral("1/1/Y/0"));
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "Do You Want To Delete This Admission ?",
            "Do You Want To Delete This Admission ?", "Record Deleted" }));
    QCOMPARE(placement(2), QString());
    QVERIFY(idle());
    // After the delete, student 2 is offered again, while student 1 stays out because it is still
    // placed.
    QCOMPARE(items("dbcAdmissionNo"), QStringList({ " ", "2" }));
}

void tst_admission::editRefusals_data()
{
    QTest::addColumn<bool>("deleting");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("backToIdle");

    const QString relieved
        = QStringLiteral("Student Has Been Already Relieved, So You Cannot Modify This Entry");
    const QString promoted = QStringLiteral("Already Promotion-Retain Entry Made For The Selected "
                                            "Student, So You Cannot Modify This Entry");
    const QString marked = QStringLiteral("'Classwise Mark Entry' Is Already Made For The Selected "
                                          "Student. So You Cannot Edit/Delete");
    // clang-format off
    QTest::newRow("relieved meanwhile") << false << "relieved" << relieved << true;
    QTest::newRow("promoted meanwhile") << false << "promoted" << promoted << true;
    QTest::newRow("marks meanwhile") << false << "marked" << marked << false;
    // The edit picks division B, which this case then deletes from the master; no delete case
    // exists for it, since deleting changes no division.
    QTest::newRow("division deleted meanwhile") << false << "division"
        << "Selected Master Data Is Deleted.\nYou Cannot Save This Data." << false;
    // The search found the placement free when it handed it over.
    QTest::newRow("delete: relieved meanwhile") << true << "relieved" << relieved << true;
    QTest::newRow("delete: promoted meanwhile") << true << "promoted" << promoted << true;
    QTest::newRow("delete: marks meanwhile") << true << "marked" << marked << false;
    // clang-format on
}

void tst_admission::editRefusals()
{
    QFETCH(bool, deleting);
    QFETCH(QString, change);
    QFETCH(QString, message);
    QFETCH(bool, backToIdle);
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    openEntry();
    entry()->ShowPlacement(1, "1", "X", "A", false);
    // The edit picks B before the change is written, so the save meets a change made after the
    // choice.
    if (!deleting) {
        m_ui.click("cmdEdit");
        m_ui.pick("dbcDivision", "B");
    }
    if (change == "relieved")
        QVERIFY(m_folder->exec("UPDATE StudentMaster SET TCNo = 'TC-1'").isEmpty());
    if (change == "promoted") {
        QVERIFY(m_folder
                    ->exec("INSERT INTO AcademicYearSetup VALUES (3, 2027, 2028, "
                           "'2027-06-01', '2028-03-31', 'N', 'N', 0)")
                    .isEmpty());
        QVERIFY(place(1, 3, 2, 1).isEmpty());
    }
    if (change == "marked")
        QVERIFY(addMark(1).isEmpty());
    if (change == "division")
        QVERIFY(m_folder
                    ->exec("DELETE FROM ClassDivisionDetails WHERE ClassCode = 1 "
                           "AND DivisionCode = 2")
                    .isEmpty());
    if (deleting) {
        m_folder->messages.answerNext(platform::MsgAnswer::Yes);
        m_ui.click("cmdDelete");
        QCOMPARE(m_folder->messages.texts(),
            QStringList({ "Do You Want To Delete This Admission ?", message }));
    } else {
        m_ui.click("cmdSave");
        QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
    }
    // In every case the placement is left as class 1, division 1, status Y, user 0.
    QCOMPARE(placement(1), QStringLiteral("1/1/Y/0"));
    QCOMPARE(idle(), backToIdle);
    // A refused delete leaves Delete usable with the frame closed, and a refused save leaves Save
    // usable with the frame open.
    if (!backToIdle && deleting)
        QVERIFY(m_ui.enabled("cmdDelete") && !m_ui.enabled("Frame1"));
    if (!backToIdle && !deleting)
        QVERIFY(m_ui.enabled("cmdSave") && m_ui.enabled("Frame1"));
}

void tst_admission::failedCheckIsToldAndStops_data()
{
    QTest::addColumn<QString>("step");
    // The table another workstation holds past the wait (on SQLite the whole
    // file): the one the step's check reads.
    QTest::addColumn<QString>("table");
    // clang-format off
    QTest::newRow("hand-over: placements counted") << "hand-over" << "StudentClassDivision";
    QTest::newRow("save: relieved")                << "save" << "StudentMaster";
    QTest::newRow("save: placed in a later year")  << "save" << "StudentClassDivision";
    QTest::newRow("search pick: relieved")         << "pick" << "StudentMaster";
    // clang-format on
}

// A check the entry or the search makes before a change, whose read fails
// (another workstation holds the table past the wait), is told in the
// program's words and the step goes no further: no placement handed over
// as editable, no save tried on an unchecked student, no relieved student
// handed over for editing. Once the hold is gone the same step goes on.
void tst_admission::failedCheckIsToldAndStops()
{
    QFETCH(QString, step);
    QFETCH(QString, table);
    // The pick case needs a relieved student, so that the second question of the hand-over is
    // reached.
    QVERIFY(addStudent(1, 1, "7A", "Anu", step == "pick" ? "TC-1" : QString()).isEmpty());
    QVERIFY(place(1, 1, 1, 2).isEmpty());
    openEntry();
    if (step == "save") {
        entry()->ShowPlacement(1, "7A", "X", "B", false);
        m_ui.click("cmdEdit");
        m_ui.pick("dbcDivision", "A");
    } else if (step == "pick") {
        searchAll();
        QCOMPARE(searchRows(), QStringList({ "Anu|7A|X|B" }));
    }
    m_folder->messages.clear();
    // The step is run twice: once while the other workstation holds the table, and once after it
    // lets go.
    const auto take = [&] {
        if (step == "hand-over") {
            entry()->ShowPlacement(1, "7A", "X", "B", false);
        } else if (step == "save") {
            m_ui.click("cmdSave");
        } else {
            m_folder->messages.answerNext(platform::MsgAnswer::Yes);
            pickRow(0);
        }
    };
    // Whatever else the step reads on SQLite is held too.
    const QString held = OtherWorkstation::keptWaitingText();
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    // An empty result means the other workstation holds the table.
    QCOMPARE(other.holdPastTheWait(table), QString());
    take();
    const QStringList shown = m_folder->messages.texts();
    // Every message except the edit/delete question is shown with the critical icon.
    for (const auto &message : m_folder->messages.shown())
        if (message.text != QLatin1String("Do You Want To Edit/Delete ?"))
            QCOMPARE(message.icon, platform::MsgIcon::Critical);
    if (step == "hand-over") {
        QVERIFY(!shown.isEmpty());
        // The hand-over may tell the hold more than once, but every message it shows is that text.
        QCOMPARE(shown, QStringList(shown.size(), held));
        // The class lock is not known: the placement is only shown.
        QVERIFY(!m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete"));
    } else if (step == "save") {
        QCOMPARE(shown, QStringList({ held }));
        QVERIFY(m_ui.enabled("cmdSave") && m_ui.enabled("Frame1"));
    } else {
        QCOMPARE(shown, QStringList({ "Do You Want To Edit/Delete ?", held }));
        QVERIFY(screenkit::LoadedForm("frmMasStudentAdmissionSearch"));
        QCOMPARE(entry()->mlngStudentCode, 0L);
    }

    // ROLLBACK ends the other workstation's hold; the placement is still division 2 by user 0, so
    // nothing was written during the hold.
    QCOMPARE(other.run({ "ROLLBACK" }), QString());
    QCOMPARE(placement(1), QStringLiteral("1/2/Y/0"));
    m_folder->messages.clear();
    if (step == "pick") {
        m_folder->messages.answerNext(platform::MsgAnswer::Yes); // the relieved student's question
        m_ui.child<QTableView>("dgdDetails")->clearSelection();
        m_ui.child<QTableView>("dgdDetails")->setCurrentIndex(QModelIndex());
    }
    // The same step runs again, now with no hold.
    take();
    if (step == "hand-over") {
        QCOMPARE(m_folder->messages.texts(), QStringList());
        QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete"));
    } else if (step == "save") {
        QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
        // With the hold gone, the save goes through: division A (1), by user 7.
        QCOMPARE(placement(1), QStringLiteral("1/1/Y/7"));
    } else {
        QCOMPARE(m_folder->messages.texts(),
            QStringList({ "Do You Want To Edit/Delete ?",
                "Do You Want To View Relieved Student Details ?" }));
        QCOMPARE(entry()->mlngStudentCode, 1L);
        m_ui.setScreen(entry());
        QVERIFY(!m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete"));
    }
}

void tst_admission::rightsAreAsked()
{
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    // With this login, holding only the 'D' right on the entry, New, Edit and Delete are each
    // refused with their own message.
    QVERIFY(m_folder->addLogin(6, "Clerk", "clerk", { { "frmMasStudentAdmissionEntry", "D" } })
                .isEmpty());
    openEntry();
    m_ui.click("cmdNew");
    entry()->ShowPlacement(1, "1", "X", "A", false);
    m_ui.click("cmdEdit");
    m_ui.click("cmdDelete");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "You Have No Privilege To Create New Entry",
            "You Have No Privilege To Modify This Entry", "You Have No Privilege To Delete" }));
    // After the refusals, Edit stays usable, the frame stays closed and the placement is
    // unchanged.
    QVERIFY(m_ui.enabled("cmdEdit") && !m_ui.enabled("Frame1"));
    QCOMPARE(placement(1), QStringLiteral("1/1/Y/0"));
}

// ---- The optional admission number change ------------------------------------------------------

void tst_admission::optionalNumbersAreRewritten()
{
    QVERIFY(addStudent(1, 11, "11", "Anu").isEmpty());
    QVERIFY(addStudent(2, 12, "12", "Bala").isEmpty());
    QVERIFY(addStudent(3, 13, "13", "Cyril", "TC-1").isEmpty()); // relieved: not listed
    // Student 4 is placed in class IX and so is not in the grid, yet its number 99 still counts as
    // taken.
    QVERIFY(addStudent(4, 14, "99", "Other Class").isEmpty());
    for (int student : { 1, 2, 3 })
        QVERIFY(place(student, 1, 1, 1).isEmpty());
    QVERIFY(place(4, 1, 2, 1).isEmpty());
    QVERIFY(open(QStringLiteral("frmMasOptionalAdmissionNoChange")));
    QVERIFY(!m_ui.enabled("Frame1") && !m_ui.enabled("cmdSave") && m_ui.enabled("cmdEdit"));
    m_ui.click("cmdEdit");
    m_ui.pick("dbcClass", "X");
    m_ui.pick("dbcDivision", "A");
    leave("dbcDivision");
    // Column 0 is the serial number, column 1 the name and column 2 the admission number; the last
    // row is empty.
    QCOMPARE(gridColumn(1), QStringList({ "Anu", "Bala", "" }));
    QCOMPARE(gridColumn(2), QStringList({ "11", "12", "" }));
    QCOMPARE(gridColumn(0), QStringList({ "1", "2", "" }));

    clickCell(1, 1); // only the optional number column opens the editor
    QVERIFY(!m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->isVisible());
    clickCell(0, 3);
    QCOMPARE(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->text(), QStringLiteral("11"));
    typeInEditor("99"); // another student's stored number
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Optional Admission No. Already Exists" }));
    // The refused number leaves the cell empty.
    QCOMPARE(gridColumn(3).first(), QString());
    typeInEditor("12"); // a number given in the grid
    typeInEditor("");
    QCOMPARE(m_folder->messages.texts().mid(1),
        QStringList({ "Optional Admission No. Already Exists", "Enter Optional Admission No." }));
    // A row's own number is accepted, and the editor moves on to row 1.
    typeInEditor("11"); // its own number
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 1);
    // The trailing blank is trimmed, so "ab/7 " is kept as "ab/7"; after the last filled row the
    // focus goes to Save.
    typeInEditor("ab/7 ");
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdSave"));
    QCOMPARE(gridColumn(3), QStringList({ "11", "ab/7", "" }));

    m_folder->messages.clear();
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Record Updated" }));
    // The joined numbers are in student code order; Cyril's 13 and student 4's 99 are unchanged.
    QCOMPARE(m_folder
                 ->scalar("SELECT " + TestProgramFolder::joined("OptionalAdmissionNo")
                     + " FROM (SELECT OptionalAdmissionNo FROM StudentMaster "
                       "ORDER BY StudentCode) AS numbers")
                 .toString(),
        QStringLiteral("11,ab/7,13,99"));
    QVERIFY(!m_ui.enabled("Frame1") && !m_ui.enabled("cmdSave") && m_ui.enabled("cmdEdit"));
    // After the save the grid is back to one empty row.
    QCOMPARE(gridColumn(1), QStringList({ "" }));
}

void tst_admission::optionalNumberSaveChecks()
{
    QVERIFY(addStudent(1, 11, "11", "Anu").isEmpty());
    QVERIFY(addStudent(2, 12, "12", "Bala").isEmpty());
    QVERIFY(addStudent(3, 13, "xy", "Far Away").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 1).isEmpty());
    QVERIFY(open(QStringLiteral("frmMasOptionalAdmissionNoChange")));
    m_ui.click("cmdEdit");
    // Save is tried with no class, and then with a class but no division.
    m_ui.click("cmdSave");
    m_ui.pick("dbcClass", "X");
    m_ui.click("cmdSave");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Select Class", "Select Division" }));

    m_folder->messages.clear();
    // Division B has no placement, so the screen says so and the grid stays empty.
    m_ui.pick("dbcDivision", "B");
    leave("dbcDivision");
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "'Student Admission Entry' Is Not Made For This Division" }));
    QCOMPARE(gridColumn(1), QStringList({ "" }));

    m_ui.pick("dbcDivision", "A");
    leave("dbcDivision");
    auto *grid = m_ui.child<QTableWidget>("msgDetails");
    // Numbers given by moving from cell to cell, without Enter.
    const QList<std::pair<QString, QString>> cases = {
        { "", "Optional Admission No. Should Not Be Empty" },
        { "XY", "Optional Admission No. Already Exists" }, // stored, other case
        { "NEW", "Optional Admission No. Already Exists" }, // also given to the row above
    };
    // Row 0 is given "new" and row 1 the case's text. Each save is refused on row 1, with its
    // editor open, and the duplicate check ignores case for both stored numbers and numbers given
    // in the grid.
    for (const auto &[second, message] : cases) {
        m_folder->messages.clear();
        clickCell(0, 3);
        m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setText("new");
        clickCell(1, 3);
        m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->setText(second);
        m_ui.click("cmdSave");
        QCOMPARE(m_folder->messages.texts(), QStringList({ message }));
        QCOMPARE(grid->currentRow(), 1);
        QVERIFY(m_ui.child<QLineEdit>("txtOptionalAdmissionNo")->isVisible());
    }
    // No refused save wrote anything.
    QCOMPARE(m_folder
                 ->scalar("SELECT " + TestProgramFolder::joined("OptionalAdmissionNo")
                     + " FROM (SELECT OptionalAdmissionNo FROM StudentMaster "
                       "ORDER BY StudentCode) AS numbers")
                 .toString(),
        QStringLiteral("11,12,xy"));

    m_ui.click("cmdCancel");
    QVERIFY(!m_ui.enabled("cmdSave") && !m_ui.enabled("Frame1"));
    // Cancel closes the frame and puts the class back on the blank item.
    QCOMPARE(m_ui.child<QComboBox>("dbcClass")->currentText(), QStringLiteral(" "));
}

// ---- The student name list ----------------------------------------------------------------------

void tst_admission::nameListViewAndHeadings()
{
    QVERIFY(addStudent(1, 30, "30", "Zara").isEmpty());
    QVERIFY(addStudent(2, 10, "10", "Anu", "TC-1").isEmpty()); // relieved: listed
    QVERIFY(addStudent(3, 20, "20", "Manu").isEmpty());
    QVERIFY(addStudent(4, 40, "40", "Other Year").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 2, "N").isEmpty()); // promoted out: listed
    QVERIFY(place(3, 1, 1, 2).isEmpty());
    QVERIFY(place(4, 2, 1, 1).isEmpty());
    QVERIFY(m_folder->exec("INSERT INTO ClassDivisionMaster VALUES (3, 'I', 1, 3, 0)").isEmpty());
    QVERIFY(open(QStringLiteral("frmStudentList")));
    QCOMPARE(items("cboClass"), QStringList({ " ", "I", "IX", "X" }));
    auto *grid = m_ui.child<QTableWidget>("msgDetails");
    // The heading is "Admission.No." on opening, but "Admission No." after Cancel.
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Admission.No."));
    QVERIFY(!m_ui.enabled("cmdPrint") && !m_ui.enabled("txtColumnNumber"));
    QVERIFY(m_ui.child<QRadioButton>("optAlphabeticalOrder")->isChecked());

    // View with no class, then with a class but no division, gives the two messages in that order.
    m_ui.click("cmdView");
    m_ui.pick("cboClass", "X");
    QCOMPARE(m_ui.child<QListWidget>("Lstdivision")->count(), 2);
    m_ui.click("cmdView");
    QCOMPARE(m_folder->messages.texts(), QStringList({ "Select Class Name", "Select Division" }));

    m_ui.child<QCheckBox>("chkSelectAll")->click();
    m_ui.click("cmdView");
    // Alphabetical order lists Anu, Manu, Zara, followed by an empty row.
    QCOMPARE(gridColumn(1), QStringList({ "Anu", "Manu", "Zara", "" }));
    QVERIFY(m_ui.enabled("cmdPrint") && !m_ui.enabled("txtColumnNumber"));
    m_ui.child<QRadioButton>("optAdmissionOrder")->click();
    // Changing the order empties the grid to one row until View runs again.
    QCOMPARE(grid->rowCount(), 1); // to be viewed again
    m_ui.type("txtNoOfColumn", "2");
    m_ui.click("cmdView");
    QCOMPARE(gridColumn(0), QStringList({ "10", "20", "30", "" }));
    // Two extra columns are added to the two fixed ones, giving 4.
    QCOMPARE(grid->columnCount(), 4);
    QVERIFY(m_ui.enabled("txtColumnNumber") && m_ui.enabled("cmdAddColumnName"));

    m_folder->messages.clear();
    // With two extra columns, only 1 and 2 are valid column numbers, so 0 and 3 are refused.
    for (const char *number : { "0", "3" }) {
        m_ui.type("txtColumnNumber", number);
        m_ui.type("txtColumnName", "Sign");
        m_ui.click("cmdAddColumnName");
    }
    m_ui.type("txtColumnNumber", "2");
    m_ui.type("txtColumnName", "   ");
    m_ui.click("cmdAddColumnName");
    QCOMPARE(m_folder->messages.texts(),
        QStringList(
            { "Enter Correct Column number", "Enter Correct Column number", "Enter Column Name" }));
    m_ui.type("txtColumnName", "Signature"); // five characters at most
    m_ui.click("cmdAddColumnName");
    // Extra column 2 is header index 3, after the two fixed columns.
    QCOMPARE(grid->horizontalHeaderItem(3)->text(), QStringLiteral("Signa"));
    // The number is cleared and the focus put back, ready for the next heading.
    QCOMPARE(m_ui.child<QLineEdit>("txtColumnNumber")->text(), QString());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("txtColumnNumber"));

    // Unticking a division empties the grid; the blank class keeps the divisions.
    m_ui.child<QListWidget>("Lstdivision")->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->columnCount(), 2);
    m_ui.pick("cboClass", " ");
    QCOMPARE(m_ui.child<QListWidget>("Lstdivision")->count(), 2);
}

void tst_admission::nameListPrintsTheTable()
{
    QVERIFY(m_folder
                ->exec("INSERT INTO SchoolMaster VALUES ('Velmora Public School', 'Hill Road', "
                       "'Kaloor', 1, '682017', 'Jan', 0)")
                .isEmpty());
    // The name has 39 characters, more than the 25-wide name column, so it wraps onto a second
    // line.
    const QString longName = QStringLiteral("Abcdefghij Klmnopqrst Uvwxyzabcd Efghij");
    QVERIFY(addStudent(1, 123456789, "1", longName).isEmpty());
    QVERIFY(addStudent(2, 5, "5", "Bala").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(place(2, 1, 1, 2).isEmpty());
    QVERIFY(open(QStringLiteral("frmStudentList")));
    m_ui.pick("cboClass", "X");
    tick("A");
    tick("B");
    m_ui.type("txtNoOfColumn", "1");
    m_ui.click("cmdView");
    m_ui.type("txtColumnNumber", "1");
    m_ui.type("txtColumnName", "Fee");
    m_ui.click("cmdAddColumnName");
    m_ui.click("cmdPrint");

    // The file is written into the program folder and opened exactly once.
    QCOMPARE(m_opened, QStringList({ m_folder->path("Studentlist.txt") }));
    QVERIFY(m_folder->messages.texts().isEmpty());
    // The rule is 46 wide: 1 + 12 + 1 + 25 + 1 + 5 + 1, i.e. the border bars, the number and name
    // columns and one 5-wide extra column.
    const QString rule(46, '-');
    // The first name line takes the first 25 characters, "Abcdefghij Klmnopqrst Uvw"; the
    // remaining 14 are padded to 25 on the next line, with no number.
    QCOMPARE(printedLines(),
        QStringList({ "           Velmora Public School", "              Hill Road,Kaloor",
            "                Kochi-682017", "     STUDENT NAME LIST FOR CLASS X A,B", rule,
            "|Admission.No|Student Name             |Fee  |", rule,
            "|123456789   |Abcdefghij Klmnopqrst Uvw|     |",
            "|            |xyzabcd Efghij           |     |", rule,
            "|5           |Bala                     |     |", rule }));

    // A class-division without students prints the headings alone; every
    // print rewrites the file, and a desktop without a viewer is told where it is.
    m_ui.pick("cboClass", "IX");
    tick("A");
    m_ui.click("cmdView");
    m_openerWorks = false;
    m_ui.click("cmdPrint");
    // mid(4) skips the four heading lines; the extra column counted from txtNoOfColumn has no name
    // now and prints as five blanks.
    QCOMPARE(printedLines().mid(4),
        QStringList({ rule, "|Admission.No|Student Name             |     |", rule }));
    // When the opener reports failure, the screen tells the file's path with native separators.
    QCOMPARE(m_folder->messages.texts(),
        QStringList({ "The Student List Has Been Written To "
            + QDir::toNativeSeparators(m_folder->path("Studentlist.txt"))
            + "\nNo Program Could Be Found To Open It." }));
}

void tst_admission::nameListCutsBetweenWholeCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("pieces"); // the name's pieces as printed

    // 24 letters fill all but one place of the 25-wide name column, so the next character falls
    // exactly at the cut.
    const QString a24(24, QLatin1Char('a'));
    const QString blanks24(24, QLatin1Char(' '));
    // One character made of two UTF-16 units; it is kept whole on the first piece, which then has
    // 26 units but 25 characters.
    const QString twoUnits = QString::fromUcs4(U"\U00020BB7");
    const QString ki = QString::fromUtf8("കി"); // a consonant and its vowel sign
    const QString accented = QStringLiteral("e\u0301"); // a letter and its accent
    // clang-format off
    QTest::newRow("two units at the cut") << a24 + twoUnits + "b"
                                          << QStringList{ a24 + twoUnits, "b" + blanks24 };
    QTest::newRow("vowel sign at the cut") << a24 + ki + QString::fromUtf8("ട")
                                           << QStringList{ a24 + ki, QString::fromUtf8("ട") + blanks24 };
    QTest::newRow("accent at the cut") << a24 + accented + "z"
                                       << QStringList{ a24 + accented, "z" + blanks24 };
    QTest::newRow("accent padded as one") << QStringLiteral("Zoe\u0308 D'Costa")
                                          << QStringList{ QStringLiteral("Zoe\u0308 D'Costa") + QString(14, ' ') };
    // The name counts as 7 characters by the printer's reckoning, so 18 blanks fill it to 25.
    QTest::newRow("Malayalam name") << QString::fromUtf8("അനന്തു കൃഷ്ണൻ")
                                    << QStringList{ QString::fromUtf8("അനന്തു കൃഷ്ണൻ") + QString(25 - 7, ' ') };
    // clang-format on
}

void tst_admission::nameListCutsBetweenWholeCharacters()
{
    QFETCH(QString, name);
    QFETCH(QStringList, pieces);
    QVERIFY(addStudent(1, 1, "1", name).isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(open(QStringLiteral("frmStudentList")));
    m_ui.pick("cboClass", "X");
    tick("A");
    m_ui.click("cmdView");
    m_ui.click("cmdPrint");

    const QStringList lines = printedLines();
    // With no extra column the heading has only the two fixed columns.
    const qsizetype heading = lines.indexOf("|Admission.No|Student Name             |");
    QVERIFY(heading > 0);
    QStringList expected;
    for (int i = 0; i < pieces.size(); ++i)
        expected << QStringLiteral("|%1|%2|").arg(i == 0 ? "1" : "", -12).arg(pieces.at(i));
    // Without an extra column the rule is 40 wide: 1 + 12 + 1 + 25 + 1.
    QCOMPARE(lines.mid(heading + 2, pieces.size() + 1), expected << QString(40, '-'));
}

void tst_admission::nameListPrintRightAndCancel()
{
    QVERIFY(addStudent(1, 1, "1", "Anu").isEmpty());
    QVERIFY(place(1, 1, 1, 1).isEmpty());
    QVERIFY(m_folder->addLogin(6, "Clerk", "clerk", { { "frmStudentList", "D" } }).isEmpty());
    QVERIFY(open(QStringLiteral("frmStudentList")));
    m_ui.pick("cboClass", "X");
    tick("A");
    m_ui.type("txtNoOfColumn", "-1");
    m_ui.click("cmdView");
    // A count of -1 still opens the heading fields but adds no column, so the grid keeps its 2
    // columns.
    QVERIFY(m_ui.enabled("txtColumnNumber")); // a negative count still opens the headings
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->columnCount(), 2);
    m_ui.click("cmdPrint");
    QCOMPARE(
        m_folder->messages.texts(), QStringList({ "You Have No Privilege To Export This Report" }));
    // The refused print writes no file and asks the opener for nothing.
    QVERIFY(!QFile::exists(m_folder->path("Studentlist.txt")));
    QVERIFY(m_opened.isEmpty());

    m_ui.click("cmdCancel");
    auto *grid = m_ui.child<QTableWidget>("msgDetails");
    // Cancel restores the opening state, and the heading is "Admission No." without the first dot.
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("Admission No."));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(m_ui.child<QListWidget>("Lstdivision")->count(), 0);
    QCOMPARE(m_ui.child<QComboBox>("cboClass")->currentText(), QStringLiteral(" "));
    QCOMPARE(m_ui.child<QLineEdit>("txtNoOfColumn")->text(), QString());
    QVERIFY(!m_ui.enabled("cmdPrint") && !m_ui.enabled("txtColumnNumber"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cboClass"));

    // F1 asks for the screen's help topic; Esc is Exit, which closes it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    // 29 is the help topic this screen sets for F1.
    QCOMPARE(common::glngHelpTopic, 29L);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!screenkit::LoadedForm("frmStudentList"));
}

QTEST_MAIN(tst_admission)
#include "tst_admission.moc"
