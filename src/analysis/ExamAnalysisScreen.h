#pragma once

#include "analysis/AnalysisScreen.h"

namespace analysis {

// The analysis screens that compare ticked exams of one class-division, one
// grid row per exam: a student's marks, or the division's subject averages.
// Exams are ticked first, then the class, the division (and the student),
// the subject option and the subjects.
class ExamAnalysisScreen : public AnalysisScreen
{
    Q_OBJECT

public:
    void cmdView_Click() override;
    void cmdCancel_Click() override;

    void LoadExams();
    void LoadClasses();
    virtual void LoadSubjects();

protected:
    // `withStudent`: the screen compares one student of the class-division.
    ExamAnalysisScreen(const QString &formName, const QString &caption, long helpTopic,
        bool withStudent, QWidget *parent = nullptr);

    // What differs between the screens.
    virtual QStringList fixedHeaders() const = 0;
    virtual Qt::Alignment valueAlignment() const { return Qt::AlignRight | Qt::AlignVCenter; }
    // The values of the exams' rows (keyed by exam) in the ticked subjects,
    // read at once, and how a value and its code cell read.
    virtual QList<analysis::SubjectValue> examValues(
        const QList<int> &exams, const QList<int> &subjects, QString *error) const = 0;
    virtual QString valueText(const analysis::SubjectValue &value) const = 0;
    virtual QString codeCellText(int subjectCode) const = 0;
    // Runs when the exam rows are filled, with the values they show.
    virtual void afterBuild(const QList<analysis::SubjectValue> &shown) { Q_UNUSED(shown) }
    // The grid rows below the exam rows: one empty row, unless a screen
    // adds more of its own after View.
    virtual int rowsAfterExams() const { return 1; }
    // Whether a subject lacks mark entry for an exam (its ". " marker);
    // nullopt, with `failure` set, when that could not be read.
    virtual std::optional<bool> markMissing(
        int exam, int subject, common::DbResult *failure) const = 0;

    void Lstexamnames_Click();
    void chkSelectExamName_Click();
    void cboClass_Click();
    void cboDivision_Click();
    void cbostudent_Click();
    void Optsubjectdisplayno_Click() override;
    void Optsubjectdisplayyes_Click() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

    // The grid of the selection; a read that failed is the result, with
    // nothing shown.
    common::DbResult BuildGrid();
    void LoadStudents();
    analysis::SubjectOption allotmentOption() const;
    int classCode() const;
    int divisionCode() const;
    int studentCode() const;
    // The grid rows of the exams (1 .. number of ticked exams).
    int examRows() const { return m_examRows; }
    // A chart table of the exam rows whose first subject has a value.
    analysis::ChartTable examChartTable(int lastRow) const;

    QListWidget *Lstexamnames = nullptr;
    QCheckBox *chkSelectExamName = nullptr;
    QComboBox *cboClass = nullptr;
    QComboBox *cboDivision = nullptr;
    QComboBox *cbostudent = nullptr;

    bool mblnSkipExamSelectAll = false;
    bool mblnDivisionMessageShown = false;

private:
    void setBlank(QComboBox *box);
    bool m_withStudent;
    int m_examRows = 0;
};

} // namespace analysis
