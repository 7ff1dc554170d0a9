// The View of every analysis screen and of both class-average lists, timed
// on the generated school (see SchoolData.h) beside its floor: one bare read
// of the marks that View shows, with a statement prepared once, on a
// connection of its own. Each benchmark runs the floor and the View in turn
// in every iteration, so both see the same load on the machine, and reports
// the medians and their ratio.
//
// The View is the click on the View button: the reads, the computation and
// the grid filled, as the other screen benchmarks time a button; each is
// timed made again on the grid of the View before, and after a change of
// the choice, which empties the grid (see timeView). The
// painting that follows is timed apart ("painted"): it is the toolkit
// drawing the visible part of the screen, about the same whatever the data.
#include "BenchSupport.h"
#include "SchoolData.h"

#include "common/Database.h"
#include "common/modScorelens.h"
#include "screenkit/ChildForms.h"
#include "shell/FormCatalogue.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::chooseCode;
using bench::control;
using bench::settle;

SchoolData *g_school = nullptr;

// The class, division and exam every benchmark works on: one in the middle
// of the school, so its rows sit among the others' in every table.
constexpr int kClass = 7;
constexpr int kDivision = 2;
constexpr int kExam = 2;
// The goal: a View costs at most this many bare reads of its marks.
constexpr double kGoal = 5.0;

struct Figure
{
    std::string name;
    double viewMs = 0;
    double floorMs = 0;
    double paintedMs = 0; // the View and the events it leaves, painting included
    double warmFloorMs = 0; // the floor read again at once
};
std::vector<Figure> g_figures;

void tickAll(QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i) {
        list->item(i)->setCheckState(Qt::Checked);
        settle();
    }
}

void tickBox(QWidget *screen, const char *name)
{
    auto *box = control<QCheckBox>(screen, name);
    box->setFocus(Qt::MouseFocusReason);
    settle();
    box->setChecked(true);
    settle();
}

// "?, ?, ..." for the codes, whose values follow in `values`.
QString placeholders(const QList<int> &codes, QVariantList &values)
{
    QStringList marks;
    for (int code : codes) {
        marks << QStringLiteral("?");
        values << code;
    }
    return marks.join(QStringLiteral(", "));
}

// The connection the floors read on, opened as the program opens its main
// database (the same file, or the same server database). Not the program's
// own: on a server a read through Qt's driver row by row keeps its statement
// open on its connection until the next statement there, and each View
// begins its read transaction on the program's connection, which must then
// have nothing open.
constexpr char kFloorConnection[] = "bench_floor";

QSqlDatabase floorConnection()
{
    if (!QSqlDatabase::contains(QLatin1String(kFloorConnection))) {
        QString error;
        if (!common::openMainDatabase(QLatin1String(kFloorConnection), &error))
            qFatal("floor: %s", qPrintable(error));
    }
    return QSqlDatabase::database(QLatin1String(kFloorConnection), false);
}

