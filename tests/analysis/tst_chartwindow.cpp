// The chart window as the user meets it: where it opens over the main
// window, that it stays above it (and behind the lock), a colour of its own
// for every subject in both graphs, and its Print.

#include "AnalysisFixture.h"
#include "shell/frmStartLock.h"
#include "support/TestMainWindow.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QLineSeries>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPdfWriter>
#include <QSet>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QWindow>

namespace {

// Twelve subjects, each with a mark in the first two exams.
const char *const kMoreSubjects[]
    = { "Physics", "Chemistry", "Biology", "History", "Geography", "Music", "Hindi", "Tamil" };

} // namespace

class tst_chartwindow : public QObject, private AnalysisFixture
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void seriesColoursDiffer();
    void chartOverWorkingArea_data();
    void chartOverWorkingArea();
    void chartStaysAboveTheMainWindow();
    void printSaysWhenNoPrinterOpens_data();
    void printSaysWhenNoPrinterOpens();

private:
    // The exams of X-A charted from the division's comparison screen.
    analysis::frmStudentExamAvgChart *openChart()
    {
        if (!open("frmdivisionsubjectexamavg"))
            return nullptr;
        tick("Lstexamnames", "TERM 1");
        tick("Lstexamnames", "TERM 2");
        m_ui.pick("cboClass", "10");
        m_ui.pick("cboDivision", "A");
        check("chkSelectSubjects", true);
        m_ui.click("cmdView");
        m_ui.click("cmdChart");
        settle();
        return chartWindow();
    }
    static QList<QColor> barColours(QChart *chart)
    {
        QList<QColor> out;
        for (QAbstractSeries *series : chart->series())
            if (auto *bars = qobject_cast<QBarSeries *>(series))
                for (QBarSet *set : bars->barSets())
                    out << set->color();
        return out;
    }
    static QList<QColor> lineColours(QChart *chart)
    {
        QList<QColor> out;
        for (QAbstractSeries *series : chart->series())
            if (auto *line = qobject_cast<QLineSeries *>(series))
                out << line->pen().color();
        return out;
    }
    static int distinctColours(const QList<QColor> &colours)
    {
        QSet<QRgb> seen;
        for (const QColor &c : colours)
            seen.insert(c.rgb());
        return int(seen.size());
    }
    // The colours that the picture does not show anywhere.
    static QStringList missingFrom(const QImage &picture, const QList<QColor> &colours)
    {
        QSet<QRgb> shown;
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                shown.insert(image.pixel(x, y) | 0xff000000u);
        QStringList missing;
        for (const QColor &c : colours)
            if (!shown.contains(c.rgb()))
                missing << c.name();
        return missing;
    }
};

void tst_chartwindow::init()
{
    startSchool();
    QCOMPARE(addClassNamed(1, "10", 1), QString());
    QCOMPARE(addDivision(1, 1, "A"), QString());
    for (int i = 0; i < int(std::size(kMoreSubjects)); ++i)
        QCOMPARE(addSubject(5 + i, kMoreSubjects[i]), QString());
    QCOMPARE(student(1, "Pupil 1"), QString());
    QCOMPARE(place(1, 1, 1), QString());
    for (int s = 1; s <= 12; ++s) {
        QCOMPARE(allot(1, 1, s), QString());
        QCOMPARE(mark(1, 1, s, 30 + 5 * s), QString());
        QCOMPARE(mark(1, 2, s, 90 - 4 * s), QString());
    }
}

void tst_chartwindow::cleanup()
{
    finishSchool();
    screenkit::SetMainWindowHost(nullptr);
    analysis::setChartPrinter({});
}

void tst_chartwindow::seriesColoursDiffer()
{
    // However many subjects a class has, no two share a colour.
    for (int count : { 1, 5, 12, 40, 100 }) {
        const QList<QColor> colours = analysis::SeriesColours(count);
        QCOMPARE(colours.size(), count);
        QCOMPARE(distinctColours(colours), count);
    }
    // The first ones, which most charts use, are far apart from each other.
    const QList<QColor> first = analysis::SeriesColours(12);
    for (int i = 0; i < first.size(); ++i)
        for (int j = i + 1; j < first.size(); ++j) {
            const int apart = qAbs(first[i].red() - first[j].red())
                + qAbs(first[i].green() - first[j].green())
                + qAbs(first[i].blue() - first[j].blue());
            QVERIFY2(apart >= 60,
                qPrintable(QString("%1 and %2").arg(first[i].name(), first[j].name())));
        }
}

void tst_chartwindow::chartOverWorkingArea_data()
{
    QTest::addColumn<QRect>("mainWindow");
    QTest::newRow("1024 x 738 away from the corner") << QRect(40, 30, 1024, 738);
    QTest::newRow("800 x 600, smaller than the chart") << QRect(0, 0, 800, 600);
}

