// The rank list's Save stores the list Proceed made only while what it was
// made from is as Proceed read it: the marks and placements of the chosen
// divisions, their allotment and grade bands, and the stored list it
// replaces. Another workstation writes meanwhile on a connection of its own.

#include "RankScreenFixture.h"

#include "common/Database.h"
#include "common/modScorelens.h"
#include "ranklist/RankForms.h"
#include "ranklist/RankListStore.h"
#include "ranklist/RankQueries.h"
#include "support/RoundTrips.h"

class tst_ranksave : public QObject, private RankScreenFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveComparesWhatProceedRead_data();
    void saveComparesWhatProceedRead();
    void listSavedThereFromACorrectedMark();
    void gradeOfAnyBytes_savedAsProceedRead_data();
    void gradeOfAnyBytes_savedAsProceedRead();
    void readKeptWaiting_toldBusy_nextProceedWorks_data();
    void readKeptWaiting_toldBusy_nextProceedWorks();
    void failedSave_savedAgainOnceItsCauseIsGone_data();
    void failedSave_savedAgainOnceItsCauseIsGone();
    void saveTripsDoNotGrowWithTheClass();

private:
    void setUpClass();
};

namespace {

// X-A as Proceed lists it: Asha 80 + 90, Bala 70 + 60, Chitra 40 + 90.
const char kListOfProceed[] = "1,1,170.0,85.0,1,[A];2,1,130.0,65.0,2,[B];3,1,130.0,65.0,2,[C]";

const QStringList kBands { "A:80:80", "B:60:60", "C:35:35", "E:0:0" };

} // namespace

void tst_ranksave::init()
{
    startFolder();
    if (!screenkit::IsFormRegistered("frmRankCalculation"))
        ranklist::RegisterRankForms();
}

void tst_ranksave::cleanup()
{
    finishFolder();
}

