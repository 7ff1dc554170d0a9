// Grade bands: the checks of a setup on their own, the setup screen with its
// three floating editors, its lock by marks, save and delete, and the copy of
// a setup to other class-divisions.

#include "MarkFixture.h"

#include "marks/MarkRules.h"
#include "marks/frmClassRankSetup.h"

using namespace marks;

// Screen and rule tests for grade bands, built on MarkFixture. QtTest calls init before and
// cleanup after each test function and each data row, so each case starts from the marks folder
// that startMarks prepares and nothing one case stores reaches the next. Tests store bands
// directly in RankMaster through storeBands, drive the screens through m_ui, and read back through
// storedBands or copiedBands. Status numbers and the user stamp in those strings show how each
// screen rewrote the rows.
class tst_gradebands : public QObject, private MarkFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Rules
    void checkGradeBands_data();
    void checkGradeBands();
    void totalAverageConflict();
    void copyRules();

    // The setup screen
    void opensIdle();
    void bandsEnteredByKeyboardAreSaved();
    void editorChecksWhileTyping();
    void storedSetupIsShownAndReplaced();
    void marksLockTheSetup();
    void editedSetupNotCarriedToAnotherChoice_data();
    void editedSetupNotCarriedToAnotherChoice();
    void saveRefusals();
    void gridWithoutBandsIsRefused_data();
    void gridWithoutBandsIsRefused();
    void marksStoredMeanwhileLockTheSetup_data();
    void marksStoredMeanwhileLockTheSetup();
    void bandsChangedMeanwhile_data();
    void bandsChangedMeanwhile();
    void deleteRow();
    void lastBandComparedOnceEntryRowDeleted();
    void deleteSetup();
    void vanishedExamRefusesTheSave();

    // The copy screen
    void copyOpensIdleWithItsYears_data();
    void copyOpensIdleWithItsYears();
    void copyToAnotherDivision();
    void copyToSeveralDivisionsOfNextYear();
    void copyRefusedForBandsStoredMeanwhile();
    void copyRefusals();

private:
    // The copy screen opens idle with both sides disabled (see copyOpensIdleWithItsYears), so New
    // is clicked before any list can be picked.
    void openCopy()
    {
        if (!open("frmClassRankTransferSetup"))
            QFAIL("the copy screen did not open");
        m_ui.click("cmdNew");
    }
    // The source chosen and its lists left, as the user does with Tab.
    void chooseSource(const QString &className, const QString &division)
    {
        m_ui.pick("cboFromAcademicyear", "2024 - 2025");
        m_ui.pick("dbcExamFrom", "Mid Term");
        m_ui.pick("cboFromClass", className);
        leave("cboFromClass", "cboFromDivision");
        m_ui.pick("cboFromDivision", division);
        leave("cboFromDivision", "cboToAcademicYear");
    }
    // Picking the To class fills lstDivision; picking it before a To year is refused with focus
    // sent to the year list, as copyRefusals shows.
    void chooseTarget(const QString &year, const QString &exam, const QString &className)
    {
        m_ui.pick("cboToAcademicYear", year);
        m_ui.pick("dbcExamTo", exam);
        m_ui.pick("cboToClass", className);
    }
    // Each entry reads as its text plus "*" when ticked, so "# B" is a division that already has
    // bands and "A*" a ticked one.
    QStringList divisionItems() const
    {
        auto *list = m_ui.child<QListWidget>("lstDivision");
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? "*" : "");
        return out;
    }
    // The check state is set on the item itself and then settled, so the screen's reaction (a
    // refusal message, the Transfer button's state) has run before the caller asserts.
    void tick(int row, bool on = true)
    {
        m_ui.child<QListWidget>("lstDivision")
            ->item(row)
            ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        settle();
    }
    // Bands of any class-division, exam and year as "total/subject/grade/status/user" joined by
    // ";" and ordered by Status. A NULL UserCode reads as "-". Averages go through realText, so a
    // stored 90 reads "90.0" in the expected strings.
    QString copiedBands(int classCode, int division, int exam, int year)
    {
        return m_folder->joinedRows("SELECT " + TestProgramFolder::realText("TotalAverage")
                + " || '/' || " + TestProgramFolder::realText("SubjectAverage")
                + " || '/' || Grade || '/' || Status || '/' || "
                  "coalesce(CAST(UserCode AS TEXT), '-') FROM RankMaster WHERE "
                  "AcademicYearCode = :y AND ExamCode = :e AND ClassCode = :c AND DivisionCode = "
                  ":d "
                  "ORDER BY Status",
            vals({ { "y", year }, { "e", exam }, { "c", classCode }, { "d", division } }));
    }

    // Opens the setup screen and chooses the given division through newBands. Bands stored for
    // division code 1 show up after startSetup(), and for code 2 after startSetup("B").
    void startSetup(const QString &division = "A")
    {
        if (!open("frmClassRankSetup"))
            QFAIL("the setup screen did not open");
        newBands(division);
    }
    // Same text form as copiedBands, fixed to class code 1. The tests expect an empty string when
    // the combination has no bands (deleteSetup).
    QString storedBands(int division = 1, int exam = 1, int year = 1)
    {
        return m_folder->joinedRows("SELECT " + TestProgramFolder::realText("TotalAverage")
                + " || '/' || " + TestProgramFolder::realText("SubjectAverage")
                + " || '/' || Grade || '/' || Status || '/' || "
                  "coalesce(CAST(UserCode AS TEXT), '-') FROM RankMaster WHERE "
                  "AcademicYearCode = :y AND ExamCode = :e AND ClassCode = 1 AND DivisionCode = :d "
                  "ORDER BY Status",
            vals({ { "y", year }, { "e", exam }, { "d", division } }));
    }
    // Each entry is "total/subject/grade". Status defaults to the row's position from 1, or comes
    // from statuses, and UserCode is always 1. Stored statuses { 2, 5, 9 } let tests check that
    // the screens renumber them 1, 2, 3. Returns the first insert error, or an empty string.
    QString storeBands(const QStringList &bands, int division = 1, int exam = 1, int year = 1,
        QList<int> statuses = {})
    {
        QString error;
        // The loop stops at the first failed insert, so the rows after it are never written.
        for (int i = 0; error.isEmpty() && i < bands.size(); ++i) {
            const QStringList f = bands.at(i).split('/');
            error = exec("INSERT INTO RankMaster VALUES (:y, :e, 1, :d, :t, :s, :g, :st, 1)",
                vals(
                    { { "y", year }, { "e", exam }, { "d", division }, { "t", f[0] }, { "s", f[1] },
                        { "g", f[2] }, { "st", statuses.isEmpty() ? i + 1 : statuses.at(i) } }));
        }
        return error;
    }
    // Whether the floating editor of that name is currently visible.
    bool editorShown(const QString &name) const { return visible(name); }
    // Text currently held in the named editor, not in the grid cell beneath it.
    QString editorText(const QString &name) const { return m_ui.child<QLineEdit>(name)->text(); }
};

