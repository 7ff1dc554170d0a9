#pragma once

#include "analysis/ChartTable.h"
#include "common/ChildForms.h"

class QLabel;
class QPushButton;

class QChartView;

// The chart window of the analysis screens: a bar or line chart of the chart
// table, one category per row and one series per subject. A top-level window
// without a title bar; the calling screen sets its titles and chart type.
class frmStudentExamAvgChart : public ChildForm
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
