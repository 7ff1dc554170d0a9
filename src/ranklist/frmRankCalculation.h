#pragma once

#include "classes/TickedDivisionList.h"
#include "ranklist/RankQueries.h"
#include "ranklist/RankRules.h"
#include "screenkit/ChildForms.h"

#include <QFont>
#include <QHash>
#include <QVariantMap>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFontMetricsF;
class QGridLayout;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace ranklist {

// The rank list of one class for one exam over chosen divisions: computed,
// shown in four orders with a grade summary, stored for the rank cards and
// exported.
class frmRankCalculation : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmRankCalculation(QWidget *parent = nullptr);

    // Whether Proceed has computed a list that the orders, Save and Export use.
    bool hasResult() const { return mblnResultTable; }

    // Buttons
    void cmdUpdate_Click();
    void cmdSave_Click();
    void cmdExport_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdTotalDetails_Click();
    void cmdClose_Click();

    // Selection
    void Cboexamname_Click();
    void cboClass_Click();
    void Lstdivision_ItemCheck(QListWidgetItem *item);
    void Lstdivision_Click();
    void chkSelectAll_Click();
    void Optsubjectdisplayyes_Click();

    // Orders
    void optRankOrder_Click();
    void optGradeOrder_Click();
    void optAdmissionNoOrder_Click();
    void optAlphabeticalOrder_Click();
    void ShowResult();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    void Form_Unload() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The screen, frame by frame, in the order its controls are made.
    void buildSelectionFrame(QVBoxLayout *mainLayout);
    QVBoxLayout *buildOptionsPanel();
    QGridLayout *buildLegend();
    void buildOrderFrame(QVBoxLayout *frame1Layout);
    void buildResultGrids(QVBoxLayout *mainLayout);
    void buildButtons(QVBoxLayout *layout);
    void buildHiddenPanels();
    void buildSummaryPanel();
    // Every connection of the screen's controls to its handlers.
    void connectHandlers();
    // The lists, options and grids as the screen opens.
    void showStartState();

    void LoadExamName();
    void LoadClassName();

    // The allotment rows and bands the checks of one tick compare, read
    // once, at the first check that needs them.
    struct SetupsRead
    {
        bool done = false;
        bool failed = false; // told to the user
        ranklist::DivisionSetups setups;
    };
    const ranklist::DivisionSetups *divisionSetups(SetupsRead *read);
    // Both checks over every ticked division, each difference said once
    // with the words given: whether a tick was taken back, and whether it
    // was said why.
    struct TicksChecked
    {
        bool untickedAny = false;
        bool told = false;
    };
    TicksChecked checkTickedDivisions(
        SetupsRead *read, const QString &subjectsDiffer, const QString &bandsDiffer);
    bool CheckSubjectsTakenForRank(SetupsRead *read, bool *selectionMissing = nullptr);
    bool CheckRankGradeSetup(SetupsRead *read);

    void LoadGradeBands(const QList<ranklist::GradeBand> &bands);
    void CalculateRank(const ranklist::RankInputs &inputs);
    void DisplayByGrade(const QString &order);
    void DisplayResult(const QList<int> &listed, bool gradeGroups);
    void LoadTotalDetails();
    void sizeResultColumns();
    void settleScrollBars(QTableWidget *grid);
    // A text's width in the list's font, each text measured once.
    qreal textWidth(const QFontMetricsF &metrics, const QString &value);

    // The selection as the lists hold it.
    int examCode() const;
    int classCode() const;
    QList<QListWidgetItem *> tickedItems() const;
    void untick(const QList<int> &divisions);
    ranklist::Selection selection() const;
    void setTick(QListWidgetItem *item, bool ticked);
    void placeSummaryPanel();

    QGroupBox *fraMain = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *Frame6 = nullptr;
    QRadioButton *Optsubjectdisplayno = nullptr;
    QRadioButton *Optsubjectdisplayyes = nullptr;
    QComboBox *Cboexamname = nullptr;
    QComboBox *cboClass = nullptr;
    QListWidget *Lstdivision = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QCheckBox *chkRankSkipping = nullptr;
    QPushButton *cmdUpdate = nullptr;
    QRadioButton *optAlphabeticalOrder = nullptr;
    QRadioButton *optAdmissionNoOrder = nullptr;
    QRadioButton *optGradeOrder = nullptr;
    QRadioButton *optRankOrder = nullptr;
    QPushButton *cmdView = nullptr;
    QTableWidget *msgDetails = nullptr;
    QTableWidget *msgDisplayDetails = nullptr;
    QTableWidget *msgGradeDetails = nullptr;
    QTableWidget *msgGrade = nullptr;
    QTableWidget *msgPrintSetupDetails = nullptr;
    QPushButton *cmdExit = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdPrintSetup = nullptr;
    QPushButton *cmdPrintClose = nullptr;
    QPushButton *cmdTotalDetails = nullptr;
    QPushButton *cmdClose = nullptr;
    QPushButton *cmdupda = nullptr;
    QLabel *Label4 = nullptr;

    bool mblnResultTable = false; // a computed list is held (m_rows)
    // The class's divisions with what each lacks for a rank list, their
    // ticks and the division the others are compared with.
    std::unique_ptr<classes::TickedDivisionList> m_divisions;

    // The last computed list, kept in memory only: the selection it was
    // computed for, its subject columns, its rows and its distinct grades.
    ranklist::Selection m_selection;
    ranklist::RankList m_list;
    QList<ranklist::ResultRow> m_rows;
    // What the list was computed from, as Proceed read it, for Save.
    ranklist::RankInputs::Read m_read;
    QHash<int, QVariant> m_fullMarks; // by division, read at Proceed
    // The list's reads, kept prepared from one Proceed to the next.
    common::StatementCache m_statements;
    QStringList m_grades;
    QStringList m_longest; // the longest text of each column of the shown list
    QList<qreal> m_widest; // the widest text of each column, in pixels
    QHash<QString, qreal> m_textWidths; // texts measured in m_measuredFont
    // The same for texts of up to 8 ASCII characters (the marks, totals and
    // ranks), by their characters packed into one number.
    QHash<quint64, qreal> m_shortTextWidths;
    QFont m_measuredFont;
    bool m_quiet = false; // the program, not the user, is filling the lists
};

} // namespace ranklist
