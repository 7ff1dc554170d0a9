// The divisions ranked together must agree, in their subjects taken for rank
// with their maxima and in their grade bands: every ticked division is
// compared, however it was ticked (one by one, Select All, or again when
// every subject is shown), the bands both ways, a new class or exam starts a
// new comparison, and Proceed compares them again on what it reads, and
// checks again that each still has what a rank list needs. The screen is
// worked with the mouse and the keys.

#include "RankScreenFixture.h"

#include "classes/DivisionReadinessRules.h"
#include "ranklist/RankForms.h"
#include "ranklist/RankQueries.h"
#include "support/ModalMessages.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

class tst_rankdivisions : public QObject, private RankScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyTickedDivisionIsCompared_data();
    void everyTickedDivisionIsCompared();
    void bandsAgreeBothWays_data();
    void bandsAgreeBothWays();
    void newClassOrExamStartsANewComparison_data();
    void newClassOrExamStartsANewComparison();
    void proceedComparesTheTickedDivisionsAgain_data();
    void proceedComparesTheTickedDivisionsAgain();
    void proceedChecksEachTickedDivisionAgain_data();
    void proceedChecksEachTickedDivisionAgain();
    void markersFollowTheSubjectsShown();
    void choosingTheClassAgainReadsAgain();
    void aFailedReadOfTheClassIsToldOnce_data();
    void aFailedReadOfTheClassIsToldOnce();
    void proceedReadsEachDivisionAsItsTickReads_data();
    void proceedReadsEachDivisionAsItsTickReads();

private:
    void setUpClass(int classCode, const QString &name, int divisions);
    // The names of the students the shown list holds.
    QStringList listedStudents() const;
    // The division list's items, markers and all.
    QStringList divisionTexts() const;
};

namespace {

const QStringList kBands { "A:80:80", "B:60:60", "C:35:35", "E:0:0" };

const QString kSubjectsDiffer = "Selected Division's 'Subjects Taken For Rank' Does Not Match With "
                                "Already Selected Division(s)";
const QString kBandsDiffer = "Selected Division's 'Classwise Rank-Grade Setup' Does Not Match "
                             "With Already Selected Division(s)";
const QString kAllSubjectsDiffer = "Selected Divisions' 'Subject(s) Taken For Rank' Does Not "
                                   "Match With The Non Selected Division(s)";
const QString kAllBandsDiffer = "Selected Divisions' 'Classwise Rank-Grade Setup' Does Not Match "
                                "With The Non Selected Division(s)";

const QString kNotAdmitted = "Student Admission Entry Is Not Made In This Division";
const QString kMarksIncomplete
    = "'Classwise Mark Entry' Is Not Fully Completed For Student(s) In This Division";
const QString kNoBands = "'Classwise Rank-Grade Setup' Is Not Made For This Division";

// The student of each division, by the division's name.
const QStringList kStudents { "Asha", "Bala", "Chitra", "Devi" };

} // namespace

void tst_rankdivisions::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        ranklist::RegisterRankForms();
}

void tst_rankdivisions::cleanup()
{
    finishFolder();
}

