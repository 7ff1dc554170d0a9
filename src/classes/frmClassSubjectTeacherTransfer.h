#pragma once

#include "classes/CopyTargetStore.h"
#include "screenkit/ChildForms.h"

class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTableWidget;

namespace classes {

// Copies the subject allotment of one class-division of the current academic
// year to another class-division of the current or the following year,
// replacing whatever the target had.
class frmClassSubjectTeacherTransfer : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmClassSubjectTeacherTransfer(QWidget *parent = nullptr);

    void cmdNew_Click();
    void cmdTransfer_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    void LoadClasses();
    void LoadAcademicYears();
    void LoadDivisionsCombo(int classCode, QComboBox *list);
    bool LoadFromGrid(int classCode, int divisionCode, QTableWidget *grid);
    void ClearFromGrid();
    void ClearToGrid();
    void ResetFromDivisions();
    void ResetToDivisions();

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QGroupBox *buildMainFrame();
    // One side's frame with its year, class and division lists.
    QGroupBox *buildSide(const QString &frameName, QComboBox *&year, const QString &yearName,
        QComboBox *&cls, const QString &className, QComboBox *&division,
        const QString &divisionName);
    void buildGrids(QGridLayout *mainLayout);
    QHBoxLayout *buildCopyRow();
    QGroupBox *buildButtons();
    void setTabOrders();
    void connectHandlers();

    // Picks the blank item as a user would, running its click handler.
    void pickBlank(QComboBox *list);
    void cboFromAcademicyear_Click();
    void cboClassFrom_Click();
    void cboClassFrom_LostFocus();
    void cboDivision_Click();
    void cboDivision_LostFocus();
    void cboAcademicYearTo_Click();
    void cboClassTo_Click();
    void cboClassTo_LostFocus();
    void cboDivisionTo_Click();
    void cboDivisionTo_LostFocus();
    void refillToDivisions();

    QGroupBox *fraMain = nullptr;
    QComboBox *cboFromAcademicyear = nullptr;
    QComboBox *cboClassFrom = nullptr;
    QComboBox *cboDivision = nullptr;
    QComboBox *cboAcademicYearTo = nullptr;
    QComboBox *cboClassTo = nullptr;
    QComboBox *cboDivisionTo = nullptr;
    QTableWidget *msgDetails = nullptr;
    QTableWidget *msgToDetails = nullptr;
    QPushButton *cmdTransfer = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;
    QLabel *Label2 = nullptr;

    bool m_quiet = false; // the program is filling a list
    // The To list's divisions, each with the set it held when it was listed:
    // the copy replaces only that set.
    QList<classes::CopyTarget> m_targets;
};

} // namespace classes
