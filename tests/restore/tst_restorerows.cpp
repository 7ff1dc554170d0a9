// What a restore takes of a backup's rows, on either engine: rows that no
// screen could have written are refused, naming the table and the row, and
// a school saved into after the clerk was asked is not replaced.

#include "../ranklist/SqliteStatements.h"
#include "common/Database.h"
#include "common/modScorelens.h"
#include "restore/DatabaseFileStore.h"
#include "restore/EarlierTextStore.h"
#include "restore/RestoreRowRules.h"
#include "restore/SchoolFingerprintQueries.h"
#include "restore/frmUtilBackupRestore.h"
#include "screenkit/ChildForms.h"
#include "shell/FormCatalogue.h"
#include "support/CustomDumpEditor.h"
#include "support/EarlierBuild.h"
#include "support/RestoreScreen.h"
#include "support/ScreenDriver.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Appended to every refusal, so a refused restore's last message is the fault followed by this
// line; the leading newline keeps it on a line of its own.
const char kNotRestored[] = "\nThe database was not restored and is as it was.";

// A statement of a server's backup that is no SQL but a row put into the
// dump's rows of a table, as anyone can put one into the file: "rows of
// applicationdate: 2026-02-30\t0" (the server's own type would refuse it).
const char kRowsOf[] = "rows of ";
// Start of the restore's first question; actOn watches for it so the late workstation's saves run
// while that question is still open.
const char kFirstQuestion[] = "This Operation Will Delete Your Current Database";

// One student with one mark in a class of the current year; `mark` is the
// SQL of the mark's value.
QStringList studentWithMark(const QString &mark)
{
    // Nine statements, with the StudentMaster insert at index 4, which callers edit in place.
    // Every key is 1 except StudentCode 5, which is why the mark fault names the row by those six
    // values. `mark` is pasted in as SQL, so a text must bring its own quotes: "'abc'" stores
    // text, "50" stores a number.
    return {
        "INSERT INTO ExamMaster VALUES (1, 'Term One', 1, 0)",
        "INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)",
        "INSERT INTO ClassDivisionMaster VALUES (1, 'X', 1, 1, 0)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)",
        "INSERT INTO StudentMaster VALUES (5, 101, '101', '2026-06-01', 1, 'Anu Mathew', NULL, "
        "'F', 'Main Road', NULL, 1, NULL, NULL, NULL, '2012-01-01', 0, 'N', NULL, NULL, '', "
        "NULL, 0)",
        "INSERT INTO StudentClassDivision VALUES (5, 1, 1, 1, 'Y', 0)",
        QStringLiteral("INSERT INTO MarkMaster VALUES (1, 5, 1, 1, 1, 1, %1, 'P', 0, 0)").arg(mark),
    };
}

// A student of the current year named by the SQL `name`, relieved with the
// TC number `tc` unless it is empty.
QString studentNamed(int code, const QString &name, const QString &tc = QString())
{
    // A relieved student gets a relieving date and a TC number; any other gets NULL for the date
    // and '' for the TC number, because %5 is always quoted.
    const QString relieved = tc.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'2026-07-01'");
    // The chained args fill %1 with the code, both %2 with the admission number 100 + code, and %3
    // to %5 with name, relieved and tc. For example, studentNamed(7, "'Cini'", "TC/2024/0002")
    // gives admission 107, a relieving date and the quoted TC number.
    return QStringLiteral("INSERT INTO StudentMaster VALUES (%1, %2, '%2', '2026-06-01', 1, %3, "
                          "NULL, 'F', 'Main Road', NULL, 1, NULL, NULL, NULL, '2012-01-01', 0, "
                          "'N', %4, NULL, '%5', %4, 0)")
        .arg(code)
        .arg(100 + code)
        .arg(name, relieved, tc);
}

} // namespace

// Each slot builds a backup through backupWith, restores it through restore on the screen, and
// reads the live school through m_folder. It runs on whichever engine
// TestProgramFolder::onServer() names, and the data rows carry a variant for each engine.
class tst_restorerows : public QObject, private RestoreScreenFixture
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and before each of its data rows.
    void init();
    // Runs after every test function and data row, pairing with init's startFolder.
    void cleanup();

    // One row per kind of value no screen writes, each with its statements and expected refusal
    // for the file and for the server.
    void restore_refusesRowsNoScreenWrites_data();
    void restore_refusesRowsNoScreenWrites();
    void restore_takesNamesTheScreensKeepApart();
    void restore_takesNamesAnEarlierBuildSavedWithoutALetter();
    void restore_keepsTextsAnEarlierBuildTookWithAPaste();
    void restore_cleansByWholeCharactersWhatTheFirstBuildTook();
    void restore_refusesWhenTheSchoolChangedSinceTheQuestion();
    // Two rows: the row checks and the cleaning of pasted texts, each read interrupted part way.
    void restore_checksReadCutShortAreTold_data();
    void restore_checksReadCutShortAreTold();

private:
    // A backup of the folder's school with `statements` run on it (on the
    // copy of the file, or of the server's database).
    QString backupWith(const QStringList &statements);
    // Restores `source` on the screen, answering both questions, and gives
    // the messages shown.
    QStringList restore(const QString &source);
};

void tst_restorerows::init()
{
    startFolder();
}

void tst_restorerows::cleanup()
{
    finishFolder();
}

// The return value is the backup's path, or the problem wrapped in angle brackets; callers test
// for a leading '<' and print it. Only the server branch understands "rows of " statements. The
// file branch runs every statement as SQL, which is why only server columns use them.
QString tst_restorerows::backupWith(const QStringList &statements)
{
    // The same name is used on both engines; each test calls this once.
    const QString backup = m_folder->path("backup" + restore::BackupSuffix());
    QString problem;
    if (TestProgramFolder::onServer()) {
        QStringList sql;
        // Rows for one table join in the order given, each ending in a newline, so several rows
        // for a table land together.
        QMap<QString, QString> rows; // by table
        for (const QString &statement : statements) {
            if (!statement.startsWith(kRowsOf)) {
                sql << statement;
                continue;
            }
            // For "rows of statemaster: 1\tKer\\377ala\t0", `what` starts at "statemaster"; the
            // table is "statemaster" and the row "1\tKer\\377ala\t0" with a newline added.
            const QString what = statement.mid(qstrlen(kRowsOf));
            const QString table = what.section(": ", 0, 0);
            // section(": ", 1) keeps everything after the first ": ", so a row that itself holds
            // ": " stays whole.
            rows[table] += what.section(": ", 1) + '\n';
        }
        // The real statements go to the copy first; the dump is edited only if that succeeded.
        problem = m_folder->dumpChangedCopy(backup, sql);
        // With no raw rows, the dump stays as dumpChangedCopy wrote it.
        if (problem.isEmpty() && !rows.isEmpty()) {
            QFile file(backup);
            CustomDumpEditor editor;
            // A failed open leaves `problem` empty, so the message then ends in a bare colon.
            if (!file.open(QIODevice::ReadOnly) || !editor.read(file.readAll(), &problem))
                return QStringLiteral("<the dump was not read: %1>").arg(problem);
            // Closed before reopening for writing, since the same QFile object is reused.
            file.close();
            // Each table's rows go into that table's copy statement in the TABLE DATA part; a
            // table with no such entry makes the backup fail rather than quietly lose the rows.
            for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
                if (!editor.change("TABLE DATA", it.key(), "copyStmt", "%1" + it.value()))
                    return QStringLiteral("<no rows of %1 in the dump>").arg(it.key());
            // Truncate replaces the whole file with the edited dump; a shorter dump would
            // otherwise leave old bytes at its end.
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
                || file.write(editor.written()) < 0)
                return QStringLiteral("<the dump was not written>");
        }
    } else {
        // QFile::copy does not overwrite an existing file, so a second call in one test would
        // report "the file was not copied".
        problem = QFile::copy(m_folder->path("Scorelens.db"), backup)
            ? runStatements(backup, statements)
            : QStringLiteral("the file was not copied");
    }
    // An empty problem means success, on either engine.
    return problem.isEmpty() ? backup : QStringLiteral("<%1>").arg(problem);
}