// A class whose divisions agree: Maths and English out of 100 taken for
// rank, Art out of 50 not, the same bands in the exams Terminal and Annual,
// and one student in each division with every mark of both exams (class
// code 1 names them as kStudents; another class's students by their code).
void tst_rankdivisions::setUpClass(int classCode, const QString &name, int divisions)
{
    QCOMPARE(addClass(classCode, name, divisions, classCode), QString());
    if (count("SELECT count(*) FROM SubjectMaster") == 0) {
        QCOMPARE(addSubject(1, "Maths"), QString());
        QCOMPARE(addSubject(2, "English"), QString());
        QCOMPARE(addSubject(3, "Art"), QString());
        QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
        QCOMPARE(exec("INSERT INTO ExamMaster VALUES (2, 'Annual', 2, 1)"), QString());
    }
    for (int d = 1; d <= divisions; ++d) {
        QCOMPARE(addAllotmentRow(classCode, d, 1, 0, 100, 100, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(classCode, d, 2, 0, 100, 100, "Yes", 2), QString());
        QCOMPARE(addAllotmentRow(classCode, d, 3, 0, 50, 50, "No", 3), QString());
        const int student = classCode * 10 + d;
        const QString studentName
            = classCode == 1 ? kStudents.at(d - 1) : QStringLiteral("Student %1").arg(student);
        QCOMPARE(addNamedStudent(student, studentName, classCode, d), QString());
        for (int exam : { 1, 2 }) {
            QCOMPARE(addBands(classCode, d, kBands, exam), QString());
            for (int k = 1; k <= 3; ++k)
                QCOMPARE(addMark(student, classCode, d, k, 40 + 10 * d, exam), QString());
        }
    }
}

QStringList tst_rankdivisions::listedStudents() const
{
    QStringList names = column("msgDisplayDetails", 0).mid(1);
    // The students come before an empty row and the averages.
    const qsizetype end = names.indexOf(QString());
    if (end >= 0)
        names = names.mid(0, end);
    names.sort();
    return names;
}

QStringList tst_rankdivisions::divisionTexts() const
{
    auto *list = m_ui.child<QListWidget>("Lstdivision");
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void tst_rankdivisions::everyTickedDivisionIsCompared_data()
{
    QTest::addColumn<QStringList>("before"); // the school as the divisions are ticked
    QTest::addColumn<QString>("way"); // "Select All", or "Display All" after ticking each
    QTest::addColumn<QStringList>("between"); // another workstation's, before Display All
    QTest::addColumn<QStringList>("ticked"); // what stays ticked
    QTest::addColumn<QStringList>("messages");

    const QString mathsOf = "UPDATE ClassSubjectTeacher SET MaximumMark = 90, MaximumAllowed = 90 "
                            "WHERE SubjectCode = 1 AND DivisionCode ";
    const QString artOf = "UPDATE ClassSubjectTeacher SET MaximumMark = 40, MaximumAllowed = 40 "
                          "WHERE SubjectCode = 3 AND DivisionCode ";
    const QString bandOf = "DELETE FROM RankMaster WHERE Grade = 'B' AND DivisionCode ";
    const QString bandMoreIn = "INSERT INTO RankMaster VALUES (1, 1, 1, %1, 70, 55, 'B+', 5, NULL)";
    // clang-format off
    QTest::newRow("Select All, Maths of A out of 90")
        << QStringList{ mathsOf + "= 1" } << "Select All" << QStringList{}
        << QStringList{ "A" } << QStringList{ kAllSubjectsDiffer };
    QTest::newRow("Select All, Maths of B and C out of 90")
        << QStringList{ mathsOf + "IN (2, 3)" } << "Select All" << QStringList{}
        << QStringList{ "A", "D" } << QStringList{ kAllSubjectsDiffer };
    QTest::newRow("Select All, the subjects of B and the bands of C")
        << QStringList{ mathsOf + "= 2", bandOf + "= 3" } << "Select All" << QStringList{}
        << QStringList{ "A", "D" } << QStringList{ kAllSubjectsDiffer, kAllBandsDiffer };
    QTest::newRow("Select All, a band fewer in C and one more in D")
        << QStringList{ bandOf + "= 3", bandMoreIn.arg(4) } << "Select All" << QStringList{}
        << QStringList{ "A", "B" } << QStringList{ kAllBandsDiffer };
    QTest::newRow("Select All, Maths of B, a band more in C and one fewer in D")
        << QStringList{ mathsOf + "= 2", bandMoreIn.arg(3), bandOf + "= 4" } << "Select All"
        << QStringList{} << QStringList{ "A" } << QStringList{ kAllSubjectsDiffer, kAllBandsDiffer };
    QTest::newRow("Select All, every division alike")
        << QStringList{} << "Select All" << QStringList{}
        << QStringList{ "A", "B", "C", "D" } << QStringList{};
    QTest::newRow("Display All, Art of B, C and D out of 40")
        << QStringList{ artOf + "IN (2, 3, 4)" } << "Display All" << QStringList{}
        << QStringList{ "A" } << QStringList{ kAllSubjectsDiffer };
    QTest::newRow("Display All, the bands of D changed meanwhile")
        << QStringList{} << "Display All" << QStringList{ bandOf + "= 4" }
        << QStringList{ "A", "B", "C" } << QStringList{ kAllBandsDiffer };
    QTest::newRow("Display All, Art of C and the bands of B changed meanwhile")
        << QStringList{ artOf + "= 3" } << "Display All" << QStringList{ bandMoreIn.arg(2) }
        << QStringList{ "A", "D" } << QStringList{ kAllSubjectsDiffer, kAllBandsDiffer };
    // clang-format on
}

// Class X, divisions A to D: each ticked division that differs from the
// first is unticked, with one message for each kind of difference, and the
// list is made of those that agree, each student out of his own maxima.
void tst_rankdivisions::everyTickedDivisionIsCompared()
{
    QFETCH(QStringList, before);
    QFETCH(QString, way);
    QFETCH(QStringList, between);
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, messages);
    setUpClass(1, "X", 4);
    for (const QString &change : before)
        QCOMPARE(exec(change), QString());
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    if (way == "Select All") {
        clickBox("chkSelectAll");
    } else {
        for (const QString &division : { "A", "B", "C", "D" })
            tickItem("Lstdivision", division);
        QCOMPARE(texts(), QStringList());
        QCOMPARE(otherWorkstationWrites(between), QString());
        clickBox("Optsubjectdisplayyes");
        QVERIFY(m_ui.child<QRadioButton>("Optsubjectdisplayyes")->isChecked());
    }
    QCOMPARE(texts(), messages);
    QCOMPARE(tickedNames(), ticked);

    clearMessages();
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QVERIFY(!m_ui.child<QGroupBox>("Frame2")->isVisible());
    QStringList students;
    for (const QString &division : ticked)
        students << kStudents.at(division.at(0).unicode() - 'A');
    QCOMPARE(listedStudents(), students);
}

void tst_rankdivisions::bandsAgreeBothWays_data()
{
    QTest::addColumn<QStringList>("bandsOfA");
    QTest::addColumn<QStringList>("bandsOfB");
    QTest::addColumn<bool>("agree");

    const QStringList bands { "A:80:60", "B:65:50", "C:0:0" };
    // clang-format off
    QTest::newRow("the same")                << bands << bands << true;
    QTest::newRow("the same, in another order") << bands << QStringList{ "C:0:0", "A:80:60", "B:65:50" } << true;
    QTest::newRow("a grade's letter case")   << bands << QStringList{ "a:80:60", "b:65:50", "c:0:0" } << true;
    QTest::newRow("B has a band more")       << bands << QStringList(bands) + QStringList{ "B+:70:55" } << false;
    QTest::newRow("B has a band fewer")      << bands << bands.mid(0, 2) << false;
    QTest::newRow("as many, one differs")    << bands << QStringList{ "A:80:60", "B:65:55", "C:0:0" } << false;
    // clang-format on
}

// Each student is graded by his own division's bands: divisions ranked
// together have as many bands, each matched, whichever is ticked first.
void tst_rankdivisions::bandsAgreeBothWays()
{
    QFETCH(QStringList, bandsOfA);
    QFETCH(QStringList, bandsOfB);
    QFETCH(bool, agree);
    setUpClass(1, "X", 2);
    QCOMPARE(exec("DELETE FROM RankMaster"), QString());
    QCOMPARE(addBands(1, 1, bandsOfA), QString());
    QCOMPARE(addBands(1, 2, bandsOfB), QString());
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    for (const QStringList &order : { QStringList { "A", "B" }, QStringList { "B", "A" } }) {
        clearMessages();
        tickItem("Lstdivision", order.at(0));
        clickToTick("Lstdivision", order.at(1));
        QCOMPARE(texts(), agree ? QStringList() : QStringList { kBandsDiffer });
        QCOMPARE(tickedNames(), agree ? (QStringList { "A", "B" }) : QStringList { order.at(0) });
        // Every tick taken away starts a new comparison.
        for (const QString &division : tickedNames())
            clickToTick("Lstdivision", division, false);
        QVERIFY(tickedNames().isEmpty());
    }
}

void tst_rankdivisions::newClassOrExamStartsANewComparison_data()
{
    QTest::addColumn<QString>("exam"); // chosen after A of X Terminal was ticked
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("differs"); // in B there: "bands" or "subjects"

    QTest::newRow("another class, B's bands differ") << "Terminal"
                                                     << "Y"
                                                     << "bands";
    QTest::newRow("another class, B's subjects differ") << "Terminal"
                                                        << "Y"
                                                        << "subjects";
    QTest::newRow("another exam, B's bands differ") << "Annual"
                                                    << "X"
                                                    << "bands";
}

// Division B of the new choice differs from A and C, which agree: its tick
// is the first of a new comparison and is taken, and C, compared with B, is
// refused. Compared with the A of the choice before, it was the other way
// round.
void tst_rankdivisions::newClassOrExamStartsANewComparison()
{
    QFETCH(QString, exam);
    QFETCH(QString, className);
    QFETCH(QString, differs);
    setUpClass(1, "X", 3);
    setUpClass(2, "Y", 3);
    const QVariantMap where { { "c", className == "X" ? 1 : 2 },
        { "e", exam == "Terminal" ? 1 : 2 } };
    if (differs == "bands")
        QCOMPARE(exec("UPDATE RankMaster SET TotalAverage = 55 WHERE ClassCode = :c AND "
                      "ExamCode = :e AND DivisionCode = 2 AND Grade = 'B'",
                     where),
            QString());
    else
        QCOMPARE(exec("UPDATE ClassSubjectTeacher SET MaximumAllowed = 90 WHERE ClassCode = :c "
                      "AND DivisionCode = 2 AND SubjectCode = 1",
                     { { "c", where.value("c") } }),
            QString());
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    tickItem("Lstdivision", "A");
    QCOMPARE(texts(), QStringList());

    if (exam != "Terminal")
        chooseWithKeys("Cboexamname", exam);
    chooseWithKeys("cboClass", className);
    QVERIFY(tickedNames().isEmpty());
    clickToTick("Lstdivision", "B");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(tickedNames(), QStringList { "B" });
    clickToTick("Lstdivision", "C");
    QCOMPARE(texts(), QStringList { differs == "bands" ? kBandsDiffer : kSubjectsDiffer });
    QCOMPARE(tickedNames(), QStringList { "B" });
}

void tst_rankdivisions::proceedComparesTheTickedDivisionsAgain_data()
{
    QTest::addColumn<QStringList>("change"); // on another workstation after the ticks
    QTest::addColumn<bool>("untickA"); // A's tick taken away before the change
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("Maths of B out of 90")
        << QStringList{ "UPDATE ClassSubjectTeacher SET MaximumMark = 90, MaximumAllowed = 90 "
                        "WHERE ClassCode = 1 AND DivisionCode = 2 AND SubjectCode = 1" }
        << false << kSubjectsDiffer;
    QTest::newRow("Art of B taken for rank")
        << QStringList{ "UPDATE ClassSubjectTeacher SET TakenForRank = 'Yes' "
                        "WHERE ClassCode = 1 AND DivisionCode = 2 AND SubjectCode = 3" }
        << false << kSubjectsDiffer;
    QTest::newRow("a band more in B")
        << QStringList{ "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 70, 55, 'B+', 5, NULL)" }
        << false << kBandsDiffer;
    QTest::newRow("a band of A, the first ticked, changed")
        << QStringList{ "UPDATE RankMaster SET SubjectAverage = 55 WHERE ClassCode = 1 AND "
                        "ExamCode = 1 AND DivisionCode = 1 AND Grade = 'B'" }
        << false << kBandsDiffer;
    QTest::newRow("the marks of B corrected")
        << QStringList{ "UPDATE MarkMaster SET Mark = 45 WHERE DivisionCode = 2" } << false << "";
    QTest::newRow("Maths of A, no longer ticked, out of 90")
        << QStringList{ "UPDATE ClassSubjectTeacher SET MaximumMark = 90, MaximumAllowed = 90 "
                        "WHERE ClassCode = 1 AND DivisionCode = 1 AND SubjectCode = 1" }
        << true << "";
    QTest::newRow("a band more in A, no longer ticked")
        << QStringList{ "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 70, 55, 'B+', 5, NULL)" }
        << true << "";
    // clang-format on
}

// Another workstation changes an allotment or the bands between the ticks
// and Proceed: Proceed compares the ticked divisions again on what it reads
// for the list, unticks those that differ with the tick's words and makes
// no list of them; the next Proceed makes the list of those that agree.
void tst_rankdivisions::proceedComparesTheTickedDivisionsAgain()
{
    QFETCH(QStringList, change);
    QFETCH(bool, untickA);
    QFETCH(QString, message);
    setUpClass(1, "X", 2);
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    tickItem("Lstdivision", "A");
    tickItem("Lstdivision", "B");
    if (untickA)
        clickToTick("Lstdivision", "A", false);
    QCOMPARE(texts(), QStringList());
    QCOMPARE(otherWorkstationWrites(change), QString());

    clickButton("cmdUpdate");
    if (message.isEmpty()) {
        QCOMPARE(texts(), QStringList());
        // A division no longer ticked is not compared: B alone is listed.
        const QStringList listed
            = untickA ? QStringList { "Bala" } : QStringList { "Asha", "Bala" };
        QCOMPARE(listedStudents(), listed);
        return;
    }
    QCOMPARE(texts(), QStringList { message });
    QCOMPARE(tickedNames(), QStringList { "A" });
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(!m_ui.child<QPushButton>("cmdSave")->isEnabled());

    clearMessages();
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(listedStudents(), QStringList { "Asha" });
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(count("SELECT count(*) FROM TempRankTotal"), 1);
}

void tst_rankdivisions::proceedChecksEachTickedDivisionAgain_data()
{
    QTest::addColumn<bool>("allSubjects"); // Display All chosen before the ticks
    QTest::addColumn<QStringList>("change"); // on another workstation after the ticks
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("divisions"); // the list as Proceed leaves it
    QTest::addColumn<QStringList>("listed"); // by the next Proceed

    const QString physicsFor = "INSERT INTO ClassSubjectTeacher VALUES (1, 1, %1, 4, 0, 100, 100, "
                               "'Yes', 4)";
    const QString markOfAsha = "DELETE FROM MarkMaster WHERE StudentCode = 11 AND ExamCode = 1 "
                               "AND SubjectCode = %1";
    const QString bandsOfB = "DELETE FROM RankMaster WHERE ExamCode = 1 AND DivisionCode = 2";
    // clang-format off
    QTest::newRow("Physics for rank allotted to A and B, no marks yet")
        << false << QStringList{ physicsFor.arg(1), physicsFor.arg(2) }
        << QStringList{ kMarksIncomplete } << QStringList{ "$ A", "$ B" } << QStringList{};
    QTest::newRow("a Maths mark of Asha removed")
        << false << QStringList{ markOfAsha.arg(1) }
        << QStringList{ kMarksIncomplete } << QStringList{ "$ A", "  B" } << QStringList{ "Bala" };
    QTest::newRow("Chitra placed in B")
        << false << QStringList{ "INSERT INTO StudentClassDivision VALUES (13, 1, 1, 2, 'A', 1)" }
        << QStringList{ kMarksIncomplete } << QStringList{ "  A", "$ B" } << QStringList{ "Asha" };
    QTest::newRow("the bands of B removed")
        << false << QStringList{ bandsOfB }
        << QStringList{ kNoBands } << QStringList{ "  A", "# B" } << QStringList{ "Asha" };
    QTest::newRow("Asha gone from A and the bands of B removed")
        << false << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 11",
                                 "DELETE FROM StudentClassDivision WHERE StudentCode = 11", bandsOfB }
        << QStringList{ kNotAdmitted, kNoBands } << QStringList{ ". A", "# B" } << QStringList{};
    QTest::newRow("an Art mark of Asha removed, Art not shown")
        << false << QStringList{ markOfAsha.arg(3) }
        << QStringList{} << QStringList{ "  A", "  B" } << QStringList{ "Asha", "Bala" };
    QTest::newRow("Display All, an Art mark of Asha removed")
        << true << QStringList{ markOfAsha.arg(3) }
        << QStringList{ kMarksIncomplete } << QStringList{ "$ A", "  B" } << QStringList{ "Bala" };
    // clang-format on
}