// Runs before every test function and every data row.
void tst_gradebands::init()
{
    startMarks();
}

// Runs after every test function and every data row.
void tst_gradebands::cleanup()
{
    finishFolder();
}

// ---- Rules ----------------------------------------------------------------------

void tst_gradebands::checkGradeBands_data()
{
    // Rows as "total|subject|grade"; the refusal as "message@row,column".
    QTest::addColumn<QStringList>("rows");
    // Empty means CheckGradeBands accepts the grid. Otherwise "message@row,column": rows count
    // from 0, column 1 is the total average and column 3 the grade, and -1,-1 marks a refusal of
    // the whole grid.
    QTest::addColumn<QString>("refusal");
    // Refusal text for a total average equal to one in another row.
    const QString exists = "'Total Average' Already Exists";
    // Refusal text for a total average above the band before it.
    const QString order = "'Total Average' Should Be Entered From Highest Average To 0(Zero)";
    // clang-format off
    QTest::newRow("two bands")             << QStringList{"90|75|A", "0|0|F", "||"} << "";
    QTest::newRow("zero band alone")       << QStringList{"0|0|A", "||"} << "";
    QTest::newRow("blank subject is 0")    << QStringList{"90|60|A", "0||F", "||"} << "";
    // A blank row between bands is not refused while the zero band still follows it.
    QTest::newRow("gap before zero band")  << QStringList{"90|60|A", "||", "0|0|F", "||"} << "";
    // Without a band at total 0 the whole grid is refused, so no cell is named.
    QTest::newRow("no zero band")          << QStringList{"90|60|A", "80|50|B", "||"} << "Enter Values Properly, Refer Notes Given Below@-1,-1";
    QTest::newRow("no subject averages")   << QStringList{"90|0|A", "80|0|B", "||"} << "";
    // The blank row above the entry row counts as total 0 and clashes with the zero band, so row 2
    // is named.
    QTest::newRow("blank under zero band") << QStringList{"90|60|A", "0|0|F", "||", "||"} << exists + "@2,1";
    // No empty entry row is left, so the last row takes part: its 0 repeats row 1's 0.
    QTest::newRow("entry row deleted")     << QStringList{"90|75|A", "0|60|B", "0|0|F"} << exists + "@2,1";
    QTest::newRow("no grade")              << QStringList{"90|60|", "0|0|F", "||"} << "Grade Should Not Be Empty@0,3";
    // "A " clashes with "A", so a trailing blank is ignored when grades are compared, though the
    // save keeps it (bandsEnteredByKeyboardAreSaved).
    QTest::newRow("grade with a blank")    << QStringList{"90|60|A", "0|0|A ", "||"} << "Grade Already Exists@1,3";
    // Grades compare case-sensitively: "a" and "A" are two grades.
    QTest::newRow("case counts")           << QStringList{"90|60|A", "0|0|a", "||"} << "";
    // 75 lies above the 70 of the row before it, so row 1 is named under the order rule.
    QTest::newRow("rising")                << QStringList{"70|0|A", "75|0|B", "||"} << order + "@1,1";
    QTest::newRow("nothing at all")        << QStringList{"||"} << "Enter Values Properly, Refer Notes Given Below@-1,-1";
    // A row without a total average is not a band, so this grid is refused like an empty one.
    QTest::newRow("only blank rows")       << QStringList{"|60|A", "||"} << "Enter Values Properly, Refer Notes Given Below@-1,-1";
    // clang-format on
}

// Builds a BandRow per "|"-split row and compares CheckGradeBands' answer with the expected
// refusal. Acceptance shows up as a false result.
void tst_gradebands::checkGradeBands()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, refusal);
    QList<BandRow> grid;
    for (const QString &text : rows) {
        const QStringList f = text.split('|');
        grid.append({ f[0], f[1], f[2] });
    }
    const auto result = CheckGradeBands(grid);
    if (refusal.isEmpty()) {
        QVERIFY2(!result, qPrintable(result ? result->message : QString()));
        return;
    }
    QVERIFY(result);
    QCOMPARE(
        QString("%1@%2,%3").arg(result->message).arg(result->row).arg(result->column), refusal);
}

// TotalAverageConflict(rows, row, value) checks a value typed into a row against the other rows.
// With 80 and 70 above the entry row: 80 repeats a band, 75 lies above the 70 before it, and 65
// fits.
void tst_gradebands::totalAverageConflict()
{
    const QString exists = "'Total Average' Already Exists";
    const QString order = "'Total Average' Should Be Entered From Highest Average To 0(Zero)";
    QList<BandRow> rows { { "80", "", "A" }, { "70", "", "B" }, { "", "", "" } };
    QCOMPARE(TotalAverageConflict(rows, 2, 80), exists);
    QCOMPARE(TotalAverageConflict(rows, 2, 75), order);
    QCOMPARE(TotalAverageConflict(rows, 2, 65), QString());
    QCOMPARE(TotalAverageConflict(rows, 0, 95), QString()); // row 1 has no band above
    // An empty last row is the entry row and is not compared; a blank row
    // above it counts as 0, and so does a band in the last row once Delete
    // Row has taken the entry row away.
    QCOMPARE(TotalAverageConflict({ { "90", "", "A" }, { "", "", "" } }, 0, 0), QString());
    // The last row holds a band here, so it is compared: 0 typed into row 1 repeats the last row's
    // 0.
    QCOMPARE(
        TotalAverageConflict({ { "90", "", "A" }, { "50", "", "B" }, { "0", "0", "F" } }, 1, 0),
        exists);
    // Row 1 is blank but not last, so it counts as 0, and 0 typed into the entry row repeats it.
    QCOMPARE(
        TotalAverageConflict({ { "90", "", "A" }, { "", "", "" }, { "", "", "" } }, 2, 0), exists);
    // GradeTaken compares a grade against the other rows: "A " matches row 0's "A" despite the
    // blank, and row 0 is not compared with its own grade.
    QVERIFY(GradeTaken(rows, 2, "A "));
    QVERIFY(!GradeTaken(rows, 0, "A"));
    QVERIFY(!GradeTaken(rows, 2, "a"));
}