// The marks a View shows: (student, subject, mark) rows of MarkMaster, read
// as the program must read them: the statement prepared once, its values
// bound by position at each run, and each value taken as the engine hands
// it over (whole numbers as 64-bit ones, the mark as a double).
class BareRead
{
public:
    // `where` holds a "?" for each of `values`, in their order.
    BareRead(const QString &where, const QVariantList &values)
        : m_query(floorConnection())
        , m_values(values)
    {
        m_query.setForwardOnly(true);
        if (!m_query.prepare(
                QStringLiteral("SELECT StudentCode, SubjectCode, Mark FROM MarkMaster WHERE ")
                + where))
            qFatal("floor: %s", qPrintable(m_query.lastError().text()));
    }
    // Runs the read; the number of rows read. Kept out of line so that a
    // profiler shows it beside the View.
    __attribute__((noinline)) int run()
    {
        for (int i = 0; i < m_values.size(); ++i)
            m_query.bindValue(i, m_values.at(i));
        if (!m_query.exec())
            qFatal("floor: %s", qPrintable(m_query.lastError().text()));
        int rows = 0;
        double sum = 0;
        while (m_query.next()) {
            sum += double(m_query.value(0).toLongLong() + m_query.value(1).toLongLong())
                + m_query.value(2).toDouble();
            ++rows;
        }
        benchmark::DoNotOptimize(sum);
        m_query.finish();
        return rows;
    }

private:
    QSqlQuery m_query;
    QVariantList m_values;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Times the floor (outside the benchmark's own clock) and the View (click
// and the events it leaves, the painting of the grid among them) in turn.
void timeView(benchmark::State &state, const char *name, BareRead &floor, QPushButton *view,
    const std::function<int()> &shownRows, int expectedRows)
{
    // "changed:1": before each View the choice changes and comes back (the
    // last subject unticked and ticked again, outside the timing), which
    // empties the grid as every change of the choice does, so that the View
    // makes its grid anew: the View a clerk makes after choosing. Otherwise
    // the View is made again on the grid of the one before.
    const bool changed = state.range(0) == 1;
    auto *subjects = control<QListWidget>(view->window(), "Lstsubjects");
    const std::string label = std::string(name) + (changed ? " changed" : "");
    std::vector<double> views; // painted
    std::vector<double> handlers;
    std::vector<double> floors;
    std::vector<double> warmFloors;
    int floorRows = 0;
    const int before = g_school->messages.shown();
    for (auto _ : state) {
        state.PauseTiming();
        if (changed) {
            QListWidgetItem *last = subjects->item(subjects->count() - 1);
            last->setCheckState(Qt::Unchecked);
            settle();
            last->setCheckState(Qt::Checked);
            settle();
        }
        QElapsedTimer timer;
        timer.start();
        floorRows = floor.run();
        floors.push_back(timer.nsecsElapsed() / 1e6);
        // The same read again at once: a small read first after the
        // painting spends most of its time bringing its code and pages back
        // into the processor's caches, which the View, run right after the
        // floor, finds there. Printed beside, not taken for the goal.
        timer.restart();
        floor.run();
        warmFloors.push_back(timer.nsecsElapsed() / 1e6);
        state.ResumeTiming();
        timer.restart();
        view->click();
        handlers.push_back(timer.nsecsElapsed() / 1e6);
        settle();
        views.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (g_school->messages.shown() != before) {
        state.SkipWithError(qPrintable(g_school->messages.lastText()));
        return;
    }
    if (shownRows() < expectedRows) {
        state.SkipWithError("the View showed too few rows");
        return;
    }
    const Figure figure { label, median(handlers), median(floors), median(views),
        median(warmFloors) };
    state.counters["view_ms"] = figure.viewMs;
    state.counters["painted_ms"] = figure.paintedMs;
    state.counters["floor_ms"] = figure.floorMs;
    state.counters["warm_floor_ms"] = figure.warmFloorMs;
    state.counters["ratio"] = figure.floorMs > 0 ? figure.viewMs / figure.floorMs : 0;
    state.counters["marks"] = floorRows;
    // Google Benchmark may run a benchmark more than once to settle its
    // iteration count; the last run stands.
    const auto same = std::find_if(g_figures.begin(), g_figures.end(),
        [&figure](const Figure &f) { return f.name == figure.name; });
    if (same != g_figures.end())
        *same = figure;
    else
        g_figures.push_back(figure);
}

QWidget *openScreen(const char *form)
{
    if (!screenkit::ShowChildForm(QString::fromLatin1(form)))
        qFatal("%s did not open", form);
    QWidget *screen = screenkit::LoadedForm(QString::fromLatin1(form));
    settle();
    return screen;
}

void closeScreens()
{
    screenkit::UnloadAllForms();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int dataRows(QTableWidget *grid)
{
    return grid->rowCount();
}

QList<int> examCodes()
{
    QList<int> exams;
    for (int e = 1; e <= g_school->shape().exams; ++e)
        exams << e;
    return exams;
}

// The marks of the class's divisions in the exam.
BareRead classFloor()
{
    QVariantList values { 1, kExam, kClass };
    const QString divisions = placeholders(g_school->divisionsOf(), values);
    return BareRead(QStringLiteral("AcademicYearCode = ? AND ExamCode = ? AND ClassCode = ? AND "
                                   "DivisionCode IN (%1)")
                        .arg(divisions),
        values);
}

// ---- One student's marks across the exams ----------------------------------------

void BM_View_StudentMarksAcrossExams(benchmark::State &state)
{
    QWidget *screen = openScreen("frmstudentexamavg");
    tickAll(control<QListWidget>(screen, "Lstexamnames"));
    chooseCode(control<QComboBox>(screen, "cboClass"), kClass);
    chooseCode(control<QComboBox>(screen, "cboDivision"), kDivision);
    const int student = g_school->studentsOf(kClass, kDivision).first();
    chooseCode(control<QComboBox>(screen, "cbostudent"), student);
    tickBox(screen, "chkSelectSubjects");
    QVariantList values { 1, student, kClass, kDivision };
    const QString exams = placeholders(examCodes(), values);
    BareRead floor(QStringLiteral("AcademicYearCode = ? AND StudentCode = ? AND ClassCode = ? AND "
                                  "DivisionCode = ? AND ExamCode IN (%1)")
                       .arg(exams),
        values);
    auto *grid = control<QTableWidget>(screen, "msgDetails");
    timeView(
        state, "frmstudentexamavg", floor, control<QPushButton>(screen, "cmdView"),
        [grid] { return dataRows(grid); }, g_school->shape().exams);
    closeScreens();
}

// ---- One student's marks across the academic years ----------------------------------

void BM_View_StudentMarksAcrossYears(benchmark::State &state)
{
    QWidget *screen = openScreen("frmstudentyearlyexamavg");
    chooseCode(control<QComboBox>(screen, "cboClass"), kClass);
    chooseCode(control<QComboBox>(screen, "cboDivision"), kDivision);
    const int student = g_school->studentsOf(kClass, kDivision).first();
    chooseCode(control<QComboBox>(screen, "cbostudent"), student);
    tickAll(control<QListWidget>(screen, "Lstacademicyear"));
    chooseCode(control<QComboBox>(screen, "Cboexamname"), kExam);
    tickBox(screen, "chkSelectSubjects");
    BareRead floor(QStringLiteral("AcademicYearCode = ? AND StudentCode = ? AND ExamCode = ?"),
        { 1, student, kExam });
    auto *grid = control<QTableWidget>(screen, "msgDetails");
    timeView(
        state, "frmstudentyearlyexamavg", floor, control<QPushButton>(screen, "cmdView"),
        [grid] { return dataRows(grid); }, 1);
    closeScreens();
}

// ---- Subject averages of the class's divisions in one exam ----------------------------

void BM_View_SubjectAverageByDivision(benchmark::State &state)
{
    QWidget *screen = openScreen("frmclassdivisionsubjectavg");
    chooseCode(control<QComboBox>(screen, "Cboexamname"), kExam);
    chooseCode(control<QComboBox>(screen, "cboClass"), kClass);
    tickBox(screen, "ChkSelectDivision");
    tickBox(screen, "chkSelectSubjects");
    BareRead floor = classFloor();
    auto *grid = control<QTableWidget>(screen, "msgDetails");
    timeView(
        state, "frmclassdivisionsubjectavg", floor, control<QPushButton>(screen, "cmdView"),
        [grid] { return dataRows(grid); }, g_school->shape().divisions);
    closeScreens();
}

// ---- Subject averages of one division across the exams ---------------------------------

void BM_View_SubjectAverageByExam(benchmark::State &state)
{
    QWidget *screen = openScreen("frmdivisionsubjectexamavg");
    tickAll(control<QListWidget>(screen, "Lstexamnames"));
    chooseCode(control<QComboBox>(screen, "cboClass"), kClass);
    chooseCode(control<QComboBox>(screen, "cboDivision"), kDivision);
    tickBox(screen, "chkSelectSubjects");
    QVariantList values { 1, kClass, kDivision };
    const QString exams = placeholders(examCodes(), values);
    BareRead floor(QStringLiteral("AcademicYearCode = ? AND ClassCode = ? AND DivisionCode = ? AND "
                                  "ExamCode IN (%1)")
                       .arg(exams),
        values);
    auto *grid = control<QTableWidget>(screen, "msgDetails");
    timeView(
        state, "frmdivisionsubjectexamavg", floor, control<QPushButton>(screen, "cmdView"),
        [grid] { return dataRows(grid); }, g_school->shape().exams);
    closeScreens();
}

// ---- The class-average lists over the class's divisions --------------------------------

void BM_View_ClassAverageList(benchmark::State &state, const char *form)
{
    QWidget *screen = openScreen(form);
    chooseCode(control<QComboBox>(screen, "Cboexamname"), kExam);
    chooseCode(control<QComboBox>(screen, "cboClass"), kClass);
    tickBox(screen, "chkSelectAllDivision");
    control<QListWidget>(screen, "Lstsubjects")->setFocus();
    settle();
    tickBox(screen, "chkSelectAll");
    chooseCode(control<QComboBox>(screen, "cboReportType"), 1);
    BareRead floor = classFloor();
    auto *grid = control<QTableWidget>(screen, "msgDetails");
    timeView(
        state, form, floor, control<QPushButton>(screen, "cmdView"),
        [grid] { return dataRows(grid); }, 3);
    closeScreens();
}

// The offscreen platform warns about every window it cannot raise; only
// real failures reach the terminal, so the tables stay readable.
} // namespace

BENCHMARK(BM_View_StudentMarksAcrossExams)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View_StudentMarksAcrossYears)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View_SubjectAverageByDivision)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_View_SubjectAverageByExam)
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_View_ClassAverageList, below, "frmstudentslistbelow")
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_View_ClassAverageList, above, "frmstudentslistabove")
    ->ArgName("changed")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::prepareQt();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    shell::RegisterAllForms();

    SchoolData school;
    if (!school.isReady()) {
        std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error()));
        return 1;
    }
    g_school = &school;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Closed before the school goes: a server database is dropped with it.
    common::closeDatabase(QLatin1String(kFloorConnection));
    g_school = nullptr;

    // Each View beside its floor, medians of wall time.
    std::printf("\n%-34s %9s %9s %7s %5s %11s %7s %10s %7s\n", "View of", "view ms", "floor ms",
        "ratio", "goal", "painted ms", "ratio", "again ms", "ratio");
    for (const Figure &f : g_figures) {
        const double ratio = f.floorMs > 0 ? f.viewMs / f.floorMs : 0.0;
        std::printf("%-34s %9.3f %9.3f %7.2f %5s %11.3f %7.2f %10.3f %7.2f\n", f.name.c_str(),
            f.viewMs, f.floorMs, ratio, ratio > 0 && ratio <= kGoal ? "met" : "NOT", f.paintedMs,
            f.floorMs > 0 ? f.paintedMs / f.floorMs : 0.0, f.warmFloorMs,
            f.warmFloorMs > 0 ? f.viewMs / f.warmFloorMs : 0.0);
    }
    return 0;
}