// Another workstation allots a subject, removes a mark, places a student or
// removes the bands between the ticks and Proceed: Proceed checks again, on
// what it reads for the list, everything the tick checked of each ticked
// division. One that now lacks something is marked and unticked with the
// tick's words and no list is made; the next Proceed lists those left.
void tst_rankdivisions::proceedChecksEachTickedDivisionAgain()
{
    QFETCH(bool, allSubjects);
    QFETCH(QStringList, change);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, divisions);
    QFETCH(QStringList, listed);
    setUpClass(1, "X", 2);
    QCOMPARE(addSubject(4, "Physics"), QString());
    QCOMPARE(addNamedStudent(13, "Chitra", 1, 2), QString());
    QCOMPARE(exec("DELETE FROM StudentClassDivision WHERE StudentCode = 13"), QString());
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    if (allSubjects) {
        clickBox("Optsubjectdisplayyes");
        clearMessages(); // no division ticked yet: said so
    }
    tickItem("Lstdivision", "A");
    tickItem("Lstdivision", "B");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(otherWorkstationWrites(change), QString());

    clickButton("cmdUpdate");
    QCOMPARE(texts(), messages);
    QStringList shown;
    for (int i = 0; i < m_ui.child<QListWidget>("Lstdivision")->count(); ++i)
        shown << m_ui.child<QListWidget>("Lstdivision")->item(i)->text();
    QCOMPARE(shown, divisions);
    if (messages.isEmpty()) {
        QCOMPARE(listedStudents(), listed);
        return;
    }
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());
    QVERIFY(!m_ui.child<QPushButton>("cmdSave")->isEnabled());
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAll")->isEnabled());
    // A marked division is refused when ticked again, as after a new
    // choice of the class.
    const QHash<QString, QString> refusals { { ". ", kNotAdmitted }, { "$ ", kMarksIncomplete },
        { "# ", kNoBands } };
    for (const QString &division : divisions) {
        if (division.startsWith("  "))
            continue;
        clearMessages();
        clickToTick("Lstdivision", division.mid(2));
        QCOMPARE(texts(), QStringList { refusals.value(division.left(2)) });
    }
    QCOMPARE(tickedNames().size(), listed.isEmpty() ? 0 : 1);
    if (listed.isEmpty())
        return;
    clearMessages();
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(listedStudents(), listed);
}