// "# " before a division's text marks one that already has bands. IsFollowingYear holds only when
// a start falls exactly one day after an end: 2025-06-01 follows 2025-05-31, 2025-06-02 does not,
// a null end never matches, and the check crosses the calendar year.
void tst_gradebands::copyRules()
{
    QCOMPARE(TargetDivisionText("A", true), QString("# A"));
    QCOMPARE(TargetDivisionText("A", false), QString("A"));
    QVERIFY(IsMarkedDivisionText("# A"));
    QVERIFY(!IsMarkedDivisionText("A"));
    const QDate end(2025, 5, 31);
    QVERIFY(IsFollowingYear(QDate(2025, 6, 1), end));
    QVERIFY(!IsFollowingYear(QDate(2025, 6, 2), end));
    QVERIFY(!IsFollowingYear(QDate(2025, 6, 1), QDate()));
    QVERIFY(IsFollowingYear(QDate(2025, 1, 1), QDate(2024, 12, 31)));
}

// ---- The setup screen ---------------------------------------------------------------

void tst_gradebands::opensIdle()
{
    // The screen opens with only New, Cancel and Exit usable and a grid of one empty row.
    QWidget *screen = open("frmClassRankSetup");
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Classwise Rank - Grade Setup"));
    QVERIFY(!m_ui.enabled("fraMain"));
    QVERIFY(m_ui.enabled("cmdNew") && m_ui.enabled("cmdCancel") && m_ui.enabled("cmdExit"));
    for (const char *b : { "cmdEdit", "cmdSave", "cmdDelete", "cmdDeleteRow" })
        QVERIFY(!m_ui.enabled(b));
    // Each combo list starts with a blank " " entry meaning nothing chosen.
    QCOMPARE(items("dbcExam"), QStringList({ " ", "Mid Term", "Annual" }));
    QCOMPARE(items("cboClass"), QStringList({ " ", "X", "IX" }));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
    screen->close();
    // After close the screen still reports as loaded.
    QVERIFY(screenkit::LoadedForm("frmClassRankSetup"));
}

// Bands typed through the three editors get a new entry row after each band, and Save stores them
// in grid order with statuses 1 to 3.
void tst_gradebands::bandsEnteredByKeyboardAreSaved()
{
    startSetup();
    QCOMPARE(items("cboDivision"), QStringList({ " ", "A", "B" }));
    // No setup yet: the Total Average editor waits on row 1.
    QVERIFY(editorShown("Txttotalaverage"));
    QCOMPARE(cell("msgDetails", 0, 0), QString("1"));
    enterBand("90", "75", "A");
    QCOMPARE(column("msgDetails", 0), QStringList({ "1", "2" }));
    QVERIFY(editorShown("Txttotalaverage"));
    enterBand("60", "0", "B ");
    enterBand("0", "0", "F");
    // Saves a picture of the screen in entry state.
    grab("frmClassRankSetup_entry.png");
    QCOMPARE(column("msgDetails", 3), QStringList({ "A", "B ", "F", "" }));
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Record Saved" }));
    // The grade keeps its trailing blank; the setup screen stamps no user.
    QCOMPARE(storedBands(), QString("90.0/75.0/A/1/-;60.0/0.0/B /2/-;0.0/0.0/F/3/-"));
    QVERIFY(!m_ui.enabled("fraMain"));
    QVERIFY(m_ui.enabled("cmdNew"));
    // After a save the screen is idle again with a one-row grid.
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
}

void tst_gradebands::editorChecksWhileTyping()
{
    startSetup();
    // A paste longer than the column is refused whole, not cut to fit.
    m_ui.paste("Txttotalaverage", "1000");
    QCOMPARE(editorText("Txttotalaverage"), QString());
    QCOMPARE(cell("msgDetails", 0, 1), QString());
    enterBand("80", "60", "A");
    enterBand("70", "50", "B");
    // Row 3: 8 is taken as it is typed, the 0 of 80 is refused.
    typeKeys("Txttotalaverage", "8");
    QCOMPARE(cell("msgDetails", 2, 1), QString("8"));
    // keyClicks adds a "0" to the "8" already typed, so the editor holds "80", which repeats row
    // 0. The cell keeps "8" and the editor keeps "80" selected for retyping.
    QTest::keyClicks(m_ui.child<QLineEdit>("Txttotalaverage"), "0");
    QCOMPARE(texts(), QStringList({ "'Total Average' Already Exists" }));
    QCOMPARE(cell("msgDetails", 2, 1), QString("8"));
    QCOMPARE(editorText("Txttotalaverage"), QString("80"));
    QCOMPARE(m_ui.child<QLineEdit>("Txttotalaverage")->selectedText(), QString("80"));
    clearMessages();
    // Above the band before it.
    typeKeys("Txttotalaverage", "75");
    QCOMPARE(texts(),
        QStringList({ "'Total Average' Should Be Entered From Highest Average To "
                      "0(Zero)" }));
    clearMessages();
    // 65 fits under 70, so Enter moves on to the subject average editor.
    typeEnter("Txttotalaverage", "65");
    QVERIFY(editorShown("txtsubjectaverage"));
    // Erasing the subject average keeps the cell; a blank Enter stays.
    typeKeys("txtsubjectaverage", "40");
    typeEnter("txtsubjectaverage", "");
    QCOMPARE(cell("msgDetails", 2, 2), QString("40"));
    QVERIFY(editorShown("txtsubjectaverage"));
    // Setting the text again before Enter is what moves the entry on to the Grade editor.
    m_ui.child<QLineEdit>("txtsubjectaverage")->setText("40");
    enter("txtsubjectaverage");
    // A grade of another row is refused on Enter; the other case is not.
    typeEnter("Txtgrade", "A");
    QCOMPARE(texts(), QStringList({ "Grade Already Exists" }));
    QCOMPARE(cell("msgDetails", 2, 3), QString());
    QVERIFY(editorShown("Txtgrade"));
    clearMessages();
    typeEnter("Txtgrade", "a");
    QVERIFY(texts().isEmpty());
    QCOMPARE(column("msgDetails", 3), QStringList({ "A", "B", "a", "" }));
    // Enter on an earlier row's grade moves on without a new row.
    clickCell("msgDetails", 0, 3);
    typeEnter("Txtgrade", "A+");
    // Still four rows, and the current row moves on to row 1.
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 4);
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 1);
    // Clicking beside a blank total average opens nothing but column 1.
    clickCell("msgDetails", 3, 2);
    QVERIFY(!editorShown("txtsubjectaverage"));
    clickCell("msgDetails", 3, 1);
    QVERIFY(editorShown("Txttotalaverage"));
    // Erasing a total average empties its cell.
    clickCell("msgDetails", 2, 1);
    typeKeys("Txttotalaverage", "");
    QCOMPARE(cell("msgDetails", 2, 1), QString());
}

