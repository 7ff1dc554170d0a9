// What the examination office waits for, timed on a generated school (see
// SchoolData.h): the rank list of a class over its divisions, the mark entry
// grid, the class-average lists, the rank cards, code allocation and opening
// a screen. The Excel export has a benchmark of its own (bench_export.cpp).
#include "BenchSupport.h"
#include "NativeMarkRead.h"
#include "SchoolData.h"

#include "averagelists/AverageListRules.h"
#include "common/Database.h"
#include "common/modScorelens.h"
#include "marks/MarkStore.h"
#include "ranklist/RankListStore.h"
#include "ranklist/RankQueries.h"
#include "ranklist/RankRules.h"
#include "reports/RankCardQueries.h"
#include "screenkit/ChildForms.h"
#include "shell/FormCatalogue.h"
#include "support/RoundTrips.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using bench::chooseCode;
using bench::control;
using bench::settle;

SchoolData *g_school = nullptr;

// The class every per-class benchmark works on: one in the middle of the
// school, so its rows sit among the others' in every table.
constexpr int kClass = 7;
constexpr int kDivision = 2;
constexpr int kExam = 2;

// On the server, the round trips of one more run of `work`, outside the
// timing, as the benchmark's "trips" counter: a count, the same on any
// network, where the time of each trip is not.
template<class Work> void countTrips(benchmark::State &state, Work work)
{
    RoundTrips trips(common::gobjConnection());
    work();
    if (trips.onServer())
        state.counters["trips"] = double(trips.count());
}

ranklist::Selection rankSelection(int exam)
{
    ranklist::Selection s;
    s.academicYear = g_school->academicYear();
    s.examCode = exam;
    s.classCode = kClass;
    s.divisions = g_school->divisionsOf();
    return s;
}

// The floor of a rank list: one bare read of the class's marks for the exam,
// every value of every row taken, the statement prepared once and run again
// at every round (as the screen keeps its own).
bool bareMarkRead(QSqlQuery &query, const ranklist::Selection &s, int *rows, QString *error)
{
    if (query.lastQuery().isEmpty()) {
        QString in;
        for (int i = 0; i < s.divisions.size(); ++i)
            in += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral("SELECT StudentCode, DivisionCode, SubjectCode, Mark, "
                                          "LeaveOrPresent FROM MarkMaster WHERE AcademicYearCode "
                                          "= ? AND ExamCode = ? AND ClassCode = ? AND "
                                          "DivisionCode IN (")
                + in + QLatin1Char(')'))) {
            *error = query.lastError().text();
            return false;
        }
    }
    int place = 0;
    query.bindValue(place++, s.academicYear);
    query.bindValue(place++, s.examCode);
    query.bindValue(place++, s.classCode);
    for (int division : s.divisions)
        query.bindValue(place++, division);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    int n = 0;
    while (query.next()) {
        benchmark::DoNotOptimize(query.value(0).toInt() + query.value(1).toInt()
            + query.value(2).toInt() + query.value(3).toDouble());
        benchmark::DoNotOptimize(query.value(4).toString());
        ++n;
    }
    *rows = n;
    return true;
}

ranklist::RankOptions rankOptions()
{
    ranklist::RankOptions options;
    options.fractionMarks = common::gblnFractionMarks;
    options.roundedMarks = common::gblnRoundedMarks;
    return options;
}

// The list as the screen needs it: read, ranked, its rows and its grades,
// in rank order.
// With `read`, what the list was computed from, as a Save compares it.
bool computeList(const ranklist::Selection &s, QList<ranklist::ResultRow> *rows, QList<int> *order,
    QString *error, common::StatementCache *statements = nullptr,
    ranklist::RankInputs::Read *read = nullptr)
{
    ranklist::RankInputs in;
    if (!ranklist::ReadRankInputs(s, &in, error, statements))
        return false;
    const ranklist::RankList list = ranklist::ComputeRankList(in, rankOptions());
    *rows = ranklist::ToResultRows(list);
    *order = ranklist::ListOrder(*rows, QStringLiteral("R"), ranklist::DistinctGrades(in.bands));
    if (read)
        *read = std::move(in.read);
    return true;
}

// ---- Rank list of one class over all its divisions ------------------------