// Chitra of C lacks only her Art mark, and Art is not taken for rank: C
// lacks nothing while the subjects taken for rank are shown, and its marks
// once every subject is. Its marker says so under the option shown, made
// again whenever the option changes, and Proceed under Display All refuses
// it; back to the subjects taken for rank, C is ticked and listed.
void tst_rankdivisions::markersFollowTheSubjectsShown()
{
    setUpClass(1, "X", 3);
    QCOMPARE(exec("DELETE FROM MarkMaster WHERE StudentCode = 13 AND SubjectCode = 3 "
                  "AND ExamCode = 1"),
        QString());
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    tickItem("Lstdivision", "A");
    tickItem("Lstdivision", "C");
    clickBox("Optsubjectdisplayyes");
    QVERIFY(!m_ui.child<QCheckBox>("chkSelectAll")->isEnabled());
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList { kMarksIncomplete });
    QCOMPARE(divisionTexts(), (QStringList { "  A", "  B", "$ C" }));
    QCOMPARE(tickedNames(), QStringList { "A" });
    QVERIFY(m_ui.child<QGroupBox>("Frame2")->isVisible());

    clearMessages();
    clickBox("Optsubjectdisplayno");
    QCOMPARE(divisionTexts(), (QStringList { "  A", "  B", "  C" }));
    QVERIFY(m_ui.child<QCheckBox>("chkSelectAll")->isEnabled());
    tickItem("Lstdivision", "C");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(tickedNames(), (QStringList { "A", "C" }));
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(listedStudents(), (QStringList { "Asha", "Chitra" }));
}