// Bands stored with statuses 2, 5 and 9 are shown as rows 1 to 3. A save in Edit rewrites them as
// statuses 1 to 3 with no user stamp, where storeBands had stamped user 1.
void tst_gradebands::storedSetupIsShownAndReplaced()
{
    QCOMPARE(storeBands({ "90/75/A", "50/40/B", "0/0/F" }, 1, 1, 1, { 2, 5, 9 }), QString());
    startSetup();
    // The bands follow their Status order, numbered from 1.
    QCOMPARE(column("msgDetails", 1), QStringList({ "90", "50", "0", "" }));
    QCOMPARE(column("msgDetails", 0), QStringList({ "1", "2", "3", "4" }));
    QVERIFY(m_ui.enabled("cmdEdit") && m_ui.enabled("cmdDelete"));
    QVERIFY(!m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.enabled("fraMain"));

    // Edit unlocks the grid and Save, and locks Edit and Delete until the entry ends.
    m_ui.click("cmdEdit");
    QVERIFY(m_ui.enabled("fraMain") && m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.enabled("cmdEdit") && !m_ui.enabled("cmdDelete"));
    clickCell("msgDetails", 1, 1);
    typeEnter("Txttotalaverage", "60");
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Record Updated" }));
    QCOMPARE(storedBands(), QString("90.0/75.0/A/1/-;60.0/40.0/B/2/-;0.0/0.0/F/3/-"));
}

// A mark stored for the class-division's Mid Term locks its setup on opening. The division is
// reset to " " and the grid emptied, while the frame stays usable so another choice can be made.
void tst_gradebands::marksLockTheSetup()
{
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    QCOMPARE(addStudent(1, "Asha"), QString());
    QCOMPARE(storeMark(1, 1, 50), QString());
    startSetup();
    QCOMPARE(texts(),
        QStringList({ "Already Marks Are Entered For This 'Classwise Rank-Grade "
                      "Setup'. So You Can't Edit/Delete" }));
    QCOMPARE(m_ui.child<QComboBox>("cboDivision")->currentText(), QString(" "));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 1);
    for (const char *b : { "cmdEdit", "cmdSave", "cmdDelete" })
        QVERIFY(!m_ui.enabled(b));
    QVERIFY(m_ui.enabled("fraMain"));
    clearMessages();
    // Marks of another exam do not lock it.
    m_ui.pick("dbcExam", "Annual");
    // Annual bands are stored after the screen opened, so choosing the division reads them fresh.
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }, 1, 2), QString());
    m_ui.pick("cboDivision", "A");
    enter("cboDivision");
    QVERIFY(texts().isEmpty());
    QVERIFY(m_ui.enabled("cmdEdit"));
}

void tst_gradebands::editedSetupNotCarriedToAnotherChoice_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("choice");
    // clang-format off
    QTest::newRow("another exam")     << "dbcExam"     << "Annual";
    QTest::newRow("another division") << "cboDivision" << "B";
    // clang-format on
}

// The setup being edited is left for another exam or division, which empties
// the grid; saving then must not delete that other combination's setup, which
// was never shown, even when its marks lock it.
void tst_gradebands::editedSetupNotCarriedToAnotherChoice()
{
    QFETCH(QString, list);
    QFETCH(QString, choice);
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    QCOMPARE(storeBands({ "80/70/P", "0/0/Q" }, 1, 2), QString());
    QCOMPARE(storeBands({ "70/60/S", "0/0/T" }, 2, 1), QString());
    QCOMPARE(addStudent(1, "Asha", 1, 2), QString());
    QCOMPARE(exec("INSERT INTO MarkMaster VALUES (1, 1, 2, 1, 1, 1, 50, 'P', 1, 1)"), QString());
    startSetup();
    m_ui.click("cmdEdit");
    // Edit mode is confirmed before the choice changes, so the case covers a change made while
    // editing.
    QVERIFY(qobject_cast<frmClassRankSetup *>(m_screen)->isEditMode());
    m_ui.pick(list, choice);
    // Only the empty entry row remains after the other choice is picked.
    QCOMPARE(column("msgDetails", 1), QStringList({ "" }));
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Enter Values Properly, Refer Notes Given Below" }));
    // All three stored sets keep their storeBands rows, user 1 included, so the refused save
    // deleted nothing.
    QCOMPARE(storedBands(1, 1), QString("90.0/75.0/A/1/1;0.0/0.0/F/2/1"));
    QCOMPARE(storedBands(1, 2), QString("80.0/70.0/P/1/1;0.0/0.0/Q/2/1"));
    QCOMPARE(storedBands(2, 1), QString("70.0/60.0/S/1/1;0.0/0.0/T/2/1"));
}

// The save checks exam, class and division in that order, each with its own message, before it
// looks at the grid.
void tst_gradebands::saveRefusals()
{
    if (!open("frmClassRankSetup"))
        QFAIL("no screen");
    m_ui.click("cmdNew");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Exam Name"));
    m_ui.pick("dbcExam", "Mid Term");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Class"));
    m_ui.pick("cboClass", "X");
    enter("cboClass");
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Division"));
    m_ui.pick("cboDivision", "A");
    enter("cboDivision");
    clearMessages();
    enterBand("90", "60", "A");
    enterBand("80", "50", "B");
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Enter Values Properly, Refer Notes Given Below" }));
    // A grid without a zero band writes nothing.
    QCOMPARE(count("SELECT count(*) FROM RankMaster"), 0);
    clearMessages();
    // A grade cleared in the grid sends the Grade editor to its row.
    clickCell("msgDetails", 1, 3);
    typeKeys("Txtgrade", "");
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Grade Should Not Be Empty" }));
    QVERIFY(editorShown("Txtgrade"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 1);
    QCOMPARE(count("SELECT count(*) FROM RankMaster"), 0);
}

void tst_gradebands::gridWithoutBandsIsRefused_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("new setup") << false;
    QTest::newRow("every band deleted in Edit") << true;
}