void BM_RankList_BareMarkRead(benchmark::State &state)
{
    const ranklist::Selection s = rankSelection(kExam);
    int rows = 0;
    QSqlQuery query(common::gobjConnection());
    for (auto _ : state) {
        QString error;
        if (!bareMarkRead(query, s, &rows, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
    }
    state.counters["marks"] = double(rows);
}

void BM_RankList_Read(benchmark::State &state)
{
    const ranklist::Selection s = rankSelection(kExam);
    common::StatementCache statements;
    for (auto _ : state) {
        ranklist::RankInputs in;
        QString error;
        if (!ranklist::ReadRankInputs(s, &in, &error, &statements)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(in.students.size());
    }
}

void BM_RankList_Compute(benchmark::State &state)
{
    ranklist::RankInputs in;
    QString error;
    if (!ranklist::ReadRankInputs(rankSelection(kExam), &in, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    for (auto _ : state) {
        const ranklist::RankList list = ranklist::ComputeRankList(in, rankOptions());
        benchmark::DoNotOptimize(list.rows.size());
    }
    state.counters["students"] = double(in.students.size());
}

// What Proceed waits for before the display: the reads, the ranking, and
// the list's rows in rank order.
void BM_RankList_Computation(benchmark::State &state)
{
    const ranklist::Selection s = rankSelection(kExam);
    QList<ranklist::ResultRow> rows;
    QList<int> order;
    common::StatementCache statements; // kept as the screen keeps its own
    for (auto _ : state) {
        QString error;
        if (!computeList(s, &rows, &order, &error, &statements)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(order.size());
    }
    state.counters["students"] = double(rows.size());
}

// The floor of Save: the same rows inserted with one prepared statement in
// one write transaction, and taken out again outside the timing.
void BM_RankList_BareInsert(benchmark::State &state)
{
    const ranklist::Selection s = rankSelection(kExam);
    QList<ranklist::ResultRow> rows;
    QList<int> order;
    QString error;
    if (!computeList(s, &rows, &order, &error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    QSqlDatabase db = common::gobjConnection();
    QSqlQuery clear(db);
    if (!clear.exec(QStringLiteral("DELETE FROM TempRankTotal"))) {
        state.SkipWithError(qPrintable(clear.lastError().text()));
        return;
    }
    const auto insertAll = [&]() -> common::DbResult {
        common::Transaction transaction(db);
        QSqlQuery insert(db);
        insert.prepare(
            QStringLiteral("INSERT INTO TempRankTotal VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const ranklist::ResultRow &row : rows) {
            insert.bindValue(0, row.studentCode);
            insert.bindValue(1, s.academicYear);
            insert.bindValue(2, s.examCode);
            insert.bindValue(3, s.classCode);
            insert.bindValue(4, row.divisionCode);
            insert.bindValue(5, row.rankTotal);
            insert.bindValue(6, row.average);
            insert.bindValue(7, row.rank);
            insert.bindValue(8, row.grade);
            if (!insert.exec())
                return common::DbResult::failure(insert.lastError().text());
        }
        return transaction.commit();
    };
    for (auto _ : state) {
        const common::DbResult committed = insertAll();
        state.PauseTiming();
        if (!committed || !clear.exec(QStringLiteral("DELETE FROM TempRankTotal"))) {
            state.SkipWithError("the rows could not be written or taken out");
            return;
        }
        state.ResumeTiming();
    }
    countTrips(state, insertAll);
    clear.exec(QStringLiteral("DELETE FROM TempRankTotal"));
    state.counters["rows"] = double(rows.size());
}

void BM_RankList_Save(benchmark::State &state)
{
    const ranklist::Selection s = rankSelection(kExam);
    QList<ranklist::ResultRow> rows;
    QList<int> order;
    ranklist::RankInputs::Read read;
    QString error;
    if (!computeList(s, &rows, &order, &error, nullptr, &read)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    // Saved once and read again, outside the timing: each round then
    // replaces the list it read with the same rows, and finds every set as
    // it was read, as a clerk's Save after Proceed does.
    const common::DbResult first = ranklist::SaveRankList(common::gobjConnection(), s, rows, read);
    if (!first || !computeList(s, &rows, &order, &error, nullptr, &read)) {
        state.SkipWithError(qPrintable(first ? error : first.error()));
        return;
    }
    for (auto _ : state) {
        const common::DbResult saved
            = ranklist::SaveRankList(common::gobjConnection(), s, rows, read);
        if (!saved) {
            state.SkipWithError(qPrintable(saved.error()));
            break;
        }
    }
    countTrips(state, [&] { ranklist::SaveRankList(common::gobjConnection(), s, rows, read); });
    state.counters["rows"] = double(rows.size());
}

// Counts what Qt delivers, application-wide, so that the events a click
// leaves behind can be let through until none is left, and the paints among
// them counted.
class EventCount final : public QObject
{
public:
    EventCount() { qApp->installEventFilter(this); }
    ~EventCount() override { qApp->removeEventFilter(this); }
    int events = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        ++events;
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Lets the queued events through until a pass finds none: the timers and
// queued calls a click posted, the layouts they ask for and the paint of
// every window they touched.
void drain(const EventCount &count)
{
    for (int pass = 0; pass < 20; ++pass) {
        const int before = count.events;
        QApplication::processEvents();
        if (count.events == before)
            return;
    }
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The rank list screen with exam, class and every division chosen, as the
// clerk leaves it before Proceed; each choice starts from Cancel.
struct RankScreen
{
    QWidget *screen = nullptr;
    QPushButton *cancel = nullptr;
    QComboBox *exam = nullptr;
    QComboBox *classes = nullptr;
    QListWidget *divisions = nullptr;
    QPushButton *proceed = nullptr;
    QTableWidget *shown = nullptr;

    bool open()
    {
        if (!screenkit::ShowChildForm(QStringLiteral("frmRankCalculation")))
            return false;
        screen = screenkit::LoadedForm(QStringLiteral("frmRankCalculation"));
        settle();
        cancel = control<QPushButton>(screen, "cmdCancel");
        exam = control<QComboBox>(screen, "Cboexamname");
        classes = control<QComboBox>(screen, "cboClass");
        divisions = control<QListWidget>(screen, "Lstdivision");
        proceed = control<QPushButton>(screen, "cmdUpdate");
        shown = control<QTableWidget>(screen, "msgDisplayDetails");
        return true;
    }
    void choose(const EventCount &count)
    {
        cancel->click();
        chooseCode(exam, kExam);
        chooseCode(classes, kClass);
        for (int i = 0; i < divisions->count(); ++i)
            divisions->item(i)->setCheckState(Qt::Checked);
        drain(count);
    }
    // A refusal or a short list, or empty when the whole class is listed.
    QString fault(int messagesBefore) const
    {
        if (g_school->messages.shown() != messagesBefore)
            return g_school->messages.lastText();
        if (shown->rowCount() < g_school->shape().divisions * g_school->shape().studentsPerDivision)
            return QStringLiteral("the rank list showed too few students");
        return QString();
    }
    void close()
    {
        screenkit::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The rank list screen's Proceed over the class's divisions, up to the
// window painted: the click (the reads, the computation, the rank-order
// display, the grade summary) and then every event it left queued (column
// fitting, layouts, the paint of the window) let through until none is
// left. The two parts are kept apart as counters, with the paints. As the
// clerk does, each round starts from Cancel and a fresh choice of exam,
// class and divisions, outside the timing.
void BM_RankListScreen_Proceed(benchmark::State &state)
{
    RankScreen rank;
    if (!rank.open()) {
        state.SkipWithError("the rank list screen did not open");
        return;
    }
    EventCount count;
    const int before = g_school->messages.shown();
    double click = 0;
    double after = 0;
    int paints = 0;
    int latePaints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rank.choose(count);
        const int paintsBefore = count.paints;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        rank.proceed->click();
        click += elapsedMs(timer);
        timer.restart();
        drain(count);
        after += elapsedMs(timer);
        state.PauseTiming();
        paints += count.paints - paintsBefore;
        // Nothing may be left for later: a paint here was work the timing
        // missed.
        const int paintsAfter = count.paints;
        QApplication::processEvents();
        latePaints += count.paints - paintsAfter;
        state.ResumeTiming();
    }
    const QString fault = rank.fault(before);
    if (!fault.isEmpty())
        state.SkipWithError(qPrintable(fault));
    else if (!rank.screen->isVisible() || paints == 0)
        state.SkipWithError("the rank list screen was not painted");
    rank.choose(count);
    countTrips(state, [&] {
        rank.proceed->click();
        drain(count);
    });
    const double rounds = double(state.iterations());
    state.counters["rows"] = double(rank.shown->rowCount());
    state.counters["click_ms"] = click / rounds;
    state.counters["after_ms"] = after / rounds;
    state.counters["paints"] = paints / rounds;
    state.counters["late_paints"] = latePaints;
    rank.close();
}

// The floor of Proceed: one bare read of the class's marks for the exam
// through the engine's C API, and a plain QTableWidget of the size of the
// screen's list, in a window of its own as large as the list, filled with
// the list's texts (one item a text) and painted once, its queued events let
// through as Proceed's are. The texts, the row height, the column widths and
// the hidden rows and columns are taken from one Proceed of the screen,
// before the timing, so that the same cells are painted.
void BM_RankListScreen_Floor(benchmark::State &state)
{
    RankScreen rank;
    if (!rank.open()) {
        state.SkipWithError("the rank list screen did not open");
        return;
    }
    EventCount count;
    const int before = g_school->messages.shown();
    rank.choose(count);
    rank.proceed->click();
    drain(count);
    const QString fault = rank.fault(before);
    if (!fault.isEmpty()) {
        state.SkipWithError(qPrintable(fault));
        rank.close();
        return;
    }
    struct Cell
    {
        int row, column;
        QString text;
    };
    QList<Cell> cells;
    const int rows = rank.shown->rowCount();
    const int columns = rank.shown->columnCount();
    QStringList headings;
    QList<int> widths; // 0 for a hidden column
    for (int c = 0; c < columns; ++c) {
        headings << rank.shown->horizontalHeaderItem(c)->text();
        widths << (rank.shown->isColumnHidden(c) ? 0 : rank.shown->columnWidth(c));
    }
    QList<int> hiddenRows;
    for (int r = 0; r < rows; ++r)
        if (rank.shown->isRowHidden(r))
            hiddenRows << r;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            if (const QTableWidgetItem *item = rank.shown->item(r, c);
                item && !item->text().isEmpty())
                cells.append({ r, c, item->text() });
    const QSize size = rank.shown->size();
    const int rowHeight = rank.shown->verticalHeader()->defaultSectionSize();
    const bool wordWrap = rank.shown->wordWrap();
    rank.close();

    // The same cells in sight as on the screen: the rows as high and the
    // columns as wide as the screen shows them (given, not measured), the
    // texts laid out on one line as there, the same rows and columns hidden,
    // no row headings.
    QTableWidget table;
    table.resize(size);
    table.verticalHeader()->hide();
    table.verticalHeader()->setDefaultSectionSize(rowHeight);
    table.setWordWrap(wordWrap);
    table.setColumnCount(columns);
    table.setHorizontalHeaderLabels(headings);
    for (int c = 0; c < columns; ++c) {
        if (widths.at(c) == 0)
            table.setColumnHidden(c, true);
        else
            table.setColumnWidth(c, widths.at(c));
    }
    table.show();
    drain(count);

    const ranklist::Selection s = rankSelection(kExam);
    QList<int> values { s.academicYear, s.examCode, s.classCode };
    QString in;
    for (int division : s.divisions) {
        in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        values << division;
    }
    bench::NativeMarkRead read(common::gobjConnection(),
        QStringLiteral("SELECT StudentCode, DivisionCode, SubjectCode, Mark, LeaveOrPresent "
                       "FROM MarkMaster WHERE AcademicYearCode = ? AND ExamCode = ? AND "
                       "ClassCode = ? AND DivisionCode IN (")
            + in + QLatin1Char(')'));
    if (!read.error().isEmpty()) {
        state.SkipWithError(qPrintable(read.error()));
        return;
    }
    double readMs = 0;
    double fillMs = 0;
    double paintMs = 0;
    int marks = 0;
    int paints = 0;
    for (auto _ : state) {
        state.PauseTiming();
        table.setRowCount(0);
        drain(count);
        const int paintsBefore = count.paints;
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        marks = read.run(values, 3, 4);
        if (marks < 0) {
            state.SkipWithError(qPrintable(read.error()));
            break;
        }
        readMs += elapsedMs(timer);
        timer.restart();
        table.setRowCount(rows);
        for (int r : std::as_const(hiddenRows))
            table.setRowHidden(r, true);
        for (const Cell &cell : std::as_const(cells))
            table.setItem(cell.row, cell.column, new QTableWidgetItem(cell.text));
        fillMs += elapsedMs(timer);
        timer.restart();
        drain(count);
        paintMs += elapsedMs(timer);
        paints += count.paints - paintsBefore;
    }
    if (paints == 0)
        state.SkipWithError("the plain table was not painted");
    const double rounds = double(state.iterations());
    state.counters["marks"] = marks;
    state.counters["rows"] = rows;
    state.counters["read_ms"] = readMs / rounds;
    state.counters["fill_ms"] = fillMs / rounds;
    state.counters["paint_ms"] = paintMs / rounds;
    state.counters["paints"] = paints / rounds;
}

// ---- Mark entry ---------------------------------------------------------------

struct MarkEntry
{
    QWidget *screen = nullptr;
    QComboBox *exam = nullptr;
    QComboBox *classes = nullptr;
    QComboBox *division = nullptr;
    QComboBox *subject = nullptr;
    QTableWidget *grid = nullptr;

    bool open()
    {
        if (!screenkit::ShowChildForm(QStringLiteral("frmexammarkentry")))
            return false;
        screen = screenkit::LoadedForm(QStringLiteral("frmexammarkentry"));
        settle();
        exam = control<QComboBox>(screen, "dbcExam");
        classes = control<QComboBox>(screen, "cboClass");
        division = control<QComboBox>(screen, "cboDivision");
        subject = control<QComboBox>(screen, "dbcSubject");
        grid = control<QTableWidget>(screen, "msgDetails");
        return true;
    }
    void chooseClass()
    {
        chooseCode(exam, kExam);
        chooseCode(classes, kClass);
    }
    // Choosing the division builds the student rows, choosing the subject
    // fills in its marks.
    void loadGrid(int subjectCode)
    {
        division->setCurrentIndex(0);
        chooseCode(division, kDivision);
        chooseCode(subject, subjectCode);
    }
    void close()
    {
        screenkit::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

void BM_MarkEntry_LoadGrid(benchmark::State &state)
{
    MarkEntry entry;
    if (!entry.open()) {
        state.SkipWithError("the mark entry screen did not open");
        return;
    }
    entry.chooseClass();
    const int subjectCode = g_school->subjectsOf(kClass).at(2);
    for (auto _ : state) {
        entry.loadGrid(subjectCode);
        benchmark::DoNotOptimize(entry.grid->rowCount());
    }
    if (entry.grid->rowCount() != g_school->shape().studentsPerDivision + 1)
        state.SkipWithError("the grid does not hold the division's students");
    state.counters["rows"] = double(entry.grid->rowCount() - 1);
    entry.close();
}

// Edit of a subject's whole mark set and Save: the set is deleted and
// written again in one transaction. The selection, the question about the
// stored marks and Edit run outside the timing.
void BM_MarkEntry_SaveMarkSet(benchmark::State &state)
{
    MarkEntry entry;
    if (!entry.open()) {
        state.SkipWithError("the mark entry screen did not open");
        return;
    }
    auto *newButton = control<QPushButton>(entry.screen, "cmdNew");
    auto *editButton = control<QPushButton>(entry.screen, "cmdEdit");
    auto *saveButton = control<QPushButton>(entry.screen, "cmdSave");
    const int subjectCode = g_school->subjectsOf(kClass).at(2);
    // The stored set chosen and opened for editing, as the clerk does.
    const auto edit = [&] {
        newButton->click();
        entry.chooseClass();
        entry.loadGrid(subjectCode);
        // Leaving the subject list asks whether to view the stored marks.
        g_school->messages.answerNext(platform::MsgAnswer::Yes);
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(entry.subject, &leave);
        settle();
        editButton->click();
        return saveButton->isEnabled();
    };
    for (auto _ : state) {
        state.PauseTiming();
        const bool editing = edit();
        state.ResumeTiming();
        if (!editing) {
            state.SkipWithError("the stored marks did not open for editing");
            break;
        }
        saveButton->click();
        if (g_school->messages.lastText() != QLatin1String("Record Updated")) {
            state.SkipWithError(qPrintable(g_school->messages.lastText()));
            break;
        }
    }
    if (edit())
        countTrips(state, [&] { saveButton->click(); });
    state.counters["marks"] = double(g_school->shape().studentsPerDivision);
    entry.close();
}

// The mark-set save as the store runs it for the screen's Save: the
// allotment read again inside the write transaction, the stored set deleted
// and the 38 rows inserted. The rows are those stored, read once before.
void BM_MarkStore_SaveMarkSet(benchmark::State &state)
{
    const int subjectCode = g_school->subjectsOf(kClass).at(2);
    marks::MarkSetKey key;
    key.academicYear = g_school->academicYear();
    key.examCode = kExam;
    key.classCode = kClass;
    key.divisionCode = kDivision;
    key.bySubject = true;
    key.chosenCode = subjectCode;
    QSqlQuery read(common::gobjConnection());
    read.prepare(
        QStringLiteral("SELECT StudentCode, Mark, LeaveOrPresent, TeacherCode FROM MarkMaster "
                       "WHERE AcademicYearCode = ? AND ExamCode = ? AND ClassCode = ? "
                       "AND DivisionCode = ? AND SubjectCode = ? ORDER BY StudentCode"));
    const QVariantList values { key.academicYear, kExam, kClass, kDivision, subjectCode };
    for (int i = 0; i < values.size(); ++i)
        read.bindValue(i, values.at(i));
    if (!read.exec()) {
        state.SkipWithError(qPrintable(read.lastError().text()));
        return;
    }
    QList<marks::MarkSetRow> rows;
    while (read.next()) {
        marks::MarkSetRow row;
        row.gridRow = int(rows.size());
        row.code = read.value(0).toInt();
        row.mark = read.value(1).toDouble();
        row.presence = read.value(2).toString();
        rows << row;
    }
    read.finish();
    // As the screen reads it when it shows the set; compared inside each save.
    common::DbResult readError;
    const std::optional<marks::ShownMarkSet> shown
        = marks::ReadMarkSetAsShown(common::gobjConnection(), key, &readError);
    if (!shown) {
        state.SkipWithError(qPrintable(readError.error()));
        return;
    }
    for (auto _ : state) {
        const marks::MarkSetSave save = marks::SaveMarkSet(
            common::gobjConnection(), key, rows, true, common::gintUserCode, shown->shown);
        if (!save.result || save.refusal) {
            state.SkipWithError(save.refusal ? "the allotment refused the stored marks"
                                             : qPrintable(save.result.error()));
            break;
        }
    }
    countTrips(state, [&] {
        marks::SaveMarkSet(
            common::gobjConnection(), key, rows, true, common::gintUserCode, shown->shown);
    });
    state.counters["marks"] = double(rows.size());
}

// The floor of a mark-set save: the same subject's marks of the division
// deleted and inserted again in one write transaction, bare prepared
// statements, nothing else.
void BM_MarkEntry_BareMarkSet(benchmark::State &state)
{
    QSqlDatabase db = common::gobjConnection();
    const int subjectCode = g_school->subjectsOf(kClass).at(2);
    const QVariantList key { g_school->academicYear(), kExam, kClass, kDivision, subjectCode };
    QSqlQuery read(db);
    read.prepare(QStringLiteral("SELECT * FROM MarkMaster WHERE AcademicYearCode = ? AND "
                                "ExamCode = ? AND ClassCode = ? AND DivisionCode = ? AND "
                                "SubjectCode = ?"));
    for (int i = 0; i < key.size(); ++i)
        read.bindValue(i, key.at(i));
    QList<QVariantList> rows;
    if (!read.exec()) {
        state.SkipWithError(qPrintable(read.lastError().text()));
        return;
    }
    while (read.next()) {
        QVariantList row;
        for (int i = 0; i < 10; ++i)
            row << read.value(i);
        rows << row;
    }
    const auto writeAgain = [&] {
        common::Transaction transaction(db);
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM MarkMaster WHERE AcademicYearCode = ? AND "
                                      "ExamCode = ? AND ClassCode = ? AND DivisionCode = ? AND "
                                      "SubjectCode = ?"));
        for (int i = 0; i < key.size(); ++i)
            remove.bindValue(i, key.at(i));
        QSqlQuery insert(db);
        insert.prepare(
            QStringLiteral("INSERT INTO MarkMaster VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        bool ok = remove.exec();
        for (const QVariantList &row : std::as_const(rows)) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row.at(i));
            ok = ok && insert.exec();
        }
        return ok && transaction.commit();
    };
    for (auto _ : state) {
        if (!writeAgain()) {
            state.SkipWithError("the marks could not be written again");
            break;
        }
    }
    countTrips(state, writeAgain);
    state.counters["marks"] = double(rows.size());
}

// ---- Class-average lists ---------------------------------------------------------

void BM_ClassAverageList_Build(benchmark::State &state)
{
    const auto side
        = state.range(0) == 0 ? averagelists::ListSide::Below : averagelists::ListSide::Above;
    averagelists::Selection s;
    s.year = g_school->academicYear();
    s.examCode = kExam;
    s.classCode = kClass;
    s.divisions = g_school->divisionsOf();
    s.fractionMarks = common::gblnFractionMarks;
    s.roundedMarks = common::gblnRoundedMarks;
    std::size_t listed = 0;
    for (auto _ : state) {
        QString error;
        QList<averagelists::SubjectItem> subjects;
        if (!averagelists::CompleteSubjects(
                s, averagelists::SubjectDisplay::TakenOrNot, &subjects, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        s.subjects.clear();
        for (const auto &subject : subjects)
            s.subjects << subject.code;
        QList<averagelists::ClassAverageRow> averages;
        QList<averagelists::StudentMarks> students;
        if (!averagelists::ClassAverages(s, &averages, &error)
            || !averagelists::BuildTempClassAverage(s, side, &students, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        QList<qint64> thresholds;
        for (int code : s.subjects) {
            qint64 threshold = 0;
            for (const auto &row : averages)
                if (row.subjectCode == code)
                    threshold = row.averageHundredths;
            thresholds << threshold;
        }
        const auto result = averagelists::CompareStudents(
            side, students, thresholds, common::gblnFractionMarks, common::gblnRoundedMarks);
        listed = std::size_t(result.listed.size());
    }
    state.counters["subjects"] = double(s.subjects.size());
    state.counters["listed"] = double(listed);
}

// ---- Rank cards -------------------------------------------------------------------

// The stored rank lists the cards read: one per exam for the class.
bool storeRankLists(QString *error)
{
    for (int exam = 1; exam <= g_school->shape().exams; ++exam) {
        const ranklist::Selection s = rankSelection(exam);
        QList<ranklist::ResultRow> rows;
        QList<int> order;
        ranklist::RankInputs::Read read;
        if (!computeList(s, &rows, &order, error, nullptr, &read))
            return false;
        const common::DbResult result
            = ranklist::SaveRankList(common::gobjConnection(), s, rows, read);
        if (!result) {
            *error = result.error();
            return false;
        }
    }
    return true;
}

void BM_RankCards_Build(benchmark::State &state)
{
    QString error;
    if (!storeRankLists(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    reports::RankCardRequest request;
    request.academicYear = g_school->academicYear();
    request.classCode = kClass;
    request.divisionCode = kDivision;
    request.allSubjects = true;
    for (int exam = 1; exam <= g_school->shape().exams; ++exam)
        request.examCodes << exam;
    request.studentCodes = g_school->studentsOf(kClass, kDivision);
    const reports::RankCardBuilder builder(request);
    reports::RankCards cards;
    for (auto _ : state) {
        if (!builder.build(&cards, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(cards.rows.size());
    }
    state.counters["cards"] = double(request.studentCodes.size());
    state.counters["rows"] = double(cards.rows.size());
}

// ---- Code allocation and screens -----------------------------------------------------

void BM_GenerateCode(benchmark::State &state, const char *table, const char *column)
{
    for (auto _ : state) {
        QString error;
        const auto code = common::GenerateCode(
            QString::fromLatin1(table), QString::fromLatin1(column), 0, &error);
        if (!code) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(*code);
    }
}

void BM_ShowChildForm(benchmark::State &state, const char *formName)
{
    const QString name = QString::fromLatin1(formName);
    for (auto _ : state) {
        if (!screenkit::ShowChildForm(name)) {
            state.SkipWithError("the screen did not open");
            break;
        }
        settle();
        state.PauseTiming();
        screenkit::UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

// Keeps each benchmark's time (the median when runs are repeated) while the
// console shows them, so that the figures can be set beside their floors.
class RatioReporter final : public benchmark::ConsoleReporter
{
public:
    struct Time
    {
        double real = 0;
        double cpu = 0;
        bool median = false;
    };

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            Time &time = m_times[run.run_name.str()];
            if (time.median && !median)
                continue;
            time = { run.GetAdjustedRealTime(), run.GetAdjustedCPUTime(), median };
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Each figure with its floor and the ratio of the two, wall and CPU time.
    void printRatios() const
    {
        struct Pair
        {
            const char *figure;
            const char *floor;
            double goal;
        };
        const Pair pairs[] = {
            { "BM_RankList_Computation", "BM_RankList_BareMarkRead", 3 },
            { "BM_RankListScreen_Proceed", "BM_RankListScreen_Floor", 2 },
            { "BM_RankList_Save", "BM_RankList_BareInsert", 2 },
            { "BM_MarkStore_SaveMarkSet", "BM_MarkEntry_BareMarkSet", 2 },
            { "BM_MarkEntry_SaveMarkSet", "BM_MarkEntry_BareMarkSet", 2 },
        };
        std::printf("\n%s\n%-28s %9s   %-26s %9s %8s %8s %6s\n",
            qPrintable(SchoolData::engineName()), "figure", "ms", "floor", "ms", "ratio", "cpu",
            "goal");
        for (const Pair &pair : pairs) {
            const auto figure = m_times.find(pair.figure);
            const auto floor = m_times.find(pair.floor);
            if (figure == m_times.end() || floor == m_times.end())
                continue;
            const Time &f = figure->second;
            const Time &b = floor->second;
            std::printf("%-28s %9.3f   %-26s %9.3f %7.2fx %7.2fx %5.0fx\n", pair.figure, f.real,
                pair.floor, b.real, f.real / b.real, f.cpu / b.cpu, pair.goal);
        }
    }

private:
    std::map<std::string, Time> m_times;
};

// The offscreen platform warns about every window it cannot raise; only
// real failures reach the terminal, so the tables stay readable.
} // namespace

BENCHMARK(BM_RankList_BareMarkRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankList_Read)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankList_Compute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankList_Computation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankList_BareInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankList_Save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankListScreen_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankListScreen_Proceed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkEntry_LoadGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkEntry_BareMarkSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkStore_SaveMarkSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkEntry_SaveMarkSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassAverageList_Build)
    ->ArgName("above")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RankCards_Build)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateCode, StudentCode, "StudentMaster", "StudentCode")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GenerateCode, AdmissionNo, "StudentMaster", "AdmissionNo")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShowChildForm, frmexammarkentry, "frmexammarkentry")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowChildForm, frmRankCalculation, "frmRankCalculation")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowChildForm, frmMasStudentMaster, "frmMasStudentMaster")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShowChildForm, frmMasStudentMasterSearch, "frmMasStudentMasterSearch")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::prepareQt();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    shell::RegisterAllForms();

    QElapsedTimer timer;
    timer.start();
    SchoolData school;
    if (!school.isReady()) {
        std::fprintf(stderr, "cannot generate the school: %s\n", qPrintable(school.error()));
        return 1;
    }
    std::fprintf(stderr, "school generated on %s in %lld ms: %d students, %d mark rows\n",
        qPrintable(SchoolData::engineName()), static_cast<long long>(timer.elapsed()),
        school.shape().classes * school.shape().divisions * school.shape().studentsPerDivision,
        school.markRows());
    g_school = &school;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    g_school = nullptr;
    return 0;
}
