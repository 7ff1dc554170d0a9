/*
 * Runs real workstation processes against one shared program folder and checks what they leave in
 * its database. Each test fills the folder through seed, launches children through start with a
 * mode word, the folder path and a workstation name, and then follows each child's standard output
 * through waitForLine until a line with the expected first word appears. Some steps only happen
 * after a given line is seen, such as killing a process or writing to its input. init builds a
 * fresh folder before every test and cleanup drops it, so no rows carry over. Results are read
 * back through count or the folder's scalar query.
 */
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QTest>

// Two real processes of the program on one program folder, each as a
// workstation runs it (scorelens_workstation, workstation.cpp).
class tst_workstation_processes : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void twoWorkstationsSaveAtOnce();
    void screenOfAKilledWorkstationIsTakenOver();
    void workingTablesAreEachWorkstationsOwn();

private:
    QString seed(int subjects);
    std::unique_ptr<QProcess> start(const QStringList &arguments);
    // Polls in 100 ms steps until `ms` has passed. It returns true at the first trimmed line
    // starting with `start` and stores that line when `line` is non-null. It returns false if time
    // runs out, or if the process has stopped with no complete line left to read.
    static bool waitForLine(QProcess &process, const QString &start, QString *line, int ms = 20000);
    // toInt turns a null or non-numeric result into 0, so a failed query reads as a count of zero.
    int count(const QString &sql) const { return m_folder->scalar(sql).toInt(); }

    // Made anew in init and released in cleanup, so each test function works on its own folder.
    std::unique_ptr<TestProgramFolder> m_folder;
};

namespace {

QString letters(int n)
{
    // Makes two letters from n, for example n=0 gives "AA" and n=27 gives "BB". Values stay
    // distinct for n below 676, so each generated subject gets its own name and short name.
    return QString(QChar('A' + (n / 26) % 26)) + QChar('A' + n % 26);
}

} // namespace

void tst_workstation_processes::init()
{
    m_folder = std::make_unique<TestProgramFolder>();
    QVERIFY2(m_folder->isReady(), qPrintable(m_folder->error()));
}

void tst_workstation_processes::cleanup()
{
    m_folder.reset();
}