// A save with no band at all would write nothing, or in Edit delete the
// stored setup, which only the right to delete may do.
void tst_gradebands::gridWithoutBandsIsRefused()
{
    QFETCH(bool, stored);
    if (stored)
        QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    startSetup();
    if (stored) {
        m_ui.click("cmdEdit");
        // Row 1 is deleted twice: the rows are renumbered after the first delete, so the second
        // removes the other band.
        for (int i = 0; i < 2; ++i) {
            m_ui.type("txtDeleteSlNo", "1");
            answer(platform::MsgAnswer::Yes);
            m_ui.click("cmdDeleteRow");
        }
        QCOMPARE(column("msgDetails", 1), QStringList({ "" }));
    }
    clearMessages();
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Enter Values Properly, Refer Notes Given Below" }));
    // In Edit the stored set stays as it was; a new setup writes nothing.
    QCOMPARE(storedBands(), stored ? QString("90.0/75.0/A/1/1;0.0/0.0/F/2/1") : QString());
    // Save stays usable after the refusal, so the entry can still be completed.
    QVERIFY(m_ui.enabled("cmdSave"));
}

void tst_gradebands::marksStoredMeanwhileLockTheSetup_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("save") << "cmdSave";
    QTest::newRow("delete") << "cmdDelete";
}

// Marks stored by another workstation after the setup was shown.
void tst_gradebands::marksStoredMeanwhileLockTheSetup()
{
    QFETCH(QString, button);
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    QCOMPARE(addStudent(1, "Asha"), QString());
    startSetup();
    QVERIFY(m_ui.enabled("cmdEdit"));
    if (button == "cmdSave") {
        m_ui.click("cmdEdit");
        clickCell("msgDetails", 0, 1);
        typeEnter("Txttotalaverage", "95");
    }
    // The mark is stored only after the screen has shown the setup unlocked, as another
    // workstation would.
    QCOMPARE(storeMark(1, 1, 50), QString());
    clearMessages();
    if (button == "cmdDelete")
        answer(platform::MsgAnswer::Yes);
    m_ui.click(button);
    // Only the last message is compared, since Delete first asks for confirmation.
    QCOMPARE(texts().last(),
        QString("Already Marks Are Entered For This 'Classwise Rank-Grade Setup'. So You Can't "
                "Edit/Delete"));
    QCOMPARE(storedBands(), QString("90.0/75.0/A/1/1;0.0/0.0/F/2/1"));
    for (const char *b : { "cmdEdit", "cmdSave", "cmdDelete" })
        QVERIFY(!m_ui.enabled(b));
    // The screen falls back to no division, as when the lock is found on opening.
    QCOMPARE(m_ui.child<QComboBox>("cboDivision")->currentText(), QString(" "));
}

void tst_gradebands::bandsChangedMeanwhile_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("change"); // written on the other workstation
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("stored"); // X-A's bands after the button
    // A band of X-A's Mid Term bands as the other workstation stores it.
    const auto band = [](const QString &values) {
        // Builds an insert for class 1, division 1, Mid Term of year 1 with user code 2. values
        // holds "total, subject, grade, status".
        return "INSERT INTO RankMaster VALUES (1, 1, 1, 1, " + values + ", 2)";
    };
    // Clears X-A's Mid Term bands so the inserts after it store a whole new set.
    const QString storedAgain = "DELETE FROM RankMaster WHERE ExamCode = 1 AND DivisionCode = 1";
    const QStringList aPlus = { storedAgain, band("95, 90, 'A+', 1"), band("90, 75, 'A', 2"),
        band("50, 40, 'B', 3"), band("30, 25, 'C', 4"), band("0, 0, 'F', 5") };
    QStringList aPlusAndB = aPlus;
    // Index 3 holds the B band, because index 0 is the delete; B's total becomes 55.
    aPlusAndB[3] = band("55, 40, 'B', 3");
    // Row count and grades stay the same and only one total changes, yet the save is still
    // refused.
    const QStringList bOnly = { "UPDATE RankMaster SET TotalAverage = 55 WHERE Grade = 'B'" };
    // One row for division 2 and one for exam 2, both outside X-A's Mid Term set.
    const QStringList others = { "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 60, 50, 'A', 1, 2)",
        "INSERT INTO RankMaster VALUES (1, 2, 1, 1, 60, 50, 'A', 1, 2)" };
    // The other workstation's five bands with user 2; %1 is B's total, 55 when raised and 50
    // otherwise.
    const QString withAPlus = "95.0/90.0/A+/1/2;90.0/75.0/A/2/2;%1.0/40.0/B/3/2;30.0/25.0/C/4/2;"
                              "0.0/0.0/F/5/2";
    // clang-format off
    QTest::newRow("stored again with A+, B raised; save") << "cmdSave" << aPlusAndB << true
        << withAPlus.arg(55);
    // After the refusal the table holds the other workstation's change, B at 55, under the
    // original user 1.
    QTest::newRow("B raised; save") << "cmdSave" << bOnly << true
        << "90.0/75.0/A/1/1;55.0/40.0/B/2/1;30.0/25.0/C/3/1;0.0/0.0/F/4/1";
    QTest::newRow("stored again with A+; delete") << "cmdDelete" << aPlus << true
        << withAPlus.arg(50);
    // Bands of another division or exam are another set.
    QTest::newRow("others stored; save") << "cmdSave" << others << false
        << "90.0/75.0/A/1/-;50.0/40.0/B/2/-;30.0/25.0/D/3/-;0.0/0.0/F/4/-";
    // Changes to other sets don't block the delete, which leaves X-A with no bands.
    QTest::newRow("others stored; delete") << "cmdDelete" << others << false << QString();
    // clang-format on
}