// Cleared first, so the texts returned are only this restore's; tests count them, getting three
// when refused and four when texts were cleaned.
QStringList tst_restorerows::restore(const QString &source)
{
    m_folder->messages.clear();
    // The recovery option must be chosen before the path is typed and the button clicked; the same
    // button then restores.
    m_ui.child<QRadioButton>("optRecovery")->click();
    m_ui.type("txtSourcePath", QDir::toNativeSeparators(source));
    // Queued in the order they are asked: Yes to the first question, then OK to the second.
    m_folder->messages.answerNext(platform::MsgAnswer::Yes);
    m_folder->messages.answerNext(platform::MsgAnswer::OK);
    m_ui.click("cmdBackup");
    return m_folder->messages.texts();
}

// An empty statement list for an engine makes that engine skip the row, with its fault left as "".
void tst_restorerows::restore_refusesRowsNoScreenWrites_data()
{
    QTest::addColumn<QStringList>("onFile"); // the backup's changes on SQLite; empty: none there
    QTest::addColumn<QString>("fileFault"); // what the refusal says first there
    QTest::addColumn<QStringList>("onServer"); // the same on the server
    QTest::addColumn<QString>("serverFault");
    // `shown` is the value as the refusal prints it. This differs by engine: the file quotes text
    // ('abc') and prints reals as -5.0, while the server prints NaN and -5.00.
    const auto mark = [](const QString &shown) {
        return "Row 1 of the table MarkMaster in the backup (AcademicYearCode 1, StudentCode 5, "
               "ExamCode 1, ClassCode 1, DivisionCode 1, SubjectCode 1) holds "
            + shown
            + " as its Mark, which is not a number from 0 to 99999999.99: no screen of this "
              "program writes such a row.";
    };
    // The largest code allowed is 2147483646. The server row stores 2147483647, one past it, and
    // the file row the largest 64-bit integer. Row 3 follows from the shipped rows, with StateCode
    // 1 counted as row 2.
    const auto stateAtLimit = [](const QString &code) {
        return QStringLiteral("Row 3 of the table StateMaster in the backup (StateCode %1) holds "
                              "%1 as its StateCode, which is not a whole number from 0 to "
                              "2147483646: no screen of this program writes such a row.")
            .arg(code);
    };
    // On the file the name of StateCode 1 is changed in place, so it is row 2.
    const QString notUtf8 = "Row 2 of the table StateMaster in the backup (StateCode 1) holds in "
                            "its StateName bytes that are not a text in UTF-8 (the encoding of "
                            "every text the program keeps): no screen of this program writes "
                            "such a row.";
    // On the server the bad row arrives as a dump row, and the refusal names it row 1; otherwise
    // the words are the same.
    const QString notUtf8OnServer = QString(notUtf8).replace("Row 2 ", "Row 1 ");
    // `rows` names the two rows with their keys, such as "2 (StateCode 1) and 3 (StateCode 2)".
    const auto madeOneBy = [](const QString &rows, const QString &table, const QString &column) {
        return QStringLiteral("Rows %1 of the table %2 in the backup hold in their %3 texts that "
                              "are one once the characters no box of the program takes are taken "
                              "out of them (an earlier build took them with a paste), and the "
                              "program keeps each %3 apart from the others.")
            .arg(rows, table, column);
    };
    // `row` is a whole row naming, such as the `student` or `state` texts below.
    const auto leftEmpty = [](const QString &row, const QString &column) {
        return QStringLiteral("%1 holds as its %2 only characters that no box of the program "
                              "takes (an earlier build took them with a paste): the %2 is left "
                              "empty once they are taken out, and no screen of this program "
                              "saves it empty.")
            .arg(row, column);
    };
    // `names` lists the two stored values quoted; `refusal` is the words that row's screen shows
    // when such a name is typed.
    const auto takenForOne = [](const QString &rows, const QString &table, const QString &column,
                                 const QString &names, const QString &refusal) {
        return QStringLiteral(
            "Rows %1 of the table %2 in the backup hold in their %3 %4, which its "
            "screen takes for one %3 (\"%5\"), and the program keeps each %3 "
            "apart from the others.")
            .arg(rows, table, column, names, refusal);
    };
    // One case of a master table whose screen keeps names apart: its statements, the rows told,
    // and the table, column, values and refusal that appear in the message.
    struct MasterNames
    {
        QString row;
        QStringList rows;
        QString lines;
        QString table;
        QString column;
        QString names;
        QString refusal;
    };
    // Filled with arg(code) first, then arg(name, short). Salutation 1 must exist, so the teacher
    // case adds it first.
    const QString teacher = "INSERT INTO TeacherMaster (TeacherCode, SalutationCode, TeacherName, "
                            "TeacherShortName, MaritalStatus, CityCode, BloodGroupCode, UserCode) "
                            "VALUES (%1, 1, '%2', '%3', 'S', 0, 0, 0)";
    // Each case runs with the same statements and the same message on both engines.
    const QList<MasterNames> masterNames {
        { "states Kerala and Kerala with a space after it",
            { "INSERT INTO StateMaster VALUES (2, 'Kerala ', 0)" },
            "2 (StateCode 1) and 3 (StateCode 2)", "StateMaster", "StateName",
            "'Kerala' and 'Kerala '", "State Name Already Exists" },
        { "states Kerala and kerala with a space before it",
            { "INSERT INTO StateMaster VALUES (2, ' kerala', 0)" },
            "2 (StateCode 1) and 3 (StateCode 2)", "StateMaster", "StateName",
            "'Kerala' and ' kerala'", "State Name Already Exists" },
        { "cities of a state alike but for spaces",
            { "INSERT INTO CityMaster VALUES (2, 1, ' KOCHI  ', 0)" },
            "2 (CityCode 1) and 3 (CityCode 2)", "CityMaster", "CityName", "'Kochi' and ' KOCHI  '",
            "City Name Already Exists For The Selected State Name" },
        { "exam names alike but for a space",
            { "INSERT INTO ExamMaster VALUES (1, 'Term One', 1, 0)",
                "INSERT INTO ExamMaster VALUES (2, 'Term One ', 2, 0)" },
            "1 (ExamCode 1) and 2 (ExamCode 2)", "ExamMaster", "ExamName",
            "'Term One' and 'Term One '", "Exam Name Already Exists" },
        { "blood groups alike but for a space",
            { "INSERT INTO BloodGroupMaster VALUES (1, 'a+ ', 0)",
                "INSERT INTO BloodGroupMaster VALUES (2, 'A+', 0)" },
            "2 (BloodGroupCode 1) and 3 (BloodGroupCode 2)", "BloodGroupMaster", "BloodGroupName",
            "'a+ ' and 'A+'", "Blood Group Name Already Exists" },
        { "subjects alike but for a space",
            { "INSERT INTO SubjectMaster VALUES (1, 'English', 'ENG', 0)",
                "INSERT INTO SubjectMaster VALUES (2, 'English ', 'EN', 0)" },
            "1 (SubjectCode 1) and 2 (SubjectCode 2)", "SubjectMaster", "SubjectName",
            "'English' and 'English '", "Subject Name/Short Name Already Exists" },
        { "salutations alike but for a space",
            { "INSERT INTO SalutationMaster VALUES (1, ' Mr', 0)",
                "INSERT INTO SalutationMaster VALUES (2, 'MR', 0)" },
            "1 (SalutationCode 1) and 2 (SalutationCode 2)", "SalutationMaster", "SalutationName",
            "' Mr' and 'MR'", "Salutation Name Already Exists" },
        { "teachers alike but for a space",
            { "INSERT INTO SalutationMaster VALUES (1, 'Mr', 0)", teacher.arg(1).arg("Anil", "AN"),
                teacher.arg(2).arg("anil ", "AK") },
            "2 (TeacherCode 1) and 3 (TeacherCode 2)", "TeacherMaster", "TeacherName",
            "'Anil' and 'anil '", "Teacher Name Already Exists" },
    };
    const QString classesI = "1 (ClassCode 1) and 2 (ClassCode 2)";
    const QStringList twoClassesI { "INSERT INTO ClassDivisionMaster VALUES (1, 'I', 1, 1, 0)",
        "INSERT INTO ClassDivisionMaster VALUES (2, 'I', 1, 2, 0)" };
    // Two divisions A of class 1, one with DivisionCode 1 and one with DivisionCode 2.
    const QStringList twoDivisionsA { "INSERT INTO ClassDivisionMaster VALUES (1, 'VI', 2, 1, 0)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 2)" };
    // Grade A twice in the bands of division 1, with Status 1 and 2.
    const QStringList twoGradesA = studentWithMark("50")
        + QStringList { "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 90, 90, 'A', 1, 0)",
              "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 80, 80, 'A', 2, 0)" };
    // Grades alike in two sets of bands, the set that comes first by its
    // division clashing later among the rows.
    const QStringList gradesAlikeInTwoSets = studentWithMark("50")
        + QStringList { "INSERT INTO ClassDivisionDetails VALUES (1, 'B', 2)",
              "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 90, 90, 'A', 1, 0)",
              "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 90, 90, 'B', 1, 0)",
              "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 80, 80, 'B', 2, 0)",
              "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 80, 80, 'A', 2, 0)" };
    // The rows are counted in the order they were inserted. The division 2 pair is rows 2 and 3,
    // while the second A is row 4, so the B clash is reached first and told.
    const QString gradesB = "2 (AcademicYearCode 1, ExamCode 1, ClassCode 1, DivisionCode 2, "
                            "Status 1) and 3 (AcademicYearCode 1, ExamCode 1, ClassCode 1, "
                            "DivisionCode 2, Status 2)";
    const QString gradesA = "1 (AcademicYearCode 1, ExamCode 1, ClassCode 1, DivisionCode 1, "
                            "Status 1) and 2 (AcademicYearCode 1, ExamCode 1, ClassCode 1, "
                            "DivisionCode 1, Status 2)";
    // Students 5 and 7 differ only in letter case and are told as rows 1 and 3. Student 6 is not
    // relieved and holds the empty TC number, which clashes with nothing.
    const QStringList twoTcNumbers { studentNamed(5, "'Anu Mathew'", "TC/2024/0002"),
        studentNamed(6, "'Binu Mathew'"), studentNamed(7, "'Cini Mathew'", "tc/2024/0002") };
    const QString student = "Row 1 of the table StudentMaster in the backup (StudentCode 5)";
    const QString state = "Row 3 of the table StateMaster in the backup (StateCode 2)";
    // The name becomes a single character that the cleaning takes out; char is the file engine's
    // function and chr the server's.
    QStringList namelessOnFile = studentWithMark("50");
    namelessOnFile[4].replace("'Anu Mathew'", "char(8203)");
    QStringList namelessOnServer = studentWithMark("50");
    namelessOnServer[4].replace("'Anu Mathew'", "chr(8203)");
    // Rows 1 and 2 become one VI once the added character is taken out. Row 3's 'vi' clashes with
    // neither, since class names keep letter case apart.
    const auto twoClasses = [](const QString &chr) {
        return QStringList { "INSERT INTO ClassDivisionMaster VALUES (1, 'VI', 1, 1, 0)",
            QStringLiteral("INSERT INTO ClassDivisionMaster VALUES (2, 'VI' || %1(8203), 1, 2, 0)")
                .arg(chr),
            "INSERT INTO ClassDivisionMaster VALUES (3, 'vi', 1, 3, 0)" };
    };
    // The first division's name starts with a character the cleaning takes out, so it becomes A,
    // like the second.
    const auto twoDivisions = [](const QString &chr) {
        return QStringList { "INSERT INTO ClassDivisionMaster VALUES (1, 'VI', 2, 1, 0)",
            QStringLiteral("INSERT INTO ClassDivisionDetails VALUES (1, %1(65279) || 'A', 1)")
                .arg(chr),
            "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 2)" };
    };
    // The refusal for a date outside what a date field takes; `shown` is the value as the engine
    // prints it.
    const auto day = [](int row, const QString &table, const QString &key, const QString &shown,
                         const QString &column) {
        return QStringLiteral("Row %1 of the table %2 in the backup (%3) holds %4 as its %5, which "
                              "is not a date from 14/Sep/1752 to 31/Dec/9999: no screen of this "
                              "program writes such a row.")
            .arg(row)
            .arg(table, key, shown, column);
    };
    // ApplicationDate is keyed by its date, so the key and the value shown are the same text.
    const auto workingDay = [day](int row, const QString &shown, const QString &key) {
        return day(row, "ApplicationDate", "ApplicationDate " + key, shown, "ApplicationDate");
    };
    // File only: the server's date type would not store a day the month lacks.
    QStringList bornOn31April = studentWithMark("50");
    bornOn31April[4].replace("'2012-01-01'", "'2012-04-31'");
    // `flag` is SQL for TakenForRank, so it may be an expression that builds a long text.
    const auto rankFlag = [](const QString &flag) {
        return studentWithMark("50")
            + QStringList { QStringLiteral("INSERT INTO ClassSubjectTeacher VALUES (1, 1, 1, 1, 0, "
                                           "100, 100, %1, 1)")
                                .arg(flag) };
    };
    // The screen writes only 'Yes' and 'No', so a bare 'Y' is refused as well.
    const auto rankFlagFault = [](const QString &shown) {
        return "Row 1 of the table ClassSubjectTeacher in the backup (AcademicYearCode 1, "
               "ClassCode 1, DivisionCode 1, SubjectCode 1) holds "
            + shown
            + " as its TakenForRank, which is none of the values its screen writes ('Yes', "
              "'No'): no screen of this program writes such a row.";
    };
    const QString madeOne = "Rows 2 (StateCode 1) and 3 (StateCode 2) of the table StateMaster in "
                            "the backup hold in their StateName texts that are one once the "
                            "characters no box of the program takes are taken out of them (an "
                            "earlier build took them with a paste), and the program keeps each "
                            "StateName apart from the others.";
    // An UPDATE that sets every row's Status to 'N' leaves no current year.
    const QString noYear = "The table AcademicYearSetup in the backup holds no current academic "
                           "year: every screen works in the current year, and the program keeps "
                           "exactly one.";
    // A DELETE that empties MRCODE loses the marker row.
    const QString noMarker = "The table MRCODE in the backup does not hold the program's marker "
                             "row (one row, 1) alone.";
    // Used as an engine's statements, it makes that engine skip the row.
    const QStringList none;
    // clang-format off
    QTest::newRow("mark as text") << studentWithMark("'abc'") << mark("'abc'") << none << "";
    QTest::newRow("mark as hexadecimal text") << studentWithMark("'0x50'") << mark("'0x50'") << none << "";
    // The blob is shown by the file engine in upper case, as X'50'.
    QTest::newRow("mark as a blob") << studentWithMark("x'50'") << mark("X'50'") << none << "";
    QTest::newRow("mark NaN") << studentWithMark("'NaN'") << mark("'NaN'")
        << studentWithMark("'NaN'") << mark("NaN");
    QTest::newRow("mark inf as text") << studentWithMark("'inf'") << mark("'inf'") << none << "";
    // 9e999 is too large for a double, so the file engine stores infinity, shown as Inf.
    QTest::newRow("mark infinite") << studentWithMark("9e999") << mark("Inf") << none << "";
    // 1e300 is a finite real far above the largest mark, and is shown as 1.0e+300.
    QTest::newRow("mark 1e300") << studentWithMark("1e300") << mark("1.0e+300") << none << "";
    // The server prints the stored -5 with two decimals, the file with one.
    QTest::newRow("mark below zero") << studentWithMark("-5") << mark("-5.0")
        << studentWithMark("-5") << mark("-5.00");
    // One past the limit on each engine, as stateAtLimit's comment works out.
    QTest::newRow("state code at the limit")
        << QStringList{"INSERT INTO StateMaster VALUES (9223372036854775807, 'Goa', 0)"}
        << stateAtLimit("9223372036854775807")
        << QStringList{"INSERT INTO StateMaster VALUES (2147483647, 'Goa', 0)"}
        << stateAtLimit("2147483647");
    // Bytes that are no text, after a NUL too, and half of a character: the
    // server's own type holds neither, and a dump's rows that bring them are
    // told in the same words.
    QTest::newRow("state name not in UTF-8")
        << QStringList{"UPDATE StateMaster SET StateName = 'Ker' || CAST(x'ff' AS TEXT) || 'ala' WHERE StateCode = 1"}
        << notUtf8
        << QStringList{"rows of statemaster: 1\tKer\\377ala\t0"} << notUtf8OnServer;
    QTest::newRow("state name not in UTF-8 after a NUL")
        << QStringList{"UPDATE StateMaster SET StateName = 'Ker' || char(0) || CAST(x'ff' AS TEXT) WHERE StateCode = 1"}
        << notUtf8
        << QStringList{"rows of statemaster: 1\tKer\\000\\xff\t0"} << notUtf8OnServer;
    QTest::newRow("state name with half a character")
        << QStringList{"UPDATE StateMaster SET StateName = 'Ker' || CAST(x'eda080' AS TEXT) || 'ala' WHERE StateCode = 1"}
        << notUtf8
        << QStringList{"rows of statemaster: 1\tKer\\355\\240\\200ala\t0"} << notUtf8OnServer;
    // A name an earlier build took with a paste is kept without what shows
    // as nothing, unless it then is another row's name.
    QTest::newRow("state names made one by the cleaning")
        << QStringList{"INSERT INTO StateMaster VALUES (2, 'Ker' || char(8203) || 'ala', 0)"} << madeOne
        << QStringList{"INSERT INTO StateMaster VALUES (2, 'Ker' || chr(8203) || 'ala', 0)"} << madeOne;
    // Names the screens keep apart, as a key of the database does or not.
    QTest::newRow("class names made one by the cleaning")
        << twoClasses("char") << madeOneBy("1 (ClassCode 1) and 2 (ClassCode 2)", "ClassDivisionMaster", "ClassName")
        << twoClasses("chr") << madeOneBy("1 (ClassCode 1) and 2 (ClassCode 2)", "ClassDivisionMaster", "ClassName");
    QTest::newRow("division names of a class made one by the cleaning")
        << twoDivisions("char")
        << madeOneBy("1 (ClassCode 1, DivisionCode 1) and 2 (ClassCode 1, DivisionCode 2)", "ClassDivisionDetails", "DivisionName")
        << twoDivisions("chr")
        << madeOneBy("1 (ClassCode 1, DivisionCode 1) and 2 (ClassCode 1, DivisionCode 2)", "ClassDivisionDetails", "DivisionName");
    // Names a screen takes for one stored so in the backup itself, compared
    // as that screen compares them: case told apart but for the TC numbers,
    // trimmed.
    QTest::newRow("two classes I")
        << twoClassesI << takenForOne(classesI, "ClassDivisionMaster", "ClassName", "'I' and 'I'", "Class Name Already Exists")
        << twoClassesI << takenForOne(classesI, "ClassDivisionMaster", "ClassName", "'I' and 'I'", "Class Name Already Exists");
    QTest::newRow("classes I and I with a space after it")
        << QStringList{twoClassesI.at(0), "INSERT INTO ClassDivisionMaster VALUES (2, 'I ', 1, 2, 0)"}
        << takenForOne(classesI, "ClassDivisionMaster", "ClassName", "'I' and 'I '", "Class Name Already Exists")
        << QStringList{twoClassesI.at(0), "INSERT INTO ClassDivisionMaster VALUES (2, 'I ', 1, 2, 0)"}
        << takenForOne(classesI, "ClassDivisionMaster", "ClassName", "'I' and 'I '", "Class Name Already Exists");
    QTest::newRow("two divisions A of a class")
        << twoDivisionsA
        << takenForOne("1 (ClassCode 1, DivisionCode 1) and 2 (ClassCode 1, DivisionCode 2)", "ClassDivisionDetails", "DivisionName", "'A' and 'A'", "Division Name Already Exists")
        << twoDivisionsA
        << takenForOne("1 (ClassCode 1, DivisionCode 1) and 2 (ClassCode 1, DivisionCode 2)", "ClassDivisionDetails", "DivisionName", "'A' and 'A'", "Division Name Already Exists");
    QTest::newRow("two grades A in one set of bands")
        << twoGradesA << takenForOne(gradesA, "RankMaster", "Grade", "'A' and 'A'", "Grade Already Exists")
        << twoGradesA << takenForOne(gradesA, "RankMaster", "Grade", "'A' and 'A'", "Grade Already Exists");
    QTest::newRow("grades alike in two sets of bands: the first among the rows told")
        << gradesAlikeInTwoSets << takenForOne(gradesB, "RankMaster", "Grade", "'B' and 'B'", "Grade Already Exists")
        << gradesAlikeInTwoSets << takenForOne(gradesB, "RankMaster", "Grade", "'B' and 'B'", "Grade Already Exists");
    QTest::newRow("TC numbers alike but for letter case")
        << twoTcNumbers
        << takenForOne("1 (StudentCode 5) and 3 (StudentCode 7)", "StudentMaster", "TCNo", "'TC/2024/0002' and 'tc/2024/0002'", "TC No. Already Exists")
        << twoTcNumbers
        << takenForOne("1 (StudentCode 5) and 3 (StudentCode 7)", "StudentMaster", "TCNo", "'TC/2024/0002' and 'tc/2024/0002'", "TC No. Already Exists");
    // The masters' names, which a key of the database keeps apart by upper()
    // as they stand, and their screens besides with a space at an end: a
    // state, a city or an exam or blood group name trimmed on both sides, a
    // subject, salutation or teacher name typed trimmed.
    for (const MasterNames &names : masterNames)
        QTest::newRow(qPrintable(names.row))
            << names.rows << takenForOne(names.lines, names.table, names.column, names.names, names.refusal)
            << names.rows << takenForOne(names.lines, names.table, names.column, names.names, names.refusal);
    // A required text as its screen checks it: a text of spaces alone is
    // none once trimmed.
    QTest::newRow("student with no name")
        << QStringList{studentNamed(5, "''")}
        << student + " holds as its StudentName nothing, and no screen of this program saves it empty (its screen says \"Enter Student Name\")."
        << QStringList{studentNamed(5, "''")}
        << student + " holds as its StudentName nothing, and no screen of this program saves it empty (its screen says \"Enter Student Name\").";
    // Code 0 is a "none" row only where the schema ships one.
    QTest::newRow("subject of code 0 with no name")
        << QStringList{"INSERT INTO SubjectMaster VALUES (0, '', '', 0)"}
        << "Row 1 of the table SubjectMaster in the backup (SubjectCode 0) holds as its SubjectName nothing, and no screen of this program saves it empty (its screen says \"Enter Subject Name\")."
        << QStringList{"INSERT INTO SubjectMaster VALUES (0, '', '', 0)"}
        << "Row 1 of the table SubjectMaster in the backup (SubjectCode 0) holds as its SubjectName nothing, and no screen of this program saves it empty (its screen says \"Enter Subject Name\").";
    QTest::newRow("state name of spaces alone")
        << QStringList{"INSERT INTO StateMaster VALUES (2, '   ', 0)"}
        << state + " holds as its StateName only spaces: the StateName is left empty once they are trimmed, as a save trims it, and no screen of this program saves it empty (its screen says \"Enter State Name\")."
        << QStringList{"INSERT INTO StateMaster VALUES (2, '   ', 0)"}
        << state + " holds as its StateName only spaces: the StateName is left empty once they are trimmed, as a save trims it, and no screen of this program saves it empty (its screen says \"Enter State Name\").";
    // A name the cleaning leaves empty is none a screen saves.
    QTest::newRow("student name left empty by the cleaning")
        << namelessOnFile << leftEmpty(student, "StudentName")
        << namelessOnServer << leftEmpty(student, "StudentName");
    QTest::newRow("state name left empty by the cleaning")
        << QStringList{"INSERT INTO StateMaster VALUES (2, char(8203) || char(173), 0)"}
        << leftEmpty(state, "StateName")
        << QStringList{"INSERT INTO StateMaster VALUES (2, chr(8203) || chr(173), 0)"}
        << leftEmpty(state, "StateName");
    // The file's date() takes a day the month has not as it stands; the
    // server's type refuses it in its own words.
    QTest::newRow("30 February")
        << QStringList{"INSERT INTO ApplicationDate VALUES ('2026-02-30', 0)"}
        << workingDay(2, "'2026-02-30'", "'2026-02-30'")
        << QStringList{"rows of applicationdate: 2026-02-30\t0"}
        << workingDay(1, "2026-02-30", "2026-02-30");
    QTest::newRow("29 February of a common year")
        << QStringList{"INSERT INTO ApplicationDate VALUES ('2027-02-29', 0)"}
        << workingDay(2, "'2027-02-29'", "'2027-02-29'")
        << QStringList{"rows of applicationdate: 2027-02-29\t0"}
        << workingDay(1, "2027-02-29", "2027-02-29");
    QTest::newRow("born on 31 April") << bornOn31April
        << day(1, "StudentMaster", "StudentCode 5", "'2012-04-31'", "DOB") << none << "";
    // The server stores a year before the first era as BC, so its row is one step further back.
    QTest::newRow("a working day in the year 99")
        << QStringList{"INSERT INTO ApplicationDate VALUES ('0099-01-01', 0)"}
        << workingDay(2, "'0099-01-01'", "'0099-01-01'")
        << QStringList{"INSERT INTO ApplicationDate VALUES ('0099-01-01 BC', 0)"}
        << workingDay(2, "0099-01-01 BC", "0099-01-01 BC");
    // One day before the first day the date fields take, which is the start of the range the
    // refusal states.
    QTest::newRow("the day before the first a date field takes")
        << QStringList{"INSERT INTO ApplicationDate VALUES ('1752-09-13', 0)"}
        << workingDay(2, "'1752-09-13'", "'1752-09-13'")
        << QStringList{"INSERT INTO ApplicationDate VALUES ('1752-09-13', 0)"}
        << workingDay(2, "1752-09-13", "1752-09-13");
    // hex of a 500000-byte zero blob is a million '0' characters, which become a million Ys. The
    // refusal cuts the value to 40 characters and adds "...": on the file the quote and 39 Ys, on
    // the server 40 Ys.
    QTest::newRow("rank flag of a million letters")
        << rankFlag("replace(hex(zeroblob(500000)), '0', 'Y')")
        << rankFlagFault("'" + QString(39, 'Y') + "...")
        << rankFlag("repeat('Y', 1000000)") << rankFlagFault(QString(40, 'Y') + "...");
    // Same flag on both engines; only the file quotes it in the refusal.
    QTest::newRow("rank flag Y") << rankFlag("'Y'") << rankFlagFault("'Y'")
        << rankFlag("'Y'") << rankFlagFault("Y");
    // printf('%.40c', 'K') makes 40 Ks against a limit of 30, shown as a quote, 39 Ks and "...".
    // The server's own column type refuses it.
    QTest::newRow("state name too long")
        << QStringList{"UPDATE StateMaster SET StateName = printf('%.40c', 'K') WHERE StateCode = 1"}
        << "Row 2 of the table StateMaster in the backup (StateCode 1) holds "
           "'KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK... as its StateName, which is not a text of "
           "at most 30 characters: no screen of this program writes such a row."
        << none << "";
    // Every year loses its current status at once.
    QTest::newRow("no current year")
        << QStringList{"UPDATE AcademicYearSetup SET Status = 'N'"} << noYear
        << QStringList{"UPDATE AcademicYearSetup SET Status = 'N'"} << noYear;
    // MRCODE is emptied, so the marker row is missing.
    QTest::newRow("marker row gone")
        << QStringList{"DELETE FROM MRCODE"} << noMarker
        << QStringList{"DELETE FROM MRCODE"} << noMarker;
    // clang-format on
}