// The divisions of a class read while their table is gone: the failure is
// told and nothing is listed. Once the table is back, choosing the same
// class again from its list reads them again.
void tst_rankdivisions::choosingTheClassAgainReadsAgain()
{
    setUpClass(1, "X", 2);
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    // One connection throughout: on a server, none opens on a school that
    // lacks a table.
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    QCOMPARE(other.run({ "ALTER TABLE MarkMaster RENAME TO MarkMasterGone" }), QString());
    chooseFromList("cboClass", "X");
    QCOMPARE(texts().size(), 1);
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(divisionTexts(), QStringList());

    QCOMPARE(other.run({ "ALTER TABLE MarkMasterGone RENAME TO MarkMaster" }), QString());
    clearMessages();
    chooseFromList("cboClass", "X");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(divisionTexts(), (QStringList { "  A", "  B" }));
    tickItem("Lstdivision", "A");
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(listedStudents(), QStringList { "Asha" });
}

void tst_rankdivisions::aFailedReadOfTheClassIsToldOnce_data()
{
    QTest::addColumn<bool>("held"); // the marks held past the wait, else their table gone
    QTest::newRow("the marks' table gone") << false;
    QTest::newRow("the marks held by another workstation") << true;
}

// The class picked while the marks behind its markers cannot be read: the
// failure is told once, the message box open as the program opens it (its
// event loop running until the clerk answers), so the pick is not followed
// again once he has answered. Once the marks can be read, the same class
// picked again reads its divisions.
void tst_rankdivisions::aFailedReadOfTheClassIsToldOnce()
{
    QFETCH(bool, held);
    setUpClass(1, "X", 2);
    QVERIFY(open("frmRankCalculation"));
    chooseFromList("Cboexamname", "Terminal");
    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    QCOMPARE(held ? other.holdPastTheWait("MarkMaster")
                  : other.run({ "ALTER TABLE MarkMaster RENAME TO MarkMasterGone" }),
        QString());
    ModalMessages modal(m_folder->messages);
    platform::setMessageService(&modal);
    chooseFromList("cboClass", "X");
    platform::setMessageService(&m_folder->messages);
    QCOMPARE(texts().size(), 1);
    if (held)
        QCOMPARE(texts().first(), OtherWorkstation::keptWaitingText());
    QCOMPARE(m_folder->messages.shown().first().icon, platform::MsgIcon::Critical);
    QCOMPARE(divisionTexts(), QStringList());

    QCOMPARE(other.run({ held ? "ROLLBACK" : "ALTER TABLE MarkMasterGone RENAME TO MarkMaster" }),
        QString());
    clearMessages();
    chooseFromList("cboClass", "X");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(divisionTexts(), (QStringList { "  A", "  B" }));
    tickItem("Lstdivision", "A");
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(listedStudents(), QStringList { "Asha" });
}

