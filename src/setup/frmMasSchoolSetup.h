#pragma once

#include "common/ChildForms.h"
#include "common/DbResult.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// The one school record: name, address, city and the month in which every
// academic year of the school begins. On a first run the main window forces
// this screen until a school is saved.
class frmMasSchoolSetup final : public ChildForm
{
    Q_OBJECT

public:
    explicit frmMasSchoolSetup(QWidget *parent = nullptr);

    // Set by the academic-year setup before it shows this screen: that screen
    // holds the menu lock, so this one neither takes nor releases it.
    bool mblnOpenFromAcademicYear = false;

    void LoadData();
    void LoadAcademicYearStartMonth();
    // Renumbers MonthMaster from the start month (its MonthSlNo), inside the
    // caller's transaction. Advances the argument.
    DbResult GenerateMonthCode(int &intMonthCode);
    // True when no academic year exists at all.
    bool CheckAcademicYear();

    void cmdNew_Click();
    void cmdEdit_Click();
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdExit_Click();

    bool isEditing() const { return mblnEdit; }

protected:
    void Form_Unload() override;
    bool Form_KeyPress(QObject *control, QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadState();
    void LoadCity();
    void cmdAddStateName_Click();
    void cmdAddStateName_LostFocus();
    void cmdAddCity_Click();
    void cmdAddCity_LostFocus();
    void setStartMonthLocked(bool locked);

    QGroupBox *fraMain = nullptr;
    QLineEdit *txtSchoolName = nullptr;
    QLineEdit *txtAddress1 = nullptr;
    QLineEdit *txtAddress2 = nullptr;
    QComboBox *dbcStateName = nullptr;
    QPushButton *cmdAddStateName = nullptr;
    QComboBox *dbcCity = nullptr;
    QPushButton *cmdAddCity = nullptr;
    QLineEdit *txtPincode = nullptr;
    QComboBox *cboAcademicYearCodeStartMonth = nullptr;
    QGroupBox *fraButtons = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdEdit = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdExit = nullptr;

    bool mblnEdit = false;
    bool mblnLoaded = false;
    QString mstrStartMonth;
};