// X-A's bands A, B, C and F are shown; Edit renames C to D and saves, or
// Delete, while another workstation changes the bands. Nothing is written
// and the user is told.
void tst_gradebands::bandsChangedMeanwhile()
{
    QFETCH(QString, button);
    QFETCH(QStringList, change);
    QFETCH(bool, refused);
    QFETCH(QString, stored);
    QCOMPARE(storeBands({ "90/75/A", "50/40/B", "30/25/C", "0/0/F" }), QString());
    startSetup();
    QVERIFY(m_ui.enabled("cmdEdit"));
    if (button == "cmdSave") {
        m_ui.click("cmdEdit");
        clickCell("msgDetails", 2, 3);
        typeEnter("Txtgrade", "D");
        // mid(0, 4) leaves out the empty entry row.
        QCOMPARE(column("msgDetails", 3).mid(0, 4), QStringList({ "A", "B", "D", "F" }));
    }
    // Applies the statements as another workstation's writes; an empty string means each
    // succeeded.
    QCOMPARE(otherWorkstationWrites(change), QString());

    clearMessages();
    if (button == "cmdDelete")
        answer(platform::MsgAnswer::Yes);
    m_ui.click(button);
    QCOMPARE(lastText(),
        refused ? QString("The grade bands were changed on another workstation since they were "
                          "shown. Nothing is saved; view them again.")
            : button == "cmdSave" ? QString("Record Updated")
                                  : QString("Record Deleted"));
    QCOMPARE(storedBands(), stored);
    if (!refused)
        return;
    // The entry stays as it was, for the user to view the bands again.
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Exclamation);
    QVERIFY(m_ui.enabled(button == "cmdSave" ? "cmdSave" : "cmdDelete"));
    QCOMPARE(column("msgDetails", 3).mid(0, 4),
        QStringList({ "A", "B", button == "cmdSave" ? "D" : "C", "F" }));
}

void tst_gradebands::deleteRow()
{
    startSetup();
    enterBand("90", "60", "A");
    enterBand("50", "40", "B");
    enterBand("0", "0", "F");
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->rowCount(), 4);
    // 0, a number beyond the grid's rows and an empty field each leave Delete Row disabled.
    for (const char *n : { "0", "5", "" }) {
        m_ui.paste("txtDeleteSlNo", n);
        QVERIFY2(!m_ui.enabled("cmdDeleteRow"), n);
        m_ui.child<QLineEdit>("txtDeleteSlNo")->clear();
    }
    m_ui.type("txtDeleteSlNo", "2");
    QVERIFY(m_ui.enabled("cmdDeleteRow"));
    // Answering No to the confirmation leaves the grid untouched.
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgDetails", 1), QStringList({ "90", "50", "0", "" }));
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(texts().last(), QString("Do You Want To Delete S.No. 2 ?"));
    QCOMPARE(column("msgDetails", 1), QStringList({ "90", "0", "" }));
    // The rows are renumbered after the delete, and the field is cleared, which disables the
    // button again.
    QCOMPARE(column("msgDetails", 0), QStringList({ "1", "2", "3" }));
    QVERIFY(m_ui.child<QLineEdit>("txtDeleteSlNo")->text().isEmpty());
    QVERIFY(!m_ui.enabled("cmdDeleteRow"));
    m_ui.click("cmdSave");
    // The remaining bands are saved with statuses 1 and 2.
    QCOMPARE(storedBands(), QString("90.0/60.0/A/1/-;0.0/0.0/F/2/-"));

    // The only row deleted leaves one empty row numbered 1.
    newBands("B");
    m_ui.type("txtDeleteSlNo", "1");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgDetails", 0), QStringList({ "1" }));
    QCOMPARE(column("msgDetails", 1), QStringList({ "" }));
}

// Delete Row on the empty entry row leaves a band in the last row; its total
// average is compared like any other, while typing and at Save.
void tst_gradebands::lastBandComparedOnceEntryRowDeleted()
{
    const QString exists = "'Total Average' Already Exists";
    startSetup();
    enterBand("90", "75", "A");
    enterBand("50", "60", "B");
    enterBand("0", "0", "F");
    // Row 4 is the empty entry row, so after this the F band is the last row.
    m_ui.type("txtDeleteSlNo", "4");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    QCOMPARE(column("msgDetails", 1), QStringList({ "90", "50", "0" }));
    clickCell("msgDetails", 1, 1);
    clearMessages();
    // With no entry row left, the 0 band in the last row is compared, so 0 typed into row 1 is
    // refused and the cell does not take it.
    typeKeys("Txttotalaverage", "0");
    QCOMPARE(texts(), QStringList({ exists }));
    QVERIFY(cell("msgDetails", 1, 1) != "0");
    m_ui.click("cmdCancel");

    // The same bands as an earlier build could store them, edited.
    QCOMPARE(storeBands({ "90/75/A", "0/60/B", "0/0/F" }, 2), QString());
    startSetup("B");
    m_ui.click("cmdEdit");
    m_ui.type("txtDeleteSlNo", "4");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDeleteRow");
    clearMessages();
    // The save finds the last row's 0 repeating row 1's 0, shows the editor on row 2, and writes
    // nothing.
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ exists }));
    QVERIFY(editorShown("Txttotalaverage"));
    QCOMPARE(m_ui.child<QTableWidget>("msgDetails")->currentRow(), 2);
    QVERIFY(m_ui.enabled("cmdSave"));
    QCOMPARE(storedBands(2), QString("90.0/75.0/A/1/1;0.0/60.0/B/2/1;0.0/0.0/F/3/1"));
}

// Both divisions hold two bands. Delete removes only the shown division's bands, and only once the
// user's privileges allow it and the confirmation is answered Yes.
void tst_gradebands::deleteSetup()
{
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    QCOMPARE(storeBands({ "80/75/A", "0/0/F" }, 2), QString());
    m_folder->addLogin(5, "Clerk", "clerk", { { "frmClassRankSetup", "DN" } });
    startSetup();
    m_ui.click("cmdDelete");
    QCOMPARE(lastText(), QString("You Have No Privilege To Delete"));
    // After this UserPrivilegeDetails row for the screen is added, Delete goes on to its
    // confirmation.
    QCOMPARE(exec("INSERT INTO UserPrivilegeDetails (UserCode, FormName, ButtonName) "
                  "VALUES (5, 'frmClassRankSetup', 'X')"),
        QString());
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdDelete");
    // No keeps all four rows, two per division.
    QCOMPARE(count("SELECT count(*) FROM RankMaster"), 4);
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdDelete");
    QCOMPARE(lastText(), QString("Record Deleted"));
    QCOMPARE(storedBands(1), QString());
    QCOMPARE(storedBands(2), QString("80.0/75.0/A/1/1;0.0/0.0/F/2/1"));
    QVERIFY(m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("cmdDelete"));
}