void tst_rankdivisions::proceedReadsEachDivisionAsItsTickReads_data()
{
    QTest::addColumn<QStringList>("change"); // to the class as set up
    const QString relieved = "UPDATE StudentMaster SET TCNo = 'TC5', RelievingDate = '2024-07-01' "
                             "WHERE StudentCode = 15";
    const QString markOf15 = "INSERT INTO MarkMaster VALUES (1, 15, %1, 1, 2, %2, 50, 'P', 0, 1)";
    // clang-format off
    QTest::newRow("as set up: a student without marks in B") << QStringList{};
    QTest::newRow("a relieved student without marks in B")
        << QStringList{ relieved };
    QTest::newRow("a relieved student with one mark in B")
        << QStringList{ relieved, markOf15.arg(1).arg(1) };
    QTest::newRow("a relieved student with every mark in B")
        << QStringList{ relieved, markOf15.arg(1).arg(1), markOf15.arg(1).arg(2),
                        markOf15.arg(1).arg(3) };
    QTest::newRow("a relieved student with a mark of another exam in B")
        << QStringList{ relieved, markOf15.arg(2).arg(1) };
    QTest::newRow("every mark in B")
        << QStringList{ markOf15.arg(1).arg(1), markOf15.arg(1).arg(2), markOf15.arg(1).arg(3) };
    QTest::newRow("an Art mark missing in C")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 13 AND SubjectCode = 3" };
    QTest::newRow("an absent mark in C")
        << QStringList{ "UPDATE MarkMaster SET LeaveOrPresent = 'A', Mark = 0 "
                        "WHERE StudentCode = 13 AND SubjectCode = 1" };
    QTest::newRow("a mark row in B of a student placed in A")
        << QStringList{ "INSERT INTO MarkMaster VALUES (1, 11, 1, 1, 2, 1, 50, 'P', 0, 1)" };
    QTest::newRow("no students in D")
        << QStringList{ "DELETE FROM MarkMaster WHERE StudentCode = 14",
                        "DELETE FROM StudentClassDivision WHERE StudentCode = 14" };
    QTest::newRow("no bands in A")
        << QStringList{ "DELETE FROM RankMaster WHERE DivisionCode = 1" };
    QTest::newRow("no allotment in B")
        << QStringList{ "DELETE FROM ClassSubjectTeacher WHERE DivisionCode = 2" };
    QTest::newRow("Art's rank flag neither Yes nor No in C")
        << QStringList{ "UPDATE ClassSubjectTeacher SET TakenForRank = 'X' "
                        "WHERE DivisionCode = 3 AND SubjectCode = 3" };
    QTest::newRow("Art alone in C")
        << QStringList{ "DELETE FROM ClassSubjectTeacher WHERE DivisionCode = 3 AND SubjectCode < 3" };
    // clang-format on
}