// Class X with divisions A and B, Maths and English out of 100 taken for
// rank; Asha, Bala and Chitra in X-A, Devi in X-B; a second exam with one
// mark of Asha's.
void tst_ranksave::setUpClass()
{
    QCOMPARE(addClass(1, "X", 2, 1), QString());
    QCOMPARE(addSubject(1, "Maths"), QString());
    QCOMPARE(addSubject(2, "English"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (1, 'Terminal', 1, 1)"), QString());
    QCOMPARE(exec("INSERT INTO ExamMaster VALUES (2, 'Annual', 2, 1)"), QString());
    for (int d : { 1, 2 }) {
        QCOMPARE(addAllotmentRow(1, d, 1, 0, 100, 100, "Yes", 1), QString());
        QCOMPARE(addAllotmentRow(1, d, 2, 0, 100, 100, "Yes", 2), QString());
        QCOMPARE(addBands(1, d, kBands), QString());
    }
    const struct
    {
        const char *name;
        int division;
        int marks[2];
    } students[] = { { "Asha", 1, { 80, 90 } }, { "Bala", 1, { 70, 60 } },
        { "Chitra", 1, { 40, 90 } }, { "Devi", 2, { 50, 50 } } };
    int code = 0;
    for (const auto &student : students) {
        ++code;
        QCOMPARE(addNamedStudent(code, student.name, 1, student.division), QString());
        for (int k = 0; k < 2; ++k)
            QCOMPARE(addMark(code, 1, student.division, k + 1, student.marks[k]), QString());
    }
    QCOMPARE(addMark(1, 1, 1, 1, 55, 2), QString());
}

void tst_ranksave::saveComparesWhatProceedRead_data()
{
    QTest::addColumn<QStringList>("change"); // written on the other workstation
    QTest::addColumn<bool>("refused");

    const QString chitrasMaths
        = "FROM MarkMaster WHERE StudentCode = 3 AND SubjectCode = 1 AND ExamCode = 1";
    // clang-format off
    QTest::newRow("a mark corrected")
        << QStringList{ "UPDATE MarkMaster SET Mark = 95 WHERE StudentCode = 3 AND SubjectCode = 1 "
                        "AND ExamCode = 1" } << true;
    QTest::newRow("an absence marked")
        << QStringList{ "UPDATE MarkMaster SET LeaveOrPresent = 'A' WHERE StudentCode = 2 "
                        "AND SubjectCode = 2 AND ExamCode = 1" } << true;
    QTest::newRow("a student placed in X-A with his marks")
        << QStringList{ "INSERT INTO StudentMaster (StudentCode, AdmissionNo, OptionalAdmissionNo, "
                        "AdmissionDate, AcademicYearCode, StudentName, Sex, Address1, CityCode, DOB, "
                        "BloodGroupCode, ManGenAutoGen) VALUES (5, '5', 'O5', '2024-06-01', 1, "
                        "'Ezhil', 'M', 'Street', 0, '2010-01-01', 0, 'A')",
                        "INSERT INTO StudentClassDivision VALUES (5, 1, 1, 1, 'A', 1)",
                        "INSERT INTO MarkMaster VALUES (1, 5, 1, 1, 1, 1, 99, 'P', 0, 1)",
                        "INSERT INTO MarkMaster VALUES (1, 5, 1, 1, 1, 2, 99, 'P', 0, 1)" } << true;
    QTest::newRow("a student moved to X-B with his marks")
        << QStringList{ "UPDATE StudentClassDivision SET DivisionCode = 2 WHERE StudentCode = 2",
                        "UPDATE MarkMaster SET DivisionCode = 2 WHERE StudentCode = 2" }
        << true;
    QTest::newRow("English no longer taken for rank")
        << QStringList{ "UPDATE ClassSubjectTeacher SET TakenForRank = 'No' WHERE DivisionCode = 1 "
                        "AND SubjectCode = 2" } << true;
    QTest::newRow("the subjects reordered")
        << QStringList{ "UPDATE ClassSubjectTeacher SET SlNo = 3 - SlNo WHERE DivisionCode = 1" }
        << true;
    QTest::newRow("a full mark changed")
        << QStringList{ "UPDATE ClassSubjectTeacher SET MaximumMark = 50 WHERE DivisionCode = 1 "
                        "AND SubjectCode = 1" } << true;
    QTest::newRow("the pass mark raised")
        << QStringList{ "UPDATE RankMaster SET TotalAverage = 45 WHERE DivisionCode = 1 "
                        "AND ExamCode = 1 AND Grade = 'C'" } << true;
    QTest::newRow("a list saved there")
        << QStringList{ "INSERT INTO TempRankTotal VALUES (1, 1, 1, 1, 1, 170, 85, 1, 'A')" } << true;

    QTest::newRow("nothing changed") << QStringList{} << false;
    QTest::newRow("a mark saved again as it was")
        << QStringList{ "DELETE " + chitrasMaths,
                        "INSERT INTO MarkMaster VALUES (1, 3, 1, 1, 1, 1, 40, 'P', 0, 1)" } << false;
    QTest::newRow("a name corrected")
        << QStringList{ "UPDATE StudentMaster SET StudentName = 'Chithra' WHERE StudentCode = 3" }
        << false;
    QTest::newRow("a subject's short name corrected")
        << QStringList{ "UPDATE SubjectMaster SET SubjectShortName = 'MTH' WHERE SubjectCode = 1" }
        << false;
    QTest::newRow("X-B's marks corrected")
        << QStringList{ "UPDATE MarkMaster SET Mark = 10 WHERE StudentCode = 4" } << false;
    QTest::newRow("X-B's bands changed")
        << QStringList{ "UPDATE RankMaster SET TotalAverage = 45 WHERE DivisionCode = 2 "
                        "AND Grade = 'C'" } << false;
    QTest::newRow("another exam's mark corrected")
        << QStringList{ "UPDATE MarkMaster SET Mark = 20 WHERE ExamCode = 2" } << false;
    QTest::newRow("another exam's list saved")
        << QStringList{ "INSERT INTO TempRankTotal VALUES (1, 1, 2, 1, 1, 55, 27.5, 1, 'E')" } << false;
    // clang-format on
}

void tst_ranksave::saveComparesWhatProceedRead()
{
    QFETCH(QStringList, change);
    QFETCH(bool, refused);
    setUpClass();
    QVERIFY(open("frmRankCalculation"));
    proceed("Terminal", "X", { "A" });
    QVERIFY(texts().isEmpty());

    QCOMPARE(otherWorkstationWrites(change), QString());
    const QString before = storedList();
    clickButton("cmdSave");
    if (!refused) {
        QCOMPARE(texts(), QStringList { "Record Saved" });
        QCOMPARE(storedList(), QString(kListOfProceed));
        return;
    }
    QCOMPARE(texts(), QStringList { ranklist::RankListChangedText() });
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Exclamation);
    QCOMPARE(storedList(), before);
    QVERIFY(m_ui.enabled("cmdSave"));

    // Proceed again reads what is there now, and that list is saved.
    clearMessages();
    clickButton("cmdCancel");
    proceed("Terminal", "X", { "A" });
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QVERIFY(storedList() != before);
}

// As a clerk met it: Proceed here; the other workstation corrects Chitra's
// Maths from 40 to 95 and saves its own list, Chitra first with 185; Save
// here must not put back a list that gives her 130 while her mark is 95.
void tst_ranksave::listSavedThereFromACorrectedMark()
{
    setUpClass();
    QVERIFY(open("frmRankCalculation"));
    proceed("Terminal", "X", { "A" });
    QCOMPARE(cell("msgDisplayDetails", 3, 0), QString("Chitra"));

    const QString theirList = "1,1,170.0,85.0,2,[A];2,1,130.0,65.0,3,[B];3,1,185.0,92.5,1,[A]";
    QCOMPARE(otherWorkstationWrites(
                 { "UPDATE MarkMaster SET Mark = 95 WHERE StudentCode = 3 AND SubjectCode = 1 "
                   "AND ExamCode = 1",
                     "INSERT INTO TempRankTotal VALUES (1, 1, 1, 1, 1, 170, 85, 2, 'A')",
                     "INSERT INTO TempRankTotal VALUES (2, 1, 1, 1, 1, 130, 65, 3, 'B')",
                     "INSERT INTO TempRankTotal VALUES (3, 1, 1, 1, 1, 185, 92.5, 1, 'A')" }),
        QString());
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { ranklist::RankListChangedText() });
    QCOMPARE(storedList(), theirList);

    clearMessages();
    clickButton("cmdCancel");
    proceed("Terminal", "X", { "A" });
    QCOMPARE(cell("msgDisplayDetails", 1, 0), QString("Chitra"));
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(storedList(), theirList);
}

