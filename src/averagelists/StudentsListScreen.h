#pragma once

#include "analysis/SubjectAverageQueries.h"
#include "averagelists/AverageListRules.h"
#include "classes/TickedDivisionList.h"
#include "screenkit/ChildForms.h"

#include <QHash>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace averagelists {

// The students of one class whose marks in one exam lie below, or above,
// the class average of each chosen subject or a value typed by the user,
// shown in detail or as a summary and exported. One design serves both
// lists; the side decides the few points where they part.
class StudentsListScreen : public screenkit::ChildForm
{
    Q_OBJECT

public:
    // What each of the two lists sets apart.
    struct Twin
    {
        averagelists::ListSide side;
        QString caption;
        QString exitCaption;
        long helpTopic;
        QString divisionLabel; // in the export's subtitle
        int headerHeight; // of the detail grid's heading row, in pixels
        bool withPrint;
        bool withholdCountMessageOnFocus;
    };

    StudentsListScreen(const QString &formName, const Twin &twin, QWidget *parent = nullptr);

    void cmdView_Click();
    void cmdExport_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    QSize sizeHint() const override;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Item data of the chosen report type: 1 detail, 2 summary, 0 none.
    int reportType() const;
    QPushButton *printButton() const { return cmdPrint; }
    QTableWidget *detailGrid() const { return msgDetails; }
    QTableWidget *summaryGrid() const { return msgSummary; }

private:
    // The screen, area by area, in the order its controls are made.
    void buildCriteriaFrame(QVBoxLayout *root);
    QGridLayout *buildDivisionChoice();
    QGridLayout *buildSubjectChoice();
    QVBoxLayout *buildReportChoice();
    void buildResultGrids(QVBoxLayout *root);
    void buildSummaryFrame(QVBoxLayout *root);
    void buildButtons(QVBoxLayout *root);
    void setTabOrders();
    // The options, grids and lists as the screen opens.
    void showStartState();
    // Every connection of the screen's controls to its handlers.
    void connectHandlers();

    // Exam, class and divisions
    void LoadExams();
    void LoadClasses();
    void LoadDivisionList();
    void ClearSubjectSelection();
    void Cboexamname_Click();
    void cboClass_Click();
    void cboReportType_Click();
    void Lstdivision_ItemCheck(int index);
    void Lstdivision_Click();
    void Lstdivision_GotFocus();
    void chkSelectAllDivision_Click();
    void chkSelectAllDivision_GotFocus();
    void chkSelectAllDivision_Validate();
    void chkSelectAll_Click();

    // Consistency of the ticked divisions
    bool CheckSubjectsTakenForRank();
    // The divisions whose allotment differs from the reference's, named in
    // a message; returns their codes.
    QList<int> CheckMaximumMarks(int referenceDivision);
    // Unticks the ticked divisions (`ticked`) the check found differing
    // from the base, saying so unless withheld; whether any tick went.
    bool untickDiffering(const classes::TickCheck &check, const QList<int> &ticked);
    // View's check of the ticked divisions again, on what it read with the
    // list: those that lack what the list needs are marked and unticked,
    // then those that differ from the base; each said once. Whether any
    // went (the subjects then follow those left).
    bool refuseTickedDivisions(const classes::TickedDivisions &read);

    // Subjects and options
    void LoadSubjectList();
    void LoadOptSubjectdipalyno();
    void Optsubjectdisplayno_Click();
    void Optsubjectdisplayyes_Click();
    void Lstsubjects_ItemCheck(int index);
    void Lstsubjects_Click();
    void optAll_Click();
    void optAnyOne_Click();
    void optClassAverage_Click();
    void optGivenValue_Click();
    void Txtgivenvalue_Change();

    // The computation and its grids
    void InitDetailsGrid();
    // The hidden grids of the computation, from the class averages read by
    // View (the working table itself is kept in memory).
    void LoadClassAverage();
    void BuildTempClassAverage(const averagelists::Selection &selection);
    void LoadDetails(const averagelists::Selection &selection,
        const QList<averagelists::StudentMarks> &students);
    double GetClassAverage(int subjectCode) const;
    QString GetSubjectShortName(int subjectCode) const;
    void readShortNames(const QList<int> &subjectCodes);

    // Helpers of the handlers
    void resetResults();
    // The reference of the divisions' Select All: the first division in the
    // list that has an allotment under the subject option (the first
    // division when none has).
    int referenceDivision();
    void reloadSubjects();
    void checkTickedDivisions();
    void followTickedDivisions();
    void setTick(QListWidget *list, int row, bool ticked);
    void userTicked(QListWidget *list, QListWidgetItem *item);
    void toggleOnClick(QListWidgetItem *item);
    bool anyDivisionTicked() const;
    averagelists::SubjectDisplay display() const;
    // What the list needs of each division, with the subjects shown.
    classes::ListNeeds needs() const;
    averagelists::Selection selection() const;
    void buildLegend(QWidget *parent);
    void placeLegendMarkers();

    const Twin m_twin;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label3 = nullptr;
    QComboBox *Cboexamname = nullptr;
    QComboBox *cboClass = nullptr;
    QListWidget *Lstdivision = nullptr;
    QCheckBox *chkSelectAllDivision = nullptr;
    QRadioButton *Optsubjectdisplayno = nullptr;
    QRadioButton *Optsubjectdisplayyes = nullptr;
    QListWidget *Lstsubjects = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QComboBox *cboReportType = nullptr;
    QGroupBox *Frame5 = nullptr;
    QRadioButton *optAll = nullptr;
    QRadioButton *optAnyOne = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *optClassAverage = nullptr;
    QRadioButton *optGivenValue = nullptr;
    QLineEdit *Txtgivenvalue = nullptr;
    QPushButton *cmdView = nullptr;
    QGroupBox *Frame2 = nullptr;
    QTableWidget *msgDetails = nullptr;
    QTableWidget *msgStudentDetails = nullptr;
    QTableWidget *msgClassAvgDetails = nullptr;
    QGroupBox *Frame6 = nullptr;
    QTableWidget *msgSummary = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    bool mblnCleared = false;
    bool mblnSubjectItemUnchecked = false;
    // The class's divisions with what each lacks for the list, their ticks
    // and the division the others are compared with.
    std::unique_ptr<classes::TickedDivisionList> m_divisions;
    bool mblnRecordsFound = false;

    // The class averages of the last View, which the hidden grid writes out.
    QList<averagelists::ClassAverageRow> m_classAverages;
    mutable QHash<int, QString> m_shortNames; // read once per View
    int m_nameWidth = 0; // what the longest listed name needs, in pixels
    QHash<QString, int> m_nameWidths; // each name's width in the grid's font
    // The statements of View, prepared at the first View and run again.
    mutable common::StatementCache m_statements;
    bool m_tickedByPress = false;
};

} // namespace averagelists