// Rows the engine takes but no screen writes are refused as the screens
// refuse what a clerk types: the refusal says first what is wrong, naming
// the table and the row, and nothing of the school changes.
void tst_restorerows::restore_refusesRowsNoScreenWrites()
{
    // Both engines' columns are fetched, and only the running engine's are used.
    QFETCH(QStringList, onFile);
    QFETCH(QString, fileFault);
    QFETCH(QStringList, onServer);
    QFETCH(QString, serverFault);
    const bool server = TestProgramFolder::onServer();
    const QStringList statements = server ? onServer : onFile;
    // An engine whose own column type refuses the value has nothing to test here.
    if (statements.isEmpty())
        QSKIP("The engine's own type refuses such a value.");
    // User 7 goes into the backup only. If it appears in the live school afterwards, the refused
    // restore changed something.
    const QString backup = backupWith(statements
        + QStringList { "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')" });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    // User 8 is added to the live school after the backup was made, so it is the one row that
    // tells the live school from the backup.
    QCOMPARE(m_folder->exec("INSERT INTO UserMaster (UserCode, UserName) VALUES (8, 'Live')"),
        QString());
    openBackup();

    const QStringList shown = restore(backup);
    // The first question, the second and the refusal.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.last(), (server ? serverFault : fileFault) + QLatin1String(kNotRestored));
    // Only Live: the backup's user 7 did not come in, and the live user 8 stayed.
    QCOMPARE(m_folder->joinedRows("SELECT UserName FROM UserMaster ORDER BY UserCode"),
        QStringLiteral("Live"));
    // The live school still has exactly one current year, which matters for the no current year
    // row.
    QCOMPARE(
        m_folder->scalar("SELECT count(*) FROM AcademicYearSetup WHERE Status = 'Y'").toInt(), 1);
    // The mark rows were only ever in the backup, so any mark here would have come from it.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM MarkMaster").toInt(), 0);
}