// A grade band's grade, or a stored list's, may hold any bytes a restored
// file brought, valid UTF-8 or not (SQLite keeps what it is given): Save
// finds it as Proceed read it, and still refuses a list whose marks were
// changed meanwhile. The server keeps only valid UTF-8.
void tst_ranksave::gradeOfAnyBytes_savedAsProceedRead_data()
{
    QTest::addColumn<QByteArray>("grade");
    QTest::addColumn<bool>("inStoredList"); // else in X-A's band C
    QTest::addColumn<bool>("markChanged");

    QTest::newRow("a band's grade beyond ASCII") << QByteArray("C\xC3\xA9") << false << false;
    QTest::newRow("a band's grade with a stray byte") << QByteArray("C\xA9") << false << false;
    QTest::newRow("a band's grade with a half character") << QByteArray("C\xC3") << false << false;
    QTest::newRow("a band's grade holding a surrogate")
        << QByteArray("\xED\xA0\x80") << false << false;
    QTest::newRow("a band's grade holding U+FFFF") << QByteArray("\xEF\xBF\xBF") << false << false;
    QTest::newRow("a stored grade with a stray byte") << QByteArray("A\x80") << true << false;
    QTest::newRow("a band's grade with a stray byte, a mark changed")
        << QByteArray("C\xA9") << false << true;
}

void tst_ranksave::gradeOfAnyBytes_savedAsProceedRead()
{
    QFETCH(QByteArray, grade);
    QFETCH(bool, inStoredList);
    QFETCH(bool, markChanged);
    setUpClass();
    QString written;
    if (TestProgramFolder::onServer()) {
        if (QString::fromUtf8(grade).toUtf8() != grade)
            QSKIP("The server stores only valid UTF-8.");
        written = ":g";
    } else {
        written = "CAST(:g AS TEXT)";
    }
    const QVariant value
        = TestProgramFolder::onServer() ? QVariant(QString::fromUtf8(grade)) : QVariant(grade);
    if (inStoredList)
        QCOMPARE(
            exec("INSERT INTO TempRankTotal VALUES (1, 1, 1, 1, 1, 170, 85, 1, " + written + ")",
                vals({ { "g", value } })),
            QString());
    else
        QCOMPARE(exec("UPDATE RankMaster SET Grade = " + written
                         + " WHERE DivisionCode = 1 AND ExamCode = 1 AND Grade = 'C'",
                     vals({ { "g", value } })),
            QString());
    // Chitra's grade as the list shows it, and as its Save stores it.
    const QString shown = inStoredList
        ? QStringLiteral("C")
        : m_folder->scalar("SELECT Grade FROM RankMaster WHERE DivisionCode = 1 AND Status = 3")
              .toString();
    QVERIFY(open("frmRankCalculation"));
    proceed("Terminal", "X", { "A" });
    QVERIFY(texts().isEmpty());

    if (markChanged)
        QCOMPARE(otherWorkstationWrites({ "UPDATE MarkMaster SET Mark = 95 WHERE StudentCode = 3 "
                                          "AND SubjectCode = 1 AND ExamCode = 1" }),
            QString());
    const QString before = storedList();
    clickButton("cmdSave");
    if (markChanged) {
        QCOMPARE(texts(), QStringList { ranklist::RankListChangedText() });
        QCOMPARE(storedList(), before);
        return;
    }
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(storedList(), QString(kListOfProceed).replace("[C]", "[" + shown + "]"));
}

