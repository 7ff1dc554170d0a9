// One workstation of the program for the tests with real processes: runs the
// program's main window on a given program folder under a given workstation
// name, and works its screens as a user would, answering the message boxes
// itself. Every line it writes on its output is a fact the test reads.
//
//   scorelens_workstation save FOLDER NAME TAG EXAM ROUNDS START_MS
//       At START_MS (epoch milliseconds) saves ROUNDS states in the State
//       Master, ROUNDS students in the Student Master (with generated
//       admission numbers) and the marks of ROUNDS subjects for EXAM in the
//       mark entry. Ends through the Close menu item.
//   scorelens_workstation chart FOLDER NAME TAG
//       Writes a chart table of its own (series TAG); reads it back after a
//       line on its input.
//   scorelens_workstation hold FOLDER NAME
//       Opens the academic year setup (a registered screen) and keeps
//       running until it is killed.
//   scorelens_workstation take FOLDER NAME BEAT_TIMEOUT
//       With a presence timeout of BEAT_TIMEOUT seconds, asks for the
//       academic year setup every 250 ms until it opens (at most 20 s).
//   scorelens_workstation stage FOLDER NAME
//       Stands where a restore is cut short: writes the staged copies a
//       restore names (the file's, with its -wal and -shm, and the server's
//       dump) and keeps running until it is killed.
//   scorelens_workstation others FOLDER NAME
//       Says which other workstations compaction and restore wait for, then
//       ends through the Close menu item.
//   scorelens_workstation watch FOLDER NAME BEAT_TIMEOUT
//       With a presence timeout of BEAT_TIMEOUT seconds, says which other
//       workstations compaction and restore wait for; again, after a beat,
//       for each line on its input; ends through the Close menu item at the
//       input's end.
//   scorelens_workstation backup FOLDER NAME DESTINATION
//       Once told (a line on its input), backs the database up to
//       DESTINATION, and says how it went.
//   scorelens_workstation restore FOLDER NAME SOURCE
//       Once told (a line on its input), restores the backup SOURCE in
//       place of the database, and says how it went.
//   scorelens_workstation export FOLDER NAME
//       Exports a sheet to Exports; the workbook's writer says where it
//       writes and never ends, as a write cut short by a kill.

#include "analysis/ChartTableStore.h"
#include "common/Leftovers.h"
#include "common/ProgramFolder.h"
#include "common/Workstations.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"
#include "platform/WorkbookWriter.h"
#include "restore/DatabaseFileStore.h"
#include "screenkit/ChildForms.h"
#include "screenkit/ExcelExport.h"
#include "shell/EndProgram.h"
#include "shell/FormCatalogue.h"
#include "shell/mdiScorelens.h"
#include "support/ScreenDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <QTest>
#include <QTextStream>
#include <QThread>

#include <functional>
#include <iostream>
#include <string>
#include <thread>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

void say(const QString &line)
{
    out() << line << Qt::endl;
}

// Answers as the user of this run: Yes to going on with the same exam, class
// and division, Yes to closing the program, No to anything else. A message
// that is not one of a run without faults is reported.
class Answers final : public platform::MessageService
{
public:
    platform::MsgAnswer show(const platform::MsgRequest &request) override
    {
        static const QStringList expected {
            QStringLiteral("Record Saved"),
            QStringLiteral("Do You Want To Enter Marks For The Same 'Exam-Class-Division' ?"),
            QStringLiteral("Do You Want To Close The 'Velmora-Scorelens' ?"),
            QStringLiteral(
                "This Screen Is Already Opened By Another User. So You Cannot Open This Screen"),
        };
        if (!expected.contains(request.text))
            say(QStringLiteral("UNEXPECTED %1").arg(QString(request.text).replace('\n', ' ')));
        last = request.text;
        if (request.buttons == platform::MsgButtons::YesNo)
            return request.text.startsWith(QLatin1String("Do You Want To"))
                ? platform::MsgAnswer::Yes
                : platform::MsgAnswer::No;
        return request.buttons == platform::MsgButtons::OKCancel ? platform::MsgAnswer::Cancel
                                                                 : platform::MsgAnswer::OK;
    }
    QString last;
};

