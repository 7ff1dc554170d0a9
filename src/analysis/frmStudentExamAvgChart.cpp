/*
 * Draws one chart table as bars or lines and can print it. BindChart reads the table once into
 * m_data. Every change of data, titles or chart type goes through redraw, which rebuilds the whole
 * chart from m_data and the stored titles and type, so the setters can be called in any order.
 * Printing grabs the chart view as a picture and scales it onto a page. The page comes from a
 * printer factory that setChartPrinter can replace; without one, a landscape QPrinter is used.
 */
#include "analysis/frmStudentExamAvgChart.h"

#include "platform/MessageService.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QMdiArea>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace analysis {

namespace {

// The window's own size, which it keeps wherever the working area is larger.
const QSize kDesignedSize(820, 560);

// A function-local static, so it lives for the whole run. It stays empty until setChartPrinter
// gives it a function, and while empty cmdPrint_Click falls back to defaultPrinter.
analysis::ChartPrinterFn &chartPrinter()
{
    static analysis::ChartPrinterFn printer;
    return printer;
}

std::unique_ptr<QPagedPaintDevice> defaultPrinter()
{
    auto printer = std::make_unique<QPrinter>();
    printer->setPageOrientation(QPageLayout::Landscape);
    return printer;
}

} // namespace

// The first ten series take the fixed table in order; later ones take hues stepped by the golden
// angle. For i = 10, k = 0 gives hue 20 at saturation 0.85 and value 0.75; i = 11 gives hue 158 at
// 0.55 and 0.75; i = 13 (k = 3) gives hue 73 (432.5 mod 360) at 0.85 and 0.95.
QList<QColor> SeriesColours(int count)
{
    static const QRgb kFirst[] = { 0x4e79a7, 0xf28e2b, 0xe15759, 0x59a14f, 0xb07aa1, 0x76b7b2,
        0xedc948, 0x9c755f, 0xff9da7, 0x7f7f7f };
    QList<QColor> colours;
    QList<QRgb> used;
    for (int i = 0; i < count; ++i) {
        QColor colour;
        if (i < int(std::size(kFirst))) {
            colour = QColor::fromRgb(kFirst[i]);
        } else {
            // The golden angle keeps each new hue far from the ones before;
            // saturation and brightness take turns so that hues that come
            // round close together still differ.
            static const double kSaturation[] = { 0.85, 0.55, 1.0 };
            static const double kValue[] = { 0.75, 0.95, 0.55 };
            const int k = i - int(std::size(kFirst));
            int hue = int(std::lround(std::fmod(20.0 + k * 137.50776, 360.0)));
            colour = QColor::fromHsvF(hue / 360.0, kSaturation[k % 3], kValue[(k / 3) % 3]);
            // While the exact RGB is already taken, the hue moves one degree at a time, with at
            // most 360 steps so the loop always ends.
            for (int step = 0; used.contains(colour.rgb()) && step < 360; ++step) {
                hue = (hue + 1) % 360;
                colour = QColor::fromHsvF(hue / 360.0, kSaturation[k % 3], kValue[(k / 3) % 3]);
            }
        }
        used << colour.rgb();
        colours << colour;
    }
    return colours;
}

// An empty function brings back the default landscape QPrinter, since cmdPrint_Click tests the
// stored function before calling it.
void setChartPrinter(ChartPrinterFn printer)
{
    chartPrinter() = std::move(printer);
}

frmStudentExamAvgChart::frmStudentExamAvgChart(QWidget *parent)
    : screenkit::ChildForm(QStringLiteral("frmStudentExamAvgChart"), parent)
{
    // A tool window of the main window (its parent, given by the caller):
    // the window manager keeps it above the main window however often that
    // is clicked, and it goes with it. A plain window would be raised over
    // by the first click on the main window's menus and stay open unseen.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setFrameCloseAllowed(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    resize(kDesignedSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    mscChart = new QChartView(this);
    mscChart->setObjectName(QStringLiteral("mscChart"));
    mscChart->setRenderHint(QPainter::Antialiasing);
    mscChart->setChart(new QChart);
    layout->addWidget(mscChart, 1);

    auto *bottom = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Press Esc/Enter To Cancel"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    cmdPrint = new QPushButton(QStringLiteral("Print"), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setDefault(true);
    for (QPushButton *b : { cmdPrint, cmdClose })
        b->setMinimumWidth(90);
    bottom->addWidget(Label1);
    bottom->addStretch();
    bottom->addWidget(cmdPrint);
    bottom->addWidget(cmdClose);
    layout->addLayout(bottom);

    setCancelButton(cmdClose);
    setTabOrder(cmdClose, cmdPrint);
    connect(cmdClose, &QPushButton::clicked, this, &frmStudentExamAvgChart::cmdClose_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmStudentExamAvgChart::cmdPrint_Click);

    // Form_Load
    BindChart();
    // Close is the default button, so Enter on it closes the window, as the label says.
    cmdClose->setFocus();
}

// Whatever ReadChartTable leaves in the table is copied and drawn.
void frmStudentExamAvgChart::BindChart()
{
    analysis::ChartTable table;
    analysis::ReadChartTable(&table);
    m_data = table;
    redraw();
}

void frmStudentExamAvgChart::setAxisTitles(const QString &categoryAxis, const QString &valueAxis)
{
    m_categoryTitle = categoryAxis;
    m_valueTitle = valueAxis;
    redraw();
}

void frmStudentExamAvgChart::setChartTitle(const QString &title)
{
    m_title = title;
    redraw();
}

