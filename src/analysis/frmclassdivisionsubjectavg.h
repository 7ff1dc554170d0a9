#pragma once

#include <memory>

#include "analysis/AnalysisScreen.h"
#include "analysis/SubjectAverageQueries.h"
#include "classes/DivisionReadinessRules.h"
#include "classes/TickedDivisionList.h"

namespace analysis {

// The divisions of one class side by side in one exam: per ticked division
// and subject, the present students' marks as a percentage of the maximum.
// Only divisions whose allotments agree can be ticked together.
class frmclassdivisionsubjectavg : public AnalysisScreen
{
    Q_OBJECT

public:
    explicit frmclassdivisionsubjectavg(QWidget *parent = nullptr);

    void cmdView_Click() override;
    void cmdChart_Click() override;
    void cmdExport_Click() override;
    void cmdCancel_Click() override;

    void LoadSubjects();
    // Unticks every ticked division whose allotment differs from the
    // reference's, and gives them.
    QList<int> CheckSubjectsTakenForRank();
    // The divisions whose allotment differs from the reference division's,
    // named in a message; returns their codes.
    QList<int> CheckMaximumMarks(int reference);
    // Says which divisions' maxima differ from the selected divisions'.
    void tellDiffering(const QStringList &names);
    // View's check of the ticked divisions again, on what View read with
    // the grid's values: those that lack what the averages need are marked
    // and unticked, then those that differ from the reference; each said
    // once. Whether any went.
    bool refuseTickedDivisions(const classes::TickedDivisions &read);

    int referenceDivision() const { return m_divisions->reference().value_or(-1); }

protected:
    QString markedSubjectRefusal(const QString &) const override { return QString(); }
    void chkSelectSubjects_Click() override;
    void Optsubjectdisplayno_Click() override;
    void Optsubjectdisplayyes_Click() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void LoadExams();
    void LoadClasses();
    // Lays out the grid over the subjects and values View read.
    common::DbResult BuildGrid(
        const QList<SubjectItem> &columns, const QList<SubjectValue> &values);
    void Cboexamname_Click();
    void cboClass_Click();
    void Lstdivision_Click(QListWidgetItem *item);
    void ChkSelectDivision_Click();
    void reloadSubjectsUnderOption();
    void gridToOneColumn();
    int examCode() const;
    int classCode() const;

    QComboBox *Cboexamname = nullptr;
    QComboBox *cboClass = nullptr;
    QListWidget *Lstdivision = nullptr;
    QCheckBox *ChkSelectDivision = nullptr;

    // The class's divisions with what each lacks for the averages, their
    // ticks and the division the others are compared with.
    std::unique_ptr<classes::TickedDivisionList> m_divisions;
};

} // namespace analysis