void tst_chartwindow::chartOverWorkingArea()
{
    QFETCH(QRect, mainWindow);
    screenkit::UnloadAllForms();
    // Menus, a tool bar and a status bar round the area, the window placed
    // away from the screen's corner.
    TestMainWindow host(mainWindow.size(), true, { 1280, 1024 });
    host.window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Exit"));
    host.window.setGeometry(mainWindow);
    screenkit::SetMainWindowHost(&host);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    QVERIFY(open("frmdivisionsubjectexamavg"));
    tick("Lstexamnames", "TERM 1");
    tick("Lstexamnames", "TERM 2");
    m_ui.pick("cboClass", "10");
    m_ui.pick("cboDivision", "A");
    check("chkSelectSubjects", true);
    m_ui.click("cmdView");
    QCOMPARE(texts(), QStringList());

    const QWidget *viewport = host.area->viewport();
    const QRect working(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    const QString tag = QString::number(mainWindow.width());
    for (const bool bars : { true, false }) {
        m_ui.child<QRadioButton>(bars ? "optBarGrph" : "optLineGrph")->setChecked(true);
        m_ui.click("cmdChart");
        analysis::frmStudentExamAvgChart *chart = chartWindow();
        QVERIFY(chart && chart->isVisible() && chart->isWindow());
        settle();

        // Centred over the working area, within it: the menus, the tool bar
        // and the status bar stay in view.
        const QRect placed = chart->frameGeometry();
        QVERIFY2(working.contains(placed),
            qPrintable(QString("chart at %1,%2 %3 x %4; area at %5,%6 %7 x %8")
                           .arg(placed.x())
                           .arg(placed.y())
                           .arg(placed.width())
                           .arg(placed.height())
                           .arg(working.x())
                           .arg(working.y())
                           .arg(working.width())
                           .arg(working.height())));
        QVERIFY(qAbs(placed.center().x() - working.center().x()) <= 1);
        QVERIFY(qAbs(placed.center().y() - working.center().y()) <= 1);

        // Twelve subjects, twelve colours, each one to be seen in the chart.
        auto *view = chart->findChild<QChartView *>("mscChart");
        QVERIFY(view);
        const QList<QColor> colours = bars ? barColours(view->chart()) : lineColours(view->chart());
        QCOMPARE(colours.size(), 12);
        QCOMPARE(distinctColours(colours), 12);
        const QImage picture = chart->grab().toImage();
        QVERIFY(
            picture.save(QString("/tmp/chartwindow_%1_%2.png").arg(bars ? "bar" : "line", tag)));
        const QStringList missing = missingFrom(picture, colours);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(' ')));
    }
    screenkit::UnloadAllForms();
}

void tst_chartwindow::chartStaysAboveTheMainWindow()
{
    screenkit::UnloadAllForms();
    TestMainWindow host({ 1024, 738 }, true);
    screenkit::SetMainWindowHost(&host);
    host.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    analysis::frmStudentExamAvgChart *chart = openChart();
    QVERIFY(chart && chart->isVisible());
    QCOMPARE(texts(), QStringList());

    // A tool window whose transient parent is the main window: the window
    // manager keeps it above the main window (a plain window is not told
    // whose it is, and the first click on the main window covers it).
    const auto aboveMainWindow = [&] {
        return chart->isVisible() && chart->windowType() == Qt::Tool
            && chart->parentWidget() == &host.window && chart->windowHandle()
            && chart->windowHandle()->transientParent() == host.window.windowHandle();
    };
    QVERIFY(aboveMainWindow());
    // The clerk goes back to the main window's menus.
    host.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QVERIFY(aboveMainWindow());

    // The lock hides it with the program's other windows; the unlock shows
    // it again, still above the main window.
    auto *lock = new shell::frmStartLock(&host.window);
    lock->showLocked();
    QVERIFY(!chart->isVisible());
    lock->unlock();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!shell::frmStartLock::current());
    QVERIFY(aboveMainWindow());
    screenkit::UnloadAllForms();
}

void tst_chartwindow::printSaysWhenNoPrinterOpens_data()
{
    QTest::addColumn<QString>("printer"); // none, one that cannot be opened, one that opens
    QTest::newRow("no printer") << "none";
    QTest::newRow("printer cannot be opened") << "refuses";
    QTest::newRow("printer opens") << "opens";
}

void tst_chartwindow::printSaysWhenNoPrinterOpens()
{
    QFETCH(QString, printer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(printer == "refuses" ? "missing/chart.pdf" : "chart.pdf");
    analysis::setChartPrinter([&]() -> std::unique_ptr<QPagedPaintDevice> {
        if (printer == "none")
            return nullptr;
        return std::make_unique<QPdfWriter>(file);
    });
    analysis::frmStudentExamAvgChart *chart = openChart();
    QVERIFY(chart && chart->isVisible());
    clearMessages();

    auto *print = chart->findChild<QPushButton *>("cmdPrint");
    QVERIFY(print);
    QTest::mouseClick(print, Qt::LeftButton);
    settle();
    if (printer == "opens") {
        QCOMPARE(texts(), QStringList());
        QVERIFY(QFileInfo(file).size() > 0);
    } else {
        QCOMPARE(
            texts(), QStringList { "The Chart Cannot Be Printed: No Printer Could Be Opened" });
        QVERIFY(!QFileInfo::exists(file));
    }
    QVERIFY(chart->isVisible());
}

QTEST_MAIN(tst_chartwindow)
#include "tst_chartwindow.moc"
