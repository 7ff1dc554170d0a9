#pragma once

#include "analysis/ChartTableStore.h"
#include "screenkit/ChildForms.h"

#include <QColor>
#include <QList>

#include <functional>
#include <memory>

class QLabel;
class QPagedPaintDevice;
class QPushButton;

class QChartView;

namespace analysis {

// A colour of its own for each of `count` series, in series order: a fixed
// set of well-told-apart colours first, then further hues spread round the
// colour wheel, never one that is already given.
QList<QColor> SeriesColours(int count);

// The device the chart window's Print draws on: the desktop's default
// printer, in landscape. A null device, or one that cannot be opened, is a
// printer that cannot be opened.
using ChartPrinterFn = std::function<std::unique_ptr<QPagedPaintDevice>()>;
void setChartPrinter(ChartPrinterFn printer); // empty restores the default printer

// The chart window of the analysis screens: a bar or line chart of the chart
// table, one category per row and one series per subject. A tool window
// without a title bar, kept above the main window that the calling screen
// gives it as parent; the calling screen sets its titles and chart type.
class frmStudentExamAvgChart : public screenkit::ChildForm
{
    Q_OBJECT

public:
    enum ChartType { BarChart = 1, LineChart = 3 };

    explicit frmStudentExamAvgChart(QWidget *parent = nullptr);

    // Reads the chart table and draws it; with no row the chart stays empty.
    void BindChart();

    void setAxisTitles(const QString &categoryAxis, const QString &valueAxis);
    void setChartTitle(const QString &title);
    void setChartType(int type);

    // Centres the window over the main window's working area (its MDI area),
    // no larger than that area, so that the menus and tool bar stay in view.
    // Without a main window it stays where it is.
    void placeOverWorkingArea();

    int chartType() const { return m_type; }
    QString chartTitle() const { return m_title; }
    QString categoryAxisTitle() const { return m_categoryTitle; }
    QString valueAxisTitle() const { return m_valueTitle; }
    // What the chart shows: the categories and the series with their values.
    const analysis::ChartTable &chartData() const { return m_data; }

    void cmdClose_Click();
    void cmdPrint_Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Enter presses the button that has the focus (Close when it opens).
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void redraw();

    QChartView *mscChart = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;
    QLabel *Label1 = nullptr;

    analysis::ChartTable m_data;
    int m_type = BarChart;
    QString m_title;
    QString m_categoryTitle;
    QString m_valueTitle;
};

} // namespace analysis
