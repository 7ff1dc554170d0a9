#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The chart table TempChartReport, a temporary table of the main connection
// (so private to this running copy): written by the analysis screens from
// their result grids, read by the chart window. One
// text column labels each row (a chart category); every further column is a
// number column named by a subject's short name (a chart series).
namespace analysis {

struct ChartRow
{
    QString label;
    QStringList values; // as the grid shows them; an empty text has no value
};

struct ChartTable
{
    QString labelColumn;
    QStringList seriesColumns;
    QList<ChartRow> rows;
};

// Drops the table (a missing table is no error), creates it with the label
// column and the series columns, and inserts the rows in order. Stops at the
// first failure, with the engine's message in `error`; `inserted` counts the
// rows written until then. An empty value is written as NULL unless
// `emptyValueFails`, when it counts as a failure of its row.
bool WriteChartTable(const ChartTable &table, bool emptyValueFails = false,
    QString *error = nullptr, int *inserted = nullptr);

// Reads the table back: the first column labels, the others are series.
// A missing table reads as no table at all (false).
bool ReadChartTable(ChartTable *table, QString *error = nullptr);

} // namespace analysis
