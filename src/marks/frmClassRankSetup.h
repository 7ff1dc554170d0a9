#pragma once

#include "marks/GradeBandStore.h"
#include "marks/MarkRules.h"
#include "screenkit/GridEntryScreen.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

namespace marks {

// The grade bands of one class-division for one exam in the current
// academic year: from the highest total average down to the zero band,
// typed in a grid through three floating editors and saved as one setup.
// A setup is locked once marks of its exam exist for the class-division.
class frmClassRankSetup : public screenkit::GridEntryScreen
{
    Q_OBJECT

public:
    explicit frmClassRankSetup(QWidget *parent = nullptr);

    bool isEditMode() const { return mblnEditMode; }

    void LoadClass();
    void Form_Activate() override;

protected:
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum Column { colSlNo, colTotalAverage, colSubjectAverage, colGrade };

    void buildSelectionFrame(QVBoxLayout *mainLayout);
    void buildGrid(QVBoxLayout *mainLayout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    QList<marks::BandRow> gridRows() const;
    void resetDetails();
    bool selectionChosen() const;
    marks::GradeBandSet chosenSet() const; // the set the screen shows

    void LoadExams();
    void LoadDivisions();
    bool MarksExist();
    void lockForMarks();
    void PlaceEditor(QLineEdit *editor, int row, int column);

    void dbcExam_Change();
    void cboClass_Click();
    void cboDivision_Click();
    void LoadSetup();
    void msgDetails_Click(int row, int column);
    void Txttotalaverage_Change();
    void Txttotalaverage_Enter();
    void txtsubjectaverage_Change();
    void txtsubjectaverage_Enter();
    void Txtgrade_Change();
    void Txtgrade_Enter();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdDelete_Click();
    void cmdCancel_Click();
    void cmdExit_Click();
    void cmdDeleteRow_Click();
    void cmdAddExam_Click();
    void cmdAddClass_Click();

    QGroupBox *fraMain = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QComboBox *dbcExam = nullptr;
    QPushButton *cmdAddExam = nullptr;
    QComboBox *cboClass = nullptr;
    QPushButton *cmdAddClass = nullptr;
    QComboBox *cboDivision = nullptr;
    QTableWidget *msgDetails = nullptr;
    QLineEdit *Txttotalaverage = nullptr;
    QLineEdit *txtsubjectaverage = nullptr;
    QLineEdit *Txtgrade = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *Frame3 = nullptr;

    bool mblnEditMode = false;
    // The stored bands as they were shown, kept until the next ones are
    // shown: Edit's Save and Delete write only while they are still so.
    common::ShownSet m_shown;
};

} // namespace marks
