#include "analysis/frmstudentexamavg.h"

#include "common/ExactDecimal.h"
#include "common/modScorelens.h"
#include "platform/MessageService.h"

#include <QComboBox>
#include <QHash>

namespace analysis {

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

QList<SubjectValue> frmstudentexamavg::examValues(
    const QList<int> &exams, const QList<int> &subjects, QString *error) const
{
    return StudentExamMarks(common::gintAcademicYearCode, exams, classCode(), divisionCode(),
        studentCode(), subjects, error, statements());
}

namespace {

// A mark's mean over its rows with two decimals, halves to even, in
// hundredths: the value its cell stands for.
qint64 meanHundredths(const SubjectValue &value)
{
    return common::DivideRounded(value.sum, value.count, common::HalfRule::ToEven);
}

} // namespace

QString frmstudentexamavg::valueText(const SubjectValue &value) const
{
    // The mean with two decimals, which a value above 0 shows as a mark is
    // shown under the mark-format options (the mean taken as one mark).
    const qint64 mean = meanHundredths(value);
    if (mean <= 0)
        return MeanTwoDecimals(value);
    return MeanAsMark(SubjectValue { value.key, value.subjectCode, mean, 1, 0 },
        common::gblnFractionMarks, common::gblnRoundedMarks);
}

QString frmstudentexamavg::codeCellText(int) const
{
    return QStringLiteral("0");
}

std::optional<bool> frmstudentexamavg::markMissing(
    int exam, int subject, common::DbResult *failure) const
{
    const std::optional<bool> has
        = StudentHasMark(classCode(), divisionCode(), studentCode(), exam, subject, failure);
    if (!has)
        return std::nullopt;
    return !*has;
}

void frmstudentexamavg::TotalAverage(const QList<SubjectValue> &shown)
{
    // The grid was made with its rows: the exams, an empty row, this row
    // and an empty row below it.
    const int totalRow = examRows() + 2;
    setGridText(totalRow, 2, QStringLiteral("Total Average"));
    // Each subject's mean over the exams whose mark is above 0 (a 0 means no
    // mark), from the two-decimal means its cells stand for.
    QList<int> subjects;
    QHash<int, QList<qint64>> means;
    for (const SubjectValue &value : shown) {
        auto mean = means.find(value.subjectCode);
        if (mean == means.end()) {
            subjects << value.subjectCode;
            mean = means.insert(value.subjectCode, {});
        }
        mean->append(meanHundredths(value));
    }
    for (int subject : subjects) {
        const QString mean = MeanOfPositiveText(means.value(subject));
        if (!mean.isEmpty())
            setGridText(totalRow, subjectValueColumn(subject), mean);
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

} // namespace analysis