// The class-division row is removed while the edit is pending. The save is refused, the stored
// bands stay, and the typed 95 is kept.
void tst_gradebands::vanishedExamRefusesTheSave()
{
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    startSetup();
    m_ui.click("cmdEdit");
    clickCell("msgDetails", 0, 1);
    typeEnter("Txttotalaverage", "95");
    // The class-division vanishes before the save: nothing changes.
    QCOMPARE(m_folder->setForeignKeys(false), QString());
    QCOMPARE(exec("DELETE FROM ClassDivisionDetails WHERE ClassCode = 1 AND DivisionCode = 1"),
        QString());
    QCOMPARE(m_folder->setForeignKeys(true), QString());
    m_ui.click("cmdSave");
    QCOMPARE(
        texts(), QStringList({ "Selected Master Data Is Deleted.\nYou Cannot Save This Data." }));
    QCOMPARE(storedBands(), QString("90.0/75.0/A/1/1;0.0/0.0/F/2/1"));
    // The entry stays, to be corrected or cancelled.
    QVERIFY(m_ui.enabled("cmdSave"));
    QCOMPARE(cell("msgDetails", 0, 1), QString("95"));
}

// ---- The copy screen ------------------------------------------------------------------

void tst_gradebands::copyOpensIdleWithItsYears_data()
{
    // The school's year starts in June or in January.
    QTest::addColumn<int>("startMonth");
    QTest::newRow("June") << 6;
    QTest::newRow("January") << 1;
}

void tst_gradebands::copyOpensIdleWithItsYears()
{
    QFETCH(int, startMonth);
    // The next year starts the day after this one ends; a later one is no target.
    const int span = startMonth == 1 ? 0 : 1;
    QCOMPARE(exec("UPDATE AcademicYearSetup SET YearTo = :to, FromDate = :from, ToDate = :end "
                  "WHERE AcademicYearCode = 1",
                 vals({ { "to", 2024 + span }, { "from", QDate(2024, startMonth, 1) },
                     { "end", QDate(2024 + 1, startMonth, 1).addDays(-1) } })),
        QString());
    // The global year end is set to match the edited first year.
    common::gintYearTo = 2024 + span;
    for (int code = 2; code <= 3; ++code) {
        const int from = 2024 + code - 1;
        QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (:c, :f, :t, :from, :end, 'N', 'N', 1)",
                     vals({ { "c", code }, { "f", from }, { "t", from + span },
                         { "from", QDate(from, startMonth, 1) },
                         { "end", QDate(from + 1, startMonth, 1).addDays(-1) } })),
            QString());
    }
    // Builds a year's label, "2024 - 2025" for June and "2024 - 2024" for January.
    const auto year = [span](int from) { return QString("%1 - %2").arg(from).arg(from + span); };
    QWidget *screen = open("frmClassRankTransferSetup");
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QString("Classwise Rank - Grade Setup -  Copy"));
    QVERIFY(!m_ui.enabled("fraMainFrom") && !m_ui.enabled("fraMainTo"));
    QVERIFY(!m_ui.enabled("cmdSave") && !m_ui.enabled("cmdTransfer"));
    // The From side lists only the first year; the To side adds the following year.
    QCOMPARE(items("cboFromAcademicyear"), QStringList({ " ", year(2024) }));
    QCOMPARE(items("cboToAcademicYear"), QStringList({ " ", year(2024), year(2025) }));
    QCOMPARE(items("dbcExamTo"), QStringList({ " ", "Mid Term", "Annual" }));
    QCOMPARE(items("cboFromDivision"), QStringList({ " " }));
    m_ui.click("cmdNew");
    // New unlocks the From side and Save and disables New.
    QVERIFY(m_ui.enabled("fraMainFrom") && m_ui.enabled("Frame5") && m_ui.enabled("cmdSave"));
    QVERIFY(!m_ui.enabled("cmdNew"));
}

void tst_gradebands::copyToAnotherDivision()
{
    // The copied rows carry this user code.
    common::gintUserCode = 4;
    QCOMPARE(storeBands({ "90/75/A", "50/40/B", "0/0/F" }, 1, 1, 1, { 2, 5, 9 }), QString());
    openCopy();
    chooseSource("X", "A");
    QCOMPARE(column("msgFromDetails", 0), QStringList({ "1", "2", "3", "" }));
    QCOMPARE(column("msgFromDetails", 3), QStringList({ "A", "B", "F", "" }));
    chooseTarget("2024 - 2025", "Mid Term", "X");
    // The source itself is marked and cannot be ticked.
    QCOMPARE(divisionItems(), QStringList({ "# A", "B" }));
    // Ticking the marked source division is refused, and it stays unticked with Transfer disabled.
    tick(0);
    QCOMPARE(
        texts(), QStringList({ "Classwise Rank-Grade Setup' Already Exists For This Division" }));
    QCOMPARE(divisionItems(), QStringList({ "# A", "B" }));
    QVERIFY(!m_ui.enabled("cmdTransfer"));
    clearMessages();
    tick(1);
    QVERIFY(m_ui.enabled("cmdTransfer"));
    // Save before Transfer is refused, because the To grid is still empty.
    m_ui.click("cmdSave");
    QCOMPARE(texts(), QStringList({ "Record Does Not Exist On The 'To' Side For Copying" }));
    clearMessages();
    m_ui.click("cmdTransfer");
    // Transfer copies the source bands into the To grid.
    QCOMPARE(column("msgToDetails", 1), QStringList({ "90", "50", "0", "" }));
    grab("frmClassRankTransferSetup_copy.png");
    answer(platform::MsgAnswer::Yes);
    m_ui.click("cmdSave");
    QCOMPARE(texts(),
        QStringList(
            { "Rank Criteria Copied", "Do You Want To Copy This Setup To Any Other Class ?" }));
    // Source statuses 2, 5 and 9 become 1 to 3, stamped with user 4.
    QCOMPARE(copiedBands(1, 2, 1, 1), QString("90.0/75.0/A/1/4;50.0/40.0/B/2/4;0.0/0.0/F/3/4"));
    // Yes keeps the source for another target and resets the To side.
    QCOMPARE(column("msgFromDetails", 1), QStringList({ "90", "50", "0", "" }));
    QCOMPARE(m_ui.child<QComboBox>("cboToAcademicYear")->currentText(), QString(" "));
    QVERIFY(divisionItems().isEmpty());
    QVERIFY(!m_ui.enabled("cmdTransfer"));
    chooseTarget("2024 - 2025", "Mid Term", "X");
    // Division B now has bands and is marked.
    QCOMPARE(divisionItems(), QStringList({ "# A", "# B" }));
}