// Proceed makes each ticked division's state of the rows it reads for the
// list: what the list's marks, placements, allotment and bands give must be
// what the tick's own read of the division gives, relieved students, absent
// marks and stray mark rows included, with every subject shown or not.
void tst_rankdivisions::proceedReadsEachDivisionAsItsTickReads()
{
    QFETCH(QStringList, change);
    setUpClass(1, "X", 4);
    // A second student in B, without marks unless a change gives him some.
    QCOMPARE(addNamedStudent(15, "Elan", 1, 2), QString());
    for (const QString &statement : change)
        QCOMPARE(exec(statement), QString());
    const auto shown = [](const classes::DivisionStates &states) {
        QStringList out;
        for (int d = 1; d <= 4; ++d) {
            const classes::DivisionState state = states.value(d);
            out << QStringLiteral("%1:%2/%3/%4/%5/%6")
                       .arg(d)
                       .arg(state.placed)
                       .arg(state.subjects)
                       .arg(state.listedSubjects)
                       .arg(state.gradeBands)
                       .arg(state.completeSubjects);
        }
        return out;
    };
    for (const bool allSubjects : { false, true }) {
        const ranklist::Selection selection { 1, 1, 1, { 1, 2, 3, 4 } };
        classes::DivisionStates ticks;
        QVERIFY(classes::ReadDivisionStates(
            1, 1, 1, selection.divisions, ranklist::RankNeeds(allSubjects), &ticks));
        ranklist::RankInputs inputs;
        ranklist::SetupsToCompare compared { allSubjects, {} };
        QString error;
        QVERIFY2(ranklist::ReadRankInputs(selection, &inputs, &error, nullptr, &compared),
            qPrintable(error));
        QCOMPARE(shown(compared.setups.states), shown(ticks));
    }
}

QTEST_MAIN(tst_rankdivisions)
#include "tst_rankdivisions.moc"