// Names the screens keep apart are taken as they stand: the class entry,
// the division names and the grades tell letter case apart, a grade may
// repeat in another set of bands, every student who is not relieved has the
// empty TC number, a name with a letter among points is a name, and a city
// may have the name of one in another state.
void tst_restorerows::restore_takesNamesTheScreensKeepApart()
{
    // Every pair in here differs in a way its screen allows: letter case in classes, divisions and
    // grades, grade A in two divisions' bands, Kochi in two states, and two students with the
    // empty TC number. A name 'A. K.' has letters among points.
    const QString backup = backupWith({
        "INSERT INTO StateMaster VALUES (2, 'Goa', 0)",
        "INSERT INTO CityMaster VALUES (2, 2, 'Kochi', 0)",
        "INSERT INTO ExamMaster VALUES (1, 'Term One', 1, 0)",
        "INSERT INTO ClassDivisionMaster VALUES (1, 'I', 2, 1, 0)",
        "INSERT INTO ClassDivisionMaster VALUES (2, 'i', 1, 2, 0)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'A', 1)",
        "INSERT INTO ClassDivisionDetails VALUES (1, 'a', 2)",
        "INSERT INTO ClassDivisionDetails VALUES (2, 'A', 1)",
        "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 90, 90, 'A', 1, 0)",
        "INSERT INTO RankMaster VALUES (1, 1, 1, 1, 80, 80, 'a', 2, 0)",
        "INSERT INTO RankMaster VALUES (1, 1, 1, 2, 90, 90, 'A', 1, 0)",
        studentNamed(5, "'A. K.'"),
        studentNamed(6, "'Binu'"),
        studentNamed(7, "'Cini'", "TC/2024/0002"),
        studentNamed(8, "'Dev'", "TC/2024/0003"),
        "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')",
    });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    openBackup();

    // Only the last message is checked; the rows below show nothing was changed on the way in.
    QCOMPARE(restore(backup).last(), QStringLiteral("Database Restore Completed"));
    QCOMPARE(m_folder->joinedRows("SELECT ClassName FROM ClassDivisionMaster ORDER BY ClassCode"),
        QStringLiteral("I;i"));
    QCOMPARE(m_folder->joinedRows("SELECT DivisionName FROM ClassDivisionDetails ORDER BY "
                                  "ClassCode, DivisionCode"),
        QStringLiteral("A;a;A"));
    // Ordered by division, then by band: division 1's A and a, then division 2's A.
    QCOMPARE(m_folder->joinedRows("SELECT Grade FROM RankMaster ORDER BY DivisionCode, Status"),
        QStringLiteral("A;a;A"));
    // Students 5 and 6 are not relieved, so their TC numbers are '' and show as nothing after the
    // bar.
    QCOMPARE(m_folder->joinedRows("SELECT StudentName || '|' || TCNo FROM StudentMaster ORDER BY "
                                  "StudentCode"),
        QStringLiteral("A. K.|;Binu|;Cini|TC/2024/0002;Dev|TC/2024/0003"));
    // The folder's school holds city 1, Kochi, in state 1; the backup adds another Kochi in state
    // 2.
    QCOMPARE(m_folder->joinedRows("SELECT StateCode || ' ' || CityName FROM CityMaster WHERE "
                                  "CityCode > 0 ORDER BY CityCode"),
        QStringLiteral("1 Kochi;2 Kochi"));
}

