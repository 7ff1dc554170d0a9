// The Excel export of a large report grid beside its floor: libxlsxwriter
// alone writing the same cells (numbers as numbers, texts as strings, the
// grid bordered, the heading bold) into a file of its own. The ratio of the
// two is what the export layer costs above the file writing itself.
#include "BenchSupport.h"
#include "common/ProgramFolder.h"
#include "platform/FileOpener.h"
#include "platform/WorkbookWriter.h"
#include "screenkit/ExcelExport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <memory>

namespace {

constexpr int kSubjects = 12;

QTemporaryDir *g_folder = nullptr;

// A rank-list-shaped grid: name, admission number, class, division, the
// marks, total, average, rank and grade.
std::unique_ptr<QTableWidget> reportGrid(int rows)
{
    auto grid = std::make_unique<QTableWidget>(rows + 1, 4 + kSubjects + 4);
    QStringList headings { QStringLiteral("Student Name"), QStringLiteral("Adm.No."),
        QStringLiteral("Class"), QStringLiteral("Division") };
    for (int k = 1; k <= kSubjects; ++k)
        headings << QStringLiteral("SUB%1").arg(k);
    headings << QStringLiteral("Total") << QStringLiteral("Average") << QStringLiteral("Rank")
             << QStringLiteral("Grade");
    grid->setHorizontalHeaderLabels(headings);
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        const auto put
            = [&](const QString &text) { grid->setItem(r, c++, new QTableWidgetItem(text)); };
        put(QStringLiteral("Student %1 of the school").arg(r + 1));
        put(QStringLiteral("S%1").arg(r + 1, 5, 10, QLatin1Char('0')));
        put(QStringLiteral("VII"));
        put(QString(QChar(QLatin1Char('A').unicode() + r % 4)));
        int total = 0;
        for (int k = 0; k < kSubjects; ++k) {
            const int mark = 35 + (r * 7 + k * 13) % 65;
            total += mark;
            put(QString::number(mark));
        }
        put(QString::number(total));
        put(QString::number(total / double(kSubjects), 'f', 2));
        put(QString::number(r + 1));
        put(QStringLiteral("B"));
    }
    return grid;
}

// The whole export of the program: the sheet built from the grid, the .xlsx
// written under a temporary name in Exports/, then renamed.
void BM_Export_Program(benchmark::State &state)
{
    const auto grid = reportGrid(int(state.range(0)));
    for (auto _ : state) {
        QString error;
        QString written;
        if (!screenkit::ExportFlexGridToExcel(grid.get(), grid->rowCount(), grid->columnCount() - 1,
                QStringLiteral("Rank List"), QStringLiteral("VII"), &error, &written)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        state.PauseTiming();
        QFile::remove(written);
        state.ResumeTiming();
    }
    state.counters["cells"] = double(grid->rowCount() * grid->columnCount());
}

// The floor: the same cells straight from the grid into libxlsxwriter.
void BM_Export_Floor(benchmark::State &state)
{
    const auto grid = reportGrid(int(state.range(0)));
    const QByteArray path = QFile::encodeName(g_folder->filePath(QStringLiteral("floor.xlsx")));
    for (auto _ : state) {
        lxw_workbook *book = workbook_new(path.constData());
        lxw_worksheet *ws = workbook_add_worksheet(book, nullptr);
        lxw_format *border = workbook_add_format(book);
        format_set_border(border, LXW_BORDER_THIN);
        lxw_format *heading = workbook_add_format(book);
        format_set_border(heading, LXW_BORDER_THIN);
        format_set_bold(heading);
        for (int c = 0; c < grid->columnCount(); ++c)
            worksheet_write_string(ws, 6, lxw_col_t(c),
                grid->horizontalHeaderItem(c)->text().toUtf8().constData(), heading);
        for (int r = 0; r < grid->rowCount() - 1; ++r)
            for (int c = 0; c < grid->columnCount(); ++c) {
                const QString text = grid->item(r, c)->text();
                bool isNumber = false;
                const double number = text.toDouble(&isNumber);
                if (isNumber)
                    worksheet_write_number(ws, lxw_row_t(r + 7), lxw_col_t(c), number, border);
                else
                    worksheet_write_string(
                        ws, lxw_row_t(r + 7), lxw_col_t(c), text.toUtf8().constData(), border);
            }
        if (workbook_close(book) != LXW_NO_ERROR) {
            state.SkipWithError("libxlsxwriter failed");
            break;
        }
    }
    state.counters["cells"] = double(grid->rowCount() * grid->columnCount());
}

} // namespace

BENCHMARK(BM_Export_Program)->ArgName("rows")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Export_Floor)->ArgName("rows")->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    bench::prepareQt();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir folder;
    g_folder = &folder;
    common::SetProgramFolder(folder.path());
    platform::setFileOpener([](const QString &) { return true; });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    platform::setFileOpener({});
    common::SetProgramFolder(QString());
    return 0;
}