// Any value other than LineChart gives a bar chart.
void frmStudentExamAvgChart::setChartType(int type)
{
    m_type = type == LineChart ? LineChart : BarChart;
    redraw();
}

// Nothing happens without a main window or MDI area. The designed size shrinks to the viewport but
// not below the minimum size hint, and the window is centred in global coordinates. For example, a
// 700x900 viewport gives 700x560.
void frmStudentExamAvgChart::placeOverWorkingArea()
{
    screenkit::MainWindowHost *host = screenkit::MainWindow();
    QMdiArea *area = host ? host->mdiArea() : nullptr;
    if (!area)
        return;
    const QWidget *inside = area->viewport();
    const QRect working(inside->mapToGlobal(QPoint(0, 0)), inside->size());
    resize(kDesignedSize.boundedTo(working.size()).expandedTo(minimumSizeHint()));
    QRect placed(QPoint(0, 0), size());
    placed.moveCenter(working.center());
    move(placed.topLeft());
}

void frmStudentExamAvgChart::redraw()
{
    // A fresh chart is built on every call and the old one is deleted only after the view holds
    // the new one, so the view never points at a deleted chart.
    auto *chart = new QChart;
    chart->setTitle(m_title);
    QFont titleFont = chart->titleFont();
    titleFont.setPointSize(titleFont.pointSize() + 2);
    titleFont.setBold(true);
    chart->setTitleFont(titleFont);
    chart->legend()->setAlignment(Qt::AlignRight);

    QStringList categories;
    for (const analysis::ChartRow &row : m_data.rows)
        categories << row.label;
    auto *axisX = new QBarCategoryAxis;
    axisX->append(categories);
    axisX->setTitleText(m_categoryTitle);
    auto *axisY = new QValueAxis;
    axisY->setTitleText(m_valueTitle);
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);

    double highest = 0;
    // A row with fewer values than there are series gives 0 for the missing ones, so every series
    // has a point for every category.
    auto valueOf = [](const analysis::ChartRow &row, int series) {
        return series < row.values.size() ? row.values.at(series).toDouble() : 0.0;
    };
    if (m_type == BarChart) {
        auto *bars = new QBarSeries;
        for (int s = 0; s < m_data.seriesColumns.size(); ++s) {
            auto *set = new QBarSet(m_data.seriesColumns.at(s));
            for (const analysis::ChartRow &row : m_data.rows) {
                *set << valueOf(row, s);
                highest = qMax(highest, valueOf(row, s));
            }
            bars->append(set);
        }
        chart->addSeries(bars);
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
        // The theme has only a handful of colours and repeats them: each
        // subject is given its own once the chart has decorated the series.
        const QList<QColor> colours = analysis::SeriesColours(int(bars->count()));
        for (int s = 0; s < bars->count(); ++s) {
            bars->barSets().at(s)->setColor(colours.at(s));
            bars->barSets().at(s)->setBorderColor(colours.at(s).darker(130));
        }
    } else {
        const QList<QColor> colours = analysis::SeriesColours(int(m_data.seriesColumns.size()));
        for (int s = 0; s < m_data.seriesColumns.size(); ++s) {
            auto *line = new QLineSeries;
            line->setName(m_data.seriesColumns.at(s));
            line->setPointsVisible(true);
            for (int i = 0; i < m_data.rows.size(); ++i) {
                // The x value is the row index, which the category axis shows as that row's label.
                line->append(i, valueOf(m_data.rows.at(i), s));
                highest = qMax(highest, valueOf(m_data.rows.at(i), s));
            }
            chart->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
            QPen pen(colours.at(s));
            pen.setWidthF(2.5);
            line->setPen(pen);
        }
    }
    // The top gets 10% headroom before nice numbers round it: a highest value of 80 asks for 0 to
    // 88. With no value above 0, the axis runs from 0 to 100.
    axisY->setRange(0, highest > 0 ? highest * 1.1 : 100);
    axisY->applyNiceNumbers();

    QChart *old = mscChart->chart();
    mscChart->setChart(chart);
    delete old;
}

void frmStudentExamAvgChart::paintEvent(QPaintEvent *event)
{
    screenkit::ChildForm::paintEvent(event);
    // Without a title bar, a thin line keeps the window apart from the
    // main window behind it.
    QPainter painter(this);
    painter.setPen(QColor(0x8a, 0x97, 0xa8));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// Only the buttons hand keys to EnterMovesToNextField; every other control gets false.
bool frmStudentExamAvgChart::Form_KeyPress(QObject *control, QKeyEvent *event)
{
    if (qobject_cast<QPushButton *>(control))
        return EnterMovesToNextField(control, event);
    return false;
}

void frmStudentExamAvgChart::cmdClose_Click()
{
    ExitForm();
}

void frmStudentExamAvgChart::cmdPrint_Click()
{
    const analysis::ChartPrinterFn &make = chartPrinter();
    // The factory's device is owned here and is released when printing ends or fails.
    const std::unique_ptr<QPagedPaintDevice> printer = make ? make() : defaultPrinter();
    QPainter painter;
    if (!printer || !painter.begin(printer.get())) {
        platform::MsgBox(QStringLiteral("The Chart Cannot Be Printed: No Printer Could Be Opened"),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        return;
    }
    // The grab is at screen size and is scaled to fit the page with its aspect kept, from the
    // page's top-left. For example, 800x500 onto a 1000x700 viewport is drawn at 1000x625.
    const QPixmap picture = mscChart->grab();
    const QRect page = painter.viewport();
    const QSize size = picture.size().scaled(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), picture);
    painter.end();
}

} // namespace analysis