// The first build's Student and Teacher Masters saved a name without a
// letter: the school it made comes back row for row, those names as they
// were saved.
void tst_restorerows::restore_takesNamesAnEarlierBuildSavedWithoutALetter()
{
    // The teachers below refer to SalutationCode 1, so it must exist first.
    QCOMPARE(m_folder->exec("INSERT INTO SalutationMaster VALUES (1, 'Mr', 0)"), QString());
    const QStringList names = earlierBuildNamesWithoutALetter();
    // Student i gets code 5 + i and teacher i gets code i + 1, so both tables list the names in
    // the same order.
    for (int i = 0; i < names.size(); ++i) {
        // ":name" goes in where studentNamed puts the name's SQL, so the name is bound as a value
        // rather than spliced into the statement.
        QCOMPARE(
            m_folder->exec(studentNamed(5 + i, ":name"), { { "name", names.at(i) } }), QString());
        // Short names T0, T1 and so on differ for each teacher.
        QCOMPARE(m_folder->exec("INSERT INTO TeacherMaster (TeacherCode, SalutationCode, "
                                "TeacherName, TeacherShortName, MaritalStatus, CityCode, "
                                "BloodGroupCode, UserCode) VALUES (:code, 1, :name, :short, 'S', "
                                "0, 0, 0)",
                     { { "code", i + 1 }, { "name", names.at(i) },
                         { "short", QStringLiteral("T%1").arg(i) } }),
            QString());
    }
    // Reads the school through its own connection, closed again afterwards. A failed read returns
    // "<error>", so the compare shows the error.
    const auto fingerprint = [this] {
        QString error = m_folder->openOtherConnection("fingerprint");
        const QString rows = error.isEmpty()
            ? restore::SchoolFingerprint(QSqlDatabase::database("fingerprint", false), &error)
            : QString();
        common::closeDatabase("fingerprint");
        return error.isEmpty() ? rows : "<" + error + ">";
    };
    // Taken before the backup, so it is the school the backup holds.
    const QString saved = fingerprint();
    const QString backup = backupWith({});
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    // A change after the backup, so the restore has something to undo.
    QCOMPARE(m_folder->exec("UPDATE TeacherMaster SET TeacherName = 'Anu' WHERE TeacherCode = 1"),
        QString());
    // Proves the fingerprint sees the change; without it, the equal compare after the restore
    // would prove nothing.
    QVERIFY(fingerprint() != saved);
    openBackup();

    QCOMPARE(restore(backup).last(), QStringLiteral("Database Restore Completed"));
    // Equal again: every row came back as the earlier build saved it, names included.
    QCOMPARE(fingerprint(), saved);
    const QString listed = names.join(';');
    QCOMPARE(m_folder->joinedRows("SELECT StudentName FROM StudentMaster WHERE StudentCode > 0 "
                                  "ORDER BY StudentCode"),
        listed);
    QCOMPARE(m_folder->joinedRows("SELECT TeacherName FROM TeacherMaster WHERE TeacherCode > 0 "
                                  "ORDER BY TeacherCode"),
        listed);
}