// Another workstation (or maintenance outside the program) holds a lock on
// a table the list reads, for longer than this workstation waits: Proceed
// tells the clerk the database is busy and shows nothing. Once the lock is
// gone, the next Proceed of the same open screen shows the list, and it
// saves. At the screen's first Proceed the wait comes in preparing the
// reads; at a later one in running those kept prepared.
void tst_ranksave::readKeptWaiting_toldBusy_nextProceedWorks_data()
{
    QTest::addColumn<QString>("table"); // locked on the server; SQLite locks the file
    QTest::addColumn<bool>("proceededBefore");
    QTest::addColumn<bool>("timeLimit"); // the server's statement time limit cuts the wait

    QTest::newRow("the bands at the first Proceed") << "RankMaster" << false << false;
    QTest::newRow("the marks at the first Proceed") << "MarkMaster" << false << false;
    QTest::newRow("the bands at a later Proceed") << "RankMaster" << true << false;
    QTest::newRow("the stored list at a later Proceed") << "TempRankTotal" << true << false;
    QTest::newRow("a time limit at a later Proceed") << "RankMaster" << true << true;
}

void tst_ranksave::readKeptWaiting_toldBusy_nextProceedWorks()
{
    QFETCH(QString, table);
    QFETCH(bool, proceededBefore);
    QFETCH(bool, timeLimit);
    const bool onServer = TestProgramFolder::onServer();
    if (timeLimit && !onServer)
        QSKIP("SQLite has no statement time limit.");
    setUpClass();
    QVERIFY(open("frmRankCalculation"));
    if (proceededBefore) {
        proceed("Terminal", "X", { "A" });
        QVERIFY(texts().isEmpty());
        clickButton("cmdCancel");
    }
    chooseFromList("Cboexamname", "Terminal");
    chooseFromList("cboClass", "X");
    tickItem("Lstdivision", "A");

    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    QCOMPARE(other.run(onServer
                     ? QStringList { "BEGIN", "LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE" }
                     : QStringList { "BEGIN EXCLUSIVE" }),
        QString());
    if (timeLimit) {
        QSqlQuery limits(common::gobjConnection());
        QVERIFY(limits.exec("SET lock_timeout = 0") && limits.exec("SET statement_timeout = 300"));
    } else {
        QVERIFY(common::setBusyTimeout(common::gobjConnection(), 300));
    }
    clickButton("cmdUpdate");
    // The time limit is told in the program's words, as the busy wait is.
    QCOMPARE(texts(),
        QStringList { QString::fromLatin1(
            timeLimit ? common::kStatementStoppedMessage : common::kDatabaseBusyMessage) });
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Critical);
    QVERIFY(m_ui.child<QWidget>("Frame2")->isVisible());

    QCOMPARE(other.run({ "ROLLBACK" }), QString());
    clearMessages();
    clickButton("cmdUpdate");
    QCOMPARE(texts(), QStringList());
    QCOMPARE(cell("msgDisplayDetails", 1, 0), QString("Asha"));
    QCOMPARE(cell("msgDisplayDetails", 3, 0), QString("Chitra"));
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(storedList(), QString(kListOfProceed));
}