Answers g_answers;
int g_ended = 0;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void exitScreen(ScreenDriver &ui)
{
    ui.click(QStringLiteral("cmdExit"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}

// Names of letters only (the name fields take no digits): 0 -> "AA".
QString letters(int n)
{
    return QString(QChar('A' + (n / 26) % 26)) + QChar('A' + n % 26);
}

// A save that failed leaves its entry on the screen: given up, so that the
// run goes on (the failure has been counted).
void leaveFailedEntry(ScreenDriver &ui)
{
    if (!ui.enabled(QStringLiteral("cmdNew")))
        ui.click(QStringLiteral("cmdCancel"));
}

// Each kind of row is saved `rounds` times in a row on its screen, as fast
// as the screen goes, so that the two workstations' saves meet often; `fill`
// puts in the row of a round. Returns the rounds not saved.
int saveRows(ScreenDriver &ui, const QString &formName, int rounds,
    const std::function<void(int round)> &fill)
{
    if (!ui.open(formName))
        return rounds;
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        g_answers.last.clear();
        leaveFailedEntry(ui);
        ui.click(QStringLiteral("cmdNew"));
        fill(round);
        ui.click(QStringLiteral("cmdSave"));
        failures += g_answers.last != QLatin1String("Record Saved");
    }
    exitScreen(ui);
    return failures;
}

int saveStates(ScreenDriver &ui, const QString &tag, int rounds)
{
    return saveRows(ui, QStringLiteral("frmMasStateMaster"), rounds, [&](int round) {
        ui.type(QStringLiteral("txtStateName"), tag + QStringLiteral(" State ") + letters(round));
    });
}

int saveStudents(ScreenDriver &ui, const QString &tag, int rounds)
{
    return saveRows(ui, QStringLiteral("frmMasStudentMaster"), rounds, [&](int round) {
        ui.child<QDateEdit>(QStringLiteral("dtpAdmissiondate"))->setDate(QDate(2026, 6, 15));
        ui.type(QStringLiteral("txtstudentName"), tag + QStringLiteral(" Pupil ") + letters(round));
        ui.pick(QStringLiteral("cboSex"), QStringLiteral("Female"));
        ui.type(QStringLiteral("txtAddress1"), QStringLiteral("Rose Villa"));
        ui.pick(QStringLiteral("dbcStateName"), QStringLiteral("Kerala"));
        ui.pick(QStringLiteral("dbcCity"), QStringLiteral("Kollam"));
        ui.type(QStringLiteral("txtPincode"), QStringLiteral("691001"));
        ui.child<QDateEdit>(QStringLiteral("dtpDOB"))->setDate(QDate(2016, 3, 4));
        ui.child<QWidget>(QStringLiteral("cmdSave"))->setFocus();
        settle();
    });
}

void typeEnter(ScreenDriver &ui, const QString &editor, const QString &text)
{
    auto *edit = ui.child<QLineEdit>(editor);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    settle();
}

// The marks of the three students of X-A for EXAM, one subject a round.
int saveMarks(ScreenDriver &ui, const QString &exam, int rounds)
{
    if (!ui.open(QStringLiteral("frmexammarkentry")))
        return rounds;
    ui.click(QStringLiteral("cmdNew"));
    ui.pick(QStringLiteral("dbcExam"), exam);
    ui.pick(QStringLiteral("cboClass"), QStringLiteral("X"));
    ui.pick(QStringLiteral("cboDivision"), QStringLiteral("A"));
    int failures = 0;
    for (int round = 0; round < rounds; ++round) {
        g_answers.last.clear();
        ui.pick(QStringLiteral("dbcSubject"), QStringLiteral("Subject %1").arg(letters(round)));
        ui.child<QWidget>(QStringLiteral("dbcSubject"))->setFocus(Qt::TabFocusReason);
        settle();
        ui.child<QWidget>(QStringLiteral("msgDetails"))->setFocus(Qt::TabFocusReason);
        settle();
        for (int student = 0; student < 3; ++student)
            typeEnter(ui, QStringLiteral("txtmarkobtained"), QString::number(40 + round + student));
        ui.click(QStringLiteral("cmdSave"));
        // Saved, it asks whether to go on with the same exam, class and division.
        failures += !g_answers.last.startsWith(QLatin1String("Do You Want To Enter Marks"));
    }
    exitScreen(ui);
    return failures;
}

shell::mdiScorelens *startProgram(const QString &folder, const QString &workstation)
{
    common::SetProgramFolder(folder);
    common::SetWorkstationName(workstation);
    platform::setMessageService(&g_answers);
    shell::SetEndProgramHandler([](int) { ++g_ended; });
    shell::RegisterAllForms();
    QString error;
    if (!common::CreateTempFolder(&error) || !common::OpenDatabase(&error)) {
        say(QStringLiteral("FAILED %1").arg(error));
        return nullptr;
    }
    common::gstrLoginId = workstation;
    shell::mdiScorelens *main = shell::mdiScorelens::load();
    if (!main)
        return nullptr;
    main->showMainWindow();
    if (!QTest::qWaitForWindowExposed(main))
        return nullptr;
    settle();
    say(QStringLiteral("TEMP %1").arg(common::gstrTempFolder));
    return main;
}

void waitUntil(qint64 epochMs)
{
    while (QDateTime::currentMSecsSinceEpoch() < epochMs) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

int save(
    shell::mdiScorelens *main, const QString &tag, const QString &exam, int rounds, qint64 startMs)
{
    ScreenDriver ui;
    waitUntil(startMs);
    QElapsedTimer clock;
    clock.start();
    const int states = saveStates(ui, tag, rounds);
    const int students = saveStudents(ui, tag, rounds);
    const int marks = saveMarks(ui, exam, rounds);
    say(QStringLiteral("SAVED in %1 ms, failed: states %2 students %3 marks %4")
            .arg(clock.elapsed())
            .arg(states)
            .arg(students)
            .arg(marks));
    main->mnuClose_Click();
    const int failures = states + students + marks;
    say(QStringLiteral("DONE failures=%1 ended=%2").arg(failures).arg(g_ended));
    return failures == 0 && g_ended == 1 ? 0 : 1;
}

// Writes a chart table of its own, says so, and once told (a line on its
// input) reads the table back and says what it read.
int chart(const QString &tag)
{
    analysis::ChartTable table;
    table.labelColumn = QStringLiteral("Label");
    table.seriesColumns = { tag };
    table.rows = { { tag, { QStringLiteral("1") } } };
    QString error;
    if (!analysis::WriteChartTable(table, true, &error)) {
        say(QStringLiteral("FAILED %1").arg(error));
        return 1;
    }
    say(QStringLiteral("WRITTEN"));
    QTextStream in(stdin);
    in.readLine();
    analysis::ChartTable back;
    if (!analysis::ReadChartTable(&back, &error)) {
        say(QStringLiteral("READ nothing %1").arg(error));
        return 1;
    }
    QStringList labels;
    for (const analysis::ChartRow &row : back.rows)
        labels << row.label;
    say(QStringLiteral("READ %1 %2").arg(back.seriesColumns.join(','), labels.join(',')));
    return 0;
}

const char kHeldScreen[] = "frmMasAcademicYearSetup";

int hold()
{
    ScreenDriver ui;
    if (!ui.open(QString::fromLatin1(kHeldScreen))) {
        say(QStringLiteral("FAILED %1").arg(g_answers.last));
        return 1;
    }
    say(QStringLiteral("HOLDING"));
    return QApplication::exec();
}

int take(int beatTimeout)
{
    common::SetPresenceTimeoutSeconds(beatTimeout);
    say(QStringLiteral("STARTED"));
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        g_answers.last.clear();
        screenkit::ShowChildForm(QString::fromLatin1(kHeldScreen));
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        settle();
        if (screenkit::LoadedForm(QString::fromLatin1(kHeldScreen))) {
            say(QStringLiteral("OPENED"));
            return 0;
        }
        say(QStringLiteral("REFUSED %1").arg(g_answers.last));
        QTest::qWait(250);
    }
    return 1;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly)
        && file.write(bytes) == bytes.size();
}

