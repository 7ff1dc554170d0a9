#pragma once

#include "classes/CopyTargetStore.h"
#include "screenkit/ChildForms.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace marks {

// Copies the grade bands of one exam and class-division of the current year
// to ticked divisions of a class, for an exam of the current or the next
// academic year. Divisions that already have bands there are marked and
// cannot be ticked.
class frmClassRankTransferSetup : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmClassRankTransferSetup(QWidget *parent = nullptr);

    void Form_Activate() override;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildFromSide();
    QVBoxLayout *buildCopyColumn();
    QGroupBox *buildToSide();
    QHBoxLayout *buildNote();
    QGroupBox *buildButtons();
    void setTabOrders();
    void connectHandlers();

    void LoadAcademicYears();
    void LoadExams();
    void LoadClasses();
    void LoadTargetDivisions(QComboBox *classList, QWidget *divisionList);
    void LoadSourceSetup();
    void ClearSourceGrid();
    void RefreshTargetSide();
    QList<int> tickedDivisions() const;
    bool anyTicked() const;
    void syncTicks();

    void cboFromAcademicyear_Click();
    void dbcExamFrom_Change();
    void cboFromClass_Click();
    void cboFromDivision_Click();
    void cboToAcademicYear_Click();
    void dbcExamTo_Change();
    void cboToClass_Click();
    void lstDivision_ItemCheck(QListWidgetItem *item);
    void lstDivision_Click();
    void chkSelectAll_Click();

    void cmdNew_Click();
    void cmdSave_Click();
    void cmdTransfer_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdAddClass_Click();
    void cmdAddExam_Click();

    QGroupBox *fraMainFrom = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QComboBox *cboFromAcademicyear = nullptr;
    QComboBox *dbcExamFrom = nullptr;
    QComboBox *cboFromClass = nullptr;
    QComboBox *cboFromDivision = nullptr;
    QTableWidget *msgFromDetails = nullptr;
    QGroupBox *fraMainTo = nullptr;
    QGroupBox *Frame5 = nullptr;
    QGroupBox *Frame4 = nullptr;
    QComboBox *cboToAcademicYear = nullptr;
    QComboBox *dbcExamTo = nullptr;
    QComboBox *cboToClass = nullptr;
    QListWidget *lstDivision = nullptr;
    QCheckBox *chkSelectAll = nullptr;
    QPushButton *cmdAddClass = nullptr;
    QPushButton *cmdAddExam = nullptr;
    QTableWidget *msgToDetails = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QGroupBox *Frame6 = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label2 = nullptr;

    bool mblnItemUnchecked = false;
    bool m_quiet = false; // the program, not the user, is changing a control
    // The target list's divisions, each with the bands it held when it was
    // listed: the copy goes only to divisions that still hold none.
    QList<classes::CopyTarget> m_targets;
};

} // namespace marks
