#pragma once

#include "screenkit/ChildForms.h"

#include <QList>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace setup {

// The one school record: name, address, city and the month in which every
// academic year of the school begins. On a first run the main window forces
// this screen until a school is saved.
class frmMasSchoolSetup final : public screenkit::ChildForm
{
    Q_OBJECT

public:
    explicit frmMasSchoolSetup(QWidget *parent = nullptr);

    // Set by the academic-year setup before it shows this screen: that screen
    // holds the menu lock, so this one neither takes nor releases it.
    bool mblnOpenFromAcademicYear = false;

    void LoadData();
    void LoadAcademicYearStartMonth();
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
    void buildSchoolFrame(QVBoxLayout *layout);
    void buildButtons(QVBoxLayout *layout);
    void connectHandlers();

    void LoadState();
    void LoadCity();
    void cmdAddStateName_Click();
    void cmdAddStateName_LostFocus();
    void cmdAddCity_Click();
    void cmdAddCity_LostFocus();
    void setStartMonthLocked(bool locked);
    // The MonthSlNo of every month from the start month picked on, in the
    // order the school's academic year runs through them.
    QList<int> monthsInYearOrder() const;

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

} // namespace setup
