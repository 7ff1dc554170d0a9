#pragma once

#include "analysis/ExamAnalysisScreen.h"

namespace analysis {

// The average mark of a class-division's present students in each chosen
// subject, for each chosen exam of the year.
class frmdivisionsubjectexamavg : public ExamAnalysisScreen
{
    Q_OBJECT

public:
    explicit frmdivisionsubjectexamavg(QWidget *parent = nullptr);

    void cmdChart_Click() override;
    void cmdExport_Click() override;

protected:
    QStringList fixedHeaders() const override;
    QList<analysis::SubjectValue> examValues(
        const QList<int> &exams, const QList<int> &subjects, QString *error) const override;
    QString valueText(const analysis::SubjectValue &value) const override;
    QString codeCellText(int subjectCode) const override;
    std::optional<bool> markMissing(
        int exam, int subject, common::DbResult *failure) const override;
    QString markedSubjectRefusal(const QString &itemText) const override;
};

} // namespace analysis