// An earlier build's boxes took with a paste characters that show as
// nothing or break the line, which today's boxes refuse: the school is
// restored with its texts as today's boxes take them, and the clerk is told
// which rows changed.
void tst_restorerows::restore_keepsTextsAnEarlierBuildTookWithAPaste()
{
    const bool server = TestProgramFolder::onServer();
    // The engine's function for making a character from its code.
    const QString chr = server ? "chr" : "char";
    const QString backup = backupWith({
        QStringLiteral("UPDATE StateMaster SET StateName = 'Ker' || %1(8203) || 'ala' WHERE "
                       "StateCode = 1")
            .arg(chr),
        QStringLiteral("INSERT INTO StateMaster VALUES (2, 'Ta' || %1(173) || 'mil Nadu', 0)")
            .arg(chr),
        QStringLiteral("INSERT INTO CityMaster VALUES (2, 2, %1(65279) || 'Chennai', 0)").arg(chr),
        // A name without a letter, as the first build's Student Master saved it.
        studentNamed(5, QStringLiteral("'.' || %1(8203)").arg(chr)),
        QStringLiteral("UPDATE SchoolMaster SET SchoolName = 'Velmora' || %1(8232) || 'High', "
                       "SAddress1 = 'Main' || %1(13) || %1(10) || 'Road'")
            .arg(chr),
        "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')",
    });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    openBackup();

    // The first question, the second, the list of cleaned rows, and the completion.
    const QStringList shown = restore(backup);
    QCOMPARE(shown.size(), 4);
    // Rows are named as the program counts them, with StateCode 1 as row 2. The SchoolMaster row
    // lists both of its cleaned columns.
    QCOMPARE(shown.at(2),
        QString::fromLatin1(restore::kCleanedTextsMessage)
            + "Row 2 of the table StateMaster (StateCode 1): StateName\n"
              "Row 3 of the table StateMaster (StateCode 2): StateName\n"
              "Row 3 of the table CityMaster (CityCode 2): CityName\n"
              "Row 1 of the table SchoolMaster: SchoolName, SAddress1\n"
              "Row 1 of the table StudentMaster (StudentCode 5): StudentName");
    // The restore goes ahead despite the cleaning.
    QCOMPARE(shown.last(), QStringLiteral("Database Restore Completed"));
    // The character inside Kerala, and the one inside Tamil Nadu, are taken out without leaving a
    // gap.
    QCOMPARE(m_folder->joinedRows("SELECT StateName FROM StateMaster WHERE StateCode > 0 ORDER BY "
                                  "StateCode"),
        QStringLiteral("Kerala;Tamil Nadu"));
    // The driver would not show a byte order mark at the start of a text.
    QCOMPARE(m_folder
                 ->scalar("SELECT CityName || '|' || length(CityName) FROM CityMaster WHERE "
                          "CityCode = 2")
                 .toString(),
        QStringLiteral("Chennai|7"));
    // The break inside the school name becomes one space, and the two line-break characters of the
    // address become two spaces, so the words stay apart.
    QCOMPARE(m_folder->joinedRows("SELECT SchoolName || '|' || SAddress1 FROM SchoolMaster"),
        QStringLiteral("Velmora High|Main  Road"));
    // A name without a letter is kept, and only the pasted character is taken out.
    QCOMPARE(
        m_folder->scalar("SELECT StudentName FROM StudentMaster").toString(), QStringLiteral("."));
    // User 7 came only from the backup, so this proves the backup's rows are the ones now live.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 1);
}

