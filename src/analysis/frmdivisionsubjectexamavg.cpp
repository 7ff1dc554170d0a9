/*
 * Fills the hooks of ExamAnalysisScreen for one class-division: the grid's fixed headings, each
 * exam's subject means read through ExamSubjectMeans, their text with two decimals, and whether
 * the division lacks a mark for an exam and subject. Chart and export hand this screen's own
 * titles, and the chosen class and division, to the base class's helpers.
 */
#include "analysis/frmdivisionsubjectexamavg.h"

#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QComboBox>

namespace analysis {

frmdivisionsubjectexamavg::frmdivisionsubjectexamavg(QWidget *parent)
    : ExamAnalysisScreen(QStringLiteral("frmdivisionsubjectexamavg"),
        QStringLiteral("Subject Average Based On Exam(s)"), 24, false, parent)
{
}

QStringList frmdivisionsubjectexamavg::fixedHeaders() const
{
    return { QStringLiteral("Sl.No."), QStringLiteral("Student Name"), QStringLiteral("Exam Name"),
        QStringLiteral("Class"), QStringLiteral("Div") };
}

QList<SubjectValue> frmdivisionsubjectexamavg::examValues(
    const QList<int> &exams, const QList<int> &subjects, QString *error) const
{
    // The means are read for the current academic year and the chosen class and division, under
    // the screen's allotment option, through the screen's kept statements.
    return ExamSubjectMeans(common::gintAcademicYearCode, exams, classCode(), divisionCode(),
        subjects, allotmentOption(), error, statements());
}

QString frmdivisionsubjectexamavg::valueText(const SubjectValue &value) const
{
    return MeanTwoDecimals(value);
}

QString frmdivisionsubjectexamavg::codeCellText(int subjectCode) const
{
    return QString::number(subjectCode);
}

// Turns DivisionHasMark around, so true means no mark was found; a failed read gives nullopt and
// leaves its result in failure.
std::optional<bool> frmdivisionsubjectexamavg::markMissing(
    int exam, int subject, common::DbResult *failure) const
{
    const std::optional<bool> has = DivisionHasMark(
        common::gintAcademicYearCode, classCode(), divisionCode(), exam, subject, failure);
    if (!has)
        return std::nullopt;
    return !*has;
}

QString frmdivisionsubjectexamavg::markedSubjectRefusal(const QString &itemText) const
{
    return MarkEntryNotMadeText(itemText);
}

void frmdivisionsubjectexamavg::cmdChart_Click()
{
    // Passes one row fewer than the grid has, where the student screen passes three fewer to keep
    // its total row out of the chart.
    writeChartTable(examChartTable(gridRows() - 1), false);
    showChart(QStringLiteral("Classwise Comparison For Multiple Exams Marks"),
        QStringLiteral("EXAMS"), QStringLiteral("MARKS"));
}

void frmdivisionsubjectexamavg::cmdExport_Click()
{
    exportGrid(QStringLiteral("Subject Average Based On Exam(s)"),
        QStringLiteral("Class :") + cboClass->currentText().trimmed()
            + QStringLiteral("  Division :") + cboDivision->currentText().trimmed());
}

} // namespace analysis
