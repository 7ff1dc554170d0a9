#pragma once

#include "analysis/AnalysisScreen.h"

namespace analysis {

// One student's marks in one exam, side by side for the academic years in
// which the student was placed in a class-division.
class frmstudentyearlyexamavg : public AnalysisScreen
{
    Q_OBJECT

public:
    explicit frmstudentyearlyexamavg(QWidget *parent = nullptr);

    void LoadStudent();

    void cmdView_Click() override;
    void cmdChart_Click() override;
    void cmdExport_Click() override;
    void cmdCancel_Click() override;

    bool noChartData() const { return mblnNoChartData; }

private:
    void ClearSelection();
    void LoadSubjects();
    void BuildChartTable();
    void LoadExams();
    void LoadClasses();
    common::DbResult BuildGrid();
    void loadYears();
    void setExamBlank();

    void cboClass_Click();
    void cboDivision_Click();
    void cbostudent_Click();
    void chkSelectYear_Click();
    void Lstacademicyear_Click();
    void Cboexamname_Click();

    int code(const QComboBox *box) const;

    QComboBox *cboClass = nullptr;
    QComboBox *cboDivision = nullptr;
    QComboBox *cbostudent = nullptr;
    QCheckBox *chkSelectYear = nullptr;
    QListWidget *Lstacademicyear = nullptr;
    QComboBox *Cboexamname = nullptr;

    bool mblnSkipYearSelectAll = false;
    bool mblnNoChartData = false;
};

} // namespace analysis