// The first day's build took with a paste control characters (NUL among
// them on the file) and format characters beyond the first plane: each is
// taken out whole, the rows are named, and the letters and emoji beyond the
// first plane stay whole beside them.
void tst_restorerows::restore_cleansByWholeCharactersWhatTheFirstBuildTook()
{
    const bool server = TestProgramFolder::onServer();
    const QString chr = server ? "chr" : "char";
    // The states are written once with chr(, which is swapped for the running engine's function.
    const auto state = [&chr](int code, const QString &name) {
        return QStringLiteral("INSERT INTO StateMaster VALUES (%1, %2, 0)")
            .arg(code)
            .arg(QString(name).replace("chr(", chr + "("));
    };
    const QString backup = backupWith({
        state(2, "'Ker' || chr(8203) || 'ala ' || chr(128512)"),
        state(3, "chr(131072) || chr(8203) || chr(131073)"),
        state(4, "'Ta' || chr(69821) || 'mil'"),
        state(5, "'Go' || chr(1) || 'a' || chr(8) || chr(127)"),
        state(6, "'Bi' || chr(27) || 'har'"),
        state(7, "'Assam ' || chr(128512)"),
        server ? state(8, "'Punjab'") : state(8, "'Pun' || chr(0) || 'jab'"),
        QStringLiteral("INSERT INTO ExamMaster VALUES (1, 'Term' || %1(1) || ' One', 1, 0)")
            .arg(chr),
        QStringLiteral("INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Back' || "
                       "%1(127) || 'up')")
            .arg(chr),
    });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    openBackup();

    const QStringList shown = restore(backup);
    QCOMPARE(shown.size(), 4);
    // StateCode n is row n + 1. States 1 and 7 are not listed, because they hold nothing to take
    // out.
    QCOMPARE(shown.at(2),
        QString::fromLatin1(restore::kCleanedTextsMessage)
            + "Row 3 of the table StateMaster (StateCode 2): StateName\n"
              "Row 4 of the table StateMaster (StateCode 3): StateName\n"
              "Row 5 of the table StateMaster (StateCode 4): StateName\n"
              "Row 6 of the table StateMaster (StateCode 5): StateName\n"
              "Row 7 of the table StateMaster (StateCode 6): StateName\n"
            + (server ? "" : "Row 9 of the table StateMaster (StateCode 8): StateName\n")
            + "Row 1 of the table ExamMaster (ExamCode 1): ExamName\n"
              "Row 1 of the table UserMaster (UserCode 7): UserName");
    QCOMPARE(shown.last(), QStringLiteral("Database Restore Completed"));
    // What stays beside a taken-out character is whole: the emoji after Kerala and Assam, and the
    // two letters around the character taken from state 3.
    QCOMPARE(m_folder->joinedRows("SELECT StateName FROM StateMaster WHERE StateCode > 0 ORDER BY "
                                  "StateCode"),
        QString::fromUcs4(U"Kerala;Kerala \U0001F600;\U00020000\U00020001;Tamil;Goa;Bihar;Assam "
                          U"\U0001F600;Punjab"));
    // Stored whole, as the engine counts characters.
    QCOMPARE(
        m_folder->scalar("SELECT length(StateName) FROM StateMaster WHERE StateCode = 2").toInt(),
        8);
    // The control character is taken out without leaving a space.
    QCOMPARE(
        m_folder->scalar("SELECT ExamName FROM ExamMaster").toString(), QStringLiteral("Term One"));
    QCOMPARE(m_folder->scalar("SELECT UserName FROM UserMaster WHERE UserCode = 7").toString(),
        QStringLiteral("Backup"));
}

