#include "analysis/frmstudentexamavg.h"

#include "common/ExactDecimal.h"
#include "common/Rounding.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QComboBox>

using namespace analysis;

frmstudentexamavg::frmstudentexamavg(QWidget *parent)
    : ExamAnalysisScreen(QStringLiteral("frmstudentexamavg"),
        QStringLiteral("Student Marks Based on Exam(s)"), 25, true, parent)
{
}

QStringList frmstudentexamavg::fixedHeaders() const
{
    return { QStringLiteral("SlNo"), QStringLiteral("Student Name"), QStringLiteral("ExamName"),
        QStringLiteral("Class"), QStringLiteral("Div") };
}

QList<SubjectValue> frmstudentexamavg::examValues(const QList<int> &exams, QString *error) const
{
    return StudentExamMarks(gintAcademicYearCode, exams, classCode(), divisionCode(),
        studentCode(), tickedCodes(Lstsubjects), allotmentOption(), error, statements());
}

QString frmstudentexamavg::valueText(const SubjectValue &value) const
{
    return MeanTwoDecimals(value);
}

QString frmstudentexamavg::codeCellText(int) const
{
    return QStringLiteral("0");
}

bool frmstudentexamavg::markMissing(int exam, int subject) const
{
    return !StudentHasMark(classCode(), divisionCode(), studentCode(), exam, subject);
}

void frmstudentexamavg::TotalAverage()
{
    // The grid was made with its rows: the exams, an empty row, this row
    // and an empty row below it.
    const int totalRow = examRows() + 2;
    setGridText(totalRow, 2, QStringLiteral("Total Average"));
    for (int col = 6; col < gridCols(); ++col) {
        // The cells hold two decimals: in hundredths they are exact.
        QList<qint64> values;
        for (int row = 1; row < gridRows(); ++row) {
            if (gridText(row, 0).trimmed().isEmpty())
                continue;
            const QString text = gridText(row, col);
            const double value = text.isEmpty() ? 0.0 : text.toDouble();
            values << common::ToHundredths(value);
            // A 0 (or an empty cell) stays as it was written.
            if (value > 0)
                setGridText(
                    row, col, common::FormatMark(value, gblnFractionMarks, gblnRoundedMarks));
        }
        const QString mean = MeanOfPositiveText(values);
        if (!mean.isEmpty())
            setGridText(totalRow, col, mean);
    }
}

void frmstudentexamavg::cmdChart_Click()
{
    const QString title = QStringLiteral("Examwise Comparison for ") + cbostudent->currentText()
        + QStringLiteral(" (") + cboClass->currentText() + QLatin1Char(' ')
        + cboDivision->currentText() + QLatin1Char(')');
    // The exam rows and the empty row after them; never the total.
    writeChartTable(examChartTable(gridRows() - 3), false);
    showChart(title, QStringLiteral("EXAMS"), QStringLiteral("MARKS"));
}

void frmstudentexamavg::cmdExport_Click()
{
    exportGrid(QStringLiteral("Student Marks Based on Exam(s)"),
        QStringLiteral("Class :") + cboClass->currentText().trimmed()
            + QStringLiteral(" Division : ") + cboDivision->currentText()
            + QStringLiteral(" Student Name :") + cbostudent->currentText().trimmed());
}
