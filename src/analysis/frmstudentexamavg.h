#pragma once

#include "analysis/ExamAnalysisScreen.h"

namespace analysis {

// One student's marks in the chosen subjects for each chosen exam of the
// year, with the mean of each subject over the exams below them.
class frmstudentexamavg : public ExamAnalysisScreen
{
    Q_OBJECT

public:
    explicit frmstudentexamavg(QWidget *parent = nullptr);

    void cmdChart_Click() override;
    void cmdExport_Click() override;
    // The "Total Average" row under the exam rows, from the values they show.
    void TotalAverage(const QList<analysis::SubjectValue> &shown);

protected:
    QStringList fixedHeaders() const override;
    // An empty row, the "Total Average" row and another empty row.
    int rowsAfterExams() const override { return 3; }
    QList<analysis::SubjectValue> examValues(
        const QList<int> &exams, const QList<int> &subjects, QString *error) const override;
    QString valueText(const analysis::SubjectValue &value) const override;
    QString codeCellText(int subjectCode) const override;
    void afterBuild(const QList<analysis::SubjectValue> &shown) override { TotalAverage(shown); }
    std::optional<bool> markMissing(
        int exam, int subject, common::DbResult *failure) const override;
};

} // namespace analysis