// A workstation that starts after the restore's first question, saves three
// times and closes before the question is answered: the restore would
// replace a school other than the one the clerk agreed to replace, and
// refuses, saying so; the three saves stay.
void tst_restorerows::restore_refusesWhenTheSchoolChangedSinceTheQuestion()
{
    // User 7 marks the backup's school, so its absence after the refusal shows nothing was
    // replaced.
    const QString backup
        = backupWith({ "INSERT INTO UserMaster (UserCode, UserName) VALUES (7, 'Backup')" });
    QVERIFY2(!backup.startsWith('<'), qPrintable(backup));
    openBackup();
    // Runs while the first question is open, as a second workstation would. It registers on
    // ExamBoardMaster, saves a new state, another new state and a renamed state, then takes its
    // board row out again.
    m_acting->actOn(kFirstQuestion, [this] {
        QCOMPARE(m_folder->openOtherConnection("late"), QString());
        {
            QSqlQuery late(QSqlDatabase::database("late", false));
            for (const char *sql :
                { "INSERT INTO ExamBoardMaster (BoardCode, BoardValue, Status, Workstation, "
                  "ProcessId, LoginId, LastBeat) VALUES (50, 1, 'A', 'LATECOMER', 77, 'CLERK', "
                  "'2026-06-01 10:00:00')",
                    "INSERT INTO StateMaster VALUES (20, 'Goa', 0)",
                    "INSERT INTO StateMaster VALUES (21, 'Assam', 0)",
                    "UPDATE StateMaster SET StateName = 'Kerala State' WHERE StateCode = 1",
                    "DELETE FROM ExamBoardMaster WHERE Workstation = 'LATECOMER'" })
                QVERIFY2(late.exec(sql), qPrintable(late.lastError().text()));
        }
        common::closeDatabase("late");
    });
    const QStringList shown = restore(backup);
    // Told as information, with the school left as the late saves made it.
    QCOMPARE(shown.last(), QString::fromLatin1(restore::kChangedSinceAskedMessage));
    QCOMPARE(m_folder->messages.shown().last().icon, platform::MsgIcon::Information);
    // The three late saves are all still there.
    QCOMPARE(m_folder->joinedRows("SELECT StateName FROM StateMaster WHERE StateCode > 0 ORDER BY "
                                  "StateCode"),
        QStringLiteral("Kerala State;Goa;Assam"));
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 0);
    // The refused restore leaves no copy of the live school behind on either engine.
    QVERIFY(!QFile::exists(
        m_folder->path(TestProgramFolder::onServer() ? "Scorelens.before-restore.dump"
                                                     : "Scorelens.before-restore.db")));

    // Asked again, the clerk agrees to replace the school as it now is.
    QCOMPARE(restore(backup).last(), QStringLiteral("Database Restore Completed"));
    // The backup's user 7 is now live.
    QCOMPARE(m_folder->scalar("SELECT count(*) FROM UserMaster WHERE UserCode = 7").toInt(), 1);
}

void tst_restorerows::restore_checksReadCutShortAreTold_data()
{
    // True tests CleanEarlierBuildTexts; false tests RestoredRowsFault.
    QTest::addColumn<bool>("cleaning"); // the cleaning's read, else the rows' checks
    QTest::newRow("the rows' checks") << false;
    QTest::newRow("the cleaning of pasted texts") << true;
}

void tst_restorerows::restore_checksReadCutShortAreTold()
{
    QFETCH(bool, cleaning);
    // The read is cut in the file engine's statement stepping, which the server does not use.
    if (TestProgramFolder::onServer())
        QSKIP("The server sends a statement's rows whole");
    // The row a check would stop at comes after two rows the read takes.
    const QString last = cleaning ? QString::fromUtf8("Go\u200Ba") : QStringLiteral("Goa\x07");
    // Each name gets the next code after the largest one stored.
    for (const QString &name :
        { QString::fromUtf8("K\u00e9rala"), QString::fromUtf8("G\u014da"), last })
        QCOMPARE(m_folder->exec("INSERT INTO StateMaster (StateCode, StateName) VALUES "
                                "((SELECT COALESCE(max(StateCode), 0) + 1 FROM StateMaster), :n)",
                     { { "n", name } }),
            QString());
    // Gives what was found: the cleaned rows joined by newlines, or the rows' fault. A failed
    // cleaning gives an empty text, with the reason left in `error`.
    const auto check = [&](QString *error) {
        QStringList changed;
        QString fault;
        if (cleaning
            && !restore::CleanEarlierBuildTexts(common::gobjConnection(), &changed, &fault, error))
            return QString();
        return cleaning ? changed.join(QLatin1Char('\n'))
                        : restore::RestoredRowsFault(common::gobjConnection(), error);
    };
    QString error;
    {
        // Reads through the live connection and cuts short the statement that numbers
        // StateMaster's rows.
        SqliteStatements watch(common::gobjConnection());
        watch.cutAfter("FROM StateMaster) AS numbered", 1);
        const QString found = check(&error);
        // Proves the cut took place, so the empty result below comes from the interrupted read.
        QVERIFY(watch.cut());
        // Read in part, the backup would pass as clean.
        QVERIFY2(found.isEmpty(), qPrintable(found));
        // The interruption has to come back as an error rather than pass silently as an empty
        // finding.
        QVERIFY2(error.contains("interrupt"), qPrintable(error));
    }
    error.clear();
    // Without the watch the same check reads every row and names the third state's table.
    const QString found = check(&error);
    QCOMPARE(error, QString());
    QVERIFY2(found.contains("StateMaster"), qPrintable(found));
}

// Makes the test's main, with a QApplication since the screen's widgets are used.
QTEST_MAIN(tst_restorerows)
#include "tst_restorerows.moc"
