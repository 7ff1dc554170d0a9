#pragma once

#include "platform/WorkbookWriter.h"
#include "screenkit/ChildForms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QToolBar;
class QVBoxLayout;

namespace reports {

// The rank card sheet for a card grid: per student, the school's lines, the
// student's lines, a bordered table of his exam rows and a signature line.
// `lastRow` and `lastCol` are the grid's last row and column indexes.
platform::SheetModel RankCardSheet(const QTableWidget *grid, int lastRow, int lastCol);

// The rank cards of chosen students of one class-division for one or more
// exams: one row per student and exam with the marks by subject and the
// result stored by the rank list, exported as printable cards.
class frmRankCardPrinting : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmRankCardPrinting(QWidget *parent = nullptr);

    void ClearMSGrid();
    bool ExportFlexGridToExcel1(QTableWidget *objGrid, int lngRows, int lngcols,
        const QString &strReportHeading, const QString &strSubHeading1, QString *error = nullptr);

    void Form_Activate() override;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;

private:
    void buildSelectionFrame(QVBoxLayout *layout);
    void buildLegend(QVBoxLayout *layout);
    void buildGrid(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    void LoadClasses();
    void LoadExams();
    void LoadStudents();
    bool BuildRankCards(QString *error);
    void LoadDivisions();

    void cboClass_Click();
    void cboDivision_Click();
    void Lstexamnames_Click(QListWidgetItem *item);
    void chkSelectExamName_Click();
    void LstStudents_Click(QListWidgetItem *item);
    void LstStudents_ItemCheck(QListWidgetItem *item);
    void chkSelectStudents_Click();
    void cmdView_Click();
    void cmdExport_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    // The work both Select All boxes share.
    void selectAll(QCheckBox *box, QListWidget *list, bool &skipFlag);
    void setTicks(QListWidget *list, bool ticked, bool skipMarked);

    QToolBar *Toolbar1 = nullptr;
    QGroupBox *fraMain = nullptr;
    QListWidget *Lstexamnames = nullptr;
    QCheckBox *chkSelectExamName = nullptr;
    QComboBox *cboClass = nullptr;
    QComboBox *cboDivision = nullptr;
    QListWidget *LstStudents = nullptr;
    QCheckBox *chkSelectStudents = nullptr;
    QGroupBox *Frame1 = nullptr;
    QRadioButton *Optsubjectdisplayno = nullptr;
    QRadioButton *Optsubjectdisplayyes = nullptr;
    QPushButton *cmdView = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QTableWidget *msgDetails = nullptr;
    QGroupBox *Frame4 = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    bool mblnSkipExamSelectAll = false;
    bool mblnSkipStudentSelectAll = false;
    bool m_quiet = false; // the screen, not the user, is changing ticks or lists
};

} // namespace reports