// A Save that fails inside its write (the engine refuses a row, the
// server's time limit or its administrator stops it, another workstation
// holds the stored lists longer than this one waits) stores nothing; once
// the cause is gone, Save of the same list shown stores it, with no
// Proceed between.
void tst_ranksave::failedSave_savedAgainOnceItsCauseIsGone_data()
{
    QTest::addColumn<QString>("failure"); // a trigger's statement; empty: a lock held
    QTest::addColumn<QString>("message");
    QTest::newRow("refused by the engine") << TestProgramFolder::raise("disk full") << "disk full";
    QTest::newRow("stopped by the server")
        << "SELECT pg_sleep(5)" << common::kStatementStoppedMessage;
    QTest::newRow("cancelled on the server")
        << "SELECT pg_cancel_backend(pg_backend_pid()), pg_sleep(1)"
        << common::kStatementStoppedMessage;
    QTest::newRow("held by another workstation") << "" << common::kDatabaseBusyMessage;
}

void tst_ranksave::failedSave_savedAgainOnceItsCauseIsGone()
{
    QFETCH(QString, failure);
    QFETCH(QString, message);
    const bool onServer = TestProgramFolder::onServer();
    const bool held = failure.isEmpty();
    if (failure.contains("pg_") && !onServer)
        QSKIP("SQLite has no statement time limit, nor a cancel.");
    if (failure.contains("pg_sleep(5)"))
        QCOMPARE(m_folder->setServerSetting("statement_timeout", "1000"), QString());
    setUpClass();
    QVERIFY(open("frmRankCalculation"));
    proceed("Terminal", "X", { "A" });
    QVERIFY(texts().isEmpty());

    const OtherWorkstation other(*m_folder);
    QCOMPARE(other.error(), QString());
    if (held) {
        QCOMPARE(other.run(onServer ? QStringList { "BEGIN",
                               "LOCK TABLE TempRankTotal IN ACCESS EXCLUSIVE MODE" }
                                    : QStringList { "BEGIN EXCLUSIVE" }),
            QString());
        QVERIFY(common::setBusyTimeout(common::gobjConnection(), 300));
    } else {
        QCOMPARE(m_folder->addTrigger(
                     "refuse", "BEFORE INSERT", "TempRankTotal", failure, "NEW.StudentCode = 3"),
            QString());
    }
    clickButton("cmdSave");
    QCOMPARE(texts().size(), 1);
    QVERIFY2(texts().first().contains(message), qPrintable(texts().first()));
    QVERIFY(m_ui.enabled("cmdSave"));
    if (held)
        QCOMPARE(other.run({ "ROLLBACK" }), QString());
    else
        QCOMPARE(m_folder->dropTrigger("refuse", "TempRankTotal"), QString());
    QCOMPARE(storedList(), QString());

    clearMessages();
    clickButton("cmdSave");
    QCOMPARE(texts(), QStringList { "Record Saved" });
    QCOMPARE(storedList(), QString(kListOfProceed));
}

// On a server every statement is a trip over the network and back: the
// Save of a class's list takes the same few whatever the class's size.
// Counted from libpq's trace of the connection.
void tst_ranksave::saveTripsDoNotGrowWithTheClass()
{
    if (!TestProgramFolder::onServer())
        QSKIP("SQLite runs in process: no round trips");
    setUpClass();
    QVERIFY(open("frmRankCalculation"));
    QList<int> trips;
    int placed = 3; // setUpClass's students in X-A
    for (int size : { 3, 40, 80 }) {
        for (; placed < size; ++placed) {
            const int code = placed + 10;
            QCOMPARE(
                addNamedStudent(code, QStringLiteral("Student %1").arg(code), 1, 1), QString());
            for (int subject : { 1, 2 })
                QCOMPARE(addMark(code, 1, 1, subject, 40 + placed % 50), QString());
        }
        clearMessages();
        proceed("Terminal", "X", { "A" });
        QVERIFY(texts().isEmpty());
        RoundTrips counted(common::gobjConnection());
        clickButton("cmdSave");
        trips << counted.count();
        QCOMPARE(texts(), QStringList { "Record Saved" });
        QCOMPARE(count("SELECT count(*) FROM TempRankTotal WHERE ExamCode = 1"), size);
        clickButton("cmdCancel");
    }
    // The begin and its write lock, the five sets Proceed read compared
    // again, the delete, the insert and the commit.
    QCOMPARE(trips, (QList<int> { 10, 10, 10 }));
}

QTEST_MAIN(tst_ranksave)
#include "tst_ranksave.moc"