void tst_gradebands::copyToSeveralDivisionsOfNextYear()
{
    QCOMPARE(exec("INSERT INTO AcademicYearSetup VALUES (2, 2025, 2026, '2025-06-01', "
                  "'2026-05-31', 'N', 'N', 1)"),
        QString());
    QCOMPARE(addClass(3, "VIII", 3, 3), QString());
    // Four bands on the source side; three target divisions make twelve inserts.
    QCOMPARE(storeBands({ "90/75/A", "70/60/B", "50/40/C", "0/0/F" }), QString());
    openCopy();
    chooseSource("X", "A");
    chooseTarget("2025 - 2026", "Annual", "VIII");
    QCOMPARE(divisionItems(), QStringList({ "A", "B", "C" }));
    auto *all = m_ui.child<QCheckBox>("chkSelectAll");
    // Select All ticks each listed division and enables Transfer.
    all->click();
    settle();
    QCOMPARE(divisionItems(), QStringList({ "A*", "B*", "C*" }));
    QVERIFY(m_ui.enabled("cmdTransfer"));
    // Unticking one drops Select All and keeps the others.
    tick(1, false);
    QVERIFY(!all->isChecked());
    QCOMPARE(divisionItems(), QStringList({ "A*", "B", "C*" }));
    tick(1);
    m_ui.click("cmdTransfer");

    // A failure on the tenth insert leaves the table as it was.
    QCOMPARE(
        m_folder->addTrigger("FailTenth", "BEFORE INSERT", "RankMaster",
            TestProgramFolder::raise("disk is full"), "(SELECT count(*) FROM RankMaster) >= 13"),
        QString());
    m_ui.click("cmdSave");
    // One critical message carries the database error.
    QCOMPARE(texts().size(), 1);
    QVERIFY2(texts().first().contains("disk is full"), qPrintable(texts().first()));
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    // Only the 4 source rows remain, so none of the nine earlier inserts was kept, and every tick
    // stays for a retry.
    QCOMPARE(count("SELECT count(*) FROM RankMaster"), 4);
    QCOMPARE(divisionItems(), QStringList({ "A*", "B*", "C*" }));
    clearMessages();

    QCOMPARE(m_folder->dropTrigger("FailTenth", "RankMaster"), QString());
    answer(platform::MsgAnswer::No);
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Do You Want To Copy This Setup To Any Other Class ?"));
    // 3 divisions × 4 bands = 12 rows under year 2, Annual, class VIII.
    QCOMPARE(count("SELECT count(*) FROM RankMaster WHERE AcademicYearCode = 2 AND ExamCode = 2 "
                   "AND ClassCode = 3"),
        12);
    // Division C's bands keep their order with statuses 1 to 4 and user code 0.
    QCOMPARE(copiedBands(3, 3, 2, 2),
        QString("90.0/75.0/A/1/0;70.0/60.0/B/2/0;50.0/40.0/C/3/0;"
                "0.0/0.0/F/4/0"));
    // No: back to Idle.
    QVERIFY(m_ui.enabled("cmdNew"));
    QVERIFY(!m_ui.enabled("Frame1") && !m_ui.enabled("cmdSave"));
}

// B and C were listed without bands; another workstation stores bands for C
// before Save.
void tst_gradebands::copyRefusedForBandsStoredMeanwhile()
{
    QCOMPARE(addClass(3, "VIII", 3, 3), QString());
    QCOMPARE(storeBands({ "90/75/A", "0/0/F" }), QString());
    openCopy();
    chooseSource("X", "A");
    chooseTarget("2024 - 2025", "Mid Term", "VIII");
    QCOMPARE(divisionItems(), QStringList({ "A", "B", "C" }));
    tick(1);
    tick(2);
    m_ui.click("cmdTransfer");
    // Bands for division C arrive after Transfer, as if stored on another workstation.
    QCOMPARE(exec("INSERT INTO RankMaster VALUES (1, 1, 3, 3, 60, 50, 'P', 1, 7)"), QString());

    clearMessages();
    m_ui.click("cmdSave");
    // The whole copy is refused: B gets no bands either, and class VIII keeps only the row stored
    // meanwhile.
    QCOMPARE(
        texts(), QStringList({ "Classwise Rank-Grade Setup' Already Exists For This Division" }));
    QCOMPARE(copiedBands(3, 3, 1, 1), QString("60.0/50.0/P/1/7"));
    QCOMPARE(count("SELECT count(*) FROM RankMaster WHERE ClassCode = 3"), 1);
    // The list is shown again with C marked and no division ticked, and Save stays usable.
    QCOMPARE(divisionItems(), QStringList({ "A", "B", "# C" }));
    QVERIFY(m_ui.enabled("cmdSave"));
}

void tst_gradebands::copyRefusals()
{
    openCopy();
    m_ui.click("cmdSave");
    QCOMPARE(lastText(), QString("Select Academic Year On The 'From' Side"));
    // A To class before the To year.
    m_ui.pick("cboToClass", "X");
    // Picking the To class before a To year is refused, and focus goes to the To year list.
    QCOMPARE(lastText(), QString("Select Academic Year On The 'To' Side"));
    QCOMPARE(QApplication::focusWidget()->objectName(), QString("cboToAcademicYear"));
    m_ui.pick("cboToClass", " ");
    clearMessages();
    // A source without bands.
    chooseSource("X", "B");
    // A source without bands is refused, and its division is reset.
    QCOMPARE(texts(),
        QStringList({ "'Classwise Rank-Grade Setup' Is Not Made For The Selected "
                      "Combination" }));
    QCOMPARE(m_ui.child<QComboBox>("cboFromDivision")->currentText(), QString(" "));
    clearMessages();
    chooseTarget("2024 - 2025", "Annual", "X");
    // Division A of X has no Annual bands, so it can be ticked, but Transfer finds no source bands
    // to copy.
    tick(0);
    m_ui.click("cmdTransfer");
    QCOMPARE(texts(), QStringList({ "No Record Exists For Copying" }));
    clearMessages();
    m_ui.click("cmdSave");
    // The refused source left the From division empty, so Save asks for it, and nothing is
    // written.
    QCOMPARE(lastText(), QString("Select Division On The 'From' Side"));
    QCOMPARE(count("SELECT count(*) FROM RankMaster"), 0);
}

QTEST_MAIN(tst_gradebands)
#include "tst_gradebands.moc"