int stage()
{
    const QString file
        = common::StagedRestorePath(common::ProgramPath(QStringLiteral("Scorelens.db")));
    const QString dump = common::StagedRestorePath(
        common::ProgramPath(QStringLiteral("Scorelens")), QStringLiteral(".dump"));
    for (const QString &path :
        { file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm"), dump }) {
        if (!writeFile(path, QByteArray(4096, 'x'))) {
            say(QStringLiteral("FAILED %1").arg(path));
            return 1;
        }
        say(QStringLiteral("STAGED %1").arg(path));
    }
    say(QStringLiteral("HOLDING"));
    return QApplication::exec();
}

int others(shell::mdiScorelens *main)
{
    QString error;
    const std::optional<QStringList> names
        = common::OtherLiveWorkstations(common::gobjConnection(), &error);
    say(names ? QStringLiteral("OTHERS %1").arg(names->join(QLatin1Char(',')))
              : QStringLiteral("FAILED %1").arg(error));
    main->mnuClose_Click();
    return names && g_ended == 1 ? 0 : 1;
}

int watch(shell::mdiScorelens *main, int beatTimeout)
{
    common::SetPresenceTimeoutSeconds(beatTimeout);
    const auto tell = [] {
        QString error;
        const std::optional<QStringList> names
            = common::OtherLiveWorkstations(common::gobjConnection(), &error);
        say(names ? QStringLiteral("OTHERS %1").arg(names->join(QLatin1Char(',')))
                  : QStringLiteral("FAILED %1").arg(error));
    };
    tell();
    // The input is read aside, so that the window beats meanwhile.
    std::thread input([&] {
        std::string line;
        while (std::getline(std::cin, line))
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    main->tmrTimer_Timer();
                    tell();
                },
                Qt::BlockingQueuedConnection);
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                main->mnuClose_Click();
                QCoreApplication::exit(g_ended == 1 ? 0 : 1);
            },
            Qt::QueuedConnection);
    });
    const int code = QApplication::exec();
    input.join();
    return code;
}