// A school with a current year, class X-A with three students, two exams and
// `subjects` subjects allotted to X-A; students get generated numbers.
QString tst_workstation_processes::seed(int subjects)
{
    // Runs in list order, so each table another statement refers to is filled first.
    QStringList sql {
        "INSERT INTO StateMaster VALUES (1, 'Kerala', 0)",
        "INSERT INTO CityMaster VALUES (1, 1, 'Kochi', 0), (2, 1, 'Kollam', 0)",
        "INSERT INTO SchoolMaster VALUES ('Velmora High', 'Main Road', NULL, 1, '682001', 'Jun', "
        "0)",
        "INSERT INTO AcademicYearSetup VALUES (1, 2026, 2027, '2026-06-01', '2027-03-31', 'Y', "
        "'N', 0)",
        "INSERT INTO ApplicationDate VALUES ('2026-06-01', 0), ('2026-12-10', 0)",
        "UPDATE Options SET DateOfBirthSetting = '2022-06-01', GenderOption = 'A', "
        "AutoAdmissionNo = 'Y', PromptOnExit = 'N'",
        "INSERT INTO ClassDivisionMaster VALUES (1, 'X', 1, 1, 0)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)",
        "INSERT INTO ExamMaster VALUES (1, 'Term A', 1, 0), (2, 'Term B', 2, 0)",
        "INSERT INTO TeacherMaster (TeacherCode, TeacherName, TeacherShortName, CityCode, "
        "BloodGroupCode) VALUES (1, 'Anil', 'ANI', 0, 0)",
    };
    for (int s = 1; s <= 3; ++s) {
        sql << QStringLiteral("INSERT INTO StudentMaster (StudentCode, AdmissionNo, "
                              "OptionalAdmissionNo, AdmissionDate, AcademicYearCode, StudentName, "
                              "Sex, Address1, CityCode, DOB, BloodGroupCode, ManGenAutoGen) VALUES "
                              "(%1, %1, 'A%1', '2026-06-01', 1, 'Student %1', 'M', 'Street', 1, "
                              "'2016-01-01', 0, 'Y')")
                   .arg(s)
            << QStringLiteral("INSERT INTO StudentClassDivision VALUES (%1, 1, 1, 1, 'Y', 0)")
                   .arg(s);
    }
    // Subject codes run from 1 to `subjects`, and each is allotted to class 1 with that code as
    // its last value.
    for (int s = 0; s < subjects; ++s) {
        sql << QStringLiteral("INSERT INTO SubjectMaster VALUES (%1, 'Subject %2', 'S%2', 0)")
                   .arg(s + 1)
                   .arg(letters(s))
            << QStringLiteral("INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, %1, 1, 100, 100, "
                              "'Yes', %1)")
                   .arg(s + 1);
    }
    // Stops at the first failing statement and returns its error, so later statements never run.
    // An empty result means every statement went through.
    for (const QString &statement : sql) {
        const QString problem = m_folder->exec(statement);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

std::unique_ptr<QProcess> tst_workstation_processes::start(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    // The child's error output goes straight to the test's own, which leaves standard output
    // holding only the lines waitForLine reads.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->start(QStringLiteral(WORKSTATION_PROGRAM), arguments);
    return process;
}

bool tst_workstation_processes::waitForLine(
    QProcess &process, const QString &start, QString *line, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        while (process.canReadLine()) {
            const QString read = QString::fromUtf8(process.readLine()).trimmed();
            // The third start argument is the workstation name, so each logged line shows which
            // child printed it.
            qInfo("%s: %s", qPrintable(process.arguments().value(2)), qPrintable(read));
            if (read.startsWith(start)) {
                if (line)
                    *line = read;
                return true;
            }
        }
        if (process.state() == QProcess::NotRunning && !process.canReadLine())
            return false;
        process.waitForReadyRead(100);
    }
    return false;
}

void tst_workstation_processes::twoWorkstationsSaveAtOnce()
{
    const int rounds = 20;
    QCOMPARE(seed(rounds), QString());
    // Both children get the same start moment, 3000 ms from now, rather than one each from its own
    // launch time.
    const QString startAt = QString::number(QDateTime::currentMSecsSinceEpoch() + 3000);
    auto first = start({ "save", m_folder->path(), "WS-ONE", "Alpha", "Term A",
        QString::number(rounds), startAt });
    auto second = start(
        { "save", m_folder->path(), "WS-TWO", "Beta", "Term B", QString::number(rounds), startAt });
    for (QProcess *process : { first.get(), second.get() }) {
        QString done;
        QVERIFY(waitForLine(*process, "DONE", &done, 60000));
        // Both fields are checked exactly, so a single failure or a missing end mark fails the
        // test.
        QCOMPARE(done, QStringLiteral("DONE failures=0 ended=1"));
        QVERIFY(process->waitForFinished(10000));
        QCOMPARE(process->exitCode(), 0);
    }

    // Every save is there once: states, students with their own generated
    // numbers, and the marks of both exams.
    QCOMPARE(count("SELECT count(*) FROM StateMaster WHERE StateCode > 0"), 1 + 2 * rounds);
    QCOMPARE(count("SELECT count(DISTINCT upper(StateName)) FROM StateMaster WHERE StateCode > 0"),
        1 + 2 * rounds);
    QCOMPARE(count("SELECT count(*) FROM StudentMaster"), 3 + 2 * rounds);
    QCOMPARE(count("SELECT count(DISTINCT AdmissionNo) FROM StudentMaster"), 3 + 2 * rounds);
    QCOMPARE(
        count("SELECT count(DISTINCT OptionalAdmissionNo) FROM StudentMaster"), 3 + 2 * rounds);
    QCOMPARE(
        count("SELECT count(*) FROM StudentMaster WHERE StudentName LIKE 'Alpha Pupil %'"), rounds);
    // Uses `rounds` as the subject count too: 3 seeded students times 20 subjects times 2 exams
    // gives 120 marks, and the DISTINCT check shows none is duplicated.
    QCOMPARE(count("SELECT count(*) FROM MarkMaster"), 2 * rounds * 3);
    QCOMPARE(count("SELECT count(*) FROM (SELECT DISTINCT ExamCode, SubjectCode, StudentCode "
                   "FROM MarkMaster) AS marks"),
        2 * rounds * 3);
    // The SQLite integrity check only runs when the database is a local file.
    if (!TestProgramFolder::onServer()) // the server keeps its own files whole
        QCOMPARE(m_folder->scalar("PRAGMA integrity_check").toString(), QStringLiteral("ok"));

    // Both closed: no presence row, no registration, no Temp folder left.
    QCOMPARE(count("SELECT count(*) FROM ExamBoardMaster"), 0);
    QCOMPARE(count("SELECT count(*) FROM ScreenStatus"), 0);
    QCOMPARE(
        QDir(m_folder->path("Temp")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

void tst_workstation_processes::screenOfAKilledWorkstationIsTakenOver()
{
    QCOMPARE(seed(0), QString());
    auto holder = start({ "hold", m_folder->path(), "WS-HOLD" });
    QString temp;
    QVERIFY(waitForLine(*holder, "TEMP", &temp));
    // Drops the "TEMP " prefix, four letters and a space, which leaves the folder path.
    temp = temp.mid(5);
    QVERIFY(waitForLine(*holder, "HOLDING", nullptr));
    QCOMPARE(m_folder
                 ->scalar("SELECT Screen || '/' || Workstation || '/' || ProcessId "
                          "FROM ScreenStatus")
                 .toString(),
        QStringLiteral("AcademicYearSetup/WS-HOLD/%1").arg(holder->processId()));

    // The second workstation starts while the holder runs: the screen stays
    // the holder's, and so does its Temp folder.
    auto taker = start({ "take", m_folder->path(), "WS-TAKE", "3" });
    QString refused;
    QVERIFY(waitForLine(*taker, "REFUSED", &refused));
    QCOMPARE(refused,
        QStringLiteral("REFUSED This Screen Is Already Opened By Another User. So You Cannot "
                       "Open This Screen"));
    QVERIFY(QFileInfo::exists(temp));
    // While the taker is refused and still waiting, both workstations have a presence row.
    QCOMPARE(count("SELECT count(*) FROM ExamBoardMaster"), 2);

    // Killed, the holder beats no more: once its beat is stale the screen
    // is the second workstation's.
    holder->kill();
    QVERIFY(holder->waitForFinished(5000));
    // Waits with the default 20 s for the taker to report that it got the screen once the holder
    // is gone.
    QVERIFY(waitForLine(*taker, "OPENED", nullptr));
    QVERIFY(taker->waitForFinished(10000));
    QCOMPARE(taker->exitCode(), 0);
    QCOMPARE(m_folder->scalar("SELECT Screen || '/' || Workstation FROM ScreenStatus").toString(),
        QStringLiteral("AcademicYearSetup/WS-TAKE"));
}

void tst_workstation_processes::workingTablesAreEachWorkstationsOwn()
{
    QCOMPARE(seed(0), QString());
    // Each makes its chart table, then each reads it back: the second one's
    // table never took the place of the first one's.
    auto first = start({ "chart", m_folder->path(), "WS-ONE", "Alpha" });
    QVERIFY(waitForLine(*first, "WRITTEN", nullptr));
    auto second = start({ "chart", m_folder->path(), "WS-TWO", "Beta" });
    QVERIFY(waitForLine(*second, "WRITTEN", nullptr));
    for (auto *process : { first.get(), second.get() }) {
        // The newline and the closed input are what each child waits for before reading its table
        // back. They are sent only after both have printed WRITTEN, so the second table already
        // exists when the first child reads.
        process->write("\n");
        process->closeWriteChannel();
    }
    QString read;
    QVERIFY(waitForLine(*first, "READ", &read));
    // The name appears twice in the expected line, and a row written by the other workstation
    // would show up here as Beta.
    QCOMPARE(read, QStringLiteral("READ Alpha Alpha"));
    QVERIFY(waitForLine(*second, "READ", &read));
    QCOMPARE(read, QStringLiteral("READ Beta Beta"));
    for (auto *process : { first.get(), second.get() })
        QVERIFY(process->waitForFinished(10000));
}

// Builds the application and runs every private slot as a test, with init before and cleanup after
// each one.
QTEST_MAIN(tst_workstation_processes)
#include "tst_workstation_processes.moc"