int backup(const QString &destination)
{
    say(QStringLiteral("READY"));
    QTextStream in(stdin);
    in.readLine();
    const common::DbResult result = restore::BackupMainDatabase(destination);
    say(result ? QStringLiteral("BACKED UP") : QStringLiteral("FAILED %1").arg(result.error()));
    return result ? 0 : 1;
}

int restoreBackup(const QString &source)
{
    say(QStringLiteral("READY"));
    QTextStream in(stdin);
    in.readLine();
    const common::DbResult result = restore::RestoreMainDatabase(source, QString());
    say(result ? QStringLiteral("RESTORED")
               : QStringLiteral("FAILED %1").arg(QString(result.error()).replace('\n', ' ')));
    return result ? 0 : 1;
}

// Writes a part of the workbook, says where, and goes no further.
class EndlessWriter final : public platform::WorkbookWriter
{
public:
    bool write(const platform::Workbook &, const QString &path, QString *) override
    {
        if (!writeFile(path, QByteArray(4096, 'x'))) {
            say(QStringLiteral("FAILED %1").arg(path));
            return false;
        }
        say(QStringLiteral("WRITING %1").arg(path));
        for (;;)
            QThread::sleep(1);
    }
};

int exportSheet()
{
    static EndlessWriter writer;
    platform::setWorkbookWriter(&writer);
    platform::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("Rank List"));
    QString error;
    screenkit::ExportSheetToExcel(
        sheet, QStringLiteral("Rank List"), QDateTime::currentDateTime(), &error);
    say(QStringLiteral("FAILED %1").arg(error));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 3) {
        say(QStringLiteral("usage: see the head of workstation.cpp"));
        return 2;
    }
    const QString mode = args.at(0);
    shell::mdiScorelens *main = startProgram(args.at(1), args.at(2));
    if (!main)
        return 1;
    if (mode == QLatin1String("save") && args.size() == 7)
        return save(main, args.at(3), args.at(4), args.at(5).toInt(), args.at(6).toLongLong());
    if (mode == QLatin1String("hold"))
        return hold();
    if (mode == QLatin1String("chart") && args.size() == 4)
        return chart(args.at(3));
    if (mode == QLatin1String("stage"))
        return stage();
    if (mode == QLatin1String("others"))
        return others(main);
    if (mode == QLatin1String("take") && args.size() == 4)
        return take(args.at(3).toInt());
    if (mode == QLatin1String("watch") && args.size() == 4)
        return watch(main, args.at(3).toInt());
    if (mode == QLatin1String("backup") && args.size() == 4)
        return backup(args.at(3));
    if (mode == QLatin1String("restore") && args.size() == 4)
        return restoreBackup(args.at(3));
    if (mode == QLatin1String("export"))
        return exportSheet();
    say(QStringLiteral("usage: see the head of workstation.cpp"));
    return 2;
}
